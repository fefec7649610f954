#include "game/kit/Activity_View.h"

#include "game/app/Bridge.h"
#include "game/app/Globals.h"
#include "game/kit/Effects.h"
#include "game/kit/Hand_Indication.h"
#include "game/kit/Setting_Panel.h"

using namespace eng;

namespace {
const char* const kReenableKey = "Touch_Duration";
}

const std::vector<Activity_Config>& Activity_Configs() {
  // name, overlay, hand, Direction, Enter_Effect after, first step after (-1: the scene
  // starts it), Drag_Tool at Item_Scale, progress slide, reported screen name.
  static const std::vector<Activity_Config> table = {
      {"Bath_View", &BTV_STN, &BTV_Hand, 4, 0.5f, -1, false, +1000, nullptr},
      {"Washbasin_View", &WBV_STN, &WBV_Hand, 1, 0.5f, 1.0f, false, -1000, nullptr},
      {"Dentist_View", &DEV_STN, &DEV_Hand, 1, 0.5f, 1.0f, true, +1000, nullptr},
      {"CatDressup_View", &CDRSV_STN, &CDRSV_Hand, 2, 0.1f, 1.0f, true, +1000, "CatDressup_View"},
      {"PuppyDressup_View", &PDRSV_STN, &PDRSV_Hand, 2, 0.1f, 1.0f, true, +1000, "PuppyDressup_View"},
      {"CatMakeup_View", &CMKPV_STN, &CMKPV_Hand, 2, 0.1f, -1, true, +1000, "CatMakeup_View"},
      {"PuppyMakeup_View", &PMKPV_STN, &PMKPV_Hand, 2, 0.1f, -1, true, +1000, "PuppyMakeup_View"},
      {"NailArt_View", &NAV_STN, &NAV_Hand, 1, 0.5f, 1.0f, true, +1000, nullptr},
      {"FoodMaking_View", &FMV_STN, &FMV_Hand, 1, 0.5f, 1.0f, false, -1000, nullptr},
      {"CupcakeDecoration_View", &CUDV_STN, &CUDV_Hand, 1, 0.5f, 1.0f, true, -1000, nullptr},
      {"JigsawPuzzle_View", &JPV_STN, &JPV_Hand, 4, 0.5f, 1.0f, false, -1000, nullptr},
      {"Pipe_Join_View", &PJV_STN, &PJV_Hand, 4, 0.1f, 1.0f, true, +1000, "Pipe_Join_View"},
      {"MiniGame2_View", &MG2_STN, &MG2_Hand, 1, 0.5f, 1.0f, true, -1000, nullptr},
  };
  return table;
}

const Activity_Config* Activity_Config_For(const std::string& layerName) {
  for (const Activity_Config& c : Activity_Configs())
    if (layerName == c.layerName) return &c;
  return nullptr;
}

Activity_View::Activity_View(const Activity_Config& cfg) : config_(cfg) {}

Activity_View::~Activity_View() {
  // The handles are non-owning; clear them so nothing reaches a destroyed overlay or hand.
  if (config_.overlayGlobal && *config_.overlayGlobal == overlay_) *config_.overlayGlobal = nullptr;
  if (config_.handGlobal && *config_.handGlobal == hand_) *config_.handGlobal = nullptr;
}

RefPtr<Scene> Activity_View::wrapInScene(Activity_View* layer) {
  auto scene = Scene::create();
  scene->setSceneName(layer->className());
  scene->addChild(layer);
  return scene;
}

Vec2 Activity_View::progressClosedPosition() const {
  // The template waits 1000 points beyond its resting place at (620 + gap, 568), on the
  // side it slides in from.
  return Vec2(620 + Max_Gap_WIDTH - config_.progressSlide, 568);
}

bool Activity_View::initActivity() {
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
  Drag_Tool->setScale(Item_Scale);
  addChild(tool.get(), 2);

  Build_Content();

  // 5. One touch listener for the layer; it does not swallow.
  listener_ = TouchListener::create();
  listener_->setSwallow(false);
  listener_->onBegan = [this](Touch& t) { return onBegan(t); };
  listener_->onMoved = [this](Touch& t) { onMoved(t); };
  listener_->onEnded = [this](Touch& t) { onEnded(t); };
  listener_->onCancelled = [this](Touch& t) { onEnded(t); };
  Director::instance().events().add(listener_.get(), this);

  // 6. Screen fitting about the centre; the overlay undoes it to keep its own fitting.
  setAnchor(Vec2(0.5f, 0.5f));
  setPosition(568, 320);
  setScale(Max_ScaleX, Max_ScaleY);
  overlay_->setAnchor(Vec2(0.5f, 0.5f));
  overlay_->setPosition(568, 320);
  overlay_->setScale(1 / Max_ScaleX, 1 / Max_ScaleY);

  // 7. The entrance and the first step.
  scheduleOnce([this] { Enter_Effect(); }, config_.enterEffectDelay, "Enter_Effect");
  if (config_.firstStepDelay >= 0)
    scheduleOnce([this] { Tool_Entry_Exit(); }, config_.firstStepDelay, "Tool_Entry_Exit");
  return true;
}

