#include "engine/render/AtlasPacker.h"

#include <stb_rect_pack.h>

#include <vector>

namespace eng {

// stb_rect_pack's skyline, bottom-left: the lowest resting place, the leftmost on a tie. Fed
// one block at a time, so its sorting by height changes nothing. A node a column keeps every
// placement possible.
struct AtlasPacker::State {
  stbrp_context context{};
  std::vector<stbrp_node> nodes;
};

AtlasPacker::AtlasPacker(int size) : size_(size > 0 ? size : 0), state_(std::make_unique<State>()) {
  state_->nodes.resize(size_t(size_ > 0 ? size_ : 1));
  stbrp_init_target(&state_->context, size_, size_, state_->nodes.data(), int(state_->nodes.size()));
  stbrp_setup_heuristic(&state_->context, STBRP_HEURISTIC_Skyline_BL_sortHeight);
}

AtlasPacker::~AtlasPacker() = default;
AtlasPacker::AtlasPacker(AtlasPacker&&) noexcept = default;
AtlasPacker& AtlasPacker::operator=(AtlasPacker&&) noexcept = default;

bool AtlasPacker::place(int w, int h, int& x, int& y) {
  if (w <= 0 || h <= 0 || w > size_ || h > size_) return false;
  stbrp_rect r{};
  r.w = w;
  r.h = h;
  stbrp_pack_rects(&state_->context, &r, 1);
  if (!r.was_packed) return false;
  x = r.x;
  y = r.y;
  return true;
}

}  // namespace eng
