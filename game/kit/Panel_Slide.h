// The OPEN/CLOSE slide of a panel (the progress bar, the dustbin, the dentist's plate). The
// panel's name is its state, "CLOSE" or "OPEN": opening shows it and moves it by `by` with an
// ease-back-out; closing moves it back with an ease-back-in and hides it at the end. Each
// plays its sound.
#pragma once
#include <functional>

#include "engine/Engine.h"

struct Panel_Slide {
  eng::Vec2 by;
  float duration = 0.5f;
  const char* openSound = "PanelIn.mp3";
  const char* closeSound = "PanelOut.mp3";
};

namespace kit {

// Opens a closed panel or closes an open one (a panel named neither is left alone). True when
// it opened. `arrived` runs when an opening move has ended.
bool slidePanel(eng::Node* panel, const Panel_Slide& slide, std::function<void()> arrived = {});

}  // namespace kit
