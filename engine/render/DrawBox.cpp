#include "engine/render/DrawBox.h"

#include <cmath>

namespace eng {

PixelBox PixelBox::touched(const DrawBox& b, Vec2 scale) {
  const float sx = scale.x, sy = scale.y;
  if (b.empty()) return {};  // not a number is empty too
  return {int(std::ceil(b.x0 * sx - 0.5f)), int(std::ceil(b.y0 * sy - 0.5f)), int(std::floor(b.x1 * sx - 0.5f)),
          int(std::floor(b.y1 * sy - 0.5f))};
}

PixelBox PixelBox::inside(const DrawBox& b, Vec2 scale) {
  const float sx = scale.x, sy = scale.y;
  if (b.empty()) return {};  // not a number is empty too
  return {int(std::ceil(b.x0 * sx)), int(std::ceil(b.y0 * sy)), int(std::floor(b.x1 * sx - 1.f)),
          int(std::floor(b.y1 * sy - 1.f))};
}

PixelBox PixelBox::centred(const DrawBox& b, Vec2 scale) {
  const float sx = scale.x, sy = scale.y;
  if (b.empty()) return {};
  // Clear of the edge by more than the rasteriser's snapping of corners to sub-pixels.
  constexpr float kMargin = 1.f / 32;
  return {int(std::floor(b.x0 * sx - 0.5f + kMargin)) + 1, int(std::floor(b.y0 * sy - 0.5f + kMargin)) + 1,
          int(std::ceil(b.x1 * sx - 0.5f - kMargin)) - 1, int(std::ceil(b.y1 * sy - 0.5f - kMargin)) - 1};
}

}  // namespace eng
