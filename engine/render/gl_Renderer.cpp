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

bool allOpaque(const uint8_t* px, size_t count) {
  for (size_t i = 0; i < count; ++i)
    if (px[i * 4 + 3] != 255) return false;
  return true;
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

// The quad (in its texture's own coordinates) cut to the content box, for quads as makeQuad
// builds them unturned: sides along the axes, u running along x and v along y, one colour.
// The sides that stay keep their exact coordinates, so the pixels along them are the same;
// the new sides run through clear texels. False when none of the content lies in the quad;
// other quads (turned ones among them) are left whole.
bool trimToContent(const Quad& q, const Rect& c, Quad& out) {
  out = q;
  const Vertex &a = q.v[0], &b = q.v[1], &e = q.v[2], &d = q.v[3];
  const bool upright = a.y == b.y && e.y == d.y && a.x == e.x && b.x == d.x && a.v == b.v && e.v == d.v &&
                       a.u == e.u && b.u == d.u;
  const bool oneColour = std::memcmp(&a.r, &b.r, 4) == 0 && std::memcmp(&a.r, &e.r, 4) == 0 && std::memcmp(&a.r, &d.r, 4) == 0;
  const float du = b.u - a.u, dv = e.v - a.v;
  if (!upright || !oneColour || du == 0 || dv == 0) return true;
  float s0 = (c.minX() - a.u) / du, s1 = (c.maxX() - a.u) / du;
  float t0 = (c.minY() - a.v) / dv, t1 = (c.maxY() - a.v) / dv;
  if (s0 > s1) std::swap(s0, s1);
  if (t0 > t1) std::swap(t0, t1);
  s0 = std::max(s0, 0.f), s1 = std::min(s1, 1.f), t0 = std::max(t0, 0.f), t1 = std::min(t1, 1.f);
  if (s0 >= s1 || t0 >= t1) return false;
  if (s0 == 0 && s1 == 1 && t0 == 0 && t1 == 1) return true;
  auto lerp = [](float from, float to, float f) { return f <= 0 ? from : f >= 1 ? to : from + (to - from) * f; };
  auto at = [&](float s, float t) {
    Vertex v = a;
    v.x = lerp(a.x, b.x, s);
    v.y = lerp(a.y, e.y, t);
    v.u = lerp(a.u, b.u, s);
    v.v = lerp(a.v, e.v, t);
    return v;
  };
  out.v[0] = at(s0, t0);
  out.v[1] = at(s1, t0);
  out.v[2] = at(s0, t1);
  out.v[3] = at(s1, t1);
  return true;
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

// The header is read first and the sides checked, so nothing is decoded beyond what this GPU
// can hold or the memory budget allows (a small file can claim sides that take gigabytes).
bool decodeChecked(SDL_RWops* rw, int hw, int hh, int maxSide, std::vector<uint8_t>& px, int& w, int& h) {
  px.clear();
  if (!rw) return false;
  if (!imageSizeAllowed(hw, hh, maxSide)) {
    SDL_RWclose(rw);
    return false;
  }
  SDL_Surface* s = IMG_Load_RW(rw, 1);
  if (!s) return false;
  // The decoder goes by the same header; a surface of other sides is not the picture we checked.
  bool ok = s->w == hw && s->h == hh && surfaceToRGBA(s, px, w, h);
  SDL_FreeSurface(s);
  if (!ok) px.clear();
  return ok;
}

}  // namespace

bool decodeImageFile(const std::string& path, int maxSide, std::vector<uint8_t>& px, int& w, int& h) {
  int hw = 0, hh = 0;
  if (!readImageSize(path, hw, hh)) return false;
  return decodeChecked(SDL_RWFromFile(path.c_str(), "rb"), hw, hh, maxSide, px, w, h);
}

bool decodeImageBytes(const uint8_t* data, size_t len, int maxSide, std::vector<uint8_t>& px, int& w, int& h) {
  int hw = 0, hh = 0;
  if (!data || len > size_t(INT32_MAX) || !readImageSize(data, len, hw, hh)) return false;
  return decodeChecked(SDL_RWFromConstMem(data, int(len)), hw, hh, maxSide, px, w, h);
}

bool decodeForUpload(const std::string& path, int maxSide, std::vector<uint8_t>& px, int& w, int& h) {
  if (!decodeImageFile(path, maxSide, px, w, h)) return false;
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
  applyClip();
}

void GLRenderer::applyClip() {
  if (clips_.empty()) {
    glDisable(GL_SCISSOR_TEST);
    return;
  }
  const Rect& c = clips_.back();
  float sx = current_.vw > 0 ? float(current_.w) / current_.vw : 1;
  float sy = current_.vh > 0 ? float(current_.h) / current_.vh : 1;
  int x0 = int(std::floor(c.minX() * sx + 0.5f)), y0 = int(std::floor(c.minY() * sy + 0.5f));
  int x1 = int(std::floor(c.maxX() * sx + 0.5f)), y1 = int(std::floor(c.maxY() * sy + 0.5f));
  glEnable(GL_SCISSOR_TEST);
  glScissor(x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0));
}

