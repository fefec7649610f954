#include "engine/render/gl_Renderer.h"

#include <GLES2/gl2.h>
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <thread>

#include "engine/scene/Director.h"
#include "engine/store/Store.h"

namespace eng {

namespace {

// One batch never outgrows 16-bit indices.
constexpr int kMaxQuads = 4096;
// Quads recorded before they are drawn anyway, and how far back a quad looks for its batch and
// how many solid boxes hide what is behind them: enough for a screen of a game's layers.
constexpr size_t kMaxPending = 4 * kMaxQuads;
constexpr size_t kLookBack = 32;
constexpr size_t kMaxSolids = 32;
// Up to this many quads drawn at once are put in the order that gathers batches best; more (a
// big particle system) go in the order submitted.
constexpr size_t kMaxOrdered = 512;
constexpr const char* kFallbackFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

constexpr const char* kVertexShader = R"(
attribute vec2 a_pos;
attribute vec2 a_uv;
attribute vec4 a_col;
uniform vec4 u_proj;
varying vec2 v_uv;
varying vec4 v_col;
void main() {
  gl_Position = vec4(a_pos * u_proj.xy + u_proj.zw, 0.0, 1.0);
  v_uv = a_uv;
  // Textures hold premultiplied alpha, so the vertex colour is premultiplied too.
  v_col = vec4(a_col.rgb * a_col.a, a_col.a);
}
)";

constexpr const char* kFragmentShader = R"(
precision mediump float;
uniform sampler2D u_tex;
// Atlas coordinates need more than half floats to hit the texel a picture of a large page has.
#ifdef GL_FRAGMENT_PRECISION_HIGH
varying highp vec2 v_uv;
#else
varying vec2 v_uv;
#endif
varying vec4 v_col;
void main() {
  gl_FragColor = texture2D(u_tex, v_uv) * v_col;
}
)";

GLuint compile(GLenum type, const char* src) {
  GLuint s = glCreateShader(type);
  glShaderSource(s, 1, &src, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    glDeleteShader(s);
    return 0;
  }
  return s;
}

// Content is premultiplied, so a "source alpha" factor is already in the colour.
BlendFunc effectiveBlend(BlendFunc b) {
  if (b.src == GL_SRC_ALPHA) b.src = GL_ONE;
  return b;
}

void premultiply(uint8_t* px, size_t count) {
  for (size_t i = 0; i < count; ++i, px += 4) {
    unsigned a = px[3];
    if (a == 255) continue;
    px[0] = uint8_t((px[0] * a + 127) / 255);
    px[1] = uint8_t((px[1] * a + 127) / 255);
    px[2] = uint8_t((px[2] * a + 127) / 255);
  }
}

// The box of texels that are not fully transparent, two texels wider all round (what linear
// filtering can carry from them), in 0..1 coordinates; empty when every texel is clear.
Rect contentBox(const uint8_t* px, int w, int h) {
  int x0 = w, x1 = -1, y0 = h, y1 = -1;
  for (int y = 0; y < h; ++y) {
    const uint8_t* row = px + size_t(y) * size_t(w) * 4;
    int l = 0;
    while (l < w && row[size_t(l) * 4 + 3] == 0) ++l;
    if (l == w) continue;
    int r = w - 1;
    while (r > l && row[size_t(r) * 4 + 3] == 0) --r;
    x0 = std::min(x0, l), x1 = std::max(x1, r);
    y0 = std::min(y0, y), y1 = std::max(y1, y);
  }
  if (x1 < 0) return Rect(0, 0, 0, 0);
  constexpr int kReach = 2;
  x0 = std::max(0, x0 - kReach), x1 = std::min(w - 1, x1 + kReach);
  y0 = std::max(0, y0 - kReach), y1 = std::min(h - 1, y1 + kReach);
  return Rect(float(x0) / float(w), float(y0) / float(h), float(x1 + 1 - x0) / float(w), float(y1 + 1 - y0) / float(h));
}

// Pictures smaller than this hide too little behind them to be worth the search.
constexpr int kSolidMinArea = 96 * 96;

// The largest box of fully opaque texels (the largest rectangle under the histogram of opaque
// run heights, row by row), less one texel on each side inside the picture so that filtering
// at its border reads only opaque texels; on the picture's own edge clamping (or the page's
// copied gutter) repeats the edge, so nothing is taken off there. Empty when there is none.
Rect solidBox(const uint8_t* px, int w, int h) {
  if (w * h < kSolidMinArea) return Rect(0, 0, 0, 0);
  std::vector<int> run(size_t(w) + 1, 0);  // opaque texels straight up from this row; a 0 past the end
  std::vector<int> stack;
  stack.reserve(size_t(w) + 1);
  long best = 0;
  int bx0 = 0, bx1 = 0, by0 = 0, by1 = 0;
  for (int y = 0; y < h; ++y) {
    const uint8_t* row = px + size_t(y) * size_t(w) * 4 + 3;
    for (int x = 0; x < w; ++x) run[size_t(x)] = row[size_t(x) * 4] == 255 ? run[size_t(x)] + 1 : 0;
    stack.clear();
    for (int x = 0; x <= w; ++x) {
      const int hx = run[size_t(x)];
      while (!stack.empty() && run[size_t(stack.back())] >= hx) {
        const int top = run[size_t(stack.back())];
        stack.pop_back();
        const int left = stack.empty() ? 0 : stack.back() + 1;
        const long area = long(top) * long(x - left);
        if (area > best) {
          best = area;
          bx0 = left, bx1 = x, by0 = y + 1 - top, by1 = y + 1;
        }
      }
      stack.push_back(x);
    }
  }
  if (bx0 > 0) ++bx0;
  if (bx1 < w) --bx1;
  if (by0 > 0) ++by0;
  if (by1 < h) --by1;
  if (bx1 <= bx0 || by1 <= by0) return Rect(0, 0, 0, 0);
  return Rect(float(bx0) / float(w), float(by0) / float(h), float(bx1 - bx0) / float(w), float(by1 - by0) / float(h));
}

}  // namespace

PictureShape pictureShape(const uint8_t* px, int w, int h) {
  PictureShape s;
  if (!px || w <= 0 || h <= 0) return s;
  s.content = contentBox(px, w, h);
  s.allOpaque = true;
  for (size_t i = 0, n = size_t(w) * size_t(h); i < n && s.allOpaque; ++i) s.allOpaque = px[i * 4 + 3] == 255;
  s.solid = s.allOpaque ? Rect(0, 0, 1, 1) : solidBox(px, w, h);
  return s;
}

