// What nodes draw through. The null renderer ignores everything (tests, headless logic);
// the GLES2 renderer batches quads with the same texture and blend function.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/scene/Sprite.h"

namespace eng {

class DecodeJob;

// An image known by file name. The size is read from the file header at once; the pixels
// are uploaded by a drawing renderer when first drawn.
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
  // Where its picture is not fully transparent, two texels wider all round, in its own 0..1
  // coordinates (v = 0 at the top row); known once uploaded. Quads are drawn trimmed to it.
  Rect content{0, 0, 1, 1};
  // The largest box of it that is drawn fully opaque (empty when none), in the same
  // coordinates; known once uploaded. What an opaque quad hides behind it is not drawn.
  Rect solid{0, 0, 0, 0};
  std::vector<uint8_t> pixels;  // RGBA, top row first; used for text textures before upload
  // Its pixels being decoded ahead of the first draw (a drawing renderer's prefetch).
  std::shared_ptr<DecodeJob> decode;
  uint64_t lastDrawn = 0;  // the drawing renderer's frame number when it was last submitted
  // Memory its picture takes once decoded (RGBA).
  size_t bytes() const { return size_t(width > 0 ? width : 0) * size_t(height > 0 ? height : 0) * 4; }
  ~Texture() override;
};

// Looks image files up in the asset paths; a missing or non-image file gives nullptr.
class TextureCache {
 public:
  static TextureCache& instance();
  Texture* load(const std::string& file);
  // Releases cached textures that nothing but the cache holds.
  void dropUnused();
  // The same, but keeps the most recently drawn of them that were decoded or uploaded, up to
  // the keep budget in bytes: going back to a scene (the room) then costs no decoding.
  void trimUnused();
  void setKeepBudget(size_t bytes) { keepBudget_ = bytes; }
  size_t keepBudget() const { return keepBudget_; }
  // What the kept textures that nothing uses take, in bytes.
  size_t keptBytes() const;
  void clear();
  // Asks for these pictures to go on the GPU before their first draw, after those asked for
  // before (a name already waiting keeps its place).
  void uploadSoon(const std::vector<std::string>& files);
  // Uploads the pictures asked for whose decode ahead has finished, in the order asked, until
  // `budgetMs` is spent (the upload that crosses it finishes; one always goes when any is
  // ready, so a big picture is not put off for ever). One still decoding waits for a later
  // call; one drawn or gone meanwhile is let go. A budget of 0 uploads nothing. The number
  // uploaded.
  int uploadAhead(Renderer& r, double budgetMs);
  // Forgets the GPU handles of cached textures whose renderer (and GL context) is gone, so a
  // later renderer uploads them afresh instead of binding or deleting ids it never made.
  void forgetUploads();
  // Gives every cached picture's GPU handles back to the renderer; each uploads again on its
  // next draw (decoded afresh).
  void releaseUploads();
  size_t size() const;
  bool contains(const std::string& file) const;

 private:
  struct Impl;
  Impl* impl_ = nullptr;
  size_t keepBudget_;
  TextureCache();
};

// The largest picture we decode: a side no phone's GPU refuses and a decoded size that fits
// any device's memory. A header claiming more is treated as a missing picture, before any
// pixel is decoded (a small file can claim sides that would take gigabytes).
constexpr int64_t kMaxImageSide = 8192;
constexpr int64_t kMaxImageBytes = int64_t(128) << 20;  // RGBA, 4 bytes a pixel
// Within both limits, and within `maxSide` when the renderer knows its own (0: no extra limit).
bool imageSizeAllowed(int64_t w, int64_t h, int64_t maxSide = 0);

enum class ImageFormat { None, Png, Jpeg };
// The format its signature gives a picture's bytes (a whole file, or its start) and the sides
// its header gives; None for anything else, or for sides beyond imageSizeAllowed.
ImageFormat readImageHeader(const uint8_t* data, size_t len, int& w, int& h);

// Reads width and height from a PNG or JPEG header. False when it is neither, or when the
// sides are beyond imageSizeAllowed.
bool readImageSize(const std::string& path, int& w, int& h);
// The same over bytes in memory (a header, or a whole file).
bool readImageSize(const uint8_t* data, size_t len, int& w, int& h);

struct Vertex {
  float x, y;
  float u, v;
  uint8_t r, g, b, a;
};
// Corners in the order bottom-left, bottom-right, top-left, top-right.
struct Quad {
  Vertex v[4];
};

// Builds the quad for a texture's full rectangle under `world`, with flips and colour.
Quad makeQuad(const Affine& world, float w, float h, Color3 color, int opacity, bool flipX, bool flipY,
              Rect uv = Rect(0, 0, 1, 1));

class Renderer {
 public:
  virtual ~Renderer() = default;
  virtual bool draws() const { return false; }
  virtual void beginFrame() {}
  virtual void endFrame() {}
  // tex == nullptr draws a flat colour quad.
  virtual void submit(Texture* tex, const Quad& q, BlendFunc blend) { (void)tex; (void)q; (void)blend; }
  virtual void flush() {}
  virtual unsigned drawCallsLastFrame() const { return 0; }
  virtual unsigned culledLastFrame() const { return 0; }
  // What the quads drawn to the screen last frame covered, over the screen's area: how many
  // times over each pixel was drawn on average.
  virtual float overdrawLastFrame() const { return 0; }
  virtual void setCulling(bool on) { (void)on; }
  // A texture just loaded by file name: a drawing renderer may start decoding it now, off the
  // main thread, so its first draw only uploads.
  virtual void prefetch(Texture* t) { (void)t; }
  // On by default; off decodes each picture on its first draw (for measuring what it saves).
  virtual void setPrefetch(bool on) { (void)on; }
  // A picture whose decode ahead has finished, put on the GPU now instead of at its first
  // draw. False when there was nothing to upload (not decoded ahead, still decoding, already
  // up) or it could not be.
  virtual bool uploadDecoded(Texture* t) { (void)t; return false; }
  // Pictures packed onto shared atlas pages as they upload, so quads of different pictures
  // batch. On by default; off gives each picture a texture of its own (for measuring).
  virtual void setAtlas(bool on) { (void)on; }
  // Clip what follows to a design-space rectangle (scroll views); nested clips intersect.
  virtual void pushClip(const Rect& designRect) { (void)designRect; }
  virtual void popClip() {}
  // Text: fills tex->pixels/width/height (or leaves it empty without fonts).
  virtual RefPtr<Texture> makeText(const std::string& text, const std::string& font, float size,
                                   Color3 outline, int outlineWidth) {
    (void)text; (void)font; (void)size; (void)outline; (void)outlineWidth;
    return {};
  }
  // Render targets.
  virtual bool createTarget(Texture* t, int w, int h) { (void)t; (void)w; (void)h; return false; }
  virtual void beginTarget(Texture* t, bool clear, Color4F c) { (void)t; (void)clear; (void)c; }
  virtual void endTarget() {}
  virtual std::vector<uint8_t> readTarget(Texture* t) { (void)t; return {}; }
  virtual void releaseTexture(Texture* t) { (void)t; }
  // The whole frame (window size) as RGBA rows top to bottom.
  virtual std::vector<uint8_t> readFrame(int& w, int& h) { w = h = 0; return {}; }
};

class NullRenderer : public Renderer {};

}  // namespace eng
