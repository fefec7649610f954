// The registry of every scene of the game: one row a scene, in Scene_Registry.cpp. The routing
// tables, the driver's scene names, `start-scene`, `--all-scenes` and the monkey's stack rule
// are all read from it.
#pragma once
#include <string>
#include <type_traits>
#include <vector>

#include "engine/scene/Director.h"
#include "game/app/Routing.h"
#include "game/kit/Activity_View.h"

namespace game {

// How the game reaches a scene (a scene may be reached more than one way).
enum Reach : unsigned {
  ReachNone = 0,
  ByLoading = 1u << 0,    // the loading screen's routing on the scene's code
  ByRoomPush = 1u << 1,  // the room's direct push when offline
  PushedOver = 1u << 2,   // pushed over the scene in `over` (the washbasin over the bath)
  Replacing = 1u << 3,     // replaces the scene in `over` (the cupcake replaces food making)
  ByRouting = ByLoading | ByRoomPush,  // either way the routing code leads there
};

// What a row builds: the factory, and for an activity its per-scene values. An empty factory
// is a scene not built yet.
struct SceneEntry {
  SceneFactory factory;
  const ActivityConfig* config = nullptr;
};

// The entry of a built scene class: its createScene(), and its ActivityConfig if it has one.
template <class T>
SceneEntry scene() {
  SceneEntry e;
  e.factory = [] { return eng::RefPtr<eng::Scene>(T::createScene()); };
  if constexpr (requires { T::activityConfig(); }) e.config = &T::activityConfig();
  return e;
}

// The entry of a scene not built yet: no factory; an activity's values wait in the registry.
SceneEntry notBuilt(const ActivityConfig* waiting = nullptr);

struct SceneRow {
  const char* name;  // the layer class's name, which is also the scene's
  SceneEntry entry;
  int code = -1;  // routing code, -1 for none
  unsigned reached = ReachNone;
  const char* over = nullptr;  // the scene it is pushed over or replaces
  // The loading screen's replace (ByLoading), and the transition it arrives with otherwise:
  // the room's push, or the push or replace over `over`.
  eng::Transition fromLoading = eng::Transition::none();
  eng::Transition arrive = eng::Transition::none();
  int selectedLevel = -1;  // Selected_Level it runs under; -1 leaves it as it is
  bool runsAlone = false;  // replaces the whole stack (room, title, loading screen)
  // Globals the game has set on the way in (the picture the jigsaw shows); may be null.
  void (*prepare)() = nullptr;

  bool built() const { return bool(entry.factory); }
};

const std::vector<SceneRow>& sceneRegistry();
const SceneRow* sceneRow(const std::string& name);
// The scene that a run starts the named one over: its `over` for a push, the scene below
// the replaced one for a replace, the room for the rest; nullptr when it runs alone.
const SceneRow* sceneBelow(const SceneRow& row);
// The stack rule's exception: a scene pushed over another does not count as a second
// activity while it lies directly on the scene it is pushed over.
bool stacksOver(const std::string& name, const std::string& below);
// The activity values of a scene (built or pending); nullptr for a scene that is no activity.
const ActivityConfig* activityConfigOf(const std::string& name);

}  // namespace game
