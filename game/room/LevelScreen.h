// The room hub: a 4000-point scrolling house with the furniture that leads to the
// activities, the toys that react in place, and the cat wearing what was chosen.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "game/kit/Pet_Rig.h"
#include "game/room/CatCarry.h"
#include "game/room/MiniGameBoard.h"
#include "game/room/RepairBoard.h"
#include "game/room/RoomToys.h"
#include "game/room/WishBubble.h"

class Hand_Indication;

class LevelScreen : public eng::Layer {
  // The room's parts reach what they share with it.
  friend class room::CatCarry;
  friend class room::MiniGameBoard;
  friend class room::RepairBoard;
  friend class room::RoomToys;

 public:
  static eng::RefPtr<eng::Scene> createScene();
  static eng::RefPtr<LevelScreen> create();
  bool init();
  // The first time the room shows: the routing state, the host, the sound and the wish draw.
  void onEnter() override;
  LevelScreen();
  ~LevelScreen() override;
  const char* className() const override { return "LevelScreen"; }

  // ---- decor from the shared state ----
  void Change_Bath_Texture();
  void Change_Dressup_Texure();
  void Change_Makeup_Texture();
  void Change_Cacke_Texure();

  void Level_Start_Effect();
  void ScrollCallback(eng::ScrollView* view, eng::ScrollEvent e);
  void Touch_Enable();
  void Touch_Disable();
  // The room's tap sound.
  void Tap_Sound();
  void Trashbin_IN_Out() { toys_.toggleDustbin(); }

  // ---- wishes and navigation (LevelScreen_Wishes.cpp) ----
  // The wishes and the bubble, a part the room owns.
  room::WishBubble& wishes() { return wishes_; }
  const room::WishBubble& wishes() const { return wishes_; }
  void generateRandom(int count) { wishes_.generateRandom(count); }
  int getNum(std::vector<int>& candidates) { return wishes_.getNum(candidates); }
  void Thinking_Popup_Open_Close();
  void Thinking_Popup_Click(eng::Button* b, eng::TouchPhase phase);
  void BathView_Click();
  void DentistView_Click();
  void MakeupView_Click();
  void NailArtView_Click();
  void DressupView_Click();
  void CackeMakingView_Click();
  void WaterDrinkView_Click();
  void SleepingView_Click();
  void MiniGameView_Click();
  // Carrying the cat, a part the room owns.
  const room::CatCarry& carry() const { return carry_; }
  void Charcter_Click(eng::Button* b, eng::TouchPhase phase) { carry_.touch(b, phase); }
  void Check_Level_Call() { carry_.drop(); }
  // ---- the mini-game board (LevelScreen_MiniGame.cpp) ----
  void Open_MiniGamePopup();
  void Close_MiniGamePopup();
  void MiniGame1_Button_Click(eng::MenuItem* item);
  void MiniGame2_Button_Click(eng::MenuItem* item);
  void Close_Button_Click(eng::MenuItem* item);
  void Replace_Scene();
  void Back_Button_Click(eng::MenuItem* item);
  void onKeyReleased(int code);

  // ---- the sofa repair board (LevelScreen_Repair.cpp) ----
  void StichView_Click(eng::Button* b, eng::TouchPhase phase);
  void Open_StichPopup();
  void Close_StichPopup();

  // The toys, a part the room owns.
  const room::RoomToys& toys() const { return toys_; }

  // ---- where things stand, for checks from outside the scene (the driver's monkey) ----
  // The cat is in the scroll content, where it lives unless a finger carries it.
  bool catInContent() const;
  // The cat's box in design points on the screen.
  eng::Rect catOnScreen() const;
  // The first toy a finger can carry (the extinguisher, the tissue, a piece of trash) that is
  // neither at home nor in a hand, named; "" when every one is.
  std::string toyAway() const { return toys_.away(); }
  // The room's scroll view follows a finger.
  bool viewDragging() const { return roomScroll && roomScroll->isDragging(); }

 private:
  // ---- layer children ----
  eng::Sprite* backdrop = nullptr;
  eng::ScrollView* roomScroll = nullptr;
  eng::Node* roomContent = nullptr;  // the scroll view's inner container
  eng::Menu* backMenu = nullptr;
  eng::MenuItem* backBtn = nullptr;
  eng::Button* rightSensor = nullptr;
  eng::Button* leftSensor = nullptr;
  eng::Sprite* nightCurtain = nullptr;

