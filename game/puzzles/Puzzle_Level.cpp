#include "game/puzzles/Puzzle_Level.h"

#include <cstdio>

#include "game/app/Bridge.h"
#include "game/app/Globals.h"
#include "game/app/Routing.h"
#include "game/kit/Build.h"
#include "game/screens/MainScreen.h"

using namespace eng;

namespace {
const Vec2 kPicturePos[3] = {{189, 234}, {567, 234}, {949, 234}};
}

Puzzle_Level::Puzzle_Level() = default;

RefPtr<Scene> Puzzle_Level::createScene() { return kit::createScene<Puzzle_Level>(); }

RefPtr<Puzzle_Level> Puzzle_Level::create() { return kit::createLayer<Puzzle_Level>(); }

bool Puzzle_Level::init() {
  BridgeClass::Screen_Name("Puzzle_Level");
  Audio::instance().stopAllEffects();
  Audio::instance().setMusicVolume(Settings::instance().getBool("MusicOn") ? 0.05f : 0.0f);

  auto bg = Sprite::create("PZ_Level_BG.jpg");
  backdrop = bg.get();
  backdrop->setPosition(568, 320);
  addChild(bg.get());
  auto title = Sprite::create("PZ_Level_Title.png");
  levelTitle = title.get();
  levelTitle->setPosition(568, 475);
  addChild(title.get());

  for (int i = 0; i < 3; ++i) {
    char file[32];
    std::snprintf(file, sizeof file, "PZ_LVL%d.png", i + 1);
    auto b = Button::create(file, file);
    Level_Btn[i] = b.get();
    b->setPosition(kPicturePos[i]);
    b->setTag(i + 1);
    b->setScale(1.0f);
    // The pick pulses the picture itself; a press zoom would fight that pulse.
    b->setPressZoom(0);
    b->setTouchHandler([this](Button* btn, TouchPhase phase) {
      if (phase == TouchPhase::Ended && btn->numberOfRunningActions() == 0) Level_ThumbClick(btn);
    });
    addChild(b.get());
  }

  auto back = MenuItem::create("BT_Previous.png", "BT_Previous.png", [this](MenuItem*) { Back_Button_Click(); });
  backItem = back.get();
  backItem->setScale(1.0f);
  auto menu = Menu::create({backItem});
  backMenu = menu.get();
  backMenu->setPosition(50 - Max_Gap_WIDTH, 470);
  addChild(menu.get(), 1);

  auto sparkle = ParticleSystem::create("Tool_Complete_3.plist");
  buttonSparkle = sparkle.get();
  buttonSparkle->stopSystem();
  addChild(sparkle.get(), 2);

  touchListener_ = TouchListener::create();
  touchListener_->onBegan = [this](Touch& t) {
    touchAt_ = t.location;
    return true;
  };
  touchListener_->onMoved = [this](Touch& t) { touchAt_ = t.location; };
  touchListener_->onEnded = [this](Touch& t) { touchAt_ = t.location; };
  Director::instance().events().add(touchListener_.get(), this);
  keyListener_ = KeyListener::create();
  keyListener_->onReleased = [this](int code) { onKeyReleased(code); };
  Director::instance().events().add(keyListener_.get(), this);

  // Nothing answers until the pictures have settled, 1.5 s in. The transition that brings
  // the scene in turns input on when it ends (1.0 s), so the scene keeps its own guard too.
  Touch_Disable();
  runAction(act::sequence({act::delay(0.5f), act::call([this] {
                             scheduleOnce(
                                 [this] {
                                   settled_ = true;
                                   Touch_Enable();
                                 },
                                 1.0f, "Touch_Enable");
                           })})
                .get());

  setAnchor(Vec2(0.5f, 0.5f));
  setPosition(568, 320);
  setScale(Max_ScaleX, Max_ScaleY);
  return true;
}

void Puzzle_Level::Touch_Enable() {
  if (leavingLevel) return;
  Director::instance().events().setEnabled(true);
  if (backMenu) backMenu->setEnabled(true);
}

void Puzzle_Level::Touch_Disable() {
  Director::instance().events().setEnabled(false);
  if (backMenu) backMenu->setEnabled(false);
}

void Puzzle_Level::Level_ThumbClick(Button* button) {
  if (!startLeaving()) return;
  Selected_Puzzle = button->tag();
  game::buildAhead("JigsawPuzzle_View", this);
  Audio::instance().playEffect("Sparkle.mp3");
  // Disabled but still drawn in their own colours: one choice only.
  for (Button* b : Level_Btn) b->setEnabled(false);
  buttonSparkle->setPosition(button->position());
  buttonSparkle->resetSystem();
  button->runAction(act::sequence({act::scaleTo(0.1f, 0.9f), act::scaleTo(0.1f, 1.0f), act::delay(1.0f),
                                   act::call([] {
                                     // The room that pushed the picture select stays beneath the
                                     // jigsaw: the jigsaw's completion pops back to it.
                                     Director::instance().replaceScene(game::createSceneByName("JigsawPuzzle_View").get(),
                                                                       Transition::fadeTilesBottomLeft(1.0f));
                                   })})
                        .get());
}

void Puzzle_Level::Back_Button_Click() {
  if (!startLeaving()) return;
  Audio::instance().playEffect("Tap_Button.mp3");
  backItem->runAction(act::sequence({act::scaleTo(0.1f, 0.9f), act::scaleTo(0.1f, 1.0f), act::delay(0.2f),
                                      act::call([this] { goToTitle(0.3f); })})
                           .get());
}

void Puzzle_Level::onKeyReleased(int code) {
  logf("Key with keycode %d released", code);
  if (code != kKeyBack || !startLeaving()) return;
  Audio::instance().stopAllEffects();
  goToTitle(0.5f);
}

bool Puzzle_Level::startLeaving() {
  if (leavingLevel || !settled_) return false;
  Touch_Disable();
  // The entrance's re-enable would otherwise switch input back on while the choice plays
  // out (a pick made as soon as the scene shows): a back tap then would leave for the title
  // and still bring the jigsaw in after it.
  leavingLevel = true;
  unschedule("Touch_Enable");
  stopAllActions();
  return true;
}

void Puzzle_Level::goToTitle(float fade) {
  Director& d = Director::instance();
  // The room paused beneath would otherwise stay for the whole run, and the title's play
  // would stack one more room on it every round.
  RefPtr<Scene> title(MainScreen::createScene());
  d.replaceAndReleaseBelow(title.get(), Transition::fade(fade));
}