void GLRenderer::pushClip(const Rect& designRect) {
  if (!ok()) return;
  flush();
  Rect r = designRect;
  if (!clips_.empty()) {
    const Rect& o = clips_.back();
    float x0 = std::max(r.minX(), o.minX()), y0 = std::max(r.minY(), o.minY());
    float x1 = std::min(r.maxX(), o.maxX()), y1 = std::min(r.maxY(), o.maxY());
    r = Rect(x0, y0, std::max(0.f, x1 - x0), std::max(0.f, y1 - y0));
  }
  clips_.push_back(r);
  applyClip();
}

void GLRenderer::popClip() {
  if (!ok() || clips_.empty()) return;
  flush();
  clips_.pop_back();
  applyClip();
}

void GLRenderer::beginFrame() {
  if (!ok()) return;
  verts_.clear();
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
  if (t->decode) {
    // Decoded ahead (or now, if no worker got to it): the same pixels, already premultiplied.
    std::shared_ptr<DecodeJob> job = std::move(t->decode);
    if (!job->take(px, w, h)) px.clear();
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
  if (!premultiplied) premultiply(px.data(), size_t(w) * size_t(h));
  if (!verts_.empty()) flush();  // texture binding changes below
  t->opaque = false;
  t->content = t->file.empty() ? Rect(0, 0, 1, 1) : contentBox(px.data(), w, h);
  // Pictures by file name share pages; text and canvases change or are drawn into.
  if (!(atlas_ && !t->file.empty() && placeInAtlas(t, px.data(), w, h))) {
    t->glTexture = makeTexture(w, h, px.data());
    // Only a picture of its own is drawn unblended: on a page it would split the batch.
    t->opaque = !t->file.empty() && allOpaque(px.data(), size_t(w) * size_t(h));
  }
  t->glOwner = id_;
  if (t->width == 0 || t->height == 0) {
    t->width = w;
    t->height = h;
  }
  t->pixels.clear();
  t->pixels.shrink_to_fit();
  return true;
}

bool GLRenderer::outsideView(const Quad& q) const {
  // What can be seen: the clip in force, or the whole of what is drawn into.
  const Rect view = clips_.empty() ? Rect(0, 0, current_.vw, current_.vh) : clips_.back();
  float x0 = q.v[0].x, x1 = q.v[0].x, y0 = q.v[0].y, y1 = q.v[0].y;
  for (const Vertex& v : q.v) {
    x0 = std::min(x0, v.x), x1 = std::max(x1, v.x);
    y0 = std::min(y0, v.y), y1 = std::max(y1, v.y);
  }
  return x1 <= view.minX() || x0 >= view.maxX() || y1 <= view.minY() || y0 >= view.maxY() || view.size.width <= 0 ||
         view.size.height <= 0;
}

double GLRenderer::visibleArea(const Quad& q) const {
  // The quad's box within what can be seen: exact for the unrotated quads nearly all are.
  const Rect view = clips_.empty() ? Rect(0, 0, current_.vw, current_.vh) : clips_.back();
  float x0 = q.v[0].x, x1 = q.v[0].x, y0 = q.v[0].y, y1 = q.v[0].y;
  for (const Vertex& v : q.v) {
    x0 = std::min(x0, v.x), x1 = std::max(x1, v.x);
    y0 = std::min(y0, v.y), y1 = std::max(y1, v.y);
  }
  const float w = std::min(x1, view.maxX()) - std::max(x0, view.minX());
  const float h = std::min(y1, view.maxY()) - std::max(y0, view.minY());
  return w > 0 && h > 0 ? double(w) * double(h) : 0.0;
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
  Quad onPage, trimmed;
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
    if (tex->inAtlas) {
      // Its own 0..1 coordinates onto its place on the page (clamped, as its own texture's
      // edge would clamp them).
      const Rect& a = tex->atlasUV;
      onPage = *quad;
      for (Vertex& v : onPage.v) {
        v.u = a.minX() + std::clamp(v.u, 0.f, 1.f) * a.size.width;
        v.v = a.minY() + std::clamp(v.v, 0.f, 1.f) * a.size.height;
      }
      quad = &onPage;
    }
  } else if (!verts_.empty() && batchTex_ != white_ && pageOf(batchTex_)) {
    // A flat colour joins the page's batch through the white block in its corner.
    onPage = q;
    const float c = float(kWhiteBlock) * 0.5f / float(pageSize_);
    for (Vertex& v : onPage.v) v.u = v.v = c;
    quad = &onPage;
    id = batchTex_;
  }
  BlendFunc b = effectiveBlend(blend);
  // Source alpha 1 makes "one, one minus source alpha" write the source as it is.
  if (tex && tex->opaque && b == BlendFunc::premultiplied() && q.v[0].a == 255 && q.v[1].a == 255 &&
      q.v[2].a == 255 && q.v[3].a == 255)
    b = kNoBlend;
  if (targets_.empty()) covered_ += visibleArea(*quad);
  if (!verts_.empty() && (id != batchTex_ || !(b == batchBlend_) || verts_.size() >= size_t(kMaxQuads) * 4))
    flush();
  if (verts_.empty()) {
    batchTex_ = id;
    batchTexture_ = tex;
    batchBlend_ = b;
  }
  verts_.insert(verts_.end(), quad->v, quad->v + 4);
}

