// The sofa repair board: a close-up of the tear over the room, mended in three steps (pull
// off the loose cover, sew eleven stitches, iron the seam flat). Driven by the room's own
// touch listener, which claims every touch without swallowing it.
#include <cstdio>
#include <string>

#include "game/app/Globals.h"
#include "game/kit/Effects.h"
#include "game/kit/Hand_Indication.h"
#include "game/room/LevelScreen.h"
#include "game/room/Room_Build.h"

using namespace eng;
using namespace room;

namespace {

constexpr int kBusy = 1, kIdle = -1;

// Where the stitch spot goes after each of the first ten stitches, in the panel's space.
const Vec2 kStitchPoints[10] = {{371, 345.17f},     {342.67f, 390.17f}, {307.67f, 448.5f}, {274.33f, 508.5f},
                                {244.33f, 568.5f},  {207.67f, 620.17f}, {164.33f, 666.84f}, {117.67f, 721.84f},
                                {74.33f, 773.5f},   {29.33f, 816.84f}};

bool contains(const Node* n, Vec2 p) { return n->boundingBox().contains(p); }

// The hand's marks repeat until they are hidden.
constexpr unsigned kForever = 4294967295u;

}  // namespace

void LevelScreen::buildStichBoard() {
  stitchDimmer = addSprite(this, "Black_Screen.png", Vec2(568, 320), 1.5f, 2);
  stitchDimmer->setOpacity(0);
  stitchPanel = addSprite(this, "LS_Sofa_Zoom_Panel.png", Vec2(568, 320), 0, 2);
  stitchSeam = addSprite(stitchPanel, "LS_Sofa_Cut_4.png", Vec2(309.34f, 388.5f));
  stitchTear = addSprite(stitchPanel, "LS_Sofa_Cut_3.png", Vec2(309.34f, 388.5f));
  stitchCover = addSprite(stitchPanel, "LS_Sofa_Cut_1.png", Vec2(309.34f, 388.5f));
  stitchSpot = addSprite(stitchPanel, "L2_Stiches_Tool_1.png", Vec2(396, 301.84f), 0.8f);
  stitchSpot->setVisible(false);
  stitchNeedle = addSprite(stitchPanel, "L2_Stiches_Tool_1.png", Vec2(-1352.33f, 118.5f), 0.6f);
  stitchNeedle->setVisible(false);
  stitchIron = addSprite(stitchPanel, "LS_Iron_Thumb.png", Vec2(-1344, 70.17f));
  stitchIron->setVisible(false);
  stitchSparkle = addEffect(stitchPanel, "Tool_Complete_2.plist", kFar, false, 1, 2);
  stitchInHand = addSprite(stitchPanel, "", kFar, 1, 2);
  stitchInHand->setVisible(false);
}

Vec2 LevelScreen::panelToLayer(Vec2 panelPoint) const { return toNodeSpace(stitchPanel->toWorldSpace(panelPoint)); }

void LevelScreen::hideMarks() {
  if (!LS_Hand) return;
  LS_Hand->hideAll();
}

void LevelScreen::StichView_Click(Button*, TouchPhase phase) {
  if (phase == TouchPhase::Began && sofaTearUpper->visible() && !stitchOpen) Open_StichPopup();
}

void LevelScreen::Open_StichPopup() {
  if (stitchPanel->numberOfRunningActions() > 0) return;
  backMenu->setEnabled(false);
  roomScroll->setEnabled(false);
  stitchOpen = true;
  boardIn(stitchPanel, stitchDimmer, Item_Scale, [this] {
    if (LS_Hand) LS_Hand->TapEffect(panelToLayer(stitchTear->position()), 0, 0.5f, kForever, 180);
  });
}

void LevelScreen::Close_StichPopup() {
  if (stitchPanel->numberOfRunningActions() > 0) return;
  boardOut(stitchPanel, stitchDimmer, [this] {
    // Cleared before input returns, so the back button comes back on with it.
    stitchOpen = false;
    scrollEnable();
    backMenu->setEnabled(true);
    Appriciation();
    doneSparkle->setPosition(sofaTearUpper->position());
    doneSparkle->resetSystem();
  });
}

