#include "game/kitchen/FoodMaking_View.h"

#include "game/app/Bridge.h"
#include "game/app/Globals.h"
#include "game/kit/Build.h"
#include "game/kit/Effects.h"
#include "game/kit/Hand_Indication.h"
#include "game/kit/Setting_Panel.h"
#include "game/kitchen/CupcakeDecoration_View.h"

using namespace eng;

namespace {

// The seven cups: where they sit in either tray, how far the batter fills them, how big
// they bake in the oven, and where the mixing bowl pours over each.
struct Cup {
  Vec2 at;
  float filled;
  float baked;
  Vec2 pour;
};
const Cup kCup[FoodMaking_View::kCups] = {
    {{53.5f, 85.5f}, 0.9f, 1.0f, {736, 373}},    {{68.5f, 124.5f}, 0.8f, 0.8f, {748, 413}},
    {{146.5f, 143.5f}, 0.8f, 0.8f, {827, 432}},  {{220.5f, 124.5f}, 0.8f, 0.8f, {901, 412}},
    {{232.5f, 85.5f}, 0.9f, 1.0f, {916, 374}},   {{144.5f, 106.5f}, 0.9f, 1.0f, {825, 393}},
    {{145.5f, 62.5f}, 1.05f, 1.05f, {824, 347}},
};

// Just above the mixing bowl: what the finger carries is poured in when its box meets this.
const Rect kBowlStrip(534, 226, 150, 50);
// The oven's mouth while the door is shut, the open door hanging below it, and where the
// tray goes in.
const Rect kDoorArea(672, 184, 348, 242);
const Rect kOpenDoorArea(625, 68, 348, 115);
const Rect kOvenMouth(676, 199, 200, 100);

const Vec2 kBowlHome(591, 187);
const Vec2 kFlourHome(922, 192);
const Vec2 kTrayHome(418, 191);
const Vec2 kOvenBurst(843, 296);
const char* const kNextKey = "FMV_Next";
// The hint arrow stands this far above the prop it points at.
const Vec2 kArrowLift(0, 100);
const char* const kHintKey = "Tool_Indication";

}  // namespace

const Activity_Config& FoodMaking_View::activityConfig() {
  // name, overlay, hand, Direction, Enter_Effect after, first step after, Drag_Tool at
  // Item_Scale on pick, progress slide, reported screen name.
  static const Activity_Config c = {"FoodMaking_View", &FMV_STN, &FMV_Hand, 1, 0.5f, 1.0f, false, -1000, nullptr};
  return c;
}

FoodMaking_View::FoodMaking_View() : Activity_View(activityConfig()) {}

RefPtr<FoodMaking_View> FoodMaking_View::create() { return kit::createLayer<FoodMaking_View>(); }

RefPtr<Scene> FoodMaking_View::createScene() { return kit::createScene<FoodMaking_View>(); }

