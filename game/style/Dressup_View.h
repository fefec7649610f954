// Dress-up: a wardrobe whose door opens on five shelves of clothes; a tapped item flies onto
// the pet. One class for both pets; the pet's row of Dressup_Pets() gives what differs.
#pragma once
#include "engine/Engine.h"
#include "game/style/Style_View.h"

struct DressupPet {
  // The scene's values for the skeleton; its layer name is the scene's name
  // ("CatDressup_View" or "PuppyDressup_View").
  ActivityConfig config;
  const char* prefix;     // figure and item pictures: "CDRSV_" or "PDRSV_"
  bool cat;               // the cat keeps its outfit in STORE_DRESSUP1..5, hides the banner, reacts
  eng::Vec2 body, face, whitePart, eyeball, eyelash, eyeblink, eyebrow, mouth;  // eyes and mouth in the face
  eng::Vec2 legBack, legFront, tail, tailAnchor;
  eng::Vec2 worn[5];
  eng::Vec2 secondPiece;  // in worn item 3
  float shelfY[5];        // shelves at x 178 in the wardrobe
  float doneY;            // Done at (Max_Gap_WIDTH + 1087, doneY)
  int locked[5];          // the locked item of each category
};

const DressupPet& catDressupPet();
const DressupPet& puppyDressupPet();

class DressupView : public StyleView {
 public:
  explicit DressupView(const DressupPet& pet);
  static eng::RefPtr<DressupView> create(const DressupPet& pet);
  static eng::RefPtr<eng::Scene> createCatScene();
  static eng::RefPtr<eng::Scene> createPuppyScene();
  const DressupPet& pet() const { return pet_; }

  // ---- props ----

  void Enter_Effect() override;
  void Tool_Indication() override;
  // Every touch phase on a thumbnail of shelf `shelf`.
  void Panel_Button_Click(int shelf, eng::Button* sender, eng::TouchPhase phase);

  // What a test or a tool asks of the wardrobe: its door, a shelf's (1..5) thumbnail of an
  // item (1..8) and the lock on it.
  eng::Sprite* door() const { return wardrobeDoor; }
  eng::Button* thumb(int shelf, int item) const { return thumbButton[shelf][item]; }
  eng::Sprite* lockOn(int shelf, int item) const { return lockBadge[shelf][item]; }

 protected:
  void buildContent() override;
  void runStep(int step) override;
  void touchBegan(eng::Vec2 p, const eng::Touch& t) override;
  bool propsBusy() const override;

  std::string useItemFile(int category, int item) const override;
  eng::Button* thumbnailOf(int category, int item) const override;
  void resetThumbnails() override;
  int* storeGlobal(int category) const override;
  bool itemLocked(int category, int item) const override;
  void unlockByReward(int category, int item) override;
  void itemLanded(int category, int item) override;

 private:
  // Its pictures and state are its own; tests and tools go through the queries above.
  eng::Sprite* backdrop = nullptr;
  eng::Sprite* wardrobe = nullptr;
  eng::Sprite* wardrobeDoor = nullptr;  // tag -1 closed and never opened, 1 opened (or closed at the end)
  eng::Sprite* carpet = nullptr;
  eng::Sprite* body = nullptr;
  eng::Sprite* face = nullptr;
  eng::Sprite* whitePart = nullptr;
  eng::Sprite* eyeball = nullptr;
  eng::Sprite* eyelash = nullptr;
  eng::Sprite* eyeblink = nullptr;
  eng::Sprite* eyebro = nullptr;
  eng::Sprite* mouth = nullptr;
  eng::Sprite* legBack = nullptr;
  eng::Sprite* legFront = nullptr;
  eng::Sprite* tail = nullptr;
  eng::Sprite* secondPiece = nullptr;  // category 3's second worn piece
  eng::ScrollView* shelfView[kCategories + 1] = {};
  eng::Button* thumbButton[kCategories + 1][kItems + 1] = {};
  eng::Sprite* lockBadge[kCategories + 1][kItems + 1] = {};
  eng::Sprite* shade = nullptr;
  eng::ParticleSystem* starEffect = nullptr;

  void idleStart();
  void revealShelf(int shelf);
  void openWardrobe();
  void finishStyling();
  const DressupPet& pet_;
};
