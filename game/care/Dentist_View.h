// The dentist: the pet's head large on screen, a tap opens the mouth into a close-up, and
// twelve steps follow in a fixed order (eight tools, a swap of dentures, sixteen diamonds).
// Dentist_View.cpp holds the scene, its steps, panels, plate and tick; Dentist_Tools.cpp what
// each tool does in the finger.
#pragma once
#include <string>

#include "engine/Engine.h"
#include "game/care/DentistParts.h"
#include "game/kit/Activity_View.h"
#include "game/kit/Pet_Rig.h"

class Dentist_View : public ActivityView {
 public:
  Dentist_View();
  static eng::RefPtr<Dentist_View> create();
  static eng::RefPtr<eng::Scene> createScene();
  static const ActivityConfig& activityConfig();

  // ---- the scene's members ----
  void Create_Charcter();
  void Enter_Effect() override {}
  void Tool_Indication() override;
  void Tap_Indication() override;
  void Tool_End() override;
  void Open_Mouth_Popup();
  void Close_Mouth_Popup();
  void Plate_Entry_Exit();

  // ---- the tools (Dentist_Tools.cpp) ----
  void Plucker_Action();
  void Toung_Clean_Action();
  void tongueRubAction();
  void Creck_Clean_Action();
  void Brush_Action();
  void GreenDirt_Clean_Action();
  void YellowDirt_Clean_Action();
  void Injection_Action();
  void DirtyTeeth_Action();
  void CleanTeeth_Action();
  void MouthFreshner_Action();
  void Stone_Action();

  // Where a node sits in the scene layer's space (its position taken from its parent).
  eng::Vec2 inLayer(const eng::Node* n) const;
  // A mouth item's rectangle in the scene layer's space: its unscaled size centred on it.
  eng::Rect itemRect(const eng::Node* n, bool half = false) const;
  // A node's bounding box taken from its parent's space into the scene layer's.
  eng::Rect layerBox(const eng::Node* n) const;

  // ---- the parts the dentist is made of, and its state, for a look from outside ----
  const care::DentistSidePanel& sidePanel() const { return sidePanel_; }
  const care::DentistMouth& mouth() const { return mouth_; }
  const PetRig& head() const { return head_; }
  // The tongue cleaner once it lies in the tongue's groove.
  eng::Sprite* placedCleaner() const { return placedCleaner_; }
  // From a step's end until the next step starts: nothing can be picked meanwhile.
  bool stepEnding() const { return stepEnding_; }
  // The plucker carries a piece; hints and the put-back wait.
  bool holdingTrash() const { return holdingTrash_; }

 protected:
  void buildContent() override;
  void runStep(int step) override;
  void touchBegan(eng::Vec2 p, const eng::Touch& t) override;
  void toolMove(eng::Vec2 p, const eng::Touch& t) override;
  void touchMoved(eng::Vec2 p, const eng::Touch& t) override;
  void touchEnded(eng::Vec2 p, const eng::Touch& t) override;
  bool propsBusy() const override;
  eng::Vec2 progressClosedPosition() const override { return eng::Vec2(-954, 236); }

 private:
  // Every pick: the source hides, Drag_Tool shows `file` at the finger with `anchor`.
  void pickUp(eng::Sprite* source, const std::string& file, eng::Vec2 anchor);
  // The tool pick of steps 1..7 and 10 (the thumbnail is that step's).
  void pickTool(int tool);
  void pickDiamond(int i);
  // The common end of a tool's step: no pick until the next step, which starts after 0.52 s.
  void stepDone();
  // The tick flies from where it stands to `to`; then done icon `icon` shows (and the next hint).
  void tickFly(eng::Vec2 to, int icon, bool hint);
  // The side panel leaves and comes back with tools 5..8 (after the brush), or only leaves.
  void sidePanelSwap(bool comeBack);
  // The sprite the tool of the current step came from; nullptr when none.
  eng::Sprite* stepSource() const;
  void stopToolEffects();
  // Adds p to the bar over 0.02 s.
  void addProgress(float p);
  // Gated sound: plays `file` unless the background runs its delay, then runs the delay.
  void gatedSound(const char* file, float gate);
  // A rub tool's finger move: the shared loop over its items (cracks, dirt).
  void rubItems(eng::Sprite* const* items, eng::Vec2 tipOffset, eng::ParticleSystem* effect, const char* sound,
                 float gate);
  void rubToolFinished(eng::ParticleSystem* effect);
  void eyeFollow(const eng::Touch& t);

  // ---- the head (the dentist's variant of the pet rig) ----
  PetRig head_;
  eng::Sprite* background_ = nullptr;  // also the tools' sound gate
  // Hidden markers: where a tap opens the mouth, the working end of some tools, the
  // injection's spot.
  eng::Sprite* mouthTapArea_ = nullptr;
  eng::Sprite* toolTip_ = nullptr;
  eng::Sprite* injectionTarget_ = nullptr;
  eng::Sprite* placedCleaner_ = nullptr;
  eng::ParticleSystem* cottonEffect_ = nullptr;

  // ---- its parts ----
  care::DentistSidePanel sidePanel_;
  care::DentistDiamondPanel diamondPanel_;
  care::DentistPlate plate_;
  care::DentistMouth mouth_{*this};
  care::DentistToolRig toolRig_;

  bool holdingTrash_ = false;
  int trashIndex_ = 0;     // 1..3, the piece carried
  int chosenDiamond_ = 0;  // 1..10, the design picked last
  bool stepEnding_ = false;
  bool liftPutBack_ = false;  // the lift that just ended put the tool back
};
