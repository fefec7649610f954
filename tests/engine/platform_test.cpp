// The frame loop's core over a back end scripted by the test: what every platform gets from
// the core without writing it again (start-up order, touch ids, the background, dt, quitting).
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/input/Events.h"
#include "engine/platform/Platform.h"
#include "engine/render/NullRenderer.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"
#include "engine/store/Store.h"

using namespace eng;

namespace {

// A back end that says what it was asked, whose clock the test moves, and whose events are
// whatever the test queues for the next poll.
class ScriptedBackend : public PlatformBackend {
 public:
  // Without withRenderer set, the core gets a null renderer. Most tests here run that way, because
  // they look at events, dt and touches, which need no drawing. A test that counts presents or
  // checks the order of calls sets the flag before it starts the core.
  std::unique_ptr<Renderer> openSurface(const LoopConfig&) override {
    calls.push_back("openSurface");
    return withRenderer ? std::make_unique<NullRenderer>() : nullptr;
  }
  void makeCurrent() override { calls.push_back("makeCurrent"); }
  void pollEvents(PlatformCore& core) override {
    // The queued events are swapped into a local vector before any of them runs. An event that
    // queues another one then adds it to the emptied member, so it waits for the next poll and
    // cannot grow the vector being walked.
    std::vector<std::function<void(PlatformCore&)>> now;
    now.swap(queued);
    for (auto& f : now) f(core);
  }
  void present() override { ++presents; }
  // Time stands still unless tickAfter moves it, so the dt the core measures is exactly what the
  // test asked for. Sleeping adds to slept but leaves the clock alone, so a tick seems to take no
  // time at all.
  double now() override { return clock; }
  void sleep(double s) override { slept += s; }
  void waitEvents(double) override { ++waits; }
  std::unique_ptr<AudioBackend> openAudio() override {
    calls.push_back("openAudio");
    return nullptr;
  }
  std::string writableDir() override { return dir; }
  void closeSurface() override { calls.push_back("closeSurface"); }

  bool withRenderer = false;
  std::vector<std::string> calls;
  std::vector<std::function<void(PlatformCore&)>> queued;
  double clock = 0, slept = 0;
  int presents = 0, waits = 0;
  std::string dir;
};

// Counts the application's entry points and records every touch phase with its id.
class RecordingApp : public AppDelegate {
 public:
  bool applicationDidFinishLaunching() override {
    ++launches;
    scene = Scene::create();
    auto l = TouchListener::create();
    // Makes one handler per phase: the inner lambda keeps the phase name and appends it with the
    // touch id, so a move of touch 0 is recorded as "moved0". The tests compare the whole list,
    // which checks order as well as content.
    auto log = [this](const char* phase) {
      return [this, phase](Touch& t) { seen.push_back(std::string(phase) + std::to_string(t.id)); };
    };
    l->onBegan = [this](Touch& t) {
      seen.push_back("began" + std::to_string(t.id));
      return true;
    };
    l->onMoved = log("moved");
    l->onEnded = log("ended");
    l->onCancelled = log("cancelled");
    Director::instance().events().add(l.get(), scene.get());
    auto k = KeyListener::create();
    k->onReleased = [this](int code) { seen.push_back("key" + std::to_string(code)); };
    Director::instance().events().add(k.get(), scene.get());
    // An interval of 0 runs this on each step of the scene, so the length of dts is the number of
    // steps taken and its values are the dt each step was given.
    scene->schedule([this](float dt) { dts.push_back(dt); }, 0, "dt");
    Director::instance().runScene(scene.get());
    return launchOk;
  }
  void applicationDidEnterBackground() override { ++backgrounds; }
  void applicationWillEnterForeground() override { ++foregrounds; }
  void applicationScreenResized(Size s) override { resized.push_back(s); }

