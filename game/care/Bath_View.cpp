/*
 * Runs the bathroom as a chain of numbered steps in which the pet is bathed, dried, has its teeth
 * brushed and uses the toilet, which is then cleaned. Step_No selects the hint, the touch that is
 * accepted and the test made as the finger moves; a finished act schedules Tool_Entry_Exit to go
 * on. The pet's body tag records its journey: -1 before the tub, 1 in it, 2 back on the floor, 3
 * on the toilet, 4 off it. The chain begins only after the decor chooser has called walkIn and the
 * pet has arrived. Running actions on a few nodes double as timers that block picks and space out
 * sounds.
 */
#include "game/care/Bath_View.h"

#include <cmath>
#include <cstdio>

#include "game/app/Globals.h"
#include "game/app/Routing.h"
#include "game/kit/Build.h"
#include "game/kit/Effects.h"
#include "game/kit/Hand_Indication.h"
#include "game/kit/Setting_Panel.h"

using namespace eng;

namespace {

// The largest 32-bit unsigned count; at 4 s a breath the repeat in practice ends only when the
// node's actions are stopped.
constexpr unsigned kUntilStopped = 4294967295u;
constexpr unsigned kUntilHidden = static_cast<unsigned>(-1);

// Where the pet stands on the floor, sits in the tub and on the toilet.
const Vec2 kFloorSpot(399, 98);
const Vec2 kTubSpot(576, 293);
const Vec2 kToiletSpot(984, 351);
// The tub's opening, the target of the first drop.
const Rect kTubOpening(475, 267, 150, 100);
// The bar's fill per counted rub: 17 rubs fill it.
constexpr float kRub17 = 5.8823529412f;

// Moves a node to another z-order. A node already at that z keeps its place among its equals:
// the tub's front, already at 2, must not be re-stamped over the sponge and the shower, which
// come after it.
void reorder(Node* n, int z) {
  if (n && n->zOrder() != z) n->setZOrder(z);
}

using care::idle;
using care::under;

// One breath lowers only the height, by 0.02 in 2 s, and restores it in 2 s: for 0.4 the height
// goes to 0.38 and back. `s` must be the scale the body already has, or the first breath would
// visibly resize it.
ActionPtr breath(float s) {
  return act::repeat(act::sequence({act::scaleTo(2, s, s - 0.02f), act::scaleTo(2, s)}), kUntilStopped);
}

}  // namespace

const ActivityConfig& Bath_View::activityConfig() {
  // A first step delay of -1: the scene starts its first step itself.
  static const ActivityConfig c = {.layerName = "Bath_View",
                                   .overlayGlobal = &BTV_STN,
                                   .handGlobal = &BTV_Hand,
                                   .direction = 4,
                                   .firstStepDelay = -1,
                                   .dragToolAtItemScale = false,
                                   .progressSlide = +1000,
                                   .dragToolBuiltAtItemScale = false};
  return c;
}

Bath_View::Bath_View() : ActivityView(activityConfig()) {}

Bath_View::~Bath_View() = default;

RefPtr<Bath_View> Bath_View::create() { return kit::createLayer<Bath_View>(); }

RefPtr<Scene> Bath_View::createScene() { return kit::createScene<Bath_View>(); }

// The 1000 taken off here is the same distance as progressSlide in the config; the two belong
// together and should change together.
Vec2 Bath_View::progressClosedPosition() const { return Vec2(40 - Max_Gap_WIDTH - 1000, 239); }

// ---- building ----

