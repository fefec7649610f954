// The frame loop: one core that owns start-up, the frame, background and foreground, and
// quitting, over a back end per platform (the SDL window, headless, the browser) that
// implements one short fixed list of operations. template_Platform.cpp is the commented
// skeleton of a back end for the next platform.
#pragma once
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Geometry.h"

namespace eng {

class AudioBackend;
class Renderer;
class PlatformCore;

// Clamp for wall-clock dt so a stall or a return from the background does not teleport the game.
constexpr float kMaxFrameDt = 1.f / 15;

enum class TouchEvent { Down, Move, Up, Cancel };

// Told what a loop's game is given, as it is given. With one in the loop's config the core
// steps the game in whole 1/60 s frames whatever the display's rate, and gives it at most one
// touch or key a frame, right before that frame (the moves of one finger that come faster
// are merged into the latest); the events and frames it reports are all that the game saw.
class PlayRecorder {
 public:
  virtual ~PlayRecorder() = default;
  // The store is open; the application's start-up runs next, then its first frame, which
  // takes no event.
  virtual void started() = 0;
  // A touch about to reach the game. The recorder may move the point (to the one it wrote);
  // false keeps the touch from the game.
  virtual bool touch(int id, TouchEvent phase, Vec2& point) = 0;
  virtual void keyBack() = 0;  // the back key, pressed and released, about to reach the game
  virtual void background() = 0;
  virtual void foreground() = 0;
  virtual void frame() = 0;  // one 1/60 s frame has been stepped
  // The loop is over: the platform quit (the window was closed), or the game ended itself.
  virtual void finished(bool appEnded) = 0;
};

struct LoopConfig {
  Size window;  // pixels; the application gives its own
  std::string title;
  bool headless = false;  // frames are stepped without drawing; a picture is drawn on request
  bool wantGL = false;    // headless: also make an offscreen GL context for screenshots
  // Where the game reads its files from; none given leaves the search paths as they are.
  std::vector<std::string> assetDirs;
  // Opens the settings store at start-up: in dataDir, or the back end's writable folder when
  // dataDir is empty. Off, the caller keeps the store it opened (the driver, tests).
  bool openStore = false;
  std::string dataDir;
  // What is played goes to it (not owned); the frames are then fixed steps (PlayRecorder).
  PlayRecorder* recorder = nullptr;
};

// Application entry points the platform calls.
class AppDelegate {
 public:
  virtual ~AppDelegate() = default;
  virtual bool applicationDidFinishLaunching() = 0;
  virtual void applicationDidEnterBackground() = 0;
  virtual void applicationWillEnterForeground() = 0;
  // The screen took a new size (a browser window resized, a tablet turned), in pixels.
  virtual void applicationScreenResized(Size windowPx) { (void)windowPx; }
};

// What a platform does for the core; nothing else of the loop is written per platform.
class PlatformBackend {
 public:
  virtual ~PlatformBackend() = default;
  // The drawing surface and its GL context, and a renderer drawing into it; nullptr when
  // there is none (the game then runs without pictures, never an error).
  virtual std::unique_ptr<Renderer> openSurface(const LoopConfig& cfg) = 0;
  // Makes the surface's context current (the core lets go of the renderer under it).
  virtual void makeCurrent() = 0;
  // Hands everything the platform delivered since the last call to the core: touches and
  // keys, going to the background and back, a new screen size, the request to quit.
  virtual void pollEvents(PlatformCore& core) = 0;
  // Shows the frame just drawn.
  virtual void present() = 0;
  // Seconds on a clock that never goes back.
  virtual double now() = 0;
  // Frame pacing: gives up the rest of a frame (nothing to do where the platform paces).
  virtual void sleep(double seconds) = 0;
  // In the background: waits up to `seconds` for the platform to deliver something.
  virtual void waitEvents(double seconds) = 0;
  // The sound device's back end; nullptr keeps the audio back end already installed.
  virtual std::unique_ptr<AudioBackend> openAudio() = 0;
  // The per-user folder for the settings and the saved picture; "" when there is none.
  virtual std::string writableDir() = 0;
  // Closes the surface and what openSurface brought up (the renderer is gone already).
  virtual void closeSurface() = 0;
};

class PlatformCore {
 public:
  PlatformCore(PlatformBackend& backend, AppDelegate& app, LoopConfig cfg);
  ~PlatformCore();  // shuts down
  PlatformCore(const PlatformCore&) = delete;
  PlatformCore& operator=(const PlatformCore&) = delete;

  // Start-up: the files and the store, the surface and its renderer, the window size, the
  // texture cache's trimming, the sound device, then the application's own start-up.
  bool start();
  // One turn of a loop on the platform's clock: its events, then (unless in the background)
  // a frame of the time measured since the last one, then pacing. False once it is over.
  bool tick();
  // Ticks until the game ends or the platform quits. The exit code.
  int run();
  // One frame of dt (clamped): scheduler and actions, drawn and shown when the loop draws
  // every frame. Nothing is stepped in the background.
  void frame(float dt);
  // Lets go of the renderer and closes the surface; the core is over. Safe to repeat.
  void shutdown();

