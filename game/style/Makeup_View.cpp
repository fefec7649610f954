/*
 * Runs the makeup scene for either pet, with a MakeupPet row supplying what differs. buildContent
 * places the figure transparent and the panels off to the left; Enter_Effect fades the figure in,
 * and the end of the tail's actions calls idleStart, which schedules the first step. runStep
 * brings in the category icons. From then on a touch on an icon sets currentCategory and slides
 * the panels, a lift on a thumbnail hands the item to thumbnailTapped, and itemLanded puts it on
 * the face. The panels' names, CLOSE and OPEN, carry their state between slides.
 */
#include "game/style/Makeup_View.h"

#include "game/app/Bridge.h"
#include "game/app/Globals.h"
#include "game/kit/Build.h"
#include "game/kit/Effects.h"
#include "game/kit/Pet_Rig.h"
#include "game/kit/Setting_Panel.h"

using namespace eng;

// The row is a function-local static because each view keeps only a reference to it, so it has to
// outlive them all. After the config the values are positional: a field added to the middle of
// MakeupPet must be added at the same place in both rows.
const MakeupPet& catMakeupPet() {
  static const MakeupPet pet = {
      // A first step delay of -1: the scene starts its first step itself.
      {.layerName = "CatMakeup_View",
       .overlayGlobal = &CMKPV_STN,
       .handGlobal = &CMKPV_Hand,
       .direction = 2,
       .enterEffectDelay = 0.1f,
       .firstStepDelay = -1,
       .progressSlide = +1000,
       .screenName = "CatMakeup_View"},
      "CMKPV_",
      true,
      {0, 0},
      {735, -45},
      {620.05f, 8.53f},
      {622.61f, 289.28f},
      {626.03f, 295.25f},
      {304.32f, 141.65f},
      {710, -130},
      {810, -140},
      {900, -10},
      {0, 0.25f},
      {{623.47f, 279.04f}, {623.47f, 431.79f}, {623.47f, 308.06f}, {625.17f, 346.46f}, {807.79f, 134.83f}},
      {3, 3, 3, 1, 3},  // item 4 just under the closed eyes
      5,
      {{758.3f, 274.77f}, {761.71f, 436.06f}, {758.3f, 274.77f}, {775.36f, 380.59f}, {807.79f, 134.83f}},
      {{492.05f, 274.77f}, {484.37f, 436.06f}, {492.05f, 274.77f}, {480.11f, 380.59f}},
      {1089, 373},
      true,
      2.0f,
  };
  return pet;
}

// Here only worn items 1 to 3 take part in the opening fade, and the zero completion delay sends
// completionPath straight to the overlay.
const MakeupPet& puppyMakeupPet() {
  static const MakeupPet pet = {
      {.layerName = "PuppyMakeup_View",
       .overlayGlobal = &PMKPV_STN,
       .handGlobal = &PMKPV_Hand,
       .direction = 2,
       .enterEffectDelay = 0.1f,
       .firstStepDelay = -1,
       .progressSlide = +1000,
       .screenName = "PuppyMakeup_View"},
      "PMKPV_",
      false,
      {10, 30},
      {735, -45},
      {613.23f, -35},
      {630.29f, 325.12f},
      {631.15f, 334.51f},
      {352.11f, 221.01f},
      {710, -130},
      {810, -140},
      {860, -6},
      {0, 0.85f},
      {{630.29f, 308.91f}, {631.15f, 438.62f}, {631.15f, 337.92f}, {632, 372.18f}, {819.74f, 157.87f}},
      {-1, 3, 3, 1, 3},  // item 1 just behind the face, item 4 just under the closed eyes
      3,
      {{515.95f, 343.04f}, {527.89f, 476.16f}, {515.95f, 343.04f}, {508.27f, 435.2f}, {817.18f, 178.35f}},
      {{767.68f, 342.19f}, {758.3f, 478.72f}, {767.68f, 342.19f}, {787.31f, 433.5f}},
      {1087, 422},
      false,
      0.0f,
  };
  return pet;
}

MakeupView::MakeupView(const MakeupPet& pet) : StyleView(pet.config), pet_(pet) {
  // Categories 1..3 wear item 1 from the start, whatever an earlier visit stored.
  selectedItem[1] = selectedItem[2] = selectedItem[3] = 1;
}

