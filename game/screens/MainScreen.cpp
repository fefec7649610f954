#include "game/screens/MainScreen.h"

#include "game/app/Bridge.h"
#include "game/app/Globals.h"
#include "game/app/Host.h"
#include "game/app/Routing.h"
#include "game/kit/Build.h"
#include "game/kit/Setting_Panel.h"
#include "engine/render/Renderer.h"

using namespace eng;

namespace {

const char* const kReenableKey = "Touch_Enable";

#ifndef PAWFOLIO_PRIVACY_URL
#define PAWFOLIO_PRIVACY_URL ""
#endif

RefPtr<Sprite> sprite(const char* file, Vec2 at) {
  auto s = Sprite::create(file);
  s->setPosition(at);
  return s;
}

struct EyePart {
  const char* file;
  Vec2 at;
};

// A pet's eye parts in order: white and eyeball behind the face, lash and closed eye (hidden) on it.
void addEyes(Sprite* pet, const EyePart (&parts)[4], Sprite*& white, Sprite*& ball, Sprite*& lash, Sprite*& blink) {
  Sprite** slots[4] = {&white, &ball, &lash, &blink};
  const int z[4] = {-1, -1, 0, 0};
  for (int i = 0; i < 4; ++i) {
    auto s = sprite(parts[i].file, parts[i].at);
    *slots[i] = s.get();
    pet->addChild(s.get(), z[i]);
  }
  blink->setVisible(false);
}

// Eyes closed for `closed` seconds every `open + closed` seconds, forever.
void startBlinking(Sprite* lash, Sprite* blink, float open, float closed) {
  blink->runAction(act::repeatForever(act::sequence({act::delay(open), act::show(), act::delay(closed), act::hide()})).get());
  lash->runAction(act::repeatForever(act::sequence({act::delay(open), act::hide(), act::delay(closed), act::show()})).get());
}

ActionPtr popIn(float delay, std::vector<ActionPtr> after = {}) {
  std::vector<ActionPtr> seq = {act::delay(delay), act::call([] { Audio::instance().playEffect("Button_Scale.mp3"); }),
                                act::easeBackOut(act::scaleTo(0.5f, 1.0f))};
  for (auto& a : after) seq.push_back(a);
  return act::sequence(seq);
}

}  // namespace

bool MainScreen::buildRoomAhead = true;

MainScreen::MainScreen() = default;

MainScreen::~MainScreen() {
  dropNextRoom();
  // Nothing may reach this scene's overlay through the handle once the scene is gone.
  for (auto& c : children())
    if (MS_STN == c.get()) MS_STN = nullptr;
}

bool MainScreen::takesTouches() const { return Touch_Listener && Touch_Listener->enabled(); }

void MainScreen::cleanup() {
  dropNextRoom();
  Layer::cleanup();
}

RefPtr<Scene> MainScreen::createScene() { return kit::createScene<MainScreen>(); }

RefPtr<MainScreen> MainScreen::create() { return kit::createLayer<MainScreen>(); }