void Bath_View::buildContent() {
  // Comes first because dress(), at the end of this method, puts on the styles loaded here.
  decor_.loadStyles();

  // A sprite without a picture, used as a timer: while it runs a delay, the rub handlers do not
  // start their sound again.
  Main_Node = kit::addSprite(this, "", Vec2(568, 320));
  // Nodes at the same z are drawn in the order they are added, so the order of these lines is part
  // of the picture. The style 1 pictures are only a start, as dress() replaces them.
  floor_ = kit::addSprite(this, "BTV_Floor_1.png", Vec2(568, 64));
  wall_ = kit::addSprite(this, "BTV_Wall_1.png", Vec2(558, 435));
  kit::addSprite(this, "BTV_Shelf.png", Vec2(466, 508));
  sponge_ = kit::addSprite(this, "BTV_Sponge_Thumb.png", Vec2(510, 503));
  tubBack_ = kit::addSprite(this, "BTV_BathTub_Back_1.png", Vec2(599, 335));
  // At z 2 the tub's front covers a pet seated at z 1, while the tub's back stays behind it.
  tubFront_ = kit::addSprite(this, "BTV_BathTub_Front_1.png", Vec2(599, 335), 1, 2);
  water_.buildTap(this);
  kit::addSprite(this, "BTV_Towel_Holder.png", Vec2(355, 355));
  towel_ = kit::addSprite(this, "BTV_Towel_Thumb.png", Vec2(355, 355));
  // For the towel and the toothbrush, -1 means not picked yet: the first pick opens the progress
  // bar. On the washbasin it means its scene has not been opened yet.
  towel_->setTag(-1);
  mirror_ = kit::addSprite(this, "BTV_Mirror_1.png", Vec2(206, 474));
  washbasin_ = kit::addSprite(this, "BTV_Washbasin_1.png", Vec2(196, 311));
  washbasin_->setTag(-1);
  // The mug's back, the toothbrush and the mug's front are added in this order so that the brush
  // stands inside the mug; the plunger's stand below is built the same way.
  kit::addSprite(this, "BTV_Mug_Back.png", Vec2(152, 407));
  toothbrush_ = kit::addSprite(this, "BTV_Toothbrush.png", Vec2(152, 407));
  toothbrush_->setTag(-1);
  kit::addSprite(this, "BTV_Mug_Front.png", Vec2(152, 407));
  kit::addSprite(this, "BTV_SwitchBord.png", Vec2(72, 465));
  kit::addSprite(this, "BTV_Switch_Off.png", Vec2(72, 465));
  kit::addSprite(this, "BTV_Window.png", Vec2(1078, 536));
  toilet_.build(this);
  kit::addSprite(this, "BTV_FlushTool_Stand_Back.png", Vec2(1076, 214));
  plunger_ = kit::addSprite(this, "BTV_FlushTool_Thumb.png", Vec2(1076, 214));
  kit::addSprite(this, "BTV_FlushTool_Stand_Front.png", Vec2(1076, 214));

  decor_.build(this);

  // The pet, off screen on the right until the walk-in; foam and drops ride on its body.
  PetRigStyle style = bathRigStyle();
  style.bodyPos = Vec2(1599, 98);
  style.bodyScale = 0.5f;
  style.bodyZ = 2;
  style.addExtras = [this](PetRig& rig) { foam_.build(rig.body); };
  createSelectedCharacter(rig_, this, style);

  brushFoam_ = kit::addEffect(this, "Tooth_Brush_Particle.plist", Vec2(365, 138), false, 1, 2);
  // Given its z after the tub's front has been added, so that at the same z of 2 the held tool is
  // drawn over it.
  Drag_Tool->setZOrder(2);
  Drag_Tool->setScale(1);
  Drag_Tool->setPosition(0, 0);
  water_.buildShower(this);
  // A child of the dragged tool at z -1, so the suds follow the sponge and are drawn behind it.
  spongeSuds_ = kit::addEffect(Drag_Tool, "Spong_Particls.plist", Vec2(22.5f, 9), false, 1, -1);
  // Stays hidden and has two uses: its box is the drop target when the pet leaves the tub or the
  // toilet, and a delay running on it blocks picking the pet up.
  floorMarker_ = kit::addSprite(this, "BTV_Use_Sponge.png", Vec2(410, 58), 1, 2);
  floorMarker_->setVisible(false);
  // Also hidden. Its box is where brushing counts, and its opacity counts the rubs: 255 at 15 a
  // rub gives 17.
  mouthTarget_ = kit::addSprite(this, "CDRSV_Mouth_Close.png", Vec2(367, 147), 1, 2);
  mouthTarget_->setScale(0.5f);
  mouthTarget_->setVisible(false);

  // Has to follow the building of the toilet, the tap and the shower, whose nodes are handed over
  // here.
  decor_.dress({.toiletBack = toilet_.back(),
                .toiletFront = toilet_.front(),
                .toiletOpen = toilet_.openLidSprite(),
                .toiletClose = toilet_.lid(),
                .flushHandle = toilet_.handle(),
                .washbasin = washbasin_,
                .mirror = mirror_,
                .floor = floor_,
                .wall = wall_,
                .tubBack = tubBack_,
                .tubFront = tubFront_,
                .tap = water_.tap(),
                .shower = water_.shower()});
}

