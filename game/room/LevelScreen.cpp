#include "game/room/LevelScreen.h"

#include <cstdio>
#include <string>

#include "game/app/Bridge.h"
#include "game/app/Globals.h"
#include "game/kit/Effects.h"
#include "game/kit/Hand_Indication.h"

using namespace eng;

namespace {

constexpr float kContentWidth = 4000;
// The dragged objects' homes in the content.
const Vec2 kExtinguisherHome(3364.01f, 339);
const Vec2 kTissueHome(489, 109);
const Vec2 kTrashHome[4] = {{634, 163}, {754, 273}, {1044, 228}, {707, 83}};
const Vec2 kFar(100000000.f, 100000000.f);

std::string numbered(const char* pattern, int n) {
  char buf[96];
  std::snprintf(buf, sizeof buf, pattern, n);
  return buf;
}

// Room buttons do not grow when pressed.
Button* addButton(Node* parent, const std::string& file, Vec2 pos, float scale = 1, int z = 0) {
  auto b = Button::create(file, file);
  b->setPressZoom(0);
  b->setPosition(pos);
  b->setScale(scale);
  parent->addChild(b.get(), z);
  return b.get();
}

Sprite* addSprite(Node* parent, const std::string& file, Vec2 pos, float scale = 1, int z = 0) {
  auto s = file.empty() ? Sprite::create() : Sprite::create(file);
  s->setPosition(pos);
  s->setScale(scale);
  parent->addChild(s.get(), z);
  return s.get();
}

ParticleSystem* addEffect(Node* parent, const std::string& plist, Vec2 pos, bool running, float scale = 1, int z = 0) {
  auto p = ParticleSystem::create(plist);
  p->setPosition(pos);
  p->setScale(scale);
  if (!running) p->stopSystem();
  parent->addChild(p.get(), z);
  return p.get();
}

void setButtonImage(Button* b, const std::string& file) {
  if (b) b->loadTextures(file, file);
}

// A box in the node's parent space, as the room compares them (content boxes against layer boxes).
Rect box(const Node* n) { return n->boundingBox(); }

}  // namespace

RefPtr<Scene> LevelScreen::createScene() {
  auto scene = Scene::create();
  scene->setSceneName("LevelScreen");
  auto layer = create();
  scene->addChild(layer.get());
  return scene;
}

RefPtr<LevelScreen> LevelScreen::create() {
  auto l = make<LevelScreen>();
  l->init();
  return l;
}

LevelScreen::LevelScreen() = default;

LevelScreen::~LevelScreen() {
  // The hand handle is non-owning; a later scene must not reach this room's hand.
  if (LS_Hand && LS_Hand->parent() == this) LS_Hand = nullptr;
}

Vec2 LevelScreen::toLayer(Vec2 designPoint) const { return toNodeSpace(designPoint); }