void LevelScreen::stitchSparkleAt(Vec2 panelPoint) {
  stitchSparkle->setPosition(panelPoint);
  stitchSparkle->resetSystem();
}

void LevelScreen::stitchPick(const std::string& image, float scale, Vec2 panelPoint) {
  stitchInHand->setImage(image);
  stitchInHand->setScale(scale);
  stitchTouch = true;
  stitchInHand->setVisible(true);
  stitchInHand->setPosition(panelPoint);
}

bool LevelScreen::stitchBegan(const Touch& t) {
  if (!stitchOpen || stitchPanel->numberOfRunningActions() > 0) return true;
  const Vec2 p = stitchPanel->toNodeSpace(t.location);
  const bool free = !stitchTouch && stitchInHand->numberOfRunningActions() == 0;
  if (contains(stitchCover, p) && stitchCover->tag() == kIdle) {
    stitchCover->setTag(kBusy);
    hideMarks();
    Audio::instance().playEffect("Tap_Button.mp3");
    stitchCover->setImage("LS_Sofa_Cut_2.png");
    stitchSparkleAt(stitchCover->position());
    Appriciation();
    stitchNeedle->runAction(act::sequence({act::show(), act::moveBy(1.0f, Vec2(1000, 0)), act::call([this] {
                                             stitchStep = 1;
                                             stitchCover->setVisible(false);
                                             if (LS_Hand)
                                               LS_Hand->Arrow1Indi(panelToLayer(stitchNeedle->position() + Vec2(0, 100)), 0, 0.5f, 180,
                                                                   kForever, false);
                                           })})
                                .get());
  } else if (contains(stitchNeedle, p) && stitchNeedle->numberOfRunningActions() == 0 && stitchNeedle->visible() &&
             stitchStep == 1 && free && stitchNeedle->tag() == kIdle) {
    hideMarks();
    if (LS_Hand) LS_Hand->Arrow1Indi(panelToLayer(stitchSpot->position() + Vec2(0, 100)), 0, 0.5f, 180, kForever, false);
    Audio::instance().playEffect("Tap_Button.mp3");
    stitchNeedle->setVisible(false);
    stitchPick("L2_Stiches_Tool_1.png", 0.8f, p);
  } else if (contains(stitchSpot, p) && stitchSpot->numberOfRunningActions() == 0 && stitchSpot->visible() && stitchStep == 2 &&
             free && stitchSpot->tag() == kIdle) {
    hideMarks();
    stitchSpot->setImage("L2_Stiches_Tool_2.png");
    // The spot is busy for the 0.2 s before the stitch, so a second tap sews nothing.
    stitchSpot->runAction(act::sequence({act::delay(0.2f), act::call([this] { sewStitch(); })}).get());
  } else if (contains(stitchIron, p) && stitchIron->numberOfRunningActions() == 0 && stitchIron->visible() && stitchStep == 3 &&
             free && stitchIron->tag() == kIdle) {
    hideMarks();
    if (LS_Hand)
      LS_Hand->TowWayMove(panelToLayer(stitchTear->position() + Vec2(0, 200)), panelToLayer(stitchTear->position() - Vec2(0, 200)),
                          90, 0, 0.5f, kForever);
    Audio::instance().playEffect("Tap_Button.mp3");
    stitchIron->setVisible(false);
    stitchPick("LS_Use_Iron.png", stitchInHand->scaleX(), p);
  }
  return true;
}

void LevelScreen::sewStitch() {
  Audio::instance().playEffect("Nail_Filer.mp3");
  stitchSpot->setImage("L2_Stiches_Tool_1.png");
  ++stitchCount;
  char img[48];
  std::snprintf(img, sizeof img, "LS_Sofa_Stiches_%d.png", stitchCount);
  stitchTear->setImage(img);
  if (stitchCount <= 10) {
    stitchSpot->setPosition(kStitchPoints[stitchCount - 1]);
    if (LS_Hand) LS_Hand->TapEffect(panelToLayer(stitchSpot->position()), 0, 0.5f, kForever, 180);
    return;
  }
  // The eleventh: the needle goes, the iron comes.
  stitchSpot->setTag(kBusy);
  Appriciation();
  stitchSparkleAt(stitchCover->position());
  stitchSpot->runAction(act::sequence({act::moveTo(0.5f, stitchNeedle->position()), act::hide()}).get());
  stitchNeedle->runAction(act::sequence({act::delay(0.5f), act::show(), act::delay(0.5f), act::moveBy(0.5f, Vec2(-1000, 0)),
                                         act::hide(), act::call([this] {
                                           stitchIron->runAction(act::sequence({act::show(), act::moveBy(1.0f, Vec2(1000, 0)),
                                                                                act::call([this] {
                                                                                  stitchStep = 3;
                                                                                  if (LS_Hand)
                                                                                    LS_Hand->Arrow1Indi(
                                                                                        panelToLayer(stitchIron->position() + Vec2(0, 100)),
                                                                                        0, 0.5f, 180, kForever, false);
                                                                                })})
                                                                     .get());
                                         })})
                            .get());
}

