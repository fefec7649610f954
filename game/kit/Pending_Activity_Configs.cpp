// WAITING ROOM: the values of the activity scenes that are not built yet. When a scene is
// built, its row moves beside it (`static const Activity_Config& activityConfig()` in the
// scene's own .cpp), the registry row points at the scene, and the row is deleted here.
#include "game/app/Globals.h"
#include "game/kit/Activity_View.h"

const std::vector<Activity_Config>& Activity_Configs() {
  // name, overlay, hand, Direction, Enter_Effect after, first step after (-1: the scene
  // starts it), Drag_Tool at Item_Scale on pick, progress slide, reported screen name,
  // hint delay after a release, Drag_Tool at Item_Scale when built, fit point.
  static const std::vector<Activity_Config> table = {
      {"CatDressup_View", &CDRSV_STN, &CDRSV_Hand, 2, 0.1f, 1.0f, true, +1000, "CatDressup_View"},
      {"PuppyDressup_View", &PDRSV_STN, &PDRSV_Hand, 2, 0.1f, 1.0f, true, +1000, "PuppyDressup_View"},
      {"CatMakeup_View", &CMKPV_STN, &CMKPV_Hand, 2, 0.1f, -1, true, +1000, "CatMakeup_View"},
      {"PuppyMakeup_View", &PMKPV_STN, &PMKPV_Hand, 2, 0.1f, -1, true, +1000, "PuppyMakeup_View"},
  };
  return table;
}

const Activity_Config* Activity_Config_For(const std::string& layerName) {
  for (const Activity_Config& c : Activity_Configs())
    if (layerName == c.layerName) return &c;
  return nullptr;
}
