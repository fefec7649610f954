// Quads hidden behind opaque ones: going back to front over a segment's quads, each quad's
// solid box (what it surely paints over) is kept, and a quad entirely under the boxes kept so
// far is left out, one partly under them cut back to what shows.
#pragma once
#include <cstddef>
#include <vector>

#include "engine/render/DrawBox.h"
#include "engine/render/DrawnQuad.h"

namespace eng {

class Occlusion {
 public:
  // How many solid boxes hide what is behind them: enough for a screen of a game's layers.
  static constexpr size_t kMaxSolids = 32;
  void clear() { solids_.clear(); }
  // True when the quad is entirely under the solid boxes; cuts what they hide off its ends
  // (`scale`: pixels a point).
  bool hide(DrawnQuad& p, Vec2 scale) const;
  // A hole in it: the solid boxes over a large part of an upright quad that span it neither
  // way (a board in the middle of a full-screen layer) are cut out of it, the quad made the
  // first of the pieces around them and the rest added to `more`. False when it is left whole.
  // Holes smaller than `minHole` pixels (and than a sixteenth of the quad) are not worth the
  // pieces; a quad is cut into at most `maxPieces`.
  bool punch(DrawnQuad& p, Vec2 scale, std::vector<DrawnQuad>& more, long minHole = kMinHole,
             size_t maxPieces = kMaxPieces) const;
  static constexpr long kMinHole = 64 * 64;
  static constexpr size_t kMaxPieces = 32;
  // The solid boxes together paint over every pixel of `all`.
  bool covers(const PixelBox& all) const;
  // A box of pixels painted over by a quad in front of those still to come.
  // `join` off keeps it apart from boxes it meets exactly (as before they were joined).
  void add(const PixelBox& box, bool join = true);
  const std::vector<PixelBox>& solids() const { return solids_; }

 private:
  std::vector<PixelBox> solids_;
};

}  // namespace eng
