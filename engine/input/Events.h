// Touch and key dispatch. Listeners are attached to nodes and ordered front to back by
// drawing order across the running scene, whatever their kind. A listener whose node is
// paused, hidden or not running gets no new touch; one global switch refuses new touches and
// keys. A touch a listener claimed always reaches it once more, as its end or as a cancel:
// with the switch off, and when its node is paused, hidden, removed or no longer in the
// running scene (a scene pushed over it or replacing it) it gets the cancel then.
#pragma once
#include <functional>
#include <memory>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/input/InputNode.h"

namespace eng {

struct Touch {
  int id = 0;
  Vec2 location;   // design points, origin bottom-left
  Vec2 previous;   // location at the previous event of this touch
  Vec2 start;      // where it went down
  // A multi-touch listener's onBegan sets this to keep the touch from every listener behind
  // it (a single-touch listener says so by claiming with swallowing on).
  bool swallowed = false;
  Vec2 delta() const { return location - previous; }
};

constexpr int kKeyBack = 6;

class Listener : public Ref {
 public:
  void setEnabled(bool e) { enabled_ = e; }
  bool enabled() const { return enabled_; }
  InputNode* node() const { return node_; }

 protected:
  friend class EventDispatcher;
  // What kind of listener this is; dispatch reads it instead of asking the type system.
  enum class Kind { Touch, MultiTouch, Key };
  explicit Listener(Kind k) : kind_(k) {}
  InputNode* node_ = nullptr;  // not owned; the dispatcher drops the listener when the node is cleaned up
  bool enabled_ = true;
  bool removed_ = false;
  Kind kind_;
};

// One touch at a time. onBegan returning true claims the touch: the listener then gets
// its moves and its end even if the finger leaves the node.
class TouchListener : public Listener {
 public:
  static RefPtr<TouchListener> create();
  TouchListener() : Listener(Kind::Touch) {}
  std::function<bool(Touch&)> onBegan;
  std::function<void(Touch&)> onMoved;
  std::function<void(Touch&)> onEnded;
  std::function<void(Touch&)> onCancelled;
  // A claimed, swallowed touch goes to no listener behind this one.
  void setSwallow(bool s) { swallow_ = s; }
  bool swallow() const { return swallow_; }

 private:
  friend class EventDispatcher;
  bool swallow_ = false;
};

// All touches of an event at once. It hears each touch that reaches it (one not swallowed by a
// listener in front) from its began to its end or cancel.
class MultiTouchListener : public Listener {
 public:
  static RefPtr<MultiTouchListener> create();
  MultiTouchListener() : Listener(Kind::MultiTouch) {}
  std::function<void(const std::vector<Touch*>&)> onBegan;
  std::function<void(const std::vector<Touch*>&)> onMoved;
  std::function<void(const std::vector<Touch*>&)> onEnded;
  std::function<void(const std::vector<Touch*>&)> onCancelled;
};

class KeyListener : public Listener {
 public:
  static RefPtr<KeyListener> create();
  KeyListener() : Listener(Kind::Key) {}
  std::function<void(int keyCode)> onPressed;
  std::function<void(int keyCode)> onReleased;
};

class EventDispatcher {
 public:
  EventDispatcher();
  ~EventDispatcher();
  // Attaches the listener to the node (scene-graph priority). Safe during dispatch.
  void add(Listener* l, InputNode* node);
  void remove(Listener* l);
  void removeForNode(InputNode* node);  // one node, not its children
  // What is on screen: the root whose subtree hears touches (the running scene).
  void setScreen(std::function<InputNode*()> screen) { screen_ = std::move(screen); }
  // The global switch: off refuses new touches and keys; touches already claimed go on to
  // their end.
  void setEnabled(bool on) { enabled_ = on; }
  bool enabled() const { return enabled_; }

  // Delivered by the frame loop (or the driver). Points are design points.
  void touchDown(int id, Vec2 p);
  void touchMove(int id, Vec2 p);
  void touchUp(int id, Vec2 p);
  void touchCancel(int id, Vec2 p);
  void keyDown(int code);
  void keyUp(int code);
  // Ends every touch in flight with a cancel (going to the background).
  void cancelAllTouches();
  // Cancels the touches claimed by listeners of `root` and of its subtree: they are about to
  // be removed (the node leaves for good, its scene goes).
  void cancelTouchesIn(const InputNode* root);
  // Cancels each claim whose listener may no longer hear its touch: its node paused, hidden,
  // out of the running tree or of the running scene. The Director runs it every frame; every
  // touch event runs it first.
  void sweep();
  // Touches in flight that some listener still holds (a finger's claim not yet ended).
  size_t claimedTouchCount() const;
  size_t listenerCount() const;
  // Drops every listener and touch without calling anything.
  void clear();

 private:
  struct Impl;
  enum class Phase { Move, End, Cancel };
  bool isOpen(const Listener* l) const;
  // Whether a claimer still hears its touch.
  bool holds(const Listener* l) const;
  void deliver(int id, Vec2 p, Phase phase);
  void tell(Listener* l, const Touch& t, Phase phase);
  template <class Drop>
  void cancelClaims(Drop drop);
  std::unique_ptr<Impl> impl_;
  std::function<InputNode*()> screen_;
  bool enabled_ = true;
};

}  // namespace eng
