/*
 * Plays a chain of steps in which Step_No decides what a touch may pick, what the held tool does
 * and which hint shows. touchBegan hides the touched source and puts Drag_Tool under the finger,
 * toolMove hands each drag to the action of the current step, and Tool_End flies the tool back to
 * its source. A finished step schedules Tool_Entry_Exit, and runStep holds the change of props
 * that follows each step. Between the two, stepEnding_ blocks new picks, so runStep has to clear
 * it. Panels, plate and close-up are built up front and brought in when their step needs them.
 */
#include "game/care/Dentist_View.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "game/app/Bridge.h"
#include "game/app/Globals.h"
#include "game/kit/Build.h"
#include "game/kit/Hand_Indication.h"
#include "game/kit/Panels.h"
#include "game/kit/Setting_Panel.h"

using namespace eng;

using kit::kFar;
using kit::numbered;
using care::offsetScale;

namespace {

// The largest unsigned value as a repeat count. The action never gets near its end, so
// stopAllActions in Tool_End is what ends it.
constexpr unsigned kUntilStopped = 4294967295u;

// The dentist's head: the parts of the pet rig it has, positions in the body's space.
struct HeadRow {
  // A pointer to member, so the building loop can store each new sprite in the matching field of
  // the rig without a branch per part.
  Sprite* PetRig::*part;
  const char* suffix;  // after "DEV_Cat_" / "DEV_Puppy_"
  Vec2 cat, puppy;
  int z;
  bool hidden;
};

// Eyelash and Eyeblink are the two states of one eye: the open one starts visible and the closed
// one hidden, and the blink actions swap them.
const HeadRow kHeadRows[] = {
    {&PetRig::whitePart, "WhiteEye.png", {668, 790.84f}, {678.5f, 862}, -1, false},
    {&PetRig::eyeball, "Eyeball.png", {781.33f, 975.84f}, {798.5f, 1115.34f}, -1, false},
    {&PetRig::eyelash, "Eyelash.png", {783, 980.84f}, {801.84f, 1122.01f}, 0, false},
    {&PetRig::eyeblink, "Eyeblink.png", {788, 989.17f}, {801.84f, 1135.34f}, 0, true},
    {&PetRig::mouth, "Mouth.png", {671.33f, 632.5f}, {675.17f, 735.34f}, 0, false},
};

// The tool a step uses (0: the step has no tool thumbnail).
int toolOfStep(int step) {
  // Steps 1 to 7 use the thumbnail of their own number. Steps 8 and 9 drag dentures instead, so
  // step 10 continues with thumbnail 8.
  if (step >= 1 && step <= 7) return step;
  if (step == 10) return 8;
  return 0;
}

}  // namespace

const ActivityConfig& Dentist_View::activityConfig() {
  static const ActivityConfig c = {.layerName = "Dentist_View",
                                   .overlayGlobal = &DEV_STN,
                                   .handGlobal = &DEV_Hand,
                                   .progressSlide = +1000,
                                   .hintDelay = 0.5f};
  return c;
}

Dentist_View::Dentist_View() : ActivityView(activityConfig()) {}

RefPtr<Dentist_View> Dentist_View::create() { return kit::createLayer<Dentist_View>(); }

RefPtr<Scene> Dentist_View::createScene() { return kit::createScene<Dentist_View>(); }

// ---------------------------------------------------------------------------------------
// Building

void Dentist_View::buildContent() {
  // Cleared first, because a leftover true would make both Tool_Indication and Tool_End return
  // without doing anything.
  holdingTrash_ = false;

  auto bg = Sprite::create("DEV_BG.png");
  background_ = bg.get();
  background_->setPosition(568, 320);
  addChild(bg.get(), 0);
  Main_Node = background_;  // also the tools' sound gate

  Create_Charcter();

  sidePanel_.build(this);  // waits off the right edge
  diamondPanel_.build(this);  // waits below the screen
  plate_.build(this);  // waits off the left edge

  // The marker sprites are never drawn. This one only lends its position to the first hint and its
  // bounding box to the tap test.
  mouthTapArea_ = kit::addSprite(this, "DEV_Crack_1.png", {482, 222});
  mouthTapArea_->setVisible(false);
  toolTip_ = kit::addSprite(this, "DEV_Crack_1.png", kFar, 1, 3);
  toolTip_->setScale(offsetScale(Item_Scale, -0.3));
  toolTip_->setVisible(false);
  injectionTarget_ = kit::addSprite(this, "DEV_Crack_1.png", {434, 178}, 1, 3);
  injectionTarget_->setScale(offsetScale(Item_Scale, -0.3));
  injectionTarget_->setVisible(false);

  toolRig_.build(Drag_Tool);

  placedCleaner_ = kit::addSprite(this, "DEV_Toung_Clener_Use.png", {554, 163}, 1, 2);
  placedCleaner_->setScale(offsetScale(Item_Scale, -0.2));
  // The position above is that of this anchor point, 70% across and 30% up the image, so changing
  // the anchor also moves the placed cleaner.
  placedCleaner_->setAnchor(Vec2(0.7f, 0.3f));
  placedCleaner_->setVisible(false);
  cottonEffect_ = care::toolEffect(placedCleaner_, "DEV_CottonDirt_Particls.plist", {134.37f, 392.94f});
  cottonEffect_->setZOrder(0);

  sidePanel_.buildTick(this);
}

