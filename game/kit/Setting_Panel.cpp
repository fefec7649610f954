#include "game/kit/Setting_Panel.h"

#include "game/app/Bridge.h"
#include "game/app/Globals.h"
#include "game/app/Routing.h"
#include "game/kit/Build.h"
#include "game/kit/Panels.h"

using namespace eng;

namespace {

const char* const kReenableKey = "Touch_Enable";
const char* const kIconShowKey = "Icon_Show";
const char* const kReplaceKey = "Replace_Sceen";

RefPtr<Sprite> placed(const char* file, Vec2 at) {
  auto s = Sprite::create(file);
  s->setPosition(at);
  return s;
}

// Leaving through the overlay lets go of whatever waits beneath (a room paused under the
// activity being left), so it never grows the stack.
void replaceRunning(Scene* next, Transition t) { Director::instance().replaceAndReleaseBelow(next, t); }

// The title sits above the kit; it is reached through the registry by its name.
RefPtr<Scene> newTitle() { return game::createSceneByName("MainScreen"); }

RefPtr<Scene> newRoom() {
  const game::Route* room = game::routeFor(0);
  if (!room || !room->factory) return {};
  return room->factory();
}

}  // namespace

Setting_Panel::Setting_Panel() = default;

// A destroyed overlay clears whichever handle points at it.
Setting_Panel::~Setting_Panel() { game::clearHandlesTo(this); }

RefPtr<Setting_Panel> Setting_Panel::create() { return kit::createLayer<Setting_Panel>(); }

bool Setting_Panel::init() {
  // 1. Banner first, then a clean state.
  BridgeClass::Hide_Banner_Ad();
  BridgeClass::Show_Top_Banner_Ad();
  PopupOpen = false;
  Audio::instance().stopAllEffects();

  // 2. The corner layout.
  const double g = Button_Gape, m = Max_Gap_WIDTH;
  Setting_Pos[0] = Setting_Pos[1] = 0;
  Level_Offset[0] = Level_Offset[1] = 0;
  Icon_Pos = Vec2(0, 0);
  switch (Direction) {
    case 1:
      Setting_Pos[0] = int(50 - Max_Gap_WIDTH);
      Setting_Pos[1] = int(580 - Button_Gape);
      Level_Offset[0] = 100;
      Icon_Pos = Vec2(1060, float(563.2 - g));
      break;
    case 2:
      Setting_Pos[0] = int(1086 + Max_Gap_WIDTH);
      Setting_Pos[1] = int(580 - Button_Gape);
      Level_Offset[0] = -100;
      Icon_Pos = Vec2(70, float(550 - g));
      break;
    case 3:
      Setting_Pos[0] = int(65 - Max_Gap_WIDTH);
      Setting_Pos[1] = int(580 - Button_Gape);
      Level_Offset[1] = -100;
      Icon_Pos = Vec2(1060, float(550 - g));
      break;
    case 4:
      Setting_Pos[0] = int(1086 + Max_Gap_WIDTH);
      Setting_Pos[1] = int(580 - Button_Gape);
      Level_Offset[1] = -100;
      Icon_Pos = Vec2(70, float(550 - g));
      break;
    default:
      break;
  }
  (void)m;

  // 3. The panel layer and the corner buttons. It scales about the centre, as the scene does.
  auto panel = Layer::create();
  Panel_Layer = panel.get();
  Panel_Layer->setAnchor(Vec2(0.5f, 0.5f));
  Panel_Layer->setPosition(568, 320);
  addChild(panel.get(), 0);

  auto guard = Sprite::create();
  Key_Guard = guard.get();
  Panel_Layer->addChild(guard.get(), 0);

  auto settingBtn = placed("BT_SETTING.png", Vec2(float(Setting_Pos[0]), float(Setting_Pos[1])));
  Setting_Btn = settingBtn.get();
  Panel_Layer->addChild(settingBtn.get(), 0);

  auto levelBtn = placed("BT_Level.png", Vec2(float(Setting_Pos[0] + Level_Offset[0]),
                                              float(Setting_Pos[1] + Level_Offset[1])));
  Level_Btn = levelBtn.get();
  Panel_Layer->addChild(levelBtn.get(), 0);

  // 4. The boards.
  Setting_Open = 0;
  Create_Setting_Popup();
  ExitPopup();

  // 5. Buttons and the top banner.
  Show_All_Btn();
  BANNER_CALL = true;
  BridgeClass::Hide_Banner_Ad();
  BridgeClass::Show_Top_Banner_Ad();

  // 6. Per-scene overrides.
  switch (Selected_Level) {
    case -1:
      Icon_Pos = Vec2(79, 94);
      Home_Btn->setVisible(false);
      Resume_Btn->setVisible(false);
      Level_Btn->setVisible(false);
      break;
    case 3:
      Icon_Pos = Vec2(1060, 200);
      BANNER_CALL = false;
      break;
    case 4:
      Icon_Pos = Vec2(1064, 207);
      break;
    case 7:
      Icon_Pos = Vec2(951, 473);
      break;
    case 10:
      Icon_Pos = Vec2(99, 365);
      break;
    case 11:
      Icon_Pos = Vec2(72, 390);
      break;
    default:
      break;
  }

  // 7. The icon-ad frame, hidden until the host has an icon to show.
  auto frame = placed("Icon_Ad.png", Icon_Pos);
  Icon_Frame = frame.get();
  addChild(frame.get(), 0);
  Icon_Frame->setVisible(false);
  Icon_Frame->runAction(
      act::repeatForever(act::sequence({act::scaleTo(0.5f, 0.75f, 0.85f), act::scaleTo(0.5f, 0.8f, 0.8f)})).get());

  // 8. Listeners: every finger at once, and the back key. The overlay is drawn in front of
  // its scene and hears a touch first; what it holds (its corner buttons, an open board)
  // goes no further, so one tap never also works the scene's content under it. The guard
  // claims those touches behind the overlay's own listener, so they are kept from the scene
  // while that listener is switched off too.
  guardListener_ = TouchListener::create();
  guardListener_->setSwallow(true);
  guardListener_->onBegan = [this](Touch& t) { return holdsTouch(t.location); };
  Director::instance().events().add(guardListener_.get(), this);
  touchListener_ = MultiTouchListener::create();
  Touch_Listener = touchListener_.get();
  touchListener_->onBegan = [this](const std::vector<Touch*>& t) { onTouchesBegan(t); };
  Director::instance().events().add(touchListener_.get(), this);
  keyListener_ = KeyListener::create();
  keyListener_->onReleased = [this](int code) { onKeyReleased(code); };
  Director::instance().events().add(keyListener_.get(), this);

  // 9. Screen fitting of the panel.
  Panel_Layer->setScale(Max_ScaleX, Max_ScaleY);

  // 10.
  scheduleOnce([this] { Icon_Show(); }, 1.0f, kIconShowKey);
  return true;
}

