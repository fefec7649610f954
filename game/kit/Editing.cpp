#include "game/kit/Editing.h"

#include "game/app/Globals.h"
#include "game/kit/Build.h"

using namespace eng;

const ActivityConfig& Editing::activityConfig() {
  // name, overlay, hand, Direction, Enter_Effect after, first step after, Drag_Tool at
  // Item_Scale on pick, progress slide; the rest as the skeleton has them.
  static const ActivityConfig c = {"Editing", &ET_STN, &etHand, 1, 0.5f, 1.0f, true, -1000};
  return c;
}

Editing::Editing() : ActivityView(activityConfig()) {}

RefPtr<Editing> Editing::create() { return kit::createLayer<Editing>(); }

RefPtr<Scene> Editing::createScene() { return kit::createScene<Editing>(); }
