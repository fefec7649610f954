// The bathroom: the child furnishes it through six decor points, then leads the pet through
// thirteen care steps (tub, sponge, shower, towel, toothbrush, toilet, plunger, flush) and
// ends at the washbasin, which is its own scene pushed over this one.
#pragma once
#include <functional>

#include "engine/Engine.h"
#include "game/kit/Activity_View.h"
#include "game/kit/Pet_Rig.h"

class Bath_View : public ActivityView {
 public:
  static constexpr int kFoamCount = 45;
  static constexpr int kDropCount = 12;
  static constexpr int kPieces = 6;

  Bath_View();
  ~Bath_View() override;
  static eng::RefPtr<Bath_View> create();
  static eng::RefPtr<eng::Scene> createScene();
  static const ActivityConfig& activityConfig();

  // ---- the bathroom's objects (the scene graph owns them) ----
  eng::Sprite* Floor = nullptr;
  eng::Sprite* Wall = nullptr;
  eng::Sprite* Shelf = nullptr;
  eng::Sprite* Sponge = nullptr;
  eng::Sprite* bathTubBack = nullptr;
  eng::Sprite* bathTubFront = nullptr;
  eng::Sprite* Tap = nullptr;
  eng::Sprite* towelHolder = nullptr;
  eng::Sprite* Towel = nullptr;
  eng::Sprite* Mirror = nullptr;
  eng::Sprite* Washbasin = nullptr;
  eng::Sprite* mugBack = nullptr;
  eng::Sprite* Toothbrush = nullptr;
  eng::Sprite* mugFront = nullptr;
  eng::Sprite* switchBoard = nullptr;
  eng::Sprite* Switch = nullptr;
  eng::Sprite* Window = nullptr;
  eng::Sprite* flushHandle = nullptr;
  eng::Sprite* toiletBack = nullptr;
  eng::Sprite* toiletOpen = nullptr;
  eng::Sprite* toiletDirt = nullptr;
  eng::Sprite* Fly[3] = {};
  eng::ParticleSystem* flushWater = nullptr;
  eng::Sprite* plungerInBowl = nullptr;
  eng::Sprite* toiletFront = nullptr;
  eng::Sprite* toiletClose = nullptr;
  eng::Sprite* plungerStandBack = nullptr;
  eng::Sprite* Plunger = nullptr;
  eng::Sprite* plungerStandFront = nullptr;
  eng::ParticleSystem* brushFoam = nullptr;
  eng::ParticleSystem* Shower = nullptr;
  eng::ParticleSystem* spongeSuds = nullptr;
  eng::Sprite* floorMarker = nullptr;
  eng::Sprite* mouthTarget = nullptr;

  PetRig Rig;
  eng::Sprite* Foam[kFoamCount] = {};
  eng::Sprite* Drops[kDropCount] = {};
  int foamCount = 0;
  unsigned showerSoundId = 0;

  // ---- the decor chooser (Bath_Decor.cpp) ----
  eng::Sprite* Points[kPieces] = {};
  eng::Sprite* Panel = nullptr;
  eng::Sprite* panelLeft = nullptr;
  eng::Sprite* panelOk = nullptr;
  eng::Sprite* panelRight = nullptr;
  int currentItem = 1;
  int itemStyle[kPieces] = {1, 1, 1, 1, 1, 1};

  // ---- the bath's members ----
  void Enter_Effect() override;
  void Tool_Indication() override;
  void Tap_Indication() override;
  void Tool_End() override;
  // The skeleton's reset, and the decor points come back whenever nothing is in hand.
  void Reset_Began();
  void View_Done() override;
  eng::Vec2 progressClosedPosition() const override;

  void Tap_Sound1();
  void BathTub_Action();
  void BathTubOut_Action();
  void Toilet_Action();
  void ToiletOut_Action();
  void Foam_Action();
  void Towel_Action();
  void ToothBrush_Action();
  void FlushTool_Action();
  void Character_Expression(int n);
  void Hide_Point_Action();
  void Show_Point_Action();
  // The pet walks in from the right; the care steps begin when it arrives.
  void walkIn();

  // The bar's fill for one counted rub; a sum that lands within rounding of 100 is 100.
  void progressStep(float delta);
  bool progressFull() const;
  // Ends the towel, toothbrush or plunger step once its bar is full.
  void barStepDone();

 protected:
  void buildContent() override;
  void runStep(int step) override;
  void touchBegan(eng::Vec2 p, const eng::Touch& t) override;
  void toolMove(eng::Vec2 p, const eng::Touch& t) override;
  void touchMoved(eng::Vec2 p, const eng::Touch& t) override;
  void touchEnded(eng::Vec2 p, const eng::Touch& t) override;
  bool propsBusy() const override;
  void onExit() override;

 private:
  // Decor (Bath_Decor.cpp).
  void buildDecor();
  void decorTouch(eng::Vec2 p);
  void Restyle();
  void applyStyle(int piece, int style);
  bool restyleBusy() const;

  bool On(eng::Node* n, eng::Vec2 p) const;
  bool Idle(eng::Node* n) const;
  bool onPet(eng::Vec2 p) const;
  void pickPet();
  void dragPet(eng::Vec2 p);
  eng::Rect dropSquare() const;
  eng::Rect toolSquare() const;
  eng::Sprite* stepTool() const;
  void arrowOver(eng::Node* n);
  void petLands(eng::Vec2 at, int jumps, std::function<void()> then);
  void Plunge(eng::Vec2 p);

  unsigned walkSoundId = 0;
  bool movedHolding_ = false;
  bool Finished_ = false;
};
