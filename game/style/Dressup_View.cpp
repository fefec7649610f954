/*
 * Builds and runs a dressing scene for a cat or a puppy, with one view class driven by a table of
 * places and settings for each pet. buildContent lays out the figure transparent and the shelves
 * hidden; Enter_Effect fades the figure in and then starts its idle loops. A tap on the closed
 * door turns input off, and step 0 of runStep brings in the shelves and turns it on again. A
 * finished tap on a thumbnail goes through Panel_Button_Click to thumbnailTapped, and itemLanded
 * changes what the pet wears. The tags of the door and the Done button are -1 until used and 1
 * afterwards, which keeps each from acting twice.
 */
#include "game/style/Dressup_View.h"

#include "game/app/Bridge.h"
#include "game/app/Globals.h"
#include "game/kit/Build.h"
#include "game/kit/Effects.h"
#include "game/kit/Hand_Indication.h"
#include "game/kit/Pet_Rig.h"

using namespace eng;

namespace {

// Where each category's completion sparkle appears, for both pets (the puppy's sparkles sit
// at the cat's worn-item places).
const Vec2 kSparkle[5] = {{806.08f, 170.67f}, {742.94f, 209.07f}, {789.87f, 82.77f}, {742.94f, 516.27f},
                          {734.4f, 354.14f}};

}  // namespace

// The values after the config block have no names, so they must stay in the order of DressupPet's
// fields. The table is built on the first call and shared by later ones.
const DressupPet& catDressupPet() {
  static const DressupPet pet = {
      {.layerName = "CatDressup_View",
       .overlayGlobal = &CDRSV_STN,
       .handGlobal = &CDRSV_Hand,
       .direction = 2,
       .enterEffectDelay = 0.1f,
       .progressSlide = +1000,
       .screenName = "CatDressup_View"},
      "CDRSV_",
      true,
      {794.99f, 180.91f},
      {735.26f, 207.36f},
      {163.52f, 146.77f},
      {164.37f, 143.36f},
      {160.11f, 143.36f},
      {162.67f, 150.19f},
      {159.25f, 141.65f},
      {161.81f, 73.39f},
      {768.54f, 133.97f},
      {820.59f, 123.73f},
      {881.18f, 197.97f},
      {0, 0.25f},
      {{806.08f, 170.67f}, {742.94f, 209.07f}, {789.87f, 82.77f}, {742.94f, 516.27f}, {734.4f, 354.14f}},
      {109.76f, 34.13f},
      {425, 330, 225, 137, 40},
      372,
      {3, 2, 4, 1, 3},
  };
  return pet;
}

// Same field order as the cat's table. The false after the prefix switches off the cat-only parts:
// hiding the banner, wearing and storing earlier choices, and the hit and meow sounds.
const DressupPet& puppyDressupPet() {
  static const DressupPet pet = {
      {.layerName = "PuppyDressup_View",
       .overlayGlobal = &PDRSV_STN,
       .handGlobal = &PDRSV_Hand,
       .direction = 2,
       .enterEffectDelay = 0.1f,
       .progressSlide = +1000,
       .screenName = "PuppyDressup_View"},
      "PDRSV_",
      false,
      {791.58f, 193.71f},
      {740.38f, 203.95f},
      {162.67f, 175.79f},
      {164.37f, 168.11f},
      {165.23f, 159.57f},
      {163.52f, 177.49f},
      {163.52f, 162.13f},
      {160.96f, 101.55f},
      {771.1f, 139.95f},
      {820.59f, 123.73f},
      {854.72f, 213.33f},
      {0, 0.85f},
      {{798.4f, 169.81f}, {748.05f, 215.89f}, {799.26f, 85.33f}, {775.36f, 517.98f}, {743.79f, 384.86f}},
      {116.59f, 33.28f},
      {415, 318, 230, 140, 43},
      422,
      {2, 3, 4, 1, 2},
  };
  return pet;
}

DressupView::DressupView(const DressupPet& pet) : StyleView(pet.config), pet_(pet) {}

RefPtr<DressupView> DressupView::create(const DressupPet& pet) { return kit::createLayer<DressupView>(pet); }