namespace {

// Quads as makeQuad builds them unturned: sides along the axes, u running along x and v along
// y, one colour. Only these are cut, and only these hide what lies behind them.
bool isUpright(const Quad& q) {
  const Vertex &a = q.v[0], &b = q.v[1], &e = q.v[2], &d = q.v[3];
  const bool upright = a.y == b.y && e.y == d.y && a.x == e.x && b.x == d.x && a.v == b.v && e.v == d.v &&
                       a.u == e.u && b.u == d.u && a.x != b.x && a.y != e.y;
  return upright && std::memcmp(&a.r, &b.r, 4) == 0 && std::memcmp(&a.r, &e.r, 4) == 0 &&
         std::memcmp(&a.r, &d.r, 4) == 0;
}

// The part of an upright quad between fractions s0..s1 of its first side and t0..t1 of its
// second (each within 0..1). The sides that stay keep their exact coordinates, so the pixels
// along them are the same.
Quad subQuad(const Quad& q, float s0, float s1, float t0, float t1) {
  const Vertex &a = q.v[0], &b = q.v[1], &e = q.v[2];
  auto lerp = [](float from, float to, float f) { return f <= 0 ? from : f >= 1 ? to : from + (to - from) * f; };
  auto at = [&](float s, float t) {
    Vertex v = a;
    v.x = lerp(a.x, b.x, s);
    v.y = lerp(a.y, e.y, t);
    v.u = lerp(a.u, b.u, s);
    v.v = lerp(a.v, e.v, t);
    return v;
  };
  Quad out;
  out.v[0] = at(s0, t0);
  out.v[1] = at(s1, t0);
  out.v[2] = at(s0, t1);
  out.v[3] = at(s1, t1);
  return out;
}

// The quad (in its texture's own coordinates) cut to the content box; the new sides run
// through clear texels. False when none of the content lies in the quad; quads that are not
// upright are left whole.
bool trimToContent(const Quad& q, const Rect& c, Quad& out) {
  out = q;
  if (!isUpright(q)) return true;
  const Vertex &a = q.v[0], &b = q.v[1], &e = q.v[2];
  const float du = b.u - a.u, dv = e.v - a.v;
  if (du == 0 || dv == 0) return true;
  float s0 = (c.minX() - a.u) / du, s1 = (c.maxX() - a.u) / du;
  float t0 = (c.minY() - a.v) / dv, t1 = (c.maxY() - a.v) / dv;
  if (s0 > s1) std::swap(s0, s1);
  if (t0 > t1) std::swap(t0, t1);
  s0 = std::max(s0, 0.f), s1 = std::min(s1, 1.f), t0 = std::max(t0, 0.f), t1 = std::min(t1, 1.f);
  if (s0 >= s1 || t0 >= t1) return false;
  if (s0 == 0 && s1 == 1 && t0 == 0 && t1 == 1) return true;
  out = subQuad(q, s0, s1, t0, t1);
  return true;
}

// An upright quad restricted to the box x0..x1, y0..y1 of where it is drawn (it never grows).
Quad cutToBox(const Quad& q, float x0, float x1, float y0, float y1) {
  const Vertex &a = q.v[0], &b = q.v[1], &e = q.v[2];
  float s0 = (x0 - a.x) / (b.x - a.x), s1 = (x1 - a.x) / (b.x - a.x);
  float t0 = (y0 - a.y) / (e.y - a.y), t1 = (y1 - a.y) / (e.y - a.y);
  if (s0 > s1) std::swap(s0, s1);
  if (t0 > t1) std::swap(t0, t1);
  return subQuad(q, std::max(s0, 0.f), std::min(s1, 1.f), std::max(t0, 0.f), std::min(t1, 1.f));
}

// Blending off: what an opaque quad drawn with the usual blend comes to, pixel for pixel.
constexpr BlendFunc kNoBlend{1, 0};

void unpremultiply(uint8_t* px, size_t count) {
  for (size_t i = 0; i < count; ++i, px += 4) {
    unsigned a = px[3];
    if (a == 255) continue;
    if (a == 0) {
      px[0] = px[1] = px[2] = 0;
      continue;
    }
    px[0] = uint8_t(std::min(255u, (px[0] * 255u + a / 2) / a));
    px[1] = uint8_t(std::min(255u, (px[1] * 255u + a / 2) / a));
    px[2] = uint8_t(std::min(255u, (px[2] * 255u + a / 2) / a));
  }
}

// GL reads bottom row first; everything we hand out is top row first.
void flipRows(std::vector<uint8_t>& px, int w, int h) {
  size_t row = size_t(w) * 4;
  std::vector<uint8_t> tmp(row);
  for (int y = 0; y < h / 2; ++y) {
    uint8_t* a = px.data() + size_t(y) * row;
    uint8_t* b = px.data() + size_t(h - 1 - y) * row;
    std::memcpy(tmp.data(), a, row);
    std::memcpy(a, b, row);
    std::memcpy(b, tmp.data(), row);
  }
}

// RGBA bytes of any SDL surface, top row first.
bool surfaceToRGBA(SDL_Surface* src, std::vector<uint8_t>& out, int& w, int& h) {
  SDL_Surface* s = SDL_ConvertSurfaceFormat(src, SDL_PIXELFORMAT_RGBA32, 0);
  if (!s) return false;
  w = s->w;
  h = s->h;
  out.resize(size_t(w) * size_t(h) * 4);
  SDL_LockSurface(s);
  for (int y = 0; y < h; ++y)
    std::memcpy(out.data() + size_t(y) * w * 4, static_cast<uint8_t*>(s->pixels) + size_t(y) * s->pitch,
                size_t(w) * 4);
  SDL_UnlockSurface(s);
  SDL_FreeSurface(s);
  return true;
}

GLuint makeTexture(int w, int h, const void* rgba) {
  GLuint id = 0;
  glGenTextures(1, &id);
  glBindTexture(GL_TEXTURE_2D, id);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
  return id;
}

}  // namespace

bool decodeForUpload(const std::string& path, int maxSide, std::vector<uint8_t>& px, int& w, int& h,
                     PictureShape& shape) {
  if (!decodeImageFile(path, maxSide, px, w, h)) return false;
  shape = pictureShape(px.data(), w, h);
  premultiply(px.data(), size_t(w) * size_t(h));
  return true;
}

namespace {
// Pictures up to half a page a side go onto pages; larger ones keep a texture of their own.
constexpr int kAtlasPage = 2048;
// Each picture on a page is ringed by one texel copied from its edge, so linear filtering at
// its border reads what clamping to its own edge would, never a neighbour.
constexpr int kGutter = 1;
// A white block in each page's corner, for flat-colour quads drawn in the same batch.
constexpr int kWhiteBlock = 4;

// The frame number textures are stamped with when drawn, shared by every renderer so the
// stamps stay in order across a change of renderer.
uint64_t frameNumber = 0;

int decodeThreads() {
  // A few: the main thread keeps its core, and a phone has four to eight.
  unsigned n = std::thread::hardware_concurrency();
  return int(std::clamp(n / 2, 1u, 4u));
}
}  // namespace

