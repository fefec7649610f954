#include "engine/action/Scheduler.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/action/Action.h"
#include "engine/action/ActionTarget.h"

namespace eng {

namespace {

// Frame times are floats; a delay of 1 s must fire on the 60th 1/60 s frame, not the 61st.
constexpr double kDueTolerance = 1e-4;

}  // namespace

// Timers live in one list in the order they were scheduled, which is also the order they
// fire in within a tick. A cancelled timer is only flagged while a tick runs (its callback
// may be the one running) and leaves the list at the end of the tick; it never fires again.
// Cancelling outside a tick lets go of the callback at once; the flagged entry is swept at
// the end of the next tick (sweeping on every cancel would make tearing down a big scene
// quadratic). A timer scheduled during a tick is appended after the point the tick iterates to, so it
// first counts time on the next tick.
struct Scheduler::Impl {
  struct Timer {
    ActionTarget* target = nullptr;  // not owned; retained only while its callback runs
    std::string key;
    std::function<void()> once;
    std::function<void(float)> every;
    float delay = 0;     // once: seconds until it fires
    float interval = 0;  // every: 0 = each tick
    double elapsed = 0;  // towards the next firing (every: carries the part past the interval)
    double since = 0;    // every: real time since the last firing, what the callback is given
    bool isOnce = false;
    bool cancelled = false;
  };
  struct Update {
    ActionTarget* target = nullptr;
    bool cancelled = false;
  };

  std::vector<std::unique_ptr<Timer>> timers;
  std::vector<std::unique_ptr<Update>> updates;
  std::unordered_map<ActionTarget*, std::vector<Timer*>> byTarget;  // live timers only
  std::unordered_map<ActionTarget*, Update*> updateOf;               // live updates only
  Timer* firing = nullptr;
  bool ticking = false;
  bool needsCompact = false;
  size_t liveTimers = 0;

  static bool frozen(ActionTarget* t) { return t && !t->advances(); }

  Timer* find(ActionTarget* target, const std::string& key) const {
    auto it = byTarget.find(target);
    if (it == byTarget.end()) return nullptr;
    for (Timer* t : it->second)
      if (t->key == key) return t;
    return nullptr;
  }

  // Flags the timer and takes it out of the index. Returns the callbacks so the caller can
  // let go of them after the bookkeeping (their captures may own nodes whose destruction
  // calls back into the scheduler).
  std::pair<std::function<void()>, std::function<void(float)>> cancel(Timer* t, bool unindex = true) {
    std::pair<std::function<void()>, std::function<void(float)>> gone;
    if (t->cancelled) return gone;
    t->cancelled = true;
    --liveTimers;
    needsCompact = true;
    if (unindex) {
      auto it = byTarget.find(t->target);
      if (it != byTarget.end()) {
        auto& v = it->second;
        v.erase(std::remove(v.begin(), v.end(), t), v.end());
        if (v.empty()) byTarget.erase(it);
      }
    }
    if (t != firing) {
      gone.first = std::move(t->once);
      gone.second = std::move(t->every);
    }
    return gone;
  }

  Timer* add(ActionTarget* target, const std::string& key) {
    if (Timer* old = find(target, key)) cancel(old);  // the same key replaces
    auto owned = std::make_unique<Timer>();
    owned->target = target;
    owned->key = key;
    Timer* t = owned.get();
    timers.push_back(std::move(owned));
    byTarget[target].push_back(t);
    ++liveTimers;
    return t;
  }

