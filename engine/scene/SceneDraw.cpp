#include "engine/scene/SceneDraw.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/Sprite.h"

namespace eng {

namespace {

Quad rectQuad(float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1, uint8_t r, uint8_t g,
              uint8_t b, uint8_t a) {
  Quad q;
  q.v[0] = {x0, y0, u0, v0, r, g, b, a};
  q.v[1] = {x1, y0, u1, v0, r, g, b, a};
  q.v[2] = {x0, y1, u0, v1, r, g, b, a};
  q.v[3] = {x1, y1, u1, v1, r, g, b, a};
  return q;
}

void blackOverlay(Renderer& r, Size design, float alpha) {
  alpha = std::clamp(alpha, 0.f, 1.f);
  if (alpha <= 0) return;
  r.submit(nullptr, rectQuad(0, 0, design.width, design.height, 0, 0, 1, 1, 0, 0, 0, uint8_t(alpha * 255 + 0.5f)),
           BlendFunc::premultiplied());
}

void visitScene(Renderer& r, Scene* s, const Affine& world) {
  if (s) s->visit(r, world, 255);
}

// Scale s about the design's centre, then shift by (dx, dy).
Affine zoomAbout(Size design, float s, float dx, float dy) {
  float cx = design.width * 0.5f, cy = design.height * 0.5f;
  Affine a;
  a.a = s;
  a.d = s;
  a.tx = cx - s * cx + dx;
  a.ty = cy - s * cy + dy;
  return a;
}

float smooth01(float t) { return std::clamp(t, 0.f, 1.f); }

// Past this many changed boxes the tile copy is drawn whole again.
constexpr size_t kMaxChangedRects = 32;

// An off-screen copy of the outgoing scene for the tile transitions, kept for the
// transition it was made for.
struct TileCanvas {
  RefPtr<Texture> tex;
  const Renderer* owner = nullptr;
  const Scene* forScene = nullptr;
  int w = 0, h = 0;
  // What the copy holds (the renderer's probe of the outgoing scene); 0 when it must be
  // drawn again.
  uint64_t holds = 0;
  std::vector<Renderer::ProbedQuad> quads;  // what it was drawn with, in order
};

bool copyReuse = true;
TileCanvas& tileCanvas() {
  // Never destroyed: a texture must not be released after the renderer at exit.
  static TileCanvas* c = new TileCanvas;
  return *c;
}

Texture* canvasFor(Renderer& r, const TransitionState& t, Size design) {
  TileCanvas& c = tileCanvas();
  int w = std::max(1, int(design.width + 0.5f)), h = std::max(1, int(design.height + 0.5f));
  if (c.tex && c.owner == &r && c.forScene == t.incoming && c.w == w && c.h == h) return c.tex.get();
  if (c.tex) {
    if (c.owner == &r) r.releaseTexture(c.tex.get());
    // Handles of another renderer's context mean nothing here.
    c.tex->glTexture = 0;
    c.tex->glFramebuffer = 0;
    c.tex.reset();
  }
  RefPtr<Texture> tex = make<Texture>();
  if (!r.createTarget(tex.get(), w, h)) return nullptr;
  c.tex = tex;
  c.owner = &r;
  c.forScene = t.incoming;
  c.w = w;
  c.h = h;
  c.holds = 0;
  c.quads.clear();
  return c.tex.get();
}

void drawFadeTiles(Renderer& r, const TransitionState& t, Size design, bool fromBottomLeft) {
  float p = smooth01(t.progress());
  // The incoming scene lies underneath; the outgoing one breaks up over it in tiles.
  Texture* canvas = t.outgoing ? canvasFor(r, t, design) : nullptr;
  if (!canvas) {
    visitScene(r, t.incoming, Affine{});
    // No off-screen canvas: a plain cross-fade says the same.
    if (t.outgoing && p < 0.5f) visitScene(r, t.outgoing, Affine{});
    return;
  }
  // The outgoing scene's copy first, so that the incoming scene and the tiles over it are
  // drawn together: what whole tiles of an opaque copy hide is not drawn. Its touches are off
  // but its actions still run: the copy is drawn again only where its quads changed.
  TileCanvas& c = tileCanvas();
  std::vector<Renderer::ProbedQuad> now;
  uint64_t look = 0;
  // The probe sees the screen, the copy its canvas: the same points only at whole design sizes.
  if (copyReuse && float(c.w) == design.width && float(c.h) == design.height) {
    r.beginProbe();
    visitScene(r, t.outgoing, Affine{});
    look = r.endProbe(&now);
  }
  std::vector<Rect> changed;
  bool whole = look == 0 || c.holds == 0 || now.size() != c.quads.size();
  if (!whole && look != c.holds) {
    // Where a quad was or now is, a point more all round (filtering, and pixels whose centre
    // a quad's edge passes near).
    float area = 0;
    auto grow = [&](const Rect& b) {
      float x0 = std::max(0.f, std::floor(b.minX()) - 1), y0 = std::max(0.f, std::floor(b.minY()) - 1);
      float x1 = std::min(design.width, std::ceil(b.maxX()) + 1), y1 = std::min(design.height, std::ceil(b.maxY()) + 1);
      if (x1 <= x0 || y1 <= y0 || b.size.width <= 0 || b.size.height <= 0) return;
      changed.push_back(Rect(x0, y0, x1 - x0, y1 - y0));
      area += (x1 - x0) * (y1 - y0);
    };
    for (size_t k = 0; k < now.size(); ++k) {
      if (now[k].key == c.quads[k].key) continue;
      grow(c.quads[k].box);
      grow(now[k].box);
    }
    // Many or large changes: the whole copy costs no more.
    whole = changed.size() > kMaxChangedRects || area * 2 > design.width * design.height;
  }
  if (whole) {
    r.flush();
    r.beginTarget(canvas, true, Color4F{0, 0, 0, 0});
    visitScene(r, t.outgoing, Affine{});
    r.endTarget();
  } else if (!changed.empty()) {
    // Each changed box cleared and drawn again, clipped to it: the pixels the whole copy
    // would have there (two that overlap draw the same pixels twice over a clear).
    r.flush();
    r.beginTarget(canvas, false, Color4F{0, 0, 0, 0});
    for (const Rect& b : changed) {
      r.pushClip(b);
      r.submit(nullptr, rectQuad(b.minX(), b.minY(), b.maxX(), b.maxY(), 0, 0, 1, 1, 0, 0, 0, 0), BlendFunc::none());
      visitScene(r, t.outgoing, Affine{});
      r.popClip();
    }
    r.endTarget();
  }
  c.holds = look;
  c.quads.swap(now);
  visitScene(r, t.incoming, Affine{});

  const int rows = 12;
  const int cols = std::max(1, int(std::lround(rows * design.width / std::max(1.f, design.height))));
  const float tw = design.width / float(cols), th = design.height / float(rows);
  const float wave = 0.25f;  // how much of the diagonal fades at once
  for (int j = 0; j < rows; ++j) {
    for (int i = 0; i < cols; ++i) {
      // 0 at the starting corner, 1 at the opposite one.
      float d = float(i + j) / float(cols + rows - 2 > 0 ? cols + rows - 2 : 1);
      if (!fromBottomLeft) d = 1 - d;
      float gone = std::clamp((p * (1 + wave) - d) / wave, 0.f, 1.f);
      if (gone >= 1) continue;
      float keep = 1 - gone;
      float cx = (float(i) + 0.5f) * tw, cy = (float(j) + 0.5f) * th;
      float hw = tw * 0.5f * keep, hh = th * 0.5f * keep;
      // The canvas is stored bottom row first, so v grows with y.
      float u0 = float(i) * tw / design.width, u1 = float(i + 1) * tw / design.width;
      float v0 = float(j) * th / design.height, v1 = float(j + 1) * th / design.height;
      r.submit(canvas, rectQuad(cx - hw, cy - hh, cx + hw, cy + hh, u0, v0, u1, v1, 255, 255, 255, 255),
               BlendFunc::premultiplied());
    }
  }
}

void drawJumpZoom(Renderer& r, const TransitionState& t, Size design) {
  float p = smooth01(t.progress());
  const float half = 0.5f, zoomPart = 1.f / 3;  // of each half: shrink (or grow) then jump
  auto jumpY = [&](float f) {
    float g = f * 2 - std::floor(f * 2);  // two hops
    return design.height * 0.25f * 4 * g * (1 - g);
  };
  if (p < half) {
    float q = p / half;
    float s = q < zoomPart ? 1 - 0.5f * (q / zoomPart) : 0.5f;
    float f = q < zoomPart ? 0 : (q - zoomPart) / (1 - zoomPart);
    visitScene(r, t.outgoing, zoomAbout(design, s, -design.width * f, f > 0 ? jumpY(f) : 0));
  } else {
    float q = (p - half) / half;
    float jumpEnd = 1 - zoomPart;
    float f = q < jumpEnd ? q / jumpEnd : 1;
    float s = q < jumpEnd ? 0.5f : 0.5f + 0.5f * ((q - jumpEnd) / zoomPart);
    visitScene(r, t.incoming, zoomAbout(design, s, design.width * (1 - f), f < 1 ? jumpY(f) : 0));
  }
}

}  // namespace

void setTileCopyReuse(bool on) { copyReuse = on; }

void drawTransition(Renderer& r, const TransitionState& t, Size design) {
  float p = smooth01(t.progress());
  switch (t.transition.kind) {
    case TransitionKind::Fade:
      // Through black: the old scene darkens, then the new one comes out of the dark.
      if (p < 0.5f) {
        visitScene(r, t.outgoing, Affine{});
        blackOverlay(r, design, p * 2);
      } else {
        visitScene(r, t.incoming, Affine{});
        blackOverlay(r, design, (1 - p) * 2);
      }
      break;
    case TransitionKind::FadeTilesBottomLeft:
      drawFadeTiles(r, t, design, true);
      break;
    case TransitionKind::FadeTilesTopRight:
      drawFadeTiles(r, t, design, false);
      break;
    case TransitionKind::JumpZoom:
      drawJumpZoom(r, t, design);
      break;
    case TransitionKind::None:
      visitScene(r, t.incoming, Affine{});
      break;
  }
}

void drawScenes(Renderer& r, const Director& d) {
  const TransitionState& t = d.transition();
  if (t.active) {
    drawTransition(r, t, d.designSize());
    return;
  }
  // No transition any more: the tile canvas can go.
  TileCanvas& c = tileCanvas();
  if (c.tex) {
    if (c.owner == &r) r.releaseTexture(c.tex.get());
    c.tex->glTexture = 0;
    c.tex->glFramebuffer = 0;
    c.tex.reset();
    c.owner = nullptr;
  }
  if (Scene* s = d.runningScene()) s->visit(r, Affine{}, 255);
}

}  // namespace eng
