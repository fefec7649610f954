// The browser back end (web_Platform.cpp), in the web build only.
#pragma once
#include "engine/base/Geometry.h"
#include "engine/platform/Platform.h"

namespace eng {

// Where the settings and the saved picture live: a folder kept in the browser's IndexedDB.
constexpr const char* kWebDataDir = "/data";

// The window in device pixels; the canvas's drawing buffer is made that size.
Size webScreenSize();

// The game in the page: the data folder is brought in from IndexedDB, then the core starts
// and every animation frame is one tick. Returns at once; the browser calls the frames.
void runWebLoop(const LoopConfig& cfg, AppDelegate& app);

}  // namespace eng