// Both scenes pass a static table that lasts until the program ends, so it outlives the view that
// reads it.
RefPtr<Scene> DressupView::createCatScene() { return kit::createScene<DressupView>(catDressupPet()); }
RefPtr<Scene> DressupView::createPuppyScene() { return kit::createScene<DressupView>(puppyDressupPet()); }

void DressupView::buildContent() {
  const std::string p = pet_.prefix;
  // Paired with stopRewards in finishStyling.
  listenForRewards();
  // No tool is dragged in this scene: the skeleton's picked tool stays hidden.
  Drag_Tool->setVisible(false);
  if (pet_.cat) {
    BANNER_CALL = false;
    BridgeClass::Hide_Banner_Ad();
  }

  backdrop = kit::addSprite(this, "CatDressUoBg.png", {568, 320}, 1, 0);
  busyMarker = kit::addSprite(this, "", {0, 0}, 1, 0);
  wardrobe = kit::addSprite(this, "CDRSV_Cupboard.png", {236.91f, 404.48f}, 1, 0);
  wardrobeDoor = kit::addSprite(this, "CDRSV_Close.png", {236.91f, 404.48f}, 1, 0);
  wardrobeDoor->setTag(-1);
  carpet = kit::addSprite(this, "CDRSV_Carpate.png", {813.76f, 68.27f}, 1, 0);

  auto figure = Layer::create();
  figureLayer = figure.get();
  addChild(figure.get(), 0);
  body = kit::addSprite(figureLayer, p + "Body_With_Hair.png", pet_.body, 1, 0);
  face = kit::addSprite(figureLayer, p + "Face_With_Ear.png", pet_.face, 1, 3);
  // The face is placed by a point on its bottom edge, 45% of the way across, so its table position
  // is that point and not the centre.
  face->setAnchor({0.45f, 0});
  whitePart = kit::addSprite(face, p + "WhitePart.png", pet_.whitePart, 1, -1);
  eyeball = kit::addSprite(face, p + "Eyeball.png", pet_.eyeball, 1, -1);
  eyelash = kit::addSprite(face, p + "Eyelash_1.png", pet_.eyelash, 1, 0);
  eyeblink = kit::addSprite(face, p + "Eyeblink.png", pet_.eyeblink, 1, 0);
  eyeblink->setVisible(false);
  eyebro = kit::addSprite(face, p + "Eyebro_1.png", pet_.eyebrow, 1, 0);
  mouth = kit::addSprite(face, p + "Mouth_Open.png", pet_.mouth, 1, 0);
  legBack = kit::addSprite(figureLayer, p + "Leg_Back.png", pet_.legBack, 1, -1);
  legFront = kit::addSprite(figureLayer, p + "Leg_Front.png", pet_.legFront, 1, 0);
  tail = kit::addSprite(figureLayer, p + "Tail.png", pet_.tail, 1, -1);
  // The idle swing turns the tail about this anchor: on the left edge, a quarter of the way up for
  // the cat and 0.85 of the way up for the puppy.
  tail->setAnchor(pet_.tailAnchor);
  // Enter_Effect fades these back to 255. A new body part has to be added to both lists, or it
  // either stays unseen or shows before the fade.
  for (Sprite* s : {carpet, body, face, whitePart, eyeball, eyelash, eyeblink, eyebro, mouth, legBack, legFront, tail})
    s->setOpacity(0);

  // Categories and items count from 1, so the view's own arrays are indexed by n, while the tables
  // in DressupPet and kSparkle start at 0 and take n - 1.
  for (int n = 1; n <= kCategories; ++n) {
    // Worn item 2 sits just over the body; the others over the face.
    wornItem[n] = kit::addSprite(figureLayer, "", pet_.worn[n - 1], 1, n == 2 ? body->zOrder() + 1 : 3);
    sparklePoint[n] = kSparkle[n - 1];
  }
  // A child of category 3's worn item, so it is placed relative to that item and moves with it.
  secondPiece = kit::addSprite(wornItem[3], p + "Use_Item_33_1.png", pet_.secondPiece, 1, 0);
  secondPiece->setVisible(false);

  // Shelves: one horizontal row per category, sized from the wardrobe picture.
  Size ws = wardrobe->contentSize();
  for (int n = 1; n <= kCategories; ++n) {
    auto sv = ScrollView::create();
    ScrollView* shelf = sv.get();
    shelfView[n] = shelf;
    shelf->setDirection(ScrollDirection::Horizontal);
    shelf->setViewSize(Size(ws.width * 0.58f, ws.height * 0.18f));
    shelf->setBounceEnabled(true);
    shelf->setScrollBarEnabled(false);
    shelf->setVisible(false);
    // The inner width limits how many thumbnails fit. Shelf 1 spaces them by 170 and the others by
    // 110, so item 8 is centred at 1260 or 830, inside 1350 and 900; a ninth would land at 1430 or
    // 940, past the end.
    shelf->setInnerSize(n == 1 ? Size(1350, 165) : Size(900, 165));
    shelf->setPosition(178, pet_.shelfY[n - 1]);
    wardrobe->addChild(shelf, 0);
    for (int k = 1; k <= kItems; ++k) {
      auto b = Button::create(kit::numbered(pet_.prefix, "Thumb_Item_%d_%d.png", n, k));
      Button* thumb = b.get();
      thumbButton[n][k] = thumb;
      thumb->setPressZoom(0);
      // Panel_Button_Click reads the item number back from this tag, while the shelf number comes
      // from the handler's captured n.
      thumb->setTag(k);
      thumb->setTouchHandler([this, n](Button* sender, TouchPhase phase) { Panel_Button_Click(n, sender, phase); });
      thumb->setPosition(n == 1 ? Vec2(70.0f + 170.0f * float(k - 1), 100) : Vec2(60.0f + 110.0f * float(k - 1), 100));
      shelf->innerContainer()->addChild(thumb);
      Size ts = thumb->contentSize();
      lockBadge[n][k] = kit::addSprite(thumb, "Ad.png", {ts.width / 2, ts.height / 2}, 1, 0);
      lockBadge[n][k]->setVisible(false);
    }
    // One item on each shelf starts locked. With the cat's {3, 2, 4, 1, 3}, that is item 3 on
    // shelf 1 and item 1 on shelf 4. The badge's visibility is itself the lock state that
    // itemLocked reads.
    lockBadge[n][pet_.locked[n - 1]]->setVisible(true);
  }

  doneBtn = kit::addSprite(this, "BT_Done.png", {Max_Gap_WIDTH + 1087, pet_.doneY}, 1, 0);
  doneBtn->setVisible(false);
  doneBtn->setTag(-1);

  shade = kit::addSprite(this, "DRSV_Shade.png", {783.04f, 35.68f}, 1, 0);
  shade->setAnchor({0.5f, 0});
  // Starts 0.3 below its final scale, so with Item_Scale 1 it grows from 0.7 to 1 in Enter_Effect,
  // upwards from its bottom edge.
  shade->setScale(float(double(Item_Scale) - 0.3));
  shade->setOpacity(0);
  auto star = ParticleSystem::create("DRSV_Star_Particls.plist");
  starEffect = star.get();
  starEffect->setPosition(783.04f, 50.68f);
  starEffect->setPositionType(2);  // grouped: the particles move with the emitter
  starEffect->stopSystem();
  addChild(star.get(), 2);

  if (pet_.cat) {
    // The cat wears what it chose on an earlier visit; category 3's second piece only comes
    // with an item applied in the scene.
    const int stored[5] = {STORE_DRESSUP1, STORE_DRESSUP2, STORE_DRESSUP3, STORE_DRESSUP4, STORE_DRESSUP5};
    // A stored value outside 1 to kItems is skipped, and the worn item stays as it was built.
    for (int n = 1; n <= kCategories; ++n)
      if (stored[n - 1] >= 1 && stored[n - 1] <= kItems)
        wornItem[n]->setImage(kit::numbered(pet_.prefix, "Use_Item_%d_%d.png", n, stored[n - 1]));
    for (int n = 1; n <= kCategories; ++n) wornItem[n]->setOpacity(0);
  }
}