bool LevelScreen::init() {
  // 1. Routing state, flags, the hand.
  Selected_Level = 0;
  BANNER_CALL = false;
  auto hand = Hand_Indication::create();
  LS_Hand = hand.get();
  addChild(hand.get(), 3);

  // 2. Host and sound.
  BridgeClass::Hide_Banner_Ad();
  BridgeClass::Hide_Icon_Ad();
  BridgeClass::Screen_Name("LevelScreen");
  Audio::instance().stopAllEffects();
  game::applyStoredMusicVolume();

  // 3. The layer's own children and the content.
  Timer_Drawer = addSprite(this, "", Vec2());
  Timer_Speaker = addSprite(this, "", Vec2());
  Timer_Hit = addSprite(this, "", Vec2());
  Timer_Rub = addSprite(this, "", Vec2());
  Timer_Wipe = addSprite(this, "", Vec2());
  for (Sprite* t : {Timer_Drawer, Timer_Speaker, Timer_Hit, Timer_Rub, Timer_Wipe}) t->setVisible(false);
  Backdrop = addSprite(this, "LS_BG_Wall_1_2.png", Vec2(568, 320), 1, -1);

  auto scroll = ScrollView::create();
  Room_Scroll = scroll.get();
  Room_Scroll->setDirection(ScrollDirection::Horizontal);
  Room_Scroll->setAnchor(Vec2(0, 0));
  Room_Scroll->setPosition(0, 0);
  Room_Scroll->setViewSize(Size(1136, 640));
  Room_Scroll->setBounceEnabled(false);
  Room_Scroll->setScrollBarEnabled(true);
  Room_Scroll->setClippingEnabled(false);
  Room_Scroll->setInnerSize(Size(kContentWidth, 640));
  addChild(scroll.get());
  Content = Room_Scroll->innerContainer();

  buildContent();
  buildCat();

  auto back = MenuItem::create("BT_Previous.png", "BT_Previous.png", [this](MenuItem* m) { Back_Button_Click(m); });
  Back_Btn = back.get();
  auto menu = Menu::create({Back_Btn});
  Back_Menu = menu.get();
  Back_Menu->setPosition(50 - Max_Gap_WIDTH, 470);
  addChild(menu.get(), 1);

  Right_Sensor = addButton(this, "LS_BG_Dummy_Line.png", Vec2(1114, 482));
  Left_Sensor = addButton(this, "LS_BG_Dummy_Line.png", Vec2(41, 482));
  Right_Sensor->setVisible(false);
  Left_Sensor->setVisible(false);

  buildMiniGameBoard();
  Night_Curtain = addSprite(this, "New_Black_Screen.png", Vec2(568, 320), 1.5f, 3);
  Night_Curtain->setOpacity(0);
  Done_Sparkle = addEffect(Content, "Tool_Complete_2.plist", Dustbin->position() + Vec2(0, 100), false, 1, 3);
  buildStichBoard();

  // The scroll view is built disabled and shows the bathroom end. It reports to the room only
  // after that jump, so the furniture effects are running when the room first shows.
  Room_Scroll->setEnabled(false);
  Room_Scroll->jumpToRight();
  Content_Offset = Content->position();
  Room_Scroll->setEventHandler([this](ScrollView* v, ScrollEvent e) { ScrollCallback(v, e); });

  // 4. The wishes: the list, the bubble, the furniture taps and the carried cat.
  Wish_List.clear();
  Wish_Cursor = 0;
  buildWishes();
  Sofa_Tear_Upper->setTouchHandler([this](Button* b, TouchPhase p) { StichView_Click(b, p); });

  // 5. What earlier visits and activities left behind.
  applySharedState();

  // 6. Listeners: the repair board's touch (claims, never swallows) and the back key.
  touchListener_ = TouchListener::create();
  touchListener_->setSwallow(false);
  touchListener_->onBegan = [this](Touch& t) { return Stich_Began(t); };
  touchListener_->onMoved = [this](Touch& t) { Stich_Moved(t); };
  touchListener_->onEnded = [this](Touch& t) { Stich_Ended(t); };
  touchListener_->onCancelled = [this](Touch& t) { Stich_Ended(t); };
  Director::instance().events().add(touchListener_.get(), this);
  keyListener_ = KeyListener::create();
  keyListener_->onReleased = [this](int code) { onKeyReleased(code); };
  Director::instance().events().add(keyListener_.get(), this);

  // 7. Narrowed about the bottom centre so the floor stays on the bottom edge.
  setAnchor(Vec2(0.5f, 0));
  setPosition(568, 0);
  setScale(Max_ScaleX, Max_ScaleY);

  // 8. The opening pan.
  scheduleOnce([this] { Level_Start_Effect(); }, 0.5f, "Level_Start_Effect");
  return true;
}