GLRenderer::GLRenderer(int fbWidth, int fbHeight) : fbW_(fbWidth), fbH_(fbHeight) {
  static unsigned lastId = 0;
  id_ = ++lastId;
  GLuint vs = compile(GL_VERTEX_SHADER, kVertexShader);
  GLuint fs = compile(GL_FRAGMENT_SHADER, kFragmentShader);
  if (vs && fs) {
    GLuint p = glCreateProgram();
    glAttachShader(p, vs);
    glAttachShader(p, fs);
    glBindAttribLocation(p, 0, "a_pos");
    glBindAttribLocation(p, 1, "a_uv");
    glBindAttribLocation(p, 2, "a_col");
    glLinkProgram(p);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (ok) {
      program_ = p;
      locProj_ = glGetUniformLocation(p, "u_proj");
      locTex_ = glGetUniformLocation(p, "u_tex");
    } else {
      glDeleteProgram(p);
    }
  }
  if (vs) glDeleteShader(vs);
  if (fs) glDeleteShader(fs);
  if (!program_) return;
  GLint maxSide = 0;
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSide);
  maxSide_ = maxSide;
  pageSize_ = std::min(kAtlasPage, maxSide > 0 ? int(maxSide) : kAtlasPage);
  // The decoders' lazy set-up is not safe to race, so it is done here, once, before any worker.
  IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);
  pool_ = std::make_unique<DecodePool>(decodeThreads());

  std::vector<uint16_t> idx(size_t(kMaxQuads) * 6);
  for (int i = 0; i < kMaxQuads; ++i) {
    uint16_t b = uint16_t(i * 4);
    // Corners are bottom-left, bottom-right, top-left, top-right.
    uint16_t* q = idx.data() + size_t(i) * 6;
    q[0] = b; q[1] = uint16_t(b + 1); q[2] = uint16_t(b + 2);
    q[3] = uint16_t(b + 2); q[4] = uint16_t(b + 1); q[5] = uint16_t(b + 3);
  }
  glGenBuffers(1, &vbo_);
  glGenBuffers(1, &ibo_);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(idx.size() * sizeof(uint16_t)), idx.data(), GL_STATIC_DRAW);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(sizeof(Vertex) * 4 * kMaxQuads), nullptr, GL_STREAM_DRAW);
  const uint8_t white[4] = {255, 255, 255, 255};
  white_ = makeTexture(1, 1, white);
  verts_.reserve(size_t(kMaxQuads) * 4);
  current_ = {0, fbW_, fbH_, Director::instance().designSize().width, Director::instance().designSize().height};
}

GLRenderer::~GLRenderer() {
  pool_.reset();  // jobs still queued are decoded by whoever draws them later
  for (auto& [key, f] : fonts_) TTF_CloseFont(static_cast<TTF_Font*>(f));
  fonts_.clear();
  if (ttfInited_) TTF_Quit();
  if (!program_) return;
  for (AtlasPage& p : pages_) glDeleteTextures(1, &p.tex);
  glDeleteTextures(1, &white_);
  glDeleteBuffers(1, &vbo_);
  glDeleteBuffers(1, &ibo_);
  glDeleteProgram(program_);
}

void GLRenderer::setFramebufferSize(int w, int h) {
  fbW_ = w;
  fbH_ = h;
}

void GLRenderer::setProjection(float w, float h) {
  if (w <= 0 || h <= 0) return;
  glUniform4f(locProj_, 2.f / w, 2.f / h, -1.f, -1.f);
}

void GLRenderer::bindTarget(const Target& t) {
  // Someone else (SDL's own renderer in the benchmark, say) may have touched the state.
  glUseProgram(program_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
  glEnableVertexAttribArray(0);
  glEnableVertexAttribArray(1);
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, x)));
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, u)));
  glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, r)));
  glUniform1i(locTex_, 0);
  glActiveTexture(GL_TEXTURE0);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glDisable(GL_STENCIL_TEST);
  glEnable(GL_BLEND);
  blendSet_ = false;
  glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
  glViewport(0, 0, t.w, t.h);
  setProjection(t.vw, t.vh);
  scissorKnown_ = false;
}

void GLRenderer::applyScissor(int clip) {
  if (scissorKnown_ && scissor_ == clip) return;
  scissorKnown_ = true;
  scissor_ = clip;
  if (clip < 0 || size_t(clip) >= segClips_.size()) {
    glDisable(GL_SCISSOR_TEST);
    return;
  }
  const Rect& c = segClips_[size_t(clip)];
  const Vec2 px = pixelsPerPoint();
  const float sx = px.x, sy = px.y;
  int x0 = int(std::floor(c.minX() * sx + 0.5f)), y0 = int(std::floor(c.minY() * sy + 0.5f));
  int x1 = int(std::floor(c.maxX() * sx + 0.5f)), y1 = int(std::floor(c.maxY() * sy + 0.5f));
  glEnable(GL_SCISSOR_TEST);
  glScissor(x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0));
}

int GLRenderer::clipIndex() {
  if (clips_.empty()) return -1;
  const Rect& c = clips_.back();
  if (!segClips_.empty()) {
    const Rect& l = segClips_.back();
    if (l.origin == c.origin && l.size == c.size) return int(segClips_.size()) - 1;
  }
  segClips_.push_back(c);
  return int(segClips_.size()) - 1;
}

void GLRenderer::pushClip(const Rect& designRect) {
  if (!ok()) return;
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

void GLRenderer::popClip() {
  if (!ok() || clips_.empty()) return;
  clips_.pop_back();
}

void GLRenderer::beginFrame() {
  if (!ok()) return;
  pending_.clear();
  segClips_.clear();
  targets_.clear();
  clips_.clear();
  savedClips_.clear();
  Size d = Director::instance().designSize();
  current_ = {0, fbW_, fbH_, d.width, d.height};
  bindTarget(current_);
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT);  // nothing of ours uses depth or stencil
  drawCalls_ = 0;
  culled_ = 0;
  covered_ = 0;
  ++frameNumber;
}

void GLRenderer::endFrame() {
  if (!ok()) return;
  flush();
  lastDrawCalls_ = drawCalls_;
  lastCulled_ = culled_;
  const Size d = Director::instance().designSize();
  lastOverdraw_ = d.width > 0 && d.height > 0 ? float(covered_ / (double(d.width) * double(d.height))) : 0.f;
}

