// What each of the dentist's tools does in the finger: how it is aimed, what counts as work,
// how the bar fills and how its step ends.
#include <algorithm>
#include <cstdio>
#include <string>

#include "game/app/Bridge.h"
#include "game/app/Globals.h"
#include "game/kit/Build.h"
#include "game/care/Dentist_View.h"
#include "game/kit/Effects.h"
#include "game/kit/Hand_Indication.h"

using namespace eng;

using kit::kFar;
using kit::numbered;

namespace {

using Effect = care::DentistToolRig::Effect;

// The repeat count for actions that a later stopAllActions() ends.
constexpr unsigned kUntilStopped = 4294967295u;
// Converting -1 to unsigned wraps to the largest value; it is the repeat count given to the hand's
// hints.
const unsigned kForever = unsigned(-1);
// Over the plate: where trash and the dirty dentures are dropped.
const Rect kPlateDrop(170, 68, 50, 100);
// The open mouth, where the freshener sprays.
const Rect kMouthOpening(326, 272, 200, 100);

// One rub moves the bar by this much: 68 rubs for four items of 17, 102 for the brush's two
// of 51, 51 for the tongue.
constexpr float kRubStep = 1.4705882353f;
// The steps are tied to the opacity each rub removes. The brush takes 5 of 255, so 51 rubs clean
// one row, 102 clean both, and 100 / 102 = 0.98. Changing the amount removed means changing the
// step too, or the bar and the dirt no longer finish together.
constexpr float kBrushStep = 0.9803921569f;
constexpr float kTongueStep = 1.9607843137f;

// Counts from 1 like the arrays it is given, whose element 0 is null.
bool allClean(Sprite* const* items, int count) {
  for (int i = 1; i <= count; i++)
    if (items[i]->opacity() != 0) return false;
  return true;
}

}  // namespace

// ---------------------------------------------------------------------------------------
// The in-hand hint

void Dentist_View::Tap_Indication() {
  // Without a hand there is no hint. Otherwise the old hint is cleared first and the new one is
  // chosen from the present state of the items, so the tool actions can call this again after each
  // finished item to move the hint on.
  Hand_Indication* h = hand();
  if (!h) return;
  h->hideAll();
  auto arrowOver = [&](const Node* target, float scale) {
    h->Arrow1Indi(inLayer(target) + Vec2(0, 100), 0, scale, 180, kForever, false);
  };
  auto arrowAt = [&](Vec2 p, float scale) { h->Arrow1Indi(p, 0, scale, 180, kForever, false); };
  switch (Step_No) {
    case 1:
      // A held piece sends the arrow to the plate, at a point inside kPlateDrop; with an empty
      // plucker it goes to the first piece still in the mouth.
      if (holdingTrash_) {
        arrowAt({192, 161}, 0.5f);
      } else {
        for (int i = 1; i <= 3; i++)
          if (mouth_.trash(i)->tag() == -1) {
            arrowOver(mouth_.trash(i), 0.7f);
            break;
          }
      }
      break;
    case 2:
      arrowAt({516, 312}, 0.5f);
      break;
    case 3:
    case 5:
    case 6: {
      using Dirt = care::DentistMouth::Dirt;
      // Steps 3, 5 and 6 differ only in the kind of dirt. firstDirty() gives null when all four
      // items are clean, and then no arrow is shown.
      if (Sprite* s = mouth_.firstDirty(Step_No == 3 ? Dirt::Cracks : Step_No == 5 ? Dirt::Green : Dirt::Yellow))
        arrowOver(s, 0.7f);
      break;
    }
    case 4:
      // The first row is hinted until its opacity reaches 0, then the sweep moves to the second.
      if (mouth_.yellowTeeth()[1]->opacity() != 0)
        h->TowWayMove({337, 402}, {684, 414}, -180, 0, 0.5f, kForever);
      else
        h->TowWayMove({346, 240}, {696, 242}, -180, 0, 0.5f, kForever);
      break;
    case 7:
      arrowOver(injectionTarget_, 0.5f);
      break;
    case 8:
      arrowAt({192, 161}, 0.5f);
      break;
    case 9:
      arrowOver(mouth_.teethTarget(), 0.5f);
      break;
    case 10:
      arrowAt({526, 309}, 0.5f);
      break;
    case 11:
      // Slots fill in order, so the first one still tagged -1 is the one Stone_Action will accept.
      for (int i = 1; i <= care::DentistMouth::kSlots; i++)
        if (mouth_.slot(i)->tag() == -1) {
          arrowOver(mouth_.slot(i), 0.7f);
          break;
        }
      break;
    default:
      break;
  }
}

