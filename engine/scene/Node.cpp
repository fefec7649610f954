// Scene-graph node: hierarchy, transform, lifecycle, and the bridges to the Director's
// action manager, scheduler and event dispatcher.
#include "engine/scene/Node.h"

#include <algorithm>
#include <cmath>

#include "engine/action/Action.h"
#include "engine/action/Scheduler.h"
#include "engine/input/Events.h"
#include "engine/scene/Director.h"
#include "engine/scene/Sprite.h"

namespace eng {

namespace {

// Keeps a tree in which children_ owns each child by reference count and parent_ is a plain
// pointer back. Attaching and removing keep both links in step and drive onEnter, onExit and
// cleanup down the subtree, working on copies of the child list because those hooks may change the
// tree. Actions, timers and listeners live in the Director's managers, keyed by node. Drawing
// multiplies transforms downward from visit, while toWorld and the pause and visibility queries
// walk upward through parent_.
long gLiveNodes = 0;
unsigned gArrival = 0;
constexpr float kPi = 3.14159265358979323846f;
}  // namespace

RefPtr<Node> Node::create() { return make<Node>(); }

Node::Node() { ++gLiveNodes; }

Node::~Node() {
  // A node released without cleanup must still leave nothing behind that could call it.
  Director& d = Director::instance();
  d.actions().removeAllFromTarget(this);
  d.scheduler().unscheduleAll(this);
  d.scheduler().unscheduleUpdate(this);
  d.events().removeForNode(this);
  // A child held elsewhere can outlive this node, so its raw back pointer must be cleared or later
  // walks up the chain would read freed memory.
  for (auto& c : children_) c->parent_ = nullptr;
  --gLiveNodes;
}

long Node::liveCount() { return gLiveNodes; }

// ---- hierarchy ----

void Node::addChild(Node* child) {
  if (!child) return;
  addChild(child, child->z_);
}

void Node::addChild(Node* child, int z, int tag) {
  if (!child) return;
  // Set before linking, because addChild may run onEnter at once and that code may already look at
  // the tag.
  child->tag_ = tag;
  addChild(child, z);
}

void Node::addChild(Node* child, int z) {
  if (!child || child == this) return;
  // Detaching erases the old parent's reference, which may be the last one; this one carries the
  // child across to the new list.
  RefPtr<Node> keep(child);
  if (child->parent_) {
    // Moving a node between parents keeps its actions and timers.
    if (child->parent_->running_ && child->running_) child->onExit();
    child->detachFromParentList();
  }
  child->z_ = z;
  // The counter is shared by all nodes, so a re-added child gets a higher number than its siblings
  // and draws last among those with equal z.
  child->arrival_ = ++gArrival;
  child->parent_ = this;
  children_.push_back(keep);
  // Entering comes after linking, so onEnter can already reach parent() and scene(). Under a
  // parent that is not running, the child waits until the parent's own onEnter passes it on.
  if (running_ && !child->running_) child->onEnter();
}

void Node::detachFromParentList() {
  Node* p = parent_;
  if (!p) return;
  parent_ = nullptr;
  auto& v = p->children_;
  for (auto it = v.begin(); it != v.end(); ++it) {
    if (it->get() == this) {
      RefPtr<Node> hold = *it;  // the erase must not destroy us before we return
      v.erase(it);
      return;
    }
  }
}

void Node::removeChild(Node* child, bool cleanup) {
  if (!child || child->parent_ != this) return;
  RefPtr<Node> keep(child);
  // Leaving for good: what its listeners claimed is cancelled while it still runs.
  if (cleanup) Director::instance().events().cancelTouchesIn(child);
  if (child->parent_ != this) return;
  if (child->running_) child->onExit();
  if (cleanup) child->cleanup();
  // onExit or cleanup may have run game code that already moved it.
  if (child->parent_ == this) child->detachFromParentList();
}

void Node::removeFromParent(bool cleanup) {
  if (parent_) parent_->removeChild(this, cleanup);
}

void Node::removeAllChildren(bool cleanup) {
  // removeChild erases from children_, which would invalidate a loop over the list itself.
  std::vector<RefPtr<Node>> kids = children_;
  for (auto& c : kids) removeChild(c.get(), cleanup);
}

Node* Node::childByTag(int tag) const {
  // Looks at direct children only, in the order they were added; with duplicate tags the earliest
  // added wins, whatever its z-order.
  for (auto& c : children_)
    if (c->tag_ == tag) return c.get();
  return nullptr;
}

Node* Node::childByName(const std::string& name) const {
  for (auto& c : children_)
    if (c->name_ == name) return c.get();
  return nullptr;
}

std::vector<Node*> Node::sortedChildren() const {
  std::vector<Node*> out;
  out.reserve(children_.size());
  bool inOrder = true;
  for (auto& c : children_) {
    if (!out.empty() && drawsAfter(out.back(), c.get())) inOrder = false;
    out.push_back(c.get());
  }
  // Usually the list is in drawing order already (nothing re-ordered since it was added).
  if (inOrder) return out;
  // The arguments are swapped because the sort asks whether a comes before b, which is the same as
  // b drawing after a. Arrival numbers settle equal z, so the unstable sort still gives a fixed
  // order.
  std::sort(out.begin(), out.end(), [](const Node* a, const Node* b) { return drawsAfter(b, a); });
  return out;
}

bool Node::drawsAfter(const Node* a, const Node* b) {
  if (a->z_ != b->z_) return a->z_ > b->z_;
  return a->arrival_ > b->arrival_;
}

Scene* Node::scene() const {
  const Node* n = this;
  while (n->parent_) n = n->parent_;
  // The topmost ancestor counts only if it is a Scene; in a detached subtree the cast gives
  // nullptr.
  return dynamic_cast<Scene*>(const_cast<Node*>(n));
}

void Node::setZOrder(int z) {
  z_ = z;
  // A re-ordered node goes after its equals, as if it had just arrived. (The parent's list
  // keeps its order: the game may count children as it added them.)
  if (parent_) arrival_ = ++gArrival;
}

// ---- transform ----

Affine Node::toParent() const {
  // At 90 degrees c is 0 and s is -1, so with scale 1 the local x axis (1, 0) maps to (0, -1).
  float rad = -rotation_ * kPi / 180.f;  // clockwise degrees -> counter-clockwise radians
  float c = std::cos(rad), s = std::sin(rad);
  if (rotation_ == 0) { c = 1; s = 0; }
  Affine m;
  m.a = c * scaleX_;
  m.b = s * scaleX_;
  m.c = -s * scaleY_;
  m.d = c * scaleY_;
  // The offset makes the anchor point land exactly on position_. With size 100x40, anchor (0.5,
  // 0.5), scale 2, no rotation and position (200, 100), tx is 200 - 100 = 100 and ty is 100 - 40 =
  // 60.
  float ax = anchor_.x * contentSize_.width, ay = anchor_.y * contentSize_.height;
  m.tx = position_.x - (m.a * ax + m.c * ay);
  m.ty = position_.y - (m.b * ax + m.d * ay);
  return m;
}

Affine Node::toWorld() const {
  Affine m = toParent();
  // Each ancestor multiplies from the left, so a point passes through the nearest parent first and
  // the root last.
  for (const Node* p = parent_; p; p = p->parent_) m = p->toParent() * m;
  return m;
}

Vec2 Node::toWorldSpace(Vec2 local) const { return toWorld().apply(local); }
Vec2 Node::toNodeSpace(Vec2 world) const { return toWorld().inverse().apply(world); }

Rect Node::boundingBox() const {
  return toParent().applyRect(Rect(0, 0, contentSize_.width, contentSize_.height));
}

// ---- look ----

// ---- actions ----

Action* Node::runAction(Action* action) {
  if (!action) return nullptr;
  // The flag covers ancestors, so it is true under a paused parent even when this node's own
  // paused_ is false.
  Director::instance().actions().add(action, this, isEffectivelyPaused());
  return action;
}

void Node::stopAllActions() { Director::instance().actions().removeAllFromTarget(this); }
void Node::stopAction(Action* action) {
  if (action) Director::instance().actions().remove(action);
}
void Node::stopActionByTag(int tag) { Director::instance().actions().removeByTag(tag, this); }
Action* Node::actionByTag(int tag) const {
  return Director::instance().actions().byTag(tag, const_cast<Node*>(this));
}
int Node::numberOfRunningActions() const {
  return Director::instance().actions().countForTarget(const_cast<Node*>(this));
}

// ---- timers ----

void Node::scheduleOnce(std::function<void()> fn, float delay, const std::string& key) {
  Director::instance().scheduler().scheduleOnce(this, std::move(fn), delay, key);
}
void Node::schedule(std::function<void(float)> fn, float interval, const std::string& key) {
  Director::instance().scheduler().schedule(this, std::move(fn), interval, key);
}
void Node::unschedule(const std::string& key) { Director::instance().scheduler().unschedule(this, key); }
void Node::unscheduleAll() { Director::instance().scheduler().unscheduleAll(this); }
bool Node::isScheduled(const std::string& key) const {
  return Director::instance().scheduler().isScheduled(const_cast<Node*>(this), key);
}
void Node::scheduleUpdate() {
  updateScheduled_ = true;
  Director::instance().scheduler().scheduleUpdate(this);
}
void Node::unscheduleUpdate() {
  updateScheduled_ = false;
  Director::instance().scheduler().unscheduleUpdate(this);
}
void Node::update(float) {}

// ---- lifecycle ----

void Node::onEnter() {
  running_ = true;
  // An earlier child's onEnter may move or enter a later one, hence the copy and the fresh check
  // of parent and running state for each.
  std::vector<RefPtr<Node>> kids = children_;
  for (auto& c : kids)
    if (c->parent_ == this && !c->running_) c->onEnter();
}

void Node::onExit() {
  running_ = false;
  std::vector<RefPtr<Node>> kids = children_;
  for (auto& c : kids)
    if (c->parent_ == this && c->running_) c->onExit();
}

void Node::cleanup() {
  Hold keep(this);
  // First, so that nothing the cancel starts outlives the cleanup.
  Director::instance().events().cancelTouchesIn(this);
  stopAllActions();
  unscheduleAll();
  unscheduleUpdate();
  Director::instance().events().removeForNode(this);
  std::vector<RefPtr<Node>> kids = children_;
  for (auto& c : kids) c->cleanup();
}

// Only this node's flag changes; descendants find it by walking up. Resuming a parent therefore
// leaves a child that was paused itself still paused.
void Node::pause() { paused_ = true; }
void Node::resume() { paused_ = false; }

bool Node::isEffectivelyPaused() const {
  for (const Node* n = this; n; n = n->parent_)
    if (n->paused_) return true;
  return false;
}

void Node::collectInDrawingOrder(std::vector<InputNode*>& out) {
  // Usually the list is in drawing order already and the sort can be skipped.
  bool inOrder = true;
  for (size_t k = 1; k < children_.size() && inOrder; ++k)
    inOrder = !drawsAfter(children_[k - 1].get(), children_[k].get());
  std::vector<Node*> sorted;
  if (!inOrder) sorted = sortedChildren();
  const size_t count = children_.size();
  auto kid = [&](size_t k) { return inOrder ? children_[k].get() : sorted[k]; };
  size_t i = 0;
  for (; i < count && kid(i)->zOrder() < 0; ++i) kid(i)->collectInDrawingOrder(out);
  out.push_back(this);
  for (; i < count; ++i) kid(i)->collectInDrawingOrder(out);
}

bool Node::isVisibleInTree() const {
  for (const Node* n = this; n; n = n->parent_)
    if (!n->visible_) return false;
  return true;
}

// ---- drawing ----

void Node::visit(Renderer& r, const Affine& parentWorld, int parentOpacity) {
  if (!visible_) return;
  Affine world = parentWorld * toParent();
  // Integer scaling: 128 under a parent opacity of 128 gives 16384 / 255 = 64. Without cascading
  // the children restart from 255, which also stops a fade coming from further up.
  int shown = opacity_ * parentOpacity / 255;
  int childOpacity = cascadeOpacity_ ? shown : 255;
  if (children_.empty()) {
    draw(r, world, shown);
    return;
  }
  std::vector<Node*> kids = sortedChildren();
  size_t i = 0;
  // Children below zero go behind their parent, the rest in front.
  for (; i < kids.size() && kids[i]->z_ < 0; ++i) kids[i]->visit(r, world, childOpacity);
  draw(r, world, shown);
  for (; i < kids.size(); ++i) kids[i]->visit(r, world, childOpacity);
}

void Node::draw(Renderer&, const Affine&, int) {}

}  // namespace eng
