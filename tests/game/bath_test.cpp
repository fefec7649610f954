// The bath's care steps played with real touches up to the step under test, then the step's
// counting, its bounds and what an abandoned drag leaves behind.
#include <cmath>
#include <string>

#include "GameFixture.h"
#include "game/kit/Build.h"
#include "game/care/Bath_View.h"
#include "game/care/Washbasin_View.h"
#include "game/kit/Hand_Indication.h"

using namespace eng;

namespace {

class BathTest : public GameFixture {
 protected:
  Bath_View* build() {
    auto layer = Bath_View::create();
    run(kit::wrapInScene(layer.get()));
    bath = layer.get();
    return bath;
  }

  void frame() { step(1.0 / 60); }
  void tap(Vec2 p) {
    down(p);
    frame();
    up(p);
    frame();
  }
  // A finger drawn from a to b over n frames and lifted there.
  void drag(Vec2 a, Vec2 b, int n = 12) {
    down(a);
    frame();
    for (int i = 1; i <= n; ++i) {
      move(a + (b - a) * (float(i) / n));
      frame();
    }
    up(b);
    frame();
  }
  Vec2 okButton() const { return bath->decor().okAt(); }
  Vec2 rightArrow() const { return bath->decor().rightAt(); }
  Vec2 petAt() const { return bath->pet().body->position(); }
  Vec2 at(Bath_View::Thing t) const { return bath->thing(t)->position(); }
  // Every decor point opened and its panel closed.
  void openEveryPoint() {
    for (int piece = 1; piece <= care::BathDecor::kPieces; ++piece) {
      tap(bath->decor().pointAt(piece));
      tap(okButton());
    }
  }
  bool everyPointShown(bool shown) const {
    for (int piece = 1; piece <= care::BathDecor::kPieces; ++piece)
      if (bath->decor().pointShown(piece) != shown) return false;
    return true;
  }
  int dropsAt(int opacity) const {
    int n = 0;
    for (int i = 0; i < care::BathFoam::kDrops; ++i) n += bath->foam().dropOpacity(i) == opacity;
    return n;
  }
  static constexpr int kBlobs = care::BathFoam::kBlobs;
  int litFoam() const {
    int n = 0;
    for (int i = 0; i < kBlobs; ++i) n += bath->foam().blobLit(i);
    return n;
  }
  // Rubs: one move, then time for the bar's fill to end.
  void rubUntil(Vec2 a, Vec2 b, int untilStep, int most) {
    for (int i = 0; i < most && bath->Step_No < untilStep; ++i) {
      move(i % 2 ? b : a);
      step(0.25);
    }
  }
  static size_t depth() { return Director::instance().sceneStack().size(); }
  // The id of the first effect started with this file, 0 if none.
  unsigned idOf(const std::string& file) const {
    for (auto& e : events)
      if (e.type == "sound" && e.has("\"file\":\"" + file + "\"")) {
        auto k = e.fields.find("\"id\":");
        return k == std::string::npos ? 0 : unsigned(std::stoul(e.fields.substr(k + 5)));
      }
    return 0;
  }
  bool stoppedId(unsigned id) const {
    for (auto& e : events)
      if (e.type == "sound-stop" && e.has("\"id\":" + std::to_string(id))) return true;
    return false;
  }
  // Where the finger goes so that the sponge above it covers foam blob i.
  Vec2 overBlob(int i) const {
    return bath->foam().blobAt(i, bath) - Vec2(0, 40);
  }

