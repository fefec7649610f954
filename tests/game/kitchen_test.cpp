// The kitchen: food making's state flags, looping sounds and hand-over, the decoration's
// flights, and the room's cupcake drawn from what the decoration stored.
#include <cmath>
#include <functional>
#include <random>

#include "GameFixture.h"
#include "driver/Dump.h"
#include "game/kit/Hand_Indication.h"
#include "game/kitchen/CupcakeDecoration_View.h"
#include "game/kitchen/FoodMaking_View.h"
#include "game/room/LevelScreen.h"

using namespace eng;

namespace {

// Where the child's finger goes, in design points (the default window fits 1:1).
const Vec2 kStrip(610, 230);
const Vec2 kEgg[2] = {{892, 198}, {952, 198}};
const Vec2 kCupAim[7] = {{801.5f, 151.5f}, {816.5f, 190.5f}, {894.5f, 209.5f}, {968.5f, 190.5f},
                         {980.5f, 151.5f}, {892.5f, 172.5f}, {893.5f, 128.5f}};
const Vec2 kDoor(850, 300), kOpenDoor(800, 120), kSwitch(1064.5f, 410.5f), kOvenTray(845.5f, 275.5f);
const Vec2 kMarker(412, 207);

class KitchenTest : public GameFixture {
 protected:
  FoodMaking_View* buildFood() {
    Selected_Level = 8;
    auto scene = FoodMaking_View::createScene();
    run(scene);
    return static_cast<FoodMaking_View*>(scene->children().front().get());
  }
  CupcakeDecoration_View* buildCupcake() {
    auto scene = CupcakeDecoration_View::createScene();
    run(scene);
    return static_cast<CupcakeDecoration_View*>(scene->children().front().get());
  }
  // Picks at `from`, moves once to `to` and lets go.
  void carry(Vec2 from, Vec2 to) {
    down(from);
    step(1.f / 60);
    move(to);
    step(1.f / 60);
    up(to);
    step(1.f / 60);
  }
  void tap(Vec2 p) {
    down(p);
    up(p);
    step(1.f / 60);
  }
  // Plays food making as a child would until `Step_No` reaches `target` and the scene waits
  // for the child again. What is already done is skipped.
  void playTo(FoodMaking_View* v, int target) {
    if (v->Step_No < 0) step(3);
    struct Move {
      int at;  // the step the move belongs to
      std::function<bool()> needed;
      std::function<void()> act;
      double wait;
    };
    auto always = [] { return true; };
    auto egg = [v](int i) { return [v, i] { return v->egg(i)->tag() == -1; }; };
    auto cup = [v](int i) { return [v, i] { return v->cup(i)->tag() == -1; }; };
    std::vector<Move> moves = {
        {0, egg(0), [&] { carry(kEgg[0], kStrip); }, 3},
        {0, egg(1), [&] { carry(kEgg[1], kStrip); }, 7.2},
        {1, always, [&] { carry({914, 180}, {610, 220}); }, 5},
        {2, always, [&] { carry({922, 192}, {610, 251}); }, 7},
        {3, always, [&] { carry({924, 246}, {610, 200}); }, 8},
        {4, always, [&] { carry({940, 213}, {610, 300}); }, 10},
    };
    for (int i = 0; i < 7; ++i)
      moves.push_back({5, cup(i), [&, i] { carry({591, 187}, kCupAim[i]); }, i == 6 ? 8.8 : 2.8});
    moves.push_back({6, always, [&] { tap(kDoor); }, 0.5});
    moves.push_back({7, always, [&] { carry({418, 191}, {776, 249}); }, 0.5});
    moves.push_back({8, always, [&] { tap(kOpenDoor); }, 0.5});
    moves.push_back({9, always, [&] { tap(kSwitch); }, 2.2});
    moves.push_back({10, always, [&] { tap(kSwitch); }, 0.5});
    moves.push_back({11, always, [&] { tap(kDoor); }, 0.5});
    for (const Move& m : moves) {
      if (v->Step_No >= target) return;
      if (v->Step_No != m.at || !m.needed()) continue;
      m.act();
      step(m.wait);
    }
  }
  // The child's move for the step the scene is at now (the next egg or cup still to do).
  void nextMove(FoodMaking_View* v) {
    switch (v->Step_No) {
      case 0:
        for (int i = 0; i < 2; ++i)
          if (v->egg(i)->tag() == -1) return carry(kEgg[i], kStrip);
        return;
      case 1: return carry({914, 180}, {610, 220});
      case 2: return carry({922, 192}, {610, 251});
      case 3: return carry({924, 246}, {610, 200});
      case 4: return carry({940, 213}, {610, 300});
      case 5:
        for (int i = 0; i < 7; ++i)
          if (v->cup(i)->tag() == -1) return carry({591, 187}, kCupAim[i]);
        return;
      case 6:
      case 11: return tap(kDoor);
      case 7: return carry({418, 191}, {776, 249});
      case 8: return tap(kOpenDoor);
      case 9:
      case 10: return tap(kSwitch);
      case 12: return carry(kOvenTray, kMarker);
      default: return;
    }
  }
  // Plays on from wherever the scene stands, trying the current step's move every half
  // second (a try while something is busy does nothing), until `Step_No` reaches `target` or
  // `budget` seconds have passed. True when it got there.
  bool driveTo(FoodMaking_View* v, int target, double budget) {
    for (double t = 0; v->Step_No < target && t < budget; t += 0.5) {
      nextMove(v);
      step(0.5);
    }
    return v->Step_No >= target;
  }
  static int countImage(Node* root, const std::string& file) {
    int n = root->imageFile() == file ? 1 : 0;
    for (auto& c : root->children()) n += countImage(c.get(), file);
    return n;
  }
  // The id of the last effect started with this file, 0 if none.
  unsigned soundId(const std::string& file) const {
    unsigned id = 0;
    for (auto& e : events)
      if (e.type == "sound" && e.has("\"file\":\"" + file + "\"")) {
        auto k = e.fields.find("\"id\":");
        id = unsigned(std::stoul(e.fields.substr(k + 5)));
      }
    return id;
  }
  bool stopped(unsigned id) const {
    for (auto& e : events)
      if (e.type == "sound-stop" && e.has("\"id\":" + std::to_string(id))) return true;
    return false;
  }
};

// The arrow stands at `at` (it bounces up to 10 points above it).
::testing::AssertionResult ArrowAt(FoodMaking_View* v, Vec2 at) {
  Sprite* a = v->hand()->arrow1;
  Vec2 p = a->position();
  if (a->visible() && std::abs(p.x - at.x) < 0.01f && p.y >= at.y - 0.01f && p.y <= at.y + 10.01f)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "arrow " << (a->visible() ? "visible" : "hidden") << " at (" << p.x
                                       << ", " << p.y << "), expected (" << at.x << ", " << at.y << ")";
}

TEST_F(KitchenTest, TheEggThatCracksIsTheOneDroppedEvenWithTheOtherInTheFinger) {
  FoodMaking_View* v = buildFood();
  step(3);
  carry(kEgg[0], kStrip);
  EXPECT_EQ(v->Drag_Tool->tag(), 1);  // cracking
  step(1.0);
  // The second egg is picked during the first one's crack and held over the bowl: it does
  // not crack while the first is still cracking.
  mark();
  down(kEgg[1]);
  step(1.f / 60);
  move(kStrip);
  step(1.f / 60);
  ASSERT_EQ(v->eggHeld(), 2);
  EXPECT_EQ(v->Tool_Held, 1);
  EXPECT_FALSE(played("egg_crack.mp3"));
  move(kStrip + Vec2(0, 400));
  step(1.8);
  // The first crack (0.8 s of jump and lift, 1.8 s of frames and wait) is over: the first egg is marked and its yolk shows.
  EXPECT_EQ(v->egg(0)->tag(), 1);
  EXPECT_EQ(v->egg(1)->tag(), -1);
  EXPECT_TRUE(v->yolk(0)->visible());
  EXPECT_FALSE(v->yolk(1)->visible());
  EXPECT_EQ(v->Drag_Tool->tag(), -1);
  EXPECT_EQ(v->Step_No, 0);
  // The hint that follows the crack points where the egg in the finger goes, not at the
  // egg bowl.
  EXPECT_TRUE(ArrowAt(v, {591, 287}));
  move(kStrip);
  step(1.f / 60);
  EXPECT_TRUE(played("egg_crack.mp3"));
  up(kStrip);
  step(3.0);
  EXPECT_EQ(v->egg(1)->tag(), 1);
  EXPECT_TRUE(v->yolk(1)->visible());
  EXPECT_EQ(v->Step_No, 1);
}

TEST_F(KitchenTest, HintsPointAtTheStepsPropsAndWhereTheyGo) {
  FoodMaking_View* v = buildFood();
  step(2.6);  // the egg bowl is in (1.0 s + 1.5 s)
  EXPECT_TRUE(ArrowAt(v, {922, 292}));
  // Picked: the arrow moves over the mixing bowl. Let go away from it: back over the egg
  // bowl 0.2 s later.
  down(kEgg[0]);
  step(1.f / 60);
  EXPECT_TRUE(ArrowAt(v, {591, 287}));
  move({300, 500});
  up({300, 500});
  step(0.1);
  EXPECT_FALSE(v->hand()->arrow1->visible());
  step(0.15);
  EXPECT_TRUE(ArrowAt(v, {922, 292}));
  playTo(v, 5);
  ASSERT_EQ(v->Step_No, 5);
  EXPECT_TRUE(ArrowAt(v, {591, 287}));
  carry({591, 187}, kCupAim[0]);
  step(2.8);
  // Over the first cup still empty (cup 2), taken out of the tray's space.
  down({591, 187});
  step(1.f / 60);
  EXPECT_TRUE(ArrowAt(v, {841.5f, 315.5f}));
  up({591, 187});
  step(0.3);
  playTo(v, 8);
  ASSERT_EQ(v->Step_No, 8);
  step(0.1);
  // A door step names its own point.
  EXPECT_TRUE(ArrowAt(v, {833, 222}));
  playTo(v, 12);
  ASSERT_EQ(v->Step_No, 12);
  step(0.1);
  EXPECT_TRUE(ArrowAt(v, {845.5f, 375.5f}));
  down(kOvenTray);
  step(1.f / 60);
  EXPECT_TRUE(ArrowAt(v, {412, 307}));
}

TEST_F(KitchenTest, StateFlagsFollowTheOvenAndTheTrayThroughTheirSteps) {
  FoodMaking_View* v = buildFood();
  playTo(v, 6);
  ASSERT_EQ(v->Step_No, 6);
  EXPECT_EQ(v->cupsFilled(), 7);
  for (int i = 0; i < FoodMaking_View::kCups; ++i) EXPECT_EQ(v->cup(i)->tag(), 1);
  EXPECT_EQ(v->door()->tag(), -1);
  tap(kDoor);
  EXPECT_EQ(v->door()->tag(), 1);
  step(0.5);
  carry({418, 191}, {776, 249});
  EXPECT_EQ(v->tray()->tag(), 1);
  step(0.5);
  tap(kOpenDoor);
  EXPECT_EQ(v->door()->tag(), 2);
  step(0.5);
  ASSERT_EQ(v->Step_No, 9);
  tap(kSwitch);
  EXPECT_EQ(v->switchButton()->tag(), 1);
  EXPECT_GT(v->oven()->numberOfRunningActions(), 0);
  step(2.2);
  ASSERT_EQ(v->Step_No, 10);
  tap(kSwitch);
  EXPECT_EQ(v->switchButton()->tag(), 2);
  EXPECT_EQ(v->oven()->numberOfRunningActions(), 0);
  EXPECT_FLOAT_EQ(v->oven()->scaleX(), 1.0f);
  step(0.5);
  tap(kDoor);
  EXPECT_EQ(v->door()->tag(), 3);
  step(0.5);
  ASSERT_EQ(v->Step_No, 12);
  carry(kOvenTray, kMarker);
  EXPECT_EQ(v->tray()->tag(), 2);
  EXPECT_EQ(v->tray()->position(), Vec2(418, 191));
}

TEST_F(KitchenTest, LoopingSoundsStopWithTheirStep) {
  FoodMaking_View* v = buildFood();
  playTo(v, 4);
  mark();
  carry({940, 213}, {610, 300});
  unsigned blender = soundId("blender.mp3");
  ASSERT_NE(blender, 0u);
  step(5.0);
  EXPECT_FALSE(stopped(blender));
  step(0.3);
  EXPECT_TRUE(stopped(blender));
  playTo(v, 9);
  mark();
  tap(kSwitch);
  unsigned oven = soundId("OvenSound.mp3");
  ASSERT_NE(oven, 0u);
  step(2.2);
  EXPECT_FALSE(stopped(oven));
  tap(kSwitch);
  EXPECT_TRUE(stopped(oven));
}

TEST_F(KitchenTest, LeavingMidBakeTakesNoOvenHumIntoTheNextScene) {
  FoodMaking_View* v = buildFood();
  playTo(v, 9);
  mark();
  tap(kSwitch);
  unsigned oven = soundId("OvenSound.mp3");
  ASSERT_NE(oven, 0u);
  step(0.5);
  // What Yes on the exit board does: a new room in the kitchen's place.
  Director::instance().replaceScene(LevelScreen::createScene().get());
  step(0.1);
  EXPECT_TRUE(stopped(oven));
}

// A child who hammers the kitchen at any step (taps, drags across it, a tool held while time
// passes, a second finger) never leaves it stuck: afterwards the scene still plays to the
// decoration. The overlay's corner and the back key are left out: they lead out of the scene.
// (Seed 7 at step 0 picks the second egg during the first one's crack and holds it there.)
TEST_F(KitchenTest, HammeringAtAnyStepNeverLeavesFoodMakingStuck) {
  std::vector<Vec2> aims = {kEgg[0], kEgg[1], kStrip, {914, 180}, {922, 192}, {924, 246}, {940, 213}, {591, 187},
                            kDoor, kOpenDoor, kSwitch, kOvenTray, kMarker, {418, 191}, {776, 249}};
  for (const Vec2& c : kCupAim) aims.push_back(c);
  for (int target : {0, 2, 4, 5, 7, 9, 10, 12}) {
    for (unsigned seed = 1; seed <= 8; ++seed) {
      SCOPED_TRACE("hammered at step " + std::to_string(target) + ", seed " + std::to_string(seed));
      FoodMaking_View* v = buildFood();
      step(3);
      ASSERT_TRUE(driveTo(v, target, 120));
      std::mt19937 rng(seed * 131 + unsigned(target));
      auto pick = [&] {
        Vec2 p;
        do {
          if (rng() % 3) {
            p = aims[rng() % aims.size()] + Vec2(float(int(rng() % 61) - 30), float(int(rng() % 61) - 30));
          } else {
            p = Vec2(float(rng() % 1136), float(rng() % 640));
          }
        } while (p.x < 280 && p.y > 380);  // the overlay's buttons
        return p;
      };
      // The hammering may bake the cupcakes itself; it stops there, before the scene hands
      // over (5 s after the last step) and takes the layer with it.
      for (int e = 0; e < 80 && v->Step_No < 13; ++e) {
        switch (rng() % 5) {
          case 0: tap(pick()); break;
          case 1: {
            down(pick());
            step(1.f / 60);
            for (int k = int(rng() % 4); k >= 0; --k) {
              move(pick());
              step(1.f / 60);
            }
            up(pick());
            step(1.f / 60);
            break;
          }
          case 2: {
            Vec2 at = pick();
            down(at);
            step(1.f / 60);
            move(pick());
            step(double(rng() % 180) / 60);
            up(at);
            step(1.f / 60);
            break;
          }
          case 3: {
            Vec2 a = pick(), b = pick();
            down(a, 0);
            step(1.f / 60);
            down(b, 1);
            step(1.f / 60);
            move(pick(), 1);
            step(1.f / 60);
            move(pick(), 0);
            step(1.f / 60);
            up(b, 1);
            step(1.f / 60);
            up(a, 0);
            step(1.f / 60);
            break;
          }
          default: step(double(rng() % 120) / 60); break;
        }
      }
      if (v->Step_No < 13) {
        step(8);
        EXPECT_EQ(v->Tool_Held, 0);
        ASSERT_TRUE(driveTo(v, 13, 150)) << "stuck at step " << v->Step_No;
      }
      step(7);
      EXPECT_EQ(Director::instance().runningScene()->sceneName(), "CupcakeDecoration_View");
      EXPECT_EQ(Selected_Level, 8);
    }
  }
}

TEST_F(KitchenTest, FoodMakingHandsOverToTheDecorationWithTheKitchenCode) {
  FoodMaking_View* v = buildFood();
  playTo(v, 12);
  ASSERT_EQ(v->Step_No, 12);
  mark();
  carry(kOvenTray, kMarker);
  step(5.3);
  bool replaced = false, popped = false;
  for (auto& e : events) {
    if (e.type != "scene") continue;
    popped = popped || e.has("\"op\":\"pop\"");
    if (e.has("\"op\":\"replace\"") && e.has("\"name\":\"CupcakeDecoration_View\"")) {
      replaced = true;
      EXPECT_TRUE(e.has("\"transition\":\"fade-tiles-tr\"")) << e.fields;
      EXPECT_TRUE(e.has("\"duration\":1")) << e.fields;
      // After the oven leaves (3 s) and the finale (2 s).
      EXPECT_NEAR(e.t - events.front().t, 5.2, 0.1);
    }
  }
  EXPECT_TRUE(replaced);
  EXPECT_FALSE(popped);  // no Level_Complete_Call: the room stays where it is
  EXPECT_EQ(Selected_Level, 8);
  step(1.1);
  EXPECT_EQ(Director::instance().runningScene()->sceneName(), "CupcakeDecoration_View");
}

TEST_F(KitchenTest, AFlyingItemLandsAsTheCategorysDecorAndGoes) {
  CupcakeDecoration_View* v = buildCupcake();
  step(2);
  ASSERT_EQ(v->Step_No, 0);
  tap({1057, 424});
  // The panel is still coming out: another category waits.
  step(0.2);
  tap({1057, 323});
  EXPECT_EQ(v->category(), 1);
  step(0.5);
  tap({329, 339});
  EXPECT_EQ(v->categoryButton(0)->tag(), 1);
  step(0.1);
  EXPECT_EQ(countImage(v, "CUDV_Use_1_2.png"), 1);  // the flight; the decor still shows item 1
  EXPECT_FALSE(v->decorOn(0)->visible());
  step(0.5);
  EXPECT_EQ(countImage(v, "CUDV_Use_1_2.png"), 1);  // the decor; the flight has removed itself
  EXPECT_TRUE(v->decorOn(0)->visible());
  EXPECT_EQ(v->decorOn(0)->imageFile(), "CUDV_Use_1_2.png");
  EXPECT_EQ(STORE_CACK1, 2);
  for (int c = 1; c < 4; ++c) EXPECT_EQ(v->categoryButton(c)->tag(), -1);
}

TEST_F(KitchenTest, ASecondPickInEachCategoryReplacesTheFirstOnTheCupcakeAndInItsGlobal) {
  CupcakeDecoration_View* v = buildCupcake();
  step(2);
  const Vec2 cat[4] = {{1057, 424}, {1057, 323}, {1056, 211}, {1058, 92}};
  const Vec2 item[4] = {{136, 341}, {329, 339}, {149, 139}, {336, 143}};
  struct Picks {
    int first, second;
  };
  const Picks picks[4] = {{2, 3}, {4, 1}, {1, 4}, {3, 2}};
  const int* stored[4] = {&STORE_CACK1, &STORE_CACK2, &STORE_CACK3, &STORE_CACK4};
  for (int c = 0; c < 4; ++c) {
    SCOPED_TRACE("category " + std::to_string(c + 1));
    const std::string first = "CUDV_Use_" + std::to_string(c + 1) + "_" + std::to_string(picks[c].first) + ".png";
    const std::string second = "CUDV_Use_" + std::to_string(c + 1) + "_" + std::to_string(picks[c].second) + ".png";
    tap(cat[c]);
    step(1.2);
    tap(item[picks[c].first - 1]);
    step(0.7);
    ASSERT_EQ(*stored[c], picks[c].first);
    EXPECT_EQ(v->decorOn(c)->imageFile(), first);
    tap(item[picks[c].second - 1]);
    step(0.7);
    EXPECT_EQ(*stored[c], picks[c].second);
    EXPECT_TRUE(v->decorOn(c)->visible());
    EXPECT_EQ(v->decorOn(c)->imageFile(), second);
    // The first item is gone from the cupcake and no flight is left over.
    EXPECT_EQ(countImage(v, first), 0);
    EXPECT_EQ(countImage(v, second), 1);
    // Two picks in one category count once towards Done.
    EXPECT_EQ(v->doneButton()->opacity(), c < 3 ? 0 : 255);
  }
}

// Taps hammered anywhere on the decoration (categories, items, Done, between them, two
// fingers) leave it consistent each time it comes to rest: the item panel out exactly when it
// says OPEN, each used category's decor showing its stored item, Done offered exactly when all
// four are used, or used and the panels gone.
TEST_F(KitchenTest, HammeredDecorationStaysConsistentWhenItRests) {
  const Vec2 aims[] = {{1057, 424}, {1057, 323}, {1056, 211}, {1058, 92}, {136, 341},
                       {329, 339},  {149, 139},  {336, 143},  {280, 470}};
  const int* stored[4] = {&STORE_CACK1, &STORE_CACK2, &STORE_CACK3, &STORE_CACK4};
  for (unsigned seed = 1; seed <= 8; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    CupcakeDecoration_View* v = buildCupcake();
    step(2);
    std::mt19937 rng(seed);
    for (int e = 0; e < 60 && v->Step_No == 0; ++e) {
      Vec2 p = aims[rng() % 9] + Vec2(float(int(rng() % 41) - 20), float(int(rng() % 41) - 20));
      if (rng() % 4 == 0) {
        down(p, 0);
        down(aims[rng() % 9], 1);
        up(p, 0);
        up(aims[rng() % 9], 1);
      } else {
        tap(p);
      }
      step(double(rng() % 50) / 60);
      if (rng() % 3) continue;
      step(1.2);  // at rest
      if (v->Step_No != 0) break;
      const bool out = v->itemsPanel()->position().x == 235;
      EXPECT_TRUE(out || v->itemsPanel()->position().x == -765) << v->itemsPanel()->position().x;
      EXPECT_EQ(out, v->itemsPanel()->name() == "OPEN");
      bool all = true;
      for (int c = 0; c < 4; ++c) {
        const bool used = v->categoryButton(c)->tag() == 1;
        all = all && used;
        EXPECT_EQ(v->decorOn(c)->visible(), used);
        if (used) {
          EXPECT_EQ(v->decorOn(c)->imageFile(),
                    "CUDV_Use_" + std::to_string(c + 1) + "_" + std::to_string(*stored[c]) + ".png");
        }
      }
      EXPECT_EQ(v->doneButton()->opacity(), all ? 255 : 0);
    }
    step(1.2);
    if (v->Step_No == 0) continue;
    // Done was tapped: the panels have left and Done stays used.
    EXPECT_EQ(v->Step_No, 1);
    EXPECT_EQ(v->doneButton()->opacity(), 254);
    EXPECT_EQ(v->categoriesPanel()->position(), Vec2(2057, 252));
    EXPECT_LT(v->itemsPanel()->position().x, -700);
  }
}

TEST_F(KitchenTest, TheRoomServesTheCupcakeWithTheStoredToppings) {
  CupcakeDecoration_View* v = buildCupcake();
  step(2);
  const Vec2 cat[4] = {{1057, 424}, {1057, 323}, {1056, 211}, {1058, 92}};
  const Vec2 item[4] = {{136, 341}, {329, 339}, {149, 139}, {336, 143}};
  const int chosen[4] = {3, 4, 2, 1};
  for (int c = 0; c < 4; ++c) {
    tap(cat[c]);
    step(1.2);
    tap(item[chosen[c] - 1]);
    step(0.7);
  }
  EXPECT_EQ(v->doneButton()->opacity(), 255);
  const int stored[4] = {STORE_CACK1, STORE_CACK2, STORE_CACK3, STORE_CACK4};
  for (int c = 0; c < 4; ++c) EXPECT_EQ(stored[c], chosen[c]);

  auto scene = LevelScreen::createScene();
  Director::instance().replaceScene(scene.get());
  step(0.1);
  auto* room = static_cast<LevelScreen*>(scene->children().front().get());
  // The room's cupcake and its toppings, found by what they show.
  Node* cupCake = driver::nodesShowing(room, "CUDV_CupCake.png", false).at(0);
  EXPECT_FALSE(cupCake->visible());
  room->Change_Cacke_Texure();
  EXPECT_TRUE(cupCake->visible());
  for (int c = 0; c < 4; ++c) {
    const std::string topping = "CUDV_Use_" + std::to_string(c + 1) + "_" + std::to_string(chosen[c]) + ".png";
    const std::vector<Node*> shown = driver::nodesShowing(room, topping, false);
    ASSERT_EQ(shown.size(), 1u) << topping;
    EXPECT_TRUE(shown[0]->visible());
  }
}

}  // namespace