void FoodMaking_View::buildContent() {
  Background = kit::addSprite(this, "FMV_BG.jpg", Vec2(568, 320));
  Main_Node = Background;
  Bottom_Panel = kit::addSprite(this, "FMV_BottomPanel.png", Vec2(568, 83));

  Mixing_Bowl = kit::addSprite(this, "FMV_Bowel_Back.png", kBowlHome);
  Yolk[0] = kit::addSprite(Mixing_Bowl, "FMV_Egg_Frame_7.png", Vec2(177.5f, 210));
  Yolk[1] = kit::addSprite(Mixing_Bowl, "FMV_Egg_Frame_7.png", Vec2(215.5f, 193));
  Bowl_Cheese = kit::addSprite(Mixing_Bowl, "FMV_Plate_Cheese.png", Vec2(137.5f, 135));
  Bowl_Flour = kit::addSprite(Mixing_Bowl, "FMV_FlourBowl_Flour.png", Vec2(138.5f, 91));
  Bowl_Mixture = kit::addSprite(Mixing_Bowl, "BTV_Bowel_Mixture.png", Vec2(138.5f, 91));
  Bowl_Milk = kit::addSprite(Mixing_Bowl, "FMV_Bowel_Milk.png", Vec2(138.5f, 91));
  Swirl = kit::addSprite(Mixing_Bowl, "FMV_Mix_Frame_1.png", Vec2(137.5f, 118));
  Size bowl = Mixing_Bowl->contentSize();
  Bowl_Front = kit::addSprite(Mixing_Bowl, "FMV_Bowel_Front.png", Vec2(bowl.width / 2, bowl.height / 2));
  for (Sprite* y : Yolk) y->setVisible(false);
  Bowl_Cheese->setVisible(false);
  Bowl_Flour->setScale(0);
  Bowl_Mixture->setOpacity(0);
  Bowl_Milk->setScale(0);
  Swirl->setVisible(false);

  Egg_Crack = kit::addSprite(this, "FMV_Egg_Frame_1.png", Vec2(687, 280));
  Egg_Crack->setVisible(false);

  // Everything that slides in waits 1000 points to the right, hidden until it is called.
  Egg_Bowl = kit::addSprite(this, "FMV_EggBowel_Back.png", Vec2(1922, 192));
  Egg[0] = kit::addSprite(Egg_Bowl, "FMV_EggBowel_Egg.png", Vec2(60.5f, 76));
  Egg[1] = kit::addSprite(Egg_Bowl, "FMV_EggBowel_Egg.png", Vec2(120.5f, 76));
  Size eb = Egg_Bowl->contentSize();
  Egg_Bowl_Front = kit::addSprite(Egg_Bowl, "FMV_EggBowel_Front.png", Vec2(eb.width / 2, eb.height / 2));
  Plate = kit::addSprite(this, "FMV_Plate.png", Vec2(1911, 170));
  Plate_Cheese = kit::addSprite(this, "FMV_Plate_Cheese.png", Vec2(1914, 180));
  Flour_Bowl = kit::addSprite(this, "FMV_FlourBowl_Back.png", Vec2(1922, 192));
  Flour_Bowl_Flour = kit::addSprite(Flour_Bowl, "FMV_FlourBowl_Flour.png", Vec2(81, 109));
  Size fb = Flour_Bowl->contentSize();
  Flour_Bowl_Front = kit::addSprite(Flour_Bowl, "FMV_FlourBowl_Front.png", Vec2(fb.width / 2, fb.height / 2));
  Milk_Bottle = kit::addSprite(this, "FMV_MilkBottal_Thumb.png", Vec2(1924, 246));
  Blender = kit::addSprite(this, "FMV_Blender_Thumb.png", Vec2(1940, 213));
  Cupcake_Tray = kit::addSprite(this, "FMV_Cupcake_Tray.png", Vec2(1918, 191));
  for (int i = 0; i < kCups; ++i) {
    Tray_Cup[i] = kit::addSprite(Cupcake_Tray, "FMV_Tray_Cake_1.png", kCup[i].at);
    Tray_Cup[i]->setScale(0);
  }
  // Only its box is used: where the baked tray is put down.
  Drop_Marker = kit::addSprite(this, "FMV_Cupcake_Tray.png", Vec2(412, 207));
  Drop_Marker->setScale(0.3f);
  Drop_Marker->setVisible(false);
  Oven = kit::addSprite(this, "FMV_Oven.png", Vec2(1861, 240));
  Oven_Tray = kit::addSprite(Oven, "FMV_Cupcake_Tray.png", Vec2(244.5f, 265.5f));
  Oven_Tray->setVisible(false);
  for (int i = 0; i < kCups; ++i) {
    Oven_Cup[i] = kit::addSprite(Oven_Tray, "FMV_Tray_Cake_1.png", kCup[i].at);
    Oven_Cup[i]->setScale(kCup[i].baked);
  }
  Oven_Door = kit::addSprite(Oven, "FMV_Oven_Door_Close.png", Vec2(256.5f, 250.5f));
  Oven_Switch = kit::addSprite(Oven, "FMV_Oven_Off.png", Vec2(463.5f, 400.5f));
  for (Node* n : {static_cast<Node*>(Egg_Bowl), static_cast<Node*>(Plate), static_cast<Node*>(Plate_Cheese),
                  static_cast<Node*>(Flour_Bowl), static_cast<Node*>(Milk_Bottle), static_cast<Node*>(Blender),
                  static_cast<Node*>(Cupcake_Tray), static_cast<Node*>(Oven)})
    n->setVisible(false);

  Milk_Stream = kit::addSprite(this, "FMV_Milk_Frame_1.png", Vec2(607, 322), 1, 2);
  Milk_Stream->setVisible(false);
  auto flour = ParticleSystem::create("FMV_PourFlour_Particle.plist");
  Flour_Particles = flour.get();
  Flour_Particles->setPosition(647, 330);
  Flour_Particles->stopSystem();
  addChild(flour.get(), 2);
  Batter_Stream = kit::addSprite(Mixing_Bowl, "FMV_Mix_Flow_Anim_1.png", Vec2(272.27f, 132.99f));
  Batter_Stream->setRotation(-75);
  Batter_Stream->setScale(0.6f);
  Batter_Stream->setVisible(false);
}

