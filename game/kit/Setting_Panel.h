// The settings overlay every activity scene and the title carry: settings and exit boards,
// the icon-ad frame, and the completion call that pops a finished activity.
#pragma once
#include "engine/Engine.h"

class Setting_Panel : public eng::Layer {
 public:
  static eng::RefPtr<Setting_Panel> create();
  bool init();
  Setting_Panel();
  ~Setting_Panel() override;
  const char* className() const override { return "Setting_Panel"; }

  void Show_All_Btn();
  void Hide_All_Btn();
  void Icon_Show();
  void Icon_Hide();
  void Hide_box_Icon();
  void Open_Setting_Popup();
  void Close_Setting_Popup();
  void Open_Exit_Popup();
  void Close_Exit_Popup();
  void YesClick();
  void NoClick();
  void MoreApp();
  void Replace_Sceen();
  void Level_Complete_Call();
  void Tap_Sound();
  void Touch_Enable();
  void Touch_Disable();
  void Touch_Duration(float seconds);

  // Members, in declaration order (plain pointers; the scene graph owns the nodes).
  eng::Sprite* Setting_Black = nullptr;
  eng::Sprite* Key_Guard = nullptr;
  eng::Sprite* Home_Btn = nullptr;
  eng::Sprite* Level_Btn = nullptr;
  eng::Sprite* Resume_Btn = nullptr;
  eng::Sprite* Music_Btn = nullptr;
  eng::Sprite* Sound_Btn = nullptr;
  eng::Sprite* Close_Btn = nullptr;
  eng::Sprite* Setting_Btn = nullptr;
  eng::Sprite* Setting_Board = nullptr;
  eng::Sprite* Icon_Frame = nullptr;
  eng::Sprite* Exit_Black = nullptr;
  eng::Sprite* Exit_Board = nullptr;
  eng::MenuItem* Yes_Item = nullptr;
  eng::MenuItem* No_Item = nullptr;
  eng::MenuItem* More_Item = nullptr;
  eng::Menu* Exit_Menu = nullptr;
  eng::Layer* Panel_Layer = nullptr;
  int Setting_Pos[2] = {0, 0};
  int Level_Offset[2] = {0, 0};
  int Setting_Open = 0;
  int Exit_Open = 0;
  eng::Vec2 Icon_Pos;
  eng::MultiTouchListener* Touch_Listener = nullptr;

  // Yes or home was tapped: the overlay's scene is on its way out; its boards no longer hold
  // the screen and none opens again.
  bool isLeaving() const { return Leaving_; }
  // Whether a touch that begins at this design point is the overlay's: on its corner buttons,
  // or anywhere while a board holds the screen.
  bool holdsTouch(eng::Vec2 world) const;
  void onExit() override;

 private:
  void Create_Setting_Popup();
  void ExitPopup();
  void onTouchesBegan(const std::vector<eng::Touch*>& touches);
  void onKeyReleased(int code);
  bool mayOpenBoard() const;
  bool settingHoldsScreen() const;
  bool exitHoldsScreen() const;
  void pulse(eng::Node* button);
  bool boardHit(eng::Node* button, eng::Vec2 world) const;
  void boardIn(eng::Sprite* board, eng::Sprite* black);

  eng::RefPtr<eng::TouchListener> guardListener_;
  eng::RefPtr<eng::MultiTouchListener> touchListener_;
  eng::RefPtr<eng::KeyListener> keyListener_;
  bool Leaving_ = false;
  bool exitPending_ = false;  // the room button's pulse runs; the exit board opens at its end
};
