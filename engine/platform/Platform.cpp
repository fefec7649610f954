// The core of every frame loop: what the window, the headless driver and the browser share.
#include "engine/platform/Platform.h"

#include <algorithm>

#include "engine/audio/Audio.h"
#include "engine/input/Events.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Director.h"
#include "engine/store/Store.h"

namespace eng {

PlatformCore::PlatformCore(PlatformBackend& backend, AppDelegate& app, LoopConfig cfg)
    : backend_(backend), app_(app), cfg_(std::move(cfg)) {}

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
  // Pictures no running scene uses any more go when a scene is replaced, but for the most
  // recently drawn within the keep budget (going back to the room decodes nothing again).
  d.setOnSceneReplaced([] { TextureCache::instance().trimUnused(); });
  // Sound goes to the device when there is one; otherwise the back end stays silent.
  if (std::unique_ptr<AudioBackend> a = backend_.openAudio()) Audio::instance().setBackend(std::move(a));
  bool ok = app_.applicationDidFinishLaunching();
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
  return 0;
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
  if (background_) return;
  background_ = true;
  // No finger stays down while the app is away: the touches in flight end with a cancel.
  Director::instance().events().cancelAllTouches();
  mouseDown_ = false;
  fingers_.clear();
  app_.applicationDidEnterBackground();
}

void PlatformCore::enterForeground() {
  if (!background_) return;
  background_ = false;
  app_.applicationWillEnterForeground();
}

namespace {
Vec2 toDesign(Vec2 windowPx) { return Director::instance().windowToDesign(windowPx); }
EventDispatcher& events() { return Director::instance().events(); }
constexpr int kMouseTouchId = 0;
}  // namespace

void PlatformCore::mouseDown(Vec2 p) {
  if (background_) return;
  mouseDown_ = true;
  events().touchDown(kMouseTouchId, toDesign(p));
}

void PlatformCore::mouseMove(Vec2 p) {
  if (background_ || !mouseDown_) return;
  events().touchMove(kMouseTouchId, toDesign(p));
}

void PlatformCore::mouseUp(Vec2 p) {
  if (background_ || !mouseDown_) return;
  mouseDown_ = false;
  events().touchUp(kMouseTouchId, toDesign(p));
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
  if (background_) return;
  events().touchDown(fingerId(finger, true), toDesign(p));
}

void PlatformCore::fingerMove(int64_t finger, Vec2 p) {
  if (background_) return;
  int id = fingerId(finger, false);
  if (id >= 0) events().touchMove(id, toDesign(p));
}

void PlatformCore::fingerUp(int64_t finger, Vec2 p) {
  if (background_) return;
  int id = fingerId(finger, false);
  if (id < 0) return;
  events().touchUp(id, toDesign(p));
  fingers_.erase(finger);
}

void PlatformCore::fingerCancel(int64_t finger, Vec2 p) {
  if (background_) return;
  int id = fingerId(finger, false);
  if (id < 0) return;
  events().touchCancel(id, toDesign(p));
  fingers_.erase(finger);
}

void PlatformCore::backKeyDown() {
  if (!background_) events().keyDown(kKeyBack);
}

void PlatformCore::backKeyUp() {
  if (!background_) events().keyUp(kKeyBack);
}

}  // namespace eng
