// The scene registry: every row builds and starts the way the game reaches it, every routed
// code has its row, and a scene's rewarded-ad listener goes with the scene.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "driver/Monkey.h"
#include "driver/Session.h"
#include "engine/Engine.h"
#include "game/app/Bridge.h"
#include "game/app/Globals.h"
#include "game/kit/Build.h"
#include "game/app/Routing.h"
#include "game/kit/Activity_View.h"
#include "game/kit/Editing.h"
#include "game/scenes/Scene_Registry.h"
#include "host/desktop/DesktopHost.h"

namespace {

using game::SceneRow;

// The directory name depends only on `name`, so it is wiped and made anew to keep data from an
// earlier run out of this one. Two sessions that shared a name would share a directory, which is
// why the tests here each pass their own.
driver::Options options(const char* name) {
  auto dir = std::filesystem::temp_directory_path() / ("pawfolio-registry-test-" + std::string(name));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  driver::Options o;
  o.assets = PAWFOLIO_ASSETS;
  o.dataDir = dir.string();
  return o;
}

// Lists names in the order of the director's stack. The tests compare this with lists written
// bottom first, such as LevelScreen, Bath_View, Washbasin_View.
std::vector<std::string> stackNames() {
  std::vector<std::string> v;
  for (eng::Scene* s : eng::Director::instance().sceneStack()) v.push_back(s->sceneName());
  return v;
}

// The activity layer a scene holds, if any.
const ActivityView* activityIn(eng::Scene* scene) {
  // Only direct children are looked at and the first match wins. The pointer is borrowed from the
  // scene and must not outlive it.
  for (auto& child : scene->children())
    if (auto* a = dynamic_cast<const ActivityView*>(child.get())) return a;
  return nullptr;
}

// Kept by hand: an activity missing from this list has neither its values nor its overlay global
// checked below.
const char* const kActivities[] = {"Bath_View",         "Washbasin_View",   "Dentist_View",           "CatDressup_View",
                                   "PuppyDressup_View", "CatMakeup_View",   "PuppyMakeup_View",       "NailArt_View",
                                   "FoodMaking_View",   "JigsawPuzzle_View", "CupcakeDecoration_View", "Pipe_Join_View",
                                   "MiniGame2_View"};

// Cross-checks the tables against each other: routes against rows by layer name, named scenes
// against rows, and rows against the row they name in `over`.
TEST(Registry, EveryRoutedCodeAndEveryNamedSceneHasOneRow) {
  std::set<std::string> names;
  // `insert().second` is false for a name already in the set, so a duplicate row fails with its
  // name printed.
  for (const SceneRow& r : game::sceneRegistry()) EXPECT_TRUE(names.insert(r.name).second) << "twice: " << r.name;
  std::set<int> codes;
  for (const game::Route& route : game::routes()) {
    SCOPED_TRACE(route.layerName);
    EXPECT_TRUE(codes.insert(route.code).second);
    const SceneRow* row = game::sceneRow(route.layerName);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->code, route.code);
    // A route has a factory exactly when its row counts as built; a scene that is still waiting
    // must lack it in both tables.
    EXPECT_EQ(bool(route.factory), row->built());
    // `reached` is a set of flags, since one scene can be reached in more than one way, so it is
    // tested with a mask and not by equality.
    EXPECT_TRUE(row->reached & game::ByLoading);
  }
  // The game's own codes 0..11 are all there; an activity added later takes the next one.
  for (int code = 0; code <= 11; ++code) EXPECT_TRUE(codes.count(code)) << code;
  EXPECT_EQ(codes.count(game::unusedRoutingCode()), 0u);
  for (const game::NamedScene& n : game::namedScenes()) EXPECT_NE(game::sceneRow(n.name), nullptr) << n.name;
  // A scene reached over another names a row that exists, and it runs under that one's level.
  for (const SceneRow& r : game::sceneRegistry()) {
    // Rows reached in neither of these two ways need no `over`, so they are skipped before the
    // null check.
    if (!(r.reached & (game::PushedOver | game::Replacing))) continue;
    SCOPED_TRACE(r.name);
    ASSERT_NE(r.over, nullptr);
    const SceneRow* over = game::sceneRow(r.over);
    ASSERT_NE(over, nullptr);
    EXPECT_EQ(r.selectedLevel, over->selectedLevel);
  }
  // Every activity has its values, whether it is built yet or waiting.
  std::set<Setting_Panel**> overlays;
  for (const char* name : kActivities) {
    const ActivityConfig* c = game::activityConfigOf(name);
    ASSERT_NE(c, nullptr) << name;
    EXPECT_STREQ(c->layerName, name);
    overlays.insert(c->overlayGlobal);
  }
  // The set holds addresses of the globals, not the panels they point to. Two activities sharing
  // one overlay global would collapse into one entry and make the set smaller than the list.
  EXPECT_EQ(overlays.size(), std::size(kActivities));
}

