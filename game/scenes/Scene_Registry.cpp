// Every scene of the game, one row each. This file is the only one that knows them all: it
// sits above every scene folder and includes their headers; the screens below it route
// through game/app/Routing.h, whose lookups are answered here.
//
// Adding a scene: include its header and give it its row, for example
//     {.name = "New_View", .entry = scene<New_View>(), .code = 12, .reached = ByRouting,
//      .fromLoading = fadeTilesBottomLeft(0), .arrive = fadeTilesTopRight(1.0f), .selectedLevel = 12},
// (scripts/new-scene writes a new activity's row), where New_View has `static eng::RefPtr<eng::Scene> createScene()`
// and, as an activity, `static const ActivityConfig& activityConfig()` (its values, kept beside the scene). A row may
// wait with notBuilt() until its scene exists. Nothing else in the game names the scene.
#include "game/scenes/Scene_Registry.h"

#include "engine/scene/SceneAhead.h"

#include <algorithm>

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
  return {
      {.name = "Loading_Screen", .entry = scene<Loading_Screen>(), .code = -1, .reached = ReachNone, .runsAlone = true},
      {.name = "MainScreen", .entry = scene<MainScreen>(), .code = -1, .reached = ReachNone, .runsAlone = true},
      {.name = "LevelScreen",
       .entry = scene<LevelScreen>(),
       .code = 0,
       .reached = ByLoading,
       .fromLoading = fade(0),
       .selectedLevel = 0,
       .runsAlone = true},
      {.name = "Puzzle_Level",
       .entry = scene<Puzzle_Level>(),
       .code = 1,
       .reached = ByRouting,
       .fromLoading = fade(0),
       .arrive = fadeTilesBottomLeft(1.0f),
       .selectedLevel = 1},
      {.name = "JigsawPuzzle_View",
       .entry = scene<JigsawPuzzle_View>(),
       .code = -1,
       .reached = Replacing,
       .over = "Puzzle_Level",
       .arrive = fadeTilesBottomLeft(1.0f),
       .selectedLevel = 1,
       .prepare = &choosePuzzle},
      {.name = "Bath_View",
       .entry = scene<Bath_View>(),
       .code = 2,
       .reached = ByRouting,
       .fromLoading = fade(0),
       .arrive = fadeTilesTopRight(1.0f),
       .selectedLevel = 2},
      {.name = "Washbasin_View",
       .entry = scene<Washbasin_View>(),
       .code = -1,
       .reached = PushedOver,
       .over = "Bath_View",
       .arrive = fadeTilesBottomLeft(1.0f),
       .selectedLevel = 2},
      {.name = "CatDressup_View",
       .entry = entry(&DressupView::createCatScene, catDressupPet().config),
       .code = 3,
       .reached = ByRouting,
       .fromLoading = fade(0),
       .arrive = fadeTilesTopRight(1.0f),
       .selectedLevel = 3},
      {.name = "CatMakeup_View",
       .entry = entry(&MakeupView::createCatScene, catMakeupPet().config),
       .code = 4,
       .reached = ByRouting,
       .fromLoading = fadeTilesBottomLeft(0),
       .arrive = fadeTilesBottomLeft(1.0f),
       .selectedLevel = 4},
      {.name = "PuppyDressup_View",
       .entry = entry(&DressupView::createPuppyScene, puppyDressupPet().config),
       .code = 5,
       .reached = ByRouting,
       .fromLoading = fadeTilesBottomLeft(0),
       .arrive = jumpZoom(1.0f),
       .selectedLevel = 5},
      {.name = "PuppyMakeup_View",
       .entry = entry(&MakeupView::createPuppyScene, puppyMakeupPet().config),
       .code = 6,
       .reached = ByRouting,
       .fromLoading = fadeTilesBottomLeft(0.5f),
       .arrive = fadeTilesTopRight(1.0f),
       .selectedLevel = 6},
      {.name = "Pipe_Join_View",
       .entry = scene<Pipe_Join_View>(),
       .code = 7,
       .reached = ByRouting,
       .fromLoading = fadeTilesBottomLeft(0),
       .arrive = fadeTilesTopRight(1.0f),
       .selectedLevel = 7},
      {.name = "FoodMaking_View",
       .entry = scene<FoodMaking_View>(),
       .code = 8,
       .reached = ByRouting,
       .fromLoading = fadeTilesBottomLeft(0),
       .arrive = fadeTilesBottomLeft(1.0f),
       .selectedLevel = 8},
      {.name = "CupcakeDecoration_View",
       .entry = scene<CupcakeDecoration_View>(),
       .code = -1,
       .reached = Replacing,
       .over = "FoodMaking_View",
       .arrive = fadeTilesTopRight(1.0f),
       .selectedLevel = 8},
      {.name = "NailArt_View",
       .entry = scene<NailArt_View>(),
       .code = 9,
       .reached = ByRouting,
       .fromLoading = fadeTilesBottomLeft(0),
       .arrive = fadeTilesTopRight(1.0f),
       .selectedLevel = 9},
      {.name = "Dentist_View",
       .entry = scene<Dentist_View>(),
       .code = 10,
       .reached = ByRouting,
       .fromLoading = fadeTilesBottomLeft(0),
       .arrive = jumpZoom(1.0f),
       .selectedLevel = 10},
      {.name = "MiniGame2_View",
       .entry = scene<MiniGame2_View>(),
       .code = 11,
       .reached = ByRouting,
       .fromLoading = fadeTilesBottomLeft(0),
       .arrive = jumpZoom(1.0f),
       .selectedLevel = 11},
      // The template scene: never reached by the game; started by name over a room to try the kit.
      {.name = "Editing", .entry = scene<Editing>(), .code = -1, .reached = ReachNone},
  };
}

}  // namespace

SceneEntry notBuilt(const ActivityConfig* waiting) { return SceneEntry{{}, waiting}; }

namespace {

// A row's factory as the game calls it: the scene built ahead for the row when there is one.
SceneFactory takingAhead(const SceneRow& r) {
  if (!r.entry.factory) return {};
  return [name = std::string(r.name), build = r.entry.factory] {
    if (eng::RefPtr<eng::Scene> s = eng::SceneAhead::instance().take(name)) return s;
    return build();
  };
}

}  // namespace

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
      v.push_back({r.code, r.name, takingAhead(r), r.fromLoading, roomPushes ? r.arrive : none, roomPushes});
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

int unusedRoutingCode() {
  int highest = -1;
  for (const Route& r : routes()) highest = std::max(highest, r.code);
  return highest + 1;
}

const std::vector<NamedScene>& namedScenes() {
  static const std::vector<NamedScene> table = [] {
    std::vector<NamedScene> v;
    for (const SceneRow& r : sceneRegistry())
      if (r.built()) v.push_back({r.name, takingAhead(r)});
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
