// Every scene of the game, one row each. This file is the only one that knows them all: it
// sits above every scene folder and includes their headers; the screens below it route
// through game/app/Routing.h, whose lookups are answered here.
//
// Adding a scene: include its header and give it its row, for example
//     {"New_View", scene<New_View>(), -1, PushedOver, "Bath_View", none, fadeTilesBottomLeft(1.0f), 2},
// where New_View has `static eng::RefPtr<eng::Scene> createScene()` and, as an activity,
// `static const ActivityConfig& activityConfig()` (its values, kept beside the scene). A row
// may wait with notBuilt() until its scene exists. Nothing else in the game names the scene.
#include "game/scenes/Scene_Registry.h"

#include "game/app/Globals.h"
#include "game/screens/Loading_Screen.h"
#include "game/screens/MainScreen.h"
#include "game/care/Bath_View.h"
#include "game/care/Dentist_View.h"
#include "game/care/Washbasin_View.h"
#include "game/kit/Activity_View.h"
#include "game/kit/Editing.h"
#include "game/kitchen/CupcakeDecoration_View.h"
#include "game/kitchen/FoodMaking_View.h"
#include "game/puzzles/JigsawPuzzle_View.h"
#include "game/puzzles/MiniGame2_View.h"
#include "game/puzzles/Pipe_Join_View.h"
#include "game/puzzles/Puzzle_Level.h"
#include "game/room/LevelScreen.h"
#include "game/style/Dressup_View.h"
#include "game/style/Makeup_View.h"
#include "game/style/NailArt_View.h"

