// The bathroom: the child furnishes it through six decor points, then leads the pet through
// thirteen care steps (tub, sponge, shower, towel, toothbrush, toilet, plunger, flush) and
// ends at the washbasin, which is its own scene pushed over this one.
#pragma once
#include <functional>

#include "engine/Engine.h"
#include "game/care/BathDecor.h"
#include "game/care/BathParts.h"
#include "game/kit/Activity_View.h"
#include "game/kit/Pet_Rig.h"

class Bath_View : public ActivityView {
 public:
  Bath_View();
  ~Bath_View() override;
  static eng::RefPtr<Bath_View> create();
  static eng::RefPtr<eng::Scene> createScene();
  static const ActivityConfig& activityConfig();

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

  // ---- the parts the bath is made of, and a few of its things, for a look from outside ----
  const care::BathDecor& decor() const { return decor_; }
  const care::BathFoam& foam() const { return foam_; }
  const care::BathToilet& toilet() const { return toilet_; }
  const PetRig& pet() const { return rig_; }
  enum class Thing { Sponge, Tap, Towel, Toothbrush, Plunger, Washbasin, TubFront, Shower, Mouth };
  const eng::Node* thing(Thing t) const;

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
  bool onPet(eng::Vec2 p) const;
  void pickPet();
  void dragPet(eng::Vec2 p);
  eng::Rect dropSquare() const;
  eng::Rect toolSquare() const;
  eng::Sprite* stepTool() const;
  void arrowOver(const eng::Node* n);
  void petLands(eng::Vec2 at, int jumps, std::function<void()> then);
  void plunge(eng::Vec2 p);
  void nextStepIn(float seconds);
  // The bar's fill for one counted rub; a sum that lands within rounding of 100 is 100.
  void progressStep(float delta);
  bool progressFull() const;
  // Ends the towel, toothbrush or plunger step once its bar is full.
  void barStepDone();

  // ---- the bathroom's objects the steps use (the scene graph owns them) ----
  eng::Sprite* floor_ = nullptr;
  eng::Sprite* wall_ = nullptr;
  eng::Sprite* sponge_ = nullptr;
  eng::Sprite* tubBack_ = nullptr;
  eng::Sprite* tubFront_ = nullptr;
  eng::Sprite* towel_ = nullptr;
  eng::Sprite* mirror_ = nullptr;
  eng::Sprite* washbasin_ = nullptr;
  eng::Sprite* toothbrush_ = nullptr;
  eng::Sprite* plunger_ = nullptr;
  eng::ParticleSystem* brushFoam_ = nullptr;
  eng::ParticleSystem* spongeSuds_ = nullptr;
  eng::Sprite* floorMarker_ = nullptr;
  eng::Sprite* mouthTarget_ = nullptr;
  PetRig rig_;

  // ---- its parts ----
  care::BathDecor decor_{*this};
  care::BathFoam foam_;
  care::BathWater water_;
  care::BathToilet toilet_;

  unsigned walkSoundId_ = 0;
  bool movedHolding_ = false;
};