  bool launchOk = true;
  std::vector<Size> resized;
  int launches = 0, backgrounds = 0, foregrounds = 0;
  RefPtr<Scene> scene;
  std::vector<std::string> seen;
  std::vector<float> dts;
};

class PlatformCoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The Director is one object for the whole process. Resetting it before and after each test
    // keeps a scene, a listener or an ended state from reaching the next test. With design and
    // window both 100 x 100, a pixel is a point unless a test changes cfg.window before it makes
    // its core.
    Director::instance().reset();
    Director::instance().setDesignResolution({100, 100});
    cfg.window = {100, 100};
  }
  void TearDown() override { Director::instance().reset(); }
  // The next poll delivers f.
  void queue(std::function<void(PlatformCore&)> f) { backend.queued.push_back(std::move(f)); }
  // Start-up and a first frame, so the first scene is running.
  void startRunning(PlatformCore& core) {
    // A failed assertion here returns from this helper alone, not from the test that called it.
    // The recorded steps are cleared after the first tick, so a test counts just the ticks it
    // makes itself.
    ASSERT_TRUE(core.start());
    tickAfter(core, 1.0 / 60);
    app.dts.clear();
  }
  // One turn of the loop, the clock moved on by `seconds` first.
  void tickAfter(PlatformCore& core, double seconds) {
    // The clock has to move before the tick, since the core reads it during the tick; moved
    // afterwards, the time would count towards the next one.
    backend.clock += seconds;
    core.tick();
  }

  LoopConfig cfg;
  ScriptedBackend backend;
  RecordingApp app;
};

TEST_F(PlatformCoreTest, StartsUpInOrderAndShutsDownWithTheContextCurrent) {
  backend.withRenderer = true;
  {
    // The inner scope ends the core's life before the last check, because its destructor is what
    // calls makeCurrent and closeSurface. The back end and the app are fixture members and so
    // outlive each core a test makes.
    PlatformCore core(backend, app, cfg);
    ASSERT_TRUE(core.start());
    EXPECT_TRUE(core.start()) << "a second start does nothing";
    EXPECT_EQ(app.launches, 1);
    EXPECT_EQ(Director::instance().windowSize(), Size(100, 100));
    EXPECT_EQ(backend.calls, (std::vector<std::string>{"openSurface", "openAudio"}))
        << "the surface before the sound device, both before the game starts";
    tickAfter(core, 1.0 / 60);
    EXPECT_EQ(backend.presents, 1) << "a loop with a renderer shows each frame";
  }
  EXPECT_EQ(backend.calls,
            (std::vector<std::string>{"openSurface", "openAudio", "makeCurrent", "closeSurface"}))
      << "the renderer goes with its context current, then the surface closes";
}

TEST_F(PlatformCoreTest, AHeadlessLoopStepsWithoutDrawing) {
  backend.withRenderer = true;
  cfg.headless = true;
  PlatformCore core(backend, app, cfg);
  ASSERT_TRUE(core.start());
  // One step through frame() and one through tick() make the two dts expected below. The back end
  // does hand out a renderer, so zero presents comes from cfg.headless and not from having nothing
  // to draw with.
  core.frame(1.f / 60);
  tickAfter(core, 1.0 / 60);
  EXPECT_EQ(backend.presents, 0);
  EXPECT_EQ(app.dts.size(), 2u);
}

TEST_F(PlatformCoreTest, AFailedLaunchEndsTheRunWithStatusOne) {
  app.launchOk = false;
  PlatformCore core(backend, app, cfg);
  EXPECT_EQ(core.run(), 1);
}

TEST_F(PlatformCoreTest, FingersTakeTheLowestFreeIdsAndTheMouseIsTouchZero) {
  PlatformCore core(backend, app, cfg);
  startRunning(core);
  queue([](PlatformCore& c) {
    c.mouseMove({10, 10});  // no button down: nothing
    c.fingerDown(9001, {10, 10});
    c.fingerDown(-5, {20, 20});
    c.fingerUp(9001, {10, 10});
    c.fingerDown(77, {30, 30});  // takes id 1 again
    c.fingerMove(12345, {1, 1});  // a finger never seen down: nothing
    c.mouseDown({50, 50});
    c.mouseMove({60, 60});
    c.mouseUp({60, 60});
    c.mouseUp({60, 60});  // no second end
    c.fingerCancel(-5, {20, 20});
    c.fingerUp(77, {30, 30});
  });
  tickAfter(core, 1.0 / 60);
  // Traced: 9001 takes id 1 and -5 takes 2; lifting 9001 frees 1, which 77 then takes, so "began1"
  // occurs twice. The platform's own finger numbers may be large or negative and do not reach the
  // listener. The moves without a press and the second mouseUp leave no entry.
  EXPECT_EQ(app.seen, (std::vector<std::string>{"began1", "began2", "ended1", "began1", "began0", "moved0",
                                                "ended0", "cancelled2", "ended1"}));
}