// ---------------------------------------------------------------------------------------
// The rub tools: crack remover, green-dirt and yellow-dirt removers

void Dentist_View::rubItems(Sprite* const* items, Vec2 tipOffset, ParticleSystem* effect, const char* sound,
                             float gate) {
  // The working end is away from the finger, so a tip sprite is placed at the touch plus the
  // tool's offset: a touch at (600, 200) with the crack remover's (-190, 150) tests around (410,
  // 350). It moves before the early return, so it keeps up even when no rub is counted.
  toolTip_->setPosition(Touch_Point + tipOffset);
  // Each counted rub waits for the bar's previous step.
  if (Progress_Bar->numberOfRunningActions() > 0) return;
  const Rect tip = toolTip_->boundingBox();
  bool rubbed = false;
  // Where the tip covers several items, the lowest-numbered dirty one takes the whole rub.
  for (int i = 1; i <= 4; i++) {
    Sprite* item = items[i];
    if (item->opacity() == 0 || !tip.intersects(itemRect(item))) continue;
    if (hand()) hand()->HideArrow1();
    // 255 / 15 = 17 rubs an item.
    item->setOpacity(std::max(0, item->opacity() - 15));
    gatedSound(sound, gate);
    if (!effect->isActive()) effect->resetSystem();
    if (item->opacity() == 0) {
      effect->stopSystem();
      Tool_Done_Particle(inLayer(item));
      // The opacity is already 0 here, so the hint skips this item and goes to the next dirty one.
      Tap_Indication();
      // Each finished item overwrites the tick's starting point, so it ends up at the last one
      // cleaned.
      sidePanel_.tickFrom(inLayer(item));
    }
    addProgress(kRubStep);
    rubbed = true;
    break;  // one counted rub a move
  }
  // The effect runs only while something is being rubbed (stopping it per untouched item
  // would restart it, and clear its particles, on every move over a later item).
  if (!rubbed) effect->stopSystem();
  // The bar's last step may round a hair short of 100; a tool with nothing left to clean is
  // finished all the same once the bar has settled.
  const bool settled = Progress_Bar->numberOfRunningActions() == 0;
  // While the bar is still moving after the last rub, neither test need pass. A later move then
  // rubs nothing, finds all four items at 0 and the bar at rest, and ends the step.
  if (Progress_Bar->percentage() >= 100 || (settled && allClean(items, 4))) rubToolFinished(effect);
}

// The common ending of the three rub tools. The effect is stopped first, and stepDone() comes
// last, after the tool and the bar have been dealt with.
void Dentist_View::rubToolFinished(ParticleSystem* effect) {
  effect->stopSystem();
  BridgeClass::Vibrate(15);
  CatMeow_SFX();
  Tool_End();
  Progress_Entry_Exit();
  stepDone();
}

// This and the next two actions only choose the dirt, the tip offset, the effect and the sound;
// rubItems() does the work.
void Dentist_View::Creck_Clean_Action() {
  rubItems(mouth_.items(care::DentistMouth::Dirt::Cracks), Vec2(-190, 150), toolRig_.effect(Effect::Crack), "Scretch_remove_Machine.mp3", 3.73f);
}

void Dentist_View::GreenDirt_Clean_Action() {
  rubItems(mouth_.items(care::DentistMouth::Dirt::Green), Vec2(-80, 120), toolRig_.effect(Effect::Green), "steam_machine.mp3", 1.97f);
}

void Dentist_View::YellowDirt_Clean_Action() {
  rubItems(mouth_.items(care::DentistMouth::Dirt::Yellow), Vec2(-50, 180), toolRig_.effect(Effect::Yellow), "Scretch_remove_Machine.mp3", 3.73f);
}

// ---------------------------------------------------------------------------------------
// The brush

