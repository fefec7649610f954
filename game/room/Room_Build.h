// The room's own builders and constants, shared by its files. Room buttons do not grow when
// pressed.
#pragma once
#include <cstdio>
#include <string>

#include "engine/Engine.h"

namespace room {

using eng::Button;
using eng::Node;
using eng::ParticleSystem;
using eng::Sprite;
using eng::Vec2;

constexpr float kContentWidth = 4000;
// The dragged objects' homes in the content.
inline const Vec2 kExtinguisherHome(3364.01f, 339);
inline const Vec2 kTissueHome(489, 109);
inline const Vec2 kTrashHome[4] = {{634, 163}, {754, 273}, {1044, 228}, {707, 83}};
inline const Vec2 kFar(100000000.f, 100000000.f);

inline std::string numbered(const char* pattern, int n) {
  char buf[96];
  std::snprintf(buf, sizeof buf, pattern, n);
  return buf;
}

inline Button* addButton(Node* parent, const std::string& file, Vec2 pos, float scale = 1, int z = 0) {
  auto b = Button::create(file, file);
  b->setPressZoom(0);
  b->setPosition(pos);
  b->setScale(scale);
  parent->addChild(b.get(), z);
  return b.get();
}

inline Sprite* addSprite(Node* parent, const std::string& file, Vec2 pos, float scale = 1, int z = 0) {
  auto s = file.empty() ? Sprite::create() : Sprite::create(file);
  s->setPosition(pos);
  s->setScale(scale);
  parent->addChild(s.get(), z);
  return s.get();
}

inline ParticleSystem* addEffect(Node* parent, const std::string& plist, Vec2 pos, bool running, float scale = 1,
                                 int z = 0) {
  auto p = ParticleSystem::create(plist);
  p->setPosition(pos);
  p->setScale(scale);
  if (!running) p->stopSystem();
  parent->addChild(p.get(), z);
  return p.get();
}

}  // namespace room
