#include "engine/render/DrawList.h"

#include <algorithm>
#include <cmath>

#include "engine/render/QuadCut.h"
#include "engine/render/Texture.h"

namespace eng {

namespace {
// Content is premultiplied, so a "source alpha" factor is already in the colour.
BlendFunc effectiveBlend(BlendFunc b) {
  if (b.src == BlendFunc::kSrcAlpha) b.src = BlendFunc::kOne;
  return b;
}
}  // namespace

void DrawList::beginFrame(const Space& screen) {
  quads_.clear();
  segClips_.clear();
  resetSpace(screen);
  culled_ = 0;
  covered_ = 0;
  shaded_ = 0;
}

void DrawList::resetSpace(const Space& screen) {
  const Space& was = saved_.empty() ? space_ : saved_.front().space;
  const bool due = was.target == screen.target && was.clearDue;
  const Color4F clear = was.clear;
  saved_.clear();
  clips_.clear();
  space_ = screen;
  if (due) {
    space_.clearDue = true;
    space_.clear = clear;
  }
}

void DrawList::enterSpace(const Space& s) {
  saved_.push_back({space_, std::move(clips_)});
  clips_.clear();
  space_ = s;
}

bool DrawList::leaveSpace() {
  if (saved_.empty()) return false;
  space_ = saved_.back().space;
  clips_ = std::move(saved_.back().clips);
  saved_.pop_back();
  return true;
}

void DrawList::setSpaceView(float vw, float vh) {
  space_.vw = vw;
  space_.vh = vh;
}

void DrawList::pushClip(const Rect& designRect) {
  // Recorded with each quad: quads under different clips may still share an upload.
  Rect r = designRect;
  if (!clips_.empty()) {
    const Rect& o = clips_.back();
    float x0 = std::max(r.minX(), o.minX()), y0 = std::max(r.minY(), o.minY());
    float x1 = std::min(r.maxX(), o.maxX()), y1 = std::min(r.maxY(), o.maxY());
    r = Rect(x0, y0, std::max(0.f, x1 - x0), std::max(0.f, y1 - y0));
  }
  clips_.push_back(r);
}

void DrawList::popClip() {
  if (!clips_.empty()) clips_.pop_back();
}

Rect DrawList::view() const {
  return clips_.empty() ? Rect(0, 0, space_.vw, space_.vh) : clips_.back();
}

Vec2 DrawList::pixelsPerPoint() const {
  return {space_.vw > 0 ? float(space_.w) / space_.vw : 1.f, space_.vh > 0 ? float(space_.h) / space_.vh : 1.f};
}

int DrawList::clipIndex() {
  if (clips_.empty()) return -1;
  const Rect& c = clips_.back();
  if (!segClips_.empty()) {
    const Rect& l = segClips_.back();
    if (l.origin == c.origin && l.size == c.size) return int(segClips_.size()) - 1;
  }
  segClips_.push_back(c);
  return int(segClips_.size()) - 1;
}

bool DrawList::shows(const Quad& q, BlendFunc blend) {
  if (wouldShow(q, blend)) return true;
  ++culled_;
  return false;
}

bool DrawList::wouldShow(const Quad& q, BlendFunc blend) const {
  if (!culling_) return true;
  // Off the screen or outside the clipping view: not drawn, not even uploaded yet (its
  // node's actions still run; only the picture is skipped).
  const Rect v = view();
  const DrawBox b = DrawBox::of(q);
  const bool outside = b.x1 <= v.minX() || b.x0 >= v.maxX() || b.y1 <= v.minY() || b.y0 >= v.maxY() ||
                       v.size.width <= 0 || v.size.height <= 0;
  return !(outside || leavesNoMark(q, blend) || coversNothing(q));
}

void DrawList::record(const Texture* tex, unsigned id, const Quad& q, BlendFunc blend) {
  const Quad* quad = &q;
  Quad trimmed;
  // A canvas is cut to what was drawn into it only with the layer cuts (for measuring).
  if (tex && culling_ && !isFull(tex->content) && keepsWhatIsBehindClear(blend) && (layerCuts_ || !tex->isRenderTarget)) {
    // Clear texels leave no mark under these blends: what lies outside the content box is
    // not drawn at all.
    if (!trimToContent(q, tex->content, trimmed)) {
      ++culled_;
      return;
    }
    quad = &trimmed;
  }
  BlendFunc b = effectiveBlend(blend);
  const bool fullAlpha = q.v[0].a == 255 && q.v[1].a == 255 && q.v[2].a == 255 && q.v[3].a == 255;
  const Rect v = view();
  const DrawBox box = DrawBox::of(*quad).within(v);
  // Source alpha 1 makes "one, one minus source alpha" write the source as it is, so an opaque
  // picture needs no blending. On a page that makes a batch of its own: worth it for a
  // background, not for a small picture that would split its page's batch.
  if (tex && tex->opaque && b == BlendFunc::premultiplied() && fullAlpha &&
      (!tex->inAtlas || box.area() * 4 >= v.size.width * v.size.height))
    b = BlendFunc::none();

  DrawnQuad p;
  p.q = *quad;
  p.tex = id;
  p.blend = b;
  p.clip = clipIndex();
  p.flat = !tex;
  p.page = tex && tex->inAtlas;
  p.upright = isUpright(*quad);
  p.uniform = !tex || tex->uniform;
  // Alpha after = source alpha x its factor + 1 x the destination factor: 1 when that factor
  // is one, or "one minus source alpha" with a source factor of one; written as it is without
  // blending, so 1 only from a picture opaque throughout (or a flat colour) at full alpha.
  p.keepsAlpha = b.dst == BlendFunc::kOne || (b.src == BlendFunc::kOne && b.dst == BlendFunc::kOneMinusSrcAlpha) ||
                 (b == BlendFunc::none() && fullAlpha && (!tex || tex->opaque));
  p.box = box;
  const Vec2 scale = pixelsPerPoint();
  p.px = PixelBox::touched(p.box, scale);
  // What it paints over whatever was there: where an upright quad at full alpha under a blend
  // that writes the source as it is samples only opaque texels (or is a flat colour).
  if (culling_ && p.upright && fullAlpha && (b == BlendFunc::none() || b == BlendFunc::premultiplied()) &&
      (!tex || (tex->solid.size.width > 0 && tex->solid.size.height > 0))) {
    DrawBox solid = p.box;
    if (tex) {
      const Rect& o = tex->solid;
      const Vertex &a = quad->v[0], &r = quad->v[1], &e = quad->v[2];
      auto xAt = [&](float u) { return a.x + (u - a.u) / (r.u - a.u) * (r.x - a.x); };
      auto yAt = [&](float v) { return a.y + (v - a.v) / (e.v - a.v) * (e.y - a.y); };
      const DrawBox mapped{std::min(xAt(o.minX()), xAt(o.maxX())), std::min(yAt(o.minY()), yAt(o.maxY())),
                           std::max(xAt(o.minX()), xAt(o.maxX())), std::max(yAt(o.minY()), yAt(o.maxY()))};
      solid = solid.within(mapped);
    }
    // Every sample of a picture opaque throughout is opaque, so it writes each pixel whose
    // centre it covers as it is; of one opaque only in part, the pixels wholly inside.
    p.solid = layerCuts_ && (!tex || tex->opaque) ? PixelBox::centred(solid, scale) : PixelBox::inside(solid, scale);
  }
  if (tex && tex->inAtlas) {
    // Its own 0..1 coordinates onto its place on the page (clamped, as its own texture's
    // edge would clamp them).
    const Rect& a = tex->atlasUV;
    for (Vertex& vx : p.q.v) {
      vx.u = a.minX() + std::clamp(vx.u, 0.f, 1.f) * a.size.width;
      vx.v = a.minY() + std::clamp(vx.v, 0.f, 1.f) * a.size.height;
    }
  }
  quads_.push_back(p);
}

void DrawList::finish() {
  const size_t n = quads_.size();
  // Back to front: a quad entirely under the solid part of quads drawn after it is not drawn,
  // one partly under is cut back to what shows, and one with a large solid box over its
  // middle is drawn in pieces around it.
  pieces_.clear();
  pieceOf_.clear();
  if (culling_) {
    occlusion_.clear();
    const Vec2 scale = pixelsPerPoint();
    for (size_t i = n; i-- > 0;) {
      DrawnQuad& p = quads_[i];
      const PixelBox solid = p.solid;
      const size_t had = pieces_.size();
      if (p.px.empty() || occlusion_.hide(p, scale)) {
        p.tex = 0;
        ++culled_;
        continue;
      }
      const DrawnQuad whole = p;
      // A piece of a picture drawn scissored is a draw call of its own: worth it only for a
      // large hole (a board over a full-screen layer).
      const long screen = long(space_.w) * long(space_.h);
      const bool layer = whole.px.area() * 2 >= screen;
      const bool punched = !layerCuts_  ? false
                           : whole.uniform ? occlusion_.punch(p, scale, pieces_)
                           : layer       ? occlusion_.punch(p, scale, pieces_, std::max(Occlusion::kMinHole, screen / kScissorHoleShare),
                                                            kMaxScissoredPieces)
                                         : false;
      if (punched) {
        if (p.px.empty()) {
          p.tex = 0;
          ++culled_;
          continue;
        }
        // New corners would sample a picture a hair apart from where the whole quad does: one
        // of more than one colour is drawn whole in each piece, scissored to it.
        if (!whole.uniform) {
          scissorTo(p, whole, scale);
          for (size_t k = had; k < pieces_.size(); ++k) scissorTo(pieces_[k], whole, scale);
        }
      }
      pieceOf_.insert(pieceOf_.end(), pieces_.size() - had, uint32_t(i));
      if (!solid.empty()) occlusion_.add(solid, layerCuts_);
    }
  }
  batcher_.clear();
  order_.clear();
  // The pieces go after the quads, each drawn right after the quad it was cut from.
  const size_t firstPiece = quads_.size();
  quads_.insert(quads_.end(), pieces_.begin(), pieces_.end());
  std::vector<uint32_t>& after = pieceOrder_;
  after.clear();
  for (size_t k = 0; k < pieces_.size(); ++k) after.push_back(uint32_t(k));
  std::stable_sort(after.begin(), after.end(), [&](uint32_t a, uint32_t b) { return pieceOf_[a] < pieceOf_[b]; });
  size_t next = 0;
  const Vec2 px = pixelsPerPoint();
  auto take = [&](size_t i) {
    if (!quads_[i].tex) return;
    if (!inTarget()) covered_ += double(quads_[i].box.area());
    shaded_ += double(quads_[i].box.area()) * double(px.x) * double(px.y);
    const PixelBox& t = quads_[i].px;
    space_.drawn = space_.drawn.empty() ? t : space_.drawn.joined(t);
    order_.push_back(uint32_t(i));
  };
  for (size_t i = 0; i < n; ++i) {
    take(i);
    for (; next < after.size() && pieceOf_[after[next]] == i; ++next) take(firstPiece + after[next]);
  }
  if (culling_ && order_.size() <= kMaxOrdered) batcher_.byOverlap(quads_, order_);
  else batcher_.inOrder(quads_, order_, culling_);
}

void DrawList::scissorTo(DrawnQuad& piece, const DrawnQuad& whole, Vec2 scale) {
  const PixelBox& n = piece.px;
  Rect r(float(n.x0) / scale.x, float(n.y0) / scale.y, float(n.x1 + 1 - n.x0) / scale.x, float(n.y1 + 1 - n.y0) / scale.y);
  if (whole.clip >= 0) {
    const Rect& c = segClips_[size_t(whole.clip)];
    const float x0 = std::max(r.minX(), c.minX()), y0 = std::max(r.minY(), c.minY());
    const float x1 = std::min(r.maxX(), c.maxX()), y1 = std::min(r.maxY(), c.maxY());
    r = Rect(x0, y0, std::max(0.f, x1 - x0), std::max(0.f, y1 - y0));
  }
  piece.q = whole.q;
  piece.clip = int(segClips_.size());
  segClips_.push_back(r);
}

bool DrawList::coversSpace() const {
  if (!culling_ || space_.w <= 0 || space_.h <= 0) return false;
  return occlusion_.covers(PixelBox{0, 0, space_.w - 1, space_.h - 1});
}

bool DrawList::keepsAlpha() const {
  for (uint32_t i : order_)
    if (!quads_[i].keepsAlpha) return false;
  return true;
}

void DrawList::endSegment() {
  quads_.clear();
  segClips_.clear();
  batcher_.clear();
}

}  // namespace eng
