// The manicure: a paw with six nails, ten tools in a fixed order (soap, tissue, shampoo,
// cotton sticks, skin remover, trimmer, shiner, polish, glitter, diamonds), then back to the room.
// The polish painting's share of the class lives in NailArt_Painting.cpp.
#pragma once
#include <string>

#include "game/kit/Activity_View.h"

class NailArt_View : public ActivityView {
 public:
  NailArt_View();
  ~NailArt_View() override;
  static eng::RefPtr<NailArt_View> create();
  static eng::RefPtr<eng::Scene> createScene();
  static const ActivityConfig& activityConfig();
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
  int shampooNail = 1;  // the nail the shampoo bottle serves next, 1..6
  int selCotton = 1, selPolish = 1, selGlitter = 1, selDiamond = 1;
  int paintedNail = 0;  // the last nail the brush tip touched, 0 before the first
  // Where the last accepted move sent the bar (added in double, kept as float); the bar itself
  // gets there 0.02 s later and shows at most 100.
  float progressReached = 0;
  eng::Vec2 prevPoint;   // the finger's previous point, layer space
  eng::Vec2 cottonPoint;  // the finger-down point in the cotton-stick box's space

  // ---- nodes (the scene graph owns them) ----
  eng::Sprite* Background = nullptr;  // also the sound gate (Main_Node)
  eng::Sprite* Paw = nullptr;
  Patch Patches[2];
  Nail Nails[kNails];
  eng::RenderTexture* Canvas = nullptr;
  eng::Sprite* soapThumb = nullptr;
  eng::Sprite* tissueThumb = nullptr;
  eng::Sprite* shampooThumb = nullptr;
  eng::Sprite* skinRemoverThumb = nullptr;
  eng::Sprite* nailTrimmerThumb = nullptr;
  eng::Sprite* shinerThumb = nullptr;
  eng::Sprite* cottonBox = nullptr;
  eng::Sprite* cottonStick[3] = {};
  eng::Sprite* polishBottle[kColours] = {};
  eng::Sprite* glitterJar[kColours] = {};
  eng::Sprite* diamondThumb[kColours] = {};
  eng::ParticleSystem* soapFx = nullptr;
  eng::ParticleSystem* tissueFx = nullptr;
  eng::ParticleSystem* cottonFx = nullptr;
  eng::ParticleSystem* skinFx = nullptr;
  eng::ParticleSystem* trimFx = nullptr;
  eng::ParticleSystem* glitterFx = nullptr;
  eng::Sprite* shampooDrop = nullptr;
  eng::Sprite* Probe1 = nullptr;
  eng::Sprite* Probe2 = nullptr;
  eng::Sprite* doneBtn = nullptr;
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
  void takeBottle(int k, eng::Vec2 point);
  void Screen_Capture();
  void Visit_Data();
  void paintMove(eng::Vec2 current, eng::Vec2 previous);
  void Move_Smooth(eng::Vec2 current, eng::Vec2 previous);
  // Where "nail_pic.png" goes: the writable directory and the file name.
  static std::string picturePath();

  eng::Vec2 progressClosedPosition() const override { return eng::Vec2(-954, 236); }

 protected:
  void buildContent() override;
  void runStep(int step) override;
  void touchBegan(eng::Vec2 p, const eng::Touch& t) override;
  void toolMove(eng::Vec2 p, const eng::Touch& t) override;
  bool propsBusy() const override;

 private:
  void buildPaintLayers();
  void toolsArrive(eng::Sprite* const* row, float delay, float by, float duration);
  void toolsLeave(eng::Sprite* const* row);
  eng::Sprite* stageThumb(int stage) const;
  // One accepted rubbing move: the bar moves on by `step`, the rub sound starts if the gate is
  // idle; true when the move brought the bar to `threshold` (the stage then ends).
  bool rubProgress(double step, const char* sound, float soundDelay, float threshold);
  void rubStageDone();
  void rubSound(const char* file, float gateDelay);
  void hideMarks();
  void arrowAt(eng::Vec2 p);
  void scheduleHint(float delay);
  void scheduleNextStage(float delay);

  eng::RefPtr<eng::Sprite> stamp_;  // the brush stamp, drawn into the canvas, never in the scene
};