RefPtr<MakeupView> MakeupView::create(const MakeupPet& pet) { return kit::createLayer<MakeupView>(pet); }

RefPtr<Scene> MakeupView::createCatScene() { return kit::createScene<MakeupView>(catMakeupPet()); }
RefPtr<Scene> MakeupView::createPuppyScene() { return kit::createScene<MakeupView>(puppyMakeupPet()); }

void MakeupView::buildContent() {
  const std::string p = pet_.prefix;
  listenForRewards();
  // No tool is dragged in this scene: the skeleton's picked tool stays hidden.
  Drag_Tool->setVisible(false);

  backdrop = kit::addSprite(this, "MakepuBg.png", {568, 320}, 1, 0);
  busyMarker = kit::addSprite(this, "", {0, 0}, 1, 0);
  auto figure = Layer::create();
  figureLayer = figure.get();
  // The figure zooms about the middle of its full-screen layer, not its corner, so it stays
  // in view while small.
  figureLayer->setAnchor(Vec2(0.5f, 0.5f));
  // (568, 320) is the centre the backdrop uses too, and the pet's value is an offset from it: the
  // cat's (0, 0) stays centred, the puppy's (10, 30) puts the layer at (578, 350).
  figureLayer->setPosition(pet_.figureLayer + Vec2(568, 320));
  figureLayer->setScale(Item_Scale);
  addChild(figure.get(), 0);
  body = kit::addSprite(figureLayer, p + "Body_With_Hair.png", pet_.body, 1, 0);
  face = kit::addSprite(figureLayer, p + "Face_With_Ear.png", pet_.face, 1, 0);
  // The anchor lies on the bottom edge, 45% across, so the face's position names that point and
  // its y can be close to 0.
  face->setAnchor({0.45f, 0});
  whitePart = kit::addSprite(figureLayer, p + "WhitePart.png", pet_.whitePart, 1, -1);
  eyeblink = kit::addSprite(figureLayer, p + "Eyeblink.png", pet_.eyeblink, 1, 2);
  eyeblink->setVisible(false);
  // A child of the face: its position is in the face's own space, and it moves with the face.
  mouth = kit::addSprite(face, p + "Mouth_Open.png", pet_.mouth, 1, 0);
  legBack = kit::addSprite(figureLayer, p + "Leg_Back.png", pet_.legBack, 1, -1);
  legFront = kit::addSprite(figureLayer, p + "Leg_Front.png", pet_.legFront, 1, 0);
  tail = kit::addSprite(figureLayer, p + "Tail.png", pet_.tail, 1, -1);
  tail->setAnchor(pet_.tailAnchor);
  // Enter_Effect fades these in. Worn items get the same treatment in the loop below, but only up
  // to fadedWorn.
  for (Sprite* s : {body, face, whitePart, eyeblink, mouth, legBack, legFront, tail}) s->setOpacity(0);

  const int stored[5] = {STORE_MAKEUP1, STORE_MAKEUP2, STORE_MAKEUP3, STORE_MAKEUP4, STORE_MAKEUP5};
  for (int n = 1; n <= kCategories; ++n) {
    wornItem[n] = kit::addSprite(figureLayer, n <= 3 ? useItemFile(n, 1) : "", pet_.worn[n - 1], 1, pet_.wornZ[n - 1]);
    // Only the cat has stored makeup. A stored value outside 1..8 is ignored and leaves the
    // picture set above; 5 stored for category 2 gives CMKPV_Use_Item_2_5.png.
    if (pet_.cat && stored[n - 1] >= 1 && stored[n - 1] <= kItems) wornItem[n]->setImage(useItemFile(n, stored[n - 1]));
    if (n <= pet_.fadedWorn) wornItem[n]->setOpacity(0);
    sparklePoint[n] = pet_.sparkle[n - 1];
  }

  // Each later slide is relative to this x: runStep takes the panel from -415 to 85, the first
  // category choice on to 215, and finishStyling back to -285. Change one distance and the others
  // have to follow.
  iconPanel = kit::addSprite(this, "CMKPV_IconPanle.png", {-415, 260}, 1, 0);
  iconPanel->setVisible(false);
  iconPanel->setName("CLOSE");
  for (int k = 1; k <= kCategories; ++k) {
    // Icons run downwards from y 390 in steps of 88, so the fifth is at 38. They stay at scale 0
    // until runStep pops them in.
    categoryIcon[k] = kit::addSprite(iconPanel, kit::numbered("CMKPV_Icon_%d.png", k), {40, 390.0f - 88.0f * float(k - 1)}, 1, 0);
    categoryIcon[k]->setScale(0);
  }

  // Rests at x -400 while closed; Panel_Entry_Exit moves it by 500, to 100, and back.
  thumbPanel = kit::addSprite(this, "CMKPV_ThumbPanle.png", {-400, 285}, 1, 0);
  thumbPanel->setScale(0.9f);
  thumbPanel->setVisible(false);
  thumbPanel->setName("CLOSE");
  auto list = ScrollView::create();
  thumbList = list.get();
  Size ps = thumbPanel->contentSize();
  thumbList->setDirection(ScrollDirection::Vertical);
  thumbList->setViewSize(Size(ps.width * 0.9f, ps.height * 0.86f));
  thumbList->setBounceEnabled(true);
  thumbList->setScrollBarEnabled(false);
  thumbList->setVisible(false);
  thumbList->setPosition(0, 20);
  thumbPanel->addChild(list.get(), 0);
  // The eight buttons are made once and reused: category 1's first picture only gives them a size
  // here, and Panel_Entry_Exit loads the right ones for each category.
  for (int k = 1; k <= kItems; ++k) {
    auto b = Button::create(p + "Thumb_Item_1_1.png");
    Button* thumb = b.get();
    thumbButton[k] = thumb;
    thumb->setPressZoom(0);
    // The tag is the item number that Panel_Button_Click reads back, as one handler serves all
    // eight buttons.
    thumb->setTag(k);
    thumb->setTouchHandler([this](Button* sender, TouchPhase phase) { Panel_Button_Click(sender, phase); });
    // Item 1 is at the bottom, y 60, and item 8 at the top, y 865. With 115 for each item the list
    // needs the inner height of 920 that Panel_Entry_Exit sets.
    thumb->setPosition(110, 60.0f + 115.0f * float(k - 1));
    thumbList->innerContainer()->addChild(thumb);
    Size ts = thumb->contentSize();
    lockBadge[k] = kit::addSprite(thumb, "Ad.png", {ts.width / 2, ts.height / 2}, 1, 0);
    lockBadge[k]->setVisible(false);
  }
  lockBadge[kLockedItem]->setVisible(true);

  doneBtn = kit::addSprite(this, "BT_Done.png", {Max_Gap_WIDTH + pet_.done.x, pet_.done.y}, 1, 0);
  doneBtn->setVisible(false);
  // Tag -1 means not pressed yet. finishStyling sets it to 1, and touchBegan asks for -1, so the
  // ending runs only once.
  doneBtn->setTag(-1);

  shade = kit::addSprite(this, "DRSV_Shade.png", {700, -50}, 1, 0);
  shade->setAnchor({0.5f, 0});
  // Starts 0.3 below Item_Scale so that Enter_Effect can grow it to full size while it fades in.
  shade->setScale(float(double(Item_Scale) - 0.3));
  shade->setOpacity(0);
  auto star = ParticleSystem::create("DRSV_Star_Particls.plist");
  starEffect = star.get();
  starEffect->setPosition(700, -50);
  starEffect->setPositionType(2);  // grouped: the particles move with the emitter
  starEffect->stopSystem();
  addChild(star.get(), 2);
}

