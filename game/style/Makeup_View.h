// Makeup: the pet's face close up, a column of five category icons and a panel of eight
// thumbnails that reloads for the chosen category; a tapped item flies onto the face. One
// class for both pets; the pet's row of Makeup_Pets() gives what differs.
#pragma once
#include "engine/Engine.h"
#include "game/style/Style_View.h"

struct Makeup_Pet {
  // The scene's values for the skeleton; its layer name is the scene's name
  // ("CatMakeup_View" or "PuppyMakeup_View"). The scene starts its first step itself.
  Activity_Config config;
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

const Makeup_Pet& Cat_Makeup_Pet();
const Makeup_Pet& Puppy_Makeup_Pet();

class Makeup_View : public Style_View {
 public:
  static constexpr int kLockedItem = 6;

  explicit Makeup_View(const Makeup_Pet& pet);
  static eng::RefPtr<Makeup_View> create(const Makeup_Pet& pet);
  static eng::RefPtr<eng::Scene> createCatScene();
  static eng::RefPtr<eng::Scene> createPuppyScene();
  const Makeup_Pet& pet() const { return pet_; }

  // Item 6 of the category was unlocked by a reward during this visit.
  bool Unlocked[kCategories + 1] = {};

  eng::Sprite* Background = nullptr;
  eng::Sprite* Body = nullptr;
  eng::Sprite* Face = nullptr;
  eng::Sprite* WhitePart = nullptr;
  eng::Sprite* Eyeblink = nullptr;
  eng::Sprite* Mouth = nullptr;
  eng::Sprite* Leg_Back = nullptr;
  eng::Sprite* Leg_Front = nullptr;
  eng::Sprite* Tail = nullptr;
  eng::Sprite* Icon_Panel = nullptr;   // name "CLOSE" or "OPEN"
  eng::Sprite* Icon[kCategories + 1] = {};
  eng::Sprite* Thumb_Panel = nullptr;  // name "CLOSE" or "OPEN"
  eng::ScrollView* List = nullptr;
  eng::Button* Thumb[kItems + 1] = {};
  eng::Sprite* Lock_Badge[kItems + 1] = {};
  eng::Sprite* Shade = nullptr;
  eng::ParticleSystem* Star_Effect = nullptr;

  void Enter_Effect() override;
  void Main_Panel_Entry_Exit();
  void Panel_Entry_Exit();
  void Panel_Button_Click(eng::Button* sender, eng::TouchPhase phase);

 protected:
  void buildContent() override;
  void runStep(int step) override;
  void touchBegan(eng::Vec2 p, const eng::Touch& t) override;
  bool Props_Busy() const override;
  void Completion_Path() override;

  std::string Use_Item_File(int category, int item) const override;
  eng::Button* Thumbnail(int category, int item) const override;
  void Reset_Thumbnails() override;
  int* Store_Global(int category) const override;
  bool Item_Locked(int category, int item) const override;
  void Unlock(int category, int item) override;
  void Arrival(int category, int item) override;

 private:
  void Idle_Start();
  void Choose_Category(int k);
  void Finish();
  const Makeup_Pet& pet_;
};
