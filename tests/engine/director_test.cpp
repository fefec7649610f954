// The Director: the scene stack, transitions and the input switch around them, pausing the
// covered scene, destroying scenes that leave, the scene trace, and design coordinates.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "DirectorAt.h"
#include "engine/action/Action.h"
#include "engine/base/Trace.h"
#include "engine/input/Events.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"

using namespace eng;

namespace {

class DirectorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    resetDirectorAt();
    baseline = Node::liveCount();
    setTraceSink([this](const TraceEvent& e) {
      if (e.type() == "scene" || e.type() == "end") trace.push_back(e.type() + "{" + e.fields() + "}");
    });
  }
  void TearDown() override {
    setTraceSink(nullptr);
    Director::instance().setOnSceneReplaced(nullptr);
    Director::instance().reset();
  }
  Director& d() { return Director::instance(); }
  // A scene with a mover node that walks 60 points a second and a tap counter.
  struct Built {
    Scene* scene;
    Node* mover;
  };
  Built build(const std::string& name) {
    RefPtr<Scene> s = Scene::create();
    s->setSceneName(name);
    RefPtr<Node> m = Node::create();
    s->addChild(m.get());
    m->runAction(act::moveBy(100, {6000, 0}).get());
    built.push_back(s);
    return {s.get(), m.get()};
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) d().stepLogic(1.f / 60);
  }
  std::vector<std::string> stackNames() {
    std::vector<std::string> v;
    for (Scene* s : d().sceneStack()) v.push_back(s->sceneName());
    return v;
  }
  // Scenes are handed to the Director and then released here, so only the Director keeps them.
  void letGo() { built.clear(); }

  long baseline = 0;
  std::vector<std::string> trace;
  std::vector<RefPtr<Scene>> built;
};

TEST_F(DirectorTest, ChangesApplyAtTheNextStep) {
  Built a = build("A");
  d().runScene(a.scene);
  EXPECT_EQ(d().runningScene(), nullptr);
  frames(1);
  EXPECT_EQ(d().runningScene(), a.scene);
  EXPECT_TRUE(a.scene->isRunning());
  Built b = build("B");
  d().pushScene(b.scene);
  EXPECT_EQ(d().runningScene(), a.scene);
  frames(1);
  EXPECT_EQ(stackNames(), (std::vector<std::string>{"A", "B"}));
}

TEST_F(DirectorTest, ReplaceDestroysTheOldSceneDirectOrThroughATransition) {
  struct Case {
    const char* name;
    Transition t;
    int framesUntilGone;  // frames after the replace is applied
  } cases[] = {
      {"direct", Transition::none(), 0},
      {"zero-length fade", Transition::fade(0), 0},
      {"fade 0.5 s", Transition::fade(0.5f), 29},
      {"tiles 1 s", Transition::fadeTilesTopRight(1), 59},
      {"jump-zoom 1 s", Transition::jumpZoom(1), 59},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    d().reset();
    int replaced = 0;
    d().setOnSceneReplaced([&] { ++replaced; });
    Built a = build("A");
    d().runScene(a.scene);
    frames(1);
    Built b = build("B");
    d().replaceScene(b.scene, c.t);
    letGo();
    long withBoth = Node::liveCount();
    frames(1);  // applies the replace (and counts as the transition's first frame)
    if (c.framesUntilGone > 0) {
      // The outgoing scene keeps running until the transition ends.
      float x = a.mover->position().x;
      frames(c.framesUntilGone - 1);
      EXPECT_GT(a.mover->position().x, x);
      EXPECT_TRUE(d().transition().active);
      EXPECT_EQ(Node::liveCount(), withBoth);
      EXPECT_EQ(replaced, 0);
      frames(1);
    }
    EXPECT_FALSE(d().transition().active);
    // The action manager lets go of the targets it held at its next tick.
    frames(1);
    EXPECT_EQ(Node::liveCount(), withBoth - 2);  // scene A and its mover
    EXPECT_EQ(stackNames(), std::vector<std::string>{"B"});
    EXPECT_EQ(replaced, 1);
    d().reset();
    EXPECT_EQ(Node::liveCount(), baseline);
  }
}

