// The shape every activity scene shares: the step counter, the picked tool that follows the
// finger, the progress bar, the overlay and the hand, praise and bursts. A scene derives from
// Activity_View, gives its per-scene values as an Activity_Config and overrides the hooks
// for its own steps.
#pragma once
#include <string>
#include <vector>

#include "engine/Engine.h"

class Setting_Panel;
class Hand_Indication;

struct Activity_Config {
  const char* layerName = "Editing";  // the layer class's name, also the scene's name
  Setting_Panel** overlayGlobal = nullptr;
  Hand_Indication** handGlobal = nullptr;
  int direction = 1;
  float enterEffectDelay = 0.5f;
  // < 0: the scene starts its first step itself.
  float firstStepDelay = 1.0f;
  // The picked tool's scale: Item_Scale, or 1.0.
  bool dragToolAtItemScale = true;
  // The progress bar's horizontal move when it opens (+1000 or -1000); it closes by the opposite.
  float progressSlide = -1000;
  // Reported through BridgeClass::Screen_Name when the scene is built; nullptr for none.
  const char* screenName = nullptr;
};

// The per-scene values of every activity scene, by layer class name ("Bath_View", ...);
// nullptr for a name that is not an activity.
const Activity_Config* Activity_Config_For(const std::string& layerName);
// Every activity scene's values, in the order of the game's scene list.
const std::vector<Activity_Config>& Activity_Configs();

class Activity_View : public eng::Layer {
 public:
  explicit Activity_View(const Activity_Config& cfg);
  ~Activity_View() override;
  const char* className() const override { return config_.layerName; }
  const Activity_Config& config() const { return config_; }

  // Wraps a built layer in a scene named after its class.
  static eng::RefPtr<eng::Scene> wrapInScene(Activity_View* layer);

  // ---- members every activity layer has ----
  int Step_No = -1;
  int Tool_Held = 0;
  eng::Sprite* Drag_Tool = nullptr;
  eng::Node* Main_Node = nullptr;
  eng::Sprite* Progress_Back = nullptr;
  eng::ProgressBar* Progress_Bar = nullptr;
  eng::Vec2 Touch_Point;
  unsigned Loop_Sound_Id = 0;

  // ---- the skeleton's operations ----
  virtual void Enter_Effect() {}
  // Increments Step_No and runs the step the old value names.
  void Tool_Entry_Exit();
  void Touch_Enable();
  void Touch_Disable();
  void Touch_Duration(float seconds);
  void Tap_Sound();
  void Progress_Entry_Exit();
  virtual void Tool_Indication() {}
  virtual void Tap_Indication() {}
  void Click_Common_Action(eng::Sprite* shelf, const std::string& file, eng::Vec2 point);
  void Commom_Tool_Done(eng::Node* done, eng::Node* next);
  virtual void Tool_End();
  void Reset_Began();
  void Tool_Done_Particle(eng::Vec2 point);
  virtual void View_Done();

  Setting_Panel* overlay() const { return overlay_; }
  Hand_Indication* hand() const { return hand_; }
  // The shelf sprite of the tool in the finger.
  eng::Sprite* pickedShelf() const { return picked_; }
  // The position the progress bar waits at while closed.
  virtual eng::Vec2 progressClosedPosition() const;

 protected:
  // Builds the layer: the skeleton's steps with the scene's content between them.
  bool initActivity();
  // The scene's content, added after the progress bar and the picked tool exist.
  virtual void Build_Content() {}
  // Runs step `step` (the value Step_No had before the increment); unknown steps do nothing.
  virtual void Run_Step(int step) { (void)step; }
  // A touch began on the layer, after the common guards; `p` is in the layer's space.
  virtual void Touch_Began(eng::Vec2 p) { (void)p; }
  // The finger moved while holding a tool: the current step tests its target.
  virtual void Tool_Move(eng::Vec2 p) { (void)p; }
  // The finger moved (holding or not), after the tool followed it.
  virtual void Touch_Moved(eng::Vec2 p) { (void)p; }
  virtual void Touch_Ended(eng::Vec2 p) { (void)p; }
  // The touch being handled, inside the hooks above (its delta is the finger's movement).
  const eng::Touch* Current_Touch() const { return Current_Touch_; }
  // Props whose running actions make the scene ignore a new touch (beyond Drag_Tool and
  // Progress_Back).
  virtual bool Props_Busy() const { return false; }
  // How long after a tool is released its hint shows again.
  virtual float Release_Hint_Delay() const { return 0.2f; }
  // What View_Done does after the finale burst: by default the overlay's completion after 2 s.
  virtual void Completion_Path();

 private:
  bool onBegan(eng::Touch& t);
  void onMoved(eng::Touch& t);
  void onEnded(eng::Touch& t);

  Activity_Config config_;
  Setting_Panel* overlay_ = nullptr;
  Hand_Indication* hand_ = nullptr;
  eng::Sprite* picked_ = nullptr;
  const eng::Touch* Current_Touch_ = nullptr;
  eng::RefPtr<eng::TouchListener> listener_;
};

// The template scene: exactly the skeleton's members and no content. Nothing in the game
// creates it; the tests build it.
class Editing : public Activity_View {
 public:
  Editing();
  static eng::RefPtr<Editing> create();
  static eng::RefPtr<eng::Scene> createScene();
};
