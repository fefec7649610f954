// What is played through a loop with a recorder replays headless to the same stack and trace:
// the real frame loop core over a back end the test scripts (its clock at an uneven rate,
// several events in one poll), the game, the recorder's file, then the scenario runner on it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "driver/Recorder.h"
#include "driver/Scenario.h"
#include "driver/Session.h"
#include "driver/Trace.h"
#include "engine/Engine.h"
#include "engine/audio/Audio.h"
#include "engine/render/Renderer.h"
#include "game/app/AppDelegate.h"

namespace {

// The folders a test made; kept when it fails, to look at.
std::vector<std::string> g_made;

std::string tempDir(const std::string& name) {
  auto p = std::filesystem::temp_directory_path() /
           ("pawfolio-recorder-test-" + name + "-" + std::to_string(::getpid()));
  std::filesystem::remove_all(p);
  std::filesystem::create_directories(p);
  g_made.push_back(p.string());
  return p.string();
}

class Recorder : public testing::Test {
 protected:
  void TearDown() override {
    if (!HasFailure())
      for (const std::string& d : g_made) std::filesystem::remove_all(d);
    g_made.clear();
  }
};

driver::Options options(const std::string& dir) {
  driver::Options o;
  o.assets = PAWFOLIO_ASSETS;
  o.dataDir = dir;
  o.quietLog = true;
  return o;
}

std::string readFile(const std::string& path) {
  std::ifstream in(path);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

std::vector<std::string> traceLines() {
  std::vector<std::string> out;
  for (const driver::TraceRecord& r : driver::Trace::instance().all()) out.push_back(r.json());
  return out;
}

std::string stackNow() {
  std::string out;
  for (eng::Scene* s : eng::Director::instance().sceneStack()) out += (out.empty() ? "" : " ") + s->sceneName();
  return out;
}

// A window as far as the core can tell: its clock moves by the next step of `steps` each turn
// (round and round), and each turn's poll delivers what the script put at that game moment.
class PlayedBackend : public eng::PlatformBackend {
 public:
  using Deed = std::function<void(eng::PlatformCore&)>;
  struct Cue {
    double at;  // game seconds at which the poll delivers it
    std::vector<Deed> deeds;
  };

  std::unique_ptr<eng::Renderer> openSurface(const eng::LoopConfig&) override { return nullptr; }
  void makeCurrent() override {}
  void pollEvents(eng::PlatformCore& core) override {
    const double t = eng::Director::instance().time();
    if (next_ < cues.size() && t + 1e-9 >= cues[next_].at) {
      for (Deed& d : cues[next_].deeds) d(core);
      ++next_;
    }
    if (next_ >= cues.size()) core.quit();
  }
  void present() override {}
  double now() override {
    clock_ += steps[turn_++ % steps.size()];
    return clock_;
  }
  void sleep(double) override {}
  void waitEvents(double s) override { clock_ += s; }
  std::unique_ptr<eng::AudioBackend> openAudio() override { return nullptr; }
  std::string writableDir() override { return {}; }
  void closeSurface() override {}

  std::vector<Cue> cues;
  std::vector<double> steps{1.0 / 60};

 private:
  size_t next_ = 0, turn_ = 0;
  double clock_ = 100;
};

// Window pixels of a 1136 x 640 window for a design point (y runs down in a window).
eng::Vec2 px(float x, float y) { return eng::Vec2(x, 640 - y); }

struct Played {
  std::vector<std::string> trace;
  std::string stack;
  bool ended = false;
  std::string file;
};

Played play(const std::string& name, std::vector<PlayedBackend::Cue> cues, std::vector<double> steps,
            const std::map<std::string, bool>& settings) {
  Played out;
  const std::string dir = tempDir(name + "-window");
  out.file = dir + "/played.scn";
  {
    // The player's own settings file, as an earlier run left it.
    eng::Settings::instance().clear();
    eng::Settings::instance().open(dir);
    for (const auto& [k, v] : settings) eng::Settings::instance().setBool(k, v);
    EXPECT_TRUE(eng::Settings::instance().flush());
  }
  driver::Session world(options(dir));  // a fresh process state and the trace, never started
  driver::Recorder rec;
  EXPECT_TRUE(rec.open(out.file));
  eng::pinWallClock(1800000000);
  rec.begin({eng::Size(1136, 640), 1800000000, ""});
  PlayedBackend backend;
  backend.cues = std::move(cues);
  backend.steps = std::move(steps);
  eng::LoopConfig cfg;
  cfg.window = eng::Size(1136, 640);
  cfg.recorder = &rec;
  game::PawfolioApp app;
  {
    eng::PlatformCore core(backend, app, cfg);
    EXPECT_EQ(core.run(), 0);
    out.trace = traceLines();
    out.stack = stackNow();
    out.ended = eng::Director::instance().ended();
  }
  return out;
}

struct Replayed {
  int rc = -1;
  std::vector<std::string> trace;
  std::string stack;
};

Replayed replay(const std::string& name, const std::string& file) {
  Replayed out;
  driver::Session s(options(tempDir(name + "-replay")));
  out.rc = driver::runScenarioFile(file, s);
  out.trace = traceLines();
  out.stack = stackNow();
  return out;
}

// A replay presets the settings the player's file held with `setting` lines, each traced as
// written and flushed; the window only read them. Those lines lead the replay's trace.
std::vector<std::string> withoutPresets(std::vector<std::string> trace, const std::string& file) {
  size_t presets = 0;
  std::istringstream in(readFile(file));
  for (std::string l; std::getline(in, l);)
    if (l.rfind("setting ", 0) == 0) ++presets;
  EXPECT_GE(trace.size(), presets * 2);
  for (size_t i = 0; i < presets * 2 && i < trace.size(); ++i)
    EXPECT_TRUE(trace[i].find("\"type\":\"setting\"") != std::string::npos ||
                trace[i].find("\"type\":\"flush\"") != std::string::npos)
        << trace[i];
  trace.erase(trace.begin(), trace.begin() + std::ptrdiff_t(std::min(trace.size(), presets * 2)));
  return trace;
}

using Core = eng::PlatformCore;

// Loading screen, title, room: taps whose down and up come in one poll, a drag whose moves
// come several to a poll, the back key, the app sent away and back.
std::vector<PlayedBackend::Cue> roadIntoTheRoom() {
  return {
      {3.4, {[](Core& c) { c.mouseDown(px(568, 100)); }, [](Core& c) { c.mouseUp(px(568, 100)); }}},
      {7.8,
       {[](Core& c) { c.mouseDown(px(618, 135)); }, [](Core& c) { c.mouseMove(px(619, 136)); },
        [](Core& c) { c.mouseMove(px(620, 137)); }}},
      {7.9, {[](Core& c) { c.mouseUp(px(620, 137)); }}},
      {16.0,
       {[](Core& c) { c.mouseDown(px(700.25f, 300)); }, [](Core& c) { c.mouseMove(px(650, 300)); },
        [](Core& c) { c.mouseMove(px(600.5f, 310)); }, [](Core& c) { c.mouseMove(px(550, 320)); }}},
      {16.2, {[](Core& c) { c.mouseMove(px(500, 320)); }, [](Core& c) { c.mouseUp(px(480, 320)); }}},
      // Two fingers of a touch screen at once: ids 1 and 2, whatever the platform calls them.
      {16.4, {[](Core& c) { c.fingerDown(7007, px(300, 300)); }, [](Core& c) { c.fingerDown(9009, px(700, 300)); }}},
      {16.5,
       {[](Core& c) { c.fingerMove(7007, px(310, 305)); }, [](Core& c) { c.fingerMove(9009, px(690, 305)); },
        [](Core& c) { c.fingerMove(7007, px(320, 310)); }}},
      {16.6, {[](Core& c) { c.fingerUp(9009, px(690, 305)); }, [](Core& c) { c.fingerUp(7007, px(320, 310)); }}},
      {17.0, {[](Core& c) { c.enterBackground(); }}},
      {17.0, {[](Core& c) { c.enterForeground(); }, [](Core& c) { c.mouseDown(px(300, 300)); }}},
      {17.1, {[](Core& c) { c.mouseUp(px(300, 300)); }}},
      {18.5, {[](Core& c) { c.backKeyDown(); }, [](Core& c) { c.backKeyUp(); }}},
      {21.0, {}},
  };
}

TEST_F(Recorder, PlayedThroughTheLoopReplaysToTheSameStackAndTrace) {
  // The display's rate: even 60 Hz, a fast 144 Hz one, and an uneven one with stalls.
  const std::vector<std::vector<double>> rates = {
      {1.0 / 60}, {1.0 / 144}, {0.004, 0.031, 0.0166, 0.09, 0.001, 0.02}};
  for (size_t i = 0; i < rates.size(); ++i) {
    SCOPED_TRACE("display rate " + std::to_string(i));
    const std::string name = "road" + std::to_string(i);
    Played p = play(name, roadIntoTheRoom(), rates[i], {{"First_Time", true}, {"SoundOn", false}, {"MusicOn", true}});
    ASSERT_FALSE(p.ended);
    const std::string file = readFile(p.file);
    // It got somewhere worth replaying: into the room and back to a new title by the back key.
    EXPECT_NE(file.find("setting SoundOn false"), std::string::npos) << file;
    EXPECT_NE(file.find("background\nforeground\n"), std::string::npos) << file;
    EXPECT_NE(file.find("key back"), std::string::npos) << file;
    EXPECT_NE(file.find("down 1 300 300\ndown 2 700 300\n"), std::string::npos) << file;
    EXPECT_EQ(p.stack, "MainScreen");
    bool sawRoom = false;
    for (const std::string& l : p.trace)
      if (l.find("\"name\":\"LevelScreen\"") != std::string::npos) sawRoom = true;
    EXPECT_TRUE(sawRoom) << "the play never reached the room";

    Replayed r = replay(name, p.file);
    EXPECT_EQ(r.rc, 0) << file;  // its own last line checks the stack
    EXPECT_EQ(r.stack, p.stack);
    std::vector<std::string> replayed = withoutPresets(r.trace, p.file);
    ASSERT_EQ(replayed.size(), p.trace.size()) << file;
    for (size_t k = 0; k < replayed.size(); ++k) ASSERT_EQ(replayed[k], p.trace[k]) << "trace line " << k + 1;
  }
}

TEST_F(Recorder, AGameThatEndsItselfEndsItsFileWithExpectEnded) {
  // The back key on the title opens the exit board; Yes ends the game.
  std::vector<PlayedBackend::Cue> cues = {
      {3.4, {[](Core& c) { c.mouseDown(px(568, 100)); }, [](Core& c) { c.mouseUp(px(568, 100)); }}},
      {7.8, {[](Core& c) { c.backKeyDown(); }, [](Core& c) { c.backKeyUp(); }}},
      {9.0, {[](Core& c) { c.mouseDown(px(654, 176)); }, [](Core& c) { c.mouseUp(px(654, 176)); }}},
      {12.0, {}},
  };
  Played p = play("ends", cues, {1.0 / 60}, {});
  ASSERT_TRUE(p.ended) << readFile(p.file);
  const std::string file = readFile(p.file);
  EXPECT_EQ(file.substr(file.size() - 13), "expect ended\n");
  Replayed r = replay("ends", p.file);
  EXPECT_EQ(r.rc, 0);
  EXPECT_EQ(r.trace, p.trace);
}

TEST_F(Recorder, EachLineIsInTheFileAsSoonAsItHappens) {
  const std::string dir = tempDir("flush");
  const std::string path = dir + "/played.scn";
  driver::Session world(options(dir));
  driver::Recorder rec;
  ASSERT_TRUE(rec.open(path));
  rec.begin({eng::Size(1024, 768), 1700000000, "/art"});
  rec.started();
  rec.frame();  // the start's own frame
  // Read as a crash would leave it, nothing closed: a quiet stretch is there to its last second.
  auto body = [&] {
    const std::string file = readFile(path);
    return file.substr(file.find("\nwindow ") + 1);
  };
  for (int i = 0; i < 59; ++i) rec.frame();
  EXPECT_EQ(body(), "window 1024x768\nclock 1700000000\nstart\n");
  for (int i = 0; i < 91; ++i) rec.frame();
  EXPECT_EQ(body(), "window 1024x768\nclock 1700000000\nstart\nwait 2\n");
  eng::Vec2 p(10.126f, -0.001f);
  ASSERT_TRUE(rec.touch(3, eng::TouchEvent::Down, p));
  EXPECT_EQ(p, eng::Vec2(10.13f, 0.f)) << "the game gets the point as written";
  eng::Vec2 far(1, 1);
  EXPECT_FALSE(rec.touch(16, eng::TouchEvent::Down, far)) << "a finger no script can name";
  EXPECT_EQ(body(), "window 1024x768\nclock 1700000000\nstart\nwait 2.5\ndown 3 10.13 0\n");
  rec.frame();  // the touch's frame
  rec.background();
  rec.foreground();
  rec.keyBack();
  EXPECT_EQ(body(), "window 1024x768\nclock 1700000000\nstart\nwait 2.5\ndown 3 10.13 0\nbackground\nforeground\nkey back\n");
  EXPECT_NE(readFile(path).find("--assets /art"), std::string::npos);
}

// A wait of n frames in the file is n frames in the runner, whatever n.
TEST_F(Recorder, WaitsCoverExactlyTheFramesPlayed) {
  const std::string dir = tempDir("waits");
  driver::Session s(options(dir));
  ASSERT_TRUE(s.start());
  for (int n : {1, 2, 3, 7, 29, 30, 31, 59, 60}) {
    std::string w = driver::Recorder::waitText(n);
    ASSERT_EQ(w.rfind("wait ", 0), 0u);
    const double before = eng::Director::instance().time();
    s.wait(std::strtod(w.c_str() + 5, nullptr));
    const double frames = (eng::Director::instance().time() - before) * 60;
    EXPECT_NEAR(frames, n, 1e-3) << w;
  }
}

}  // namespace