  // Plays the bath with real touches until its step counter reads `target`.
  void playTo(int target) {
    build();
    step(2.0);
    openEveryPoint();
    step(10.5);
    ASSERT_EQ(bath->Step_No, 0);
    if (target == 0) return;

    drag(petAt(), Vec2(560, 240));
    step(0.8);
    ASSERT_EQ(bath->Step_No, 1);
    if (target == 1) return;

    down(at(Bath_View::Thing::Sponge));
    frame();
    for (int pass = 0; pass < 3 && bath->Step_No == 1; ++pass)
      for (int i = 0; i < kBlobs && bath->foam().lit() < kBlobs; ++i) {
        move(overBlob(i));
        frame();
      }
    up(Vec2(500, 300));
    step(0.5);
    ASSERT_EQ(bath->Step_No, 2);
    if (target == 2) return;

    tap(at(Bath_View::Thing::Tap));
    step(6.0);
    ASSERT_EQ(bath->Step_No, 3);
    if (target == 3) return;
    tap(at(Bath_View::Thing::Tap));
    step(0.8);
    ASSERT_EQ(bath->Step_No, 4);
    if (target == 4) return;

    drag(petAt(), Vec2(410, 20));
    step(0.8);
    ASSERT_EQ(bath->Step_No, 5);
    if (target == 5) return;

    down(at(Bath_View::Thing::Towel));
    frame();
    rubUntil(Vec2(380, 20), Vec2(392, 26), 6, 30);
    up(Vec2(380, 20));
    step(0.8);
    ASSERT_EQ(bath->Step_No, 6);
    if (target == 6) return;

    down(at(Bath_View::Thing::Toothbrush));
    frame();
    rubUntil(Vec2(367, 60), Vec2(371, 63), 7, 30);
    up(Vec2(367, 60));
    step(0.8);
    ASSERT_EQ(bath->Step_No, 7);
    if (target == 7) return;

    tap(bath->toilet().lid()->position());
    step(0.3);
    ASSERT_EQ(bath->Step_No, 8);
    if (target == 8) return;

    drag(petAt(), Vec2(950, 250));
    step(4.8);
    ASSERT_EQ(bath->Step_No, 9);
    if (target == 9) return;

    drag(petAt(), Vec2(410, 20));
    step(0.8);
    ASSERT_EQ(bath->Step_No, 10);
    if (target == 10) return;

    down(at(Bath_View::Thing::Plunger));
    frame();
    move(Vec2(1000, 350));
    frame();
    move(Vec2(974, 400));
    step(0.6);
    rubUntil(Vec2(974, 340), Vec2(985, 350), 11, 30);
    up(Vec2(974, 340));
    step(0.8);
    ASSERT_EQ(bath->Step_No, 11);
    if (target == 11) return;

    tap(Vec2(880, 380));
    step(2.5);
    ASSERT_EQ(bath->Step_No, 12);
  }

