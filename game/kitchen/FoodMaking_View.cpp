/*
 * Runs cupcake baking as steps 0 to 12, with nearly every decision keyed on Step_No. A touch picks
 * up a prop or works the oven; while a prop is carried, each move tests its box against a target,
 * and a hit starts a timed action that ends by scheduling the step change. runStep swaps the props
 * between steps, and the hint methods point first at what to pick up, then at where it goes. Node
 * tags hold the progress: -1 means not used yet, and a positive tag keeps an action from starting
 * twice. Tool_End reads Step_No to know what to put back, so it has to run before the step
 * advances.
 */
#include "game/kitchen/FoodMaking_View.h"

#include "game/app/Bridge.h"
#include "game/app/Globals.h"
#include "game/app/Routing.h"
#include "game/kit/Build.h"
#include "game/kit/Effects.h"
#include "game/kit/Hand_Indication.h"
#include "game/kit/Setting_Panel.h"

using namespace eng;

namespace {

// The seven cups: where they sit in either tray, how far the batter fills them, how big
// they bake in the oven, and where the mixing bowl pours over each.
struct Cup {
  // Measured in the tray's own space, which is why one table can place the cups of both the
  // carried tray and the oven's tray.
  Vec2 at;
  // The scale a cup in the carried tray grows to from 0 while the batter runs.
  float filled;
  float baked;
  // Measured in the layer's space, for a tray resting where its slide ends, at x 918. Each point
  // lies about (680, 288) from the cup's own spot: cup 0 has 53.5 + 682.5 = 736. Moving the tray's
  // resting place or a cup means moving these too.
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
// Lies directly under the closed door's area: it ends at y 68 + 115 = 183, and kDoorArea starts at
// 184. The two door pictures therefore never share a touch point.
const Rect kOpenDoorArea(625, 68, 348, 115);
const Rect kOvenMouth(676, 199, 200, 100);

// The home spots must equal where the props come to rest, because Tool_End sends them here after a
// drop. The flour bowl is built at x 1922 and slides 1000 left, which gives 922.
const Vec2 kBowlHome(591, 187);
const Vec2 kFlourHome(922, 192);
// The tray's second resting place, reached at the end of step 5: built at 1918, it moves left by
// 1000 and later by 500, so 418. It is not where the tray stands while the cups are filled.
const Vec2 kTrayHome(418, 191);
const Vec2 kOvenBurst(843, 296);
const char* const kNextKey = "FMV_Next";
// The hint arrow stands this far above the prop it points at.
const Vec2 kArrowLift(0, 100);
const char* const kHintKey = "Tool_Indication";

}  // namespace

const ActivityConfig& FoodMaking_View::activityConfig() {
  // Static, so the reference handed to the base constructor stays valid for the whole run and
  // every instance shares one configuration.
  static const ActivityConfig c = {
      .layerName = "FoodMaking_View", .overlayGlobal = &FMV_STN, .handGlobal = &FMV_Hand, .dragToolAtItemScale = false};
  return c;
}

FoodMaking_View::FoodMaking_View() : ActivityView(activityConfig()) {}

RefPtr<FoodMaking_View> FoodMaking_View::create() { return kit::createLayer<FoodMaking_View>(); }

RefPtr<Scene> FoodMaking_View::createScene() { return kit::createScene<FoodMaking_View>(); }

// Builds every prop once, including those of later steps; the steps then only move, show or
// repaint them. Siblings are drawn in the order they are added, so the bowl's front goes in after
// its contents and hides their lower part.
void FoodMaking_View::buildContent() {
  backdrop = kit::addSprite(this, "FMV_BG.jpg", Vec2(568, 320));
  Main_Node = backdrop;
  bottomPanel = kit::addSprite(this, "FMV_BottomPanel.png", Vec2(568, 83));

  mixingBowl = kit::addSprite(this, "FMV_Bowel_Back.png", kBowlHome);
  bowlYolk[0] = kit::addSprite(mixingBowl, "FMV_Egg_Frame_7.png", Vec2(177.5f, 210));
  bowlYolk[1] = kit::addSprite(mixingBowl, "FMV_Egg_Frame_7.png", Vec2(215.5f, 193));
  bowlCheese = kit::addSprite(mixingBowl, "FMV_Plate_Cheese.png", Vec2(137.5f, 135));
  bowlFlour = kit::addSprite(mixingBowl, "FMV_FlourBowl_Flour.png", Vec2(138.5f, 91));
  bowlMixture = kit::addSprite(mixingBowl, "BTV_Bowel_Mixture.png", Vec2(138.5f, 91));
  bowlMilk = kit::addSprite(mixingBowl, "FMV_Bowel_Milk.png", Vec2(138.5f, 91));
  swirl = kit::addSprite(mixingBowl, "FMV_Mix_Frame_1.png", Vec2(137.5f, 118));
  Size bowl = mixingBowl->contentSize();
  bowlFront = kit::addSprite(mixingBowl, "FMV_Bowel_Front.png", Vec2(bowl.width / 2, bowl.height / 2));
  // Each ingredient is hidden in the way its action will reveal it: yolks and cheese by
  // visibility, flour and milk by scale, the mixture by opacity. Hiding one by another means would
  // leave it unseen after its action has run.
  for (Sprite* y : bowlYolk) y->setVisible(false);
  bowlCheese->setVisible(false);
  bowlFlour->setScale(0);
  bowlMixture->setOpacity(0);
  bowlMilk->setScale(0);
  swirl->setVisible(false);

  eggCrack = kit::addSprite(this, "FMV_Egg_Frame_1.png", Vec2(687, 280));
  eggCrack->setVisible(false);

  // Everything that slides in waits 1000 points to the right, hidden until it is called.
  eggBowl = kit::addSprite(this, "FMV_EggBowel_Back.png", Vec2(1922, 192));
  rawEgg[0] = kit::addSprite(eggBowl, "FMV_EggBowel_Egg.png", Vec2(60.5f, 76));
  rawEgg[1] = kit::addSprite(eggBowl, "FMV_EggBowel_Egg.png", Vec2(120.5f, 76));
  Size eb = eggBowl->contentSize();
  eggBowlFront = kit::addSprite(eggBowl, "FMV_EggBowel_Front.png", Vec2(eb.width / 2, eb.height / 2));
  plate = kit::addSprite(this, "FMV_Plate.png", Vec2(1911, 170));
  plateCheese = kit::addSprite(this, "FMV_Plate_Cheese.png", Vec2(1914, 180));
  flourBowl = kit::addSprite(this, "FMV_FlourBowl_Back.png", Vec2(1922, 192));
  flourBowlFlour = kit::addSprite(flourBowl, "FMV_FlourBowl_Flour.png", Vec2(81, 109));
  Size fb = flourBowl->contentSize();
  flourBowlFront = kit::addSprite(flourBowl, "FMV_FlourBowl_Front.png", Vec2(fb.width / 2, fb.height / 2));
  milkBottle = kit::addSprite(this, "FMV_MilkBottal_Thumb.png", Vec2(1924, 246));
  blenderJar = kit::addSprite(this, "FMV_Blender_Thumb.png", Vec2(1940, 213));
  cupcakeTray = kit::addSprite(this, "FMV_Cupcake_Tray.png", Vec2(1918, 191));
  for (int i = 0; i < kCups; ++i) {
    trayCup[i] = kit::addSprite(cupcakeTray, "FMV_Tray_Cake_1.png", kCup[i].at);
    // Scale 0 stands for an empty cup. It also makes the cup's bounding box empty, so
    // CupcakeFill_Action has to work from the content size instead.
    trayCup[i]->setScale(0);
  }
  // Only its box is used: where the baked tray is put down.
  dropMarker = kit::addSprite(this, "FMV_Cupcake_Tray.png", Vec2(412, 207));
  // The small scale shrinks the box that TrayOutOvan_Action tests, so the tray has to come close
  // to the spot and does not count as put down at the edge of a full-size tray.
  dropMarker->setScale(0.3f);
  dropMarker->setVisible(false);
  ovenBody = kit::addSprite(this, "FMV_Oven.png", Vec2(1861, 240));
  ovenTray = kit::addSprite(ovenBody, "FMV_Cupcake_Tray.png", Vec2(244.5f, 265.5f));
  ovenTray->setVisible(false);
  for (int i = 0; i < kCups; ++i) {
    ovenCup[i] = kit::addSprite(ovenTray, "FMV_Tray_Cake_1.png", kCup[i].at);
    // The oven's cups have their final size from the start. They stay unseen because their parent
    // tray is hidden until the filled tray is dropped in.
    ovenCup[i]->setScale(kCup[i].baked);
  }
  ovenDoor = kit::addSprite(ovenBody, "FMV_Oven_Door_Close.png", Vec2(256.5f, 250.5f));
  ovenSwitch = kit::addSprite(ovenBody, "FMV_Oven_Off.png", Vec2(463.5f, 400.5f));
  for (Node* n : {static_cast<Node*>(eggBowl), static_cast<Node*>(plate), static_cast<Node*>(plateCheese),
                  static_cast<Node*>(flourBowl), static_cast<Node*>(milkBottle), static_cast<Node*>(blenderJar),
                  static_cast<Node*>(cupcakeTray), static_cast<Node*>(ovenBody)})
    n->setVisible(false);

  milkStream = kit::addSprite(this, "FMV_Milk_Frame_1.png", Vec2(607, 322), 1, 2);
  milkStream->setVisible(false);
  auto flour = ParticleSystem::create("FMV_PourFlour_Particle.plist");
  // A plain pointer is enough to keep: addChild below makes the layer hold the system after the
  // local reference is gone.
  flourParticles = flour.get();
  flourParticles->setPosition(647, 330);
  // Stopped at once so that no flour falls during the earlier steps; Flour_Action starts it with
  // resetSystem.
  flourParticles->stopSystem();
  addChild(flour.get(), 2);
  batterStream = kit::addSprite(mixingBowl, "FMV_Mix_Flow_Anim_1.png", Vec2(272.27f, 132.99f));
  // Cancels the tilt of the bowl, which is the stream's parent. The bowl pours at 75 degrees, and
  // 75 - 75 = 0 leaves the batter falling straight down.
  batterStream->setRotation(-75);
  batterStream->setScale(0.6f);
  batterStream->setVisible(false);
}

Vec2 FoodMaking_View::inLayer(Node* n) const {
  // A null node or one without a parent gives (0, 0), which callers can't tell from a real
  // position. Otherwise the position goes from the parent's space to world space and from there
  // into this layer, so it also works for props inside the oven or a tray, hidden ones included.
  if (!n || !n->parent()) return Vec2();
  return toNodeSpace(n->parent()->toWorldSpace(n->position()));
}

// Counts as busy while the progress bar has an action running; before there is a bar the answer is
// false.
bool FoodMaking_View::propsBusy() const { return Progress_Bar && Progress_Bar->numberOfRunningActions() > 0; }

void FoodMaking_View::arrowAt(Vec2 p) {
  if (hand()) hand()->Arrow1Indi(p, 0, 0.5f, 180, unsigned(-1), false);
}

void FoodMaking_View::arrowOver(Vec2 prop) { arrowAt(prop + kArrowLift); }

// The move is relative, so it only lands right from the waiting place 1000 points to the right,
// and a second call would carry the prop 1000 points too far. Showing comes after the delay, which
// keeps the prop hidden until it starts to move.
void FoodMaking_View::slideIn(Node* n, float delay) {
  n->runAction(act::sequence({act::delay(delay), act::call([] { Audio::instance().playEffect("Tool_Exit.mp3"); }),
                              act::show(), act::easeBackOut(act::moveBy(1.5f, Vec2(-1000, 0)))})
                   .get());
}

// Takes 1.0 + 1.5 = 2.5 seconds. runStep gives the next prop a delay of 2.5 so that it enters just
// as this one has left.
void FoodMaking_View::slideOut(Node* n) {
  n->runAction(act::sequence({act::delay(1.0f), act::easeBackIn(act::moveBy(1.5f, Vec2(1000, 0)))}).get());
}

// The delay matters for the props as well: Tool_End takes 0.2 seconds to bring one home, and
// callers that use it pass 0.2 here, so Step_No still names the old step while Tool_End runs.
void FoodMaking_View::nextStepAfter(float delay) {
  scheduleOnce([this] { Tool_Entry_Exit(); }, delay, kNextKey);
}

void FoodMaking_View::hintAfter(float delay) {
  scheduleOnce([this] { Tool_Indication(); }, delay, kHintKey);
}

// ---- hints ----

void FoodMaking_View::clearHints() {
  if (!hand()) return;
  hand()->hideAll();
}

void FoodMaking_View::Tool_Indication() {
  // A hint that comes due while something is in the finger points where it goes instead.
  if (Tool_Held) {
    Tap_Indication();
    return;
  }
  clearHints();
  switch (Step_No) {
    case 0: arrowOver(eggBowl->position()); break;
    case 1: arrowOver(plateCheese->position()); break;
    case 2: arrowOver(flourBowl->position()); break;
    case 3: arrowOver(milkBottle->position()); break;
    case 4: arrowOver(blenderJar->position()); break;
    // Where the bowl rests: after a filled cup the hint may come due as the bowl's way back
    // ends, and it must not point where the bowl was a frame before.
    case 5: arrowOver(kBowlHome); break;
    // The door steps name a point, not a prop: the arrow stands there.
    case 6:
    case 11: arrowAt(Vec2(833, 338)); break;
    case 7: arrowOver(cupcakeTray->position()); break;
    case 8: arrowAt(Vec2(833, 222)); break;
    case 9:
    case 10: arrowOver(inLayer(ovenSwitch)); break;
    case 12: arrowOver(inLayer(ovenTray)); break;
    default: break;
  }
}

void FoodMaking_View::Tap_Indication() {
  clearHints();
  switch (Step_No) {
    case 0:
    case 1:
    case 2:
    case 3:
    case 4: arrowOver(mixingBowl->position()); break;
    case 5:
      // Points at the first empty cup in table order, though the child may fill any of them. With
      // cups 0 and 2 filled, the arrow goes to cup 1.
      for (int i = 0; i < kCups; ++i)
        if (trayCup[i]->tag() == -1) {
          arrowOver(inLayer(trayCup[i]));
          break;
        }
      break;
    case 7: arrowOver(inLayer(ovenTray)); break;
    case 12: arrowOver(dropMarker->position()); break;
    default: break;
  }
}

// ---- the step counter ----

void FoodMaking_View::runStep(int step) {
  // The number is the step that has just ended, with -1 for the opening: case 0 clears the eggs
  // away and brings the cheese for step 1. Hint delays match the end of the entrance, as in 2.5 +
  // 1.5 = 4.0, so the arrow reads a prop's final position.
  switch (step) {
    case -1:
      slideIn(eggBowl, 0);
      hintAfter(1.5f);
      break;
    case 0:
      slideOut(eggBowl);
      slideIn(plate, 2.5f);
      // The cheese rides in with its plate: one slide, one sound.
      plateCheese->runAction(
          act::sequence({act::delay(2.5f), act::show(), act::easeBackOut(act::moveBy(1.5f, Vec2(-1000, 0)))}).get());
      hintAfter(4.0f);
      break;
    case 1:
      slideOut(plate);
      slideIn(flourBowl, 2.5f);
      hintAfter(4.0f);
      break;
    case 2:
      slideOut(flourBowl);
      slideIn(milkBottle, 2.5f);
      hintAfter(4.0f);
      break;
    case 3:
      slideOut(milkBottle);
      slideIn(blenderJar, 2.5f);
      hintAfter(4.0f);
      break;
    case 4:
      slideOut(blenderJar);
      slideIn(cupcakeTray, 2.5f);
      hintAfter(4.0f);
      break;
    case 5:
      // Three moves run back to back: the bowl leaves from 1.0 to 2.5 seconds, the tray crosses to
      // kTrayHome from 2.5 to 4.0, and the oven enters from 4.0 to 5.5, when the hint comes.
      // Changing one duration means shifting those after it.
      mixingBowl->runAction(
          act::sequence({act::delay(1.0f), act::easeBackIn(act::moveBy(1.5f, Vec2(-1000, 0)))}).get());
      cupcakeTray->runAction(
          act::sequence({act::delay(2.5f), act::easeBackIn(act::moveBy(1.5f, Vec2(-500, 0)))}).get());
      slideIn(ovenBody, 4.0f);
      hintAfter(5.5f);
      break;
    case 6:
    case 7:
    case 8:
    case 9:
    case 10:
    // The oven is already in place during these steps, so nothing has to slide in and the hint
    // needs no delay.
    case 11: Tool_Indication(); break;
    case 12:
      ovenDoor->setImage("FMV_Oven_Door_Close.png");
      ovenBody->runAction(act::sequence({act::delay(1.0f),
                                     act::call([] { Audio::instance().playEffect("Tool_Exit.mp3"); }),
                                     act::easeBackOut(act::moveBy(1.5f, Vec2(1000, 0)))})
                          .get());
      // The oven is gone after 1.0 + 1.5 = 2.5 seconds, which leaves half a second with only the
      // finished tray.
      scheduleOnce([this] { View_Done(); }, 3.0f, "View_Done");
      break;
    default: break;
  }
}

void FoodMaking_View::completionPath() {
  // Food making does not go back to the room: the decoration takes its place.
  game::buildAhead("CupcakeDecoration_View", this);
  // The callback captures nothing, so it does not depend on this layer's members when it runs.
  scheduleOnce(
      [] {
        auto next = game::createSceneByName("CupcakeDecoration_View");
        Director::instance().replaceScene(next.get(), Transition::fadeTilesTopRight(1.0f));
      },
      2.0f, "Replace_Cupcake");
}

void FoodMaking_View::onExit() {
  // A child who leaves through the overlay mid-bake must not take the oven's hum or the
  // blender into the room.
  if (ovenSoundId) Audio::instance().stopEffect(ovenSoundId);
  if (Loop_Sound_Id) Audio::instance().stopEffect(Loop_Sound_Id);
  ovenSoundId = Loop_Sound_Id = 0;
  ActivityView::onExit();
}

// ---- touches ----

void FoodMaking_View::touchBegan(Vec2 p, const Touch&) {
  // The flour bowl, the mixing bowl and the tray are carried themselves, not as a picked tool.
  auto pick = [this] {
    Tap_Sound();
    // Marks the prop as carried, so a hint still pending from the step's start goes to the target
    // and not to the place the prop has just left.
    Tool_Held = 1;
    Tap_Indication();
    if (overlay()) overlay()->Hide_All_Btn();
  };
  // Only the current step's prop answers a touch; a touch on anything else falls through to a
  // return and changes nothing.
  switch (Step_No) {
    case 0:
      for (int i = 0; i < 2; ++i)
        if (rawEgg[i]->tag() == -1 && kit::hitsIdle(this, rawEgg[i], p)) {
          // Counted from 1, so egg 0 of the array is stored as 1 and both users subtract 1 again.
          eggInFinger = i + 1;
          Click_Common_Action(rawEgg[i], "FMV_EggBowel_Egg.png", p);
          return;
        }
      return;
    case 1:
      if (plateCheese->tag() == -1 && kit::hitsIdle(this, plateCheese, p))
        Click_Common_Action(plateCheese, "FMV_Plate_Cheese.png", p);
      return;
    case 2:
      // Flour_Action sets this tag to 1 when pouring starts, so the bowl can't be grabbed out of
      // its own pouring.
      if (flourBowl->tag() == -1 && kit::hitsIdle(this, flourBowl, p)) {
        flourBowl->setImage("FMV_FlourBowl_Back_WS.png");
        pick();
        flourBowl->setPosition(p);
      }
      return;
    case 3:
      if (milkBottle->tag() == -1 && kit::hitsIdle(this, milkBottle, p))
        Click_Common_Action(milkBottle, "FMV_MilkBottal_Use.png", p);
      return;
    case 4:
      if (blenderJar->tag() == -1 && kit::hitsIdle(this, blenderJar, p)) {
        Click_Common_Action(blenderJar, "FMV_Blender_1_1.png", p);
        // Puts the anchor near the top, so most of the blender hangs below its position: a picture
        // 200 points high reaches 180 down and 20 up. That lets the lower end meet the strip above
        // the bowl.
        Drag_Tool->setAnchor(Vec2(0.5f, 0.9f));
      }
      return;
    case 5:
      // The tray must have stopped, because the pouring points in kCup are fixed for its resting
      // place.
      if (mixingBowl->tag() == -1 && cupcakeTray->numberOfRunningActions() == 0 && kit::hitsIdle(this, mixingBowl, p)) {
        pick();
        mixingBowl->setZOrder(2);
        mixingBowl->setPosition(p);
      }
      return;
    case 6:
      // The door's area is fixed in the layer, so it matches the picture only once the oven has
      // finished sliding in. The door's tag then runs -1, 1, 2, 3 for shut, open, shut for baking
      // and open again, and each door step accepts just one of these values.
      if (kDoorArea.contains(p) && ovenBody->numberOfRunningActions() == 0 && ovenDoor->tag() == -1) {
        Tap_Sound();
        ovenDoor->setTag(1);
        ovenDoor->setImage("FMV_Oven_Door_Open.png");
        Tool_Done_Particle(kOvenBurst);
        nextStepAfter(0.2f);
      }
      return;
    case 7:
      if (kit::hitsIdle(this, cupcakeTray, p)) {
        pick();
        cupcakeTray->setZOrder(2);
        cupcakeTray->setPosition(p);
      }
      return;
    case 8:
      if (kOpenDoorArea.contains(p) && ovenBody->numberOfRunningActions() == 0 && ovenDoor->tag() == 1) {
        Tap_Sound();
        ovenDoor->setTag(2);
        ovenDoor->setImage("FMV_Oven_Door_Close.png");
        Tool_Done_Particle(kOvenBurst);
        nextStepAfter(0.2f);
      }
      return;
    case 9:
      if (ovenSwitch->tag() == -1 && kit::hitsIdle(this, ovenSwitch, p)) {
        Tap_Sound();
        ovenSwitch->setTag(1);
        ovenSwitch->setImage("FMV_Oven_On.png");
        ovenSoundId = Audio::instance().playEffect("OvenSound.mp3", true);
        // Runs until the oven is switched off, so the oven has a running action all through baking
        // and the door steps' idle check can't pass before step 10 stops it.
        ovenBody->runAction(act::repeatForever(act::sequence({act::scaleTo(0.2f, 0.97f), act::scaleTo(0.2f, 1.0f)})).get());
        scheduleOnce(
            [this] {
              for (Sprite* c : ovenCup) c->setImage("FMV_Tray_Cake_2.png");
              Tool_Done_Particle(kOvenBurst);
            },
            1.8f, "FMV_Baked");
        // Slightly later than the change to baked cups at 1.8 seconds, so the switch-off step
        // begins with the cakes already done.
        nextStepAfter(2.0f);
      }
      return;
    case 10:
      // Makes no idle check on the oven, unlike the door steps, since the pulse is still running
      // and the switch could then never be turned off.
      if (ovenSwitch->tag() == 1 && kit::hitsIdle(this, ovenSwitch, p)) {
        Tap_Sound();
        if (ovenSoundId) Audio::instance().stopEffect(ovenSoundId);
        ovenSoundId = 0;
        ovenSwitch->setTag(2);
        ovenSwitch->setImage("FMV_Oven_Off.png");
        ovenBody->stopAllActions();
        // Stopped mid-pulse the oven would stay a little shrunk, and the baked tray's way
        // back into it is measured through the oven's scale.
        ovenBody->setScale(1.0f);
        Tool_Done_Particle(kOvenBurst);
        nextStepAfter(0.2f);
      }
      return;
    case 11:
      if (kDoorArea.contains(p) && ovenBody->numberOfRunningActions() == 0 && ovenDoor->tag() == 2) {
        Tap_Sound();
        ovenDoor->setTag(3);
        ovenDoor->setImage("FMV_Oven_Door_Open.png");
        Tool_Done_Particle(kOvenBurst);
        nextStepAfter(0.2f);
      }
      return;
    case 12:
      if (ovenTray->tag() == -1 && cupcakeTray->numberOfRunningActions() == 0 && kit::hitsIdle(this, ovenTray, p)) {
        Tap_Sound();
        ovenTray->setVisible(false);
        // The oven's tray can't leave its parent, so the carried tray, hidden since step 7, takes
        // its place under the finger. Its cups still show raw batter and get the baked picture
        // first.
        cupcakeTray->setVisible(true);
        for (Sprite* c : trayCup) c->setImage("FMV_Tray_Cake_2.png");
        Tool_Held = 1;
        Tap_Indication();
        if (overlay()) overlay()->Hide_All_Btn();
        cupcakeTray->setZOrder(2);
        cupcakeTray->setPosition(p);
      }
      return;
    default: return;
  }
}

// The box tested against the step's target. Steps 2, 5, 7 and 12 carry the prop itself; the others
// carry a picture of it in Drag_Tool.
Rect FoodMaking_View::carriedBox() const {
  switch (Step_No) {
    case 2: return flourBowl->boundingBox();
    case 5: return mixingBowl->boundingBox();
    case 7:
    case 12: return cupcakeTray->boundingBox();
    default: return Drag_Tool->boundingBox();
  }
}

void FoodMaking_View::toolMove(Vec2 p, const Touch&) {
  switch (Step_No) {
    case 0:
    case 1: Drag_Tool->setPosition(p + Vec2(0, 20)); break;
    case 2: flourBowl->setPosition(p); break;
    case 5: mixingBowl->setPosition(p); break;
    case 7:
    case 12: cupcakeTray->setPosition(p); break;
    default: break;
  }
  // Runs after the move above, so each action tests the box at the finger's new position. It is
  // called on every move, which is why each action checks a tag before it starts.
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
  if (Drag_Tool->tag() != -1 || !kBowlStrip.intersects(carriedBox())) return;
  // The egg that cracks is the one dropped now; the other may be picked while it cracks.
  const int egg = eggInFinger;
  if (egg < 1 || egg > 2) return;
  Reset_Began();
  // Stays 1 until eggCracked sets it back to -1, so a second egg carried over the bowl in the
  // meantime is not accepted while the first still uses the shared crack animation.
  Drag_Tool->setTag(1);
  Drag_Tool->setPosition(676, 259);
  Loop_Sound_Id = Audio::instance().playEffect("egg_crack.mp3");
  BridgeClass::Vibrate(15);
  // Two hops on the spot and a short lift take 0.8 seconds. The crack then takes 6 * 0.15 + 0.9 =
  // 1.8 seconds: six frames and a pause on the last one before the yolk appears.
  Drag_Tool->runAction(act::sequence({act::jumpBy(0.5f, Vec2(0, 0), 10, 2), act::moveTo(0.3f, Vec2(651, 367)),
                                      act::hide(), act::call([this, egg] {
                                        eggCrack->setImage("FMV_Egg_Frame_1.png");
                                        eggCrack->setVisible(true);
                                        Audio::instance().playEffect("add_egg.mp3");
                                        Frame_Animation_WO_SOUND(eggCrack, 0, 1, 6, "FMV_Egg_Frame_", 1, 0.15f);
                                        eggCrack->runAction(act::sequence({act::delay(6 * 0.15f + 0.9f), act::hide(),
                                                                            act::call([this, egg] { eggCracked(egg); })})
                                                                 .get());
                                      })})
                           .get());
}

void FoodMaking_View::eggCracked(int egg) {
  bowlYolk[egg - 1]->setVisible(true);
  Drag_Tool->setTag(-1);
  rawEgg[egg - 1]->setTag(1);
  Tool_Done_Particle(mixingBowl->position());
  // The eggs may go in either order, so the step ends only when both tags are 1. After the first
  // egg the hint returns for the other.
  if (rawEgg[0]->tag() == 1 && rawEgg[1]->tag() == 1)
    nextStepAfter(0.2f);
  else
    hintAfter(0.2f);
}

void FoodMaking_View::Cheese_Action() {
  if (bowlCheese->tag() != -1 || !kBowlStrip.intersects(carriedBox())) return;
  Reset_Began();
  bowlCheese->setTag(1);
  // The cheese is used up, so Tool_End is not called on success; it would bring the slice back
  // onto the plate.
  Drag_Tool->setVisible(false);
  Audio::instance().playEffect("DropItem.mp3");
  bowlCheese->setVisible(true);
  bowlCheese->runAction(act::sequence({act::delay(0.1f), act::moveBy(0.3f, Vec2(0, -50)), act::call([this] {
                                          BridgeClass::Vibrate(15);
                                          Tool_Done_Particle(mixingBowl->position());
                                          nextStepAfter(0.2f);
                                        })})
                             .get());
}

void FoodMaking_View::Flour_Action() {
  if (flourBowl->tag() != -1 || !kBowlStrip.intersects(carriedBox())) return;
  Reset_Began();
  flourBowl->setTag(1);
  flourBowl->setPosition(679, 340);
  flourBowl->runAction(act::sequence({act::rotateTo(0.2f, -90), act::call([this] {
                                         Loop_Sound_Id = Audio::instance().playEffect("maker_pouring_sugar 2.mp3");
                                         flourParticles->resetSystem();
                                         // The flour grows in the mixing bowl while it shrinks in
                                         // its own over the same 2 seconds, equal to the delay
                                         // below, so the bowl tips back when the pouring ends.
                                         bowlFlour->runAction(act::scaleTo(2.0f, 1.0f).get());
                                         flourBowlFlour->runAction(act::scaleTo(2.0f, 0).get());
                                       }),
                                       act::delay(2.0f), act::rotateTo(0.2f, 0), act::call([this] {
                                         BridgeClass::Vibrate(15);
                                         Tool_Done_Particle(mixingBowl->position());
                                         // Sends the flour bowl home in 0.2 seconds. The slide out
                                         // waits a further second after the step change, so it
                                         // starts from kFlourHome and not partway.
                                         Tool_End();
                                         nextStepAfter(0.2f);
                                       })})
                            .get());
}

void FoodMaking_View::Milk_Action() {
  if (bowlMilk->tag() != -1 || !kBowlStrip.intersects(carriedBox())) return;
  Reset_Began();
  bowlMilk->setTag(1);
  Drag_Tool->setPosition(867, 472);
  Drag_Tool->runAction(act::sequence({act::rotateTo(0.2f, -90), act::call([this] {
                                        Loop_Sound_Id = Audio::instance().playEffect("pouring_04.mp3");
                                        milkStream->setVisible(true);
                                        Frame_Animation_WO_SOUND(milkStream, 0, 1, 2, "FMV_Milk_Frame_", -1, 0.15f);
                                        bowlMilk->runAction(act::scaleTo(3.0f, 1.0f).get());
                                      }),
                                      act::delay(3.0f), act::call([this] {
                                        milkStream->stopAllActions();
                                        milkStream->setVisible(false);
                                      }),
                                      act::rotateTo(0.2f, 0), act::call([this] {
                                        BridgeClass::Vibrate(15);
                                        Tool_Done_Particle(mixingBowl->position());
                                        Tool_End();
                                        nextStepAfter(0.2f);
                                      })})
                           .get());
}

void FoodMaking_View::Blender_Action() {
  if (bowlMixture->tag() != -1 || !kBowlStrip.intersects(carriedBox())) return;
  Reset_Began();
  bowlMixture->setTag(1);
  Drag_Tool->setPosition(662, 476);
  Drag_Tool->runAction(
      act::repeatForever(act::sequence({act::moveBy(0.3f, Vec2(0, 30)), act::moveBy(0.3f, Vec2(0, -30))})).get());
  Frame_Animation_WO_SOUND(Drag_Tool, 0, 1, 2, "FMV_Blender_2_", -1, 0.15f);
  Loop_Sound_Id = Audio::instance().playEffect("blender.mp3", true);
  swirl->setVisible(true);
  Frame_Animation_WO_SOUND(swirl, 0, 1, 3, "FMV_Mix_Frame_", -1, 0.15f);
  bowlMixture->runAction(act::fadeTo(5.0f, 255).get());
  // Everything separate fades out while the mixture fades in over the same 5 seconds, so the
  // contents seem to blend. The cleanup waits until 5.2 to let both fades finish.
  for (Sprite* s : {bowlMilk, bowlYolk[0], bowlYolk[1], bowlFlour, bowlCheese}) s->runAction(act::fadeTo(5.0f, 0).get());
  scheduleOnce(
      [this] {
        if (Loop_Sound_Id) Audio::instance().stopEffect(Loop_Sound_Id);
        Loop_Sound_Id = 0;
        swirl->stopAllActions();
        swirl->setVisible(false);
        // The bobbing and the turning frames repeat forever; they must end before the still
        // picture is set, or the next frame would replace it.
        Drag_Tool->stopAllActions();
        Drag_Tool->setImage("FMV_Blender_1_2.png");
        Tool_End();
        Tool_Done_Particle(mixingBowl->position());
        nextStepAfter(0.2f);
      },
      5.2f, "FMV_Blended");
}

void FoodMaking_View::CupcakeFill_Action() {
  Rect bowl = mixingBowl->boundingBox();
  // Starts at the bowl's centre and reaches 50 points right and up: with the centre at (800, 300)
  // it covers 800 to 850 and 300 to 350. This small square, not the whole bowl, chooses the cup.
  Rect square(bowl.midX(), bowl.midY(), 50, 50);
  for (int i = 0; i < kCups; ++i) {
    Sprite* cup = trayCup[i];
    Size sz = cup->contentSize();
    Vec2 c = inLayer(cup);
    // The cup's box is rebuilt around its centre at full size, since at scale 0 its own box is
    // empty. Filled cups are skipped by their tag.
    if (cup->tag() != -1 || !Rect(c.x - sz.width / 2, c.y - sz.height / 2, sz.width, sz.height).intersects(square))
      continue;
    Reset_Began();
    cup->setTag(1);
    // Counted when the pouring starts and read when it ends, so the seventh cup already finds 7
    // and ends the step.
    filledCups++;
    mixingBowl->setPosition(kCup[i].pour);
    const float target = kCup[i].filled;
    mixingBowl->runAction(act::sequence({act::rotateTo(0.2f, 75), act::call([this, cup, target] {
                                            batterStream->setVisible(true);
                                            Frame_Animation_WO_SOUND(batterStream, 0, 1, 2, "FMV_Mix_Flow_Anim_", -1,
                                                                     0.15f);
                                            Loop_Sound_Id = Audio::instance().playEffect("syruf_pour.mp3");
                                            cup->runAction(act::scaleTo(2.0f, target).get());
                                          }),
                                          act::delay(2.0f), act::call([this] {
                                            batterStream->stopAllActions();
                                            batterStream->setVisible(false);
                                          }),
                                          act::rotateTo(0.2f, 0), act::call([this] {
                                            Tool_End();
                                            if (filledCups >= kCups) {
                                              BridgeClass::Vibrate(15);
                                              Tool_Done_Particle(cupcakeTray->position());
                                              nextStepAfter(0.2f);
                                            } else {
                                              hintAfter(0.2f);
                                            }
                                          })})
                               .get());
    // One pass fills one cup, even when the square touches two; the first in table order wins.
    return;
  }
}

void FoodMaking_View::TrayPutOvan_Action() {
  if (cupcakeTray->tag() != -1 || !kOvenMouth.intersects(carriedBox())) return;
  Reset_Began();
  Audio::instance().playEffect("DropItem.mp3");
  BridgeClass::Vibrate(15);
  // From here the tag tells where the tray is: 1 in the oven, 2 taken out. TrayOutOvan_Action
  // accepts only 1, so the tray can't be put down before it has been baked.
  cupcakeTray->setTag(1);
  ovenTray->setVisible(true);
  cupcakeTray->setVisible(false);
  Tool_Done_Particle(kOvenBurst);
  nextStepAfter(0.2f);
}

void FoodMaking_View::TrayOutOvan_Action() {
  if (cupcakeTray->tag() != 1 || !dropMarker->boundingBox().intersects(carriedBox())) return;
  Reset_Began();
  BridgeClass::Vibrate(15);
  Audio::instance().playEffect("DropItem.mp3");
  cupcakeTray->setTag(2);
  // Snaps the tray from wherever it touched the marker's box to its proper place, so it always
  // ends at the same spot.
  cupcakeTray->setPosition(kTrayHome);
  Tool_Done_Particle(dropMarker->position());
  nextStepAfter(0.2f);
}

// ---- putting back ----

void FoodMaking_View::Tool_End() {
  // Ends what is left of a pour or a bob first, as it would pull against the move home.
  Drag_Tool->stopAllActions();
  auto back_to_shelf = [this](Sprite* shelf) {
    Audio::instance().playEffect("Tool_Exit.mp3");
    Drag_Tool->runAction(act::sequence({act::moveTo(0.2f, inLayer(shelf)), act::hide()}).get());
    // The prop reappears after the same 0.2 seconds the carried picture needs to reach it, so the
    // two change places without both being seen.
    shelf->runAction(act::sequence({act::delay(0.2f), act::show()}).get());
  };
  switch (Step_No) {
    case 0:
      if (eggInFinger >= 1 && eggInFinger <= 2) back_to_shelf(rawEgg[eggInFinger - 1]);
      break;
    case 1: back_to_shelf(plateCheese); break;
    case 3: back_to_shelf(milkBottle); break;
    case 4: back_to_shelf(blenderJar); break;
    case 2:
      flourBowl->runAction(act::sequence({act::moveTo(0.2f, kFlourHome), act::call([this] {
                                             flourBowl->setImage("FMV_FlourBowl_Back.png");
                                           })})
                                .get());
      break;
    case 5: mixingBowl->runAction(act::moveTo(0.2f, kBowlHome).get()); break;
    case 7: cupcakeTray->runAction(act::moveTo(0.2f, kTrayHome).get()); break;
    case 12:
      // The oven tray lives in the oven's space; the carried tray goes back to where it is on
      // the layer.
      cupcakeTray->runAction(act::sequence({act::moveTo(0.2f, inLayer(ovenTray)), act::hide()}).get());
      ovenTray->runAction(act::sequence({act::delay(0.2f), act::show()}).get());
      break;
    default: break;
  }
  Reset_Began();
}