// Builds the head small and hangs every part on the body, so that scaling or moving the body
// carries the whole face along. Any SEL_CHAR other than 2 gives the cat.
void Dentist_View::Create_Charcter() {
  const bool puppy = SEL_CHAR == 2;
  const std::string prefix = puppy ? "DEV_Puppy_" : "DEV_Cat_";
  head_ = PetRig{};
  head_.character = puppy ? 2 : 1;
  head_.prefix = prefix;
  head_.layer = this;
  auto body = Sprite::create(prefix + "Body.png");
  body->setPosition(438, 245);
  // Close_Mouth_Popup returns the body to this same scale and position. Change both places
  // together, or the head won't end where it began.
  body->setScale(0.3f);
  addChild(body.get(), 0);
  head_.body = body.get();
  for (const HeadRow& row : kHeadRows) {
    Sprite* s = kit::addSprite(body.get(), prefix + row.suffix, puppy ? row.puppy : row.cat, 1, row.z);
    s->setVisible(!row.hidden);
    head_.*row.part = s;
  }
  // -1 means not tapped yet. touchBegan sets 1 on the first tap, so the mouth can't be opened
  // twice.
  head_.mouth->setTag(-1);
  // The dentist's blink is a short one.
  head_.eyeblink->runAction(
      act::repeatForever(act::sequence({act::delay(2), act::show(), act::delay(0.14f), act::hide()})).get());
  // The mirror image of the blink above: both cycles last 2.14 s, with the lash hidden exactly
  // while the closed eye shows. Different delays would drift apart and show both or neither.
  head_.eyelash->runAction(
      act::repeatForever(act::sequence({act::delay(2), act::hide(), act::delay(0.14f), act::show()})).get());

  // The close-up, grown from half height when the mouth opens.
  mouth_.build();
}

// ---------------------------------------------------------------------------------------
// Helpers

Vec2 Dentist_View::inLayer(const Node* n) const {
  // A null node gives (0, 0). A direct child of the layer needs no conversion, and a node without
  // a parent has its position taken as a world position.
  if (!n) return {};
  if (n->parent() == this) return n->position();
  const Node* parent = n->parent();
  Vec2 world = parent ? parent->toWorldSpace(n->position()) : n->position();
  return toNodeSpace(world);
}

// Scale and anchor are ignored. An 80 x 60 item at (500, 300) gives a rectangle from (460, 270) to
// (540, 330); with half it is 40 x 30 around the same centre.
Rect Dentist_View::itemRect(const Node* n, bool half) const {
  Size s = n->contentSize();
  if (half) s = Size(s.width / 2, s.height / 2);
  Vec2 c = inLayer(n);
  return Rect(c.x - s.width / 2, c.y - s.height / 2, s.width, s.height);
}

// True while the bar or one of the three sliding props is still moving.
bool Dentist_View::propsBusy() const {
  return Progress_Bar->numberOfRunningActions() > 0 || sidePanel_.busy() || plate_.busy() || diamondPanel_.busy();
}

// Tool_End uses this as the target of the flight home. The range check on chosenDiamond_ matters
// because it is 0 until a first diamond is picked.
Sprite* Dentist_View::stepSource() const {
  if (int tool = toolOfStep(Step_No)) return sidePanel_.thumb(tool);
  if (Step_No == 8) return mouth_.dirtyTeeth();
  if (Step_No == 9) return plate_.cleanTeeth();
  if (Step_No == 11 && chosenDiamond_ >= 1 && chosenDiamond_ <= 10) return diamondPanel_.thumb(chosenDiamond_);
  return nullptr;
}

