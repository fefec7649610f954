#include "engine/render/gl_Context.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "engine/render/gl_Renderer.h"
#include "engine/store/Store.h"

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
  auto r = std::make_unique<GLRenderer>(w_, h_);
  // A frame drawn here is a screenshot or a test's picture: it shows every picture it draws,
  // however loaded the machine, waiting for their decodes (each bounded by its own budget)
  // up to this long in all.
  r->setDecodeWait(std::chrono::seconds(30));
  return r;
}

namespace {

// An SDL stream that appends to a string, so the encoder never meets the disk.
struct GrowingBuffer {
  std::string* out;
  size_t pos;
};

Sint64 bufferSize(SDL_RWops* rw) { return Sint64(static_cast<GrowingBuffer*>(rw->hidden.unknown.data1)->out->size()); }

Sint64 bufferSeek(SDL_RWops* rw, Sint64 offset, int whence) {
  auto* b = static_cast<GrowingBuffer*>(rw->hidden.unknown.data1);
  Sint64 base = whence == RW_SEEK_SET ? 0 : whence == RW_SEEK_CUR ? Sint64(b->pos) : Sint64(b->out->size());
  Sint64 to = base + offset;
  if (to < 0) return SDL_SetError("seek before the start");
  b->pos = size_t(to);
  return to;
}

size_t bufferRead(SDL_RWops*, void*, size_t, size_t) { return 0; }

size_t bufferWrite(SDL_RWops* rw, const void* p, size_t size, size_t n) {
  auto* b = static_cast<GrowingBuffer*>(rw->hidden.unknown.data1);
  if (size == 0 || n == 0) return 0;
  if (n > SIZE_MAX / size) return 0;
  const size_t len = size * n;
  try {
    if (b->out->size() < b->pos + len) b->out->resize(b->pos + len);
  } catch (const std::bad_alloc&) {
    return 0;
  }
  std::memcpy(b->out->data() + b->pos, p, len);
  b->pos += len;
  return n;
}

int bufferClose(SDL_RWops* rw) {
  SDL_FreeRW(rw);
  return 0;
}

}  // namespace

bool encodePng(const std::vector<uint8_t>& rgba, int w, int h, std::string& out) {
  out.clear();
  if (w <= 0 || h <= 0 || rgba.size() < size_t(w) * size_t(h) * 4) return false;
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
  if (!s) return false;
  for (int y = 0; y < h; ++y)
    std::memcpy(static_cast<uint8_t*>(s->pixels) + size_t(y) * s->pitch, rgba.data() + size_t(y) * w * 4,
                size_t(w) * 4);
  GrowingBuffer buf{&out, 0};
  SDL_RWops* rw = SDL_AllocRW();
  bool ok = false;
  if (rw) {
    rw->type = SDL_RWOPS_UNKNOWN;
    rw->size = bufferSize;
    rw->seek = bufferSeek;
    rw->read = bufferRead;
    rw->write = bufferWrite;
    rw->close = bufferClose;
    rw->hidden.unknown.data1 = &buf;
    ok = IMG_SavePNG_RW(s, rw, 1) == 0;  // closes the stream
  }
  SDL_FreeSurface(s);
  if (!ok) out.clear();
  return ok && !out.empty();
}

bool savePng(const std::string& path, const std::vector<uint8_t>& rgba, int w, int h, int* err) {
  if (err) *err = 0;
  if (path.empty()) return false;
  std::string png;
  if (!encodePng(rgba, w, h, png)) return false;
  return writeFileWhole(path, png, err);
}

}  // namespace eng::gl