void Activity_View::Tool_Entry_Exit() {
  int step = Step_No;
  Step_No++;
  Run_Step(step);
}

void Activity_View::Touch_Enable() { Director::instance().events().setEnabled(true); }

void Activity_View::Touch_Disable() { Director::instance().events().setEnabled(false); }

void Activity_View::Touch_Duration(float seconds) {
  unschedule(kReenableKey);
  Touch_Disable();
  scheduleOnce([this] { Touch_Enable(); }, seconds, kReenableKey);
}

void Activity_View::Tap_Sound() {
  if (hand_) {
    hand_->HideHand();
    hand_->HideRound1();
    hand_->HideRound2();
    hand_->HideArrow1();
  }
  Audio::instance().playEffect("Tap_Button.mp3");
}

void Activity_View::Progress_Entry_Exit() {
  if (!Progress_Back) return;
  float slide = config_.progressSlide;
  if (Progress_Back->name() == "CLOSE") {
    Progress_Bar->setPercentage(0);
    Progress_Back->setName("OPEN");
    Audio::instance().playEffect("PanelIn.mp3");
    Progress_Back->setVisible(true);
    Progress_Back->runAction(act::easeBackOut(act::moveBy(0.5f, Vec2(slide, 0))).get());
  } else if (Progress_Back->name() == "OPEN") {
    Progress_Back->setName("CLOSE");
    Audio::instance().playEffect("PanelOut.mp3");
    Progress_Back->runAction(act::sequence({act::easeBackIn(act::moveBy(0.5f, Vec2(-slide, 0))), act::hide()}).get());
  }
}

void Activity_View::Click_Common_Action(Sprite* shelf, const std::string& file, Vec2 point) {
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

void Activity_View::Commom_Tool_Done(Node* done, Node* next) {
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

void Activity_View::Tool_End() {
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

void Activity_View::Reset_Began() {
  if (hand_) {
    hand_->HideHand();
    hand_->HideRound1();
    hand_->HideRound2();
    hand_->HideArrow1();
  }
  if (Main_Node) Main_Node->stopAllActions();
  if (Loop_Sound_Id) Audio::instance().stopEffect(Loop_Sound_Id);
  if (overlay_) overlay_->Show_All_Btn();
  Tool_Held = 0;
}

void Activity_View::Tool_Done_Particle(Vec2 point) {
  Appriciation();
  ::Particle(this, point, 0.1f, false, 2);
}

void Activity_View::View_Done() {
  if (overlay_) overlay_->Icon_Hide();
  ::Particle(this, Vec2(568, 320), 0.2f, true, 1);
  Completion_Path();
}

void Activity_View::Completion_Path() {
  scheduleOnce(
      [this] {
        if (overlay_) overlay_->Level_Complete_Call();
      },
      2.0f, "Level_Complete_Call");
}

bool Activity_View::onBegan(Touch& t) {
  Touch_Point = toNodeSpace(t.location);
  // A touch that begins while the scene is busy is still claimed (its moves reach a tool left
  // in the scene's hand), but it starts nothing.
  if (PopupOpen || Tool_Held) return true;
  if (Drag_Tool->numberOfRunningActions() > 0 || Progress_Back->numberOfRunningActions() > 0) return true;
  if (Props_Busy()) return true;
  Current_Touch_ = &t;
  Touch_Began(Touch_Point);
  Current_Touch_ = nullptr;
  return true;
}

void Activity_View::onMoved(Touch& t) {
  Current_Touch_ = &t;
  Touch_Point = toNodeSpace(t.location);
  if (Tool_Held) {
    Drag_Tool->setPosition(Touch_Point);
    Tool_Move(Touch_Point);
  }
  Touch_Moved(Touch_Point);
  Current_Touch_ = nullptr;
}

void Activity_View::onEnded(Touch& t) {
  Current_Touch_ = &t;
  Touch_Point = toNodeSpace(t.location);
  if (Tool_Held) {
    Tool_End();
    scheduleOnce([this] { Tool_Indication(); }, Release_Hint_Delay(), "Tool_Indication");
  }
  Touch_Ended(Touch_Point);
  Current_Touch_ = nullptr;
}

// ---- the template ----

namespace {
Activity_Config editingConfig() {
  Activity_Config c;
  c.layerName = "Editing";
  c.overlayGlobal = &ET_STN;
  c.handGlobal = &ET_Hand;
  c.direction = 1;
  c.enterEffectDelay = 0.5f;
  c.firstStepDelay = 1.0f;
  c.dragToolAtItemScale = true;
  c.progressSlide = -1000;
  return c;
}
}  // namespace

Editing::Editing() : Activity_View(editingConfig()) {}

RefPtr<Editing> Editing::create() {
  auto e = make<Editing>();
  e->initActivity();
  return e;
}

RefPtr<Scene> Editing::createScene() { return wrapInScene(create().get()); }
