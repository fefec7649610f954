/*
 * Builds four guidance sprites once, in the constructor, and from then on only poses, animates and
 * hides them. A hand motion first hides the hand, which stops what it was running, then sets its
 * pose and runs one sequence: wait, appear, repeat a cycle and, except in TapEffect, vanish and
 * park. All hand motions share one sprite, so a new one replaces the last, while the rings and the
 * arrow run independently of it and of each other.
 */
#include "game/kit/Hand_Indication.h"

#include "game/app/Globals.h"

using namespace eng;

namespace {

// Where a hidden mark waits, far outside the screen.
const Vec2 kParked(10000, 10000);

// A fade of zero length, so that a jump in opacity can stand as a step inside a sequence.
ActionPtr opacityNow(int o) { return act::fadeTo(0, o); }

// The smaller size of a pulse: worked out in double, as the scenes' figures were tuned that way.
float reduced(float scale) { return float(double(scale) - 0.1); }

// Closing step of a sequence: it reaches the hidden state that park() sets at once. Scale and
// rotation stay as they were, which is why each hand motion sets both again.
ActionPtr parkAfter() { return act::sequence({opacityNow(0), act::place(kParked)}); }

}  // namespace

// The members are plain pointers: once the local references go, the layer, as parent, keeps the
// sprites alive.
Hand_Indication::Hand_Indication() {
  auto hand = Sprite::create("Hand_indication.png");
  handSprite = hand.get();
  handSprite->setScale(0, 0);
  // The anchor is the point that the motions place on their targets: 60% across the picture, at
  // its y = 1 edge.
  handSprite->setAnchor(Vec2(0.6f, 1.0f));
  handSprite->setPosition(kParked);
  handSprite->setOpacity(0);
  addChild(hand.get(), 0);

  auto ring1 = Sprite::create("Round_Indication.png");
  round1 = ring1.get();
  round1->setScale(Item_Scale, Item_Scale);
  round1->setPosition(kParked);
  round1->setOpacity(0);
  addChild(ring1.get(), 0);

  auto ring2 = Sprite::create();
  round2 = ring2.get();
  round2->setScale(0, 0);
  round2->setPosition(kParked);
  round2->setOpacity(0);
  addChild(ring2.get(), 0);

  auto arrow = Sprite::create("Arrow_Indication.png");
  arrow1 = arrow.get();
  arrow1->setScale(1.0f);
  arrow1->setAnchor(Vec2(0.5f, 0));
  arrow1->setPosition(kParked);
  // Hidden by visibility with the opacity left full, because Arrow1Indi reveals the arrow with a
  // show step and never fades it in.
  arrow1->setVisible(false);
  addChild(arrow.get(), 0);
}

RefPtr<Hand_Indication> Hand_Indication::create() { return make<Hand_Indication>(); }

// ---- hiders ----

namespace {
// Stops a mark and parks it out of sight; the arrow hides by visibility, the others by opacity.
void park(Sprite* mark, bool byVisibility) {
  // Actions stop first: a move or fade still running would go on changing the position and opacity
  // set below.
  mark->stopAllActions();
  if (byVisibility) mark->setVisible(false);
  else mark->setOpacity(0);
  mark->setPosition(kParked);
}
}  // namespace

void Hand_Indication::HideHand() { park(handSprite, false); }
void Hand_Indication::HideRound1() { park(round1, false); }
void Hand_Indication::HideRound2() { park(round2, false); }
void Hand_Indication::HideArrow1() { park(arrow1, true); }

void Hand_Indication::hideAll() {
  HideHand();
  HideRound1();
  HideRound2();
  HideArrow1();
}

// ---- hand motions ----

void Hand_Indication::TowWayMove(Vec2 a, Vec2 b, int rot, float delay, float scale, unsigned repeat) {
  HideHand();
  handSprite->setRotation(float(rot));
  handSprite->setScale(scale);
  // Set before the delay, yet unseen: HideHand left the opacity at 0, and the sequence raises it
  // only after the wait.
  handSprite->setPosition(a);
  // The hand stays visible between the two points. One repeat takes 2 s, so a delay of 1 and a
  // repeat of 3 park it after 1 + 3 * 2 = 7 s.
  handSprite->runAction(act::sequence({act::delay(delay), opacityNow(255),
                                 act::repeat(act::sequence({act::moveTo(1.0f, b), act::moveTo(1.0f, a)}), repeat),
                                 parkAfter()})
                      .get());
}

void Hand_Indication::TwoMove(Vec2 a, Vec2 b, Vec2 c, int rot, float delay, float scale, unsigned repeat) {
  HideHand();
  handSprite->setRotation(float(rot));
  handSprite->setScale(scale);
  handSprite->setPosition(a);
  // The hand fades out at c and jumps back to a unseen, so the opacity has to be restored inside
  // the cycle, not just once before it. A cycle takes 1 + 1 + 0.5 = 2.5 s.
  auto cycle = act::sequence(
      {opacityNow(255), act::moveTo(1.0f, b), act::moveTo(1.0f, c), act::fadeTo(0.5f, 0), act::place(a)});
  handSprite->runAction(act::sequence({act::delay(delay), act::repeat(cycle, repeat), parkAfter()}).get());
}

