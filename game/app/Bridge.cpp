#include "game/app/Bridge.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <mutex>

#include "engine/base/Log.h"
#include "engine/scene/Director.h"
#include "game/app/Globals.h"
#include "game/app/Host.h"

// ---- BridgeClass ----

void BridgeClass::Show_Admob_FullAd() { Lumivo::showInterstitialAds(); }
void BridgeClass::Show_Reward_Ad() { Lumivo::showRewardAds(); }
void BridgeClass::Hide_Banner_Ad() { Lumivo::hideBannerAds(); }

void BridgeClass::Show_Top_Banner_Ad() {
  if (!BANNER_CALL) return;
  Lumivo::hideRectangleBanner();
  Lumivo::showBannerAdsTop();
}

void BridgeClass::Show_Box_Ad() {
  Lumivo::showRectangleBanner(4);
  Lumivo::hideBannerAds();
  Lumivo::hideIconAd();
}

void BridgeClass::Hide_Box_Ad() {
  Lumivo::hideRectangleBanner();
  Show_Top_Banner_Ad();
}

void BridgeClass::Hide_Icon_Ad() { Lumivo::hideIconAd(); }

void BridgeClass::Show_Icon_Ad(float x, float y, float w, float h) { Lumivo::showIconAd(x, y, w, h); }
void BridgeClass::Show_Overlay_Ad() { Lumivo::ShowOverlayAD(); }
void BridgeClass::MoreGame() { Lumivo::showMoreApps(); }

void BridgeClass::Screen_Name(std::string name) {
  game::host().callActivityString("Screen_View_Name", name);
}

void BridgeClass::Vibrate(int duration) { game::host().callActivityInt("vibrate", duration); }

// ---- Lumivo ----

namespace {

// One registered listener. The host may deliver a notification on its own thread while the
// main thread registers or drops the listener, so both sides take this lock.
std::mutex gListenerMu;
LumivoRewardListener* g_listener = nullptr;

// Design points to screen pixels, truncated; a value that cannot be a pixel becomes 0. The
// multiplication comes before the division, in double, so a point that falls exactly on a
// pixel stays exact (568 of 1136 on a 2160 window is pixel 1080, not 1079.99999).
int toPixels(float v, float windowPixels, float designPoints) {
  if (!(designPoints > 0)) return 0;
  double p = double(v) * double(windowPixels) / double(designPoints);
  if (!std::isfinite(p) || p >= double(INT_MAX) || p <= double(INT_MIN)) return 0;
  return int(p);
}

}  // namespace

void Lumivo::showInterstitialAds() { game::host().callAdVoid("interstitialAd"); }
void Lumivo::showRewardAds() { game::host().callAdVoid("RewardVideoAD"); }
void Lumivo::showBannerAdsTop() { game::host().callAdVoid("bannerAdTop"); }
void Lumivo::showBannerAdsBottom() { game::host().callAdVoid("bannerAdBottom"); }
void Lumivo::hideBannerAds() { game::host().callAdVoid("hideBanner"); }
void Lumivo::showRectangleBanner(int position) { game::host().callAdInt("showRectangleBanner", position); }
void Lumivo::hideRectangleBanner() { game::host().callAdVoid("rectangleBannerHide"); }

void Lumivo::showIconAd(float x, float y, float w, float h) {
  const eng::Director& d = eng::Director::instance();
  eng::Size win = d.windowSize(), design = d.designSize();
  if (!(design.width > 0 && design.height > 0)) design = win;  // no design yet: points are pixels
  auto px = [&](float v) { return toPixels(v, win.width, design.width); };
  auto py = [&](float v) { return toPixels(v, win.height, design.height); };
  game::host().callAdRect("showIconAd", px(x), py(y), px(w), py(h));
}

void Lumivo::hideIconAd() { game::host().callAdRect("showIconAd", 0, 0, 0, 0); }
void Lumivo::ShowOverlayAD() { game::host().callAdVoid("ShowAlertAD"); }
void Lumivo::showMoreApps() { game::host().callAdVoid("moreApps"); }

bool Lumivo::isIconADLoaded() { return game::host().callAdString("isIconLoaded") == "YES"; }

int Lumivo::getBannerHeight() {
  // The host's answer is text. Only a plain decimal pixel count is believed: anything else
  // (empty, not a number, trailing junk, negative, beyond any screen) counts as no banner.
  std::string text = game::host().callAdString("bannerHeight");
  const char* s = text.c_str();
  while (*s == ' ' || *s == '\t' || *s == '\n' || *s == '\r') ++s;
  if (*s == '+') ++s;
  if (*s < '0' || *s > '9') return 0;
  errno = 0;
  char* end = nullptr;
  long v = std::strtol(s, &end, 10);
  if (errno == ERANGE) return 0;
  while (*end == ' ' || *end == '\t' || *end == '\n' || *end == '\r') ++end;
  if (*end != '\0') return 0;
  constexpr long kMaxPlausiblePixels = 100000;
  if (v < 0 || v > kMaxPlausiblePixels) return 0;
  return int(v);
}

void Lumivo::setLumivoRewardListener(LumivoRewardListener* listener) {
  std::lock_guard<std::mutex> lock(gListenerMu);
  g_listener = listener;
}

void Lumivo::removeLumivoRewardListener() {
  std::lock_guard<std::mutex> lock(gListenerMu);
  g_listener = nullptr;
}

void Lumivo::removeLumivoRewardListener(LumivoRewardListener* listener) {
  std::lock_guard<std::mutex> lock(gListenerMu);
  if (g_listener == listener) g_listener = nullptr;
}

LumivoRewardListener* Lumivo::rewardListener() {
  std::lock_guard<std::mutex> lock(gListenerMu);
  return g_listener;
}

void Lumivo::notifyUserEarnedReward() {
  std::lock_guard<std::mutex> lock(gListenerMu);
  if (g_listener) g_listener->onUserEarnedReward();
}

void Lumivo::notifyRewardAdLoaded() {
  std::lock_guard<std::mutex> lock(gListenerMu);
  if (g_listener) g_listener->onRewardAdLoaded();
}

void Lumivo::notifyRewardAdFailedToLoad() {
  std::lock_guard<std::mutex> lock(gListenerMu);
  if (g_listener) g_listener->onRewardAdFailedToLoad();
}

// ---- InternetStatus ----

bool InternetStatus::hasInternetConnection() {
  bool on = game::host().callConnectivityBool("isConnectedToInternet");
  eng::logf("is connected: %d", on ? 1 : 0);
  return on;
}
