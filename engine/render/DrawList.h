// What a frame draws, recorded before any of it goes to the GPU: the quads of a segment (up to
// a render target's start or end, a read, a texture's release, or the frame's end), the clips
// they were recorded under, and the space drawn into. When a segment is drawn, quads hidden
// behind opaque ones are left out or cut back and the rest are put in batches. Nothing here
// knows the GPU: a back end draws the batches.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/render/Batcher.h"
#include "engine/render/Blend.h"
#include "engine/render/DrawBox.h"
#include "engine/render/DrawnQuad.h"
#include "engine/render/Occlusion.h"
#include "engine/render/Quad.h"

namespace eng {

class Texture;

class DrawList {
 public:
  // Quads recorded before they are drawn anyway.
  static constexpr size_t kMaxPending = 4 * Batcher::kMaxQuads;
  // Up to this many quads drawn at once are put in the order that gathers batches best; more (a
  // big particle system) go in the order submitted.
  static constexpr size_t kMaxOrdered = 512;
  // A picture of more than one colour is cut only when it is a layer over half the screen or
  // more, around a hole of at least this share of the screen (1 / N), into at most this many
  // pieces (each a draw call).
  static constexpr long kScissorHoleShare = 8;
  static constexpr size_t kMaxScissoredPieces = 4;

  // What is drawn into: the back end's handle of it (0 the screen), its size in pixels and the
  // coordinate space drawn in (design points, or a canvas's pixels).
  struct Space {
    Space() = default;
    Space(unsigned target, int w, int h, float vw, float vh) : target(target), w(w), h(h), vw(vw), vh(vh) {}
    unsigned target = 0;
    int w = 0, h = 0;
    float vw = 0, vh = 0;
    // A clear asked for and not done yet: it waits for the first segment drawn, which may
    // paint over every pixel with opaque quads and make it needless.
    bool clearDue = false;
    Color4F clear{};
    // Every pixel holds full alpha: painted over by opaque quads, and nothing drawn since that
    // lowers alpha.
    bool opaque = false;
    // The pixels quads have touched since it was cleared (a canvas: beyond them it is clear).
    PixelBox drawn;
  };

  // On by default; off records every quad as submitted, none left out, cut or reordered (for
  // measuring what the savings bring).
  void setCulling(bool on) { culling_ = on; }
  bool culling() const { return culling_; }
  // On by default, with culling: layers cut around large boards, opaque pictures hiding every
  // pixel whose centre they cover, solid boxes that meet exactly joined. Off leaves culling as
  // it was before them (for measuring what they bring).
  void setLayerCuts(bool on) { layerCuts_ = on; }
  bool layerCuts() const { return layerCuts_; }
  // Where a page's white block is sampled (flat colours drawn in a page's batch).
  void setWhiteUV(float uv) { batcher_.setWhiteUV(uv); }

  // A frame starts on `screen`: nothing recorded, no clip, no target, counters at zero.
  void beginFrame(const Space& screen);
  // Back on `screen` at once, the clips and targets dropped (the target drawn into is gone);
  // a clear of the screen still due stays due.
  void resetSpace(const Space& screen);
  // Drawing goes into `s`, unclipped; leaveSpace comes back to what was drawn into before, its
  // clips with it. False when no space was entered.
  void enterSpace(const Space& s);
  bool leaveSpace();
  const Space& space() const { return space_; }
  Space& space() { return space_; }
  bool inTarget() const { return !saved_.empty(); }
  // The space's size only (the view size changed between frames).
  void setSpaceView(float vw, float vh);

  // Clip what follows to a rectangle of the drawn space; nested clips intersect.
  void pushClip(const Rect& r);
  void popClip();
  // What can be seen: the clip in force, or the whole of what is drawn into.
  Rect view() const;
  // Pixels of the target to a point of the drawn space.
  Vec2 pixelsPerPoint() const;

  // False when the quad leaves no mark (outside the view, fully transparent under a blend that
  // keeps what is behind, or squashed flat): counted as culled. Always true with culling off.
  bool shows(const Quad& q, BlendFunc blend);
  // The same, counting nothing.
  bool wouldShow(const Quad& q, BlendFunc blend) const;
  // Records a quad of `tex` (nullptr: a flat colour) whose uploaded GPU texture is `id`.
  void record(const Texture* tex, unsigned id, const Quad& q, BlendFunc blend);
  bool empty() const { return quads_.empty(); }
  bool full() const { return quads_.size() >= kMaxPending; }

  // The segment's quads that show into batches (hidden ones left out, partly hidden ones cut).
  void finish();
  // After finish: the segment's opaque quads paint over every pixel of what is drawn into,
  // so what was there before (a clear) cannot show.
  bool coversSpace() const;
  // After finish: every quad the segment draws keeps full alpha where it was.
  bool keepsAlpha() const;
  const std::vector<DrawnQuad>& quads() const { return quads_; }
  const Batcher& batches() const { return batcher_; }
  // The clips the segment's quads refer to (DrawnQuad::clip).
  const std::vector<Rect>& segmentClips() const { return segClips_; }
  // The segment is drawn: a new one starts (the clips in force stay for what follows).
  void endSegment();

  // Since the frame began: quads left out, the area drawn to the screen in its points, and the
  // pixels the drawn quads span in whatever they were drawn into.
  unsigned culled() const { return culled_; }
  double covered() const { return covered_; }
  double shaded() const { return shaded_; }

 private:
  int clipIndex();
  // A piece of a quad drawn as the whole quad under a clip to the piece's pixels.
  void scissorTo(DrawnQuad& piece, const DrawnQuad& whole, Vec2 scale);

  bool culling_ = true;
  bool layerCuts_ = true;
  Space space_;
  std::vector<Rect> clips_;  // in the current space, already intersected
  struct Saved {
    Space space;
    std::vector<Rect> clips;  // a canvas starts unclipped; the outer clips come back after
  };
  std::vector<Saved> saved_;
  std::vector<DrawnQuad> quads_;
  std::vector<Rect> segClips_;  // the clips recorded quads were recorded under
  std::vector<uint32_t> order_;  // into quads_: the quads that show
  std::vector<DrawnQuad> pieces_;   // cut from quads with a hole in them, beyond the first piece
  std::vector<uint32_t> pieceOf_;    // the quad each of those was cut from
  std::vector<uint32_t> pieceOrder_;
  Occlusion occlusion_;
  Batcher batcher_;
  unsigned culled_ = 0;
  double covered_ = 0;
  double shaded_ = 0;
};

}  // namespace eng
