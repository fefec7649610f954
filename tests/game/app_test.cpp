// Start-up, the shared game state, the host bridge and the loading screen.
#include <unistd.h>

#include <cstdio>
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "GameFixture.h"
#include "game/app/AppDelegate.h"
#include "game/app/Bridge.h"
#include "game/screens/Loading_Screen.h"
#include "game/app/Routing.h"
#include "game/kit/Effects.h"

namespace {

// mkdtemp replaces the six X's inside the string it is given, so the path is passed as a writable
// buffer. The pointer it returns lies in that same buffer and is copied into the returned string
// before tmpl goes away. On failure the result is empty, which SetUp turns into a test failure.
std::string makeTempDir() {
  std::string tmpl = (std::filesystem::temp_directory_path() / "pawfolio-app-XXXXXX").string();
  const char* d = mkdtemp(tmpl.data());
  return d ? d : "";
}

// Gives each test its own settings directory and an app that has not been launched. A test chooses
// its window and stored settings first and then calls launch().
class AppTest : public GameFixture {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    dir = makeTempDir();
    // A fatal failure here keeps the test body from running, but TearDown still runs, which is why
    // it checks dir again before deleting anything.
    ASSERT_FALSE(dir.empty()) << "no temporary directory";
    // The settings object is shared by the whole process, so values from an earlier test are
    // dropped before it is pointed at this test's directory.
    eng::Settings::instance().clear();
    eng::Settings::instance().open(dir);
  }
  void TearDown() override {
    GameFixture::TearDown();
    // A listener registered by a test is a local of the test body and is already destroyed here,
    // so a pointer left registered would dangle.
    Lumivo::removeLumivoRewardListener();
    // With an error code, remove_all reports a failed clean-up instead of throwing out of
    // TearDown.
    std::error_code ec;
    if (!dir.empty()) std::filesystem::remove_all(dir, ec);
  }
  // Host calls since the last mark as "method args".
  std::vector<std::string> hostCalls() const {
    std::vector<std::string> out;
    for (auto& e : events) {
      if (e.type != "host") continue;
      // A call without arguments is given as the bare method name with no trailing space, so the
      // tables can say "vibrate 35" but just "interstitialAd".
      out.push_back(field(e.fields, "method") + (field(e.fields, "args").empty() ? "" : " " + field(e.fields, "args")));
    }
    return out;
  }
  // Picks a string value out of the event's JSON text by searching for "key":" and reading up to
  // the next quote. A missing key, or a value that is not a quoted string, gives an empty result.
  // An escaped quote inside a value would end it early.
  static std::string field(const std::string& fields, const std::string& key) {
    auto k = fields.find("\"" + key + "\":\"");
    if (k == std::string::npos) return {};
    // The 4 covers the two quotes around the key, the colon and the quote that opens the value:
    // for "method" that is 6 + 4 = 10 characters.
    k += key.size() + 4;
    return fields.substr(k, fields.find('"', k) - k);
  }
  // Returns a pointer into events, or null when nothing matches. Use it before the list is changed
  // again by further steps or a new mark.
  const CapturedEvent* firstEvent(const std::string& type, const std::string& fragment = "") const {
    for (auto& e : events)
      if (e.type == type && e.has(fragment)) return &e;
    return nullptr;
  }
  // Relies on the screen being the first child of its scene. Gives null when no scene runs, the
  // scene is empty, or another screen has taken over, so it also tells whether the loading screen
  // is still up.
  Loading_Screen* loading() const {
    eng::Scene* s = eng::Director::instance().runningScene();
    if (!s || s->children().empty()) return nullptr;
    return dynamic_cast<Loading_Screen*>(s->children()[0].get());
  }
  void launch(float w = 1136, float h = 640) {
    // The window size must be in place before launching, because start-up computes the screen fit
    // from it.
    eng::Director::instance().setWindowSize({w, h});
    // A fatal assertion in a helper leaves only the helper; the calling test goes on after it.
    ASSERT_TRUE(app.applicationDidFinishLaunching());
    step(1.f / 60);
  }
  void tap(eng::Vec2 p) {
    down(p);
    up(p);
  }
  std::string dir;
  game::PawfolioApp app;
};

// ---- screen fit ----

TEST_F(AppTest, FitValuesForScreenShapes) {
  struct Case {
    float w, h, scaleX, scaleY, gap;
  };
  // The design is 1136 x 640. For 2160 x 1080 the height scale is 1080 / 640 = 1.6875, so the
  // design fills 1917 of 2160 pixels: 1917 / 2160 = 0.8875. The window is 2160 / 1.6875 = 1280
  // design units wide, and half of the spare 144 is the gap of 72. For 1024 x 768 the width
  // decides: 640 x 1024 / 1136 = 576.9, and 576.9 / 768 = 0.7512.
  const Case cases[] = {
      {1136, 640, 1, 1, 0},
      {2272, 1280, 1, 1, 0},
      {1920, 1080, 0.9984375f, 1, 0.8889f},
      {2160, 1080, 0.8875f, 1, 72.0f},
      {1024, 768, 1, 0.7512f, 0},
  };
  for (const Case& c : cases) {
    // Without the reset, a value left by the previous row could satisfy this one.
    game::resetGlobals();
    game::computeScreenFit(c.w, c.h);
    EXPECT_NEAR(Max_ScaleX, c.scaleX, 1e-4) << c.w << "x" << c.h;
    EXPECT_NEAR(Max_ScaleY, c.scaleY, 1e-4) << c.w << "x" << c.h;
    EXPECT_NEAR(Max_Gap_WIDTH, c.gap, 1e-3) << c.w << "x" << c.h;
    EXPECT_EQ(Button_Gape, 100.0f);
  }
  // Exactly the design's shape counts as "not taller": no vertical squeeze, no gap.
  game::computeScreenFit(1136, 640);
  // Exact comparison on purpose: at the design's own size the results must be precisely neutral,
  // not merely close.
  EXPECT_EQ(Max_ScaleX, 1.0f);
  EXPECT_EQ(Max_ScaleY, 1.0f);
  EXPECT_EQ(Max_Gap_WIDTH, 0.0f);
}

