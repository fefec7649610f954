package com.pawfolio.game;

public class Connectivity {
    public static boolean online = false;
    public static int calls = 0;

    public static boolean isConnectedToInternet() {
        calls++;
        return online;
    }
}
