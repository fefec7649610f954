package com.pawfolio.game;

// Stands in for the host activity: records what the game sent.
public class AppActivity {
    public static String lastScreenName = null;
    public static int screenNameCalls = 0;
    public static int lastVibrate = -1;
    public static int vibrateCalls = 0;

    public static void Screen_View_Name(String name) {
        lastScreenName = name;
        screenNameCalls++;
    }

    public static void vibrate(int duration) {
        lastVibrate = duration;
        vibrateCalls++;
    }
}