TEST_F(AppTest, AScreenThatChangesSizeIsFittedAnewForTheScenesBuiltAfter) {
  game::resetGlobals();
  game::computeScreenFit(1136, 640);
  game::PawfolioApp app;
  // No launch is needed for a resize to take effect. Going from a wide screen to a tall one next
  // shows that the horizontal squeeze and the gap return to neutral, and that the new vertical
  // value is not simply added to the old fit.
  app.applicationScreenResized({2160, 1080});
  EXPECT_EQ(Device_SIZE, eng::Size(2160, 1080));
  EXPECT_NEAR(Max_ScaleX, 0.8875f, 1e-4);
  EXPECT_NEAR(Max_Gap_WIDTH, 72.0f, 1e-3);
  app.applicationScreenResized({1024, 768});
  EXPECT_EQ(Max_ScaleX, 1.0f);
  EXPECT_NEAR(Max_ScaleY, 0.7512f, 1e-4);
  EXPECT_EQ(Max_Gap_WIDTH, 0.0f);
}

TEST_F(AppTest, WindowWithoutAreaKeepsNeutralFit) {
  // Covers zero width, zero height and a negative width. Dividing by such sizes would give
  // infinite or negative scales, which would then spread to whatever is laid out with them.
  for (auto [w, h] : {std::pair{0.f, 640.f}, {1136.f, 0.f}, {-5.f, 10.f}}) {
    game::computeScreenFit(w, h);
    EXPECT_EQ(Max_ScaleX, 1.0f);
    EXPECT_EQ(Max_ScaleY, 1.0f);
    EXPECT_EQ(Max_Gap_WIDTH, 0.0f);
  }
}

// ---- the shared state ----

TEST_F(AppTest, ResetPutsEveryGlobalBackAndReadsThemByName) {
  // Each value written here differs from the one expected after the reset, so a global that the
  // reset forgets shows up below.
  Selected_Level = 7;
  STORE_FLOOR = 5;
  STORE_DRESSUP3 = 4;
  SOFA_DIRT2 = 15;
  LS_TRASH_SHOW3 = false;
  LS_STICH_DONE = false;
  First_Time_Enter = true;
  Unlock_Item = true;
  BANNER_CALL = true;
  Max_ScaleX = 0.5f;
  // Any non-null address will do; the test only needs the pointer to be something other than null
  // before the reset.
  BTV_STN = reinterpret_cast<Setting_Panel*>(&dir);
  game::resetGlobals();
  // Values are compared as text. Item_Scale reads 0.600000024 because floats are written with nine
  // significant digits, and 0.6 has no exact float form.
  const std::pair<const char*, const char*> expected[] = {
      {"Selected_Level", "1"},   {"Direction", "1"},         {"Selected_Puzzle", "3"},   {"SEL_CHAR", "1"},
      {"STORE_FLOOR", "1"},      {"STORE_WASHBASIN", "1"},   {"STORE_CACK4", "1"},       {"STORE_DRESSUP3", "0"},
      {"STORE_MAKEUP5", "0"},    {"SOFA_DIRT2", "255"},      {"LS_TRASH_SHOW3", "true"}, {"LS_STICH_DONE", "true"},
      {"PopupOpen", "false"},    {"First_Time_Enter", "false"}, {"Unlock_Item", "false"}, {"SND_CNT", "0"},
      {"BANNER_CALL", "false"},  {"Max_ScaleX", "1"},        {"Max_ScaleY", "1"},        {"Max_Gap_WIDTH", "0"},
      {"Item_Scale", "0.600000024"}, {"Device_SIZE", "0x0"}, {"BTV_STN", "null"},        {"LS_Hand", "null"},
      {"AppActivityClassName", PAWFOLIO_APP_ACTIVITY_CLASS},
  };
  for (auto [name, value] : expected) {
    std::string got;
    ASSERT_TRUE(game::readGlobal(name, got)) << name;
    EXPECT_EQ(got, value) << name;
  }
  std::string got;
  // Both an unknown name and a null name are answered with false.
  EXPECT_FALSE(game::readGlobal("No_Such_Global", got));
  EXPECT_FALSE(game::readGlobal(nullptr, got));
}

