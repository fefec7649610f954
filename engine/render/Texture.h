// An image known by file name (or a canvas, or text), with what a drawing renderer keeps of
// it once uploaded.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"

namespace eng {

class DecodeJob;

// The size is read from the file header at once; the pixels are uploaded by a drawing
// renderer when first drawn.
class Texture : public Ref {
 public:
  std::string file;       // "" for render targets and text
  int width = 0, height = 0;
  unsigned glTexture = 0;  // renderer-owned handle
  unsigned glFramebuffer = 0;
  unsigned glOwner = 0;  // which GL renderer made the handles; another's handles are stale
  bool uploadFailed = false;
  bool isRenderTarget = false;
  // Placed on an atlas page: glTexture is then the page's, shared with other pictures, and
  // this is where the picture lies on it (texture coordinates, v = 0 at the page's top row).
  bool inAtlas = false;
  Rect atlasUV;
  // Every pixel of its picture is opaque (known once uploaded): drawn at full opacity with the
  // usual blend it needs no blending.
  bool opaque = false;
  // Every pixel of its picture the same colour (known once uploaded).
  bool uniform = false;
  // Where its picture is not fully transparent, two texels wider all round, in its own 0..1
  // coordinates (v = 0 at the top row); known once uploaded. Quads are drawn trimmed to it.
  Rect content{0, 0, 1, 1};
  // The largest box of it that is drawn fully opaque (empty when none), in the same
  // coordinates; known once uploaded. What an opaque quad hides behind it is not drawn.
  Rect solid{0, 0, 0, 0};
  std::vector<uint8_t> pixels;  // RGBA, top row first; used for text textures before upload
  // Its pixels being decoded ahead of the first draw (a drawing renderer's prefetch).
  std::shared_ptr<DecodeJob> decode;
  // Which upload put its pixels on the GPU (the drawing renderer's count, 0 before any).
  uint64_t uploadSerial = 0;
  uint64_t lastDrawn = 0;  // the drawing renderer's frame number when it was last submitted
  // What its picture holds of the decoded-memory budget: its pixels while they are decoded
  // and for as long as they are on the GPU.
  size_t charged = 0;
  // Memory its picture takes once decoded (RGBA).
  size_t bytes() const { return size_t(width > 0 ? width : 0) * size_t(height > 0 ? height : 0) * 4; }
  // Sets its share of the budget to `n` bytes; false (unchanged) when the budget cannot give
  // that much more.
  bool recharge(size_t n);
  // Gives its GPU handles back to the renderer in use.
  ~Texture() override;
};

}  // namespace eng