void Bath_View::onExit() {
  // Loops must not outlive the bathroom (the child may leave through the overlay mid-step).
  water_.silence();
  // An id of 0 means no walking sound is running; the end of the walk clears it as well.
  if (walkSoundId_) Audio::instance().stopEffect(walkSoundId_);
  walkSoundId_ = 0;
  ActivityView::onExit();
}

// ---- small helpers ----

bool Bath_View::onPet(Vec2 p) const {
  if (!rig_.body) return false;
  if (rig_.body->boundingBox().contains(p)) return true;
  // The face is tested in the body's own space.
  Vec2 local = rig_.body->toNodeSpace(toWorldSpace(p));
  return rig_.face && rig_.face->boundingBox().contains(local);
}

// The square is not centred on the pet: it starts at the middle of its box and reaches 50 to the
// right and up. With the middle at (600, 300) it covers 600..650 by 300..350 and so meets the
// tub's opening, 475..625 by 267..367.
Rect Bath_View::dropSquare() const {
  Rect b = rig_.body->boundingBox();
  return Rect(b.midX(), b.midY(), 50, 50);
}

Rect Bath_View::toolSquare() const {
  Rect b = Drag_Tool->boundingBox();
  return Rect(b.midX(), b.midY(), 50, 50);
}

// The resting sprite of the tool used in this step, where Tool_End sends the dragged copy back. It
// is null in steps that carry the pet or only need a tap.
Sprite* Bath_View::stepTool() const {
  switch (Step_No) {
    case 1: return sponge_;
    case 5: return towel_;
    case 6: return toothbrush_;
    case 10: return plunger_;
    default: return nullptr;
  }
}

// Points at a spot 50 above the node's position. That position is used as it is, so the node must
// be a direct child of this layer.
void Bath_View::arrowOver(const Node* n) {
  if (n) hand()->Arrow1Indi(n->position() + Vec2(0, 50), 0, 0.5f, 180, kUntilHidden, false);
}

// Adds to the percentage the bar shows now. If a fill is still running, it is cut off along with
// its closing call, and the new one starts from where the bar had got to, not from the old target.
void Bath_View::progressStep(float delta) {
  float target = Progress_Bar->percentage() + delta;
  // Seventeen (or twenty) float steps may land a hair under 100; that is a full bar.
  if (target > 99.99f && target < 100) target = 100;
  Progress_Bar->stopAllActions();
  // The fill that makes the bar full ends the step, whether the finger is still down or has
  // just lifted: the step must not wait for one more pick and move.
  Progress_Bar->runAction(act::sequence({act::progressTo(0.2f, target), act::call([this] { barStepDone(); })}).get());
}

bool Bath_View::progressFull() const { return Progress_Bar->percentage() >= 100; }

// Ends the rubbing steps 5, 6 and 10. It is called at the end of each fill and again from the rub
// handlers, so it must do nothing until the bar is full.
void Bath_View::barStepDone() {
  // Once: the bar slides out as the step ends.
  if (!progressFull() || Progress_Back->name() != "OPEN") return;
  switch (Step_No) {
    case 5:
    case 6:
      if (Tool_Held)
        Tool_End();
      else
        unschedule("Tool_Indication");  // lifted just before: the release's hint is moot
      CatMeow_SFX();
      Progress_Entry_Exit();
      Tool_Done_Particle(Step_No == 5 ? rig_.body->position() : mouthTarget_->position());
      break;
    case 10:
      // Only a plunger that is in the bowl can finish; state 2 would mean it is already done.
      if (toilet_.plungerState() != 1) return;
      Progress_Entry_Exit();
      toilet_.plungerOut();
      // FlushTool_Action hid the dragged plunger. It has to be visible again before Tool_End moves
      // it, or the flight back would not be seen.
      Drag_Tool->setVisible(true);
      Tool_End();  // the plunger flies back to its stand
      CatMeow_SFX();
      Tool_Done_Particle(toilet_.dirtAt());
      break;
    default:
      return;
  }
  nextStepIn(0.2f);
}

void Bath_View::Tap_Sound1() { Audio::instance().playEffect("Tap_Button.mp3"); }

// The leading :: reaches the free function that takes the rig; without it the name would find this
// method.
void Bath_View::Character_Expression(int n) { ::Character_Expression(rig_, n); }

// ---- steps and hints ----

