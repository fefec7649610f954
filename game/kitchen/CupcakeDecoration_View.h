// The cupcake from the oven on a plate: the child picks a category from the side panel and
// flies items onto the cupcake, one per category; after all four, Done takes the cupcake to
// the room, which shows what was chosen (STORE_CACK1..4).
#pragma once
#include "engine/Engine.h"
#include "game/kit/Activity_View.h"

class CupcakeDecoration_View : public ActivityView {
 public:
  static constexpr int kCategories = 4;
  static constexpr int kItems = 4;

  CupcakeDecoration_View();
  static eng::RefPtr<CupcakeDecoration_View> create();
  static eng::RefPtr<eng::Scene> createScene();
  static const ActivityConfig& activityConfig();

  // ---- props (the scene graph owns them) ----
  eng::Sprite* Background = nullptr;
  eng::Sprite* applyGuard = nullptr;  // never drawn; busy while an item is being applied
  eng::Sprite* bottomPanel = nullptr;
  eng::Sprite* Plate = nullptr;
  eng::Sprite* CupCake = nullptr;
  eng::Sprite* Decor[kCategories] = {};
  eng::Sprite* sidePanel = nullptr;
  eng::Sprite* categoryThumb[kCategories] = {};
  eng::Sprite* itemPanel = nullptr;
  eng::Sprite* itemThumb[kItems] = {};
  eng::Sprite* doneBtn = nullptr;

  int selectedCategory = 0;  // 1..4, 0 before the first choice
  int selectedItem = 1;

  void Panel_Entry_Exit();
  void Apply_Items();

  void Tool_Indication() override;
  void Tap_Indication() override;

 protected:
  void buildContent() override;
  void runStep(int step) override;
  void touchBegan(eng::Vec2 p, const eng::Touch& t) override;
  bool propsBusy() const override;

 private:
  bool Hit(eng::Node* n, eng::Vec2 p) const;
  void Pulse(eng::Node* n);
  void setItemThumbs();
  void itemLanded(int category, int item);
  bool decoratingOver() const;
};
