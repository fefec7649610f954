/*
 * Builds configured nodes and fits a layer to the screen; the add helpers set a node up before
 * attaching it, so `parent` must not be null, and the parent's reference keeps the returned
 * pointer valid.
 */
#include "game/kit/Build.h"

#include <cstdio>

#include "game/app/Globals.h"

using namespace eng;

namespace kit {

RefPtr<Scene> wrapInScene(Node* layer) {
  auto scene = Scene::create();
  scene->setSceneName(layer->className());
  scene->addChild(layer);
  return scene;
}

bool hitsIdle(const Node* scene, const Node* n, Vec2 p) {
  // The parent check must come before the conversion below, which calls through it.
  if (!n || !n->parent() || !n->isVisibleInTree() || n->numberOfRunningActions() > 0) return false;
  // The box is in the parent's space, so `p` goes from scene to world to parent first.
  return n->boundingBox().contains(n->parent()->toNodeSpace(scene->toWorldSpace(p)));
}

std::string numbered(const char* pattern, int a) {
  // Longer results are cut to 127 characters plus the terminator.
  char name[128];
  std::snprintf(name, sizeof name, pattern, a);
  return name;
}

std::string numbered(const char* pattern, int a, int b) {
  char name[128];
  std::snprintf(name, sizeof name, pattern, a, b);
  return name;
}

// The prefix skips snprintf, so a % in it stays literal.
std::string numbered(const std::string& prefix, const char* pattern, int a, int b) { return prefix + numbered(pattern, a, b); }

Sprite* addSprite(Node* parent, const std::string& file, Vec2 at, float scale, int z) {
  auto s = file.empty() ? Sprite::create() : Sprite::create(file);
  s->setPosition(at);
  s->setScale(scale);
  parent->addChild(s.get(), z);
  return s.get();
}

Button* addButton(Node* parent, const std::string& file, Vec2 at, float scale, int z) {
  auto b = Button::create(file, file);
  b->setPosition(at);
  b->setScale(scale);
  parent->addChild(b.get(), z);
  return b.get();
}

ParticleSystem* addEffect(Node* parent, const std::string& plist, Vec2 at, bool running, float scale, int z) {
  auto p = ParticleSystem::create(plist);
  p->setPosition(at);
  p->setScale(scale);
  if (!running) p->stopSystem();
  parent->addChild(p.get(), z);
  return p.get();
}

void fitToScreen(Node* layer, Vec2 about, Node* keep) {
  const Size design = Director::instance().designSize();
  // The anchor is a fraction: 568 of a 1136 wide design gives 0.5, also the fallback for a zero
  // size.
  const Vec2 anchor(design.width > 0 ? about.x / design.width : 0.5f, design.height > 0 ? about.y / design.height : 0.5f);
  layer->setAnchor(anchor);
  layer->setPosition(about);
  layer->setScale(Max_ScaleX, Max_ScaleY);
  if (!keep) return;
  keep->setAnchor(anchor);
  keep->setPosition(about);
  // Scales multiply down the tree: 1.25 on the layer times 0.8 here gives 1.
  keep->setScale(1 / Max_ScaleX, 1 / Max_ScaleY);
}

}  // namespace kit
