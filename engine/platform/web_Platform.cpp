// The browser back end: a WebGL canvas fitted to the window, frames from the browser's
// animation frame, the mouse and every finger from the canvas's pointer events, the back key
// from Escape (or Backspace) and the browser's history back, the background from the page's
// visibility, Web Audio, and the settings in IndexedDB.
#include <emscripten.h>
#include <GLES2/gl2.h>
#include <emscripten/html5.h>

#include <cstdio>
#include <memory>
#include <string>

#include "engine/audio/Audio.h"
#include "engine/audio/web_Audio.h"
#include "engine/base/Log.h"
#include "engine/platform/Platform.h"
#include "engine/platform/web_Platform.h"
#include "engine/render/Decode.h"
#include "engine/render/gl_Renderer.h"
#include "engine/render/web_Context.h"
#include "engine/store/Store.h"

namespace eng {

namespace {

// What the page queued, one record a pointer event or key: the kind, the pointer, x, y in
// canvas pixels. The page's listeners run between frames; the queue is read at the next one.
enum EventKind {
  kNone = 0,
  kMouseDown, kMouseMove, kMouseUp,
  kFingerDown, kFingerMove, kFingerUp, kFingerCancel,
  kBackDown, kBackUp,
  kHidden, kShown,
};

// clang-format off
EM_JS(void, webInstallListeners, (), {
  if (Module.pawEvents) return;
  const q = Module.pawEvents = [];
  const canvas = document.getElementById("canvas");
  const at = (e) => {
    const r = canvas.getBoundingClientRect();
    const sx = r.width > 0 ? canvas.width / r.width : 1, sy = r.height > 0 ? canvas.height / r.height : 1;
    return [(e.clientX - r.left) * sx, (e.clientY - r.top) * sy];
  };
  const push = (kind, id, e) => {
    const p = e ? at(e) : [0, 0];
    q.push([kind, id, p[0], p[1]]);
  };
  const isMouse = (e) => e.pointerType === "mouse";
  canvas.addEventListener("pointerdown", (e) => {
    if (isMouse(e) && e.button !== 0) return;
    try { canvas.setPointerCapture(e.pointerId); } catch (err) {}
    push(isMouse(e) ? 1 : 4, e.pointerId, e);
    e.preventDefault();
  });
  canvas.addEventListener("pointermove", (e) => { push(isMouse(e) ? 2 : 5, e.pointerId, e); });
  canvas.addEventListener("pointerup", (e) => {
    if (isMouse(e) && e.button !== 0) return;
    push(isMouse(e) ? 3 : 6, e.pointerId, e);
  });
  canvas.addEventListener("pointercancel", (e) => { push(isMouse(e) ? 3 : 7, e.pointerId, e); });
  canvas.addEventListener("contextmenu", (e) => e.preventDefault());
  window.addEventListener("keydown", (e) => {
    if (e.repeat || (e.key !== "Escape" && e.key !== "Backspace")) return;
    push(8, 0, null);
    e.preventDefault();
  });
  window.addEventListener("keyup", (e) => {
    if (e.key !== "Escape" && e.key !== "Backspace") return;
    push(9, 0, null);
    e.preventDefault();
  });
  // The browser's back: one entry of our own stays on the history, and going back from it
  // is the back key; the entry is put back for the next time.
  try {
    history.pushState({pawfolio: 1}, "");
    window.addEventListener("popstate", () => {
      push(8, 0, null);
      push(9, 0, null);
      history.pushState({pawfolio: 1}, "");
    });
  } catch (err) {}
  document.addEventListener("visibilitychange", () => {
    push(document.visibilityState === "hidden" ? 10 : 11, 0, null);
    if (document.visibilityState === "hidden" && Module.pawPersist) Module.pawPersist();
  });
});

EM_JS(int, webTakeEvent, (double* out), {
  const q = Module.pawEvents;
  if (!q || q.length === 0) return 0;
  const e = q.shift();
  HEAPF64[(out >> 3) + 0] = e[1];
  HEAPF64[(out >> 3) + 1] = e[2];
  HEAPF64[(out >> 3) + 2] = e[3];
  return e[0];
});

// The canvas's drawing buffer made the size of the window in device pixels; its new size.
EM_JS(void, webFitCanvas, (int* w, int* h), {
  const canvas = document.getElementById("canvas");
  const dpr = window.devicePixelRatio || 1;
  const cw = Math.max(1, Math.round(window.innerWidth * dpr)), ch = Math.max(1, Math.round(window.innerHeight * dpr));
  if (canvas.width !== cw || canvas.height !== ch) {
    canvas.width = cw;
    canvas.height = ch;
  }
  HEAP32[w >> 2] = cw;
  HEAP32[h >> 2] = ch;
});

// The data folder lives in IndexedDB: brought in once before the game reads its settings,
// written back after every flush and when the page is hidden (one copy at a time; a copy
// asked for meanwhile follows the one in flight).
EM_JS(void, webStoreMount, (const char* cdir), {
  const dir = UTF8ToString(cdir);
  Module.pawStoreReady = false;
  try { FS.mkdir(dir); } catch (err) {}
  try {
    FS.mount(IDBFS, {}, dir);
  } catch (err) {
    Module.pawStoreReady = true;  // no IndexedDB: the settings last for the visit
    return;
  }
  let busy = false, again = false;
  Module.pawPersist = () => {
    if (busy) { again = true; return; }
    busy = true;
    FS.syncfs(false, () => {
      busy = false;
      if (again) { again = false; Module.pawPersist(); }
    });
  };
  FS.syncfs(true, (err) => {
    if (err) console.error("pawfolio: the saved settings could not be read back: " + err);
    Module.pawStoreReady = true;
  });
});

EM_JS(bool, webStoreReady, (), { return !!Module.pawStoreReady; });

EM_JS(void, webStorePersist, (), { if (Module.pawPersist) Module.pawPersist(); });

EM_JS(void, webOpenTab, (const char* url), {
  try { window.open(UTF8ToString(url), "_blank", "noopener"); } catch (err) {}
});
// clang-format on

// Decodes waiting for a frame may take this much of it (the rest is the game's).
constexpr double kDecodeBudgetMs = 6;

}  // namespace

Size webScreenSize() {
  int w = 1, h = 1;
  webFitCanvas(&w, &h);
  return Size(float(w), float(h));
}

namespace {

class WebBackend : public PlatformBackend {
 public:
  std::unique_ptr<Renderer> openSurface(const LoopConfig&) override {
    webInstallListeners();
    int w = 1, h = 1;
    webFitCanvas(&w, &h);
    size_ = Size(float(w), float(h));
    ctx_ = webCreateContext();
    if (!ctx_) {
      logf("no WebGL context");
      return nullptr;
    }
    auto r = std::make_unique<GLRenderer>(w, h);
    if (!r->ok()) return nullptr;
    renderer_ = r.get();
    return r;
  }
  void makeCurrent() override { webMakeCurrent(ctx_); }
  void pollEvents(PlatformCore& core) override {
    int w = 1, h = 1;
    webFitCanvas(&w, &h);
    if (float(w) != size_.width || float(h) != size_.height) {
      size_ = Size(float(w), float(h));
      if (renderer_ && core.hasRenderer()) renderer_->setFramebufferSize(w, h);
      core.resize(size_);
    }
    double e[3];
    for (int kind; (kind = webTakeEvent(e)) != kNone;) {
      const int64_t id = int64_t(e[0]);
      const Vec2 p{float(e[1]), float(e[2])};
      switch (kind) {
        case kMouseDown: core.mouseDown(p); break;
        case kMouseMove: core.mouseMove(p); break;
        case kMouseUp: core.mouseUp(p); break;
        case kFingerDown: core.fingerDown(id, p); break;
        case kFingerMove: core.fingerMove(id, p); break;
        case kFingerUp: core.fingerUp(id, p); break;
        case kFingerCancel: core.fingerCancel(id, p); break;
        case kBackDown: core.backKeyDown(); break;
        case kBackUp: core.backKeyUp(); break;
        case kHidden: core.enterBackground(); break;
        case kShown: core.enterForeground(); break;
        default: break;
      }
    }
    // Pictures wanted ahead of their first draw: the desktop decodes them on worker threads,
    // a page without threads decodes a few of them here, within a slice of the frame.
    runQueuedDecodes(kDecodeBudgetMs);
  }
  // The browser shows the canvas when the frame's callback returns. A window shows colour
  // alone; the page would show through wherever the game left alpha below one, so the frame's
  // alpha is made opaque first.
  void present() override {
    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_TRUE);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  }
  double now() override { return emscripten_get_now() / 1000.0; }
  // The animation frame paces the loop; a hidden page gets none.
  void sleep(double) override {}
  void waitEvents(double) override {}
  std::unique_ptr<AudioBackend> openAudio() override { return makeWebAudio(); }
  std::string writableDir() override { return kWebDataDir; }
  void closeSurface() override {
    webDestroyContext(ctx_);
    ctx_ = 0;
    renderer_ = nullptr;
  }