TEST_F(PlatformCoreTest, WindowPixelsArriveAsDesignPointsFromTheBottomLeft) {
  cfg.window = {200, 50};
  PlatformCore core(backend, app, cfg);
  startRunning(core);
  Vec2 at;
  auto l = TouchListener::create();
  l->onBegan = [&](Touch& t) {
    at = t.location;
    return true;
  };
  Director::instance().events().add(l.get(), app.scene.get());
  queue([](PlatformCore& c) { c.fingerDown(1, {50, 10}); });
  tickAfter(core, 1.0 / 60);
  // The window is 200 x 50 and the design 100 x 100, so x is halved and y doubled: pixel (50, 10)
  // is 25 across and 20 down from the top, which is 80 up from the bottom.
  EXPECT_EQ(at, Vec2(25, 80));
}

TEST_F(PlatformCoreTest, GoingAwayCancelsTheTouchesInFlightOnceAndHearsNothingWhileAway) {
  PlatformCore core(backend, app, cfg);
  startRunning(core);
  queue([](PlatformCore& c) {
    c.mouseDown({10, 10});
    c.fingerDown(4, {20, 20});
  });
  tickAfter(core, 1.0 / 60);
  queue([](PlatformCore& c) {
    c.enterBackground();
    c.enterBackground();
    c.fingerDown(5, {30, 30});
    c.backKeyUp();
  });
  tickAfter(core, 1.0 / 60);
  EXPECT_EQ(app.backgrounds, 1);
  EXPECT_EQ(backend.waits, 1) << "away, the loop waits for the platform";
  queue([](PlatformCore& c) {
    c.enterForeground();
    c.enterForeground();
    c.mouseUp({10, 10});   // the button that went down before: already cancelled
    c.fingerUp(4, {20, 20});
    c.backKeyUp();
  });
  tickAfter(core, 1.0 / 60);
  EXPECT_EQ(app.foregrounds, 1);
  // The one key entry comes from the backKeyUp sent after the return; the one sent while away is
  // not heard. Finger 5 went down while away and has no entry either, and the late mouseUp and
  // fingerUp add no "ended" after the cancels.
  EXPECT_EQ(app.seen, (std::vector<std::string>{"began0", "began1", "cancelled0", "cancelled1", "key6"}));
}

TEST_F(PlatformCoreTest, DtIsMeasuredClampedAndOneFrameAfterTheBackground) {
  PlatformCore core(backend, app, cfg);
  startRunning(core);
  tickAfter(core, 0.02);
  tickAfter(core, 0.5);  // a stall
  queue([](PlatformCore& c) { c.enterBackground(); });
  tickAfter(core, 0.02);
  tickAfter(core, 3);  // away: nothing steps
  queue([](PlatformCore& c) { c.enterForeground(); });
  tickAfter(core, 2);
  // Five ticks make three steps. The tick that polls enterBackground does not step, although 0.02
  // s had passed, nor does the one 3 s later. The tick that polls enterForeground steps again,
  // with one frame interval in place of the 2 s on the clock.
  ASSERT_EQ(app.dts.size(), 3u);
  EXPECT_FLOAT_EQ(app.dts[0], 0.02f);
  EXPECT_FLOAT_EQ(app.dts[1], kMaxFrameDt);
  EXPECT_FLOAT_EQ(app.dts[2], Director::instance().frameInterval()) << "not the time spent away";
}

TEST_F(PlatformCoreTest, ANewScreenSizeIsTheDevicesFromTheNextTouchOn) {
  PlatformCore core(backend, app, cfg);
  startRunning(core);
  Vec2 at;
  auto l = TouchListener::create();
  l->onBegan = [&](Touch& t) {
    at = t.location;
    return true;
  };
  Director::instance().events().add(l.get(), app.scene.get());
  queue([](PlatformCore& c) {
    c.resize({400, 50});
    c.resize({400, 50});  // the same size again is no change
    c.resize({0, 50});    // nor is a screen of no pixels
    c.fingerDown(1, {100, 25});
  });
  tickAfter(core, 1.0 / 60);
  EXPECT_EQ(Director::instance().windowSize(), Size(400, 50));
  EXPECT_EQ(app.resized, std::vector<Size>{Size(400, 50)});
  // The first of the three resizes is the one that counts. With 400 x 50 pixels for 100 x 100
  // points, x is divided by 4 and y doubled, so (100, 25) becomes 25 across and 50 up. The old 100
  // x 100 window would have given (100, 75).
  EXPECT_EQ(at, Vec2(25, 50)) << "the design stretched over the new screen";
}

