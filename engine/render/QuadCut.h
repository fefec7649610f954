// Looking at a quad before it is drawn: whether it can leave a mark, and cutting an upright
// one down to part of it without moving the pixels along the sides that stay.
#pragma once
#include "engine/base/Geometry.h"
#include "engine/render/Blend.h"
#include "engine/render/Quad.h"

namespace eng {

// Quads as makeQuad builds them unturned: sides along the axes, u running along x and v along
// y, one colour. Only these are cut, and only these hide what lies behind them.
bool isUpright(const Quad& q);

// The part of an upright quad between fractions s0..s1 of its first side and t0..t1 of its
// second (each within 0..1). The sides that stay keep their exact coordinates, so the pixels
// along them are the same.
Quad subQuad(const Quad& q, float s0, float s1, float t0, float t1);

// The quad (in its texture's own coordinates) cut to the content box; the new sides run
// through clear texels. False when none of the content lies in the quad; quads that are not
// upright are left whole.
bool trimToContent(const Quad& q, const Rect& content, Quad& out);

// An upright quad restricted to the box x0..x1, y0..y1 of where it is drawn (it never grows).
Quad cutToBox(const Quad& q, float x0, float x1, float y0, float y1);

// Every corner clear under a blend that then changes nothing.
bool leavesNoMark(const Quad& q, BlendFunc blend);
// Squashed flat: it covers no pixel.
bool coversNothing(const Quad& q);
// Clear texels leave no mark under these blends (the destination kept as it is where the
// source brings nothing).
bool keepsWhatIsBehindClear(BlendFunc blend);
// The whole of 0..1 each way.
bool isFull(const Rect& r);

}  // namespace eng
