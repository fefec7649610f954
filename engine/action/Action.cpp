#include "engine/action/Action.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/action/ActionTarget.h"

namespace eng {

namespace {

// Frame times add up in float: sixty steps of 1/60 s come to 0.9999997, not 1. An interval
// counts as finished when it is within this tolerance of its end, so a 1 s action ends on
// frame 60 rather than 61. The tolerance grows with the duration because the summing error does.
float endTolerance(float duration) { return 1e-4f * std::max(1.f, duration); }

float lerp(float a, float b, float t) { return a * (1 - t) + b * t; }  // exactly b at t = 1
Vec2 lerp(Vec2 a, Vec2 b, float t) { return {lerp(a.x, b.x, t), lerp(a.y, b.y, t)}; }

int clampByte(long v) { return int(std::clamp(v, 0L, 255L)); }

}  // namespace

// ---------------------------------------------------------------------------------------
// Base classes

Action::~Action() = default;

void Action::start(ActionTarget* target) { target_ = target; }

void Action::update(float) {}

void Action::stop() { target_ = nullptr; }

void InstantAction::start(ActionTarget* target) {
  Action::start(target);
  done_ = false;
}

float InstantAction::advance(float dt) {
  if (!done_) {
    done_ = true;  // first, so a re-entrant step (the call removes its own node) does not run it twice
    execute();
  }
  return dt;
}

void IntervalAction::start(ActionTarget* target) {
  Action::start(target);
  elapsed_ = 0;
  started_ = true;
  finishedUpdate_ = false;
}

float IntervalAction::advance(float dt) {
  if (finishedUpdate_) return dt;
  if (!(dt > 0)) dt = 0;  // negative or NaN steps consume nothing
  elapsed_ += dt;
  if (duration_ <= 0 || elapsed_ + endTolerance(duration_) >= duration_) {
    float rest = std::max(0.f, elapsed_ - duration_);
    elapsed_ = duration_;
    started_ = true;
    finishedUpdate_ = true;
    update(1.f);
    return rest;
  }
  update(elapsed_ / duration_);
  return 0;
}

namespace {

// Instant actions also answer update(t), so a sequence or spawn driven through an ease runs them.
class Instant : public InstantAction {
 public:
  void update(float) override { advance(0); }
};

// ---------------------------------------------------------------------------------------
// Movement. Moves and jumps stack: if something else moved the node since the last frame
// (another move in a spawn, a jump), the path is shifted by that much instead of fighting it.

// A path from the start to an end point (given, or relative to the start); the subclass
// says where along it the node is at t. Drift since the last frame shifts the whole path.
class PathAction : public IntervalAction {
 public:
  PathAction(float d, Vec2 v, bool relative) : IntervalAction(d), v_(v), relative_(relative) {}
  void start(ActionTarget* target) override {
    IntervalAction::start(target);
    if (!target) return;
    from_ = prev_ = target->position();
    to_ = relative_ ? from_ + v_ : v_;
  }
  void update(float t) override {
    if (!target_) return;
    Vec2 cur = target_->position();
    if (!(cur == prev_)) {
      Vec2 drift = cur - prev_;
      from_ += drift;
      to_ += drift;
    }
    prev_ = at(t);
    target_->setPosition(prev_);
  }

 protected:
  virtual Vec2 at(float t) const { return lerp(from_, to_, t); }
  Vec2 v_, from_, to_, prev_;
  bool relative_;
};

class MoveAction : public PathAction {
 public:
  using PathAction::PathAction;
};

class JumpAction : public PathAction {
 public:
  JumpAction(float d, Vec2 v, float height, int jumps, bool relative)
      : PathAction(d, v, relative), height_(height), jumps_(jumps) {}

