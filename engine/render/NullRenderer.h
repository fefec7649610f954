// The renderer that draws nothing (tests, headless logic): every call is the base's no-op.
#pragma once
#include "engine/render/Renderer.h"

namespace eng {

class NullRenderer : public Renderer {};

}  // namespace eng
