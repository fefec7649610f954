// The dentist: the pet's head large on screen, a tap opens the mouth into a close-up, and
// twelve steps follow in a fixed order (eight tools, a swap of dentures, sixteen diamonds).
// Dentist_View.cpp holds the scene, its steps, panels, plate and tick; Dentist_Tools.cpp what
// each tool does in the finger.
#pragma once
#include <string>

#include "engine/Engine.h"
#include "game/kit/Activity_View.h"
#include "game/kit/Pet_Rig.h"

class Dentist_View : public Activity_View {
 public:
  Dentist_View();
  static eng::RefPtr<Dentist_View> create();
  static eng::RefPtr<eng::Scene> createScene();
  static const Activity_Config& activityConfig();

  // ---- scene state ----
  bool Holding_Trash = false;  // the plucker carries a piece; hints and the put-back wait
  int Trash_Index = 0;         // 1..3, the piece carried
  int Chosen_Diamond = 0;      // 1..10, the design picked last
  int Next_Slot = 1;           // 1..17; 17 once all sixteen slots are set
  // From a step's end until the next step starts: nothing can be picked meanwhile.
  bool Step_Ending = false;

  // ---- the head (the dentist's variant of the pet rig) ----
  Pet_Rig Head;

  // ---- scene objects (owned by the scene graph); arrays are numbered from 1 ----
  eng::Sprite* Background = nullptr;
  eng::Layer* Mouth_Layer = nullptr;
  eng::Sprite* Side_Panel = nullptr;
  eng::Sprite* Tool_Thumb[9] = {};
  eng::Sprite* Done_Icon[9] = {};
  eng::Sprite* Diamond_Panel = nullptr;
  eng::Sprite* Diamond_Thumb[11] = {};
  eng::Sprite* Plate = nullptr;
  eng::Sprite* Plate_Dirty_Teeth = nullptr;
  eng::Sprite* Plate_Clean_Teeth = nullptr;
  eng::Sprite* Plate_Trash[4] = {};
  eng::Sprite* Mouth_Tap_Area = nullptr;
  eng::Sprite* Tool_Tip = nullptr;
  eng::Sprite* Injection_Target = nullptr;
  eng::Sprite* Spray = nullptr;
  eng::Sprite* Spin_Head = nullptr;
  eng::ParticleSystem* Yellow_Effect = nullptr;
  eng::ParticleSystem* Crack_Effect = nullptr;
  eng::ParticleSystem* Brush_Effect = nullptr;
  eng::ParticleSystem* Green_Effect = nullptr;
  eng::Sprite* Placed_Cleaner = nullptr;
  eng::ParticleSystem* Cotton_Effect = nullptr;
  eng::Sprite* Tick = nullptr;
  // The mouth close-up.
  eng::Sprite* Open_Mouth = nullptr;
  eng::Sprite* Toung_Dirt = nullptr;
  eng::Sprite* Freshner_Glow = nullptr;
  eng::Sprite* Mouth_Trash[4] = {};
  eng::Sprite* Mouth_Teeth_Target = nullptr;
  eng::Sprite* Dirty_Teeth = nullptr;
  eng::Sprite* Dirty_Yellow = nullptr;
  eng::Sprite* Clean_White_Teeth = nullptr;
  eng::Sprite* Yellow_Teeth[3] = {};
  eng::Sprite* Crack[5] = {};
  eng::Sprite* Yellow_Dirt[5] = {};
  eng::Sprite* Green_Dirt[5] = {};
  eng::Sprite* Slot[17] = {};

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
  void Toung_Rub_Action();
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
  eng::Vec2 In_Layer(const eng::Node* n) const;
  // A mouth item's rectangle in the scene layer's space: its unscaled size centred on it.
  eng::Rect Item_Rect(const eng::Node* n, bool half = false) const;
  // A node's bounding box taken from its parent's space into the scene layer's.
  eng::Rect Layer_Box(const eng::Node* n) const;

 protected:
  void buildContent() override;
  void runStep(int step) override;
  void touchBegan(eng::Vec2 p, const eng::Touch& t) override;
  void toolMove(eng::Vec2 p, const eng::Touch& t) override;
  void touchMoved(eng::Vec2 p, const eng::Touch& t) override;
  void touchEnded(eng::Vec2 p, const eng::Touch& t) override;
  bool Props_Busy() const override;
  eng::Vec2 progressClosedPosition() const override { return eng::Vec2(-954, 236); }

 private:
  // Every pick: the source hides, Drag_Tool shows `file` at the finger with `anchor`.
  void Pick(eng::Sprite* source, const std::string& file, eng::Vec2 anchor);
  // The tool pick of steps 1..7 and 10 (the thumbnail is that step's).
  void Pick_Tool(int tool);
  void Pick_Diamond(int i);
  // The common end of a tool's step: no pick until the next step, which starts after 0.52 s.
  void Step_Done();
  // The tick flies from where it stands to `to`; then done icon `icon` shows (and the next hint).
  void Tick_Fly(eng::Vec2 to, int icon, bool hint);
  // The side panel leaves and comes back with tools 5..8 (after the brush), or only leaves.
  void Side_Panel_Swap(bool comeBack);
  // The sprite the tool of the current step came from; nullptr when none.
  eng::Sprite* Step_Source() const;
  void Stop_Tool_Effects();
  // Adds p to the bar over 0.02 s.
  void Add_Progress(float p);
  // Gated sound: plays `file` unless the background runs its delay, then runs the delay.
  void Gated_Sound(const char* file, float gate);
  // A rub tool's finger move: the shared loop over its items (cracks, dirt).
  void Rub_Items(eng::Sprite* const* items, eng::Vec2 tipOffset, eng::ParticleSystem* effect, const char* sound,
                 float gate);
  void Rub_Tool_Finished(eng::ParticleSystem* effect);
  void Eye_Follow(const eng::Touch& t);

  bool Lift_Put_Back_ = false;  // the lift that just ended put the tool back
};
