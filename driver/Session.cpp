#include "driver/Session.h"

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "driver/Trace.h"
#include "engine/Engine.h"
#if !defined(__EMSCRIPTEN__)
#include "engine/audio/sdl_Audio.h"
#endif
#include "game/app/Globals.h"
#include "game/app/Routing.h"
#include "game/scenes/Scene_Registry.h"
#include "host/desktop/DesktopHost.h"

#ifndef PAWFOLIO_DEFAULT_ASSETS
#define PAWFOLIO_DEFAULT_ASSETS "assets"
#endif

namespace driver {

namespace {

// Set by the handler; the frame loop acts on it (a handler may do no more than this).
volatile std::sig_atomic_t stopSignal = 0;

void onStopSignal(int sig) { stopSignal = sig; }

std::string makeTempDir() {
  std::string base = (std::filesystem::temp_directory_path() / "pawfolio-XXXXXX").string();
  std::vector<char> buf(base.begin(), base.end());
  buf.push_back('\0');
  if (!::mkdtemp(buf.data())) return {};
  return buf.data();
}

}  // namespace

bool parseSize(const std::string& text, eng::Size& out) {
  size_t x = text.find('x');
  if (x == std::string::npos || x == 0 || x + 1 >= text.size()) return false;
  char* end = nullptr;
  std::string ws = text.substr(0, x), hs = text.substr(x + 1);
  long w = std::strtol(ws.c_str(), &end, 10);
  if (*end) return false;
  long h = std::strtol(hs.c_str(), &end, 10);
  if (*end) return false;
  // A window has at least one pixel each way and fits a texture.
  if (w < 1 || h < 1 || w > 16384 || h > 16384) return false;
  out = eng::Size(float(w), float(h));
  return true;
}

Session::Session(Options opt) : opt_(std::move(opt)) {
  dataDir_ = opt_.dataDir;
  if (dataDir_.empty()) {
    // Without --data-dir a headless run never touches the player's real settings.
    dataDir_ = makeTempDir();
    ownsDataDir_ = !dataDir_.empty();
  }
  Trace::instance().install(opt_.quietLog);
  Trace::instance().setClock([] { return eng::Director::instance().time(); });
  if (!opt_.tracePath.empty() && !Trace::instance().openFile(opt_.tracePath))
    std::fprintf(stderr, "pawfolio: cannot write the trace to %s\n", opt_.tracePath.c_str());
  resetWorld();
}

Session::~Session() {
  host::DesktopHost::instance().joinRewardThread();
  eng::Director::instance().reset();
  loop_.reset();
  if (realAudioOn_) eng::Audio::instance().setBackend(nullptr);
  Trace::instance().closeFile();
  Trace::instance().setClock(nullptr);
  Trace::instance().uninstall();
  eng::unpinWallClock();
  if (ownsDataDir_) {
    std::error_code ec;
    std::filesystem::remove_all(dataDir_, ec);
  }
}

void Session::stopOnSignals() {
  struct sigaction sa {};
  sa.sa_handler = onStopSignal;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = SA_RESTART;
  for (int sig : {SIGTERM, SIGINT, SIGHUP}) ::sigaction(sig, &sa, nullptr);
}

void Session::checkStopSignal() {
  const int sig = stopSignal;
  if (!sig) return;
  // Outside the handler now: the temporary data folder can go, then the process ends as the
  // signal would have ended it.
  if (ownsDataDir_) {
    std::error_code ec;
    std::filesystem::remove_all(dataDir_, ec);
    ownsDataDir_ = false;
  }
  std::signal(sig, SIG_DFL);
  std::raise(sig);
}

void Session::resetWorld() {
  host::DesktopHost::instance().reset();  // joins a reward thread still running
  eng::Director::instance().reset();
  loop_.reset();
  eng::Audio::instance().reset();
  game::resetGlobals();
  eng::setRandomSeed(1);
  if (opt_.epoch >= 0)
    eng::pinWallClock(opt_.epoch);
  else
    eng::unpinWallClock();
  eng::Files::instance().setSearchPaths({opt_.assets.empty() ? std::string(PAWFOLIO_DEFAULT_ASSETS) : opt_.assets});
  eng::Files::instance().setWritableDir(dataDir_);
  eng::Settings::instance().open(dataDir_);
  Trace::instance().clear();
  Trace::instance().setTime(0);
}

bool Session::start() {
  if (loop_) return true;
#if !defined(__EMSCRIPTEN__)
  // One device for the whole session: its decoded sounds stay for the next start. (The
  // browser build has no SDL mixer; its sessions record sounds as the headless ones do.)
  if (opt_.realAudio && !realAudioOn_) {
    eng::Audio::instance().setBackend(eng::makeSdlAudio());
    realAudioOn_ = true;
  }
#endif
  eng::LoopConfig cfg;
  cfg.window = opt_.window;
  cfg.headless = true;
  cfg.wantGL = opt_.wantGL;
  loop_ = std::make_unique<eng::HeadlessLoop>(cfg);
  bool ok = loop_->init(app_);
  frame();
  return ok;
}

bool Session::startScene(const std::string& name, std::string& error) {
  const game::SceneRow* row = game::sceneRow(name);
  if (!row || !row->built()) {
    error = "unknown scene " + name + " (known:";
    for (const std::string& n : sceneNames()) error += " " + n;
    error += ")";
    return false;
  }
  if (!start()) {
    error = "the application did not start";
    return false;
  }
  return buildScene(*row, error);
}

bool Session::buildScene(const game::SceneRow& row, std::string& error) {
  eng::Director& d = eng::Director::instance();
  if (row.runsAlone) {
    d.replaceAndReleaseBelow(row.entry.factory().get());
    frame();
    return true;
  }
  // First what the game shows beneath it: a fresh room for an activity (the room sets the
  // routing code to 0 as it is built), the bath for the washbasin; then the way in sets its
  // globals, and the scene arrives as the game brings it.
  const game::SceneRow* below = game::sceneBelow(row);
  if (!below || !below->built()) {
    error = std::string(row.name) + " is reached over " + (below ? below->name : "a scene that") +
            ", which is not built yet";
    return false;
  }
  if (!buildScene(*below, error)) return false;
  if (row.selectedLevel >= 0) Selected_Level = row.selectedLevel;
  if (row.prepare) row.prepare();
  eng::RefPtr<eng::Scene> scene = row.entry.factory();
  d.pushScene(scene.get(), row.arrive);
  frame();
  return true;
}

void Session::frame() {
  checkStopSignal();
  if (!loop_) return;
  loop_->frame();
  Trace::instance().setTime(eng::Director::instance().time());
}

void Session::frames(int n) {
  for (int i = 0; i < n; ++i) frame();
}

void Session::wait(double seconds) {
  if (!(seconds > 0)) return;
  // Whole frames covering the time; the tolerance keeps 0.5 s at 30 frames.
  frames(int(std::ceil(seconds * 60.0 - 1e-6)));
}

void Session::unevenFrame(float dt) {
  checkStopSignal();
  if (!loop_) return;
  bool away = loop_->inBackground();
  loop_->unevenFrame(dt);
  if (!away) Trace::instance().setTime(eng::Director::instance().time());
}

void Session::enterBackground() {
  if (loop_) loop_->enterBackground();
}

void Session::enterForeground() {
  if (loop_) loop_->enterForeground();
}

bool Session::screenshot(const std::string& path) {
  screenshotError_ = "no picture for " + path + " (the game has not started)";
  return loop_ && loop_->screenshot(path, &screenshotError_);
}

void Session::draw() {
  if (loop_ && opt_.wantGL) eng::Director::instance().drawFrame();
}

bool Session::pixel(eng::Vec2 design, eng::Color3& out) {
  if (!loop_) return false;
  int w = 0, h = 0;
  std::vector<uint8_t> px = loop_->readFrame(w, h);
  if (px.empty()) return false;
  // The design is stretched to the window (exact fit); rows come from the top.
  eng::Size ds = eng::Director::instance().designSize();
  int x = std::clamp(int(std::floor(design.x * float(w) / ds.width)), 0, w - 1);
  int y = std::clamp(int(std::floor(design.y * float(h) / ds.height)), 0, h - 1);
  const uint8_t* p = &px[(size_t(h - 1 - y) * size_t(w) + size_t(x)) * 4];
  out = eng::Color3{p[0], p[1], p[2]};
  return true;
}

std::vector<std::string> Session::sceneNames() {
  std::vector<std::string> out;
  for (const game::SceneRow& r : game::sceneRegistry())
    if (r.built()) out.push_back(r.name);
  return out;
}

}  // namespace driver
