// Touch and key dispatch in front-to-back drawing order of the running scene.
//
// Safety during dispatch: each event works on a snapshot of the listeners (held by RefPtr),
// so a listener added during dispatch first hears the next event, and one removed during
// dispatch is marked and skipped at once. A listener never touches its node after removal.
#include "engine/input/Events.h"

#include <algorithm>
#include <map>
#include <unordered_map>

#include "engine/scene/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"

namespace eng {

RefPtr<TouchListener> TouchListener::create() { return make<TouchListener>(); }
RefPtr<MultiTouchListener> MultiTouchListener::create() { return make<MultiTouchListener>(); }
RefPtr<KeyListener> KeyListener::create() { return make<KeyListener>(); }

struct EventDispatcher::Impl {
  std::vector<RefPtr<Listener>> all;  // registration order
  std::unordered_map<Node*, std::vector<Listener*>> byNode;
  std::vector<Listener*> unattached;  // no node: heard after every node's listeners
  size_t multiCount = 0;              // registered multi-touch listeners (moves skip the walk when 0)

  struct TouchRecord {
    Touch touch;
    std::vector<RefPtr<TouchListener>> claimers;
    bool swallowed = false;
  };
  std::map<int, TouchRecord> touches;

  void collect(Node* n, std::vector<Listener*>& out) const {
    const auto& children = n->children();
    // Usually the list is in drawing order already and the sort can be skipped.
    bool inOrder = true;
    for (size_t k = 1; k < children.size() && inOrder; ++k)
      inOrder = !Node::drawsAfter(children[k - 1].get(), children[k].get());
    std::vector<Node*> sorted;
    if (!inOrder) sorted = n->sortedChildren();
    size_t count = children.size();
    auto kid = [&](size_t k) { return inOrder ? children[k].get() : sorted[k]; };
    size_t i = 0;
    for (; i < count && kid(i)->zOrder() < 0; ++i) collect(kid(i), out);
    auto it = byNode.find(n);
    if (it != byNode.end()) {
      // Within one node the later listener is the nearer one, as it would be drawn later.
      for (auto li = it->second.rbegin(); li != it->second.rend(); ++li) out.push_back(*li);
    }
    for (; i < count; ++i) collect(kid(i), out);
  }

