// The room's toys and chores: the fire extinguisher, the flower pots, the drawers, the
// speaker, the tissue that wipes the sofa's stains, and the trash carried to the dustbin.
#include <algorithm>
#include <cmath>
#include <string>

#include "game/app/Globals.h"
#include "game/kit/Effects.h"
#include "game/kit/Panels.h"
#include "game/room/LevelScreen.h"
#include "game/room/Room_Build.h"

using namespace eng;
using namespace room;

// One call for both directions, so callers that need a certain one look at the bin's name, OPEN or
// CLOSE, first.
void LevelScreen::Trashbin_IN_Out() {
  kit::slidePanel(Dustbin, kit::PanelSlide{Vec2(0, 500), 0.5f, "PanelIn.mp3", "Tool_Exit.mp3"});
}

void LevelScreen::putBack(Node* n, Vec2 home) {
  // Every drag ends alike: the room scrolls again, by hand only, and the object goes home.
  scrollEnable();
  roomScroll->stopAutoScroll();
  n->stopAllActions();
  // Holds the node through the move: taking it from its parent may drop the last other reference
  // and destroy it before it is added again.
  RefPtr<Node> keep(n);
  n->removeFromParent(false);
  // The home is in the content's space, so it is right just because the node goes back under
  // Content on the next line.
  n->setPosition(home);
  Content->addChild(n);
}

// While dragged, the extinguisher hangs on the layer and not in the content, so it stays under the
// finger when the room scrolls. extinguisherDragged pairs the phases: a move or an end without a
// start does nothing.
void LevelScreen::onExtinguisher(Button* b, TouchPhase phase) {
  switch (phase) {
    case TouchPhase::Began:
      if (extinguisherDragged) return;
      liftToLayer(b, toLayer(b->touchBeganPosition()));
      fireSpray->setVisible(true);
      Frame_Animation_WO_SOUND(fireSpray, 0, 2, 4, "LS_Fire_Fog_", -1, 0.1f);
      spraySoundId = Audio::instance().playEffect("Mouth Spray.mp3", true);
      extinguisherDragged = true;
      break;
    case TouchPhase::Moved:
      if (!extinguisherDragged) return;
      // Stops the room from following the same finger; edgeScroll() below gets the toy's box
      // instead.
      roomScroll->stopDragScroll();
      b->setPosition(toLayer(b->touchMovePosition()));
      edgeScroll(b->boundingBox());
      break;
    case TouchPhase::Ended:
    case TouchPhase::Canceled:
      // A cancelled touch ends like a released one. Otherwise the looping spray sound would go on
      // and the toy would stay on the layer.
      if (!extinguisherDragged) return;
      Audio::instance().stopEffect(spraySoundId);
      putBack(b, kExtinguisherHome);
      fireSpray->setVisible(false);
      fireSpray->stopAllActions();
      extinguisherDragged = false;
      break;
  }
}

void LevelScreen::onFlowerPot(Button* b, TouchPhase phase) {
  if (phase != TouchPhase::Began || b->numberOfRunningActions() > 0) return;
  Tap_Sound();
  // The delay does nothing but keep an action running on the pot for 1.5 s, which makes the test
  // above turn further taps away.
  b->runAction(act::delay(1.5f).get());
  Scale_In_out(b, 0, 1);
  (b == flowerPot1 ? pot1Leaves : pot2Leaves)->resetSystem();
}

void LevelScreen::onDrawer(Button* b, TouchPhase phase) {
  if (phase != TouchPhase::Began || timerDrawer->numberOfRunningActions() > 0) return;
  Tap_Sound();
  timerDrawer->runAction(act::delay(0.2f).get());
  // Table 1 starts open, table 2 closed; the tag flips between -1 and 1.
  int i = 0;
  while (i < 4 && Drawer[i] != b) ++i;
  // A button that isn't one of the four drawers is ignored.
  if (i == 4) return;
  const char* level = (i % 2 == 0) ? "2" : "1";
  bool firstTable = i < 2;
  bool toOne = b->tag() == -1;
  // With tag -1, a drawer of table 1 gives true == true and shows closed, while one of table 2
  // gives false == true and shows open. The next tap turns both around.
  bool showClosed = firstTable == toOne;
  b->setTag(toOne ? 1 : -1);
  setButtonImage(b, std::string("LS_Books_Table_Drawer_") + (showClosed ? "Close" : "Open") + level + ".png");
}