  // ---- content ----
  eng::Sprite* bathroomFloor = nullptr;
  eng::Sprite* bathroomFrontWall = nullptr;
  eng::Sprite* bathroomSideWall = nullptr;
  eng::Button* roomCarpet = nullptr;
  eng::Sprite* toiletFlush = nullptr;
  eng::Sprite* toiletBack = nullptr;
  eng::Sprite* toiletFront = nullptr;
  eng::Sprite* toiletLid = nullptr;
  eng::Sprite* tissueRoll = nullptr;
  eng::Button* bathTubBack = nullptr;
  eng::Button* bathTubFront = nullptr;
  eng::Button* dentistDoor = nullptr;
  eng::Button* dentistDrop = nullptr;
  eng::Button* makeupTable = nullptr;
  eng::Button* makeupDrop = nullptr;
  eng::Button* nailArtTable = nullptr;
  eng::Button* nailArtDrop = nullptr;
  eng::Button* dressupCupboard = nullptr;
  eng::Button* dressupDrop = nullptr;
  eng::Button* purpleSofa = nullptr;
  eng::Button* sofaTearLower = nullptr;
  eng::Button* sofaTearUpper = nullptr;
  eng::Button* orangeSofa = nullptr;
  eng::Button* sofaDrop = nullptr;
  eng::Button* blueSofa = nullptr;
  eng::Button* kitchenOven = nullptr;
  eng::Button* ovenPlate = nullptr;
  eng::Button* ovenCupCake = nullptr;
  eng::Button* ovenDoor = nullptr;
  eng::Button* ovenDrop = nullptr;
  eng::Sprite* cupCakePlate = nullptr;
  eng::Sprite* cupcakeOnPlate = nullptr;
  eng::Sprite* cupcakeTopping[4] = {};
  eng::Button* gameMachine = nullptr;
  eng::Button* gameDrop = nullptr;
  eng::Button* joyStickBack = nullptr;
  eng::Button* joyStick = nullptr;
  eng::Button* pinkBtn = nullptr;
  eng::Button* jugBack = nullptr;
  eng::Sprite* jugWater = nullptr;
  eng::Button* jugFront = nullptr;
  eng::Button* waterTap = nullptr;
  eng::Button* bottleBack = nullptr;
  eng::Button* bottleWater = nullptr;
  eng::Button* bottleFront = nullptr;
  eng::ParticleSystem* selectionSparkle = nullptr;
  eng::ParticleSystem* doneSparkle = nullptr;
  eng::ParticleSystem* mirrorSparkle = nullptr;
  eng::ParticleSystem* ovenSmoke = nullptr;
  eng::ParticleSystem* toiletDust = nullptr;
  eng::ParticleSystem* sleepEffect = nullptr;

  // ---- the cat ----
  PetRig catRig;
  eng::Sprite* makeupSlot[5] = {};
  eng::Sprite* dressupSlot[5] = {};  // index 2 (category 3) stays empty in the room
  eng::Sprite* wholeLegBack = nullptr;
  eng::Sprite* wholeLegFront = nullptr;

  // ---- member state ----
  Hand_Indication* ownHand = nullptr;  // the room's own hand; LS_Hand points at it once it shows
  bool enteredOnce = false;               // it has entered once
  eng::Vec2 contentOffset;
  // The rub sound's id is shared: the tissue's wipe and the repair board's iron both play it.
  unsigned eatSoundId = 0, wipeSoundId = 0;
  bool autoScrollJustEnded = false;  // the last scroll event was the end of an automatic scroll

  // What the parts share with the room.
  // A board of the room (mini-game, sofa repair) is open.
  bool boardOpen() const;
  // Turns the scroll view (and with it the room's content) back on unless a board is open.
  void scrollEnable();
  // Edge auto-scroll while dragging: `box` is the dragged object's box on the layer.
  void edgeScroll(const eng::Rect& box);
  // The room's two boards open and close alike: the board scales with a back ease, the dimmer
  // fades, and input comes back when the dimmer is done (after `then` on the way out).
  void boardIn(eng::Node* board, eng::Node* dimmer, float scale, std::function<void()> then);
  void boardOut(eng::Node* board, eng::Node* dimmer, std::function<void()> then);

  void buildContent();
  void buildCat();
  void applySharedState();
  // Moves a content object onto the layer at a layer point (z 2), keeping it alive.
  void liftToLayer(eng::Node* n, eng::Vec2 layerPoint);
  eng::Vec2 toLayer(eng::Vec2 designPoint) const;

  // Wishes (LevelScreen_Wishes.cpp).
  void buildWishes();
  void runOnCat(std::vector<eng::RefPtr<eng::Action>> steps);
  void placeCat(eng::Vec2 spot);
  void sparkleAt(eng::Vec2 p);
  // Sets Selected_Level and schedules Replace_Scene 0.2 s later.
  void leaveFor(int level);
  void finishWish(eng::Node* furniture, bool openFirst);
  void wishReturn(int wish, bool fromBubble);
  void wishOutcome(int wish);
  void cakeReturn();
  void waterReturn();
  void sleepOutcome();
  void sofaSleep();
  // Makes the cat busy for a flow (ending a carry in progress without a drop); false when a
  // flow has it already.
  bool beginFlow();
  // Marks the wish busy; false when another flow has the cat.
  bool directTap(int wish, bool toggleNow);
  void directActivity(int wish);
  // Stops what the room still had pending before it goes.
  void leaveRoom();
  bool roomOnTop() const;

  // The parts.
  room::WishBubble wishes_;
  room::CatCarry carry_{*this};
  room::RoomToys toys_{*this};
  room::MiniGameBoard miniGameBoard{*this};
  room::RepairBoard repairBoard{*this};
  eng::RefPtr<eng::TouchListener> touchListener_;
  eng::RefPtr<eng::KeyListener> keyListener_;
  bool leaving_ = false;  // the back button or key: the title is on its way
};