void GLRenderer::adopt(Texture* t) {
  if (!t || t->glOwner == id_ || (!t->glTexture && !t->glFramebuffer)) return;
  t->glTexture = 0;
  t->inAtlas = false;
  t->glFramebuffer = 0;
  t->glOwner = 0;
  if (t->isRenderTarget) createTarget(t, t->width, t->height);
}

bool GLRenderer::upload(Texture* t) {
  if (!ok() || !t) return false;
  adopt(t);
  if (t->glTexture) return true;
  // A canvas made before any GL renderer existed gets its framebuffer now, empty.
  if (t->isRenderTarget) return t->width > 0 && t->height > 0 && createTarget(t, t->width, t->height);
  if (t->uploadFailed) return false;
  std::vector<uint8_t> px;
  int w = 0, h = 0;
  bool premultiplied = false;
  PictureShape shape;
  if (t->decode) {
    // Decoded ahead (or now, if no worker got to it): the same pixels, already premultiplied,
    // with their shape found by the worker.
    std::shared_ptr<DecodeJob> job = std::move(t->decode);
    if (!job->take(px, w, h, &shape)) px.clear();
    premultiplied = true;
  } else if (!t->pixels.empty()) {
    px = t->pixels;
    w = t->width;
    h = t->height;
    if (px.size() < size_t(w) * size_t(h) * 4) px.clear();
  } else if (!t->file.empty()) {
    std::string path = Files::instance().fullPath(t->file);
    if (path.empty()) path = t->file;
    if (!decodeImageFile(path, maxSide_, px, w, h)) px.clear();
  }
  if (px.empty() || w <= 0 || h <= 0) {
    // A missing or broken image is skipped from now on, quietly.
    t->uploadFailed = true;
    return false;
  }
  if (!premultiplied) {
    // Text and canvases change or are drawn into: they are drawn whole and hide nothing.
    if (!t->file.empty()) shape = pictureShape(px.data(), w, h);
    premultiply(px.data(), size_t(w) * size_t(h));
  }
  t->content = t->file.empty() ? Rect(0, 0, 1, 1) : shape.content;
  t->solid = t->file.empty() ? Rect(0, 0, 0, 0) : shape.solid;
  // Pictures by file name share pages; text and canvases change or are drawn into.
  const bool onPage = atlas_ && !t->file.empty() && placeInAtlas(t, px.data(), w, h);
  if (!onPage) t->glTexture = makeTexture(w, h, px.data());
  t->opaque = !t->file.empty() && shape.allOpaque;
  t->glOwner = id_;
  if (t->width == 0 || t->height == 0) {
    t->width = w;
    t->height = h;
  }
  t->pixels.clear();
  t->pixels.shrink_to_fit();
  return true;
}

Rect GLRenderer::viewRect() const {
  // What can be seen: the clip in force, or the whole of what is drawn into.
  return clips_.empty() ? Rect(0, 0, current_.vw, current_.vh) : clips_.back();
}

Vec2 GLRenderer::pixelsPerPoint() const {
  return {current_.vw > 0 ? float(current_.w) / current_.vw : 1.f, current_.vh > 0 ? float(current_.h) / current_.vh : 1.f};
}

bool GLRenderer::outsideView(const Quad& q) const {
  const Rect view = viewRect();
  const Box b = boundsOf(q);
  return b.x1 <= view.minX() || b.x0 >= view.maxX() || b.y1 <= view.minY() || b.y0 >= view.maxY() ||
         view.size.width <= 0 || view.size.height <= 0;
}

bool GLRenderer::coversNothing(const Quad& q) {
  // A quad squashed flat (a board kept at scale 0 until it opens, and all it holds) covers no
  // pixel: no need to draw it, nor to upload its picture.
  const float ux = q.v[1].x - q.v[0].x, uy = q.v[1].y - q.v[0].y;
  const float vx = q.v[2].x - q.v[0].x, vy = q.v[2].y - q.v[0].y;
  return ux * vy - uy * vx == 0;
}

bool GLRenderer::isFull(const Rect& r) { return r.minX() <= 0 && r.minY() <= 0 && r.maxX() >= 1 && r.maxY() >= 1; }

bool GLRenderer::leavesNoMark(const Quad& q, BlendFunc blend) {
  for (const Vertex& v : q.v)
    if (v.a != 0) return false;
  // The colour is premultiplied in the shader, so a quad of alpha 0 brings zero colour and zero
  // alpha: it changes nothing where the destination's factor keeps it as it is (the usual
  // blends and the additive ones), whatever the source factor. A multiplying blend would not.
  return blend.dst == GL_ONE || blend.dst == GL_ONE_MINUS_SRC_ALPHA;
}

void GLRenderer::submit(Texture* tex, const Quad& q, BlendFunc blend) {
  if (!ok()) return;
  // Off the screen or outside the clipping view: not drawn, not even uploaded yet (its
  // node's actions still run; only the picture is skipped).
  if (culling_ && (outsideView(q) || leavesNoMark(q, blend) || coversNothing(q))) {
    ++culled_;
    return;
  }
  GLuint id = white_;
  const Quad* quad = &q;
  Quad trimmed;
  if (tex) {
    tex->lastDrawn = frameNumber;
    if (tex->glOwner != id_) adopt(tex);
    if (!tex->glTexture && !upload(tex)) return;
    id = tex->glTexture;
    if (culling_ && !isFull(tex->content) && (blend.dst == GL_ONE || blend.dst == GL_ONE_MINUS_SRC_ALPHA)) {
      // Clear texels leave no mark under these blends: what lies outside the content box is
      // not drawn at all.
      if (!trimToContent(q, tex->content, trimmed)) {
        ++culled_;
        return;
      }
      quad = &trimmed;
    }
  }
  BlendFunc b = effectiveBlend(blend);
  const bool fullAlpha = q.v[0].a == 255 && q.v[1].a == 255 && q.v[2].a == 255 && q.v[3].a == 255;
  const Rect view = viewRect();
  const Box box = boundsOf(*quad).within(view);
  // Source alpha 1 makes "one, one minus source alpha" write the source as it is, so an opaque
  // picture needs no blending. On a page that makes a batch of its own: worth it for a
  // background, not for a small picture that would split its page's batch.
  if (tex && tex->opaque && b == BlendFunc::premultiplied() && fullAlpha &&
      (!tex->inAtlas || box.area() * 4 >= view.size.width * view.size.height))
    b = kNoBlend;

  Pending p;
  p.q = *quad;
  p.tex = id;
  p.blend = b;
  p.clip = clipIndex();
  p.flat = !tex;
  p.upright = isUpright(*quad);
  p.box = box;
  p.px = touched(p.box);
  // What it paints over whatever was there: where an upright quad at full alpha under a blend
  // that writes the source as it is samples only opaque texels (or is a flat colour).
  if (culling_ && p.upright && fullAlpha && (b == kNoBlend || b == BlendFunc::premultiplied()) &&
      (!tex || (tex->solid.size.width > 0 && tex->solid.size.height > 0))) {
    Box solid = p.box;
    if (tex) {
      const Rect& o = tex->solid;
      const Vertex &a = quad->v[0], &r = quad->v[1], &e = quad->v[2];
      auto xAt = [&](float u) { return a.x + (u - a.u) / (r.u - a.u) * (r.x - a.x); };
      auto yAt = [&](float v) { return a.y + (v - a.v) / (e.v - a.v) * (e.y - a.y); };
      const Box mapped{std::min(xAt(o.minX()), xAt(o.maxX())), std::min(yAt(o.minY()), yAt(o.maxY())),
                       std::max(xAt(o.minX()), xAt(o.maxX())), std::max(yAt(o.minY()), yAt(o.maxY()))};
      solid = solid.within(mapped);
    }
    p.solid = inside(solid);
  }
  if (tex && tex->inAtlas) {
    // Its own 0..1 coordinates onto its place on the page (clamped, as its own texture's
    // edge would clamp them).
    const Rect& a = tex->atlasUV;
    for (Vertex& v : p.q.v) {
      v.u = a.minX() + std::clamp(v.u, 0.f, 1.f) * a.size.width;
      v.v = a.minY() + std::clamp(v.v, 0.f, 1.f) * a.size.height;
    }
  }
  pending_.push_back(p);
  if (pending_.size() >= kMaxPending) flush();
}