 private:
  WebGLContext ctx_ = 0;
  GLRenderer* renderer_ = nullptr;  // the one openSurface made, owned by the Director
  Size size_;
};

// What runs the frames: the browser calls one a display refresh while the page shows.
struct WebLoop {
  WebBackend backend;
  std::unique_ptr<PlatformCore> core;
  bool started = false, shown = false;
};

void webFrame(void* arg) {
  auto* loop = static_cast<WebLoop*>(arg);
  if (!loop->started) {
    // The settings must be read from what the browser kept, not from an empty folder.
    if (!webStoreReady()) return;
    loop->started = true;
    Settings::instance().setAfterFlush([] { webStorePersist(); });
    if (!loop->core->start()) {
      logf("the game did not start");
      emscripten_cancel_main_loop();
      return;
    }
  }
  const bool first = loop->core->hasRenderer() && !loop->shown;
  if (loop->core->tick() && first) {
    loop->shown = true;
    // Since the page began to load (the browser's own clock starts there).
    std::printf("pawfolio-web: first frame at %.0f ms\n", emscripten_get_now());
    std::fflush(stdout);
    return;
  }
  if (loop->core->done()) {
    // The game ended (Yes on the title's exit board): a page cannot close itself, so the
    // last frame stays and nothing more runs.
    emscripten_cancel_main_loop();
    loop->core->shutdown();
    webStorePersist();
    std::printf("pawfolio: the game has ended\n");
    std::fflush(stdout);
  }
}

}  // namespace

void runWebLoop(const LoopConfig& cfg, AppDelegate& app) {
  // Lives as long as the page.
  static WebLoop* loop = new WebLoop;
  loop->core = std::make_unique<PlatformCore>(loop->backend, app, cfg);
  webStoreMount(kWebDataDir);
  emscripten_set_main_loop_arg(&webFrame, loop, 0, false);
}

bool openUrl(const std::string& url) {
  // Only web addresses, as on the desktop; the page opens them in a new tab.
  if (url.rfind("http://", 0) != 0 && url.rfind("https://", 0) != 0) return false;
  for (char c : url)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) return false;
  webOpenTab(url.c_str());
  return true;
}

// The debug lines go to the browser's console (standard error there).
void writePlatformLog(const std::string& line) { std::fprintf(stderr, "%s\n", line.c_str()); }

}  // namespace eng
