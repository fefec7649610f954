// The JNI host against a real JVM: small Java host classes record what arrives, and the test
// reads their static fields back through JNI.
#include <gtest/gtest.h>
#include <jni.h>

#include <atomic>
#include <string>
#include <thread>

#include "engine/scene/Director.h"
#include "game/app/Bridge.h"
#include "game/app/Globals.h"
#include "host/jni/JniHost.h"

namespace {

JavaVM* g_vm = nullptr;
// A JNIEnv belongs to one thread. This one is the main thread's, filled in when main starts the
// JVM, so the helpers below may be called from that thread alone.
JNIEnv* g_env = nullptr;

const char* kActivity = "com/pawfolio/game/AppActivity";
const char* kConnectivity = "com/pawfolio/game/Connectivity";
const char* kAds = "com/pawfolio/ads/Lumivo";

// A missing class fails the test but does not stop it: the null still goes back to the caller.
jclass cls(const char* name) {
  jclass c = g_env->FindClass(name);
  EXPECT_NE(c, nullptr) << name;
  return c;
}

// Gives a Java null back as "<null>", so that a field never set can be told from one holding empty
// text. The characters are copied before they are released, since the pointer is invalid
// afterwards.
std::string staticString(const char* c, const char* field) {
  jclass k = cls(c);
  jfieldID f = g_env->GetStaticFieldID(k, field, "Ljava/lang/String;");
  auto s = static_cast<jstring>(g_env->GetStaticObjectField(k, f));
  if (!s) return "<null>";
  const char* chars = g_env->GetStringUTFChars(s, nullptr);
  std::string out = chars;
  g_env->ReleaseStringUTFChars(s, chars);
  return out;
}

void setStaticString(const char* c, const char* field, const char* value) {
  jclass k = cls(c);
  jfieldID f = g_env->GetStaticFieldID(k, field, "Ljava/lang/String;");
  g_env->SetStaticObjectField(k, f, g_env->NewStringUTF(value));
}

int staticInt(const char* c, const char* field) {
  jclass k = cls(c);
  return g_env->GetStaticIntField(k, g_env->GetStaticFieldID(k, field, "I"));
}

void setStaticBool(const char* c, const char* field, bool v) {
  jclass k = cls(c);
  g_env->SetStaticBooleanField(k, g_env->GetStaticFieldID(k, field, "Z"), v ? JNI_TRUE : JNI_FALSE);
}

// What the Java ad wrapper saw since the last call.
std::string takeLog(const char* c = kAds) {
  // The field holds a StringBuilder, so its text is fetched by calling toString through JNI.
  jclass k = cls(c);
  jfieldID f = g_env->GetStaticFieldID(k, "log", "Ljava/lang/StringBuilder;");
  jobject sb = g_env->GetStaticObjectField(k, f);
  jclass sbc = g_env->GetObjectClass(sb);
  auto s = static_cast<jstring>(
      g_env->CallObjectMethod(sb, g_env->GetMethodID(sbc, "toString", "()Ljava/lang/String;")));
  // Empties the same builder instead of replacing it, so the next call returns just what was
  // logged after this one.
  g_env->CallVoidMethod(sb, g_env->GetMethodID(sbc, "setLength", "(I)V"), 0);
  const char* chars = g_env->GetStringUTFChars(s, nullptr);
  std::string out = chars;
  g_env->ReleaseStringUTFChars(s, chars);
  return out;
}

// Raises the same flag a scene would poll. The counters are atomic because Java may deliver these
// notifications from any thread.
class UnlockOnReward : public LumivoRewardListener {
 public:
  void onRewardAdLoaded() override { ++loaded; }
  void onRewardAdFailedToLoad() override { ++failed; }
  void onUserEarnedReward() override { Unlock_Item = true; }
  std::atomic<int> loaded{0}, failed{0};
};

// Gives each test a host wired to the full set of Java classes and puts the shared state back to
// known values. The Java fields are static and outlive a test, so whatever SetUp does not reset
// carries over to the next one.
class JniHostTest : public ::testing::Test {
 protected:
  void SetUp() override {
    game::resetGlobals();
    eng::Director::instance().setDesignResolution({1136, 640});
    // Twice the design size in both directions, so one point is 2 pixels unless a test sets
    // another window.
    eng::Director::instance().setWindowSize({2272, 1280});
    game::setHost(&full);
    // Thrown away: this drops lines an earlier test left in the log.
    takeLog();
    setStaticString(kAds, "iconLoaded", "NO");
    setStaticString(kAds, "bannerHeight", "0");
    setStaticBool(kConnectivity, "online", false);
  }
  void TearDown() override {
    // The host is a member of the fixture, so it is deregistered here, before the fixture is
    // destroyed.
    game::setHost(nullptr);
    Lumivo::removeLumivoRewardListener();
    // A pending Java exception would spoil the JNI calls of the next test, so each test has to end
    // without one.
    ASSERT_FALSE(g_env->ExceptionCheck());
  }
  // Built anew with each fixture, which happens inside RUN_ALL_TESTS and so after main has filled
  // in g_vm.
  host::JniHost full{g_vm, kActivity, kConnectivity, kAds};
};

// Runs each bridge call against the exact lines the Java wrapper logs, order and arguments
// included. Hiding the box with banners allowed expects rectangleBannerHide twice: once for the
// box, once more ahead of the top banner that returns. The icon row shows the scaling: 568, 413,
// 100, 95 points become 1136, 826, 200, 190 pixels.
TEST_F(JniHostTest, EveryAdOperationReachesItsJavaMethod) {
  struct Case {
    const char* what;
    void (*call)();
    bool bannerCall;
    const char* expected;
  };
  const Case cases[] = {
      {"interstitial", [] { BridgeClass::Show_Admob_FullAd(); }, false, "interstitialAd\n"},
      {"reward", [] { BridgeClass::Show_Reward_Ad(); }, false, "RewardVideoAD\n"},
      {"hide banner", [] { BridgeClass::Hide_Banner_Ad(); }, false, "hideBanner\n"},
      {"top banner, not allowed", [] { BridgeClass::Show_Top_Banner_Ad(); }, false, ""},
      {"top banner, allowed", [] { BridgeClass::Show_Top_Banner_Ad(); }, true, "rectangleBannerHide\nbannerAdTop\n"},
      {"box", [] { BridgeClass::Show_Box_Ad(); }, false, "showRectangleBanner 4\nhideBanner\nshowIconAd 0 0 0 0\n"},
      {"hide box, banner allowed", [] { BridgeClass::Hide_Box_Ad(); }, true,
       "rectangleBannerHide\nrectangleBannerHide\nbannerAdTop\n"},
      {"hide box, banner not allowed", [] { BridgeClass::Hide_Box_Ad(); }, false, "rectangleBannerHide\n"},
      {"hide icon", [] { BridgeClass::Hide_Icon_Ad(); }, false, "showIconAd 0 0 0 0\n"},
      {"icon in pixels", [] { BridgeClass::Show_Icon_Ad(568, 413, 100, 95); }, false, "showIconAd 1136 826 200 190\n"},
      {"overlay", [] { BridgeClass::Show_Overlay_Ad(); }, false, "ShowAlertAD\n"},
      {"more games", [] { BridgeClass::MoreGame(); }, false, "moreApps\n"},
      {"bottom banner", [] { Lumivo::showBannerAdsBottom(); }, false, "bannerAdBottom\n"},
  };
  for (const Case& c : cases) {
    // Set for every row, because the flag is global and would otherwise keep the previous row's
    // value.
    BANNER_CALL = c.bannerCall;
    c.call();
    EXPECT_EQ(takeLog(), c.expected) << c.what;
    EXPECT_FALSE(g_env->ExceptionCheck()) << c.what;
  }
}

TEST_F(JniHostTest, IconRectangleIsTruncatedToWholePixels) {
  // 1500 x 900: 1.3204 px per point across, 1.40625 up.
  eng::Director::instance().setWindowSize({1500, 900});
  // 500 x 1.3204 = 660.2 and 413 x 1.40625 = 580.8 give 660 and 580; 100 and 95 give 132.04 and
  // 133.6, so 132 and 133. Rounding to nearest would make the second and fourth 581 and 134.
  BridgeClass::Show_Icon_Ad(500, 413, 100, 95);
  EXPECT_EQ(takeLog(), "showIconAd 660 580 132 133\n");
}

// Pins how the text answers are read. Just "YES" in capitals counts as loaded; a height that is no
// number, is negative or is too large for an int becomes 0.
TEST_F(JniHostTest, AnswersComeFromTheJavaSide) {
  struct Case {
    const char* icon;
    const char* height;
    bool loaded;
    int parsed;
  };
  const Case cases[] = {
      {"YES", "50", true, 50}, {"NO", "21", false, 21}, {"yes", "abc", false, 0},
      {"", "-5", false, 0},    {"YES", "99999999999999999999", true, 0},
  };
  for (const Case& c : cases) {
    setStaticString(kAds, "iconLoaded", c.icon);
    setStaticString(kAds, "bannerHeight", c.height);
    EXPECT_EQ(Lumivo::isIconADLoaded(), c.loaded) << c.icon;
    EXPECT_EQ(Lumivo::getBannerHeight(), c.parsed) << c.height;
  }
  // Position 0 means the log starts with the first row's two calls; the later rows may follow.
  EXPECT_EQ(takeLog().find("isIconLoaded\nbannerHeight\n"), 0u);

  setStaticBool(kConnectivity, "online", true);
  EXPECT_TRUE(InternetStatus::hasInternetConnection());
  setStaticBool(kConnectivity, "online", false);
  EXPECT_FALSE(InternetStatus::hasInternetConnection());
  // Nothing here resets this counter, so it is a total for the whole process. Another test that
  // asks this class for connectivity earlier would change the expected 2.
  EXPECT_EQ(staticInt(kConnectivity, "calls"), 2);
}

TEST_F(JniHostTest, ActivityGetsNamesAsJavaStringsAndVibration) {
  // Compared as a difference, since the count is kept from test to test.
  int before = staticInt(kActivity, "screenNameCalls");
  BridgeClass::Screen_Name("LevelScreen");
  EXPECT_EQ(staticString(kActivity, "lastScreenName"), "LevelScreen");
  // Empty text is still passed on: the call counts, and Java receives "" and not null.
  BridgeClass::Screen_Name("");
  EXPECT_EQ(staticString(kActivity, "lastScreenName"), "");
  EXPECT_EQ(staticInt(kActivity, "screenNameCalls"), before + 2);
  BridgeClass::Vibrate(15);
  EXPECT_EQ(staticInt(kActivity, "lastVibrate"), 15);
}

TEST_F(JniHostTest, CallFromAThreadTheJvmHasNotSeen) {
  // A std::thread starts without a JNIEnv, so the host has to attach it for the call. The value 35
  // differs from the 15 used above, so a leftover cannot pass for success.
  std::thread t([] { BridgeClass::Vibrate(35); });
  t.join();
  EXPECT_EQ(staticInt(kActivity, "lastVibrate"), 35);
}

TEST_F(JniHostTest, JavaExceptionIsClearedAndTheNextCallWorks) {
  // The Java method logs its name before it throws, which is why interstitialAd still appears
  // below. Were the exception left pending, the following JNI calls would not be allowed.
  setStaticBool(kAds, "throwNext", true);
  BridgeClass::Show_Admob_FullAd();
  EXPECT_FALSE(g_env->ExceptionCheck());
  BridgeClass::MoreGame();
  EXPECT_EQ(takeLog(), "interstitialAd\nmoreApps\n");
}

TEST_F(JniHostTest, RewardFromTheSdksOwnThreadOnlySetsTheFlag) {
  // Binds the Java native methods to the game; until then Java calls to them would throw
  // UnsatisfiedLinkError.
  ASSERT_TRUE(full.registerRewardNatives());
  UnlockOnReward listener;
  Lumivo::setLumivoRewardListener(&listener);
  ASSERT_FALSE(Unlock_Item.load());
  jclass k = cls(kAds);
  g_env->CallStaticVoidMethod(k, g_env->GetStaticMethodID(k, "earnRewardOnOwnThread", "()V"));
  ASSERT_FALSE(g_env->ExceptionCheck());
  // Read straight after the call returns, so the Java method must wait for its thread to finish.
  EXPECT_TRUE(Unlock_Item.load());
  g_env->CallStaticVoidMethod(k, g_env->GetStaticMethodID(k, "onRewardAdLoaded", "()V"));
  g_env->CallStaticVoidMethod(k, g_env->GetStaticMethodID(k, "onRewardAdFailedToLoad", "()V"));
  EXPECT_EQ(listener.loaded.load(), 1);
  EXPECT_EQ(listener.failed.load(), 1);
  EXPECT_EQ(takeLog(), "");  // no ad call came of it

  // Without a listener a reward changes nothing.
  Unlock_Item = false;
  Lumivo::removeLumivoRewardListener();
  g_env->CallStaticVoidMethod(k, g_env->GetStaticMethodID(k, "earnRewardOnOwnThread", "()V"));
  EXPECT_FALSE(Unlock_Item.load());
}

// Uses wrappers that lack classes, methods or matching signatures and expects neutral answers:
// false, 0 or no effect. It also shows that calls go to the host set last and not to the
// fixture's.
TEST_F(JniHostTest, MissingClassesAndMethodsDoNothing) {
  host::JniHost partial(g_vm, "com/pawfolio/partial/Activity", "com/pawfolio/missing/Connectivity",
                        "com/pawfolio/partial/Lumivo");
  game::setHost(&partial);
  // With banners allowed, the banner calls get as far as the Java lookup instead of stopping at
  // the flag.
  BANNER_CALL = true;
  BridgeClass::Show_Admob_FullAd();
  BridgeClass::Show_Reward_Ad();
  BridgeClass::Hide_Banner_Ad();
  BridgeClass::Show_Top_Banner_Ad();
  BridgeClass::Show_Box_Ad();
  BridgeClass::Hide_Box_Ad();
  BridgeClass::Hide_Icon_Ad();
  BridgeClass::Show_Icon_Ad(568, 413, 100, 95);
  BridgeClass::Show_Overlay_Ad();
  BridgeClass::MoreGame();
  Lumivo::showBannerAdsBottom();
  EXPECT_FALSE(Lumivo::isIconADLoaded());
  EXPECT_EQ(Lumivo::getBannerHeight(), 0);
  EXPECT_FALSE(InternetStatus::hasInternetConnection());
  BridgeClass::Vibrate(15);
  BridgeClass::Screen_Name("LevelScreen");  // exists, but throws on the Java side
  EXPECT_FALSE(g_env->ExceptionCheck());
  EXPECT_EQ(staticInt("com/pawfolio/partial/Activity", "screenNameCalls"), 1);
  // Only the method with the right name and signature ran.
  EXPECT_EQ(takeLog("com/pawfolio/partial/Lumivo"), "interstitialAd\n");
  EXPECT_EQ(takeLog(), "");  // and nothing went to the other wrapper
  EXPECT_FALSE(partial.registerRewardNatives());  // that wrapper has no native callbacks

  // Empty class names and an unknown wrapper must fail in the lookup just as quietly.
  host::JniHost nothing(g_vm, "", "", "no/such/Wrapper");
  game::setHost(&nothing);
  BridgeClass::Show_Admob_FullAd();
  BridgeClass::Screen_Name("x");
  EXPECT_FALSE(nothing.registerRewardNatives());
  EXPECT_FALSE(InternetStatus::hasInternetConnection());
  EXPECT_FALSE(g_env->ExceptionCheck());
}

TEST_F(JniHostTest, BuildSettingsNameTheClasses) {
  host::JniHost h = host::JniHost::withBuildSettings(g_vm);
  EXPECT_EQ(h.activityClass(), std::string(AppActivityClassName));
  // Together with the line before, this requires the constant and the build macro to spell the
  // same class path.
  EXPECT_EQ(h.activityClass(), PAWFOLIO_APP_ACTIVITY_CLASS);
  EXPECT_EQ(h.connectivityClass(), PAWFOLIO_CONNECTIVITY_CLASS);
  EXPECT_EQ(h.adsClass(), PAWFOLIO_ADS_CLASS);
}

}  // namespace

