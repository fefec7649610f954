/*
 * Washes two paws in four steps: rub both with soap, open the tap, hold each paw in the stream,
 * close the tap. Touches are tested against Step_No, and a finished step schedules
 * Tool_Entry_Exit; runStep holds what follows it. Progress lives in sprite opacities, a hidden
 * soap counter rising and the dirt falling by 15 a rub, while the bar advances alongside. The
 * bar's running fill also paces the rubbing, since no rub counts until it stands still.
 * Progress_Entry_Exit moves the bar in and out, so its calls have to alternate: in for soaping,
 * out, in for rinsing, out.
 */
#include "game/care/Washbasin_View.h"

#include <algorithm>
#include <cstdio>

#include "game/app/Globals.h"
#include "game/kit/Build.h"
#include "game/kit/Effects.h"
#include "game/kit/Hand_Indication.h"
#include "game/kit/Setting_Panel.h"

using namespace eng;

namespace {

// The largest unsigned value as a repeat count: hints run on until hideAll or HideHand ends them.
constexpr unsigned kUntilHidden = static_cast<unsigned>(-1);

// The rest positions are used twice, to place the paws at the start and to send them home in
// Tool_End.
const Vec2 kLeftRest(535, 56);
const Vec2 kRightRest(763, 56);
// A paw under the tap stays low and between the basin's edges.
constexpr float kHandMaxY = 104, kHandMinX = 477, kHandMaxX = 782;
// 34 counted rubs fill the bar: 17 a paw.
constexpr float kRub34 = 2.9411764706f;

}  // namespace

const ActivityConfig& Washbasin_View::activityConfig() {
  // A first step delay of -1: the scene starts its first step itself.
  static const ActivityConfig c = {.layerName = "Washbasin_View",
                                   .overlayGlobal = &WBV_STN,
                                   .handGlobal = &WBV_Hand,
                                   .dragToolAtItemScale = false,
                                   .dragToolBuiltAtItemScale = false};
  return c;
}

Washbasin_View::Washbasin_View() : ActivityView(activityConfig()) {}

RefPtr<Washbasin_View> Washbasin_View::create() { return kit::createLayer<Washbasin_View>(); }

RefPtr<Scene> Washbasin_View::createScene() { return kit::createScene<Washbasin_View>(); }

Vec2 Washbasin_View::progressClosedPosition() const { return Vec2(Max_Gap_WIDTH + 1093 + 1000, 239); }

void Washbasin_View::buildContent() {
  const bool puppy = SEL_CHAR == 2;
  const char* handFile = puppy ? "WBV_Puppy_Hand.png" : "WBV_Cat_Hand.png";
  const char* dirtFile = puppy ? "WBV_Puppy_Hand_Dirt.png" : "WBV_Cat_Hand_Dirt.png";

  backdrop = kit::addSprite(this, "WBV_BG.jpg", Vec2(568, 320));
  Main_Node = backdrop;
  cupboard = kit::addSprite(this, "WBV_Cupboard.png", Vec2(643, 290));
  // A stored style outside 1 to 8 falls back to 1, so 0 or 9 still names an existing kind of
  // basin.
  int style = (STORE_WASHBASIN >= 1 && STORE_WASHBASIN <= 8) ? STORE_WASHBASIN : 1;
  char basin[48];
  std::snprintf(basin, sizeof basin, "WBV_Washbasin_%d.png", style);
  washbasin = kit::addSprite(this, basin, Vec2(647, 278));
  mug = kit::addSprite(this, "WBV_Mug.png", Vec2(853, 453));
  water = kit::addSprite(this, "WBV_Water.png", Vec2(643, 226));
  // The basin starts empty. Opening the tap grows the water to full size, and closing it shrinks
  // it back to 0.
  water->setScale(0);

  // Builds one paw with its three overlays and hands these back through the reference parameters.
  // The right paw is the left image mirrored.
  auto hand = [&](Vec2 at, bool flipped, Sprite*& dirt, Sprite*& bubbles, Sprite*& counter) {
    Sprite* h = kit::addSprite(this, handFile, at);
    h->setTag(-1);
    h->setFlipX(flipped);
    Size s = h->contentSize();
    dirt = kit::addSprite(h, dirtFile, Vec2(76.5f, 245));
    dirt->setOpacity(255);
    bubbles = kit::addSprite(h, "WBV_Cat_Hand_Bubbls.png", Vec2(s.width / 2, s.height / 2));
    bubbles->setOpacity(0);
    // This sprite is never shown; its opacity only counts the soap rubs, from 0 to 255.
    counter = kit::addSprite(h, dirtFile, Vec2(76.5f, 245));
    counter->setVisible(false);
    counter->setOpacity(0);
    // Flipping the paw alone isn't relied on here: each overlay is mirrored itself to match it.
    for (Sprite* c : {dirt, bubbles, counter}) c->setFlipX(flipped);
    return h;
  };
  leftHand = hand(kLeftRest, false, leftDirt, leftBubbles, leftSoap);
  rightHand = hand(kRightRest, true, rightDirt, rightBubbles, rightSoap);

  tapBody = kit::addSprite(this, "WBV_Tap_Cock.png", Vec2(642, 364));
  waterStream = kit::addSprite(this, "", Vec2(640, 245));
  basinTap = kit::addSprite(this, "WBV_Tap.png", Vec2(642, 364));
  // The tag is the tap's state: -1 not opened yet, 1 running, 2 closed again. Steps 1 and 3 each
  // accept only the state they start from.
  basinTap->setTag(-1);
  soapBar = kit::addSprite(this, "WBV_Soap_Thumb.png", Vec2(446, 428));
  soapBar->setTag(-1);

  // The picked tool comes after the washbasin's pieces in the drawing order.
  Drag_Tool->setZOrder(2);
  Drag_Tool->setScale(1);
  Drag_Tool->setPosition(0, 0);
  auto foam = ParticleSystem::create("Soap_Bubbls_Particls.plist");
  // The foam stays off until the soap is picked, which restarts it.
  foam->stopSystem();
  foam->setPosition(53.5f, 47);
  Drag_Tool->addChild(foam.get(), -1);
  soapFoam = foam.get();
}

