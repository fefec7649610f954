// A scene built ahead: taken once, by its name; dropped, never having run, when another is
// held, when the scene that asked no longer runs, when building ahead is switched off; the
// numbers its build draws aside leave the game's own as they were; the sounds held back go,
// in their order, only when they are let go.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/Engine.h"

namespace {

using namespace eng;

// A scene that says when it is gone.
class Watched : public Scene {
 public:
  explicit Watched(bool& gone) : gone_(gone) {}
  ~Watched() override { gone_ = true; }

 private:
  bool& gone_;
};

class AheadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Director::instance().reset();
    Director::instance().setDesignResolution(Size(1136, 640));
    SceneAhead::instance().setEnabled(true);
  }
  void TearDown() override {
    Director::instance().reset();
    SceneAhead::instance().setEnabled(true);
  }
  static void step(int frames = 1) {
    for (int i = 0; i < frames; ++i) Director::instance().stepLogic(1.f / 60);
  }
  // A running scene with a layer in it, the layer returned (what a tap's handler is).
  static Node* runWithLayer() {
    RefPtr<Scene> s = Scene::create();
    RefPtr<Node> layer = Node::create();
    s->addChild(layer.get());
    Director::instance().runScene(s.get());
    step();
    return layer.get();
  }
};

TEST_F(AheadTest, WhatIsHeldIsTakenOnceByItsNameAndTellsOfItOnce) {
  Node* tapped = runWithLayer();
  bool gone = false;
  int told = 0;
  {
    RefPtr<Scene> built(new Watched(gone));
    SceneAhead::instance().hold("Next", built, tapped, [&] { ++told; });
  }
  EXPECT_TRUE(SceneAhead::instance().holds("Next"));
  EXPECT_FALSE(SceneAhead::instance().take("Other"));
  EXPECT_EQ(told, 0);
  step(30);  // frames with no scene change keep it
  RefPtr<Scene> taken = SceneAhead::instance().take("Next");
  ASSERT_TRUE(taken);
  EXPECT_EQ(told, 1);
  EXPECT_FALSE(SceneAhead::instance().take("Next"));
  EXPECT_EQ(told, 1);
  EXPECT_FALSE(gone);
  Director::instance().replaceScene(taken.get());
  taken.reset();
  step();
  EXPECT_FALSE(gone) << "shown, the taken scene is the stack's";
  Director::instance().reset();
  EXPECT_TRUE(gone);
}

TEST_F(AheadTest, WhatIsNotTakenIsDroppedNeverHavingRun) {
  struct Case {
    const char* what;
    std::function<void()> then;
  };
  const Case cases[] = {
      {"another is held", [] { SceneAhead::instance().hold("Other", Scene::create(), Director::instance().runningScene()); }},
      {"the scene that asked is replaced", [] { Director::instance().replaceScene(Scene::create().get()); }},
      {"a scene is pushed over it", [] { Director::instance().pushScene(Scene::create().get()); }},
      {"building ahead is switched off", [] { SceneAhead::instance().setEnabled(false); }},
      {"the director is reset", [] { Director::instance().reset(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    Node* tapped = runWithLayer();
    bool gone = false, ran = false, told = false;
    {
      RefPtr<Scene> built(new Watched(gone));
      built->scheduleOnce([&] { ran = true; }, 0, "timer");
      SceneAhead::instance().hold("Next", built, tapped, [&] { told = true; });
    }
    c.then();
    step(5);
    EXPECT_FALSE(SceneAhead::instance().holds("Next"));
    EXPECT_TRUE(gone) << "let go of";
    EXPECT_FALSE(ran) << "its timers never ran";
    EXPECT_FALSE(told);
  }
}

// The loading screen asks while it is built, before it shows: what it asked for stays once it
// runs, and goes with it.
TEST_F(AheadTest, AskedForByASceneNotShownYetItStaysOnceThatSceneRuns) {
  runWithLayer();
  RefPtr<Scene> next = Scene::create();
  RefPtr<Node> layer = Node::create();
  SceneAhead::instance().hold("After", Scene::create(), layer.get());
  next->addChild(layer.get());
  Director::instance().replaceScene(next.get());
  step(3);
  EXPECT_TRUE(SceneAhead::instance().holds("After"));
  Director::instance().replaceScene(Scene::create().get());
  step();
  EXPECT_FALSE(SceneAhead::instance().holds("After"));
}

TEST(RandomAside, NumbersDrawnAsideLeaveTheGamesOwnAsTheyWereUntilTheyAreSkipped) {
  setRandomSeed(7);
  std::vector<uint32_t> plain;
  for (int i = 0; i < 40; ++i) plain.push_back(random32());

  setRandomSeed(7);
  EXPECT_EQ(random32(), plain[0]);
  std::vector<uint32_t> aside;
  const uint64_t drew = drawAside([&] {
    aside.push_back(random32());
    aside.push_back(random32());
    (void)randomInt(1, 6);
    (void)random01();
  });
  ASSERT_GE(drew, 4u);
  ASSERT_LE(drew, 20u);
  // Aside, the build saw the numbers the game would have drawn next.
  EXPECT_EQ(aside, (std::vector<uint32_t>{plain[1], plain[2]}));
  // The game goes on as if nothing had been drawn...
  EXPECT_EQ(random32(), plain[1]);
  EXPECT_EQ(random32(), plain[2]);
  // ...and once they are skipped, as if they had been drawn where it stands.
  skipRandom(drew);
  EXPECT_EQ(random32(), plain[3 + drew]);
}

TEST(AudioHeld, HeldCallsWaitInOrderWithTheirIdsGivenAtOnce) {
  Audio& a = Audio::instance();
  a.reset();
  std::vector<std::string> traced;
  setTraceSink([&](const TraceEvent& e) { traced.push_back(e.type() + " " + e.fields()); });
  std::vector<std::function<void()>> held;
  a.holdInto(&held);
  const unsigned first = a.playEffect("a.mp3", true);
  a.stopAllEffects();
  a.stopEffect(first);
  const unsigned second = a.playEffect("b.mp3");
  a.setMusicVolume(0.25f);
  a.playMusic("m.mp3");
  a.holdInto(nullptr);
  EXPECT_TRUE(traced.empty()) << traced.front();
  EXPECT_EQ(a.musicVolume(), 1.0f);
  EXPECT_EQ(a.music(), "");
  EXPECT_EQ(second, first + 1);
  const unsigned now = a.playEffect("c.mp3");
  EXPECT_EQ(now, second + 1);
  ASSERT_EQ(traced.size(), 1u);
  for (auto& call : held) call();
  setTraceSink(nullptr);
  ASSERT_EQ(traced.size(), 7u);
  const std::string want[] = {"sound ", "sound-stop-all", "sound-stop ", "sound ", "music-volume ", "music "};
  for (size_t i = 0; i < 6; ++i) EXPECT_EQ(traced[i + 1].rfind(want[i], 0), 0u) << traced[i + 1];
  EXPECT_NE(traced[1].find("a.mp3"), std::string::npos);
  EXPECT_NE(traced[1].find("\"id\":" + std::to_string(first)), std::string::npos);
  EXPECT_NE(traced[4].find("b.mp3"), std::string::npos);
  EXPECT_EQ(a.musicVolume(), 0.25f);
  EXPECT_EQ(a.music(), "m.mp3");
  a.reset();
}

}  // namespace
