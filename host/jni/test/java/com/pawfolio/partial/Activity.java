package com.pawfolio.partial;

// An activity without vibration, and whose screen-name reporting throws.
public class Activity {
    public static int screenNameCalls = 0;

    public static void Screen_View_Name(String name) {
        screenNameCalls++;
        throw new RuntimeException("reporting is down");
    }
}
