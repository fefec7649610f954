// The title scene: build state, blinking, the entrance, the button guards and the way to the room.
#include "game/screens/MainScreen.h"

#include "GameFixture.h"
#include "game/app/Routing.h"
#include "game/kit/Setting_Panel.h"
#include "host/desktop/DesktopHost.h"

using namespace eng;

namespace {

class TitleTest : public GameFixture {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    host::DesktopHost::instance().reset();
    Settings::instance().clear();
    Settings::instance().setBool("SoundOn", true);
    Settings::instance().setBool("MusicOn", true);
  }
  void TearDown() override {
    GameFixture::TearDown();
    host::DesktopHost::instance().reset();
  }
  MainScreen* start() {
    RefPtr<Scene> s = MainScreen::createScene();
    run(s);
    return static_cast<MainScreen*>(s->children().front().get());
  }
  static Vec2 centre(Node* n) {
    Rect bb = n->boundingBox();
    return n->parent()->toWorldSpace(Vec2(bb.midX(), bb.midY()));
  }
  void tap(Node* n) {
    Vec2 p = centre(n);
    down(p);
    up(p);
  }
  int hostCalls(const std::string& method) const {
    int n = 0;
    for (auto& e : events)
      if (e.type == "host" && e.has("\"method\":\"" + method + "\"")) ++n;
    return n;
  }
};

TEST_F(TitleTest, BuildSetsTheTitleStateAndCarriesTheOverlay) {
  Selected_Level = 5;
  Direction = 4;
  MainScreen* m = start();
  EXPECT_EQ(Selected_Level, -1);
  EXPECT_EQ(Direction, 2);
  ASSERT_NE(MS_STN, nullptr);
  EXPECT_EQ(MS_STN->parent(), m);
  EXPECT_EQ(MS_STN->zOrder(), 3);
  // The overlay turns music down to 0.02; the title then sets its own 0.05.
  EXPECT_FLOAT_EQ(Audio::instance().musicVolume(), 0.05f);
  EXPECT_EQ(Director::instance().runningScene()->sceneName(), "MainScreen");
  EXPECT_EQ(m->Play_Btn->tag(), -1);
  EXPECT_FLOAT_EQ(m->Play_Btn->scaleX(), 0);
  EXPECT_EQ(m->Title->position(), Vec2(584, 1397));
  EXPECT_EQ(m->Char_1->position(), Vec2(929, 145));
  EXPECT_EQ(m->Char_2->position(), Vec2(239, 145));
  EXPECT_EQ(m->Char_1_Eyeblink->parent(), m->Char_1);
  EXPECT_EQ(m->Char_2_Eyeball->position(), Vec2(193, 386));
  EXPECT_FALSE(m->Play_Particle->isActive());
  EXPECT_EQ(m->Play_Particle->position(), m->Play_Btn->position());
}

TEST_F(TitleTest, MusicOffStaysOffOnTheTitle) {
  Settings::instance().setBool("MusicOn", false);
  start();
  EXPECT_FLOAT_EQ(Audio::instance().musicVolume(), 0);
}

TEST_F(TitleTest, BothPetsBlinkOnTheirOwnRhythm) {
  struct Pet {
    double open, shut;
  } pets[] = {{2.5, 0.5}, {2.0, 0.25}};
  MainScreen* m = nullptr;
  // One fresh title per pet, sampled through three blinks.
  for (int which = 0; which < 2; ++which) {
    resetDirector();
    m = start();
    Sprite* lash = which == 0 ? m->Char_1_Eyelash : m->Char_2_Eyelash;
    Sprite* closed = which == 0 ? m->Char_1_Eyeblink : m->Char_2_Eyeblink;
    double open = pets[which].open, shut = pets[which].shut, t0 = Director::instance().time() - 1.0 / 60;
    for (int k = 0; k < 3; ++k) {
      SCOPED_TRACE(testing::Message() << "pet " << which << " blink " << k);
      double cycle = t0 + k * (open + shut);
      step(cycle + open - 0.05 - Director::instance().time());
      EXPECT_TRUE(lash->visible());
      EXPECT_FALSE(closed->visible());
      step(0.1);
      EXPECT_FALSE(lash->visible());
      EXPECT_TRUE(closed->visible());
      step(shut);
      EXPECT_TRUE(lash->visible());
      EXPECT_FALSE(closed->visible());
    }
  }
}

TEST_F(TitleTest, EntranceDropsTheTitleAndPopsTheButtonsInOrder) {
  MainScreen* m = start();
  mark();
  step(0.95);
  EXPECT_FALSE(played("PanelIn.mp3"));
  step(0.1);
  EXPECT_TRUE(played("PanelIn.mp3"));
  EXPECT_EQ(hostCalls("ShowAlertAD"), 1);
  step(1.0);  // 2.05 s: the title has landed
  EXPECT_NEAR(m->Title->position().x, 584, 0.01);
  EXPECT_NEAR(m->Title->position().y, 397, 0.5);
  // Pop-ins at 2.5, 2.74 and 2.98 s, each with its own sound.
  struct Pop {
    Sprite* b;
    double at;
  } pops[] = {{m->Play_Btn, 2.5}, {m->More_Btn, 2.74}, {m->Privacy_Btn, 2.98}};
  for (auto& p : pops) {
    SCOPED_TRACE(p.at);
    step(p.at - 0.03 - Director::instance().time());
    EXPECT_FLOAT_EQ(p.b->scaleX(), 0);
    mark();
    step(0.05);
    EXPECT_TRUE(played("Button_Scale.mp3"));
  }
  step(3.6 - Director::instance().time());
  EXPECT_NEAR(m->More_Btn->scaleX(), 1.0f, 1e-4);
  EXPECT_NEAR(m->Privacy_Btn->scaleX(), 1.0f, 1e-4);
  EXPECT_EQ(m->More_Btn->numberOfRunningActions(), 0);
  EXPECT_EQ(m->Privacy_Btn->numberOfRunningActions(), 0);
  // The play button breathes and the title dances, forever.
  step(30.0);
  EXPECT_GT(m->Play_Btn->numberOfRunningActions(), 0);
  EXPECT_GT(m->Title->numberOfRunningActions(), 0);
  EXPECT_GE(m->Play_Btn->scaleX(), 0.9f - 1e-4);
  EXPECT_LE(m->Play_Btn->scaleX(), 1.0f + 1e-4);
}

