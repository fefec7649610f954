// Find-the-cat: the cat pops up behind the furniture at one of eight spots for 2.5 s at a
// time; five finds end the game. A help popup explains it at the start.
#pragma once
#include <vector>

#include "game/kit/Activity_View.h"

class MiniGame2_View : public Activity_View {
 public:
  static constexpr int kSpots = 8;
  static constexpr int kFinds = 5;

  MiniGame2_View();
  static const Activity_Config& activityConfig();
  static eng::RefPtr<MiniGame2_View> create();
  static eng::RefPtr<eng::Scene> createScene();
  static eng::Vec2 Spot(int s);  // 1..8

  void Enter_Effect() override;
  void Tool_Indication() override;
  void View_Done() override;
  void CallNextLevel();
  void HideCharcter();
  void Open_HelpPopup();
  void Close_HelpPopup();
  void CloseClick();
  // A scene that leaves while its popup holds input off gives input back (the re-enable
  // would otherwise die with the scene and leave the room deaf).
  void onExit() override;

  eng::Sprite* BG = nullptr;
  eng::Sprite* Score_Panel = nullptr;
  eng::Label* Find_Label = nullptr;
  eng::Sprite* Cat = nullptr;
  eng::Sprite* Cat_Eyewhite = nullptr;
  eng::Sprite* Cat_Eyeball = nullptr;
  eng::Sprite* Cat_Eyelash = nullptr;
  eng::Sprite* Cat_Eyeblink = nullptr;
  eng::Sprite* Help_Btn = nullptr;
  eng::Sprite* Help_Black = nullptr;
  eng::Sprite* Help_Popup = nullptr;
  eng::MenuItem* Help_Close = nullptr;

  int Find_Count = 0;
  int Current_Spot = 0;
  std::vector<int> Used_Spots;  // since the last reset
  unsigned Meow_Id = 0;
  // The fifth find is confirmed: the help button stays off from here on.
  bool Game_Done = false;
  // From the help's opening to the end of its closing: the scene answers no touch.
  bool Help_Shown = false;

 protected:
  void buildContent() override;
  void touchBegan(eng::Vec2 p, const eng::Touch& t) override;
  bool Props_Busy() const override;

 private:
  bool Popup_Animating() const;
  bool Overlay_Board_Open() const;
  void Popup_Input_Off();
  void Popup_Input_On();
  bool popupHoldsInput_ = false;
};