void Bath_View::runStep(int step) {
  // The argument only decides between a hint and the end; the hint itself is chosen from Step_No.
  // After 12 the finale waits 2 s.
  if (step >= -1 && step <= 11)
    Tool_Indication();
  else if (step == 12)
    scheduleOnce([this] { View_Done(); }, 2.0f, "View_Done");
}

// Shows what to pick up or tap next. Where the pet has to be carried, the hand moves from the pet
// to the target and back. Hints last until hidden, so the old ones are cleared first.
void Bath_View::Tool_Indication() {
  Hand_Indication* h = hand();
  h->hideAll();
  switch (Step_No) {
    case 0: h->TwoMove(Vec2(372, 249), Vec2(584, 343), Vec2(372, 249), 180, 0, 0.4f, kUntilHidden); break;
    case 1: arrowOver(sponge_); break;
    case 2:
    case 3: arrowOver(water_.tap()); break;
    case 4: h->TwoMove(Vec2(559, 418), Vec2(408, 94), Vec2(559, 418), 180, 0, 0.4f, kUntilHidden); break;
    case 5: arrowOver(towel_); break;
    case 6: arrowOver(toothbrush_); break;
    case 7: arrowOver(toilet_.lid()); break;
    case 8: h->TwoMove(Vec2(372, 249), Vec2(971, 368), Vec2(372, 249), 180, 0, 0.4f, kUntilHidden); break;
    case 9: h->TwoMove(Vec2(988, 352), Vec2(408, 94), Vec2(988, 352), 180, 0, 0.4f, kUntilHidden); break;
    case 10: arrowOver(plunger_); break;
    case 11: arrowOver(toilet_.handle()); break;
    case 12:
      arrowOver(washbasin_);
      // The washbasin is the tap's next scene: built while the child finds it.
      game::buildAhead("Washbasin_View", this);
      break;
    default: break;
  }
}

// The second hint, shown once something is held: where to take it or how to rub. Steps 2, 3, 7, 11
// and 12 are single taps and have none.
void Bath_View::Tap_Indication() {
  Hand_Indication* h = hand();
  h->hideAll();
  switch (Step_No) {
    case 0: arrowOver(tubBack_); break;
    case 1: h->TowWayMove(Vec2(535, 396), Vec2(586, 320), -90, 0, 0.4f, kUntilHidden); break;
    case 4:
    case 9: arrowOver(floorMarker_); break;
    case 5: h->TowWayMove(Vec2(362, 207), Vec2(422, 107), -90, 0, 0.4f, kUntilHidden); break;
    case 6: arrowOver(mouthTarget_); break;
    case 8: arrowOver(toilet_.front()); break;
    case 10: arrowOver(toilet_.bowlPlunger()); break;
    default: break;
  }
}

// Called by the decor chooser once all six points have been opened. The looping sound has an id of
// its own because Loop_Sound_Id is overwritten by later sounds, and the loop must still be found
// and stopped.
void Bath_View::walkIn() {
  Character_Expression(1);
  walkSoundId_ = Audio::instance().playEffect("Ch_Walk.mp3", true);
  Loop_Sound_Id = walkSoundId_;
  // The move is relative: from x 1599 by -1200 it ends at 399, which is kFloorSpot at the same
  // height of 98. Changing the start, the distance or the spot means changing the others.
  rig_.body->runAction(act::sequence({act::moveBy(10, Vec2(-1200, 0)), act::call([this] {
                                       Audio::instance().stopEffect(walkSoundId_);
                                       walkSoundId_ = 0;
                                       Character_Expression(3);
                                       nextStepIn(0.2f);
                                     })})
                          .get());
  // Picking the pet up waits for its arrival.
  floorMarker_->runAction(act::delay(10).get());
}

// ---- touches ----

bool Bath_View::propsBusy() const { return Progress_Bar->numberOfRunningActions() > 0 || decor_.restyling(); }

// Shared by the four steps that carry the pet. The decor points and their panel are hidden during
// the carry and return through Reset_Began.
void Bath_View::pickPet() {
  Tap_Sound();
  CatHit_SFX();
  Tap_Indication();
  Tool_Held = 1;
  overlay()->Hide_All_Btn();
  Hide_Point_Action();
  reorder(rig_.body, 2);
  rig_.body->setPosition(Touch_Point);
  if (Step_No == 4) reorder(tubFront_, 1);  // lifted in front of the tub
  if (Step_No == 9) {
    // Straightens the tilt the pet was given on the toilet, body and face alike.
    rig_.body->setRotation(0);
    rig_.face->setRotation(0);
  }
}

