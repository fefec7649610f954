// The settings overlay: corner layouts, per-scene overrides, the icon-ad rule, board timings,
// the stored toggles, completion, and that leaving through the overlay never piles up scenes.
#include "game/kit/Setting_Panel.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "GameFixture.h"
#include "driver/Monkey.h"
#include "game/screens/MainScreen.h"
#include "game/app/Routing.h"
#include "game/kit/Activity_View.h"
#include "game/kit/Editing.h"
#include "host/desktop/DesktopHost.h"

using namespace eng;

namespace {

// The template scene keeps its overlay as a member: the overlay of the running scene's layer.
Setting_Panel* templateOverlay() {
  // An empty director, a scene without children, or a first child that is not an ActivityView all
  // give null. The callers use the result unchecked, so they push the template scene and step a
  // little before asking.
  Scene* running = Director::instance().runningScene();
  auto* layer = running && !running->children().empty()
                    ? dynamic_cast<ActivityView*>(running->children().front().get())
                    : nullptr;
  return layer ? layer->overlay() : nullptr;
}

// Gives each test its own store directory, with both toggles on and a reset host. What the overlay
// asks of the host is read back from the recorded events, counted from the last mark().
class OverlayTest : public GameFixture {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    // The host is one object for the whole run, so ad states set by one test would reach the next
    // one. It is reset here and again in TearDown.
    host::DesktopHost::instance().reset();
    dir = std::filesystem::temp_directory_path() /
          ("kit_overlay_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // A run that broke off may have left this directory behind, and the store would then open on
    // old toggles.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    // Settings is one object for the whole run as well: it is emptied before it is pointed at the
    // new directory, so nothing from an earlier test stays in memory.
    Settings::instance().clear();
    Settings::instance().open(dir.string());
    Settings::instance().setBool("SoundOn", true);
    Settings::instance().setBool("MusicOn", true);
  }
  void TearDown() override {
    GameFixture::TearDown();
    host::DesktopHost::instance().reset();
    std::filesystem::remove_all(dir);
  }

  // A plain scene holding one overlay, built with the current globals.
  Setting_Panel* runOverlay() {
    // create() reads Direction, Selected_Level and the other globals, so a test sets them before
    // it calls this. The scene holds the overlay, so the pointer returned is borrowed and good
    // only while that scene lives.
    auto scene = Scene::create();
    scene->setSceneName("Plain");
    auto p = Setting_Panel::create();
    Setting_Panel* raw = p.get();
    scene->addChild(p.get(), 3);
    run(scene);
    return raw;
  }

  static Vec2 centre(Node* n) {
    // The bounding box is in the parent's coordinates, so it is the parent that converts it to
    // world space; the node must therefore have a parent.
    Rect bb = n->boundingBox();
    return n->parent()->toWorldSpace(Vec2(bb.midX(), bb.midY()));
  }
  void tap(Node* n) {
    // The point is taken once, before the press, so the release lands on the same spot even if the
    // press starts to scale the button. No time passes between the two, so a test can check at
    // once what the tap itself did.
    Vec2 p = centre(n);
    down(p);
    up(p);
  }

  // Arguments of the host calls of one method since the last mark.
  std::vector<std::string> hostArgs(const std::string& method) const {
    // Works on the raw text of each event: what follows the seven characters of "args": is
    // returned with the rest of the record, so callers search it instead of comparing it whole. A
    // call without arguments adds an empty string, which keeps size() equal to the number of
    // calls.
    std::vector<std::string> out;
    for (auto& e : events) {
      if (e.type != "host" || !e.has("\"method\":\"" + method + "\"")) continue;
      auto k = e.fields.find("\"args\":");
      out.push_back(k == std::string::npos ? std::string() : e.fields.substr(k + 7));
    }
    return out;
  }
  int iconAdsShown() const {
    // Hiding the icon ad is also a showIconAd call, with the rectangle 0 0 0 0. Those are left
    // out, so "99 375 80 80" counts and "0 0 0 0" does not.
    int n = 0;
    for (auto& a : hostArgs("showIconAd"))
      if (a.find("0 0 0 0") == std::string::npos) ++n;
    return n;
  }
  std::map<std::string, bool> storedOnDisk() const {
    // Reads the file itself rather than asking Settings, so a toggle that changed in memory but
    // was not flushed shows up as a difference.
    std::ifstream in(Settings::instance().path());
    std::stringstream ss;
    ss << in.rdbuf();
    std::map<std::string, bool> out;
    Settings::parse(ss.str(), out);
    return out;
  }

