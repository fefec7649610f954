// WAITING ROOM: the values of the activity scenes that are not built yet. When a scene is
// built, its row moves beside it (`static const Activity_Config& activityConfig()` in the
// scene's own .cpp), the registry row points at the scene, and the row is deleted here.
#include "game/app/Globals.h"
#include "game/kit/Activity_View.h"

const std::vector<Activity_Config>& Activity_Configs() {
  // name, overlay, hand, Direction, Enter_Effect after, first step after (-1: the scene
  // starts it), Drag_Tool at Item_Scale on pick, progress slide, reported screen name,
  // hint delay after a release, Drag_Tool at Item_Scale when built, fit point.
  static const std::vector<Activity_Config> table = {};
  return table;
}

const Activity_Config* Activity_Config_For(const std::string& layerName) {
  for (const Activity_Config& c : Activity_Configs())
    if (layerName == c.layerName) return &c;
  return nullptr;
}