Vec2 FoodMaking_View::In_Layer(Node* n) const {
  if (!n || !n->parent()) return Vec2();
  return toNodeSpace(n->parent()->toWorldSpace(n->position()));
}

bool FoodMaking_View::Hit(Node* n, Vec2 p) const {
  if (!n || !n->parent() || !n->isVisibleInTree() || n->numberOfRunningActions() > 0) return false;
  return n->boundingBox().contains(n->parent()->toNodeSpace(toWorldSpace(p)));
}

bool FoodMaking_View::Props_Busy() const { return Progress_Bar && Progress_Bar->numberOfRunningActions() > 0; }

void FoodMaking_View::Arrow_At(Vec2 p) {
  if (hand()) hand()->Arrow1Indi(p, 0, 0.5f, 180, unsigned(-1), false);
}

void FoodMaking_View::Arrow_Over(Vec2 prop) { Arrow_At(prop + kArrowLift); }

void FoodMaking_View::Slide_In(Node* n, float delay) {
  n->runAction(act::sequence({act::delay(delay), act::call([] { Audio::instance().playEffect("Tool_Exit.mp3"); }),
                              act::show(), act::easeBackOut(act::moveBy(1.5f, Vec2(-1000, 0)))})
                   .get());
}

void FoodMaking_View::Slide_Out(Node* n) {
  n->runAction(act::sequence({act::delay(1.0f), act::easeBackIn(act::moveBy(1.5f, Vec2(1000, 0)))}).get());
}

void FoodMaking_View::Next_Step_After(float delay) {
  scheduleOnce([this] { Tool_Entry_Exit(); }, delay, kNextKey);
}

void FoodMaking_View::Hint_After(float delay) {
  scheduleOnce([this] { Tool_Indication(); }, delay, kHintKey);
}

// ---- hints ----

void FoodMaking_View::Clear_Hints() {
  if (!hand()) return;
  hand()->hideAll();
}

void FoodMaking_View::Tool_Indication() {
  // A hint that comes due while something is in the finger points where it goes instead.
  if (Tool_Held) {
    Tap_Indication();
    return;
  }
  Clear_Hints();
  switch (Step_No) {
    case 0: Arrow_Over(Egg_Bowl->position()); break;
    case 1: Arrow_Over(Plate_Cheese->position()); break;
    case 2: Arrow_Over(Flour_Bowl->position()); break;
    case 3: Arrow_Over(Milk_Bottle->position()); break;
    case 4: Arrow_Over(Blender->position()); break;
    // Where the bowl rests: after a filled cup the hint may come due as the bowl's way back
    // ends, and it must not point where the bowl was a frame before.
    case 5: Arrow_Over(kBowlHome); break;
    // The door steps name a point, not a prop: the arrow stands there.
    case 6:
    case 11: Arrow_At(Vec2(833, 338)); break;
    case 7: Arrow_Over(Cupcake_Tray->position()); break;
    case 8: Arrow_At(Vec2(833, 222)); break;
    case 9:
    case 10: Arrow_Over(In_Layer(Oven_Switch)); break;
    case 12: Arrow_Over(In_Layer(Oven_Tray)); break;
    default: break;
  }
}

void FoodMaking_View::Tap_Indication() {
  Clear_Hints();
  switch (Step_No) {
    case 0:
    case 1:
    case 2:
    case 3:
    case 4: Arrow_Over(Mixing_Bowl->position()); break;
    case 5:
      for (int i = 0; i < kCups; ++i)
        if (Tray_Cup[i]->tag() == -1) {
          Arrow_Over(In_Layer(Tray_Cup[i]));
          break;
        }
      break;
    case 7: Arrow_Over(In_Layer(Oven_Tray)); break;
    case 12: Arrow_Over(Drop_Marker->position()); break;
    default: break;
  }
}

