// The kit's panels: the OPEN/CLOSE slide of a panel (the progress bar, the dustbin, the
// dentist's plate), whose name is its state, "CLOSE" or "OPEN": opening shows it and moves it
// by `by` with an ease-back-out, closing moves it back with an ease-back-in and hides it at the
// end, each with its sound; and the pop of a board over its backdrop.
#pragma once
#include <functional>

#include "engine/Engine.h"

namespace kit {

struct PanelSlide {
  eng::Vec2 by;
  float duration = 0.5f;
  const char* openSound = "PanelIn.mp3";
  const char* closeSound = "PanelOut.mp3";
};

// A board that pops over a darkened screen (the overlay's boards, the find-the-cat help):
// the board scales to `scale` with an ease-back-out while its backdrop fades to 200, and
// `ready` runs 0.3 s after the fade; going, the board scales to 0 and the backdrop fades out
// over `fade`, and `gone` runs `wait` later. Each stops what the two were running and plays
// its sound.
void popBoardIn(eng::Node* board, eng::Node* black, float scale, std::function<void()> ready);
void popBoardOut(eng::Node* board, eng::Node* black, float fade, float wait, std::function<void()> gone);

// Opens a closed panel or closes an open one (a panel named neither is left alone). True when
// it opened. `arrived` runs when an opening move has ended.
bool slidePanel(eng::Node* panel, const PanelSlide& slide, std::function<void()> arrived = {});

}  // namespace kit
