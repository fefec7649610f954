// The title scene: build state, blinking, the entrance, the button guards and the way to the room.
#include "game/screens/MainScreen.h"

#include "GameFixture.h"
#include "game/app/Routing.h"
#include "game/kit/Setting_Panel.h"
#include "game/kit/Hand_Indication.h"
#include "game/room/LevelScreen.h"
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
  EXPECT_EQ(m->playButton()->tag(), -1);
  EXPECT_FLOAT_EQ(m->playButton()->scaleX(), 0);
  EXPECT_EQ(m->gameName()->position(), Vec2(584, 1397));
  EXPECT_EQ(m->pet(1)->position(), Vec2(929, 145));
  EXPECT_EQ(m->pet(2)->position(), Vec2(239, 145));
  EXPECT_EQ(m->eyeblink(1)->parent(), m->pet(1));
  EXPECT_EQ(m->eyeball(2)->position(), Vec2(193, 386));
  EXPECT_FALSE(m->playBurst()->isActive());
  EXPECT_EQ(m->playBurst()->position(), m->playButton()->position());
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
    Sprite* lash = which == 0 ? m->eyelash(1) : m->eyelash(2);
    Sprite* closed = which == 0 ? m->eyeblink(1) : m->eyeblink(2);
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
  EXPECT_NEAR(m->gameName()->position().x, 584, 0.01);
  EXPECT_NEAR(m->gameName()->position().y, 397, 0.5);
  // Pop-ins at 2.5, 2.74 and 2.98 s, each with its own sound.
  struct Pop {
    Sprite* b;
    double at;
  } pops[] = {{m->playButton(), 2.5}, {m->moreButton(), 2.74}, {m->privacyButton(), 2.98}};
  for (auto& p : pops) {
    SCOPED_TRACE(p.at);
    step(p.at - 0.03 - Director::instance().time());
    EXPECT_FLOAT_EQ(p.b->scaleX(), 0);
    mark();
    step(0.05);
    EXPECT_TRUE(played("Button_Scale.mp3"));
  }
  step(3.6 - Director::instance().time());
  EXPECT_NEAR(m->moreButton()->scaleX(), 1.0f, 1e-4);
  EXPECT_NEAR(m->privacyButton()->scaleX(), 1.0f, 1e-4);
  EXPECT_EQ(m->moreButton()->numberOfRunningActions(), 0);
  EXPECT_EQ(m->privacyButton()->numberOfRunningActions(), 0);
  // The play button breathes and the title dances, forever.
  step(30.0);
  EXPECT_GT(m->playButton()->numberOfRunningActions(), 0);
  EXPECT_GT(m->gameName()->numberOfRunningActions(), 0);
  EXPECT_GE(m->playButton()->scaleX(), 0.9f - 1e-4);
  EXPECT_LE(m->playButton()->scaleX(), 1.0f + 1e-4);
}

TEST_F(TitleTest, InputIsOffForTheFirstThreeSeconds) {
  MainScreen* m = start();
  EXPECT_FALSE(m->takesTouches());
  step(2.95);
  EXPECT_FALSE(m->takesTouches());
  step(0.1);
  EXPECT_TRUE(m->takesTouches());
}

TEST_F(TitleTest, ButtonsIgnoreTapsDuringTheirPopInEvenWithInputOn) {
  MainScreen* m = start();
  step(2.8);  // both side buttons are still popping in
  m->Touch_Enable();
  mark();
  tap(m->moreButton());
  step(0.3);
  tap(m->privacyButton());
  step(0.4);
  EXPECT_EQ(hostCalls("moreApps"), 0);
  EXPECT_EQ(hostCalls("openUrl"), 0);
  EXPECT_FALSE(played("Tap_Button.mp3"));
}

TEST_F(TitleTest, EachSideButtonBlocksInputForOneSecond) {
  MainScreen* m = start();
  step(3.6);
  mark();
  tap(m->moreButton());
  EXPECT_TRUE(played("Tap_Button.mp3"));
  EXPECT_FALSE(m->takesTouches());
  step(0.32);
  EXPECT_EQ(hostCalls("moreApps"), 1);
  step(0.6);
  EXPECT_FALSE(m->takesTouches());
  step(0.1);
  EXPECT_TRUE(m->takesTouches());
  mark();
  tap(m->privacyButton());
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
  tap(m->moreButton());
  tap(m->playButton());
  step(1.5);
  EXPECT_EQ(hostCalls("moreApps"), 0);
  EXPECT_EQ(m->playButton()->tag(), -1);
  EXPECT_TRUE(m->takesTouches());
}

