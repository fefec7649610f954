// The bathroom: the child furnishes it through six decor points, then leads the pet through
// thirteen care steps (tub, sponge, shower, towel, toothbrush, toilet, plunger, flush) and
// ends at the washbasin, which is its own scene pushed over this one.
#pragma once
#include <functional>

#include "engine/Engine.h"
#include "game/kit/Activity_View.h"
#include "game/kit/Pet_Rig.h"

class Bath_View : public Activity_View {
 public:
  static constexpr int kFoamCount = 45;
  static constexpr int kDropCount = 12;
  static constexpr int kPieces = 6;

  Bath_View();
  ~Bath_View() override;
  static eng::RefPtr<Bath_View> create();
  static eng::RefPtr<eng::Scene> createScene();
  static const Activity_Config& activityConfig();

  // ---- the bathroom's objects (the scene graph owns them) ----
  eng::Sprite* Floor = nullptr;
  eng::Sprite* Wall = nullptr;
  eng::Sprite* Shelf = nullptr;
  eng::Sprite* Sponge = nullptr;
  eng::Sprite* BathTub_Back = nullptr;
  eng::Sprite* BathTub_Front = nullptr;
  eng::Sprite* Tap = nullptr;
  eng::Sprite* Towel_Holder = nullptr;
  eng::Sprite* Towel = nullptr;
  eng::Sprite* Mirror = nullptr;
  eng::Sprite* Washbasin = nullptr;
  eng::Sprite* Mug_Back = nullptr;
  eng::Sprite* Toothbrush = nullptr;
  eng::Sprite* Mug_Front = nullptr;
  eng::Sprite* Switch_Board = nullptr;
  eng::Sprite* Switch = nullptr;
  eng::Sprite* Window = nullptr;
  eng::Sprite* Flush_Handle = nullptr;
  eng::Sprite* Toilet_Back = nullptr;
  eng::Sprite* Toilet_Open = nullptr;
  eng::Sprite* Toilet_Dirt = nullptr;
  eng::Sprite* Fly[3] = {};
  eng::ParticleSystem* Flush_Water = nullptr;
  eng::Sprite* Plunger_In_Bowl = nullptr;
  eng::Sprite* Toilet_Front = nullptr;
  eng::Sprite* Toilet_Close = nullptr;
  eng::Sprite* Plunger_Stand_Back = nullptr;
  eng::Sprite* Plunger = nullptr;
  eng::Sprite* Plunger_Stand_Front = nullptr;
  eng::ParticleSystem* Brush_Foam = nullptr;
  eng::ParticleSystem* Shower = nullptr;
  eng::ParticleSystem* Sponge_Suds = nullptr;
  eng::Sprite* Floor_Marker = nullptr;
  eng::Sprite* Mouth_Target = nullptr;

  Pet_Rig Rig;
  eng::Sprite* Foam[kFoamCount] = {};
  eng::Sprite* Drops[kDropCount] = {};
  int Foam_Count = 0;
  unsigned Shower_Sound_Id = 0;

  // ---- the decor chooser (Bath_Decor.cpp) ----
  eng::Sprite* Points[kPieces] = {};
  eng::Sprite* Panel = nullptr;
  eng::Sprite* Panel_Left = nullptr;
  eng::Sprite* Panel_OK = nullptr;
  eng::Sprite* Panel_Right = nullptr;
  int Current_Item = 1;
  int Item_Style[kPieces] = {1, 1, 1, 1, 1, 1};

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
  void Walk_In();

  // The bar's fill for one counted rub; a sum that lands within rounding of 100 is 100.
  void Progress_Step(float delta);
  bool Progress_Full() const;
  // Ends the towel, toothbrush or plunger step once its bar is full.
  void barStepDone();

 protected:
  void buildContent() override;
  void runStep(int step) override;
  void touchBegan(eng::Vec2 p, const eng::Touch& t) override;
  void toolMove(eng::Vec2 p, const eng::Touch& t) override;
  void touchMoved(eng::Vec2 p, const eng::Touch& t) override;
  void touchEnded(eng::Vec2 p, const eng::Touch& t) override;
  bool Props_Busy() const override;
  void onExit() override;

 private:
  // Decor (Bath_Decor.cpp).
  void Build_Decor();
  void Decor_Touch(eng::Vec2 p);
  void Restyle();
  void Apply_Style(int piece, int style);
  bool Restyle_Busy() const;

  bool On(eng::Node* n, eng::Vec2 p) const;
  bool Idle(eng::Node* n) const;
  bool On_Pet(eng::Vec2 p) const;
  void Pick_Pet();
  void Drag_Pet(eng::Vec2 p);
  eng::Rect Drop_Square() const;
  eng::Rect Tool_Square() const;
  eng::Sprite* Step_Tool() const;
  void Arrow_Over(eng::Node* n);
  void Pet_Lands(eng::Vec2 at, int jumps, std::function<void()> then);
  void Plunge(eng::Vec2 p);

  unsigned Walk_Sound_Id = 0;
  bool movedHolding_ = false;
  bool Finished_ = false;
};