TEST_F(AppTest, WritingGlobalsByNameTakesOnlyValuesThatFit) {
  struct Case {
    const char* name;
    const char* value;
    bool ok;
    const char* after;
  };
  // The rows run in order on the same globals, so a refused write must leave the value of the row
  // before: "ten", an empty text and a number too large for an int all leave Selected_Level at -1.
  // Accepting -1 shows that the type is checked here, not a range of sensible values. Pointers and
  // the activity class name can be read but not written.
  const Case cases[] = {
      {"Selected_Level", "10", true, "10"},  {"Selected_Level", "-1", true, "-1"},
      {"Selected_Level", "ten", false, "-1"}, {"Selected_Level", "99999999999", false, "-1"},
      {"Selected_Level", "", false, "-1"},    {"First_Time_Enter", "true", true, "true"},
      {"First_Time_Enter", "yes", false, "true"}, {"Unlock_Item", "1", true, "true"},
      {"Max_Gap_WIDTH", "72.5", true, "72.5"}, {"Max_Gap_WIDTH", "nan", false, "72.5"},
      {"BTV_STN", "1", false, "null"},        {"AppActivityClassName", "x", false, PAWFOLIO_APP_ACTIVITY_CLASS},
      {"No_Such_Global", "1", false, nullptr},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(game::writeGlobal(c.name, c.value), c.ok) << c.name << "=" << c.value;
    std::string got;
    // A null entry marks a name that does not exist, so there is nothing to read back.
    if (c.after) {
      ASSERT_TRUE(game::readGlobal(c.name, got));
      EXPECT_EQ(got, c.after) << c.name << "=" << c.value;
    }
  }
}

TEST_F(AppTest, TheGlobalsListGivesTheMonkeyItsRangesAndTheirFirstValuesLieInThem) {
  // Compared as a whole at the end, so an added, dropped, reordered or changed range fails the
  // test.
  const std::vector<std::pair<std::string, std::pair<int, int>>> expected = {
      {"STORE_FLOOR", {1, 8}},  {"STORE_WALL", {1, 8}},  {"STORE_BATHTUB", {1, 8}}, {"STORE_TOILET", {1, 8}},
      {"STORE_WASHBASIN", {1, 8}}, {"STORE_CACK1", {1, 4}},   {"STORE_CACK2", {1, 4}},   {"STORE_CACK3", {1, 4}},
      {"STORE_CACK4", {1, 4}},    {"STORE_DRESSUP1", {0, 8}}, {"STORE_DRESSUP2", {0, 8}},
      {"STORE_DRESSUP3", {0, 8}}, {"STORE_DRESSUP4", {0, 8}}, {"STORE_DRESSUP5", {0, 8}}, {"STORE_MAKEUP1", {0, 8}},
      {"STORE_MAKEUP2", {0, 8}},  {"STORE_MAKEUP3", {0, 8}},  {"STORE_MAKEUP4", {0, 8}},  {"STORE_MAKEUP5", {0, 8}},
      {"SOFA_DIRT1", {0, 255}},   {"SOFA_DIRT2", {0, 255}},   {"SOFA_DIRT3", {0, 255}},   {"SND_CNT", {0, 5}},
  };
  std::vector<std::pair<std::string, std::pair<int, int>>> got;
  for (const game::GlobalRange& r : game::globalRanges()) {
    got.push_back({r.name, {r.lowest, r.highest}});
    // Holds the first value, because every turn of the loop ends with the globals reset; the
    // comparison after the reset depends on that.
    std::string v;
    ASSERT_TRUE(game::readGlobal(r.name, v)) << r.name;
    EXPECT_GE(std::stoi(v), r.lowest) << r.name;
    EXPECT_LE(std::stoi(v), r.highest) << r.name;
    // Out of range and back by name: the reset puts the first value back.
    ASSERT_TRUE(game::writeGlobal(r.name, std::to_string(r.highest + 1)));
    game::resetGlobals();
    std::string after;
    ASSERT_TRUE(game::readGlobal(r.name, after));
    EXPECT_EQ(after, v) << r.name;
  }
  EXPECT_EQ(got, expected);
}

// ---- start-up ----

TEST_F(AppTest, FirstRunSeedsTheKeysAndStartsTheMusicAudible) {
  launch(2160, 1080);
  auto& st = eng::Settings::instance();
  EXPECT_TRUE(st.getBool("First_Time"));
  EXPECT_TRUE(st.getBool("SoundOn"));
  EXPECT_TRUE(st.getBool("MusicOn"));
  // Looks at the stored keys themselves, since getBool alone could not tell an absent key from one
  // stored as false.
  EXPECT_FALSE(st.values().count("Replace_Time"));
  EXPECT_EQ(eng::Audio::instance().music(), "MainBgSound.mp3");
  EXPECT_FLOAT_EQ(eng::Audio::instance().musicVolume(), 0.05f);
  EXPECT_FLOAT_EQ(eng::Audio::instance().effectsVolume(), 1.0f);
  EXPECT_EQ(Device_SIZE, eng::Size(2160, 1080));
  EXPECT_NEAR(Max_ScaleX, 0.8875f, 1e-5);
  EXPECT_EQ(eng::Director::instance().designSize(), eng::Size(1136, 640));
  EXPECT_EQ(eng::Director::instance().runningScene()->sceneName(), "Loading_Screen");
  // Each seeded key is flushed as it is written, and the file holds them.
  int flushes = 0;
  for (auto& e : events) flushes += e.type == "flush";
  EXPECT_EQ(flushes, 3);
  std::map<std::string, bool> onDisk;
  std::ifstream in(st.path());
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_TRUE(eng::Settings::parse(text, onDisk));
  // The map's operator[] adds a missing key as false, so a key that never reached the file fails
  // here too.
  EXPECT_TRUE(onDisk["First_Time"] && onDisk["SoundOn"] && onDisk["MusicOn"]);
}

