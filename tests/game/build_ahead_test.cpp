// The scene a tap leads to, built at the tap: the game plays, sounds, calls the host and
// draws its numbers as when the scene is built on time, the scene shown is the one built at
// the tap, and one whose flow is cancelled leaves nothing behind and is never heard of.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/base/Clock.h"
#include "game/app/Globals.h"
#include "game/app/Routing.h"
#include "game/kit/Activity_View.h"
#include "game/puzzles/Puzzle_Level.h"
#include "game/room/LevelScreen.h"
#include "game/scenes/Scene_Registry.h"
#include "GameFixture.h"

namespace {

using namespace eng;

template <class T>
T* layerOf(Scene* s) {
  return s && !s->children().empty() ? dynamic_cast<T*>(s->children().front().get()) : nullptr;
}

class BuildAheadTest : public GameFixture {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    pinWallClock(1000);
  }
  void TearDown() override {
    unpinWallClock();
    SceneAhead::instance().setEnabled(true);
    GameFixture::TearDown();
  }
  // The scene of the registry's row, running alone, under its Selected_Level.
  Scene* runRow(const std::string& name) {
    const game::SceneRow* row = game::sceneRow(name);
    if (!row || !row->built()) return nullptr;
    if (row->selectedLevel >= 0) Selected_Level = row->selectedLevel;
    RefPtr<Scene> s = row->entry.factory();
    run(s);
    return s.get();
  }
  std::vector<std::string> heard() const {
    std::vector<std::string> out;
    for (const CapturedEvent& e : events) out.push_back(e.type + " " + e.fields);
    return out;
  }
};

struct Tap {
  const char* what;
  const char* in;    // the scene tapped in
  double settle;     // until it takes touches
  std::function<void(Scene*)> tap;
  const char* leadsTo;
};

const Tap kTaps[] = {
    // Built while the first loading screen waits, taken at its play button.
    {"the loading screen's play", "Loading_Screen", 3.5,
     [](Scene*) {
       Director::instance().events().touchDown(0, Vec2(568, 100));
       Director::instance().events().touchUp(0, Vec2(568, 100));
     },
     "MainScreen"},
    {"the bathtub", "LevelScreen", 3.6, [](Scene* s) { layerOf<LevelScreen>(s)->BathView_Click(); }, "Bath_View"},
    {"the nail table", "LevelScreen", 3.6, [](Scene* s) { layerOf<LevelScreen>(s)->NailArtView_Click(); }, "NailArt_View"},
    {"the dentist door", "LevelScreen", 3.6, [](Scene* s) { layerOf<LevelScreen>(s)->DentistView_Click(); },
     "Dentist_View"},
    {"the oven door", "LevelScreen", 3.6, [](Scene* s) { layerOf<LevelScreen>(s)->CackeMakingView_Click(); },
     "FoodMaking_View"},
    {"the picture select's pick", "Puzzle_Level", 2.5,
     [](Scene* s) {
       Puzzle_Level* p = layerOf<Puzzle_Level>(s);
       p->Level_ThumbClick(p->Level_Btn[1]);
     },
     "JigsawPuzzle_View"},
    {"food making's finish", "FoodMaking_View", 3.0, [](Scene* s) { layerOf<ActivityView>(s)->View_Done(); },
     "CupcakeDecoration_View"},
};

TEST_F(BuildAheadTest, ATapsSceneBuiltAtTheTapIsTheOneShownAndChangesNothingHeard) {
  for (const Tap& t : kTaps) {
    SCOPED_TRACE(t.what);
    std::vector<std::string> runs[2];
    std::vector<uint32_t> numbers[2];
    for (bool ahead : {false, true}) {
      TearDown();
      SetUp();
      SceneAhead::instance().setEnabled(ahead);
      Scene* in = runRow(t.in);
      if (!in) GTEST_SKIP() << t.in << " is not in this build";
      step(t.settle);
      mark();
      t.tap(in);
      Scene* built = SceneAhead::instance().held();
      if (ahead) {
        ASSERT_TRUE(SceneAhead::instance().holds(t.leadsTo));
        EXPECT_FALSE(built->isRunning());
      } else {
        EXPECT_EQ(built, nullptr);
      }
      EXPECT_EQ(Director::instance().runningScene(), in) << "the tapped scene goes on until the push";
      step(4.0);
      ASSERT_EQ(Director::instance().runningScene()->sceneName(), t.leadsTo);
      if (ahead) {
        EXPECT_EQ(Director::instance().runningScene(), built);
      }
      EXPECT_EQ(SceneAhead::instance().held(), nullptr);
      runs[ahead] = heard();
      for (int i = 0; i < 4; ++i) numbers[ahead].push_back(random32());
    }
    EXPECT_EQ(runs[0], runs[1]);
    EXPECT_EQ(numbers[0], numbers[1]) << "the numbers drawn after are the same";
  }
}

// The child taps the bathtub, then leaves the room by the back key before the push: the bath
// never shows, nothing of it is heard, and nothing of it is left.
TEST_F(BuildAheadTest, AFlowCancelledBeforeThePushDropsWhatWasBuiltAhead) {
  long left[2] = {0, 0};
  bool banner[2] = {false, false};
  std::vector<std::string> runs[2];
  for (bool ahead : {false, true}) {
    TearDown();
    SetUp();
    SceneAhead::instance().setEnabled(ahead);
    Scene* room = runRow("LevelScreen");
    if (!room) GTEST_SKIP() << "no room in this build";
    step(3.6);
    mark();
    layerOf<LevelScreen>(room)->BathView_Click();
    EXPECT_EQ(SceneAhead::instance().holds("Bath_View"), ahead);
    step(0.3);
    layerOf<LevelScreen>(room)->onKeyReleased(6);
    step(2.0);
    EXPECT_EQ(Director::instance().runningScene()->sceneName(), "MainScreen");
    EXPECT_EQ(SceneAhead::instance().held(), nullptr);
    runs[ahead] = heard();
    for (const std::string& e : runs[ahead]) EXPECT_EQ(e.find("Bath_View"), std::string::npos) << e;
    left[ahead] = Node::liveCount();
    banner[ahead] = BANNER_CALL;
    EXPECT_EQ(BTV_STN, nullptr);
    EXPECT_EQ(BTV_Hand, nullptr);
  }
  EXPECT_EQ(banner[0], banner[1]) << "the bath's build left the shared state as it was";
  EXPECT_EQ(runs[0], runs[1]);
  EXPECT_EQ(left[0], left[1]) << "no node of the bath is left";
}

}  // namespace
