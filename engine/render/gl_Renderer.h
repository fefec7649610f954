// The GLES2 renderer: quads batched by texture and blend function, images uploaded on first
// draw, text through SDL_ttf, render targets as framebuffer objects.
#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "engine/render/Decode.h"
#include "engine/render/ImageDecode.h"
#include "engine/render/Renderer.h"

namespace eng {

// decodeImageFile with the picture's shape, then alpha premultiplied as the renderer uploads it
// (what a decode job runs).
bool decodeForUpload(const std::string& path, int maxSide, std::vector<uint8_t>& px, int& w, int& h,
                     PictureShape& shape);
// Where an RGBA picture (top row first) is clear, opaque, or neither.
PictureShape pictureShape(const uint8_t* px, int w, int h);

class GLRenderer : public Renderer {
 public:
  // fbWidth x fbHeight: the window framebuffer in pixels. The current GL context must be live.
  GLRenderer(int fbWidth, int fbHeight);
  ~GLRenderer() override;
  bool ok() const { return program_ != 0; }
  void setFramebufferSize(int w, int h);

  bool draws() const override { return ok(); }
  void beginFrame() override;
  void endFrame() override;
  void submit(Texture* tex, const Quad& q, BlendFunc blend) override;
  void flush() override;
  unsigned drawCallsLastFrame() const override { return lastDrawCalls_; }
  unsigned drawCallsSoFar() const { return drawCalls_; }
  // Quads left out last frame because nothing of them could be seen (outside the view, fully
  // transparent, or squashed flat).
  unsigned culledLastFrame() const override { return lastCulled_; }
  float overdrawLastFrame() const override { return lastOverdraw_; }
  // On by default; off draws every quad (for measuring what culling saves).
  void setCulling(bool on) override { culling_ = on; }
  void prefetch(Texture* t) override;
  void setPrefetch(bool on) override { prefetch_ = on; }
  bool uploadDecoded(Texture* t) override;
  void setAtlas(bool on) override { atlas_ = on; }
  // Atlas pages in use.
  size_t atlasPages() const { return pages_.size(); }
  // Decode jobs no worker has picked up yet.
  size_t decodesWaiting() const { return pool_ ? pool_->waiting() : 0; }
  void pushClip(const Rect& designRect) override;
  void popClip() override;
  RefPtr<Texture> makeText(const std::string& text, const std::string& font, float size, Color3 outline,
                           int outlineWidth) override;
  bool createTarget(Texture* t, int w, int h) override;
  void beginTarget(Texture* t, bool clear, Color4F c) override;
  void endTarget() override;
  std::vector<uint8_t> readTarget(Texture* t) override;
  void releaseTexture(Texture* t) override;
  std::vector<uint8_t> readFrame(int& w, int& h) override;

  // Uploads the texture's pixels now (normally done on first draw). False when it cannot.
  bool upload(Texture* t);

 private:
  struct Target {
    unsigned fbo;
    int w, h;          // viewport in pixels
    float vw, vh;      // the coordinate space drawn in (design points or canvas pixels)
  };
  // An axis-aligned box in the drawn space.
  struct Box {
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool empty() const { return !(x0 < x1 && y0 < y1); }
    float area() const { return empty() ? 0.f : (x1 - x0) * (y1 - y0); }
    bool holds(const Box& o) const { return !empty() && x0 <= o.x0 && y0 <= o.y0 && x1 >= o.x1 && y1 >= o.y1; }
    Box within(const Box& o) const {
      return {x0 > o.x0 ? x0 : o.x0, y0 > o.y0 ? y0 : o.y0, x1 < o.x1 ? x1 : o.x1, y1 < o.y1 ? y1 : o.y1};
    }
    Box within(const Rect& r) const { return within(Box{r.minX(), r.minY(), r.maxX(), r.maxY()}); }
  };
  // Pixels of the target by index, both ends included: what a quad can touch, or what it
  // paints over entirely.
  struct Pix {
    int x0 = 0, y0 = 0, x1 = -1, y1 = -1;
    bool empty() const { return x0 > x1 || y0 > y1; }
    long area() const { return empty() ? 0 : long(x1 - x0 + 1) * long(y1 - y0 + 1); }
    bool holds(const Pix& o) const { return !empty() && x0 <= o.x0 && y0 <= o.y0 && x1 >= o.x1 && y1 >= o.y1; }
    bool meets(const Pix& o) const { return x0 <= o.x1 && o.x0 <= x1 && y0 <= o.y1 && o.y0 <= y1; }
    Pix joined(const Pix& o) const {
      return {x0 < o.x0 ? x0 : o.x0, y0 < o.y0 ? y0 : o.y0, x1 > o.x1 ? x1 : o.x1, y1 > o.y1 ? y1 : o.y1};
    }
  };
  // A quad recorded for the draw: what is drawn of a frame is known before any of it goes to
  // GL, so quads hidden behind opaque ones are left out and batches gather across pictures.
  struct Pending {
    Quad q;             // as drawn: cut, and in page coordinates
    unsigned tex = 0;   // the GL texture (a page, a picture's own, or the white texel); 0 when hidden
    BlendFunc blend{};
    int clip = -1;      // into segClips_; -1 unclipped
    bool flat = false;  // a flat colour: drawn from any page's white block
    bool upright = false;
    Box box;            // its bounds within the clip and the view
    Pix px;             // the pixels it can touch
    Pix solid;          // the pixels it paints over whatever was there; empty for none
  };
  struct Batch {
    unsigned tex = 0;
    BlendFunc blend{};
    int clip = -1;
    bool page = false;
    Pix bounds;
    std::vector<uint32_t> quads;  // into pending_
  };
  static Box boundsOf(const Quad& q);
  // Pixels whose centres lie in the box (what a quad over it may touch), and those at least
  // half a pixel inside it (what a quad over it surely writes).
  Pix touched(const Box& b) const;
  Pix inside(const Box& b) const;
  // True when the quad is entirely under the solid boxes; cuts what they hide off its ends.
  bool hideBehind(Pending& p) const;
  void addSolid(const Pix& box);
  bool overlaps(const Batch& b, const Pix& px) const;
  // Same texture, blend and clip: one batch can hold both.
  static bool sameKind(const Pending& a, const Pending& b);
  bool takes(const Batch& b, const Pending& p) const;
  size_t startBatch(const Pending& p);
  void addToBatch(size_t batch, uint32_t quad);
  // The recorded quads that show (order_) into batches: in the order submitted, or in any
  // order that keeps overlapping quads as submitted.
  void batchInOrder();
  void batchByOverlap();
  int clipIndex();
  void applyScissor(int clip);
  void bindTarget(const Target& t);
  void setProjection(float w, float h);
  // Handles made by another renderer (another context) mean nothing here: forget them.
  // A render target gets a fresh, empty canvas.
  void adopt(Texture* t);
  void* fontFor(const std::string& font, int size, int outline);

