package com.pawfolio.ads;

// Stands in for the ad SDK wrapper: every call is appended to `log` as "name[ args]" lines.
public class Lumivo {
    public static StringBuilder log = new StringBuilder();
    public static String iconLoaded = "NO";
    public static String bannerHeight = "0";
    public static boolean throwNext = false;

    static void record(String s) {
        log.append(s).append('\n');
        if (throwNext) {
            throwNext = false;
            throw new IllegalStateException("host failure");
        }
    }

    public static String takeLog() {
        String s = log.toString();
        log.setLength(0);
        return s;
    }

    public static void interstitialAd() { record("interstitialAd"); }
    public static void RewardVideoAD() { record("RewardVideoAD"); }
    public static void bannerAdTop() { record("bannerAdTop"); }
    public static void bannerAdBottom() { record("bannerAdBottom"); }
    public static void hideBanner() { record("hideBanner"); }
    public static void showRectangleBanner(int position) { record("showRectangleBanner " + position); }
    public static void rectangleBannerHide() { record("rectangleBannerHide"); }
    public static void showIconAd(int x, int y, int w, int h) { record("showIconAd " + x + " " + y + " " + w + " " + h); }
    public static void ShowAlertAD() { record("ShowAlertAD"); }
    public static void moreApps() { record("moreApps"); }
    public static String isIconLoaded() { record("isIconLoaded"); return iconLoaded; }
    public static String bannerHeight() { record("bannerHeight"); return bannerHeight; }

    // The SDK's reward callbacks, delivered by the game's native side.
    public static native void onUserEarnedReward();
    public static native void onRewardAdLoaded();
    public static native void onRewardAdFailedToLoad();

    // Reports a reward from a thread of the SDK's own, as the real one does; waits for it.
    public static void earnRewardOnOwnThread() throws InterruptedException {
        Thread t = new Thread(() -> onUserEarnedReward(), "ad-sdk-callback");
        t.start();
        t.join();
    }
}