void LevelScreen::buildContent() {
  Node* c = Content;
  const Vec2 floors[4] = {{568, 320}, {1686, 320}, {2812, 320}, {3738, 320}};
  const Vec2 walls[4] = {{568, 320}, {1681, 320}, {2807, 320}, {3733, 320}};
  const Vec2 lines[4] = {{568, 320}, {1681, 320}, {2807, 320}, {3736, 320}};
  for (int i = 0; i < 4; ++i) addSprite(c, numbered("LS_BG_Floor_1_%d.png", i + 1), floors[i]);
  for (int i = 0; i < 4; ++i) addSprite(c, numbered("LS_BG_Wall_1_%d.png", i + 1), walls[i]);
  Bathroom_Floor = addSprite(c, "LS_Bathroom_Floor_1.png", Vec2(3771, 315));
  Bathroom_FrontWall = addSprite(c, "LS_Bathroom_FrontWall_1.png", Vec2(3766, 324));
  Bathroom_SideWall = addSprite(c, "LS_Bathroom_SideWall_1.png", Vec2(4019, 326));
  for (int i = 0; i < 4; ++i) addSprite(c, numbered("LS_BG_WallLine_%d.png", i + 1), lines[i]);
  addSprite(c, "LS_Window1.png", Vec2(1462, 565));
  addSprite(c, "LS_Window2.png", Vec2(2858, 565));
  Carpet = addButton(c, "LS_Carpet_1.png", Vec2(2378, 124), 0.8f);
  addSprite(c, "BTV_Window.png", Vec2(3791, 588));
  Toilet_Flush = addSprite(c, "BTV_Toilet_Flush_1.png", Vec2(3517, 452));
  Toilet_Flush->setAnchor(Vec2(0.9f, 0.9f));
  Toilet_Back = addSprite(c, "BTV_Toilet_Back_1.png", Vec2(3542, 357));
  Toilet_Front = addSprite(c, "BTV_Toilet_Front_1.png", Vec2(3542, 357));
  Toilet_Lid = addSprite(c, "BTV_Toilet_Open_1.png", Vec2(3542, 357));
  Tissue_Roll = addSprite(c, "BTV_Tissue.png", Vec2(3732, 401));
  BathTub_Back = addButton(c, "BTV_BathTub_Back_1.png", Vec2(3901, 243));
  BathTub_Front = addButton(c, "BTV_BathTub_Front_1.png", Vec2(3901, 243), 1, 2);

  Fire_Extinguisher = addButton(c, "LS_Fire_Extinguisher.png", kExtinguisherHome, 0.7f);
  Fire_Spray = addSprite(Fire_Extinguisher, "", Vec2(-90.07f, 198));
  Fire_Spray->setRotation(60);
  Fire_Spray->setVisible(false);
  Fire_Extinguisher->setTouchHandler([this](Button* b, TouchPhase p) { onExtinguisher(b, p); });

  Dentist_Door = addButton(c, "LS_Dentist_Door.png", Vec2(2590, 407), 0.8f);
  Dentist_Drop = addButton(c, "BT_Done.png", Vec2(2590, 407), 0.8f);
  Makeup_Table = addButton(c, "LS_Makeup_Table.png", Vec2(1672, 381));
  Makeup_Drop = addButton(c, "BT_Done.png", Vec2(1672, 381));
  NailArt_Table = addButton(c, "LS_NailArt_Table.png", Vec2(1947, 303));
  NailArt_Drop = addButton(c, "BT_Done.png", Vec2(1947, 303));
  Flower_Pot1 = addButton(c, "LS_Dressup_Pot.png", Vec2(1394, 329));
  Flower_Pot2 = addButton(c, "LS_Dressup_Pot.png", Vec2(962, 325));
  Pot2_Leaves = addEffect(c, "LS_Leaf_Particls.plist", Vec2(951, 352), false);
  Pot1_Leaves = addEffect(c, "LS_Leaf_Particls.plist", Vec2(1368, 348), false);
  for (Button* pot : {Flower_Pot1, Flower_Pot2})
    pot->setTouchHandler([this](Button* b, TouchPhase p) { onFlowerPot(b, p); });
  Dressup_Cupboard = addButton(c, "LS_Dressup_Cupboard.png", Vec2(1193, 433), 0.8f);
  Dressup_Drop = addButton(c, "BT_Done.png", Vec2(1193, 433), 0.8f);

  addSprite(c, "LS_Books_Table.png", Vec2(860, 324));
  Drawer[0] = addButton(c, "LS_Books_Table_Drawer_Open2.png", Vec2(840, 290));
  Drawer[1] = addButton(c, "LS_Books_Table_Drawer_Open1.png", Vec2(840, 325));
  Speaker = addButton(c, "LS_Speaker.png", Vec2(836, 420));
  Music_Notes = addEffect(c, "LS_Music_Notes_Particle.plist", Vec2(837, 434), false);
  addSprite(c, "LS_Books_Table.png", Vec2(1504, 302));
  Drawer[2] = addButton(c, "LS_Books_Table_Drawer_Close2.png", Vec2(1482, 269));
  Drawer[3] = addButton(c, "LS_Books_Table_Drawer_Close1.png", Vec2(1482, 303));
  for (Button* d : Drawer) d->setTouchHandler([this](Button* b, TouchPhase p) { onDrawer(b, p); });
  Speaker->setTouchHandler([this](Button* b, TouchPhase p) { onSpeaker(b, p); });

  Purple_Sofa = addButton(c, "LS_Purple_Sofa.png", Vec2(568, 300));
  Sofa_Tear_Lower = addButton(c, "LS_Sofa_Cut_3.png", Vec2(580, 351), 0.2f);
  Sofa_Tear_Upper = addButton(c, "LS_Sofa_Cut_1.png", Vec2(580, 351), 0.2f);
  Orange_Sofa = addButton(c, "LS_Orange_Sofa.png", Vec2(302, 288));
  Sofa_Drop = addButton(c, "BT_Done.png", Vec2(302, 288));
  const Vec2 stains[3] = {{560, 300}, {256, 355}, {337, 263}};
  for (int i = 0; i < 3; ++i) Stain[i] = addButton(c, numbered("LS_Sofa_Dirt_%d.png", i + 1), stains[i]);
  Blue_Sofa = addButton(c, "LS_Blue_Sofa.png", Vec2(171, 137));
  Tissue_Box = addButton(c, "LS_Tissue_Thumb.png", kTissueHome);
  Tissue_Box->setTouchHandler([this](Button* b, TouchPhase p) { onTissue(b, p); });

  Oven = addButton(c, "LS_Oven.png", Vec2(2253, 332), 0.8f);
  Oven_Plate = addButton(c, "LS_Oven_Plate2.png", Vec2(2248, 358), 0.8f);
  Oven_CupCake = addButton(c, "LS_CupCake.png", Vec2(2245, 375), 0.8f);
  Oven_Door = addButton(c, "LS_OvenDoorClose.png", Vec2(2247, 337), 0.8f);
  Oven_Drop = addButton(c, "BT_Done.png", Vec2(2247, 337), 0.8f);
  CupCake_Plate = addSprite(c, "CUDV_Plate.png", Vec2(2262.01f, 93), 0.5f);
  CupCake = addSprite(c, "CUDV_CupCake.png", Vec2(2257.01f, 119), 0.5f);
  const Vec2 toppings[4] = {{2260.01f, 105}, {2255.01f, 157}, {2271.01f, 149}, {2261.01f, 159}};
  for (int i = 0; i < 4; ++i) Topping[i] = addSprite(c, numbered("CUDV_Use_%d_1.png", i + 1), toppings[i], 0.5f);
  CupCake_Plate->setVisible(false);
  CupCake->setVisible(false);
  for (Sprite* t : Topping) t->setVisible(false);

  Game_Machine = addButton(c, "LS_Game_Machine.png", Vec2(3143, 342));
  Game_Drop = addButton(c, "BT_Done.png", Vec2(3143, 342));
  JoyStick_Back = addButton(c, "LS_Game_Machine_JoyStick_Back.png", Vec2(3052, 304));
  JoyStick = addButton(c, "LS_Game_Machine_JoyStick.png", Vec2(3052, 304));
  Pink_Btn = addButton(c, "LS_Game_Machine_Pink_Btn.png", Vec2(3104, 278));
  Jug_Back = addButton(c, "LS_Water_Jug_Back.png", Vec2(2914, 160), 0.8f);
  Jug_Water = addSprite(c, "LS_Water_Jug_Water.png", Vec2(2930.01f, 124), 0);
  Jug_Front = addButton(c, "LS_Water_Jug_Up.png", Vec2(2914, 160), 0.8f);
  Water_Tap = addButton(c, "LS_WaterTap_Off.png", Vec2(2927, 167), 0.8f);
  Bottle_Back = addButton(c, "LS_WaterBottle_Back.png", Vec2(2905, 281), 0.8f);
  Bottle_Water = addButton(c, "LS_WaterBottle_Water.png", Vec2(2905, 281), 0.8f);
  Bottle_Front = addButton(c, "LS_WaterBottle_Up.png", Vec2(2905, 281), 0.8f);

  for (int i = 0; i < 4; ++i) {
    Trash[i] = addButton(c, numbered("LS_Trash_Object_%d.png", i + 1), kTrashHome[i], 0.6f);
    Trash[i]->setTag(i + 1);
    Trash[i]->setTouchHandler([this](Button* b, TouchPhase p) { onTrash(b, p); });
    Scale_In_out(Trash[i], 0, -1);
  }
  Dustbin = addButton(c, "LS_Dustbin_back.png", Vec2(143, -427), 0.6f);
  Dustbin->setName("CLOSE");
  for (int i = 0; i < 4; ++i) {
    Dustbin_Copy[i] = addSprite(Dustbin, numbered("LS_Trash_Object_%d.png", i + 1), Vec2(157.33f, 502));
    Dustbin_Copy[i]->setVisible(false);
  }
  Size bin = Dustbin->contentSize();
  Dustbin_Front = addSprite(Dustbin, "LS_Dustbin_Front.png", Vec2(bin.width / 2, bin.height / 2));

  // The drop zones are never drawn: only their boxes are used, as targets for the cat.
  for (Button* zone : {Dentist_Drop, Makeup_Drop, NailArt_Drop, Dressup_Drop, Sofa_Drop, Oven_Drop, Game_Drop})
    zone->setVisible(false);

  // Effects that live on furniture.
  Mirror_Sparkle = addEffect(Makeup_Table, "LS_Mirror_particls.plist", Vec2(164, 195.5f), true);
  Oven_Smoke = addEffect(Oven_Door, "LS_Ovan_Smoke_Particls.plist", Vec2(126.5f, 105), true, 1, -1);
  Toilet_Dust = addEffect(Toilet_Lid, "LS_ToiletDust_particls.plist", Vec2(118.5f, 115.5f), true);
}