// A scene popped has left for good, as a replaced one has (its pictures may go); one pushed
// over lies waiting beneath and has not.
TEST_F(DirectorTest, APoppedSceneHasLeftAsAReplacedOneHasAndACoveredOneHasNot) {
  for (Transition t : {Transition::none(), Transition::fade(0.5f)}) {
    SCOPED_TRACE(t.name());
    d().reset();
    int left = 0;
    d().setOnSceneReplaced([&] { ++left; });
    Built room = build("Room");
    d().runScene(room.scene);
    frames(1);
    Built activity = build("Activity");
    d().pushScene(activity.scene, t);
    frames(int(t.duration * 60) + 3);
    EXPECT_EQ(stackNames(), (std::vector<std::string>{"Room", "Activity"}));
    EXPECT_EQ(left, 0) << "the room waits beneath";
    d().popScene(t);
    frames(1);
    if (t.duration > 0) {
      EXPECT_EQ(left, 0) << "the activity still shows in the transition";
    }
    frames(int(t.duration * 60) + 2);
    EXPECT_EQ(stackNames(), std::vector<std::string>{"Room"});
    EXPECT_EQ(left, 1);
    d().setOnSceneReplaced(nullptr);
    d().reset();
  }
}

TEST_F(DirectorTest, ReplaceAndReleaseBelowLeavesOnlyTheNewScene) {
  // Room, activity pushed over it, then the activity leaves for a new title: the paused room
  // must go too, directly or when a transition has run.
  for (Transition t : {Transition::none(), Transition::fade(0.5f)}) {
    SCOPED_TRACE(t.name());
    d().reset();
    Built room = build("Room");
    d().runScene(room.scene);
    frames(1);
    Built activity = build("Activity");
    d().pushScene(activity.scene);
    frames(1);
    Built title = build("Title");
    d().replaceAndReleaseBelow(title.scene, t);
    letGo();
    frames(int(std::ceil(t.duration * 60)) + 2);
    EXPECT_EQ(stackNames(), std::vector<std::string>{"Title"});
    EXPECT_EQ(Node::liveCount(), baseline + 2);  // the title and its mover
    d().replaceAndReleaseBelow(nullptr);  // nothing to go to: the stack stays
    frames(1);
    EXPECT_EQ(stackNames(), std::vector<std::string>{"Title"});
  }
}

TEST_F(DirectorTest, PushPausesTheCoveredSceneAndPopResumesIt) {
  Built room = build("Room");
  int taps = 0, timer = 0;
  auto l = TouchListener::create();
  l->onBegan = [&](Touch&) { ++taps; return true; };
  d().events().add(l.get(), room.scene);
  room.mover->schedule([&](float) { ++timer; }, 0, "tick");
  d().runScene(room.scene);
  frames(10);
  int timerBefore = timer;
  Built act = build("Activity");
  d().pushScene(act.scene);
  letGo();
  frames(1);
  float x = room.mover->position().x;
  frames(120);
  EXPECT_EQ(room.mover->position().x, x);
  EXPECT_EQ(timer, timerBefore);
  EXPECT_EQ(room.mover->numberOfRunningActions(), 1);  // kept, not stopped
  d().events().touchDown(0, {10, 10});
  d().events().touchUp(0, {10, 10});
  EXPECT_EQ(taps, 0);
  EXPECT_TRUE(act.scene->isRunning());
  long withBoth = Node::liveCount();
  d().popScene();
  frames(1);
  EXPECT_EQ(Node::liveCount(), withBoth - 2);  // the popped scene is gone
  EXPECT_EQ(stackNames(), std::vector<std::string>{"Room"});
  frames(60);
  EXPECT_NEAR(room.mover->position().x, x + 61, 0.5f);  // one point a frame again
  EXPECT_GT(timer, timerBefore);
  d().events().touchDown(0, {10, 10});
  EXPECT_EQ(taps, 1);
}

TEST_F(DirectorTest, PushWithATransitionPausesTheCoveredSceneOnlyWhenItEnds) {
  Built room = build("Room");
  d().runScene(room.scene);
  frames(1);
  Built act = build("Activity");
  d().pushScene(act.scene, Transition::fade(0.5f));
  letGo();
  frames(1);
  float x = room.mover->position().x;
  frames(28);
  EXPECT_GT(room.mover->position().x, x);
  EXPECT_TRUE(d().transition().active);
  frames(1);
  EXPECT_FALSE(d().transition().active);
  x = room.mover->position().x;
  frames(30);
  EXPECT_EQ(room.mover->position().x, x);
  // A pop through a transition: the covered scene runs again from the start of it.
  d().popScene(Transition::fadeTilesBottomLeft(0.5f));
  frames(1);
  EXPECT_GT(room.mover->position().x, x);
  EXPECT_TRUE(act.scene->isRunning());  // the outgoing one too, until the end
  frames(29);
  EXPECT_EQ(stackNames(), std::vector<std::string>{"Room"});
  EXPECT_FALSE(d().transition().active);
}