void Setting_Panel::Create_Setting_Popup() {
  auto black = placed("Black_Screen.png", Vec2(568, 320));
  Setting_Black = black.get();
  Setting_Black->setScale(1.5f);
  Setting_Black->setOpacity(0);
  Panel_Layer->addChild(black.get(), 0);

  auto board = placed("BT_Setting_Popup.png", Vec2(798, 310));
  Setting_Board = board.get();
  Setting_Board->setScale(0);
  Panel_Layer->addChild(board.get(), 0);

  Settings& store = Settings::instance();
  auto sound = placed(store.getBool("SoundOn") ? "BT_ON.png" : "BT_OFF.png", Vec2(308, 204.5f));
  Sound_Btn = sound.get();
  Setting_Board->addChild(sound.get(), 0);
  bool musicOn = store.getBool("MusicOn");
  auto music = placed(musicOn ? "BT_ON.png" : "BT_OFF.png", Vec2(308, 126.5f));
  Music_Btn = music.get();
  Setting_Board->addChild(music.get(), 0);
  // Under an overlay the music plays softer.
  if (musicOn) Audio::instance().setMusicVolume(0.02f);

  auto home = placed("BT_HOME_STN.png", Vec2(133, 34.5f));
  Home_Btn = home.get();
  Setting_Board->addChild(home.get(), 0);
  auto resume = placed("BT_RESUME.png", Vec2(283, 34.5f));
  Resume_Btn = resume.get();
  Setting_Board->addChild(resume.get(), 0);
  auto close = placed("BT_CLOSE.png", Vec2(389, 309.5f));
  Close_Btn = close.get();
  Setting_Board->addChild(close.get(), 0);
}