void LevelScreen::buildCat() {
  Pet_Rig_Style style;
  style.bodyIsButton = true;
  style.buttonBodyFile = "CDRSV_Body_With_Hair11.png";
  style.bodyPos = Vec2(931, 102);
  style.bodyScale = 0.5f;
  style.bodyZ = 2;
  style.eyeball = style.eyelash = style.eyebrow = false;
  style.dirt = false;
  style.addExtras = [this](Pet_Rig& rig) {
    struct Slot {
      Node* parent;
      int z;
      Vec2 pos;
      float scale;
      const char* image;
    };
    const Slot makeup[5] = {
        {rig.Face, -1, {161.1f, 144}, 0.5f, "CMKPV_Use_Item_1_1.png"},
        {rig.Face, 0, {166.1f, 220}, 0.5f, "CMKPV_Use_Item_2_1.png"},
        {rig.Face, 0, {164.1f, 154}, 0.5f, "CMKPV_Use_Item_3_1.png"},
        {rig.Face, 0, {162.1f, 174}, 0.5f, ""},
        {rig.Face, 0, {268.1f, 60}, 0.5f, ""},
    };
    for (int i = 0; i < 5; ++i) Makeup_Slot[i] = addSprite(makeup[i].parent, makeup[i].image, makeup[i].pos, makeup[i].scale, makeup[i].z);
    // The lashes close with the eyes: they take the eyelash's place in the blink.
    rig.Eyelash = Makeup_Slot[2];
    const Vec2 dress[5] = {{129.5f, 58}, {57.5f, 64}, {0, 0}, {59.5f, 378}, {41.5f, 238}};
    for (int i = 0; i < 5; ++i)
      if (i != 2) Dressup_Slot[i] = addSprite(rig.Body, "", dress[i]);
    Whole_Leg_Back = addSprite(rig.Body, "CDRSV_Leg_Back.png", Vec2(99.5f, 26), 1, -1);
    Whole_Leg_Front = addSprite(rig.Body, "CDRSV_Leg_Front.png", Vec2(145.5f, 14));
    Whole_Leg_Back->setVisible(false);
    Whole_Leg_Front->setVisible(false);
  };
  Create_Charcter(Cat, Content, style);

  Sleep_Effect = addEffect(Cat.Body, "LS_Sleeping_Particls.plist", Vec2(51.5f, 272), false, 2);
  // The wish bubble rides on the body; its name is its state.
  auto bubble = Button::create("");
  bubble->setPressZoom(0);
  bubble->setPosition(67.5f, 380);
  bubble->setAnchor(Vec2(0, 0));
  bubble->setScale(1.5f);
  bubble->setName("CLOSE");
  Cat.Body->addChild(bubble.get());
  Think_Bubble = bubble.get();

  Selection_Sparkle = addEffect(Content, "LS_Selection_particls.plist", Vec2(), false, 1, 3);
}

