#include "game/room/LevelScreen.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "game/app/Bridge.h"
#include "game/app/Globals.h"
#include "game/kit/Build.h"
#include "game/kit/Effects.h"
#include "game/kit/Hand_Indication.h"
#include "game/room/Room_Build.h"

using namespace eng;
using namespace room;

RefPtr<Scene> LevelScreen::createScene() { return kit::createScene<LevelScreen>(); }

RefPtr<LevelScreen> LevelScreen::create() { return kit::createLayer<LevelScreen>(); }

LevelScreen::LevelScreen() = default;

LevelScreen::~LevelScreen() {
  // The hand handle is non-owning; a later scene must not reach this room's hand.
  if (LS_Hand && LS_Hand->parent() == this) LS_Hand = nullptr;
}

Vec2 LevelScreen::toLayer(Vec2 designPoint) const { return toNodeSpace(designPoint); }

bool LevelScreen::init() {
  // 1. The hand. What the room tells the rest of the game (the routing state, the host, the
  // sound) waits for it to show (onEnter): the title builds it ahead, while it still runs.
  auto hand = Hand_Indication::create();
  ownHand = hand.get();
  addChild(hand.get(), 3);

  // 2. The layer's own children and the content.
  toys_.buildTimers(this);
  carry_.build(this);
  backdrop = addSprite(this, "LS_BG_Wall_1_2.png", Vec2(568, 320), 1, -1);

  auto scroll = ScrollView::create();
  roomScroll = scroll.get();
  roomScroll->setDirection(ScrollDirection::Horizontal);
  roomScroll->setAnchor(Vec2(0, 0));
  roomScroll->setPosition(0, 0);
  roomScroll->setViewSize(Size(1136, 640));
  roomScroll->setBounceEnabled(false);
  roomScroll->setScrollBarEnabled(true);
  roomScroll->setClippingEnabled(false);
  roomScroll->setInnerSize(Size(kContentWidth, 640));
  addChild(scroll.get());
  roomContent = roomScroll->innerContainer();

  buildContent();
  buildCat();

  auto back = MenuItem::create("BT_Previous.png", "BT_Previous.png", [this](MenuItem* m) { Back_Button_Click(m); });
  backBtn = back.get();
  auto menu = Menu::create({backBtn});
  backMenu = menu.get();
  backMenu->setPosition(50 - Max_Gap_WIDTH, 470);
  addChild(menu.get(), 1);

  rightSensor = addButton(this, "LS_BG_Dummy_Line.png", Vec2(1114, 482));
  leftSensor = addButton(this, "LS_BG_Dummy_Line.png", Vec2(41, 482));
  rightSensor->setVisible(false);
  leftSensor->setVisible(false);

  miniGameBoard.build(this);
  nightCurtain = addSprite(this, "New_Black_Screen.png", Vec2(568, 320), 1.5f, 3);
  nightCurtain->setOpacity(0);
  doneSparkle = addEffect(roomContent, "Tool_Complete_2.plist", kDustbinHome + Vec2(0, 100), false, 1, 3);
  repairBoard.build(this);

  // The scroll view is built disabled and shows the bathroom end. It reports to the room only
  // after that jump, so the furniture effects are running when the room first shows.
  roomScroll->setEnabled(false);
  roomScroll->jumpToRight();
  contentOffset = roomContent->position();
  roomScroll->setEventHandler([this](ScrollView* v, ScrollEvent e) { ScrollCallback(v, e); });

  // 3. The wishes: the list, the bubble, the furniture taps and the carried cat.
  wishes_.clear();
  buildWishes();
  sofaTearUpper->setTouchHandler([this](Button* b, TouchPhase p) { StichView_Click(b, p); });

  // 4. What earlier visits and activities left behind.
  applySharedState();

  // 5. Listeners: the repair board's touch (claims, never swallows) and the back key.
  touchListener_ = TouchListener::create();
  touchListener_->setSwallow(false);
  touchListener_->onBegan = [this](Touch& t) { return repairBoard.began(t); };
  touchListener_->onMoved = [this](Touch& t) { repairBoard.moved(t); };
  touchListener_->onEnded = [this](Touch& t) { repairBoard.ended(t); };
  touchListener_->onCancelled = [this](Touch& t) { repairBoard.ended(t); };
  Director::instance().events().add(touchListener_.get(), this);
  keyListener_ = KeyListener::create();
  keyListener_->onReleased = [this](int code) { onKeyReleased(code); };
  Director::instance().events().add(keyListener_.get(), this);

  // 6. Narrowed about the bottom centre so the floor stays on the bottom edge.
  kit::fitToScreen(this, Vec2(568, 0));

  // 7. The opening pan (its timer runs from when the room shows).
  scheduleOnce([this] { Level_Start_Effect(); }, 0.5f, "Level_Start_Effect");
  return true;
}

