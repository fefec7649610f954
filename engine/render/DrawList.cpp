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
}

void DrawList::resetSpace(const Space& screen) {
  saved_.clear();
  clips_.clear();
  space_ = screen;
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
  if (!culling_) return true;
  // Off the screen or outside the clipping view: not drawn, not even uploaded yet (its
  // node's actions still run; only the picture is skipped).
  const Rect v = view();
  const DrawBox b = DrawBox::of(q);
  const bool outside = b.x1 <= v.minX() || b.x0 >= v.maxX() || b.y1 <= v.minY() || b.y0 >= v.maxY() ||
                       v.size.width <= 0 || v.size.height <= 0;
  if (outside || leavesNoMark(q, blend) || coversNothing(q)) {
    ++culled_;
    return false;
  }
  return true;
}

void DrawList::record(const Texture* tex, unsigned id, const Quad& q, BlendFunc blend) {
  const Quad* quad = &q;
  Quad trimmed;
  if (tex && culling_ && !isFull(tex->content) && keepsWhatIsBehindClear(blend)) {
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
    p.solid = PixelBox::inside(solid, scale);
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
  // and one partly under is cut back to what shows.
  if (culling_) {
    occlusion_.clear();
    const Vec2 scale = pixelsPerPoint();
    for (size_t i = n; i-- > 0;) {
      DrawnQuad& p = quads_[i];
      if (p.px.empty() || occlusion_.hide(p, scale)) {
        p.tex = 0;
        ++culled_;
        continue;
      }
      if (!p.solid.empty()) occlusion_.add(p.solid);
    }
  }
  batcher_.clear();
  order_.clear();
  for (size_t i = 0; i < n; ++i) {
    if (!quads_[i].tex) continue;
    if (!inTarget()) covered_ += double(quads_[i].box.area());
    order_.push_back(uint32_t(i));
  }
  if (culling_ && order_.size() <= kMaxOrdered) batcher_.byOverlap(quads_, order_);
  else batcher_.inOrder(quads_, order_, culling_);
}

void DrawList::endSegment() {
  quads_.clear();
  segClips_.clear();
  batcher_.clear();
}

}  // namespace eng
