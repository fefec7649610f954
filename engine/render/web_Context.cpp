// GL contexts in the browser: the page's canvas is the one surface, so the driver's picture
// context is the canvas made the run's size; PNGs are written with stb_image_write.
#include <emscripten/html5.h>

#include <string>

#include <chrono>

#include "engine/render/gl_Context.h"
#include "engine/render/gl_Renderer.h"
#include "engine/render/web_Context.h"
#include "engine/store/Store.h"
#include "stb_image_write.h"

namespace eng {

WebGLContext webCreateContext() {
  EmscriptenWebGLContextAttributes a;
  emscripten_webgl_init_context_attributes(&a);
  // The surface the game asks for: 8 bits each of red, green, blue and alpha, depth and
  // stencil, no multisampling. The game draws with the alpha it keeps (the nail art's canvas
  // is captured with it); the back end makes it opaque before the page shows a frame.
  a.alpha = true;
  a.depth = true;
  a.stencil = true;
  a.antialias = false;
  a.premultipliedAlpha = false;
  a.preserveDrawingBuffer = false;
  a.majorVersion = 1;
  a.minorVersion = 0;
  EMSCRIPTEN_WEBGL_CONTEXT_HANDLE ctx = emscripten_webgl_create_context("#canvas", &a);
  if (ctx <= 0) return 0;
  emscripten_webgl_make_context_current(ctx);
  return WebGLContext(ctx);
}

void webMakeCurrent(WebGLContext ctx) {
  if (ctx > 0) emscripten_webgl_make_context_current(EMSCRIPTEN_WEBGL_CONTEXT_HANDLE(ctx));
}

void webDestroyContext(WebGLContext ctx) {
  if (ctx > 0) emscripten_webgl_destroy_context(EMSCRIPTEN_WEBGL_CONTEXT_HANDLE(ctx));
}

void webSetCanvasSize(int w, int h) { emscripten_set_canvas_element_size("#canvas", w, h); }

namespace gl {

// WebGL's context attributes are set where it is made (webCreateContext).
void setSurfaceAttributes() {}
void keepDriverLoaded() {}

std::unique_ptr<OffscreenContext> OffscreenContext::create(int w, int h) {
  if (w <= 0 || h <= 0) return nullptr;
  webSetCanvasSize(w, h);
  WebGLContext ctx = webCreateContext();
  if (!ctx) return nullptr;
  std::unique_ptr<OffscreenContext> c(new OffscreenContext);
  c->context_ = reinterpret_cast<void*>(ctx);
  c->w_ = w;
  c->h_ = h;
  return c;
}

OffscreenContext::~OffscreenContext() { webDestroyContext(reinterpret_cast<WebGLContext>(context_)); }

void OffscreenContext::makeCurrent() { webMakeCurrent(reinterpret_cast<WebGLContext>(context_)); }

std::unique_ptr<Renderer> OffscreenContext::makeRenderer() {
  makeCurrent();
  auto r = std::make_unique<GLRenderer>(w_, h_);
  // A scenario's frame shows every picture it draws, as on the desktop's offscreen context:
  // with no worker threads here, a picture still waiting is decoded on the spot.
  r->setDecodeWait(std::chrono::seconds(30));
  return r;
}

bool encodePng(const std::vector<uint8_t>& rgba, int w, int h, std::string& out) {
  out.clear();
  if (w <= 0 || h <= 0 || rgba.size() < size_t(w) * size_t(h) * 4) return false;
  stbi_write_png_to_func(
      [](void* ctx, void* data, int size) { static_cast<std::string*>(ctx)->append(static_cast<char*>(data), size_t(size)); },
      &out, w, h, 4, rgba.data(), w * 4);
  return !out.empty();
}

bool savePng(const std::string& path, const std::vector<uint8_t>& rgba, int w, int h, int* err) {
  if (err) *err = 0;
  if (path.empty()) return false;
  std::string png;
  if (!encodePng(rgba, w, h, png)) return false;
  return writeFileWhole(path, png, err);
}

}  // namespace gl

}  // namespace eng
