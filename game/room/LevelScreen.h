// The room hub: a 4000-point scrolling house with the furniture that leads to the
// activities, the toys that react in place, and the cat wearing what was chosen.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "game/kit/Pet_Rig.h"

class Hand_Indication;

class LevelScreen : public eng::Layer {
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
  // A board of the room (mini-game, sofa repair) is open.
  bool Board_Open() const;
  // Turns the scroll view (and with it the room's content) back on unless a board is open.
  void Scroll_Enable();
  // The room's tap sound.
  void Tap_Sound();
  void Trashbin_IN_Out();
  // Edge auto-scroll while dragging: `box` is the dragged object's box on the layer.
  void Edge_Scroll(const eng::Rect& box);

  // ---- layer children ----
  eng::Sprite* Timer_Drawer = nullptr;
  eng::Sprite* Timer_Speaker = nullptr;
  eng::Sprite* Timer_Hit = nullptr;
  eng::Sprite* Timer_Rub = nullptr;
  eng::Sprite* Timer_Wipe = nullptr;
  eng::Sprite* Backdrop = nullptr;
  eng::ScrollView* Room_Scroll = nullptr;
  eng::Node* Content = nullptr;  // the scroll view's inner container
  eng::Menu* Back_Menu = nullptr;
  eng::MenuItem* Back_Btn = nullptr;
  eng::Button* Right_Sensor = nullptr;
  eng::Button* Left_Sensor = nullptr;
  eng::Sprite* Night_Curtain = nullptr;

  // ---- content ----
  eng::Sprite* Bathroom_Floor = nullptr;
  eng::Sprite* Bathroom_FrontWall = nullptr;
  eng::Sprite* Bathroom_SideWall = nullptr;
  eng::Button* Carpet = nullptr;
  eng::Sprite* Toilet_Flush = nullptr;
  eng::Sprite* Toilet_Back = nullptr;
  eng::Sprite* Toilet_Front = nullptr;
  eng::Sprite* Toilet_Lid = nullptr;
  eng::Sprite* Tissue_Roll = nullptr;
  eng::Button* BathTub_Back = nullptr;
  eng::Button* BathTub_Front = nullptr;
  eng::Button* Fire_Extinguisher = nullptr;
  eng::Sprite* Fire_Spray = nullptr;
  eng::Button* Dentist_Door = nullptr;
  eng::Button* Dentist_Drop = nullptr;
  eng::Button* Makeup_Table = nullptr;
  eng::Button* Makeup_Drop = nullptr;
  eng::Button* NailArt_Table = nullptr;
  eng::Button* NailArt_Drop = nullptr;
  eng::Button* Flower_Pot1 = nullptr;
  eng::Button* Flower_Pot2 = nullptr;
  eng::ParticleSystem* Pot2_Leaves = nullptr;
  eng::ParticleSystem* Pot1_Leaves = nullptr;
  eng::Button* Dressup_Cupboard = nullptr;
  eng::Button* Dressup_Drop = nullptr;
  eng::Button* Drawer[4] = {};  // table 1 lower, table 1 upper, table 2 lower, table 2 upper
  eng::Button* Speaker = nullptr;
  eng::ParticleSystem* Music_Notes = nullptr;
  eng::Button* Purple_Sofa = nullptr;
  eng::Button* Sofa_Tear_Lower = nullptr;
  eng::Button* Sofa_Tear_Upper = nullptr;
  eng::Button* Orange_Sofa = nullptr;
  eng::Button* Sofa_Drop = nullptr;
  eng::Button* Stain[3] = {};
  eng::Button* Blue_Sofa = nullptr;
  eng::Button* Tissue_Box = nullptr;
  eng::Button* Oven = nullptr;
  eng::Button* Oven_Plate = nullptr;
  eng::Button* Oven_CupCake = nullptr;
  eng::Button* Oven_Door = nullptr;
  eng::Button* Oven_Drop = nullptr;
  eng::Sprite* CupCake_Plate = nullptr;
  eng::Sprite* CupCake = nullptr;
  eng::Sprite* Topping[4] = {};
  eng::Button* Game_Machine = nullptr;
  eng::Button* Game_Drop = nullptr;
  eng::Button* JoyStick_Back = nullptr;
  eng::Button* JoyStick = nullptr;
  eng::Button* Pink_Btn = nullptr;
  eng::Button* Jug_Back = nullptr;
  eng::Sprite* Jug_Water = nullptr;
  eng::Button* Jug_Front = nullptr;
  eng::Button* Water_Tap = nullptr;
  eng::Button* Bottle_Back = nullptr;
  eng::Button* Bottle_Water = nullptr;
  eng::Button* Bottle_Front = nullptr;
  eng::Button* Trash[4] = {};
  eng::Button* Dustbin = nullptr;
  eng::Sprite* Dustbin_Copy[4] = {};
  eng::Sprite* Dustbin_Front = nullptr;
  eng::ParticleSystem* Selection_Sparkle = nullptr;
  eng::ParticleSystem* Done_Sparkle = nullptr;
  eng::ParticleSystem* Mirror_Sparkle = nullptr;
  eng::ParticleSystem* Oven_Smoke = nullptr;
  eng::ParticleSystem* Toilet_Dust = nullptr;
  eng::ParticleSystem* Sleep_Effect = nullptr;

