// The SDL window back end: a real window with a GLES2 context, the mouse and touch screens as
// touches, the back key, real sound, the wall clock, and the per-user preference folder.
#include <SDL.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <memory>
#include <thread>

#include "engine/audio/Audio.h"
#include "engine/audio/sdl_Audio.h"
#include "engine/base/Log.h"
#include "engine/platform/Platform.h"
#include "engine/render/gl_Context.h"
#include "engine/render/NullRenderer.h"
#include "engine/render/TextureCache.h"
#include "engine/render/gl_Renderer.h"

extern char** environ;

namespace eng {

namespace {

class SdlWindowBackend : public PlatformBackend {
 public:
  std::unique_ptr<Renderer> openSurface(const LoopConfig& cfg) override {
    window_ = cfg.window;
    eventsInit_ = SDL_InitSubSystem(SDL_INIT_EVENTS) == 0;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
      logf("no video: %s", SDL_GetError());
      return nullptr;
    }
    videoInit_ = true;
    gl::keepDriverLoaded();
    gl::setSurfaceAttributes();
    int w = std::max(1, int(cfg.window.width)), h = std::max(1, int(cfg.window.height));
    win_ = SDL_CreateWindow(cfg.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                            SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN);
    if (!win_) {
      logf("no window: %s", SDL_GetError());
      return nullptr;
    }
    ctx_ = SDL_GL_CreateContext(win_);
    if (!ctx_) {
      logf("no GL context: %s", SDL_GetError());
      return nullptr;
    }
    SDL_GL_SetSwapInterval(1);
    int dw = w, dh = h;
    SDL_GL_GetDrawableSize(win_, &dw, &dh);
    auto r = std::make_unique<GLRenderer>(dw, dh);
    if (!r->ok()) return nullptr;
    return r;
  }

  void makeCurrent() override {
    if (win_ && ctx_) SDL_GL_MakeCurrent(win_, ctx_);
  }

  void pollEvents(PlatformCore& core) override {
    SDL_Event e;
    while (SDL_PollEvent(&e)) handle(core, e);
  }

  void present() override { SDL_GL_SwapWindow(win_); }

  double now() override {
    static const double freq = double(SDL_GetPerformanceFrequency());
    return double(SDL_GetPerformanceCounter()) / freq;
  }

  void sleep(double seconds) override { SDL_Delay(Uint32(seconds * 1000)); }

  void waitEvents(double seconds) override { SDL_WaitEventTimeout(nullptr, int(seconds * 1000)); }

  std::unique_ptr<AudioBackend> openAudio() override { return makeSdlAudio(); }

  std::string writableDir() override {
    std::string dir;
    if (char* pref = SDL_GetPrefPath("Pawfolio", "Pawfolio")) {
      dir = pref;
      SDL_free(pref);
    }
    return dir;
  }

  void closeSurface() override {
    if (ctx_) SDL_GL_DeleteContext(ctx_);
    if (win_) SDL_DestroyWindow(win_);
    ctx_ = nullptr;
    win_ = nullptr;
    // The video subsystem stays up for the process, as for the headless context: shutting it
    // while the GL driver is held (keepDriverLoaded) orphans the driver's data in SDL.
    videoInit_ = eventsInit_ = false;
  }

 private:
  void handle(PlatformCore& core, const SDL_Event& e) {
    switch (e.type) {
      case SDL_QUIT:
        core.quit();
        break;
      case SDL_APP_WILLENTERBACKGROUND:
        core.enterBackground();
        break;
      case SDL_APP_DIDENTERFOREGROUND:
        core.enterForeground();
        break;
      case SDL_WINDOWEVENT:
        switch (e.window.event) {
          case SDL_WINDOWEVENT_MINIMIZED:
          case SDL_WINDOWEVENT_HIDDEN:
            core.enterBackground();
            break;
          case SDL_WINDOWEVENT_RESTORED:
          case SDL_WINDOWEVENT_SHOWN:
          case SDL_WINDOWEVENT_MAXIMIZED:
            core.enterForeground();
            break;
          case SDL_WINDOWEVENT_CLOSE:
            core.quit();
            break;
          default:
            break;
        }
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP: {
        // Touch screens also send mouse events; the finger events already carry them.
        if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
        Vec2 p(float(e.button.x), float(e.button.y));
        if (e.type == SDL_MOUSEBUTTONDOWN)
          core.mouseDown(p);
        else
          core.mouseUp(p);
        break;
      }
      case SDL_MOUSEMOTION:
        if (e.motion.which == SDL_TOUCH_MOUSEID) break;
        core.mouseMove(Vec2(float(e.motion.x), float(e.motion.y)));
        break;
      case SDL_FINGERDOWN:
      case SDL_FINGERMOTION:
      case SDL_FINGERUP: {
        // Finger positions are 0..1 of the window.
        Vec2 p(e.tfinger.x * window_.width, e.tfinger.y * window_.height);
        if (e.type == SDL_FINGERDOWN)
          core.fingerDown(e.tfinger.fingerId, p);
        else if (e.type == SDL_FINGERMOTION)
          core.fingerMove(e.tfinger.fingerId, p);
        else
          core.fingerUp(e.tfinger.fingerId, p);
        break;
      }
      case SDL_KEYDOWN:
      case SDL_KEYUP: {
        if (e.key.repeat) break;
        SDL_Keycode k = e.key.keysym.sym;
        if (k != SDLK_ESCAPE && k != SDLK_BACKSPACE && k != SDLK_AC_BACK) break;
        if (e.type == SDL_KEYDOWN)
          core.backKeyDown();
        else
          core.backKeyUp();
        break;
      }
      default:
        break;
    }
  }

  Size window_;
  SDL_Window* win_ = nullptr;
  SDL_GLContext ctx_ = nullptr;
  bool videoInit_ = false, eventsInit_ = false;
};

}  // namespace

int runWindowLoop(const LoopConfig& cfg, AppDelegate& app) {
  SdlWindowBackend backend;
  PlatformCore core(backend, app, cfg);
  return core.run();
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
