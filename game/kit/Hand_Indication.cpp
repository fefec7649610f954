/*
 * Points the player at places on the screen with four sprites that are built once and then reused.
 * A motion method sets up its mark and gives it one action sequence that waits, makes the mark
 * visible, repeats a cycle and, except after a tap, parks it again. The hand and ring methods
 * first hide their mark, so a new hand motion replaces the one still running. The marks share no
 * state, so the hand, a ring and the arrow can run at the same time.
 */
#include "game/kit/Hand_Indication.h"

#include "game/app/Globals.h"

using namespace eng;

namespace {

// Where a hidden mark waits, far outside the screen.
const Vec2 kParked(10000, 10000);

// A fade of zero length, so that a change of opacity can stand as a step inside a sequence.
ActionPtr opacityNow(int o) { return act::fadeTo(0, o); }

// The smaller size of a pulse: worked out in double, as the scenes' figures were tuned that way.
float reduced(float scale) { return float(double(scale) - 0.1); }

// Opacity drops before the move, so the jump to the parking place is not seen.
ActionPtr parkAfter() { return act::sequence({opacityNow(0), act::place(kParked)}); }

}  // namespace

Hand_Indication::Hand_Indication() {
  auto hand = Sprite::create("Hand_indication.png");
  Hand = hand.get();
  Hand->setScale(0, 0);
  // The anchor puts a spot near the edge of the picture, not its centre, on the points passed to
  // the motions; it is also the spot the tap scales about.
  Hand->setAnchor(Vec2(0.6f, 1.0f));
  Hand->setPosition(kParked);
  Hand->setOpacity(0);
  addChild(hand.get(), 0);

  auto ring1 = Sprite::create("Round_Indication.png");
  Round1 = ring1.get();
  Round1->setScale(Item_Scale, Item_Scale);
  Round1->setPosition(kParked);
  Round1->setOpacity(0);
  addChild(ring1.get(), 0);

  auto ring2 = Sprite::create();
  // Unlike the other marks this one is created without a picture file, and at scale 0.
  Round2 = ring2.get();
  Round2->setScale(0, 0);
  Round2->setPosition(kParked);
  Round2->setOpacity(0);
  addChild(ring2.get(), 0);

  auto arrow = Sprite::create("Arrow_Indication.png");
  Arrow1 = arrow.get();
  Arrow1->setScale(1.0f);
  Arrow1->setAnchor(Vec2(0.5f, 0));
  Arrow1->setPosition(kParked);
  Arrow1->setVisible(false);
  addChild(arrow.get(), 0);
}

RefPtr<Hand_Indication> Hand_Indication::create() { return make<Hand_Indication>(); }

// ---- hiders ----

namespace {
// Stops a mark and parks it out of sight; the arrow hides by visibility, the others by opacity.
void park(Sprite* mark, bool byVisibility) {
  // Stopping comes first: a sequence still in its delay would otherwise show the mark again later.
  // Scale and rotation are left as they were, so the motions set what they need.
  mark->stopAllActions();
  if (byVisibility) mark->setVisible(false);
  else mark->setOpacity(0);
  mark->setPosition(kParked);
}
}  // namespace

void Hand_Indication::HideHand() { park(Hand, false); }
void Hand_Indication::HideRound1() { park(Round1, false); }
void Hand_Indication::HideRound2() { park(Round2, false); }
void Hand_Indication::HideArrow1() { park(Arrow1, true); }

void Hand_Indication::hideAll() {
  HideHand();
  HideRound1();
  HideRound2();
  HideArrow1();
}

// ---- hand motions ----

void Hand_Indication::TowWayMove(Vec2 a, Vec2 b, int rot, float delay, float scale, unsigned repeat) {
  // HideHand leaves the hand transparent, so it can be put at its start before the delay without
  // showing there early.
  HideHand();
  Hand->setRotation(float(rot));
  Hand->setScale(scale);
  Hand->setPosition(a);
  // The hand turns visible once, outside the repeat, because each cycle ends back at a. With a
  // delay of 1 and a repeat of 2 it shows after 1 s, travels for 4 s and is parked at 5 s.
  Hand->runAction(act::sequence({act::delay(delay), opacityNow(255),
                                 act::repeat(act::sequence({act::moveTo(1.0f, b), act::moveTo(1.0f, a)}), repeat),
                                 parkAfter()})
                      .get());
}

void Hand_Indication::TwoMove(Vec2 a, Vec2 b, Vec2 c, int rot, float delay, float scale, unsigned repeat) {
  HideHand();
  Hand->setRotation(float(rot));
  Hand->setScale(scale);
  Hand->setPosition(a);
  // Each round fades out before it returns to a, so the way back is not seen. The fade leaves
  // opacity at 0, which is why 255 has to be set inside the cycle and not once before it.
  auto cycle = act::sequence(
      {opacityNow(255), act::moveTo(1.0f, b), act::moveTo(1.0f, c), act::fadeTo(0.5f, 0), act::place(a)});
  Hand->runAction(act::sequence({act::delay(delay), act::repeat(cycle, repeat), parkAfter()}).get());
}