void LevelScreen::onEnter() {
  // Once: the room enters again only when it is moved, never when an activity over it pops.
  if (!enteredOnce) {
    enteredOnce = true;
    // Routing state, flags, the hand.
    Selected_Level = 0;
    BANNER_CALL = false;
    LS_Hand = ownHand;
    // Host and sound.
    BridgeClass::Hide_Banner_Ad();
    BridgeClass::Hide_Icon_Ad();
    BridgeClass::Screen_Name("LevelScreen");
    Audio::instance().stopAllEffects();
    game::applyStoredMusicVolume();
    // The wish order comes from the second the room shows in.
    generateRandom(9);
  }
  Layer::onEnter();
}


void LevelScreen::buildCat() {
  PetRigStyle style;
  style.bodyIsButton = true;
  style.buttonBodyFile = "CDRSV_Body_With_Hair11.png";
  style.bodyPos = Vec2(931, 102);
  style.bodyScale = 0.5f;
  style.bodyZ = 2;
  // Makeup pictures take the places of the eyeball, eyelash and eyebrow.
  style.parts = rigPartsWithout(fullRigParts(), {RigRole::Eyeball, RigRole::Eyelash, RigRole::Eyebro, RigRole::Dirt});
  style.addExtras = [this](PetRig& rig) {
    struct Slot {
      Node* parent;
      int z;
      Vec2 pos;
      float scale;
      const char* image;
    };
    const Slot makeup[5] = {
        {rig.face, -1, {161.1f, 144}, 0.5f, "CMKPV_Use_Item_1_1.png"},
        {rig.face, 0, {166.1f, 220}, 0.5f, "CMKPV_Use_Item_2_1.png"},
        {rig.face, 0, {164.1f, 154}, 0.5f, "CMKPV_Use_Item_3_1.png"},
        {rig.face, 0, {162.1f, 174}, 0.5f, ""},
        {rig.face, 0, {268.1f, 60}, 0.5f, ""},
    };
    for (int i = 0; i < 5; ++i) makeupSlot[i] = addSprite(makeup[i].parent, makeup[i].image, makeup[i].pos, makeup[i].scale, makeup[i].z);
    // The lashes close with the eyes: they take the eyelash's place in the blink.
    rig.eyelash = makeupSlot[2];
    const Vec2 dress[5] = {{129.5f, 58}, {57.5f, 64}, {0, 0}, {59.5f, 378}, {41.5f, 238}};
    for (int i = 0; i < 5; ++i)
      if (i != 2) dressupSlot[i] = addSprite(rig.body, "", dress[i]);
    wholeLegBack = addSprite(rig.body, "CDRSV_Leg_Back.png", Vec2(99.5f, 26), 1, -1);
    wholeLegFront = addSprite(rig.body, "CDRSV_Leg_Front.png", Vec2(145.5f, 14));
    wholeLegBack->setVisible(false);
    wholeLegFront->setVisible(false);
  };
  Create_Charcter(catRig, roomContent, style);

  sleepEffect = addEffect(catRig.body, "LS_Sleeping_Particls.plist", Vec2(51.5f, 272), false, 2);
  // The wish bubble rides on the body.
  wishes_.build(catRig.body, [this](TouchPhase p) { Thinking_Popup_Click(nullptr, p); });

  selectionSparkle = addEffect(roomContent, "LS_Selection_particls.plist", Vec2(), false, 1, 3);
}

void LevelScreen::applySharedState() {
  toys_.showChores();
  if (!LS_STICH_DONE) {
    sofaTearLower->setVisible(false);
    sofaTearUpper->setVisible(false);
  }
  Change_Bath_Texture();
  Change_Dressup_Texure();
  Change_Makeup_Texture();
}

void LevelScreen::Change_Bath_Texture() {
  bathroomFloor->setImage(numbered("LS_Bathroom_Floor_%d.png", STORE_FLOOR));
  bathroomFrontWall->setImage(numbered("LS_Bathroom_FrontWall_%d.png", STORE_WALL));
  bathroomSideWall->setImage(numbered("LS_Bathroom_SideWall_%d.png", STORE_WALL));
  toiletFlush->setImage(numbered("BTV_Toilet_Flush_%d.png", STORE_TOILET));
  toiletBack->setImage(numbered("BTV_Toilet_Back_%d.png", STORE_TOILET));
  toiletFront->setImage(numbered("BTV_Toilet_Front_%d.png", STORE_TOILET));
  toiletLid->setImage(numbered("BTV_Toilet_Open_%d.png", STORE_TOILET));
  setButtonImage(bathTubBack, numbered("BTV_BathTub_Back_%d.png", STORE_BATHTUB));
  setButtonImage(bathTubFront, numbered("BTV_BathTub_Front_%d.png", STORE_BATHTUB));
}

void LevelScreen::Change_Dressup_Texure() {
  // Category 3 is never worn in the room.
  const int chosen[5] = {STORE_DRESSUP1, STORE_DRESSUP2, 0, STORE_DRESSUP4, STORE_DRESSUP5};
  for (int i = 0; i < 5; ++i) {
    if (i == 2 || chosen[i] == 0 || !dressupSlot[i]) continue;
    dressupSlot[i]->setImage(numbered(("CDRSV_Use_Item_" + std::to_string(i + 1) + "_%d.png").c_str(), chosen[i]));
  }
}

