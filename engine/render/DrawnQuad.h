// A quad recorded for the draw: what is drawn of a frame is known before any of it goes to the
// GPU, so quads hidden behind opaque ones are left out and batches gather across pictures.
#pragma once
#include "engine/render/Blend.h"
#include "engine/render/DrawBox.h"
#include "engine/render/Quad.h"

namespace eng {

struct DrawnQuad {
  Quad q;             // as drawn: cut, and in page coordinates
  unsigned tex = 0;   // the GPU texture (a page, a picture's own, or the white texel); 0 when hidden
  BlendFunc blend{};
  int clip = -1;      // into the segment's clips; -1 unclipped
  bool flat = false;  // a flat colour: drawn from any page's white block
  bool page = false;  // its texture is an atlas page
  bool upright = false;
  DrawBox box;        // its bounds within the clip and the view
  PixelBox px;        // the pixels it can touch
  PixelBox solid;     // the pixels it paints over whatever was there; empty for none
  // Drawn over pixels of full alpha it leaves them at full alpha (so a canvas painted over
  // with opaque quads stays opaque).
  bool keepsAlpha = false;
  // Its colour is the same wherever it is sampled (a flat colour, a picture of one colour), so
  // it can be drawn in pieces of new corners without a pixel changing.
  bool uniform = false;
};

}  // namespace eng