  Bath_View* bath = nullptr;
};

TEST_F(BathTest, SpongeLightsOneBlobPerMoveAndTheFortyFifthEndsTheStep) {
  playTo(1);
  down(at(Bath_View::Thing::Sponge));
  frame();
  ASSERT_EQ(bath->Tool_Held, 1);
  // The sponge over blob 1 also covers blobs 2 and 3: each move lights only the first unlit one.
  Vec2 spot = overBlob(1);
  int before = litFoam();
  move(spot);
  frame();
  EXPECT_EQ(litFoam(), before + 1);
  move(spot + Vec2(1, 0));
  frame();
  EXPECT_EQ(litFoam(), before + 2);
  // Staying over blobs that are all lit makes no progress.
  for (int i = 0; i < 20; ++i) {
    move(spot + Vec2(float(i % 2), 0));
    frame();
  }
  int settled = litFoam();
  for (int i = 0; i < 5; ++i) {
    move(spot + Vec2(float(i % 2), 0));
    frame();
  }
  EXPECT_EQ(litFoam(), settled);
  EXPECT_EQ(bath->foam().lit(), settled);

  // Light all but one: still scrubbing.
  for (int i = 0; i < kBlobs && bath->foam().lit() < kBlobs - 1; ++i) {
    if (bath->foam().blobLit(i)) continue;
    move(overBlob(i));
    frame();
  }
  ASSERT_EQ(bath->foam().lit(), kBlobs - 1);
  EXPECT_EQ(bath->Tool_Held, 1);
  EXPECT_EQ(bath->Step_No, 1);
  for (int i = 0; i < kBlobs; ++i) {
    if (bath->foam().blobLit(i)) continue;
    mark();
    move(overBlob(i));
    frame();
    break;
  }
  EXPECT_EQ(bath->foam().lit(), kBlobs);
  EXPECT_EQ(bath->Tool_Held, 0);
  EXPECT_TRUE(played("Tool_Exit.mp3"));
  step(0.25);
  EXPECT_EQ(bath->Step_No, 2);
  EXPECT_TRUE(bath->thing(Bath_View::Thing::Sponge)->visible());
  up(Vec2(500, 300));
  frame();
}

TEST_F(BathTest, WhileThePetSitsInTheTubTheTapTheSpongeAndTheShowerDrawOverTheTubsFront) {
  playTo(1);
  // In the water, behind the rim.
  EXPECT_EQ(bath->pet().body->zOrder(), 1);
  EXPECT_TRUE(Node::drawsAfter(bath->thing(Bath_View::Thing::TubFront), bath->pet().body));
  // The tap (steps 2 and 3), the sponge in the finger and the shower are in front of the rim,
  // as they were built.
  EXPECT_TRUE(Node::drawsAfter(bath->thing(Bath_View::Thing::Tap), bath->thing(Bath_View::Thing::TubFront)));
  down(at(Bath_View::Thing::Sponge));
  frame();
  ASSERT_EQ(bath->Tool_Held, 1);
  EXPECT_TRUE(Node::drawsAfter(bath->Drag_Tool, bath->thing(Bath_View::Thing::TubFront)));
  EXPECT_TRUE(Node::drawsAfter(bath->thing(Bath_View::Thing::Shower), bath->thing(Bath_View::Thing::TubFront)));
  up(Vec2(800, 500));
  frame();
}

TEST_F(BathTest, ADropAwayFromTheTubPutsThePetBackAndTheHintReturns) {
  playTo(0);
  drag(petAt(), Vec2(150, 500));
  EXPECT_EQ(bath->Step_No, 0);
  step(0.25);
  EXPECT_NEAR(petAt().x, 399, 0.5);
  EXPECT_NEAR(petAt().y, 98, 0.5);
  EXPECT_EQ(bath->pet().body->tag(), -1);
  // The hand is shown again: it runs its two-leg hint.
  EXPECT_GT(bath->hand()->handSprite->numberOfRunningActions(), 0);
  // And the pet can be taken again.
  drag(petAt(), Vec2(560, 240));
  step(0.8);
  EXPECT_EQ(bath->Step_No, 1);
  EXPECT_EQ(bath->pet().body->tag(), 1);
}

TEST_F(BathTest, PickingThePetOrAToolHidesTheDecorAndPuttingItDownShowsIt) {
  playTo(0);
  tap(bath->decor().pointAt(4));
  ASSERT_TRUE(bath->decor().panelShown());
  down(petAt());
  frame();
  ASSERT_EQ(bath->Tool_Held, 1);
  EXPECT_TRUE(everyPointShown(false));
  EXPECT_FALSE(bath->decor().panelShown());
  up(petAt());
  step(0.3);
  EXPECT_TRUE(everyPointShown(true));
  EXPECT_FALSE(bath->decor().panelShown());

  drag(petAt(), Vec2(560, 240));
  step(0.8);
  ASSERT_EQ(bath->Step_No, 1);
  down(at(Bath_View::Thing::Sponge));
  frame();
  ASSERT_EQ(bath->Tool_Held, 1);
  EXPECT_TRUE(everyPointShown(false));
  up(Vec2(800, 500));
  step(0.3);
  EXPECT_TRUE(everyPointShown(true));
  EXPECT_TRUE(bath->thing(Bath_View::Thing::Sponge)->visible());
}

TEST_F(BathTest, TheTowelCountsOneRubPerFillAndSeventeenFillTheBar) {
  // The fill that makes the bar full ends the step, whether the finger is still down or was
  // lifted right after the last rub: no further pick and move is needed.
  for (bool liftAfterLast : {false, true}) {
    SCOPED_TRACE(liftAfterLast ? "lifted right after the last rub" : "the finger still down");
    GameFixture::TearDown();
    GameFixture::SetUp();
    playTo(5);
    down(at(Bath_View::Thing::Towel));
    frame();
    ASSERT_EQ(bath->Tool_Held, 1);
    step(0.6);  // the bar slides in
    ASSERT_EQ(dropsAt(255), care::BathFoam::kDrops);
    // Moves faster than the bar's 0.2 s fill count once.
    for (int i = 0; i < 8; ++i) {
      move(Vec2(380.f + float(i % 2) * 8, 20));
      frame();
    }
    EXPECT_EQ(dropsAt(240), care::BathFoam::kDrops);
    step(0.25);
    EXPECT_NEAR(bath->Progress_Bar->percentage(), 100.0 / 17, 1e-3);
    // Sixteen more spaced rubs fill it.
    for (int i = 0; i < 16; ++i) {
      move(Vec2(380.f + float(i % 2) * 8, 20));
      if (i < 15) step(0.25);
    }
    if (liftAfterLast) up(Vec2(380, 20));
    frame();
    EXPECT_EQ(bath->Step_No, 5) << "the last fill is still running";
    step(0.25);
    EXPECT_FLOAT_EQ(bath->Progress_Bar->percentage(), 100);
    EXPECT_EQ(dropsAt(0), care::BathFoam::kDrops);
    EXPECT_EQ(bath->Tool_Held, 0);
    EXPECT_EQ(bath->Progress_Back->name(), "CLOSE") << "the bar leaves";
    step(0.2);
    EXPECT_EQ(bath->Step_No, 6);
    if (!liftAfterLast) up(Vec2(384, 22));
    frame();
    EXPECT_EQ(bath->Step_No, 6) << "the step ended once";
  }
}

TEST_F(BathTest, ThePlungerNeverLeavesItsBoxAndTwentySpacedMovesFillTheBar) {
  playTo(10);
  down(at(Bath_View::Thing::Plunger));
  frame();
  move(Vec2(974, 400));
  frame();
  // That move dropped it into the bowl and did not plunge yet.
  ASSERT_EQ(bath->toilet().plungerState(), 1);
  ASSERT_EQ(bath->Tool_Held, 0);
  step(0.6);
  ASSERT_FLOAT_EQ(bath->Progress_Bar->percentage(), 0);
  const Vec2 far[] = {{0, 0}, {1136, 640}, {500, 600}, {1100, 10}, {960, 340}};
  int moves = 0;
  for (int i = 0; i < 19; ++i, ++moves) {
    Vec2 p = far[i % 5];
    move(p);
    Vec2 at = bath->toilet().bowlPlunger()->position();
    EXPECT_GE(at.x, 942);
    EXPECT_LE(at.x, 1011);
    EXPECT_GE(at.y, 318);
    EXPECT_LE(at.y, 362);
    step(0.25);
  }
  EXPECT_NEAR(bath->Progress_Bar->percentage(), 95, 1e-3);
  EXPECT_EQ(bath->Step_No, 10);
  move(Vec2(970, 330));
  step(0.25);
  EXPECT_FLOAT_EQ(bath->Progress_Bar->percentage(), 100);
  move(Vec2(970, 330));
  frame();
  EXPECT_EQ(bath->toilet().plungerState(), 2);
  EXPECT_FALSE(bath->toilet().bowlPlunger()->visible());
  step(0.3);
  EXPECT_EQ(bath->Step_No, 11);
  EXPECT_TRUE(bath->thing(Bath_View::Thing::Plunger)->visible());
  up(Vec2(970, 330));
  frame();
}

TEST_F(BathTest, OnTheToiletThePetTiltsBy45AndAnAbandonedLiftSeatsItBackAt75) {
  playTo(9);
  EXPECT_FLOAT_EQ(bath->pet().body->rotation(), 45);
  EXPECT_FLOAT_EQ(bath->pet().face->rotation(), -45);
  down(petAt());
  frame();
  ASSERT_EQ(bath->Tool_Held, 1);
  EXPECT_FLOAT_EQ(bath->pet().body->rotation(), 0);
  move(Vec2(800, 400));
  frame();
  up(Vec2(800, 400));
  step(0.3);
  EXPECT_NEAR(petAt().x, 984, 0.5);
  EXPECT_NEAR(petAt().y, 351, 0.5);
  EXPECT_FLOAT_EQ(bath->pet().body->rotation(), 75);
  EXPECT_FLOAT_EQ(bath->pet().face->rotation(), -75);
  EXPECT_EQ(bath->Step_No, 9);
}

TEST_F(BathTest, TheWashbasinOpensOnlyAtTheLastStepAndTheBathFinishesAfterTheReturn) {
  playTo(11);
  size_t before = depth();
  tap(at(Bath_View::Thing::Washbasin));
  step(1.2);
  EXPECT_EQ(depth(), before);
  EXPECT_EQ(bath->thing(Bath_View::Thing::Washbasin)->tag(), -1);
  EXPECT_FALSE(SceneAhead::instance().holds("Washbasin_View"));

  tap(Vec2(880, 380));
  step(2.5);
  ASSERT_EQ(bath->Step_No, 12);
  // Built while the hint points at it; the tap shows that one.
  ASSERT_TRUE(SceneAhead::instance().holds("Washbasin_View"));
  Scene* built = SceneAhead::instance().held();
  tap(at(Bath_View::Thing::Washbasin));
  EXPECT_EQ(depth(), before + 1);
  step(30);
  EXPECT_EQ(Director::instance().runningScene(), built);
  EXPECT_EQ(SceneAhead::instance().held(), nullptr);
  // However long the washbasin takes, the bath waits.
  EXPECT_EQ(bath->Step_No, 12);
  Director::instance().popScene();
  step(1.0);
  EXPECT_EQ(bath->Step_No, 13);
  EXPECT_EQ(depth(), before);
}

TEST_F(BathTest, LeavingTheBathStopsTheShowerAndTheWalk) {
  build();
  step(2.0);
  openEveryPoint();
  step(2.0);
  unsigned walk = idOf("Ch_Walk.mp3");
  ASSERT_NE(walk, 0u);
  EXPECT_FALSE(stoppedId(walk));
  // Leaving mid-walk.
  Director::instance().replaceScene(Scene::create().get());
  step(0.1);
  EXPECT_TRUE(stoppedId(walk));
}

TEST_F(BathTest, LeavingDuringTheShowerStopsItsLoop) {
  playTo(2);
  tap(at(Bath_View::Thing::Tap));
  step(1.0);
  unsigned shower = idOf("HV_shower.mp3");
  ASSERT_NE(shower, 0u);
  EXPECT_FALSE(stoppedId(shower));
  Director::instance().replaceScene(Scene::create().get());
  step(0.1);
  EXPECT_TRUE(stoppedId(shower));
}

}  // namespace

