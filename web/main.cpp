// pawfolio in a web page. The page passes its address's requests as arguments:
//   (none)             the game, on the page's canvas, its settings kept by the browser
//   --scenario FILE    the scenario runner on the virtual clock, as `pawfolio --headless
//                      --scenario FILE` runs it; its lines go to the console, then
//                      "pawfolio-web: scenario FILE exit N"
#include <emscripten.h>

#include <cstdio>
#include <string>

#include "driver/Dump.h"
#include "driver/Scenario.h"
#include "driver/Session.h"
#include "engine/Engine.h"
#include "engine/platform/web_Platform.h"
#include "engine/render/Decode.h"
#include "engine/render/gl_Context.h"
#include "game/app/AppDelegate.h"
#include "game/app/Globals.h"
#include "host/desktop/DesktopHost.h"

namespace {

constexpr const char* kAssets = "/assets";

// clang-format off
EM_JS(void, webScenarioFinished, (const char* cfile, int rc), {
  if (Module.pawScenarioFinished) Module.pawScenarioFinished(UTF8ToString(cfile), rc);
});
// clang-format on

int runScenario(const std::string& file) {
  driver::Options opt;
  opt.assets = kAssets;
  // A person reading the console sees the game's debug lines, as with a scenario by hand.
  opt.quietLog = false;
  int rc = 0;
  {
    driver::Session session(opt);
    rc = driver::runScenarioFile(file, session);
  }
  std::printf("pawfolio-web: scenario %s exit %d\n", file.c_str(), rc);
  std::fflush(stdout);
  webScenarioFinished(file.c_str(), rc);
  return rc;
}

}  // namespace

// What the page's own tour asks of the running game (scripts/web-test): the scene on top, and
// where the node showing a picture is, in canvas pixels (the first visible one).
extern "C" {

EMSCRIPTEN_KEEPALIVE const char* webRunningScene() {
  static std::string name;
  eng::Scene* s = eng::Director::instance().runningScene();
  name = s ? s->sceneName() : std::string();
  return name.c_str();
}

EMSCRIPTEN_KEEPALIVE int webNodeCenter(const char* image, float* xy) {
  eng::Scene* s = eng::Director::instance().runningScene();
  if (!s || !image) return 0;
  std::vector<eng::Node*> nodes = driver::nodesNamed(s, image, true);
  if (nodes.empty()) return 0;
  eng::Rect b = driver::worldBox(nodes.front());
  eng::Vec2 p = eng::Director::instance().designToWindow({b.midX(), b.midY()});
  xy[0] = p.x;
  xy[1] = p.y;
  return 1;
}

// The frame as it is now, drawn and written as a PNG; 1 when written.
EMSCRIPTEN_KEEPALIVE int webScreenshot(const char* path) {
  eng::Director& d = eng::Director::instance();
  d.drawFrame();
  int w = 0, h = 0;
  std::vector<uint8_t> px = d.renderer().readFrame(w, h);
  return !px.empty() && w > 0 && h > 0 && eng::gl::savePng(path, px, w, h) ? 1 : 0;
}

}  // extern "C"

int main(int argc, char** argv) {
  // A page served from a plain static server cannot start threads: pictures wanted ahead are
  // decoded a few a frame on the main thread.
  eng::DecodePool::setWorkersAvailable(false);
  std::string scenario;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--scenario" && i + 1 < argc) scenario = argv[++i];
  }
  if (!scenario.empty()) return runScenario(scenario);

  // The game: the host answers as the desktop's does (offline, no ads); a web address opens
  // in a new tab.
  host::DesktopHost::instance().setOpenUrlForReal(true);
  static game::PawfolioApp app;
  eng::LoopConfig cfg;
  cfg.window = eng::webScreenSize();
  cfg.title = "Pawfolio";
  cfg.assetDirs = {kAssets};
  cfg.openStore = true;
  eng::runWebLoop(cfg, app);
  return 0;
}