GLRenderer::Box GLRenderer::boundsOf(const Quad& q) {
  Box b{q.v[0].x, q.v[0].y, q.v[0].x, q.v[0].y};
  for (const Vertex& v : q.v) {
    b.x0 = std::min(b.x0, v.x), b.x1 = std::max(b.x1, v.x);
    b.y0 = std::min(b.y0, v.y), b.y1 = std::max(b.y1, v.y);
  }
  return b;
}

GLRenderer::Pix GLRenderer::touched(const Box& b) const {
  const Vec2 px = pixelsPerPoint();
  const float sx = px.x, sy = px.y;
  if (b.empty()) return {};  // not a number is empty too
  return {int(std::ceil(b.x0 * sx - 0.5f)), int(std::ceil(b.y0 * sy - 0.5f)), int(std::floor(b.x1 * sx - 0.5f)),
          int(std::floor(b.y1 * sy - 0.5f))};
}

GLRenderer::Pix GLRenderer::inside(const Box& b) const {
  const Vec2 px = pixelsPerPoint();
  const float sx = px.x, sy = px.y;
  if (b.empty()) return {};  // not a number is empty too
  return {int(std::ceil(b.x0 * sx)), int(std::ceil(b.y0 * sy)), int(std::floor(b.x1 * sx - 1.f)),
          int(std::floor(b.y1 * sy - 1.f))};
}

bool GLRenderer::hideBehind(Pending& p) const {
  for (const Pix& c : solids_)
    if (c.holds(p.px)) return true;
  if (!p.upright) return false;
  const Vec2 px = pixelsPerPoint();
  const float sx = px.x, sy = px.y;
  // What a solid box spans from side to side is cut off the quad's ends (the wall behind a
  // floor, say); a few rounds, as one cut can make another box span what is left.
  for (int round = 0; round < 4; ++round) {
    bool cut = false;
    for (const Pix& c : solids_) {
      Pix n = p.px;
      if (c.x0 <= n.x0 && c.x1 >= n.x1) {
        if (c.y0 <= n.y0 && c.y1 >= n.y0) n.y0 = c.y1 + 1;
        if (c.y1 >= n.y1 && c.y0 <= n.y1) n.y1 = c.y0 - 1;
      }
      if (c.y0 <= n.y0 && c.y1 >= n.y1) {
        if (c.x0 <= n.x0 && c.x1 >= n.x0) n.x0 = c.x1 + 1;
        if (c.x1 >= n.x1 && c.x0 <= n.x1) n.x1 = c.x0 - 1;
      }
      if (n.x0 == p.px.x0 && n.x1 == p.px.x1 && n.y0 == p.px.y0 && n.y1 == p.px.y1) continue;
      if (n.empty()) return true;
      // Cut along pixel edges; the sides that stay keep their coordinates.
      constexpr float kFar = 1e30f;
      const float x0 = n.x0 != p.px.x0 ? float(n.x0) / sx : -kFar, x1 = n.x1 != p.px.x1 ? float(n.x1 + 1) / sx : kFar;
      const float y0 = n.y0 != p.px.y0 ? float(n.y0) / sy : -kFar, y1 = n.y1 != p.px.y1 ? float(n.y1 + 1) / sy : kFar;
      p.q = cutToBox(p.q, x0, x1, y0, y1);
      p.box = p.box.within(Box{x0, y0, x1, y1});
      p.px = n;
      cut = true;
    }
    if (!cut) break;
  }
  return false;
}

void GLRenderer::flush() {
  if (!ok() || pending_.empty()) return;
  const size_t n = pending_.size();
  // Back to front: a quad entirely under the solid part of quads drawn after it is not drawn,
  // and one partly under is cut back to what shows.
  if (culling_) {
    solids_.clear();
    for (size_t i = n; i-- > 0;) {
      Pending& p = pending_[i];
      if (p.px.empty() || hideBehind(p)) {
        p.tex = 0;
        ++culled_;
        continue;
      }
      if (!p.solid.empty()) addSolid(p.solid);
    }
  }
  usedBatches_ = 0;
  order_.clear();
  for (size_t i = 0; i < n; ++i) {
    if (!pending_[i].tex) continue;
    if (targets_.empty()) covered_ += double(pending_[i].box.area());
    order_.push_back(uint32_t(i));
  }
  if (culling_ && order_.size() <= kMaxOrdered) batchByOverlap();
  else batchInOrder();
  // Batches in order, as many to an upload as the buffer holds, one draw call each.
  for (size_t first = 0; first < usedBatches_;) {
    verts_.clear();
    size_t last = first;
    while (last < usedBatches_ && verts_.size() / 4 + batches_[last].quads.size() <= size_t(kMaxQuads)) {
      for (uint32_t i : batches_[last].quads) verts_.insert(verts_.end(), pending_[i].q.v, pending_[i].q.v + 4);
      ++last;
    }
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(verts_.size() * sizeof(Vertex)), verts_.data());
    size_t at = 0;
    for (size_t k = first; k < last; ++k) {
      const Batch& b = batches_[k];
      if (!blendSet_ || !(currentBlend_ == b.blend)) {
        if (b.blend == kNoBlend) {
          glDisable(GL_BLEND);
        } else {
          glEnable(GL_BLEND);
          glBlendFunc(b.blend.src, b.blend.dst);
        }
        currentBlend_ = b.blend;
        blendSet_ = true;
      }
      applyScissor(b.clip);
      glBindTexture(GL_TEXTURE_2D, b.tex);
      glDrawElements(GL_TRIANGLES, GLsizei(b.quads.size() * 6), GL_UNSIGNED_SHORT,
                     reinterpret_cast<void*>(at * 6 * sizeof(uint16_t)));
      at += b.quads.size();
      ++drawCalls_;
    }
    first = last;
  }
  verts_.clear();
  pending_.clear();
  // The clips in force stay recorded for what follows.
  segClips_.clear();
  scissorKnown_ = false;
}