 private:
  Vec2 at(float t) const override {
    float ft = t * float(jumps_);
    float f = ft - std::floor(ft);
    Vec2 p = lerp(from_, to_, t);
    p.y += height_ * 4 * f * (1 - f);
    return p;
  }
  float height_;
  int jumps_;
};

class ScaleAction : public IntervalAction {
 public:
  ScaleAction(float d, float sx, float sy, bool relative) : IntervalAction(d), sx_(sx), sy_(sy), relative_(relative) {}
  void start(ActionTarget* target) override {
    IntervalAction::start(target);
    if (!target) return;
    fx_ = target->scaleX();
    fy_ = target->scaleY();
    tx_ = relative_ ? fx_ * sx_ : sx_;
    ty_ = relative_ ? fy_ * sy_ : sy_;
  }
  void update(float t) override {
    if (target_) target_->setScale(lerp(fx_, tx_, t), lerp(fy_, ty_, t));
  }

 private:
  float sx_, sy_, fx_ = 1, fy_ = 1, tx_ = 1, ty_ = 1;
  bool relative_;
};

class RotateToAction : public IntervalAction {
 public:
  RotateToAction(float d, float deg) : IntervalAction(d), to_(deg) {}
  void start(ActionTarget* target) override {
    IntervalAction::start(target);
    if (!target) return;
    from_ = target->rotation();
    // The shorter way round: the turn lies in [-180, 180].
    diff_ = std::fmod(to_ - from_, 360.f);
    if (diff_ > 180) diff_ -= 360;
    if (diff_ < -180) diff_ += 360;
  }
  void update(float t) override {
    if (!target_) return;
    // At the end the angle is the one asked for, not an equivalent one 360 degrees away.
    target_->setRotation(t == 1.f ? to_ : from_ + diff_ * t);
  }

 private:
  float to_, from_ = 0, diff_ = 0;
};

class RotateByAction : public IntervalAction {
 public:
  RotateByAction(float d, float deg) : IntervalAction(d), by_(deg) {}
  void start(ActionTarget* target) override {
    IntervalAction::start(target);
    if (target) from_ = target->rotation();
  }
  void update(float t) override {
    if (target_) target_->setRotation(from_ + by_ * t);
  }

 private:
  float by_, from_ = 0;
};

class FadeToAction : public IntervalAction {
 public:
  FadeToAction(float d, int to) : IntervalAction(d), to_(std::clamp(to, 0, 255)) {}
  void start(ActionTarget* target) override {
    IntervalAction::start(target);
    if (target) from_ = target->opacity();
  }
  void update(float t) override {
    if (target_) target_->setOpacity(clampByte(std::lround(lerp(float(from_), float(to_), t))));
  }

 private:
  int to_, from_ = 255;
};

class TintToAction : public IntervalAction {
 public:
  TintToAction(float d, Color3 c) : IntervalAction(d), to_(c) {}
  void start(ActionTarget* target) override {
    IntervalAction::start(target);
    if (target) from_ = target->color();
  }
  void update(float t) override {
    if (!target_) return;
    auto ch = [t](uint8_t a, uint8_t b) { return uint8_t(clampByte(std::lround(lerp(float(a), float(b), t)))); };
    target_->setColor({ch(from_.r, to_.r), ch(from_.g, to_.g), ch(from_.b, to_.b)});
  }

 private:
  Color3 to_, from_;
};

class BlinkAction : public IntervalAction {
 public:
  BlinkAction(float d, int times) : IntervalAction(d), times_(times) {}
  void start(ActionTarget* target) override {
    IntervalAction::start(target);
    if (target) original_ = target->visible();
  }
  void update(float t) override {
    if (!target_) return;
    if (t >= 1 || times_ <= 0) {
      target_->setVisible(original_);
      return;
    }
    // Each of the `times` slices is hidden for its first half and shown for its second.
    float slice = 1.f / float(times_);
    float m = std::fmod(t, slice);
    target_->setVisible(m > slice / 2);
  }
  void stop() override {
    if (target_) target_->setVisible(original_);
    IntervalAction::stop();
  }