bool MainScreen::init() {
  // 1. A quiet start, the title's routing code and corner layout, then the overlay.
  Audio::instance().stopAllEffects();
  Selected_Level = -1;
  Direction = 2;
  auto overlay = Setting_Panel::create();
  MS_STN = overlay.get();
  addChild(overlay.get(), 3);

  // 2. Music from the stored setting, then the objects.
  game::applyStoredMusicVolume();

  auto bg = sprite("MS_BG.jpg", Vec2(568, 320));
  backdrop = bg.get();
  addChild(bg.get(), 0);

  auto title = sprite("LD_Title.png", Vec2(584, 1397));
  titleSprite = title.get();
  titleSprite->setScale(1.0f);
  addChild(title.get(), 1);

  auto play = sprite("MS_Play.png", Vec2(618, 135));
  playBtn = play.get();
  playBtn->setScale(0);
  playBtn->setTag(-1);
  addChild(play.get(), 1);

  auto c1 = sprite("MS_Char_1.png", Vec2(929, 145));
  char1 = c1.get();
  addChild(c1.get(), 1);
  addEyes(char1, {{"MS_Char_1Eyewhit_Part.png", Vec2(159, 334)}, {"MS_Char_1_Eyeball.png", Vec2(160, 337)},
                  {"MS_Char_1Eyelash.png", Vec2(158, 333)}, {"MS_Char_1Eyeblink.png", Vec2(159, 331)}},
          char1Eyewhite, char1Eyeball, char1Eyelash, char1Eyeblink);

  auto c2 = sprite("MS_Char_2.png", Vec2(239, 145));
  char2 = c2.get();
  addChild(c2.get(), 1);
  addEyes(char2, {{"MS_Char_2Eyewhit_Part.png", Vec2(194, 380)}, {"MS_Char_2Eyeball.png", Vec2(193, 386)},
                  {"MS_Char_2Eyelash.png", Vec2(195, 382)}, {"MS_Char_2_Eyeblink.png", Vec2(196, 379)}},
          char2Eyewhite, char2Eyeball, char2Eyelash, char2Eyeblink);

  auto more = sprite("BT_MORE.png", Vec2(65 - Max_Gap_WIDTH, 480));
  moreBtn = more.get();
  moreBtn->setScale(0);
  addChild(more.get(), 1);

  auto sparkle = ParticleSystem::create("PlayParticle.plist");
  playParticle = sparkle.get();
  playParticle->setPosition(playBtn->position());
  playParticle->setScale(Item_Scale);
  playParticle->stopSystem();
  addChild(sparkle.get(), 1);

  auto privacy = sprite("MS_privacy_policy.png", Vec2(65 - Max_Gap_WIDTH, 390));
  privacyBtn = privacy.get();
  privacyBtn->setScale(0);
  addChild(privacy.get(), 1);

  startBlinking(char1Eyelash, char1Eyeblink, 2.5f, 0.5f);
  startBlinking(char2Eyelash, char2Eyeblink, 2.0f, 0.25f);

  // The scene reads only the first finger of each event.
  listener_ = MultiTouchListener::create();
  Touch_Listener = listener_.get();
  listener_->onBegan = [this](const std::vector<Touch*>& t) { onTouchesBegan(t); };
  Director::instance().events().add(listener_.get(), this);

  // 3. The entrance. Before it nothing moves: the page the room's pictures will need first
  // is made then, not by an upload between the frames after the play tap.
  scheduleOnce([] { Director::instance().renderer().makeSparePage(); }, 0.5f, "Spare_Page");
  scheduleOnce([this] { Enter_Effect(); }, 1.0f, "Enter_Effect");

  // 4. Screen fitting about the centre; the overlay undoes it and fits its own layer.
  kit::fitToScreen(this, Vec2(568, 320), overlay.get());

  // 5. No input until the buttons are nearly in.
  Touch_Duration(3.0f);
  return true;
}

void MainScreen::Enter_Effect() {
  BridgeClass::Show_Overlay_Ad();
  Audio::instance().playEffect("PanelIn.mp3");

  Sprite* title = titleSprite;
  auto dance = act::repeatForever(act::sequence({
      act::delay(1.0f),
      act::jumpBy(1.0f, Vec2(0, 0), 50, 2),
      act::delay(1.0f),
      act::repeat(act::sequence({act::rotateTo(1.0f, -6), act::rotateTo(1.0f, 6), act::rotateTo(0.5f, 0)}), 3),
  }));
  titleSprite->runAction(act::sequence({act::show(), act::easeBackOut(act::moveBy(1.0f, Vec2(0, -1000))),
                                  act::call([title, dance] { title->runAction(dance.get()); })})
                       .get());

  Sprite* play = playBtn;
  auto breathe = act::repeatForever(act::sequence({act::scaleTo(1.0f, 0.9f), act::scaleTo(1.0f, 1.0f)}));
  playBtn->runAction(popIn(1.5f, {act::call([play, breathe] { play->runAction(breathe.get()); })}).get());
  moreBtn->runAction(popIn(1.74f).get());
  privacyBtn->runAction(popIn(1.98f).get());
}