void GLRenderer::addSolid(const Pix& box) {
  // Two boxes that meet along one axis also hide the box their union holds (floors side by
  // side hide a floor's width behind them, a floor under a wall a whole screen): such unions
  // are kept too, a few rounds of them, while they grow.
  std::vector<Pix>& s = solids_;
  auto keep = [&](const Pix& b) {
    for (const Pix& o : s)
      if (o.holds(b)) return false;
    if (s.size() < kMaxSolids) {
      s.push_back(b);
      return true;
    }
    // Full: the smallest box gives way to a larger one.
    auto smallest = std::min_element(s.begin(), s.end(), [](const Pix& a, const Pix& c) { return a.area() < c.area(); });
    if (smallest->area() >= b.area()) return false;
    *smallest = b;
    return true;
  };
  if (!keep(box)) return;
  Pix grown = box;
  for (int round = 0; round < 4; ++round) {
    Pix best = grown;
    for (const Pix& o : s) {
      if (o.x0 <= grown.x1 + 1 && grown.x0 <= o.x1 + 1) {
        const Pix u{std::min(o.x0, grown.x0), std::max(o.y0, grown.y0), std::max(o.x1, grown.x1), std::min(o.y1, grown.y1)};
        if (u.area() > best.area()) best = u;
      }
      if (o.y0 <= grown.y1 + 1 && grown.y0 <= o.y1 + 1) {
        const Pix u{std::max(o.x0, grown.x0), std::min(o.y0, grown.y0), std::min(o.x1, grown.x1), std::max(o.y1, grown.y1)};
        if (u.area() > best.area()) best = u;
      }
    }
    if (best.area() <= grown.area() || !keep(best)) break;
    grown = best;
  }
}

bool GLRenderer::sameKind(const Pending& a, const Pending& b) {
  return a.tex == b.tex && a.blend == b.blend && a.clip == b.clip;
}

bool GLRenderer::takes(const Batch& b, const Pending& p) const {
  return b.blend == p.blend && b.clip == p.clip && b.quads.size() < size_t(kMaxQuads) &&
         (b.tex == p.tex || (p.flat && b.page));
}

size_t GLRenderer::startBatch(const Pending& p) {
  if (batches_.size() == usedBatches_) batches_.emplace_back();
  Batch& b = batches_[usedBatches_];
  b.tex = p.tex;
  b.blend = p.blend;
  b.clip = p.clip;
  b.page = pageOf(p.tex) != nullptr;
  b.bounds = p.px;
  b.quads.clear();
  return usedBatches_++;
}

void GLRenderer::addToBatch(size_t k, uint32_t i) {
  Batch& b = batches_[k];
  Pending& p = pending_[i];
  if (p.flat && b.page) {
    // A flat colour drawn from the white block in the page's corner.
    const float c = float(kWhiteBlock) * 0.5f / float(pageSize_);
    for (Vertex& v : p.q.v) v.u = v.v = c;
  }
  b.bounds = b.bounds.joined(p.px);
  b.quads.push_back(i);
}

void GLRenderer::batchInOrder() {
  // A quad joins the latest batch that takes it when nothing recorded between them overlaps
  // it (with the savings off, only the batch just before), else it starts one.
  for (uint32_t i : order_) {
    const Pending& p = pending_[i];
    size_t join = usedBatches_;
    const size_t stop = !culling_ ? (usedBatches_ > 0 ? usedBatches_ - 1 : 0)
                                  : (usedBatches_ > kLookBack ? usedBatches_ - kLookBack : 0);
    for (size_t k = usedBatches_; k-- > stop;) {
      if (takes(batches_[k], p)) {
        join = k;
        break;
      }
      if (!culling_ || overlaps(batches_[k], p.px)) break;
    }
    addToBatch(join == usedBatches_ ? startBatch(p) : join, i);
  }
}

void GLRenderer::batchByOverlap() {
  // Any order that keeps every pair of overlapping quads as submitted draws the same pixels.
  // So the quads are drawn in such an order, one that changes batch little: whatever the open
  // batch takes among the quads with nothing left to wait for, the earliest first; when it
  // takes none, a new batch for one of them.
  const size_t m = order_.size();
  if (m == 0) return;
  bool oneKind = true;
  for (size_t j = 1; j < m && oneKind; ++j) {
    const Pending &a = pending_[order_[0]], &b = pending_[order_[j]];
    oneKind = sameKind(a, b);
  }
  if (oneKind) {
    // Nothing to gather (a screen of one page, a particle system): in order.
    batchInOrder();
    return;
  }
  if (after_.size() < m) after_.resize(m);
  waits_.assign(m, 0);
  for (size_t j = 0; j < m; ++j) {
    after_[j].clear();
    const Pix& pj = pending_[order_[j]].px;
    for (size_t i = 0; i < j; ++i)
      if (pending_[order_[i]].px.meets(pj)) {
        after_[i].push_back(uint32_t(j));
        ++waits_[j];
      }
  }
  ready_.clear();
  for (size_t j = 0; j < m; ++j)
    if (waits_[j] == 0) ready_.push_back(uint32_t(j));
  size_t open = SIZE_MAX;
  while (!ready_.empty()) {
    size_t pick = ready_.size();
    if (open != SIZE_MAX)
      for (size_t k = 0; k < ready_.size(); ++k)
        if (takes(batches_[open], pending_[order_[ready_[k]]])) {
          pick = k;
          break;
        }
    if (pick == ready_.size()) {
      // A batch of the kind with the fewest quads still waiting for others, so that it gathers
      // most of what it will ever hold (the earliest on a tie).
      size_t best = 0, fewest = SIZE_MAX;
      for (size_t k = 0; k < ready_.size(); ++k) {
        const Pending& a = pending_[order_[ready_[k]]];
        size_t waiting = 0;
        for (size_t j = 0; j < m && waiting < fewest; ++j) {
          const Pending& b = pending_[order_[j]];
          waiting += waits_[j] > 0 && sameKind(a, b);
        }
        if (waiting < fewest) best = k, fewest = waiting;
      }
      pick = best;
      open = startBatch(pending_[order_[ready_[best]]]);
    }
    const uint32_t j = ready_[pick];
    ready_.erase(ready_.begin() + ptrdiff_t(pick));
    addToBatch(open, order_[j]);
    for (uint32_t next : after_[j])
      if (--waits_[next] == 0) ready_.insert(std::lower_bound(ready_.begin(), ready_.end(), next), next);
  }
}