// The target counts from what the bar shows at the time of the call: at 40, adding 5 runs it to
// 45.
void Dentist_View::addProgress(float p) {
  Progress_Bar->runAction(act::progressTo(0.02f, Progress_Bar->percentage() + p).get());
}

// The delay run on the background serves as the timer. With a gate of 1 s, calls at 0 s and 0.4 s
// play the sound once. Any other action run on the background would mute these sounds while it
// lasts.
void Dentist_View::gatedSound(const char* file, float gate) {
  if (background_->numberOfRunningActions() > 0) return;
  Loop_Sound_Id = Audio::instance().playEffect(file);
  background_->runAction(act::delay(gate).get());
}

void Dentist_View::stepDone() {
  stepEnding_ = true;
  // Just longer than the 0.5 s flight in Tool_End, so the returned tool's source is visible again
  // before the step changes.
  scheduleOnce([this] { Tool_Entry_Exit(); }, 0.52f, "Tool_Entry_Exit");
}

// ---------------------------------------------------------------------------------------
// Hints

void Dentist_View::Tool_Indication() {
  // With a piece in the plucker, the arrow to the plucker's thumbnail would point at the wrong
  // thing.
  if (holdingTrash_) return;
  Hand_Indication* h = hand();
  if (!h) return;
  h->hideAll();
  const unsigned forever = unsigned(-1);
  if (Step_No == 0) {
    h->Arrow1Indi(mouthTapArea_->position() + Vec2(0, 100), 0, 0.5f, 180, forever, false);
  } else if (int tool = toolOfStep(Step_No)) {
    // Covers every step with a thumbnail, step 10 included. The arrow stands 100 to the left of
    // the thumbnail, while the other arrows stand 100 above their target.
    h->Arrow1Indi(inLayer(sidePanel_.thumb(tool)) - Vec2(100, 0), 0, 0.5f, 90, forever, true);
  } else if (Step_No == 8) {
    h->Arrow1Indi(inLayer(mouth_.dirtyTeeth()) + Vec2(0, 100), 0, 0.5f, 180, forever, false);
  } else if (Step_No == 9) {
    h->Arrow1Indi(inLayer(plate_.cleanTeeth()) + Vec2(0, 100), 0, 0.5f, 180, forever, false);
  } else if (Step_No == 11) {
    // Any of the ten designs will do here, so the hand sweeps along the panel instead of pointing
    // at one.
    h->TowWayMove(Vec2(198, 65), Vec2(899, 65), -180, 0, 0.5f, forever);
  }
}

// ---------------------------------------------------------------------------------------
// The mouth, the plate, the side panel and the tick

void Dentist_View::Open_Mouth_Popup() {
  // Nothing else is touched while the head comes close; input returns when the mouth is open.
  Touch_Disable();
  CatHit_SFX();
  head_.body->runAction(act::sequence({act::spawn({act::scaleTo(1, Item_Scale), act::moveTo(1, Vec2(438, 397))}),
                                       act::call([this] {
                                         // Touch comes back only in this callback, so mouth_.open
                                         // has to call it or the scene stays locked. The step then
                                         // ends 0.2 s later.
                                         mouth_.open([this] {
                                           Touch_Enable();
                                           scheduleOnce([this] { Tool_Entry_Exit(); }, 0.2f, "Tool_Entry_Exit");
                                         });
                                       })})
                           .get());
}

// The mouth closes while the head shrinks for 1 s; after 2 s more View_Done runs, 3 s after the
// start.
void Dentist_View::Close_Mouth_Popup() {
  mouth_.close();
  head_.body->runAction(act::sequence({act::spawn({act::scaleTo(1, 0.3f), act::moveTo(1, Vec2(438, 245))}),
                                      act::delay(2), act::call([this] { View_Done(); })})
                           .get());
}

void Dentist_View::Plate_Entry_Exit() {
  // Each call sends the plate the other way, so the calls have to stay paired. The first argument
  // is true only in step 9, the one that takes the clean dentures from the plate.
  plate_.slide(Step_No == 9, [this] { Tool_Indication(); });
}

void Dentist_View::tickFly(Vec2 to, int icon, bool hint) {
  // An empty callback means the hint comes from elsewhere: from a 2.6 s timer after steps 4 and
  // 10, and from the plate's arrival after step 7.
  sidePanel_.tickFly(to, icon, hint ? std::function<void()>([this] { Tool_Indication(); }) : nullptr);
}

// ---------------------------------------------------------------------------------------
// The steps