  std::filesystem::path dir;
};

// ---- layout ----

struct CornerCase {
  // One row: the globals to build with (gap goes into Max_Gap_WIDTH, gape into Button_Gape) and
  // the positions expected of the settings button, the room button and the icon.
  int direction;
  float gap, gape;
  Vec2 setting, level, icon;
};

// The gap pushes the buttons outwards and the result is cut to a whole number: direction 1 gives
// 50 - 72.5 = -22.5, so -22, and direction 2 gives 1086 + 0.89, so 1086. Directions 1 and 2 put
// the room button beside the settings button, 3 and 4 put it 100 below. Directions 0 and 5 match
// no corner and leave all at zero.
TEST_F(OverlayTest, CornerLayoutByDirection) {
  const CornerCase cases[] = {
      {1, 0, 100, {50, 480}, {150, 480}, {1060, float(563.2 - 100.0)}},
      // Truncation goes toward zero, also below zero.
      {1, 72.5f, 100, {-22, 480}, {78, 480}, {1060, float(563.2 - 100.0)}},
      {1, 0, 100.7f, {50, 479}, {150, 479}, {1060, float(563.2 - double(100.7f))}},
      {2, 0.89f, 100, {1086, 480}, {986, 480}, {70, 450}},
      {2, 72, 100, {1158, 480}, {1058, 480}, {70, 450}},
      {3, 72.5f, 100, {-7, 480}, {-7, 380}, {1060, 450}},
      {4, 72, 100, {1158, 480}, {1158, 380}, {70, 450}},
      {0, 72, 100, {0, 0}, {0, 0}, {0, 0}},
      {5, 72, 100, {0, 0}, {0, 0}, {0, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "Direction " << c.direction << " gap " << c.gap << " gape " << c.gape);
    Direction = c.direction;
    Max_Gap_WIDTH = c.gap;
    Button_Gape = c.gape;
    // Level 2 has no icon position of its own, so the corner's value is still there to be checked.
    Selected_Level = 2;
    auto p = Setting_Panel::create();
    EXPECT_EQ(p->Setting_Pos[0], int(c.setting.x));
    EXPECT_EQ(p->Setting_Pos[1], int(c.setting.y));
    EXPECT_EQ(p->Setting_Btn->position(), c.setting);
    EXPECT_EQ(p->Level_Btn->position(), c.level);
    EXPECT_EQ(p->Icon_Pos, c.icon);
    EXPECT_EQ(p->Icon_Frame->position(), c.icon);
  }
}

// One row: the level to build for, the icon position, the value BANNER_CALL must have after the
// build, and whether the home, resume and room buttons show. Those three are shown or hidden
// together.
struct OverrideCase {
  int level;
  Vec2 icon;
  bool bannerCall, homeResumeLevelShown;
};

// Direction 2 alone would put the icon at (70, 450), which is what levels 2 and 0 keep; the other
// rows replace it. The order matters for BANNER_CALL: level 3 leaves it false, and the row after
// it expects true, so the build must set the global again and not just clear it.
TEST_F(OverlayTest, PerSceneOverridesAfterTheCorner) {
  Direction = 2;
  const OverrideCase cases[] = {
      {-1, {79, 94}, true, false}, {3, {1060, 200}, false, true}, {4, {1064, 207}, true, true},
      {7, {951, 473}, true, true}, {10, {99, 365}, true, true},  {11, {72, 390}, true, true},
      {2, {70, 450}, true, true},  {0, {70, 450}, true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.level);
    Selected_Level = c.level;
    auto p = Setting_Panel::create();
    EXPECT_EQ(p->Icon_Pos, c.icon);
    EXPECT_EQ(p->Icon_Frame->position(), c.icon);
    EXPECT_EQ(BANNER_CALL, c.bannerCall);
    EXPECT_EQ(p->Home_Btn->visible(), c.homeResumeLevelShown);
    EXPECT_EQ(p->Resume_Btn->visible(), c.homeResumeLevelShown);
    EXPECT_EQ(p->Level_Btn->visible(), c.homeResumeLevelShown);
    EXPECT_TRUE(p->Setting_Btn->visible());
    EXPECT_TRUE(p->Sound_Btn->visible());
    EXPECT_TRUE(p->Music_Btn->visible());
    EXPECT_TRUE(p->Close_Btn->visible());
  }
}

// The checks look at the overlay straight after create(), with no scene run and no time passed.
// The globals and the store are first set to values the build has to change or tell apart: one
// toggle off and one on, PopupOpen true, and a music volume other than the 0.02 expected.
TEST_F(OverlayTest, BuiltWithBoardsClosedAndTogglesFromTheStore) {
  Settings::instance().setBool("SoundOn", false);
  Audio::instance().setMusicVolume(0.05f);
  Direction = 1;
  Selected_Level = 2;
  PopupOpen = true;
  auto p = Setting_Panel::create();
  EXPECT_FALSE(PopupOpen);
  EXPECT_EQ(p->Sound_Btn->file(), "BT_OFF.png");
  EXPECT_EQ(p->Music_Btn->file(), "BT_ON.png");
  EXPECT_FLOAT_EQ(Audio::instance().musicVolume(), 0.02f);
  // A closed board is scaled to nothing, not made invisible, and its backdrop is fully
  // transparent.
  EXPECT_FLOAT_EQ(p->Setting_Board->scaleX(), 0);
  EXPECT_FLOAT_EQ(p->Exit_Board->scaleX(), 0);
  EXPECT_EQ(p->Setting_Black->opacity(), 0);
  EXPECT_EQ(p->Exit_Black->opacity(), 0);
  EXPECT_FLOAT_EQ(p->Setting_Black->scaleX(), 1.5f);
  EXPECT_EQ(p->Setting_Board->position(), Vec2(798, 310));
  EXPECT_EQ(p->Exit_Board->position(), Vec2(798, 310));
  EXPECT_EQ(p->Sound_Btn->position(), Vec2(308, 204.5f));
  EXPECT_EQ(p->Music_Btn->position(), Vec2(308, 126.5f));
  EXPECT_EQ(p->Yes_Item->position(), Vec2(76, 16));
  EXPECT_EQ(p->No_Item->position(), Vec2(229, 16));
  EXPECT_EQ(p->More_Item->position(), Vec2(347, 20));
  EXPECT_FALSE(p->Icon_Frame->visible());
  EXPECT_GT(p->Icon_Frame->numberOfRunningActions(), 0);  // the endless pulse
  EXPECT_TRUE(BANNER_CALL);
  // Drawing order inside the panel: the guard first, the exit board last.
  auto kids = p->Panel_Layer->sortedChildren();
  // An ASSERT, because the indexing below would run past the end of a shorter list.
  ASSERT_EQ(kids.size(), 7u);
  EXPECT_EQ(kids[0], p->Key_Guard);
  EXPECT_EQ(kids[1], p->Setting_Btn);
  EXPECT_EQ(kids[2], p->Level_Btn);
  EXPECT_EQ(kids[3], p->Setting_Black);
  EXPECT_EQ(kids[4], p->Setting_Board);
  EXPECT_EQ(kids[5], p->Exit_Black);
  EXPECT_EQ(kids[6], p->Exit_Board);
}

TEST_F(OverlayTest, PanelScalesAboutTheCentreSoCornerButtonsKeepTheirEdgeDistance) {
  // A 2:1 screen: the scene narrows its layer, the overlay undoes that and fits its panel.
  game::computeScreenFit(2160, 1080);
  // The layer is scaled by Max_ScaleX and Max_ScaleY and the overlay by their inverses, both about
  // the centre (568, 320). The two cancel out, so what remains in the button's world position is
  // the panel's own scaling.
  Direction = 2;
  Selected_Level = 2;
  auto scene = Scene::create();
  auto outer = Layer::create();
  outer->setAnchor(Vec2(0.5f, 0.5f));
  outer->setPosition(568, 320);
  outer->setScale(Max_ScaleX, Max_ScaleY);
  scene->addChild(outer.get());
  auto p = Setting_Panel::create();
  p->setAnchor(Vec2(0.5f, 0.5f));
  p->setPosition(568, 320);
  p->setScale(1 / Max_ScaleX, 1 / Max_ScaleY);
  outer->addChild(p.get(), 3);
  run(scene);
  // 50 true points from the right edge: 1136 - 50 * Max_ScaleX in stretched design units.
  Vec2 w = p->Setting_Btn->parent()->toWorldSpace(p->Setting_Btn->position());
  // A point x scaled about the centre lands at 568 + (x - 568) * Max_ScaleX. With x = 1086 + gap
  // this equals 1136 - 50 * Max_ScaleX when the gap is 568 / Max_ScaleX - 568. Cutting x to a
  // whole number loses up to one unit, hence the tolerance of 1.0 here, while the next check
  // includes the cut and can be strict.
  EXPECT_NEAR(w.x, 1136 - 50 * Max_ScaleX, 1.0);
  EXPECT_NEAR(w.x, 568 + (int(1086 + Max_Gap_WIDTH) - 568) * Max_ScaleX, 0.01);
  EXPECT_NEAR(w.y, 480, 0.01);
}

// ---- the icon ad ----

struct IconCase {
  // One row: the level, whether the host has an icon ad loaded, the banner height as the text the
  // host reports, and whether the icon must appear.
  int level;
  bool loaded;
  const char* banner;
  bool shown;
};

// The height limit is strict: 21 shows the icon and 20 does not. Levels 1 and 8 show none even
// with an ad loaded and a banner of 50.
TEST_F(OverlayTest, IconAdOneSecondAfterBuildOnlyWhenLoadedWithABannerOverTwentyPixels) {
  const IconCase cases[] = {
      {2, true, "50", true},  {2, true, "21", true},  {2, true, "20", false}, {2, false, "50", false},
      {1, true, "50", false}, {8, true, "50", false}, {-1, true, "50", true}, {10, true, "90", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "level " << c.level << " loaded " << c.loaded << " banner " << c.banner);
    // Takes down the previous row's overlay first; its own timed check could otherwise run during
    // this row and be counted here.
    resetDirector();
    host::DesktopHost::instance().reset();
    host::DesktopHost::instance().setIconLoaded(c.loaded);
    host::DesktopHost::instance().setBannerHeight(c.banner);
    Direction = 1;
    Selected_Level = c.level;
    Setting_Panel* p = runOverlay();
    mark();
    // 0.9 s and then 1.1 s after the build, one step on either side of the one-second check.
    step(0.9);
    EXPECT_FALSE(p->Icon_Frame->visible());
    EXPECT_EQ(iconAdsShown(), 0);
    step(0.2);
    EXPECT_EQ(p->Icon_Frame->visible(), c.shown);
    EXPECT_EQ(iconAdsShown(), c.shown ? 1 : 0);
    step(3.0);
    EXPECT_EQ(iconAdsShown(), c.shown ? 1 : 0);  // once, not every second
  }
}

// The position (99, 365) reaches the host as 99 and 365 + 10 = 375, followed by a size of 80 by
// 80.
TEST_F(OverlayTest, IconAdRectangleComesFromIconPosRaisedTenPoints) {
  host::DesktopHost::instance().setIconLoaded(true);
  host::DesktopHost::instance().setBannerHeight("60");
  Direction = 1;
  Selected_Level = 10;  // the dentist's spot (99, 365)
  runOverlay();
  mark();
  step(1.1);
  auto args = hostArgs("showIconAd");
  // The count includes hiding calls too, so a single entry means the host heard nothing else about
  // the icon. It also guards args[0] below.
  ASSERT_EQ(args.size(), 1u);
  EXPECT_NE(args[0].find("99 375 80 80"), std::string::npos) << args[0];
}

TEST_F(OverlayTest, OpeningABoardHidesTheIconAndClosingShowsItAgain) {
  host::DesktopHost::instance().setIconLoaded(true);
  host::DesktopHost::instance().setBannerHeight("50");
  Direction = 1;
  Selected_Level = 2;
  Setting_Panel* p = runOverlay();
  // Past the one-second check, so the icon is up before a board opens over it.
  step(1.1);
  ASSERT_TRUE(p->Icon_Frame->visible());
  p->Open_Setting_Popup();
  EXPECT_FALSE(p->Icon_Frame->visible());
  step(0.6);
  p->Close_Setting_Popup();
  // The icon and PopupOpen wait for the end of the closing, which falls between 0.6 and 0.7 s
  // after the call. Showing the icon sooner would put it over a board still on its way out.
  step(0.6);
  EXPECT_FALSE(p->Icon_Frame->visible());
  EXPECT_TRUE(PopupOpen);
  step(0.1);
  EXPECT_TRUE(p->Icon_Frame->visible());
  EXPECT_FALSE(PopupOpen);
}

// ---- boards ----

TEST_F(OverlayTest, SettingsBoardSwitchesTheListenerAndHoldsPopupOpenThroughItsAnimation) {
  Direction = 1;
  Selected_Level = 2;
  Setting_Panel* p = runOverlay();
  mark();
  tap(p->Setting_Btn);
  EXPECT_EQ(p->Setting_Open, 1);
  EXPECT_TRUE(PopupOpen);
  EXPECT_FALSE(p->Touch_Listener->enabled());
  EXPECT_TRUE(played("PanelIn.mp3"));
  EXPECT_EQ(hostArgs("showRectangleBanner").size(), 1u);
  // 0.45 s and then 0.55 s after the tap: the listener is off for the whole opening and comes back
  // at its end.
  step(0.45);
  EXPECT_FALSE(p->Touch_Listener->enabled());
  step(0.1);
  EXPECT_TRUE(p->Touch_Listener->enabled());
  EXPECT_NEAR(p->Setting_Board->scaleX(), 1.0f, 1e-4);
  EXPECT_EQ(p->Setting_Black->opacity(), 200);

  step(0.2);  // the settings button's own pulse and pause are over
  mark();
  tap(p->Close_Btn);
  EXPECT_EQ(p->Setting_Open, 0);
  EXPECT_FALSE(p->Touch_Listener->enabled());
  EXPECT_TRUE(played("PanelOut.mp3"));
  // Closing takes longer than opening: at 0.6 s the listener is still off and PopupOpen still set,
  // and by 0.7 s both have changed back.
  step(0.6);
  EXPECT_FALSE(p->Touch_Listener->enabled());
  EXPECT_TRUE(PopupOpen);
  step(0.1);
  EXPECT_TRUE(p->Touch_Listener->enabled());
  EXPECT_FALSE(PopupOpen);
  // The box ad goes and the top banner comes back (which hides the box once more first).
  EXPECT_EQ(hostArgs("rectangleBannerHide").size(), 2u);
  EXPECT_EQ(hostArgs("bannerAdTop").size(), 1u);
}

TEST_F(OverlayTest, ExitBoardClosingLeavesTheListenerAloneAndClearsPopupOpenAtItsEnd) {
  Direction = 1;
  Selected_Level = 2;
  Setting_Panel* p = runOverlay();
  p->Open_Exit_Popup();
  EXPECT_EQ(p->Exit_Open, 1);
  // The opening must be over first, as it switches the listener off itself; only then does an
  // enabled listener after the close say anything about closing.
  step(0.6);
  ASSERT_TRUE(p->Touch_Listener->enabled());
  p->Close_Exit_Popup();
  EXPECT_EQ(p->Exit_Open, 0);
  EXPECT_TRUE(p->Touch_Listener->enabled());
  // The exit board is closed between 0.45 and 0.55 s, sooner than the settings board, which needs
  // more than 0.6 s.
  step(0.45);
  EXPECT_TRUE(PopupOpen);
  step(0.1);
  EXPECT_FALSE(PopupOpen);
}

TEST_F(OverlayTest, RoomButtonOpensTheExitBoardAfterItsPulseAndDoesNothingWhileItIsOpen) {
  Direction = 1;
  Selected_Level = 2;
  Setting_Panel* p = runOverlay();
  mark();
  tap(p->Level_Btn);
  EXPECT_TRUE(played("Tap_Button.mp3"));
  // The listener goes off with the tap, not with the board: during the button's pulse nothing is
  // open yet, and a second tap must not get through.
  EXPECT_FALSE(p->Touch_Listener->enabled());
  EXPECT_EQ(p->Exit_Open, 0);
  step(0.32);
  EXPECT_EQ(p->Exit_Open, 1);
  step(1.0);
  // Both checks are needed before the second tap: with the listener on and the board at rest, the
  // open board is the one reason left for the tap to be ignored.
  ASSERT_TRUE(p->Touch_Listener->enabled());
  ASSERT_FALSE(p->Exit_Board->numberOfRunningActions());
  mark();
  tap(p->Level_Btn);
  step(0.5);
  EXPECT_FALSE(played("Tap_Button.mp3"));
  EXPECT_EQ(p->Level_Btn->numberOfRunningActions(), 0);
  EXPECT_EQ(p->Exit_Open, 1);
  EXPECT_TRUE(p->Touch_Listener->enabled());
}

TEST_F(OverlayTest, TogglesWriteAndFlushTheStoreAndSetTheirVolumes) {
  Direction = 1;
  Selected_Level = 2;
  Setting_Panel* p = runOverlay();
  // The toggles sit on the settings board, which cannot be hit at scale 0, so it is opened and
  // given time to reach full size.
  p->Open_Setting_Popup();
  step(0.6);
  // One step: the button to tap, the key it stores, and the value, picture and both volumes
  // expected afterwards.
  struct Toggle {
    Sprite* button;
    const char* key;
    bool after;
    const char* image;
    float music, effects;
  };
  // From both on: music off, music on, sound off, sound on.
  Audio::instance().setEffectsVolume(1.0f);
  // The order is part of the test, as each row starts from the state the row before it left.
  // Switching sound off lowers the effects to 0.001, not to 0, and does not touch the music; the
  // music toggle in turn leaves the effects at 1.
  const Toggle steps[] = {
      {p->Music_Btn, "MusicOn", false, "BT_OFF.png", 0.0f, 1.0f},
      {p->Music_Btn, "MusicOn", true, "BT_ON.png", 0.02f, 1.0f},
      {p->Sound_Btn, "SoundOn", false, "BT_OFF.png", 0.02f, 0.001f},
      {p->Sound_Btn, "SoundOn", true, "BT_ON.png", 0.02f, 1.0f},
  };
  for (const auto& t : steps) {
    SCOPED_TRACE(testing::Message() << t.key << " -> " << t.after);
    mark();
    tap(t.button);
    EXPECT_EQ(Settings::instance().getBool(t.key), t.after);
    EXPECT_EQ(storedOnDisk()[t.key], t.after);  // flushed, not only in memory
    EXPECT_EQ(t.button->file(), t.image);
    EXPECT_FLOAT_EQ(Audio::instance().musicVolume(), t.music);
    EXPECT_FLOAT_EQ(Audio::instance().effectsVolume(), t.effects);
    EXPECT_TRUE(played("Tap_Button.mp3"));
    // A second tap during the pulse is ignored.
    tap(t.button);
    EXPECT_EQ(Settings::instance().getBool(t.key), t.after);
    // Lets the pulse end; while it runs the button ignores taps, and the next row would fail.
    step(0.35);
  }
}

TEST_F(OverlayTest, ClosedSettingsBoardButtonsCannotBeHit) {
  Direction = 1;
  Selected_Level = 2;
  Setting_Panel* p = runOverlay();
  p->Open_Exit_Popup();
  step(0.6);
  // Where the music toggle would be if the board's scale-0 space were taken as identity.
  mark();
  // The button's position within its board, (308, 126.5), is used as a world point on purpose: a
  // hit test that failed to undo the zero scale and fell back to unscaled coordinates would find
  // the button there.
  down(p->Music_Btn->position());
  up(p->Music_Btn->position());
  step(0.1);
  EXPECT_TRUE(Settings::instance().getBool("MusicOn"));
  // Not even the pulse has started, so the tap was not taken at all, rather than taken and undone.
  EXPECT_EQ(p->Music_Btn->numberOfRunningActions(), 0);
}

TEST_F(OverlayTest, HiddenButtonsIgnoreTapsUntilShownAgain) {
  Direction = 1;
  Selected_Level = 2;
  Setting_Panel* p = runOverlay();
  p->Hide_All_Btn();
  // The five buttons that Hide_All_Btn and Show_All_Btn handle together.
  for (Node* n : std::initializer_list<Node*>{p->Sound_Btn, p->Music_Btn, p->Home_Btn, p->Setting_Btn, p->Level_Btn})
    EXPECT_FALSE(n->visible());
  // Close and resume are not among them.
  EXPECT_TRUE(p->Close_Btn->visible());
  EXPECT_TRUE(p->Resume_Btn->visible());
  mark();
  tap(p->Setting_Btn);
  tap(p->Level_Btn);
  step(0.5);
  EXPECT_FALSE(PopupOpen);
  // A button that took the tap would have played its sound at once, so silence covers both
  // buttons.
  EXPECT_TRUE(sounds().empty());
  p->Show_All_Btn();
  for (Node* n : std::initializer_list<Node*>{p->Sound_Btn, p->Music_Btn, p->Home_Btn, p->Setting_Btn, p->Level_Btn})
    EXPECT_TRUE(n->visible());
  tap(p->Setting_Btn);
  EXPECT_EQ(p->Setting_Open, 1);
}

// ---- back key and the exit board's buttons ----

TEST_F(OverlayTest, BackKeyGuardAndTheExitBoard) {
  Direction = 1;
  Selected_Level = 2;
  Setting_Panel* p = runOverlay();
  auto& ev = Director::instance().events();
  ev.keyUp(kKeyBack);
  EXPECT_EQ(p->Exit_Open, 1);
  // 1.9 s after the handled press the key is ignored; 0.15 s later, at 2.05 s, it works again.
  // That also shows that an ignored press does not restart the two seconds, since the last one was
  // just 0.15 s ago.
  step(1.9);
  ev.keyUp(kKeyBack);  // within 2 s of the last handled one
  EXPECT_EQ(p->Exit_Open, 1);
  step(0.15);
  ev.keyUp(kKeyBack);
  EXPECT_EQ(p->Exit_Open, 0);
  step(2.1);
  // Any key is guarded and logged, only back opens the board.
  ev.keyUp(42);
  EXPECT_EQ(p->Exit_Open, 0);
  // The guard runs as an action on this node, so a running action means that key 42 started it
  // although no board opened.
  EXPECT_GT(p->Key_Guard->numberOfRunningActions(), 0);
  step(2.1);
  // With the settings board open the back key does nothing.
  p->Open_Setting_Popup();
  step(0.6);
  ev.keyUp(kKeyBack);
  EXPECT_EQ(p->Exit_Open, 0);
  // The back key does not close the settings board either.
  EXPECT_EQ(p->Setting_Open, 1);
}

// The back key while the settings board closes opens the exit board. Whichever board is open
// holds PopupOpen and the box ad until it has closed itself, in either order of the two ends;
// the monkey's check agrees on every frame.
TEST_F(OverlayTest, TheBoardStillOpenOwnsPopupOpenAndTheBoxAdWhicheverCloseEndsFirst) {
  // One order of events, with both times in seconds from Close_Setting_Popup().
  struct Case {
    const char* name;
    double backAfterClose;  // the back key, this long after the settings board's Close
    double noAfterClose;    // No, this long after it (the exit board closes), or < 0: left open
  };
  // The settings board needs between 0.6 and 0.7 s to close and the exit board about 0.5 s. With
  // No at 0.8 s the first close is over before the second begins; with No at 0.6 s the two
  // overlap. In the third row No still comes 0.55 s after the back key, when the exit board has
  // finished opening.
  const Case cases[] = {
      {"settings ends first, exit left open", 0.2, -1},
      {"settings ends first, then No", 0.1, 0.8},
      {"No before the settings board's close is over", 0.05, 0.6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    resetDirector();
    game::resetGlobals();
    Direction = 1;
    Selected_Level = 2;
    host::DesktopHost::instance().setIconLoaded(true);
    host::DesktopHost::instance().setBannerHeight("50");
    Setting_Panel* p = runOverlay();
    Scene* scene = Director::instance().runningScene();
    step(1.1);
    p->Open_Setting_Popup();
    step(0.6);
    mark();
    p->Close_Setting_Popup();
    double t = 0;
    bool backDone = false, noDone = false;
    int hidesWhileOpen = 0;
    // Frame by frame to 2 s after Close.
    for (int f = 0; f < 120; ++f) {
      // t is a sum of sixtieths and may fall a hair short of a time such as 0.2 (12 frames); the
      // small tolerance keeps the key from slipping to the next frame.
      if (!backDone && t >= c.backAfterClose - 1e-6) {
        Director::instance().events().keyUp(kKeyBack);
        backDone = true;
        EXPECT_EQ(p->Exit_Open, 1);
      }
      if (c.noAfterClose >= 0 && !noDone && t >= c.noAfterClose - 1e-6) {
        p->NoClick();
        noDone = true;
        EXPECT_EQ(p->Exit_Open, 0);
      }
      Director::instance().stepLogic(1.f / 60);
      t += 1.0 / 60;
      EXPECT_EQ(driver::Monkey::checkBoards(scene), "") << "t=" << t;
      // Exit_Open drops to 0 as soon as No is clicked, while the board is still closing. The
      // backdrop's running action covers that stretch, in which PopupOpen must still hold.
      const bool exitAnimating = p->Exit_Black->numberOfRunningActions() > 0;
      if (p->Exit_Open || p->Setting_Open || exitAnimating) {
        EXPECT_TRUE(PopupOpen) << "t=" << t;
        hidesWhileOpen = int(hostArgs("rectangleBannerHide").size());
        EXPECT_EQ(hidesWhileOpen, 0) << "t=" << t;
        EXPECT_FALSE(p->Icon_Frame->visible()) << "t=" << t;
      }
    }
    if (c.noAfterClose < 0) {
      EXPECT_EQ(p->Exit_Open, 1);
      EXPECT_TRUE(PopupOpen);
      // The settings board finished closing long ago, but with the exit board open it must not
      // have hidden the box ad.
      EXPECT_TRUE(hostArgs("rectangleBannerHide").empty());
    } else {
      // Both boards have let go: once, by the last to close (the box ad goes, and the top
      // banner's return hides it once more).
      EXPECT_FALSE(PopupOpen);
      EXPECT_EQ(hostArgs("rectangleBannerHide").size(), 2u);
      // The icon's first showing came before mark(), so this one is its return after the boards
      // closed.
      EXPECT_EQ(iconAdsShown(), 1);
      EXPECT_TRUE(p->Icon_Frame->visible());
    }
  }
}

TEST_F(OverlayTest, TheMonkeyCheckNamesAnOpenBoardWithoutPopupOpenAndExemptsYes) {
  Direction = 1;
  Selected_Level = -1;
  Setting_Panel* p = runOverlay();
  Scene* scene = Director::instance().runningScene();
  EXPECT_EQ(driver::Monkey::checkBoards(scene), "");
  p->Open_Exit_Popup();
  EXPECT_EQ(driver::Monkey::checkBoards(scene), "");
  PopupOpen = false;  // what the dead board looked like
  EXPECT_NE(driver::Monkey::checkBoards(scene).find("exit board is open"), std::string::npos);
  // Put back before going on, so that the Yes below starts from the state a properly opened board
  // has.
  PopupOpen = true;
  step(0.6);
  // Yes clears PopupOpen at once while the board stays up for the half second before leaving.
  p->YesClick();
  EXPECT_FALSE(PopupOpen);
  EXPECT_EQ(p->Exit_Open, 1);
  EXPECT_EQ(driver::Monkey::checkBoards(scene), "");
}

TEST_F(OverlayTest, NoAndYesStartTheKeyGuard) {
  Direction = 1;
  Selected_Level = -1;
  Setting_Panel* p = runOverlay();
  p->Open_Exit_Popup();
  step(0.6);
  tap(p->No_Item);
  EXPECT_EQ(p->Exit_Open, 0);
  step(0.6);
  // 0.6 s after No the guard still holds; the next press comes at 0.6 + 1.5 = 2.1 s, just past its
  // two seconds.
  Director::instance().events().keyUp(kKeyBack);  // right after No: ignored
  EXPECT_EQ(p->Exit_Open, 0);
  step(1.5);
  Director::instance().events().keyUp(kKeyBack);
  EXPECT_EQ(p->Exit_Open, 1);
  step(2.1);
  mark();
  tap(p->Yes_Item);
  EXPECT_FALSE(PopupOpen);
  EXPECT_FALSE(Director::instance().ended());
  // 0.45 s and then 0.55 s after Yes, on either side of the half second before leaving.
  step(0.45);
  EXPECT_FALSE(Director::instance().ended());
  step(0.1);
  EXPECT_TRUE(Director::instance().ended());  // Yes on the title ends the application
}

TEST_F(OverlayTest, ExitButtonsDoNothingWhileTheBackdropAnimates) {
  Direction = 1;
  Selected_Level = -1;
  Setting_Panel* p = runOverlay();
  p->Open_Exit_Popup();
  step(0.1);  // the board is already big enough to be hit; its backdrop still fades in
  mark();
  p->YesClick();
  p->MoreApp();
  // Long enough for an accepted Yes to have ended the application, so the checks below show that
  // the click was dropped and not merely delayed.
  step(1.0);
  EXPECT_FALSE(Director::instance().ended());
  EXPECT_TRUE(hostArgs("moreApps").empty());
  p->MoreApp();
  EXPECT_EQ(hostArgs("moreApps").size(), 1u);
  // An accepted MoreApp also closes the exit board.
  EXPECT_EQ(p->Exit_Open, 0);
}

// ---- leaving ----

TEST_F(OverlayTest, LevelCompleteHidesTheAdsAndPopsAfterTwoSeconds) {
  // Something must lie below the activity, so that the pop has a scene to return to.
  auto base = Scene::create();
  base->setSceneName("Base");
  run(base);
  Selected_Level = 2;
  Director::instance().pushScene(Editing::createScene().get());
  step(0.1);
  ASSERT_EQ(Director::instance().sceneStack().size(), 2u);
  mark();
  templateOverlay()->Level_Complete_Call();
  EXPECT_EQ(hostArgs("showIconAd").size(), 1u);  // hidden: the empty rectangle
  EXPECT_EQ(iconAdsShown(), 0);
  // Two calls, as when the settings board closes: one hides the box ad, the other comes with the
  // top banner's return.
  EXPECT_EQ(hostArgs("rectangleBannerHide").size(), 2u);
  EXPECT_EQ(hostArgs("bannerAdTop").size(), 1u);
  step(1.9);
  EXPECT_EQ(Director::instance().sceneStack().size(), 2u);
  step(0.2);
  ASSERT_EQ(Director::instance().sceneStack().size(), 1u);
  EXPECT_EQ(Director::instance().runningScene(), base.get());
}

TEST_F(OverlayTest, HomeFromAnActivityLeavesOnlyANewTitleAndReleasesTheSceneBelow) {
  auto tapHome = [&] {
    Selected_Level = 2;  // an activity, so its home button shows
    Director::instance().pushScene(Editing::createScene().get());
    step(0.1);
    Setting_Panel* p = templateOverlay();
    p->Open_Setting_Popup();
    step(0.6);
    tap(p->Home_Btn);
    step(0.3 + 0.5 + 1.0 + 0.2);
  };
  run(RefPtr<Scene>(MainScreen::createScene()));
  // The live nodes are counted after three identical rounds. The first count is the baseline, as
  // it is taken on a title reached through the home button like the later two; a scene kept alive
  // by mistake would raise the number round by round.
  long counts[3];
  for (long& n : counts) {
    tapHome();
    auto stack = Director::instance().sceneStack();
    EXPECT_EQ(stack.size(), 1u);
    EXPECT_EQ(stack.back()->sceneName(), "MainScreen");
    n = Node::liveCount();
  }
  EXPECT_EQ(counts[1], counts[0]);
  EXPECT_EQ(counts[2], counts[0]);
}

TEST_F(OverlayTest, YesFromAnActivityGoesToANewRoomAndReleasesTheRoomBelow) {
  const game::Route* room = game::routeFor(0);
  if (!room || !room->factory) GTEST_SKIP() << "no room in this build";
  run(room->factory());
  long counts[3];
  for (long& n : counts) {
    // Set again in each round, because leaving through Yes puts it to 0.
    Selected_Level = 2;
    Director::instance().pushScene(Editing::createScene().get());
    step(0.1);
    Setting_Panel* p = templateOverlay();
    p->Open_Exit_Popup();
    step(0.6);
    tap(p->Yes_Item);
    step(0.5 + 0.2);
    auto stack = Director::instance().sceneStack();
    EXPECT_EQ(stack.size(), 1u);
    EXPECT_EQ(stack.back()->sceneName(), "LevelScreen");
    EXPECT_EQ(Selected_Level, 0);
    // The count is taken with each new room at the same age, so that rounds can be compared.
    step(1.0);
    n = Node::liveCount();
  }
  EXPECT_EQ(counts[1], counts[0]);
  EXPECT_EQ(counts[2], counts[0]);
}

}  // namespace