void Dentist_View::Brush_Action() {
  if (Progress_Bar->numberOfRunningActions() > 0) return;
  const Rect box = Drag_Tool->boundingBox();
  // The bristles are a 25 by 25 square measured from the brush's own box, not from the tip sprite.
  // A box with minX 300 and maxY 600 gives x 320..345 and y 550..575.
  const Rect bristles(box.minX() + 20, box.maxY() - 50, 25, 25);
  Sprite* const* yellowTeeth = mouth_.yellowTeeth();
  ParticleSystem* brushEffect = toolRig_.effect(Effect::Brush);
  bool rubbed = false;
  for (int i = 1; i <= 2; i++) {
    Sprite* teeth = yellowTeeth[i];
    if (teeth->opacity() == 0 || !bristles.intersects(itemRect(teeth, true))) continue;
    if (hand()) hand()->HideHand();
    gatedSound("Brush_Particle.mp3", 0.86f);
    if (!brushEffect->isActive()) brushEffect->resetSystem();
    teeth->setOpacity(std::max(0, teeth->opacity() - 5));
    // The extra yellow layer belongs to the second row and loses the same 5 a rub, so it fades
    // along with it.
    if (i == 2) mouth_.dirtyYellow()->setOpacity(std::max(0, mouth_.dirtyYellow()->opacity() - 5));
    addProgress(kBrushStep);
    if (teeth->opacity() == 0) {
      Tool_Done_Particle(inLayer(teeth));
      sidePanel_.tickFrom(inLayer(teeth));
      // Called after the opacity has reached 0, so the hint can move from the first row to the
      // second.
      Tap_Indication();
    }
    rubbed = true;
    break;
  }
  if (!rubbed) brushEffect->stopSystem();
  const bool settled = Progress_Bar->numberOfRunningActions() == 0;
  // The same two ways to finish as in rubItems(): a full bar, or a settled bar with both rows
  // clean, in case the 102 small steps add up to just under 100.
  if (Progress_Bar->percentage() >= 100 || (settled && allClean(yellowTeeth, 2))) {
    CatMeow_SFX();
    brushEffect->stopSystem();
    BridgeClass::Vibrate(15);
    Tool_End();
    Progress_Entry_Exit();
    stepDone();
  }
}

// ---------------------------------------------------------------------------------------
// The plucker: one piece of trash at a time onto the plate

void Dentist_View::Plucker_Action() {
  // Works in two phases told apart by holdingTrash_: an empty plucker looks for a piece to pick, a
  // full one looks for the plate. The flag keeps it to one piece at a time.
  toolTip_->setPosition(Touch_Point + Vec2(-250, 120));
  const Rect tip = toolTip_->boundingBox();
  if (!holdingTrash_) {
    for (int i = 1; i <= 3; i++) {
      Sprite* trash = mouth_.trash(i);
      if (trash->tag() != -1 || !tip.intersects(itemRect(trash))) continue;
      if (hand()) hand()->HideArrow1();
      Loop_Sound_Id = Audio::instance().playEffect("item_pick_up.mp3");
      trash->setTag(1);
      // The piece itself is hidden, and the plucker's picture with the same number shows it being
      // held; picture 0 is the empty plucker.
      trash->setVisible(false);
      trashIndex_ = i;
      Drag_Tool->setImage(numbered("DEV_Use_Plucker_%d.png", i));
      // Set before the hint is refreshed, so that the arrow turns to the plate.
      holdingTrash_ = true;
      Tap_Indication();
      break;
    }
    // Leaves even after a pick, so a drop is tested on the next move at the earliest.
    return;
  }
  Sprite* carried = mouth_.trash(trashIndex_);
  if (!tip.intersects(kPlateDrop) || carried->tag() != 1) return;
  Drag_Tool->setPosition(455, 53);
  carried->setTag(2);
  Loop_Sound_Id = Audio::instance().playEffect("TrashThrowInBin.mp3");
  Drag_Tool->setImage("DEV_Use_Plucker_0.png");
  plate_.showTrash(trashIndex_);
  Tool_Done_Particle(Vec2(201, 132));
  // Cleared before the hint is refreshed, so that the arrow returns to the next piece; after the
  // third there is none and the hint just disappears.
  holdingTrash_ = false;
  Tap_Indication();
  // The step goes on until all three pieces carry tag 2.
  for (int i = 1; i <= 3; i++)
    if (mouth_.trash(i)->tag() != 2) return;
  Tool_End();
  BridgeClass::Vibrate(15);
  Plate_Entry_Exit();
  CatMeow_SFX();
  stepDone();
}

// ---------------------------------------------------------------------------------------
// The tongue cleaner: placed in its groove, then rubbed up and down

void Dentist_View::Toung_Clean_Action() {
  const Rect box = Drag_Tool->boundingBox();
  const Rect tool(box.midX() + 50, box.maxY() - 50, 50, 50);
  const Rect placed = placedCleaner_->boundingBox();
  // The placed cleaner is hidden at this point, but its box still marks the groove. Its visibility
  // also serves as the guard: once it shows, further moves cannot place it again.
  const Rect target(placed.midX() + 20, placed.maxY() - 50, 50, 50);
  if (!tool.intersects(target) || placedCleaner_->visible()) return;
  Reset_Began();
  placedCleaner_->setVisible(true);
  Drag_Tool->setVisible(false);
  Tool_Done_Particle(Vec2(523, 271));
  BridgeClass::Vibrate(15);
  // Tag 1 is set half a second after placing, together with the hint and the bar.
  // tongueRubAction() ignores touches until then, so no rub is counted before the bar has been
  // called in.
  scheduleOnce(
      [this] {
        placedCleaner_->setTag(1);
        if (hand()) hand()->TowWayMove({508, 278}, {508, 170}, 90, 0, 0.5f, kForever);
        Progress_Entry_Exit();
      },
      0.5f, "Toung_Placed");
}

