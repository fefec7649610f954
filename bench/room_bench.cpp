// The room's frame once the opening pan is over (the living-room end in view, the toys pulsing,
// the cat blinking, the furniture effects running): the logic step alone, the logic step with
// the draw submitted to the GLES2 renderer (the CPU side of drawing), and the whole frame with
// the picture waited for (glFinish; llvmpipe rasterises on the CPU here), on SDL's offscreen
// driver. Counters: draw calls per frame, quads culled, overdraw (what was drawn over the
// screen's area) and the peak resident memory of the process (getrusage).
// Arguments: culling on or off, atlas pages on or off (off: a texture a picture, as before),
// and where the house is scrolled to (0 where the opening pan leaves it, 1 its left end, 2 its
// right end). Before them one line gives the draw calls and overdraw along the whole house.
#include <GLES2/gl2.h>
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "driver/Session.h"
#include "engine/Engine.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextureCache.h"
#include "bench/Memory.h"

using bench::peakRssMiB;
using bench::rssMiB;

namespace {

constexpr float kFrame = 1.f / 60;

std::unique_ptr<driver::Session>& session() {
  static std::unique_ptr<driver::Session> s;
  return s;
}

bool hasGL() { return eng::Director::instance().renderer().draws(); }

// What the frame has to step: running actions and live particles in the scene.
void census(eng::Node* n, long& actions, long& particles, long& emitting) {
  actions += n->numberOfRunningActions();
  if (auto* p = dynamic_cast<eng::ParticleSystem*>(n)) {
    particles += p->particleCount();
    emitting += p->isActive();
  }
  for (auto& c : n->children()) census(c.get(), actions, particles, emitting);
}

void report(benchmark::State& st) {
  st.counters["peak_rss_MiB"] = peakRssMiB();
  st.counters["draw_calls"] = double(eng::Director::instance().renderer().drawCallsLastFrame());
  st.counters["culled_quads"] = double(eng::Director::instance().renderer().culledLastFrame());
  st.counters["overdraw"] = double(eng::Director::instance().renderer().overdrawLastFrame());
}

// The house's scroll view: the widest one in the scene.
eng::ScrollView* houseScroll(eng::Node* n) {
  eng::ScrollView* best = dynamic_cast<eng::ScrollView*>(n);
  for (auto& c : n->children()) {
    eng::ScrollView* s = houseScroll(c.get());
    if (s && (!best || s->innerSize().width > best->innerSize().width)) best = s;
  }
  return best;
}

// Culling (1 the game's way, 0 every quad submitted), atlas (1 pages, 0 a texture a picture:
// the pictures upload again), and where the house is.
void setUp(benchmark::State& st) {
  eng::Director& d = eng::Director::instance();
  d.renderer().setCulling(st.range(0) != 0);
  static int atlas = -1;
  if (atlas != int(st.range(1))) {
    atlas = int(st.range(1));
    eng::TextureCache::instance().releaseUploads();
    d.renderer().setAtlas(atlas != 0);
  }
  static eng::Vec2 panned{-1, -1};
  eng::ScrollView* s = d.runningScene() ? houseScroll(d.runningScene()) : nullptr;
  if (s) {
    if (panned.x < 0) panned = s->innerContainer()->position();
    if (st.range(2) == 1) s->jumpToLeft();
    else if (st.range(2) == 2) s->jumpToRight();
    else s->innerContainer()->setPosition(panned);
  }
  // One frame untimed: what uploads again does so here.
  d.drawFrame();
  glFinish();
}

void BM_RoomLogic(benchmark::State& st) {
  eng::Director& d = eng::Director::instance();
  for (auto _ : st) d.stepLogic(kFrame);
  report(st);
}

void BM_RoomLogicAndDraw(benchmark::State& st) {
  if (!hasGL()) {
    st.SkipWithError("no GL context (SDL's offscreen driver)");
    return;
  }
  setUp(st);
  eng::Director& d = eng::Director::instance();
  for (auto _ : st) {
    d.stepLogic(kFrame);
    d.drawFrame();
    // The rasteriser's work is left out of this figure, but it must not pile up frame after frame.
    st.PauseTiming();
    glFinish();
    st.ResumeTiming();
  }
  report(st);
}

void BM_RoomLogicDrawFinished(benchmark::State& st) {
  if (!hasGL()) {
    st.SkipWithError("no GL context (SDL's offscreen driver)");
    return;
  }
  setUp(st);
  eng::Director& d = eng::Director::instance();
  for (auto _ : st) {
    d.stepLogic(kFrame);
    d.drawFrame();
    glFinish();
  }
  report(st);
  eng::Director::instance().renderer().setCulling(true);
}

// Draw calls and overdraw with the house scrolled to 25 places from its left end to its right
// end (what the opening pan and a child's drags pass through), then put back.
void sweep() {
  eng::Director& d = eng::Director::instance();
  eng::ScrollView* s = d.runningScene() ? houseScroll(d.runningScene()) : nullptr;
  if (!s) return;
  const eng::Vec2 was = s->innerContainer()->position();
  s->jumpToLeft();
  const float left = s->innerContainer()->position().x;
  s->jumpToRight();
  const float right = s->innerContainer()->position().x;
  constexpr int kPlaces = 25;
  unsigned fewest = ~0u, most = 0;
  float worstOverdraw = 0;
  for (int i = 0; i < kPlaces; ++i) {
    s->innerContainer()->setPosition(left + (right - left) * float(i) / float(kPlaces - 1), was.y);
    d.drawFrame();  // the first frame at a place uploads what it shows
    d.drawFrame();
    glFinish();
    const unsigned calls = d.renderer().drawCallsLastFrame();
    fewest = std::min(fewest, calls);
    most = std::max(most, calls);
    worstOverdraw = std::max(worstOverdraw, d.renderer().overdrawLastFrame());
  }
  s->innerContainer()->setPosition(was);
  d.drawFrame();
  std::printf("along the house (%d places, left end to right end): draw calls %u to %u, overdraw at most %.2f\n", kPlaces,
              fewest, most, double(worstOverdraw));
}

BENCHMARK(BM_RoomLogic)->Unit(benchmark::kMicrosecond);
// Today's way first, then each saving switched back off; the room at both ends last.
void cases(benchmark::internal::Benchmark* b) {
  b->ArgNames({"cull", "atlas", "end"});
  b->Args({1, 1, 0})->Args({1, 0, 0})->Args({0, 0, 0})->Args({1, 1, 1})->Args({1, 1, 2})->Args({1, 0, 1})->Args({1, 0, 2});
}
BENCHMARK(BM_RoomLogicAndDraw)->Apply(cases)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RoomLogicDrawFinished)->Apply(cases)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  driver::Options opt;
  opt.assets = PAWFOLIO_ASSETS;
  opt.wantGL = true;
  opt.quietLog = true;
  session() = std::make_unique<driver::Session>(opt);
  std::string error;
  if (!session()->startScene("LevelScreen", error)) {
    std::fprintf(stderr, "room_bench: %s\n", error.c_str());
    return 1;
  }
  // The opening pan (0.5 s + 3.0 s) and a little more: the room at its living-room end.
  session()->wait(4.0);
  eng::Scene* running = eng::Director::instance().runningScene();
  long actions = 0, particles = 0, emitting = 0;
  if (running) census(running, actions, particles, emitting);
  std::printf("scene %s, %ld live nodes, %ld running actions, %ld particle systems emitting, %ld live particles, GL %s, peak RSS after build %.1f MiB\n",
              running ? running->sceneName().c_str() : "(none)", eng::Node::liveCount(), actions, emitting, particles,
              hasGL() ? "yes" : "no", peakRssMiB());
  // One picture first, so the textures are uploaded before anything is timed.
  if (hasGL()) {
    std::string shot = std::string(std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp") + "/room_bench_frame.png";
    session()->screenshot(shot);
    sweep();
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  session().reset();
  return 0;
}
