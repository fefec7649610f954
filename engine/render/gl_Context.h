// SDL-made GLES2 contexts for the engine: a hidden window on the offscreen video driver for
// headless pictures and tests, and helpers shared by the window loop.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/Renderer.h"

struct SDL_Window;

namespace eng::gl {

// Sets the drawing surface attributes the game asks for: GL ES 2, 8 bits each of red, green,
// blue and alpha, 24-bit depth, 8-bit stencil, no multisampling. Call before creating a window.
void setSurfaceAttributes();

// Keeps the GL driver loaded for the rest of the process (once video is up). SDL unloads it
// with the last GL window; loading it again for every context is slow, and an unloaded
// driver's own allocations read as leaks to the sanitizers.
void keepDriverLoaded();

class OffscreenContext {
 public:
  // nullptr when no GL context can be made (no driver, no EGL); never an error.
  static std::unique_ptr<OffscreenContext> create(int w, int h);
  ~OffscreenContext();
  // A GLES2 renderer drawing into this context's window framebuffer.
  std::unique_ptr<Renderer> makeRenderer();
  void makeCurrent();
  SDL_Window* window() const { return window_; }
  int width() const { return w_; }
  int height() const { return h_; }

 private:
  OffscreenContext() = default;
  SDL_Window* window_ = nullptr;
  void* context_ = nullptr;
  int w_ = 0, h_ = 0;
};

// RGBA rows (top row first) as the bytes of a PNG with alpha. False when it cannot.
bool encodePng(const std::vector<uint8_t>& rgba, int w, int h, std::string& out);
// Writes that PNG whole or not at all (writeFileWhole): a failure keeps the earlier file and,
// when it was the disk's, leaves its errno in `err` (0 when there was no picture to write).
bool savePng(const std::string& path, const std::vector<uint8_t>& rgba, int w, int h, int* err = nullptr);

}  // namespace eng::gl
