// The dentist's tools counted rub by rub: how many counted rubs end each tool, and a bar that
// rounds short of 100 with nothing left to clean still ends it; then the dentist played with
// real touches to each step and hammered there.
#include <cmath>
#include <functional>
#include <string>

#include "GameFixture.h"
#include "game/kit/Build.h"
#include "game/care/Dentist_View.h"

using namespace eng;

namespace {

class DentistTest : public GameFixture {
 protected:
  void build() {
    // A fresh game for each build.
    scene.reset();
    resetDirector();
    game::resetGlobals();
    scene = Dentist_View::createScene();
    run(scene);
    dv = static_cast<Dentist_View*>(scene->children()[0].get());
    // Past the opening: the close-up at full size.
    step(1.2);
    dv->mouth().layer()->setVisible(true);
    dv->mouth().layer()->setScale(1);
  }
  static int dirt(Sprite* const* items, int n) {
    int sum = 0;
    for (int i = 1; i <= n; i++) sum += items[i]->opacity();
    return sum;
  }
  // Moves the finger once a bar step (two frames) until the step ends; counts the moves that
  // took dirt away. `aim` puts the finger for the next move.
  int rubsToEnd(Sprite* const* items, int n, const std::function<void()>& aim, const std::function<void()>& action) {
    int rubs = 0;
    for (int guard = 0; guard < 600 && !dv->stepEnding(); ++guard) {
      int before = dirt(items, n);
      aim();
      action();
      if (dirt(items, n) < before) rubs++;
      step(2.0 / 60);
    }
    return rubs;
  }
  static Sprite* firstDirty(Sprite* const* items, int n) {
    for (int i = 1; i <= n; i++)
      if (items[i]->opacity() != 0) return items[i];
    return items[n];
  }
  void hold(int stepNo, const char* picture, Vec2 anchor) {
    dv->Step_No = stepNo;
    dv->Tool_Held = 1;
    dv->Drag_Tool->setImage(picture);
    dv->Drag_Tool->setAnchor(anchor);
    dv->Drag_Tool->setVisible(true);
  }

  RefPtr<Scene> scene;
  Dentist_View* dv = nullptr;
};

}  // namespace

TEST_F(DentistTest, EachRubToolEndsAfterItsCountOfRubs) {
  using Dirt = care::DentistMouth::Dirt;
  struct Row {
    const char* name;
    int stepNo;
    Dirt items;
    Vec2 tipOffset;
    void (Dentist_View::*action)();
    int rubs;
  };
  const Row rows[] = {
      {"crack remover", 3, Dirt::Cracks, {-190, 150},
       &Dentist_View::Creck_Clean_Action, 68},
      {"green-dirt remover", 5, Dirt::Green, {-80, 120},
       &Dentist_View::GreenDirt_Clean_Action, 68},
      {"yellow-dirt remover", 6, Dirt::Yellow, {-50, 180},
       &Dentist_View::YellowDirt_Clean_Action, 68},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    build();
    hold(row.stepNo, "DEV_CreckRemover_Use.png", {0.7f, 0.4f});
    // The bar comes in with the first pick.
    dv->Progress_Entry_Exit();
    step(0.6);
    Sprite* const* items = dv->mouth().items(row.items);
    Dentist_View* view = dv;
    const Vec2 offset = row.tipOffset;
    void (Dentist_View::*action)() = row.action;
    int rubs = rubsToEnd(
        items, 4, [view, items, offset] { view->Touch_Point = view->inLayer(firstDirty(items, 4)) - offset; },
        [view, action] { (view->*action)(); });
    EXPECT_EQ(rubs, row.rubs);
    EXPECT_EQ(dirt(items, 4), 0);
    EXPECT_TRUE(dv->stepEnding());
    EXPECT_EQ(dv->Tool_Held, 0);
    EXPECT_FLOAT_EQ(dv->Progress_Bar->percentage(), 100);
    // The next step starts 0.52 s after the end (two frames have passed since).
    step(0.45);
    EXPECT_EQ(dv->Step_No, row.stepNo);
    step(0.1);
    EXPECT_EQ(dv->Step_No, row.stepNo + 1);
    EXPECT_FALSE(dv->stepEnding());
  }
}

TEST_F(DentistTest, TheBrushTakes102StrokesAndTheTongue51) {
  build();
  hold(4, "DEV_Brush_Use.png", {0.5f, 0});
  // The bristles are the 25 x 25 square at the picture's top left (+20, -50): put it on the teeth.
  auto aim = [&] {
    Sprite* teeth = firstDirty(dv->mouth().yellowTeeth(), 2);
    Rect box = dv->Drag_Tool->boundingBox();
    Vec2 offset(box.minX() + 20 + 12.5f - dv->Drag_Tool->position().x,
                box.maxY() - 50 + 12.5f - dv->Drag_Tool->position().y);
    dv->Drag_Tool->setPosition(dv->inLayer(teeth) - offset);
  };
  EXPECT_EQ(rubsToEnd(dv->mouth().yellowTeeth(), 2, aim, [&] { dv->Brush_Action(); }), 102);
  EXPECT_EQ(dv->mouth().dirtyYellow()->opacity(), 0);
  EXPECT_TRUE(dv->stepEnding());

  build();
  dv->Step_No = 2;
  dv->placedCleaner()->setVisible(true);
  dv->placedCleaner()->setTag(1);
  Sprite* tongue[2] = {nullptr, dv->mouth().tongueDirt()};
  int y = 0;
  int strokes = rubsToEnd(
      tongue, 1, [&] { dv->Touch_Point = Vec2(300, (y++ % 2) ? 130.f : 180.f); }, [&] { dv->tongueRubAction(); });
  EXPECT_EQ(strokes, 51);
  EXPECT_EQ(dv->placedCleaner()->tag(), 2);
  EXPECT_FALSE(dv->placedCleaner()->visible());
}

