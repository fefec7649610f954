// pawfolio: the game in a window, or headless for scenarios and the monkey.
//   pawfolio [--window WxH] [--assets DIR] [--data-dir DIR] [--trace FILE] [--epoch S] [--record FILE]
//   pawfolio --headless [--window WxH] [--assets DIR] [--data-dir DIR] [--trace FILE] [--epoch S] --scenario FILE
//   pawfolio --headless [--epoch S] --monkey N --seed S [--start-scene NAME | --all-scenes] [--pictures]
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdint>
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
               "           [--start-scene NAME | --all-scenes] [--pictures]\n"
               "  pawfolio --list-scenes\n");
}

// A whole number in [lo, hi]; anything else (text after it, a value past the range, which
// strtoll would quietly clamp) is refused.
bool toLong(const char* s, long long& out, long long lo = LLONG_MIN, long long hi = LLONG_MAX) {
  if (!s || !*s || std::isspace(static_cast<unsigned char>(*s))) return false;
  char* end = nullptr;
  errno = 0;
  out = std::strtoll(s, &end, 10);
  return *end == '\0' && errno != ERANGE && out >= lo && out <= hi;
}

// A seed is any 64-bit pattern: a negative number or one up to 2^64 - 1.
bool toSeed(const char* s, uint64_t& out) {
  long long v = 0;
  if (toLong(s, v)) {
    out = uint64_t(v);
    return true;
  }
  if (!s || *s < '0' || *s > '9') return false;
  char* end = nullptr;
  errno = 0;
  unsigned long long u = std::strtoull(s, &end, 10);
  if (*end != '\0' || errno == ERANGE) return false;
  out = uint64_t(u);
  return true;
}

// The trace file is the record a run is judged by: one that could not be written fails the run.
int withTraceStatus(int rc, const std::string& tracePath) {
  if (tracePath.empty()) return rc;
  if (!driver::Trace::instance().closeFile() && rc == 0) return 1;
  return rc;
}

}  // namespace

int main(int argc, char** argv) {
  driver::Options opt;
  bool headless = false, windowSet = false, allScenes = false, listScenes = false, pictures = false;
  std::string scenario, startScene, recordPath;
  long long monkey = -1;
  uint64_t seed = 1;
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
      const char* v = value("a count");
      if (!toLong(v, monkey, 0, LONG_MAX)) {
        std::fprintf(stderr, "pawfolio: --monkey takes a count of events from 0 to %ld, not %s\n", LONG_MAX,
                     driver::clipForMessage(v, 40).c_str());
        return 2;
      }
    } else if (a == "--seed") {
      const char* v = value("a number");
      if (!toSeed(v, seed)) {
        std::fprintf(stderr,
                     "pawfolio: --seed takes a whole number from -9223372036854775808 to 18446744073709551615, "
                     "not %s\n",
                     driver::clipForMessage(v, 40).c_str());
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
    } else if (a == "--pictures") {
      pictures = true;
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
    const bool empty =
        !isDir || std::filesystem::directory_iterator(assets, ec) == std::filesystem::directory_iterator();
    // A folder of other things (a wrong path, the art of another game): none of what the first
    // screens show is there.
    bool ours = false;
    for (const char* f : {"LD_Title.png", "MS_Play.png", "MS_BG.jpg", "MainBgSound.mp3"})
      ours = ours || std::filesystem::exists(std::filesystem::path(assets) / f, ec);
    if (!listScenes && empty)
      std::fprintf(stderr, "pawfolio: the asset folder %s is %s; the game runs with nothing to show\n", assets.c_str(),
                   isDir ? "empty" : "missing");
    else if (!listScenes && !ours)
      std::fprintf(stderr,
                   "pawfolio: the asset folder %s has none of the game's files (no LD_Title.png, MS_Play.png, "
                   "MS_BG.jpg or MainBgSound.mp3); the game runs with nothing to show\n",
                   assets.c_str());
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
    if (!scenario.empty() && (allScenes || !startScene.empty() || pictures)) {
      std::fprintf(stderr, "pawfolio: --start-scene, --all-scenes and --pictures go with --monkey, not --scenario\n");
      return 2;
    }
    if (allScenes && !startScene.empty()) {
      std::fprintf(stderr, "pawfolio: --start-scene NAME or --all-scenes, not both\n");
      return 2;
    }
    // Debug lines go to the trace; a person running a scenario by hand still sees them.
    opt.quietLog = monkey >= 0;
    driver::Session::stopOnSignals();
    driver::Session session(opt);
    if (!scenario.empty()) return withTraceStatus(driver::runScenarioFile(scenario, session), opt.tracePath);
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
    plan.pictures = pictures;
    return withTraceStatus(driver::runMonkeyCommand(session, plan), opt.tracePath);
  }

  if (!scenario.empty() || monkey >= 0 || allScenes || !startScene.empty() || pictures) {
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
    if (!driver::Trace::instance().openFile(opt.tracePath))
      std::fprintf(stderr, "pawfolio: cannot write the trace to %s\n", opt.tracePath.c_str());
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
  return withTraceStatus(rc, opt.tracePath);
}
