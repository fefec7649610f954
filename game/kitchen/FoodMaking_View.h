// The kitchen: two eggs, cheese, flour and milk go into the mixing bowl, the blender mixes
// the batter, the batter fills the seven cups of a tray, and the tray bakes in the oven.
// The scene then hands over to the cupcake decoration.
#pragma once
#include "engine/Engine.h"
#include "game/kit/Activity_View.h"

class FoodMaking_View : public ActivityView {
 public:
  static constexpr int kCups = 7;

  FoodMaking_View();
  static eng::RefPtr<FoodMaking_View> create();
  static eng::RefPtr<eng::Scene> createScene();
  static const ActivityConfig& activityConfig();

  // ---- the steps' actions ----
  void Egg_Action();
  void Cheese_Action();
  void Flour_Action();
  void Milk_Action();
  void Blender_Action();
  void CupcakeFill_Action();
  void TrayPutOvan_Action();
  void TrayOutOvan_Action();

  void Tool_Indication() override;
  void Tap_Indication() override;
  void Tool_End() override;

  // Where a prop sits in the layer's space, whatever its parent.
  eng::Vec2 inLayer(eng::Node* n) const;

  // What a test or a tool asks of the kitchen, whatever its members are: the eggs and their
  // yolks in the bowl (0, 1), the tray's cups (0..6), the oven and its door, switch and tray.
  eng::Sprite* egg(int i) const { return rawEgg[i]; }
  eng::Sprite* yolk(int i) const { return bowlYolk[i]; }
  eng::Sprite* cup(int i) const { return trayCup[i]; }
  eng::Sprite* oven() const { return ovenBody; }
  eng::Sprite* door() const { return ovenDoor; }
  eng::Sprite* switchButton() const { return ovenSwitch; }
  eng::Sprite* tray() const { return cupcakeTray; }
  int eggHeld() const { return eggInFinger; }  // 1 or 2 while an egg is picked, else 0
  int cupsFilled() const { return filledCups; }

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
  // ---- props (the scene graph owns them) ----
  eng::Sprite* backdrop = nullptr;
  eng::Sprite* bottomPanel = nullptr;
  eng::Sprite* mixingBowl = nullptr;
  eng::Sprite* bowlYolk[2] = {};
  eng::Sprite* bowlCheese = nullptr;
  eng::Sprite* bowlFlour = nullptr;
  eng::Sprite* bowlMixture = nullptr;
  eng::Sprite* bowlMilk = nullptr;
  eng::Sprite* swirl = nullptr;
  eng::Sprite* bowlFront = nullptr;
  eng::Sprite* eggCrack = nullptr;
  eng::Sprite* eggBowl = nullptr;
  eng::Sprite* rawEgg[2] = {};
  eng::Sprite* eggBowlFront = nullptr;
  eng::Sprite* plate = nullptr;
  eng::Sprite* plateCheese = nullptr;
  eng::Sprite* flourBowl = nullptr;
  eng::Sprite* flourBowlFlour = nullptr;
  eng::Sprite* flourBowlFront = nullptr;
  eng::Sprite* milkBottle = nullptr;
  eng::Sprite* blenderJar = nullptr;
  eng::Sprite* cupcakeTray = nullptr;
  eng::Sprite* trayCup[kCups] = {};
  eng::Sprite* dropMarker = nullptr;
  eng::Sprite* ovenBody = nullptr;
  eng::Sprite* ovenTray = nullptr;
  eng::Sprite* ovenCup[kCups] = {};
  eng::Sprite* ovenDoor = nullptr;
  eng::Sprite* ovenSwitch = nullptr;
  eng::Sprite* milkStream = nullptr;
  eng::ParticleSystem* flourParticles = nullptr;
  eng::Sprite* batterStream = nullptr;

  // ---- state besides the skeleton's ----
  int eggInFinger = 0;  // 1 or 2 while an egg is picked
  int filledCups = 0;
  unsigned ovenSoundId = 0;

  void clearHints();
  void arrowAt(eng::Vec2 p);
  void arrowOver(eng::Vec2 prop);
  void slideIn(eng::Node* n, float delay);
  void slideOut(eng::Node* n);
  void nextStepAfter(float delay);
  void hintAfter(float delay);
  eng::Rect carriedBox() const;
  void eggCracked(int egg);
};
