// The room's wishes and its ways out: the sequences of the nine wishes (the wishes and the
// bubble themselves are room::WishBubble), the direct furniture taps, the sleep after a drop on
// the sofa (the carry itself is room::CatCarry), the push into an activity (through the loading
// screen when online) and the ways back to the title.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "game/app/Bridge.h"
#include "game/app/Globals.h"
#include "game/screens/Loading_Screen.h"
#include "game/screens/MainScreen.h"
#include "game/app/Routing.h"
#include "game/kit/Effects.h"
#include "game/room/LevelScreen.h"
#include "game/room/Room_Build.h"

using namespace eng;
using room::kBusy;
using room::kIdle;

namespace {

constexpr int kBackKey = 6;

// Named one-shot calls and sequences the room leaves pending; a room that leaves stops them.
const char* const kReplaceKey = "Replace_Scene";
const char* const kWakeKey = "Wake";

}  // namespace

// ---------------------------------------------------------------- the wishes and the bubble

void LevelScreen::buildWishes() {
  using Wish = room::WishBubble::Wish;
  // wish, furniture marked busy, Selected_Level (0: none), curtain, cat spot, scroll percent
  wishes_.setWishes({
      Wish{1, bathTubFront, 2, false, Vec2(3900.38f, 116), 0},
      Wish{2, kitchenOven, 8, true, Vec2(2325.67f, 233), 60},
      Wish{3, jugFront, 7, true, Vec2(3010.37f, 168), 80},
      Wish{4, makeupTable, 4, false, Vec2(1680.75f, 255), 0},
      Wish{5, dressupCupboard, 3, false, Vec2(1161.99f, 285), 0},
      Wish{6, nailArtTable, 9, false, Vec2(1953.54f, 222), 0},
      Wish{7, dentistDoor, 10, false, Vec2(2600.03f, 276), 0},
      Wish{8, orangeSofa, 0, true, Vec2(308, 299), 0},
      Wish{9, gameMachine, 0, true, Vec2(3171.73f, 180), 80},
  });
  catRig.body->setTag(kIdle);

  catRig.bodyButton->setTouchHandler([this](Button* b, TouchPhase p) { Charcter_Click(b, p); });
  auto onEnded = [this](void (LevelScreen::*f)()) {
    return [this, f](Button*, TouchPhase p) {
      // A touch that went down before a board or a sequence disabled the room still ends
      // here: it starts nothing then.
      if (p == TouchPhase::Ended && roomScroll->enabled()) (this->*f)();
    };
  };
  bathTubFront->setTouchHandler(onEnded(&LevelScreen::BathView_Click));
  dentistDoor->setTouchHandler(onEnded(&LevelScreen::DentistView_Click));
  makeupTable->setTouchHandler(onEnded(&LevelScreen::MakeupView_Click));
  nailArtTable->setTouchHandler(onEnded(&LevelScreen::NailArtView_Click));
  dressupCupboard->setTouchHandler(onEnded(&LevelScreen::DressupView_Click));
  ovenDoor->setTouchHandler(onEnded(&LevelScreen::CackeMakingView_Click));
  jugFront->setTouchHandler(onEnded(&LevelScreen::WaterDrinkView_Click));
  for (Button* sofa : {orangeSofa, blueSofa, sofaTearLower})
    sofa->setTouchHandler(onEnded(&LevelScreen::SleepingView_Click));
  gameMachine->setTouchHandler(onEnded(&LevelScreen::MiniGameView_Click));
  // The order itself is drawn when the room shows (onEnter).
}

void LevelScreen::Thinking_Popup_Open_Close() { wishes_.toggle(); }