// The figure waits 0.2 s, then takes 0.5 s to appear. The tail has the same fade plus a 0.5 s
// pause and a callback, so idleStart runs once, at 1.2 s, when the other fades are over.
void MakeupView::Enter_Effect() {
  starEffect->resetSystem();
  shade->runAction(act::sequence({act::spawn({act::fadeTo(0.25f, 255), act::scaleTo(0.25f, Item_Scale)}),
                                  act::delay(0.5f), act::fadeTo(0.5f, 0)})
                       .get());
  Audio::instance().playEffect("Sparkle.mp3");
  // The closed eyes are faded in although they are hidden: opacity and visibility are separate,
  // and idleStart only toggles the latter.
  std::vector<Sprite*> fading = {body, face, whitePart, eyeblink};
  // Uses the same bound as buildContent; a worn item made transparent there but left out here
  // would never appear.
  for (int n = 1; n <= pet_.fadedWorn; ++n) fading.push_back(wornItem[n]);
  for (Sprite* s : {mouth, legBack, legFront}) fading.push_back(s);
  for (Sprite* s : fading) s->runAction(act::sequence({act::delay(0.2f), act::fadeTo(0.5f, 255)}).get());
  tail->runAction(act::sequence({act::delay(0.2f), act::fadeTo(0.5f, 255), act::delay(0.5f),
                                 act::call([this] { idleStart(); })})
                      .get());
}

