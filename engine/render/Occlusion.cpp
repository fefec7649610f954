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

bool Occlusion::punch(DrawnQuad& p, Vec2 scale, std::vector<DrawnQuad>& more, long minHole, size_t maxPieces) const {
  if (!p.upright || p.px.empty()) return false;
  std::vector<PixelBox> parts{p.px};
  bool cut = false;
  for (const PixelBox& c : solids_) {
    for (size_t k = 0; k < parts.size();) {
      const PixelBox a = parts[k];
      const PixelBox o = a.meet(c);
      if (o.empty() || (o.area() < minHole && o.area() * 16 < p.px.area())) {
        ++k;
        continue;
      }
      // What is left of the part: the bands above and below the hole, and beside it.
      PixelBox rest[4];
      size_t n = 0;
      if (o.y1 < a.y1) rest[n++] = {a.x0, o.y1 + 1, a.x1, a.y1};
      if (o.y0 > a.y0) rest[n++] = {a.x0, a.y0, a.x1, o.y0 - 1};
      if (o.x0 > a.x0) rest[n++] = {a.x0, o.y0, o.x0 - 1, o.y1};
      if (o.x1 < a.x1) rest[n++] = {o.x1 + 1, o.y0, a.x1, o.y1};
      if (parts.size() - 1 + n > maxPieces) {
        ++k;
        continue;
      }
      parts.erase(parts.begin() + long(k));
      parts.insert(parts.end(), rest, rest + n);
      cut = true;
    }
  }
  if (!cut) return false;
  if (parts.empty()) {
    p.px = PixelBox{};
    return true;
  }
  // Each piece cut along pixel edges; the sides it shares with the quad keep their coordinates,
  // so every pixel outside the holes is drawn once, as the whole quad would draw it.
  const DrawnQuad whole = p;
  const float sx = scale.x, sy = scale.y;
  constexpr float kFar = 1e30f;
  for (size_t k = 0; k < parts.size(); ++k) {
    const PixelBox& n = parts[k];
    const float x0 = n.x0 != whole.px.x0 ? float(n.x0) / sx : -kFar, x1 = n.x1 != whole.px.x1 ? float(n.x1 + 1) / sx : kFar;
    const float y0 = n.y0 != whole.px.y0 ? float(n.y0) / sy : -kFar, y1 = n.y1 != whole.px.y1 ? float(n.y1 + 1) / sy : kFar;
    DrawnQuad piece = whole;
    piece.q = cutToBox(whole.q, x0, x1, y0, y1);
    piece.box = whole.box.within(DrawBox{x0, y0, x1, y1});
    piece.px = n;
    piece.solid = whole.solid.meet(n);
    if (piece.solid.empty()) piece.solid = PixelBox{};
    if (k == 0) p = piece;
    else more.push_back(piece);
  }
  return true;
}

bool Occlusion::covers(const PixelBox& all) const {
  // What is left of it once each box is taken away; too many pieces left is taken as no.
  constexpr size_t kMaxLeft = 256;
  std::vector<PixelBox> left{all}, next;
  for (const PixelBox& c : solids_) {
    next.clear();
    for (const PixelBox& a : left) {
      const PixelBox o = a.meet(c);
      if (o.empty()) {
        next.push_back(a);
        continue;
      }
      if (o.y1 < a.y1) next.push_back({a.x0, o.y1 + 1, a.x1, a.y1});
      if (o.y0 > a.y0) next.push_back({a.x0, a.y0, a.x1, o.y0 - 1});
      if (o.x0 > a.x0) next.push_back({a.x0, o.y0, o.x0 - 1, o.y1});
      if (o.x1 < a.x1) next.push_back({o.x1 + 1, o.y0, a.x1, o.y1});
    }
    if (next.size() > kMaxLeft) return false;
    left.swap(next);
    if (left.empty()) return true;
  }
  return left.empty();
}

void Occlusion::add(const PixelBox& box, bool join) {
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
    // Full: first the boxes it holds go (a row of tiles grown a tile at a time leaves each
    // step behind), then the smallest box gives way to a larger one.
    s.erase(std::remove_if(s.begin(), s.end(), [&](const PixelBox& o) { return b.holds(o); }), s.end());
    if (s.size() < kMaxSolids) {
      s.push_back(b);
      return true;
    }
    auto smallest = std::min_element(s.begin(), s.end(), [](const PixelBox& a, const PixelBox& c) { return a.area() < c.area(); });
    if (smallest->area() >= b.area()) return false;
    *smallest = b;
    return true;
  };
  // A box that meets one of the same height beside it, or of the same width above or below,
  // joins it: their union is exactly the two (a row of tiles becomes one box).
  PixelBox b = box;
  for (bool again = join; again;) {
    again = false;
    for (size_t k = 0; k < s.size(); ++k) {
      const PixelBox& o = s[k];
      const bool row = o.y0 == b.y0 && o.y1 == b.y1 && o.x0 <= b.x1 + 1 && b.x0 <= o.x1 + 1;
      const bool column = o.x0 == b.x0 && o.x1 == b.x1 && o.y0 <= b.y1 + 1 && b.y0 <= o.y1 + 1;
      if (!row && !column) continue;
      b = b.joined(o);
      s.erase(s.begin() + long(k));
      again = true;
      break;
    }
  }
  if (!keep(b)) return;
  PixelBox grown = b;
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
