// pawfolio: the game in a window, or headless for scenarios and the monkey.
//   pawfolio [--window WxH] [--assets DIR] [--data-dir DIR] [--trace FILE] [--epoch S] [--record FILE]
//   pawfolio --headless [--window WxH] [--assets DIR] [--data-dir DIR] [--trace FILE] [--epoch S] --scenario FILE
//   pawfolio --headless [--epoch S] --monkey N --seed S [--start-scene NAME | --all-scenes]
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <cstdlib>
#include <cstring>
#include <string>

#include "driver/Monkey.h"
#include "driver/Recorder.h"
#include "driver/Scenario.h"
#include "driver/Session.h"
#include "game/app/Globals.h"
#include "driver/Trace.h"
#include "engine/Engine.h"
#include "game/app/AppDelegate.h"
#include "host/desktop/DesktopHost.h"

namespace {

void usage(std::FILE* to) {
  std::fprintf(to,
               "usage:\n"
               "  pawfolio [--window WxH] [--assets DIR] [--data-dir DIR] [--trace FILE] [--epoch S] [--record FILE]\n"
               "  pawfolio --headless [--window WxH] [--assets DIR] [--data-dir DIR] [--trace FILE] [--epoch S]\n"
               "           --scenario FILE\n"
               "  pawfolio --headless [--assets DIR] [--data-dir DIR] [--trace FILE] [--epoch S] --monkey N --seed S\n"
               "           [--start-scene NAME | --all-scenes]\n"
               "  pawfolio --list-scenes\n");
}

bool toLong(const char* s, long long& out) {
  if (!s || !*s) return false;
  char* end = nullptr;
  out = std::strtoll(s, &end, 10);
  return *end == '\0';
}

}  // namespace