// A child hammering the bathroom at any step: random taps, drags and scrubs (away from the
// overlay's buttons, which would leave the scene), time passing in between. Once every finger is
// up and the bath has settled, nothing is left in hand, the decor points are back, the pet rests
// at one of its three places, and no counter has run past its end.
TEST_F(BathTest, RandomTouchesAtEveryStepLeaveTheBathSettled) {
  for (int target = 0; target <= 12; ++target) {
    SCOPED_TRACE("from step " + std::to_string(target));
    playTo(target);
    ASSERT_EQ(bath->Step_No, target);
    // The bath may finish (and be popped) under the child's fingers: keep it to look at.
    RefPtr<Node> keep(bath->parent());
    TouchDice dice{12345u + unsigned(target)};
    auto next = [&dice](int n) { return dice.next(n); };
    auto point = [&dice] {
      // Not on the overlay's buttons (the bath's on the right, the washbasin's on the left).
      return dice.point([](Vec2 p) { return !(p.x < 240 && p.y > 400) && !(p.x > 1020 && p.y > 320); });
    };
    for (int e = 0; e < 150 && depth() > 0; ++e) {
      Vec2 a = point(), b = point();
      down(a);
      frame();
      int moves = next(4) == 0 ? 0 : next(40);
      for (int m = 1; m <= moves; ++m) {
        move(a + (b - a) * (float(m) / float(moves)));
        frame();
      }
      up(moves ? b : a);
      step(next(5) * 0.1);
    }
    // Whatever was left going runs out (a washbasin still open over the bath is closed by hand).
    if (depth() > 1) Director::instance().popScene();
    step(6.0);
    // Nothing but the bath's own completion took it off the stack.
    if (bath->Step_No < 13) {
      ASSERT_EQ(depth(), 1u);
      EXPECT_EQ(Director::instance().sceneStack().back(), keep.get());
    }
    EXPECT_GE(bath->Step_No, target);
    EXPECT_LE(bath->Step_No, 13);
    EXPECT_EQ(bath->Tool_Held, 0);
    // No tool is left showing (before the first pick the picked tool is an empty picture).
    EXPECT_TRUE(!bath->Drag_Tool->visible() || bath->Drag_Tool->file().empty()) << bath->Drag_Tool->file();
    EXPECT_LE(bath->foam().lit(), kBlobs);
    EXPECT_LE(bath->Progress_Bar->percentage(), 100.f);
    if (bath->Step_No < 13) {
      EXPECT_TRUE(everyPointShown(true));
    }
    Vec2 at = petAt();
    bool rests = false;
    for (Vec2 spot : {Vec2(399, 98), Vec2(576, 293), Vec2(984, 351)})
      rests = rests || (std::fabs(at.x - spot.x) < 0.5f && std::fabs(at.y - spot.y) < 0.5f);
    EXPECT_TRUE(rests) << "the pet is at " << at.x << ", " << at.y;
  }
}