// At most one step's branch runs, chosen by Step_No together with the state of the thing touched.
// An idle() test fails while a tool is still flying back or the pet is gliding, so neither can be
// caught halfway.
void Bath_View::touchBegan(Vec2 p, const Touch&) {
  const int tag = rig_.body->tag();
  const bool petFree = idle(floorMarker_);
  auto pick = [this, p](Sprite* tool, const char* picture) {
    Click_Common_Action(tool, picture, p);
    Hide_Point_Action();
  };

  // The tag test matters after a drop: the tag changes at once but the step only later, and in
  // between the pet must not be picked up again.
  if (Step_No == 0 && onPet(p) && tag == -1 && petFree) {
    pickPet();
  } else if (Step_No == 1 && under(sponge_, p) && idle(sponge_) && sponge_->visible()) {
    spongeSuds_->resetSystem();
    pick(sponge_, "BTV_Use_Sponge.png");
  } else if (Step_No == 2 && water_.tapReady(p, -1)) {
    Tap_Sound();
    Loop_Sound_Id = water_.open([this] {
      // Both ways on take the same time: the dirt fades for 5 s and waits 0.2 s, and without dirt
      // the plain wait is 5.2 s.
      foam_.rinse(5);
      if (rig_.dirt)
        rig_.dirt->runAction(
            act::sequence({act::fadeOut(5), act::delay(0.2f), act::call([this] { Tool_Entry_Exit(); })}).get());
      else
        nextStepIn(5.2f);
    });
  } else if (Step_No == 3 && water_.tapReady(p, 1)) {
    Tap_Sound();
    Loop_Sound_Id = water_.close([this] { Tool_Done_Particle(rig_.body->position()); }, [this] { Tool_Entry_Exit(); });
  } else if (Step_No == 4 && onPet(p) && tag == 1 && petFree) {
    pickPet();
  } else if (Step_No == 5 && under(towel_, p) && idle(towel_) && towel_->visible()) {
    // Puts the pet below the held towel, which is at z 2, and the tub's front one lower still, so
    // the pet stays in front of the tub.
    reorder(rig_.body, 1);
    reorder(tubFront_, 0);
    if (towel_->tag() == -1) {
      // Only the first pick opens the bar. Progress_Entry_Exit also closes it, so a second call
      // after the towel was let go would slide the bar away.
      towel_->setTag(1);
      Progress_Entry_Exit();
    }
    pick(towel_, "BTV_Use_Towel.png");
  } else if (Step_No == 6 && under(toothbrush_, p) && idle(toothbrush_) && toothbrush_->visible()) {
    if (toothbrush_->tag() == -1) {
      toothbrush_->setTag(1);
      Progress_Entry_Exit();
    }
    pick(toothbrush_, "BTV_Use_Tooth brush.png");
  } else if (Step_No == 7 && toilet_.lidReady(p)) {
    Tap_Sound();
    toilet_.openLid();
    Tool_Done_Particle(toilet_.lid()->position());
    nextStepIn(0.2f);
  } else if (Step_No == 8 && onPet(p) && tag == 2 && petFree) {
    pickPet();
  } else if (Step_No == 9 && onPet(p) && tag == 3 && petFree) {
    pickPet();
  } else if (Step_No == 10 && under(plunger_, p) && idle(plunger_) && plunger_->visible()) {
    pick(plunger_, "BTV_FlushTool_Thumb.png");
    Drag_Tool->setAnchor(Vec2(0.5f, 1));  // the plunger hangs from the finger
  } else if (Step_No == 11 && toilet_.handleReady(p)) {
    Tap_Sound();
    Loop_Sound_Id = Audio::instance().playEffect("flush water admission.mp3");
    toilet_.flush(
        [this] {
          Audio::instance().stopEffect(Loop_Sound_Id);
          Tool_Done_Particle(toilet_.dirtAt());
        },
        [this] { Tool_Entry_Exit(); });
  } else if (Step_No == 12 && under(washbasin_, p) && idle(washbasin_) && washbasin_->visible() &&
             washbasin_->tag() == -1) {
    Tap_Sound();
    // Marked before the scene is pushed, so a second tap cannot push the washbasin again.
    washbasin_->setTag(1);
    Director::instance().pushScene(game::createSceneByName("Washbasin_View").get(), Transition::fadeTilesBottomLeft(1.0f));
    // Paused with the bath while the washbasin is on top, so it ends after the return.
    washbasin_->runAction(act::sequence({act::delay(1.5f), act::call([this] { Tool_Done_Particle(washbasin_->position()); }),
                                        act::delay(0.2f), act::call([this] { Tool_Entry_Exit(); })})
                             .get());
  }

  // Runs for every touch, whichever branch was taken. After a pick the points and the panel are
  // already hidden, so nothing in the decor answers.
  decor_.touch(p);
}

