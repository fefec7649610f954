// Touch and key dispatch. Listeners are attached to nodes and ordered front to back by
// drawing order. A listener whose node is paused, not running, or removed gets nothing.
// One global switch turns all dispatch (touches and keys) off and on.
#pragma once
#include <functional>
#include <memory>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"

namespace eng {

class Node;

struct Touch {
  int id = 0;
  Vec2 location;   // design points, origin bottom-left
  Vec2 previous;   // location at the previous event of this touch
  Vec2 start;      // where it went down
  Vec2 delta() const { return location - previous; }
};

constexpr int kKeyBack = 6;

class Listener : public Ref {
 public:
  void setEnabled(bool e) { enabled_ = e; }
  bool enabled() const { return enabled_; }
  Node* node() const { return node_; }

 protected:
  friend class EventDispatcher;
  // What kind of listener this is; dispatch reads it instead of asking the type system.
  enum class Kind { Touch, MultiTouch, Key };
  explicit Listener(Kind k) : kind_(k) {}
  Node* node_ = nullptr;  // not owned; the dispatcher drops the listener when the node is cleaned up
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

// All touches of an event at once (fingers that are not swallowed by a single-touch listener).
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
  void add(Listener* l, Node* node);
  void remove(Listener* l);
  void removeForNode(Node* node);  // one node, not its children
  // The global switch.
  void setEnabled(bool on) { enabled_ = on; }
  bool enabled() const { return enabled_; }

  // Delivered by the frame loop (or the driver). Points are design points.
  void touchDown(int id, Vec2 p);
  void touchMove(int id, Vec2 p);
  void touchUp(int id, Vec2 p);
  void touchCancel(int id, Vec2 p);
  void keyDown(int code);
  void keyUp(int code);
  // Ends every touch in flight with a cancel (going to the background, scene change).
  void cancelAllTouches();
  size_t listenerCount() const;
  void clear();

 private:
  struct Impl;
  bool isOpen(const Listener* l) const;
  // phase: 0 move, 1 end, 2 cancel, 3 cancel decided by the engine (heard with input off too)
  void deliver(int id, Vec2 p, int phase);
  std::unique_ptr<Impl> impl_;
  bool enabled_ = true;
};

}  // namespace eng
