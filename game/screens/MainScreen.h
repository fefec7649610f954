// The title scene: the dancing title, the two blinking pets, and the play, more-games and
// privacy buttons. It carries the settings overlay (MS_STN), whose Yes ends the application.
#pragma once
#include <vector>

#include "engine/Engine.h"

class MainScreen : public eng::Layer {
 public:
  // A new scene named "MainScreen" holding one MainScreen layer. The scene is returned
  // unowned (reference count 0): the Director (or the first RefPtr) adopts it.
  static eng::RefPtr<eng::Scene> createScene();
  static eng::RefPtr<MainScreen> create();
  bool init();
  MainScreen();
  ~MainScreen() override;
  const char* className() const override { return "MainScreen"; }

  void Enter_Effect();
  void Touch_Enable();
  void Touch_Disable();
  void Touch_Duration(float seconds);
  void Tap_Sound();

  eng::Sprite* BG = nullptr;
  eng::Sprite* Title = nullptr;
  eng::Sprite* Play_Btn = nullptr;
  eng::Sprite* Char_1 = nullptr;
  eng::Sprite* Char_2 = nullptr;
  eng::Sprite* More_Btn = nullptr;
  eng::Sprite* Privacy_Btn = nullptr;
  eng::ParticleSystem* Play_Particle = nullptr;
  // Eye parts of each pet (children of the pet).
  eng::Sprite* Char_1_Eyewhite = nullptr;
  eng::Sprite* Char_1_Eyeball = nullptr;
  eng::Sprite* Char_1_Eyelash = nullptr;
  eng::Sprite* Char_1_Eyeblink = nullptr;
  eng::Sprite* Char_2_Eyewhite = nullptr;
  eng::Sprite* Char_2_Eyeball = nullptr;
  eng::Sprite* Char_2_Eyelash = nullptr;
  eng::Sprite* Char_2_Eyeblink = nullptr;
  // The scene's own touch listener; Touch_Enable / Touch_Disable switch it.
  eng::MultiTouchListener* Touch_Listener = nullptr;
  // The room, built at the play tap so its pictures decode and upload during the press and
  // the pause; it does nothing until it shows. Dropped with the title if it never does.
  eng::RefPtr<eng::Scene> Next_Room;
  // On in the game; off builds the room when it is asked for (for measuring what this saves).
  static bool Build_Room_Ahead;

  void cleanup() override;

 private:
  void onTouchesBegan(const std::vector<eng::Touch*>& touches);
  void Open_Privacy_Policy();
  void Go_To_Room();
  void Build_Next_Room();
  void Drop_Next_Room();

  eng::RefPtr<eng::MultiTouchListener> listener_;
};