// Starts the endless blink and tail wag, then brings the figure to full scale. Old actions are
// stopped first so that a second blink loop cannot run on top of the first.
void MakeupView::idleStart() {
  starEffect->stopSystem();
  eyeblink->stopAllActions();
  wornItem[1]->stopAllActions();
  wornItem[3]->stopAllActions();
  // Worn items 1 and 3 lie on the open eyes, so they close with them.
  eyeblink->runAction(
      act::repeatForever(act::sequence({act::delay(2), act::show(), act::delay(0.25f), act::hide()})).get());
  // The delays must match those of the closed eyes, 2 s and 0.25 s, or the lids and the makeup on
  // them drift apart a little more with each blink.
  for (Sprite* s : {wornItem[1], wornItem[3]})
    s->runAction(act::repeatForever(act::sequence({act::delay(2), act::hide(), act::delay(0.25f), act::show()})).get());
  tail->runAction(act::repeatForever(act::sequence({act::rotateTo(0.5f, 10), act::rotateTo(0.5f, 0)})).get());
  figureLayer->runAction(act::sequence({act::delay(0.5f), act::scaleTo(0.5f, 1.0f)}).get());
  // The zoom above ends after 0.5 + 0.5 s, just as this fires, so the tools arrive when the figure
  // is at full size.
  scheduleOnce([this] { Tool_Entry_Exit(); }, 1.0f, "Tool_Entry_Exit");
}

// The scene has this single step; any other number is ignored, and the rest is driven by touches.
void MakeupView::runStep(int step) {
  if (step != -1) return;
  thumbList->setVisible(true);
  thumbList->jumpToBottom();
  Audio::instance().playEffect("PanelIn.mp3");
  iconPanel->setVisible(true);
  iconPanel->runAction(act::easeBackOut(act::moveBy(0.5f, Vec2(500, 0))).get());
  // Icons start 0.24 s apart: the fifth begins at 0.96 s and is done at 1.46 s. Until its own
  // action ends, touchBegan does not accept an icon.
  for (int k = 1; k <= kCategories; ++k)
    categoryIcon[k]->runAction(act::sequence({act::delay(float(k - 1) * 0.24f),
                                      act::call([] { Audio::instance().playEffect("Tool_Exit.mp3"); }), act::show(),
                                      act::easeBackOut(act::scaleTo(0.5f, 1.0f))})
                           .get());
}

// A slide counts as busy through its delays too, since the whole sequence is one running action.
// The pulse of the chosen icon runs on the icon, not on its panel, so it does not block the scene.
bool MakeupView::propsBusy() const {
  return markerBusy() || thumbPanel->numberOfRunningActions() > 0 || iconPanel->numberOfRunningActions() > 0;
}

void MakeupView::touchBegan(Vec2 p, const Touch&) {
  // Icon boxes are in the panel's space, so the touch is converted through world space; this holds
  // wherever the panel has slid to. The Done button is a child of this layer and is tested with p
  // itself.
  Vec2 q = iconPanel->toNodeSpace(toWorldSpace(p));
  for (int k = 1; k <= kCategories; ++k) {
    // The current category's icon pulses, so it cannot be chosen again.
    if (categoryIcon[k]->boundingBox().contains(q) && categoryIcon[k]->numberOfRunningActions() == 0) {
      chooseCategory(k);
      break;
    }
  }
  if (doneBtn->boundingBox().contains(p) && doneBtn->tag() == -1 && doneBtn->visible()) finishStyling();
}