void LevelScreen::stitchMoved(const Touch& t) {
  if (!stitchOpen || !stitchTouch) return;
  const Vec2 p = stitchPanel->toNodeSpace(t.location);
  stitchInHand->setPosition(p);
  if (stitchStep == 1) {
    if (!stitchInHand->boundingBox().intersects(stitchSpot->boundingBox()) || stitchNeedle->tag() != kIdle) return;
    hideMarks();
    stitchNeedle->setTag(kBusy);
    stitchTouch = false;
    Audio::instance().playEffect("Put_Sfx.mp3");
    stitchInHand->setVisible(false);
    stitchInHand->setPosition(kFar);
    stitchSpot->setVisible(true);
    Appriciation();
    stitchSparkleAt(stitchSpot->position());
    stitchSpot->runAction(act::sequence({act::delay(0.5f), act::call([this] {
                                           stitchStep = 2;
                                           if (LS_Hand) LS_Hand->TapEffect(panelToLayer(stitchSpot->position()), 0, 0.5f, kForever, 180);
                                         })})
                              .get());
  } else if (stitchStep == 3) {
    if (stitchSeam->numberOfRunningActions() > 0) return;  // one rub per 0.1 s
    const Rect b = stitchInHand->boundingBox();
    const Rect square(b.midX(), b.midY(), 50, 50);
    if (!square.intersects(stitchTear->boundingBox()) || stitchTear->opacity() <= 0) return;
    hideMarks();
    if (Backdrop->numberOfRunningActions() == 0) {
      wipeSoundId = Audio::instance().playEffect("Towel_RUB.mp3");
      Backdrop->runAction(act::delay(0.79f).get());
    }
    stitchTear->setOpacity(std::max(0, stitchTear->opacity() - 5));
    stitchSeam->setOpacity(std::max(0, stitchSeam->opacity() - 5));
    stitchSeam->runAction(act::delay(0.1f).get());
    if (stitchTear->opacity() > 0) return;
    // Ironed flat: the iron goes home, then the board closes for good.
    stitchIron->setTag(kBusy);
    stitchTouch = false;
    Appriciation();
    stitchSparkleAt(stitchCover->position());
    stitchInHand->stopAllActions();
    stitchInHand->runAction(act::sequence({act::moveTo(0.5f, stitchIron->position()), act::hide()}).get());
    stitchIron->runAction(act::sequence({act::delay(0.5f), act::show(), act::delay(0.5f), act::moveBy(0.5f, Vec2(-1000, 0)),
                                         act::hide(), act::call([this] { stitchFinish(); })})
                              .get());
  }
}

void LevelScreen::stitchEnded(const Touch&) {
  if (!stitchOpen || !stitchTouch) return;
  stitchTouch = false;
  stitchInHand->stopAllActions();
  // A tool let go anywhere but on its goal returns to its thumb.
  Sprite* thumb = stitchStep == 3 ? stitchIron : stitchStep == 1 ? stitchNeedle : nullptr;
  if (!thumb) return;
  stitchInHand->runAction(act::sequence({act::moveTo(0.5f, thumb->position()), act::hide()}).get());
  thumb->runAction(act::sequence({act::delay(0.5f), act::show()}).get());
}

void LevelScreen::stitchFinish() {
  Close_StichPopup();
  sofaTearLower->setVisible(false);
  sofaTearUpper->setVisible(false);
  LS_STICH_DONE = false;
}
