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

// Runs the repair as a small state machine fed by touch began, moved and ended. Stich_Step goes to
// 1 when the needle has slid in, 2 when the spot is ready for sewing and 3 when the iron has
// arrived; it changes in callbacks at the end of the animations, so a touch cannot get ahead of
// them. Stich_Touch means a tool is in the hand, drawn by Stich_InHand while its thumb is hidden.
// Tags mark a finished part busy. The last rub of the iron leads to Stich_Finish, which closes the
// board and hides the tear.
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
  Stich_Dimmer = addSprite(this, "Black_Screen.png", Vec2(568, 320), 1.5f, 2);
  Stich_Dimmer->setOpacity(0);
  Stich_Panel = addSprite(this, "LS_Sofa_Zoom_Panel.png", Vec2(568, 320), 0, 2);
  Stich_Seam = addSprite(Stich_Panel, "LS_Sofa_Cut_4.png", Vec2(309.34f, 388.5f));
  Stich_Tear = addSprite(Stich_Panel, "LS_Sofa_Cut_3.png", Vec2(309.34f, 388.5f));
  Stich_Cover = addSprite(Stich_Panel, "LS_Sofa_Cut_1.png", Vec2(309.34f, 388.5f));
  Stich_Spot = addSprite(Stich_Panel, "L2_Stiches_Tool_1.png", Vec2(396, 301.84f), 0.8f);
  Stich_Spot->setVisible(false);
  // Needle and iron wait far to the left and slide by 1000: the needle goes from x -1352.33 to
  // -352.33 and later back by the same amount. A changed start needs the slides in Stich_Began,
  // Sew_Stitch and Stich_Moved to match.
  Stich_Needle = addSprite(Stich_Panel, "L2_Stiches_Tool_1.png", Vec2(-1352.33f, 118.5f), 0.6f);
  Stich_Needle->setVisible(false);
  Stich_Iron = addSprite(Stich_Panel, "LS_Iron_Thumb.png", Vec2(-1344, 70.17f));
  Stich_Iron->setVisible(false);
  Stich_Sparkle = addEffect(Stich_Panel, "Tool_Complete_2.plist", kFar, false, 1, 2);
  Stich_InHand = addSprite(Stich_Panel, "", kFar, 1, 2);
  Stich_InHand->setVisible(false);
}

// Goes through world space with the panel's present position and scale, so the result holds only
// while the panel stands still.
Vec2 LevelScreen::Panel_To_Layer(Vec2 panelPoint) const { return toNodeSpace(Stich_Panel->toWorldSpace(panelPoint)); }

void LevelScreen::Hide_Marks() {
  if (!LS_Hand) return;
  LS_Hand->hideAll();
}

void LevelScreen::StichView_Click(Button*, TouchPhase phase) {
  // Stich_Finish hides Sofa_Tear_Upper, so a mended sofa does not open the board again.
  if (phase == TouchPhase::Began && Sofa_Tear_Upper->visible() && !Stich_Open) Open_StichPopup();
}

void LevelScreen::Open_StichPopup() {
  if (Stich_Panel->numberOfRunningActions() > 0) return;
  Back_Menu->setEnabled(false);
  Room_Scroll->setEnabled(false);
  Stich_Open = true;
  Board_In(Stich_Panel, Stich_Dimmer, Item_Scale, [this] {
    if (LS_Hand) LS_Hand->TapEffect(Panel_To_Layer(Stich_Tear->position()), 0, 0.5f, kForever, 180);
  });
}

void LevelScreen::Close_StichPopup() {
  if (Stich_Panel->numberOfRunningActions() > 0) return;
  Board_Out(Stich_Panel, Stich_Dimmer, [this] {
    // Cleared before input returns, so the back button comes back on with it.
    Stich_Open = false;
    Scroll_Enable();
    Back_Menu->setEnabled(true);
    Appriciation();
    Done_Sparkle->setPosition(Sofa_Tear_Upper->position());
    Done_Sparkle->resetSystem();
  });
}

void LevelScreen::Stich_Sparkle_At(Vec2 panelPoint) {
  Stich_Sparkle->setPosition(panelPoint);
  Stich_Sparkle->resetSystem();
}

void LevelScreen::Stich_Pick(const std::string& image, float scale, Vec2 panelPoint) {
  Stich_InHand->setImage(image);
  Stich_InHand->setScale(scale);
  Stich_Touch = true;
  Stich_InHand->setVisible(true);
  Stich_InHand->setPosition(panelPoint);
}