 private:
  int times_;
  bool original_ = true;
};

class DelayAction : public IntervalAction {
 public:
  using IntervalAction::IntervalAction;
};

// ---------------------------------------------------------------------------------------
// Instants

class ShowHide : public Instant {
 public:
  explicit ShowHide(bool show) : show_(show) {}
  void execute() override {
    if (target_) target_->setVisible(show_);
  }

 private:
  bool show_;
};

class PlaceAction : public Instant {
 public:
  explicit PlaceAction(Vec2 p) : p_(p) {}
  void execute() override {
    if (target_) target_->setPosition(p_);
  }

 private:
  Vec2 p_;
};

class RemoveSelfAction : public Instant {
 public:
  void execute() override {
    // Cleanup stops this very action; the action manager still holds the node and this
    // action for the rest of the step, so nothing here is freed under our feet.
    if (target_) target_->removeFromParent(true);
  }
};

class CallAction : public Instant {
 public:
  explicit CallAction(std::function<void()> fn) : fn_(std::move(fn)) {}
  void execute() override {
    if (fn_) fn_();
  }

 private:
  std::function<void()> fn_;
};

// ---------------------------------------------------------------------------------------
// Composites. Each knows when it was stopped in the middle of its own step (a call that
// stops its node's actions or removes the node) and does nothing more once it was.

class Sequence : public Action {
 public:
  explicit Sequence(std::vector<ActionPtr> list) {
    for (auto& a : list)
      if (a) list_.push_back(std::move(a));
  }
  void start(ActionTarget* target) override {
    Action::start(target);
    ++run_;
    index_ = 0;
    pos_ = 0;
    stopped_ = false;
    if (!list_.empty()) list_[0]->start(target);
  }
  float advance(float dt) override {
    if (stopped_ || index_ >= list_.size()) return dt;
    const unsigned run = run_;
    while (index_ < list_.size()) {
      Action* cur = list_[index_].get();
      float rest = cur->advance(dt);
      if (stopped_ || run != run_) return 0;  // stopped, or stopped and run again, by that step
      if (!cur->done()) return 0;
      cur->stop();
      ++index_;
      // The next step starts now and reads its start values now, with what is left of dt.
      if (index_ < list_.size()) list_[index_]->start(target_);
      dt = rest;
    }
    return dt;
  }
  // Under an ease: move forward to the eased time (the steps are not run backwards).
  void update(float t) override {
    if (stopped_) return;
    float d = duration();
    if (t >= 1) {
      advance(std::isfinite(d) ? std::max(0.f, d - pos_) + 1.f : 0.f);
      pos_ = d;
      return;
    }
    float at = std::max(0.f, t) * d;
    if (std::isfinite(at) && at > pos_) {
      advance(at - pos_);
      pos_ = at;
    }
  }
  bool done() const override { return index_ >= list_.size(); }
  void stop() override {
    if (!stopped_ && index_ < list_.size()) list_[index_]->stop();
    stopped_ = true;
    Action::stop();
  }
  float duration() const override {
    float d = 0;
    for (auto& a : list_) d += a->duration();
    return d;
  }

