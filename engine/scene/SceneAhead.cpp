#include "engine/scene/SceneAhead.h"

#include "engine/scene/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"

namespace eng {

namespace {

// The scene a node is in: its root (a node not yet added anywhere is its own root).
const Node* rootOf(const Node* n) {
  while (n && n->parent()) n = n->parent();
  return n;
}

}  // namespace

SceneAhead& SceneAhead::instance() {
  static SceneAhead ahead;
  return ahead;
}

void SceneAhead::setEnabled(bool on) {
  enabled_ = on;
  if (!on) drop();
}

void SceneAhead::hold(const std::string& name, RefPtr<Scene> s, Node* from, std::function<void()> onTake) {
  drop();
  if (!enabled_ || !s) {
    if (s && !s->isRunning()) s->cleanup();
    return;
  }
  name_ = name;
  scene_ = std::move(s);
  from_ = RefPtr<Node>(from);
  onTake_ = std::move(onTake);
  // Where frames are drawn as they go (the window; not a headless run that draws only for
  // its pictures) its pictures go up between them; otherwise each goes up by its first draw,
  // in drawing order, as any scene's.
  if (Director::instance().drawsEveryFrame()) Director::instance().prepareScene(scene_.get());
}

RefPtr<Scene> SceneAhead::take(const std::string& name) {
  if (!holds(name)) return {};
  RefPtr<Scene> s = std::move(scene_);
  std::function<void()> then = std::move(onTake_);
  scene_.reset();
  from_.reset();
  onTake_ = nullptr;
  name_.clear();
  if (then) then();
  return s;
}

void SceneAhead::drop() {
  RefPtr<Scene> s = std::move(scene_);
  scene_.reset();
  from_.reset();
  onTake_ = nullptr;
  name_.clear();
  if (s && !s->isRunning()) s->cleanup();
}

void SceneAhead::scenesChanged(const Scene* running) {
  if (!scene_) return;
  // Asked for by a node that is in no scene or in one that is not on top: nothing will
  // take it.
  const Node* root = rootOf(from_.get());
  if (!from_ || root != static_cast<const Node*>(running)) drop();
}

}  // namespace eng
