// The loading screen: the game's first scene (title, turning ring, a play button that leads to
// the title scene) and, on later visits, the stop on the way to an activity while online
// (a short animation, the icon ad, an interstitial, then the activity of Selected_Level).
#pragma once
#include "engine/Engine.h"

class Loading_Screen : public eng::Layer {
 public:
  // A new scene named "Loading_Screen" holding one Loading_Screen layer.
  static eng::RefPtr<eng::Scene> createScene();
  static eng::RefPtr<Loading_Screen> create();
  bool init();
  Loading_Screen();
  const char* className() const override { return "Loading_Screen"; }

  void Enter_Effect();
  void Icon_Show();
  void Replace_Scene();
  void MainScreen_Scene();

  // What a test or a tool asks of the loading screen, whatever its members are: the game's
  // name, the play button and its burst, the ring that fills and the paw on it, the word that
  // cycles, and the frame of the icon ad.
  eng::Sprite* gameName() const { return titleSprite; }
  eng::Sprite* playButton() const { return playBtn; }
  eng::ParticleSystem* playBurst() const { return playParticle; }
  eng::Sprite* ring() const { return loadingBar; }
  eng::Sprite* paw() const { return pawSprite; }
  eng::Sprite* loadingWord() const { return loadingText; }
  eng::Sprite* iconFrame() const { return Icon_Frame; }

 private:
  // Its pictures and state are its own; tests and tools go through the queries above.
  eng::Sprite* backdrop = nullptr;
  eng::Sprite* titleSprite = nullptr;
  eng::Sprite* loadingBarBack = nullptr;
  eng::Sprite* loadingBar = nullptr;
  eng::Sprite* pawBack = nullptr;
  eng::Sprite* pawSprite = nullptr;
  eng::Sprite* loadingText = nullptr;
  eng::Sprite* playBtn = nullptr;
  eng::ParticleSystem* playParticle = nullptr;
  eng::Sprite* Icon_Frame = nullptr;

  bool onTouchBegan(eng::Touch& touch);

  eng::RefPtr<eng::TouchListener> listener_;
  eng::Vec2 touchAt_;
};
