// Find-the-cat: the cat pops up behind the furniture at one of eight spots for 2.5 s at a
// time; five finds end the game. A help popup explains it at the start.
#pragma once
#include <vector>

#include "game/kit/Activity_View.h"

class MiniGame2_View : public ActivityView {
 public:
  static constexpr int kSpots = 8;
  static constexpr int kFinds = 5;

  MiniGame2_View();
  static const ActivityConfig& activityConfig();
  static eng::RefPtr<MiniGame2_View> create();
  static eng::RefPtr<eng::Scene> createScene();
  static eng::Vec2 spotAt(int s);  // 1..8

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

  // What a test or a tool asks of the game: the cat, the spot it is at (1..8), the finds so
  // far (a test may start the game further on), and whether the fifth find is confirmed.
  eng::Sprite* cat() const { return hiddenCat; }
  int spot() const { return currentSpot; }
  int finds() const { return findCount; }
  void setFinds(int n) { findCount = n; }
  bool done() const { return gameDone; }

 protected:
  void buildContent() override;
  void touchBegan(eng::Vec2 p, const eng::Touch& t) override;
  bool propsBusy() const override;

 private:
  // Its pictures and state are its own; tests and tools go through the queries above.
  eng::Sprite* backdrop = nullptr;
  eng::Sprite* scorePanel = nullptr;
  eng::Label* findLabel = nullptr;
  eng::Sprite* hiddenCat = nullptr;
  eng::Sprite* catEyewhite = nullptr;
  eng::Sprite* catEyeball = nullptr;
  eng::Sprite* catEyelash = nullptr;
  eng::Sprite* catEyeblink = nullptr;
  eng::Sprite* helpBtn = nullptr;
  eng::Sprite* helpBlack = nullptr;
  eng::Sprite* helpPopup = nullptr;
  eng::MenuItem* helpClose = nullptr;

  int findCount = 0;
  int currentSpot = 0;
  std::vector<int> usedSpots;  // since the last reset
  unsigned meowId = 0;
  // The fifth find is confirmed: the help button stays off from here on.
  bool gameDone = false;
  // From the help's opening to the end of its closing: the scene answers no touch.
  bool helpShown = false;

  bool popupAnimating() const;
  bool overlayBoardOpen() const;
  void popupInputOff();
  void popupInputOn();
  bool popupHoldsInput_ = false;
};
