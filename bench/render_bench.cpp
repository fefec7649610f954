// Our GLES2 renderer against SDL2's own SDL_Renderer on the same offscreen window: one
// scene of 300 sprites over 40 textures at 1136 x 640, 600 frames each, in one run.
// Empty frames (clear, swap, wait) are timed alike, and the drawing beyond them is compared too.
// Beside them, the fill limit: the same quads drawn in one call from one texture with no state
// changes, the least any renderer could spend on them. The last line is
// "sdl_ratio=0.NN fill_limit_ratio=N.NN" (our time for whole frames over SDL's, and over the
// fill limit's; under 1 against SDL means we are faster).
#include <GLES2/gl2.h>
#include <SDL.h>
#include <SDL_image.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/render/NullRenderer.h"
#include "engine/render/TextureCache.h"
#include "engine/render/gl_Context.h"
#include "engine/render/gl_Renderer.h"
#include "engine/scene/Director.h"
#include "engine/scene/Sprite.h"
#include "engine/store/Store.h"

namespace {

constexpr int kWidth = 1136, kHeight = 640;
constexpr int kSprites = 300, kTextures = 40, kFrames = 600, kWarmup = 10;

struct SpriteSetup {
  int tex;
  float x, y, scale, rotation;
  int opacity;
  bool flipX;
};

unsigned lcg(unsigned& s) {
  s = s * 1664525u + 1013904223u;
  return s >> 8;
}

// Flat pictures with a border and a soft transparent edge, each a different size and colour.
std::vector<std::string> writeTextures(const std::string& dir) {
  std::vector<std::string> names;
  for (int i = 0; i < kTextures; ++i) {
    int w = 48 + (i * 7) % 80, h = 40 + (i * 11) % 88;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    auto* px = static_cast<uint8_t*>(s->pixels);
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        uint8_t* p = px + y * s->pitch + x * 4;
        bool edge = x < 2 || y < 2 || x >= w - 2 || y >= h - 2;
        p[0] = uint8_t(edge ? 20 : 40 + i * 5);
        p[1] = uint8_t(edge ? 20 : 255 - i * 6);
        p[2] = uint8_t(edge ? 20 : (i * 37) % 256);
        p[3] = uint8_t(x == 0 || y == 0 || x == w - 1 || y == h - 1 ? 128 : 255);
      }
    }
    std::string name = "bench_" + std::to_string(i) + ".png";
    IMG_SavePNG(s, (dir + "/" + name).c_str());
    SDL_FreeSurface(s);
    names.push_back(name);
  }
  return names;
}

std::vector<SpriteSetup> makeScene() {
  std::vector<SpriteSetup> v;
  unsigned seed = 12345;
  for (int i = 0; i < kSprites; ++i) {
    SpriteSetup s;
    // Sprites come in runs that share a picture, as a game's layers do (rows of props, stars, tiles).
    s.tex = i * kTextures / kSprites;
    s.x = float(lcg(seed) % kWidth);
    s.y = float(lcg(seed) % kHeight);
    s.scale = 0.5f + float(lcg(seed) % 100) / 100.f;
    s.rotation = float(lcg(seed) % 360);
    s.opacity = 160 + int(lcg(seed) % 96);
    s.flipX = lcg(seed) % 4 == 0;
    v.push_back(s);
  }
  return v;
}

