// The headless frame loop: a virtual clock in fixed 1/60 s steps. Input comes from the
// driver; with wantGL an offscreen SDL window carries a GLES2 context so that a screenshot
// is a real picture of the frame.
#include <cmath>
#include <memory>

#include "engine/platform/Platform.h"
#include "engine/render/gl_Context.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Director.h"

namespace eng {

namespace {
constexpr double kStep = 1.0 / 60.0;

struct HeadlessState {
  long long frames = 0;   // virtual clock in whole steps (exact, no drift)
  double target = 0;      // where advance() wants the clock to be
  std::unique_ptr<gl::OffscreenContext> gl;
  bool rendererInstalled = false;
};

HeadlessState& stateOf(void* p) { return *static_cast<HeadlessState*>(p); }

void stepOnce(HeadlessState& st, bool background) {
  ++st.frames;
  // In the background the clock runs on but nothing is stepped: no actions, no timers.
  if (background) return;
  // Logic only; a picture is drawn when a screenshot asks for one (drawing every frame on
  // a software rasteriser would slow long scenarios down for nothing).
  Director::instance().stepLogic(float(kStep));
}
}  // namespace

HeadlessLoop::HeadlessLoop(const LoopConfig& cfg) : cfg_(cfg), glState_(new HeadlessState) {}

HeadlessLoop::~HeadlessLoop() {
  auto* st = static_cast<HeadlessState*>(glState_);
  if (st->rendererInstalled) {
    // The renderer's GL objects die with the context, so hand the Director a null renderer
    // first, with our context current so the deletes reach the right objects.
    if (st->gl) st->gl->makeCurrent();
    Director::instance().setRenderer(std::make_unique<NullRenderer>());
  }
  st->gl.reset();
  delete st;
}

bool HeadlessLoop::init(AppDelegate& app) {
  app_ = &app;
  auto& st = stateOf(glState_);
  Director& d = Director::instance();
  d.setWindowSize(cfg_.window);
  // Pictures no running scene uses any more go when a scene is replaced, but for the most
  // recently drawn within the keep budget (going back to the room decodes nothing again).
  d.setOnSceneReplaced([] { TextureCache::instance().trimUnused(); });
  if (cfg_.wantGL) {
    st.gl = gl::OffscreenContext::create(int(cfg_.window.width), int(cfg_.window.height));
    if (st.gl) {
      d.setRenderer(st.gl->makeRenderer());
      st.rendererInstalled = true;
    }
  }
  return app.applicationDidFinishLaunching();
}

void HeadlessLoop::advance(double seconds) {
  auto& st = stateOf(glState_);
  if (seconds > 0) st.target += seconds;
  // Whole frames covering the requested time; the small tolerance keeps 0.5 s at 30 frames.
  while (double(st.frames) * kStep < st.target - 1e-9) stepOnce(st, background_);
}

void HeadlessLoop::frame() {
  auto& st = stateOf(glState_);
  st.target += kStep;
  stepOnce(st, background_);
}

std::vector<uint8_t> HeadlessLoop::readFrame(int& w, int& h) {
  w = h = 0;
  auto& st = stateOf(glState_);
  if (!st.gl || !st.rendererInstalled) return {};
  st.gl->makeCurrent();
  Director& d = Director::instance();
  d.drawFrame();
  std::vector<uint8_t> px = d.renderer().readFrame(w, h);
  if (w <= 0 || h <= 0) px.clear();
  return px;
}

bool HeadlessLoop::screenshot(const std::string& path) {
  int w = 0, h = 0;
  std::vector<uint8_t> px = readFrame(w, h);
  if (px.empty()) return false;
  return gl::savePng(path, px, w, h);
}

void HeadlessLoop::enterBackground() {
  if (background_) return;
  background_ = true;
  if (app_) app_->applicationDidEnterBackground();
}

void HeadlessLoop::enterForeground() {
  if (!background_) return;
  background_ = false;
  if (app_) app_->applicationWillEnterForeground();
}

double HeadlessLoop::now() const { return double(stateOf(glState_).frames) * kStep; }

}  // namespace eng
