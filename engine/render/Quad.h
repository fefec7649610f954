// What the renderer draws: quads of four coloured, textured corners in the drawn space.
#pragma once
#include <cstdint>

#include "engine/base/Geometry.h"

namespace eng {

struct Vertex {
  float x, y;
  float u, v;
  uint8_t r, g, b, a;
};
// Corners in the order bottom-left, bottom-right, top-left, top-right.
struct Quad {
  Vertex v[4];
};

// Builds the quad for a texture's full rectangle under `world`, with flips and colour.
Quad makeQuad(const Affine& world, float w, float h, Color3 color, int opacity, bool flipX, bool flipY,
              Rect uv = Rect(0, 0, 1, 1));

}  // namespace eng
