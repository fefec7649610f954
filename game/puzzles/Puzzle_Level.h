// The picture select: three pictures to choose the jigsaw from, and the way back to the title.
// A plain layer, without overlay or hand.
#pragma once
#include "engine/Engine.h"

class Puzzle_Level : public eng::Layer {
 public:
  // A new scene named "Puzzle_Level" holding one Puzzle_Level layer.
  static eng::RefPtr<eng::Scene> createScene();
  static eng::RefPtr<Puzzle_Level> create();
  bool init();
  Puzzle_Level();
  const char* className() const override { return "Puzzle_Level"; }

  void Level_ThumbClick(eng::Button* button);
  void Back_Button_Click();
  void Touch_Enable();
  void Touch_Disable();

  eng::Sprite* backdrop = nullptr;
  eng::Sprite* levelTitle = nullptr;
  eng::Button* Level_Btn[3] = {nullptr, nullptr, nullptr};
  eng::MenuItem* backItem = nullptr;
  eng::Menu* backMenu = nullptr;
  eng::ParticleSystem* buttonSparkle = nullptr;
  // A picture or the way back has been taken: nothing else answers, and input stays off.
  bool leavingLevel = false;

 private:
  void onKeyReleased(int code);
  // Input off for good; false when the scene is already on its way out.
  bool startLeaving();
  // Leaves for a new title and lets go of the room that pushed this scene.
  void goToTitle(float fade);

  eng::RefPtr<eng::TouchListener> touchListener_;
  eng::RefPtr<eng::KeyListener> keyListener_;
  eng::Vec2 touchAt_;
  bool settled_ = false;  // the entrance is over: the pictures, the back button and key answer
};