TEST_F(AppTest, LaterRunKeepsTheUsersChoices) {
  struct Case {
    bool music, sound;
    float musicVolume, effectsVolume;
  };
  // Silent music is volume 0, while silent effects are turned down to 0.001 instead of 0.
  for (Case c : {Case{false, true, 0.0f, 1.0f}, Case{true, false, 0.05f, 0.001f}, Case{false, false, 0, 0.001f}}) {
    // Three launches share one test, so the director, the audio state and the globals are put back
    // before each; otherwise the music or volumes of the previous launch could pass for this
    // one's.
    resetDirector();
    eng::Audio::instance().reset();
    game::resetGlobals();
    auto& st = eng::Settings::instance();
    // This key is what makes the launch count as a later run; without it the sound choices would
    // be seeded.
    st.setBool("First_Time", true);
    st.setBool("MusicOn", c.music);
    st.setBool("SoundOn", c.sound);
    // Placed after the settings are written, so that a flush found later can only come from the
    // launch itself.
    mark();
    launch();
    EXPECT_EQ(st.getBool("MusicOn"), c.music);  // not seeded over
    EXPECT_EQ(st.getBool("SoundOn"), c.sound);
    EXPECT_EQ(firstEvent("flush"), nullptr);
    EXPECT_EQ(eng::Audio::instance().music(), "MainBgSound.mp3");  // started even when silent
    EXPECT_FLOAT_EQ(eng::Audio::instance().musicVolume(), c.musicVolume);
    EXPECT_FLOAT_EQ(eng::Audio::instance().effectsVolume(), c.effectsVolume);
  }
}

// ---- the bridge ----

TEST_F(AppTest, BridgeOperationsAsTheHostSeesThem) {
  // Exactly twice the design, so the icon rectangle 568, 413, 100 x 95 must arrive as 1136, 826,
  // 200 x 190.
  eng::Director::instance().setWindowSize({2272, 1280});
  struct Case {
    const char* what;
    void (*call)();
    bool bannerCall;
    std::vector<std::string> calls;
  };
  // Order and repeats matter. Hiding the box while banners are allowed sends one hide and then the
  // same pair as showing the top banner, hence two hides in a row. Showing the box ends with an
  // all-zero icon rectangle. With banners not allowed, the top banner request sends nothing at
  // all.
  const Case cases[] = {
      {"top banner not allowed", [] { BridgeClass::Show_Top_Banner_Ad(); }, false, {}},
      {"top banner", [] { BridgeClass::Show_Top_Banner_Ad(); }, true, {"rectangleBannerHide", "bannerAdTop"}},
      {"hide box with banner", [] { BridgeClass::Hide_Box_Ad(); }, true,
       {"rectangleBannerHide", "rectangleBannerHide", "bannerAdTop"}},
      {"box", [] { BridgeClass::Show_Box_Ad(); }, false, {"showRectangleBanner 4", "hideBanner", "showIconAd 0 0 0 0"}},
      {"icon", [] { BridgeClass::Show_Icon_Ad(568, 413, 100, 95); }, false, {"showIconAd 1136 826 200 190"}},
      {"empty screen name", [] { BridgeClass::Screen_Name(""); }, false, {"Screen_View_Name"}},
      {"vibrate", [] { BridgeClass::Vibrate(35); }, false, {"vibrate 35"}},
      {"interstitial", [] { BridgeClass::Show_Admob_FullAd(); }, false, {"interstitialAd"}},
  };
  for (const Case& c : cases) {
    BANNER_CALL = c.bannerCall;
    mark();
    c.call();
    EXPECT_EQ(hostCalls(), c.calls) << c.what;
  }
}

TEST_F(AppTest, IconAdRectangleIsExactInPixelsOnEveryScreenShape) {
  // Expected pixels worked out by hand: design point * window / 1136 (or / 640), truncated.
  struct Case {
    float w, h;
    const char* loading;  // the loading screen's frame, design (568, 413) 100 x 95
    const char* board;    // the settings board's frame, design (79, 104) 80 x 80
  };
  // Position and size are scaled and truncated separately. On 2160 x 1080, 413 x 1080 / 640 =
  // 696.9 gives 696 and 100 x 2160 / 1136 = 190.1 gives 190. On 1024 x 768, 95 x 768 / 640 is
  // exactly 114, so a rounding error just below it would show up as 113.
  const Case cases[] = {
      {1136, 640, "showIconAd 568 413 100 95", "showIconAd 79 104 80 80"},
      {2160, 1080, "showIconAd 1080 696 190 160", "showIconAd 150 175 152 135"},
      {1920, 1080, "showIconAd 960 696 169 160", "showIconAd 133 175 135 135"},
      {1024, 768, "showIconAd 512 495 90 114", "showIconAd 71 124 72 96"},
      {2272, 1280, "showIconAd 1136 826 200 190", "showIconAd 158 208 160 160"},
  };
  for (const Case& c : cases) {
    eng::Director::instance().setWindowSize({c.w, c.h});
    mark();
    BridgeClass::Show_Icon_Ad(568, 413, 100, 95);
    BridgeClass::Show_Icon_Ad(79, 104, 80, 80);
    EXPECT_EQ(hostCalls(), (std::vector<std::string>{c.loading, c.board})) << c.w << " x " << c.h;
  }
}