// Tag -1 means silent and 1 playing. The 0.2 s pause runs on a separate timer node, because both
// branches stop the speaker's own actions and would end it early.
void LevelScreen::onSpeaker(Button* b, TouchPhase phase) {
  if (phase != TouchPhase::Began || timerSpeaker->numberOfRunningActions() > 0) return;
  timerSpeaker->runAction(act::delay(0.2f).get());
  if (b->tag() == -1) {
    b->setTag(1);
    musicNotes->resetSystem();
    b->stopAllActions();
    notesSoundId = Audio::instance().playEffect("Music_Node.mp3", true);
    Scale_In_out(b, 0, -1);
  } else {
    b->setTag(-1);
    musicNotes->stopSystem();
    b->stopAllActions();
    Audio::instance().stopEffect(notesSoundId);
    // The pulse may have been stopped at any size, so the scale is set back by hand.
    b->setScale(1.0f);
  }
}

void LevelScreen::onTissue(Button* b, TouchPhase phase) {
  switch (phase) {
    case TouchPhase::Began:
      if (tissueDragged) return;
      liftToLayer(b, toLayer(b->touchBeganPosition()));
      setButtonImage(b, "LS_Use_Tissue.png");
      tissueDragged = true;
      break;
    case TouchPhase::Moved:
      if (!tissueDragged) return;
      roomScroll->stopDragScroll();
      b->setPosition(toLayer(b->touchMovePosition()));
      wipeStains();
      break;
    case TouchPhase::Ended:
    case TouchPhase::Canceled:
      if (!tissueDragged) return;
      // Cleared first, so from here on a late move event no longer wipes.
      tissueDragged = false;
      Audio::instance().stopEffect(wipeSoundId);
      putBack(b, kTissueHome);
      setButtonImage(b, "LS_Tissue_Thumb.png");
      break;
  }
}

// Called on each move of the tissue, but wipes at most once per 0.1 s, and one stain at a time:
// the first in the list that is touched and not yet gone.
void LevelScreen::wipeStains() {
  if (timerWipe->numberOfRunningActions() > 0) return;
  int* dirt[3] = {&SOFA_DIRT1, &SOFA_DIRT2, &SOFA_DIRT3};
  // The tissue's box is on the layer, the stains' in the content: they coincide at the
  // left end, where both sofas stand.
  Rect tissue = box(tissueBox);
  for (int i = 0; i < 3; ++i) {
    Button* s = Stain[i];
    if (s->opacity() <= 0 || !box(s).intersects(tissue)) continue;
    // A timer of its own for the sound, longer than the one for wiping, so the rub isn't restarted
    // with each wipe.
    if (timerRub->numberOfRunningActions() == 0) {
      wipeSoundId = Audio::instance().playEffect("Towel_RUB.mp3");
      timerRub->runAction(act::delay(0.79f).get());
    }
    timerWipe->runAction(act::delay(0.1f).get());
    // From 255 a stain takes 255 / 15 = 17 wipes. The new value is also written to the stain's
    // global, which has to stay equal to the opacity shown.
    int o = s->opacity() - 15;
    if (o < 0) o = 0;
    s->setOpacity(o);
    *dirt[i] = o;
    // Happens once per stain, since one at 0 is skipped by the test above.
    if (o == 0) {
      doneSparkle->setPosition(s->position() + Vec2(0, 10));
      doneSparkle->resetSystem();
      Appriciation();
    }
    return;
  }
}

