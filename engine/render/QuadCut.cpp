#include "engine/render/QuadCut.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "engine/render/DrawBox.h"

namespace eng {

bool isUpright(const Quad& q) {
  const Vertex &a = q.v[0], &b = q.v[1], &e = q.v[2], &d = q.v[3];
  const bool upright = a.y == b.y && e.y == d.y && a.x == e.x && b.x == d.x && a.v == b.v && e.v == d.v &&
                       a.u == e.u && b.u == d.u && a.x != b.x && a.y != e.y;
  return upright && std::memcmp(&a.r, &b.r, 4) == 0 && std::memcmp(&a.r, &e.r, 4) == 0 &&
         std::memcmp(&a.r, &d.r, 4) == 0;
}

Quad subQuad(const Quad& q, float s0, float s1, float t0, float t1) {
  const Vertex &a = q.v[0], &b = q.v[1], &e = q.v[2];
  auto lerp = [](float from, float to, float f) { return f <= 0 ? from : f >= 1 ? to : from + (to - from) * f; };
  auto at = [&](float s, float t) {
    Vertex v = a;
    v.x = lerp(a.x, b.x, s);
    v.y = lerp(a.y, e.y, t);
    v.u = lerp(a.u, b.u, s);
    v.v = lerp(a.v, e.v, t);
    return v;
  };
  Quad out;
  out.v[0] = at(s0, t0);
  out.v[1] = at(s1, t0);
  out.v[2] = at(s0, t1);
  out.v[3] = at(s1, t1);
  return out;
}

bool trimToContent(const Quad& q, const Rect& c, Quad& out) {
  out = q;
  if (!isUpright(q)) return true;
  const Vertex &a = q.v[0], &b = q.v[1], &e = q.v[2];
  const float du = b.u - a.u, dv = e.v - a.v;
  if (du == 0 || dv == 0) return true;
  float s0 = (c.minX() - a.u) / du, s1 = (c.maxX() - a.u) / du;
  float t0 = (c.minY() - a.v) / dv, t1 = (c.maxY() - a.v) / dv;
  if (s0 > s1) std::swap(s0, s1);
  if (t0 > t1) std::swap(t0, t1);
  s0 = std::max(s0, 0.f), s1 = std::min(s1, 1.f), t0 = std::max(t0, 0.f), t1 = std::min(t1, 1.f);
  if (s0 >= s1 || t0 >= t1) return false;
  if (s0 == 0 && s1 == 1 && t0 == 0 && t1 == 1) return true;
  out = subQuad(q, s0, s1, t0, t1);
  return true;
}

Quad cutToBox(const Quad& q, float x0, float x1, float y0, float y1) {
  const Vertex &a = q.v[0], &b = q.v[1], &e = q.v[2];
  float s0 = (x0 - a.x) / (b.x - a.x), s1 = (x1 - a.x) / (b.x - a.x);
  float t0 = (y0 - a.y) / (e.y - a.y), t1 = (y1 - a.y) / (e.y - a.y);
  if (s0 > s1) std::swap(s0, s1);
  if (t0 > t1) std::swap(t0, t1);
  return subQuad(q, std::max(s0, 0.f), std::min(s1, 1.f), std::max(t0, 0.f), std::min(t1, 1.f));
}

bool coversNothing(const Quad& q) {
  // A quad squashed flat (a board kept at scale 0 until it opens, and all it holds) covers no
  // pixel: no need to draw it, nor to upload its picture.
  const float ux = q.v[1].x - q.v[0].x, uy = q.v[1].y - q.v[0].y;
  const float vx = q.v[2].x - q.v[0].x, vy = q.v[2].y - q.v[0].y;
  return ux * vy - uy * vx == 0;
}

bool isFull(const Rect& r) { return r.minX() <= 0 && r.minY() <= 0 && r.maxX() >= 1 && r.maxY() >= 1; }

bool keepsWhatIsBehindClear(BlendFunc blend) {
  return blend.dst == BlendFunc::kOne || blend.dst == BlendFunc::kOneMinusSrcAlpha;
}

bool leavesNoMark(const Quad& q, BlendFunc blend) {
  for (const Vertex& v : q.v)
    if (v.a != 0) return false;
  // The colour is premultiplied in the shader, so a quad of alpha 0 brings zero colour and zero
  // alpha: it changes nothing where the destination's factor keeps it as it is (the usual
  // blends and the additive ones), whatever the source factor. A multiplying blend would not.
  return keepsWhatIsBehindClear(blend);
}

DrawBox DrawBox::of(const Quad& q) {
  DrawBox b{q.v[0].x, q.v[0].y, q.v[0].x, q.v[0].y};
  for (const Vertex& v : q.v) {
    b.x0 = std::min(b.x0, v.x), b.x1 = std::max(b.x1, v.x);
    b.y0 = std::min(b.y0, v.y), b.y1 = std::max(b.y1, v.y);
  }
  return b;
}

}  // namespace eng
