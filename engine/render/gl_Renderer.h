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
#include "engine/render/Renderer.h"

namespace eng {

// Decodes a PNG or JPEG file (or the same bytes in memory) to straight RGBA, top row first.
// The header is checked against imageSizeAllowed (with the GPU's own side limit, 0 for none)
// before anything is decoded; false, and nothing decoded, for a picture beyond the limits,
// a broken file or one whose decoded sides differ from its header.
bool decodeImageFile(const std::string& path, int maxSide, std::vector<uint8_t>& px, int& w, int& h);
bool decodeImageBytes(const uint8_t* data, size_t len, int maxSide, std::vector<uint8_t>& px, int& w, int& h);
// decodeImageFile, then alpha premultiplied as the renderer uploads it (what a decode job runs).
bool decodeForUpload(const std::string& path, int maxSide, std::vector<uint8_t>& px, int& w, int& h);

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
  void bindTarget(const Target& t);
  void setProjection(float w, float h);
  void applyClip();
  // Handles made by another renderer (another context) mean nothing here: forget them.
  // A render target gets a fresh, empty canvas.
  void adopt(Texture* t);
  void* fontFor(const std::string& font, int size, int outline);

  unsigned id_ = 0;
  unsigned program_ = 0, vbo_ = 0, ibo_ = 0, white_ = 0;
  int locProj_ = -1, locTex_ = -1;
  int fbW_ = 0, fbH_ = 0;
  std::vector<Vertex> verts_;
  unsigned batchTex_ = 0;
  Texture* batchTexture_ = nullptr;
  BlendFunc batchBlend_{};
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

  // A page is filled shelf by shelf, left to right; a freed picture's place is not reused,
  // the page goes when its last picture does.
  struct AtlasPage {
    unsigned tex = 0;
    struct Shelf {
      int y, h, x;
    };
    std::vector<Shelf> shelves;
    int nextY = 0;
    int live = 0;
  };
  bool atlas_ = true;
  int pageSize_ = 0;
  std::vector<AtlasPage> pages_;
  bool placeInAtlas(Texture* t, const uint8_t* px, int w, int h);
  void releaseFromAtlas(Texture* t);
  AtlasPage* pageOf(unsigned tex);
  bool outsideView(const Quad& q) const;
  static bool leavesNoMark(const Quad& q, BlendFunc blend);
  double visibleArea(const Quad& q) const;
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
