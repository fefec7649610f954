// The kitchen: two eggs, cheese, flour and milk go into the mixing bowl, the blender mixes
// the batter, the batter fills the seven cups of a tray, and the tray bakes in the oven.
// The scene then hands over to the cupcake decoration.
#pragma once
#include "engine/Engine.h"
#include "game/kit/Activity_View.h"

class FoodMaking_View : public Activity_View {
 public:
  static constexpr int kCups = 7;

  FoodMaking_View();
  static eng::RefPtr<FoodMaking_View> create();
  static eng::RefPtr<eng::Scene> createScene();
  static const Activity_Config& activityConfig();

  // ---- props (the scene graph owns them) ----
  eng::Sprite* Background = nullptr;
  eng::Sprite* Bottom_Panel = nullptr;
  eng::Sprite* Mixing_Bowl = nullptr;
  eng::Sprite* Yolk[2] = {};
  eng::Sprite* Bowl_Cheese = nullptr;
  eng::Sprite* Bowl_Flour = nullptr;
  eng::Sprite* Bowl_Mixture = nullptr;
  eng::Sprite* Bowl_Milk = nullptr;
  eng::Sprite* Swirl = nullptr;
  eng::Sprite* Bowl_Front = nullptr;
  eng::Sprite* Egg_Crack = nullptr;
  eng::Sprite* Egg_Bowl = nullptr;
  eng::Sprite* Egg[2] = {};
  eng::Sprite* Egg_Bowl_Front = nullptr;
  eng::Sprite* Plate = nullptr;
  eng::Sprite* Plate_Cheese = nullptr;
  eng::Sprite* Flour_Bowl = nullptr;
  eng::Sprite* Flour_Bowl_Flour = nullptr;
  eng::Sprite* Flour_Bowl_Front = nullptr;
  eng::Sprite* Milk_Bottle = nullptr;
  eng::Sprite* Blender = nullptr;
  eng::Sprite* Cupcake_Tray = nullptr;
  eng::Sprite* Tray_Cup[kCups] = {};
  eng::Sprite* Drop_Marker = nullptr;
  eng::Sprite* Oven = nullptr;
  eng::Sprite* Oven_Tray = nullptr;
  eng::Sprite* Oven_Cup[kCups] = {};
  eng::Sprite* Oven_Door = nullptr;
  eng::Sprite* Oven_Switch = nullptr;
  eng::Sprite* Milk_Stream = nullptr;
  eng::ParticleSystem* Flour_Particles = nullptr;
  eng::Sprite* Batter_Stream = nullptr;

  // ---- state besides the skeleton's ----
  int Egg_In_Finger = 0;  // 1 or 2 while an egg is picked
  int Filled_Cups = 0;
  unsigned Oven_Sound_Id = 0;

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
  eng::Vec2 In_Layer(eng::Node* n) const;

 protected:
  void buildContent() override;
  void runStep(int step) override;
  void touchBegan(eng::Vec2 p, const eng::Touch& t) override;
  void toolMove(eng::Vec2 p, const eng::Touch& t) override;
  bool Props_Busy() const override;
  void Completion_Path() override;
  void onExit() override;

 private:
  // The prop is visible in the tree, idle, and its box holds the layer point `p`.
  bool Hit(eng::Node* n, eng::Vec2 p) const;
  void Clear_Hints();
  void Arrow_At(eng::Vec2 p);
  void Arrow_Over(eng::Vec2 prop);
  void Slide_In(eng::Node* n, float delay);
  void Slide_Out(eng::Node* n);
  void Next_Step_After(float delay);
  void Hint_After(float delay);
  eng::Rect Carried_Box() const;
  void Egg_Cracked(int egg);
};