// ---- the step counter ----

void FoodMaking_View::runStep(int step) {
  switch (step) {
    case -1:
      Slide_In(Egg_Bowl, 0);
      Hint_After(1.5f);
      break;
    case 0:
      Slide_Out(Egg_Bowl);
      Slide_In(Plate, 2.5f);
      // The cheese rides in with its plate: one slide, one sound.
      Plate_Cheese->runAction(
          act::sequence({act::delay(2.5f), act::show(), act::easeBackOut(act::moveBy(1.5f, Vec2(-1000, 0)))}).get());
      Hint_After(4.0f);
      break;
    case 1:
      Slide_Out(Plate);
      Slide_In(Flour_Bowl, 2.5f);
      Hint_After(4.0f);
      break;
    case 2:
      Slide_Out(Flour_Bowl);
      Slide_In(Milk_Bottle, 2.5f);
      Hint_After(4.0f);
      break;
    case 3:
      Slide_Out(Milk_Bottle);
      Slide_In(Blender, 2.5f);
      Hint_After(4.0f);
      break;
    case 4:
      Slide_Out(Blender);
      Slide_In(Cupcake_Tray, 2.5f);
      Hint_After(4.0f);
      break;
    case 5:
      Mixing_Bowl->runAction(
          act::sequence({act::delay(1.0f), act::easeBackIn(act::moveBy(1.5f, Vec2(-1000, 0)))}).get());
      Cupcake_Tray->runAction(
          act::sequence({act::delay(2.5f), act::easeBackIn(act::moveBy(1.5f, Vec2(-500, 0)))}).get());
      Slide_In(Oven, 4.0f);
      Hint_After(5.5f);
      break;
    case 6:
    case 7:
    case 8:
    case 9:
    case 10:
    case 11: Tool_Indication(); break;
    case 12:
      Oven_Door->setImage("FMV_Oven_Door_Close.png");
      Oven->runAction(act::sequence({act::delay(1.0f),
                                     act::call([] { Audio::instance().playEffect("Tool_Exit.mp3"); }),
                                     act::easeBackOut(act::moveBy(1.5f, Vec2(1000, 0)))})
                          .get());
      scheduleOnce([this] { View_Done(); }, 3.0f, "View_Done");
      break;
    default: break;
  }
}

void FoodMaking_View::Completion_Path() {
  // Food making does not go back to the room: the decoration takes its place.
  scheduleOnce(
      [] {
        auto next = CupcakeDecoration_View::createScene();
        Director::instance().replaceScene(next.get(), Transition::fadeTilesTopRight(1.0f));
      },
      2.0f, "Replace_Cupcake");
}

void FoodMaking_View::onExit() {
  // A child who leaves through the overlay mid-bake must not take the oven's hum or the
  // blender into the room.
  if (Oven_Sound_Id) Audio::instance().stopEffect(Oven_Sound_Id);
  if (Loop_Sound_Id) Audio::instance().stopEffect(Loop_Sound_Id);
  Oven_Sound_Id = Loop_Sound_Id = 0;
  Activity_View::onExit();
}

// ---- touches ----