void Dentist_View::tongueRubAction() {
  Sprite* tongueDirt = mouth_.tongueDirt();
  // Tag 1 means placed and ready, 2 means finished.
  if (placedCleaner_->tag() != 1 || tongueDirt->opacity() == 0) return;
  // The cleaner slides along its groove only.
  placedCleaner_->setPosition(554, std::clamp(Touch_Point.y, 128.f, 185.f));
  if (hand()) hand()->HideHand();
  // The cleaner has already followed the finger by now, with y held to 128..185 (a touch at y 250
  // puts it at 185). Only the counting waits for the bar.
  if (Progress_Bar->numberOfRunningActions() > 0) return;
  if (!cottonEffect_->isActive()) cottonEffect_->resetSystem();
  gatedSound("cotton bud.mp3", 1.26f);
  tongueDirt->setOpacity(std::max(0, tongueDirt->opacity() - 5));
  addProgress(kTongueStep);
  // This step ends on the dirt's opacity, after 255 / 5 = 51 rubs, and does not ask the bar, so
  // rounding in the bar's sum cannot hold it open.
  if (tongueDirt->opacity() != 0) return;
  BridgeClass::Vibrate(15);
  Tool_Done_Particle(Vec2(528, 269));
  placedCleaner_->setTag(2);
  placedCleaner_->setVisible(false);
  // The dragged tool was hidden while the placed one stood in for it. It is put back where the
  // cleaner stopped and shown before Tool_End() takes over.
  Drag_Tool->setPosition(placedCleaner_->position());
  Drag_Tool->setVisible(true);
  Tool_End();
  CatHit_SFX();
  Progress_Entry_Exit();
  stepDone();
}

// ---------------------------------------------------------------------------------------
// The injection and the freshener: dropped, they run to their end by themselves

void Dentist_View::Injection_Action() {
  toolTip_->setPosition(Touch_Point + Vec2(-210, 15));
  // The thumbnail's tag is the once-only flag: -1 until the injection is given, then 1, so moves
  // during the 2.1 s that follow do nothing.
  if (!toolTip_->boundingBox().intersects(injectionTarget_->boundingBox()) || sidePanel_.thumb(7)->tag() != -1) return;
  Reset_Began();
  CatHit_SFX();
  toolTip_->setPosition(kFar);
  sidePanel_.thumb(7)->setTag(1);
  Drag_Tool->setPosition(648, 169);
  Audio::instance().playEffect("injection_levels.mp3");
  Frame_Animation_WO_SOUND(Drag_Tool, 0.1f, 1, 4, "DEV_Use_Injection_", 1, 0.5f);
  // A timer ends the step, not the animation. If the frames are made longer, the 2.1 s has to grow
  // with them.
  scheduleOnce(
      [this] {
        sidePanel_.tickFrom({437, 183});
        BridgeClass::Vibrate(15);
        Tool_Done_Particle(inLayer(injectionTarget_));
        Tool_End();
        stepDone();
      },
      2.1f, "Injection_Done");
}

