// Work on RGBA pixels (top row first) that needs no GPU: alpha premultiplied and back, rows
// flipped, a picture's shape (where it is clear, where opaque), an atlas gutter.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/render/Decode.h"

namespace eng {

void premultiply(uint8_t* px, size_t count);
void unpremultiply(uint8_t* px, size_t count);
// GL reads bottom row first; everything we hand out is top row first.
void flipRows(std::vector<uint8_t>& px, int w, int h);

// The box of texels that are not fully transparent, two texels wider all round (what linear
// filtering can carry from them), in 0..1 coordinates; empty when every texel is clear.
Rect contentBox(const uint8_t* px, int w, int h);
// Pictures smaller than this hide too little behind them to be worth the search.
constexpr int kSolidMinArea = 96 * 96;
// The largest box of fully opaque texels (the largest rectangle under the histogram of opaque
// run heights, row by row), less one texel on each side inside the picture so that filtering
// at its border reads only opaque texels; on the picture's own edge clamping (or the page's
// copied gutter) repeats the edge, so nothing is taken off there. Empty when there is none, or
// when the picture is smaller than kSolidMinArea.
Rect solidBox(const uint8_t* px, int w, int h);
// Where an RGBA picture (top row first) is clear, opaque, or neither.
PictureShape pictureShape(const uint8_t* px, int w, int h);

// The picture with its edge copied `gutter` more times all round, so linear filtering at its
// border on an atlas page reads what clamping to its own edge would, never a neighbour.
std::vector<uint8_t> withGutter(const uint8_t* px, int w, int h, int gutter);

}  // namespace eng