bool LevelScreen::Stich_Began(const Touch& t) {
  if (!Stich_Open || Stich_Panel->numberOfRunningActions() > 0) return true;
  const Vec2 p = Stich_Panel->toNodeSpace(t.location);
  // A released tool takes 0.5 s to fly back to its thumb; until then the hand counts as taken, and
  // no tool is picked up and no stitch sewn.
  const bool free = !Stich_Touch && Stich_InHand->numberOfRunningActions() == 0;
  if (contains(Stich_Cover, p) && Stich_Cover->tag() == kIdle) {
    // Nothing in this code sets the cover idle again, so the needle is called in once. The hidden
    // cover keeps its place and still serves as the point for later sparkles.
    Stich_Cover->setTag(kBusy);
    Hide_Marks();
    Audio::instance().playEffect("Tap_Button.mp3");
    Stich_Cover->setImage("LS_Sofa_Cut_2.png");
    Stich_Sparkle_At(Stich_Cover->position());
    Appriciation();
    Stich_Needle->runAction(act::sequence({act::show(), act::moveBy(1.0f, Vec2(1000, 0)), act::call([this] {
                                             Stich_Step = 1;
                                             Stich_Cover->setVisible(false);
                                             if (LS_Hand)
                                               LS_Hand->Arrow1Indi(Panel_To_Layer(Stich_Needle->position() + Vec2(0, 100)), 0, 0.5f, 180,
                                                                   kForever, false);
                                           })})
                                .get());
  } else if (contains(Stich_Needle, p) && Stich_Needle->numberOfRunningActions() == 0 && Stich_Needle->visible() &&
             Stich_Step == 1 && free && Stich_Needle->tag() == kIdle) {
    Hide_Marks();
    if (LS_Hand) LS_Hand->Arrow1Indi(Panel_To_Layer(Stich_Spot->position() + Vec2(0, 100)), 0, 0.5f, 180, kForever, false);
    Audio::instance().playEffect("Tap_Button.mp3");
    Stich_Needle->setVisible(false);
    Stich_Pick("L2_Stiches_Tool_1.png", 0.8f, p);
  } else if (contains(Stich_Spot, p) && Stich_Spot->numberOfRunningActions() == 0 && Stich_Spot->visible() && Stich_Step == 2 &&
             free && Stich_Spot->tag() == kIdle) {
    Hide_Marks();
    Stich_Spot->setImage("L2_Stiches_Tool_2.png");
    // The spot is busy for the 0.2 s before the stitch, so a second tap sews nothing.
    Stich_Spot->runAction(act::sequence({act::delay(0.2f), act::call([this] { Sew_Stitch(); })}).get());
  } else if (contains(Stich_Iron, p) && Stich_Iron->numberOfRunningActions() == 0 && Stich_Iron->visible() && Stich_Step == 3 &&
             free && Stich_Iron->tag() == kIdle) {
    Hide_Marks();
    if (LS_Hand)
      LS_Hand->TowWayMove(Panel_To_Layer(Stich_Tear->position() + Vec2(0, 200)), Panel_To_Layer(Stich_Tear->position() - Vec2(0, 200)),
                          90, 0, 0.5f, kForever);
    Audio::instance().playEffect("Tap_Button.mp3");
    Stich_Iron->setVisible(false);
    // The iron takes over the scale the hand already has, 0.8 from the needle's pick-up, which has
    // to come first for step 3 to be reached.
    Stich_Pick("LS_Use_Iron.png", Stich_InHand->scaleX(), p);
  }
  return true;
}

void LevelScreen::Sew_Stitch() {
  Audio::instance().playEffect("Nail_Filer.mp3");
  Stich_Spot->setImage("L2_Stiches_Tool_1.png");
  ++Stich_Count;
  char img[48];
  // The count is raised before it is used: the first stitch shows image 1 and moves the spot to
  // kStitchPoints[0], the tenth shows image 10 and uses kStitchPoints[9], and the eleventh has an
  // image but no next point.
  std::snprintf(img, sizeof img, "LS_Sofa_Stiches_%d.png", Stich_Count);
  Stich_Tear->setImage(img);
  if (Stich_Count <= 10) {
    Stich_Spot->setPosition(kStitchPoints[Stich_Count - 1]);
    if (LS_Hand) LS_Hand->TapEffect(Panel_To_Layer(Stich_Spot->position()), 0, 0.5f, kForever, 180);
    return;
  }
  // The eleventh: the needle goes, the iron comes.
  Stich_Spot->setTag(kBusy);
  Appriciation();
  Stich_Sparkle_At(Stich_Cover->position());
  // The spot flies to the needle's thumb in 0.5 s and hides as the thumb appears there. The thumb
  // leaves at 1.0 s and is gone at 1.5 s; the iron then needs 1.0 s to arrive, so ironing can
  // start 2.5 s after the last stitch.
  Stich_Spot->runAction(act::sequence({act::moveTo(0.5f, Stich_Needle->position()), act::hide()}).get());
  Stich_Needle->runAction(act::sequence({act::delay(0.5f), act::show(), act::delay(0.5f), act::moveBy(0.5f, Vec2(-1000, 0)),
                                         act::hide(), act::call([this] {
                                           Stich_Iron->runAction(act::sequence({act::show(), act::moveBy(1.0f, Vec2(1000, 0)),
                                                                                act::call([this] {
                                                                                  Stich_Step = 3;
                                                                                  if (LS_Hand)
                                                                                    LS_Hand->Arrow1Indi(
                                                                                        Panel_To_Layer(Stich_Iron->position() + Vec2(0, 100)),
                                                                                        0, 0.5f, 180, kForever, false);
                                                                                })})
                                                                     .get());
                                         })})
                            .get());
}