// currentCategory has to be set before the panel calls at the end, because Panel_Entry_Exit picks
// pictures and lock by it.
void MakeupView::chooseCategory(int k) {
  Tap_Sound();
  for (int i = 1; i <= kCategories; ++i) {
    // Stopping a pulse leaves the icon at whatever size it had reached, hence the reset to 1.
    categoryIcon[i]->stopAllActions();
    categoryIcon[i]->setScale(1);
  }
  Scale_In_out(categoryIcon[k], 0, -1);
  currentCategory = k;
  resetThumbnails();
  // 0 means that nothing is chosen in this category, so there is no thumbnail to pulse.
  if (selectedItem[k] != 0) pulseThumbnail(thumbButton[selectedItem[k]]);
  Main_Panel_Entry_Exit();
  Panel_Entry_Exit();
}

// Sends both panels out to the left and ends the scene. Touches are disabled first, so nothing can
// start a new slide during the exit.
void MakeupView::finishStyling() {
  doneBtn->stopAllActions();
  doneBtn->setScale(pet_.donePressedAtItemScale ? Item_Scale : 1.0f);
  doneBtn->setVisible(false);
  doneBtn->setTag(1);
  stopRewards();
  Audio::instance().playEffect("DoorOpen.mp3");
  Touch_Disable();
  resetThumbnails();
  iconPanel->runAction(act::sequence({act::delay(0.25f), act::call([] { Audio::instance().playEffect("PanelOut.mp3"); }),
                                       act::easeBackIn(act::moveBy(0.5f, Vec2(-500, 0))), act::hide()})
                            .get());
  // This panel's actions lead the ending: it is gone after 0.75 s, then the figure shrinks back
  // for 0.5 s, and View_Done comes 1 s after the panel left, 1.75 s after the press.
  thumbPanel->runAction(act::sequence({act::delay(0.25f), act::easeBackIn(act::moveBy(0.5f, Vec2(-500, 0))), act::hide(),
                                        act::call([this] {
                                          thumbList->setVisible(false);
                                          figureLayer->runAction(act::scaleTo(0.5f, Item_Scale).get());
                                          scheduleOnce([this] { View_Done(); }, 1.0f, "View_Done");
                                        })})
                             .get());
}

// A delay of 0 or less skips the base class's path and completes the level at once; with no
// overlay that call is simply left out. The cat's 2.0 takes the base path, the puppy's 0 the short
// one.
void MakeupView::completionPath() {
  if (pet_.completionDelay <= 0) {
    if (Setting_Panel* o = overlay()) o->Level_Complete_Call();
    return;
  }
  ActivityView::completionPath();
}

// Shifts the icon column right to make room for the thumbnails. The first call only moves it out
// by 130; a later one moves it back, waits 0.2 s and calls itself in the CLOSE state, so it ends
// OPEN again after 0.8 s.
void MakeupView::Main_Panel_Entry_Exit() {
  if (iconPanel->name() == "CLOSE") {
    iconPanel->setName("OPEN");
    iconPanel->setVisible(true);
    iconPanel->runAction(act::moveBy(0.3f, Vec2(130, 0)).get());
  } else if (iconPanel->name() == "OPEN") {
    // Dips left and comes back out.
    iconPanel->setName("CLOSE");
    // The moves are relative: stopping this halfway would leave the column displaced for the rest
    // of the visit.
    iconPanel->runAction(act::sequence({act::moveBy(0.3f, Vec2(-130, 0)), act::delay(0.2f),
                                         act::call([this] { Main_Panel_Entry_Exit(); })})
                              .get());
  }
}