TEST_F(DentistTest, ARubToolWithNothingLeftEndsThoughTheBarRoundedShortOf100) {
  build();
  hold(3, "DEV_CreckRemover_Use.png", {0.7f, 0.4f});
  for (int i = 1; i <= 4; i++) dv->mouth().items(care::DentistMouth::Dirt::Cracks)[i]->setOpacity(0);
  dv->Progress_Bar->setPercentage(99.999f);
  dv->Touch_Point = Vec2(600, 300);
  dv->Creck_Clean_Action();
  EXPECT_TRUE(dv->stepEnding());
  EXPECT_EQ(dv->Tool_Held, 0);

  // Dirt left and the bar short of 100: the tool goes on.
  build();
  hold(3, "DEV_CreckRemover_Use.png", {0.7f, 0.4f});
  for (int i = 1; i <= 3; i++) dv->mouth().items(care::DentistMouth::Dirt::Cracks)[i]->setOpacity(0);
  dv->Progress_Bar->setPercentage(99.999f);
  dv->Touch_Point = Vec2(600, 300);
  dv->Creck_Clean_Action();
  EXPECT_FALSE(dv->stepEnding());
  EXPECT_EQ(dv->Tool_Held, 1);
}

namespace {

// The dentist played with real touches, the way dentist_play.scn plays it.
class DentistPlayTest : public GameFixture {
 protected:
  void frame() { step(1.0 / 60); }
  void tapAt(Vec2 p) {
    down(p);
    frame();
    up(p);
    frame();
  }
  void downAt(Vec2 p) {
    down(p);
    frame();
    last = p;
    fingerDown = true;
  }
  void moveTo(Vec2 p) {
    move(p);
    frame();
    last = p;
  }
  void upHere() {
    up(last);
    frame();
    fingerDown = false;
  }
  // The finger circles c at radius r, once every half second, one move a frame (a finger that
  // is up goes down on the circle first).
  void rub(Vec2 c, float r, double seconds) {
    if (!fingerDown) downAt(c + Vec2(r, 0));
    int frames = int(seconds * 60 + 0.5);
    for (int i = 0; i < frames; ++i) {
      float a = float(i) / 30.f * 6.2831853f;
      moveTo(c + Vec2(r * std::cos(a), r * std::sin(a)));
    }
  }
  Vec2 centre(Node* n) const { return n->parent()->toWorldSpace(n->position()); }
  void pickTool(int tool) { downAt(centre(dv->sidePanel().thumb(tool))); }

  void build() {
    auto layer = Dentist_View::create();
    run(kit::wrapInScene(layer.get()));
    dv = layer.get();
  }
  // Plays from the start until the step counter reads `target`.
  void playTo(int target) {
    build();
    step(1.2);
    ASSERT_EQ(dv->Step_No, 0);
    if (target == 0) return;
    tapAt({482, 222});
    step(4.5);
    ASSERT_EQ(dv->Step_No, 1);
    if (target == 1) return;
    pickTool(1);
    for (Vec2 p : {Vec2(707, 153), Vec2(445, 30), Vec2(626, 174), Vec2(445, 30), Vec2(844, 163), Vec2(445, 30)})
      moveTo(p);
    upHere();
    step(1.5);
    ASSERT_EQ(dv->Step_No, 2);
    if (target == 2) return;
    pickTool(2);
    moveTo({554, 100});
    upHere();
    step(0.7);
    rub({554, 150}, 20, 2.5);
    upHere();
    step(1.5);
    ASSERT_EQ(dv->Step_No, 3);
    if (target == 3) return;
    pickTool(3);
    step(0.6);
    for (Vec2 c : {Vec2(477, 244), Vec2(819, 276), Vec2(532, 93), Vec2(884, 91)}) rub(c, 15, 1);
    upHere();
    step(1.5);
    ASSERT_EQ(dv->Step_No, 4);
    if (target == 4) return;
    pickTool(4);
    step(0.6);
    rub({511, 190}, 20, 3);
    rub({511, 30}, 20, 3);
    upHere();
    step(4.0);
    ASSERT_EQ(dv->Step_No, 5);
    if (target == 5) return;
    pickTool(5);
    step(0.6);
    for (Vec2 c : {Vec2(390, 290), Vec2(512, 313), Vec2(797, 286), Vec2(598, 84)}) rub(c, 15, 1);
    upHere();
    step(1.5);
    ASSERT_EQ(dv->Step_No, 6);
    if (target == 6) return;
    pickTool(6);
    step(0.6);
    for (Vec2 c : {Vec2(447, 260), Vec2(605, 272), Vec2(346, 75), Vec2(682, 22)}) rub(c, 15, 1);
    upHere();
    step(1.5);
    ASSERT_EQ(dv->Step_No, 7);
    if (target == 7) return;
    pickTool(7);
    moveTo({600, 160});
    moveTo({644, 163});
    moveTo({300, 300});
    upHere();
    step(4.5);
    ASSERT_EQ(dv->Step_No, 8);
    if (target == 8) return;
    downAt({404, 212});
    moveTo({404, 250});
    moveTo({195, 60});
    upHere();
    step(3);
    ASSERT_EQ(dv->Step_No, 9);
    if (target == 9) return;
    downAt({210, 133});
    moveTo({800, 300});
    moveTo({404, 150});
    upHere();
    step(1.5);
    ASSERT_EQ(dv->Step_No, 10);
    if (target == 10) return;
    pickTool(8);
    moveTo({800, 500});
    moveTo({400, 300});
    upHere();
    step(11.6);
    ASSERT_EQ(dv->Step_No, 11);
  }