void MainScreen::Touch_Enable() {
  if (Touch_Listener) Touch_Listener->setEnabled(true);
}

void MainScreen::Touch_Disable() {
  if (Touch_Listener) Touch_Listener->setEnabled(false);
}

void MainScreen::Touch_Duration(float seconds) {
  unschedule(kReenableKey);
  Touch_Disable();
  scheduleOnce([this] { Touch_Enable(); }, seconds, kReenableKey);
}

void MainScreen::Tap_Sound() { Audio::instance().playEffect("Tap_Button.mp3", false, 1, 0, 1); }

void MainScreen::onTouchesBegan(const std::vector<Touch*>& touches) {
  if (touches.empty() || !touches[0]) return;
  if (PopupOpen) return;
  Vec2 p = toNodeSpace(touches[0]->location);

  auto press = [](std::function<void()> then) {
    return act::sequence({act::scaleTo(0.15f, 0.9f), act::scaleTo(0.15f, 1.0f), act::call(std::move(then))});
  };

  if (playBtn->boundingBox().contains(p) && playBtn->tag() == -1) {
    Audio::instance().stopAllEffects();
    playBtn->setTag(1);
    Audio::instance().playEffect("Sparkle.mp3");
    playParticle->resetSystem();
    Touch_Disable();
    if (MS_STN) MS_STN->Icon_Hide();
    playBtn->stopAllActions();
    playBtn->setScale(1.0f);
    playBtn->runAction(act::sequence({act::scaleTo(0.15f, 0.9f), act::scaleTo(0.15f, 1.0f), act::delay(1.0f),
                                       act::call([this] { goToRoom(); })})
                            .get());
    if (buildRoomAhead) buildNextRoom();
    return;
  }
  if (moreBtn->boundingBox().contains(p) && moreBtn->numberOfRunningActions() == 0) {
    Tap_Sound();
    Touch_Duration(1.0f);
    moreBtn->runAction(press([] { BridgeClass::MoreGame(); }).get());
    return;
  }
  if (privacyBtn->boundingBox().contains(p) && privacyBtn->numberOfRunningActions() == 0) {
    Tap_Sound();
    Touch_Duration(1.0f);
    privacyBtn->runAction(press([this] { openPrivacyPolicy(); }).get());
  }
}

void MainScreen::openPrivacyPolicy() {
  // The host opens the address with the system browser, as an argument (never through a shell).
  std::string url = PAWFOLIO_PRIVACY_URL;
  if (!url.empty()) game::host().openUrl(url);
}

void MainScreen::buildNextRoom() {
  dropNextRoom();
  const game::Route* room = game::routeFor(0);
  if (room && room->factory) nextRoom = room->factory();
  // Its first frame's pictures go up during the press and the pause, as they are decoded.
  if (nextRoom) Director::instance().prepareScene(nextRoom.get());
}

void MainScreen::dropNextRoom() {
  RefPtr<Scene> room = std::move(nextRoom);
  nextRoom.reset();
  // Never shown: its actions and timers never ran, and none of them may keep a part of it.
  if (room && !room->isRunning()) room->cleanup();
}

void MainScreen::goToRoom() {
  RefPtr<Scene> next = std::move(nextRoom);
  nextRoom.reset();
  if (!next) {
    const game::Route* room = game::routeFor(0);
    if (room && room->factory) next = room->factory();
  }
  if (!next) {
    // No room to go to in this build: stay on the title and let the player carry on.
    playBtn->setTag(-1);
    Touch_Enable();
    playBtn->runAction(act::repeatForever(act::sequence({act::scaleTo(1.0f, 0.9f), act::scaleTo(1.0f, 1.0f)})).get());
    return;
  }
  Director::instance().replaceScene(next.get(), Transition::fadeTilesTopRight(0.5f));
}
