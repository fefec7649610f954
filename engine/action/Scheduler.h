// Timers keyed by (target, key): once-after-delay, every-n-seconds, per-frame update.
// Adding or cancelling from inside a callback is safe; the change takes effect at once
// for cancels (a cancelled timer never fires again) and on the next tick for additions.
#pragma once
#include <functional>
#include <string>

namespace eng {

class Node;

class Scheduler {
 public:
  Scheduler();
  ~Scheduler();
  // interval 0 = every frame; repeatForever false = fire once after `delay`.
  void scheduleOnce(Node* target, std::function<void()> fn, float delay, const std::string& key);
  void schedule(Node* target, std::function<void(float)> fn, float interval, const std::string& key);
  void scheduleUpdate(Node* target);
  void unscheduleUpdate(Node* target);
  void unschedule(Node* target, const std::string& key);
  void unscheduleAll(Node* target);
  bool isScheduled(Node* target, const std::string& key) const;
  // Target-less timers (the frame loop's own).
  void scheduleGlobal(std::function<void(float)> fn, float interval, const std::string& key);
  void unscheduleGlobal(const std::string& key);
  // One tick: the action manager steps first, then per-frame updates, then timers.
  void update(float dt);
  void clear();
  size_t timerCount() const;

 private:
  struct Impl;
  Impl* impl_;
};

}  // namespace eng
