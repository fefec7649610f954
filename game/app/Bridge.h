// The game's calls into the host: BridgeClass for ads and device services,
// Lumivo for the ad SDK wrapper, InternetStatus for connectivity.
#pragma once
#include <string>

class BridgeClass {
 public:
  static void Show_Admob_FullAd();
  static void Show_Reward_Ad();
  static void Hide_Banner_Ad();
  static void Show_Top_Banner_Ad();
  static void Show_Box_Ad();
  static void Hide_Box_Ad();
  static void Hide_Icon_Ad();
  static void Show_Icon_Ad(float x, float y, float w, float h);
  static void Show_Overlay_Ad();
  static void MoreGame();
  static void Screen_Name(std::string name);
  static void Vibrate(int duration);
};

// The ad SDK calls these by their position in the virtual table, so they come first, in this
// order; the destructor is declared after them.
class LumivoRewardListener {
 public:
  virtual void onRewardAdLoaded() = 0;
  virtual void onRewardAdFailedToLoad() = 0;
  virtual void onUserEarnedReward() = 0;
  virtual ~LumivoRewardListener() = default;
};

class Lumivo {
 public:
  static void showInterstitialAds();
  static void showRewardAds();
  static void showBannerAdsTop();
  static void showBannerAdsBottom();
  static void hideBannerAds();
  static void showRectangleBanner(int position);
  static void hideRectangleBanner();
  static void showIconAd(float x, float y, float w, float h);
  static void hideIconAd();
  static void ShowOverlayAD();
  static void showMoreApps();
  static bool isIconADLoaded();
  static int getBannerHeight();
  static void setLumivoRewardListener(LumivoRewardListener* listener);
  static void removeLumivoRewardListener();
  // Drops the listener only if it is the registered one (a scene leaving must not drop the
  // listener of the scene that replaced it).
  static void removeLumivoRewardListener(LumivoRewardListener* listener);
  // Called by the host (any thread) when a reward is earned / an ad loads or fails.
  static void notifyUserEarnedReward();
  static void notifyRewardAdLoaded();
  static void notifyRewardAdFailedToLoad();
  // The registered listener, or nullptr (for checks).
  static LumivoRewardListener* rewardListener();
};

class InternetStatus {
 public:
  static bool hasInternetConnection();
};
