// The template back end: copy this file to start the next platform (name it after the
// platform, e.g. android_Platform.cpp) and fill in each operation. As it stands it compiles
// and runs the game's logic with no screen, no input and no sound on the steady clock, so the
// engine's tests keep it in step with the contract.
//
// The core (PlatformCore, Platform.cpp) does the rest and must not be written again per
// platform: start-up order, the frame (input, scheduler and actions, draw), the dt clamp and
// the return from the background, the touches in flight cancelled on going away, touch ids
// for the mouse and for fingers, pacing, quitting and letting go of the renderer.
//
// Besides the list, a platform's file defines the two free functions the host and the log
// reach without a loop: openUrl (Platform.h) and writePlatformLog (engine/base/Log.h). This
// template borrows the desktop's, so it links beside them.
#include <chrono>
#include <memory>
#include <thread>

#include "engine/audio/Audio.h"
#include "engine/platform/Platform.h"
#include "engine/render/Renderer.h"

namespace eng {

namespace {

class TemplateBackend : public PlatformBackend {
 public:
  // Create the window or surface of cfg.window pixels (cfg.title where a title shows), then a
  // GLES2 context with 8 bits each of red, green, blue and alpha, 24-bit depth and 8-bit
  // stencil, no multisampling (gl::setSurfaceAttributes says it for SDL), and return the
  // renderer drawing into it: std::make_unique<GLRenderer>(drawableW, drawableH). Return
  // nullptr when any of it fails: the game runs on without pictures.
  std::unique_ptr<Renderer> openSurface(const LoopConfig&) override { return nullptr; }

  // Make the context current on this thread (the core releases the renderer under it).
  void makeCurrent() override {}

  // Deliver what the platform queued since the last call, in order, converted to window
  // pixels (origin top-left): core.mouseDown/Move/Up for a mouse, core.fingerDown/Move/Up
  // and fingerCancel with the platform's own finger id, core.backKeyDown/Up for the back
  // key, core.enterBackground/enterForeground when the app is hidden or shown again,
  // core.quit when the platform asks the program to end.
  void pollEvents(PlatformCore&) override {}

  // Show the frame just drawn (swap buffers).
  void present() override {}

  // Seconds on a monotonic clock; the core measures each frame's dt with it.
  double now() override {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
  }

  // Give up the rest of a frame. A platform that calls each frame itself (a browser's
  // animation frame) does nothing here.
  void sleep(double seconds) override { std::this_thread::sleep_for(std::chrono::duration<double>(seconds)); }

  // In the background: block until an event arrives or the time is up.
  void waitEvents(double seconds) override { sleep(seconds); }

  // The sound device: an AudioBackend playing the game's music and effects, or nullptr to
  // keep what is installed (the silent back end).
  std::unique_ptr<AudioBackend> openAudio() override { return nullptr; }

  // The per-user folder where the settings file and the saved picture go; "" for none (the
  // settings then last for the run).
  std::string writableDir() override { return {}; }

  // Destroy the context and the window, and shut down what openSurface brought up.
  void closeSurface() override {}
};

}  // namespace

int runTemplateLoop(const LoopConfig& cfg, AppDelegate& app) {
  TemplateBackend backend;
  PlatformCore core(backend, app, cfg);
  return core.run();
}

}  // namespace eng