namespace game {

namespace {

using eng::Transition;

constexpr auto fade = Transition::fade;
constexpr auto fadeTilesBottomLeft = Transition::fadeTilesBottomLeft;
constexpr auto fadeTilesTopRight = Transition::fadeTilesTopRight;
constexpr auto jumpZoom = Transition::jumpZoom;
const Transition none = Transition::none();

// The jigsaw shows the picture the picture select stored; a run started at the jigsaw keeps
// one set earlier (a scenario's `global`) and otherwise the first value.
void choosePuzzle() {
  if (Selected_Puzzle < 1 || Selected_Puzzle > 3) Selected_Puzzle = 3;
}

// A scene class that builds several scenes (one per pet): the factory, and the values the
// scene is built with (kept beside the scene, in its pet's row).
SceneEntry entry(eng::RefPtr<eng::Scene> (*factory)(), const ActivityConfig& config) {
  return SceneEntry{[factory] { return factory(); }, &config};
}

std::vector<SceneRow> makeRows() {
  // name, entry, code, reached, over, loading's replace, arrival, Selected_Level, runs alone, prepare
  return {
      {"Loading_Screen", scene<Loading_Screen>(), -1, ReachNone, nullptr, none, none, -1, true},
      {"MainScreen", scene<MainScreen>(), -1, ReachNone, nullptr, none, none, -1, true},
      {"LevelScreen", scene<LevelScreen>(), 0, ByLoading, nullptr, fade(0), none, 0, true},
      {"Puzzle_Level", scene<Puzzle_Level>(), 1, ByRouting, nullptr, fade(0), fadeTilesBottomLeft(1.0f), 1},
      {"JigsawPuzzle_View", scene<JigsawPuzzle_View>(), -1, Replacing, "Puzzle_Level", none,
       fadeTilesBottomLeft(1.0f), 1, false, &choosePuzzle},
      {"Bath_View", scene<Bath_View>(), 2, ByRouting, nullptr, fade(0), fadeTilesTopRight(1.0f), 2},
      {"Washbasin_View", scene<Washbasin_View>(), -1, PushedOver, "Bath_View", none, fadeTilesBottomLeft(1.0f),
       2},
      {"CatDressup_View", entry(&DressupView::createCatScene, catDressupPet().config), 3, ByRouting, nullptr,
       fade(0), fadeTilesTopRight(1.0f), 3},
      {"CatMakeup_View", entry(&MakeupView::createCatScene, catMakeupPet().config), 4, ByRouting, nullptr,
       fadeTilesBottomLeft(0), fadeTilesBottomLeft(1.0f), 4},
      {"PuppyDressup_View", entry(&DressupView::createPuppyScene, puppyDressupPet().config), 5, ByRouting,
       nullptr, fadeTilesBottomLeft(0), jumpZoom(1.0f), 5},
      {"PuppyMakeup_View", entry(&MakeupView::createPuppyScene, puppyMakeupPet().config), 6, ByRouting, nullptr,
       fadeTilesBottomLeft(0.5f), fadeTilesTopRight(1.0f), 6},
      {"Pipe_Join_View", scene<Pipe_Join_View>(), 7, ByRouting, nullptr, fadeTilesBottomLeft(0),
       fadeTilesTopRight(1.0f), 7},
      {"FoodMaking_View", scene<FoodMaking_View>(), 8, ByRouting, nullptr, fadeTilesBottomLeft(0),
       fadeTilesBottomLeft(1.0f), 8},
      {"CupcakeDecoration_View", scene<CupcakeDecoration_View>(), -1, Replacing, "FoodMaking_View", none,
       fadeTilesTopRight(1.0f), 8},
      {"NailArt_View", scene<NailArt_View>(), 9, ByRouting, nullptr, fadeTilesBottomLeft(0),
       fadeTilesTopRight(1.0f), 9},
      {"Dentist_View", scene<Dentist_View>(), 10, ByRouting, nullptr, fadeTilesBottomLeft(0), jumpZoom(1.0f), 10},
      {"MiniGame2_View", scene<MiniGame2_View>(), 11, ByRouting, nullptr, fadeTilesBottomLeft(0), jumpZoom(1.0f),
       11},
      // The template scene: never reached by the game; started by name over a room to try the kit.
      {"Editing", scene<Editing>(), -1, ReachNone, nullptr, none, none, -1},
  };
}

}  // namespace

SceneEntry notBuilt(const ActivityConfig* waiting) { return SceneEntry{{}, waiting}; }

const std::vector<SceneRow>& sceneRegistry() {
  static const std::vector<SceneRow> rows = makeRows();
  return rows;
}

const SceneRow* sceneRow(const std::string& name) {
  for (const SceneRow& r : sceneRegistry())
    if (name == r.name) return &r;
  return nullptr;
}

const SceneRow* sceneBelow(const SceneRow& row) {
  if (row.runsAlone) return nullptr;
  if (row.over && (row.reached & PushedOver)) return sceneRow(row.over);
  if (row.over && (row.reached & Replacing)) {
    const SceneRow* replaced = sceneRow(row.over);
    return replaced ? sceneBelow(*replaced) : nullptr;
  }
  return routeFor(0) ? sceneRow(routeFor(0)->layerName) : nullptr;
}

bool stacksOver(const std::string& name, const std::string& below) {
  const SceneRow* r = sceneRow(name);
  return r && (r->reached & PushedOver) && r->over && below == r->over;
}

const ActivityConfig* activityConfigOf(const std::string& name) {
  const SceneRow* r = sceneRow(name);
  return r ? r->entry.config : nullptr;
}

// ---- the lookups of game/app/Routing.h, derived from the rows ----

const std::vector<Route>& routes() {
  static const std::vector<Route> table = [] {
    std::vector<Route> v;
    for (const SceneRow& r : sceneRegistry()) {
      if (r.code < 0) continue;
      bool roomPushes = (r.reached & ByRoomPush) != 0;
      v.push_back({r.code, r.name, r.entry.factory, r.fromLoading, roomPushes ? r.arrive : none, roomPushes});
    }
    return v;
  }();
  return table;
}

const Route* routeFor(int code) {
  for (const Route& r : routes())
    if (r.code == code) return &r;
  return nullptr;
}

const std::vector<NamedScene>& namedScenes() {
  static const std::vector<NamedScene> table = [] {
    std::vector<NamedScene> v;
    for (const SceneRow& r : sceneRegistry())
      if (r.built()) v.push_back({r.name, r.entry.factory});
    return v;
  }();
  return table;
}

eng::RefPtr<eng::Scene> createSceneByName(const std::string& name) {
  for (const NamedScene& n : namedScenes())
    if (name == n.name && n.factory) return n.factory();
  return {};
}

}  // namespace game