TEST_F(DirectorTest, APoppedSceneIsDestroyedDirectOrThroughATransition) {
  struct Case {
    const char* name;
    Transition t;
  } cases[] = {{"direct", Transition::none()}, {"zero-length fade", Transition::fade(0)},
               {"tiles 0.5 s", Transition::fadeTilesBottomLeft(0.5f)}, {"jump-zoom 1 s", Transition::jumpZoom(1)}};
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    d().reset();
    d().runScene(build("Room").scene);
    frames(1);
    long roomOnly = Node::liveCount();
    d().pushScene(build("Activity").scene);
    letGo();
    frames(1);
    d().popScene(c.t);
    frames(int(std::lround(c.t.duration * 60)) + 2);  // the transition, then the tick that lets go
    EXPECT_FALSE(d().transition().active);
    EXPECT_EQ(stackNames(), std::vector<std::string>{"Room"});
    EXPECT_EQ(Node::liveCount(), roomOnly);
    EXPECT_TRUE(d().events().enabled());
  }
}

// The pop resumes only what the push paused: a node the game paused itself stays paused.
TEST_F(DirectorTest, PopDoesNotResumeWhatTheGamePausedItself) {
  for (Transition t : {Transition::none(), Transition::fade(0.5f)}) {
    SCOPED_TRACE(t.name());
    d().reset();
    Built room = build("Room");
    room.mover->pause();
    d().runScene(room.scene);
    frames(1);
    d().pushScene(build("Activity").scene, t);
    letGo();
    frames(40);
    EXPECT_TRUE(room.scene->isEffectivelyPaused());
    d().popScene(t);
    frames(40);
    EXPECT_FALSE(room.scene->isEffectivelyPaused());
    EXPECT_TRUE(room.mover->isPaused());
    EXPECT_EQ(room.mover->position().x, 0);
  }
}

// The input switch around scene changes: a transition turns it off while it runs and on when
// it ends, whatever it was; a direct change leaves it alone.
TEST_F(DirectorTest, InputSwitchAroundSceneChanges) {
  enum Op { Replace, Push, Pop };
  struct Case {
    const char* name;
    Op op;
    Transition t;
    bool inputBefore;
    bool during;  // checked one frame after the change applies (when the transition lasts)
    bool after;
  } cases[] = {
      {"replace fade cures input left off", Replace, Transition::fade(1), false, false, true},
      {"replace fade with input on", Replace, Transition::fade(1), true, false, true},
      {"push tiles cures input left off", Push, Transition::fadeTilesBottomLeft(0.5f), false, false, true},
      {"pop jump-zoom cures input left off", Pop, Transition::jumpZoom(0.5f), false, false, true},
      {"zero-length transition still switches on", Push, Transition::fade(0), false, true, true},
      {"direct pop leaves input off", Pop, Transition::none(), false, false, false},
      {"direct pop leaves input on", Pop, Transition::none(), true, true, true},
      {"direct replace leaves input off", Replace, Transition::none(), false, false, false},
      {"direct push leaves input off", Push, Transition::none(), false, false, false},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    d().reset();
    Built a = build("A");
    d().runScene(a.scene);
    frames(1);
    if (c.op == Pop) {
      d().pushScene(build("B").scene);
      frames(1);
    }
    letGo();
    d().events().setEnabled(c.inputBefore);
    Built n = build("N");
    if (c.op == Replace) d().replaceScene(n.scene, c.t);
    if (c.op == Push) d().pushScene(n.scene, c.t);
    if (c.op == Pop) d().popScene(c.t);
    letGo();
    EXPECT_EQ(d().events().enabled(), c.inputBefore);  // nothing changes before the step
    frames(1);
    EXPECT_EQ(d().events().enabled(), c.during);
    // Nothing the outgoing scene hears while it is off.
    int heard = 0;
    auto l = KeyListener::create();
    l->onReleased = [&](int) { ++heard; };
    d().events().add(l.get(), d().runningScene());
    d().events().keyUp(kKeyBack);
    EXPECT_EQ(heard, c.during ? 1 : 0);
    frames(90);
    EXPECT_FALSE(d().transition().active);
    EXPECT_EQ(d().events().enabled(), c.after);
  }
}

TEST_F(DirectorTest, ANewChangeSettlesATransitionInFlight) {
  Built a = build("A");
  d().runScene(a.scene);
  frames(1);
  d().replaceScene(build("B").scene, Transition::fade(1));
  frames(10);
  d().replaceScene(build("C").scene, Transition::fade(1));
  letGo();
  frames(1);
  EXPECT_EQ(stackNames(), std::vector<std::string>{"C"});
  EXPECT_EQ(Node::liveCount(), baseline + 4);  // B (outgoing now) and C with their movers
  EXPECT_FALSE(d().events().enabled());
  frames(59);
  EXPECT_TRUE(d().events().enabled());
  frames(1);
  EXPECT_EQ(Node::liveCount(), baseline + 2);
}

