/*
 * Plain loops on the CPU over four-byte texels whose last byte is alpha, with no state kept
 * between calls. The shape scans meet in pictureShape, which turns away a null pointer or an empty
 * size before contentBox and solidBox divide by the width and height. The two alpha conversions
 * and the row flip change the caller's pixels in place, while withGutter builds a new, larger
 * buffer.
 */
#include "engine/render/Pixels.h"

#include <algorithm>
#include <cstring>

namespace eng {

void premultiply(uint8_t* px, size_t count) {
  for (size_t i = 0; i < count; ++i, px += 4) {
    unsigned a = px[3];
    if (a == 255) continue;
    // Adding 127 rounds to nearest: 200 at alpha 128 gives 25727 / 255 = 100. Alpha 0 yields 0
    // without a case of its own.
    px[0] = uint8_t((px[0] * a + 127) / 255);
    px[1] = uint8_t((px[1] * a + 127) / 255);
    px[2] = uint8_t((px[2] * a + 127) / 255);
  }
}

Rect contentBox(const uint8_t* px, int w, int h) {
  int x0 = w, x1 = -1, y0 = h, y1 = -1;
  for (int y = 0; y < h; ++y) {
    const uint8_t* row = px + size_t(y) * size_t(w) * 4;
    int l = 0;
    while (l < w && row[size_t(l) * 4 + 3] == 0) ++l;
    if (l == w) continue;
    int r = w - 1;
    while (r > l && row[size_t(r) * 4 + 3] == 0) --r;
    x0 = std::min(x0, l), x1 = std::max(x1, r);
    y0 = std::min(y0, y), y1 = std::max(y1, y);
  }
  if (x1 < 0) return Rect(0, 0, 0, 0);
  constexpr int kReach = 2;
  x0 = std::max(0, x0 - kReach), x1 = std::min(w - 1, x1 + kReach);
  y0 = std::max(0, y0 - kReach), y1 = std::min(h - 1, y1 + kReach);
  // x1 and y1 are inclusive, hence the + 1: in a width of 10, texels 4..5 widen to 2..7 and give x
  // 0.2, width 0.6.
  return Rect(float(x0) / float(w), float(y0) / float(h), float(x1 + 1 - x0) / float(w), float(y1 + 1 - y0) / float(h));
}

Rect solidBox(const uint8_t* px, int w, int h) {
  if (w * h < kSolidMinArea) return Rect(0, 0, 0, 0);
  std::vector<int> run(size_t(w) + 1, 0);  // opaque texels straight up from this row; a 0 past the end
  std::vector<int> stack;
  stack.reserve(size_t(w) + 1);
  long best = 0;
  int bx0 = 0, bx1 = 0, by0 = 0, by1 = 0;
  for (int y = 0; y < h; ++y) {
    const uint8_t* row = px + size_t(y) * size_t(w) * 4 + 3;
    for (int x = 0; x < w; ++x) run[size_t(x)] = row[size_t(x) * 4] == 255 ? run[size_t(x)] + 1 : 0;
    stack.clear();
    // The extra column w has run 0, which pops every column still waiting, so boxes reaching the
    // right edge are measured too.
    for (int x = 0; x <= w; ++x) {
      const int hx = run[size_t(x)];
      // The stack keeps columns of rising runs; a popped one spans from just after the column
      // below it up to x. Runs 2, 3, 3 give 3 * 2 = 6 over columns 1..2. Of equal runs the last
      // measures the full width.
      while (!stack.empty() && run[size_t(stack.back())] >= hx) {
        const int top = run[size_t(stack.back())];
        stack.pop_back();
        const int left = stack.empty() ? 0 : stack.back() + 1;
        const long area = long(top) * long(x - left);
        if (area > best) {
          best = area;
          bx0 = left, bx1 = x, by0 = y + 1 - top, by1 = y + 1;
        }
      }
      stack.push_back(x);
    }
  }
  if (bx0 > 0) ++bx0;
  if (bx1 < w) --bx1;
  if (by0 > 0) ++by0;
  if (by1 < h) --by1;
  // The ends are exclusive, so an inner box two texels wide, 10..12, shrinks to 11..11 and counts
  // as none.
  if (bx1 <= bx0 || by1 <= by0) return Rect(0, 0, 0, 0);
  return Rect(float(bx0) / float(w), float(by0) / float(h), float(bx1 - bx0) / float(w), float(by1 - by0) / float(h));
}

PictureShape pictureShape(const uint8_t* px, int w, int h) {
  PictureShape s;
  if (!px || w <= 0 || h <= 0) return s;
  s.content = contentBox(px, w, h);
  s.allOpaque = true;
  for (size_t i = 0, n = size_t(w) * size_t(h); i < n && s.allOpaque; ++i) s.allOpaque = px[i * 4 + 3] == 255;
  // An entirely opaque picture skips the search, and with it the minimum area and the inset.
  s.solid = s.allOpaque ? Rect(0, 0, 1, 1) : solidBox(px, w, h);
  s.uniform = true;
  for (size_t i = 1, n = size_t(w) * size_t(h); i < n && s.uniform; ++i) s.uniform = std::memcmp(px, px + i * 4, 4) == 0;
  return s;
}

void unpremultiply(uint8_t* px, size_t count) {
  for (size_t i = 0; i < count; ++i, px += 4) {
    unsigned a = px[3];
    if (a == 255) continue;
    if (a == 0) {
      px[0] = px[1] = px[2] = 0;
      continue;
    }
    // A colour above its alpha would overflow the byte: 200 at alpha 100 gives 510, held to 255.
    px[0] = uint8_t(std::min(255u, (px[0] * 255u + a / 2) / a));
    px[1] = uint8_t(std::min(255u, (px[1] * 255u + a / 2) / a));
    px[2] = uint8_t(std::min(255u, (px[2] * 255u + a / 2) / a));
  }
}

void flipRows(std::vector<uint8_t>& px, int w, int h) {
  size_t row = size_t(w) * 4;
  std::vector<uint8_t> tmp(row);
  // With an odd height the middle row stays where it is.
  for (int y = 0; y < h / 2; ++y) {
    uint8_t* a = px.data() + size_t(y) * row;
    uint8_t* b = px.data() + size_t(h - 1 - y) * row;
    std::memcpy(tmp.data(), a, row);
    std::memcpy(a, b, row);
    std::memcpy(b, tmp.data(), row);
  }
}

std::vector<uint8_t> withGutter(const uint8_t* px, int w, int h, int gutter) {
  const int pw = w + 2 * gutter, ph = h + 2 * gutter;
  std::vector<uint8_t> padded(size_t(pw) * size_t(ph) * 4);
  for (int yy = 0; yy < ph; ++yy) {
    // With h = 4 and gutter 2, rows 0..2 read source row 0 and rows 5..7 read row 3. Both sizes
    // must be at least 1.
    const int sy = std::clamp(yy - gutter, 0, h - 1);
    const uint8_t* src = px + size_t(sy) * size_t(w) * 4;
    uint8_t* dst = padded.data() + size_t(yy) * size_t(pw) * 4;
    for (int g = 0; g < gutter; ++g) {
      std::memcpy(dst + size_t(g) * 4, src, 4);
      std::memcpy(dst + size_t(gutter + w + g) * 4, src + size_t(w - 1) * 4, 4);
    }
    std::memcpy(dst + size_t(gutter) * 4, src, size_t(w) * 4);
  }
  return padded;
}

}  // namespace eng
