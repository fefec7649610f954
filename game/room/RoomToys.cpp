/*
 * Runs the room's playthings: objects that are dragged (extinguisher, tissue, trash) and objects
 * that are tapped (flower pots, drawers, speaker). The node set handed to build() gets its touch
 * handlers there, and the drawer, speaker and wiping code also needs the sprites from
 * buildTimers(). A dragged button moves from the scrolling content to the room's layer, follows
 * the finger and goes home through putBack(), unless it is trash that reaches the bin, which
 * throwAway() finishes. Cleaning progress is kept in globals, which showChores() puts back on the
 * nodes.
 */
#include "game/room/RoomToys.h"

#include <string>

#include "game/app/Globals.h"
#include "game/kit/Effects.h"
#include "game/kit/Panels.h"
#include "game/room/LevelScreen.h"
#include "game/room/Room_Build.h"

using namespace eng;

namespace room {

// These sprites are never shown; they serve as clocks. A handler runs a plain delay on one and
// refuses work while that action is still running. The loop goes over the addresses of the members
// so that it can fill them in.
void RoomToys::buildTimers(Node* layer) {
  for (Sprite** t : {&drawerTimer_, &speakerTimer_, &rubTimer_, &wipeTimer_}) {
    *t = addSprite(layer, "", Vec2());
    (*t)->setVisible(false);
  }
}

void RoomToys::build(const Nodes& nodes) {
  n_ = nodes;
  // As a child of the extinguisher, the spray travels with it through every drag without being
  // positioned again.
  fireSpray_ = addSprite(n_.fireExtinguisher, "", Vec2(-90.07f, 198));
  fireSpray_->setRotation(60);
  fireSpray_->setVisible(false);
  n_.fireExtinguisher->setTouchHandler([this](Button* b, TouchPhase p) { onExtinguisher(b, p); });
  for (Button* pot : {n_.flowerPot1, n_.flowerPot2})
    pot->setTouchHandler([this](Button* b, TouchPhase p) { onFlowerPot(b, p); });
  for (Button* d : n_.drawer) d->setTouchHandler([this](Button* b, TouchPhase p) { onDrawer(b, p); });
  n_.speaker->setTouchHandler([this](Button* b, TouchPhase p) { onSpeaker(b, p); });
  n_.tissueBox->setTouchHandler([this](Button* b, TouchPhase p) { onTissue(b, p); });

  for (int i = 0; i < 4; ++i) {
    // The tag is the piece's number, 1 to 4; onTrash uses it to find the matching bin copy, home
    // and flag at index tag - 1.
    n_.trash[i]->setTag(i + 1);
    n_.trash[i]->setTouchHandler([this](Button* b, TouchPhase p) { onTrash(b, p); });
    Scale_In_out(n_.trash[i], 0, -1);
  }
  // The name serves as the bin's state: onTrash slides the bin in only from "CLOSE", and throwAway
  // sends it off only from "OPEN".
  n_.dustbin->setName("CLOSE");
  for (int i = 0; i < 4; ++i) {
    dustbinCopy_[i] = addSprite(n_.dustbin, numbered("LS_Trash_Object_%d.png", i + 1), Vec2(157.33f, 502));
    dustbinCopy_[i]->setVisible(false);
  }
  const Size bin = n_.dustbin->contentSize();
  addSprite(n_.dustbin, "LS_Dustbin_Front.png", Vec2(bin.width / 2, bin.height / 2));
}

// Stain opacity doubles as the dirt left: 0 is wiped away, and wipeStains stores each new value in
// the same globals.
void RoomToys::showChores() {
  const int dirt[3] = {SOFA_DIRT1, SOFA_DIRT2, SOFA_DIRT3};
  for (int i = 0; i < 3; ++i) n_.stain[i]->setOpacity(dirt[i]);
  const bool trash[4] = {LS_TRASH_SHOW1, LS_TRASH_SHOW2, LS_TRASH_SHOW3, LS_TRASH_SHOW4};
  for (int i = 0; i < 4; ++i) n_.trash[i]->setVisible(trash[i]);
}

void RoomToys::toggleDustbin() {
  kit::slidePanel(n_.dustbin, kit::PanelSlide{Vec2(0, 500), 0.5f, "PanelIn.mp3", "Tool_Exit.mp3"});
}

// Id 0 means no sound to stop, so resetting both ids makes a repeated call harmless. The room
// calls this before it pushes an activity, as both sounds are looped.
void RoomToys::silence() {
  if (notesSoundId_) Audio::instance().stopEffect(notesSoundId_);
  if (spraySoundId_) Audio::instance().stopEffect(spraySoundId_);
  notesSoundId_ = spraySoundId_ = 0;
}

bool RoomToys::carried(Carried toy) const {
  switch (toy) {
    case Carried::Extinguisher: return extinguisherDragged_;
    case Carried::Tissue: return tissueDragged_;
    case Carried::Trash: return trashDragged_;
  }
  return false;
}

void RoomToys::putBack(Node* n, Vec2 home) {
  // Every drag ends alike: the room scrolls again, by hand only, and the object goes home.
  room_.scrollEnable();
  room_.roomScroll->stopAutoScroll();
  // A movement still running would carry the node away from home again after it is placed.
  n->stopAllActions();
  // This reference keeps the node alive between leaving its old parent and joining the content.
  RefPtr<Node> keep(n);
  n->removeFromParent(false);
  n->setPosition(home);
  room_.roomContent->addChild(n);
}

void RoomToys::onExtinguisher(Button* b, TouchPhase phase) {
  switch (phase) {
    case TouchPhase::Began:
      // The flag admits one drag at a time; moves and releases that arrive without an accepted
      // start are ignored below.
      if (extinguisherDragged_) return;
      room_.liftToLayer(b, room_.toLayer(b->touchBeganPosition()));
      fireSpray_->setVisible(true);
      Frame_Animation_WO_SOUND(fireSpray_, 0, 2, 4, "LS_Fire_Fog_", -1, 0.1f);
      spraySoundId_ = Audio::instance().playEffect("Mouth Spray.mp3", true);
      extinguisherDragged_ = true;
      break;
    case TouchPhase::Moved:
      if (!extinguisherDragged_) return;
      room_.roomScroll->stopDragScroll();
      b->setPosition(room_.toLayer(b->touchMovePosition()));
      room_.edgeScroll(b->boundingBox());
      break;
    case TouchPhase::Ended:
    case TouchPhase::Canceled:
      if (!extinguisherDragged_) return;
      Audio::instance().stopEffect(spraySoundId_);
      putBack(b, kExtinguisherHome);
      fireSpray_->setVisible(false);
      fireSpray_->stopAllActions();
      extinguisherDragged_ = false;
      break;
  }
}

void RoomToys::onFlowerPot(Button* b, TouchPhase phase) {
  if (phase != TouchPhase::Began || b->numberOfRunningActions() > 0) return;
  room_.Tap_Sound();
  // The delay changes nothing on screen. It counts as a running action on the pot itself, so
  // further taps are refused for at least 1.5 seconds, separately for each pot.
  b->runAction(act::delay(1.5f).get());
  Scale_In_out(b, 0, 1);
  (b == n_.flowerPot1 ? n_.pot1Leaves : n_.pot2Leaves)->resetSystem();
}

void RoomToys::onDrawer(Button* b, TouchPhase phase) {
  // One clock serves all four drawers, so a tap on one also blocks the others for 0.2 seconds.
  if (phase != TouchPhase::Began || drawerTimer_->numberOfRunningActions() > 0) return;
  room_.Tap_Sound();
  drawerTimer_->runAction(act::delay(0.2f).get());
  // Table 1 starts open, table 2 closed; the tag flips between -1 and 1.
  int i = 0;
  while (i < 4 && n_.drawer[i] != b) ++i;
  if (i == 4) return;
  const char* level = (i % 2 == 0) ? "2" : "1";
  bool firstTable = i < 2;
  bool toOne = b->tag() == -1;
  // For example, drawer 0 with tag -1 gets "Close2" and tag 1, and its next tap gives "Open2".
  // Drawer 2 with tag -1 gets "Open2" first, because it belongs to the second table.
  bool showClosed = firstTable == toOne;
  b->setTag(toOne ? 1 : -1);
  setButtonImage(b, std::string("LS_Books_Table_Drawer_") + (showClosed ? "Close" : "Open") + level + ".png");
}

void RoomToys::onSpeaker(Button* b, TouchPhase phase) {
  if (phase != TouchPhase::Began || speakerTimer_->numberOfRunningActions() > 0) return;
  speakerTimer_->runAction(act::delay(0.2f).get());
  // Tag -1 means silent: this tap starts the notes, the looped music and the pulsing. Any other
  // tag means playing, and the tap ends all three.
  if (b->tag() == -1) {
    b->setTag(1);
    n_.musicNotes->resetSystem();
    b->stopAllActions();
    notesSoundId_ = Audio::instance().playEffect("Music_Node.mp3", true);
    Scale_In_out(b, 0, -1);
  } else {
    b->setTag(-1);
    n_.musicNotes->stopSystem();
    b->stopAllActions();
    Audio::instance().stopEffect(notesSoundId_);
    // Stopping the pulse can leave the speaker at an in-between size, so full size is set again.
    b->setScale(1.0f);
  }
}

void RoomToys::onTissue(Button* b, TouchPhase phase) {
  switch (phase) {
    case TouchPhase::Began:
      if (tissueDragged_) return;
      room_.liftToLayer(b, room_.toLayer(b->touchBeganPosition()));
      setButtonImage(b, "LS_Use_Tissue.png");
      tissueDragged_ = true;
      break;
    case TouchPhase::Moved:
      if (!tissueDragged_) return;
      room_.roomScroll->stopDragScroll();
      b->setPosition(room_.toLayer(b->touchMovePosition()));
      wipeStains();
      break;
    case TouchPhase::Ended:
    case TouchPhase::Canceled:
      if (!tissueDragged_) return;
      tissueDragged_ = false;
      Audio::instance().stopEffect(room_.wipeSoundId);
      putBack(b, kTissueHome);
      setButtonImage(b, "LS_Tissue_Thumb.png");
      break;
  }
}

// Called on every move of the tissue, but the clock lets through one step per 0.1 seconds, so
// wiping speed does not depend on how often moves arrive. A step takes 15 off one stain: from 255
// it takes 17 steps, and from 100 seven, the last going from 10 to 0 rather than below.
void RoomToys::wipeStains() {
  if (wipeTimer_->numberOfRunningActions() > 0) return;
  int* dirt[3] = {&SOFA_DIRT1, &SOFA_DIRT2, &SOFA_DIRT3};
  // The tissue's box is on the layer, the stains' in the content: they coincide at the
  // left end, where both sofas stand.
  Rect tissue = box(n_.tissueBox);
  for (int i = 0; i < 3; ++i) {
    Button* s = n_.stain[i];
    if (s->opacity() <= 0 || !box(s).intersects(tissue)) continue;
    // The rubbing sound has its own longer clock, so it is not started anew with each wiping step.
    if (rubTimer_->numberOfRunningActions() == 0) {
      room_.wipeSoundId = Audio::instance().playEffect("Towel_RUB.mp3");
      rubTimer_->runAction(act::delay(0.79f).get());
    }
    wipeTimer_->runAction(act::delay(0.1f).get());
    int o = s->opacity() - 15;
    if (o < 0) o = 0;
    s->setOpacity(o);
    *dirt[i] = o;
    // Reached once per stain, since a stain at 0 is skipped at the top of the loop.
    if (o == 0) {
      room_.doneSparkle->setPosition(s->position() + Vec2(0, 10));
      room_.doneSparkle->resetSystem();
      Appriciation();
    }
    // Only the first dirty stain touched is wiped in a step; where two overlap the tissue, the
    // lower index goes first.
    return;
  }
}

void RoomToys::onTrash(Button* b, TouchPhase phase) {
  int n = b->tag();
  if (n < 1 || n > 4) return;
  Button* bin = n_.dustbin;
  switch (phase) {
    case TouchPhase::Began:
      // A new piece is refused while another is held or the bin is still sliding, so the slide is
      // not reversed halfway.
      if (trashDragged_ || bin->numberOfRunningActions() > 0 || !b->visible()) return;
      room_.roomScroll->stopDragScroll();
      trashDragged_ = true;
      trashHeld_ = n;
      room_.liftToLayer(b, room_.toLayer(b->touchBeganPosition()) + Vec2(0, 80));
      // Picked up in the 0.2 s before the last drop's bin closes, the bin is still up: it
      // stays there (sending it down here would cancel against the close and leave it
      // hidden where it still takes drops).
      if (bin->name() == "CLOSE") toggleDustbin();
      break;
    case TouchPhase::Moved: {
      if (!trashDragged_ || trashHeld_ != n) return;
      room_.roomScroll->stopDragScroll();
      Vec2 p = room_.toLayer(b->touchMovePosition());
      float y = b->position().y;
      // The piece is held above the finger by an amount that depends on its height before this
      // move: at y 300 it is 90, at 450 it is 100, at 600 it is 110.
      float lift = y <= 250 ? 80 : y < 389 ? 90 : y < 390 ? 80 : y < 529 ? 100 : y < 530 ? 80 : 110;
      logf("%0.02f", b->touchMovePosition().y);
      b->setPosition(p + Vec2(0, lift));
      // The drop counts only with the bin at rest. The copy's tag, set to 1 by throwAway, keeps
      // later moves of the same drag from throwing the piece twice.
      if (b->boundingBox().intersects(box(bin)) && bin->numberOfRunningActions() == 0 &&
          dustbinCopy_[n - 1]->tag() == -1)
        throwAway(b, n);
      break;
    }
    case TouchPhase::Ended:
    case TouchPhase::Canceled:
      // While the copy is falling, letting go is ignored: putBack would cut the flight short and
      // bring the piece back. The copy's own sequence ends the drag instead.
      if (!trashDragged_ || trashHeld_ != n || dustbinCopy_[n - 1]->numberOfRunningActions() > 0) return;
      trashDragged_ = false;
      trashHeld_ = 0;
      toggleDustbin();
      putBack(b, kTrashHome[n - 1]);
      break;
  }
}

// Two nodes play one throw. The button flies to the bin in 0.3 seconds and hides; at that moment
// the copy, a child of the bin, appears and drops 150. The drag ends at 0.8 seconds, when the
// longer part of the spawn is over, and the bin may leave at 1.0, taking the copy along.
void RoomToys::throwAway(Button* b, int n) {
  Sprite* copy = dustbinCopy_[n - 1];
  copy->setTag(1);
  bool* flags[4] = {&LS_TRASH_SHOW1, &LS_TRASH_SHOW2, &LS_TRASH_SHOW3, &LS_TRASH_SHOW4};
  *flags[n - 1] = false;
  const Vec2 bin = n_.dustbin->position();
  b->runAction(act::sequence({act::moveTo(0.3f, bin + Vec2(0, 100)), act::hide(), act::delay(0.5f), act::place(kFar)}).get());
  copy->runAction(act::sequence({act::delay(0.3f), act::show(),
                                 act::call([] { Audio::instance().playEffect("Trash_Object.mp3"); }),
                                 act::spawn({act::rotateBy(0.2f, 360), act::moveBy(0.5f, Vec2(0, -150))}),
                                 act::call([this] {
                                   trashDragged_ = false;
                                   trashHeld_ = 0;
                                   room_.doneSparkle->setPosition(n_.dustbin->position() + Vec2(0, 100));
                                   room_.doneSparkle->resetSystem();
                                   Appriciation();
                                 }),
                                 act::delay(0.2f), act::call([this] {
                                   // A new pick-up in the meantime keeps the bin up; its
                                   // own drop or let-go closes it.
                                   if (!trashDragged_ && n_.dustbin->name() == "OPEN") toggleDustbin();
                                 })})
                      .get());
}

// Names the first object that is neither carried nor at home, or returns an empty string if there
// is none. Home means both the right parent and the exact position; the exact comparison works
// after a drag because putBack sets these same constants.
std::string RoomToys::away() const {
  auto home = [this](const Node* n, Vec2 at) { return n->parent() == room_.roomContent && n->position() == at; };
  if (!extinguisherDragged_ && !home(n_.fireExtinguisher, kExtinguisherHome)) return "the fire extinguisher";
  if (!tissueDragged_ && !home(n_.tissueBox, kTissueHome)) return "the tissue";
  const bool shown[4] = {LS_TRASH_SHOW1, LS_TRASH_SHOW2, LS_TRASH_SHOW3, LS_TRASH_SHOW4};
  for (int i = 0; i < 4; ++i) {
    // Thrown away it is gone for the run (its flight into the bin included).
    if (!shown[i] || (trashDragged_ && trashHeld_ == i + 1)) continue;
    if (!home(n_.trash[i], kTrashHome[i])) return "trash " + std::to_string(i + 1);
  }
  return {};
}

}  // namespace room
