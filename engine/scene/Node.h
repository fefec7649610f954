// The scene-graph node: transform, hierarchy, visibility, colour, actions and timers.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/action/ActionTarget.h"
#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/input/InputNode.h"

namespace eng {

class Action;
class Renderer;
class Scene;

// Its place, scale, turn, visibility, opacity and colour are those actions change
// (ActionTarget).
class Node : public ActionTarget, public InputNode {
 public:
  static RefPtr<Node> create();
  Node();
  ~Node() override;

  // Live nodes in the process; tests compare it to a baseline to prove a scene was destroyed.
  static long liveCount();

  // ---- hierarchy ----
  // addChild(child) keeps the child's own z-order; addChild(child, z) sets it.
  void addChild(Node* child);
  void addChild(Node* child, int z);
  void addChild(Node* child, int z, int tag);
  // Removing runs cleanup on the child's subtree (actions, timers, listeners) unless told not to.
  void removeChild(Node* child, bool cleanup = true);
  void removeFromParent(bool cleanup = true) override;
  void removeAllChildren(bool cleanup = true);
  Node* parent() const { return parent_; }
  const std::vector<RefPtr<Node>>& children() const { return children_; }
  Node* childByTag(int tag) const;
  Node* childByName(const std::string& name) const;
  // Children sorted by z-order, ties by arrival order: the drawing order.
  std::vector<Node*> sortedChildren() const;
  // Whether a is drawn after (in front of) b among siblings.
  static bool drawsAfter(const Node* a, const Node* b);
  Scene* scene() const;  // the scene this node is in, or nullptr

  // ---- transform (position, scale and rotation: ActionTarget) ----
  void setAnchor(Vec2 a) { anchor_ = a; }
  Vec2 anchor() const { return anchor_; }
  void setContentSize(Size s) { contentSize_ = s; }
  Size contentSize() const { return contentSize_; }
  void setZOrder(int z);
  int zOrder() const { return z_; }
  unsigned arrival() const { return arrival_; }

  // Parent-space transform: translate(position) * rotate(-rotation) * scale * translate(-anchor*size).
  Affine toParent() const;
  Affine toWorld() const;  // product up the parent chain (the scene's own transform included)
  Vec2 toWorldSpace(Vec2 local) const;
  Vec2 toNodeSpace(Vec2 world) const;
  // Axis-aligned box of the content rectangle in the parent's space.
  Rect boundingBox() const;

  // ---- look (visibility, opacity and colour: ActionTarget) ----
  // Opacity is not inherited unless cascading is on.
  void setCascadeOpacity(bool on) { cascadeOpacity_ = on; }
  bool cascadeOpacity() const { return cascadeOpacity_; }
  void setTag(int t) { tag_ = t; }
  int tag() const { return tag_; }
  void setName(const std::string& n) { name_ = n; }
  const std::string& name() const { return name_; }

  // ---- actions ----
  // The action manager retains the node while the action runs. Returns the action.
  Action* runAction(Action* action);
  void stopAllActions();
  void stopAction(Action* action);
  void stopActionByTag(int tag);
  Action* actionByTag(int tag) const;
  // A node "is busy" while this is above zero.
  int numberOfRunningActions() const;

  // ---- timers (keyed; the same key replaces) ----
  void scheduleOnce(std::function<void()> fn, float delay, const std::string& key);
  void schedule(std::function<void(float)> fn, float interval, const std::string& key);  // interval 0: every frame
  void unschedule(const std::string& key);
  void unscheduleAll();
  bool isScheduled(const std::string& key) const;
  // Per-frame update(dt) while running.
  void scheduleUpdate();
  void unscheduleUpdate();
  void update(float dt) override;

  // ---- lifecycle ----
  virtual void onEnter();  // added to a running tree
  virtual void onExit();   // taken out of a running tree
  // Stops actions, timers and listeners of this node and its subtree.
  virtual void cleanup();
  bool isRunning() const { return running_; }
  bool advances() const override { return running_ && !isEffectivelyPaused(); }
  // A paused node's actions, timers and listeners do not advance or receive.
  void pause();
  void resume();
  bool isPaused() const { return paused_; }
  // Paused itself or under a paused ancestor.
  bool isEffectivelyPaused() const;
  // Visible here and up the parent chain.
  bool isVisibleInTree() const;

  // ---- input ----
  void collectInDrawingOrder(std::vector<InputNode*>& out) override;
  bool hearsTouches() const override { return isRunning() && !isEffectivelyPaused() && isVisibleInTree(); }
  InputNode* inputParent() const override { return parent_; }

  // ---- drawing ----
  // Draws this subtree; parentOpacity is 255 unless an ancestor cascades.
  virtual void visit(Renderer& r, const Affine& parentWorld, int parentOpacity);
  virtual void draw(Renderer& r, const Affine& world, int opacity);
  // Class name for the node dump.
  virtual const char* className() const { return "Node"; }
  // The image file this node shows, "" when none (used by the driver to find nodes).
  virtual std::string imageFile() const { return {}; }

 protected:
  void detachFromParentList();

  Node* parent_ = nullptr;
  std::vector<RefPtr<Node>> children_;
  Vec2 anchor_{0, 0};
  Size contentSize_;
  int z_ = 0;
  unsigned arrival_ = 0;
  bool cascadeOpacity_ = false;
  int tag_ = -1;
  std::string name_;
  bool running_ = false;
  bool paused_ = false;
  bool updateScheduled_ = false;
};

}  // namespace eng
