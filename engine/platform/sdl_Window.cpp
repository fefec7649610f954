// The SDL2 frame loop: a real window, the mouse and touch screens as touches, the back key,
// real sound and wall-clock time.
#include <SDL.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <map>
#include <memory>
#include <thread>

#include "engine/audio/Audio.h"
#include "engine/audio/sdl_Audio.h"
#include "engine/base/Log.h"
#include "engine/input/Events.h"
#include "engine/platform/Platform.h"
#include "engine/render/gl_Context.h"
#include "engine/render/gl_Renderer.h"
#include "engine/scene/Director.h"

extern char** environ;

namespace eng {

namespace {

constexpr int kMouseTouchId = 0;

class WindowLoop {
 public:
  WindowLoop(const LoopConfig& cfg, AppDelegate& app) : cfg_(cfg), app_(app) {}
  ~WindowLoop() {
    Director& d = Director::instance();
    if (glRenderer_) {
      SDL_GL_MakeCurrent(win_, ctx_);
      d.setRenderer(std::make_unique<NullRenderer>());
    }
    if (ctx_) SDL_GL_DeleteContext(ctx_);
    if (win_) SDL_DestroyWindow(win_);
    if (videoInit_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    if (eventsInit_) SDL_QuitSubSystem(SDL_INIT_EVENTS);
  }

  int run() {
    Director& d = Director::instance();
    eventsInit_ = SDL_InitSubSystem(SDL_INIT_EVENTS) == 0;
    openWindow();
    d.setWindowSize(cfg_.window);
    // Pictures no running scene uses any more go when a scene is replaced, but for the most
    // recently drawn within the keep budget (going back to the room decodes nothing again).
    d.setOnSceneReplaced([] { TextureCache::instance().trimUnused(); });
    // Sound goes to the device when there is one; otherwise the back end stays silent.
    Audio::instance().setBackend(makeSdlAudio());
    if (!app_.applicationDidFinishLaunching()) return 1;

    Uint64 freq = SDL_GetPerformanceFrequency();
    Uint64 last = SDL_GetPerformanceCounter();
    while (!quit_ && !d.ended()) {
      SDL_Event e;
      bool wasBackground = background_;
      while (SDL_PollEvent(&e)) handle(e);
      if (quit_ || d.ended()) break;
      if (background_) {
        // Nothing is stepped while minimised; sound plays on by itself.
        SDL_WaitEventTimeout(nullptr, 100);
        continue;
      }
      Uint64 now = SDL_GetPerformanceCounter();
      float dt = float(double(now - last) / double(freq));
      last = now;
      if (wasBackground) dt = d.frameInterval();
      dt = std::clamp(dt, 0.f, kMaxFrameDt);
      if (glRenderer_) {
        d.step(dt);
        SDL_GL_SwapWindow(win_);
      } else {
        d.stepLogic(dt);
      }
      pace(now, freq);
    }
    return 0;
  }

 private:
  void openWindow() {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
      logf("no video: %s", SDL_GetError());
      return;
    }
    videoInit_ = true;
    gl::keepDriverLoaded();
    gl::setSurfaceAttributes();
    int w = std::max(1, int(cfg_.window.width)), h = std::max(1, int(cfg_.window.height));
    win_ = SDL_CreateWindow(cfg_.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                            SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN);
    if (!win_) {
      logf("no window: %s", SDL_GetError());
      return;
    }
    ctx_ = SDL_GL_CreateContext(win_);
    if (!ctx_) {
      logf("no GL context: %s", SDL_GetError());
      return;
    }
    SDL_GL_SetSwapInterval(1);
    int dw = w, dh = h;
    SDL_GL_GetDrawableSize(win_, &dw, &dh);
    auto r = std::make_unique<GLRenderer>(dw, dh);
    if (!r->ok()) return;
    glRenderer_ = r.get();
    Director::instance().setRenderer(std::move(r));
  }

  // Sleep off what is left of the frame interval. With a real vsync the swap already took
  // it; some servers (Xvfb) accept a swap interval and never wait, so measure, don't trust.
  void pace(Uint64 frameStart, Uint64 freq) {
    double interval = Director::instance().frameInterval();
    double spent = double(SDL_GetPerformanceCounter() - frameStart) / double(freq);
    if (spent < interval) SDL_Delay(Uint32((interval - spent) * 1000));
  }

  Vec2 toDesign(float windowX, float windowY) const {
    return Director::instance().windowToDesign({windowX, windowY});
  }

  void enterBackground() {
    if (background_) return;
    background_ = true;
    Director::instance().events().cancelAllTouches();
    mouseDown_ = false;
    fingers_.clear();
    app_.applicationDidEnterBackground();
  }

  void enterForeground() {
    if (!background_) return;
    background_ = false;
    app_.applicationWillEnterForeground();
  }

  int fingerId(SDL_FingerID f, bool create) {
    if (auto it = fingers_.find(f); it != fingers_.end()) return it->second;
    if (!create) return -1;
    int id = 1;
    for (bool used = true; used; ++id) {
      used = false;
      for (auto& [k, v] : fingers_)
        if (v == id) used = true;
      if (!used) break;
    }
    fingers_[f] = id;
    return id;
  }