bool GLRenderer::overlaps(const Batch& b, const Pix& px) const {
  if (!b.bounds.meets(px)) return false;
  for (uint32_t i : b.quads)
    if (pending_[i].px.meets(px)) return true;
  return false;
}

GLRenderer::AtlasPage* GLRenderer::pageOf(unsigned tex) {
  for (AtlasPage& p : pages_)
    if (p.tex == tex) return &p;
  return nullptr;
}

bool GLRenderer::AtlasPage::find(int w, int h, int size, int& x, int& y) const {
  int bestTop = size + 1, bestX = 0, bestY = 0;
  for (size_t i = 0; i < sky.size(); ++i) {
    const int at = sky[i].x;
    if (at + w > size) break;
    // The block rests on the highest span under it.
    int rest = 0;
    for (size_t j = i; j < sky.size() && sky[j].x < at + w; ++j) rest = std::max(rest, sky[j].y);
    if (rest + h <= size && rest + h < bestTop) {
      bestTop = rest + h;
      bestX = at;
      bestY = rest;
    }
  }
  if (bestTop > size) return false;
  x = bestX;
  y = bestY;
  return true;
}

void GLRenderer::AtlasPage::take(int x, int y, int w, int h) {
  // The spans under the block give way to one at its top; what a span reaches past either of
  // its sides stays.
  std::vector<Span> next;
  next.reserve(sky.size() + 2);
  bool placed = false;
  for (const Span& s : sky) {
    const int end = s.x + s.w;
    if (end <= x || s.x >= x + w) {
      if (!placed && s.x >= x + w) {
        next.push_back({x, y + h, w});
        placed = true;
      }
      next.push_back(s);
      continue;
    }
    if (s.x < x) next.push_back({s.x, s.y, x - s.x});
    if (!placed) {
      next.push_back({x, y + h, w});
      placed = true;
    }
    if (end > x + w) next.push_back({x + w, s.y, end - (x + w)});
  }
  if (!placed) next.push_back({x, y + h, w});
  // Neighbours at one height become one span.
  sky.clear();
  for (const Span& s : next) {
    if (!sky.empty() && sky.back().y == s.y && sky.back().x + sky.back().w == s.x) sky.back().w += s.w;
    else sky.push_back(s);
  }
}

bool GLRenderer::placeInAtlas(Texture* t, const uint8_t* px, int w, int h) {
  const int P = pageSize_;
  const int pw = w + 2 * kGutter, ph = h + 2 * kGutter;
  // Too large (taller than half a page, or wider than one): a texture of its own.
  if (P <= 0 || pw > P || ph > P / 2) return false;
  AtlasPage* page = nullptr;
  int x = 0, y = 0;
  for (AtlasPage& p : pages_)
    if (p.find(pw, ph, P, x, y)) {
      page = &p;
      break;
    }
  if (!page) {
    AtlasPage p;
    // What lies between the pictures is never sampled (the gutters see to that), so a new
    // page is left unwritten but for the white block in its corner; memory is taken as
    // pictures arrive.
    p.tex = makeTexture(P, P, nullptr);
    if (!p.tex) return false;
    const std::vector<uint8_t> white(size_t(kWhiteBlock) * kWhiteBlock * 4, 255);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, kWhiteBlock, kWhiteBlock, GL_RGBA, GL_UNSIGNED_BYTE, white.data());
    p.sky = {{0, 0, P}};
    p.take(0, 0, kWhiteBlock, kWhiteBlock);
    pages_.push_back(std::move(p));
    page = &pages_.back();
    if (!page->find(pw, ph, P, x, y)) return false;
  }
  page->take(x, y, pw, ph);
  // The picture with its edge copied once more all round.
  std::vector<uint8_t> padded(size_t(pw) * size_t(ph) * 4);
  for (int yy = 0; yy < ph; ++yy) {
    const int sy = std::clamp(yy - kGutter, 0, h - 1);
    const uint8_t* src = px + size_t(sy) * size_t(w) * 4;
    uint8_t* dst = padded.data() + size_t(yy) * size_t(pw) * 4;
    for (int g = 0; g < kGutter; ++g) {
      std::memcpy(dst + size_t(g) * 4, src, 4);
      std::memcpy(dst + size_t(kGutter + w + g) * 4, src + size_t(w - 1) * 4, 4);
    }
    std::memcpy(dst + size_t(kGutter) * 4, src, size_t(w) * 4);
  }
  glBindTexture(GL_TEXTURE_2D, page->tex);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, pw, ph, GL_RGBA, GL_UNSIGNED_BYTE, padded.data());
  ++page->live;
  t->glTexture = page->tex;
  t->inAtlas = true;
  const float fp = float(P);
  t->atlasUV = Rect(float(x + kGutter) / fp, float(y + kGutter) / fp, float(w) / fp, float(h) / fp);
  return true;
}

void GLRenderer::releaseFromAtlas(Texture* t) {
  AtlasPage* p = pageOf(t->glTexture);
  t->glTexture = 0;
  t->inAtlas = false;
  t->glOwner = 0;
  if (!p || --p->live > 0) return;
  flush();  // quads recorded on the page are drawn before it goes
  glDeleteTextures(1, &p->tex);
  pages_.erase(pages_.begin() + (p - pages_.data()));
}

void GLRenderer::prefetch(Texture* t) {
  if (!ok() || !prefetch_ || !pool_ || !t || t->file.empty() || t->glTexture || t->decode || t->uploadFailed ||
      t->isRenderTarget)
    return;
  std::string path = Files::instance().fullPath(t->file);
  if (path.empty()) return;
  t->decode = std::make_shared<DecodeJob>(std::move(path), maxSide_, &decodeForUpload);
  pool_->queue(t->decode);
}

bool GLRenderer::uploadDecoded(Texture* t) {
  // Only a finished job: taking one a worker is still on would wait for it here.
  if (!ok() || !t || !t->decode || !t->decode->done()) return false;
  if (t->glTexture && t->glOwner == id_) return false;
  return upload(t);
}

