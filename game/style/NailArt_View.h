// The manicure: a paw with six nails, ten tools in a fixed order (soap, tissue, shampoo,
// cotton sticks, skin remover, trimmer, shiner, polish, glitter, diamonds), then back to the room.
// The polish painting's share of the class lives in NailArt_Painting.cpp; the paw, the canvas
// and the rows of five are parts of their own (NailArtParts.h).
#pragma once
#include <string>

#include "game/kit/Activity_View.h"
#include "game/style/NailArtParts.h"

class NailArt_View : public ActivityView {
 public:
  NailArt_View();
  ~NailArt_View() override;
  static eng::RefPtr<NailArt_View> create();
  static eng::RefPtr<eng::Scene> createScene();
  static const ActivityConfig& activityConfig();
  bool init() override;
  const char* className() const override { return "NailArt_View"; }

  // Progress per accepted move: two patches or six nails cleared in 102 moves, the skin in 306.
  static constexpr double kStep102 = 0.9803921569;
  static constexpr double kStep306 = 0.3267973856;

  // ---- stages ----
  void Enter_Effect() override {}
  void Tool_Indication() override;
  void Tap_Indication() override;
  void Tool_End() override;
  void View_Done() override;
  // The nail art's own versions of the skeleton's members.
  void Click_Common_Action(eng::Sprite* thumb, const std::string& file, eng::Vec2 point);
  void Commom_Tool_Done(eng::Node* old, eng::Node* next);
  void Reset_Began();

  // ---- tools ----
  void Soap_Action();
  void Tissue_Action();
  void Shampoo_Action();
  void CottonStick_Action();
  void SkinRemover_Action();
  void NailTrimmer_Action();
  void NailShiner_Action();
  void NailGlitter_Action();
  void Dimond_Action();

  // ---- painting ----
  void takeBottle(int k, eng::Vec2 point);
  void Screen_Capture();
  void Visit_Data();
  void paintMove(eng::Vec2 current, eng::Vec2 previous);
  void Move_Smooth(eng::Vec2 current, eng::Vec2 previous);

  // ---- the parts the nail art is made of, and a few of its things, for a look from outside ----
  const style::NailArtPaw& paw() const { return paw_; }
  const style::NailArtCanvas& canvas() const { return canvas_; }
  const style::NailArtToolRow& polishBottles() const { return polish_; }
  const style::NailArtToolRow& glitterJars() const { return glitter_; }
  const style::NailArtToolRow& diamonds() const { return diamonds_; }
  // The tool of stage 0..6 (the cotton box for stage 3).
  eng::Sprite* stageThumb(int stage) const;
  eng::Sprite* cottonStick(int k) const { return cottonSticks_[k]; }  // 0..2, in the box's space
  eng::Sprite* doneButton() const { return doneBtn_; }
  const eng::Sprite* background() const { return background_; }
  const style::NailArtToolRig& toolRig() const { return toolRig_; }
  int selectedCotton() const { return selCotton_; }
  int selectedPolish() const { return selPolish_; }
  int selectedGlitter() const { return selGlitter_; }
  int paintedNail() const { return paintedNail_; }
  // As before the first stroke: no nail touched yet.
  void forgetPaintedNail() { paintedNail_ = 0; }
  float progressReached() const { return progressReached_; }
  eng::Vec2 progressClosedPosition() const override { return eng::Vec2(-954, 236); }

 protected:
  void buildContent() override;
  void runStep(int step) override;
  void touchBegan(eng::Vec2 p, const eng::Touch& t) override;
  void toolMove(eng::Vec2 p, const eng::Touch& t) override;
  bool propsBusy() const override;

 private:
  // One accepted rubbing move: the bar moves on by `step`, the rub sound starts if the gate is
  // idle; true when the move brought the bar to `threshold` (the stage then ends).
  bool rubProgress(double step, const char* sound, float soundDelay, float threshold);
  void rubStageDone();
  void rubSound(const char* file, float gateDelay);
  void hideMarks();
  void arrowAt(eng::Vec2 p);
  void scheduleHint(float delay);
  void scheduleNextStage(float delay);
  bool allNails(bool (*done)(const style::Nail&)) const;

  eng::Sprite* background_ = nullptr;  // also the sound gate (Main_Node)
  // The tools of stages 0..6, waiting off screen at the right; stage 3's is the cotton box.
  eng::Sprite* stageTools_[7] = {};
  eng::Sprite* cottonSticks_[3] = {};
  eng::Sprite* doneBtn_ = nullptr;

  // ---- its parts ----
  style::NailArtPaw paw_;
  style::NailArtCanvas canvas_;
  style::NailArtToolRow polish_, glitter_, diamonds_;
  style::NailArtToolRig toolRig_;

  int shampooNail_ = 1;  // the nail the shampoo bottle serves next, 1..6
  int selCotton_ = 1, selPolish_ = 1, selGlitter_ = 1, selDiamond_ = 1;
  int paintedNail_ = 0;  // the last nail the brush tip touched, 0 before the first
  // Where the last accepted move sent the bar (added in double, kept as float); the bar itself
  // gets there 0.02 s later and shows at most 100.
  float progressReached_ = 0;
  eng::Vec2 prevPoint_;    // the finger's previous point, layer space
  eng::Vec2 cottonPoint_;  // the finger-down point in the cotton-stick box's space
};
