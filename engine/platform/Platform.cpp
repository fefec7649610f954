// The core of every frame loop: what the window, the headless driver and the browser share.
#include "engine/platform/Platform.h"

#include <algorithm>

#include "engine/audio/Audio.h"
#include "engine/base/FreedMemory.h"
#include "engine/input/Events.h"
#include "engine/render/NullRenderer.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/Sprite.h"
#include "engine/store/Store.h"

namespace eng {

namespace {
// Recording steps the game as a replay does.
constexpr float kRecordedStep = 1.f / 60;
}  // namespace

PlatformCore::PlatformCore(PlatformBackend& backend, AppDelegate& app, LoopConfig cfg)
    : backend_(backend), app_(app), cfg_(std::move(cfg)), recorder_(cfg_.recorder) {}

PlatformCore::~PlatformCore() { shutdown(); }

bool PlatformCore::start() {
  if (started_) return true;
  started_ = true;
  if (!cfg_.assetDirs.empty()) Files::instance().setSearchPaths(cfg_.assetDirs);
  if (cfg_.openStore) {
    std::string dir = cfg_.dataDir.empty() ? backend_.writableDir() : cfg_.dataDir;
    Files::instance().setWritableDir(dir);
    Settings::instance().open(dir);
  }
  Director& d = Director::instance();
  if (std::unique_ptr<Renderer> r = backend_.openSurface(cfg_)) {
    d.setRenderer(std::move(r));
    rendererInstalled_ = true;
  }
  // A window shows every frame; headless, a picture is drawn when one is asked for (drawing
  // every frame on a software rasteriser would slow long scenarios down for nothing).
  drawEveryFrame_ = rendererInstalled_ && !cfg_.headless;
  d.setWindowSize(cfg_.window);
  // Pictures no running scene uses any more go when a scene leaves (replaced or popped), but
  // for the hub's and the most recently drawn within the keep budget (going back to the room
  // decodes nothing again). What they free goes back to the system (see FreedMemory.h).
  if (mapLargeBlocksAtStart) mapLargeBlocks();
  d.setOnSceneReplaced([&d] {
    const std::vector<Scene*> stack = d.sceneStack();
    TextureCache::instance().sceneLeft(stack.empty() ? std::string() : stack.back()->sceneName(), stack.size() == 1);
  });
  // Sound goes to the device when there is one; otherwise the back end stays silent.
  if (std::unique_ptr<AudioBackend> a = backend_.openAudio()) Audio::instance().setBackend(std::move(a));
  if (recorder_) recorder_->started();
  bool ok = app_.applicationDidFinishLaunching();
  // A recording's start is the start-up and one frame with no event, as a script's `start`.
  if (ok && recorder_) recordedFrames(1);
  last_ = backend_.now();
  return ok;
}

bool PlatformCore::done() const { return quit_ || closed_ || Director::instance().ended(); }

bool PlatformCore::tick() {
  if (done()) return false;
  Director& d = Director::instance();
  bool wasBackground = background_;
  backend_.pollEvents(*this);
  if (done()) return false;
  if (recorder_) return recordedTick();
  if (background_) {
    // Nothing is stepped while away; sound plays on by itself.
    backend_.waitEvents(0.1);
    return true;
  }
  double now = backend_.now();
  float dt = float(now - last_);
  last_ = now;
  // Back from the background: one ordinary frame, not the time spent away.
  if (wasBackground) dt = d.frameInterval();
  frame(dt);
  pace(now);
  return true;
}

int PlatformCore::run() {
  if (!start()) return 1;
  while (tick()) {
  }
  if (recorder_) recorder_->finished(Director::instance().ended());
  return 0;
}

bool PlatformCore::recordedTick() {
  applyHostEntries();
  if (background_) {
    backend_.waitEvents(0.1);
    // The time away is not owed: back in front, the game goes on from where it was.
    last_ = backend_.now();
    owed_ = 0;
    return true;
  }
  double now = backend_.now();
  owed_ += std::clamp(now - last_, 0.0, double(kMaxFrameDt));
  last_ = now;
  // Whole frames of the fixed step; what is left over waits for the next turn.
  int n = 0;
  for (; owed_ + 1e-9 >= kRecordedStep; owed_ -= kRecordedStep) ++n;
  recordedFrames(n);
  pace(now);
  return true;
}

void PlatformCore::recordedFrames(int n) {
  Director& d = Director::instance();
  int stepped = 0;
  for (int i = 0; i < n && !done(); ++i) {
    applyHostEntries();
    if (background_) break;
    if (!queued_.empty()) {
      Input in = queued_.front();
      queued_.pop_front();
      apply(in);
    }
    d.stepLogic(kRecordedStep);
    recorder_->frame();
    ++stepped;
  }
  if (stepped == 0 || !drawEveryFrame_ || closed_) return;
  d.drawFrame();
  backend_.present();
}

// Going away and coming back take no frame; while away, no touch or key reaches the game.
void PlatformCore::applyHostEntries() {
  while (!queued_.empty()) {
    const Input in = queued_.front();
    const bool host = in.kind == Input::Kind::Background || in.kind == Input::Kind::Foreground;
    if (!host && !background_) break;
    queued_.pop_front();
    if (host) apply(in);
  }
}

void PlatformCore::submit(const Input& in) {
  if (!recorder_) {
    apply(in);
    return;
  }
  switch (in.kind) {
    case Input::Kind::BackDown:
      // A recorded back key is the press and the release in one frame, as a script has it;
      // no listener of the game acts on the press alone.
      return;
    case Input::Kind::Background:
      awayAsQueued_ = true;
      break;
    case Input::Kind::Foreground:
      awayAsQueued_ = false;
      break;
    case Input::Kind::Touch:
      // Moves of one finger that come faster than the frames: the latest stands for them all.
      if (in.phase == TouchEvent::Move && !queued_.empty()) {
        Input& last = queued_.back();
        if (last.kind == Input::Kind::Touch && last.phase == TouchEvent::Move && last.id == in.id) {
          last.point = in.point;
          return;
        }
      }
      break;
    default:
      break;
  }
  queued_.push_back(in);
}

void PlatformCore::apply(const Input& in) {
  EventDispatcher& ev = Director::instance().events();
  switch (in.kind) {
    case Input::Kind::Background:
      goBackground();
      return;
    case Input::Kind::Foreground:
      goForeground();
      return;
    default:
      break;
  }
  if (background_) return;
  if (in.kind == Input::Kind::BackDown) {
    ev.keyDown(kKeyBack);
    return;
  }
  if (in.kind == Input::Kind::BackUp) {
    if (recorder_) {
      recorder_->keyBack();
      ev.keyDown(kKeyBack);
    }
    ev.keyUp(kKeyBack);
    return;
  }
  Vec2 p = in.point;
  if (recorder_ && !recorder_->touch(in.id, in.phase, p)) return;
  switch (in.phase) {
    case TouchEvent::Down: ev.touchDown(in.id, p); break;
    case TouchEvent::Move: ev.touchMove(in.id, p); break;
    case TouchEvent::Up: ev.touchUp(in.id, p); break;
    case TouchEvent::Cancel: ev.touchCancel(in.id, p); break;
  }
}

void PlatformCore::frame(float dt) {
  // In the background the clock may run on, but nothing is stepped: no actions, no timers.
  if (background_ || closed_) return;
  dt = std::clamp(dt, 0.f, kMaxFrameDt);
  Director& d = Director::instance();
  if (drawEveryFrame_) {
    d.step(dt);
    backend_.present();
  } else {
    d.stepLogic(dt);
  }
}

// Sleep off what is left of the frame interval. With a real vsync the present already took
// it; some servers (Xvfb) accept a swap interval and never wait, so measure, don't trust.
void PlatformCore::pace(double frameStart) {
  double interval = Director::instance().frameInterval();
  double spent = backend_.now() - frameStart;
  if (spent < interval) backend_.sleep(interval - spent);
}

void PlatformCore::shutdown() {
  if (closed_) return;
  closed_ = true;
  if (!started_) return;
  if (rendererInstalled_) {
    // The renderer's GL objects die with the context, so hand the Director a null renderer
    // first, with our context current so the deletes reach the right objects.
    backend_.makeCurrent();
    Director::instance().setRenderer(std::make_unique<NullRenderer>());
    rendererInstalled_ = false;
  }
  backend_.closeSurface();
}

void PlatformCore::enterBackground() {
  // What is down is over as the platform says so, even while the game still has frames to go.
  mouseDown_ = false;
  fingers_.clear();
  submit(Input::of(Input::Kind::Background));
}

void PlatformCore::enterForeground() { submit(Input::of(Input::Kind::Foreground)); }

void PlatformCore::goBackground() {
  if (background_) return;
  background_ = true;
  if (recorder_) recorder_->background();
  // No finger stays down while the app is away: the touches in flight end with a cancel.
  Director::instance().events().cancelAllTouches();
  mouseDown_ = false;
  fingers_.clear();
  app_.applicationDidEnterBackground();
}

void PlatformCore::goForeground() {
  if (!background_) return;
  background_ = false;
  if (recorder_) recorder_->foreground();
  app_.applicationWillEnterForeground();
}

namespace {
Vec2 toDesign(Vec2 windowPx) { return Director::instance().windowToDesign(windowPx); }
constexpr int kMouseTouchId = 0;
}  // namespace

void PlatformCore::mouseDown(Vec2 p) {
  if (away()) return;
  mouseDown_ = true;
  submit({Input::Kind::Touch, kMouseTouchId, TouchEvent::Down, toDesign(p)});
}

void PlatformCore::mouseMove(Vec2 p) {
  if (away() || !mouseDown_) return;
  submit({Input::Kind::Touch, kMouseTouchId, TouchEvent::Move, toDesign(p)});
}

void PlatformCore::mouseUp(Vec2 p) {
  if (away() || !mouseDown_) return;
  mouseDown_ = false;
  submit({Input::Kind::Touch, kMouseTouchId, TouchEvent::Up, toDesign(p)});
}

int PlatformCore::fingerId(int64_t finger, bool create) {
  if (auto it = fingers_.find(finger); it != fingers_.end()) return it->second;
  if (!create) return -1;
  int id = 1;
  for (bool used = true; used; ++id) {
    used = false;
    for (auto& [k, v] : fingers_)
      if (v == id) used = true;
    if (!used) break;
  }
  fingers_[finger] = id;
  return id;
}

void PlatformCore::fingerDown(int64_t finger, Vec2 p) {
  if (away()) return;
  submit({Input::Kind::Touch, fingerId(finger, true), TouchEvent::Down, toDesign(p)});
}

void PlatformCore::fingerMove(int64_t finger, Vec2 p) {
  if (away()) return;
  int id = fingerId(finger, false);
  if (id >= 0) submit({Input::Kind::Touch, id, TouchEvent::Move, toDesign(p)});
}

void PlatformCore::fingerUp(int64_t finger, Vec2 p) {
  if (away()) return;
  int id = fingerId(finger, false);
  if (id < 0) return;
  fingers_.erase(finger);
  submit({Input::Kind::Touch, id, TouchEvent::Up, toDesign(p)});
}

void PlatformCore::fingerCancel(int64_t finger, Vec2 p) {
  if (away()) return;
  int id = fingerId(finger, false);
  if (id < 0) return;
  fingers_.erase(finger);
  submit({Input::Kind::Touch, id, TouchEvent::Cancel, toDesign(p)});
}

void PlatformCore::backKeyDown() {
  if (!away()) submit(Input::of(Input::Kind::BackDown));
}

void PlatformCore::backKeyUp() {
  if (!away()) submit(Input::of(Input::Kind::BackUp));
}

void PlatformCore::resize(Size windowPx) {
  if (!(windowPx.width >= 1 && windowPx.height >= 1) || windowPx == cfg_.window) return;
  cfg_.window = windowPx;
  Director::instance().setWindowSize(windowPx);
  app_.applicationScreenResized(windowPx);
}

}  // namespace eng