TEST_F(AppTest, BannerHeightIsBelievedOnlyAsAPlainPixelCount) {
  // Blanks around the number are accepted, but a sign, trailing letters, an exponent or hex digits
  // turn the whole answer into 0. The value 2147483647 fits an int and is still refused, so the
  // upper limit lies below the int range.
  const std::pair<const char*, int> cases[] = {
      {"50", 50},  {"21", 21}, {" 64\n", 64}, {"0", 0}, {"abc", 0}, {"", 0}, {"12abc", 0}, {"-5", 0},
      {"-2147483649", 0}, {"99999999999999999999", 0}, {"2147483647", 0}, {"1e3", 0}, {"0x40", 0},
  };
  for (auto [text, value] : cases) {
    host::DesktopHost::instance().setBannerHeight(text);
    EXPECT_EQ(Lumivo::getBannerHeight(), value) << '"' << text << '"';
  }
}

TEST_F(AppTest, ConnectivityAnswerIsLogged) {
  std::vector<std::string> lines;
  eng::setLogSink([&](const std::string& l) { lines.push_back(l); });
  // Asked before setOnline, so the desktop host is expected to start offline.
  EXPECT_FALSE(InternetStatus::hasInternetConnection());
  host::DesktopHost::instance().setOnline(true);
  EXPECT_TRUE(InternetStatus::hasInternetConnection());
  // The sink captures lines by reference and must be taken away before that vector goes out of
  // scope.
  eng::setLogSink(nullptr);
  EXPECT_EQ(lines, (std::vector<std::string>{"is connected: 0", "is connected: 1"}));
}

// The callback runs on the delivering thread, hence the atomic counter. calledOn is a plain member
// and may be read only after that thread has been joined.
struct CountingListener : LumivoRewardListener {
  void onRewardAdLoaded() override {}
  void onRewardAdFailedToLoad() override {}
  void onUserEarnedReward() override {
    calledOn = std::this_thread::get_id();
    ++earned;
    Unlock_Item = true;
  }
  std::atomic<int> earned{0};
  std::thread::id calledOn;
};

TEST_F(AppTest, RewardFromAnotherThreadReachesOnlyTheLastListener) {
  CountingListener first, second;
  Lumivo::setLumivoRewardListener(&first);
  Lumivo::setLumivoRewardListener(&second);  // replaces
  host::DesktopHost::instance().deliverRewardFromThread();
  // Joining first makes the callback's writes visible here and ensures that a count of 0 means
  // "not called", not "not called yet".
  host::DesktopHost::instance().joinRewardThread();
  EXPECT_TRUE(Unlock_Item.load());
  EXPECT_NE(second.calledOn, std::this_thread::get_id());
  EXPECT_EQ(first.earned.load(), 0);
  EXPECT_EQ(second.earned.load(), 1);

  // The first reward left the flag set; clearing it lets a reward that still gets through after
  // the removal be seen.
  Unlock_Item = false;
  Lumivo::removeLumivoRewardListener();
  host::DesktopHost::instance().deliverRewardFromThread();
  host::DesktopHost::instance().joinRewardThread();
  EXPECT_FALSE(Unlock_Item.load());
  EXPECT_EQ(second.earned.load(), 1);
}

// The ad SDK's wrapper reaches the listener through its table of virtual calls by position:
// the three notifications must be the first three entries, in this order.
TEST(RewardListenerLayout, NotificationsTakeTheFirstThreeVirtualSlots) {
#if defined(__x86_64__) || defined(__i386__)
  // On these targets a pointer to a virtual member holds 1 + the entry's byte offset.
  auto slot = [](auto member) {
    // Mirrors the two-word form of a member pointer. Copying the bytes avoids an invalid cast, and
    // the size assertion stops the build where the form differs. On a 64-bit target the second
    // entry has offset 8, so ptr is 9 and (9 - 1) / 8 gives slot 1.
    struct {
      std::uintptr_t ptr;
      std::ptrdiff_t adj;
    } rep;
    static_assert(sizeof member == sizeof rep);
    std::memcpy(&rep, &member, sizeof rep);
    EXPECT_EQ(rep.ptr & 1u, 1u) << "not a virtual member";
    return (rep.ptr - 1) / sizeof(void*);
  };
  // The order of declaration in the interface decides these numbers. A virtual function, including
  // a destructor, declared ahead of these three would shift them all.
  EXPECT_EQ(slot(&LumivoRewardListener::onRewardAdLoaded), 0u);
  EXPECT_EQ(slot(&LumivoRewardListener::onRewardAdFailedToLoad), 1u);
  EXPECT_EQ(slot(&LumivoRewardListener::onUserEarnedReward), 2u);
#else
  GTEST_SKIP() << "member pointer layout of this target not checked";
#endif
}