  unsigned id_ = 0;
  unsigned program_ = 0, vbo_ = 0, ibo_ = 0, white_ = 0;
  int locProj_ = -1, locTex_ = -1;
  int fbW_ = 0, fbH_ = 0;
  std::vector<Vertex> verts_;
  std::vector<Pending> pending_;
  std::vector<Rect> segClips_;  // the clips pending quads were recorded under
  std::vector<Pix> solids_;
  std::vector<Batch> batches_;
  size_t usedBatches_ = 0;
  std::vector<uint32_t> order_;                // into pending_: the quads that show
  std::vector<std::vector<uint32_t>> after_;  // into order_: the overlapping quads after each
  std::vector<uint32_t> waits_, ready_;
  bool scissorKnown_ = false;
  int scissor_ = -1;
  bool blendSet_ = false;
  BlendFunc currentBlend_{};
  unsigned drawCalls_ = 0, lastDrawCalls_ = 0;
  unsigned culled_ = 0, lastCulled_ = 0;
  double covered_ = 0;  // design points drawn to the screen this frame
  float lastOverdraw_ = 0;
  bool culling_ = true;
  bool prefetch_ = true;
  int maxSide_ = 0;  // GL_MAX_TEXTURE_SIZE
  std::unique_ptr<DecodePool> pool_;

  // A page is filled bottom-up along its skyline (the top edge of what is placed, column by
  // column), each picture where it rises least, so short pictures fill in beside tall ones; a
  // freed picture's place is not reused, the page goes when its last picture does.
  struct AtlasPage {
    unsigned tex = 0;
    struct Span {
      int x, y, w;  // from x, w texels wide, the page is taken up to row y
    };
    std::vector<Span> sky;
    int live = 0;
    // Where a w x h block goes (false when it does not fit), and taking it.
    bool find(int w, int h, int size, int& x, int& y) const;
    void take(int x, int y, int w, int h);
  };
  bool atlas_ = true;
  int pageSize_ = 0;
  std::vector<AtlasPage> pages_;
  bool placeInAtlas(Texture* t, const uint8_t* px, int w, int h);
  void releaseFromAtlas(Texture* t);
  AtlasPage* pageOf(unsigned tex);
  bool outsideView(const Quad& q) const;
  // The clip in force, or the whole of what is drawn into, in the drawn space.
  Rect viewRect() const;
  // Pixels of the target to a point of the drawn space.
  Vec2 pixelsPerPoint() const;
  static bool leavesNoMark(const Quad& q, BlendFunc blend);
  static bool isFull(const Rect& r);
  static bool coversNothing(const Quad& q);
  std::vector<Target> targets_;
  std::vector<Rect> clips_;  // in the drawn space of the current target, already intersected
  std::vector<std::vector<Rect>> savedClips_;  // a canvas starts unclipped; the outer clips come back after
  Target current_{};
  std::map<std::tuple<std::string, int, int>, void*> fonts_;
  bool ttfInited_ = false;
};

}  // namespace eng