TEST(Registry, ScenesReachedOverAnotherStandWhereTheGameLeavesThem) {
  struct Case {
    const char* name;
    const char* below;
    int level;
  } cases[] = {
      {"Washbasin_View", "Bath_View", 2},
      {"Bath_View", "LevelScreen", 2},
      {"CupcakeDecoration_View", "LevelScreen", 8},
      {"JigsawPuzzle_View", "LevelScreen", 1},
      {"Dentist_View", "LevelScreen", 10},
      {"Editing", "LevelScreen", -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const SceneRow* r = game::sceneRow(c.name);
    ASSERT_NE(r, nullptr);
    // `sceneBelow` takes a row by reference, so the row is asserted non-null before it is
    // dereferenced.
    const SceneRow* below = game::sceneBelow(*r);
    ASSERT_NE(below, nullptr);
    EXPECT_STREQ(below->name, c.below);
    EXPECT_EQ(r->selectedLevel, c.level);
  }
  // A null from `sceneBelow` means that the scene stands at the bottom of its stack. The walk in
  // the next test ends on it.
  for (const char* alone : {"LevelScreen", "MainScreen", "Loading_Screen"})
    EXPECT_EQ(game::sceneBelow(*game::sceneRow(alone)), nullptr) << alone;
  // The jigsaw keeps a picture chosen earlier, and has one when none was.
  const SceneRow* jigsaw = game::sceneRow("JigsawPuzzle_View");
  ASSERT_NE(jigsaw->prepare, nullptr);
  // One value inside the range 1 to 3 and one on either side: 2 is kept, while 0 and 7 both become
  // 3.
  for (int before : {2, 0, 7}) {
    Selected_Puzzle = before;
    jigsaw->prepare();
    EXPECT_EQ(Selected_Puzzle, before >= 1 && before <= 3 ? before : 3);
  }
  // `Selected_Puzzle` is a global and would otherwise carry the last value into later tests.
  game::resetGlobals();
}

// Each built row is tried twice: first through its factory alone, to check what it makes, then by
// name through the session, to check the stack it ends up on.
TEST(Registry, EveryBuiltRowStartsByNameOnTheStackTheGameGivesIt) {
  driver::Session s(options("start"));
  std::set<std::string> started;
  for (const SceneRow& r : game::sceneRegistry()) {
    if (!r.built()) continue;
    SCOPED_TRACE(r.name);
    // The scene the factory builds carries the row's name; an activity carries its values.
    eng::RefPtr<eng::Scene> built = r.entry.factory();
    ASSERT_TRUE(built);
    EXPECT_EQ(built->sceneName(), r.name);
    if (r.entry.config) {
      const ActivityView* layer = activityIn(built.get());
      ASSERT_NE(layer, nullptr);
      EXPECT_STREQ(layer->config().layerName, r.entry.config->layerName);
      EXPECT_EQ(layer->config().overlayGlobal, r.entry.config->overlayGlobal);
      EXPECT_EQ(layer->config().handGlobal, r.entry.config->handGlobal);
    }
    // Drops the hand-built scene before the world is reset, so that the scene started by name is
    // not running beside a second copy held here.
    built = nullptr;

    std::vector<std::string> expected{r.name};
    // Walks down from the row and puts each scene below in front. Washbasin_View grows to
    // Bath_View, Washbasin_View and then to LevelScreen, Bath_View, Washbasin_View, where the walk
    // stops because LevelScreen has nothing below it.
    for (const SceneRow* b = game::sceneBelow(r); b; b = game::sceneBelow(*b)) expected.insert(expected.begin(), b->name);
    s.resetWorld();
    std::string error;
    ASSERT_TRUE(s.startScene(r.name, error)) << error;
    s.wait(0.5);
    EXPECT_EQ(stackNames(), expected);
    // A negative level, such as the -1 of Editing, means that the row sets no expectation for
    // `Selected_Level`.
    if (r.selectedLevel >= 0) {
      EXPECT_EQ(Selected_Level, r.selectedLevel);
    }
    EXPECT_EQ(driver::Monkey::checkStack(stackNames()), "");
    started.insert(r.name);
  }
  // The loop skips rows that are not built, so it would pass with nothing started. These four must
  // have gone through it.
  for (const char* always : {"Loading_Screen", "MainScreen", "LevelScreen", "Editing"}) EXPECT_TRUE(started.count(always)) << always;
  std::string error;
  EXPECT_FALSE(s.startScene("Nothing_View", error));
  EXPECT_NE(error.find("unknown scene Nothing_View"), std::string::npos);
}

// `checkStack` answers with an empty string for a stack it accepts and with a complaint otherwise.
// The rejected stacks have the wrong base, the right pair in reverse order, and a scene whose own
// base is LevelScreen standing on Bath_View.
TEST(Registry, TheMonkeysStackRuleLetsOnlyARowsOwnBaseCarryIt) {
  using driver::Monkey;
  EXPECT_EQ(Monkey::checkStack({"LevelScreen", "Bath_View", "Washbasin_View"}), "");
  EXPECT_NE(Monkey::checkStack({"LevelScreen", "Dentist_View", "Washbasin_View"}), "");
  EXPECT_NE(Monkey::checkStack({"LevelScreen", "Washbasin_View", "Bath_View"}), "");
  EXPECT_NE(Monkey::checkStack({"LevelScreen", "Bath_View", "Editing"}), "");
}

// ---------------------------------------------------------------- the rewarded ad

int g_rewards = 0;

// A template scene that listens for the reward the way the dress-up scenes do.
class Rewarded : public Editing, public LumivoRewardListener {
 public:
  // The local reference keeps the layer alive until the scene has taken it in. `out` receives a
  // borrowed pointer, valid only as long as that scene lives.
  static eng::RefPtr<eng::Scene> build(Rewarded** out) {
    auto layer = eng::make<Rewarded>();
    layer->initActivity();
    layer->listenForReward(layer.get());
    if (out) *out = layer.get();
    return kit::wrapInScene(layer.get());
  }
  void onRewardAdLoaded() override {}
  void onRewardAdFailedToLoad() override {}
  void onUserEarnedReward() override { ++g_rewards; }
};

// The join has to come last: the tests compare `g_rewards` straight after this call, without
// running a frame in between.
void deliverReward() {
  host::DesktopHost::instance().deliverRewardFromThread();
  host::DesktopHost::instance().joinRewardThread();
}

// Runs the same steps for each way a scene can leave: the listener gets one reward while its scene
// lives, and none once the scene has gone.
TEST(RewardListener, GoesWithItsSceneHoweverTheSceneGoes) {
  driver::Session s(options("reward"));
  eng::Director& d = eng::Director::instance();
  struct Way {
    const char* name;
    void (*leave)(eng::Director&);
  } ways[] = {
      {"popped", [](eng::Director& d) { d.popScene(); }},
      {"popped through a fade", [](eng::Director& d) { d.popScene(eng::Transition::fade(0.5f)); }},
      {"replaced", [](eng::Director& d) { d.replaceScene(eng::Scene::create().get()); }},
      {"left for a new start", [](eng::Director& d) { d.replaceAndReleaseBelow(eng::Scene::create().get()); }},
      {"released from beneath", [](eng::Director& d) {
         // Here the listening scene is covered by an empty one first, so it is released without
         // being on top.
         d.pushScene(eng::Scene::create().get());
         d.releaseScenesBelowTop();
       }},
      {"dropped with the whole game", [](eng::Director& d) { d.reset(); }},
  };
  for (const Way& w : ways) {
    SCOPED_TRACE(w.name);
    s.resetWorld();
    std::string error;
    ASSERT_TRUE(s.startScene("LevelScreen", error)) << error;
    g_rewards = 0;
    {
      Rewarded* layer = nullptr;
      // The inner block ends this reference before the scene leaves. Held any longer, it would
      // keep the layer alive and its registration in place, whatever the director did.
      eng::RefPtr<eng::Scene> scene = Rewarded::build(&layer);
      d.pushScene(scene.get());
      s.frame();
      deliverReward();
      EXPECT_EQ(g_rewards, 1);  // it listens while it lives
    }
    w.leave(d);
    // One second outlasts the half-second fade, during which the leaving scene may still exist.
    s.wait(1.0);
    EXPECT_EQ(Lumivo::rewardListener(), nullptr);
    deliverReward();  // with the scene gone this reaches nothing (ASan sees a dangling call)
    EXPECT_EQ(g_rewards, 1);
  }
}

TEST(RewardListener, ALeavingSceneDropsOnlyItsOwnRegistration) {
  driver::Session s(options("reward-own"));
  eng::Director& d = eng::Director::instance();
  std::string error;
  ASSERT_TRUE(s.startScene("LevelScreen", error)) << error;
  Rewarded* first = nullptr;
  // The temporary reference lives to the end of this statement, so the scene stays alive until the
  // director has taken it.
  d.pushScene(Rewarded::build(&first).get());
  s.frame();
  // The next scene registers before the first one has gone (a replace through a transition).
  Rewarded* second = nullptr;
  d.replaceScene(Rewarded::build(&second).get(), eng::Transition::fade(0.5f));
  s.wait(1.0);
  EXPECT_EQ(stackNames(), (std::vector<std::string>{"LevelScreen", "Editing"}));
  // If the first scene had cleared the registration without checking whose it was, this would be
  // null. `Rewarded` has two bases, so `second` is converted to its listener base for the
  // comparison.
  EXPECT_EQ(Lumivo::rewardListener(), static_cast<LumivoRewardListener*>(second));
  g_rewards = 0;
  deliverReward();
  EXPECT_EQ(g_rewards, 1);
  d.popScene();
  s.wait(0.1);
  EXPECT_EQ(Lumivo::rewardListener(), nullptr);
}

}  // namespace