// Starts one JVM for the whole run, as the tests share g_vm and g_env. Exit code 2 means no class
// folder was given, 1 that the JVM did not start; otherwise it is the tests' own result.
int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  // Checked after InitGoogleTest, which removes its own flags from argv, so the class folder is
  // then argv[1].
  if (argc < 2) {
    fprintf(stderr, "usage: %s CLASSES_DIR\n", argv[0]);
    return 2;
  }
  // The option below keeps a pointer into this string, so it has to live until the JVM has been
  // created.
  std::string cp = std::string("-Djava.class.path=") + argv[1];
  JavaVMOption opts[3];
  opts[0].optionString = const_cast<char*>(cp.c_str());
  opts[1].optionString = const_cast<char*>("-Xrs");  // leave the process's signals to us
  // No performance counters file: the JVM would write it into /tmp, outside the test's folder.
  opts[2].optionString = const_cast<char*>("-XX:-UsePerfData");
  JavaVMInitArgs args{};
  args.version = JNI_VERSION_1_8;
  args.nOptions = 3;
  args.options = opts;
  // An option the JVM does not know makes the start fail instead of being skipped.
  args.ignoreUnrecognized = JNI_FALSE;
  // Attaches the calling thread and stores its env. RUN_ALL_TESTS runs on this same thread, which
  // is what makes g_env usable in the tests.
  if (JNI_CreateJavaVM(&g_vm, reinterpret_cast<void**>(&g_env), &args) != JNI_OK) {
    fprintf(stderr, "cannot start a JVM\n");
    return 1;
  }
  int rc = RUN_ALL_TESTS();
  g_vm->DestroyJavaVM();
  return rc;
}