TEST_F(TitleTest, PlayGoesToTheRoomThroughFadeTilesFromTopRight) {
  const game::Route* room = game::routeFor(0);
  if (!room || !room->factory) GTEST_SKIP() << "no room in this build";
  MainScreen* m = start();
  step(3.6);
  mark();
  tap(m->playButton());
  EXPECT_EQ(m->playButton()->tag(), 1);
  EXPECT_TRUE(played("Sparkle.mp3"));
  if (m->playBurst()->loaded()) {
    EXPECT_TRUE(m->playBurst()->isActive());
  }
  EXPECT_FALSE(m->takesTouches());
  EXPECT_FLOAT_EQ(m->playButton()->scaleX(), 1.0f);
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

// What the trace shows of sounds, music, host calls and scenes, in order, without times.
std::vector<std::string> heard(const std::vector<CapturedEvent>& events, size_t from = 0) {
  std::vector<std::string> out;
  for (size_t i = from; i < events.size(); ++i) {
    const CapturedEvent& e = events[i];
    if (e.type == "host" || e.type.rfind("sound", 0) == 0 || e.type.rfind("music", 0) == 0 ||
        e.type.rfind("effects", 0) == 0 || e.type == "scene")
      out.push_back(e.type + " " + e.fields);
  }
  return out;
}

// Whether every effect was stopped after `file` started (since the mark).
bool stoppedAfter(const std::vector<CapturedEvent>& events, const std::string& file) {
  bool started = false;
  for (const CapturedEvent& e : events) {
    if (e.type == "sound" && e.has("\"file\":\"" + file + "\"")) started = true;
    if (started && e.type == "sound-stop-all") return true;
  }
  return false;
}

// The room is built at the tap, and that room is the one that shows after the pause. Until it
// shows it does nothing: the tap's sparkle plays on, the routing state is still the title's
// (the exit board's Yes would end the game), and the host hears of the room only when it
// shows, in the order the room tells it.
TEST_F(TitleTest, TheRoomBuiltAtThePlayTapActsOnlyWhenItShows) {
  const game::Route* route = game::routeFor(0);
  if (!route || !route->factory) GTEST_SKIP() << "no room in this build";
  MainScreen* m = start();
  step(3.6);
  const bool bannerCall = BANNER_CALL;
  mark();
  tap(m->playButton());
  ASSERT_NE(m->roomAhead(), nullptr);
  Scene* built = m->roomAhead();
  EXPECT_FALSE(built->isRunning());
  const size_t atTap = events.size();
  step(1.25);
  EXPECT_EQ(Director::instance().runningScene()->sceneName(), "MainScreen");
  EXPECT_EQ(Selected_Level, -1);
  EXPECT_EQ(BANNER_CALL, bannerCall);
  EXPECT_EQ(LS_Hand, nullptr);
  EXPECT_EQ(heard(events, atTap), std::vector<std::string>{}) << "nothing from the room during the pause";
  EXPECT_TRUE(played("Sparkle.mp3"));
  EXPECT_FALSE(stoppedAfter(events, "Sparkle.mp3")) << "the sparkle plays on until the room shows";
  step(0.1);
  ASSERT_EQ(Director::instance().runningScene(), built);
  EXPECT_EQ(m->roomAhead(), nullptr);
  const std::vector<std::string> shown = heard(events, atTap);
  const std::vector<std::string> want = {
      R"(scene "op":"replace","name":"LevelScreen","transition":"fade-tiles-tr","duration":0.5)",
      R"(host "method":"hideBanner","args":"")",
      R"(host "method":"showIconAd","args":"0 0 0 0")",  // how the host hears a hidden icon ad
      R"(host "method":"Screen_View_Name","args":"LevelScreen")",
      "sound-stop-all ",
      R"(music-volume "v":0.05)",
  };
  EXPECT_EQ(shown, want);
  EXPECT_EQ(Selected_Level, 0);
  EXPECT_FALSE(BANNER_CALL);
  ASSERT_NE(LS_Hand, nullptr);
  EXPECT_EQ(static_cast<Node*>(LS_Hand)->parent()->parent(), built);
}

// A run with the room built at the tap and one with it built when it is asked for play,
// sound, call the host and draw the wishes alike, in the same order. The clock is pinned so
// that the tap and the room's showing fall in different seconds (the wish order follows the
// second the room shows in).
TEST_F(TitleTest, BuildingTheRoomAtTheTapChangesNothingThatCanBeSeenOrHeard) {
  const game::Route* route = game::routeFor(0);
  if (!route || !route->factory) GTEST_SKIP() << "no room in this build";
  struct Run {
    std::vector<std::string> heard;
    std::vector<int> wishes;
    std::string printed;
  };
  std::vector<Run> runs;
  for (bool ahead : {false, true}) {
    SCOPED_TRACE(ahead ? "built at the tap" : "built when asked for");
    GameFixture::TearDown();
    GameFixture::SetUp();
    Settings::instance().setBool("SoundOn", true);
    Settings::instance().setBool("MusicOn", true);
    MainScreen::buildRoomAhead = ahead;
    MainScreen* m = start();
    step(3.1);
    pinWallClock(1000);
    step(0.5);
    mark();
    std::string logged;
    eng::setLogSink([&](const std::string& line) { logged += line + "\n"; });
    tap(m->playButton());
    step(2.0);
    eng::setLogSink(nullptr);
    Run r;
    r.printed = logged;
    unpinWallClock();
    MainScreen::buildRoomAhead = true;
    r.heard = heard(events);
    auto* room = dynamic_cast<LevelScreen*>(Director::instance().runningScene()->children().front().get());
    ASSERT_NE(room, nullptr);
    r.wishes = room->wishes().drawn();
    runs.push_back(r);
  }
  EXPECT_EQ(runs[0].heard, runs[1].heard);
  EXPECT_EQ(runs[0].wishes, runs[1].wishes);
  EXPECT_EQ(runs[0].printed, runs[1].printed);
  EXPECT_EQ(runs[1].wishes.size(), 9u);
}

// What can follow the tap instead of the room: the back key and Yes on the exit board end
// the game as on the title before any tap; another scene in the title's place (a test's
// start-scene) lets the built room go with the title, never having shown.
TEST_F(TitleTest, ARoomBuiltAtTheTapThatNeverShowsLeavesNothingBehind) {
  const game::Route* route = game::routeFor(0);
  if (!route || !route->factory) GTEST_SKIP() << "no room in this build";
  for (bool backKey : {true, false}) {
    SCOPED_TRACE(backKey ? "back key, then Yes" : "another scene in the title's place");
    GameFixture::TearDown();
    GameFixture::SetUp();
    const long before = Node::liveCount();
    MainScreen* m = start();
    step(3.6);
    mark();
    // The wish draw is logged a number a line.
    int draws = 0;
    eng::setLogSink([&](const std::string& line) { draws += !line.empty() && line.find_first_not_of("0123456789 ") == std::string::npos; });
    tap(m->playButton());
    ASSERT_NE(m->roomAhead(), nullptr);
    step(0.1);
    bool boardOpen = false;
    if (backKey) {
      Director::instance().events().keyUp(6);
      step(0.6);
      boardOpen = PopupOpen;
      MS_STN->Replace_Sceen();  // what Yes does
      step(1.0 / 60);
    } else {
      Director::instance().replaceScene(Scene::create().get());
      step(2.0);
    }
    eng::setLogSink(nullptr);
    EXPECT_EQ(draws, 0) << "no wish drawn";
    if (backKey) {
      EXPECT_TRUE(boardOpen);
      EXPECT_TRUE(Director::instance().ended());
    } else {
      EXPECT_EQ(Node::liveCount(), before + 1) << "only the new scene is left";
    }
    EXPECT_EQ(Selected_Level, -1);
    EXPECT_EQ(LS_Hand, nullptr);
    EXPECT_EQ(hostCalls("Screen_View_Name"), 0);
    // (The exit board hides the banner itself.)
    if (!backKey) {
      EXPECT_EQ(hostCalls("hideBanner"), 0);
    }
    EXPECT_FALSE(stoppedAfter(events, "Sparkle.mp3")) << "the sparkle plays on";
  }
}

TEST_F(TitleTest, SideButtonsShiftLeftByTheGapOnAWideScreen) {
  game::computeScreenFit(2160, 1080);
  ASSERT_NEAR(Max_Gap_WIDTH, 72.0, 0.05);
  MainScreen* m = start();
  EXPECT_FLOAT_EQ(m->moreButton()->position().x, 65 - Max_Gap_WIDTH);
  EXPECT_FLOAT_EQ(m->privacyButton()->position().x, 65 - Max_Gap_WIDTH);
  EXPECT_FLOAT_EQ(m->playButton()->position().x, 618);
  // On the screen: 65 true points from the left edge, the layer narrowed about the centre.
  Vec2 w = m->toWorldSpace(m->moreButton()->position());
  EXPECT_NEAR(w.x, 65 * Max_ScaleX, 0.05);
  EXPECT_FLOAT_EQ(m->scaleX(), Max_ScaleX);
}

}  // namespace
