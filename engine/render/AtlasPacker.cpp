#include "engine/render/AtlasPacker.h"

#include <stb_rect_pack.h>

#include <algorithm>
#include <vector>

namespace eng {

namespace {

struct Space {
  int x, y, w, h;
};

// Two spaces that share a whole side as one, or false.
bool join(const Space& a, const Space& b, Space& out) {
  if (a.y == b.y && a.h == b.h && (a.x + a.w == b.x || b.x + b.w == a.x)) {
    out = {std::min(a.x, b.x), a.y, a.w + b.w, a.h};
    return true;
  }
  if (a.x == b.x && a.w == b.w && (a.y + a.h == b.y || b.y + b.h == a.y)) {
    out = {a.x, std::min(a.y, b.y), a.w, a.h + b.h};
    return true;
  }
  return false;
}

}  // namespace

// stb_rect_pack's skyline, bottom-left: the lowest resting place, the leftmost on a tie. Fed
// one block at a time, so its sorting by height changes nothing. A node a column keeps every
// placement possible.
struct AtlasPacker::State {
  stbrp_context context{};
  std::vector<stbrp_node> nodes;
  std::vector<Space> freed;  // spaces given back, none overlapping another or anything placed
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
  return placeOnSkyline(w, h, x, y) || placeInFreed(w, h, x, y);
}

bool AtlasPacker::placeOnSkyline(int w, int h, int& x, int& y) {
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

bool AtlasPacker::fitsOnSkyline(int w, int h) const {
  // As the packer searches: a block rests at each node's column on the highest node under
  // its width, and fits where that leaves it within the page (one column a node, so no
  // rounding of the width).
  const stbrp_context& c = state_->context;
  if (w <= 0 || h <= 0 || w > size_ || h > size_ || !c.free_head) return false;
  for (const stbrp_node* n = c.active_head; n && n->x + w <= c.width; n = n->next) {
    int top = 0;
    for (const stbrp_node* m = n; m && m->x < n->x + w; m = m->next) top = std::max(top, int(m->y));
    if (top + h <= c.height) return true;
  }
  return false;
}

bool AtlasPacker::fitsInFreed(int w, int h) const {
  if (w <= 0 || h <= 0) return false;
  for (const Space& s : state_->freed)
    if (w <= s.w && h <= s.h) return true;
  return false;
}

bool AtlasPacker::canTake(int x, int y, int w, int h) const {
  if (w <= 0 || h <= 0) return false;
  for (const Space& s : state_->freed)
    if (x >= s.x && y >= s.y && x + w <= s.x + s.w && y + h <= s.y + s.h) return true;
  return false;
}

bool AtlasPacker::placeInFreed(int w, int h, int& x, int& y) {
  if (w <= 0 || h <= 0) return false;
  // The smallest freed space it fits in (the first of equals), so large spaces stay whole for
  // large pictures.
  std::vector<Space>& freed = state_->freed;
  size_t best = freed.size();
  for (size_t i = 0; i < freed.size(); ++i)
    if (w <= freed[i].w && h <= freed[i].h &&
        (best == freed.size() || (long long)freed[i].w * freed[i].h < (long long)freed[best].w * freed[best].h))
      best = i;
  if (best == freed.size()) return false;
  const Space s = freed[best];
  freed.erase(freed.begin() + std::ptrdiff_t(best));
  x = s.x;
  y = s.y;
  // What is left, cut along the shorter leftover so the larger piece stays as wide as it can.
  Space right{s.x + w, s.y, s.w - w, h}, below{s.x, s.y + h, s.w, s.h - h};
  if (s.w - w > s.h - h) {
    right.h = s.h;
    below.w = w;
  }
  for (const Space& r : {right, below})
    if (r.w > 0 && r.h > 0) freed.push_back(r);
  return true;
}

bool AtlasPacker::take(int x, int y, int w, int h) {
  if (w <= 0 || h <= 0) return false;
  std::vector<Space>& freed = state_->freed;
  for (size_t i = 0; i < freed.size(); ++i) {
    const Space s = freed[i];
    if (x < s.x || y < s.y || x + w > s.x + s.w || y + h > s.y + s.h) continue;
    freed.erase(freed.begin() + std::ptrdiff_t(i));
    // The rest of the space: full-height strips to the left and right, and what lies above
    // and below the block between them.
    const Space rest[4] = {{s.x, s.y, x - s.x, s.h},
                           {x + w, s.y, s.x + s.w - (x + w), s.h},
                           {x, s.y, w, y - s.y},
                           {x, y + h, w, s.y + s.h - (y + h)}};
    for (const Space& r : rest)
      if (r.w > 0 && r.h > 0) freed.push_back(r);
    return true;
  }
  return false;
}

void AtlasPacker::release(int x, int y, int w, int h) {
  if (w <= 0 || h <= 0) return;
  std::vector<Space>& freed = state_->freed;
  Space s{x, y, w, h};
  // Joined with its neighbours for as long as one shares a whole side with it.
  for (bool joined = true; joined;) {
    joined = false;
    for (size_t i = 0; i < freed.size(); ++i) {
      Space j{};
      if (join(s, freed[i], j)) {
        s = j;
        freed.erase(freed.begin() + std::ptrdiff_t(i));
        joined = true;
        break;
      }
    }
  }
  freed.push_back(s);
}

long long AtlasPacker::freeArea() const {
  long long sum = 0;
  for (const Space& s : state_->freed) sum += (long long)s.w * s.h;
  return sum;
}

}  // namespace eng