namespace {

class WashbasinTest : public GameFixture {
 protected:
  Washbasin_View* build() {
    auto layer = Washbasin_View::create();
    run(kit::wrapInScene(layer.get()));
    wash = layer.get();
    return wash;
  }
  void frame() { step(1.0 / 60); }
  // Spaced rubs (each after the bar's 0.2 s fill) between a and b while `dirt` has any left.
  void rinse(Sprite* dirt, Vec2 a, Vec2 b, int most = 40) {
    for (int i = 0; i < most && dirt->opacity() != 0; ++i) {
      move(i % 2 ? b : a);
      step(0.25);
    }
  }
  // Soaped and the tap on: the rinsing step, with its hint up.
  void playToRinse() {
    build();
    step(1.6);
    down(wash->soap()->position());
    frame();
    for (int i = 0; i < 120 && wash->Step_No == 0; ++i) {
      Vec2 paw = i < 40 ? Vec2(540, 62) : Vec2(758, 62);
      move(paw + Vec2(float(i % 2) * 6, 0));
      step(0.25);
    }
    up(Vec2(700, 400));
    step(0.5);
    ASSERT_EQ(wash->Step_No, 1);
    down(wash->tap()->position());
    frame();
    up(wash->tap()->position());
    step(0.8);
    ASSERT_EQ(wash->Step_No, 2);
  }
  float arrowX() const { return wash->hand()->arrow1->position().x; }
  bool arrowShown() const { return wash->hand()->arrow1->visible(); }

