// Drawing the running scene, or both scenes of a transition, through any renderer.
#pragma once
#include "engine/render/Renderer.h"
#include "engine/scene/Director.h"

namespace eng {

// Draws what the screen shows now: the running scene, or the transition in progress
// (fade through black, fade-tiles from either corner, jump-zoom). Call between
// beginFrame and endFrame.
void drawScenes(Renderer& r, const Director& d);

// The transition alone (used by drawScenes; exposed for tests).
void drawTransition(Renderer& r, const TransitionState& t, Size design);

// On by default: the outgoing scene's copy in a tile transition is drawn again only where
// what it draws has changed since the last frame. Off draws it whole every frame (for
// measuring, and for tests to compare with).
void setTileCopyReuse(bool on);

}  // namespace eng