void Setting_Panel::ExitPopup() {
  Exit_Open = 0;
  auto black = placed("Black_Screen.png", Vec2(568, 320));
  Exit_Black = black.get();
  Exit_Black->setScale(1.5f);
  Exit_Black->setOpacity(0);
  Panel_Layer->addChild(black.get(), 0);

  auto board = placed("BT_EXIT_POPUP.png", Vec2(798, 310));
  Exit_Board = board.get();
  Exit_Board->setScale(0);
  Panel_Layer->addChild(board.get(), 0);

  auto yes = MenuItem::create("BT_YES.png", "BT_YES.png", [this](MenuItem*) { YesClick(); });
  auto no = MenuItem::create("BT_NO.png", "BT_NO.png", [this](MenuItem*) { NoClick(); });
  auto more = MenuItem::create("BT_MORE.png", "BT_MORE.png", [this](MenuItem*) { MoreApp(); });
  Yes_Item = yes.get();
  No_Item = no.get();
  More_Item = more.get();
  Yes_Item->setPosition(76, 16);
  No_Item->setPosition(229, 16);
  More_Item->setPosition(347, 20);
  auto menu = Menu::create({Yes_Item, No_Item, More_Item});
  Exit_Menu = menu.get();
  Exit_Menu->setPosition(0, 0);
  // A closed board has scale 0 and no inverse, so its items could be "hit" anywhere near the
  // screen's origin: the menu only listens while the board is open.
  Exit_Menu->setEnabled(false);
  Exit_Board->addChild(menu.get(), 0);
}

// ---- buttons and ads ----

void Setting_Panel::Show_All_Btn() {
  for (Node* n : {static_cast<Node*>(Sound_Btn), static_cast<Node*>(Music_Btn), static_cast<Node*>(Home_Btn),
                  static_cast<Node*>(Setting_Btn), static_cast<Node*>(Level_Btn)})
    if (n) n->setVisible(true);
}

void Setting_Panel::Hide_All_Btn() {
  for (Node* n : {static_cast<Node*>(Sound_Btn), static_cast<Node*>(Music_Btn), static_cast<Node*>(Home_Btn),
                  static_cast<Node*>(Setting_Btn), static_cast<Node*>(Level_Btn)})
    if (n) n->setVisible(false);
}

void Setting_Panel::Icon_Show() {
  if (Selected_Level == 1 || Selected_Level == 8) return;
  // The 1 s timer may come due while a board is up; the board has the screen then.
  if (Setting_Open || Exit_Open) return;
  if (!Lumivo::isIconADLoaded()) return;
  if (Lumivo::getBannerHeight() <= 20) return;
  BridgeClass::Show_Icon_Ad(Icon_Pos.x, Icon_Pos.y + 10, 80, 80);
  if (Icon_Frame) Icon_Frame->setVisible(true);
}

void Setting_Panel::Icon_Hide() {
  if (Icon_Frame) Icon_Frame->setVisible(false);
  BridgeClass::Hide_Icon_Ad();
}

void Setting_Panel::Hide_box_Icon() {
  Icon_Hide();
  BridgeClass::Hide_Box_Ad();
  Lumivo::removeLumivoRewardListener();
}

void Setting_Panel::Tap_Sound() { Audio::instance().playEffect("Tap_Button.mp3", false, 1, 0, 1); }

void Setting_Panel::Touch_Enable() {
  if (Touch_Listener) Touch_Listener->setEnabled(true);
}

void Setting_Panel::Touch_Disable() {
  if (Touch_Listener) Touch_Listener->setEnabled(false);
}

void Setting_Panel::Touch_Duration(float seconds) {
  unschedule(kReenableKey);
  Touch_Disable();
  scheduleOnce([this] { Touch_Enable(); }, seconds, kReenableKey);
}

// ---- boards ----

bool Setting_Panel::mayOpenBoard() const {
  // A board opened over a scene on its way out (after Yes or home) or being covered by a push
  // would hand its PopupOpen to the next scene, which would then ignore every touch.
  return !Leaving_ && scene() && Director::instance().runningScene() == scene();
}

// Both boards pop in the same way: the board scales, its backdrop fades, and input
// waits for the backdrop.
void Setting_Panel::boardIn(Sprite* board, Sprite* black) {
  PopupOpen = true;
  // The backdrop's sequence switches the listener back on; an older re-enable must not.
  unschedule(kReenableKey);
  Touch_Disable();
  kit::popBoardIn(board, black, 1.0f, [this] { Touch_Enable(); });
  BridgeClass::Show_Box_Ad();
  Icon_Hide();
}

void Setting_Panel::Open_Setting_Popup() {
  if (Setting_Board->numberOfRunningActions() > 0 || !mayOpenBoard()) return;
  Setting_Open = 1;
  boardIn(Setting_Board, Setting_Black);
}

void Setting_Panel::Open_Exit_Popup() {
  if (Exit_Board->numberOfRunningActions() > 0 || !mayOpenBoard()) return;
  Exit_Open = 1;
  Exit_Menu->setEnabled(true);
  boardIn(Exit_Board, Exit_Black);
}

