// Frame times of every scene on the cores the process is given (run it under `taskset -c 0,1`
// for a 2-core phone): each scene reached the way the game brings it (an activity pushed over
// a settled room with its own transition, the title from the loading screen, the room from the
// title's play), left to settle, then frames at rest, then the frames of its way out (an
// activity popped back to the room, the room to the title, the title to the room, the loading
// screen to the title). Every frame is stepped, drawn and waited for (glFinish; llvmpipe
// rasterises on the CPU here), on SDL's offscreen driver.
//
// Each scene is entered and left once untimed first, so what is timed is its frames with its
// pictures on the GPU, not their decodes (scene_entry_bench measures those). The frame that
// asks for the scene builds it: it is given on its own (in_first_ms=), the transition's other
// frames in in_median_ms= and in_worst_ms=.
//
// A line a scene: "frame NAME rest_median_ms= rest_worst_ms= in_first_ms= in_median_ms=
// in_worst_ms= out_median_ms= out_worst_ms= draw_calls= overdraw= shaded= in_shaded_worst=",
// where overdraw is what the quads drawn to the screen covered over its area, and shaded every
// pixel written (clears and canvases too) over the screen's pixels: at rest, and the most of
// any frame of the way in.
//   frame_bench [--frames N] [--scene NAME] [--old-clears] [--compare]
// --old-clears switches the pixel savings off: every clear done, under opaque backgrounds too,
// canvases neither opaque nor trimmed to what was drawn into them, layers drawn whole under
// the boards over them (as before those savings). --compare alternates frame by frame between
// today's way and that one, in one run, and prints a line for each (way=today, way=off): the
// same load falls on both.
#include <GLES2/gl2.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "driver/Session.h"
#include "engine/Engine.h"
#include "engine/render/Renderer.h"
#include "game/app/Globals.h"
#include "game/room/LevelScreen.h"
#include "game/scenes/Scene_Registry.h"
#include "game/screens/MainScreen.h"