  // ---- the cat ----
  Pet_Rig Cat;
  eng::Sprite* Makeup_Slot[5] = {};
  eng::Sprite* Dressup_Slot[5] = {};  // index 2 (category 3) stays empty in the room
  eng::Sprite* Whole_Leg_Back = nullptr;
  eng::Sprite* Whole_Leg_Front = nullptr;
  eng::Button* Think_Bubble = nullptr;

  // ---- mini-game board ----
  eng::Sprite* MiniGame_Dimmer = nullptr;
  eng::Sprite* MiniGame_Board = nullptr;
  eng::MenuItem* MiniGame1_Btn = nullptr;
  eng::MenuItem* MiniGame2_Btn = nullptr;
  eng::MenuItem* MiniGame_Close = nullptr;

  // ---- sofa repair board ----
  eng::Sprite* Stich_Dimmer = nullptr;
  eng::Sprite* Stich_Panel = nullptr;
  eng::Sprite* Stich_Seam = nullptr;
  eng::Sprite* Stich_Tear = nullptr;
  eng::Sprite* Stich_Cover = nullptr;
  eng::Sprite* Stich_Spot = nullptr;
  eng::Sprite* Stich_Needle = nullptr;
  eng::Sprite* Stich_Iron = nullptr;
  eng::ParticleSystem* Stich_Sparkle = nullptr;
  eng::Sprite* Stich_InHand = nullptr;

  // ---- wishes and navigation (LevelScreen_Wishes.cpp) ----
  struct Wish {
    int number;
    eng::Button* furniture;  // marked busy while the wish runs
    int level;               // the Selected_Level it leads to; 0 for none
    bool curtain;            // fulfilled behind the night curtain
    eng::Vec2 spot;          // where the cat stands, in the content
    int scroll;              // the curtain's scroll position, percent
  };
  std::vector<Wish> Wishes;
  const Wish* wishFor(int wish) const;
  // The wish at the cursor (0 before the list is filled).
  int currentWish() const;
  void generateRandom(int count);
  int getNum(std::vector<int>& candidates);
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
  void Charcter_Click(eng::Button* b, eng::TouchPhase phase);
  void Check_Level_Call();
  // The room's two boards open and close alike: the board scales with a back ease, the dimmer
  // fades, and input comes back when the dimmer is done (after `then` on the way out).
  void Board_In(eng::Node* board, eng::Node* dimmer, float scale, std::function<void()> then);
  void Board_Out(eng::Node* board, eng::Node* dimmer, std::function<void()> then);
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