void* GLRenderer::fontFor(const std::string& font, int size, int outline) {
  auto key = std::make_tuple(font, size, outline);
  if (auto it = fonts_.find(key); it != fonts_.end()) return it->second;
  if (!ttfInited_) {
    // TTF_Init counts its callers, so ours is balanced by the TTF_Quit in the destructor.
    if (TTF_Init() != 0) return nullptr;
    ttfInited_ = true;
  }
  std::string path = font.empty() ? std::string() : Files::instance().fullPath(font);
  TTF_Font* f = path.empty() ? nullptr : TTF_OpenFont(path.c_str(), size);
  if (!f) f = TTF_OpenFont(kFallbackFont, size);
  if (f && outline > 0) TTF_SetFontOutline(f, outline);
  fonts_[key] = f;  // a failed lookup is remembered as null, so it is not retried every label
  return f;
}

RefPtr<Texture> GLRenderer::makeText(const std::string& text, const std::string& font, float size, Color3 outline,
                                     int outlineWidth) {
  RefPtr<Texture> t = make<Texture>();
  if (text.empty() || size <= 0) return t;
  int px = std::max(1, int(size + 0.5f));
  auto* fill = static_cast<TTF_Font*>(fontFor(font, px, 0));
  if (!fill) return t;  // no font at all: an empty texture, quietly
  SDL_Color white{255, 255, 255, 255};
  SDL_Surface* body = TTF_RenderUTF8_Blended_Wrapped(fill, text.c_str(), white, 0);
  if (!body) return t;
  SDL_Surface* result = body;
  if (outlineWidth > 0) {
    auto* ring = static_cast<TTF_Font*>(fontFor(font, px, outlineWidth));
    SDL_Color oc{outline.r, outline.g, outline.b, 255};
    SDL_Surface* back = ring ? TTF_RenderUTF8_Blended_Wrapped(ring, text.c_str(), oc, 0) : nullptr;
    if (back) {
      SDL_Rect at{outlineWidth, outlineWidth, body->w, body->h};
      SDL_SetSurfaceBlendMode(body, SDL_BLENDMODE_BLEND);
      SDL_BlitSurface(body, nullptr, back, &at);
      SDL_FreeSurface(body);
      result = back;
    }
  }
  int w = 0, h = 0;
  if (surfaceToRGBA(result, t->pixels, w, h)) {
    t->width = w;
    t->height = h;
  }
  SDL_FreeSurface(result);
  return t;
}

bool GLRenderer::createTarget(Texture* t, int w, int h) {
  if (!ok() || !t || w <= 0 || h <= 0) return false;
  flush();
  releaseTexture(t);
  t->glOwner = 0;
  std::vector<uint8_t> clear(size_t(w) * size_t(h) * 4, 0);
  GLuint tex = makeTexture(w, h, clear.data());
  GLuint fbo = 0;
  glGenFramebuffers(1, &fbo);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, tex, 0);
  bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  glBindFramebuffer(GL_FRAMEBUFFER, current_.fbo);
  if (!complete) {
    glDeleteFramebuffers(1, &fbo);
    glDeleteTextures(1, &tex);
    return false;
  }
  t->glTexture = tex;
  t->glFramebuffer = fbo;
  t->glOwner = id_;
  t->width = w;
  t->height = h;
  t->isRenderTarget = true;
  t->uploadFailed = false;
  return true;
}

void GLRenderer::beginTarget(Texture* t, bool clear, Color4F c) {
  if (!ok() || !t) return;
  adopt(t);
  if (!t->glFramebuffer && t->isRenderTarget && t->width > 0 && t->height > 0) createTarget(t, t->width, t->height);
  if (!t->glFramebuffer) return;
  flush();
  targets_.push_back(current_);
  savedClips_.push_back(std::move(clips_));
  clips_.clear();
  // A canvas is drawn in its own pixels, origin bottom-left.
  current_ = {t->glFramebuffer, t->width, t->height, float(t->width), float(t->height)};
  bindTarget(current_);
  if (clear) {
    glClearColor(c.r * c.a, c.g * c.a, c.b * c.a, c.a);
    glClear(GL_COLOR_BUFFER_BIT);
  }
}

void GLRenderer::endTarget() {
  if (!ok() || targets_.empty()) return;
  flush();
  current_ = targets_.back();
  targets_.pop_back();
  clips_ = savedClips_.empty() ? std::vector<Rect>{} : std::move(savedClips_.back());
  if (!savedClips_.empty()) savedClips_.pop_back();
  bindTarget(current_);
}

std::vector<uint8_t> GLRenderer::readTarget(Texture* t) {
  if (!ok() || !t || t->glOwner != id_ || !t->glFramebuffer || t->width <= 0 || t->height <= 0) return {};
  flush();
  std::vector<uint8_t> px(size_t(t->width) * size_t(t->height) * 4);
  glBindFramebuffer(GL_FRAMEBUFFER, t->glFramebuffer);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, t->width, t->height, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
  glBindFramebuffer(GL_FRAMEBUFFER, current_.fbo);
  flipRows(px, t->width, t->height);
  // Files and callers want plain alpha, as a PNG stores it.
  unpremultiply(px.data(), size_t(t->width) * size_t(t->height));
  return px;
}

void GLRenderer::releaseTexture(Texture* t) {
  if (!t) return;
  if (!ok() || t->glOwner != id_) {
    // Not ours to delete: another context's names could be live objects of this one.
    t->glTexture = 0;
    t->inAtlas = false;
    t->glFramebuffer = 0;
    t->glOwner = 0;
    return;
  }
  if (t->inAtlas) {
    releaseFromAtlas(t);
    return;
  }
  if (t->glTexture) flush();  // quads recorded with it are drawn before it goes
  if (t->glFramebuffer) {
    GLuint f = t->glFramebuffer;
    if (current_.fbo == f) {
      // Released while drawing into it: fall back to the window.
      targets_.clear();
      clips_.clear();
      savedClips_.clear();
      Size d = Director::instance().designSize();
      current_ = {0, fbW_, fbH_, d.width, d.height};
      bindTarget(current_);
    }
    glDeleteFramebuffers(1, &f);
    t->glFramebuffer = 0;
  }
  if (t->glTexture) {
    GLuint id = t->glTexture;
    glDeleteTextures(1, &id);
    t->glTexture = 0;
  }
  t->glOwner = 0;
}

std::vector<uint8_t> GLRenderer::readFrame(int& w, int& h) {
  w = h = 0;
  if (!ok() || fbW_ <= 0 || fbH_ <= 0) return {};
  flush();
  std::vector<uint8_t> px(size_t(fbW_) * size_t(fbH_) * 4);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, fbW_, fbH_, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
  glBindFramebuffer(GL_FRAMEBUFFER, current_.fbo);
  flipRows(px, fbW_, fbH_);
  // What a screen shows has no transparency.
  for (size_t i = 3; i < px.size(); i += 4) px[i] = 255;
  w = fbW_;
  h = fbH_;
  return px;
}

}  // namespace eng
