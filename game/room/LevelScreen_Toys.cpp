// The room's toys and chores: the fire extinguisher, the flower pots, the drawers, the
// speaker, the tissue that wipes the sofa's stains, and the trash carried to the dustbin.
#include "game/app/Globals.h"
#include "game/kit/Effects.h"
#include "game/kit/Panels.h"
#include "game/room/LevelScreen.h"
#include "game/room/Room_Build.h"

using namespace eng;
using namespace room;

// Moves the room's small objects by drag or tap and records what has been cleaned up. A drag lifts
// the object from the scrolling content to the layer, follows the finger and ends in putBack,
// while a flag such as Tissue_Dragged holds off a second drag. Taps are spaced by delay actions on
// a node, which change nothing and merely count as running. This method is a toggle between bin up
// and bin down, so the trash code checks the bin's name where a wrong turn is possible; a piece
// that lands in the bin skips putBack.
void LevelScreen::Trashbin_IN_Out() {
  kit::slidePanel(Dustbin, kit::PanelSlide{Vec2(0, 500), 0.5f, "PanelIn.mp3", "Tool_Exit.mp3"});
}

void LevelScreen::putBack(Node* n, Vec2 home) {
  // Every drag ends alike: the room scrolls again, by hand only, and the object goes home.
  Scroll_Enable();
  // Edge_Scroll may have set the room moving during the drag, and the motion would go on after the
  // drop.
  Room_Scroll->stopAutoScroll();
  n->stopAllActions();
  // Removal can drop the last reference, so keep holds the node alive until Content takes it.
  RefPtr<Node> keep(n);
  n->removeFromParent(false);
  n->setPosition(home);
  Content->addChild(n);
}

void LevelScreen::onExtinguisher(Button* b, TouchPhase phase) {
  switch (phase) {
    case TouchPhase::Began:
      if (Extinguisher_Dragged) return;
      liftToLayer(b, toLayer(b->touchBeganPosition()));
      Fire_Spray->setVisible(true);
      Frame_Animation_WO_SOUND(Fire_Spray, 0, 2, 4, "LS_Fire_Fog_", -1, 0.1f);
      // The sound loops, so its id is kept for the release to stop it; Replace_Scene stops it too
      // if the room is left in mid-spray.
      Spray_Sound_Id = Audio::instance().playEffect("Mouth Spray.mp3", true);
      Extinguisher_Dragged = true;
      break;
    case TouchPhase::Moved:
      if (!Extinguisher_Dragged) return;
      Room_Scroll->stopDragScroll();
      b->setPosition(toLayer(b->touchMovePosition()));
      Edge_Scroll(b->boundingBox());
      break;
    case TouchPhase::Ended:
    case TouchPhase::Canceled:
      if (!Extinguisher_Dragged) return;
      Audio::instance().stopEffect(Spray_Sound_Id);
      putBack(b, kExtinguisherHome);
      Fire_Spray->setVisible(false);
      Fire_Spray->stopAllActions();
      Extinguisher_Dragged = false;
      break;
  }
}

void LevelScreen::onFlowerPot(Button* b, TouchPhase phase) {
  if (phase != TouchPhase::Began || b->numberOfRunningActions() > 0) return;
  Tap_Sound();
  // Taps are refused while the pot has any running action, so this empty delay locks it for at
  // least 1.5 s.
  b->runAction(act::delay(1.5f).get());
  Scale_In_out(b, 0, 1);
  (b == Flower_Pot1 ? Pot1_Leaves : Pot2_Leaves)->resetSystem();
}

void LevelScreen::onDrawer(Button* b, TouchPhase phase) {
  if (phase != TouchPhase::Began || Timer_Drawer->numberOfRunningActions() > 0) return;
  Tap_Sound();
  // One timer serves the four drawers, so a tap on one blocks the others for 0.2 s too.
  Timer_Drawer->runAction(act::delay(0.2f).get());
  // Table 1 starts open, table 2 closed; the tag flips between -1 and 1.
  int i = 0;
  while (i < 4 && Drawer[i] != b) ++i;
  if (i == 4) return;
  const char* level = (i % 2 == 0) ? "2" : "1";
  bool firstTable = i < 2;
  bool toOne = b->tag() == -1;
  // Drawer[0] at tag -1 gives true == true and turns to the closed image; Drawer[2] at tag -1
  // gives false == true and turns to the open one.
  bool showClosed = firstTable == toOne;
  b->setTag(toOne ? 1 : -1);
  setButtonImage(b, std::string("LS_Books_Table_Drawer_") + (showClosed ? "Close" : "Open") + level + ".png");
}

void LevelScreen::onSpeaker(Button* b, TouchPhase phase) {
  if (phase != TouchPhase::Began || Timer_Speaker->numberOfRunningActions() > 0) return;
  Timer_Speaker->runAction(act::delay(0.2f).get());
  if (b->tag() == -1) {
    b->setTag(1);
    Music_Notes->resetSystem();
    b->stopAllActions();
    Notes_Sound_Id = Audio::instance().playEffect("Music_Node.mp3", true);
    Scale_In_out(b, 0, -1);
  } else {
    b->setTag(-1);
    Music_Notes->stopSystem();
    b->stopAllActions();
    Audio::instance().stopEffect(Notes_Sound_Id);
    b->setScale(1.0f);
  }
}

