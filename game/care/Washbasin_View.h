// The washbasin: pushed over the bath at its last step. The child soaps both paws, turns the
// tap on, rinses each paw under the water and turns the tap off; then the scene pops itself.
#pragma once
#include "engine/Engine.h"
#include "game/kit/Activity_View.h"

class Washbasin_View : public Activity_View {
 public:
  Washbasin_View();
  static eng::RefPtr<Washbasin_View> create();
  static eng::RefPtr<eng::Scene> createScene();
  static const Activity_Config& activityConfig();

  eng::Sprite* Background = nullptr;
  eng::Sprite* Cupboard = nullptr;
  eng::Sprite* Washbasin = nullptr;
  eng::Sprite* Mug = nullptr;
  eng::Sprite* Water = nullptr;
  eng::Sprite* Left_Hand = nullptr;
  eng::Sprite* Left_Dirt = nullptr;
  eng::Sprite* Left_Bubbles = nullptr;
  eng::Sprite* Left_Soap = nullptr;
  eng::Sprite* Right_Hand = nullptr;
  eng::Sprite* Right_Dirt = nullptr;
  eng::Sprite* Right_Bubbles = nullptr;
  eng::Sprite* Right_Soap = nullptr;
  eng::Sprite* Tap_Body = nullptr;
  eng::Sprite* Water_Stream = nullptr;
  eng::Sprite* Tap = nullptr;
  eng::Sprite* Soap = nullptr;
  eng::ParticleSystem* Soap_Foam = nullptr;

  int Dragged_Hand = 0;  // 1 left, 2 right
  unsigned Water_Sound_Id = 0;

  void Tool_Indication() override;
  void Tap_Indication() override;
  void Tool_End() override;
  eng::Vec2 progressClosedPosition() const override;
  void Soap_Action();
  void HandWash_Action();
  void Progress_Step(float delta);
  bool Progress_Full() const;
  // Ends the soap step once its bar is full.
  void soapStepDone();

 protected:
  void buildContent() override;
  void runStep(int step) override;
  void touchBegan(eng::Vec2 p, const eng::Touch& t) override;
  void toolMove(eng::Vec2 p, const eng::Touch& t) override;
  bool Props_Busy() const override;
  void Completion_Path() override;
  void onExit() override;

 private:
  bool On(eng::Node* n, eng::Vec2 p) const { return n && n->boundingBox().contains(p); }
  void Soap_Hand(eng::Sprite* hand, eng::Sprite* counter, eng::Sprite* bubbles);
  bool Pick_Hand(int which, eng::Vec2 p);
};
