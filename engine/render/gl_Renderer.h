// The GLES2 back end: what a frame records (DrawList: occlusion, batching) drawn with GL state,
// one shader, one vertex buffer; pictures uploaded on first draw or ahead, onto atlas pages or
// textures of their own; text through SDL_ttf; render targets as framebuffer objects.
#pragma once
#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "engine/render/AtlasPacker.h"
#include "engine/render/Decode.h"
#include "engine/render/DrawList.h"
#include "engine/render/Renderer.h"

namespace eng {

class GLRenderer : public Renderer {
 public:
  // fbWidth x fbHeight: the window framebuffer in pixels. The current GL context must be live.
  GLRenderer(int fbWidth, int fbHeight);
  ~GLRenderer() override;
  bool ok() const { return program_ != 0; }
  void setFramebufferSize(int w, int h);

  bool draws() const override { return ok(); }
  void setViewSize(Size s) override;
  void beginFrame() override;
  void endFrame() override;
  void submit(Texture* tex, const Quad& q, BlendFunc blend) override;
  void flush() override;
  unsigned drawCallsLastFrame() const override { return lastDrawCalls_; }
  unsigned drawCallsSoFar() const { return drawCalls_; }
  // Quads left out last frame because nothing of them could be seen (outside the view, fully
  // transparent, squashed flat, or hidden behind opaque ones).
  unsigned culledLastFrame() const override { return lastCulled_; }
  float overdrawLastFrame() const override { return lastOverdraw_; }
  float shadedLastFrame() const override { return lastShaded_; }
  void setClearSkip(bool on) override { clearSkip_ = on; }
  void setLayerCuts(bool on) override { list_.setLayerCuts(on); }
  // On by default; off draws every quad (for measuring what culling saves).
  void setCulling(bool on) override { list_.setCulling(on); }
  void prefetch(Texture* t) override;
  void setPrefetch(bool on) override { prefetch_ = on; }
  bool uploadDecoded(Texture* t) override;
  bool uploadMakesPage(const Texture* t) const override;
  void makeSparePage() override;
  bool hasSparePage() const { return spare_ != 0; }
  // How long a frame may wait in all for pictures still decoding (0, the window's: never; a
  // picture is drawn from the first frame after its decode). Headless pictures wait, so
  // that a screenshot shows every picture of its frame on any machine.
  void setDecodeWait(std::chrono::steady_clock::duration d) { decodeWait_ = d; }
  // What a frame may wait in all for the pictures it draws into canvases, window included.
  static constexpr std::chrono::steady_clock::duration kCanvasDecodeWait = std::chrono::seconds(5);
  void setAtlas(bool on) override { atlas_ = on; }
  // Atlas pages in use (holding a picture).
  size_t atlasPages() const;
  // On by default: the place of a picture that goes is taken again, by the same picture
  // coming back or, once no page's skyline has room, by another (off: a page's space is used
  // once, and the page is forgotten with its last picture).
  void setAtlasReuse(bool on) { atlasReuse_ = on; }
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
  void beginProbe() override;
  uint64_t endProbe(std::vector<ProbedQuad>* quads = nullptr) override;
  std::vector<uint8_t> readFrame(int& w, int& h) override;

  // Uploads the texture's pixels now (normally done on first draw). False when it cannot.
  bool upload(Texture* t);

 private:
  // The window framebuffer in the view's coordinate space.
  DrawList::Space screen() const { return {0, fbW_, fbH_, view_.width, view_.height}; }
  void applyScissor(int clip);
  // A clear of what is drawn into, done when its first segment is drawn (and left out when
  // that segment paints over every pixel), or when it is left with nothing drawn.
  void askClear(Color4F c);
  void clearNow();
  void applyBlend(BlendFunc b);
  void bindTarget(const DrawList::Space& t);
  void setProjection(float w, float h);
  // Handles made by another renderer (another context) mean nothing here: forget them.
  // A render target gets a fresh, empty canvas.
  void adopt(Texture* t);
  // The font file at a size and outline, opened once (sdl_Text.cpp, or web_Text.cpp).
  void* fontFor(const std::string& font, int size, int outline);
  void closeFonts();

  unsigned id_ = 0;
  unsigned program_ = 0, vbo_ = 0, ibo_ = 0, white_ = 0;
  int locProj_ = -1, locTex_ = -1;
  int fbW_ = 0, fbH_ = 0;
  Size view_;
  DrawList list_;
  std::vector<Vertex> verts_;
  bool scissorKnown_ = false;
  int scissor_ = -1;
  bool blendSet_ = false;
  BlendFunc currentBlend_{};
  unsigned drawCalls_ = 0, lastDrawCalls_ = 0;
  unsigned lastCulled_ = 0;
  float lastOverdraw_ = 0;
  float lastShaded_ = 0;
  double cleared_ = 0;  // pixels cleared this frame
  bool clearSkip_ = true;
  // A probe under way: what is submitted is folded into probeHash_, not drawn.
  bool probing_ = false;
  bool probeSure_ = false;
  uint64_t probeHash_ = 0;
  uint64_t clipKey_ = 0;  // the clips in force while probing
  std::vector<uint64_t> probeClips_;
  std::vector<ProbedQuad> probed_;
  uint64_t uploads_ = 0;
  void probeMix(const void* data, size_t n);
  std::vector<Texture*> targets_;  // the canvases drawn into, innermost last
  bool prefetch_ = true;
  int maxSide_ = 0;  // GL_MAX_TEXTURE_SIZE
  std::unique_ptr<DecodePool> pool_;
  std::chrono::steady_clock::duration decodeWait_{0};
  std::optional<std::chrono::steady_clock::time_point> decodeDeadline_;

  // A page's texture goes when its last picture does.
  struct AtlasPage {
    unsigned tex = 0;
    AtlasPacker packer;
    int live = 0;
  };
  bool atlas_ = true;
  bool atlasReuse_ = true;
  int pageSize_ = 0;
  std::vector<AtlasPage> pages_;
  // Where each picture that went lay (page index, place with gutter).
  struct Spot {
    size_t page;
    int x, y, w, h;
  };
  std::unordered_map<std::string, Spot> spots_;
  // A page's texture holding no picture, taken by the next page that needs one: made ahead,
  // or kept from a page whose last picture went. What it may still hold of old pictures is
  // never sampled (each picture's place is written whole, its gutter included).
  unsigned spare_ = 0;
  unsigned makePageTexture();
  bool placeInAtlas(Texture* t, const uint8_t* px, int w, int h);
  void releaseFromAtlas(Texture* t);
  AtlasPage* pageOf(unsigned tex);
  std::map<std::tuple<std::string, int, int>, void*> fonts_;
  bool ttfInited_ = false;
};

}  // namespace eng
