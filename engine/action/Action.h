// Actions: timed changes to a node, stepped every frame with that frame's dt.
//
// Timing model: advance(dt) consumes time and returns the part of dt it did not need
// (the remainder after it finished). Sequences and repeats hand that remainder to the
// next action, so one large dt runs every instant action in order, none skipped.
// update(t) is the pure 0..1 part; interval actions call it with min(1, elapsed/duration).
#pragma once
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"

namespace eng {

class ActionTarget;

class Action : public Ref {
 public:
  ~Action() override;
  // Binds to the target and reads start values. Called again by Repeat for each cycle.
  virtual void start(ActionTarget* target);
  // Returns the unused remainder of dt (0 while still running).
  virtual float advance(float dt) = 0;
  virtual void update(float t);
  virtual bool done() const = 0;
  virtual void stop();
  virtual float duration() const { return 0; }
  ActionTarget* target() const { return target_; }
  void setTag(int t) { tag_ = t; }
  int tag() const { return tag_; }

 protected:
  ActionTarget* target_ = nullptr;  // not owned; the action manager keeps the target alive
  int tag_ = -1;
};

using ActionPtr = RefPtr<Action>;

// Runs once, taking no time.
class InstantAction : public Action {
 public:
  void start(ActionTarget* target) override;
  float advance(float dt) override;
  bool done() const override { return done_; }
  virtual void execute() = 0;

 private:
  bool done_ = false;
};

class IntervalAction : public Action {
 public:
  explicit IntervalAction(float d) : duration_(d < 0 ? 0 : d) {}
  void start(ActionTarget* target) override;
  float advance(float dt) override;
  bool done() const override { return elapsed_ >= duration_ && started_ && finishedUpdate_; }
  float duration() const override { return duration_; }
  float elapsed() const { return elapsed_; }

 protected:
  float duration_;
  float elapsed_ = 0;
  bool started_ = false;
  bool finishedUpdate_ = false;
};

// ---- factories (free functions keep the game's sequences readable) ----
namespace act {

ActionPtr moveTo(float d, Vec2 p);
ActionPtr moveBy(float d, Vec2 delta);
// Jump: y offset = height * 4 * f * (1 - f), f = fract(t * jumps).
ActionPtr jumpTo(float d, Vec2 p, float height, int jumps);
ActionPtr jumpBy(float d, Vec2 delta, float height, int jumps);
ActionPtr scaleTo(float d, float s);
ActionPtr scaleTo(float d, float sx, float sy);
ActionPtr scaleBy(float d, float s);
ActionPtr scaleBy(float d, float sx, float sy);
// Degrees clockwise. rotateTo takes the shorter way round.
ActionPtr rotateTo(float d, float deg);
ActionPtr rotateBy(float d, float deg);
ActionPtr fadeIn(float d);
ActionPtr fadeOut(float d);
ActionPtr fadeTo(float d, int opacity);
ActionPtr tintTo(float d, Color3 c);
// Toggles visibility `times` times over d; restores the original visibility at the end.
ActionPtr blink(float d, int times);
ActionPtr show();
ActionPtr hide();
ActionPtr place(Vec2 p);
ActionPtr removeSelf();
ActionPtr delay(float d);
ActionPtr call(std::function<void()> fn);
ActionPtr sequence(std::vector<ActionPtr> actions);
ActionPtr spawn(std::vector<ActionPtr> actions);
// The count is unsigned: 4294967295 (what -1 becomes) means until stopped.
ActionPtr repeat(ActionPtr a, unsigned times);
ActionPtr repeatForever(ActionPtr a);
// Overshoot 1.70158.
ActionPtr easeBackOut(ActionPtr inner);
ActionPtr easeBackIn(ActionPtr inner);

float easeBackOutCurve(float t);
float easeBackInCurve(float t);

}  // namespace act

// Steps every running action each frame. Holds targets while it steps them.
class ActionManager {
 public:
  ActionManager();
  ~ActionManager();
  void add(Action* a, ActionTarget* target, bool paused);
  void remove(Action* a);
  void removeAllFromTarget(ActionTarget* target);
  void removeByTag(int tag, ActionTarget* target);
  Action* byTag(int tag, ActionTarget* target) const;
  int countForTarget(ActionTarget* target) const;
  void update(float dt);
  void clear();
  size_t totalActions() const;

 private:
  struct Impl;
  Impl* impl_;
};

}  // namespace eng
