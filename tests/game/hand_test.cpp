// The tutorial hand's marks: parking, restarting, finite and endless repeats.
#include "game/kit/Hand_Indication.h"

#include "GameFixture.h"

using namespace eng;

namespace {

// Far outside the screen, where a hidden mark waits. A mark counts as gone when it is back here,
// has no running actions, and shows opacity 0 or, for the arrow, a false visible flag.
const Vec2 kParked(10000, 10000);

// The default tolerance suits marks at rest. Checks on a moving hand pass 6 instead: the legs run
// at 200 and 300 points a second, so a sixtieth of a second shifts the hand by 3.3 to 5 points.
void expectAt(Node* n, Vec2 p, float tol = 0.01f) {
  EXPECT_NEAR(n->position().x, p.x, tol);
  EXPECT_NEAR(n->position().y, p.y, tol);
}

class HandTest : public GameFixture {
 protected:
  // h and scene are locals that end with SetUp, so the raw hand pointer stays good only while the
  // running scene keeps the node as its child.
  void SetUp() override {
    GameFixture::SetUp();
    auto scene = Scene::create();
    auto h = Hand_Indication::create();
    hand = h.get();
    scene->addChild(h.get(), 3);
    run(scene);
  }
  Hand_Indication* hand = nullptr;
};

TEST_F(HandTest, BuiltWithEveryMarkParkedAndUnseen) {
  expectAt(hand->handSprite, kParked);
  EXPECT_EQ(hand->handSprite->opacity(), 0);
  EXPECT_FLOAT_EQ(hand->handSprite->scaleX(), 0);
  EXPECT_FLOAT_EQ(hand->handSprite->anchor().x, 0.6f);
  EXPECT_FLOAT_EQ(hand->handSprite->anchor().y, 1.0f);
  expectAt(hand->round1, kParked);
  EXPECT_EQ(hand->round1->opacity(), 0);
  EXPECT_FLOAT_EQ(hand->round1->scaleX(), Item_Scale);
  expectAt(hand->round2, kParked);
  EXPECT_EQ(hand->round2->opacity(), 0);
  expectAt(hand->arrow1, kParked);
  // The arrow is hidden by its visible flag, while the hand and the rings use opacity 0.
  EXPECT_FALSE(hand->arrow1->visible());
  EXPECT_FLOAT_EQ(hand->arrow1->anchor().y, 0);
}

TEST_F(HandTest, HideHandDuringTwoMoveParksAtOnceAndTheNextStartsFromItsFirstPoint) {
  const Vec2 a(100, 100), b(300, 100), c(300, 400);
  // unsigned(-1) asks for endless repeats, so the motion cannot end by itself and the stop below
  // is HideHand's doing.
  hand->TwoMove(a, b, c, 20, 0, 0.4f, unsigned(-1));
  step(1.5);  // half way from b to c
  expectAt(hand->handSprite, Vec2(300, 250), 6);
  EXPECT_EQ(hand->handSprite->opacity(), 255);
  EXPECT_FLOAT_EQ(hand->handSprite->rotation(), 20);
  EXPECT_FLOAT_EQ(hand->handSprite->scaleX(), 0.4f);

  hand->HideHand();
  expectAt(hand->handSprite, kParked);
  EXPECT_EQ(hand->handSprite->opacity(), 0);
  // Moving the hand away is not enough: an action left running would set its position again on the
  // next step.
  EXPECT_EQ(hand->handSprite->numberOfRunningActions(), 0);
  step(1.0);  // nothing left to move it back
  expectAt(hand->handSprite, kParked);

  hand->TwoMove(a, b, c, 0, 0, 0.4f, unsigned(-1));
  // Checked with no step in between: starting the motion puts the hand on its first point at once.
  expectAt(hand->handSprite, a);
  step(0.5);  // half way from a to b: the first leg again, not the rest of the old one
  expectAt(hand->handSprite, Vec2(200, 100), 6);
  EXPECT_EQ(hand->handSprite->opacity(), 255);
}

TEST_F(HandTest, TwoMoveCycleFadesAndJumpsBackToTheStart) {
  const Vec2 a(100, 100), b(300, 100), c(300, 400);
  // Timeline: 0.5 s delay, 1 s to b, 1 s to c, 0.5 s fade. A cycle is 2.5 s, so two end at 0.5 + 2
  // * 2.5 = 5.5 s, and the last check reads at 5.7 s.
  hand->TwoMove(a, b, c, 0, 0.5f, 0.4f, 2);
  step(0.25);  // waiting at the start, not yet shown
  expectAt(hand->handSprite, a);
  EXPECT_EQ(hand->handSprite->opacity(), 0);
  step(0.25 + 2.0 + 0.25);  // fading at c
  expectAt(hand->handSprite, c);
  EXPECT_GT(hand->handSprite->opacity(), 0);
  EXPECT_LT(hand->handSprite->opacity(), 255);
  // The clock is now at 3.5 s and the second cycle began at 3.0 s, so being half way to b shows
  // that the delay is not repeated.
  step(0.25 + 0.5);  // second cycle, half way to b
  expectAt(hand->handSprite, Vec2(200, 100), 6);
  step(2.0 + 0.2);  // two cycles done: parked
  expectAt(hand->handSprite, kParked);
  EXPECT_EQ(hand->handSprite->opacity(), 0);
  EXPECT_EQ(hand->handSprite->numberOfRunningActions(), 0);
}

TEST_F(HandTest, ArrowWithRepeatThreeMakesThreeJumpsOfPointFourSecondsThenHides) {
  const Vec2 p(400, 300);
  hand->Arrow1Indi(p, 0, 0.5f, 180, 3, false);
  step(1.0 / 60);
  EXPECT_TRUE(hand->arrow1->visible());
  EXPECT_FLOAT_EQ(hand->arrow1->scaleX(), 0.5f);
  EXPECT_FLOAT_EQ(hand->arrow1->rotation(), 180);
  // Peaks at the middle of each 0.4 s jump, back on the spot between them.
  for (double peak : {0.2, 0.6, 1.0}) {
    // Steps to an absolute clock reading, a sixtieth past the peak, so rounding does not add up
    // from jump to jump. This relies on the clock reading about zero when the arrow starts.
    step(peak - Director::instance().time() + 1.0 / 60);
    SCOPED_TRACE(peak);
    EXPECT_NEAR(hand->arrow1->position().y, p.y + 10, 0.2);
    EXPECT_NEAR(hand->arrow1->position().x, p.x, 0.01);
    EXPECT_TRUE(hand->arrow1->visible());
  }
  step(0.2 - 1.0 / 60);  // just before the third jump ends: coming down, still shown
  EXPECT_TRUE(hand->arrow1->visible());
  // A parabola 10 points high over 0.4 s is still 4 * 10 * (1/24) * (23/24), about 1.6 points, up
  // a sixtieth of a second before landing, which the 2.5 bound leaves room for.
  EXPECT_LT(hand->arrow1->position().y, p.y + 2.5);
  step(0.1);
  EXPECT_FALSE(hand->arrow1->visible());
  expectAt(hand->arrow1, kParked);
  EXPECT_EQ(hand->arrow1->numberOfRunningActions(), 0);
}

TEST_F(HandTest, SidewaysArrowSwingsTenPointsRight) {
  const Vec2 p(400, 300);
  hand->Arrow1Indi(p, 0.5f, 0.5f, 0, 1, true);
  step(0.25);
  EXPECT_FALSE(hand->arrow1->visible());  // still in its delay
  // Reaches 0.7 s: the 0.5 s delay plus half of one 0.4 s swing, its farthest point.
  step(0.25 + 0.2);
  EXPECT_TRUE(hand->arrow1->visible());
  EXPECT_NEAR(hand->arrow1->position().x, p.x + 10, 0.3);
  EXPECT_NEAR(hand->arrow1->position().y, p.y, 0.01);
  step(0.25);
  EXPECT_FALSE(hand->arrow1->visible());
  expectAt(hand->arrow1, kParked);
}

TEST_F(HandTest, FiniteTapEffectLeavesTheHandWhereItTapped) {
  const Vec2 p(520, 260);
  hand->TapEffect(p, 0.5f, 0.4f, 2, 15);
  step(0.25);
  EXPECT_EQ(hand->handSprite->opacity(), 0);
  step(0.25 + 0.3);  // first tap pressed in
  expectAt(hand->handSprite, p);
  EXPECT_EQ(hand->handSprite->opacity(), 255);
  // At 0.8 s, 0.3 s into the first tap, the press has taken the scale from the 0.4 passed in down
  // to 0.3.
  EXPECT_NEAR(hand->handSprite->scaleX(), 0.3f, 0.005);
  step(0.9 + 0.5);  // both taps over
  EXPECT_EQ(hand->handSprite->numberOfRunningActions(), 0);
  expectAt(hand->handSprite, p);
  EXPECT_EQ(hand->handSprite->opacity(), 255);
  EXPECT_FLOAT_EQ(hand->handSprite->scaleX(), 0.4f);
  EXPECT_FLOAT_EQ(hand->handSprite->rotation(), 15);
  // Until a hider clears it.
  hand->HideHand();
  expectAt(hand->handSprite, kParked);
  EXPECT_EQ(hand->handSprite->opacity(), 0);
}

TEST_F(HandTest, MinusOneRepeatsUntilHidden) {
  const Vec2 a(100, 100), b(300, 100);
  hand->TowWayMove(a, b, 0, 0, 0.4f, unsigned(-1));
  // A round trip takes 2 s, so 600 s is 300 full cycles and the last 0.5 s is half of a new first
  // leg. Timing drift built up over the cycles would show as a wrong position.
  step(600.5);  // three hundred cycles later, half way to b
  EXPECT_EQ(hand->handSprite->opacity(), 255);
  expectAt(hand->handSprite, Vec2(200, 100), 6);
  hand->HideHand();
  expectAt(hand->handSprite, kParked);
}

TEST_F(HandTest, FiniteMotionsEndParked) {
  const Vec2 a(100, 100), b(200, 100), c(200, 200), d(100, 200), e(150, 250), f(150, 50);
  struct Case {
    const char* name;
    std::function<void()> start;
    double runs;  // seconds the motion needs
  };
  // Each sum starts with the 0.2 s delay. For two repeats, TowWayMove adds two 2 s round trips,
  // OneWayMove two 1.5 s passes and Blink two 1 s blinks.
  Case cases[] = {
      {"TowWayMove", [&] { hand->TowWayMove(a, b, 0, 0.2f, 0.4f, 2); }, 0.2 + 4.0},
      {"OneWayMove", [&] { hand->OneWayMove(a, b, 0, 0.2f, 0.4f, 2); }, 0.2 + 3.0},
      {"FourMove", [&] { hand->FourMove(a, b, c, d, 0, 0.2f, 0.4f, 1); }, 0.2 + 0.1 + 2.4 + 0.8},
      {"SixMove", [&] { hand->SixMove(a, b, c, d, e, f, 0, 0.2f, 0.4f, 1); }, 0.2 + 0.1 + 4.0 + 0.8},
      {"Blink", [&] { hand->Blink(a, 0, 0.2f, 0.4f, 2); }, 0.2 + 2.0},
  };
  for (auto& k : cases) {
    SCOPED_TRACE(k.name);
    k.start();
    // Stopping 0.3 s short catches a motion that parks too early; the 0.4 s step after it ends 0.1
    // s past the due time and catches one that parks late.
    step(k.runs - 0.3);
    EXPECT_GT(hand->handSprite->numberOfRunningActions(), 0);
    EXPECT_NE(hand->handSprite->position().x, kParked.x);
    step(0.4);
    EXPECT_EQ(hand->handSprite->numberOfRunningActions(), 0);
    expectAt(hand->handSprite, kParked);
    EXPECT_EQ(hand->handSprite->opacity(), 0);
  }
}

TEST_F(HandTest, RingsPulseAndPark) {
  const Vec2 p(300, 300);
  hand->Round1Indi1(p, 0, 0.6f, 1);
  hand->Round1Indi2(p + Vec2(10, 0), 0, 1);
  step(0.1 + 0.4);
  EXPECT_EQ(hand->round1->opacity(), 255);
  // Both rings are at their pulse's turning point. The first has shrunk from the 0.6 passed in to
  // 0.5; the second takes no scale argument and is uneven here, 1.0 wide and 1.1 high.
  EXPECT_NEAR(hand->round1->scaleX(), 0.5f, 0.005);
  EXPECT_NEAR(hand->round2->scaleX(), 1.0f, 0.005);
  EXPECT_NEAR(hand->round2->scaleY(), 1.1f, 0.005);
  step(0.4 + 0.1);
  expectAt(hand->round1, kParked);
  expectAt(hand->round2, kParked);
  EXPECT_EQ(hand->round1->opacity(), 0);
  EXPECT_EQ(hand->round2->opacity(), 0);
  // The marks are independent: parking a ring leaves the arrow alone.
  hand->Arrow1Indi(p, 0, 1, 0, unsigned(-1), false);
  hand->HideRound1();
  step(0.1);
  EXPECT_TRUE(hand->arrow1->visible());
}

}  // namespace