void GLRenderer::flush() {
  if (!ok() || verts_.empty()) return;
  if (!blendSet_ || !(currentBlend_ == batchBlend_)) {
    if (batchBlend_ == kNoBlend) {
      glDisable(GL_BLEND);
    } else {
      glEnable(GL_BLEND);
      glBlendFunc(batchBlend_.src, batchBlend_.dst);
    }
    currentBlend_ = batchBlend_;
    blendSet_ = true;
  }
  glBindTexture(GL_TEXTURE_2D, batchTex_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(verts_.size() * sizeof(Vertex)), verts_.data());
  glDrawElements(GL_TRIANGLES, GLsizei(verts_.size() / 4 * 6), GL_UNSIGNED_SHORT, nullptr);
  ++drawCalls_;
  verts_.clear();
  batchTexture_ = nullptr;
}

GLRenderer::AtlasPage* GLRenderer::pageOf(unsigned tex) {
  for (AtlasPage& p : pages_)
    if (p.tex == tex) return &p;
  return nullptr;
}

bool GLRenderer::placeInAtlas(Texture* t, const uint8_t* px, int w, int h) {
  const int P = pageSize_;
  if (P <= 0 || w > P / 2 || h > P / 2) return false;  // too large: a texture of its own
  const int pw = w + 2 * kGutter, ph = h + 2 * kGutter;
  AtlasPage* page = nullptr;
  int x = 0, y = 0;
  auto fit = [&](AtlasPage& p) {
    // The lowest shelf that takes it, else a new shelf under the last.
    AtlasPage::Shelf* best = nullptr;
    for (AtlasPage::Shelf& s : p.shelves)
      if (s.h >= ph && s.x + pw <= P && (!best || s.h < best->h)) best = &s;
    if (best && best->h <= ph * 2) {
      x = best->x;
      y = best->y;
      best->x += pw;
      return true;
    }
    if (p.nextY + ph > P) return false;
    p.shelves.push_back({p.nextY, ph, pw});
    x = 0;
    y = p.nextY;
    p.nextY += ph;
    return true;
  };
  for (AtlasPage& p : pages_)
    if (fit(p)) {
      page = &p;
      break;
    }
  if (!page) {
    AtlasPage p;
    // What lies between the pictures is never sampled (the gutters see to that), so a new
    // page is left unwritten but for the white block in its corner, on a shelf of its own;
    // memory is taken as pictures arrive.
    p.tex = makeTexture(P, P, nullptr);
    if (!p.tex) return false;
    const std::vector<uint8_t> white(size_t(kWhiteBlock) * kWhiteBlock * 4, 255);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, kWhiteBlock, kWhiteBlock, GL_RGBA, GL_UNSIGNED_BYTE, white.data());
    p.shelves.push_back({0, kWhiteBlock, kWhiteBlock});
    p.nextY = kWhiteBlock;
    pages_.push_back(std::move(p));
    page = &pages_.back();
    if (!fit(*page)) return false;
  }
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
  if (!verts_.empty() && batchTex_ == p->tex) flush();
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
  if (!verts_.empty()) flush();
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
  if (!verts_.empty() && (batchTexture_ == t || (t->glTexture && batchTex_ == t->glTexture))) flush();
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