void DressupView::Enter_Effect() {
  starEffect->resetSystem();
  Audio::instance().playEffect("Sparkle.mp3");
  shade->runAction(act::sequence({act::spawn({act::fadeTo(0.25f, 255), act::scaleTo(0.25f, Item_Scale)}),
                                  act::delay(0.5f), act::fadeTo(0.5f, 0)})
                       .get());
  std::vector<Sprite*> fading = {carpet, body, face, whitePart, eyeball, eyelash, eyeblink, eyebro, mouth, legBack, legFront};
  if (pet_.cat)
    for (int n = 1; n <= kCategories; ++n) fading.push_back(wornItem[n]);
  // Each sprite gets a sequence of its own, because a running action keeps the state of a single
  // target.
  for (Sprite* s : fading) s->runAction(act::sequence({act::delay(0.2f), act::fadeTo(0.5f, 255)}).get());
  // The tail is left out of the list above because its sequence also carries the hand-over: 0.2 +
  // 0.5 + 0.5 = 1.2 seconds after the entrance begins, idleStart runs.
  tail->runAction(act::sequence({act::delay(0.2f), act::fadeTo(0.5f, 255), act::delay(0.5f),
                                 act::call([this] { idleStart(); })})
                      .get());
}

void DressupView::idleStart() {
  starEffect->stopSystem();
  // The old loops are stopped first so that two do not run on one sprite. Lash and closed eye then
  // start together with equal delays, 2 + 0.25 seconds a round, so one shows exactly while the
  // other is hidden.
  eyeblink->stopAllActions();
  eyelash->stopAllActions();
  eyeblink->runAction(
      act::repeatForever(act::sequence({act::delay(2), act::show(), act::delay(0.25f), act::hide()})).get());
  eyelash->runAction(
      act::repeatForever(act::sequence({act::delay(2), act::hide(), act::delay(0.25f), act::show()})).get());
  tail->runAction(act::repeatForever(act::sequence({act::rotateTo(0.5f, 10), act::rotateTo(0.5f, 0)})).get());
}

