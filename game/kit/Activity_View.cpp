#include "game/kit/Activity_View.h"

#include "game/app/Bridge.h"
#include "game/app/Globals.h"
#include "game/kit/Build.h"
#include "game/kit/Effects.h"
#include "game/kit/Hand_Indication.h"
#include "game/kit/Panels.h"
#include "game/kit/Setting_Panel.h"

using namespace eng;

namespace {
const char* const kReenableKey = "Touch_Duration";
}

ActivityView::ActivityView(const ActivityConfig& cfg) : config_(cfg) {}

ActivityView::~ActivityView() {
  dropReward();
  // The handles are non-owning; clear them so nothing reaches a destroyed overlay or hand.
  if (config_.overlayGlobal && *config_.overlayGlobal == overlay_) *config_.overlayGlobal = nullptr;
  if (config_.handGlobal && *config_.handGlobal == hand_) *config_.handGlobal = nullptr;
}

void ActivityView::cleanup() {
  dropReward();
  Layer::cleanup();
}

void ActivityView::listenForReward(LumivoRewardListener* listener) {
  if (reward_ && reward_ != listener) Lumivo::removeLumivoRewardListener(reward_);
  reward_ = listener;
  Lumivo::setLumivoRewardListener(listener);
}

void ActivityView::dropReward() {
  // Only if it is still ours: a scene built since may have registered its own.
  if (reward_) Lumivo::removeLumivoRewardListener(reward_);
  reward_ = nullptr;
}

Vec2 ActivityView::progressClosedPosition() const {
  // The template waits 1000 points beyond its resting place at (620 + gap, 568), on the
  // side it slides in from.
  return Vec2(620 + Max_Gap_WIDTH - config_.progressSlide, 568);
}

bool ActivityView::initActivity() {
  // 1. Direction and the step counter.
  Direction = config_.direction;
  Step_No = -1;
  if (config_.screenName) BridgeClass::Screen_Name(config_.screenName);

  // 2. Hand and overlay, both at local z 3.
  auto hand = Hand_Indication::create();
  hand_ = hand.get();
  if (config_.handGlobal) *config_.handGlobal = hand_;
  addChild(hand.get(), 3);
  auto overlay = Setting_Panel::create();
  overlay_ = overlay.get();
  if (config_.overlayGlobal) *config_.overlayGlobal = overlay_;
  addChild(overlay.get(), 3);

  // 3. The progress bar, closed and off screen.
  auto back = Sprite::create("LD_Progress_Back.png");
  Progress_Back = back.get();
  Progress_Back->setPosition(progressClosedPosition());
  Progress_Back->setScale(float(double(Item_Scale) - 0.15));
  Progress_Back->setRotation(90);
  Progress_Back->setName("CLOSE");
  Progress_Back->setVisible(false);
  addChild(back.get());
  auto bar = ProgressBar::create("LD_Progress_Up.png");
  Progress_Bar = bar.get();
  Progress_Bar->setType(ProgressType::Bar);
  Progress_Bar->setBarChangeRate(Vec2(1, 0));
  Progress_Bar->setMidpoint(Vec2(1, 0));
  Progress_Bar->setPercentage(0);
  Size bs = Progress_Back->contentSize();
  Progress_Bar->setPosition(bs.width / 2, bs.height / 2);
  Progress_Back->addChild(bar.get());

  // 4. The picked tool, without an image until a pick.
  auto tool = Sprite::create();
  Drag_Tool = tool.get();
  Drag_Tool->setAnchor(Vec2(0.5f, 0));
  Drag_Tool->setScale(config_.dragToolBuiltAtItemScale ? Item_Scale : 1.0f);
  addChild(tool.get(), 2);

  buildContent();
  // The bar draws over the content: it goes after the content's z 0 in the drawing order. (The
  // picked tool is at z 2 already; a scene that adds z 2 pictures may re-place it among them.)
  Progress_Back->setZOrder(0);

  // 5. One touch listener for the layer; it does not swallow.
  listener_ = TouchListener::create();
  listener_->setSwallow(false);
  listener_->onBegan = [this](Touch& t) { return onBegan(t); };
  listener_->onMoved = [this](Touch& t) { onMoved(t); };
  listener_->onEnded = [this](Touch& t) { onEnded(t); };
  listener_->onCancelled = [this](Touch& t) { onEnded(t); };
  Director::instance().events().add(listener_.get(), this);

  // 6. Screen fitting about the scene's fit point; the overlay keeps its own fitting.
  kit::fitToScreen(this, config_.fitPoint, overlay_);

  // 7. The entrance and the first step.
  scheduleOnce([this] { Enter_Effect(); }, config_.enterEffectDelay, "Enter_Effect");
  if (config_.firstStepDelay >= 0)
    scheduleOnce([this] { Tool_Entry_Exit(); }, config_.firstStepDelay, "Tool_Entry_Exit");
  return true;
}

void ActivityView::Tool_Entry_Exit() {
  int step = Step_No;
  Step_No++;
  runStep(step);
}

void ActivityView::Touch_Enable() { Director::instance().events().setEnabled(true); }

void ActivityView::Touch_Disable() { Director::instance().events().setEnabled(false); }

void ActivityView::Touch_Duration(float seconds) {
  unschedule(kReenableKey);
  Touch_Disable();
  scheduleOnce([this] { Touch_Enable(); }, seconds, kReenableKey);
}

void ActivityView::Tap_Sound() {
  if (hand_) {
    hand_->hideAll();
  }
  Audio::instance().playEffect("Tap_Button.mp3");
}