void LevelScreen::Stich_Moved(const Touch& t) {
  if (!Stich_Open || !Stich_Touch) return;
  const Vec2 p = Stich_Panel->toNodeSpace(t.location);
  Stich_InHand->setPosition(p);
  if (Stich_Step == 1) {
    // The spot is still hidden here, but its box counts all the same; overlap with the held needle
    // is enough, without letting go.
    if (!Stich_InHand->boundingBox().intersects(Stich_Spot->boundingBox()) || Stich_Needle->tag() != kIdle) return;
    Hide_Marks();
    Stich_Needle->setTag(kBusy);
    // Emptying the hand now makes Stich_Ended ignore the finger's later lift; otherwise it would
    // send the needle back to its thumb.
    Stich_Touch = false;
    Audio::instance().playEffect("Put_Sfx.mp3");
    Stich_InHand->setVisible(false);
    Stich_InHand->setPosition(kFar);
    Stich_Spot->setVisible(true);
    Appriciation();
    Stich_Sparkle_At(Stich_Spot->position());
    Stich_Spot->runAction(act::sequence({act::delay(0.5f), act::call([this] {
                                           Stich_Step = 2;
                                           if (LS_Hand) LS_Hand->TapEffect(Panel_To_Layer(Stich_Spot->position()), 0, 0.5f, kForever, 180);
                                         })})
                              .get());
  } else if (Stich_Step == 3) {
    if (Stich_Seam->numberOfRunningActions() > 0) return;  // one rub per 0.1 s
    const Rect b = Stich_InHand->boundingBox();
    const Rect square(b.midX(), b.midY(), 50, 50);
    if (!square.intersects(Stich_Tear->boundingBox()) || Stich_Tear->opacity() <= 0) return;
    Hide_Marks();
    // The delay on Backdrop changes nothing on screen; it is a timer that keeps the rubbing sound
    // from starting again within 0.79 s.
    if (Backdrop->numberOfRunningActions() == 0) {
      Wipe_Sound_Id = Audio::instance().playEffect("Towel_RUB.mp3");
      Backdrop->runAction(act::delay(0.79f).get());
    }
    // Five off per rub: a tear at 255 needs 51 rubs, at least 5 s with the 0.1 s pause set below.
    // The floor of 0 keeps the end test exact when a step would pass it.
    Stich_Tear->setOpacity(std::max(0, Stich_Tear->opacity() - 5));
    Stich_Seam->setOpacity(std::max(0, Stich_Seam->opacity() - 5));
    Stich_Seam->runAction(act::delay(0.1f).get());
    if (Stich_Tear->opacity() > 0) return;
    // Ironed flat: the iron goes home, then the board closes for good.
    Stich_Iron->setTag(kBusy);
    Stich_Touch = false;
    Appriciation();
    Stich_Sparkle_At(Stich_Cover->position());
    Stich_InHand->stopAllActions();
    Stich_InHand->runAction(act::sequence({act::moveTo(0.5f, Stich_Iron->position()), act::hide()}).get());
    // The sequence sits on the iron because Close_StichPopup would refuse if the panel had a
    // running action. Stich_Finish comes 1.5 s after the last rub.
    Stich_Iron->runAction(act::sequence({act::delay(0.5f), act::show(), act::delay(0.5f), act::moveBy(0.5f, Vec2(-1000, 0)),
                                         act::hide(), act::call([this] { Stich_Finish(); })})
                              .get());
  }
}

void LevelScreen::Stich_Ended(const Touch&) {
  if (!Stich_Open || !Stich_Touch) return;
  Stich_Touch = false;
  Stich_InHand->stopAllActions();
  // A tool let go anywhere but on its goal returns to its thumb.
  Sprite* thumb = Stich_Step == 3 ? Stich_Iron : Stich_Step == 1 ? Stich_Needle : nullptr;
  if (!thumb) return;
  Stich_InHand->runAction(act::sequence({act::moveTo(0.5f, thumb->position()), act::hide()}).get());
  // Both waits are 0.5 s, so the thumb appears as the held copy reaches it and hides.
  thumb->runAction(act::sequence({act::delay(0.5f), act::show()}).get());
}

void LevelScreen::Stich_Finish() {
  Close_StichPopup();
  Sofa_Tear_Lower->setVisible(false);
  Sofa_Tear_Upper->setVisible(false);
  // Set false at the moment the tear is hidden, so false is the value that goes with a mended
  // sofa, whatever the name suggests.
  LS_STICH_DONE = false;
}