void LevelScreen::onTrash(Button* b, TouchPhase phase) {
  // The tag, 1 to 4, says which piece of trash this is; the arrays use it less one.
  int n = b->tag();
  if (n < 1 || n > 4) return;
  Sprite* copy = dustbinCopy[n - 1];
  switch (phase) {
    case TouchPhase::Began:
      // One piece at a time, and none while the bin slides, because the bin's state is then
      // between open and closed.
      if (trashDragged || Dustbin->numberOfRunningActions() > 0 || !b->visible()) return;
      roomScroll->stopDragScroll();
      trashDragged = true;
      trashHeld = n;
      liftToLayer(b, toLayer(b->touchBeganPosition()) + Vec2(0, 80));
      // Picked up in the 0.2 s before the last drop's bin closes, the bin is still up: it
      // stays there (sending it down here would cancel against the close and leave it
      // hidden where it still takes drops).
      if (Dustbin->name() == "CLOSE") Trashbin_IN_Out();
      break;
    case TouchPhase::Moved: {
      // Events from another piece, touched by a second finger, are ignored.
      if (!trashDragged || trashHeld != n) return;
      roomScroll->stopDragScroll();
      Vec2 p = toLayer(b->touchMovePosition());
      float y = b->position().y;
      // The piece is held above the finger, by more the higher it already is: y 200 gives 80, 300
      // gives 90, 450 gives 100 and 600 gives 110. The y is the one from before this move.
      float lift = y <= 250 ? 80 : y < 389 ? 90 : y < 390 ? 80 : y < 529 ? 100 : y < 530 ? 80 : 110;
      logf("%0.02f", b->touchMovePosition().y);
      b->setPosition(p + Vec2(0, lift));
      if (!b->boundingBox().intersects(box(Dustbin)) || Dustbin->numberOfRunningActions() > 0 || copy->tag() != -1)
        return;
      // The copy's tag stays -1 until the drop, so a piece is thrown away once, however often its
      // box meets the bin's.
      copy->setTag(1);
      bool* flags[4] = {&LS_TRASH_SHOW1, &LS_TRASH_SHOW2, &LS_TRASH_SHOW3, &LS_TRASH_SHOW4};
      *flags[n - 1] = false;
      Vec2 bin = Dustbin->position();
      // The piece flies to a point above the bin and hides after 0.3 s. The copy appears at that
      // same moment and does the falling.
      b->runAction(act::sequence({act::moveTo(0.3f, bin + Vec2(0, 100)), act::hide(), act::delay(0.5f),
                                  act::place(kFar)})
                       .get());
      copy->runAction(act::sequence({act::delay(0.3f), act::show(),
                                     act::call([] { Audio::instance().playEffect("Trash_Object.mp3"); }),
                                     act::spawn({act::rotateBy(0.2f, 360), act::moveBy(0.5f, Vec2(0, -150))}),
                                     act::call([this] {
                                       // The drag ends here, 0.8 s after the drop, and not when
                                       // the finger lifts. The bin follows 0.2 s later.
                                       trashDragged = false;
                                       trashHeld = 0;
                                       doneSparkle->setPosition(Dustbin->position() + Vec2(0, 100));
                                       doneSparkle->resetSystem();
                                       Appriciation();
                                     }),
                                     act::delay(0.2f), act::call([this] {
                                       // A new pick-up in the meantime keeps the bin up; its
                                       // own drop or let-go closes it.
                                       if (!trashDragged && Dustbin->name() == "OPEN") Trashbin_IN_Out();
                                     })})
                          .get());
      break;
    }
    case TouchPhase::Ended:
    case TouchPhase::Canceled:
      // After a drop the copy is still moving, so lifting the finger neither sends the piece home
      // nor closes the bin.
      if (!trashDragged || trashHeld != n || copy->numberOfRunningActions() > 0) return;
      trashDragged = false;
      trashHeld = 0;
      Trashbin_IN_Out();
      putBack(b, kTrashHome[n - 1]);
      break;
  }
}

bool LevelScreen::catInContent() const { return Cat.Body && Cat.Body->parent() == Content; }

Rect LevelScreen::catOnScreen() const {
  // Without a body or a parent there is nothing to convert, and the result is an empty box.
  if (!Cat.Body || !Cat.Body->parent()) return Rect();
  const Rect b = Cat.Body->boundingBox();
  const Node* p = Cat.Body->parent();
  // Two opposite corners are converted and then sorted, so the box keeps a positive size even if a
  // parent mirrors the cat.
  const Vec2 a = p->toWorldSpace(b.origin), c = p->toWorldSpace(Vec2(b.maxX(), b.maxY()));
  return Rect(std::min(a.x, c.x), std::min(a.y, c.y), std::fabs(c.x - a.x), std::fabs(c.y - a.y));
}

// Names the first toy that is neither at home nor in the hand, or returns an empty string if there
// is none.
std::string LevelScreen::toyAway() const {
  // Comparing positions exactly works because the table in buildContent() and putBack() use the
  // very same constants.
  auto home = [this](const Node* n, Vec2 at) { return n->parent() == Content && n->position() == at; };
  if (!extinguisherDragged && !home(fireExtinguisher, kExtinguisherHome)) return "the fire extinguisher";
  if (!tissueDragged && !home(tissueBox, kTissueHome)) return "the tissue";
  const bool shown[4] = {LS_TRASH_SHOW1, LS_TRASH_SHOW2, LS_TRASH_SHOW3, LS_TRASH_SHOW4};
  for (int i = 0; i < 4; ++i) {
    // Thrown away it is gone for the run (its flight into the bin included).
    if (!shown[i] || (trashDragged && trashHeld == i + 1)) continue;
    if (!home(Trash[i], kTrashHome[i])) return "trash " + std::to_string(i + 1);
  }
  return {};
}