void LevelScreen::Change_Makeup_Texture() {
  const int chosen[5] = {STORE_MAKEUP1, STORE_MAKEUP2, STORE_MAKEUP3, STORE_MAKEUP4, STORE_MAKEUP5};
  for (int i = 0; i < 5; ++i) {
    if (chosen[i] == 0) continue;
    makeupSlot[i]->setImage(numbered(("CMKPV_Use_Item_" + std::to_string(i + 1) + "_%d.png").c_str(), chosen[i]));
  }
}

void LevelScreen::Change_Cacke_Texure() {
  const int chosen[4] = {STORE_CACK1, STORE_CACK2, STORE_CACK3, STORE_CACK4};
  for (Sprite* s : {cupCakePlate, cupcakeOnPlate}) {
    s->setVisible(true);
    s->setOpacity(255);
  }
  for (int i = 0; i < 4; ++i) {
    cupcakeTopping[i]->setVisible(true);
    cupcakeTopping[i]->setOpacity(255);
    cupcakeTopping[i]->setImage(numbered(("CUDV_Use_" + std::to_string(i + 1) + "_%d.png").c_str(), chosen[i]));
  }
}

void LevelScreen::Level_Start_Effect() {
  roomScroll->scrollToLeft(3.0f, false);
  scheduleOnce(
      [this] {
        scrollEnable();
        Touch_Enable();
      },
      3.0f, "Level_Start_Enable");
  // The bubble is still at its built scale 1.5, so this first opening shows it at full size.
  scheduleOnce([this] { Thinking_Popup_Open_Close(); }, 3.2f, "Level_Start_Bubble");
}

void LevelScreen::ScrollCallback(ScrollView*, ScrollEvent e) {
  auto stopEffects = [this] {
    ovenSmoke->stopSystem();
    toiletDust->stopSystem();
    mirrorSparkle->stopSystem();
  };
  // The view reports the end of an automatic scroll together with the end of the scrolling
  // (in either order); the effects the first brings back must survive the second, or the room
  // would come to rest after its opening pan with the smoke, dust and sparkle all stopped.
  const bool afterAutoEnd = autoScrollJustEnded;
  autoScrollJustEnded = false;
  switch (e) {
    case ScrollEvent::Scrolling:
      stopEffects();
      break;
    case ScrollEvent::ScrollingEnded:
      if (!afterAutoEnd) stopEffects();
      break;
    case ScrollEvent::ContainerMoved:
      stopEffects();
      contentOffset = roomContent->position();
      break;
    case ScrollEvent::AutoScrollEnded:
      ovenSmoke->resetSystem();
      toiletDust->resetSystem();
      mirrorSparkle->resetSystem();
      autoScrollJustEnded = true;
      break;
    default:
      break;
  }
}

void LevelScreen::Touch_Enable() {
  Director::instance().events().setEnabled(true);
  // The back button stays silent while the repair board is open; it comes back when it closes.
  if (backMenu && !repairBoard.isOpen()) backMenu->setEnabled(true);
}

void LevelScreen::Touch_Disable() {
  Director::instance().events().setEnabled(false);
  if (backMenu) backMenu->setEnabled(false);
}

bool LevelScreen::boardOpen() const { return miniGameBoard.isOpen() || repairBoard.isOpen(); }

void LevelScreen::scrollEnable() {
  // An open board keeps the room still behind it: drags, carries and sequences that end
  // meanwhile leave the view off, and the board's own closing turns it back on.
  // A wish's sequence (the cat busy) keeps it off the same way, until the sequence ends.
  if (!boardOpen() && catRig.body->tag() != 1) roomScroll->setEnabled(true);
}

void LevelScreen::Tap_Sound() { Audio::instance().playEffect("Sparkle.mp3"); }

void LevelScreen::edgeScroll(const Rect& b) {
  if (b.intersects(box(leftSensor)) && !roomScroll->isAutoScrolling()) {
    roomScroll->stopAutoScroll();
    roomScroll->scrollToLeft(7.0f, true);
  } else if (b.intersects(box(rightSensor))) {
    bool was = roomScroll->isAutoScrolling();
    roomScroll->stopAutoScroll();
    if (!was) roomScroll->scrollToRight(7.0f, true);
  } else {
    roomScroll->stopAutoScroll();
  }
}

void LevelScreen::liftToLayer(Node* n, Vec2 layerPoint) {
  RefPtr<Node> keep(n);
  n->removeFromParent(false);
  n->setPosition(layerPoint);
  addChild(n, 2);
}

bool LevelScreen::catInContent() const { return catRig.body && catRig.body->parent() == roomContent; }

Rect LevelScreen::catOnScreen() const {
  if (!catRig.body || !catRig.body->parent()) return Rect();
  const Rect b = catRig.body->boundingBox();
  const Node* p = catRig.body->parent();
  const Vec2 a = p->toWorldSpace(b.origin), c = p->toWorldSpace(Vec2(b.maxX(), b.maxY()));
  return Rect(std::min(a.x, c.x), std::min(a.y, c.y), std::fabs(c.x - a.x), std::fabs(c.y - a.y));
}