void Washbasin_View::onExit() {
  // The shower sound loops, so leaving the scene with the tap open would let it play on.
  if (waterSoundId) Audio::instance().stopEffect(waterSoundId);
  waterSoundId = 0;
  ActivityView::onExit();
}

// Each case follows the step of its number: after 1 the bar returns for the rinsing, and after 3
// the view ends 3 s later, when the water has drained.
void Washbasin_View::runStep(int step) {
  switch (step) {
    case -1: scheduleOnce([this] { Tool_Indication(); }, 0.51f, "Tool_Indication"); break;
    case 0: Tool_Indication(); break;
    case 1:
      Progress_Entry_Exit();
      Tool_Indication();
      break;
    case 2: Tool_Indication(); break;
    case 3: scheduleOnce([this] { View_Done(); }, 3.0f, "View_Done"); break;
    default: break;
  }
}

void Washbasin_View::Tool_Indication() {
  Hand_Indication* h = hand();
  h->hideAll();
  // All the arrows share their settings and differ only in position.
  auto arrow = [h](Vec2 p) { h->Arrow1Indi(p, 0, 0.5f, 180, kUntilHidden, false); };
  switch (Step_No) {
    case 0: arrow(soapBar->position() + Vec2(0, 50)); break;
    case 2:
      // Over a paw that still has dirt: a clean one cannot be picked up again.
      if (leftDirt->opacity() != 0)
        arrow(leftHand->position() + Vec2(0, 50));
      else if (rightDirt->opacity() != 0)
        arrow(rightHand->position() + Vec2(0, 50));
      break;
    case 1:
    case 3: arrow(waterStream->position() + Vec2(0, 100)); break;
    default: break;
  }
}

// Shows the rubbing motion rather than a target: side to side across the paws for the soap, a
// short stroke at the stream for rinsing.
void Washbasin_View::Tap_Indication() {
  Hand_Indication* h = hand();
  h->hideAll();
  if (Step_No == 0) h->TowWayMove(Vec2(538, 182), Vec2(758, 182), -180, 0, 0.4f, kUntilHidden);
  if (Step_No == 2) h->TowWayMove(Vec2(600, 284), Vec2(690, 275), -180, 0, 0.4f, kUntilHidden);
}

bool Washbasin_View::propsBusy() const { return Progress_Bar->numberOfRunningActions() > 0; }

