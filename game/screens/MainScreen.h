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

  // What a test or a tool asks of the title, whatever its members are: its three buttons, the
  // game's name, the two pets (1 the cat, 2 the puppy) with their eyes, the play button's
  // burst, whether it takes touches, and the room built ahead of a tap on play.
  eng::Sprite* playButton() const { return playBtn; }
  eng::Sprite* moreButton() const { return moreBtn; }
  eng::Sprite* privacyButton() const { return privacyBtn; }
  eng::Sprite* gameName() const { return titleSprite; }
  eng::Sprite* pet(int which) const { return which == 1 ? char1 : char2; }
  eng::Sprite* eyeball(int which) const { return which == 1 ? char1Eyeball : char2Eyeball; }
  eng::Sprite* eyelash(int which) const { return which == 1 ? char1Eyelash : char2Eyelash; }
  eng::Sprite* eyeblink(int which) const { return which == 1 ? char1Eyeblink : char2Eyeblink; }
  eng::ParticleSystem* playBurst() const { return playParticle; }
  bool takesTouches() const;
  eng::Scene* roomAhead() const { return nextRoom.get(); }

  // On in the game; off builds the room when it is asked for (for measuring what this saves).
  static bool buildRoomAhead;

  void cleanup() override;

 private:
  eng::Sprite* backdrop = nullptr;
  eng::Sprite* titleSprite = nullptr;
  eng::Sprite* playBtn = nullptr;
  eng::Sprite* char1 = nullptr;
  eng::Sprite* char2 = nullptr;
  eng::Sprite* moreBtn = nullptr;
  eng::Sprite* privacyBtn = nullptr;
  eng::ParticleSystem* playParticle = nullptr;
  // Eye parts of each pet (children of the pet).
  eng::Sprite* char1Eyewhite = nullptr;
  eng::Sprite* char1Eyeball = nullptr;
  eng::Sprite* char1Eyelash = nullptr;
  eng::Sprite* char1Eyeblink = nullptr;
  eng::Sprite* char2Eyewhite = nullptr;
  eng::Sprite* char2Eyeball = nullptr;
  eng::Sprite* char2Eyelash = nullptr;
  eng::Sprite* char2Eyeblink = nullptr;
  // The scene's own touch listener; Touch_Enable / Touch_Disable switch it.
  eng::MultiTouchListener* Touch_Listener = nullptr;
  // The room, built at the play tap so its pictures decode and upload during the press and
  // the pause; it does nothing until it shows. Dropped with the title if it never does.
  eng::RefPtr<eng::Scene> nextRoom;

  void onTouchesBegan(const std::vector<eng::Touch*>& touches);
  void openPrivacyPolicy();
  void goToRoom();
  void buildNextRoom();
  void dropNextRoom();

  eng::RefPtr<eng::MultiTouchListener> listener_;
};