void LevelScreen::buildMiniGameBoard() {
  MiniGame_Dimmer = addSprite(this, "Black_Screen.png", Vec2(568, 320), 1.5f, 2);
  MiniGame_Dimmer->setOpacity(0);
  MiniGame_Board = addSprite(this, "LS_MiniGame_Popup.png", Vec2(568, 320), 0, 2);
  addSprite(MiniGame_Board, "LS_MP_JigsawPanel.png", Vec2(195.5f, 217.5f));
  addSprite(MiniGame_Board, "LS_MP_MatchPanel.png", Vec2(476.5f, 217.5f));
  addSprite(MiniGame_Board, "LS_MP_Dog.png", Vec2(105.5f, 137.5f));
  addSprite(MiniGame_Board, "LS_MP_kitty.png", Vec2(557.5f, 137.5f));
  auto play1 = MenuItem::create("LS_MP_PLAY.png", "LS_MP_PLAY.png", [this](MenuItem* m) { MiniGame1_Button_Click(m); });
  auto play2 = MenuItem::create("LS_MP_PLAY.png", "LS_MP_PLAY.png", [this](MenuItem* m) { MiniGame2_Button_Click(m); });
  auto close = MenuItem::create("BT_CLOSE.png", "BT_CLOSE.png", [this](MenuItem* m) { Close_Button_Click(m); });
  play1->setPosition(-371.5f, -236.5f);
  play2->setPosition(-86.5f, -236.5f);
  close->setPosition(72.5f, 91.5f);
  MiniGame1_Btn = play1.get();
  MiniGame2_Btn = play2.get();
  MiniGame_Close = close.get();
  auto menu = Menu::create({MiniGame1_Btn, MiniGame2_Btn, MiniGame_Close});
  menu->setPosition(568, 320);
  MiniGame_Board->addChild(menu.get());
}