void Setting_Panel::Close_Setting_Popup() {
  if (Setting_Board->numberOfRunningActions() > 0) return;
  Setting_Open = 0;
  Tap_Sound();
  unschedule(kReenableKey);
  Touch_Disable();
  kit::popBoardOut(Setting_Board, Setting_Black, 0.5f, 0.15f, [this] {
    Touch_Enable();
    // The exit board may have opened meanwhile (the back key during this close): the screen
    // and the ad are its own.
    if (exitHoldsScreen()) return;
    BridgeClass::Hide_Box_Ad();
    Icon_Show();
    PopupOpen = false;
  });
}

void Setting_Panel::Close_Exit_Popup() {
  if (Exit_Board->numberOfRunningActions() > 0) return;
  Exit_Open = 0;
  Exit_Menu->setEnabled(false);
  Tap_Sound();
  kit::popBoardOut(Exit_Board, Exit_Black, 0.2f, 0.3f, [this] {
    if (settingHoldsScreen()) return;
    BridgeClass::Hide_Box_Ad();
    Icon_Show();
    PopupOpen = false;
  });
}

// A board holds the screen from the start of its opening to the end of its closing; the last
// one to let go clears PopupOpen and hides the box ad, in whichever order the two finish.
bool Setting_Panel::settingHoldsScreen() const {
  return Setting_Open || Setting_Black->numberOfRunningActions() > 0;
}

bool Setting_Panel::exitHoldsScreen() const { return Exit_Open || Exit_Black->numberOfRunningActions() > 0; }

// ---- exit board ----

void Setting_Panel::YesClick() {
  if (!PopupOpen || Exit_Black->numberOfRunningActions() > 0) return;
  Key_Guard->stopAllActions();
  Key_Guard->runAction(act::delay(2.0f).get());
  Yes_Item->runAction(act::sequence({act::scaleTo(0.1f, 0.9f), act::scaleTo(0.1f, 1.0f)}).get());
  Leaving_ = true;
  PopupOpen = false;
  BridgeClass::Hide_Box_Ad();
  Tap_Sound();
  scheduleOnce([this] { Replace_Sceen(); }, 0.5f, kReplaceKey);
}

void Setting_Panel::NoClick() {
  if (!PopupOpen || Exit_Black->numberOfRunningActions() > 0) return;
  Key_Guard->stopAllActions();
  Key_Guard->runAction(act::delay(2.0f).get());
  No_Item->runAction(act::sequence({act::scaleTo(0.1f, 0.9f), act::scaleTo(0.1f, 1.0f)}).get());
  Close_Exit_Popup();
}

void Setting_Panel::MoreApp() {
  if (!PopupOpen || Exit_Black->numberOfRunningActions() > 0) return;
  Close_Exit_Popup();
  BridgeClass::MoreGame();
}

void Setting_Panel::Replace_Sceen() {
  Hide_box_Icon();
  if (Selected_Level == -1) {
    Director::instance().end();
  } else if (Selected_Level == 0) {
    replaceRunning(newTitle().get(), Transition::fadeTilesTopRight(0));
  } else {
    Selected_Level = 0;
    RefPtr<Scene> room = newRoom();
    replaceRunning(room.get(), Transition::fadeTilesBottomLeft(0));
  }
}

void Setting_Panel::Level_Complete_Call() {
  Hide_box_Icon();
  runAction(act::sequence({act::delay(2.0f), act::call([] { Director::instance().popScene(); })}).get());
}

// ---- input ----

void Setting_Panel::pulse(Node* button) {
  button->runAction(act::sequence({act::scaleTo(0.15f, 0.9f), act::scaleTo(0.15f, 1.0f)}).get());
}

bool Setting_Panel::holdsTouch(Vec2 world) const {
  // A board of the overlay holds the whole screen from the tap that opens it to the end of
  // its closing (a scene's own popup, which also sets PopupOpen, keeps its touches).
  if (!Leaving_ && (exitPending_ || settingHoldsScreen() || exitHoldsScreen())) return true;
  for (Sprite* b : {Level_Btn, Setting_Btn}) {
    if (!b || !b->isVisibleInTree()) continue;
    Node* parent = b->parent();
    if (parent && b->boundingBox().contains(parent->toNodeSpace(world))) return true;
  }
  return false;
}

void Setting_Panel::onExit() {
  // The room button's pulse would have opened the exit board: a scene that goes first must
  // not hand the promise of a board to the scene that shows next.
  if (exitPending_) {
    exitPending_ = false;
    if (!settingHoldsScreen() && !exitHoldsScreen()) PopupOpen = false;
  }
  Layer::onExit();
}