void ActivityView::Progress_Entry_Exit() {
  if (!Progress_Back) return;
  if (Progress_Back->name() == "CLOSE") Progress_Bar->setPercentage(0);
  kit::slidePanel(Progress_Back, kit::PanelSlide{Vec2(config_.progressSlide, 0)});
}

void ActivityView::Click_Common_Action(Sprite* shelf, const std::string& file, Vec2 point) {
  Tap_Sound();
  Tool_Held = 1;
  picked_ = shelf;
  if (shelf) shelf->setVisible(false);
  Drag_Tool->setRotation(0);
  Drag_Tool->setOpacity(255);
  Drag_Tool->setImage(file);
  Drag_Tool->setVisible(true);
  Drag_Tool->setScale(config_.dragToolAtItemScale ? Item_Scale : 1.0f);
  Drag_Tool->setAnchor(Vec2(0.5f, 0));
  Drag_Tool->setPosition(point);
  Drag_Tool->setFlipX(false);
  Drag_Tool->setFlipY(false);
  Tap_Indication();
  if (overlay_) overlay_->Hide_All_Btn();
}

void ActivityView::Commom_Tool_Done(Node* done, Node* next) {
  Audio::instance().playEffect("Tool_Exit.mp3");
  Drag_Tool->runAction(act::easeBackIn(act::moveBy(0.5f, Vec2(-1200, 0))).get());
  if (done)
    done->runAction(act::sequence({act::delay(0.2f), act::easeBackIn(act::moveBy(0.5f, Vec2(-1000, 0))), act::hide()})
                        .get());
  if (next)
    next->runAction(act::sequence({act::delay(0.7f), act::show(),
                                   act::call([] { Audio::instance().playEffect("Tool_Exit.mp3"); }),
                                   act::easeBackOut(act::moveBy(0.5f, Vec2(1000, 0)))})
                        .get());
  scheduleOnce([this] { Tool_Indication(); }, 1.21f, "Tool_Indication");
}

void ActivityView::Tool_End() {
  Drag_Tool->stopAllActions();
  Audio::instance().playEffect("Tool_Exit.mp3");
  if (Sprite* shelf = picked_) {
    Drag_Tool->runAction(act::sequence({act::moveTo(0.2f, shelf->position()), act::hide()}).get());
    shelf->runAction(act::sequence({act::delay(0.2f), act::show()}).get());
  } else {
    Drag_Tool->setVisible(false);
  }
  Reset_Began();
}

void ActivityView::Reset_Began() {
  if (hand_) {
    hand_->hideAll();
  }
  if (Main_Node) Main_Node->stopAllActions();
  if (Loop_Sound_Id) Audio::instance().stopEffect(Loop_Sound_Id);
  if (overlay_) overlay_->Show_All_Btn();
  Tool_Held = 0;
  toolTouch_ = -1;
}

void ActivityView::Tool_Done_Particle(Vec2 point) {
  Appriciation();
  ::Particle(this, point, 0.1f, false, 2);
}

void ActivityView::View_Done() {
  if (overlay_) overlay_->Icon_Hide();
  ::Particle(this, Vec2(568, 320), 0.2f, true, 1);
  completionPath();
}

void ActivityView::completionPath() {
  scheduleOnce(
      [this] {
        if (overlay_) overlay_->Level_Complete_Call();
      },
      2.0f, "Level_Complete_Call");
}

bool ActivityView::sceneBusy() const {
  if (PopupOpen || Tool_Held) return true;
  if (Drag_Tool->numberOfRunningActions() > 0 || Progress_Back->numberOfRunningActions() > 0) return true;
  return propsBusy();
}

bool ActivityView::onBegan(Touch& t) {
  // A touch that begins while the scene is busy is still claimed, so that it reaches nothing
  // else of the scene, but it starts nothing; its moves still reach the scene (the eye follows
  // any finger) and it carries on a tool that stayed held without a finger. The overlay's
  // buttons lie in front and have had their turn already.
  const bool busy = sceneBusy();
  touches_.insert(t.id);
  Touch_Point = toNodeSpace(t.location);
  if (busy) {
    if (Tool_Held && toolTouch_ < 0) toolTouch_ = t.id;
    return true;
  }
  touchBegan(Touch_Point, t);
  if (Tool_Held) toolTouch_ = t.id;  // picked by this touch
  return true;
}

void ActivityView::onMoved(Touch& t) {
  if (!touches_.count(t.id)) return;
  // A tool held with no finger goes with the next finger that moves (a scene may also pick
  // on a move rather than on the touch's start).
  if (Tool_Held && toolTouch_ < 0) toolTouch_ = t.id;
  Touch_Point = toNodeSpace(t.location);
  // Only the finger that has the tool moves it: a second finger does not tear it away.
  if (Tool_Held && toolTouch_ == t.id) {
    Drag_Tool->setPosition(Touch_Point);
    toolMove(Touch_Point, t);
  }
  touchMoved(Touch_Point, t);
}

void ActivityView::onEnded(Touch& t) {
  if (!touches_.erase(t.id)) return;
  const bool holder = toolTouch_ == t.id;
  if (holder) toolTouch_ = -1;
  Touch_Point = toNodeSpace(t.location);
  if (holder && Tool_Held && !toolRelease(Touch_Point, t)) {
    Tool_End();
    scheduleOnce([this] { Tool_Indication(); }, config_.hintDelay, "Tool_Indication");
  }
  touchEnded(Touch_Point, t);
}
