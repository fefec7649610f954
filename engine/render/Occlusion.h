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
  // A box of pixels painted over by a quad in front of those still to come.
  void add(const PixelBox& box);
  const std::vector<PixelBox>& solids() const { return solids_; }

 private:
  std::vector<PixelBox> solids_;
};

}  // namespace eng