// The fill limit: every quad in one vertex array, one texture, one shader, one blend, one draw.
class FillLimit {
 public:
  bool init() {
    const char* vs =
        "attribute vec2 a_pos; attribute vec2 a_uv; attribute vec4 a_col;\n"
        "varying vec2 v_uv; varying vec4 v_col;\n"
        "void main() { v_uv = a_uv; v_col = a_col; gl_Position = vec4(a_pos, 0.0, 1.0); }\n";
    const char* fs =
        "precision mediump float; uniform sampler2D u_tex; varying vec2 v_uv; varying vec4 v_col;\n"
        "void main() { gl_FragColor = texture2D(u_tex, v_uv) * v_col; }\n";
    prog_ = glCreateProgram();
    for (auto [type, src] : {std::pair{GL_VERTEX_SHADER, vs}, std::pair{GL_FRAGMENT_SHADER, fs}}) {
      GLuint sh = glCreateShader(type);
      glShaderSource(sh, 1, &src, nullptr);
      glCompileShader(sh);
      glAttachShader(prog_, sh);
      glDeleteShader(sh);
    }
    glBindAttribLocation(prog_, 0, "a_pos");
    glBindAttribLocation(prog_, 1, "a_uv");
    glBindAttribLocation(prog_, 2, "a_col");
    glLinkProgram(prog_);
    GLint linked = 0;
    glGetProgramiv(prog_, GL_LINK_STATUS, &linked);
    if (!linked) return false;
    // One opaque-centred picture the size of the bench's middling ones, premultiplied.
    constexpr int kSide = 64;
    std::vector<uint8_t> px(size_t(kSide) * kSide * 4);
    for (int y = 0; y < kSide; ++y)
      for (int x = 0; x < kSide; ++x) {
        uint8_t* p = &px[(size_t(y) * kSide + size_t(x)) * 4];
        const bool edge = x == 0 || y == 0 || x == kSide - 1 || y == kSide - 1;
        const uint8_t a = edge ? 128 : 255;
        p[0] = uint8_t(120 * a / 255);
        p[1] = uint8_t(200 * a / 255);
        p[2] = uint8_t(90 * a / 255);
        p[3] = a;
      }
    glGenTextures(1, &tex_);
    glBindTexture(GL_TEXTURE_2D, tex_);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, kSide, kSide, 0, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    return true;
  }
  ~FillLimit() {
    if (tex_) glDeleteTextures(1, &tex_);
    if (prog_) glDeleteProgram(prog_);
  }
  // Quads of the given sizes (in pixels), centred and turned as the scene's sprites are.
  void draw(const std::vector<SpriteSetup>& setups, const std::vector<std::pair<float, float>>& sizes, int frame,
            bool empty) {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, kWidth, kHeight);
    glDisable(GL_SCISSOR_TEST);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    if (empty) return;
    verts_.clear();
    index_.clear();
    for (const SpriteSetup& s : setups) {
      const auto [tw, th] = sizes[size_t(s.tex)];
      const float hw = tw * s.scale / 2, hh = th * s.scale / 2;
      const float a = -(s.rotation + float(frame) * 0.5f) * 3.14159265f / 180.f;
      const float c = std::cos(a), sn = std::sin(a), o = float(s.opacity) / 255.f;
      const auto base = uint16_t(verts_.size() / 8);
      const float corners[4][2] = {{-hw, -hh}, {hw, -hh}, {hw, hh}, {-hw, hh}};
      const float uvs[4][2] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
      for (int k = 0; k < 4; ++k) {
        const float x = s.x + corners[k][0] * c - corners[k][1] * sn, y = s.y + corners[k][0] * sn + corners[k][1] * c;
        verts_.insert(verts_.end(), {x / kWidth * 2 - 1, y / kHeight * 2 - 1, uvs[k][0], uvs[k][1], o, o, o, o});
      }
      for (uint16_t k : {0, 1, 2, 0, 2, 3}) index_.push_back(uint16_t(base + k));
    }
    glUseProgram(prog_);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, tex_);
    glUniform1i(glGetUniformLocation(prog_, "u_tex"), 0);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    const GLsizei stride = 8 * sizeof(float);
    for (GLuint i = 0; i < 3; ++i) glEnableVertexAttribArray(i);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, verts_.data());
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, verts_.data() + 2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, verts_.data() + 4);
    glDrawElements(GL_TRIANGLES, GLsizei(index_.size()), GL_UNSIGNED_SHORT, index_.data());
    for (GLuint i = 0; i < 3; ++i) glDisableVertexAttribArray(i);
  }

 private:
  GLuint prog_ = 0, tex_ = 0;
  std::vector<float> verts_;
  std::vector<uint16_t> index_;
};

double seconds(std::chrono::steady_clock::time_point a, std::chrono::steady_clock::time_point b) {
  return std::chrono::duration<double>(b - a).count();
}

}  // namespace