// Step -1 leads to the hint at the door. Step 0 shows shelf n at 0.5 × (n - 1) seconds, so shelf 3
// comes at 1.0, and turns input on half a second after the last one appears. Other steps do
// nothing here.
void DressupView::runStep(int step) {
  if (step == -1) {
    scheduleOnce([this] { Tool_Indication(); }, 0.55f, "Tool_Indication");
  } else if (step == 0) {
    std::vector<ActionPtr> reveal;
    for (int n = 1; n <= kCategories; ++n) {
      reveal.push_back(act::call([this, n] { revealShelf(n); }));
      reveal.push_back(act::delay(0.5f));
    }
    reveal.push_back(act::call([this] { Touch_Enable(); }));
    runAction(act::sequence(reveal).get());
  }
}

void DressupView::revealShelf(int shelf) {
  // The row jumps to its right end and sweeps back, so every item passes by and item 1 ends
  // at the left.
  ScrollView* s = shelfView[shelf];
  s->setVisible(true);
  s->jumpToRight();
  s->scrollToLeft(1.0f, true);
}

// Old hints are hidden before the state is checked, so they go away even when no new arrow
// follows.
void DressupView::Tool_Indication() {
  if (Hand_Indication* h = hand()) {
    h->hideAll();
  }
  // Once the door is open the shelves are on their way in with input off: no arrow, no input.
  if (Step_No != 0 || wardrobeDoor->tag() != -1) return;
  Touch_Enable();
  if (Hand_Indication* h = hand()) h->Arrow1Indi(wardrobeDoor->position(), 0.2f, Item_Scale, 180, unsigned(-1), false);
}

bool DressupView::propsBusy() const { return markerBusy() || wardrobe->numberOfRunningActions() > 0; }

void DressupView::touchBegan(Vec2 p, const Touch&) {
  if (wardrobeDoor->boundingBox().contains(p) && wardrobeDoor->tag() == -1 && Step_No == 0) openWardrobe();
  // Visibility is tested because a hidden sprite still has a bounding box that a touch can fall
  // in.
  if (doneBtn->boundingBox().contains(p) && doneBtn->tag() == -1 && doneBtn->visible()) finishStyling();
}

void DressupView::openWardrobe() {
  Touch_Disable();
  // The key must match the one in runStep. This cancels a hint that is still waiting when the
  // player opens the door early.
  unschedule("Tool_Indication");
  if (Hand_Indication* h = hand()) h->HideArrow1();
  Audio::instance().playEffect("DoorOpen.mp3");
  wardrobeDoor->setTag(1);
  wardrobeDoor->setImage("CDRSV_Open.png");
  scheduleOnce([this] { Tool_Entry_Exit(); }, 0.1f, "Tool_Entry_Exit");
}