void LevelScreen::buildStichBoard() {
  Stich_Dimmer = addSprite(this, "Black_Screen.png", Vec2(568, 320), 1.5f, 2);
  Stich_Dimmer->setOpacity(0);
  Stich_Panel = addSprite(this, "LS_Sofa_Zoom_Panel.png", Vec2(568, 320), 0, 2);
  Stich_Seam = addSprite(Stich_Panel, "LS_Sofa_Cut_4.png", Vec2(309.34f, 388.5f));
  Stich_Tear = addSprite(Stich_Panel, "LS_Sofa_Cut_3.png", Vec2(309.34f, 388.5f));
  Stich_Cover = addSprite(Stich_Panel, "LS_Sofa_Cut_1.png", Vec2(309.34f, 388.5f));
  Stich_Spot = addSprite(Stich_Panel, "L2_Stiches_Tool_1.png", Vec2(396, 301.84f), 0.8f);
  Stich_Spot->setVisible(false);
  Stich_Needle = addSprite(Stich_Panel, "L2_Stiches_Tool_1.png", Vec2(-1352.33f, 118.5f), 0.6f);
  Stich_Needle->setVisible(false);
  Stich_Iron = addSprite(Stich_Panel, "LS_Iron_Thumb.png", Vec2(-1344, 70.17f));
  Stich_Iron->setVisible(false);
  Stich_Sparkle = addEffect(Stich_Panel, "Tool_Complete_2.plist", kFar, false, 1, 2);
  Stich_InHand = addSprite(Stich_Panel, "", kFar, 1, 2);
  Stich_InHand->setVisible(false);
}

void LevelScreen::applySharedState() {
  const int dirt[3] = {SOFA_DIRT1, SOFA_DIRT2, SOFA_DIRT3};
  for (int i = 0; i < 3; ++i) Stain[i]->setOpacity(dirt[i]);
  const bool trash[4] = {LS_TRASH_SHOW1, LS_TRASH_SHOW2, LS_TRASH_SHOW3, LS_TRASH_SHOW4};
  for (int i = 0; i < 4; ++i) Trash[i]->setVisible(trash[i]);
  if (!LS_STICH_DONE) {
    Sofa_Tear_Lower->setVisible(false);
    Sofa_Tear_Upper->setVisible(false);
  }
  Change_Bath_Texture();
  Change_Dressup_Texure();
  Change_Makeup_Texture();
}