  // Going to the background ends every touch in flight with a cancel, then tells the
  // application; each happens once however often the platform says so.
  void enterBackground();
  void enterForeground();
  bool inBackground() const { return background_; }
  void quit() { quit_ = true; }
  bool done() const;

  // Input from the back end, in window pixels (origin top-left). The mouse is touch 0; the
  // fingers of a touch screen take the lowest free ids from 1, for as long as they are down.
  // Nothing is delivered in the background.
  void mouseDown(Vec2 windowPx);
  void mouseMove(Vec2 windowPx);
  void mouseUp(Vec2 windowPx);
  void fingerDown(int64_t finger, Vec2 windowPx);
  void fingerMove(int64_t finger, Vec2 windowPx);
  void fingerUp(int64_t finger, Vec2 windowPx);
  void fingerCancel(int64_t finger, Vec2 windowPx);
  void backKeyDown();
  void backKeyUp();

  // The screen changed size: from the next frame on the game sees a device screen of that
  // size (the back end resizes its drawing surface itself).
  void resize(Size windowPx);

  const LoopConfig& config() const { return cfg_; }
  bool hasRenderer() const { return rendererInstalled_; }
  // Makes the surface current before drawing outside the frame (a screenshot).
  void makeCurrent() { backend_.makeCurrent(); }

 private:
  int fingerId(int64_t finger, bool create);
  void pace(double frameStart);

  // One input for the game: given at once, or when recording, queued for the frame that takes
  // it. Touch points are in design points.
  struct Input {
    enum class Kind { Touch, BackDown, BackUp, Background, Foreground } kind;
    int id = 0;
    TouchEvent phase = TouchEvent::Down;
    Vec2 point;
    static Input of(Kind k) { return {k, 0, TouchEvent::Down, Vec2()}; }
  };
  void submit(const Input& in);
  void apply(const Input& in);
  void goBackground();
  void goForeground();
  // Recording: a turn of whole fixed frames; n of them, one queued touch or key before each.
  bool recordedTick();
  void recordedFrames(int n);
  void applyHostEntries();
  // Whether input arriving now finds the game away: when recording, the queue's last word.
  bool away() const { return recorder_ ? awayAsQueued_ : background_; }

  PlatformBackend& backend_;
  AppDelegate& app_;
  LoopConfig cfg_;
  bool started_ = false, closed_ = false;
  bool rendererInstalled_ = false, drawEveryFrame_ = false;
  bool quit_ = false, background_ = false, mouseDown_ = false;
  double last_ = 0;
  std::map<int64_t, int> fingers_;
  PlayRecorder* recorder_ = nullptr;
  std::deque<Input> queued_;
  bool awayAsQueued_ = false;
  double owed_ = 0;  // recording: real time not stepped yet
};

// Opens the window and runs until the Director ends or the window closes. Returns the exit code.
int runWindowLoop(const LoopConfig& cfg, AppDelegate& app);

// The template back end as it stands: no screen, no input, no sound, the steady clock; the
// game's logic runs until it ends.
int runTemplateLoop(const LoopConfig& cfg, AppDelegate& app);

// Headless: fixed 1/60 s steps on a virtual clock. Input comes from the driver; with wantGL an
// offscreen GL context makes screenshots real pictures of the frame.
class HeadlessBackend;
class HeadlessLoop {
 public:
  explicit HeadlessLoop(const LoopConfig& cfg);
  ~HeadlessLoop();
  bool init(AppDelegate& app);
  // Advances the virtual clock by whole frames of 1/60 s covering `seconds`.
  void advance(double seconds);
  void frame();  // one 1/60 s step
  // One frame of an uneven length (a real loop's dt, clamped as the window loop clamps it);
  // the virtual clock does not move. In the background it is a plain step of the clock.
  void unevenFrame(float dt);
  // Renders the current frame to a PNG (needs the GL renderer); false when it cannot.
  // Writes the frame as a PNG whole or not at all; on failure `why` says what went wrong.
  bool screenshot(const std::string& path, std::string* why = nullptr);
  // The current frame, drawn now: RGBA rows from the top; empty without the GL renderer.
  std::vector<uint8_t> readFrame(int& w, int& h);
  void enterBackground();
  void enterForeground();
  bool inBackground() const { return core_ && core_->inBackground(); }
  double now() const;

 private:
  void step();
  LoopConfig cfg_;
  std::unique_ptr<HeadlessBackend> backend_;
  std::unique_ptr<PlatformCore> core_;
  long long frames_ = 0;  // virtual clock in whole steps (exact, no drift)
  double target_ = 0;     // where advance() wants the clock to be
};

// Opens a web address with the system's opener, passed as an argument (never through a shell).
bool openUrl(const std::string& url);
// The same with the given opener program, which must be an absolute path (PATH is not searched).
bool openUrlWith(const std::string& opener, const std::string& url);

}  // namespace eng