void FoodMaking_View::touchBegan(Vec2 p, const Touch&) {
  // The flour bowl, the mixing bowl and the tray are carried themselves, not as a picked tool.
  auto pick = [this] {
    Tap_Sound();
    Tool_Held = 1;
    Tap_Indication();
    if (overlay()) overlay()->Hide_All_Btn();
  };
  switch (Step_No) {
    case 0:
      for (int i = 0; i < 2; ++i)
        if (Egg[i]->tag() == -1 && Hit(Egg[i], p)) {
          Egg_In_Finger = i + 1;
          Click_Common_Action(Egg[i], "FMV_EggBowel_Egg.png", p);
          return;
        }
      return;
    case 1:
      if (Plate_Cheese->tag() == -1 && Hit(Plate_Cheese, p))
        Click_Common_Action(Plate_Cheese, "FMV_Plate_Cheese.png", p);
      return;
    case 2:
      if (Flour_Bowl->tag() == -1 && Hit(Flour_Bowl, p)) {
        Flour_Bowl->setImage("FMV_FlourBowl_Back_WS.png");
        pick();
        Flour_Bowl->setPosition(p);
      }
      return;
    case 3:
      if (Milk_Bottle->tag() == -1 && Hit(Milk_Bottle, p))
        Click_Common_Action(Milk_Bottle, "FMV_MilkBottal_Use.png", p);
      return;
    case 4:
      if (Blender->tag() == -1 && Hit(Blender, p)) {
        Click_Common_Action(Blender, "FMV_Blender_1_1.png", p);
        Drag_Tool->setAnchor(Vec2(0.5f, 0.9f));
      }
      return;
    case 5:
      if (Mixing_Bowl->tag() == -1 && Cupcake_Tray->numberOfRunningActions() == 0 && Hit(Mixing_Bowl, p)) {
        pick();
        Mixing_Bowl->setZOrder(2);
        Mixing_Bowl->setPosition(p);
      }
      return;
    case 6:
      if (kDoorArea.contains(p) && Oven->numberOfRunningActions() == 0 && Oven_Door->tag() == -1) {
        Tap_Sound();
        Oven_Door->setTag(1);
        Oven_Door->setImage("FMV_Oven_Door_Open.png");
        Tool_Done_Particle(kOvenBurst);
        Next_Step_After(0.2f);
      }
      return;
    case 7:
      if (Hit(Cupcake_Tray, p)) {
        pick();
        Cupcake_Tray->setZOrder(2);
        Cupcake_Tray->setPosition(p);
      }
      return;
    case 8:
      if (kOpenDoorArea.contains(p) && Oven->numberOfRunningActions() == 0 && Oven_Door->tag() == 1) {
        Tap_Sound();
        Oven_Door->setTag(2);
        Oven_Door->setImage("FMV_Oven_Door_Close.png");
        Tool_Done_Particle(kOvenBurst);
        Next_Step_After(0.2f);
      }
      return;
    case 9:
      if (Oven_Switch->tag() == -1 && Hit(Oven_Switch, p)) {
        Tap_Sound();
        Oven_Switch->setTag(1);
        Oven_Switch->setImage("FMV_Oven_On.png");
        Oven_Sound_Id = Audio::instance().playEffect("OvenSound.mp3", true);
        Oven->runAction(act::repeatForever(act::sequence({act::scaleTo(0.2f, 0.97f), act::scaleTo(0.2f, 1.0f)})).get());
        scheduleOnce(
            [this] {
              for (Sprite* c : Oven_Cup) c->setImage("FMV_Tray_Cake_2.png");
              Tool_Done_Particle(kOvenBurst);
            },
            1.8f, "FMV_Baked");
        Next_Step_After(2.0f);
      }
      return;
    case 10:
      if (Oven_Switch->tag() == 1 && Hit(Oven_Switch, p)) {
        Tap_Sound();
        if (Oven_Sound_Id) Audio::instance().stopEffect(Oven_Sound_Id);
        Oven_Sound_Id = 0;
        Oven_Switch->setTag(2);
        Oven_Switch->setImage("FMV_Oven_Off.png");
        Oven->stopAllActions();
        // Stopped mid-pulse the oven would stay a little shrunk, and the baked tray's way
        // back into it is measured through the oven's scale.
        Oven->setScale(1.0f);
        Tool_Done_Particle(kOvenBurst);
        Next_Step_After(0.2f);
      }
      return;
    case 11:
      if (kDoorArea.contains(p) && Oven->numberOfRunningActions() == 0 && Oven_Door->tag() == 2) {
        Tap_Sound();
        Oven_Door->setTag(3);
        Oven_Door->setImage("FMV_Oven_Door_Open.png");
        Tool_Done_Particle(kOvenBurst);
        Next_Step_After(0.2f);
      }
      return;
    case 12:
      if (Oven_Tray->tag() == -1 && Cupcake_Tray->numberOfRunningActions() == 0 && Hit(Oven_Tray, p)) {
        Tap_Sound();
        Oven_Tray->setVisible(false);
        Cupcake_Tray->setVisible(true);
        for (Sprite* c : Tray_Cup) c->setImage("FMV_Tray_Cake_2.png");
        Tool_Held = 1;
        Tap_Indication();
        if (overlay()) overlay()->Hide_All_Btn();
        Cupcake_Tray->setZOrder(2);
        Cupcake_Tray->setPosition(p);
      }
      return;
    default: return;
  }
}