// Unlike the sliding motions, the hand stays parked through the delay and is placed on p only when
// the wait is over.
void Hand_Indication::TapEffect(Vec2 p, float delay, float scale, unsigned repeat, int rot) {
  HideHand();
  handSprite->setRotation(float(rot));
  handSprite->setScale(scale);
  handSprite->setOpacity(0);
  // A tap is a dip of 0.1 in scale: with scale 0.8 the hand shrinks to 0.7 and returns to 0.8, in
  // 0.6 s. Ending at the full scale lets the repeats join without a jump.
  auto tap = act::sequence({act::scaleTo(0.3f, reduced(scale)), act::scaleTo(0.3f, scale)});
  // No parking at the end: the hand stays on the spot it tapped.
  handSprite->runAction(act::sequence({act::delay(delay), act::place(p), opacityNow(255), act::repeat(tap, repeat)}).get());
}

void Hand_Indication::OneWayMove(Vec2 a, Vec2 b, int rot, float delay, float scale, unsigned repeat) {
  HideHand();
  handSprite->setRotation(float(rot));
  handSprite->setScale(scale);
  handSprite->setPosition(a);
  // Shows one direction only: the way back is the unseen jump to a after the fade. A cycle takes
  // 1.5 s.
  auto cycle = act::sequence({opacityNow(255), act::moveTo(1.0f, b), act::fadeTo(0.5f, 0), act::place(a)});
  handSprite->runAction(act::sequence({act::delay(delay), act::place(a), act::repeat(cycle, repeat), parkAfter()}).get());
}

void Hand_Indication::FourMove(Vec2 a, Vec2 b, Vec2 c, Vec2 d, int rot, float delay, float scale, unsigned repeat) {
  HideHand();
  handSprite->setRotation(float(rot));
  handSprite->setScale(scale);
  // The hand already stands on a when a cycle begins, put there by the place step before the first
  // and by the closing one after that, so the 0.1 s move to a is just a short pause. A cycle takes
  // 0.1 + 3 * 0.8 + 0.8 = 3.3 s.
  auto cycle = act::sequence({opacityNow(255), act::moveTo(0.1f, a), act::moveTo(0.8f, b), act::moveTo(0.8f, c),
                              act::moveTo(0.8f, d), act::fadeTo(0.8f, 0), act::place(a)});
  handSprite->runAction(act::sequence({act::delay(delay), act::place(a), act::repeat(cycle, repeat), parkAfter()}).get());
}

void Hand_Indication::SixMove(Vec2 a, Vec2 b, Vec2 c, Vec2 d, Vec2 e, Vec2 f, int rot, float delay, float scale,
                              unsigned repeat) {
  HideHand();
  handSprite->setRotation(float(rot));
  handSprite->setScale(scale);
  // The cycle of FourMove with two more stops: 0.1 + 5 * 0.8 + 0.8 = 4.9 s.
  auto cycle = act::sequence({opacityNow(255), act::moveTo(0.1f, a), act::moveTo(0.8f, b), act::moveTo(0.8f, c),
                              act::moveTo(0.8f, d), act::moveTo(0.8f, e), act::moveTo(0.8f, f),
                              act::fadeTo(0.8f, 0), act::place(a)});
  handSprite->runAction(act::sequence({act::delay(delay), act::place(a), act::repeat(cycle, repeat), parkAfter()}).get());
}

void Hand_Indication::Blink(Vec2 p, int rot, float delay, float scale, unsigned repeat) {
  HideHand();
  handSprite->setRotation(float(rot));
  handSprite->setScale(scale);
  handSprite->setPosition(p);
  // Starts and ends at opacity 0, the value HideHand leaves, so the hand needs no separate step to
  // appear. A blink takes 1 s.
  auto cycle = act::sequence({act::fadeTo(0.5f, 255), act::fadeTo(0.5f, 0)});
  handSprite->runAction(act::sequence({act::delay(delay), act::repeat(cycle, repeat), parkAfter()}).get());
}

// ---- arrow and rings ----

void Hand_Indication::Arrow1Indi(Vec2 p, float delay, float scale, float rot, unsigned repeat, bool sideways) {
  // A running arrow is not stopped here: callers clear it with HideArrow1 first.
  arrow1->setScale(scale);
  arrow1->setPosition(p);
  arrow1->setRotation(rot);
  // Both forms take 0.4 s and end where they began, so the arrow does not drift from p however
  // often they repeat.
  ActionPtr cycle = sideways ? act::sequence({act::moveBy(0.2f, Vec2(10, 0)), act::moveBy(0.2f, Vec2(-10, 0))})
                             : act::jumpBy(0.4f, Vec2(0, 0), 10, 1);
  arrow1->runAction(
      act::sequence({act::delay(delay), act::show(), act::repeat(cycle, repeat), act::hide(), act::place(kParked)})
          .get());
}

void Hand_Indication::Round1Indi1(Vec2 p, float delay, float scale, unsigned repeat) {
  HideRound1();
  round1->setPosition(p);
  round1->setScale(scale);
  // The same dip of 0.1 as a tap, but slower: 0.8 s a pulse.
  auto cycle = act::sequence({act::scaleTo(0.4f, reduced(scale)), act::scaleTo(0.4f, scale)});
  round1->runAction(
      act::sequence({act::delay(delay), act::fadeTo(0.1f, 255), act::repeat(cycle, repeat), parkAfter()}).get());
}

void Hand_Indication::Round1Indi2(Vec2 p, float delay, unsigned repeat) {
  HideRound2();
  round2->setPosition(p);
  // Only the height pulses, between 1.1 and 0.9. Hiding does not reset the scale, so the first
  // step grows from whatever was left: 0 after construction, a later size after an earlier run.
  auto cycle = act::sequence({act::scaleTo(0.4f, 1.0f, 1.1f), act::scaleTo(0.4f, 1.0f, 0.9f)});
  round2->runAction(
      act::sequence({act::delay(delay), act::fadeTo(0.1f, 255), act::repeat(cycle, repeat), parkAfter()}).get());
}