void LevelScreen::Change_Bath_Texture() {
  Bathroom_Floor->setImage(numbered("LS_Bathroom_Floor_%d.png", STORE_FLOOR));
  Bathroom_FrontWall->setImage(numbered("LS_Bathroom_FrontWall_%d.png", STORE_WALL));
  Bathroom_SideWall->setImage(numbered("LS_Bathroom_SideWall_%d.png", STORE_WALL));
  Toilet_Flush->setImage(numbered("BTV_Toilet_Flush_%d.png", STORE_TOILET));
  Toilet_Back->setImage(numbered("BTV_Toilet_Back_%d.png", STORE_TOILET));
  Toilet_Front->setImage(numbered("BTV_Toilet_Front_%d.png", STORE_TOILET));
  Toilet_Lid->setImage(numbered("BTV_Toilet_Open_%d.png", STORE_TOILET));
  setButtonImage(BathTub_Back, numbered("BTV_BathTub_Back_%d.png", STORE_BATHTUB));
  setButtonImage(BathTub_Front, numbered("BTV_BathTub_Front_%d.png", STORE_BATHTUB));
}

void LevelScreen::Change_Dressup_Texure() {
  // Category 3 is never worn in the room.
  const int chosen[5] = {STORE_DRESSUP1, STORE_DRESSUP2, 0, STORE_DRESSUP4, STORE_DRESSUP5};
  for (int i = 0; i < 5; ++i) {
    if (i == 2 || chosen[i] == 0 || !Dressup_Slot[i]) continue;
    Dressup_Slot[i]->setImage(numbered(("CDRSV_Use_Item_" + std::to_string(i + 1) + "_%d.png").c_str(), chosen[i]));
  }
}

void LevelScreen::Change_Makeup_Texture() {
  const int chosen[5] = {STORE_MAKEUP1, STORE_MAKEUP2, STORE_MAKEUP3, STORE_MAKEUP4, STORE_MAKEUP5};
  for (int i = 0; i < 5; ++i) {
    if (chosen[i] == 0) continue;
    Makeup_Slot[i]->setImage(numbered(("CMKPV_Use_Item_" + std::to_string(i + 1) + "_%d.png").c_str(), chosen[i]));
  }
}

void LevelScreen::Change_Cacke_Texure() {
  const int chosen[4] = {STORE_CACK1, STORE_CACK2, STORE_CACK3, STORE_CACK4};
  for (Sprite* s : {CupCake_Plate, CupCake}) {
    s->setVisible(true);
    s->setOpacity(255);
  }
  for (int i = 0; i < 4; ++i) {
    Topping[i]->setVisible(true);
    Topping[i]->setOpacity(255);
    Topping[i]->setImage(numbered(("CUDV_Use_" + std::to_string(i + 1) + "_%d.png").c_str(), chosen[i]));
  }
}

void LevelScreen::Level_Start_Effect() {
  Room_Scroll->scrollToLeft(3.0f, false);
  scheduleOnce(
      [this] {
        Room_Scroll->setEnabled(true);
        Touch_Enable();
      },
      3.0f, "Level_Start_Enable");
  // The bubble is still at its built scale 1.5, so this first opening shows it at full size.
  scheduleOnce([this] { Thinking_Popup_Open_Close(); }, 3.2f, "Level_Start_Bubble");
}

void LevelScreen::ScrollCallback(ScrollView*, ScrollEvent e) {
  auto stopEffects = [this] {
    Oven_Smoke->stopSystem();
    Toilet_Dust->stopSystem();
    Mirror_Sparkle->stopSystem();
  };
  // The view reports the end of an automatic scroll together with the end of the scrolling
  // (in either order); the effects the first brings back must survive the second, or the room
  // would come to rest after its opening pan with the smoke, dust and sparkle all stopped.
  const bool afterAutoEnd = AutoScroll_Just_Ended;
  AutoScroll_Just_Ended = false;
  switch (e) {
    case ScrollEvent::Scrolling:
      stopEffects();
      break;
    case ScrollEvent::ScrollingEnded:
      if (!afterAutoEnd) stopEffects();
      break;
    case ScrollEvent::ContainerMoved:
      stopEffects();
      Content_Offset = Content->position();
      break;
    case ScrollEvent::AutoScrollEnded:
      Oven_Smoke->resetSystem();
      Toilet_Dust->resetSystem();
      Mirror_Sparkle->resetSystem();
      AutoScroll_Just_Ended = true;
      break;
    default:
      break;
  }
}

void LevelScreen::Touch_Enable() {
  Director::instance().events().setEnabled(true);
  // The back button stays silent while the repair board is open; it comes back when it closes.
  if (Back_Menu && !Stich_Open) Back_Menu->setEnabled(true);
}