void LevelScreen::Thinking_Popup_Click(Button*, TouchPhase phase) {
  if (phase != TouchPhase::Ended) return;
  // Not while the cat (which the bubble rides on) is carried by another finger.
  if (!wishes_.takesTap() || !roomScroll->enabled() || carry_.carried()) return;
  if (!beginFlow()) return;
  Tap_Sound();
  roomScroll->setEnabled(false);
  // Closing leaves the bubble idle.
  Thinking_Popup_Open_Close();
  const room::WishBubble::Wish* w = wishes_.wishFor(wishes_.currentWish());
  if (!w) return;
  w->furniture->setTag(kBusy);
  game::buildAheadFor(w->level, this);
  if (!w->curtain) {
    Tap_Sound();
    const int wish = w->number;
    runOnCat({act::delay(0.5f), act::call([this, w] { leaveFor(w->level); }), act::delay(1.7f),
              act::call([this, wish] { wishReturn(wish, true); })});
    return;
  }
  // Curtain wishes: the room goes dark, moves behind the black, and lights up at the spot.
  const room::WishBubble::Wish wish = *w;
  nightCurtain->stopAllActions();
  nightCurtain->runAction(act::sequence({act::fadeIn(1.0f), act::delay(0.5f), act::call([this, wish] {
                                            roomScroll->scrollToPercentHorizontal(float(wish.scroll), 0, true);
                                            catRig.body->setPosition(wish.spot);
                                          }),
                                          act::fadeOut(1.0f), act::call([this, wish] { wishOutcome(wish.number); })})
                               .get());
}

// ---------------------------------------------------------------- outcomes and returns

void LevelScreen::runOnCat(std::vector<RefPtr<Action>> steps) {
  catRig.body->runAction(act::sequence(std::move(steps)).get());
}

void LevelScreen::placeCat(Vec2 spot) {
  catRig.body->setPosition(spot);
  selectionSparkle->setPosition(spot + Vec2(0, 100));
  selectionSparkle->resetSystem();
}

void LevelScreen::sparkleAt(Vec2 p) {
  selectionSparkle->setPosition(p);
  selectionSparkle->resetSystem();
}

void LevelScreen::leaveFor(int level) {
  if (level <= 0) return;
  Selected_Level = level;
  scheduleOnce([this] { Replace_Scene(); }, 0.2f, kReplaceKey);
}

void LevelScreen::finishWish(Node* furniture, bool openFirst) {
  if (openFirst) Thinking_Popup_Open_Close();
  Touch_Enable();
  CatMeow_SFX();
  catRig.body->setTag(kIdle);
  scrollEnable();
  if (furniture) furniture->setTag(kIdle);
  if (!openFirst) Thinking_Popup_Open_Close();
}

void LevelScreen::wishReturn(int wish, bool fromBubble) {
  const room::WishBubble::Wish* w = wishes_.wishFor(wish);
  Node* furniture = w ? w->furniture : nullptr;
  if (wish == 1) Change_Bath_Texture();
  if (wish == 4) Change_Makeup_Texture();
  if (wish == 5) Change_Dressup_Texure();
  // The bath jumps the same both ways; the others jump differently after a direct tap.
  const Vec2 by = fromBubble || wish == 1 ? Vec2(-20, 10) : Vec2(0, -20);
  const bool openFirst = !fromBubble && wish != 1;
  runOnCat({act::jumpBy(1.0f, by, 20, 2), act::call([this, furniture, openFirst] { finishWish(furniture, openFirst); })});
}

void LevelScreen::cakeReturn() {
  Change_Cacke_Texure();
  runOnCat({act::jumpBy(1.0f, Vec2(10, -70), 20, 2), act::delay(1.0f), act::call([this] {
              eatSoundId = Audio::instance().playEffect("eat.mp3", true);
              for (Node* n : {static_cast<Node*>(cupcakeOnPlate), static_cast<Node*>(cupcakeTopping[0]), static_cast<Node*>(cupcakeTopping[1]),
                              static_cast<Node*>(cupcakeTopping[2]), static_cast<Node*>(cupcakeTopping[3])})
                n->runAction(act::fadeOut(2.0f).get());
            }),
            act::delay(2.0f), act::call([this] {
              Touch_Enable();
              CatMeow_SFX();
              Audio::instance().stopEffect(eatSoundId);
              eatSoundId = 0;
              cupCakePlate->setVisible(false);
              catRig.body->setTag(kIdle);
              scrollEnable();
              kitchenOven->setTag(kIdle);
              Thinking_Popup_Open_Close();
            })});
}

