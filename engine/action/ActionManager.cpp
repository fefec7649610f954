#include <algorithm>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/action/Action.h"
#include "engine/action/ActionTarget.h"

namespace eng {

// Ownership and re-entrancy:
//  - Each target with actions has an entry that holds a reference to it, so a node removed
//    by one of its own actions (remove-self, a call) stays alive until the step is over.
//  - Nothing is erased while actions are being stepped: a removed action's slot is emptied
//    (the step keeps its own reference to the running action) and the list is compacted
//    after the step. Actions added during the step start on the next one.
//  - Removed slots and emptied entries are swept at the end of the next update, not on every
//    remove (tearing down a big scene would be quadratic otherwise).
//  - A node is never released inside remove calls (they come from the node's own cleanup);
//    the references go to a list that is dropped at the end of update() or clear().
struct ActionManager::Impl {
  struct Entry {
    struct Slot {
      ActionPtr action;  // null: removed, awaiting compaction
      unsigned long tick = 0;  // the step during which it was added (0: outside a step)
    };
    RefPtr<ActionTarget> target;
    std::vector<Slot> actions;
    int live = 0;
  };

  std::vector<std::unique_ptr<Entry>> order;  // stepping order: first action first
  std::unordered_map<ActionTarget*, Entry*> byTarget;
  std::vector<RefPtr<ActionTarget>> released;          // targets to let go of at a safe point
  bool updating = false;
  bool needsCompact = false;
  unsigned long tick = 0;  // counts steps; an action added during step N first steps in N+1

  Entry* find(ActionTarget* t) const {
    auto it = byTarget.find(t);
    return it == byTarget.end() ? nullptr : it->second;
  }

  // Empties slot i of e and stops the action in it.
  void drop(Entry* e, size_t i) {
    ActionPtr a = std::move(e->actions[i].action);
    e->actions[i].action = nullptr;
    --e->live;
    needsCompact = true;
    if (a) a->stop();
  }

  void compact() {
    if (!needsCompact) return;
    needsCompact = false;
    size_t out = 0;
    for (size_t i = 0; i < order.size(); ++i) {
      Entry* e = order[i].get();
      if (e->live > 0) {
        auto& v = e->actions;
        v.erase(std::remove_if(v.begin(), v.end(), [](const Entry::Slot& s) { return !s.action; }), v.end());
        if (out != i) order[out] = std::move(order[i]);
        ++out;
      } else {
        byTarget.erase(e->target.get());
        released.push_back(std::move(e->target));
        order[i].reset();
      }
    }
    order.resize(out);
  }

  void releaseTargets() {
    // Letting go of a node may destroy it, and its destructor may come back here.
    while (!released.empty()) {
      std::vector<RefPtr<ActionTarget>> batch;
      batch.swap(released);
      batch.clear();
    }
  }
};

ActionManager::ActionManager() : impl_(new Impl) {}

ActionManager::~ActionManager() {
  clear();
  delete impl_;
}

void ActionManager::add(Action* a, ActionTarget* target, bool /*paused*/) {
  // Whether a target steps is decided every frame from the node itself (running and not
  // paused, here or above), so the flag given here adds nothing.
  if (!a || !target) return;
  ActionPtr hold(a);
  Impl::Entry* e = impl_->find(target);
  if (!e) {
    auto owned = std::make_unique<Impl::Entry>();
    owned->target = target;
    e = owned.get();
    impl_->order.push_back(std::move(owned));
    impl_->byTarget.emplace(target, e);
  }
  e->actions.push_back({hold, impl_->updating ? impl_->tick : 0});
  ++e->live;
  a->start(target);
}

void ActionManager::remove(Action* a) {
  if (!a) return;
  auto scan = [&](Impl::Entry* e) {
    for (size_t i = 0; i < e->actions.size(); ++i)
      if (e->actions[i].action.get() == a) {
        impl_->drop(e, i);
        return true;
      }
    return false;
  };
  if (Impl::Entry* e = impl_->find(a->target()); e && scan(e)) {
  } else {
    for (auto& owned : impl_->order)
      if (scan(owned.get())) break;
  }
}

void ActionManager::removeAllFromTarget(ActionTarget* target) {
  Impl::Entry* e = impl_->find(target);
  if (!e) return;
  for (size_t i = 0; i < e->actions.size(); ++i)
    if (e->actions[i].action) impl_->drop(e, i);
}

void ActionManager::removeByTag(int tag, ActionTarget* target) {
  Impl::Entry* e = impl_->find(target);
  if (!e) return;
  for (size_t i = 0; i < e->actions.size(); ++i)
    if (e->actions[i].action && e->actions[i].action->tag() == tag) {
      impl_->drop(e, i);
      break;
    }
}

Action* ActionManager::byTag(int tag, ActionTarget* target) const {
  Impl::Entry* e = impl_->find(target);
  if (!e) return nullptr;
  for (auto& s : e->actions)
    if (s.action && s.action->tag() == tag) return s.action.get();
  return nullptr;
}

int ActionManager::countForTarget(ActionTarget* target) const {
  Impl::Entry* e = impl_->find(target);
  return e ? e->live : 0;
}

void ActionManager::update(float dt) {
  if (impl_->updating) return;  // a nested tick would step actions twice
  impl_->updating = true;
  const unsigned long tick = ++impl_->tick;
  const size_t targets = impl_->order.size();  // targets that arrive during the step wait
  for (size_t ti = 0; ti < targets; ++ti) {
    Impl::Entry* e = impl_->order[ti].get();
    if (e->live == 0) continue;
    ActionTarget* node = e->target.get();
    if (!node->advances()) continue;
    const size_t count = e->actions.size();
    for (size_t i = 0; i < count; ++i) {
      if (!e->actions[i].action || e->actions[i].tick == tick) continue;  // removed, or added during this step
      ActionPtr a = e->actions[i].action;  // keeps the action alive if its own step removes it
      a->advance(dt);
      if (e->actions[i].action == a && a->done()) impl_->drop(e, i);
      // A call may have paused the node or taken it out of the tree; its later actions wait.
      if (e->live == 0 || !node->advances()) break;
    }
  }
  impl_->updating = false;
  impl_->compact();
  impl_->releaseTargets();
}

void ActionManager::clear() {
  if (impl_->updating) {
    // Called from inside a step: empty every slot and let the step's end tidy up.
    for (auto& e : impl_->order)
      for (size_t i = 0; i < e->actions.size(); ++i)
        if (e->actions[i].action) impl_->drop(e.get(), i);
    return;
  }
  std::vector<std::unique_ptr<Impl::Entry>> all;
  all.swap(impl_->order);
  impl_->byTarget.clear();
  impl_->needsCompact = false;
  for (auto& e : all)
    for (auto& s : e->actions)
      if (s.action) s.action->stop();
  for (auto& e : all) impl_->released.push_back(std::move(e->target));
  all.clear();
  impl_->releaseTargets();
}

size_t ActionManager::totalActions() const {
  size_t n = 0;
  for (auto& e : impl_->order) n += size_t(e->live);
  return n;
}

}  // namespace eng