TEST_F(DirectorTest, ScenesTraceTheirChangesWhenAsked) {
  Built a = build("Loading_Screen");
  d().runScene(a.scene);
  Built b = build("MainScreen");
  d().replaceScene(b.scene, Transition::fade(1));
  EXPECT_EQ(trace.size(), 2u);  // at call time, before any step
  frames(1);
  d().pushScene(build("Bath_View").scene, Transition::fadeTilesTopRight(0.5f));
  frames(60);
  d().popScene();
  frames(1);
  d().popScene(Transition::jumpZoom(0.25f));
  frames(1);
  std::vector<std::string> want = {
      R"(scene{"op":"run","name":"Loading_Screen","transition":"none","duration":0})",
      R"(scene{"op":"replace","name":"MainScreen","transition":"fade","duration":1})",
      R"(scene{"op":"push","name":"Bath_View","transition":"fade-tiles-tr","duration":0.5})",
      R"(scene{"op":"pop","name":"Bath_View","transition":"none","duration":0})",
      R"(scene{"op":"pop","name":"MainScreen","transition":"jump-zoom","duration":0.25})",
      R"(end{})",
  };
  EXPECT_EQ(trace, want);
  EXPECT_TRUE(d().ended());
}

TEST_F(DirectorTest, EndAndReset) {
  Built a = build("A");
  d().runScene(a.scene);
  letGo();
  frames(3);
  EXPECT_NEAR(d().time(), 3 / 60.0, 1e-6);
  EXPECT_EQ(d().frames(), 3u);
  d().end();
  EXPECT_TRUE(d().ended());
  d().events().setEnabled(false);
  d().replaceScene(build("B").scene, Transition::fade(1));
  letGo();
  d().reset();
  EXPECT_FALSE(d().ended());
  EXPECT_TRUE(d().events().enabled());
  EXPECT_EQ(d().runningScene(), nullptr);
  EXPECT_EQ(d().time(), 0);
  EXPECT_EQ(Node::liveCount(), baseline);
  frames(1);
  EXPECT_EQ(d().runningScene(), nullptr);  // the pending replace went with the reset
}

TEST_F(DirectorTest, WindowPixelsMapToDesignPointsWithExactFit) {
  struct Case {
    Size window;
    Vec2 pixel, design;
  } cases[] = {
      {{1136, 640}, {0, 0}, {0, 640}},
      {{1136, 640}, {1136, 640}, {1136, 0}},
      {{2272, 1280}, {1136, 640}, {568, 320}},
      {{1920, 1080}, {960, 270}, {568, 480}},
      {{800, 600}, {200, 600}, {284, 0}},  // exact fit stretches each axis on its own
  };
  for (auto& c : cases) {
    d().setWindowSize(c.window);
    Vec2 p = d().windowToDesign(c.pixel);
    EXPECT_NEAR(p.x, c.design.x, 1e-3);
    EXPECT_NEAR(p.y, c.design.y, 1e-3);
    Vec2 back = d().designToWindow(c.design);
    EXPECT_NEAR(back.x, c.pixel.x, 1e-3);
    EXPECT_NEAR(back.y, c.pixel.y, 1e-3);
  }
  d().setWindowSize({1136, 640});
}

TEST_F(DirectorTest, ResetLeavesTheWindowAndDesignSizesUnsetUntilGiven) {
  d().setWindowSize({2960, 1440});
  d().setDesignResolution({800, 600});
  d().reset();
  EXPECT_EQ(d().windowSize(), Size());
  EXPECT_EQ(d().designSize(), Size());
  // Unset sizes convert points one to one rather than dividing by zero.
  Vec2 p = d().windowToDesign(Vec2(10, 20));
  EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
  resetDirectorAt({96, 48});
  EXPECT_EQ(d().windowSize(), Size(96, 48));
  EXPECT_EQ(d().designSize(), Size(96, 48));
}

TEST_F(DirectorTest, TransitionNames) {
  EXPECT_STREQ(Transition::none().name(), "none");
  EXPECT_STREQ(Transition::fade(1).name(), "fade");
  EXPECT_STREQ(Transition::fadeTilesBottomLeft(1).name(), "fade-tiles-bl");
  EXPECT_STREQ(Transition::fadeTilesTopRight(1).name(), "fade-tiles-tr");
  EXPECT_STREQ(Transition::jumpZoom(1).name(), "jump-zoom");
}

}  // namespace