// Returns true only if the paw was taken, so touchBegan tries the right one just when the left
// refuses and one touch never takes both. A paw still gliding home is refused too.
bool Washbasin_View::pickHand(int which, Vec2 p) {
  Sprite* h = which == 1 ? leftHand : rightHand;
  Sprite* dirt = which == 1 ? leftDirt : rightDirt;
  // A clean paw stays put.
  if (!touchesNode(h, p) || h->numberOfRunningActions() > 0 || dirt->opacity() == 0) return false;
  Tap_Sound();
  Tap_Indication();
  overlay()->Hide_All_Btn();
  // toolMove, HandWash_Action and Tool_End all use this number to know which paw is meant.
  draggedHand = which;
  Tool_Held = 1;
  h->setPosition(Touch_Point);
  return true;
}

void Washbasin_View::touchBegan(Vec2 p, const Touch&) {
  // Each test names its own step; they all look at the same touch.
  if (Step_No == 0 && touchesNode(soapBar, p) && soapBar->visible() && soapBar->numberOfRunningActions() == 0) {
    // Only the first pick brings the bar in; picking the soap up again must not send it away.
    if (soapBar->tag() == -1) {
      soapBar->setTag(1);
      Progress_Entry_Exit();
    }
    soapFoam->resetSystem();
    Click_Common_Action(soapBar, "WBV_Soap Use.png", Touch_Point);
  }
  if (Step_No == 1 && touchesNode(basinTap, p) && basinTap->tag() == -1) {
    Tap_Sound();
    // Set at once, so a second touch in the 0.2 s before the step ends can't start the sound and
    // the water again.
    basinTap->setTag(1);
    waterSoundId = Audio::instance().playEffect("HV_shower.mp3", true);
    water->runAction(act::sequence({act::delay(2), act::scaleTo(3, 1)}).get());
    Frame_Animation_WO_SOUND(waterStream, 0, 1, 2, "WBV_Water_Anim", -1, 0.15f);
    scheduleOnce([this] { Tool_Entry_Exit(); }, 0.2f, "Tool_Entry_Exit");
  }
  if (Step_No == 2) {
    if (!pickHand(1, p)) pickHand(2, p);
  }
  if (Step_No == 3 && touchesNode(basinTap, p) && basinTap->tag() == 1) {
    Tap_Sound();
    basinTap->setTag(2);
    Audio::instance().stopEffect(waterSoundId);
    // Zero tells onExit that there is nothing left to stop.
    waterSoundId = 0;
    waterStream->stopAllActions();
    waterStream->setVisible(false);
    water->runAction(act::scaleTo(3, 0).get());
    scheduleOnce([this] { Tool_Entry_Exit(); }, 0.2f, "Tool_Entry_Exit");
  }
}

void Washbasin_View::toolMove(Vec2 p, const Touch&) {
  if (Step_No == 0) {
    Soap_Action();
  } else if (Step_No == 2) {
    Sprite* h = draggedHand == 1 ? leftHand : draggedHand == 2 ? rightHand : nullptr;
    if (!h) return;
    Vec2 at = p;
    // Holds the paw within reach of the stream: a finger at (900, 300) leaves it at (782, 104).
    if (at.y > kHandMaxY) at.y = kHandMaxY;
    at.x = std::min(std::max(at.x, kHandMinX), kHandMaxX);
    h->setPosition(at);
    HandWash_Action();
  }
}

void Washbasin_View::progressStep(float delta) {
  // The target counts from the percentage shown now, which is why both callers wait for the
  // previous fill to finish. A fill cut short would lose part of its share.
  float target = Progress_Bar->percentage() + delta;
  // 34 float steps may land a hair under 100; that is a full bar.
  if (target > 99.99f && target < 100) target = 100;
  Progress_Bar->stopAllActions();
  // The fill that makes the bar full ends the soap step, the finger down or just lifted.
  Progress_Bar->runAction(act::sequence({act::progressTo(0.2f, target), act::call([this] { soapStepDone(); })}).get());
}

void Washbasin_View::soapStepDone() {
  // Reached both from the end of a fill and from each soap move, so it has to refuse repeats: once
  // the bar is no longer open, the step isn't ended again. Fills during the rinsing stop at the
  // step test.
  if (Step_No != 0 || !progressFull() || Progress_Back->name() != "OPEN") return;
  if (Tool_Held)
    Tool_End();
  else
    unschedule("Tool_Indication");  // lifted just before: the release's hint is moot
  Progress_Entry_Exit();
  scheduleOnce([this] { Tool_Entry_Exit(); }, 0.2f, "Tool_Entry_Exit");
}

// Compares with exactly 100 and so depends on progressStep rounding up a sum such as 99.995.
bool Washbasin_View::progressFull() const { return Progress_Bar->percentage() >= 100; }