  void handle(const SDL_Event& e) {
    EventDispatcher& ev = Director::instance().events();
    switch (e.type) {
      case SDL_QUIT:
        quit_ = true;
        break;
      case SDL_APP_WILLENTERBACKGROUND:
        enterBackground();
        break;
      case SDL_APP_DIDENTERFOREGROUND:
        enterForeground();
        break;
      case SDL_WINDOWEVENT:
        switch (e.window.event) {
          case SDL_WINDOWEVENT_MINIMIZED:
          case SDL_WINDOWEVENT_HIDDEN:
            enterBackground();
            break;
          case SDL_WINDOWEVENT_RESTORED:
          case SDL_WINDOWEVENT_SHOWN:
          case SDL_WINDOWEVENT_MAXIMIZED:
            enterForeground();
            break;
          case SDL_WINDOWEVENT_CLOSE:
            quit_ = true;
            break;
          default:
            break;
        }
        break;
      case SDL_MOUSEBUTTONDOWN:
        // Touch screens also send mouse events; the finger events already carry them.
        if (background_ || e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
        mouseDown_ = true;
        ev.touchDown(kMouseTouchId, toDesign(float(e.button.x), float(e.button.y)));
        break;
      case SDL_MOUSEMOTION:
        if (background_ || !mouseDown_ || e.motion.which == SDL_TOUCH_MOUSEID) break;
        ev.touchMove(kMouseTouchId, toDesign(float(e.motion.x), float(e.motion.y)));
        break;
      case SDL_MOUSEBUTTONUP:
        if (background_ || !mouseDown_ || e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT)
          break;
        mouseDown_ = false;
        ev.touchUp(kMouseTouchId, toDesign(float(e.button.x), float(e.button.y)));
        break;
      case SDL_FINGERDOWN:
      case SDL_FINGERMOTION:
      case SDL_FINGERUP: {
        if (background_) break;
        // Finger positions are 0..1 of the window.
        Vec2 p = toDesign(e.tfinger.x * cfg_.window.width, e.tfinger.y * cfg_.window.height);
        int id = fingerId(e.tfinger.fingerId, e.type == SDL_FINGERDOWN);
        if (id < 0) break;
        if (e.type == SDL_FINGERDOWN) {
          ev.touchDown(id, p);
        } else if (e.type == SDL_FINGERMOTION) {
          ev.touchMove(id, p);
        } else {
          ev.touchUp(id, p);
          fingers_.erase(e.tfinger.fingerId);
        }
        break;
      }
      case SDL_KEYDOWN:
      case SDL_KEYUP: {
        if (background_ || e.key.repeat) break;
        SDL_Keycode k = e.key.keysym.sym;
        if (k != SDLK_ESCAPE && k != SDLK_BACKSPACE && k != SDLK_AC_BACK) break;
        if (e.type == SDL_KEYDOWN)
          ev.keyDown(kKeyBack);
        else
          ev.keyUp(kKeyBack);
        break;
      }
      default:
        break;
    }
  }

  LoopConfig cfg_;
  AppDelegate& app_;
  SDL_Window* win_ = nullptr;
  SDL_GLContext ctx_ = nullptr;
  GLRenderer* glRenderer_ = nullptr;
  bool videoInit_ = false, eventsInit_ = false;
  bool quit_ = false, background_ = false, mouseDown_ = false;
  std::map<SDL_FingerID, int> fingers_;
};

}  // namespace

int runWindowLoop(const LoopConfig& cfg, AppDelegate& app) {
  WindowLoop loop(cfg, app);
  return loop.run();
}

bool openUrl(const std::string& url) { return openUrlWith(PAWFOLIO_URL_OPENER, url); }

bool openUrlWith(const std::string& opener, const std::string& url) {
  // Only web addresses; anything else (an option-looking "-x", a file path) is refused.
  if (url.rfind("http://", 0) != 0 && url.rfind("https://", 0) != 0) return false;
  for (char c : url)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) return false;
  posix_spawn_file_actions_t fa;
  if (posix_spawn_file_actions_init(&fa) != 0) return false;
  // The opener's chatter is not ours to show.
  posix_spawn_file_actions_addopen(&fa, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&fa, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  // The opener by its absolute path: a program of that name earlier on PATH is not run.
  if (opener.empty() || opener[0] != '/') {
    posix_spawn_file_actions_destroy(&fa);
    return false;
  }
  std::string prog = opener;
  char* argv[] = {prog.data(), const_cast<char*>(url.c_str()), nullptr};
  pid_t pid = 0;
  int rc = posix_spawn(&pid, prog.c_str(), &fa, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&fa);
  if (rc != 0) return false;
  // Reap the opener when it exits so no zombie is left behind.
  std::thread([pid] {
    int status = 0;
    waitpid(pid, &status, 0);
  }).detach();
  return true;
}

}  // namespace eng