// Pictures and lock are changed only in the CLOSE branch, while the panel is out of view. An open
// panel first slides out, then calls this again to load the new category and return, 0.7 s in all.
void MakeupView::Panel_Entry_Exit() {
  if (thumbPanel->name() == "CLOSE") {
    int n = currentCategory;
    // One badge serves all five categories, so it is set anew each time the panel opens.
    lockBadge[kLockedItem]->setVisible(n >= 1 && n <= kCategories && !unlockedByReward[n]);
    thumbPanel->setName("OPEN");
    thumbList->setInnerSize(Size(134, 920));
    thumbList->jumpToBottom();
    for (int k = 1; k <= kItems; ++k) {
      std::string file = kit::numbered(pet_.prefix, "Thumb_Item_%d_%d.png", n, k);
      thumbButton[k]->setVisible(true);
      thumbButton[k]->loadTextures(file, file);
    }
    Audio::instance().playEffect("PanelIn.mp3");
    thumbPanel->setVisible(true);
    // The list starts at item 1 and scrolls up to item 8 in a second, once the panel is in place.
    thumbPanel->runAction(
        act::sequence({act::moveBy(0.3f, Vec2(500, 0)), act::call([this] { thumbList->scrollToTop(1.0f, true); })}).get());
  } else if (thumbPanel->name() == "OPEN") {
    // Goes out and comes back with the new category's thumbnails.
    thumbPanel->setName("CLOSE");
    Audio::instance().playEffect("PanelOut.mp3");
    thumbPanel->runAction(act::sequence({act::moveBy(0.3f, Vec2(-500, 0)), act::hide(), act::delay(0.1f),
                                          act::call([this] { Panel_Entry_Exit(); })})
                               .get());
  }
}

// Acts on a lift only. The panel's name turns to OPEN as its slide begins, not when it ends, so
// the name alone does not show that it is at rest; the running actions are checked as well.
void MakeupView::Panel_Button_Click(Button* sender, TouchPhase phase) {
  if (PopupOpen) return;
  if (phase != TouchPhase::Ended || markerBusy()) return;
  // While the panel slides it still shows the previous category's pictures under the new
  // category: a lift then would commit the wrong item.
  if (thumbPanel->name() != "OPEN" || thumbPanel->numberOfRunningActions() > 0) return;
  int n = currentCategory;
  if (n < 1 || n > kCategories) return;
  resetThumbnails();
  thumbnailTapped(n, sender->tag());
}

std::string MakeupView::useItemFile(int category, int item) const {
  return kit::numbered(pet_.prefix, "Use_Item_%d_%d.png", category, item);
}

// Null tells the caller that the item has no button on display: button 3 stands for item 3 of
// whichever category is open.
Button* MakeupView::thumbnailOf(int category, int item) const {
  // The eight thumbnails show the current category only.
  if (category != currentCategory || item < 1 || item > kItems) return nullptr;
  return thumbButton[item];
}

// Actions are stopped before the scale is reset, as a pulse still running would change it again.
void MakeupView::resetThumbnails() {
  for (int k = 1; k <= kItems; ++k) {
    thumbButton[k]->stopAllActions();
    thumbButton[k]->setScale(1);
  }
}

// Gives the address of the global, so the caller can write through it; the local array may go, the
// globals stay. Null for the puppy and for a category outside 1..5.
int* MakeupView::storeGlobal(int category) const {
  if (!pet_.cat) return nullptr;
  int* stores[5] = {&STORE_MAKEUP1, &STORE_MAKEUP2, &STORE_MAKEUP3, &STORE_MAKEUP4, &STORE_MAKEUP5};
  return category >= 1 && category <= kCategories ? stores[category - 1] : nullptr;
}

// The range test stands before the array read, so an odd category gives false instead of an index
// out of bounds.
bool MakeupView::itemLocked(int category, int item) const {
  return item == kLockedItem && category >= 1 && category <= kCategories && !unlockedByReward[category];
}

void MakeupView::unlockByReward(int category, int item) {
  if (item != kLockedItem || category < 1 || category > kCategories) return;
  unlockedByReward[category] = true;
  // For another category the badge on display is not the one unlocked; Panel_Entry_Exit hides it
  // when that category is next opened.
  if (category == currentCategory) lockBadge[kLockedItem]->setVisible(false);
}

// Called with category n and item k, it swaps the worn picture and sparkles over it. The cat
// reacts only to even items.
void MakeupView::itemLanded(int n, int k) {
  if (pet_.cat && k % 2 == 0) CatHit_SFX();
  wornItem[n]->setImage(useItemFile(n, k));
  Tool_Done_Particle(sparklePoint[n]);
  // The second sparkle has four points, so category 5 must not index it.
  if (n <= 4) Particle_WO_SFX(this, pet_.secondSparkle[n - 1], 0, false, 2);
  BridgeClass::Vibrate(15);
}
