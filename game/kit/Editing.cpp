/*
 * Sets up an activity with no content of its own: one shared config goes to the base class, and
 * the kit's helpers make the layer and its scene.
 */
#include "game/kit/Editing.h"

#include "game/app/Globals.h"
#include "game/kit/Build.h"

using namespace eng;

const ActivityConfig& Editing::activityConfig() {
  static const ActivityConfig c = {.layerName = "Editing"};
  return c;
}

Editing::Editing() : ActivityView(activityConfig()) {}

RefPtr<Editing> Editing::create() { return kit::createLayer<Editing>(); }

RefPtr<Scene> Editing::createScene() { return kit::createScene<Editing>(); }
