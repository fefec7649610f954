#include "engine/render/gl_Renderer.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <thread>
#include <utility>

#include "engine/base/Cpus.h"
#include "engine/render/ImageSize.h"
#include "engine/render/Pixels.h"
#include "engine/render/ImageDecode.h"
#include "engine/store/Store.h"

namespace eng {

namespace {

// One batch never outgrows 16-bit indices.
constexpr int kMaxQuads = int(Batcher::kMaxQuads);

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

// A canvas's pixels touched since its clear as a content box of 0..1 coordinates, with the
// texels linear filtering reaches around them.
Rect contentOf(const PixelBox& b, int w, int h) {
  if (b.empty() || w <= 0 || h <= 0) return Rect(0, 0, 0, 0);
  constexpr int kReach = 2;
  const int x0 = std::max(0, b.x0 - kReach), x1 = std::min(w - 1, b.x1 + kReach);
  const int y0 = std::max(0, b.y0 - kReach), y1 = std::min(h - 1, b.y1 + kReach);
  if (x0 > x1 || y0 > y1) return Rect(0, 0, 0, 0);
  return Rect(float(x0) / float(w), float(y0) / float(h), float(x1 + 1 - x0) / float(w), float(y1 + 1 - y0) / float(h));
}

int decodeThreads() {
  // A few: the main thread keeps its core, and a phone has four to eight. Counted from the
  // CPUs the process may use, so two allowed cores get one worker, not half the machine's.
  return int(std::clamp(usableCpus() / 2, 1u, 4u));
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
  initImageDecoders();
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
  list_.setWhiteUV(float(kWhiteBlock) * 0.5f / float(pageSize_));
  list_.resetSpace(screen());
}

GLRenderer::~GLRenderer() {
  pool_.reset();  // jobs still queued are decoded by whoever draws them later
  closeFonts();
  if (!program_) return;
  for (AtlasPage& p : pages_)
    if (p.tex) glDeleteTextures(1, &p.tex);
  if (spare_) glDeleteTextures(1, &spare_);
  glDeleteTextures(1, &white_);
  glDeleteBuffers(1, &vbo_);
  glDeleteBuffers(1, &ibo_);
  glDeleteProgram(program_);
}

void GLRenderer::setFramebufferSize(int w, int h) {
  fbW_ = w;
  fbH_ = h;
}

void GLRenderer::setViewSize(Size s) {
  view_ = s;
  // Before the first frame (and between frames) the screen is what a quad is judged against.
  if (!list_.inTarget() && list_.space().target == 0) list_.setSpaceView(s.width, s.height);
}

void GLRenderer::setProjection(float w, float h) {
  if (w <= 0 || h <= 0) return;
  glUniform4f(locProj_, 2.f / w, 2.f / h, -1.f, -1.f);
}

void GLRenderer::bindTarget(const DrawList::Space& t) {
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
  glBindFramebuffer(GL_FRAMEBUFFER, t.target);
  glViewport(0, 0, t.w, t.h);
  setProjection(t.vw, t.vh);
  scissorKnown_ = false;
}

void GLRenderer::applyScissor(int clip) {
  if (scissorKnown_ && scissor_ == clip) return;
  scissorKnown_ = true;
  scissor_ = clip;
  const std::vector<Rect>& clips = list_.segmentClips();
  if (clip < 0 || size_t(clip) >= clips.size()) {
    glDisable(GL_SCISSOR_TEST);
    return;
  }
  const Rect& c = clips[size_t(clip)];
  const Vec2 px = list_.pixelsPerPoint();
  const float sx = px.x, sy = px.y;
  int x0 = int(std::floor(c.minX() * sx + 0.5f)), y0 = int(std::floor(c.minY() * sy + 0.5f));
  int x1 = int(std::floor(c.maxX() * sx + 0.5f)), y1 = int(std::floor(c.maxY() * sy + 0.5f));
  glEnable(GL_SCISSOR_TEST);
  glScissor(x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0));
}

void GLRenderer::beginFrame() {
  if (!ok()) return;
  decodeDeadline_.reset();
  list_.beginFrame(screen());
  bindTarget(list_.space());
  cleared_ = 0;
  targets_.clear();
  askClear(Color4F{0, 0, 0, 1});
  drawCalls_ = 0;
  ++frameNumber;
}

void GLRenderer::askClear(Color4F c) {
  DrawList::Space& s = list_.space();
  s.clearDue = true;
  s.clear = c;
  // The old way clears at once.
  if (!clearSkip_) clearNow();
}

void GLRenderer::clearNow() {
  DrawList::Space& s = list_.space();
  if (!s.clearDue) return;
  s.clearDue = false;
  glDisable(GL_SCISSOR_TEST);
  scissorKnown_ = false;
  glClearColor(s.clear.r, s.clear.g, s.clear.b, s.clear.a);
  glClear(GL_COLOR_BUFFER_BIT);  // nothing of ours uses depth or stencil
  cleared_ += double(s.w) * double(s.h);
}

void GLRenderer::endFrame() {
  if (!ok()) return;
  flush();
  clearNow();
  decodeDeadline_.reset();
  lastDrawCalls_ = drawCalls_;
  lastCulled_ = list_.culled();
  const Size d = view_;
  lastOverdraw_ = d.width > 0 && d.height > 0 ? float(list_.covered() / (double(d.width) * double(d.height))) : 0.f;
  lastShaded_ = fbW_ > 0 && fbH_ > 0 ? float((list_.shaded() + cleared_) / (double(fbW_) * double(fbH_))) : 0.f;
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
  // A canvas keeps what is drawn into it (the nail art's strokes, its saved picture), so a
  // picture drawn into one is waited for, a bounded time, even by the window.
  const auto wait = !list_.inTarget() ? decodeWait_ : std::max(decodeWait_, kCanvasDecodeWait);
  const bool waits = wait > std::chrono::steady_clock::duration::zero();
  if (!t->decode && t->pixels.empty() && !t->file.empty())
    reportMissingPicture(t->file, startPictureDecode(t, maxSide_, &decodeForUpload, waits ? nullptr : pool_.get()));
  if (t->decode) {
    // Decoded ahead, or being decoded: the same pixels, already premultiplied, with their
    // shape found by the worker. The window's frame never waits for a decode: the picture is
    // drawn from the first frame after it is ready.
    if (t->decode->stranded() && !waits) pool_->queue(t->decode);
    if (!decodeDeadline_ && waits) decodeDeadline_ = std::chrono::steady_clock::now() + wait;
    const DecodeJob::Taken got = waits ? t->decode->takeBy(*decodeDeadline_, px, w, h, &shape)
                                                 : t->decode->tryTake(px, w, h, &shape);
    if (got == DecodeJob::Taken::Pending) return false;
    if (got == DecodeJob::Taken::Failed) {
      reportMissingPicture(t->file, t->decode->status());
      px.clear();
    }
    t->decode.reset();
    premultiplied = true;
  } else if (!t->pixels.empty()) {
    px = t->pixels;
    w = t->width;
    h = t->height;
    if (px.size() < size_t(w) * size_t(h) * 4) px.clear();
  }
  if (px.empty() || w <= 0 || h <= 0) {
    // A missing or broken image is skipped from now on (quietly, unless it was for want of
    // budget or memory).
    t->uploadFailed = true;
    t->recharge(0);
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
  t->uniform = !t->file.empty() && shape.uniform;
  t->glOwner = id_;
  // Its pixels' place can be another's after it goes: a probe tells the two apart by this.
  t->uploadSerial = ++uploads_;
  if (t->width == 0 || t->height == 0) {
    t->width = w;
    t->height = h;
  }
  t->pixels.clear();
  t->pixels.shrink_to_fit();
  return true;
}

void GLRenderer::pushClip(const Rect& designRect) {
  if (!ok()) return;
  if (probing_) {
    const char mark = 'c';
    const float r[4] = {designRect.minX(), designRect.minY(), designRect.maxX(), designRect.maxY()};
    probeMix(&mark, 1);
    probeMix(r, sizeof r);
    probeClips_.push_back(clipKey_);
    clipKey_ = probeHash_;
  }
  list_.pushClip(designRect);
}

void GLRenderer::popClip() {
  if (!ok()) return;
  if (probing_) {
    const char mark = 'p';
    probeMix(&mark, 1);
    if (!probeClips_.empty()) {
      clipKey_ = probeClips_.back();
      probeClips_.pop_back();
    }
  }
  list_.popClip();
}

namespace {
// FNV-1a over 64 bits.
void fnv(uint64_t& h, const void* data, size_t n) {
  const auto* b = static_cast<const uint8_t*>(data);
  for (size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 1099511628211ull;
}
constexpr uint64_t kFnvStart = 14695981039346656037ull;
}  // namespace

void GLRenderer::probeMix(const void* data, size_t n) { fnv(probeHash_, data, n); }

void GLRenderer::beginProbe() {
  if (!ok() || probing_) return;
  probing_ = true;
  // The old way (clears and canvases as before) draws everything every frame.
  probeSure_ = clearSkip_;
  probeHash_ = kFnvStart;
  clipKey_ = 0;
  probeClips_.clear();
  probed_.clear();
  const int where[3] = {list_.space().w, list_.space().h, list_.layerCuts() ? 1 : 0};
  probeMix(where, sizeof where);
}

uint64_t GLRenderer::endProbe(std::vector<ProbedQuad>* quads) {
  if (quads) quads->clear();
  if (!probing_) return 0;
  probing_ = false;
  if (!probeSure_) return 0;
  if (quads) quads->swap(probed_);
  return probeHash_ ? probeHash_ : 1;
}

void GLRenderer::submit(Texture* tex, const Quad& q, BlendFunc blend) {
  if (probing_) {
    // What leaves no mark is not drawn (nor uploaded) either.
    if (!ok() || !list_.wouldShow(q, blend)) return;
    // What the quad draws: its corners and colours, its blend, and the picture as it lies on
    // the GPU. A picture still to upload (or another renderer's) would change what is drawn
    // once it is up, and a canvas changes under the same quads.
    uint64_t key = kFnvStart;
    fnv(key, &clipKey_, sizeof clipKey_);
    fnv(key, q.v, sizeof q.v);
    const unsigned b[2] = {unsigned(blend.src), unsigned(blend.dst)};
    fnv(key, b, sizeof b);
    if (tex) {
      tex->lastDrawn = frameNumber;
      if (tex->glOwner != id_ || !tex->glTexture || tex->isRenderTarget) probeSure_ = false;
      const Texture* self = tex;
      fnv(key, &self, sizeof self);
      const unsigned ids[2] = {tex->glTexture, tex->inAtlas ? 1u : 0u};
      fnv(key, ids, sizeof ids);
      const float at[4] = {tex->atlasUV.minX(), tex->atlasUV.minY(), tex->atlasUV.maxX(), tex->atlasUV.maxY()};
      fnv(key, at, sizeof at);
      const int size[2] = {tex->width, tex->height};
      fnv(key, size, sizeof size);
      fnv(key, &tex->uploadSerial, sizeof tex->uploadSerial);
    }
    const char mark = 'q';
    probeMix(&mark, 1);
    probeMix(&key, sizeof key);
    const DrawBox box = DrawBox::of(q).within(list_.view());
    probed_.push_back({key, Rect(box.x0, box.y0, std::max(0.f, box.x1 - box.x0), std::max(0.f, box.y1 - box.y0))});
    return;
  }
  if (!ok() || !list_.shows(q, blend)) return;
  GLuint id = white_;
  if (tex) {
    tex->lastDrawn = frameNumber;
    if (tex->glOwner != id_) adopt(tex);
    if (!tex->glTexture && !upload(tex)) return;
    id = tex->glTexture;
  }
  list_.record(tex, id, q, blend);
  if (list_.full()) flush();
}

void GLRenderer::applyBlend(BlendFunc b) {
  if (blendSet_ && currentBlend_ == b) return;
  if (b == BlendFunc::none()) {
    glDisable(GL_BLEND);
  } else {
    glEnable(GL_BLEND);
    glBlendFunc(b.src, b.dst);
  }
  currentBlend_ = b;
  blendSet_ = true;
}

void GLRenderer::flush() {
  if (!ok() || probing_ || list_.empty()) return;
  list_.finish();
  // Opaque quads over every pixel: what a clear would leave is painted over anyway.
  DrawList::Space& space = list_.space();
  const bool covers = list_.coversSpace();
  if (space.clearDue && covers) space.clearDue = false;
  clearNow();
  space.opaque = (space.opaque || covers) && list_.keepsAlpha();
  const std::vector<DrawnQuad>& quads = list_.quads();
  const Batcher& batches = list_.batches();
  // Batches in order, as many to an upload as the buffer holds, one draw call each.
  for (size_t first = 0; first < batches.size();) {
    verts_.clear();
    size_t last = first;
    while (last < batches.size() && verts_.size() / 4 + batches[last].quads.size() <= size_t(kMaxQuads)) {
      for (uint32_t i : batches[last].quads) verts_.insert(verts_.end(), quads[i].q.v, quads[i].q.v + 4);
      ++last;
    }
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(verts_.size() * sizeof(Vertex)), verts_.data());
    size_t at = 0;
    for (size_t k = first; k < last; ++k) {
      const Batch& b = batches[k];
      applyBlend(b.blend);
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
  list_.endSegment();
  scissorKnown_ = false;
}

GLRenderer::AtlasPage* GLRenderer::pageOf(unsigned tex) {
  if (tex == 0) return nullptr;
  for (AtlasPage& p : pages_)
    if (p.tex == tex) return &p;
  return nullptr;
}

size_t GLRenderer::atlasPages() const {
  size_t n = 0;
  for (const AtlasPage& p : pages_) n += p.tex != 0;
  return n;
}

bool GLRenderer::placeInAtlas(Texture* t, const uint8_t* px, int w, int h) {
  const int P = pageSize_;
  const int pw = w + 2 * kGutter, ph = h + 2 * kGutter;
  // Too large (taller than half a page, or wider than one): a texture of its own.
  if (P <= 0 || pw > P || ph > P / 2) return false;
  AtlasPage* page = nullptr;
  int x = 0, y = 0;
  // A picture back where it lay, while its place is free: drawn as it was, to the texel.
  if (auto spot = spots_.find(t->file); atlasReuse_ && spot != spots_.end()) {
    const Spot& s = spot->second;
    if (s.w == pw && s.h == ph && s.page < pages_.size() && pages_[s.page].packer.take(s.x, s.y, pw, ph)) {
      page = &pages_[s.page];
      x = s.x;
      y = s.y;
    }
  }
  // Then on the first skyline with room, then in the space pictures that went gave back.
  for (AtlasPage& p : pages_)
    if (!page && p.packer.placeOnSkyline(pw, ph, x, y)) page = &p;
  if (atlasReuse_)
    for (AtlasPage& p : pages_)
      if (!page && p.packer.placeInFreed(pw, ph, x, y)) page = &p;
  if (!page) {
    AtlasPage p;
    p.packer = AtlasPacker(P);
    int wx = 0, wy = 0;
    p.packer.place(kWhiteBlock, kWhiteBlock, wx, wy);
    if (!p.packer.place(pw, ph, x, y)) return false;
    pages_.push_back(std::move(p));
    page = &pages_.back();
  }
  if (!page->tex) {
    page->tex = spare_ ? std::exchange(spare_, 0u) : makePageTexture();
    if (!page->tex) {
      page->packer.release(x, y, pw, ph);
      return false;
    }
  }
  const std::vector<uint8_t> padded = withGutter(px, w, h, kGutter);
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

GLuint GLRenderer::makePageTexture() {
  // What lies between the pictures is never sampled (the gutters see to that), so a page is
  // left unwritten but for the white block in its corner; memory is taken as pictures
  // arrive.
  const int P = pageSize_;
  const GLuint tex = makeTexture(P, P, nullptr);
  if (!tex) return 0;
  const std::vector<uint8_t> white(size_t(kWhiteBlock) * kWhiteBlock * 4, 255);
  glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, kWhiteBlock, kWhiteBlock, GL_RGBA, GL_UNSIGNED_BYTE, white.data());
  return tex;
}

void GLRenderer::makeSparePage() {
  if (!ok() || !atlas_ || spare_ || pageSize_ <= 0) return;
  spare_ = makePageTexture();
}

bool GLRenderer::uploadMakesPage(const Texture* t) const {
  if (!ok() || !atlas_ || spare_ || !t || t->file.empty() || !t->decode || t->isRenderTarget) return false;
  if (t->glTexture && t->glOwner == id_) return false;
  int w = 0, h = 0;
  if (!t->decode->heldSize(w, h)) return false;
  const int P = pageSize_;
  const int pw = w + 2 * kGutter, ph = h + 2 * kGutter;
  if (P <= 0 || pw > P || ph > P / 2) return false;
  // The page placeInAtlas would choose, searched in its order, nothing taken.
  if (auto spot = spots_.find(t->file); atlasReuse_ && spot != spots_.end()) {
    const Spot& s = spot->second;
    if (s.w == pw && s.h == ph && s.page < pages_.size() && pages_[s.page].packer.canTake(s.x, s.y, pw, ph))
      return pages_[s.page].tex == 0;
  }
  for (const AtlasPage& p : pages_)
    if (p.packer.fitsOnSkyline(pw, ph)) return p.tex == 0;
  if (atlasReuse_)
    for (const AtlasPage& p : pages_)
      if (p.packer.fitsInFreed(pw, ph)) return p.tex == 0;
  return true;
}

void GLRenderer::releaseFromAtlas(Texture* t) {
  AtlasPage* p = pageOf(t->glTexture);
  t->glTexture = 0;
  t->inAtlas = false;
  t->glOwner = 0;
  if (!p) return;
  // Its place, gutter included, given back; remembered for the picture coming back.
  const float P = float(pageSize_);
  const Rect& uv = t->atlasUV;
  const Spot s{size_t(p - pages_.data()), int(std::lround(uv.origin.x * P)) - kGutter,
               int(std::lround(uv.origin.y * P)) - kGutter, int(std::lround(uv.size.width * P)) + 2 * kGutter,
               int(std::lround(uv.size.height * P)) + 2 * kGutter};
  if (atlasReuse_) {
    p->packer.release(s.x, s.y, s.w, s.h);
    if (!t->file.empty()) spots_[t->file] = s;
  }
  if (--p->live > 0) return;
  // The page's memory goes with its last picture; where its pictures lay is kept, so what
  // comes back, and what comes new, go where they would have gone.
  flush();  // quads recorded on the page are drawn before it goes
  // One emptied page is kept for the next page needed, so coming back costs no page made.
  if (!spare_) spare_ = p->tex;
  else glDeleteTextures(1, &p->tex);
  p->tex = 0;
  if (!atlasReuse_) pages_.erase(pages_.begin() + (p - pages_.data()));
}

void GLRenderer::prefetch(Texture* t) {
  if (!ok() || !prefetch_ || !pool_ || !t || t->file.empty() || t->glTexture || t->decode || t->uploadFailed ||
      t->isRenderTarget)
    return;
  // Without room in the budget now it is tried again at its first draw.
  startPictureDecode(t, maxSide_, &decodeForUpload, pool_.get());
}

bool GLRenderer::uploadDecoded(Texture* t) {
  // Only a finished job: taking one a worker is still on would wait for it here.
  if (!ok() || !t || !t->decode || !t->decode->done()) return false;
  if (t->glTexture && t->glOwner == id_) return false;
  return upload(t);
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
  glBindFramebuffer(GL_FRAMEBUFFER, list_.space().target);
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
  t->opaque = false;
  t->uniform = false;
  t->solid = Rect(0, 0, 0, 0);
  // Made clear: a quad showing it draws nothing until something is drawn into it.
  t->content = clearSkip_ ? Rect(0, 0, 0, 0) : Rect(0, 0, 1, 1);
  return true;
}

void GLRenderer::beginTarget(Texture* t, bool clear, Color4F c) {
  if (!ok() || !t) return;
  if (probing_) {
    // Drawing into a canvas is not probed: what holds it is drawn again.
    probeSure_ = false;
    return;
  }
  adopt(t);
  if (!t->glFramebuffer && t->isRenderTarget && t->width > 0 && t->height > 0) createTarget(t, t->width, t->height);
  if (!t->glFramebuffer) return;
  flush();
  // A canvas is drawn in its own pixels, origin bottom-left.
  list_.enterSpace({t->glFramebuffer, t->width, t->height, float(t->width), float(t->height)});
  DrawList::Space& space = list_.space();
  space.opaque = clear ? c.a >= 1.f : t->opaque;
  // What was drawn into it before: all of it after a clear to a colour, none after one to
  // clear black, its content box when it is drawn over.
  const Rect& was = t->content;
  if (clear) space.drawn = c.a == 0 && c.r == 0 && c.g == 0 && c.b == 0 ? PixelBox{} : PixelBox{0, 0, t->width - 1, t->height - 1};
  else if (was.size.width <= 0 || was.size.height <= 0) space.drawn = PixelBox{};
  else
    space.drawn = PixelBox{int(std::floor(was.minX() * float(t->width))), int(std::floor(was.minY() * float(t->height))),
                           int(std::ceil(was.maxX() * float(t->width))) - 1, int(std::ceil(was.maxY() * float(t->height))) - 1};
  targets_.push_back(t);
  bindTarget(list_.space());
  if (clear) askClear(Color4F{c.r * c.a, c.g * c.a, c.b * c.a, c.a});
}

void GLRenderer::endTarget() {
  if (!ok() || probing_ || !list_.inTarget()) return;
  flush();
  clearNow();
  if (!targets_.empty()) {
    // A canvas painted over with opaque quads hides what is drawn under it, as an opaque
    // picture does (the outgoing scene's copy in a tile transition).
    Texture* t = targets_.back();
    targets_.pop_back();
    const DrawList::Space& space = list_.space();
    const bool opaque = space.opaque && clearSkip_;
    t->opaque = opaque;
    t->solid = opaque ? Rect(0, 0, 1, 1) : Rect(0, 0, 0, 0);
    // Beyond what was drawn the canvas is clear, and a quad showing it is cut to the rest
    // (the reach of linear filtering included, as for a picture's content box).
    t->content = Rect(0, 0, 1, 1);
    if (clearSkip_ && !opaque) t->content = contentOf(space.drawn, t->width, t->height);
  }
  list_.leaveSpace();
  bindTarget(list_.space());
  // The wait for a canvas\'s pictures is its own (a canvas is mostly drawn between frames).
  if (!list_.inTarget()) decodeDeadline_.reset();
}

std::vector<uint8_t> GLRenderer::readTarget(Texture* t) {
  if (probing_) probeSure_ = false;
  if (!ok() || !t || t->glOwner != id_ || !t->glFramebuffer || t->width <= 0 || t->height <= 0) return {};
  flush();
  if (list_.space().target == t->glFramebuffer) clearNow();
  std::vector<uint8_t> px(size_t(t->width) * size_t(t->height) * 4);
  glBindFramebuffer(GL_FRAMEBUFFER, t->glFramebuffer);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, t->width, t->height, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
  glBindFramebuffer(GL_FRAMEBUFFER, list_.space().target);
  flipRows(px, t->width, t->height);
  // Files and callers want plain alpha, as a PNG stores it.
  unpremultiply(px.data(), size_t(t->width) * size_t(t->height));
  return px;
}

void GLRenderer::releaseTexture(Texture* t) {
  if (!t) return;
  if (!t->decode) t->recharge(0);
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
    if (list_.space().target == f) {
      // Released while drawing into it: fall back to the window.
      list_.resetSpace(screen());
      targets_.clear();
      bindTarget(list_.space());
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
  if (list_.space().target == 0) clearNow();
  std::vector<uint8_t> px(size_t(fbW_) * size_t(fbH_) * 4);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, fbW_, fbH_, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
  glBindFramebuffer(GL_FRAMEBUFFER, list_.space().target);
  flipRows(px, fbW_, fbH_);
  // What a screen shows has no transparency.
  for (size_t i = 3; i < px.size(); i += 4) px[i] = 255;
  w = fbW_;
  h = fbH_;
  return px;
}

}  // namespace eng
