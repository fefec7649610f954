// A fresh Director for a test: no scenes, and a window and design of one size (the reset
// leaves both unset).
#pragma once
#include "engine/scene/Director.h"

inline void resetDirectorAt(eng::Size size = {1136, 640}) {
  eng::Director::instance().reset();
  eng::Director::instance().setDesignResolution(size);
  eng::Director::instance().setWindowSize(size);
}