 private:
  std::vector<ActionPtr> list_;
  size_t index_ = 0;
  float pos_ = 0;
  unsigned run_ = 0;
  bool stopped_ = false;
};

class Spawn : public Action {
 public:
  explicit Spawn(std::vector<ActionPtr> list) {
    for (auto& a : list)
      if (a) list_.push_back(std::move(a));
    finished_.assign(list_.size(), false);
  }
  void start(ActionTarget* target) override {
    Action::start(target);
    ++run_;
    stopped_ = false;
    done_ = list_.empty();
    finished_.assign(list_.size(), false);
    for (auto& a : list_) a->start(target);
  }
  float advance(float dt) override {
    if (stopped_ || done_) return dt;
    // The spawn ends with its longest member; what that one left over is the spawn's rest.
    float rest = dt;
    bool all = true;
    const unsigned run = run_;
    for (size_t i = 0; i < list_.size(); ++i) {
      if (finished_[i]) continue;
      float r = list_[i]->advance(dt);
      if (stopped_ || run != run_) return 0;
      if (list_[i]->done()) {
        finished_[i] = true;
        list_[i]->stop();
        rest = std::min(rest, r);
      } else {
        all = false;
      }
    }
    if (!all) return 0;
    done_ = true;
    return rest;
  }
  void update(float t) override {
    if (stopped_) return;
    float d = duration();
    for (size_t i = 0; i < list_.size() && !stopped_; ++i) {
      float di = list_[i]->duration();
      float local = t;  // the longest member follows the eased time itself, overshoot included
      if (di <= 0 || !std::isfinite(d)) local = 1.f;
      else if (di < d) local = std::min(t * d / di, 1.f);  // shorter members stay at their end
      list_[i]->update(local);
    }
  }
  bool done() const override { return done_; }
  void stop() override {
    if (!stopped_)
      for (size_t i = 0; i < list_.size(); ++i)
        if (!finished_[i]) list_[i]->stop();
    stopped_ = true;
    Action::stop();
  }
  float duration() const override {
    float d = 0;
    for (auto& a : list_) d = std::max(d, a->duration());
    return d;
  }

 private:
  std::vector<ActionPtr> list_;
  std::vector<bool> finished_;
  unsigned run_ = 0;
  bool stopped_ = false, done_ = false;
};

// Work limits for one step of a repeat, so that no repeat can hang a frame:
//  - a cycle that took no time (an inner action of zero duration) ends the step when the
//    repeat runs until stopped: such a repeat runs one cycle a frame;
//  - a counted repeat runs at most kMaxCyclesPerStep cycles in one step (the rest of its
//    count continues on the next frames; the unused time of that step is dropped).
constexpr unsigned kMaxCyclesPerStep = 1000;
constexpr unsigned kForever = 4294967295u;

class Repeat : public Action {
 public:
  Repeat(ActionPtr inner, unsigned times) : inner_(std::move(inner)), times_(inner_ ? times : 0) {}
  void start(ActionTarget* target) override {
    Action::start(target);
    ++run_;
    count_ = 0;
    pos_ = 0;
    stopped_ = false;
    if (times_ > 0) inner_->start(target);
  }
  float advance(float dt) override {
    if (stopped_ || done()) return dt;
    const unsigned run = run_;
    for (unsigned cycles = 1;; ++cycles) {
      float before = dt;
      float rest = inner_->advance(dt);
      if (stopped_ || run != run_) return 0;
      if (!inner_->done()) return 0;
      inner_->stop();
      ++count_;
      if (done()) return rest;
      // Overshoot of this cycle is carried into the next one.
      inner_->start(target_);
      bool tookNoTime = !(rest < before);
      if ((tookNoTime && forever()) || cycles >= kMaxCyclesPerStep) return 0;
      dt = rest;
    }
  }
  void update(float t) override {
    if (stopped_ || forever()) return;
    float d = duration();
    if (t >= 1) {
      // Finish every remaining cycle, within the same work limit as stepping.
      while (!done() && !stopped_) {
        unsigned before = count_;
        advance(std::max(0.f, d - pos_) + 1.f);
        pos_ = d;
        if (count_ == before) break;
      }
      return;
    }
    float at = std::max(0.f, t) * d;
    if (at > pos_) {
      advance(at - pos_);
      pos_ = at;
    }
  }
  bool done() const override { return !forever() && count_ >= times_; }
  void stop() override {
    if (!stopped_ && !done()) inner_->stop();
    stopped_ = true;
    Action::stop();
  }
  float duration() const override {
    if (forever()) return std::numeric_limits<float>::infinity();
    return inner_ ? inner_->duration() * float(times_) : 0.f;
  }