void LevelScreen::Touch_Disable() {
  Director::instance().events().setEnabled(false);
  if (Back_Menu) Back_Menu->setEnabled(false);
}

void LevelScreen::Tap_Sound() { Audio::instance().playEffect("Sparkle.mp3"); }

void LevelScreen::Trashbin_IN_Out() {
  if (Dustbin->name() == "CLOSE") {
    Dustbin->setName("OPEN");
    Audio::instance().playEffect("PanelIn.mp3");
    Dustbin->setVisible(true);
    Dustbin->runAction(act::easeBackOut(act::moveBy(0.5f, Vec2(0, 500))).get());
  } else {
    Dustbin->setName("CLOSE");
    Audio::instance().playEffect("Tool_Exit.mp3");
    Dustbin->runAction(act::sequence({act::easeBackIn(act::moveBy(0.5f, Vec2(0, -500))), act::hide()}).get());
  }
}

void LevelScreen::Edge_Scroll(const Rect& b) {
  if (b.intersects(box(Left_Sensor)) && !Room_Scroll->isAutoScrolling()) {
    Room_Scroll->stopAutoScroll();
    Room_Scroll->scrollToLeft(7.0f, true);
  } else if (b.intersects(box(Right_Sensor))) {
    bool was = Room_Scroll->isAutoScrolling();
    Room_Scroll->stopAutoScroll();
    if (!was) Room_Scroll->scrollToRight(7.0f, true);
  } else {
    Room_Scroll->stopAutoScroll();
  }
}

void LevelScreen::liftToLayer(Node* n, Vec2 layerPoint) {
  RefPtr<Node> keep(n);
  n->removeFromParent(false);
  n->setPosition(layerPoint);
  addChild(n, 2);
}

void LevelScreen::putBack(Node* n, Vec2 home) {
  // Every drag ends alike: the room scrolls again, by hand only, and the object goes home.
  Room_Scroll->setEnabled(true);
  Room_Scroll->stopAutoScroll();
  n->stopAllActions();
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
  b->runAction(act::delay(1.5f).get());
  Scale_In_out(b, 0, 1);
  (b == Flower_Pot1 ? Pot1_Leaves : Pot2_Leaves)->resetSystem();
}

void LevelScreen::onDrawer(Button* b, TouchPhase phase) {
  if (phase != TouchPhase::Began || Timer_Drawer->numberOfRunningActions() > 0) return;
  Tap_Sound();
  Timer_Drawer->runAction(act::delay(0.2f).get());
  // Table 1 starts open, table 2 closed; the tag flips between -1 and 1.
  int i = 0;
  while (i < 4 && Drawer[i] != b) ++i;
  if (i == 4) return;
  const char* level = (i % 2 == 0) ? "2" : "1";
  bool firstTable = i < 2;
  bool toOne = b->tag() == -1;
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
    int o = s->opacity() - 15;
    if (o < 0) o = 0;
    s->setOpacity(o);
    *dirt[i] = o;
    if (o == 0) {
      Done_Sparkle->setPosition(s->position() + Vec2(0, 10));
      Done_Sparkle->resetSystem();
      Appriciation();
    }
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
      float y = b->position().y;
      float lift = y <= 250 ? 80 : y < 389 ? 90 : y < 390 ? 80 : y < 529 ? 100 : y < 530 ? 80 : 110;
      logf("%0.02f", b->touchMovePosition().y);
      b->setPosition(p + Vec2(0, lift));
      if (!b->boundingBox().intersects(box(Dustbin)) || Dustbin->numberOfRunningActions() > 0 || copy->tag() != -1)
        return;
      copy->setTag(1);
      bool* flags[4] = {&LS_TRASH_SHOW1, &LS_TRASH_SHOW2, &LS_TRASH_SHOW3, &LS_TRASH_SHOW4};
      *flags[n - 1] = false;
      Vec2 bin = Dustbin->position();
      b->runAction(act::sequence({act::moveTo(0.3f, bin + Vec2(0, 100)), act::hide(), act::delay(0.5f),
                                  act::place(kFar)})
                       .get());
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
      if (!Trash_Dragged || Trash_Held != n || copy->numberOfRunningActions() > 0) return;
      Trash_Dragged = false;
      Trash_Held = 0;
      Trashbin_IN_Out();
      putBack(b, kTrashHome[n - 1]);
      break;
  }
}