void Hand_Indication::TapEffect(Vec2 p, float delay, float scale, unsigned repeat, int rot) {
  HideHand();
  Hand->setRotation(float(rot));
  Hand->setScale(scale);
  Hand->setOpacity(0);
  // Each tap ends on the full scale again, so repeats do not shrink the hand: at scale 0.5 it goes
  // to 0.4 and back in 0.6 s.
  auto tap = act::sequence({act::scaleTo(0.3f, reduced(scale)), act::scaleTo(0.3f, scale)});
  // No parking at the end: the hand stays on the spot it tapped.
  Hand->runAction(act::sequence({act::delay(delay), act::place(p), opacityNow(255), act::repeat(tap, repeat)}).get());
}

void Hand_Indication::OneWayMove(Vec2 a, Vec2 b, int rot, float delay, float scale, unsigned repeat) {
  HideHand();
  Hand->setRotation(float(rot));
  Hand->setScale(scale);
  Hand->setPosition(a);
  auto cycle = act::sequence({opacityNow(255), act::moveTo(1.0f, b), act::fadeTo(0.5f, 0), act::place(a)});
  Hand->runAction(act::sequence({act::delay(delay), act::place(a), act::repeat(cycle, repeat), parkAfter()}).get());
}

void Hand_Indication::FourMove(Vec2 a, Vec2 b, Vec2 c, Vec2 d, int rot, float delay, float scale, unsigned repeat) {
  HideHand();
  Hand->setRotation(float(rot));
  Hand->setScale(scale);
  // The hand is already at a when a round starts, so the first move only holds it there for 0.1 s.
  // A round takes 0.1 + 3 x 0.8 + 0.8 = 3.3 s.
  auto cycle = act::sequence({opacityNow(255), act::moveTo(0.1f, a), act::moveTo(0.8f, b), act::moveTo(0.8f, c),
                              act::moveTo(0.8f, d), act::fadeTo(0.8f, 0), act::place(a)});
  Hand->runAction(act::sequence({act::delay(delay), act::place(a), act::repeat(cycle, repeat), parkAfter()}).get());
}

void Hand_Indication::SixMove(Vec2 a, Vec2 b, Vec2 c, Vec2 d, Vec2 e, Vec2 f, int rot, float delay, float scale,
                              unsigned repeat) {
  HideHand();
  Hand->setRotation(float(rot));
  Hand->setScale(scale);
  // The same round as FourMove with two more legs, 0.1 + 5 x 0.8 + 0.8 = 4.9 s.
  auto cycle = act::sequence({opacityNow(255), act::moveTo(0.1f, a), act::moveTo(0.8f, b), act::moveTo(0.8f, c),
                              act::moveTo(0.8f, d), act::moveTo(0.8f, e), act::moveTo(0.8f, f),
                              act::fadeTo(0.8f, 0), act::place(a)});
  Hand->runAction(act::sequence({act::delay(delay), act::place(a), act::repeat(cycle, repeat), parkAfter()}).get());
}

void Hand_Indication::Blink(Vec2 p, int rot, float delay, float scale, unsigned repeat) {
  HideHand();
  Hand->setRotation(float(rot));
  Hand->setScale(scale);
  Hand->setPosition(p);
  // Starts from opacity 0 and ends there, so rounds join without a jump.
  auto cycle = act::sequence({act::fadeTo(0.5f, 255), act::fadeTo(0.5f, 0)});
  Hand->runAction(act::sequence({act::delay(delay), act::repeat(cycle, repeat), parkAfter()}).get());
}

// ---- arrow and rings ----

void Hand_Indication::Arrow1Indi(Vec2 p, float delay, float scale, float rot, unsigned repeat, bool sideways) {
  // A running arrow is not stopped here: callers clear it with HideArrow1 first.
  Arrow1->setScale(scale);
  Arrow1->setPosition(p);
  Arrow1->setRotation(rot);
  // Both forms last 0.4 s and end where they began, so the arrow does not drift however often they
  // repeat: 10 to the side and 10 back, or one hop of height 10 with no travel.
  ActionPtr cycle = sideways ? act::sequence({act::moveBy(0.2f, Vec2(10, 0)), act::moveBy(0.2f, Vec2(-10, 0))})
                             : act::jumpBy(0.4f, Vec2(0, 0), 10, 1);
  Arrow1->runAction(
      act::sequence({act::delay(delay), act::show(), act::repeat(cycle, repeat), act::hide(), act::place(kParked)})
          .get());
}

void Hand_Indication::Round1Indi1(Vec2 p, float delay, float scale, unsigned repeat) {
  HideRound1();
  Round1->setPosition(p);
  Round1->setScale(scale);
  // Pulses between the given scale and 0.1 less, and ends each round on the given one.
  auto cycle = act::sequence({act::scaleTo(0.4f, reduced(scale)), act::scaleTo(0.4f, scale)});
  Round1->runAction(
      act::sequence({act::delay(delay), act::fadeTo(0.1f, 255), act::repeat(cycle, repeat), parkAfter()}).get());
}

void Hand_Indication::Round1Indi2(Vec2 p, float delay, unsigned repeat) {
  // This one drives Round2, so it can run beside Round1Indi1 without stopping it.
  HideRound2();
  Round2->setPosition(p);
  // Only the height pulses, between 1.1 and 0.9. The scale is not reset before the start, so the
  // first step runs from whatever was left: 0 on first use.
  auto cycle = act::sequence({act::scaleTo(0.4f, 1.0f, 1.1f), act::scaleTo(0.4f, 1.0f, 0.9f)});
  Round2->runAction(
      act::sequence({act::delay(delay), act::fadeTo(0.1f, 255), act::repeat(cycle, repeat), parkAfter()}).get());
}