// ---- effect helpers ----

class EffectsTest : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    // Frame 2 is left out on purpose, to give the animation a gap to skip.
    for (int i : {1, 3, 4}) std::ofstream(dir + "/FX_" + std::to_string(i) + ".png") << "x";
    eng::Files::instance().setSearchPaths({dir, PAWFOLIO_ASSETS});
  }
  // The frames shown by a sprite running the animation, sampled every frame.
  std::vector<std::string> framesShown(eng::Sprite* s, double seconds) {
    // Advances the game while sampling and records a file only when it changes, so a frame held
    // for several steps appears once. Two equal frames in a row cannot be told apart this way.
    std::vector<std::string> seen;
    for (int i = 0; i < int(seconds * 60); ++i) {
      step(1.f / 60);
      if (seen.empty() || seen.back() != s->file()) seen.push_back(s->file());
    }
    return seen;
  }
};

TEST_F(EffectsTest, FrameAnimationSkipsMissingFramesInOrder) {
  auto layer = eng::Layer::create();
  auto scene = eng::Scene::create();
  scene->addChild(layer.get());
  auto s = eng::Sprite::create("start.png");
  layer->addChild(s.get());
  run(scene);
  // Half a second of delay shows start.png, then two rounds of three existing frames at 0.1 s each
  // end at 1.1 s, inside the 1.5 s sampled.
  Frame_Animation_WO_SOUND(s.get(), 0.5f, 1, 4, "FX_", 2, 0.1f);
  EXPECT_EQ(framesShown(s.get(), 1.5), (std::vector<std::string>{"start.png", "FX_1.png", "FX_3.png", "FX_4.png",
                                                                  "FX_1.png", "FX_3.png", "FX_4.png"}));
  EXPECT_EQ(s->numberOfRunningActions(), 0);
  EXPECT_EQ(s->file(), "FX_4.png");  // keeps the last frame

  // The sprite already shows FX_4 from the run before, which is also the first frame of the
  // reversed order, so it appears once.
  Reverse_Frame_Animation(s.get(), 0, 1, 4, "FX_", 1, 0.1f);
  EXPECT_EQ(framesShown(s.get(), 0.5), (std::vector<std::string>{"FX_4.png", "FX_3.png", "FX_1.png"}));
}

TEST_F(EffectsTest, PulsesUseTheScaleAtTheCall) {
  auto scene = eng::Scene::create();
  auto n = eng::Sprite::create();
  scene->addChild(n.get());
  run(scene);
  n->setScale(0.6f);
  // The pulse dips 0.1 below the scale found at the call, 0.6 to 0.5 in 0.3 s, and returns in the
  // next 0.3 s. A count of -1 repeats it without end.
  Scale_In_out(n.get(), 0, -1);
  step(0.3);
  EXPECT_NEAR(n->scaleX(), 0.5f, 1e-4);
  EXPECT_NEAR(n->scaleY(), 0.5f, 1e-4);
  step(0.3);
  EXPECT_NEAR(n->scaleX(), 0.6f, 1e-4);
  step(60);  // endless until stopped
  EXPECT_GT(n->numberOfRunningActions(), 0);
  // The endless pulse must stop before the next effect, or both would drive the scale at once.
  n->stopAllActions();

  n->setScale(1.0f, 0.8f);
  // After the 0.2 s delay the axes move in opposite directions by 0.1: x from 1.0 to 0.9 and y
  // from 0.8 to 0.9. Unequal starting scales prove that each axis returns to its own value and not
  // to a shared one.
  Jelly_effect(n.get(), 0.2f, 1);
  step(0.2 + 0.5);
  EXPECT_NEAR(n->scaleX(), 0.9f, 1e-4);
  EXPECT_NEAR(n->scaleY(), 0.9f, 1e-4);
  step(0.5);
  EXPECT_NEAR(n->scaleX(), 1.0f, 1e-4);
  EXPECT_NEAR(n->scaleY(), 0.8f, 1e-4);
  EXPECT_GT(n->numberOfRunningActions(), 0);  // the trailing delay
  step(0.25);
  EXPECT_EQ(n->numberOfRunningActions(), 0);
}

// ---- the loading screen ----

const char* const kSparkle = R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
<key>maxParticles</key><real>20</real>
<key>duration</key><real>-1</real>
<key>particleLifespan</key><real>1</real>
<key>emitterType</key><real>0</real>
<key>speed</key><real>50</real>
<key>startParticleSize</key><real>8</real>
</dict></plist>
)";

