/*
 * Keeps a shuffled list of wish numbers and a cursor into it, and shows the number at the cursor
 * as a picture on a button. The button's name holds open or closed, and its tag holds busy or
 * idle. build() must come before setWishes() and toggle(), which use the button unchecked.
 */
#include "game/room/WishBubble.h"

#include <cstdlib>
#include <string>

#include "engine/base/Clock.h"
#include "game/kit/Effects.h"
#include "game/room/Room_Build.h"

using namespace eng;

namespace room {

void WishBubble::build(Node* catBody, std::function<void(TouchPhase)> onTap) {
  auto bubble = Button::create("");
  bubble->setPressZoom(0);
  bubble->setPosition(67.5f, 380);
  bubble->setAnchor(Vec2(0, 0));
  bubble->setScale(1.5f);
  bubble->setName("CLOSE");
  bubble->setTouchHandler([onTap = std::move(onTap)](Button*, TouchPhase p) { onTap(p); });
  catBody->addChild(bubble.get());
  bubble_ = bubble.get();
}

void WishBubble::setWishes(std::vector<Wish> table) {
  wishes_ = std::move(table);
  for (const Wish& w : wishes_) w.furniture->setTag(kIdle);
  bubble_->setTag(kIdle);
}

// The pointer is into wishes_, so it dangles once setWishes() replaces the table.
const WishBubble::Wish* WishBubble::wishFor(int w) const {
  for (const Wish& x : wishes_)
    if (x.number == w) return &x;
  return nullptr;
}

// ---------------------------------------------------------------- the draw

void WishBubble::clear() {
  list_.clear();
  cursor_ = 0;
}

int WishBubble::getNum(std::vector<int>& candidates) {
  // Reseeded with the current second before every draw: all draws within one second take
  // the same value, so the order depends only on the second the room first shows in.
  srand48(long(wallClockSeconds()));
  const long drawn = lrand48();
  // The list must not be empty, as the remainder would divide by zero. With 1..9 and a drawn value
  // of 20, 20 % 9 = 2 takes 3 and 9 fills its slot; next 20 % 8 = 4 takes 5.
  const size_t i = size_t(drawn) % candidates.size();
  const int result = candidates[i];
  candidates[i] = candidates.back();
  candidates.pop_back();
  list_.push_back(result);
  logf("%d ", result);
  return result;
}

// Appends to the order, so a fresh draw needs clear() first.
void WishBubble::generateRandom(int count) {
  std::vector<int> candidates;
  for (int i = 1; i <= count; ++i) candidates.push_back(i);
  for (int i = 0; i < count; ++i) getNum(candidates);
}

// toggle() steps up to position 8, so an order shorter than nine gives 0 there.
int WishBubble::currentWish() const {
  return cursor_ >= 0 && size_t(cursor_) < list_.size() ? list_[size_t(cursor_)] : 0;
}

void WishBubble::setCurrentWish(int wish) {
  if (cursor_ >= 0 && size_t(cursor_) < list_.size()) list_[size_t(cursor_)] = wish;
}

// ---------------------------------------------------------------- the bubble

bool WishBubble::isOpen() const { return bubble_->name() == "OPEN"; }

bool WishBubble::takesTap() const { return isOpen() && bubble_->tag() == kIdle; }

void WishBubble::toggle() {
  Button* b = bubble_;
  if (b->name() == "CLOSE") {
    // Positions 1..8 in turn: the first number drawn (position 0) is never shown.
    cursor_ = cursor_ == 8 ? 1 : cursor_ + 1;
    b->setName("OPEN");
    const std::string img = numbered("LS_Think_Item_%d.png", currentWish());
    b->loadTextures(img, img);
    // Drops a closing still under way, whose hide would otherwise land on the reopened bubble.
    b->stopAllActions();
    Audio::instance().playEffect("PanelIn.mp3");
    b->runAction(act::sequence({act::show(), act::easeBackOut(act::scaleTo(0.5f, 1.5f)), act::call([b] {
                                  b->setTag(kIdle);
                                  Scale_In_out(b, 0, -1);
                                })})
                     .get());
  } else {
    b->setTag(kIdle);
    // Drops an unfinished opening, whose last call would mark the closed bubble idle.
    b->stopAllActions();
    b->setName("CLOSE");
    Audio::instance().playEffect("PanelOut.mp3");
    b->runAction(act::sequence({act::easeBackIn(act::scaleTo(0.5f, 0)), act::hide()}).get());
  }
}

void WishBubble::grantElsewhere(bool toggleNow) {
  if (toggleNow) toggle();
  // Set after toggle(), because closing marks the bubble idle and would undo it.
  bubble_->setTag(kBusy);
}

}  // namespace room