  void compact() {
    if (!needsCompact || ticking) return;
    needsCompact = false;
    std::vector<std::unique_ptr<Timer>> deadTimers;
    std::vector<std::unique_ptr<Update>> deadUpdates;
    auto t = std::stable_partition(timers.begin(), timers.end(), [](auto& p) { return !p->cancelled; });
    std::move(t, timers.end(), std::back_inserter(deadTimers));
    timers.erase(t, timers.end());
    auto u = std::stable_partition(updates.begin(), updates.end(), [](auto& p) { return !p->cancelled; });
    std::move(u, updates.end(), std::back_inserter(deadUpdates));
    updates.erase(u, updates.end());
    // deadTimers goes out of scope last: their callbacks are destroyed with the lists consistent.
  }
};

Scheduler::Scheduler() : impl_(new Impl) {}

Scheduler::~Scheduler() {
  clear();
  delete impl_;
}

void Scheduler::scheduleOnce(ActionTarget* target, std::function<void()> fn, float delay, const std::string& key) {
  if (!fn) return;
  Impl::Timer* t = impl_->add(target, key);
  t->once = std::move(fn);
  t->delay = std::isfinite(delay) ? std::max(0.f, delay) : 0.f;
  t->isOnce = true;
}

void Scheduler::schedule(ActionTarget* target, std::function<void(float)> fn, float interval, const std::string& key) {
  if (!fn) return;
  Impl::Timer* t = impl_->add(target, key);
  t->every = std::move(fn);
  t->interval = std::isfinite(interval) ? std::max(0.f, interval) : 0.f;
}

void Scheduler::scheduleUpdate(ActionTarget* target) {
  if (!target || impl_->updateOf.count(target)) return;
  auto owned = std::make_unique<Impl::Update>();
  owned->target = target;
  impl_->updateOf.emplace(target, owned.get());
  impl_->updates.push_back(std::move(owned));
}

void Scheduler::unscheduleUpdate(ActionTarget* target) {
  auto it = impl_->updateOf.find(target);
  if (it == impl_->updateOf.end()) return;
  it->second->cancelled = true;
  impl_->updateOf.erase(it);
  impl_->needsCompact = true;
}

void Scheduler::unschedule(ActionTarget* target, const std::string& key) {
  Impl::Timer* t = impl_->find(target, key);
  if (!t) return;
  auto gone = impl_->cancel(t);
}

void Scheduler::unscheduleAll(ActionTarget* target) {
  std::vector<std::pair<std::function<void()>, std::function<void(float)>>> gone;
  auto it = impl_->byTarget.find(target);
  if (it != impl_->byTarget.end()) {
    std::vector<Impl::Timer*> list;
    list.swap(it->second);
    impl_->byTarget.erase(it);
    for (Impl::Timer* t : list) gone.push_back(impl_->cancel(t, false));
  }
  if (target) unscheduleUpdate(target);
}

bool Scheduler::isScheduled(ActionTarget* target, const std::string& key) const { return impl_->find(target, key) != nullptr; }

void Scheduler::scheduleGlobal(std::function<void(float)> fn, float interval, const std::string& key) {
  schedule(nullptr, std::move(fn), interval, key);
}

void Scheduler::unscheduleGlobal(const std::string& key) { unschedule(nullptr, key); }

void Scheduler::update(float dt) {
  if (impl_->ticking) return;  // a callback cannot run a tick inside a tick
  if (!(dt > 0)) dt = 0;

  if (actions_) actions_->update(dt);

  impl_->ticking = true;
  const size_t nUpdates = impl_->updates.size();
  for (size_t i = 0; i < nUpdates; ++i) {
    Impl::Update* u = impl_->updates[i].get();
    if (u->cancelled || Impl::frozen(u->target)) continue;
    RefPtr<ActionTarget> hold(u->target);
    u->target->update(dt);
  }

  const size_t nTimers = impl_->timers.size();
  for (size_t i = 0; i < nTimers; ++i) {
    Impl::Timer* t = impl_->timers[i].get();
    if (t->cancelled || Impl::frozen(t->target)) continue;
    t->elapsed += dt;
    t->since += dt;
    if (t->isOnce) {
      if (t->elapsed + kDueTolerance < t->delay) continue;
      RefPtr<ActionTarget> hold(t->target);
      // Out of the index before it runs: the callback may schedule the same key again.
      impl_->firing = t;
      impl_->cancel(t);
      t->once();
      impl_->firing = nullptr;
      t->once = nullptr;
    } else {
      if (t->interval <= 0) {
        t->elapsed = 0;
      } else {
        if (t->elapsed + kDueTolerance < t->interval) continue;
        // At most one firing a tick; the remainder keeps the long-run rate when frames and
        // the interval do not divide evenly.
        t->elapsed = std::max(0.0, std::fmod(t->elapsed - t->interval, double(t->interval)));
      }
      float since = float(t->since);
      t->since = 0;
      RefPtr<ActionTarget> hold(t->target);
      impl_->firing = t;
      t->every(since);
      impl_->firing = nullptr;
      if (t->cancelled) t->every = nullptr;
    }
  }
  impl_->ticking = false;
  impl_->compact();
}

void Scheduler::clear() {
  if (impl_->ticking) {
    std::vector<std::pair<std::function<void()>, std::function<void(float)>>> gone;
    for (auto& t : impl_->timers) gone.push_back(impl_->cancel(t.get(), false));
    impl_->byTarget.clear();
    for (auto& u : impl_->updates) u->cancelled = true;
    impl_->updateOf.clear();
    impl_->needsCompact = true;
    return;
  }
  std::vector<std::unique_ptr<Impl::Timer>> timers;
  std::vector<std::unique_ptr<Impl::Update>> updates;
  timers.swap(impl_->timers);
  updates.swap(impl_->updates);
  impl_->byTarget.clear();
  impl_->updateOf.clear();
  impl_->liveTimers = 0;
  impl_->needsCompact = false;
}

size_t Scheduler::timerCount() const { return impl_->liveTimers; }

}  // namespace eng
