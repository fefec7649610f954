// Plays the nail art from a test: where to put the finger so each tool's working tip meets a
// target, and rubbing until a target or a stage is done. Positions are taken from the scene's
// own nodes, so the helpers follow the layout instead of restating it.
#pragma once
#include <functional>

#include "engine/Engine.h"
#include "game/style/NailArt_View.h"

namespace nailart {

using eng::Rect;
using eng::Sprite;
using eng::Vec2;

// The screen point of a point in the nail art layer's space.
inline Vec2 screen(NailArt_View* v, Vec2 layerPoint) { return v->toWorldSpace(layerPoint); }
inline Vec2 centreOf(NailArt_View* v, eng::Node* n) {
  Rect b = n->boundingBox();
  return n->parent() == v ? Vec2(b.midX(), b.midY()) : v->toNodeSpace(n->parent()->toWorldSpace(Vec2(b.midX(), b.midY())));
}

// Where the finger goes (layer space) so the stage's tool works on `target`.
inline Vec2 fingerFor(NailArt_View* v, int stage, Sprite* target) {
  Rect t = target->boundingBox();
  Vec2 c(t.midX(), t.midY());
  Rect tool = v->Drag_Tool->boundingBox();
  Vec2 toolOff(tool.midX() - v->Drag_Tool->position().x, tool.midY() - v->Drag_Tool->position().y);
  switch (stage) {
    case 0:
    case 1: return Vec2(c.x - toolOff.x, c.y - toolOff.y);         // the tool's centre on the patch
    case 2: return Vec2(c.x, c.y - (tool.maxY() - v->Drag_Tool->position().y));  // the bottle's top on the nail
    case 3: return c + Vec2(0, -90);                               // the stick's upper end
    case 4: return c + Vec2(70, -70);
    case 5: return c + Vec2(100, -150);
    case 6: return c + Vec2(50, -100);
    case 7: return c + Vec2(0, 120);                               // the brush tip below the finger
    case 8: return Vec2(t.midX() + 60, t.midY() + 60);             // the tip inside the 50 x 50 corner box
    case 9: return Vec2(target->position().x, target->position().y - 60);  // the diamond over the slot
    default: return c;
  }
}

}  // namespace nailart