// Holds the pet 40 above the finger, which leaves it in view and shifts the box used by the drop
// tests.
void Bath_View::dragPet(Vec2 p) { rig_.body->setPosition(p.x, p.y + 40); }

void Bath_View::toolMove(Vec2 p, const Touch&) {
  // Tells touchMoved that this move was still carrying something.
  movedHolding_ = true;
  switch (Step_No) {
    // The pet is moved before the drop test, since the test reads the body's new box.
    case 0: dragPet(p); BathTub_Action(); break;
    case 4: dragPet(p); BathTubOut_Action(); break;
    case 8: dragPet(p); Toilet_Action(); break;
    case 9: dragPet(p); ToiletOut_Action(); break;
    case 1: Foam_Action(); break;
    case 5: Towel_Action(); break;
    case 6: ToothBrush_Action(); break;
    case 10: FlushTool_Action(); break;
    default: break;
  }
}

void Bath_View::touchMoved(Vec2 p, const Touch&) {
  // The move that dropped the plunger into the bowl does not also plunge.
  bool held = movedHolding_;
  movedHolding_ = false;
  if (!held && !Tool_Held && Step_No == 10) plunge(p);
}

void Bath_View::touchEnded(Vec2, const Touch&) {
  // Lifting the finger from the plunger in the bowl cuts off the sound started last.
  if (Step_No == 10 && toilet_.plungerState() == 1 && !Tool_Held) Audio::instance().stopEffect(Loop_Sound_Id);
}

// ---- drop tests ----

void Bath_View::petLands(Vec2 at, int jumps, std::function<void()> then) {
  // Sets the pet on the spot and then jumps to that same spot, so the hops go straight up and
  // down; together they take 0.5 s, then `then` is called.
  rig_.body->setPosition(at);
  rig_.body->runAction(act::sequence({act::jumpTo(0.5f, at, 50, jumps), act::call(std::move(then))}).get());
}

// Called on each move of the carry and does nothing until the pet is over the tub. Then it ends
// the drag itself with Reset_Began, not Tool_End, which would send the pet back to the floor.
void Bath_View::BathTub_Action() {
  if (!dropSquare().intersects(kTubOpening) || rig_.body->tag() != -1) return;
  Reset_Began();
  rig_.body->setTag(1);
  reorder(rig_.body, 1);  // sits in the water behind the rim
  reorder(tubFront_, 2);
  // Clears any older action before the new scale is set. The landing and the breath must both be
  // started after this line, or they would be stopped too.
  rig_.body->stopAllActions();
  rig_.body->setScale(0.4f);
  Loop_Sound_Id = Audio::instance().playEffect("WaterPut.mp3");
  Character_Expression(2);
  petLands(kTubSpot, 2, [this] {
    CatMeow_SFX();
    nextStepIn(0.2f);
  });
  // Runs beside the landing without conflict: one changes the position, the other the scale.
  rig_.body->runAction(breath(0.4f).get());
}

void Bath_View::BathTubOut_Action() {
  if (!dropSquare().intersects(floorMarker_->boundingBox()) || rig_.body->tag() != 1) return;
  Reset_Began();
  rig_.body->setTag(2);
  // Stops the tub's breath, which would otherwise keep pulling the scale back to 0.4 after it is
  // set to 0.5 here.
  rig_.body->stopAllActions();
  rig_.body->setScale(0.5f);
  Loop_Sound_Id = Audio::instance().playEffect("Put_Sfx.mp3");
  Character_Expression(2);
  petLands(kFloorSpot, 2, [this] {
    CatMeow_SFX();
    nextStepIn(0.2f);
  });
  rig_.body->runAction(breath(0.5f).get());
}

