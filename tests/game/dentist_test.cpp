// The dentist's tools counted rub by rub: how many counted rubs end each tool, and a bar that
// rounds short of 100 with nothing left to clean still ends it.
#include <functional>

#include "GameFixture.h"
#include "game/care/Dentist_View.h"

using namespace eng;

namespace {

class DentistTest : public GameFixture {
 protected:
  void build() {
    // A fresh game for each build.
    scene.reset();
    eng::Director::instance().reset();
    game::resetGlobals();
    scene = Dentist_View::createScene();
    run(scene);
    dv = static_cast<Dentist_View*>(scene->children()[0].get());
    // Past the opening: the close-up at full size.
    step(1.2);
    dv->Mouth_Layer->setVisible(true);
    dv->Mouth_Layer->setScale(1);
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
    for (int guard = 0; guard < 600 && !dv->Step_Ending; ++guard) {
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
  // The item arrays are members; a table of pointers to their first element.
  struct Row {
    const char* name;
    int stepNo;
    Sprite* const* (*items)(Dentist_View*);
    Vec2 tipOffset;
    void (Dentist_View::*action)();
    int rubs;
  };
  const Row rows[] = {
      {"crack remover", 3, [](Dentist_View* d) -> Sprite* const* { return d->Crack; }, {-190, 150},
       &Dentist_View::Creck_Clean_Action, 68},
      {"green-dirt remover", 5, [](Dentist_View* d) -> Sprite* const* { return d->Green_Dirt; }, {-80, 120},
       &Dentist_View::GreenDirt_Clean_Action, 68},
      {"yellow-dirt remover", 6, [](Dentist_View* d) -> Sprite* const* { return d->Yellow_Dirt; }, {-50, 180},
       &Dentist_View::YellowDirt_Clean_Action, 68},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    build();
    hold(row.stepNo, "DEV_CreckRemover_Use.png", {0.7f, 0.4f});
    // The bar comes in with the first pick.
    dv->Progress_Entry_Exit();
    step(0.6);
    Sprite* const* items = row.items(dv);
    Dentist_View* view = dv;
    const Vec2 offset = row.tipOffset;
    void (Dentist_View::*action)() = row.action;
    int rubs = rubsToEnd(
        items, 4, [view, items, offset] { view->Touch_Point = view->In_Layer(firstDirty(items, 4)) - offset; },
        [view, action] { (view->*action)(); });
    EXPECT_EQ(rubs, row.rubs);
    EXPECT_EQ(dirt(items, 4), 0);
    EXPECT_TRUE(dv->Step_Ending);
    EXPECT_EQ(dv->Tool_Held, 0);
    EXPECT_FLOAT_EQ(dv->Progress_Bar->percentage(), 100);
    // The next step starts 0.52 s after the end (two frames have passed since).
    step(0.45);
    EXPECT_EQ(dv->Step_No, row.stepNo);
    step(0.1);
    EXPECT_EQ(dv->Step_No, row.stepNo + 1);
    EXPECT_FALSE(dv->Step_Ending);
  }
}

TEST_F(DentistTest, TheBrushTakes102StrokesAndTheTongue51) {
  build();
  hold(4, "DEV_Brush_Use.png", {0.5f, 0});
  // The bristles are the 25 x 25 square at the picture's top left (+20, -50): put it on the teeth.
  auto aim = [&] {
    Sprite* teeth = firstDirty(dv->Yellow_Teeth, 2);
    Rect box = dv->Drag_Tool->boundingBox();
    Vec2 offset(box.minX() + 20 + 12.5f - dv->Drag_Tool->position().x,
                box.maxY() - 50 + 12.5f - dv->Drag_Tool->position().y);
    dv->Drag_Tool->setPosition(dv->In_Layer(teeth) - offset);
  };
  EXPECT_EQ(rubsToEnd(dv->Yellow_Teeth, 2, aim, [&] { dv->Brush_Action(); }), 102);
  EXPECT_EQ(dv->Dirty_Yellow->opacity(), 0);
  EXPECT_TRUE(dv->Step_Ending);

  build();
  dv->Step_No = 2;
  dv->Placed_Cleaner->setVisible(true);
  dv->Placed_Cleaner->setTag(1);
  Sprite* tongue[2] = {nullptr, dv->Toung_Dirt};
  int y = 0;
  int strokes = rubsToEnd(
      tongue, 1, [&] { dv->Touch_Point = Vec2(300, (y++ % 2) ? 130.f : 180.f); }, [&] { dv->Toung_Rub_Action(); });
  EXPECT_EQ(strokes, 51);
  EXPECT_EQ(dv->Placed_Cleaner->tag(), 2);
  EXPECT_FALSE(dv->Placed_Cleaner->visible());
}

TEST_F(DentistTest, ARubToolWithNothingLeftEndsThoughTheBarRoundedShortOf100) {
  build();
  hold(3, "DEV_CreckRemover_Use.png", {0.7f, 0.4f});
  for (int i = 1; i <= 4; i++) dv->Crack[i]->setOpacity(0);
  dv->Progress_Bar->setPercentage(99.999f);
  dv->Touch_Point = Vec2(600, 300);
  dv->Creck_Clean_Action();
  EXPECT_TRUE(dv->Step_Ending);
  EXPECT_EQ(dv->Tool_Held, 0);

  // Dirt left and the bar short of 100: the tool goes on.
  build();
  hold(3, "DEV_CreckRemover_Use.png", {0.7f, 0.4f});
  for (int i = 1; i <= 3; i++) dv->Crack[i]->setOpacity(0);
  dv->Progress_Bar->setPercentage(99.999f);
  dv->Touch_Point = Vec2(600, 300);
  dv->Creck_Clean_Action();
  EXPECT_FALSE(dv->Step_Ending);
  EXPECT_EQ(dv->Tool_Held, 1);
}
