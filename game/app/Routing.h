// Where a routing code leads, as the scenes below the registry see it. The loading screen,
// the room, the overlay and the title route through these lookups; their answers come from
// the scene registry (game/scenes/Scene_Registry.cpp), the one place that knows every scene,
// so no scene includes a folder above its own.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/scene/Director.h"

namespace eng {
class Node;
class Scene;
}  // namespace eng

namespace game {

using SceneFactory = std::function<eng::RefPtr<eng::Scene>()>;

struct Route {
  int code;
  const char* layerName;                   // "LevelScreen", "Bath_View", ...
  SceneFactory factory;                   // empty while the scene is not built yet
  eng::Transition fromLoading;             // the loading screen's replace
  eng::Transition fromRoom;                // the room's direct push when offline
  bool inRoomTable = true;                 // false for codes the room never pushes directly (0)
  // The loading screen may go here (a scene is built and the code is in its table).
  bool routableFromLoading() const { return bool(factory); }
  bool routableFromRoom() const { return inRoomTable && bool(factory); }
};

// Every routing code with its scene; codes without a built scene have an empty factory.
const std::vector<Route>& routes();
const Route* routeFor(int code);
// A routing code no scene has: one past the highest.
int unusedRoutingCode();
// Every scene the driver can start by name (routed ones and the rest: title, loading, ...).
struct NamedScene {
  const char* name;
  SceneFactory factory;
};
const std::vector<NamedScene>& namedScenes();
// A new scene of that name (the one built ahead for it, when there is one); empty for a name
// that is not a built scene. The factories of routes() take the one built ahead too.
eng::RefPtr<eng::Scene> createSceneByName(const std::string& name);
// At a tap that leads to the named scene a moment later: the scene is built now (under the
// Selected_Level it runs under; what it tells the host, its sounds, log lines, the shared
// globals it sets and the numbers it draws wait until it is taken), and its first frame's
// pictures are decoded and put on the GPU between the frames until it is asked for. `from` is
// a node of the scene the tap is in: once that scene no longer runs, what was built ahead is
// dropped. Nothing while eng::SceneAhead is switched off.
void buildAhead(const std::string& name, eng::Node* from);
// The same for the scene of a routing code (none for a code no built scene has).
void buildAheadFor(int code, eng::Node* from);

}  // namespace game
