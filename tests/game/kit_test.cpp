// The kit's builders, the panel slide, the screen fit and the hand's hide-all.
#include "GameFixture.h"
#include "game/kit/Build.h"
#include "game/kit/Hand_Indication.h"
#include "game/kit/Panels.h"

using namespace eng;

namespace {

// Adds no set-up of its own, so each test makes the nodes it needs and holds the layer or hand in
// a local. Tests that step time also put it into a running scene, since actions advance only
// there.
class KitTest : public GameFixture {};

// The largest 32-bit unsigned value, the same endless repeat count as unsigned(-1).
constexpr unsigned kForever = 4294967295u;

TEST_F(KitTest, BuildersPlaceScaleAndOrderWhatTheyAdd) {
  auto layer = Layer::create();
  Sprite* s = kit::addSprite(layer.get(), "LD_Progress_Back.png", Vec2(10, 20), 0.5f, 3);
  Sprite* blank = kit::addSprite(layer.get(), "", Vec2(1, 2));
  Button* b = kit::addButton(layer.get(), "BT_YES.png", Vec2(30, 40), 2, -1);
  ParticleSystem* still = kit::addEffect(layer.get(), "Tool_Complete_2.plist", Vec2(50, 60), false, 1.5f, 2);
  ParticleSystem* running = kit::addEffect(layer.get(), "Tool_Complete_2.plist", Vec2(70, 80), true);
  // Each builder call adds exactly one child, so five calls give five.
  ASSERT_EQ(layer->children().size(), 5u);
  EXPECT_EQ(s->parent(), layer.get());
  EXPECT_EQ(s->file(), "LD_Progress_Back.png");
  EXPECT_EQ(s->position(), Vec2(10, 20));
  EXPECT_FLOAT_EQ(s->scaleX(), 0.5f);
  EXPECT_EQ(s->zOrder(), 3);
  EXPECT_EQ(blank->file(), "");
  EXPECT_FLOAT_EQ(blank->scaleX(), 1);
  EXPECT_EQ(blank->zOrder(), 0);
  EXPECT_EQ(b->position(), Vec2(30, 40));
  EXPECT_FLOAT_EQ(b->scaleY(), 2);
  EXPECT_EQ(b->zOrder(), -1);
  EXPECT_EQ(still->zOrder(), 2);
  EXPECT_FLOAT_EQ(still->scaleX(), 1.5f);
  // The flag after the position decides whether the effect starts emitting; with false it is added
  // but stays idle.
  EXPECT_FALSE(still->isActive());
  EXPECT_TRUE(running->isActive());
}

TEST_F(KitTest, APanelSlidesOpenAndClosedByItsName) {
  auto layer = Layer::create();
  run([&] {
    auto sc = Scene::create();
    sc->addChild(layer.get());
    return sc;
  }());
  Sprite* panel = kit::addSprite(layer.get(), "LD_Progress_Back.png", Vec2(100, 200));
  // The panel's name is its state: slidePanel reads it to choose the direction and then rewrites
  // it. CLOSE makes the next call an opening one.
  panel->setName("CLOSE");
  panel->setVisible(false);
  const kit::PanelSlide slide{Vec2(0, 500), 0.5f, "PanelIn.mp3", "Tool_Exit.mp3"};
  int arrived = 0;
  // Marking before a slide limits sounds() to what that slide plays.
  mark();
  EXPECT_TRUE(kit::slidePanel(panel, slide, [&] { arrived++; }));
  // Name and visibility change in the call itself, before the panel has moved, while the callback
  // waits for the 0.5 s slide to end.
  EXPECT_EQ(panel->name(), "OPEN");
  EXPECT_TRUE(panel->visible());
  EXPECT_EQ(sounds(), std::vector<std::string>{"PanelIn.mp3"});
  step(0.3);
  EXPECT_EQ(arrived, 0);
  step(0.25);
  EXPECT_EQ(arrived, 1);
  // The slide is an offset from where the panel stands: 200 + 500 = 700 going out, and 700 - 500 =
  // 200 coming back.
  EXPECT_NEAR(panel->position().y, 700, 0.01);
  mark();
  // False here means closing, not failure; the same value comes back when nothing is done, as with
  // the null panel below.
  EXPECT_FALSE(kit::slidePanel(panel, slide));
  EXPECT_EQ(panel->name(), "CLOSE");
  EXPECT_EQ(sounds(), std::vector<std::string>{"Tool_Exit.mp3"});
  EXPECT_TRUE(panel->visible());  // hidden once it is back
  step(0.55);
  EXPECT_NEAR(panel->position().y, 200, 0.01);
  EXPECT_FALSE(panel->visible());
  EXPECT_EQ(arrived, 1);
  // A panel whose name is no state is left alone.
  panel->setName("");
  mark();
  EXPECT_FALSE(kit::slidePanel(panel, slide));
  EXPECT_TRUE(sounds().empty());
  EXPECT_EQ(panel->numberOfRunningActions(), 0u);
  EXPECT_FALSE(kit::slidePanel(nullptr, slide));
}

TEST_F(KitTest, ABoardPopsInOverItsBackdropAndOutAgainOnItsOwnTimes) {
  auto layer = Layer::create();
  run([&] {
    auto sc = Scene::create();
    sc->addChild(layer.get());
    return sc;
  }());
  Sprite* black = kit::addSprite(layer.get(), "LD_Progress_Back.png", Vec2(568, 320));
  // The board starts at scale 0, the size popBoardOut also leaves it at, so it can grow to the
  // scale given.
  Sprite* board = kit::addSprite(layer.get(), "LD_Progress_Back.png", Vec2(568, 320), 0);
  black->setOpacity(0);
  int ready = 0, gone = 0;
  mark();
  kit::popBoardIn(board, black, 0.4f, [&] { ready++; });
  EXPECT_EQ(sounds(), std::vector<std::string>{"PanelIn.mp3"});
  step(0.45);
  EXPECT_EQ(ready, 0);  // 0.2 s of fade, then 0.3 s
  step(0.1);
  EXPECT_EQ(ready, 1);
  EXPECT_EQ(black->opacity(), 200);
  EXPECT_NEAR(board->scaleX(), 0.4f, 1e-4);
  mark();
  kit::popBoardOut(board, black, 0.2f, 0.3f, [&] { gone++; });
  EXPECT_EQ(sounds(), std::vector<std::string>{"PanelOut.mp3"});
  // The two times passed add up to 0.2 + 0.3 = 0.5 s, so the callback is still due at 0.45 s and
  // done by 0.55 s.
  step(0.45);
  EXPECT_EQ(gone, 0);
  step(0.1);
  EXPECT_EQ(gone, 1);
  EXPECT_EQ(black->opacity(), 0);
  EXPECT_NEAR(board->scaleX(), 0, 1e-4);
  // Going while it still comes in stops the coming: nothing calls `ready` late.
  kit::popBoardIn(board, black, 1, [&] { ready++; });
  step(0.1);
  kit::popBoardOut(board, black, 0.5f, 0.15f, [&] { gone++; });
  // The interrupted entry would have finished 0.5 s after it began, well within this step, so a
  // leftover action would raise ready to 2.
  step(1);
  EXPECT_EQ(ready, 1);
  EXPECT_EQ(gone, 2);
}

TEST_F(KitTest, FittingKeepsItsPointInPlaceAndTheKeptChildAtTheDesignScale) {
  struct Case {
    float w, h;
    Vec2 about;
  };
  // The windows are narrower than the 1136 by 640 design (ratio 1.33 against 1.775), wider (2.06),
  // and exactly equal to it. The second also fits about the bottom edge instead of the centre.
  for (Case c : {Case{2048, 1536, {568, 320}}, Case{2960, 1440, {568, 0}}, Case{1136, 640, {568, 320}}}) {
    SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " about " << c.about.x << "," << c.about.y);
    // Has to come before fitToScreen, because the layer's scales are compared with Max_ScaleX and
    // Max_ScaleY for this window.
    game::computeScreenFit(c.w, c.h);
    auto layer = Layer::create();
    layer->setContentSize(Director::instance().designSize());
    auto keep = Layer::create();
    keep->setContentSize(Director::instance().designSize());
    layer->addChild(keep.get());
    kit::fitToScreen(layer.get(), c.about, keep.get());
    EXPECT_FLOAT_EQ(layer->scaleX(), Max_ScaleX);
    EXPECT_FLOAT_EQ(layer->scaleY(), Max_ScaleY);
    // The fit point is where it was, and the kept child maps the design onto itself.
    Vec2 p = layer->toWorldSpace(c.about);
    EXPECT_NEAR(p.x, c.about.x, 1e-3);
    EXPECT_NEAR(p.y, c.about.y, 1e-3);
    // Opposite corners pin down both scale and offset: if keep did not cancel its parent's
    // scaling, the two could not both map onto themselves.
    for (Vec2 q : {Vec2(0, 0), Vec2(1136, 640), Vec2(100, 600)}) {
      Vec2 w = keep->toWorldSpace(q);
      EXPECT_NEAR(w.x, q.x, 1e-3);
      EXPECT_NEAR(w.y, q.y, 1e-3);
    }
  }
}

