// Axis-aligned boxes a frame's quads are judged by: in the drawn space (points, or a canvas's
// pixels), and in the target's pixels by index.
#pragma once
#include "engine/base/Geometry.h"

namespace eng {

struct Quad;

// A box in the drawn space.
struct DrawBox {
  float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  bool empty() const { return !(x0 < x1 && y0 < y1); }
  float area() const { return empty() ? 0.f : (x1 - x0) * (y1 - y0); }
  bool holds(const DrawBox& o) const { return !empty() && x0 <= o.x0 && y0 <= o.y0 && x1 >= o.x1 && y1 >= o.y1; }
  DrawBox within(const DrawBox& o) const {
    return {x0 > o.x0 ? x0 : o.x0, y0 > o.y0 ? y0 : o.y0, x1 < o.x1 ? x1 : o.x1, y1 < o.y1 ? y1 : o.y1};
  }
  DrawBox within(const Rect& r) const { return within(DrawBox{r.minX(), r.minY(), r.maxX(), r.maxY()}); }
  // The box a quad's corners span.
  static DrawBox of(const Quad& q);
};

// Pixels of the target by index, both ends included: what a quad can touch, or what it paints
// over entirely.
struct PixelBox {
  int x0 = 0, y0 = 0, x1 = -1, y1 = -1;
  bool empty() const { return x0 > x1 || y0 > y1; }
  long area() const { return empty() ? 0 : long(x1 - x0 + 1) * long(y1 - y0 + 1); }
  bool holds(const PixelBox& o) const { return !empty() && x0 <= o.x0 && y0 <= o.y0 && x1 >= o.x1 && y1 >= o.y1; }
  bool meets(const PixelBox& o) const { return x0 <= o.x1 && o.x0 <= x1 && y0 <= o.y1 && o.y0 <= y1; }
  PixelBox joined(const PixelBox& o) const {
    return {x0 < o.x0 ? x0 : o.x0, y0 < o.y0 ? y0 : o.y0, x1 > o.x1 ? x1 : o.x1, y1 > o.y1 ? y1 : o.y1};
  }
  // Pixels whose centres lie in the box (what a quad over it may touch), and those at least
  // half a pixel inside it (what a quad over it surely writes), `scale` pixels a point.
  static PixelBox touched(const DrawBox& b, Vec2 scale);
  static PixelBox inside(const DrawBox& b, Vec2 scale);
  // Pixels whose centres lie clearly inside the box: what a quad over it writes, when every
  // sample it takes is opaque (a picture opaque throughout, a flat colour).
  static PixelBox centred(const DrawBox& b, Vec2 scale);
  PixelBox meet(const PixelBox& o) const {
    return {x0 > o.x0 ? x0 : o.x0, y0 > o.y0 ? y0 : o.y0, x1 < o.x1 ? x1 : o.x1, y1 < o.y1 ? y1 : o.y1};
  }
};

}  // namespace eng