void Washbasin_View::soapHand(Sprite* h, Sprite* counter, Sprite* bubbles) {
  hand()->HideHand();
  // The delay on the backdrop acts as a timer: the rub sound starts again only after 1.28 s,
  // however many rubs fall in between.
  if (backdrop->numberOfRunningActions() == 0) {
    Loop_Sound_Id = Audio::instance().playEffect("snd_Soap_Rub.mp3");
    backdrop->runAction(act::delay(1.28f).get());
  }
  // 17 rubs of 15 make 255, so a paw is done on its 17th rub, having filled half of the bar.
  counter->setOpacity(std::min(255, counter->opacity() + 15));
  bubbles->setOpacity(std::min(255, bubbles->opacity() + 15));
  progressStep(kRub34);
  if (counter->opacity() == 255) Tool_Done_Particle(h->position());
}

void Washbasin_View::Soap_Action() {
  // One rub per 0.2 s fill at most, however fast the finger moves, so 34 rubs take at least 6.8 s.
  if (Progress_Bar->numberOfRunningActions() > 0) return;
  Rect tool = Drag_Tool->boundingBox();
  // When the soap touches both paws, the left one takes the rubs until its counter is full, and
  // then the right one does.
  if (tool.intersects(leftHand->boundingBox()) && leftSoap->opacity() != 255)
    soapHand(leftHand, leftSoap, leftBubbles);
  else if (tool.intersects(rightHand->boundingBox()) && rightSoap->opacity() != 255)
    soapHand(rightHand, rightSoap, rightBubbles);
  soapStepDone();
}

void Washbasin_View::HandWash_Action() {
  if (Progress_Bar->numberOfRunningActions() > 0) return;
  Rect stream = waterStream->boundingBox();
  struct Paw {
    int which;
    Sprite *hand, *dirt, *bubbles;
  };
  for (const Paw& paw : {Paw{1, leftHand, leftDirt, leftBubbles}, Paw{2, rightHand, rightDirt, rightBubbles}}) {
    // Only the paw in the finger is washed; the other may overlap the stream without losing dirt.
    if (!paw.hand->boundingBox().intersects(stream) || paw.dirt->opacity() == 0 || draggedHand != paw.which)
      continue;
    hand()->HideHand();
    // The dirt starts at 255 and reaches 0 on the 17th rub, the counterpart of the soap count.
    paw.dirt->setOpacity(std::max(0, paw.dirt->opacity() - 15));
    paw.bubbles->setOpacity(std::max(0, paw.bubbles->opacity() - 15));
    progressStep(kRub34);
    if (paw.dirt->opacity() == 0) {
      Tool_Done_Particle(paw.hand->position());
      Tool_End();  // the clean paw goes home
      // The finger no longer holds anything, so its lift brings no hint: point at the other paw.
      if (leftDirt->opacity() != 0 || rightDirt->opacity() != 0)
        scheduleOnce([this] { Tool_Indication(); }, 0.2f, "Tool_Indication");
    }
  }
  // Needs both paws clean, so the first one to finish goes home without ending the step.
  if (leftDirt->opacity() == 0 && rightDirt->opacity() == 0) {
    Progress_Entry_Exit();
    scheduleOnce([this] { Tool_Entry_Exit(); }, 0.2f, "Tool_Entry_Exit");
  }
}

void Washbasin_View::Tool_End() {
  Drag_Tool->stopAllActions();
  soapFoam->stopSystem();
  if (Step_No == 0) {
    Audio::instance().playEffect("Tool_Exit.mp3");
    Drag_Tool->runAction(act::sequence({act::moveTo(0.2f, soapBar->position()), act::hide()}).get());
    // The bar of soap reappears after the same 0.2 s that the dragged copy needs to reach it.
    soapBar->runAction(act::sequence({act::delay(0.2f), act::show()}).get());
  } else if (Step_No == 2) {
    // Only the dragged paw glides back. In steps 1 and 3 nothing is carried, and neither branch
    // applies.
    if (draggedHand == 1) leftHand->runAction(act::moveTo(0.2f, kLeftRest).get());
    if (draggedHand == 2) rightHand->runAction(act::moveTo(0.2f, kRightRest).get());
  }
  Reset_Began();
}

void Washbasin_View::completionPath() {
  // Back to the bath, whose washbasin step then finishes.
  scheduleOnce([] { Director::instance().popScene(); }, 2.0f, "Pop");
}