TEST_F(PlatformCoreTest, PacingSleepsOffTheRestOfTheFrame) {
  PlatformCore core(backend, app, cfg);
  ASSERT_TRUE(core.start());
  tickAfter(core, 0.01);
  // The 0.01 s passed between ticks, not inside this one, and the clock does not move while the
  // tick runs. The whole 1/60 s is therefore still left to sleep.
  EXPECT_NEAR(backend.slept, 1.0 / 60, 1e-9) << "nothing was spent on the frame's own clock";
}

TEST_F(PlatformCoreTest, QuittingOrEndingStopsTheLoop) {
  {
    PlatformCore core(backend, app, cfg);
    // Queued before run(), the quit arrives in the first poll. That no dt was recorded shows that
    // events are handled before the scene steps.
    queue([](PlatformCore& c) { c.quit(); });
    EXPECT_EQ(core.run(), 0);
    EXPECT_TRUE(app.dts.empty()) << "the quit came before any frame";
  }
  Director::instance().reset();
  RecordingApp second;
  PlatformCore core(backend, second, cfg);
  ASSERT_TRUE(core.start());
  tickAfter(core, 0.01);
  // Here the game ends itself between two ticks, without any platform event. The next tick has to
  // report it by returning false, and done() has to agree.
  Director::instance().end();
  EXPECT_FALSE(core.tick());
  EXPECT_TRUE(core.done());
}

TEST_F(PlatformCoreTest, TheStoreOpensInTheDataDirOrTheBackEndsFolder) {
  backend.dir = "/nonexistent/backend-dir";
  cfg.openStore = true;
  cfg.assetDirs = {"/nonexistent/assets"};
  {
    PlatformCore core(backend, app, cfg);
    ASSERT_TRUE(core.start());
    // These folders need not exist: the test compares the paths the core chose. With no dataDir
    // the back end's folder is taken, and further down a dataDir that is given wins over it.
    EXPECT_EQ(Files::instance().writableDir(), "/nonexistent/backend-dir");
    EXPECT_EQ(Files::instance().searchPaths(), std::vector<std::string>{"/nonexistent/assets"});
  }
  Director::instance().reset();
  cfg.dataDir = "/nonexistent/given";
  RecordingApp second;
  PlatformCore core(backend, second, cfg);
  ASSERT_TRUE(core.start());
  EXPECT_EQ(Files::instance().writableDir(), "/nonexistent/given");
  // Files is shared by the whole process, so the made-up paths are cleared again for the tests
  // that follow.
  Files::instance().setWritableDir("");
  Files::instance().setSearchPaths({});
}

// The template back end compiles against the contract and runs a game until it ends.
class EndingApp : public AppDelegate {
 public:
  bool applicationDidFinishLaunching() override {
    RefPtr<Scene> s = Scene::create();
    s->schedule([this](float) {
      // The count goes on if the loop steps once more after end(), so a final value of exactly 5
      // shows that the loop stopped with the step that ended the game.
      if (++frames == 5) Director::instance().end();
    }, 0, "frames");
    Director::instance().runScene(s.get());
    return true;
  }
  void applicationDidEnterBackground() override {}
  void applicationWillEnterForeground() override {}
  int frames = 0;
};

TEST_F(PlatformCoreTest, TheTemplateBackEndRunsTheGameUntilItEnds) {
  EndingApp ending;
  EXPECT_EQ(runTemplateLoop(cfg, ending), 0);
  EXPECT_EQ(ending.frames, 5);
}

}  // namespace

namespace {

TEST(HeadlessLoopCoreTest, GoingAwayCancelsTheDriversTouchesInFlight) {
  Director::instance().reset();
  LoopConfig cfg;
  cfg.window = {100, 100};
  HeadlessLoop loop(cfg);
  RecordingApp app;
  ASSERT_TRUE(loop.init(app));
  loop.frame();
  // The touch goes straight to the event dispatcher, as a test driver would send it, and not
  // through a platform core that hands out ids. Going away must still cancel it, and the touchUp
  // after the return must then add no "ended3".
  Director::instance().events().touchDown(3, {10, 10});
  loop.enterBackground();
  loop.advance(1);
  loop.enterForeground();
  Director::instance().events().touchUp(3, {10, 10});
  EXPECT_EQ(app.seen, (std::vector<std::string>{"began3", "cancelled3"}));
  EXPECT_EQ(app.backgrounds, 1);
  EXPECT_EQ(app.foregrounds, 1);
  Director::instance().reset();
}

}  // namespace