bool Setting_Panel::boardHit(Node* button, Vec2 world) const {
  if (!button || !button->visible() || button->numberOfRunningActions() > 0) return false;
  Node* parent = button->parent();
  if (!parent) return false;
  // A board at scale 0 is closed: nothing on it can be hit (its space has no inverse).
  Affine w = parent->toWorld();
  if (w.a * w.d - w.b * w.c == 0) return false;
  return button->boundingBox().contains(parent->toNodeSpace(world));
}

void Setting_Panel::onTouchesBegan(const std::vector<Touch*>& touches) {
  if (touches.empty() || !touches[0]) return;
  if (Setting_Btn->numberOfRunningActions() > 0 || Exit_Black->numberOfRunningActions() > 0 ||
      Setting_Black->numberOfRunningActions() > 0)
    return;
  Vec2 world = touches[0]->location;

  // 1. The room button opens the exit board after its pulse.
  if (!PopupOpen && boardHit(Level_Btn, world)) {
    // The board is promised from the tap: the scene under it takes no touch during the pulse.
    PopupOpen = true;
    exitPending_ = true;
    Level_Btn->runAction(act::sequence({act::scaleTo(0.15f, 0.9f), act::scaleTo(0.15f, 1.0f), act::call([this] {
                                          exitPending_ = false;
                                          Open_Exit_Popup();
                                          // Not opened after all (its scene is leaving or covered).
                                          if (!Exit_Open && !settingHoldsScreen() && !exitHoldsScreen())
                                            PopupOpen = false;
                                        })})
                             .get());
    Tap_Sound();
    Touch_Duration(0.3f);
    return;
  }
  // 2. The settings button; its pulse and pause keep a second tap out.
  if (!PopupOpen && boardHit(Setting_Btn, world)) {
    Setting_Btn->runAction(
        act::sequence({act::scaleTo(0.15f, 0.9f), act::scaleTo(0.15f, 1.0f), act::delay(0.33f)}).get());
    Open_Setting_Popup();
    return;
  }
  if (!PopupOpen) return;
  // 3. Home: close, then a new title.
  if (boardHit(Home_Btn, world)) {
    Close_Setting_Popup();
    Leaving_ = true;
    Tap_Sound();
    Home_Btn->runAction(act::sequence({act::scaleTo(0.15f, 0.9f), act::scaleTo(0.15f, 1.0f), act::delay(0.5f),
                                       act::call([this] {
                                         Hide_box_Icon();
                                         replaceRunning(newTitle().get(), Transition::fade(1.0f));
                                       })})
                            .get());
    return;
  }
  Settings& store = Settings::instance();
  // 4. Music toggle.
  if (boardHit(Music_Btn, world)) {
    pulse(Music_Btn);
    if (!store.getBool("MusicOn")) {
      store.setBool("MusicOn", true);
      store.flush();
      Audio::instance().setMusicVolume(0.02f);
      Music_Btn->setImage("BT_ON.png");
    } else {
      store.setBool("MusicOn", false);
      store.flush();
      Music_Btn->setImage("BT_OFF.png");
      Audio::instance().setMusicVolume(0);
    }
    Tap_Sound();
    return;
  }
  // 5. Sound toggle; "off" keeps a whisper (0.001), never 0.
  if (boardHit(Sound_Btn, world)) {
    pulse(Sound_Btn);
    if (!store.getBool("SoundOn")) {
      store.setBool("SoundOn", true);
      store.flush();
      Audio::instance().setEffectsVolume(1.0f);
      Sound_Btn->setImage("BT_ON.png");
    } else {
      store.setBool("SoundOn", false);
      store.flush();
      Sound_Btn->setImage("BT_OFF.png");
      Audio::instance().setEffectsVolume(0.001f);
    }
    Tap_Sound();
    return;
  }
  // 6, 7. Close and resume.
  for (Sprite* b : {Close_Btn, Resume_Btn}) {
    if (boardHit(b, world)) {
      pulse(b);
      Tap_Sound();
      Close_Setting_Popup();
      return;
    }
  }
}

void Setting_Panel::onKeyReleased(int code) {
  if (Key_Guard->numberOfRunningActions() > 0) return;
  Key_Guard->runAction(act::delay(2.0f).get());
  logf("Key with keycode %d released", code);
  if (code != kKeyBack || Setting_Open == 1) return;
  if (Exit_Open)
    Close_Exit_Popup();
  else
    Open_Exit_Popup();
}
