// Widgets: Button, ScrollView, MenuItem, Menu and Label.
#include "engine/ui/Widgets.h"

#include <algorithm>
#include <cmath>

#include "engine/input/Events.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"

namespace eng {

namespace {

// How far a finger must travel over a button inside a scroll view before it becomes a drag.
constexpr float kDragThreshold = 10.f;
// How long a released over-scroll takes to settle back.
constexpr float kBounceBackTime = 0.3f;

// The caller owns one reference to the result and must release it. An empty name or a failed load
// gives null, which the drawing code accepts as no picture.
Texture* loadRetained(const std::string& file) {
  if (file.empty()) return nullptr;
  Texture* t = TextureCache::instance().load(file);
  if (t) t->retain();
  return t;
}

// The slot takes over the reference that t already carries, so nothing is retained here. Callers
// load the new texture before the old one is released, so reloading the same file cannot drop its
// last reference in between.
void swapTexture(Texture*& slot, Texture* t) {
  if (slot) slot->release();
  slot = t;
}

// Takes the point back through the inverse of the node's world transform and tests it against the
// untransformed content rectangle, so rotated and scaled nodes need no special case.
bool localHit(const Node* n, Vec2 world) {
  // A node collapsed to nothing (scale 0 on it or an ancestor: a closed board) covers no
  // point, though its transform cannot be inverted to say so.
  Affine w = n->toWorld();
  if (w.a * w.d - w.b * w.c == 0) return false;
  Size s = n->contentSize();
  return Rect(0, 0, s.width, s.height).contains(w.inverse().apply(world));
}

// A null texture or an empty size draws nothing, so the widgets can pass whatever they hold
// without checking it first.
void submitSprite(Renderer& r, Texture* tex, const Affine& world, Size size, Color3 c, int opacity) {
  if (!tex || !r.draws() || size.width <= 0 || size.height <= 0) return;
  r.submit(tex, makeQuad(world, size.width, size.height, c, opacity, false, false), BlendFunc{});
}

// onEnter runs again when a node comes back to the scene; a listener that still has a node is not
// added a second time.
void attach(TouchListener* l, Node* n) {
  if (l && !l->node()) Director::instance().events().add(l, n);
}
}  // namespace

// ---- Widget ----

bool Widget::interactive() const {
  // A hidden ancestor of whatever kind blocks touches, and so does a disabled one if it is a
  // Widget. Plain nodes count by their visibility alone.
  for (const Node* n = this; n; n = n->parent()) {
    if (!n->visible()) return false;
    if (auto* w = dynamic_cast<const Widget*>(n); w && !w->enabled_) return false;
  }
  return true;
}

void Widget::cleanup() { Node::cleanup(); }

// ---- Button ----

RefPtr<Button> Button::create(const std::string& normal, const std::string& pressed, const std::string& disabled) {
  RefPtr<Button> b = make<Button>();
  b->loadTextures(normal, pressed, disabled);
  return b;
}

Button::Button() {
  anchor_ = {0.5f, 0.5f};
  listener_ = TouchListener::create();
  listener_->setSwallow(true);
  listener_->onBegan = [this](Touch& t) {
    // Holds a reference to the end of the callback, because the handler may remove the button and
    // drop the last other one.
    RefPtr<Button> self(this);
    // One finger at a time: a second one goes to what lies behind.
    if (touchId_ >= 0 || !interactive() || !hit(t.location)) return false;
    transferred_ = false;
    began_ = moved_ = t.location;
    press(true);
    // The view is remembered for the whole touch, so the end or cancel reaches the view that saw
    // the beginning even if the button has since moved to another parent.
    touchView_ = enclosingScrollView();
    touchId_ = t.id;
    // The result is not needed: for Began the view just starts watching the finger and returns
    // false. Whether it takes the touch over is settled by the later moves.
    if (touchView_) touchView_->interceptChildTouch(TouchPhase::Began, t);
    if (handler_) handler_(this, TouchPhase::Began);
    return true;
  };
  listener_->onMoved = [this](Touch& t) {
    RefPtr<Button> self(this);
    moved_ = t.location;
    // Moves go to the view only while the button is still inside it.
    ScrollView* sv = enclosingScrollView() == touchView_.get() ? touchView_.get() : nullptr;
    if (transferred_) {
      if (sv) sv->interceptChildTouch(TouchPhase::Moved, t);
      return;
    }
    if (sv && sv->interceptChildTouch(TouchPhase::Moved, t)) {
      // The finger is dragging the list, not pressing this button.
      transferred_ = true;
      press(false);
      if (handler_) handler_(this, TouchPhase::Canceled);
      return;
    }
    // Sliding off the button lifts it and sliding back presses it again, as long as the view has
    // not taken the touch over.
    press(hit(t.location));
    if (handler_) handler_(this, TouchPhase::Moved);
  };
  listener_->onEnded = [this](Touch& t) {
    RefPtr<Button> self(this);
    ended_ = t.location;
    touchId_ = -1;
    // The reference leaves touchView_ before the view is told, so a cleanup() set off by the
    // view's events does not end the same drag twice.
    if (RefPtr<ScrollView> sv = std::move(touchView_)) sv->interceptChildTouch(TouchPhase::Ended, t);
    // The handler already got Canceled when the view took over, so it hears nothing more about
    // this touch.
    if (transferred_) {
      transferred_ = false;
      return;
    }
    // A release on the button reports Ended, one outside it Canceled, so a handler can treat Ended
    // as the click.
    bool inside = hit(t.location);
    press(false);
    if (handler_) handler_(this, inside ? TouchPhase::Ended : TouchPhase::Canceled);
  };
  listener_->onCancelled = [this](Touch& t) {
    RefPtr<Button> self(this);
    ended_ = t.location;
    touchId_ = -1;
    if (RefPtr<ScrollView> sv = std::move(touchView_)) sv->interceptChildTouch(TouchPhase::Canceled, t);
    if (transferred_) {
      transferred_ = false;
      return;
    }
    press(false);
    if (handler_) handler_(this, TouchPhase::Canceled);
  };
}

void Button::cleanup() {
  // Removed mid-touch: end the view's drag for it (this also breaks the button-view cycle).
  if (RefPtr<ScrollView> sv = std::move(touchView_)) {
    // There is no event at hand here, so a touch is rebuilt from the stored points. Its id has to
    // be the one the drag began with, or dragEnd() ignores it.
    Touch t;
    t.id = touchId_;
    t.location = t.previous = moved_;
    t.start = began_;
    sv->interceptChildTouch(TouchPhase::Canceled, t);
  }
  // Without this a button removed mid-touch and added again would refuse new touches, since
  // onBegan takes one only while touchId_ is negative.
  touchId_ = -1;
  Widget::cleanup();
}

Button::~Button() {
  if (normalTex_) normalTex_->release();
  if (pressedTex_) pressedTex_->release();
  if (disabledTex_) disabledTex_->release();
}

// The size comes from the normal picture alone. If that one is missing the size is zero and
// nothing is drawn, even when the pressed or disabled picture did load.
void Button::loadTextures(const std::string& normal, const std::string& pressed, const std::string& disabled) {
  normal_ = normal;
  pressed_ = pressed;
  disabled_ = disabled;
  swapTexture(normalTex_, loadRetained(normal));
  swapTexture(pressedTex_, loadRetained(pressed));
  swapTexture(disabledTex_, loadRetained(disabled));
  setContentSize(normalTex_ ? Size(float(normalTex_->width), float(normalTex_->height)) : Size());
}

void Button::setSwallowTouches(bool s) {
  swallow_ = s;
  listener_->setSwallow(s);
}

void Button::onEnter() {
  Node::onEnter();
  attach(listener_.get(), this);
}

bool Button::hit(Vec2 world) const {
  if (!localHit(this, world)) return false;
  // A button scrolled out of a clipping view cannot be touched where it is not shown.
  for (const Node* n = parent(); n; n = n->parent()) {
    if (auto* sv = dynamic_cast<const ScrollView*>(n); sv && sv->clippingEnabled() && !localHit(sv, world))
      return false;
  }
  return true;
}

void Button::press(bool on) { down_ = on; }

// Finds the nearest view going up. With one view nested in another, the outer one is not told
// about the button's touches.
ScrollView* Button::enclosingScrollView() const {
  for (Node* n = parent(); n; n = n->parent())
    if (auto* sv = dynamic_cast<ScrollView*>(n)) return sv;
  return nullptr;
}

void Button::draw(Renderer& r, const Affine& world, int opacity) {
  if (!r.draws()) return;
  // Disabled goes before pressed, and a state whose picture is missing falls back to the normal
  // one.
  Texture* tex = normalTex_;
  if (!enabled_ && disabledTex_)
    tex = disabledTex_;
  else if (down_ && pressedTex_)
    tex = pressedTex_;
  Affine m = world;
  if (down_ && pressZoom_ != 0) {
    // The picture grows about its centre; the node's own scale (and hit area) stay.
    float z = 1 + pressZoom_;
    // Scaling by z and then shifting by c - z * c leaves the centre c where it was. For a width of
    // 100 and a pressZoom_ of 0.1, cx is 50 and tx is 50 - 55 = -5, so the picture spans -5 to
    // 105.
    float cx = contentSize_.width * 0.5f, cy = contentSize_.height * 0.5f;
    Affine zoom;
    zoom.a = zoom.d = z;
    zoom.tx = cx - z * cx;
    zoom.ty = cy - z * cy;
    m = world * zoom;
  }
  submitSprite(r, tex, m, contentSize_, color_, opacity);
}

// ---- ScrollView ----

RefPtr<ScrollView> ScrollView::create() { return make<ScrollView>(); }

// A finger on the view itself arrives through this listener, one that a Button took arrives
// through interceptChildTouch(). Both end up in dragBegin(), dragMove() and dragEnd(), which share
// one set of drag fields, so a single finger drags at a time.
ScrollView::ScrollView() {
  anchor_ = {0, 0};
  inner_ = Node::create();
  addChild(inner_.get());
  listener_ = TouchListener::create();
  listener_->setSwallow(true);
  listener_->onBegan = [this](Touch& t) {
    if (!interactive() || !localHit(this, t.location)) return false;
    if (dragging_) return false;  // one finger drags at a time
    dragBegin(t);
    return true;
  };
  listener_->onMoved = [this](Touch& t) {
    RefPtr<ScrollView> self(this);
    dragMove(t);
  };
  listener_->onEnded = [this](Touch& t) {
    RefPtr<ScrollView> self(this);
    dragEnd(t);
  };
  listener_->onCancelled = [this](Touch& t) {
    RefPtr<ScrollView> self(this);
    dragEnd(t);
  };
}

ScrollView::~ScrollView() = default;

void ScrollView::onEnter() {
  Node::onEnter();
  // Auto-scrolling and the fading of the bars advance in update(), so both depend on this.
  scheduleUpdate();
  attach(listener_.get(), this);
}

// The inner node is made at least as large as the view, whatever size is asked for.
void ScrollView::setInnerSize(Size s) {
  Size view = contentSize();
  Size oldInner = innerSize();
  Size fitted(std::max(s.width, view.width), std::max(s.height, view.height));
  // Keep the top-left corner of the content where it was.
  Vec2 p = inner_->position();
  // y grows upwards, so the top edge lies at position plus height. Growing from 400 to 600 with y
  // at -100 gives y = -300, and the top stays at 300.
  p.y += oldInner.height - fitted.height;
  // The size must be set before the clamp below, which works out its limits from it.
  inner_->setContentSize(fitted);
  setContainerPosition(clampPosition(p));
}

Size ScrollView::innerSize() const {
  Size view = contentSize(), in = inner_->contentSize();
  return {std::max(view.width, in.width), std::max(view.height, in.height)};
}

// The content may move left and down by as much as it exceeds the view. A view 300 wide with
// content 1000 wide allows x from -700 to 0; content that fits is pinned to 0.
Vec2 ScrollView::clampPosition(Vec2 p) const {
  Size view = contentSize(), in = innerSize();
  float minX = std::min(0.f, view.width - in.width), minY = std::min(0.f, view.height - in.height);
  return {std::clamp(p.x, minX, 0.f), std::clamp(p.y, minY, 0.f)};
}

void ScrollView::emit(ScrollEvent e) {
  if (onEvent_) onEvent_(this, e);
}

// Jumps, auto-scrolls and drags all move the content through here, which is where the movement
// events come from. The position is not clamped, so a bouncing drag can go past an edge; callers
// that must stay inside clamp first.
void ScrollView::setContainerPosition(Vec2 p) {
  Vec2 old = inner_->position();
  // A move to the current place sends no events and does not bring the bars back.
  if (p == old) return;
  inner_->setPosition(p);
  Hold self(this);
  Size view = contentSize(), in = innerSize();
  float minX = std::min(0.f, view.width - in.width), minY = std::min(0.f, view.height - in.height);
  bool horiz = direction_ != ScrollDirection::Vertical, vert = direction_ != ScrollDirection::Horizontal;
  // The exact comparisons work because clampPosition() returns the limits themselves. A drag that
  // leaps from -10 to 5 reports no edge; settling back to 0 does. When the content is no wider
  // than the view both limits are 0, so arriving there reports left and right together.
  if (horiz && p.x != old.x) {
    if (p.x == 0) emit(ScrollEvent::ScrolledToLeft);
    if (p.x == minX) emit(ScrollEvent::ScrolledToRight);
  }
  if (vert && p.y != old.y) {
    if (p.y == minY) emit(ScrollEvent::ScrolledToTop);
    if (p.y == 0) emit(ScrollEvent::ScrolledToBottom);
  }
  // The bar shows whenever the content moves and fades once it rests.
  barShown_ = 1.f;
  barRest_ = 0.f;
  emit(ScrollEvent::Scrolling);
  emit(ScrollEvent::ContainerMoved);
}

// The jumps stop a running scroll first, or the next update() would move the content back onto its
// path.
void ScrollView::jumpToLeft() {
  stopAutoScroll();
  setContainerPosition(clampPosition({0, inner_->position().y}));
}
void ScrollView::jumpToRight() {
  stopAutoScroll();
  setContainerPosition(clampPosition({contentSize().width - innerSize().width, inner_->position().y}));
}
void ScrollView::jumpToTop() {
  stopAutoScroll();
  setContainerPosition(clampPosition({inner_->position().x, contentSize().height - innerSize().height}));
}
void ScrollView::jumpToBottom() {
  stopAutoScroll();
  setContainerPosition(clampPosition({inner_->position().x, 0}));
}
void ScrollView::jumpToPercentHorizontal(float percent) {
  stopAutoScroll();
  // 0 percent is the left end and 100 the right. With a view of 300 and content of 1000, 50
  // percent gives x = -350; values outside 0 to 100 are clamped to the ends.
  float minX = std::min(0.f, contentSize().width - innerSize().width);
  setContainerPosition(clampPosition({minX * percent / 100.f, inner_->position().y}));
}

void ScrollView::scrollToLeft(float time, bool attenuated) {
  scrollToContainerPosition({0, inner_->position().y}, time, attenuated);
}
void ScrollView::scrollToRight(float time, bool attenuated) {
  scrollToContainerPosition({contentSize().width - innerSize().width, inner_->position().y}, time, attenuated);
}
void ScrollView::scrollToTop(float time, bool attenuated) {
  scrollToContainerPosition({inner_->position().x, contentSize().height - innerSize().height}, time, attenuated);
}
void ScrollView::scrollToBottom(float time, bool attenuated) {
  scrollToContainerPosition({inner_->position().x, 0}, time, attenuated);
}
void ScrollView::scrollToPercentHorizontal(float percent, float time, bool attenuated) {
  float minX = std::min(0.f, contentSize().width - innerSize().width);
  scrollToContainerPosition({minX * percent / 100.f, inner_->position().y}, time, attenuated);
}

// With no time to spend, the content lands at once and both end events are sent even if it did not
// move. Otherwise this just records the path for update() to follow. A scroll already running is
// replaced from where it stands, without end events of its own.
void ScrollView::scrollToContainerPosition(Vec2 pos, float time, bool attenuated) {
  Vec2 to = clampPosition(pos);
  if (time <= 0) {
    Hold self(this);
    autoScrolling_ = false;
    setContainerPosition(to);
    emit(ScrollEvent::AutoScrollEnded);
    emit(ScrollEvent::ScrollingEnded);
    return;
  }
  autoScrolling_ = true;
  autoAttenuated_ = attenuated;
  autoTime_ = time;
  autoElapsed_ = 0;
  autoFrom_ = inner_->position();
  autoTo_ = to;
}

// The content stays where it has got to, and no end event is sent.
void ScrollView::stopAutoScroll() { autoScrolling_ = false; }

// Holds until the next dragBegin(). The finger is still tracked, so lifting it ends the drag and
// settles an over-scroll as usual.
void ScrollView::stopDragScroll() { dragStopped_ = true; }

void ScrollView::update(float dt) {
  // The bars rest at full strength for kScrollBarHold, then fade over kScrollBarFade. While a
  // finger is down the clock stands still, and setContainerPosition() restarts it.
  if (barShown_ > 0 && !dragging_) {
    barRest_ += dt;
    if (barRest_ > kScrollBarHold) barShown_ = std::max(0.f, barShown_ - dt / kScrollBarFade);
  }
  if (!autoScrolling_) return;
  RefPtr<ScrollView> self(this);
  autoElapsed_ += dt;
  // The tolerance lets sixty frames of 1/60 s finish a one-second scroll, float sums notwithstanding.
  float f = autoTime_ > 0 && autoElapsed_ < autoTime_ - 1e-4f ? autoElapsed_ / autoTime_ : 1.f;
  // Attenuated: fast at first, settling into place (cubic ease-out).
  float e = autoAttenuated_ ? 1 - (1 - f) * (1 - f) * (1 - f) : f;
  // The last step uses autoTo_ itself rather than a computed sum, so the edge checks in
  // setContainerPosition() match exactly. At half time an attenuated scroll has covered 1 - 0.125
  // = 0.875 of the way: from 0 to -400 it is at -350.
  Vec2 p = f >= 1 ? autoTo_ : autoFrom_ + (autoTo_ - autoFrom_) * e;
  setContainerPosition(p);
  // A handler called during the move may have stopped the scroll, in which case no end events
  // follow.
  if (f >= 1 && autoScrolling_) {
    // Cleared before the events, so that a handler may start the next scroll from them.
    autoScrolling_ = false;
    emit(ScrollEvent::AutoScrollEnded);
    emit(ScrollEvent::ScrollingEnded);
  }
}

void ScrollView::dragBegin(const Touch& t) {
  // Touching the content halts a running auto-scroll where it is, without end events.
  autoScrolling_ = false;
  dragging_ = true;
  dragStopped_ = false;
  dragMoved_ = false;
  takenOver_ = false;
  dragTouch_ = t.id;
  dragLast_ = t.location;
}

void ScrollView::dragMove(const Touch& t) {
  if (!dragging_ || t.id != dragTouch_) return;
  Vec2 d = t.location - dragLast_;
  // Updated even when the move is ignored below, so content that becomes interactive again
  // mid-drag does not jump by the distance missed.
  dragLast_ = t.location;
  // Switched off or hidden mid-drag, the content stays where it is until the finger lifts.
  if (dragStopped_ || !interactive()) return;
  if (direction_ == ScrollDirection::Horizontal) d.y = 0;
  if (direction_ == ScrollDirection::Vertical) d.x = 0;
  if (d.x == 0 && d.y == 0) return;
  // With bounce, a step that would cross a limit is halved as a whole, on both axes. From x = -4 a
  // step of 10 would reach 6, past 0, so the content goes to -4 + 5 = 1.
  Vec2 target = inner_->position() + d;
  if (!bounce_)
    target = clampPosition(target);
  else if (clampPosition(target) != target)
    target = inner_->position() + d * 0.5f;  // past an edge the content follows at half speed
  dragMoved_ = true;
  setContainerPosition(target);
}

void ScrollView::dragEnd(const Touch& t) {
  if (!dragging_ || t.id != dragTouch_) return;
  // The drag is closed before the events go out, so handlers see the view free for a new one.
  dragging_ = false;
  dragTouch_ = -1;
  takenOver_ = false;
  Vec2 p = inner_->position();
  Vec2 c = clampPosition(p);
  if (c != p) {
    // The names tell at which side a gap has opened: content too far right leaves it at the left,
    // content too low leaves it at the top.
    if (p.x > c.x) emit(ScrollEvent::BounceLeft);
    if (p.x < c.x) emit(ScrollEvent::BounceRight);
    if (p.y < c.y) emit(ScrollEvent::BounceTop);
    if (p.y > c.y) emit(ScrollEvent::BounceBottom);
    // ScrollingEnded then comes when the bounce has finished, which is why the other branch sends
    // it only for a drag that needs no settling.
    scrollToContainerPosition(c, kBounceBackTime, true);
  } else if (dragMoved_) {
    emit(ScrollEvent::ScrollingEnded);
  }
}

// Lets a button share its touch with the view around it. True means the view has claimed the
// finger, and the button should drop its press. The view claims it once the finger has gone
// further than kDragThreshold along a direction it scrolls in.
bool ScrollView::interceptChildTouch(TouchPhase phase, const Touch& t) {
  RefPtr<ScrollView> self(this);
  switch (phase) {
    case TouchPhase::Began:
      if (!interactive() || dragging_) return false;
      dragBegin(t);
      return false;
    case TouchPhase::Moved: {
      if (!dragging_ || t.id != dragTouch_) return false;
      if (!takenOver_) {
        if (dragStopped_) return false;
        // Measured from where the touch began, not from the last move, so a slow drag made of tiny
        // steps still adds up to the threshold.
        Vec2 d = t.location - t.start;
        float along = direction_ == ScrollDirection::Horizontal ? std::fabs(d.x)
                      : direction_ == ScrollDirection::Vertical ? std::fabs(d.y)
                                                                 : d.length();
        if (along <= kDragThreshold) {
          // Follows the finger while waiting, so the content does not leap by the whole threshold
          // at takeover. With points at 0, 6 and 12 the drag is claimed at 12 and moves the
          // content by 6.
          dragLast_ = t.location;
          return false;
        }
        takenOver_ = true;
      }
      dragMove(t);
      return true;
    }
    case TouchPhase::Ended:
    case TouchPhase::Canceled: {
      // Read first, because dragEnd() resets it.
      bool was = takenOver_;
      dragEnd(t);
      return was;
    }
  }
  return false;
}

void ScrollView::visit(Renderer& r, const Affine& parentWorld, int parentOpacity) {
  if (!visible_) return;
  Affine world = parentWorld * toParent();
  if (clipping_) r.pushClip(world.applyRect(Rect(0, 0, contentSize_.width, contentSize_.height)));
  Node::visit(r, parentWorld, parentOpacity);
  // Drawn after the children so that the bars lie over the content, and before the clip is popped
  // so that they stay within the view.
  drawScrollBars(r, world);
  if (clipping_) r.popClip();
}

std::vector<Rect> ScrollView::scrollBarRects() const {
  std::vector<Rect> out;
  if (!scrollBar_ || !visible_ || barShown_ <= 0) return out;
  const Size view = contentSize_, in = innerSize();
  const Vec2 at = inner_->position();
  // A thin bar along the bottom (across) and the right (up), as long as the share of the
  // content in view, where that share lies.
  if (direction_ != ScrollDirection::Vertical && in.width > view.width && view.width > 0) {
    float len = std::max(kScrollBarWidth * 2, view.width * view.width / in.width);
    // The clamp keeps the bar at its end during an over-scroll. For a view of 300, content of 1200
    // and x = -450, the bar is 75 long, has 225 to travel, and f = 450 / 900 puts it at 112.5.
    float travel = view.width - len, f = std::clamp(-at.x / (in.width - view.width), 0.f, 1.f);
    out.push_back(Rect(travel * f, kScrollBarMargin, len, kScrollBarWidth));
  }
  if (direction_ != ScrollDirection::Horizontal && in.height > view.height && view.height > 0) {
    float len = std::max(kScrollBarWidth * 2, view.height * view.height / in.height);
    // y 0 is the bottom end of the content; the bar is at the top when the top is in view.
    float travel = view.height - len, f = std::clamp(-at.y / (in.height - view.height), 0.f, 1.f);
    out.push_back(Rect(view.width - kScrollBarMargin - kScrollBarWidth, travel * (1 - f), kScrollBarWidth, len));
  }
  return out;
}

void ScrollView::drawScrollBars(Renderer& r, const Affine& world) {
  // Combines the bar's own strength, the fade and the view's opacity; once this rounds to zero
  // there is nothing to submit.
  const int alpha = int(std::lround(kScrollBarAlpha * barShown_ * float(opacity_) / 255.f));
  if (alpha <= 0) return;
  for (const Rect& b : scrollBarRects()) {
    // Shifts the quad to the bar's corner in the view's own space, so the bars scale and turn with
    // the view.
    Affine at = world * Affine{1, 0, 0, 1, b.origin.x, b.origin.y};
    r.submit(nullptr, makeQuad(at, b.size.width, b.size.height, Color3{40, 40, 40}, alpha, false, false),
             BlendFunc::premultiplied());
  }
}

// ---- MenuItem ----

RefPtr<MenuItem> MenuItem::create(const std::string& normal, const std::string& selected, Callback cb) {
  RefPtr<MenuItem> m = make<MenuItem>();
  m->normal_ = normal;
  m->selected_file_ = selected;
  swapTexture(m->normalTex_, loadRetained(normal));
  swapTexture(m->selectedTex_, loadRetained(selected));
  if (m->normalTex_) m->setContentSize(Size(float(m->normalTex_->width), float(m->normalTex_->height)));
  m->cb_ = std::move(cb);
  return m;
}

MenuItem::MenuItem() { anchor_ = {0.5f, 0.5f}; }

MenuItem::~MenuItem() {
  if (normalTex_) normalTex_->release();
  if (selectedTex_) selectedTex_->release();
}

// A disabled item or one without a callback does nothing, whoever calls this.
void MenuItem::activate() {
  if (!enabled_ || !cb_) return;
  Hold self(this);
  Callback cb = cb_;  // the callback may replace itself
  cb(this);
}

void MenuItem::draw(Renderer& r, const Affine& world, int opacity) {
  // Without a selected picture the item looks the same while it is held.
  Texture* tex = selected_ && selectedTex_ ? selectedTex_ : normalTex_;
  submitSprite(r, tex, world, contentSize_, color_, opacity);
}

// ---- Menu ----

RefPtr<Menu> Menu::create(const std::vector<MenuItem*>& items) {
  RefPtr<Menu> m = make<Menu>();
  for (MenuItem* it : items)
    if (it) m->addChild(it);
  return m;
}

Menu::Menu() {
  anchor_ = {0, 0};
  Size d = Director::instance().designSize();
  contentSize_ = d;
  // With the anchor at the corner, the menu's origin lies at half the design size, so item
  // positions are offsets from that point.
  position_ = {d.width * 0.5f, d.height * 0.5f};
  listener_ = TouchListener::create();
  listener_->setSwallow(true);
  listener_->onBegan = [this](Touch& t) {
    if (!enabled_ || !isVisibleInTree()) return false;
    MenuItem* item = itemAt(t.location);
    // A touch that meets no item is refused, so although the menu is as large as the design area,
    // it does not block what lies behind its gaps.
    if (!item) return false;
    tracked_ = item;
    item->setSelected(true);
    return true;
  };
  listener_->onMoved = [this](Touch& t) {
    // The highlight follows the item first touched: it goes off when the finger leaves and returns
    // with it. Sliding onto a neighbour does not select that one.
    if (tracked_ && tracked_->parent() == this) tracked_->setSelected(itemAt(t.location) == tracked_);
  };
  listener_->onEnded = [this](Touch& t) {
    RefPtr<Menu> self(this);
    MenuItem* item = tracked_;
    // Forgotten before the callback runs, so nothing the callback does meets a touch still being
    // tracked.
    tracked_ = nullptr;
    if (!item || item->parent() != this) return;
    // The callback may remove the item from the menu; this reference keeps it alive until the
    // activation is over.
    RefPtr<MenuItem> keep(item);
    item->setSelected(false);
    // itemAt() passes over hidden and disabled items, so an item switched off while held is not
    // activated on release.
    if (enabled_ && itemAt(t.location) == item) item->activate();
  };
  listener_->onCancelled = [this](Touch&) {
    if (tracked_ && tracked_->parent() == this) tracked_->setSelected(false);
    tracked_ = nullptr;
  };
}

Menu::~Menu() = default;

void Menu::onEnter() {
  Node::onEnter();
  attach(listener_.get(), this);
}

MenuItem* Menu::itemAt(Vec2 world) const {
  // Walked from the end, so where items overlap the one sorted last gets the touch. Hidden and
  // disabled items are skipped and let it through to an item beneath.
  std::vector<Node*> kids = sortedChildren();
  for (auto it = kids.rbegin(); it != kids.rend(); ++it) {
    auto* mi = dynamic_cast<MenuItem*>(*it);
    if (!mi || !mi->visible() || !mi->enabled()) continue;
    if (localHit(mi, world)) return mi;
  }
  return nullptr;
}

// ---- Label ----

RefPtr<Label> Label::create(const std::string& text, const std::string& font, float size) {
  RefPtr<Label> l = make<Label>();
  // Font and size go in before the text, because setString() makes the picture at once.
  l->font_ = font;
  l->size_ = size;
  l->setString(text);
  return l;
}

Label::Label() { anchor_ = {0.5f, 0.5f}; }

Label::~Label() {
  if (tex_) tex_->release();
}

// Refreshing here rather than at the next draw gives the label its new size immediately, so layout
// can use it.
void Label::setString(const std::string& s) {
  text_ = s;
  dirty_ = true;
  refresh(Director::instance().renderer());
}

void Label::refresh(Renderer& r) {
  dirty_ = false;
  // draw() compares this with the renderer it is given and makes the picture again when they
  // differ.
  madeWith_ = &r;
  RefPtr<Texture> t = r.makeText(text_, font_, size_, outlineColor_, outline_);
  if (tex_) tex_->release();
  tex_ = nullptr;
  if (t && t->width > 0 && t->height > 0) {
    tex_ = t.get();
    // The local reference ends with this function, so tex_ needs one of its own, released on the
    // next refresh or in the destructor.
    tex_->retain();
    setContentSize(Size(float(t->width), float(t->height)));
    return;
  }
  // No rasteriser: estimate half an em per character so layout and hit tests still work.
  size_t longest = 0, chars = 0, lines = text_.empty() ? 0 : 1;
  // Counts characters rather than bytes: UTF-8 continuation bytes, which have the form 10xxxxxx,
  // are passed over, so a two-byte letter counts once.
  for (unsigned char c : text_) {
    if (c == '\n') {
      longest = std::max(longest, chars);
      chars = 0;
      ++lines;
    } else if ((c & 0xC0) != 0x80) {
      ++chars;
    }
  }
  // The last line has no newline after it to bring it into the comparison.
  longest = std::max(longest, chars);
  // A five-letter line above a two-letter one at size 20 comes to 5 * 20 * 0.5 = 50 wide and 2 *
  // 20 = 40 high. An empty text has size zero.
  setContentSize(Size(float(longest) * size_ * 0.5f, float(lines) * size_));
}

void Label::draw(Renderer& r, const Affine& world, int opacity) {
  if (!r.draws()) return;
  if (dirty_ || madeWith_ != &r) refresh(r);
  submitSprite(r, tex_, world, contentSize_, color_, opacity);
}

}  // namespace eng