// Unlike the tub drops, this one neither stops the body's actions nor changes its scale, so the
// breath begun on leaving the tub is not interrupted here.
void Bath_View::Toilet_Action() {
  if (!dropSquare().intersects(toilet_.front()->boundingBox()) || rig_.body->tag() != 2) return;
  Reset_Began();
  Loop_Sound_Id = Audio::instance().playEffect("Put_Sfx.mp3");
  rig_.body->setTag(3);
  petLands(kToiletSpot, 1, [this] {
    // It sits tilted with its head upright.
    rig_.body->setRotation(45);
    // The face is a child of the body, so -45 cancels the body's 45.
    rig_.face->setRotation(-45);
    Tool_Done_Particle(toilet_.front()->position());
    char purr[48];
    // The lowest random bit plus 1 picks the first or the second of two purrs.
    std::snprintf(purr, sizeof purr, "Cat_Expression_purreow%u.mp3", (random32() & 1u) + 1);
    Loop_Sound_Id = Audio::instance().playEffect(purr);
    nextStepIn(4.0f);
  });
}

void Bath_View::ToiletOut_Action() {
  if (!dropSquare().intersects(floorMarker_->boundingBox()) || rig_.body->tag() != 3) return;
  Reset_Began();
  // No branch of touchBegan accepts tag 4, so the pet cannot be carried again after this.
  rig_.body->setTag(4);
  Loop_Sound_Id = Audio::instance().playEffect("Put_Sfx.mp3");
  petLands(kFloorSpot, 2, [this] {
    Tool_Done_Particle(rig_.body->position());
    toilet_.soil();
    nextStepIn(0.2f);
  });
}

// ---- rub tests ----

void Bath_View::Foam_Action() {
  // A move lights at most one blob, so covering the pet takes at least 45 moves; a move that
  // lights none ends here.
  if (!foam_.scrub(Drag_Tool->boundingBox(), this)) return;
  hand()->HideHand();
  // The delay on Main_Node stands for the length of the sound: while it runs, further rubs are
  // silent and do not stack up copies. The towel, toothbrush and plunger use the same gate with
  // their own times.
  if (idle(Main_Node)) {
    Loop_Sound_Id = Audio::instance().playEffect("sponge rub.mp3");
    Main_Node->runAction(act::delay(1.28f).get());
  }
  if (foam_.allLit()) {
    Tool_End();
    CatMeow_SFX();
    Tool_Done_Particle(rig_.body->position());
    nextStepIn(0.2f);
  }
}

// Moves made during a 0.2 s fill are not counted, so the 17 rubs need at least 3.4 s however fast
// the finger goes.
void Bath_View::Towel_Action() {
  if (Progress_Bar->numberOfRunningActions() > 0) return;
  if (toolSquare().intersects(rig_.body->boundingBox()) && Progress_Bar->percentage() < 100) {
    hand()->HideHand();
    if (idle(Main_Node)) {
      Loop_Sound_Id = Audio::instance().playEffect("Towel_RUB.mp3");
      Main_Node->runAction(act::delay(0.79f).get());
    }
    // Goes in step with the bar: each rub takes 15 from a drop's opacity, and 17 x 15 = 255, so
    // the drops are gone as the bar fills.
    foam_.dry();
    progressStep(kRub17);
  }
  // After a counted rub the bar has only begun to move and this does nothing; it matters when the
  // bar is already full.
  barStepDone();
}

void Bath_View::ToothBrush_Action() {
  if (Progress_Bar->numberOfRunningActions() > 0) return;
  // Once the target's opacity has reached 0, after 17 rubs, brushing counts no more.
  if (Drag_Tool->boundingBox().intersects(mouthTarget_->boundingBox()) && mouthTarget_->opacity() != 0) {
    hand()->HideArrow1();
    // Restarting the particles on each rub would cut off the foam already in the air, so only a
    // stopped effect is started.
    if (!brushFoam_->isActive()) brushFoam_->resetSystem();
    if (idle(Main_Node)) {
      Loop_Sound_Id = Audio::instance().playEffect("BrushClean.mp3");
      Main_Node->runAction(act::delay(0.46f).get());
    }
    mouthTarget_->setOpacity(std::max(0, mouthTarget_->opacity() - 15));
    progressStep(kRub17);
  }
  barStepDone();
}

// Swaps the dragged plunger for the one in the bowl. Reset_Began ends the drag without the flight
// back, which waits until the plunging is done. The bar opens here, not at the pick as for the
// towel and the toothbrush.
void Bath_View::FlushTool_Action() {
  if (!toilet_.bowlTakes(toolSquare())) return;
  Reset_Began();
  Loop_Sound_Id = Audio::instance().playEffect("Put_Sfx.mp3");
  toilet_.plungerIn();
  Drag_Tool->setVisible(false);
  Progress_Entry_Exit();
  Tool_Done_Particle(toilet_.bowlPlunger()->position());
}