void LevelScreen::onTissue(Button* b, TouchPhase phase) {
  switch (phase) {
    case TouchPhase::Began:
      if (Tissue_Dragged) return;
      liftToLayer(b, toLayer(b->touchBeganPosition()));
      setButtonImage(b, "LS_Use_Tissue.png");
      Tissue_Dragged = true;
      break;
    case TouchPhase::Moved:
      if (!Tissue_Dragged) return;
      Room_Scroll->stopDragScroll();
      b->setPosition(toLayer(b->touchMovePosition()));
      wipeStains();
      break;
    case TouchPhase::Ended:
    case TouchPhase::Canceled:
      if (!Tissue_Dragged) return;
      Tissue_Dragged = false;
      Audio::instance().stopEffect(Wipe_Sound_Id);
      putBack(b, kTissueHome);
      setButtonImage(b, "LS_Tissue_Thumb.png");
      break;
  }
}

void LevelScreen::wipeStains() {
  if (Timer_Wipe->numberOfRunningActions() > 0) return;
  int* dirt[3] = {&SOFA_DIRT1, &SOFA_DIRT2, &SOFA_DIRT3};
  // The tissue's box is on the layer, the stains' in the content: they coincide at the
  // left end, where both sofas stand.
  Rect tissue = box(Tissue_Box);
  for (int i = 0; i < 3; ++i) {
    Button* s = Stain[i];
    if (s->opacity() <= 0 || !box(s).intersects(tissue)) continue;
    if (Timer_Rub->numberOfRunningActions() == 0) {
      Wipe_Sound_Id = Audio::instance().playEffect("Towel_RUB.mp3");
      Timer_Rub->runAction(act::delay(0.79f).get());
    }
    Timer_Wipe->runAction(act::delay(0.1f).get());
    // A stain at 255 takes 17 steps of 15, at least 1.6 s with the 0.1 s pause; a value of 10
    // would go to -5 and is held at 0.
    int o = s->opacity() - 15;
    if (o < 0) o = 0;
    s->setOpacity(o);
    *dirt[i] = o;
    if (o == 0) {
      Done_Sparkle->setPosition(s->position() + Vec2(0, 10));
      Done_Sparkle->resetSystem();
      Appriciation();
    }
    // One stain per step: where two overlap the tissue, the lower index is cleaned first.
    return;
  }
}

void LevelScreen::onTrash(Button* b, TouchPhase phase) {
  int n = b->tag();
  if (n < 1 || n > 4) return;
  Sprite* copy = Dustbin_Copy[n - 1];
  switch (phase) {
    case TouchPhase::Began:
      if (Trash_Dragged || Dustbin->numberOfRunningActions() > 0 || !b->visible()) return;
      Room_Scroll->stopDragScroll();
      Trash_Dragged = true;
      Trash_Held = n;
      liftToLayer(b, toLayer(b->touchBeganPosition()) + Vec2(0, 80));
      // Picked up in the 0.2 s before the last drop's bin closes, the bin is still up: it
      // stays there (sending it down here would cancel against the close and leave it
      // hidden where it still takes drops).
      if (Dustbin->name() == "CLOSE") Trashbin_IN_Out();
      break;
    case TouchPhase::Moved: {
      if (!Trash_Dragged || Trash_Held != n) return;
      Room_Scroll->stopDragScroll();
      Vec2 p = toLayer(b->touchMovePosition());
      // The lift depends on where the piece was before this move, not on the finger: 300 gives 90,
      // 400 gives 100, 600 gives 110, while 389.5 and 529.5 fall in the narrow bands that give 80.
      float y = b->position().y;
      float lift = y <= 250 ? 80 : y < 389 ? 90 : y < 390 ? 80 : y < 529 ? 100 : y < 530 ? 80 : 110;
      logf("%0.02f", b->touchMovePosition().y);
      b->setPosition(p + Vec2(0, lift));
      if (!b->boundingBox().intersects(box(Dustbin)) || Dustbin->numberOfRunningActions() > 0 || copy->tag() != -1)
        return;
      // The drop counts as soon as the piece touches the bin, with the finger still down; the tag
      // keeps later moves from starting it again.
      copy->setTag(1);
      bool* flags[4] = {&LS_TRASH_SHOW1, &LS_TRASH_SHOW2, &LS_TRASH_SHOW3, &LS_TRASH_SHOW4};
      *flags[n - 1] = false;
      Vec2 bin = Dustbin->position();
      b->runAction(act::sequence({act::moveTo(0.3f, bin + Vec2(0, 100)), act::hide(), act::delay(0.5f),
                                  act::place(kFar)})
                       .get());
      // The copy appears at 0.3 s, just as the real piece hides, and has sunk at 0.8 s, when the
      // next piece may be picked up. The bin is told to close at 1.0 s.
      copy->runAction(act::sequence({act::delay(0.3f), act::show(),
                                     act::call([] { Audio::instance().playEffect("Trash_Object.mp3"); }),
                                     act::spawn({act::rotateBy(0.2f, 360), act::moveBy(0.5f, Vec2(0, -150))}),
                                     act::call([this] {
                                       Trash_Dragged = false;
                                       Trash_Held = 0;
                                       Done_Sparkle->setPosition(Dustbin->position() + Vec2(0, 100));
                                       Done_Sparkle->resetSystem();
                                       Appriciation();
                                     }),
                                     act::delay(0.2f), act::call([this] {
                                       // A new pick-up in the meantime keeps the bin up; its
                                       // own drop or let-go closes it.
                                       if (!Trash_Dragged && Dustbin->name() == "OPEN") Trashbin_IN_Out();
                                     })})
                          .get());
      break;
    }
    case TouchPhase::Ended:
    case TouchPhase::Canceled:
      // While the copy is running the drop is already under way, and its sequence clears the
      // flags; letting go must not send the piece home.
      if (!Trash_Dragged || Trash_Held != n || copy->numberOfRunningActions() > 0) return;
      Trash_Dragged = false;
      Trash_Held = 0;
      Trashbin_IN_Out();
      putBack(b, kTrashHome[n - 1]);
      break;
  }
}