void Dentist_View::runStep(int step) {
  // Picks are allowed again from here on.
  stepEnding_ = false;
  switch (step) {
    case -1:
      Tool_Indication();
      break;
    case 0:
      Audio::instance().playEffect("Tool_Exit.mp3");
      sidePanel_.slideIn();
      // No hint is scheduled in this case, since the plate's arrival shows it.
      scheduleOnce([this] { Plate_Entry_Exit(); }, 1.1f, "Plate_Entry_Exit");
      break;
    case 1:
      sidePanel_.tickFrom({500, 295});
      tickFly({1065, 416}, 1, true);
      break;
    case 2:
      sidePanel_.tickFrom({515, 265});
      tickFly({1065, 313}, 2, true);
      break;
    case 3:
      tickFly({1065, 200}, 3, true);
      break;
    case 4:
      tickFly({1065, 95}, 4, false);
      sidePanel_.swap(true);
      // The panel has to leave and return with the next tools first; an earlier arrow would aim at
      // a thumbnail still on the move.
      scheduleOnce([this] { Tool_Indication(); }, 2.6f, "Tool_Indication");
      break;
    case 5:
      tickFly({1065, 430}, 5, true);
      break;
    case 6:
      tickFly({1065, 309}, 6, true);
      break;
    case 7:
      sidePanel_.tickFrom({437, 183});
      tickFly({1065, 200}, 7, false);
      Plate_Entry_Exit();  // the plate comes for the dentures; its arrival shows the hint
      break;
    case 8:
      Plate_Entry_Exit();  // away with the dirty dentures ...
      scheduleOnce([this] { Plate_Entry_Exit(); }, 1.2f, "Plate_Entry_Exit");  // ... back with clean ones
      break;
    case 9:
      Plate_Entry_Exit();
      // The plate is leaving, so the hint for step 10 runs on its own timer.
      scheduleOnce([this] { Tool_Indication(); }, 1.2f, "Tool_Indication");
      break;
    case 10:
      sidePanel_.tickFrom({520, 319});
      tickFly({1065, 85}, 8, false);
      sidePanel_.swap(false);
      diamondPanel_.rise();
      scheduleOnce([this] { Tool_Indication(); }, 2.6f, "Tool_Indication");
      break;
    case 11:
      diamondPanel_.sink();
      scheduleOnce([this] { Close_Mouth_Popup(); }, 1.6f, "Close_Mouth_Popup");
      break;
    default:
      break;
  }
}

// ---------------------------------------------------------------------------------------
// Touches

void Dentist_View::pickUp(Sprite* source, const std::string& file, Vec2 anchor) {
  Click_Common_Action(source, file, Touch_Point);
  // The anchor is the point of the image that sits at the finger. With (0.5, 0), as for dentures
  // and diamonds, the picture stands above the finger and stays in view.
  Drag_Tool->setAnchor(anchor);
  toolRig_.reset();
}

void Dentist_View::pickTool(int tool) {
  Sprite* thumb = sidePanel_.thumb(tool);
  const care::DentistSidePanel::InHand& held = care::DentistSidePanel::inHand(tool);
  pickUp(thumb, held.file, held.anchor);
  // The rub tools bring the bar in on their first pick.
  if (tool >= 3 && tool <= 6 && thumb->tag() == -1) {
    thumb->setTag(1);
    Progress_Entry_Exit();
  }
  // These two tools shake 5 units down and up every 0.2 s while held.
  if (tool == 3 || tool == 5)
    Drag_Tool->runAction(
        act::repeat(act::sequence({act::moveBy(0.1f, Vec2(0, -5)), act::moveBy(0.1f, Vec2(0, 5))}), kUntilStopped)
            .get());
  if (tool == 6) toolRig_.spinHead();
}

void Dentist_View::pickDiamond(int i) {
  // Set before the pick, because stepSource finds the thumbnail to fly back to through this
  // number.
  chosenDiamond_ = i;
  const std::string file = numbered("DEV_Dimond_Use_%d.png", i);
  mouth_.previewNext(file);
  pickUp(diamondPanel_.thumb(i), file, Vec2(0.5f, 0));
}