// Each move asks for 5 percent, so 20 complete fills make the bar full. The sound needs the finger
// on the plunger, but the progress does not.
void Bath_View::plunge(Vec2 p) {
  if (toilet_.plungerState() != 1) return;
  if (toilet_.plungeTowards(p) && idle(Main_Node)) {
    Loop_Sound_Id = Audio::instance().playEffect("Spray1.mp3");
    Main_Node->runAction(act::delay(1.2f).get());
  }
  // Every move counts, wherever the finger is.
  float before = Progress_Bar->percentage();
  progressStep(5);
  // `before` was read ahead of the new fill: if the bar was already full, the step ends now
  // without waiting another 0.2 s.
  if (before >= 100) barStepDone();
}

// ---- ending a drag ----

void Bath_View::Tool_End() {
  Drag_Tool->stopAllActions();
  brushFoam_->stopSystem();
  spongeSuds_->stopSystem();
  Node* body = rig_.body;
  switch (Step_No) {
    case 0:
    case 8:
      // Lasts as long as the 0.2 s glide, so the pet cannot be picked up before it is back.
      floorMarker_->runAction(act::delay(0.2f).get());
      body->runAction(act::moveTo(0.2f, kFloorSpot).get());
      break;
    case 4:
      floorMarker_->runAction(act::delay(0.2f).get());
      // The pet goes behind the tub's front only when it has arrived; until then it is drawn over
      // the tub, as it was while carried.
      body->runAction(act::sequence({act::moveTo(0.2f, kTubSpot), act::call([this] {
                                       reorder(rig_.body, 1);
                                       reorder(tubFront_, 2);
                                       decor_.pointOverTub();
                                     })})
                          .get());
      break;
    case 9:
      floorMarker_->runAction(act::delay(0.2f).get());
      body->runAction(act::sequence({act::moveTo(0.2f, kToiletSpot), act::call([this] {
                                       rig_.body->setRotation(75);
                                       rig_.face->setRotation(-75);
                                     })})
                          .get());
      break;
    case 1:
    case 5:
    case 6:
    case 10:
      if (Sprite* tool = stepTool()) {
        Audio::instance().playEffect("Tool_Exit.mp3");
        // The dragged copy flies home and hides at 0.2 s, just as the resting sprite is shown, so
        // it looks like one tool. The delay also keeps the resting sprite from being idle, which
        // blocks a new pick until then.
        Drag_Tool->runAction(act::sequence({act::moveTo(0.2f, tool->position()), act::hide()}).get());
        tool->runAction(act::sequence({act::delay(0.2f), act::show()}).get());
      }
      break;
    default:
      break;
  }
  Reset_Began();
}

// Every end of a drag passes through here, by a drop or by Tool_End, so the points hidden at the
// pick come back in one place.
void Bath_View::Reset_Began() {
  ActivityView::Reset_Began();
  Show_Point_Action();
}

void Bath_View::Enter_Effect() { decor_.popIn(); }

void Bath_View::Hide_Point_Action() { decor_.hide(); }

void Bath_View::Show_Point_Action() { decor_.show(); }

// The wait counts from this call, so a landing that calls it at its end adds its own time: a 0.5 s
// jump and 0.2 s make 0.7 s from the drop.
void Bath_View::nextStepIn(float seconds) {
  scheduleOnce([this] { Tool_Entry_Exit(); }, seconds, "Tool_Entry_Exit");
}

const Node* Bath_View::thing(Thing t) const {
  switch (t) {
    case Thing::Sponge: return sponge_;
    case Thing::Tap: return water_.tap();
    case Thing::Towel: return towel_;
    case Thing::Toothbrush: return toothbrush_;
    case Thing::Plunger: return plunger_;
    case Thing::Washbasin: return washbasin_;
    case Thing::TubFront: return tubFront_;
    case Thing::Shower: return water_.shower();
    case Thing::Mouth: return mouthTarget_;
  }
  return nullptr;
}

void Bath_View::View_Done() {
  // The decor is finished before its points are hidden, so that a later Show_Point_Action does not
  // bring them back over the finale.
  decor_.finish();
  Hide_Point_Action();
  ActivityView::View_Done();
}
