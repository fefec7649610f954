// The room's own builders and constants, shared by its files. Room buttons do not grow when
// pressed.
#pragma once
#include <cstdio>
#include <string>

#include "engine/Engine.h"
#include "game/kit/Build.h"

namespace room {

using eng::Button;
using eng::Node;
using eng::ParticleSystem;
using eng::Sprite;
using eng::Vec2;

constexpr float kContentWidth = 4000;
// A node's tag marks it busy (a sequence that involves it runs) or idle.
constexpr int kBusy = 1, kIdle = -1;
// The dragged objects' homes in the content.
inline const Vec2 kExtinguisherHome(3364.01f, 339);
inline const Vec2 kTissueHome(489, 109);
inline const Vec2 kTrashHome[4] = {{634, 163}, {754, 273}, {1044, 228}, {707, 83}};
// The dustbin waits below the view; it rises by 500 when a trash object is picked up.
inline const Vec2 kDustbinHome(143, -427);
using kit::kFar;
using kit::numbered;

using kit::addEffect;
using kit::addSprite;

inline Button* addButton(Node* parent, const std::string& file, Vec2 pos, float scale = 1, int z = 0) {
  Button* b = kit::addButton(parent, file, pos, scale, z);
  b->setPressZoom(0);
  return b;
}

inline void setButtonImage(Button* b, const std::string& file) {
  if (b) b->loadTextures(file, file);
}

// A box in the node's parent space, as the room compares them (content boxes against layer boxes).
inline eng::Rect box(const Node* n) { return n->boundingBox(); }

}  // namespace room
