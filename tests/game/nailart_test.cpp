// The nail art played through its ten stages: the rubs each target takes, the bar's arithmetic,
// the guards, the hints, and the way back to the room.
#include <algorithm>
#include <cmath>

#include "GameFixture.h"
#include "NailArtDriver.h"
#include "game/app/Routing.h"
#include "game/kit/Hand_Indication.h"
#include "game/kit/Setting_Panel.h"
#include "game/room/LevelScreen.h"

using namespace eng;
using nailart::fingerFor;

namespace {

class NailArtTest : public GameFixture {
 protected:
  // The nail art pushed over a room, as the room does it.
  NailArt_View* build() {
    run(LevelScreen::createScene());
    Selected_Level = 9;
    auto scene = NailArt_View::createScene();
    view = static_cast<NailArt_View*>(scene->children()[0].get());
    Director::instance().pushScene(scene.get());
    step(1.f / 60);
    return view;
  }
  Vec2 at(Vec2 layerPoint) { return nailart::screen(view, layerPoint); }
  Vec2 centre(Node* n) { return nailart::centreOf(view, n); }
  // Finger down on a thumbnail (its centre), one frame.
  void pick(Node* n) {
    down(at(centre(n)));
    step(1.f / 60);
  }
  void release() {
    up(at(view->Touch_Point));
    step(1.f / 60);
  }
  // Waits until the stage is `stage` and its tool has arrived and stopped.
  void waitForStage(int stage, Node* tool) {
    for (int i = 0; i < 600 && !(view->Step_No == stage && tool->numberOfRunningActions() == 0 &&
                                 view->Drag_Tool->numberOfRunningActions() == 0);
         ++i)
      step(1.f / 60);
    ASSERT_EQ(view->Step_No, stage);
    ASSERT_EQ(tool->numberOfRunningActions(), 0);
  }
  // One finger move at a layer point, then one frame.
  void rubAt(Vec2 p) {
    move(at(p));
    step(1.f / 60);
  }
  // Rubs around the point until `done` holds or the tool is dropped; returns the moves the scene
  // accepted (the ones that moved its bar on, or changed the counted opacity for glitter).
  int rubUntil(Vec2 p, const std::function<bool()>& done, const std::function<int()>& counter) {
    int accepted = 0, wiggle = 0;
    for (int i = 0; i < 2000 && !done() && view->Tool_Held; ++i) {
      int before = counter();
      rubAt(p + Vec2(float(wiggle++ % 2), 0));
      if (counter() != before) accepted++;
    }
    return accepted;
  }
  // Straight to a later stage, once the soap has come in as usual.
  void jumpTo(int stage) {
    step(1.1);
    view->stageThumb(0)->stopAllActions();
    view->stageThumb(0)->setVisible(false);
    view->Step_No = stage - 1;
    view->Tool_Entry_Exit();
  }
  int barMoves() const { return std::lround(double(view->progressReached()) * 1e6); }

  // Plays one rubbing stage: each target of `targets` rubbed in turn until it reaches `end`.
  // Returns the accepted moves per target.
  std::vector<int> rubStage(int stage, Sprite* tool, std::vector<Sprite*> targets, int end, Sprite* hitBy = nullptr) {
    waitForStage(stage, tool);
    std::vector<int> moves;
    pick(hitBy ? hitBy : tool);
    EXPECT_EQ(view->Tool_Held, 1) << "stage " << stage << " picks its tool";
    for (Sprite* t : targets) {
      Vec2 f = fingerFor(view, stage, t);
      moves.push_back(rubUntil(
          f, [&] { return t->opacity() == end; }, [&] { return barMoves(); }));
    }
    return moves;
  }