Rect FoodMaking_View::Carried_Box() const {
  switch (Step_No) {
    case 2: return Flour_Bowl->boundingBox();
    case 5: return Mixing_Bowl->boundingBox();
    case 7:
    case 12: return Cupcake_Tray->boundingBox();
    default: return Drag_Tool->boundingBox();
  }
}

void FoodMaking_View::toolMove(Vec2 p, const Touch&) {
  switch (Step_No) {
    case 0:
    case 1: Drag_Tool->setPosition(p + Vec2(0, 20)); break;
    case 2: Flour_Bowl->setPosition(p); break;
    case 5: Mixing_Bowl->setPosition(p); break;
    case 7:
    case 12: Cupcake_Tray->setPosition(p); break;
    default: break;
  }
  switch (Step_No) {
    case 0: Egg_Action(); break;
    case 1: Cheese_Action(); break;
    case 2: Flour_Action(); break;
    case 3: Milk_Action(); break;
    case 4: Blender_Action(); break;
    case 5: CupcakeFill_Action(); break;
    case 7: TrayPutOvan_Action(); break;
    case 12: TrayOutOvan_Action(); break;
    default: break;
  }
}

// ---- the steps' actions ----

void FoodMaking_View::Egg_Action() {
  if (Drag_Tool->tag() != -1 || !kBowlStrip.intersects(Carried_Box())) return;
  // The egg that cracks is the one dropped now; the other may be picked while it cracks.
  const int egg = Egg_In_Finger;
  if (egg < 1 || egg > 2) return;
  Reset_Began();
  Drag_Tool->setTag(1);
  Drag_Tool->setPosition(676, 259);
  Loop_Sound_Id = Audio::instance().playEffect("egg_crack.mp3");
  BridgeClass::Vibrate(15);
  Drag_Tool->runAction(act::sequence({act::jumpBy(0.5f, Vec2(0, 0), 10, 2), act::moveTo(0.3f, Vec2(651, 367)),
                                      act::hide(), act::call([this, egg] {
                                        Egg_Crack->setImage("FMV_Egg_Frame_1.png");
                                        Egg_Crack->setVisible(true);
                                        Audio::instance().playEffect("add_egg.mp3");
                                        Frame_Animation_WO_SOUND(Egg_Crack, 0, 1, 6, "FMV_Egg_Frame_", 1, 0.15f);
                                        Egg_Crack->runAction(act::sequence({act::delay(6 * 0.15f + 0.9f), act::hide(),
                                                                            act::call([this, egg] { Egg_Cracked(egg); })})
                                                                 .get());
                                      })})
                           .get());
}

void FoodMaking_View::Egg_Cracked(int egg) {
  Yolk[egg - 1]->setVisible(true);
  Drag_Tool->setTag(-1);
  Egg[egg - 1]->setTag(1);
  Tool_Done_Particle(Mixing_Bowl->position());
  if (Egg[0]->tag() == 1 && Egg[1]->tag() == 1)
    Next_Step_After(0.2f);
  else
    Hint_After(0.2f);
}

void FoodMaking_View::Cheese_Action() {
  if (Bowl_Cheese->tag() != -1 || !kBowlStrip.intersects(Carried_Box())) return;
  Reset_Began();
  Bowl_Cheese->setTag(1);
  Drag_Tool->setVisible(false);
  Audio::instance().playEffect("DropItem.mp3");
  Bowl_Cheese->setVisible(true);
  Bowl_Cheese->runAction(act::sequence({act::delay(0.1f), act::moveBy(0.3f, Vec2(0, -50)), act::call([this] {
                                          BridgeClass::Vibrate(15);
                                          Tool_Done_Particle(Mixing_Bowl->position());
                                          Next_Step_After(0.2f);
                                        })})
                             .get());
}