void Dentist_View::touchBegan(Vec2 p, const Touch&) {
  // The panels, the plate and the mouth test hits in world space, while the tap area, a child of
  // this layer, is tested with p itself.
  const Vec2 world = toWorldSpace(p);
  // A put-back left over from an earlier touch must not count for this one.
  liftPutBack_ = false;
  // A finished tool's thumbnail is back before the next step starts; nothing is picked meanwhile.
  if (stepEnding_) return;
  bool picked = false;
  if (Step_No == 0) {
    if (mouthTapArea_->boundingBox().contains(p) && head_.mouth->tag() == -1) {
      Tap_Sound();
      head_.mouth->setTag(1);
      Open_Mouth_Popup();
    }
  } else if (int tool = toolOfStep(Step_No)) {
    if (sidePanel_.hit(tool, world)) {
      pickTool(tool);
      picked = true;
    }
  } else if (Step_No == 8) {
    if (mouth_.dirtyTeethHit(world)) {
      pickUp(mouth_.dirtyTeeth(), "DEV_Dirty_White_Teeth.png", Vec2(0.5f, 0));
      picked = true;
    }
  } else if (Step_No == 9) {
    if (plate_.cleanTeethHit(world)) {
      pickUp(plate_.cleanTeeth(), "DEV_White_Teeth.png", Vec2(0.5f, 0));
      picked = true;
    }
  }
  // The diamonds: only while their panel is up, one design a touch, none after the sixteenth.
  if (!picked && Step_No == 11 && !mouth_.slotsFull())
    if (int design = diamondPanel_.hit(world)) pickDiamond(design);
}

// Step 0 is a plain tap and has no entry here.
void Dentist_View::toolMove(Vec2, const Touch&) {
  switch (Step_No) {
    case 1: Plucker_Action(); break;
    case 2: Toung_Clean_Action(); break;
    case 3: Creck_Clean_Action(); break;
    case 4: Brush_Action(); break;
    case 5: GreenDirt_Clean_Action(); break;
    case 6: YellowDirt_Clean_Action(); break;
    case 7: Injection_Action(); break;
    case 8: DirtyTeeth_Action(); break;
    case 9: CleanTeeth_Action(); break;
    case 10: MouthFreshner_Action(); break;
    case 11: Stone_Action(); break;
    default: break;
  }
}

void Dentist_View::eyeFollow(const Touch& t) {
  if (head_.character == 2)
    Eye_Rotation1(head_, t);
  else
    Eye_Rotation(head_, t);
}

void Dentist_View::touchMoved(Vec2, const Touch& t) {
  // In step 2 the cleaner can lie in the mouth with nothing in the hand, and the bare finger's
  // moves then do the rubbing.
  if (!Tool_Held && Step_No == 2) tongueRubAction();
  // The eye follows the finger in every step.
  eyeFollow(t);
  // A put-back during this move was the tool's own end, not a lift.
  liftPutBack_ = false;
}

void Dentist_View::touchEnded(Vec2, const Touch&) {
  eyeRest(head_);
  // The same case as in touchMoved: nothing is held, so Tool_End isn't what stops the effect and
  // the rubbing sound on this lift.
  if (!Tool_Held && Step_No == 2 && placedCleaner_->tag() == 1) {
    cottonEffect_->stopSystem();
    if (Loop_Sound_Id) Audio::instance().stopEffect(Loop_Sound_Id);
  }
  // A tool dropped away: its hint comes back when it has reached its place.
  if (liftPutBack_) {
    liftPutBack_ = false;
    // Waits out the 0.5 s flight home. A step that is ending gets no hint here, because the next
    // one shows its own.
    if (!stepEnding_) scheduleOnce([this] { Tool_Indication(); }, 0.5f, "Tool_Indication");
  }
}

void Dentist_View::Tool_End() {
  // A carried piece stays in the plucker, so the tool isn't sent home until it has been dropped
  // off.
  if (holdingTrash_) return;
  // Read before Reset_Began, so the put-back is noted from the state at the time of the call.
  const bool held = Tool_Held != 0;
  toolTip_->setPosition(kFar);
  // Ends the shaking started in pickTool, which would otherwise keep pushing the tool about during
  // its flight.
  Drag_Tool->stopAllActions();
  toolRig_.stop(cottonEffect_);
  if (Step_No == 11) mouth_.clearPreview();
  if (Sprite* src = stepSource()) {
    Audio::instance().playEffect("Tool_Exit.mp3");
    Drag_Tool->runAction(act::sequence({act::moveTo(0.5f, inLayer(src)), act::hide()}).get());
    // Waits as long as the flight takes, so the source appears at the moment the dragged copy
    // hides.
    src->runAction(act::sequence({act::delay(0.5f), act::show()}).get());
  }
  Reset_Began();
  if (held) liftPutBack_ = true;
}