TEST_F(TitleTest, InputIsOffForTheFirstThreeSeconds) {
  MainScreen* m = start();
  EXPECT_FALSE(m->Touch_Listener->enabled());
  step(2.95);
  EXPECT_FALSE(m->Touch_Listener->enabled());
  step(0.1);
  EXPECT_TRUE(m->Touch_Listener->enabled());
}

TEST_F(TitleTest, ButtonsIgnoreTapsDuringTheirPopInEvenWithInputOn) {
  MainScreen* m = start();
  step(2.8);  // both side buttons are still popping in
  m->Touch_Enable();
  mark();
  tap(m->More_Btn);
  step(0.3);
  tap(m->Privacy_Btn);
  step(0.4);
  EXPECT_EQ(hostCalls("moreApps"), 0);
  EXPECT_EQ(hostCalls("openUrl"), 0);
  EXPECT_FALSE(played("Tap_Button.mp3"));
}

TEST_F(TitleTest, EachSideButtonBlocksInputForOneSecond) {
  MainScreen* m = start();
  step(3.6);
  mark();
  tap(m->More_Btn);
  EXPECT_TRUE(played("Tap_Button.mp3"));
  EXPECT_FALSE(m->Touch_Listener->enabled());
  step(0.32);
  EXPECT_EQ(hostCalls("moreApps"), 1);
  step(0.6);
  EXPECT_FALSE(m->Touch_Listener->enabled());
  step(0.1);
  EXPECT_TRUE(m->Touch_Listener->enabled());
  mark();
  tap(m->Privacy_Btn);
  step(0.32);
  EXPECT_EQ(hostCalls("openUrl"), 1);
  bool hasUrl = false;
  for (auto& e : events)
    if (e.type == "host" && e.has(PAWFOLIO_PRIVACY_URL)) hasUrl = true;
  EXPECT_TRUE(hasUrl);
}

TEST_F(TitleTest, NoButtonReactsWhileABoardIsOpen) {
  MainScreen* m = start();
  step(3.6);
  MS_STN->Open_Exit_Popup();
  step(0.6);
  mark();
  tap(m->More_Btn);
  tap(m->Play_Btn);
  step(1.5);
  EXPECT_EQ(hostCalls("moreApps"), 0);
  EXPECT_EQ(m->Play_Btn->tag(), -1);
  EXPECT_TRUE(m->Touch_Listener->enabled());
}

TEST_F(TitleTest, PlayGoesToTheRoomThroughFadeTilesFromTopRight) {
  const game::Route* room = game::routeFor(0);
  if (!room || !room->factory) GTEST_SKIP() << "no room in this build";
  MainScreen* m = start();
  step(3.6);
  mark();
  tap(m->Play_Btn);
  EXPECT_EQ(m->Play_Btn->tag(), 1);
  EXPECT_TRUE(played("Sparkle.mp3"));
  if (m->Play_Particle->loaded()) {
    EXPECT_TRUE(m->Play_Particle->isActive());
  }
  EXPECT_FALSE(m->Touch_Listener->enabled());
  EXPECT_FLOAT_EQ(m->Play_Btn->scaleX(), 1.0f);
  step(1.25);
  EXPECT_EQ(Director::instance().runningScene()->sceneName(), "MainScreen");
  step(0.1);
  bool replaced = false;
  for (auto& e : events)
    if (e.type == "scene" && e.has("\"op\":\"replace\"") && e.has("\"name\":\"LevelScreen\"") &&
        e.has("\"transition\":\"fade-tiles-tr\"") && e.has("\"duration\":0.5"))
      replaced = true;
  EXPECT_TRUE(replaced);
  step(0.6);
  ASSERT_EQ(Director::instance().sceneStack().size(), 1u);
  EXPECT_EQ(Director::instance().runningScene()->sceneName(), "LevelScreen");
}

TEST_F(TitleTest, SideButtonsShiftLeftByTheGapOnAWideScreen) {
  game::computeScreenFit(2160, 1080);
  ASSERT_NEAR(Max_Gap_WIDTH, 72.0, 0.05);
  MainScreen* m = start();
  EXPECT_FLOAT_EQ(m->More_Btn->position().x, 65 - Max_Gap_WIDTH);
  EXPECT_FLOAT_EQ(m->Privacy_Btn->position().x, 65 - Max_Gap_WIDTH);
  EXPECT_FLOAT_EQ(m->Play_Btn->position().x, 618);
  // On the screen: 65 true points from the left edge, the layer narrowed about the centre.
  Vec2 w = m->toWorldSpace(m->More_Btn->position());
  EXPECT_NEAR(w.x, 65 * Max_ScaleX, 0.05);
  EXPECT_FLOAT_EQ(m->scaleX(), Max_ScaleX);
}

}  // namespace
