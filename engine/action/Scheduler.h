// Timers keyed by (target, key): once-after-delay, every-n-seconds, per-frame update.
// Adding or cancelling from inside a callback is safe; the change takes effect at once
// for cancels (a cancelled timer never fires again) and on the next tick for additions.
#pragma once
#include <functional>
#include <string>

namespace eng {

class ActionManager;
class ActionTarget;

class Scheduler {
 public:
  Scheduler();
  ~Scheduler();
  // interval 0 = every frame; repeatForever false = fire once after `delay`.
  void scheduleOnce(ActionTarget* target, std::function<void()> fn, float delay, const std::string& key);
  void schedule(ActionTarget* target, std::function<void(float)> fn, float interval, const std::string& key);
  void scheduleUpdate(ActionTarget* target);
  void unscheduleUpdate(ActionTarget* target);
  void unschedule(ActionTarget* target, const std::string& key);
  void unscheduleAll(ActionTarget* target);
  bool isScheduled(ActionTarget* target, const std::string& key) const;
  // Target-less timers (the frame loop's own).
  void scheduleGlobal(std::function<void(float)> fn, float interval, const std::string& key);
  void unscheduleGlobal(const std::string& key);
  // The actions each tick steps first (none until set).
  void setActions(ActionManager* actions) { actions_ = actions; }
  // One tick: the action manager steps first, then per-frame updates, then timers.
  void update(float dt);
  void clear();
  size_t timerCount() const;

 private:
  struct Impl;
  Impl* impl_;
  ActionManager* actions_ = nullptr;
};

}  // namespace eng
