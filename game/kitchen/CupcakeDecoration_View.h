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

  void Panel_Entry_Exit();
  void Apply_Items();

  // What a test or a tool asks of the decoration, whatever its members are: the category
  // chosen (1..4, 0 before the first), a category's button and what it put on the cupcake
  // (0..3), the two panels and the done button.
  int category() const { return selectedCategory; }
  eng::Sprite* categoryButton(int c) const { return categoryThumb[c]; }
  eng::Sprite* decorOn(int c) const { return cakeDecor[c]; }
  eng::Sprite* categoriesPanel() const { return sidePanel; }
  eng::Sprite* itemsPanel() const { return itemPanel; }
  eng::Sprite* doneButton() const { return doneBtn; }

  void Tool_Indication() override;
  void Tap_Indication() override;

 protected:
  void buildContent() override;
  void runStep(int step) override;
  void touchBegan(eng::Vec2 p, const eng::Touch& t) override;
  bool propsBusy() const override;

 private:
  // Its pictures and state are its own; tests and tools go through the queries above.
  eng::Sprite* backdrop = nullptr;
  eng::Sprite* applyGuard = nullptr;  // never drawn; busy while an item is being applied
  eng::Sprite* bottomPanel = nullptr;
  eng::Sprite* plate = nullptr;
  eng::Sprite* cupcakeSprite = nullptr;
  eng::Sprite* cakeDecor[kCategories] = {};
  eng::Sprite* sidePanel = nullptr;
  eng::Sprite* categoryThumb[kCategories] = {};
  eng::Sprite* itemPanel = nullptr;
  eng::Sprite* itemThumb[kItems] = {};
  eng::Sprite* doneBtn = nullptr;

  int selectedCategory = 0;  // 1..4, 0 before the first choice
  int selectedItem = 1;

  void pulse(eng::Node* n);
  void setItemThumbs();
  void itemLanded(int category, int item);
  bool decoratingOver() const;
};
