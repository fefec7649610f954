/*
 * Gathers quads into batches that share texture, blend and clip, each batch holding indices into
 * the caller's quads. inOrder joins each quad to a recent batch, while byOverlap may reorder quads
 * but keeps overlapping ones in their given order. Both open a batch with start and fill it with
 * add. The batches and working lists are members reused between calls, so one Batcher cannot serve
 * two calls at once.
 */
#include "engine/render/Batcher.h"

#include <algorithm>
#include <cstdint>

namespace eng {

bool Batcher::sameKind(const DrawnQuad& a, const DrawnQuad& b) {
  return a.tex == b.tex && a.blend == b.blend && a.clip == b.clip;
}

// Not symmetric: a flat quad may join a page batch of another texture, but a batch keeps the
// texture of the quad that started it.
bool Batcher::takes(const Batch& b, const DrawnQuad& p) const {
  return b.blend == p.blend && b.clip == p.clip && b.quads.size() < kMaxQuads &&
         (b.tex == p.tex || (p.flat && b.page));
}

// Leaves the batch empty, so the caller must add p next. Growing batches_ can move its elements;
// hold an index, not a reference, across this call.
size_t Batcher::start(const DrawnQuad& p) {
  if (batches_.size() == used_) batches_.emplace_back();
  Batch& b = batches_[used_];
  b.tex = p.tex;
  b.blend = p.blend;
  b.clip = p.clip;
  b.page = p.page;
  b.bounds = p.px;
  b.quads.clear();
  return used_++;
}

void Batcher::add(std::vector<DrawnQuad>& quads, size_t k, uint32_t i) {
  Batch& b = batches_[k];
  DrawnQuad& p = quads[i];
  if (p.flat && b.page) {
    // A flat colour drawn from the white block in the page's corner.
    for (Vertex& v : p.q.v) v.u = v.v = whiteUV_;
  }
  b.bounds = b.bounds.joined(p.px);
  b.quads.push_back(i);
}

void Batcher::inOrder(std::vector<DrawnQuad>& quads, const std::vector<uint32_t>& order, bool gather) {
  for (uint32_t i : order) {
    const DrawnQuad& p = quads[i];
    size_t join = used_;
    // Without gather only the last batch is tried: with used_ at 3, stop is 2 and k takes the
    // value 2 alone.
    const size_t stop = !gather ? (used_ > 0 ? used_ - 1 : 0) : (used_ > kLookBack ? used_ - kLookBack : 0);
    for (size_t k = used_; k-- > stop;) {
      if (takes(batches_[k], p)) {
        join = k;
        break;
      }
      // Going further back would draw this quad beneath one it overlaps and should cover.
      if (!gather || overlaps(quads, batches_[k], p.px)) break;
    }
    add(quads, join == used_ ? start(p) : join, i);
  }
}

void Batcher::byOverlap(std::vector<DrawnQuad>& quads, const std::vector<uint32_t>& order) {
  const size_t m = order.size();
  if (m == 0) return;
  bool oneKind = true;
  for (size_t j = 1; j < m && oneKind; ++j) {
    const DrawnQuad &a = quads[order[0]], &b = quads[order[j]];
    oneKind = sameKind(a, b);
  }
  if (oneKind) {
    // Nothing to gather (a screen of one page, a particle system): in order.
    inOrder(quads, order, true);
    return;
  }
  if (after_.size() < m) after_.resize(m);
  waits_.assign(m, 0);
  for (size_t j = 0; j < m; ++j) {
    after_[j].clear();
    const PixelBox& pj = quads[order[j]].px;
    // Compares every pair. If only the first and third of three quads meet, after_[0] holds 2 and
    // waits_ is 0, 0, 1.
    for (size_t i = 0; i < j; ++i)
      if (quads[order[i]].px.meets(pj)) {
        after_[i].push_back(uint32_t(j));
        ++waits_[j];
      }
  }
  ready_.clear();
  for (size_t j = 0; j < m; ++j)
    if (waits_[j] == 0) ready_.push_back(uint32_t(j));
  size_t open = SIZE_MAX;
  while (!ready_.empty()) {
    size_t pick = ready_.size();
    if (open != SIZE_MAX)
      for (size_t k = 0; k < ready_.size(); ++k)
        if (takes(batches_[open], quads[order[ready_[k]]])) {
          pick = k;
          break;
        }
    if (pick == ready_.size()) {
      // A batch of the kind with the fewest quads still waiting for others, so that it gathers
      // most of what it will ever hold (the earliest on a tie).
      size_t best = 0, fewest = SIZE_MAX;
      for (size_t k = 0; k < ready_.size(); ++k) {
        const DrawnQuad& a = quads[order[ready_[k]]];
        size_t waiting = 0;
        // Counting stops once this kind can no longer win.
        for (size_t j = 0; j < m && waiting < fewest; ++j) {
          const DrawnQuad& b = quads[order[j]];
          waiting += waits_[j] > 0 && sameKind(a, b);
        }
        if (waiting < fewest) best = k, fewest = waiting;
      }
      pick = best;
      open = start(quads[order[ready_[best]]]);
    }
    const uint32_t j = ready_[pick];
    ready_.erase(ready_.begin() + ptrdiff_t(pick));
    add(quads, open, order[j]);
    // Keeping ready_ sorted makes the first match the earliest in the given order. Links run only
    // from earlier to later quads, so none waits forever.
    for (uint32_t next : after_[j])
      if (--waits_[next] == 0) ready_.insert(std::lower_bound(ready_.begin(), ready_.end(), next), next);
  }
}

bool Batcher::overlaps(const std::vector<DrawnQuad>& quads, const Batch& b, const PixelBox& px) const {
  // The joined bounds may cover gaps, so a hit here still needs the check of each quad.
  if (!b.bounds.meets(px)) return false;
  for (uint32_t i : b.quads)
    if (quads[i].px.meets(px)) return true;
  return false;
}

}  // namespace eng