  Dentist_View* dv = nullptr;
  Vec2 last;
  bool fingerDown = false;
};

}  // namespace

// A child hammering the dentist at any step: random taps, drags and scrubs (away from the
// overlay's buttons), time passing in between. Once every finger is up and the scene has settled,
// nothing is in hand but a plucker still carrying its piece, no tool shows twice, the diamond
// slots set are exactly those counted, and no bar has run past its end.
TEST_F(DentistPlayTest, RandomTouchesAtEveryStepLeaveTheDentistSettled) {
  for (int target = 0; target <= 11; ++target) {
    SCOPED_TRACE("from step " + std::to_string(target));
    playTo(target);
    ASSERT_EQ(dv->Step_No, target);
    RefPtr<Node> keep(dv->parent());
    TouchDice dice{777u + unsigned(target)};
    auto next = [&dice](int n) { return dice.next(n); };
    // Not on the overlay's buttons.
    auto point = [&dice] { return dice.point([](Vec2 p) { return !(p.x < 240 && p.y > 400); }); };
    for (int e = 0; e < 300; ++e) {
      Vec2 a = point(), b = point();
      // A third of the touches begin on the step's tool, as a child who has seen the hint would.
      const int now = dv->Step_No >= 1 && dv->Step_No <= 7 ? dv->Step_No : dv->Step_No == 10 ? 8 : 0;
      if (now && next(3) == 0) a = centre(dv->sidePanel().thumb(now));
      downAt(a);
      int moves = next(4) == 0 ? 0 : next(40);
      for (int m = 1; m <= moves; ++m) moveTo(a + (b - a) * (float(m) / float(moves)));
      upHere();
      step(next(5) * 0.1);
    }
    step(12.0);
    EXPECT_GE(dv->Step_No, target);
    if (dv->Step_No < 12) {
      ASSERT_EQ(Director::instance().sceneStack().size(), 1u);
      EXPECT_EQ(Director::instance().sceneStack().back(), keep.get());
    }
    // Only a plucker carrying its piece stays in hand once the finger is up.
    EXPECT_EQ(dv->Tool_Held, dv->holdingTrash() ? 1 : 0);
    if (!dv->holdingTrash()) {
      EXPECT_TRUE(!dv->Drag_Tool->visible() || dv->Drag_Tool->file().empty()) << dv->Drag_Tool->file();
      // The current step's tool is on its thumbnail, unless it lies in the tongue's groove.
      const int tool = dv->Step_No >= 1 && dv->Step_No <= 7 ? dv->Step_No : dv->Step_No == 10 ? 8 : 0;
      const bool placed = tool == 2 && dv->placedCleaner()->visible();
      if (tool && !placed) {
        EXPECT_TRUE(dv->sidePanel().thumb(tool)->visible()) << "tool " << tool;
      }
      if (placed) {
        EXPECT_FALSE(dv->sidePanel().thumb(2)->visible());
      }
    }
    EXPECT_LE(dv->Progress_Bar->percentage(), 100.f);
    ASSERT_GE(dv->mouth().nextSlot(), 1);
    ASSERT_LE(dv->mouth().nextSlot(), 17);
    int set = 0, shown = 0;
    for (int i = 1; i <= 16; i++) {
      set += dv->mouth().slot(i)->tag() == 1;
      shown += dv->mouth().slot(i)->visible();
    }
    EXPECT_EQ(set, dv->mouth().nextSlot() - 1);
    EXPECT_EQ(shown, dv->mouth().nextSlot() - 1);
    // The eye is back at its rest point.
    EXPECT_NEAR(dv->head().eyeball->position().x, 781.33f, 0.01f);
  }
}
