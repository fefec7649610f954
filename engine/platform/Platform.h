// The two frame loops. Both deliver input, step the Director and draw.
#pragma once
#include <functional>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/Geometry.h"

namespace eng {

// Clamp for wall-clock dt so a stall or a return from the background does not teleport the game.
constexpr float kMaxFrameDt = 1.f / 15;

struct LoopConfig {
  Size window;  // pixels; the application gives its own
  std::string title;
  bool headless = false;
  bool wantGL = false;  // headless: also make an offscreen GL context for screenshots
};

// Application entry points the platform calls.
class AppDelegate {
 public:
  virtual ~AppDelegate() = default;
  virtual bool applicationDidFinishLaunching() = 0;
  virtual void applicationDidEnterBackground() = 0;
  virtual void applicationWillEnterForeground() = 0;
};

// Opens the window and runs until the Director ends or the window closes. Returns the exit code.
int runWindowLoop(const LoopConfig& cfg, AppDelegate& app);

// Headless: fixed 1/60 s steps on a virtual clock.
class HeadlessLoop {
 public:
  explicit HeadlessLoop(const LoopConfig& cfg);
  ~HeadlessLoop();
  bool init(AppDelegate& app);
  // Advances the virtual clock by whole frames of 1/60 s covering `seconds`.
  void advance(double seconds);
  void frame();  // one 1/60 s step
  // Renders the current frame to a PNG (needs the GL renderer); false when it cannot.
  bool screenshot(const std::string& path);
  // The current frame, drawn now: RGBA rows from the top; empty without the GL renderer.
  std::vector<uint8_t> readFrame(int& w, int& h);
  void enterBackground();
  void enterForeground();
  bool inBackground() const { return background_; }
  double now() const;

 private:
  LoopConfig cfg_;
  AppDelegate* app_ = nullptr;
  bool background_ = false;
  void* glState_ = nullptr;
};

// Opens a web address with the system's opener, passed as an argument (never through a shell).
bool openUrl(const std::string& url);
// The same with the given opener program, which must be an absolute path (PATH is not searched).
bool openUrlWith(const std::string& opener, const std::string& url);

}  // namespace eng
