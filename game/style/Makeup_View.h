// Makeup: the pet's face close up, a column of five category icons and a panel of eight
// thumbnails that reloads for the chosen category; a tapped item flies onto the face. One
// class for both pets; the pet's row of Makeup_Pets() gives what differs.
#pragma once
#include "engine/Engine.h"
#include "game/style/Style_View.h"

struct MakeupPet {
  // The scene's values for the skeleton; its layer name is the scene's name
  // ("CatMakeup_View" or "PuppyMakeup_View"). The scene starts its first step itself.
  ActivityConfig config;
  const char* prefix;     // figure, item and thumbnail pictures: "CMKPV_" or "PMKPV_"
  bool cat;               // the cat keeps its makeup in STORE_MAKEUP1..5 and reacts to even items
  eng::Vec2 figureLayer, body, face, whitePart, eyeblink, mouth, legBack, legFront, tail, tailAnchor;
  eng::Vec2 worn[5];
  int wornZ[5];
  int fadedWorn;  // worn items 1..fadedWorn start transparent and fade in with the figure
  eng::Vec2 sparkle[5];
  eng::Vec2 secondSparkle[4];  // categories 1..4
  eng::Vec2 done;              // x is added to Max_Gap_WIDTH
  bool donePressedAtItemScale;  // the pressed Done button's scale: Item_Scale, or 1
  float completionDelay;        // Level_Complete_Call after the finale burst
};

const MakeupPet& catMakeupPet();
const MakeupPet& puppyMakeupPet();

class MakeupView : public StyleView {
 public:
  static constexpr int kLockedItem = 6;

  explicit MakeupView(const MakeupPet& pet);
  static eng::RefPtr<MakeupView> create(const MakeupPet& pet);
  static eng::RefPtr<eng::Scene> createCatScene();
  static eng::RefPtr<eng::Scene> createPuppyScene();
  const MakeupPet& pet() const { return pet_; }

  void Enter_Effect() override;
  void Main_Panel_Entry_Exit();
  void Panel_Entry_Exit();
  void Panel_Button_Click(eng::Button* sender, eng::TouchPhase phase);

  // What a test or a tool asks of the panels: the thumbnail of an item (1..8) of the category
  // shown, where a category's icon (1..5) is on the screen, and whether a reward unlocked it.
  eng::Button* thumb(int item) const { return thumbButton[item]; }
  eng::Vec2 iconOnScreen(int c) const { return iconPanel->toWorldSpace(categoryIcon[c]->position()); }
  bool unlocked(int c) const { return unlockedByReward[c]; }

 protected:
  void buildContent() override;
  void runStep(int step) override;
  void touchBegan(eng::Vec2 p, const eng::Touch& t) override;
  bool propsBusy() const override;
  void completionPath() override;

  std::string useItemFile(int category, int item) const override;
  eng::Button* thumbnailOf(int category, int item) const override;
  void resetThumbnails() override;
  int* storeGlobal(int category) const override;
  bool itemLocked(int category, int item) const override;
  void unlockByReward(int category, int item) override;
  void itemLanded(int category, int item) override;

 private:
  // Its pictures and state are its own; tests and tools go through the queries above.
  // Item 6 of the category was unlocked by a reward during this visit.
  bool unlockedByReward[kCategories + 1] = {};

  eng::Sprite* backdrop = nullptr;
  eng::Sprite* body = nullptr;
  eng::Sprite* face = nullptr;
  eng::Sprite* whitePart = nullptr;
  eng::Sprite* eyeblink = nullptr;
  eng::Sprite* mouth = nullptr;
  eng::Sprite* legBack = nullptr;
  eng::Sprite* legFront = nullptr;
  eng::Sprite* tail = nullptr;
  eng::Sprite* iconPanel = nullptr;   // name "CLOSE" or "OPEN"
  eng::Sprite* categoryIcon[kCategories + 1] = {};
  eng::Sprite* thumbPanel = nullptr;  // name "CLOSE" or "OPEN"
  eng::ScrollView* thumbList = nullptr;
  eng::Button* thumbButton[kItems + 1] = {};
  eng::Sprite* lockBadge[kItems + 1] = {};
  eng::Sprite* shade = nullptr;
  eng::ParticleSystem* starEffect = nullptr;

  void idleStart();
  void chooseCategory(int k);
  void finishStyling();
  const MakeupPet& pet_;
};
