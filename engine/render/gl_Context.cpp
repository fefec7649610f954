#include "engine/render/gl_Context.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstdlib>
#include <cstring>

#include "engine/render/gl_Renderer.h"

namespace eng::gl {

void setSurfaceAttributes() {
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 0);
  SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, 0);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
}

void keepDriverLoaded() {
  static bool loaded = false;
  if (loaded || !SDL_WasInit(SDL_INIT_VIDEO)) return;
  loaded = SDL_GL_LoadLibrary(nullptr) == 0;
}

std::unique_ptr<OffscreenContext> OffscreenContext::create(int w, int h) {
  if (w <= 0 || h <= 0) return nullptr;
  if (!SDL_WasInit(SDL_INIT_VIDEO)) {
    // Headless pictures never need a display: the offscreen driver gives an EGL pbuffer,
    // whatever SDL_VIDEODRIVER the environment asks for.
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
    bool up = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    SDL_ResetHint(SDL_HINT_VIDEODRIVER);
    // An SDL built without the offscreen driver may still have a display to hide a window on.
    if (!up && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return nullptr;
  } else if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    return nullptr;
  }
  keepDriverLoaded();
  setSurfaceAttributes();
  SDL_Window* win = SDL_CreateWindow("offscreen", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, w, h,
                                     SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
  if (!win) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return nullptr;
  }
  SDL_GLContext ctx = SDL_GL_CreateContext(win);
  if (!ctx) {
    SDL_DestroyWindow(win);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return nullptr;
  }
  std::unique_ptr<OffscreenContext> c(new OffscreenContext);
  c->window_ = win;
  c->context_ = ctx;
  c->w_ = w;
  c->h_ = h;
  return c;
}

OffscreenContext::~OffscreenContext() {
  if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
  if (window_) SDL_DestroyWindow(window_);
  // The video subsystem stays up for the process: shutting it unloads the GL driver, whose
  // own allocations would then show up as leaks, and the next context would load it again.
}

void OffscreenContext::makeCurrent() { SDL_GL_MakeCurrent(window_, static_cast<SDL_GLContext>(context_)); }

std::unique_ptr<Renderer> OffscreenContext::makeRenderer() {
  makeCurrent();
  return std::make_unique<GLRenderer>(w_, h_);
}

bool savePng(const std::string& path, const std::vector<uint8_t>& rgba, int w, int h) {
  if (w <= 0 || h <= 0 || rgba.size() < size_t(w) * size_t(h) * 4 || path.empty()) return false;
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
  if (!s) return false;
  for (int y = 0; y < h; ++y)
    std::memcpy(static_cast<uint8_t*>(s->pixels) + size_t(y) * s->pitch, rgba.data() + size_t(y) * w * 4,
                size_t(w) * 4);
  bool ok = IMG_SavePNG(s, path.c_str()) == 0;
  SDL_FreeSurface(s);
  return ok;
}

}  // namespace eng::gl
