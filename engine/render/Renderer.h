// What nodes draw through: quads with a texture (or a flat colour) and a blend mode, clips,
// text and render targets. It knows nothing of the scene that draws through it.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/render/Blend.h"
#include "engine/render/Quad.h"
#include "engine/render/Texture.h"

namespace eng {

class Renderer {
 public:
  virtual ~Renderer() = default;
  // The renderer frames are drawn with: textures give their GPU handles back to it and the
  // texture cache decodes ahead through it. A renderer that draws nothing until one is set.
  static Renderer& current();
  // The caller keeps `r` alive while it is current; nullptr sets the one that draws nothing.
  static void setCurrent(Renderer* r);

  virtual bool draws() const { return false; }
  // The coordinate space the screen is drawn in (the design size, in points).
  virtual void setViewSize(Size s) { (void)s; }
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
  // Every pixel written last frame (clears, and quads drawn into canvases too) over the
  // screen's pixels.
  virtual float shadedLastFrame() const { return 0; }
  // On by default: a clear is left out where the quads drawn after it paint over every pixel
  // with opaque ones. Off clears at once, always (for measuring what it saves).
  virtual void setClearSkip(bool on) { (void)on; }
  // On by default: layers are cut around large opaque boards over them, and opaque pictures
  // hide every pixel whose centre they cover. Off culls as before (for measuring).
  virtual void setLayerCuts(bool on) { (void)on; }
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
  // Whether uploadDecoded would first make an atlas page's texture for this picture (on
  // some devices the dearest part of an upload).
  virtual bool uploadMakesPage(const Texture* t) const { (void)t; return false; }
  // Makes a page's texture now, at a moment that has the time, for the next picture that
  // needs a new page (at most one waits).
  virtual void makeSparePage() {}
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
  // Between these the quads submitted are not drawn: endProbe gives what they would draw as a
  // fingerprint, equal for two probes only when they would draw the same pixels (0 when that
  // cannot be told: a picture not on the GPU yet, a canvas, which changes under its quads),
  // and each quad's own in `quads`. What is drawn once and kept is drawn again only where
  // its quads change.
  struct ProbedQuad {
    uint64_t key = 0;  // equal for two quads that draw the same pixels
    Rect box;          // what it may touch, in the view's points (within its clip)
  };
  virtual void beginProbe() {}
  virtual uint64_t endProbe(std::vector<ProbedQuad>* quads = nullptr) {
    if (quads) quads->clear();
    return 0;
  }
  // The whole frame (window size) as RGBA rows top to bottom.
  virtual std::vector<uint8_t> readFrame(int& w, int& h) { w = h = 0; return {}; }
};

}  // namespace eng
