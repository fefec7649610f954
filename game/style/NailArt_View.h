// The manicure: a paw with six nails, ten tools in a fixed order (soap, tissue, shampoo,
// cotton sticks, skin remover, trimmer, shiner, polish, glitter, diamonds), then back to the room.
// The polish painting's share of the class lives in NailArt_Painting.cpp.
#pragma once
#include <string>

#include "game/kit/Activity_View.h"

class NailArt_View : public Activity_View {
 public:
  NailArt_View();
  ~NailArt_View() override;
  static eng::RefPtr<NailArt_View> create();
  static eng::RefPtr<eng::Scene> createScene();
  static const Activity_Config& activityConfig();
  bool init() override;
  const char* className() const override { return "NailArt_View"; }

  static constexpr int kNails = 6;
  static constexpr int kColours = 5;
  // Progress per accepted move: two patches or six nails cleared in 102 moves, the skin in 306.
  static constexpr double kStep102 = 0.9803921569;
  static constexpr double kStep306 = 0.3267973856;

  struct Nail {
    eng::Sprite* Long = nullptr;
    eng::Sprite* Skin = nullptr;
    eng::Sprite* Dirt = nullptr;
    eng::Sprite* Trimmed = nullptr;
    eng::Sprite* Shining = nullptr;
    eng::Sprite* Shampoo = nullptr;
    eng::Sprite* Polish = nullptr;
    eng::Sprite* Glitter[kColours] = {};
    eng::Sprite* Dimond = nullptr;
  };
  struct Patch {
    eng::Sprite* Dirt = nullptr;
    eng::Sprite* Foam = nullptr;
  };

  // ---- state ----
  int Shampoo_Nail = 1;  // the nail the shampoo bottle serves next, 1..6
  int Sel_Cotton = 1, Sel_Polish = 1, Sel_Glitter = 1, Sel_Dimond = 1;
  int Painted_Nail = 0;  // the last nail the brush tip touched, 0 before the first
  // Where the last accepted move sent the bar (added in double, kept as float); the bar itself
  // gets there 0.02 s later and shows at most 100.
  float Progress_Reached = 0;
  eng::Vec2 Prev_Point;   // the finger's previous point, layer space
  eng::Vec2 Cotton_Point;  // the finger-down point in the cotton-stick box's space

  // ---- nodes (the scene graph owns them) ----
  eng::Sprite* Background = nullptr;  // also the sound gate (Main_Node)
  eng::Sprite* Paw = nullptr;
  Patch Patches[2];
  Nail Nails[kNails];
  eng::RenderTexture* Canvas = nullptr;
  eng::Sprite* Soap_Thumb = nullptr;
  eng::Sprite* Tissue_Thumb = nullptr;
  eng::Sprite* Shampoo_Thumb = nullptr;
  eng::Sprite* SkinRemover_Thumb = nullptr;
  eng::Sprite* NailTrimmer_Thumb = nullptr;
  eng::Sprite* Shiner_Thumb = nullptr;
  eng::Sprite* Cotton_Box = nullptr;
  eng::Sprite* Cotton_Stick[3] = {};
  eng::Sprite* Polish_Bottle[kColours] = {};
  eng::Sprite* Glitter_Jar[kColours] = {};
  eng::Sprite* Dimond_Thumb[kColours] = {};
  eng::ParticleSystem* Soap_Fx = nullptr;
  eng::ParticleSystem* Tissue_Fx = nullptr;
  eng::ParticleSystem* Cotton_Fx = nullptr;
  eng::ParticleSystem* Skin_Fx = nullptr;
  eng::ParticleSystem* Trim_Fx = nullptr;
  eng::ParticleSystem* Glitter_Fx = nullptr;
  eng::Sprite* Shampoo_Drop = nullptr;
  eng::Sprite* Probe1 = nullptr;
  eng::Sprite* Probe2 = nullptr;
  eng::Sprite* Done_Btn = nullptr;
  eng::Sprite* Snapshot = nullptr;  // between a capture and Visit_Data only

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
  void Take_Bottle(int k, eng::Vec2 point);
  void Screen_Capture();
  void Visit_Data();
  void Paint_Move(eng::Vec2 current, eng::Vec2 previous);
  void Move_Smooth(eng::Vec2 current, eng::Vec2 previous);
  // Where "nail_pic.png" goes: the writable directory and the file name.
  static std::string Picture_Path();

  eng::Vec2 progressClosedPosition() const override { return eng::Vec2(-954, 236); }

 protected:
  void buildContent() override;
  void runStep(int step) override;
  void touchBegan(eng::Vec2 p, const eng::Touch& t) override;
  void toolMove(eng::Vec2 p, const eng::Touch& t) override;
  bool Props_Busy() const override;

 private:
  void Build_Paint_Layers();
  void Tools_Arrive(eng::Sprite* const* row, float delay, float by, float duration);
  void Tools_Leave(eng::Sprite* const* row);
  eng::Sprite* Stage_Thumb(int stage) const;
  // One accepted rubbing move: the bar moves on by `step`, the rub sound starts if the gate is
  // idle; true when the move brought the bar to `threshold` (the stage then ends).
  bool Rub_Progress(double step, const char* sound, float soundDelay, float threshold);
  void Rub_Stage_Done();
  void Rub_Sound(const char* file, float gateDelay);
  void Hide_Marks();
  void Arrow_At(eng::Vec2 p);
  void Schedule_Hint(float delay);
  void Schedule_Next_Stage(float delay);

  eng::RefPtr<eng::Sprite> stamp_;  // the brush stamp, drawn into the canvas, never in the scene
};
