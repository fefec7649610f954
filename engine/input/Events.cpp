// Touch and key dispatch in front-to-back drawing order of the running scene.
//
// Safety during dispatch: each event works on a snapshot of the listeners (held by RefPtr),
// so a listener added during dispatch first hears the next event, and one removed during
// dispatch is marked and skipped at once. A listener never touches its node after removal.
// A claimer is dropped from its touch's record before it is told of the end or the cancel,
// so however the handlers nest, it is told once.
#include "engine/input/Events.h"

#include <algorithm>
#include <map>
#include <unordered_map>


namespace eng {

RefPtr<TouchListener> TouchListener::create() { return make<TouchListener>(); }
RefPtr<MultiTouchListener> MultiTouchListener::create() { return make<MultiTouchListener>(); }
RefPtr<KeyListener> KeyListener::create() { return make<KeyListener>(); }

struct EventDispatcher::Impl {
  std::vector<RefPtr<Listener>> all;  // registration order
  std::unordered_map<InputNode*, std::vector<Listener*>> byNode;
  std::vector<Listener*> unattached;  // no node: heard after every node's listeners

  struct TouchRecord {
    Touch touch;
    // The listeners that hear the rest of this touch (single-touch ones that claimed it,
    // multi-touch ones that heard it begin), front to back.
    std::vector<RefPtr<Listener>> claimers;
    unsigned serial = 0;  // tells a touch from a later one with the same id
  };
  unsigned nextSerial = 0;
  std::map<int, TouchRecord> touches;

