// The sofa repair board: a close-up of the tear over the room, mended in three steps (pull
// off the loose cover, sew eleven stitches, iron the seam flat). Driven by the room's own
// touch listener, which claims every touch without swallowing it.
#include <cstdio>
#include <string>

#include "game/app/Globals.h"
#include "game/kit/Effects.h"
#include "game/kit/Hand_Indication.h"
#include "game/room/LevelScreen.h"
#include "game/room/RepairBoard.h"
#include "game/room/Room_Build.h"

using namespace eng;
using namespace room;

namespace {

// Where the stitch spot goes after each of the first ten stitches, in the panel's space.
const Vec2 kStitchPoints[10] = {{371, 345.17f},     {342.67f, 390.17f}, {307.67f, 448.5f}, {274.33f, 508.5f},
                                {244.33f, 568.5f},  {207.67f, 620.17f}, {164.33f, 666.84f}, {117.67f, 721.84f},
                                {74.33f, 773.5f},   {29.33f, 816.84f}};

// The hand's marks repeat until they are hidden.
constexpr unsigned kForever = 4294967295u;

}  // namespace

namespace room {

void RepairBoard::build(Node* layer) {
  dimmer_ = addSprite(layer, "Black_Screen.png", Vec2(568, 320), 1.5f, 2);
  dimmer_->setOpacity(0);
  panel_ = addSprite(layer, "LS_Sofa_Zoom_Panel.png", Vec2(568, 320), 0, 2);
  seam_ = addSprite(panel_, "LS_Sofa_Cut_4.png", Vec2(309.34f, 388.5f));
  tear_ = addSprite(panel_, "LS_Sofa_Cut_3.png", Vec2(309.34f, 388.5f));
  cover_ = addSprite(panel_, "LS_Sofa_Cut_1.png", Vec2(309.34f, 388.5f));
  // This is where the first stitch is sewn; kStitchPoints holds the places after it.
  spot_ = addSprite(panel_, "L2_Stiches_Tool_1.png", Vec2(396, 301.84f), 0.8f);
  spot_->setVisible(false);
  needle_ = addSprite(panel_, "L2_Stiches_Tool_1.png", Vec2(-1352.33f, 118.5f), 0.6f);
  needle_->setVisible(false);
  iron_ = addSprite(panel_, "LS_Iron_Thumb.png", Vec2(-1344, 70.17f));
  iron_->setVisible(false);
  sparkle_ = addEffect(panel_, "Tool_Complete_2.plist", kFar, false, 1, 2);
  // One sprite serves as the tool under the finger for both needle and iron; pick() gives it its
  // picture. It is parked at kFar when not in use.
  inHand_ = addSprite(panel_, "", kFar, 1, 2);
  inHand_->setVisible(false);
}

// The hand's marks are placed in the room's space, while the tools live in the panel's, which is
// scaled. Going through world space accounts for that scale.
Vec2 RepairBoard::panelToLayer(Vec2 panelPoint) const { return room_.toNodeSpace(panel_->toWorldSpace(panelPoint)); }

void RepairBoard::hideMarks() {
  if (!LS_Hand) return;
  LS_Hand->hideAll();
}

// The back button and scrolling are off from here until close() has finished. open_ is set before
// the animation, but began() does nothing while the panel moves.
void RepairBoard::open() {
  if (panel_->numberOfRunningActions() > 0) return;
  room_.backMenu->setEnabled(false);
  room_.roomScroll->setEnabled(false);
  open_ = true;
  room_.boardIn(panel_, dimmer_, Item_Scale, [this] {
    if (LS_Hand) LS_Hand->TapEffect(panelToLayer(tear_->position()), 0, 0.5f, kForever, 180);
  });
}

// Does nothing while the panel is moving. The rest waits for the end of the way out, and the last
// sparkle appears in the room, at the place of the tear on the sofa.
void RepairBoard::close() {
  if (panel_->numberOfRunningActions() > 0) return;
  room_.boardOut(panel_, dimmer_, [this] {
    // Cleared before input returns, so the back button comes back on with it.
    open_ = false;
    room_.scrollEnable();
    room_.backMenu->setEnabled(true);
    Appriciation();
    room_.doneSparkle->setPosition(room_.sofaTearUpper->position());
    room_.doneSparkle->resetSystem();
  });
}

void RepairBoard::sparkleAt(Vec2 panelPoint) {
  sparkle_->setPosition(panelPoint);
  sparkle_->resetSystem();
}

// Puts a tool under the finger. touch_ marks the drag: without it moved() and ended() ignore the
// touch.
void RepairBoard::pick(const std::string& image, float scale, Vec2 panelPoint) {
  inHand_->setImage(image);
  inHand_->setScale(scale);
  touch_ = true;
  inHand_->setVisible(true);
  inHand_->setPosition(panelPoint);
}

// One chain of tests, so a touch does one thing at most. step_ decides which tool answers: 1 the
// needle, 2 the stitch spot, 3 the iron. It is raised at the end of an animation, so a tool can't
// be used while it slides in.
bool RepairBoard::began(const Touch& t) {
  if (!open_ || panel_->numberOfRunningActions() > 0) return true;
  const Vec2 p = panel_->toNodeSpace(t.location);
  // The hand must be empty and the tool sprite not on its way back to its thumb, since both tools
  // share that sprite.
  const bool free = !touch_ && inHand_->numberOfRunningActions() == 0;
  // The cover has no step to check; its tag lets it be pulled off once.
  if (kit::under(cover_, p) && cover_->tag() == kIdle) {
    cover_->setTag(kBusy);
    hideMarks();
    Audio::instance().playEffect("Tap_Button.mp3");
    cover_->setImage("LS_Sofa_Cut_2.png");
    sparkleAt(cover_->position());
    Appriciation();
    // The loose cover stays in view for the second the needle takes to arrive, and is hidden
    // together with the change to step 1.
    needle_->runAction(act::sequence({act::show(), act::moveBy(1.0f, Vec2(1000, 0)), act::call([this] {
                                             step_ = 1;
                                             cover_->setVisible(false);
                                             if (LS_Hand)
                                               LS_Hand->Arrow1Indi(panelToLayer(needle_->position() + Vec2(0, 100)), 0, 0.5f, 180,
                                                                   kForever, false);
                                           })})
                                .get());
  } else if (kit::under(needle_, p) && needle_->numberOfRunningActions() == 0 && needle_->visible() &&
             step_ == 1 && free && needle_->tag() == kIdle) {
    hideMarks();
    if (LS_Hand) LS_Hand->Arrow1Indi(panelToLayer(spot_->position() + Vec2(0, 100)), 0, 0.5f, 180, kForever, false);
    Audio::instance().playEffect("Tap_Button.mp3");
    // The thumb is hidden while its copy is carried; ended() shows it again if the needle is
    // dropped short of the spot.
    needle_->setVisible(false);
    pick("L2_Stiches_Tool_1.png", 0.8f, p);
  } else if (kit::under(spot_, p) && spot_->numberOfRunningActions() == 0 && spot_->visible() && step_ == 2 &&
             free && spot_->tag() == kIdle) {
    hideMarks();
    spot_->setImage("L2_Stiches_Tool_2.png");
    // The spot is busy for the 0.2 s before the stitch, so a second tap sews nothing.
    spot_->runAction(act::sequence({act::delay(0.2f), act::call([this] { sewStitch(); })}).get());
  } else if (kit::under(iron_, p) && iron_->numberOfRunningActions() == 0 && iron_->visible() && step_ == 3 &&
             free && iron_->tag() == kIdle) {
    hideMarks();
    // The mark strokes along the tear, from 200 above its middle to 200 below: y 588.5 to 188.5.
    if (LS_Hand)
      LS_Hand->TowWayMove(panelToLayer(tear_->position() + Vec2(0, 200)), panelToLayer(tear_->position() - Vec2(0, 200)),
                          90, 0, 0.5f, kForever);
    Audio::instance().playEffect("Tap_Button.mp3");
    iron_->setVisible(false);
    // Keeps the scale the sprite already has. That is 0.8, set when the needle was picked up,
    // since step 3 can't be reached without it.
    pick("LS_Use_Iron.png", inHand_->scaleX(), p);
  }
  return true;
}

// Runs 0.2 s after the tap on the spot. The count picks both the tear's next picture and the
// spot's next place: after stitch 1 the spot moves to kStitchPoints[0], after stitch 10 to
// kStitchPoints[9]. Stitch 11 has no next place and goes on to the change of tools.
void RepairBoard::sewStitch() {
  Audio::instance().playEffect("Nail_Filer.mp3");
  spot_->setImage("L2_Stiches_Tool_1.png");
  ++stitches_;
  char img[48];
  std::snprintf(img, sizeof img, "LS_Sofa_Stiches_%d.png", stitches_);
  tear_->setImage(img);
  if (stitches_ <= 10) {
    spot_->setPosition(kStitchPoints[stitches_ - 1]);
    if (LS_Hand) LS_Hand->TapEffect(panelToLayer(spot_->position()), 0, 0.5f, kForever, 180);
    return;
  }
  // The eleventh: the needle goes, the iron comes.
  spot_->setTag(kBusy);
  Appriciation();
  sparkleAt(cover_->position());
  // The spot flies to the needle's thumb in 0.5 s and hides just as the thumb, which waits the
  // same 0.5 s, appears there. The two look like one needle, which then leaves by the 1000 it came
  // in.
  spot_->runAction(act::sequence({act::moveTo(0.5f, needle_->position()), act::hide()}).get());
  needle_->runAction(act::sequence({act::delay(0.5f), act::show(), act::delay(0.5f), act::moveBy(0.5f, Vec2(-1000, 0)),
                                         act::hide(), act::call([this] {
                                           iron_->runAction(act::sequence({act::show(), act::moveBy(1.0f, Vec2(1000, 0)),
                                                                                act::call([this] {
                                                                                  // Set on arrival, 2.5 s after the last stitch: 1.5 s
                                                                                  // for the needle to go and 1 s for the iron to come.
                                                                                  step_ = 3;
                                                                                  if (LS_Hand)
                                                                                    LS_Hand->Arrow1Indi(
                                                                                        panelToLayer(iron_->position() + Vec2(0, 100)),
                                                                                        0, 0.5f, 180, kForever, false);
                                                                                })})
                                                                     .get());
                                         })})
                            .get());
}

// The needle reaches its goal while still being dragged, as soon as its box meets the spot's; no
// release is needed. The iron works by being rubbed over the tear.
void RepairBoard::moved(const Touch& t) {
  if (!open_ || !touch_) return;
  const Vec2 p = panel_->toNodeSpace(t.location);
  inHand_->setPosition(p);
  if (step_ == 1) {
    if (!inHand_->boundingBox().intersects(spot_->boundingBox()) || needle_->tag() != kIdle) return;
    hideMarks();
    needle_->setTag(kBusy);
    // Ends the drag here, so lifting the finger afterwards doesn't send the needle back to its
    // thumb.
    touch_ = false;
    Audio::instance().playEffect("Put_Sfx.mp3");
    inHand_->setVisible(false);
    inHand_->setPosition(kFar);
    spot_->setVisible(true);
    Appriciation();
    sparkleAt(spot_->position());
    spot_->runAction(act::sequence({act::delay(0.5f), act::call([this] {
                                           step_ = 2;
                                           if (LS_Hand) LS_Hand->TapEffect(panelToLayer(spot_->position()), 0, 0.5f, kForever, 180);
                                         })})
                              .get());
  } else if (step_ == 3) {
    // The seam carries a 0.1 s delay after each rub, so the speed of ironing doesn't depend on how
    // many move events arrive.
    if (seam_->numberOfRunningActions() > 0) return;  // one rub per 0.1 s
    const Rect b = inHand_->boundingBox();
    // The test uses a small square that starts at the middle of the iron's box and runs 50 along
    // each axis, not the whole picture.
    const Rect square(b.midX(), b.midY(), 50, 50);
    if (!square.intersects(tear_->boundingBox()) || tear_->opacity() <= 0) return;
    hideMarks();
    // The backdrop serves as a timer: its 0.79 s delay keeps the rubbing sound from being started
    // again on every rub.
    if (room_.backdrop->numberOfRunningActions() == 0) {
      room_.wipeSoundId = Audio::instance().playEffect("Towel_RUB.mp3");
      room_.backdrop->runAction(act::delay(0.79f).get());
    }
    // Tear and seam fade together, clamped at 0. From an opacity of 255 it takes 255 / 5 = 51
    // rubs, so at least 5 s.
    tear_->setOpacity(std::max(0, tear_->opacity() - 5));
    seam_->setOpacity(std::max(0, seam_->opacity() - 5));
    seam_->runAction(act::delay(0.1f).get());
    if (tear_->opacity() > 0) return;
    // Ironed flat: the iron goes home, then the board closes for good.
    iron_->setTag(kBusy);
    touch_ = false;
    Appriciation();
    sparkleAt(cover_->position());
    inHand_->stopAllActions();
    inHand_->runAction(act::sequence({act::moveTo(0.5f, iron_->position()), act::hide()}).get());
    // Timed against the flight above: the thumb appears at 0.5 s, where the carried iron hides,
    // waits, slides out and calls finish() at 1.5 s.
    iron_->runAction(act::sequence({act::delay(0.5f), act::show(), act::delay(0.5f), act::moveBy(0.5f, Vec2(-1000, 0)),
                                         act::hide(), act::call([this] { finish(); })})
                              .get());
  }
}

void RepairBoard::ended(const Touch&) {
  if (!open_ || !touch_) return;
  touch_ = false;
  inHand_->stopAllActions();
  // A tool let go anywhere but on its goal returns to its thumb.
  Sprite* thumb = step_ == 3 ? iron_ : step_ == 1 ? needle_ : nullptr;
  if (!thumb) return;
  inHand_->runAction(act::sequence({act::moveTo(0.5f, thumb->position()), act::hide()}).get());
  thumb->runAction(act::sequence({act::delay(0.5f), act::show()}).get());
}

// The tear on the sofa is hidden while the board is still closing over it. LS_STICH_DONE goes
// false here, so false stands for the mended sofa.
void RepairBoard::finish() {
  close();
  room_.sofaTearLower->setVisible(false);
  room_.sofaTearUpper->setVisible(false);
  LS_STICH_DONE = false;
}

}  // namespace room

// The room's side: the tear's tap opens the board; the names are the room's own.
void LevelScreen::StichView_Click(Button*, TouchPhase phase) {
  if (phase == TouchPhase::Began && sofaTearUpper->visible() && !repairBoard.isOpen()) Open_StichPopup();
}

void LevelScreen::Open_StichPopup() { repairBoard.open(); }

void LevelScreen::Close_StichPopup() { repairBoard.close(); }
