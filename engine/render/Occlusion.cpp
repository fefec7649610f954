#include "engine/render/Occlusion.h"

#include <algorithm>

#include "engine/render/QuadCut.h"

namespace eng {

bool Occlusion::hide(DrawnQuad& p, Vec2 scale) const {
  for (const PixelBox& c : solids_)
    if (c.holds(p.px)) return true;
  if (!p.upright) return false;
  const float sx = scale.x, sy = scale.y;
  // What a solid box spans from side to side is cut off the quad's ends (the wall behind a
  // floor, say); a few rounds, as one cut can make another box span what is left.
  for (int round = 0; round < 4; ++round) {
    bool cut = false;
    for (const PixelBox& c : solids_) {
      PixelBox n = p.px;
      if (c.x0 <= n.x0 && c.x1 >= n.x1) {
        if (c.y0 <= n.y0 && c.y1 >= n.y0) n.y0 = c.y1 + 1;
        if (c.y1 >= n.y1 && c.y0 <= n.y1) n.y1 = c.y0 - 1;
      }
      if (c.y0 <= n.y0 && c.y1 >= n.y1) {
        if (c.x0 <= n.x0 && c.x1 >= n.x0) n.x0 = c.x1 + 1;
        if (c.x1 >= n.x1 && c.x0 <= n.x1) n.x1 = c.x0 - 1;
      }
      if (n.x0 == p.px.x0 && n.x1 == p.px.x1 && n.y0 == p.px.y0 && n.y1 == p.px.y1) continue;
      if (n.empty()) return true;
      // Cut along pixel edges; the sides that stay keep their coordinates.
      constexpr float kFar = 1e30f;
      const float x0 = n.x0 != p.px.x0 ? float(n.x0) / sx : -kFar, x1 = n.x1 != p.px.x1 ? float(n.x1 + 1) / sx : kFar;
      const float y0 = n.y0 != p.px.y0 ? float(n.y0) / sy : -kFar, y1 = n.y1 != p.px.y1 ? float(n.y1 + 1) / sy : kFar;
      p.q = cutToBox(p.q, x0, x1, y0, y1);
      p.box = p.box.within(DrawBox{x0, y0, x1, y1});
      p.px = n;
      cut = true;
    }
    if (!cut) break;
  }
  return false;
}

void Occlusion::add(const PixelBox& box) {
  // Two boxes that meet along one axis also hide the box their union holds (floors side by
  // side hide a floor's width behind them, a floor under a wall a whole screen): such unions
  // are kept too, a few rounds of them, while they grow.
  std::vector<PixelBox>& s = solids_;
  auto keep = [&](const PixelBox& b) {
    for (const PixelBox& o : s)
      if (o.holds(b)) return false;
    if (s.size() < kMaxSolids) {
      s.push_back(b);
      return true;
    }
    // Full: the smallest box gives way to a larger one.
    auto smallest = std::min_element(s.begin(), s.end(), [](const PixelBox& a, const PixelBox& c) { return a.area() < c.area(); });
    if (smallest->area() >= b.area()) return false;
    *smallest = b;
    return true;
  };
  if (!keep(box)) return;
  PixelBox grown = box;
  for (int round = 0; round < 4; ++round) {
    PixelBox best = grown;
    for (const PixelBox& o : s) {
      if (o.x0 <= grown.x1 + 1 && grown.x0 <= o.x1 + 1) {
        const PixelBox u{std::min(o.x0, grown.x0), std::max(o.y0, grown.y0), std::max(o.x1, grown.x1), std::min(o.y1, grown.y1)};
        if (u.area() > best.area()) best = u;
      }
      if (o.y0 <= grown.y1 + 1 && grown.y0 <= o.y1 + 1) {
        const PixelBox u{std::max(o.x0, grown.x0), std::min(o.y0, grown.y0), std::min(o.x1, grown.x1), std::max(o.y1, grown.y1)};
        if (u.area() > best.area()) best = u;
      }
    }
    if (best.area() <= grown.area() || !keep(best)) break;
    grown = best;
  }
}

}  // namespace eng