void Dentist_View::MouthFreshner_Action() {
  const Rect box = Drag_Tool->boundingBox();
  // The square starts at the middle of the bottle's box and extends 50 each way from there: a
  // centre at (400, 300) covers x 400..450 and y 300..350, which overlaps the open mouth.
  const Rect nozzle(box.midX(), box.midY(), 50, 50);
  Sprite* freshnerGlow = mouth_.freshnerGlow();
  Sprite* spray = toolRig_.spray();
  if (!nozzle.intersects(kMouthOpening) || freshnerGlow->tag() != -1) return;
  Reset_Began();
  // Set at the drop, so later moves cannot start a second spray.
  freshnerGlow->setTag(1);
  Drag_Tool->setPosition(629, 237);
  Audio::instance().playEffect("snd_spray.mp3");
  Frame_Animation_WO_SOUND(Drag_Tool, 0, 1, 2, "DEV_MouthFreshner_Use_", -1, 0.2f);
  // Blinks the spray, 0.1 s off and 0.29 s on, until the glow's callback stops it.
  spray->runAction(
      act::repeat(act::sequence({act::hide(), act::delay(0.1f), act::show(), act::delay(0.29f)}), kUntilStopped).get());
  // The glow's fade is the clock of this step: it takes 8 s, about twenty puffs, and its end runs
  // the finish.
  freshnerGlow->runAction(act::sequence({act::fadeTo(8, 255), act::call([this, spray, freshnerGlow] {
                                            spray->stopAllActions();
                                            // The blink may be stopped in its visible half, so the
                                            // spray is hidden explicitly.
                                            spray->setVisible(false);
                                            // The glow fades away by itself over the next 2.2 s,
                                            // while the step is already reported done.
                                            freshnerGlow->runAction(
                                                act::sequence({act::delay(0.2f), act::fadeTo(2, 0)}).get());
                                            // The two-frame animation is stopped before
                                            // Tool_End(), so that nothing Tool_End() starts on the
                                            // tool is cut off.
                                            Drag_Tool->stopAllActions();
                                            Tool_Done_Particle(Vec2(520, 319));
                                            sidePanel_.tickFrom({520, 319});
                                            Tool_End();
                                            BridgeClass::Vibrate(15);
                                            stepDone();
                                          })})
                               .get());
}

// ---------------------------------------------------------------------------------------
// The dentures

void Dentist_View::DirtyTeeth_Action() {
  Drag_Tool->setPosition(Touch_Point + Vec2(0, 20));
  // The whole picture's box is tested against the plate, and tag -1 lets the drop count once.
  if (!Drag_Tool->boundingBox().intersects(kPlateDrop) || mouth_.dirtyTeeth()->tag() != -1) return;
  Reset_Began();
  CatHit_SFX();
  Loop_Sound_Id = Audio::instance().playEffect("Put_Sfx.mp3");
  // The picture in the finger is hidden and the plate's own copy shown in its place. Neither
  // denture step calls Tool_End().
  Drag_Tool->setVisible(false);
  plate_.showDirtyTeeth();
  // From here dirtyTeethHit() is false, so the dentures cannot be picked up again.
  mouth_.dirtyTeeth()->setTag(1);
  Tool_Done_Particle(Vec2(201, 132));
  BridgeClass::Vibrate(15);
  stepDone();
}

void Dentist_View::CleanTeeth_Action() {
  Drag_Tool->setPosition(Touch_Point + Vec2(0, 20));
  Sprite* target = mouth_.teethTarget();
  // The target is still hidden, but its rectangle marks the gap; an accepted drop makes it visible
  // as the new teeth.
  if (!Drag_Tool->boundingBox().intersects(itemRect(target)) || plate_.cleanTeeth()->tag() != -1) return;
  Reset_Began();
  Loop_Sound_Id = Audio::instance().playEffect("Put_Sfx.mp3");
  Drag_Tool->setVisible(false);
  plate_.cleanTeeth()->setTag(1);
  target->setVisible(true);
  Tool_Done_Particle(inLayer(target));
  BridgeClass::Vibrate(15);
  stepDone();
}

// ---------------------------------------------------------------------------------------
// The diamonds: the slots fill in their fixed order, the child picks each one's design

void Dentist_View::Stone_Action() {
  Drag_Tool->setPosition(Touch_Point + Vec2(0, 40));
  // With all sixteen set, nextSlot() is 17 and slot() would read past its array.
  if (mouth_.slotsFull()) return;
  // Only the next slot in order accepts a diamond; a drop over another one does nothing. The
  // pointer is taken before setNext() moves the number on, so the particles below still appear at
  // the slot just filled.
  Sprite* slot = mouth_.slot(mouth_.nextSlot());
  if (!Drag_Tool->boundingBox().intersects(itemRect(slot, true)) || slot->tag() != -1) return;
  Reset_Began();
  Audio::instance().playEffect("Put_Sfx.mp3");
  BridgeClass::Vibrate(15);
  Drag_Tool->setVisible(false);
  mouth_.setNext(numbered("DEV_Dimond_Use_%d.png", chosenDiamond_));
  // Shown again so that the same design can be picked once more; ten designs have to fill sixteen
  // slots.
  diamondPanel_.thumb(chosenDiamond_)->setVisible(true);
  Tool_Done_Particle(inLayer(slot));
  // Asked after setNext(), so it includes this diamond: the sixteenth moves the number to 17 and
  // ends the step.
  if (mouth_.slotsFull()) {
    CatMeow_SFX();
    stepDone();
  } else {
    scheduleOnce([this] { Tool_Indication(); }, 0.2f, "Tool_Indication");
  }
}
