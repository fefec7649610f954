/*
 * Shows a turning ring, then hands over to another scene by one of two paths chosen in init. When
 * First_Time_Enter is still false, the play button rises after three seconds and a tap on it leads
 * to MainScreen. Otherwise no tap is needed: a timer calls Replace_Scene, which looks up the route
 * of Selected_Level. Both ways out hide the icon ad and stop the ring and the paw before the scene
 * is replaced.
 */
#include "game/screens/Loading_Screen.h"

#include "game/app/Bridge.h"
#include "game/app/Globals.h"
#include "game/app/Routing.h"
#include "game/kit/Build.h"
#include "game/kit/Effects.h"

using namespace eng;

namespace {

// The returned pointer does not own the node: the parent keeps it alive once the RefPtr parameter
// is gone, so it is good only while the node stays a child.
template <class T>
T* place(Node* parent, RefPtr<T> node, Vec2 at, int z = 0) {
  node->setPosition(at);
  parent->addChild(node.get(), z);
  return node.get();
}

}  // namespace

Loading_Screen::Loading_Screen() = default;

RefPtr<Scene> Loading_Screen::createScene() { return kit::createScene<Loading_Screen>(); }

RefPtr<Loading_Screen> Loading_Screen::create() { return kit::createLayer<Loading_Screen>(); }

bool Loading_Screen::init() {
  // 1. A quiet start (music goes on), no icon ad left over from the scene before.
  Audio::instance().stopAllEffects();
  BridgeClass::Hide_Icon_Ad();

  backdrop = place(this, Sprite::create("LD_BG.jpg"), {568, 320});
  titleSprite = place(this, Sprite::create("LD_Title.png"), {568, 450});
  titleSprite->setScale(Item_Scale);
  loadingBarBack = place(this, Sprite::create("LD_Loadingbar_Back.png"), {578, 279});
  loadingBar = place(this, Sprite::create("LD_Loadingbar_Up.png"), {578, 279});
  loadingBar->runAction(act::repeatForever(act::rotateBy(3.0f, 360)).get());
  pawBack = place(this, Sprite::create("LD_Paw_Back.png"), {578, 279});
  pawSprite = place(this, Sprite::create("LD_Paw.png"), {578, 279});
  pawSprite->runAction(act::repeatForever(act::blink(1.0f, 1)).get());
  loadingText = place(this, Sprite::create("LD_Loading_1.png"), {599, 58});

  // Waits below the screen until Enter_Effect raises it.
  playBtn = place(this, Sprite::create("MS_Play.png"), {568, -400});
  playBtn->setVisible(true);
  // Tag -1 means not tapped yet; onTouchBegan sets it to 1.
  playBtn->setTag(-1);

  // The burst waits where the play button will come to rest: the button starts at y -400 and rises
  // by 500, which gives 100.
  playParticle = place(this, ParticleSystem::create("PlayParticle.plist"), {568, 100}, 1);
  playParticle->setScale(Item_Scale);
  playParticle->stopSystem();

  Icon_Frame = place(this, Sprite::create("Icon_Ad.png"), {568, 400});
  Icon_Frame->setVisible(false);
  Icon_Frame->runAction(
      act::repeatForever(act::sequence({act::scaleTo(0.5f, 0.95f, 1.1f), act::scaleTo(0.5f, 1.0f, 1.05f)})).get());

  listener_ = TouchListener::create();
  listener_->onBegan = [this](Touch& t) { return onTouchBegan(t); };
  listener_->onMoved = [this](Touch& t) { touchAt_ = t.location; };
  listener_->onEnded = [this](Touch& t) { touchAt_ = t.location; };
  Director::instance().events().add(listener_.get(), this);

  // True means an earlier loading screen has already run, because the other branch sets the flag.
  if (First_Time_Enter) {
    // 2. On the way to an activity.
    Frame_Animation_WO_SOUND(loadingText, 0, 1, 4, "LD_Loading_", 4, 0.18f);
    // The four pictures share one centre, so they move down by 100 together and the paw stays in
    // the middle of the ring.
    for (Sprite* s : {loadingBarBack, loadingBar, pawBack, pawSprite}) s->setPosition(578, 179);
    titleSprite->stopAllActions();
    titleSprite->setVisible(false);
    scheduleOnce([this] { Icon_Show(); }, 0.1f, "Icon_Show");
    scheduleOnce([this] { Replace_Scene(); }, 3.0f, "Replace_Scene");
    game::buildAheadFor(Selected_Level, this);
  } else {
    // 3. The first loading screen of the run.
    loadingText->setVisible(false);
    Jelly_effect(titleSprite, 0, -1);
    First_Time_Enter = true;
    game::buildAhead("MainScreen", this);
    scheduleOnce(
        [this] {
          // Stopping an action midway leaves the scale it had reached, so the title's scale is put
          // back by hand.
          titleSprite->stopAllActions();
          titleSprite->setScale(Item_Scale);
          Enter_Effect();
        },
        3.0f, "Enter_Effect");
  }
  return true;
}

void Loading_Screen::Enter_Effect() {
  Scale_In_out(playBtn, 0, -1);
  // The move is relative, so this must run once: a second run would lift the button from 100 to
  // 600.
  playBtn->runAction(act::spawn({act::show(), act::easeBackOut(act::moveBy(0.3f, {0, 500}))}).get());
}

void Loading_Screen::Icon_Show() {
  if (!Lumivo::isIconADLoaded()) return;
  // A banner height of 20 shows no icon ad, 21 does. The frame is made visible only after both
  // checks, so it does not appear without an ad request.
  if (Lumivo::getBannerHeight() < 21) return;
  Vec2 at = Icon_Frame->position();
  BridgeClass::Show_Icon_Ad(at.x, at.y + 13, 100, 95);
  Icon_Frame->setVisible(true);
}

bool Loading_Screen::onTouchBegan(Touch& touch) {
  touchAt_ = touch.location;
  Vec2 p = toNodeSpace(touch.location);
  // Opacity is tested as well as the tag, so a button that is not fully opaque ignores the tap.
  if (playBtn->boundingBox().contains(p) && playBtn->tag() == -1 && playBtn->opacity() == 255) {
    Audio::instance().playEffect("Tap_Button.mp3", false, 1, 0, 1);
    playBtn->stopAllActions();
    playBtn->setScale(1.0f);
    playParticle->resetSystem();
    Scale_In_out(playBtn, 0, 1);
    // Later taps find the tag set and do nothing.
    playBtn->setTag(1);
    scheduleOnce([this] { MainScreen_Scene(); }, 0.1f, "MainScreen_Scene");
  }
  return true;
}

void Loading_Screen::MainScreen_Scene() {
  BridgeClass::Hide_Icon_Ad();
  Icon_Frame->setVisible(false);
  loadingBar->stopAllActions();
  pawSprite->stopAllActions();
  Director::instance().replaceScene(game::createSceneByName("MainScreen").get(), Transition::fade(1.0f));
}

void Loading_Screen::Replace_Scene() {
  // The ad is shown through the bridge and is not a child of this scene, so it has to be hidden by
  // its own call.
  BridgeClass::Hide_Icon_Ad();
  Icon_Frame->setVisible(false);
  loadingBar->stopAllActions();
  pawSprite->stopAllActions();
  BridgeClass::Show_Admob_FullAd();
  const game::Route* route = game::routeFor(Selected_Level);
  // An unknown code, or one whose scene is not in the build: the loading screen stays.
  if (!route || !route->routableFromLoading()) return;
  RefPtr<Scene> next = route->factory();
  if (!next) return;
  Director::instance().replaceScene(next.get(), route->fromLoading);
}
