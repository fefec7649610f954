package com.pawfolio.partial;

// An older wrapper: only some of the methods exist, one with a different signature.
public class Lumivo {
    public static StringBuilder log = new StringBuilder();

    public static void interstitialAd() { log.append("interstitialAd\n"); }
    // Wrong signature: takes a long, so the game's "(I)V" lookup must not find it.
    public static void showRectangleBanner(long position) { log.append("showRectangleBanner long\n"); }
    // Returns an int instead of text: the "()Ljava/lang/String;" lookup fails.
    public static int bannerHeight() { log.append("bannerHeight\n"); return 50; }
}