TEST_F(AppTest, FirstLoadingScreenRaisesThePlayButtonAndGoesToTheTitle) {
  // A sparkle definition of our own, so its restart can be seen whatever the art pack holds.
  std::ofstream(dir + "/PlayParticle.plist") << kSparkle;
  // The test's directory comes first so its particle file wins over one of the same name in the
  // assets. This has to precede launch(), which builds the screen.
  eng::Files::instance().setSearchPaths({dir, PAWFOLIO_ASSETS});
  launch();
  Loading_Screen* ls = loading();
  ASSERT_NE(ls, nullptr);
  EXPECT_TRUE(First_Time_Enter);
  EXPECT_FALSE(ls->loadingWord()->visible());
  EXPECT_GT(ls->gameName()->numberOfRunningActions(), 0);  // wobbling
  EXPECT_EQ(ls->playButton()->position(), eng::Vec2(568, -400));
  // The title wobbles for three seconds; only then does the button start from y = -400 and reach y
  // = 100 within the next 0.35 s.
  step(3.0);
  EXPECT_EQ(ls->gameName()->numberOfRunningActions(), 0);
  EXPECT_FLOAT_EQ(ls->gameName()->scaleX(), Item_Scale);
  step(0.35);
  EXPECT_NEAR(ls->playButton()->position().y, 100, 1e-3);
  EXPECT_EQ(ls->playButton()->position().x, 568);
  EXPECT_GT(ls->playButton()->numberOfRunningActions(), 0);  // pulsing
  // No icon ad on the first visit, whatever the SDK says.
  for (auto& c : hostCalls()) EXPECT_TRUE(c == "showIconAd 0 0 0 0") << c;

  mark();
  tap({568, 100});
  EXPECT_TRUE(played("Tap_Button.mp3"));
  // The tag records that the tap was accepted; the second tap must then add no sound.
  EXPECT_EQ(ls->playButton()->tag(), 1);
  EXPECT_FLOAT_EQ(ls->playButton()->scaleX(), 1.0f);
  EXPECT_TRUE(ls->playBurst()->isActive());
  tap({568, 100});  // ignored
  EXPECT_EQ(sounds().size(), 1u);
  double tapAt = eng::Director::instance().time();
  step(0.2);
  const CapturedEvent* change = firstEvent("scene", "\"op\":\"replace\"");
  ASSERT_NE(change, nullptr);
  EXPECT_TRUE(change->has("\"name\":\"MainScreen\""));
  EXPECT_TRUE(change->has("\"transition\":\"fade\""));
  EXPECT_TRUE(change->has("\"duration\":1"));
  // The scene change is due 0.1 s after the tap but can happen only on a frame, so a frame and a
  // half of tolerance is allowed.
  EXPECT_NEAR(change->t - tapAt, 0.1, 1.5 / 60);
  EXPECT_EQ(ls->ring()->numberOfRunningActions(), 0);
}

TEST_F(AppTest, TapWhileTheButtonRisesIsAccepted) {
  launch();
  Loading_Screen* ls = loading();
  step(3.0 + 1.0 / 60);
  // Read from the moving button itself, so the tap lands on it wherever it is at this frame.
  eng::Vec2 midway = ls->playButton()->position();
  ASSERT_GT(midway.y, -400);
  ASSERT_LT(midway.y, 0);
  tap(midway);
  EXPECT_EQ(ls->playButton()->tag(), 1);
  // Half of the 0.1 s between tap and scene change: long enough to show that the button no longer
  // rises, short enough that the loading screen still runs.
  step(0.05);
  EXPECT_EQ(ls->playButton()->position().y, midway.y);  // stopped where it was
  EXPECT_EQ(eng::Director::instance().runningScene()->sceneName(), "Loading_Screen");
  step(0.1);
  EXPECT_NE(firstEvent("scene", "\"name\":\"MainScreen\""), nullptr);
}

// Builds the loading screen directly, without launching the app. Both globals are set before
// createScene, so the screen sees a repeat visit and its destination code from the start.
class LaterVisitTest : public AppTest {
 protected:
  Loading_Screen* visit(int level) {
    First_Time_Enter = true;
    Selected_Level = level;
    run(Loading_Screen::createScene());
    return loading();
  }
};

TEST_F(LaterVisitTest, RoutesByLevelAfterAskingForTheInterstitial) {
  Loading_Screen* ls = visit(0);
  ASSERT_NE(ls, nullptr);
  EXPECT_FALSE(ls->gameName()->visible());
  EXPECT_EQ(ls->paw()->position(), eng::Vec2(578, 179));
  EXPECT_EQ(ls->ring()->position(), eng::Vec2(578, 179));
  // The steps of 2.9 s and 0.2 s enclose the change at three seconds. Marking between them limits
  // the interstitial count to the moment of leaving.
  step(2.9);
  EXPECT_EQ(firstEvent("scene", "\"op\":\"replace\""), nullptr);
  mark();
  step(0.2);
  std::vector<std::string> calls = hostCalls();
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "interstitialAd"), 1);
  const CapturedEvent* change = firstEvent("scene", "\"op\":\"replace\"");
  ASSERT_NE(change, nullptr);
  EXPECT_TRUE(change->has("\"name\":\"LevelScreen\""));
  EXPECT_TRUE(change->has("\"transition\":\"fade\""));
  EXPECT_TRUE(change->has("\"duration\":0"));
  // The interstitial is asked for before the scene changes.
  EXPECT_LT(&*firstEvent("host", "interstitialAd"), change);
}

