// Our GLES2 renderer against SDL2's own SDL_Renderer on the same offscreen window: one
// scene of 300 sprites over 40 textures at 1136 x 640, 600 frames each, in one run.
// Empty frames (clear, swap, wait) are timed alike, and the drawing beyond them is compared too.
// The last line is "ratio 0.NN" (our time / SDL's time for whole frames; under 1 means we are
// faster).
#include <GLES2/gl2.h>
#include <SDL.h>
#include <SDL_image.h>
#include <unistd.h>

#include <chrono>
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
  auto drawSdl = [&](int frame) {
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
    SDL_RenderPresent(sdl);
    glFinish();
  };
  for (int f = 0; f < kWarmup; ++f) drawSdl(f);

  // The machine may be shared, so the two take turns in rounds and any change in load
  // falls on both alike.
  // Each round also times empty frames (the clear, the swap and the wait that every frame
  // costs both alike), so what the drawing itself costs can be told apart.
  constexpr int kRounds = 6;
  double oursS = 0, sdlS = 0, oursEmptyS = 0, sdlEmptyS = 0;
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
      for (int f = first; f < last; ++f) drawSdl(f);
      auto t3 = std::chrono::steady_clock::now();
      (e ? sdlEmptyS : sdlS) += seconds(t2, t3);
    }
  }
  drawEmpty = false;
  // PAWFOLIO_BENCH_SHOTS=DIR keeps the last frame of each, to see that both drew the same scene.
  if (const char* shots = std::getenv("PAWFOLIO_BENCH_SHOTS")) {
    std::vector<uint8_t> px(size_t(kWidth) * kHeight * 4);
    SDL_RenderReadPixels(sdl, nullptr, SDL_PIXELFORMAT_RGBA32, px.data(), kWidth * 4);
    eng::gl::savePng(std::string(shots) + "/bench_sdl.png", px, kWidth, kHeight);
    ctx->makeCurrent();
    drawOurs(kFrames - 1);
    int w = 0, h = 0;
    px = ours->readFrame(w, h);
    eng::gl::savePng(std::string(shots) + "/bench_ours.png", px, w, h);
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
  std::printf("ratio %.2f\n", sdlS > 0 ? oursS / sdlS : 0.0);
  return 0;
}
