// The nail art's polish stage on SDL's offscreen driver (GLES2 on llvmpipe): what a bottle tap
// costs (the nails captured into a 1136 x 640 picture, saved as "nail_pic.png", drawn into the
// canvas and let go) and what one brush move costs (a stamp a point of travel and a flush).
// Before the timings it takes twenty bottles one after another and prints the process's
// resident and peak memory after the first, the fifth and the twentieth: each tap's picture is
// released once it has served, so the figures stay flat.
#include <GLES2/gl2.h>
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "driver/Session.h"
#include "engine/Engine.h"
#include "engine/render/Renderer.h"
#include "game/style/NailArt_View.h"
#include "bench/Memory.h"

using bench::peakRssMiB;
using bench::rssMiB;

namespace {

using eng::Director;
using eng::Rect;
using eng::Vec2;

std::unique_ptr<driver::Session>& session() {
  static std::unique_ptr<driver::Session> s;
  return s;
}
NailArt_View* view = nullptr;

bool hasGL() { return Director::instance().renderer().draws(); }

Vec2 screenOf(Vec2 layer) { return view->toWorldSpace(layer); }

// A bottle taken (the capture lands in the canvas 0.1 s later) and put back (its 0.5 s flight).
void bottleTap(int k) {
  Rect b = view->polishBottles().item(k - 1)->boundingBox();
  const Vec2 at = screenOf(Vec2(b.midX(), b.midY()));
  Director::instance().events().touchDown(0, at);
  session()->frame();
  session()->wait(0.15);
  Director::instance().events().touchUp(0, at);
  session()->frame();
  session()->wait(0.6);
}

void BM_BottleTap(benchmark::State& st) {
  if (!hasGL()) {
    st.SkipWithError("no GL context (SDL's offscreen driver)");
    return;
  }
  int k = 0;
  for (auto _ : st) {
    bottleTap(k % 5 + 1);
    ++k;
  }
  glFinish();
  st.counters["peak_rss_MiB"] = peakRssMiB();
  st.counters["rss_MiB"] = rssMiB();
  st.counters["live_nodes"] = double(eng::Node::liveCount());
}

// One brush move of `range(0)` points across nail 4, back and forth, the bottle in the hand.
void BM_BrushMove(benchmark::State& st) {
  if (!hasGL()) {
    st.SkipWithError("no GL context (SDL's offscreen driver)");
    return;
  }
  Rect b = view->polishBottles().item(0)->boundingBox();
  Director::instance().events().touchDown(0, screenOf(Vec2(b.midX(), b.midY())));
  session()->frame();
  session()->wait(0.15);
  Rect nail = view->paw().nail(3).shining->boundingBox();
  const float y = nail.midY() + 120, step = float(st.range(0));
  float x = nail.minX();
  float dir = 1;
  Director::instance().events().touchMove(0, screenOf(Vec2(x, y)));
  for (auto _ : st) {
    if (x + dir * step > nail.maxX() || x + dir * step < nail.minX()) dir = -dir;
    x += dir * step;
    Director::instance().events().touchMove(0, screenOf(Vec2(x, y)));
    Director::instance().stepLogic(1.f / 60);
  }
  glFinish();
  Director::instance().events().touchUp(0, screenOf(Vec2(x, y)));
  session()->frame();
  session()->wait(0.6);
}

BENCHMARK(BM_BottleTap)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BrushMove)->Arg(4)->Arg(16)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  driver::Options opt;
  opt.assets = PAWFOLIO_ASSETS;
  opt.wantGL = true;
  opt.quietLog = true;
  opt.dataDir = (std::filesystem::temp_directory_path() / ("pawfolio-nailart-bench-" + std::to_string(getpid()))).string();
  std::filesystem::create_directories(opt.dataDir);
  session() = std::make_unique<driver::Session>(opt);
  std::string error;
  if (!session()->startScene("NailArt_View", error)) {
    std::fprintf(stderr, "nailart_bench: %s\n", error.c_str());
    return 1;
  }
  session()->wait(1.2);
  eng::Scene* running = Director::instance().runningScene();
  view = running ? dynamic_cast<NailArt_View*>(running->children()[0].get()) : nullptr;
  if (!view) {
    std::fprintf(stderr, "nailart_bench: the nail art did not start\n");
    return 1;
  }
  // Straight to the polish, the bottles in place.
  view->stageThumb(0)->stopAllActions();
  view->stageThumb(0)->setVisible(false);
  view->Step_No = 6;
  view->Tool_Entry_Exit();
  session()->wait(2.4);
  if (hasGL()) {
    for (int i = 1; i <= 20; ++i) {
      bottleTap((i - 1) % 5 + 1);
      if (i == 1 || i == 5 || i == 20) {
        glFinish();
        std::printf("after %2d bottle taps: resident %.1f MiB, peak %.1f MiB, %ld live nodes\n", i, rssMiB(), peakRssMiB(),
                    eng::Node::liveCount());
      }
    }
  } else {
    std::printf("no GL context: nothing is drawn, nothing to measure\n");
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  session().reset();
  std::filesystem::remove_all(opt.dataDir);
  return 0;
}