  NailArt_View* view = nullptr;
};

// The layers each rubbing stage works on, and their end opacity.
struct RubCase {
  int stage;
  int perTarget;
  int end;
};

TEST_F(NailArtTest, BuildsThePawSixNailsAndWaitingToolsAsLaidOut) {
  build();
  EXPECT_EQ(Direction, 1);
  EXPECT_EQ(view->Step_No, -1);
  EXPECT_EQ(NAV_STN, view->overlay());
  EXPECT_EQ(NAV_Hand, view->hand());
  EXPECT_EQ(view->paw().paw()->file(), "NAV_Cat_Hand.png");
  EXPECT_EQ(view->Main_Node, view->background());
  for (int n = 0; n < style::kNails; ++n) {
    const auto& nail = view->paw().nail(n);
    EXPECT_EQ(nail.longNail->opacity(), 255);
    EXPECT_EQ(nail.trimmed->opacity(), 0);
    EXPECT_EQ(nail.shining->opacity(), 0);
    EXPECT_EQ(nail.shampoo->opacity(), 0);
    EXPECT_EQ(nail.polish->file(), "");
    EXPECT_FALSE(nail.diamond->visible());
    for (Sprite* g : nail.glitter) {
      EXPECT_EQ(g->opacity(), 0);
      EXPECT_EQ(g->zOrder(), 1);
      EXPECT_EQ(g->position(), nail.glitter[0]->position()) << "all five colours at one point";
    }
    // The canvas covers every z-0 layer of the nail and lies under the glitter.
    EXPECT_TRUE(Node::drawsAfter(view->canvas().texture(), nail.polish));
    EXPECT_TRUE(Node::drawsAfter(view->canvas().texture(), nail.shining));
    EXPECT_TRUE(Node::drawsAfter(nail.glitter[0], view->canvas().texture()));
  }
  EXPECT_EQ(view->canvas().texture()->width(), 1136);
  EXPECT_EQ(view->canvas().texture()->height(), 640);
  EXPECT_TRUE(Node::drawsAfter(view->Progress_Back, view->background())) << "the bar is not hidden behind the picture";
  EXPECT_TRUE(Node::drawsAfter(view->Drag_Tool, view->diamonds().item(4)));
  EXPECT_EQ(view->Progress_Back->position(), Vec2(-954, 236));
  EXPECT_EQ(view->doneButton()->opacity(), 0);
  EXPECT_GT(view->stageThumb(0)->position().x, 1136) << "tools wait off screen";
}

TEST_F(NailArtTest, ThePuppyPawOnlyWithTheSecondFigure) {
  for (int sel : {1, 2, 3, 0}) {
    SetUp();
    SEL_CHAR = sel;
    build();
    EXPECT_EQ(view->paw().paw()->file(), sel == 2 ? "NAV_Puppy_Hand.png" : "NAV_Cat_Hand.png") << "SEL_CHAR " << sel;
    TearDown();
  }
}

TEST_F(NailArtTest, TheSoapCannotBeTakenBeforeItHasArrivedNorInAnotherStage) {
  build();
  step(1.2);  // the soap is sliding in
  ASSERT_GT(view->stageThumb(0)->numberOfRunningActions(), 0);
  pick(view->stageThumb(0));
  EXPECT_EQ(view->Tool_Held, 0) << "still moving";
  up(at(centre(view->stageThumb(0))));
  waitForStage(0, view->stageThumb(0));
  // The tissue's place is off screen and it is not its stage: tapping where the soap is takes the soap.
  pick(view->stageThumb(0));
  EXPECT_EQ(view->Tool_Held, 1);
  EXPECT_EQ(view->Drag_Tool->file(), "NAV_Soap_Use.png");
  EXPECT_FLOAT_EQ(view->Drag_Tool->scaleX(), float(double(Item_Scale) - 0.2));
  EXPECT_FALSE(view->stageThumb(0)->visible());
  EXPECT_FALSE(view->doneButton()->visible());
  EXPECT_EQ(view->stageThumb(0)->tag(), 1);
  EXPECT_EQ(view->Progress_Back->name(), "OPEN");
  release();
  EXPECT_EQ(view->Tool_Held, 0);
  EXPECT_TRUE(view->doneButton()->visible());
  // A second finger while a tool is in the hand does nothing.
  step(0.6);
  pick(view->stageThumb(0));
  ASSERT_EQ(view->Tool_Held, 1);
  Vec2 before = view->Drag_Tool->position();
  down(at(Vec2(900, 500)), 1);
  step(1.f / 60);
  EXPECT_EQ(view->Drag_Tool->position(), before);
}

TEST_F(NailArtTest, EveryStageTakesItsRubsAndTheLastAcceptedMoveEndsIt) {
  build();
  NailArt_View* v = view;
  auto patchFoam = std::vector<Sprite*>{v->paw().patch(0).foam, v->paw().patch(1).foam};
  auto nails = [&](Sprite* style::Nail::*layer) {
    std::vector<Sprite*> out;
    for (auto& n : v->paw().nails()) out.push_back(n.*layer);
    return out;
  };
  // Soap: 51 moves a patch; the bar after the last one stands just above 100 (added in double,
  // kept as float), and that move ends the stage although the bar shows 100 only 0.02 s later.
  waitForStage(0, v->stageThumb(0));
  pick(v->stageThumb(0));
  std::vector<int> soap;
  for (int i = 0; i < 2; ++i) {
    Sprite* foam = patchFoam[size_t(i)];
    Vec2 f = fingerFor(v, 0, v->paw().patch(i).dirt);
    soap.push_back(rubUntil(f, [&] { return foam->opacity() == 255; }, [&] { return barMoves(); }));
  }
  EXPECT_EQ(soap, (std::vector<int>{51, 51}));
  float expect = 0;
  for (int i = 0; i < 102; ++i) expect = float(double(expect) + NailArt_View::kStep102);
  EXPECT_EQ(v->progressReached(), expect);
  EXPECT_GT(v->progressReached(), 100.f);
  EXPECT_EQ(v->Tool_Held, 0) << "the 102nd move dropped the tool";
  EXPECT_EQ(v->Progress_Back->name(), "CLOSE") << "the bar leaves";
  EXPECT_EQ(v->Step_No, 0);
  step(0.55);
  EXPECT_EQ(v->Step_No, 1) << "the next stage 0.52 s later";

  // Tissue takes foam and dirt off together.
  EXPECT_EQ(rubStage(1, v->stageThumb(1), patchFoam, 0), (std::vector<int>{51, 51}));
  for (auto& p : v->paw().patches()) EXPECT_EQ(p.dirt->opacity(), 0);

  // Shampoo: one nail a drag, in order; another nail's layer does nothing.
  waitForStage(2, v->stageThumb(2));
  for (int n = 0; n < 6; ++n) {
    waitForStage(2, v->stageThumb(2));
    pick(v->stageThumb(2));
    ASSERT_EQ(v->Tool_Held, 1) << "nail " << n + 1;
    if (n < 5) {
      rubAt(fingerFor(v, 2, v->paw().nail(n + 1).shampoo));
      EXPECT_EQ(v->paw().nail(n + 1).shampoo->tag(), -1) << "not its turn";
      EXPECT_EQ(v->Tool_Held, 1);
    }
    rubAt(fingerFor(v, 2, v->paw().nail(n).shampoo));
    EXPECT_EQ(v->Tool_Held, 0) << "the pour ends the drag";
    EXPECT_EQ(v->paw().nail(n).shampoo->tag(), 1);
    EXPECT_EQ(v->paw().nail(n).shampoo->opacity(), 0) << "the drop has not landed yet";
    step(1.2);
    EXPECT_EQ(v->paw().nail(n).shampoo->opacity(), 255);
    up(at(v->Touch_Point));
    step(0.6);
  }

  // Cotton: 17 moves a nail, either end of the stick.
  waitForStage(3, v->stageThumb(3));
  pick(v->cottonStick(1));
  ASSERT_EQ(v->Tool_Held, 1);
  EXPECT_EQ(v->selectedCotton(), 2);
  std::vector<int> cotton;
  for (int n = 0; n < 6; ++n) {
    Sprite* sh = v->paw().nail(n).shampoo;
    Vec2 c = nailart::centreOf(v, sh);
    // Odd nails with the lower end (probe 2, 90 below the finger), even ones with the upper.
    Vec2 f = n % 2 ? c + Vec2(0, 90) : c + Vec2(0, -90);
    cotton.push_back(rubUntil(f, [&] { return sh->opacity() == 0; }, [&] { return barMoves(); }));
    EXPECT_EQ(v->paw().nail(n).dirt->opacity(), 0);
  }
  EXPECT_EQ(cotton, (std::vector<int>(6, 17)));
  EXPECT_EQ(v->Tool_Held, 0);

  const RubCase rubs[] = {{4, 51, 0}, {5, 17, 255}, {6, 17, 255}};
  Sprite* tools[] = {v->stageThumb(4), v->stageThumb(5), v->stageThumb(6)};
  Sprite* style::Nail::*layers[] = {&style::Nail::skin, &style::Nail::trimmed,
                                           &style::Nail::shining};
  for (int i = 0; i < 3; ++i) {
    std::vector<int> got = rubStage(rubs[i].stage, tools[i], nails(layers[i]), rubs[i].end);
    EXPECT_EQ(got, std::vector<int>(6, rubs[i].perTarget)) << "stage " << rubs[i].stage;
    EXPECT_EQ(v->Tool_Held, 0) << "stage " << rubs[i].stage << " ends with its last target";
    EXPECT_GT(v->progressReached(), 99.99f);
  }
  for (auto& n : v->paw().nails()) {
    EXPECT_EQ(n.longNail->opacity(), 0);
    EXPECT_EQ(n.trimmed->opacity(), 0);
    EXPECT_EQ(n.shining->opacity(), 255);
  }
  waitForStage(7, v->polishBottles().item(0));
  EXPECT_LT(v->polishBottles().item(0)->position().x, 1136) << "the bottles came in";
}

TEST_F(NailArtTest, ReleasingKeepsTheProgressAndRubbingADoneTargetChangesNothing) {
  build();
  waitForStage(0, view->stageThumb(0));
  pick(view->stageThumb(0));
  Vec2 f = fingerFor(view, 0, view->paw().patch(0).dirt);
  Sprite* foam = view->paw().patch(0).foam;
  rubUntil(f, [&] { return foam->opacity() >= 100; }, [&] { return barMoves(); });
  const int foamBefore = foam->opacity();
  const float barBefore = view->progressReached();
  release();
  EXPECT_EQ(view->Tool_Held, 0);
  EXPECT_TRUE(view->isScheduled("Tool_Indication"));
  step(0.45);
  EXPECT_TRUE(view->isScheduled("Tool_Indication")) << "the hint comes 0.5 s after a release";
  step(0.1);
  EXPECT_FALSE(view->isScheduled("Tool_Indication"));
  EXPECT_EQ(foam->opacity(), foamBefore);
  EXPECT_EQ(view->progressReached(), barBefore);
  EXPECT_FLOAT_EQ(view->Progress_Bar->percentage(), barBefore);
  pick(view->stageThumb(0));
  EXPECT_EQ(view->Progress_Back->name(), "OPEN") << "the bar stays open, not reset by a second pick";
  EXPECT_FLOAT_EQ(view->Progress_Bar->percentage(), barBefore);
  f = fingerFor(view, 0, view->paw().patch(0).dirt);
  int more = rubUntil(f, [&] { return foam->opacity() == 255; }, [&] { return barMoves(); });
  EXPECT_EQ(more, 51 - foamBefore / 5);
  // The full patch takes no more.
  const float full = view->progressReached();
  for (int i = 0; i < 10; ++i) rubAt(f + Vec2(float(i % 2), 0));
  EXPECT_EQ(view->progressReached(), full);
  EXPECT_EQ(foam->opacity(), 255);
}

TEST_F(NailArtTest, RubbingSoundStartsOnlyWhenTheGateIsIdleAndStopsOnRelease) {
  build();
  waitForStage(0, view->stageThumb(0));
  pick(view->stageThumb(0));
  mark();
  Vec2 f = fingerFor(view, 0, view->paw().patch(0).dirt);
  for (int i = 0; i < 40; ++i) rubAt(f + Vec2(float(i % 2), 0));  // 0.67 s of rubbing
  int rubs = 0;
  for (auto& s : sounds()) rubs += s == "snd_Soap_Rub.mp3";
  EXPECT_EQ(rubs, 1) << "not restarted while the gate's 1.28 s delay runs";
  EXPECT_TRUE(view->toolRig().effect(style::NailArtToolRig::Soap)->isActive());
  unsigned id = view->Loop_Sound_Id;
  ASSERT_NE(id, 0u);
  mark();
  release();
  bool stopped = false;
  for (auto& e : events) stopped = stopped || (e.type == "sound-stop" && e.has(std::to_string(id)));
  EXPECT_TRUE(stopped) << "the rub sound stops when the tool is put back";
  EXPECT_FALSE(view->toolRig().effect(style::NailArtToolRig::Soap)->isActive());
  EXPECT_EQ(view->background()->numberOfRunningActions(), 0) << "the gate is reset";
}

TEST_F(NailArtTest, GlitterTakesItsJarsColourAndOneFullLayerEnablesDone) {
  build();
  jumpTo(8);  // as Done in stage 7 does
  waitForStage(8, view->glitterJars().item(2));
  EXPECT_EQ(view->doneButton()->opacity(), 0);
  pick(view->glitterJars().item(2));
  ASSERT_EQ(view->Tool_Held, 1);
  EXPECT_EQ(view->selectedGlitter(), 3);
  Color4F c = view->toolRig().effect(style::NailArtToolRig::Glitter)->startColor();
  EXPECT_FLOAT_EQ(c.r, 252 / 255.f);
  EXPECT_FLOAT_EQ(c.g, 185 / 255.f);
  EXPECT_FLOAT_EQ(c.b, 49 / 255.f);
  EXPECT_FLOAT_EQ(c.a, 0.f);
  EXPECT_FLOAT_EQ(view->Drag_Tool->rotation(), -115);
  Sprite* layer = view->paw().nail(3).glitter[2];
  Vec2 f = fingerFor(view, 8, layer);
  int moves = rubUntil(f, [&] { return layer->opacity() == 255; }, [&] { return layer->opacity(); });
  EXPECT_EQ(moves, 17);
  // The jar's colour comes with alpha 0; the effect's own alpha spread makes the glitter show.
  int shown = 0;
  for (const Particle& g : view->toolRig().effect(style::NailArtToolRig::Glitter)->particles()) {
    EXPECT_NEAR(g.color.g, 185 / 255.f, 0.21f);
    shown += g.color.a > 0.05f;
  }
  EXPECT_GT(shown, 0) << "some glitter is seen";
  EXPECT_EQ(view->paw().nail(3).glitter[0]->opacity(), 0) << "only the chosen colour";
  EXPECT_EQ(view->doneButton()->opacity(), 255);
  EXPECT_FALSE(view->toolRig().effect(style::NailArtToolRig::Glitter)->isActive());
  release();
  step(0.6);
  // Another colour on the same nail.
  pick(view->glitterJars().item(0));
  Sprite* red = view->paw().nail(3).glitter[0];
  rubUntil(fingerFor(view, 8, red), [&] { return red->opacity() == 255; }, [&] { return red->opacity(); });
  EXPECT_EQ(red->opacity(), 255);
  EXPECT_EQ(layer->opacity(), 255);
  release();
  step(0.6);
  // Done now leads on to the diamonds, once.
  down(at(centre(view->doneButton())));
  step(1.f / 60);
  EXPECT_EQ(view->doneButton()->opacity(), 254);
  up(at(centre(view->doneButton())));
  step(0.3);
  down(at(centre(view->doneButton())));
  up(at(centre(view->doneButton())));
  step(0.3);
  EXPECT_EQ(view->Step_No, 9);
  step(3);
  EXPECT_EQ(view->Step_No, 9) << "a second tap did not fire again";
}

TEST_F(NailArtTest, OneDiamondASlotAndTheLastOneLeadsBackToTheRoom) {
  build();
  jumpTo(9);
  for (int n = 0; n < 6; ++n) {
    waitForStage(9, view->diamonds().item(n % 5));
    pick(view->diamonds().item(n % 5));
    ASSERT_EQ(view->Tool_Held, 1);
    if (n > 0) {
      // Over a slot that already has one: nothing.
      rubAt(fingerFor(view, 9, view->paw().nail(0).diamond));
      EXPECT_EQ(view->Tool_Held, 1);
    }
    rubAt(fingerFor(view, 9, view->paw().nail(n).diamond));
    EXPECT_EQ(view->Tool_Held, 0);
    EXPECT_EQ(view->paw().nail(n).diamond->tag(), 1);
    EXPECT_TRUE(view->paw().nail(n).diamond->visible());
    EXPECT_EQ(view->paw().nail(n).diamond->file(), "NAV_Dimond_Use_" + std::to_string(n % 5 + 1) + ".png");
    EXPECT_TRUE(view->diamonds().item(n % 5)->visible());
    up(at(view->Touch_Point));
    step(0.4);
  }
  EXPECT_EQ(view->paw().nail(0).diamond->file(), "NAV_Dimond_Use_1.png") << "a slot takes one diamond only";
  step(0.2);
  EXPECT_EQ(view->Step_No, 10) << "the diamonds leave without a Done";
  mark();
  step(3.0);
  EXPECT_FALSE(played("View_Done_Particle.mp3")) << "the completion waits 3.2 s";
  step(0.5);
  EXPECT_TRUE(played("View_Done_Particle.mp3"));
  EXPECT_FALSE(view->doneButton()->visible());
  step(4.5);
  EXPECT_EQ(Director::instance().runningScene()->sceneName(), "LevelScreen");
  EXPECT_EQ(Director::instance().sceneStack().size(), 1u);
}

TEST_F(NailArtTest, ABottleTakenWithoutPaintingDoesNotEnableDoneAndTinyMovesStillMark) {
  build();
  jumpTo(7);
  waitForStage(7, view->polishBottles().item(0));
  pick(view->polishBottles().item(1));
  ASSERT_EQ(view->Tool_Held, 1);
  EXPECT_EQ(view->selectedPolish(), 2);
  EXPECT_TRUE(view->polishBottles().item(1)->visible()) << "the bottle stays, open";
  EXPECT_EQ(view->polishBottles().item(1)->file(), "NAV_NailPolish_Thum_2_2.png");
  EXPECT_EQ(view->Drag_Tool->file(), "NAV_NailPolish_Thum_2_3.png");
  EXPECT_EQ(view->Drag_Tool->anchor(), Vec2(0.5f, 0.8f));
  release();
  EXPECT_EQ(view->doneButton()->opacity(), 0);
  step(1.1);
  EXPECT_EQ(view->polishBottles().item(1)->file(), "NAV_NailPolish_Thum_2_1.png") << "closed again";
  EXPECT_EQ(view->doneButton()->opacity(), 0) << "taking a bottle is not painting";
  // Touch each nail with moves of at most one point: nothing drawn, yet each counts as painted.
  pick(view->polishBottles().item(0));
  for (int n = 0; n < 6; ++n) {
    Vec2 f = fingerFor(view, 7, view->paw().nail(n).shining);
    rubAt(f);
    EXPECT_EQ(view->paintedNail(), n + 1);
    rubAt(f + Vec2(1, 0));
    EXPECT_EQ(view->paw().nail(n).polish->tag(), 1) << "nail " << n + 1;
    EXPECT_EQ(view->paw().nail(n).polish->file(), "NAV_NailPolish_Nail_1_" + std::to_string(n + 1) + ".png");
    EXPECT_EQ(view->doneButton()->opacity(), n == 5 ? 255 : 0);
  }
  release();
  step(0.6);
  mark();
  down(at(centre(view->doneButton())));
  up(at(centre(view->doneButton())));
  step(0.1);
  // Between Done and the next stage nothing can be taken: a bottle now would paint into glitter.
  pick(view->polishBottles().item(2));
  EXPECT_EQ(view->Tool_Held, 0);
  step(0.6);
  EXPECT_EQ(view->Step_No, 8);
}

// The rows of the last stages: which row leaves, which comes in after how long, and where it stops.
struct RowCase {
  int read;  // Step_No when the stage sequence runs
  const char* what;
  float arriveDelay;
  float arrivedX[5];
  float arrivedY;
};

TEST_F(NailArtTest, EachRowComesInWithItsSoundAsItsFirstToolStartsAndTheOldOneLeaves) {
  const RowCase cases[] = {
      {6, "polish bottles", 1.2f, {255, 418, 581, 744, 927}, 82},
      {7, "glitter jars", 2.2f, {251, 416, 581, 746, 911}, 72},
      {8, "diamonds", 2.2f, {264, 446, 628, 810, 992}, 60},
  };
  for (const RowCase& c : cases) {
    SCOPED_TRACE(c.what);
    resetDirector();
    build();
    jumpTo(c.read);  // the row (or the shiner) that is to leave comes in first
    step(3.5);
    ASSERT_EQ(view->Step_No, c.read);
    const style::NailArtToolRow& arriving =
        c.read == 6 ? view->polishBottles() : c.read == 7 ? view->glitterJars() : view->diamonds();
    Sprite* leaving = c.read == 6 ? view->stageThumb(6) : c.read == 7 ? view->polishBottles().item(0) : view->glitterJars().item(0);
    const Vec2 leftFrom = leaving->position();
    const float waitingX = arriving.item(0)->position().x;
    view->doneButton()->setOpacity(255);
    mark();
    view->Tool_Entry_Exit();
    step(c.arriveDelay - 0.05);
    EXPECT_FLOAT_EQ(arriving.item(0)->position().x, waitingX) << "still waiting";
    EXPECT_FALSE(played("Tool_Exit.mp3")) << "not before the first one starts";
    step(0.1);
    EXPECT_LT(arriving.item(0)->position().x, waitingX) << "on its way";
    auto exits = [&] {
      std::vector<std::string> s = sounds();
      return std::count(s.begin(), s.end(), "Tool_Exit.mp3");
    };
    EXPECT_EQ(exits(), 1);
    step(1.1);
    for (int k = 0; k < 5; ++k) {
      EXPECT_NEAR(arriving.item(k)->position().x, c.arrivedX[k], 0.01) << "tool " << k + 1;
      EXPECT_NEAR(arriving.item(k)->position().y, c.arrivedY, 0.01);
      EXPECT_EQ(arriving.item(k)->numberOfRunningActions(), 0);
    }
    EXPECT_EQ(exits(), 1) << "one sound for the row";
    // The shiner goes back out to the right; a row of five goes on out to the left.
    EXPECT_NEAR(leaving->position().x, leftFrom.x + (c.read == 6 ? 1000 : -1400), 0.01);
    EXPECT_EQ(view->doneButton()->opacity(), c.read == 6 ? 255 : 0) << "Done starts unusable in glitter and diamonds";
  }
}

TEST_F(NailArtTest, HintsPointAtTheNextTarget) {
  build();
  waitForStage(0, view->stageThumb(0));
  step(0.2);
  Hand_Indication* h = view->hand();
  // The arrow hops in place 80 above the soap.
  EXPECT_TRUE(h->arrow1->visible());
  EXPECT_NEAR(h->arrow1->position().x, view->stageThumb(0)->position().x, 0.5);
  EXPECT_GE(h->arrow1->position().y, view->stageThumb(0)->position().y + 80 - 0.01);
  EXPECT_LE(h->arrow1->position().y, view->stageThumb(0)->position().y + 90 + 0.01);
  pick(view->stageThumb(0));
  EXPECT_FALSE(h->arrow1->visible());
  auto sweeping = [&](float x0, float x1) {
    Vec2 p = h->handSprite->position();
    return h->handSprite->opacity() == 255 && p.y == 461 && p.x >= x0 && p.x <= x1;
  };
  EXPECT_TRUE(sweeping(231, 442)) << "sweeps over the first patch";
  Vec2 f = fingerFor(view, 0, view->paw().patch(0).dirt);
  rubUntil(f, [&] { return view->paw().patch(0).foam->opacity() == 255; }, [&] { return barMoves(); });
  EXPECT_TRUE(sweeping(742, 947)) << "then over the second";
  release();
  step(0.6);
  EXPECT_TRUE(h->arrow1->visible()) << "after a release the arrow is back on the tool";
}

TEST_F(NailArtTest, EveryRoutedWayInReachesTheScene) {
  const game::Route* r = game::routeFor(9);
  ASSERT_NE(r, nullptr);
  EXPECT_STREQ(r->layerName, "NailArt_View");
  ASSERT_TRUE(r->routableFromRoom());
  auto s = r->factory();
  ASSERT_TRUE(s);
  EXPECT_EQ(s->sceneName(), "NailArt_View");
}

}  // namespace