void LevelScreen::waterReturn() {
  jugWater->runAction(act::sequence({act::scaleTo(1.0f, 1), act::scaleTo(2.0f, 0)}).get());
  runOnCat({act::jumpBy(1.0f, Vec2(0, 0), 20, 2), act::delay(2.0f), act::call([this] {
              Thinking_Popup_Open_Close();
              Touch_Enable();
              CatMeow_SFX();
              catRig.body->setTag(kIdle);
              scrollEnable();
              jugFront->setTag(kIdle);
            })});
}

void LevelScreen::sleepOutcome() {
  runOnCat({act::jumpBy(1.0f, Vec2(0, 0), 20, 2), act::call([this] { sparkleAt(Vec2(308, 399)); }), act::delay(0.5f),
            act::call([this] {
              sleepEffect->resetSystem();
              Character_Expression(catRig, 4);
            })});
  // The room itself wakes the cat, five seconds on.
  scheduleOnce(
      [this] {
        Thinking_Popup_Open_Close();
        sleepEffect->stopSystem();
        Character_Expression(catRig, 2);
        orangeSofa->setTag(kIdle);
        catRig.body->setTag(kIdle);
        CatMeow_SFX();
        scrollEnable();
      },
      5.0f, kWakeKey);
}

void LevelScreen::wishOutcome(int wish) {
  switch (wish) {
    case 2:
      sparkleAt(Vec2(2325.67f, 333));
      runOnCat({act::delay(0.5f), act::call([this] { leaveFor(8); }), act::delay(1.7f), act::call([this] { cakeReturn(); })});
      break;
    case 3:
      sparkleAt(Vec2(3010.37f, 268));
      runOnCat({act::delay(0.5f), act::call([this] { leaveFor(7); }), act::delay(1.7f), act::call([this] { waterReturn(); })});
      break;
    case 8:
      sleepOutcome();
      break;
    case 9:
      sparkleAt(Vec2(3171.73f, 280));
      runOnCat({act::delay(0.5f), act::call([this] { Open_MiniGamePopup(); })});
      break;
    default:
      break;
  }
}

// ---------------------------------------------------------------- direct furniture taps

bool LevelScreen::beginFlow() {
  // One flow at a time: of two starts in one frame (a finger on furniture, another dropping
  // the cat), the first makes the cat busy and the second finds it so. A room on its way out
  // (the back button or key) starts none: a finger that went down before still ends here.
  if (catRig.body->tag() == kBusy || leaving_) return false;
  catRig.body->setTag(kBusy);
  // A carry in progress ends here without a drop: the flow has the cat now.
  carry_.release();
  return true;
}

bool LevelScreen::directTap(int wish, bool toggleNow) {
  const room::WishBubble::Wish* w = wishes_.wishFor(wish);
  if (!w || !beginFlow()) return false;
  Tap_Sound();
  wishes_.grantElsewhere(toggleNow);
  roomScroll->setEnabled(false);
  w->furniture->setTag(kBusy);
  return true;
}

void LevelScreen::directActivity(int wish) {
  const bool bath = wish == 1;
  if (!directTap(wish, !bath)) return;
  const room::WishBubble::Wish* w = wishes_.wishFor(wish);
  if (!w) return;
  game::buildAheadFor(w->level, this);
  const Vec2 spot = w->spot;
  const int level = w->level;
  runOnCat({act::delay(0.5f), act::call([this, spot, level, bath] {
              placeCat(spot);
              // The bathtub leaves the bubble open until the cat stands at the tub.
              if (bath) Thinking_Popup_Open_Close();
              leaveFor(level);
            }),
            act::delay(1.7f), act::call([this, wish] {
              if (wish == 2) cakeReturn();
              else if (wish == 3) waterReturn();
              else wishReturn(wish, false);
            })});
}