namespace {

using Clock = std::chrono::steady_clock;

eng::Director& director() { return eng::Director::instance(); }

// With --compare the frames alternate between today's way and the savings switched off, so
// both see the same load; otherwise every frame is today's.
bool comparing = false;
unsigned long frameCount = 0;

void useWay(int way) {
  director().renderer().setClearSkip(way == 0);
  director().renderer().setLayerCuts(way == 0);
}

// One frame as the window loop runs it: logic, draw, the picture finished. In milliseconds;
// `way` is 0 for today's, 1 for the savings off.
double drawnFrame(driver::Session& s, int* way = nullptr) {
  const int w = comparing ? int(frameCount++ % 2) : 0;
  if (comparing) useWay(w);
  if (way) *way = w;
  const auto t0 = Clock::now();
  s.frame();
  director().drawFrame();
  glFinish();
  return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

void drawFor(driver::Session& s, double seconds) {
  for (int i = 0; i < int(seconds * 60); ++i) drawnFrame(s);
}

struct Times {
  std::vector<double> ms;
  double median() const {
    if (ms.empty()) return 0;
    std::vector<double> v = ms;
    std::nth_element(v.begin(), v.begin() + long(v.size() / 2), v.end());
    return v[v.size() / 2];
  }
  double worst() const { return ms.empty() ? 0 : *std::max_element(ms.begin(), ms.end()); }
};

// Frames of one way: their times and the most any of them drew.
struct Frames {
  Times times;
  float shaded = 0, overdraw = 0;
  unsigned calls = 0;
  void add(double ms) {
    times.ms.push_back(ms);
    const eng::Renderer& r = director().renderer();
    shaded = std::max(shaded, r.shadedLastFrame());
    overdraw = std::max(overdraw, r.overdrawLastFrame());
    calls = std::max(calls, r.drawCallsLastFrame());
  }
};

struct Passage {
  double first = 0;  // the frame the change is asked in
  Frames rest[2];    // the frames after it, until its transition is over, by way
  Times all(int way) const {
    Times t = rest[way].times;
    t.ms.push_back(first);
    return t;
  }
};

// `ask` changes the scene; its frame and the ones of the transition it starts (at least a
// quarter of a second: a change without a transition shows in the frames after it) are timed.
Passage pass(driver::Session& s, const std::function<void()>& ask, float duration) {
  Passage p;
  const auto t0 = Clock::now();
  ask();
  const double asked = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
  int way = 0;
  p.first = asked + drawnFrame(s, &way);
  const int frames = std::max(15, int(duration * 60) + 2);
  for (int i = 0; i < frames || director().transition().active; ++i) {
    const double ms = drawnFrame(s, &way);
    p.rest[way].add(ms);
    if (i > 600) break;
  }
  return p;
}

// How the game brings a scene and takes it away.
struct Way {
  std::string from;  // the scene started first ("" none)
  std::function<void()> into;
  float intoDuration = 0;
  std::function<void()> out;
  float outDuration = 0;
};

Way wayOf(const game::SceneRow& row) {
  eng::Director& d = director();
  Way w;
  const std::string name = row.name;
  auto title = [] { return MainScreen::createScene(); };
  if (name == "Loading_Screen") {
    w.into = [&row] { director().replaceAndReleaseBelow(row.entry.factory().get()); };
    w.out = [&d, title] { d.replaceScene(title().get(), eng::Transition::fade(1.0f)); };
    w.outDuration = 1.0f;
  } else if (name == "MainScreen") {
    w.from = "Loading_Screen";
    w.into = [&d, title] { d.replaceScene(title().get(), eng::Transition::fade(1.0f)); };
    w.intoDuration = 1.0f;
    w.out = [&d] { d.replaceScene(LevelScreen::createScene().get(), eng::Transition::fadeTilesTopRight(0.5f)); };
    w.outDuration = 0.5f;
  } else if (name == "LevelScreen") {
    w.from = "MainScreen";
    w.into = [&d] { d.replaceScene(LevelScreen::createScene().get(), eng::Transition::fadeTilesTopRight(0.5f)); };
    w.intoDuration = 0.5f;
    w.out = [&d, title] { d.replaceAndReleaseBelow(title().get(), eng::Transition::fade(0.5f)); };
    w.outDuration = 0.5f;
  } else if (row.runsAlone) {
    w.into = [&row] { director().replaceAndReleaseBelow(row.entry.factory().get()); };
    w.out = [&d, title] { d.replaceAndReleaseBelow(title().get(), eng::Transition::fade(0.5f)); };
    w.outDuration = 0.5f;
  } else {
    const game::SceneRow* below = game::sceneBelow(row);
    w.from = below ? below->name : "";
    w.into = [&row, &d] {
      if (row.selectedLevel >= 0) Selected_Level = row.selectedLevel;
      if (row.prepare) row.prepare();
      d.pushScene(row.entry.factory().get(), row.arrive);
    };
    w.intoDuration = row.arrive.duration;
    // As an activity's completion (or its home button) pops it.
    w.out = [&d] { d.popScene(); };
  }
  return w;
}

// The room refuses touches and pans for its first 3.5 s, the title's buttons come in for 3 s:
// a scene is taken as settled after this.
constexpr double kSettle = 4.0;

bool measure(driver::Session& s, const game::SceneRow& row, int restFrames) {
  Way w = wayOf(row);
  std::string error;
  auto start = [&] {
    if (w.from.empty()) return true;
    if (!s.startScene(w.from, error)) return false;
    drawFor(s, kSettle);
    return true;
  };
  // Once untimed, so its pictures are decoded and on the GPU.
  if (!start()) {
    std::fprintf(stderr, "frame_bench: %s\n", error.c_str());
    return false;
  }
  pass(s, w.into, w.intoDuration);
  drawFor(s, kSettle);
  pass(s, w.out, w.outDuration);
  drawFor(s, 1.0);

  if (!start()) return false;
  const Passage in = pass(s, w.into, w.intoDuration);
  drawFor(s, kSettle);
  eng::Scene* running = director().runningScene();
  const std::string shows = running ? running->sceneName() : "(none)";
  Frames rest[2];
  for (int i = 0; i < restFrames * (comparing ? 2 : 1); ++i) {
    int way = 0;
    const double ms = drawnFrame(s, &way);
    rest[way].add(ms);
  }
  const Passage out = pass(s, w.out, w.outDuration);
  for (int way = 0; way < (comparing ? 2 : 1); ++way) {
    std::printf(
        "frame %s%s rest_median_ms=%.1f rest_worst_ms=%.1f in_first_ms=%.1f in_median_ms=%.1f in_worst_ms=%.1f "
        "out_median_ms=%.1f out_worst_ms=%.1f draw_calls=%u overdraw=%.2f shaded=%.2f in_shaded_worst=%.2f%s%s\n",
        row.name, comparing ? (way ? " way=off" : " way=today") : "", rest[way].times.median(), rest[way].times.worst(),
        in.first, in.rest[way].times.median(), in.rest[way].times.worst(), out.all(way).median(), out.all(way).worst(),
        rest[way].calls, double(rest[way].overdraw), double(rest[way].shaded), double(in.rest[way].shaded),
        shows == row.name ? "" : " showing=", shows == row.name ? "" : shows.c_str());
  }
  std::fflush(stdout);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  int restFrames = 120;
  std::string only;
  bool oldClears = false;
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--frames") && i + 1 < argc) restFrames = std::max(1, std::atoi(argv[++i]));
    else if (!std::strcmp(argv[i], "--scene") && i + 1 < argc) only = argv[++i];
    else if (!std::strcmp(argv[i], "--old-clears")) oldClears = true;
    else if (!std::strcmp(argv[i], "--compare")) comparing = true;
    else {
      std::fprintf(stderr, "usage: frame_bench [--frames N] [--scene NAME] [--old-clears] [--compare]\n");
      return 2;
    }
  }
  driver::Options opt;
  opt.assets = PAWFOLIO_ASSETS;
  opt.wantGL = true;
  opt.quietLog = true;
  driver::Session s(opt);
  if (!s.start() || !director().renderer().draws()) {
    std::fprintf(stderr, "frame_bench: no GL context (SDL's offscreen driver)\n");
    return 1;
  }
  // Every clear done, and canvases neither opaque nor trimmed to what was drawn (as before).
  if (oldClears) useWay(1);
  std::printf("frames at rest: %d a scene; times in ms (median and worst), stepped, drawn and finished%s\n", restFrames,
              oldClears ? "; the pixel savings off" : comparing ? "; frames alternate between today's way and the pixel savings off" : "");
  int failed = 0;
  for (const std::string& name : driver::Session::sceneNames()) {
    if (!only.empty() && name != only) continue;
    const game::SceneRow* row = game::sceneRow(name);
    if (!row || !measure(s, *row, restFrames)) ++failed;
  }
  return failed ? 1 : 0;
}
