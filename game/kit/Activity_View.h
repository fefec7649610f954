// The shape every activity scene shares: the step counter, the picked tool that follows the
// finger, the progress bar, the overlay and the hand, praise and bursts. A scene derives from
// ActivityView, gives its per-scene values as an ActivityConfig (kept beside the scene, as
// `static const ActivityConfig& activityConfig()`) and overrides the hooks for its own steps.
#pragma once
#include <set>
#include <string>
#include <vector>

#include "engine/Engine.h"

class Setting_Panel;
class Hand_Indication;
class LumivoRewardListener;

struct ActivityConfig {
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
  // The hint after a tool goes back on release (0.5 s in the dentist and the nail art).
  float hintDelay = 0.2f;
  // Drag_Tool's scale when the layer is built: Item_Scale, or 1.0 (bath, washbasin).
  bool dragToolBuiltAtItemScale = true;
  // The design point the layer is scaled about to fit the screen (nail art: its bottom centre).
  eng::Vec2 fitPoint{568, 320};
};

class ActivityView : public eng::Layer {
 public:
  explicit ActivityView(const ActivityConfig& cfg);
  ~ActivityView() override;
  const char* className() const override { return config_.layerName; }
  const ActivityConfig& config() const { return config_; }
  // Leaving the tree for good also lets go of the rewarded-ad slot.
  void cleanup() override;

  // Builds the layer (kit::createLayer calls it): the skeleton, unless a scene does more first.
  virtual bool init() { return initActivity(); }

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

  // Registers `listener` (usually the scene itself) for the rewarded ad. The slot is dropped
  // when this scene leaves or dies, however it goes, unless another scene has taken it since.
  void listenForReward(LumivoRewardListener* listener);

  Setting_Panel* overlay() const { return overlay_; }
  Hand_Indication* hand() const { return hand_; }
  // The shelf sprite of the tool in the finger.
  eng::Sprite* pickedShelf() const { return picked_; }
  // The position the progress bar waits at while closed.
  virtual eng::Vec2 progressClosedPosition() const;
  // The scene is busy: a touch that begins now is claimed and does nothing.
  bool sceneBusy() const;

 protected:
  // Builds the layer: the skeleton's steps with the scene's content between them.
  bool initActivity();
  // The scene's content, added after the progress bar and the picked tool exist.
  virtual void buildContent() {}
  // Runs step `step` (the value Step_No had before the increment); unknown steps do nothing.
  virtual void runStep(int step) { (void)step; }
  // The touch hooks get the point in the layer's space and the touch itself (its delta()
  // is the finger's movement since its previous event, in design points).
  // A touch began on the layer while the scene is not busy.
  virtual void touchBegan(eng::Vec2 p, const eng::Touch& t) { (void)p, (void)t; }
  // The finger holding the tool moved: the tool has followed it; the step tests its target.
  virtual void toolMove(eng::Vec2 p, const eng::Touch& t) { (void)p, (void)t; }
  // A touch of the scene moved (holding or not, begun busy or not), after the tool followed it.
  virtual void touchMoved(eng::Vec2 p, const eng::Touch& t) { (void)p, (void)t; }
  virtual void touchEnded(eng::Vec2 p, const eng::Touch& t) { (void)p, (void)t; }
  // The finger holding the tool lifted. Return true when the scene has dealt with the tool
  // itself (a piece snapped home); false puts it back (Tool_End) and shows the hint after
  // the scene's hint delay.
  virtual bool toolRelease(eng::Vec2 p, const eng::Touch& t) { return (void)p, (void)t, false; }
  // Props whose running actions make the scene busy (beyond Drag_Tool and Progress_Back).
  virtual bool propsBusy() const { return false; }
  // What View_Done does after the finale burst: by default the overlay's completion after 2 s.
  virtual void completionPath();

 private:
  bool onBegan(eng::Touch& t);
  void onMoved(eng::Touch& t);
  void onEnded(eng::Touch& t);
  void dropReward();

  ActivityConfig config_;
  Setting_Panel* overlay_ = nullptr;
  Hand_Indication* hand_ = nullptr;
  eng::Sprite* picked_ = nullptr;
  eng::RefPtr<eng::TouchListener> listener_;
  LumivoRewardListener* reward_ = nullptr;
  // The touches this layer claimed.
  std::set<int> touches_;
  // The touch the held tool follows; -1 while the tool has no finger (it stays held after a
  // lift in some scenes, and the next finger takes it).
  int toolTouch_ = -1;
};