void FoodMaking_View::Flour_Action() {
  if (Flour_Bowl->tag() != -1 || !kBowlStrip.intersects(Carried_Box())) return;
  Reset_Began();
  Flour_Bowl->setTag(1);
  Flour_Bowl->setPosition(679, 340);
  Flour_Bowl->runAction(act::sequence({act::rotateTo(0.2f, -90), act::call([this] {
                                         Loop_Sound_Id = Audio::instance().playEffect("maker_pouring_sugar 2.mp3");
                                         Flour_Particles->resetSystem();
                                         Bowl_Flour->runAction(act::scaleTo(2.0f, 1.0f).get());
                                         Flour_Bowl_Flour->runAction(act::scaleTo(2.0f, 0).get());
                                       }),
                                       act::delay(2.0f), act::rotateTo(0.2f, 0), act::call([this] {
                                         BridgeClass::Vibrate(15);
                                         Tool_Done_Particle(Mixing_Bowl->position());
                                         Tool_End();
                                         Next_Step_After(0.2f);
                                       })})
                            .get());
}

void FoodMaking_View::Milk_Action() {
  if (Bowl_Milk->tag() != -1 || !kBowlStrip.intersects(Carried_Box())) return;
  Reset_Began();
  Bowl_Milk->setTag(1);
  Drag_Tool->setPosition(867, 472);
  Drag_Tool->runAction(act::sequence({act::rotateTo(0.2f, -90), act::call([this] {
                                        Loop_Sound_Id = Audio::instance().playEffect("pouring_04.mp3");
                                        Milk_Stream->setVisible(true);
                                        Frame_Animation_WO_SOUND(Milk_Stream, 0, 1, 2, "FMV_Milk_Frame_", -1, 0.15f);
                                        Bowl_Milk->runAction(act::scaleTo(3.0f, 1.0f).get());
                                      }),
                                      act::delay(3.0f), act::call([this] {
                                        Milk_Stream->stopAllActions();
                                        Milk_Stream->setVisible(false);
                                      }),
                                      act::rotateTo(0.2f, 0), act::call([this] {
                                        BridgeClass::Vibrate(15);
                                        Tool_Done_Particle(Mixing_Bowl->position());
                                        Tool_End();
                                        Next_Step_After(0.2f);
                                      })})
                           .get());
}

void FoodMaking_View::Blender_Action() {
  if (Bowl_Mixture->tag() != -1 || !kBowlStrip.intersects(Carried_Box())) return;
  Reset_Began();
  Bowl_Mixture->setTag(1);
  Drag_Tool->setPosition(662, 476);
  Drag_Tool->runAction(
      act::repeatForever(act::sequence({act::moveBy(0.3f, Vec2(0, 30)), act::moveBy(0.3f, Vec2(0, -30))})).get());
  Frame_Animation_WO_SOUND(Drag_Tool, 0, 1, 2, "FMV_Blender_2_", -1, 0.15f);
  Loop_Sound_Id = Audio::instance().playEffect("blender.mp3", true);
  Swirl->setVisible(true);
  Frame_Animation_WO_SOUND(Swirl, 0, 1, 3, "FMV_Mix_Frame_", -1, 0.15f);
  Bowl_Mixture->runAction(act::fadeTo(5.0f, 255).get());
  for (Sprite* s : {Bowl_Milk, Yolk[0], Yolk[1], Bowl_Flour, Bowl_Cheese}) s->runAction(act::fadeTo(5.0f, 0).get());
  scheduleOnce(
      [this] {
        if (Loop_Sound_Id) Audio::instance().stopEffect(Loop_Sound_Id);
        Loop_Sound_Id = 0;
        Swirl->stopAllActions();
        Swirl->setVisible(false);
        Drag_Tool->stopAllActions();
        Drag_Tool->setImage("FMV_Blender_1_2.png");
        Tool_End();
        Tool_Done_Particle(Mixing_Bowl->position());
        Next_Step_After(0.2f);
      },
      5.2f, "FMV_Blended");
}

