// The headless back end: a virtual clock in fixed 1/60 s steps, input from the driver, sound
// recorded by whoever installed the audio back end. With wantGL an offscreen SDL window
// carries a GLES2 context so that a screenshot is a real picture of the frame.
#include <cstring>
#include <memory>

#include "engine/audio/Audio.h"
#include "engine/platform/Platform.h"
#include "engine/render/Renderer.h"
#include "engine/render/gl_Context.h"
#include "engine/scene/Director.h"

namespace eng {

namespace {
constexpr double kStep = 1.0 / 60.0;
}  // namespace

class HeadlessBackend : public PlatformBackend {
 public:
  explicit HeadlessBackend(const long long& frames) : frames_(frames) {}

  std::unique_ptr<Renderer> openSurface(const LoopConfig& cfg) override {
    if (!cfg.wantGL) return nullptr;
    gl_ = gl::OffscreenContext::create(int(cfg.window.width), int(cfg.window.height));
    return gl_ ? gl_->makeRenderer() : nullptr;
  }
  void makeCurrent() override {
    if (gl_) gl_->makeCurrent();
  }
  // The driver delivers its touches and keys straight to the game.
  void pollEvents(PlatformCore&) override {}
  void present() override {}
  double now() override { return double(frames_) * kStep; }
  // The virtual clock never waits.
  void sleep(double) override {}
  void waitEvents(double) override {}
  // The driver installs the recording back end itself.
  std::unique_ptr<AudioBackend> openAudio() override { return nullptr; }
  // The driver chooses the data directory (a fresh one unless told).
  std::string writableDir() override { return {}; }
  void closeSurface() override { gl_.reset(); }

 private:
  const long long& frames_;
  std::unique_ptr<gl::OffscreenContext> gl_;
};

HeadlessLoop::HeadlessLoop(const LoopConfig& cfg) : cfg_(cfg), backend_(std::make_unique<HeadlessBackend>(frames_)) {
  cfg_.headless = true;
}

HeadlessLoop::~HeadlessLoop() { core_.reset(); }

bool HeadlessLoop::init(AppDelegate& app) {
  core_ = std::make_unique<PlatformCore>(*backend_, app, cfg_);
  return core_->start();
}

void HeadlessLoop::step() {
  ++frames_;
  if (core_) core_->frame(float(kStep));
}

void HeadlessLoop::advance(double seconds) {
  if (seconds > 0) target_ += seconds;
  // Whole frames covering the requested time; the small tolerance keeps 0.5 s at 30 frames.
  while (double(frames_) * kStep < target_ - 1e-9) step();
}

void HeadlessLoop::frame() {
  target_ += kStep;
  step();
}

void HeadlessLoop::unevenFrame(float dt) {
  if (inBackground()) {
    frame();
    return;
  }
  if (core_) core_->frame(dt);
}

std::vector<uint8_t> HeadlessLoop::readFrame(int& w, int& h) {
  w = h = 0;
  if (!core_ || !core_->hasRenderer()) return {};
  core_->makeCurrent();
  Director& d = Director::instance();
  d.drawFrame();
  std::vector<uint8_t> px = d.renderer().readFrame(w, h);
  if (w <= 0 || h <= 0) px.clear();
  return px;
}

bool HeadlessLoop::screenshot(const std::string& path, std::string* why) {
  int w = 0, h = 0;
  std::vector<uint8_t> px = readFrame(w, h);
  if (px.empty()) {
    if (why) *why = "no picture for " + path + " (no GL context: is SDL's offscreen video driver available?)";
    return false;
  }
  int err = 0;
  if (gl::savePng(path, px, w, h, &err)) return true;
  if (why)
    *why = "cannot write the screenshot " + path + " (" +
           (err ? std::string(std::strerror(err)) : std::string("the picture could not be encoded")) + ")";
  return false;
}

void HeadlessLoop::enterBackground() {
  if (core_) core_->enterBackground();
}

void HeadlessLoop::enterForeground() {
  if (core_) core_->enterForeground();
}

double HeadlessLoop::now() const { return double(frames_) * kStep; }

}  // namespace eng