TEST_F(LaterVisitTest, CaptionRunsItsFramesFourTimes) {
  // Frame 3 is missing from this pack: it is left out, the others keep their order.
  for (int i : {1, 2, 4}) std::ofstream(dir + "/LD_Loading_" + std::to_string(i) + ".png") << "x";
  // The assets are deliberately not searched here, otherwise their own frame 3 could fill the gap.
  eng::Files::instance().setSearchPaths({dir});
  Loading_Screen* ls = visit(0);
  std::vector<std::string> seen{ls->loadingWord()->file()};
  // Stops just short of three seconds, when the scene changes and the caption goes with it.
  for (int i = 0; i < int(2.95 * 60); ++i) {
    step(1.f / 60);
    if (seen.back() != ls->loadingWord()->file()) seen.push_back(ls->loadingWord()->file());
  }
  std::vector<std::string> expected;
  for (int round = 0; round < 4; ++round)
    for (int i : {1, 2, 4}) expected.push_back("LD_Loading_" + std::to_string(i) + ".png");
  EXPECT_EQ(seen, expected);
  EXPECT_EQ(ls->loadingWord()->numberOfRunningActions(), 0);  // 3 frames x 0.18 s x 4 = 2.16 s
}

TEST_F(LaterVisitTest, UnknownCodeLeavesTheScreenStandingStill) {
  // A code without a route changes no scene, yet the interstitial is still asked for and the
  // animations stop. The 3.5 s step runs well past the usual moment of leaving.
  for (int level : {-1, game::unusedRoutingCode(), 99}) {
    resetDirector();
    mark();
    Loading_Screen* ls = visit(level);
    step(3.5);
    EXPECT_EQ(firstEvent("scene", "\"op\":\"replace\""), nullptr) << level;
    EXPECT_NE(firstEvent("host", "interstitialAd"), nullptr) << level;
    EXPECT_EQ(eng::Director::instance().runningScene()->sceneName(), "Loading_Screen");
    EXPECT_EQ(ls->ring()->numberOfRunningActions(), 0);
    EXPECT_EQ(ls->paw()->numberOfRunningActions(), 0);
    tap({568, 100});  // nothing to press: the button is below the screen
    EXPECT_FALSE(played("Tap_Button.mp3"));
  }
}

TEST_F(LaterVisitTest, IconAdOnlyWhenLoadedAndTheBannerIsTallEnough) {
  struct Case {
    bool loaded;
    const char* height;
    bool shown;
  };
  // The height must be more than 20: 21 shows the ad and 20 does not. Texts that are not a plain
  // pixel count are read as 0 and so fall below the limit, even with an icon loaded.
  const Case cases[] = {
      {true, "21", true},  {true, "90", true}, {true, "20", false}, {false, "90", false},
      {true, "abc", false}, {true, "-50", false}, {true, "99999999999999999999", false}, {true, "", false},
  };
  for (const Case& c : cases) {
    resetDirector();
    host::DesktopHost::instance().setIconLoaded(c.loaded);
    host::DesktopHost::instance().setBannerHeight(c.height);
    mark();
    // The code -1 leads nowhere, so the screen stays up while it is inspected.
    Loading_Screen* ls = visit(-1);
    step(0.2);
    bool asked = false;
    // Only the full rectangle counts as asking; an all-zero showIconAd call does not. The numbers
    // equal the design's because they are those of a 1136 x 640 window.
    for (auto& call : hostCalls()) asked |= call == "showIconAd 568 413 100 95";
    EXPECT_EQ(asked, c.shown) << c.loaded << " " << c.height;
    EXPECT_EQ(ls->iconFrame()->visible(), c.shown) << c.loaded << " " << c.height;
  }
}

TEST_F(AppTest, RoutingTableHasEveryCodeOnce) {
  // The game's own codes 0..11 each have their scene; a scene added later takes the next.
  for (int code = 0; code <= 11; ++code) {
    const game::Route* r = game::routeFor(code);
    ASSERT_NE(r, nullptr) << code;
    EXPECT_EQ(r->code, code);
  }
  // Asks the table for its free code instead of fixing 12, so adding a scene does not break the
  // test.
  EXPECT_EQ(game::routeFor(game::unusedRoutingCode()), nullptr);
  EXPECT_GE(game::unusedRoutingCode(), 12);
  EXPECT_EQ(game::routeFor(-1), nullptr);
  EXPECT_FALSE(game::routeFor(0)->routableFromRoom());  // the room never pushes itself
  // A route keeps separate transitions for arriving from the loading screen and from the room, so
  // each is checked on its own.
  EXPECT_EQ(game::routeFor(6)->fromLoading.kind, eng::TransitionKind::FadeTilesBottomLeft);
  EXPECT_FLOAT_EQ(game::routeFor(6)->fromLoading.duration, 0.5f);
  EXPECT_EQ(game::routeFor(10)->fromRoom.kind, eng::TransitionKind::JumpZoom);
  for (const char* name : {"Loading_Screen", "MainScreen", "LevelScreen"}) {
    // The reference keeps the new scene alive while its name is checked; the name it reports must
    // be the one it was created by.
    eng::RefPtr<eng::Scene> s = game::createSceneByName(name);
    ASSERT_TRUE(s) << name;
    EXPECT_EQ(s->sceneName(), name);
  }
  EXPECT_FALSE(game::createSceneByName("Nothing"));
}

}  // namespace