  // Listeners front to back, held for the duration of one event.
  std::vector<RefPtr<Listener>> ordered(InputNode* screen) {
    std::vector<RefPtr<Listener>> out;
    nodes.clear();
    if (screen && !byNode.empty()) screen->collectInDrawingOrder(nodes);
    // Front to back; within one node the later listener is the nearer one, as it would be
    // drawn later.
    for (auto n = nodes.rbegin(); n != nodes.rend(); ++n) {
      auto it = byNode.find(*n);
      if (it == byNode.end()) continue;
      for (auto l = it->second.rbegin(); l != it->second.rend(); ++l) out.emplace_back(*l);
    }
    for (Listener* l : unattached) out.emplace_back(l);
    return out;
  }
  std::vector<InputNode*> nodes;  // reused by each walk
};

EventDispatcher::EventDispatcher() : impl_(std::make_unique<Impl>()) {}
EventDispatcher::~EventDispatcher() = default;

void EventDispatcher::add(Listener* l, InputNode* node) {
  if (!l) return;
  auto& a = impl_->all;
  if (std::find_if(a.begin(), a.end(), [l](auto& p) { return p.get() == l; }) != a.end())
    remove(l);  // attaching again moves it
  l->removed_ = false;
  l->node_ = node;
  impl_->all.emplace_back(l);
  if (node)
    impl_->byNode[node].push_back(l);
  else
    impl_->unattached.push_back(l);
}

void EventDispatcher::remove(Listener* l) {
  if (!l) return;
  Hold keep(l);
  l->removed_ = true;
  if (l->node_) {
    auto it = impl_->byNode.find(l->node_);
    if (it != impl_->byNode.end()) {
      auto& v = it->second;
      v.erase(std::remove(v.begin(), v.end(), l), v.end());
      if (v.empty()) impl_->byNode.erase(it);
    }
  } else {
    auto& v = impl_->unattached;
    v.erase(std::remove(v.begin(), v.end(), l), v.end());
  }
  l->node_ = nullptr;
  auto& a = impl_->all;
  a.erase(std::remove_if(a.begin(), a.end(), [l](auto& p) { return p.get() == l; }), a.end());
}

void EventDispatcher::removeForNode(InputNode* node) {
  if (!node) return;
  auto it = impl_->byNode.find(node);
  if (it == impl_->byNode.end()) return;
  std::vector<Listener*> ls = it->second;
  for (Listener* l : ls) remove(l);
}

void EventDispatcher::touchDown(int id, Vec2 p) {
  sweep();
  if (impl_->touches.count(id)) deliver(id, impl_->touches[id].touch.location, Phase::Cancel);  // a lost up
  auto& rec = impl_->touches[id];
  rec = Impl::TouchRecord{};
  rec.serial = ++impl_->nextSerial;
  rec.touch.id = id;
  rec.touch.location = rec.touch.previous = rec.touch.start = p;
  // Refused: the touch is still followed, so its up is not taken for a lost one, but nobody
  // hears it.
  if (!enabled_) return;
  // One walk front to back over every kind: what is drawn in front has its turn first.
  for (auto& lp : impl_->ordered(screen_ ? screen_() : nullptr)) {
    Listener* l = lp.get();
    if (l->kind_ == Listener::Kind::Key || !isOpen(l)) continue;
    auto it = impl_->touches.find(id);
    if (it == impl_->touches.end()) return;
    Touch t = it->second.touch;
    bool claimed = false, swallow = false;
    if (l->kind_ == Listener::Kind::Touch) {
      auto* tl = static_cast<TouchListener*>(l);
      if (!tl->onBegan) continue;
      claimed = tl->onBegan(t);
      swallow = claimed && tl->swallow_;
    } else {
      auto* ml = static_cast<MultiTouchListener*>(l);
      if (ml->onBegan) {
        std::vector<Touch*> v{&t};
        ml->onBegan(v);
      }
      claimed = true;  // it hears the rest of every touch it heard begin
      swallow = t.swallowed;
    }
    // The handler may have ended this very touch (or everything) by now.
    it = impl_->touches.find(id);
    if (it == impl_->touches.end()) return;
    if (claimed && !l->removed_) it->second.claimers.emplace_back(l);
    if (swallow) return;
  }
}

bool EventDispatcher::isOpen(const Listener* l) const {
  if (!l || l->removed_ || !l->enabled_) return false;
  if (!l->node_) {
    return std::find(impl_->unattached.begin(), impl_->unattached.end(), l) != impl_->unattached.end();
  }
  return holds(l);
}

bool EventDispatcher::holds(const Listener* l) const {
  if (!l || l->removed_) return false;
  const InputNode* n = l->node_;
  if (!n) return true;
  if (!n->hearsTouches()) return false;
  const InputNode* root = n;
  while (const InputNode* up = root->inputParent()) root = up;
  return screen_ && root == screen_();
}

void EventDispatcher::tell(Listener* l, const Touch& snapshot, Phase phase) {
  Touch t = snapshot;
  if (l->kind_ == Listener::Kind::Touch) {
    auto* tl = static_cast<TouchListener*>(l);
    if (phase == Phase::Move && tl->onMoved) tl->onMoved(t);
    if (phase == Phase::End && tl->onEnded) tl->onEnded(t);
    if (phase == Phase::Cancel && tl->onCancelled) tl->onCancelled(t);
  } else if (l->kind_ == Listener::Kind::MultiTouch) {
    auto* ml = static_cast<MultiTouchListener*>(l);
    std::vector<Touch*> v{&t};
    if (phase == Phase::Move && ml->onMoved) ml->onMoved(v);
    if (phase == Phase::End && ml->onEnded) ml->onEnded(v);
    if (phase == Phase::Cancel && ml->onCancelled) ml->onCancelled(v);
  }
}

void EventDispatcher::deliver(int id, Vec2 p, Phase phase) {
  sweep();
  auto it = impl_->touches.find(id);
  if (it == impl_->touches.end()) return;
  Touch& rt = it->second.touch;
  rt.previous = rt.location;
  rt.location = p;
  const Touch snapshot = rt;
  const unsigned serial = it->second.serial;
  // The record is looked up again after every handler: one may end this touch, start
  // another, or drop a claimer (which then has been told by whoever dropped it).
  auto current = [&]() -> Impl::TouchRecord* {
    auto f = impl_->touches.find(id);
    return f != impl_->touches.end() && f->second.serial == serial ? &f->second : nullptr;
  };
  if (phase == Phase::Move) {
    std::vector<RefPtr<Listener>> claimers = it->second.claimers;
    for (auto& l : claimers) {
      Impl::TouchRecord* rec = current();
      if (!rec) return;
      auto& cs = rec->claimers;
      auto ci = std::find(cs.begin(), cs.end(), l);
      if (ci == cs.end()) continue;
      if (l->removed_) {
        cs.erase(ci);
      } else if (!holds(l.get())) {
        cs.erase(ci);
        tell(l.get(), snapshot, Phase::Cancel);
      } else {
        tell(l.get(), snapshot, Phase::Move);
      }
    }
    return;
  }
  // The end: each claimer leaves the record before it is told, so it is told once.
  while (Impl::TouchRecord* rec = current()) {
    auto& cs = rec->claimers;
    if (cs.empty()) {
      impl_->touches.erase(id);
      return;
    }
    RefPtr<Listener> l = cs.front();
    cs.erase(cs.begin());
    if (l->removed_) continue;
    tell(l.get(), snapshot, holds(l.get()) ? phase : Phase::Cancel);
  }
}

void EventDispatcher::touchMove(int id, Vec2 p) { deliver(id, p, Phase::Move); }
void EventDispatcher::touchUp(int id, Vec2 p) { deliver(id, p, Phase::End); }
void EventDispatcher::touchCancel(int id, Vec2 p) { deliver(id, p, Phase::Cancel); }

void EventDispatcher::cancelAllTouches() {
  std::vector<std::pair<int, Vec2>> ids;
  for (auto& [id, rec] : impl_->touches) ids.emplace_back(id, rec.touch.location);
  for (auto& [id, p] : ids) deliver(id, p, Phase::Cancel);
}


template <class Drop>
void EventDispatcher::cancelClaims(Drop drop) {
  // One claim at a time, taken out of its record before it is told: the handler may remove
  // nodes, end touches or claim anew, and every claim is still told once.
  for (;;) {
    RefPtr<Listener> l;
    Touch t;
    for (auto& [id, rec] : impl_->touches) {
      auto& cs = rec.claimers;
      cs.erase(std::remove_if(cs.begin(), cs.end(), [](auto& c) { return c->removed_; }), cs.end());
      auto ci = std::find_if(cs.begin(), cs.end(), [&](auto& c) { return drop(c.get()); });
      if (ci == cs.end()) continue;
      l = *ci;
      t = rec.touch;
      cs.erase(ci);
      break;
    }
    if (!l) return;
    tell(l.get(), t, Phase::Cancel);
  }
}

void EventDispatcher::cancelTouchesIn(const InputNode* root) {
  if (!root || impl_->touches.empty()) return;
  cancelClaims([root](const Listener* l) {
    for (const InputNode* n = l->node_; n; n = n->inputParent())
      if (n == root) return true;
    return false;
  });
}

void EventDispatcher::sweep() {
  if (impl_->touches.empty()) return;
  cancelClaims([this](const Listener* l) { return !holds(l); });
}

size_t EventDispatcher::claimedTouchCount() const {
  size_t n = 0;
  for (auto& [id, rec] : impl_->touches) {
    for (auto& l : rec.claimers)
      if (!l->removed_) {
        ++n;
        break;
      }
  }
  return n;
}

void EventDispatcher::keyDown(int code) {
  if (!enabled_) return;
  for (auto& lp : impl_->ordered(screen_ ? screen_() : nullptr)) {
    if (lp->kind_ != Listener::Kind::Key) continue;
    auto* kl = static_cast<KeyListener*>(lp.get());
    if (!isOpen(kl) || !kl->onPressed) continue;
    kl->onPressed(code);
    if (!enabled_) return;
  }
}

void EventDispatcher::keyUp(int code) {
  if (!enabled_) return;
  for (auto& lp : impl_->ordered(screen_ ? screen_() : nullptr)) {
    if (lp->kind_ != Listener::Kind::Key) continue;
    auto* kl = static_cast<KeyListener*>(lp.get());
    if (!isOpen(kl) || !kl->onReleased) continue;
    kl->onReleased(code);
    if (!enabled_) return;
  }
}

size_t EventDispatcher::listenerCount() const { return impl_->all.size(); }

void EventDispatcher::clear() {
  std::vector<RefPtr<Listener>> all = std::move(impl_->all);
  impl_->all.clear();
  for (auto& l : all) {
    l->removed_ = true;
    l->node_ = nullptr;
  }
  impl_->byNode.clear();
  impl_->unattached.clear();
  impl_->touches.clear();
}

}  // namespace eng