void DressupView::finishStyling() {
  // Actions are stopped before the scale is set, since a running one would write its own scale
  // again on the next frame. The thumbnails below follow the same order.
  doneBtn->stopAllActions();
  doneBtn->setScale(1);
  doneBtn->setVisible(false);
  doneBtn->setTag(1);
  stopRewards();
  Audio::instance().playEffect("DoorOpen.mp3");
  Touch_Disable();  // stays off until the scene is left
  wardrobeDoor->setImage("CDRSV_Close.png");
  for (int n = 1; n <= kCategories; ++n) {
    for (int k = 1; k <= kItems; ++k) {
      thumbButton[n][k]->stopAllActions();
      thumbButton[n][k]->setScale(0);
    }
    shelfView[n]->setVisible(false);
  }
  scheduleOnce([this] { View_Done(); }, 2.0f, "View_Done");
}

void DressupView::Panel_Button_Click(int shelf, Button* sender, TouchPhase phase) {
  if (PopupOpen) return;
  // Any phase makes the shelf current, a touch that becomes a scroll of the row included.
  currentCategory = shelf;
  if (phase != TouchPhase::Ended || markerBusy()) return;
  // Puts only this shelf's row back to full size; resetThumbnails does it for every shelf.
  for (int k = 1; k <= kItems; ++k) {
    thumbButton[shelf][k]->stopAllActions();
    thumbButton[shelf][k]->setScale(1);
  }
  thumbnailTapped(shelf, sender->tag());
}

// For the cat, category 2 and item 4 give CDRSV_Use_Item_2_4.png.
std::string DressupView::useItemFile(int category, int item) const {
  return kit::numbered(pet_.prefix, "Use_Item_%d_%d.png", category, item);
}

// Gives null for a category or item outside the 1-based ranges, so callers must check the result.
Button* DressupView::thumbnailOf(int category, int item) const {
  if (category < 1 || category > kCategories || item < 1 || item > kItems) return nullptr;
  return thumbButton[category][item];
}

void DressupView::resetThumbnails() {
  for (int n = 1; n <= kCategories; ++n)
    for (int k = 1; k <= kItems; ++k) {
      thumbButton[n][k]->stopAllActions();
      thumbButton[n][k]->setScale(1);
    }
}

// Returns the address of the global itself, so a write through it is what buildContent reads on
// the next visit. It is null for the puppy and for an unknown category.
int* DressupView::storeGlobal(int category) const {
  if (!pet_.cat) return nullptr;
  int* stores[5] = {&STORE_DRESSUP1, &STORE_DRESSUP2, &STORE_DRESSUP3, &STORE_DRESSUP4, &STORE_DRESSUP5};
  return category >= 1 && category <= kCategories ? stores[category - 1] : nullptr;
}

// Out-of-range numbers count as not locked.
bool DressupView::itemLocked(int category, int item) const {
  if (category < 1 || category > kCategories || item < 1 || item > kItems) return false;
  return lockBadge[category][item]->visible();
}

// Only hides the badge and stores nothing: buildContent shows it again whenever a view is built.
void DressupView::unlockByReward(int category, int item) {
  if (category < 1 || category > kCategories || item < 1 || item > kItems) return;
  lockBadge[category][item]->setVisible(false);
}

void DressupView::itemLanded(int n, int k) {
  if (pet_.cat) {
    // Multiples of 4 are tested first, so item 4 plays the hit and item 6 the meow, while a number
    // divisible by both, such as 12, would play the hit.
    if (k % 4 == 0)
      CatHit_SFX();
    else if (k % 6 == 0)
      CatMeow_SFX();
  }
  wornItem[n]->setImage(useItemFile(n, k));
  if (n == 3) {
    // The format has one placeholder, filled by k, so item 2 ends in Use_Item_33_2.png; the
    // trailing 0 is not printed.
    secondPiece->setImage(kit::numbered(pet_.prefix, "Use_Item_33_%d.png", k, 0));
    secondPiece->setVisible(true);
  }
  Tool_Done_Particle(sparklePoint[n]);
  BridgeClass::Vibrate(15);
}
