// A segment's quads into batches, one draw call each. A batch holds quads of one kind (texture,
// blend, clip; a flat colour joins any page's batch through the page's white block). The quads
// are taken in the order submitted, or in any order that keeps every pair of overlapping quads
// as submitted, since any such order draws the same pixels.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/render/Blend.h"
#include "engine/render/DrawBox.h"
#include "engine/render/DrawnQuad.h"

namespace eng {

struct Batch {
  unsigned tex = 0;
  BlendFunc blend{};
  int clip = -1;
  bool page = false;
  PixelBox bounds;
  std::vector<uint32_t> quads;  // into the segment's quads, in drawing order
};

class Batcher {
 public:
  // One batch never outgrows 16-bit indices.
  static constexpr size_t kMaxQuads = 4096;
  // How far back a quad looks for its batch in the submitted order.
  static constexpr size_t kLookBack = 32;
  // `whiteUV`: where a page's white block is sampled, for flat colours drawn from a page.
  explicit Batcher(float whiteUV = 0) : whiteUV_(whiteUV) {}
  void setWhiteUV(float uv) { whiteUV_ = uv; }
  // The quads of `order` (indices into `quads`, the ones that show) into batches, in the order
  // submitted: a quad joins the latest batch that takes it when nothing recorded between them
  // overlaps it, else it starts one. `gather` false: only the batch just before is joined.
  // Flat quads that join a page's batch get the white block's coordinates.
  void inOrder(std::vector<DrawnQuad>& quads, const std::vector<uint32_t>& order, bool gather);
  // The same in an order that keeps overlapping quads as submitted and changes batch little:
  // whatever the open batch takes among the quads with nothing left to wait for, the earliest
  // first; when it takes none, a new batch for the kind with the fewest quads still waiting.
  void byOverlap(std::vector<DrawnQuad>& quads, const std::vector<uint32_t>& order);
  size_t size() const { return used_; }
  const Batch& operator[](size_t k) const { return batches_[k]; }
  void clear() { used_ = 0; }

 private:
  // Same texture, blend and clip: one batch can hold both.
  static bool sameKind(const DrawnQuad& a, const DrawnQuad& b);
  bool takes(const Batch& b, const DrawnQuad& p) const;
  bool overlaps(const std::vector<DrawnQuad>& quads, const Batch& b, const PixelBox& px) const;
  size_t start(const DrawnQuad& p);
  void add(std::vector<DrawnQuad>& quads, size_t batch, uint32_t quad);

  float whiteUV_;
  std::vector<Batch> batches_;  // the first used_ are this segment's; the rest keep their memory
  size_t used_ = 0;
  std::vector<std::vector<uint32_t>> after_;  // into order: the overlapping quads after each
  std::vector<uint32_t> waits_, ready_;
};

}  // namespace eng