  Washbasin_View* wash = nullptr;
};

}  // namespace

TEST_F(WashbasinTest, OnceAPawIsRinsedCleanTheHintPointsAtTheOtherPaw) {
  playToRinse();
  EXPECT_TRUE(arrowShown());
  EXPECT_NEAR(arrowX(), wash->paw(1)->position().x, 0.5);
  down(wash->paw(1)->position());
  frame();
  ASSERT_EQ(wash->Tool_Held, 1);
  rinse(wash->dirtOn(1), Vec2(600, 104), Vec2(610, 110));
  ASSERT_EQ(wash->dirtOn(1)->opacity(), 0);
  // The clean paw went home; with nothing in hand the lift brings no hint, so it comes by itself.
  EXPECT_EQ(wash->Tool_Held, 0);
  step(0.25);
  EXPECT_TRUE(arrowShown());
  EXPECT_NEAR(arrowX(), wash->paw(2)->position().x, 0.5);
  up(Vec2(610, 110));
  step(0.3);
  // The right paw dropped away: the hint comes back over it, not over the clean left paw.
  down(wash->paw(2)->position());
  frame();
  ASSERT_EQ(wash->Tool_Held, 1);
  move(Vec2(900, 300));
  frame();
  up(Vec2(900, 300));
  step(0.25);
  EXPECT_TRUE(arrowShown());
  EXPECT_NEAR(arrowX(), 763, 0.5);
  EXPECT_NE(wash->dirtOn(2)->opacity(), 0);
}