  // Listeners front to back, held for the duration of one event.
  std::vector<RefPtr<Listener>> ordered() const {
    std::vector<Listener*> backToFront;
    if (Scene* s = Director::instance().runningScene()) {
      if (!byNode.empty()) collect(s, backToFront);
    }
    std::vector<RefPtr<Listener>> out;
    out.reserve(backToFront.size() + unattached.size());
    for (auto it = backToFront.rbegin(); it != backToFront.rend(); ++it) out.emplace_back(*it);
    for (Listener* l : unattached) out.emplace_back(l);
    return out;
  }
};

EventDispatcher::EventDispatcher() : impl_(std::make_unique<Impl>()) {}
EventDispatcher::~EventDispatcher() = default;

void EventDispatcher::add(Listener* l, Node* node) {
  if (!l) return;
  auto& a = impl_->all;
  if (std::find_if(a.begin(), a.end(), [l](auto& p) { return p.get() == l; }) != a.end())
    remove(l);  // attaching again moves it
  l->removed_ = false;
  l->node_ = node;
  impl_->all.emplace_back(l);
  if (l->kind_ == Listener::Kind::MultiTouch) ++impl_->multiCount;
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
  auto end = std::remove_if(a.begin(), a.end(), [l](auto& p) { return p.get() == l; });
  if (end != a.end() && l->kind_ == Listener::Kind::MultiTouch) --impl_->multiCount;
  a.erase(end, a.end());
}

void EventDispatcher::removeForNode(Node* node) {
  if (!node) return;
  auto it = impl_->byNode.find(node);
  if (it == impl_->byNode.end()) return;
  std::vector<Listener*> ls = it->second;
  for (Listener* l : ls) remove(l);
}

void EventDispatcher::touchDown(int id, Vec2 p) {
  if (impl_->touches.count(id)) deliver(id, impl_->touches[id].touch.location, 2);  // a lost up
  auto& rec = impl_->touches[id];
  rec = Impl::TouchRecord{};
  rec.touch.id = id;
  rec.touch.location = rec.touch.previous = rec.touch.start = p;
  if (!enabled_) return;
  std::vector<RefPtr<Listener>> ls = impl_->ordered();
  std::vector<RefPtr<MultiTouchListener>> multis;
  for (auto& lp : ls) {
    Listener* l = lp.get();
    if (l->kind_ == Listener::Kind::MultiTouch) {
      multis.emplace_back(static_cast<MultiTouchListener*>(l));
      continue;
    }
    if (l->kind_ != Listener::Kind::Touch) continue;
    auto* tl = static_cast<TouchListener*>(l);
    if (!isOpen(tl) || !tl->onBegan) continue;
    Touch t = rec.touch;
    bool claimed = tl->onBegan(t);
    // The handler may have ended this very touch (or everything) by now.
    auto it = impl_->touches.find(id);
    if (it == impl_->touches.end()) return;
    if (claimed && !tl->removed_) {
      it->second.claimers.emplace_back(tl);
      if (tl->swallow_) {
        it->second.swallowed = true;
        break;
      }
    }
  }
  auto it = impl_->touches.find(id);
  if (it == impl_->touches.end() || it->second.swallowed) return;
  for (auto& ml : multis) {
    if (!isOpen(ml.get()) || !ml->onBegan) continue;
    Touch t = it->second.touch;
    std::vector<Touch*> v{&t};
    ml->onBegan(v);
    it = impl_->touches.find(id);
    if (it == impl_->touches.end()) return;
  }
}

bool EventDispatcher::isOpen(const Listener* l) const {
  if (!l || l->removed_ || !l->enabled_) return false;
  if (!l->node_) {
    return std::find(impl_->unattached.begin(), impl_->unattached.end(), l) != impl_->unattached.end();
  }
  return l->node_->isRunning() && !l->node_->isEffectivelyPaused();
}

void EventDispatcher::deliver(int id, Vec2 p, int phase) {
  auto it = impl_->touches.find(id);
  if (it == impl_->touches.end()) return;
  Touch& rt = it->second.touch;
  rt.previous = rt.location;
  rt.location = p;
  Touch snapshot = rt;
  std::vector<RefPtr<TouchListener>> claimers = it->second.claimers;
  bool swallowed = it->second.swallowed;
  bool last = phase != 0;
  if (last) impl_->touches.erase(it);  // ended: a new down with the same id starts afresh
  if (!enabled_ && phase != 3) return;
  for (auto& tl : claimers) {
    if (!isOpen(tl.get())) continue;
    Touch t = snapshot;
    if (phase == 0 && tl->onMoved) tl->onMoved(t);
    if (phase == 1 && tl->onEnded) tl->onEnded(t);
    if ((phase == 2 || phase == 3) && tl->onCancelled) tl->onCancelled(t);
  }
  if (swallowed || phase == 3) return;
  if (!enabled_ || impl_->multiCount == 0) return;
  std::vector<RefPtr<Listener>> ls = impl_->ordered();
  for (auto& lp : ls) {
    if (lp->kind_ != Listener::Kind::MultiTouch) continue;
    auto* ml = static_cast<MultiTouchListener*>(lp.get());
    if (!isOpen(ml)) continue;
    Touch t = snapshot;
    std::vector<Touch*> v{&t};
    if (phase == 0 && ml->onMoved) ml->onMoved(v);
    if (phase == 1 && ml->onEnded) ml->onEnded(v);
    if (phase == 2 && ml->onCancelled) ml->onCancelled(v);
  }
}

void EventDispatcher::touchMove(int id, Vec2 p) { deliver(id, p, 0); }
void EventDispatcher::touchUp(int id, Vec2 p) { deliver(id, p, 1); }
void EventDispatcher::touchCancel(int id, Vec2 p) { deliver(id, p, 2); }

void EventDispatcher::cancelAllTouches() {
  std::vector<std::pair<int, Vec2>> ids;
  for (auto& [id, rec] : impl_->touches) ids.emplace_back(id, rec.touch.location);
  // Phase 3: a cancel the engine itself decides on; claimers hear it even with input off.
  for (auto& [id, p] : ids) deliver(id, p, 3);
}

void EventDispatcher::keyDown(int code) {
  if (!enabled_) return;
  for (auto& lp : impl_->ordered()) {
    if (lp->kind_ != Listener::Kind::Key) continue;
    auto* kl = static_cast<KeyListener*>(lp.get());
    if (!isOpen(kl) || !kl->onPressed) continue;
    kl->onPressed(code);
    if (!enabled_) return;
  }
}

void EventDispatcher::keyUp(int code) {
  if (!enabled_) return;
  for (auto& lp : impl_->ordered()) {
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
  impl_->multiCount = 0;
}

}  // namespace eng