  // ---- member state ----
  Hand_Indication* Hand = nullptr;  // the room's own hand; LS_Hand points at it once it shows
  bool Shown = false;               // it has entered once
  std::vector<int> Wish_List;
  int Wish_Cursor = 0;
  eng::Vec2 Content_Offset;
  unsigned Notes_Sound_Id = 0, Spray_Sound_Id = 0, Eat_Sound_Id = 0, Wipe_Sound_Id = 0;
  bool Extinguisher_Dragged = false, Trash_Dragged = false, Tissue_Dragged = false;
  bool Cat_AutoScroll = false, MiniGame_Open = false, Stich_Open = false, Stich_Touch = false;
  int Stich_Step = 0, Stich_Count = 0;
  int Trash_Held = 0;  // 1..4 while a trash object is dragged
  bool AutoScroll_Just_Ended = false;  // the last scroll event was the end of an automatic scroll
  bool Cat_Carried = false;            // a carry began and has not ended
  bool MiniGame_Picked = false;        // a board button was tapped; the board takes no more until it closes

 private:
  void buildContent();
  void buildCat();
  void buildMiniGameBoard();
  void buildStichBoard();
  void applySharedState();
  // Moves a content object onto the layer at a layer point (z 2), keeping it alive.
  void liftToLayer(eng::Node* n, eng::Vec2 layerPoint);
  // Ends a drag: the scroll view is enabled with its auto-scroll stopped, the object stops
  // its actions and returns to the content at `home`.
  void putBack(eng::Node* n, eng::Vec2 home);
  eng::Vec2 toLayer(eng::Vec2 designPoint) const;

  void onExtinguisher(eng::Button* b, eng::TouchPhase phase);
  void onFlowerPot(eng::Button* b, eng::TouchPhase phase);
  void onDrawer(eng::Button* b, eng::TouchPhase phase);
  void onSpeaker(eng::Button* b, eng::TouchPhase phase);
  void onTissue(eng::Button* b, eng::TouchPhase phase);
  void onTrash(eng::Button* b, eng::TouchPhase phase);
  void wipeStains();

  // Wishes (LevelScreen_Wishes.cpp).
  void buildWishes();
  void runOnCat(std::vector<eng::RefPtr<eng::Action>> steps);
  void Place_Cat(eng::Vec2 spot);
  void Sparkle_At(eng::Vec2 p);
  // Sets Selected_Level and schedules Replace_Scene 0.2 s later.
  void Leave_For(int level);
  void Finish_Wish(eng::Node* furniture, bool openFirst);
  void Wish_Return(int wish, bool fromBubble);
  void Wish_Outcome(int wish);
  void Cake_Return();
  void Water_Return();
  void Sleep_Outcome();
  void Sofa_Sleep();
  // Makes the cat busy for a flow (ending a carry in progress without a drop); false when a
  // flow has it already.
  bool beginFlow();
  // Marks the wish busy; false when another flow has the cat.
  bool Direct_Tap(int wish, bool toggleNow);
  void Direct_Activity(int wish);
  bool MiniGame_Takes_Tap() const;
  void MiniGame_Play(eng::MenuItem* item, int level);
  // Stops what the room still had pending before it goes.
  void Leave_Room();
  bool Room_On_Top() const;

  // The repair board (LevelScreen_Repair.cpp).
  eng::Vec2 Panel_To_Layer(eng::Vec2 panelPoint) const;
  void Hide_Marks();
  void Stich_Sparkle_At(eng::Vec2 panelPoint);
  void Stich_Pick(const std::string& image, float scale, eng::Vec2 panelPoint);
  bool Stich_Began(const eng::Touch& t);
  void Stich_Moved(const eng::Touch& t);
  void Stich_Ended(const eng::Touch& t);
  void Sew_Stitch();
  void Stich_Finish();

  eng::RefPtr<eng::TouchListener> touchListener_;
  eng::RefPtr<eng::KeyListener> keyListener_;
};