int main(int argc, char** argv) {
  driver::Options opt;
  bool headless = false, windowSet = false, allScenes = false, listScenes = false;
  std::string scenario, startScene, recordPath;
  long long monkey = -1, seed = 1;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    auto value = [&](const char* what) -> const char* {
      if (i + 1 >= argc) {
        std::fprintf(stderr, "pawfolio: %s needs %s\n", a.c_str(), what);
        std::exit(2);
      }
      return argv[++i];
    };
    if (a == "--headless") {
      headless = true;
    } else if (a == "--window") {
      const char* v = value("WxH");
      if (!driver::parseSize(v, opt.window)) {
        std::fprintf(stderr, "pawfolio: --window takes WxH, e.g. 1136x640, not %s\n", v);
        return 2;
      }
      windowSet = true;
    } else if (a == "--assets") {
      opt.assets = value("a folder");
    } else if (a == "--data-dir") {
      opt.dataDir = value("a folder");
    } else if (a == "--trace") {
      opt.tracePath = value("a file");
    } else if (a == "--record") {
      recordPath = value("a file");
    } else if (a == "--scenario") {
      scenario = value("a file");
    } else if (a == "--monkey") {
      if (!toLong(value("a count"), monkey) || monkey < 0) {
        std::fprintf(stderr, "pawfolio: --monkey takes a count of events\n");
        return 2;
      }
    } else if (a == "--seed") {
      if (!toLong(value("a number"), seed)) {
        std::fprintf(stderr, "pawfolio: --seed takes a number\n");
        return 2;
      }
    } else if (a == "--epoch") {
      long long e = 0;
      // Whole seconds since 1970, up to the end of the year 9999.
      if (!toLong(value("seconds since 1970"), e) || e < 0 || e > 253402300799LL) {
        std::fprintf(stderr, "pawfolio: --epoch takes whole seconds since 1970\n");
        return 2;
      }
      opt.epoch = e;
    } else if (a == "--start-scene") {
      startScene = value("a scene name");
    } else if (a == "--all-scenes") {
      allScenes = true;
    } else if (a == "--list-scenes") {
      listScenes = true;
    } else if (a == "--help" || a == "-h") {
      usage(stdout);
      return 0;
    } else {
      std::fprintf(stderr, "pawfolio: unknown option %s\n", a.c_str());
      usage(stderr);
      return 2;
    }
  }

  // A game with no pictures is a black window: say so once, then play on (nothing crashes).
  {
    const std::string assets = opt.assets.empty() ? std::string(PAWFOLIO_DEFAULT_ASSETS) : opt.assets;
    std::error_code ec;
    const bool isDir = std::filesystem::is_directory(assets, ec);
    if (!listScenes && (!isDir || std::filesystem::directory_iterator(assets, ec) == std::filesystem::directory_iterator()))
      std::fprintf(stderr, "pawfolio: the asset folder %s is %s; the game runs with nothing to show\n", assets.c_str(),
                   isDir ? "empty" : "missing");
  }

  if (listScenes) {
    for (const std::string& n : driver::Session::sceneNames()) std::printf("%s\n", n.c_str());
    return 0;
  }

  if (headless && !recordPath.empty()) {
    std::fprintf(stderr, "pawfolio: --record records the window; a headless run is a script already\n");
    return 2;
  }
  if (headless) {
    if (scenario.empty() == (monkey < 0)) {
      std::fprintf(stderr, "pawfolio: --headless needs exactly one of --scenario FILE and --monkey N\n");
      usage(stderr);
      return 2;
    }
    // A scenario says where it starts itself; a start for the monkey there would be ignored unseen.
    if (!scenario.empty() && (allScenes || !startScene.empty())) {
      std::fprintf(stderr, "pawfolio: --start-scene and --all-scenes go with --monkey, not --scenario\n");
      return 2;
    }
    if (allScenes && !startScene.empty()) {
      std::fprintf(stderr, "pawfolio: --start-scene NAME or --all-scenes, not both\n");
      return 2;
    }
    // Debug lines go to the trace; a person running a scenario by hand still sees them.
    opt.quietLog = monkey >= 0;
    driver::Session session(opt);
    if (!scenario.empty()) return driver::runScenarioFile(scenario, session);
    if (!startScene.empty()) {
      const auto names = driver::Session::sceneNames();
      if (std::find(names.begin(), names.end(), startScene) == names.end()) {
        std::fprintf(stderr, "pawfolio: no scene named %s (pawfolio --list-scenes lists them)\n",
                     driver::clipForMessage(startScene, 100).c_str());
        return 2;
      }
    }
    driver::MonkeyPlan plan;
    plan.events = long(monkey);
    plan.seed = uint64_t(seed);
    plan.startScene = startScene;
    plan.allScenes = allScenes;
    return driver::runMonkeyCommand(session, plan);
  }

  if (!scenario.empty() || monkey >= 0 || allScenes || !startScene.empty()) {
    std::fprintf(stderr, "pawfolio: --scenario, --monkey and --start-scene need --headless\n");
    return 2;
  }
  // Recording: the clock pinned now (or at --epoch) and the game's random source seeded as a
  // scenario's run seeds it, so what the game draws replays too.
  driver::Recorder recorder;
  if (!recordPath.empty()) {
    if (!recorder.open(recordPath)) {
      std::fprintf(stderr, "pawfolio: cannot write the recording to %s\n", recordPath.c_str());
      return 2;
    }
    if (opt.epoch < 0) opt.epoch = eng::wallClockSeconds();
    eng::setRandomSeed(1);
    recorder.begin({windowSet ? opt.window : game::kDesignSize, opt.epoch, opt.assets});
  }
  if (!opt.tracePath.empty()) {
    driver::Trace::instance().install(false);
    driver::Trace::instance().setClock([] { return eng::Director::instance().time(); });
    driver::Trace::instance().openFile(opt.tracePath);
  }
  host::DesktopHost::instance().setOpenUrlForReal(true);
  if (opt.epoch >= 0) eng::pinWallClock(opt.epoch);
  eng::LoopConfig cfg;
  cfg.window = windowSet ? opt.window : game::kDesignSize;
  cfg.title = "Pawfolio";
  cfg.assetDirs = {opt.assets.empty() ? std::string(PAWFOLIO_DEFAULT_ASSETS) : opt.assets};
  // The game's settings in the player's own preference folder unless told otherwise.
  cfg.openStore = true;
  cfg.dataDir = opt.dataDir;
  if (!recordPath.empty()) cfg.recorder = &recorder;
  game::PawfolioApp app;
  int rc = eng::runWindowLoop(cfg, app);
  host::DesktopHost::instance().joinRewardThread();
  return rc;
}