TEST_F(KitTest, HideAllStopsAndParksEveryMark) {
  auto hand = Hand_Indication::create();
  run([&] {
    auto sc = Scene::create();
    sc->addChild(hand.get());
    return sc;
  }());
  // All four motions are endless, so none can have parked itself before hideAll runs.
  hand->TowWayMove(Vec2(100, 100), Vec2(200, 200), 0, 0, 1, kForever);
  hand->Round1Indi1(Vec2(300, 300), 0, 1, kForever);
  hand->Round1Indi2(Vec2(300, 300), 0, kForever);
  hand->Arrow1Indi(Vec2(400, 400), 0, 1, 0, kForever, false);
  step(0.5);
  hand->hideAll();
  for (Sprite* m : {hand->handSprite, hand->round1, hand->round2, hand->arrow1}) {
    EXPECT_EQ(m->numberOfRunningActions(), 0u);
    // Compared exactly, without a tolerance, because parking sets the position outright.
    EXPECT_EQ(m->position(), Vec2(10000, 10000));
  }
  EXPECT_EQ(hand->handSprite->opacity(), 0);
  EXPECT_EQ(hand->round1->opacity(), 0);
  EXPECT_EQ(hand->round2->opacity(), 0);
  EXPECT_FALSE(hand->arrow1->visible());
}

}  // namespace