 private:
  bool forever() const { return times_ == kForever; }
  ActionPtr inner_;
  unsigned times_;
  unsigned count_ = 0;
  float pos_ = 0;
  unsigned run_ = 0;
  bool stopped_ = false;
};

class EaseAction : public IntervalAction {
 public:
  EaseAction(ActionPtr inner, float (*curve)(float))
      : IntervalAction(inner ? inner->duration() : 0), inner_(std::move(inner)), curve_(curve) {}
  void start(ActionTarget* target) override {
    IntervalAction::start(target);
    if (inner_) inner_->start(target);
  }
  void update(float t) override {
    if (target_ && inner_) inner_->update(curve_(t));
  }
  void stop() override {
    if (inner_) inner_->stop();
    IntervalAction::stop();
  }

 private:
  ActionPtr inner_;
  float (*curve_)(float);
};

constexpr float kBackOvershoot = 1.70158f;

}  // namespace

// ---------------------------------------------------------------------------------------
// Factories

namespace act {

ActionPtr moveTo(float d, Vec2 p) { return make<MoveAction>(d, p, false); }
ActionPtr moveBy(float d, Vec2 delta) { return make<MoveAction>(d, delta, true); }
ActionPtr jumpTo(float d, Vec2 p, float height, int jumps) { return make<JumpAction>(d, p, height, jumps, false); }
ActionPtr jumpBy(float d, Vec2 delta, float height, int jumps) {
  return make<JumpAction>(d, delta, height, jumps, true);
}
ActionPtr scaleTo(float d, float s) { return make<ScaleAction>(d, s, s, false); }
ActionPtr scaleTo(float d, float sx, float sy) { return make<ScaleAction>(d, sx, sy, false); }
ActionPtr scaleBy(float d, float s) { return make<ScaleAction>(d, s, s, true); }
ActionPtr scaleBy(float d, float sx, float sy) { return make<ScaleAction>(d, sx, sy, true); }
ActionPtr rotateTo(float d, float deg) { return make<RotateToAction>(d, deg); }
ActionPtr rotateBy(float d, float deg) { return make<RotateByAction>(d, deg); }
ActionPtr fadeIn(float d) { return make<FadeToAction>(d, 255); }
ActionPtr fadeOut(float d) { return make<FadeToAction>(d, 0); }
ActionPtr fadeTo(float d, int opacity) { return make<FadeToAction>(d, opacity); }
ActionPtr tintTo(float d, Color3 c) { return make<TintToAction>(d, c); }
ActionPtr blink(float d, int times) { return make<BlinkAction>(d, times); }
ActionPtr show() { return make<ShowHide>(true); }
ActionPtr hide() { return make<ShowHide>(false); }
ActionPtr place(Vec2 p) { return make<PlaceAction>(p); }
ActionPtr removeSelf() { return make<RemoveSelfAction>(); }
ActionPtr delay(float d) { return make<DelayAction>(d); }
ActionPtr call(std::function<void()> fn) { return make<CallAction>(std::move(fn)); }
ActionPtr sequence(std::vector<ActionPtr> actions) { return make<Sequence>(std::move(actions)); }
ActionPtr spawn(std::vector<ActionPtr> actions) { return make<Spawn>(std::move(actions)); }
ActionPtr repeat(ActionPtr a, unsigned times) { return make<Repeat>(std::move(a), times); }
ActionPtr repeatForever(ActionPtr a) { return make<Repeat>(std::move(a), kForever); }
ActionPtr easeBackOut(ActionPtr inner) { return make<EaseAction>(std::move(inner), &easeBackOutCurve); }
ActionPtr easeBackIn(ActionPtr inner) { return make<EaseAction>(std::move(inner), &easeBackInCurve); }

float easeBackInCurve(float t) {
  if (t == 1.f) return 1.f;
  return t * t * ((kBackOvershoot + 1) * t - kBackOvershoot);
}

float easeBackOutCurve(float t) {
  if (t == 1.f) return 1.f;
  if (t == 0.f) return 0.f;
  float u = t - 1;
  return u * u * ((kBackOvershoot + 1) * u + kBackOvershoot) + 1;
}

}  // namespace act

}  // namespace eng
