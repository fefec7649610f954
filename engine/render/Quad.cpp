#include "engine/render/Quad.h"

#include <utility>

namespace eng {

// Texture coordinates have v = 0 at the image's top row, as the pixels are uploaded top row
// first; a render target stores its bottom row first, which is why its sprite is flipped.
Quad makeQuad(const Affine& world, float w, float h, Color3 color, int opacity, bool flipX, bool flipY, Rect uv) {
  float u0 = uv.minX(), u1 = uv.maxX();
  float vTop = uv.minY(), vBottom = uv.maxY();
  if (flipX) std::swap(u0, u1);
  if (flipY) std::swap(vTop, vBottom);
  const uint8_t a = uint8_t(opacity < 0 ? 0 : opacity > 255 ? 255 : opacity);
  auto vert = [&](float x, float y, float u, float v) {
    Vec2 p = world.apply({x, y});
    return Vertex{p.x, p.y, u, v, color.r, color.g, color.b, a};
  };
  Quad q;
  q.v[0] = vert(0, 0, u0, vBottom);
  q.v[1] = vert(w, 0, u1, vBottom);
  q.v[2] = vert(0, h, u0, vTop);
  q.v[3] = vert(w, h, u1, vTop);
  return q;
}

}  // namespace eng