void LevelScreen::BathView_Click() { directActivity(1); }
void LevelScreen::DentistView_Click() { directActivity(7); }
void LevelScreen::MakeupView_Click() { directActivity(4); }
void LevelScreen::NailArtView_Click() { directActivity(6); }
void LevelScreen::DressupView_Click() { directActivity(5); }
void LevelScreen::CackeMakingView_Click() { directActivity(2); }
void LevelScreen::WaterDrinkView_Click() { directActivity(3); }

void LevelScreen::SleepingView_Click() {
  if (!directTap(8, true)) return;
  nightCurtain->stopAllActions();
  nightCurtain->runAction(act::sequence({act::fadeIn(1.0f), act::delay(0.5f), act::call([this] {
                                            roomScroll->scrollToPercentHorizontal(0, 0, true);
                                            catRig.body->setPosition(Vec2(308, 299));
                                          }),
                                          act::fadeOut(1.0f), act::call([this] { sleepOutcome(); })})
                               .get());
}

void LevelScreen::MiniGameView_Click() {
  if (!directTap(9, true)) return;
  placeCat(Vec2(3171.73f, 180));
  runOnCat({act::delay(0.5f), act::call([this] { Open_MiniGamePopup(); })});
}

// ---------------------------------------------------------------- the sleep after a drop

void LevelScreen::sofaSleep() {
  if (!beginFlow()) return;
  Tap_Sound();
  wishes_.grantElsewhere(true);
  roomScroll->setEnabled(false);
  orangeSofa->setTag(kBusy);
  catRig.body->setPosition(Vec2(308, 299));
  sleepOutcome();
}

// ---------------------------------------------------------------- leaving the room

void LevelScreen::Replace_Scene() {
  // Covered or replaced meanwhile, the room has no way to push from.
  if (!roomOnTop()) return;
  BridgeClass::Hide_Icon_Ad();
  toys_.silence();
  const bool online = InternetStatus::hasInternetConnection();
  Director& d = Director::instance();
  // A code whose scene is not in the game leads nowhere, online too: the loading screen would
  // stand still on it for good.
  const game::Route* r = game::routeFor(Selected_Level);
  if (!r || !r->routableFromRoom()) return;
  if (online) {
    Settings::instance().setBool("Replace_Time", true);
    Settings::instance().flush();
    RefPtr<Scene> loading(Loading_Screen::createScene());
    if (loading) d.pushScene(loading.get(), Transition::fade(1.0f));
    return;
  }
  RefPtr<Scene> activity = r->factory();
  if (activity) d.pushScene(activity.get(), r->fromRoom);
}

void LevelScreen::leaveRoom() {
  leaving_ = true;
  // Whatever the room still had pending (a wish's push, a wake, a sequence) dies with it.
  unschedule(kReplaceKey);
  unschedule(kWakeKey);
  catRig.body->stopAllActions();
  nightCurtain->stopAllActions();
  // A board button's press ends in the push: it runs on while the room fades out.
  miniGameBoard.stopButtons();
}

bool LevelScreen::roomOnTop() const {
  // Once the room has pushed an activity (its transition included) the ways back are the
  // activity's, not the covered room's.
  return Director::instance().runningScene() == scene();
}

void LevelScreen::Back_Button_Click(MenuItem* item) {
  if (!roomOnTop()) return;
  Touch_Disable();
  Audio::instance().playEffect("Tap_Button.mp3");
  leaveRoom();
  item->runAction(act::sequence({act::scaleTo(0.1f, 0.9f), act::scaleTo(0.1f, 1.0f), act::delay(0.2f), act::call([] {
                                   RefPtr<Scene> title(MainScreen::createScene());
                                   Director::instance().replaceAndReleaseBelow(title.get(), Transition::fade(0.3f));
                                 })})
                      .get());
}

void LevelScreen::onKeyReleased(int code) {
  logf("Key with keycode %d released", code);
  if (code != kBackKey || !roomOnTop()) return;
  Touch_Disable();
  Audio::instance().stopAllEffects();
  leaveRoom();
  RefPtr<Scene> title(MainScreen::createScene());
  Director::instance().replaceAndReleaseBelow(title.get(), Transition::fade(0.5f));
}
