// The one table of where each routing code leads, with the transitions of the loading
// screen's replace and of the room's direct push. A code whose scene is not in the build yet
// keeps an empty factory and so leads nowhere, like an unknown code.
#include "game/app/Routing.h"

#include "engine/scene/Sprite.h"
#include "game/app/Loading_Screen.h"
#include "game/app/MainScreen.h"
#include "game/care/Bath_View.h"
#include "game/care/Dentist_View.h"
#include "game/care/Washbasin_View.h"
#include "game/kit/Activity_View.h"
#include "game/kitchen/CupcakeDecoration_View.h"
#include "game/kitchen/FoodMaking_View.h"
#include "game/room/LevelScreen.h"
#include "game/style/Dressup_View.h"
#include "game/style/Makeup_View.h"
#include "game/style/NailArt_View.h"

namespace game {

namespace {

using eng::RefPtr;
using eng::Scene;
using eng::Transition;

// Whatever pointer type a create function returns, the wrapper converts it to RefPtr<Scene>, so
// all of them fit one std::function signature. f is copied into the closure, so nothing refers to
// the parameter after the return.
template <class F>
std::function<RefPtr<Scene>()> factoryOf(F f) {
  return [f] { return RefPtr<Scene>(f()); };
}

// The two transitions follow the order of the struct: the loading screen's replace first, the
// room's push second. Code 6, for example, fades tiles in 0.5 seconds from loading and in 1 second
// from the room. Code 0 alone sets the last field to false, so routableFromRoom refuses it
// although its scene is built.
std::vector<Route> makeRoutes() {
  // An empty std::function tests as false, which the routable checks and namedScenes rely on;
  // calling it would throw.
  const std::function<RefPtr<Scene>()> notBuilt;
  std::vector<Route> r = {
      {0, "LevelScreen", factoryOf(&LevelScreen::createScene), Transition::fade(0), Transition::none(), false},
      {1, "Puzzle_Level", notBuilt, Transition::fade(0), Transition::fadeTilesBottomLeft(1.0f)},
      {2, "Bath_View", factoryOf(&Bath_View::createScene), Transition::fade(0), Transition::fadeTilesTopRight(1.0f)},
      {3, "CatDressup_View", factoryOf(&Dressup_View::createCatScene), Transition::fade(0), Transition::fadeTilesTopRight(1.0f)},
      {4, "CatMakeup_View", factoryOf(&Makeup_View::createCatScene), Transition::fadeTilesBottomLeft(0), Transition::fadeTilesBottomLeft(1.0f)},
      {5, "PuppyDressup_View", factoryOf(&Dressup_View::createPuppyScene), Transition::fadeTilesBottomLeft(0), Transition::jumpZoom(1.0f)},
      {6, "PuppyMakeup_View", factoryOf(&Makeup_View::createPuppyScene), Transition::fadeTilesBottomLeft(0.5f), Transition::fadeTilesTopRight(1.0f)},
      {7, "Pipe_Join_View", notBuilt, Transition::fadeTilesBottomLeft(0), Transition::fadeTilesTopRight(1.0f)},
      {8, "FoodMaking_View", factoryOf(&FoodMaking_View::createScene), Transition::fadeTilesBottomLeft(0), Transition::fadeTilesBottomLeft(1.0f)},
      {9, "NailArt_View", factoryOf(&NailArt_View::createScene), Transition::fadeTilesBottomLeft(0), Transition::fadeTilesTopRight(1.0f)},
      {10, "Dentist_View", factoryOf(&Dentist_View::createScene), Transition::fadeTilesBottomLeft(0), Transition::jumpZoom(1.0f)},
      {11, "MiniGame2_View", notBuilt, Transition::fadeTilesBottomLeft(0), Transition::jumpZoom(1.0f)},
  };
  return r;
}

}  // namespace

const std::vector<Route>& routes() {
  // Built on the first call and never changed afterwards, so the row pointers given out by
  // routeFor stay valid.
  static const std::vector<Route> table = makeRoutes();
  return table;
}

// Compares the code field, not the row's index, so rows may be moved or codes skipped. Null means
// an unknown code; code 1 still returns a row, but one with an empty factory.
const Route* routeFor(int code) {
  for (const Route& r : routes())
    if (r.code == code) return &r;
  return nullptr;
}

const std::vector<NamedScene>& namedScenes() {
  static const std::vector<NamedScene> table = [] {
    std::vector<NamedScene> v = {
        {"Loading_Screen", factoryOf(&Loading_Screen::createScene)},
        {"MainScreen", factoryOf(&MainScreen::createScene)},
        {"Editing", factoryOf(&Editing::createScene)},
        {"Washbasin_View", factoryOf(&Washbasin_View::createScene)},
        // Reached by food making's replace, not by a code of its own.
        {"CupcakeDecoration_View", factoryOf(&CupcakeDecoration_View::createScene)},
    };
    // Codes 1, 7 and 11 are left out for want of a factory; a route becomes startable by name once
    // it has one.
    for (const Route& r : routes())
      if (r.factory) v.push_back({r.layerName, r.factory});
    return v;
  }();
  return table;
}

// Names are compared by content and case, and the first match wins.
RefPtr<Scene> createSceneByName(const std::string& name) {
  for (const NamedScene& n : namedScenes())
    if (name == n.name && n.factory) return n.factory();
  return {};
}

}  // namespace game