int main() {
  auto ctx = eng::gl::OffscreenContext::create(kWidth, kHeight);
  if (!ctx) {
    std::printf("no GL context could be made; nothing measured\n");
    return 0;
  }
  std::string dir = (std::filesystem::temp_directory_path() / ("pawfolio-bench-" + std::to_string(getpid()))).string();
  std::filesystem::create_directories(dir);
  std::vector<std::string> files = writeTextures(dir);
  eng::Files::instance().setSearchPaths({dir});
  std::vector<SpriteSetup> setups = makeScene();

  // ---- ours: the scene graph and the GLES2 renderer ----
  eng::Director& d = eng::Director::instance();
  d.setWindowSize({float(kWidth), float(kHeight)});
  d.setDesignResolution({float(kWidth), float(kHeight)});
  d.setRenderer(ctx->makeRenderer());
  auto* ours = dynamic_cast<eng::GLRenderer*>(&d.renderer());
  eng::RefPtr<eng::Scene> scene = eng::Scene::create();
  std::vector<eng::Sprite*> sprites;
  for (const SpriteSetup& s : setups) {
    eng::RefPtr<eng::Sprite> sp = eng::Sprite::create(files[size_t(s.tex)]);
    sp->setPosition(s.x, s.y);
    sp->setScale(s.scale);
    sp->setRotation(s.rotation);
    sp->setOpacity(s.opacity);
    sp->setFlipX(s.flipX);
    scene->addChild(sp.get());
    sprites.push_back(sp.get());
  }
  eng::RefPtr<eng::Scene> empty = eng::Scene::create();
  bool drawEmpty = false;
  auto drawOurs = [&](int frame) {
    for (size_t i = 0; i < sprites.size(); ++i) sprites[i]->setRotation(setups[i].rotation + float(frame) * 0.5f);
    ours->beginFrame();
    (drawEmpty ? empty : scene)->visit(*ours, eng::Affine{}, 255);
    ours->endFrame();
    SDL_GL_SwapWindow(ctx->window());
    glFinish();
  };
  ctx->makeCurrent();
  for (int f = 0; f < kWarmup; ++f) drawOurs(f);

  // ---- SDL's renderer (GLES2 back end) on the same window ----
  SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengles2");
  SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
  // The same filtering as ours: sprites are scaled and rotated, so both sample linearly.
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
  SDL_Renderer* sdl = SDL_CreateRenderer(ctx->window(), -1, SDL_RENDERER_ACCELERATED);
  if (!sdl) {
    std::printf("SDL_Renderer could not be made on this window: %s\n", SDL_GetError());
    return 0;
  }
  SDL_RendererInfo info;
  SDL_GetRendererInfo(sdl, &info);
  std::vector<SDL_Texture*> texs;
  std::vector<SDL_FPoint> sizes;
  for (const std::string& f : files) {
    SDL_Texture* t = IMG_LoadTexture(sdl, (dir + "/" + f).c_str());
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    int w = 0, h = 0;
    SDL_QueryTexture(t, nullptr, nullptr, &w, &h);
    texs.push_back(t);
    sizes.push_back({float(w), float(h)});
  }
  auto drawSdl = [&](int frame, bool present) {
    SDL_SetRenderDrawColor(sdl, 0, 0, 0, 255);
    SDL_RenderClear(sdl);
    for (const SpriteSetup& s : setups) {
      if (drawEmpty) break;
      SDL_Texture* t = texs[size_t(s.tex)];
      SDL_FPoint sz = sizes[size_t(s.tex)];
      float w = sz.x * s.scale, h = sz.y * s.scale;
      // SDL's y runs down; both rotate clockwise about the centre.
      SDL_FRect dst{s.x - w / 2, float(kHeight) - s.y - h / 2, w, h};
      SDL_SetTextureAlphaMod(t, Uint8(s.opacity));
      SDL_RenderCopyExF(sdl, t, nullptr, &dst, double(s.rotation + float(frame) * 0.5f), nullptr,
                        s.flipX ? SDL_FLIP_HORIZONTAL : SDL_FLIP_NONE);
    }
    if (!present) return;
    SDL_RenderPresent(sdl);
    glFinish();
  };
  for (int f = 0; f < kWarmup; ++f) drawSdl(f, true);

  // ---- the fill limit, on our context ----
  ctx->makeCurrent();
  std::vector<std::pair<float, float>> texSizes;
  for (const SDL_FPoint& p : sizes) texSizes.emplace_back(p.x, p.y);
  FillLimit fill;
  const bool fillOk = fill.init();
  auto drawFill = [&](int frame) {
    fill.draw(setups, texSizes, frame, drawEmpty);
    SDL_GL_SwapWindow(ctx->window());
    glFinish();
  };
  if (fillOk)
    for (int f = 0; f < kWarmup; ++f) drawFill(f);

  // The machine may be shared, so the two take turns in rounds and any change in load
  // falls on both alike.
  // Each round also times empty frames (the clear, the swap and the wait that every frame
  // costs both alike), so what the drawing itself costs can be told apart.
  constexpr int kRounds = 6;
  double oursS = 0, sdlS = 0, oursEmptyS = 0, sdlEmptyS = 0, fillS = 0, fillEmptyS = 0;
  unsigned calls = 0;
  for (int round = 0; round < kRounds; ++round) {
    const int first = round * (kFrames / kRounds), last = first + kFrames / kRounds;
    for (bool e : {false, true}) {
      drawEmpty = e;
      ctx->makeCurrent();
      auto t0 = std::chrono::steady_clock::now();
      for (int f = first; f < last; ++f) drawOurs(f);
      auto t1 = std::chrono::steady_clock::now();
      if (!e) calls = ours->drawCallsLastFrame();
      (e ? oursEmptyS : oursS) += seconds(t0, t1);
      auto t2 = std::chrono::steady_clock::now();
      for (int f = first; f < last; ++f) drawSdl(f, true);
      auto t3 = std::chrono::steady_clock::now();
      (e ? sdlEmptyS : sdlS) += seconds(t2, t3);
      if (!fillOk) continue;
      ctx->makeCurrent();
      auto t4 = std::chrono::steady_clock::now();
      for (int f = first; f < last; ++f) drawFill(f);
      auto t5 = std::chrono::steady_clock::now();
      (e ? fillEmptyS : fillS) += seconds(t4, t5);
    }
  }
  drawEmpty = false;
  // The last frame of each, read before it is presented (after a swap the back buffer's
  // contents are undefined), and compared: both must draw the same scene for the times to mean
  // anything. PAWFOLIO_BENCH_SHOTS=DIR keeps them as PNGs to look at.
  std::vector<uint8_t> sdlPx(size_t(kWidth) * kHeight * 4);
  drawSdl(kFrames - 1, false);
  SDL_RenderReadPixels(sdl, nullptr, SDL_PIXELFORMAT_RGBA32, sdlPx.data(), kWidth * 4);
  SDL_RenderPresent(sdl);
  ctx->makeCurrent();
  for (size_t i = 0; i < sprites.size(); ++i) sprites[i]->setRotation(setups[i].rotation + float(kFrames - 1) * 0.5f);
  ours->beginFrame();
  scene->visit(*ours, eng::Affine{}, 255);
  ours->endFrame();
  int ow = 0, oh = 0;
  std::vector<uint8_t> oursPx = ours->readFrame(ow, oh);
  SDL_GL_SwapWindow(ctx->window());
  double meanDiff = -1;
  if (ow == kWidth && oh == kHeight && oursPx.size() == sdlPx.size()) {
    uint64_t sum = 0;
    for (size_t i = 0; i < sdlPx.size(); ++i) sum += uint64_t(std::abs(int(sdlPx[i]) - int(oursPx[i])));
    meanDiff = double(sum) / double(sdlPx.size());
  }
  if (const char* shots = std::getenv("PAWFOLIO_BENCH_SHOTS")) {
    eng::gl::savePng(std::string(shots) + "/bench_sdl.png", sdlPx, kWidth, kHeight);
    eng::gl::savePng(std::string(shots) + "/bench_ours.png", oursPx, ow, oh);
  }
  for (SDL_Texture* t : texs) SDL_DestroyTexture(t);
  SDL_DestroyRenderer(sdl);

  ctx->makeCurrent();
  scene.reset();
  sprites.clear();
  eng::TextureCache::instance().clear();
  d.setRenderer(std::make_unique<eng::NullRenderer>());
  std::filesystem::remove_all(dir);

  std::printf("scene: %d sprites over %d textures at %dx%d, %d frames each\n", kSprites, kTextures, kWidth,
              kHeight, kFrames);
  std::printf("ours: %.1f ms (%.3f ms/frame), %u draw calls per frame\n", oursS * 1000, oursS * 1000 / kFrames,
              calls);
  std::printf("SDL_Renderer (%s): %.1f ms (%.3f ms/frame)\n", info.name, sdlS * 1000, sdlS * 1000 / kFrames);
  std::printf("empty frames: ours %.3f ms/frame, SDL_Renderer %.3f ms/frame\n", oursEmptyS * 1000 / kFrames,
              sdlEmptyS * 1000 / kFrames);
  const double oursDraw = oursS - oursEmptyS, sdlDraw = sdlS - sdlEmptyS;
  std::printf("drawing beyond an empty frame: ours %.3f ms/frame, SDL_Renderer %.3f ms/frame, ratio %.2f\n",
              oursDraw * 1000 / kFrames, sdlDraw * 1000 / kFrames, sdlDraw > 0 ? oursDraw / sdlDraw : 0.0);
  if (fillOk)
    std::printf("fill limit (one call, one texture): %.1f ms (%.3f ms/frame), empty frames %.3f ms/frame\n",
                fillS * 1000, fillS * 1000 / kFrames, fillEmptyS * 1000 / kFrames);
  else
    std::printf("fill limit: its shader could not be made; not measured\n");
  std::printf("pictures: mean difference %.2f of 255 a channel between ours and SDL's last frame\n", meanDiff);
  std::printf("sdl_ratio=%.2f fill_limit_ratio=%.2f\n", sdlS > 0 ? oursS / sdlS : 0.0,
              fillOk && fillS > 0 ? oursS / fillS : 0.0);
  return 0;
}
