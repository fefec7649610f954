// The washbasin: pushed over the bath at its last step. The child soaps both paws, turns the
// tap on, rinses each paw under the water and turns the tap off; then the scene pops itself.
#pragma once
#include "engine/Engine.h"
#include "game/kit/Activity_View.h"

class Washbasin_View : public ActivityView {
 public:
  Washbasin_View();
  static eng::RefPtr<Washbasin_View> create();
  static eng::RefPtr<eng::Scene> createScene();
  static const ActivityConfig& activityConfig();

  // What a test or a tool asks of the washbasin, whatever its members are: the soap, the tap,
  // and each paw (1 left, 2 right) with the dirt on it.
  eng::Sprite* soap() const { return soapBar; }
  eng::Sprite* tap() const { return basinTap; }
  eng::Sprite* paw(int which) const { return which == 1 ? leftHand : rightHand; }
  eng::Sprite* dirtOn(int which) const { return which == 1 ? leftDirt : rightDirt; }

  void Tool_Indication() override;
  void Tap_Indication() override;
  void Tool_End() override;
  eng::Vec2 progressClosedPosition() const override;
  void Soap_Action();
  void HandWash_Action();
  void progressStep(float delta);
  bool progressFull() const;
  // Ends the soap step once its bar is full.
  void soapStepDone();

 protected:
  void buildContent() override;
  void runStep(int step) override;
  void touchBegan(eng::Vec2 p, const eng::Touch& t) override;
  void toolMove(eng::Vec2 p, const eng::Touch& t) override;
  bool propsBusy() const override;
  void completionPath() override;
  void onExit() override;

 private:
  // Its pictures and state are its own; tests and tools go through the queries above.
  eng::Sprite* backdrop = nullptr;
  eng::Sprite* cupboard = nullptr;
  eng::Sprite* washbasin = nullptr;
  eng::Sprite* mug = nullptr;
  eng::Sprite* water = nullptr;
  eng::Sprite* leftHand = nullptr;
  eng::Sprite* leftDirt = nullptr;
  eng::Sprite* leftBubbles = nullptr;
  eng::Sprite* leftSoap = nullptr;
  eng::Sprite* rightHand = nullptr;
  eng::Sprite* rightDirt = nullptr;
  eng::Sprite* rightBubbles = nullptr;
  eng::Sprite* rightSoap = nullptr;
  eng::Sprite* tapBody = nullptr;
  eng::Sprite* waterStream = nullptr;
  eng::Sprite* basinTap = nullptr;
  eng::Sprite* soapBar = nullptr;
  eng::ParticleSystem* soapFoam = nullptr;

  int draggedHand = 0;  // 1 left, 2 right
  unsigned waterSoundId = 0;

  bool touchesNode(eng::Node* n, eng::Vec2 p) const { return n && n->boundingBox().contains(p); }
  void soapHand(eng::Sprite* hand, eng::Sprite* counter, eng::Sprite* bubbles);
  bool pickHand(int which, eng::Vec2 p);
};