void FoodMaking_View::CupcakeFill_Action() {
  Rect bowl = Mixing_Bowl->boundingBox();
  Rect square(bowl.midX(), bowl.midY(), 50, 50);
  for (int i = 0; i < kCups; ++i) {
    Sprite* cup = Tray_Cup[i];
    Size sz = cup->contentSize();
    Vec2 c = In_Layer(cup);
    if (cup->tag() != -1 || !Rect(c.x - sz.width / 2, c.y - sz.height / 2, sz.width, sz.height).intersects(square))
      continue;
    Reset_Began();
    cup->setTag(1);
    Filled_Cups++;
    Mixing_Bowl->setPosition(kCup[i].pour);
    const float target = kCup[i].filled;
    Mixing_Bowl->runAction(act::sequence({act::rotateTo(0.2f, 75), act::call([this, cup, target] {
                                            Batter_Stream->setVisible(true);
                                            Frame_Animation_WO_SOUND(Batter_Stream, 0, 1, 2, "FMV_Mix_Flow_Anim_", -1,
                                                                     0.15f);
                                            Loop_Sound_Id = Audio::instance().playEffect("syruf_pour.mp3");
                                            cup->runAction(act::scaleTo(2.0f, target).get());
                                          }),
                                          act::delay(2.0f), act::call([this] {
                                            Batter_Stream->stopAllActions();
                                            Batter_Stream->setVisible(false);
                                          }),
                                          act::rotateTo(0.2f, 0), act::call([this] {
                                            Tool_End();
                                            if (Filled_Cups >= kCups) {
                                              BridgeClass::Vibrate(15);
                                              Tool_Done_Particle(Cupcake_Tray->position());
                                              Next_Step_After(0.2f);
                                            } else {
                                              Hint_After(0.2f);
                                            }
                                          })})
                               .get());
    return;
  }
}

void FoodMaking_View::TrayPutOvan_Action() {
  if (Cupcake_Tray->tag() != -1 || !kOvenMouth.intersects(Carried_Box())) return;
  Reset_Began();
  Audio::instance().playEffect("DropItem.mp3");
  BridgeClass::Vibrate(15);
  Cupcake_Tray->setTag(1);
  Oven_Tray->setVisible(true);
  Cupcake_Tray->setVisible(false);
  Tool_Done_Particle(kOvenBurst);
  Next_Step_After(0.2f);
}

void FoodMaking_View::TrayOutOvan_Action() {
  if (Cupcake_Tray->tag() != 1 || !Drop_Marker->boundingBox().intersects(Carried_Box())) return;
  Reset_Began();
  BridgeClass::Vibrate(15);
  Audio::instance().playEffect("DropItem.mp3");
  Cupcake_Tray->setTag(2);
  Cupcake_Tray->setPosition(kTrayHome);
  Tool_Done_Particle(Drop_Marker->position());
  Next_Step_After(0.2f);
}

// ---- putting back ----

void FoodMaking_View::Tool_End() {
  Drag_Tool->stopAllActions();
  auto back_to_shelf = [this](Sprite* shelf) {
    Audio::instance().playEffect("Tool_Exit.mp3");
    Drag_Tool->runAction(act::sequence({act::moveTo(0.2f, In_Layer(shelf)), act::hide()}).get());
    shelf->runAction(act::sequence({act::delay(0.2f), act::show()}).get());
  };
  switch (Step_No) {
    case 0:
      if (Egg_In_Finger >= 1 && Egg_In_Finger <= 2) back_to_shelf(Egg[Egg_In_Finger - 1]);
      break;
    case 1: back_to_shelf(Plate_Cheese); break;
    case 3: back_to_shelf(Milk_Bottle); break;
    case 4: back_to_shelf(Blender); break;
    case 2:
      Flour_Bowl->runAction(act::sequence({act::moveTo(0.2f, kFlourHome), act::call([this] {
                                             Flour_Bowl->setImage("FMV_FlourBowl_Back.png");
                                           })})
                                .get());
      break;
    case 5: Mixing_Bowl->runAction(act::moveTo(0.2f, kBowlHome).get()); break;
    case 7: Cupcake_Tray->runAction(act::moveTo(0.2f, kTrayHome).get()); break;
    case 12:
      // The oven tray lives in the oven's space; the carried tray goes back to where it is on
      // the layer.
      Cupcake_Tray->runAction(act::sequence({act::moveTo(0.2f, In_Layer(Oven_Tray)), act::hide()}).get());
      Oven_Tray->runAction(act::sequence({act::delay(0.2f), act::show()}).get());
      break;
    default: break;
  }
  Reset_Began();
}
