// Entering a scene: the room as a player reaches it (the title's play tap, its press and
// pause, then the replace), and an activity pushed by the room, every frame drawn and waited
// for (glFinish; llvmpipe rasterises on the CPU here), on SDL's offscreen driver. Then
// title -> room -> activity -> room cycles with drawing, and the peak memory of the process
// after 1, 10 and 50 of them.
//
// Each way is measured in a child process of its own, so their memory does not mix:
//   "new"    pictures decoded ahead on worker threads and put on the GPU a few a frame
//            between frames, the room built at the play tap, the recently drawn kept within
//            the cache's budget, atlas pages;
//   "ahead"  the same without the last two steps: the room built when the pause ends, each
//            picture uploaded by its first draw (how it was before they came);
//   "old"    each picture decoded on its first draw, everything unused dropped on a replace,
//            a texture a picture, the room built when asked for (as before any of it).
// The parent prints the three and the ratio of "new" to "old", with the draw calls and
// overdraw of the title, the room and the activity. For the room: "tap" is the frame of the
// play tap, "ask" the frame whose pause ends (it asks for the room), "first" the room's first
// drawn frame, "worst" the slowest frame from the tap to a second after the room shows.
//   scene_entry_bench [--cycles N] [--runs R] [--activity NAME]
//   scene_entry_bench --all-activities [--cycles N] [--runs R] [--activity NAME]
// With R runs of each way, each figure is the median over them.
//
// The second first enters every activity of the registry as a child reaches it (bench/ChildPaths.h): the room
// by the play tap, then, once the room takes touches, the tap that leads there (or the finish
// or pick in the scene the game leads there from). A line an activity: its first frame on the
// first entry of the run (cold_first_ms=), on an entry later in the run (again_first_ms=,
// after going back to the scene it was entered from), the slowest frame of the first second
// after the first entry (worst_first_second_ms=) and of the whole way from the tap
// (worst_from_tap_ms=), for the scenes built ahead at the tap ("new") and with that switched
// off ("today", in a child process of its own), and the ratios. Then, unless one activity is
// named, it runs the cycles through every activity in turn (ActivityCycles.cpp) and ends
// with the peak memory and its growth after the first round.
#include <GLES2/gl2.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "driver/Session.h"
#include "engine/Engine.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextureCache.h"
#include "game/app/Globals.h"
#include "game/screens/MainScreen.h"
#include "game/app/Routing.h"
#include "bench/ActivityCycles.h"
#include "bench/ChildPaths.h"
#include "bench/Memory.h"

using bench::peakRssMiB;
using bench::rssMiB;

namespace {

using bench::Clock;
using bench::drawFor;
using bench::drawnFrame;

struct Entry {
  double first = 0;  // the frame that builds the scene and draws it first
  double worst = 0;  // the slowest frame of the entry's transition and the half second after
};

struct RoomEntry {
  double tap = 0, ask = 0, first = 0, worst = 0;
  bench::UploadWatch uploads;  // from the tap until the room shows (the title's frames)
  bool ok = false;
};

bool roomShows() {
  eng::Scene* s = eng::Director::instance().runningScene();
  return s && s->sceneName() == "LevelScreen";
}

// From the title, settled: the play button tapped as a finger does, then every frame drawn
// until the room has shown for `after` seconds.
RoomEntry enterRoomByTap(driver::Session& s, double after) {
  RoomEntry e;
  eng::Scene* scene = eng::Director::instance().runningScene();
  auto* title = scene && !scene->children().empty() ? dynamic_cast<MainScreen*>(scene->children().front().get()) : nullptr;
  if (!title || !title->playButton()) return e;
  const eng::Rect b = title->playButton()->boundingBox();
  const eng::Vec2 at = title->playButton()->parent()->toWorldSpace(eng::Vec2(b.midX(), b.midY()));
  auto t0 = Clock::now();
  eng::EventDispatcher& ev = eng::Director::instance().events();
  ev.touchDown(0, at);
  ev.touchUp(0, at);
  double input = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
  e.tap = input + drawnFrame(s);
  e.uploads.frame();
  e.worst = e.tap;
  double last = e.tap;
  // The press (0.3 s) and the pause (1.0 s), with a margin.
  for (int i = 0; i < 120 && !roomShows(); ++i) {
    e.ask = last;
    last = drawnFrame(s);
    e.uploads.frame();
    e.worst = std::max(e.worst, last);
  }
  if (!roomShows()) return e;
  e.first = last;
  for (int i = 0; i < int(after * 60); ++i) e.worst = std::max(e.worst, drawnFrame(s));
  e.ok = true;
  return e;
}

// `start` builds the next scene and asks for it; that frame and the ones after are timed.
template <class F>
Entry enter(driver::Session& s, F start, double seconds) {
  Entry e;
  auto t0 = Clock::now();
  start();
  double build = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
  e.first = build + drawnFrame(s);
  e.worst = e.first;
  for (int i = 1; i < int(seconds * 60); ++i) e.worst = std::max(e.worst, drawnFrame(s));
  return e;
}

const game::Route* routeNamed(const std::string& name) {
  for (const game::Route& r : game::routes())
    if (r.factory && r.inRoomTable && name == r.layerName) return &r;
  return nullptr;
}

driver::Options benchOptions() {
  driver::Options opt;
  opt.assets = PAWFOLIO_ASSETS;
  opt.wantGL = true;
  opt.quietLog = true;
  return opt;
}

// The run on the title, drawing; false (said why) when there is no title or no GL.
bool startOnTitle(driver::Session& s) {
  std::string error;
  if (!s.startScene("MainScreen", error)) {
    std::fprintf(stderr, "scene_entry_bench: %s\n", error.c_str());
    return false;
  }
  if (!eng::Director::instance().renderer().draws()) {
    std::fprintf(stderr, "scene_entry_bench: no GL context (SDL's offscreen driver)\n");
    return false;
  }
  return true;
}

// One way measured; prints "@ key value" lines for the parent.
int child(const std::string& way, int cycles, const std::string& activityName) {
  driver::Session s(benchOptions());
  if (!startOnTitle(s)) return 1;
  eng::Director& d = eng::Director::instance();
  if (way != "new") {
    MainScreen::buildRoomAhead = false;
    eng::SceneAhead::instance().setEnabled(false);
    d.setUploadAheadBudget(0);
  }
  if (way == "old") {
    d.renderer().setPrefetch(false);
    d.renderer().setAtlas(false);
    eng::TextureCache::instance().setKeepBudget(0);
  }
  const game::Route* room = game::routeFor(0);
  const game::Route* activity = routeNamed(activityName);
  if (!room || !room->factory || !activity) {
    std::fprintf(stderr, "scene_entry_bench: no room or no activity %s in this build\n", activityName.c_str());
    return 1;
  }
  // The title settled: its buttons in and taking touches (3 s), its pictures uploaded.
  constexpr double kTitleSettles = 3.6;
  drawFor(s, kTitleSettles);
  std::printf("\n@ title_draw_calls %u\n@ title_overdraw %.2f\n", d.renderer().drawCallsLastFrame(),
              double(d.renderer().overdrawLastFrame()));

  std::map<std::string, std::vector<double>> fig;
  for (int c = 1; c <= cycles; ++c) {
    RoomEntry r = enterRoomByTap(s, 1.0);
    if (!r.ok) {
      std::fprintf(stderr, "scene_entry_bench: the play tap did not lead to the room\n");
      return 1;
    }
    drawFor(s, 0.5);
    if (c == 1)
      std::printf("\n@ room_draw_calls %u\n@ room_overdraw %.2f\n", d.renderer().drawCallsLastFrame(),
                  double(d.renderer().overdrawLastFrame()));
    Entry a = enter(s, [&] {
      Selected_Level = activity->code;
      eng::RefPtr<eng::Scene> next = activity->factory();
      d.pushScene(next.get(), activity->fromRoom);
    }, activity->fromRoom.duration + 0.5);
    drawFor(s, 0.5);
    if (c == 1)
      std::printf("\n@ activity_draw_calls %u\n@ activity_overdraw %.2f\n", d.renderer().drawCallsLastFrame(),
                  double(d.renderer().overdrawLastFrame()));
    d.popScene();  // as the activity's completion pops it
    drawFor(s, 0.5);
    d.replaceScene(MainScreen::createScene().get(), eng::Transition::fade(0.5f));
    drawFor(s, kTitleSettles);
    fig["room_tap_ms"].push_back(r.tap);
    fig["room_ask_ms"].push_back(r.ask);
    fig["room_first_ms"].push_back(r.first);
    fig["room_worst_ms"].push_back(r.worst);
    fig["title_upload_worst_ms"].push_back(r.uploads.worstMs);
    fig["title_upload_longest_ms"].push_back(r.uploads.longestMs);
    fig["title_frames_over_upload_budget"].push_back(r.uploads.overBudget);
    fig["activity_first_ms"].push_back(a.first);
    fig["activity_worst_ms"].push_back(a.worst);
    if (c == 1 || c == 10 || c == 50 || c == cycles) {
      std::printf("\n@ peak_rss_MiB_after_%d %.1f\n", c, peakRssMiB());
      std::printf("@ rss_MiB_after_%d %.1f\n", c, rssMiB());
    }
  }
  for (auto& [key, v] : fig) {
    // The first entry of the run (nothing decoded yet) and the median of the later ones.
    std::printf("@ %s_cold %.2f\n", key.c_str(), v.front());
    if (v.size() > 1) {
      std::vector<double> rest(v.begin() + 1, v.end());
      std::sort(rest.begin(), rest.end());
      std::printf("@ %s_again %.2f\n", key.c_str(), rest[rest.size() / 2]);
    }
  }
  std::printf("@ kept_MiB %.1f\n", double(eng::TextureCache::instance().keptBytes()) / (1024.0 * 1024.0));
  std::fflush(stdout);
  return 0;
}

// An activity entered by its way in: the first frame that shows it, the slowest of its
// first second, the slowest from the tap on.
struct ActivityEntry {
  double first = 0, worstFirstSecond = 0, worstFromTap = 0;
  bench::UploadWatch uploads;  // from the tap to the end of the first second
  bool ok = false;
};

ActivityEntry timedEntry(driver::Session& s, const bench::ChildPath& path) {
  ActivityEntry e;
  auto t0 = Clock::now();
  if (!path.enter(s)) return e;
  const double input = bench::msSince(t0);
  double last = input + drawnFrame(s);
  e.uploads.frame();
  e.worstFromTap = last;
  // The furthest way in: a curtain wish, a board, a finish's finale (6 s at most).
  for (int i = 0; i < 600 && bench::runningName() != path.activity; ++i) {
    last = drawnFrame(s);
    e.uploads.frame();
    e.worstFromTap = std::max(e.worstFromTap, last);
  }
  if (bench::runningName() != path.activity) return e;
  e.first = e.worstFirstSecond = last;
  for (int i = 1; i < 60; ++i) {
    e.worstFirstSecond = std::max(e.worstFirstSecond, drawnFrame(s));
    e.uploads.frame();
  }
  e.worstFromTap = std::max(e.worstFromTap, e.worstFirstSecond);
  e.ok = true;
  return e;
}

// The way to the scene the entry is made from (unless the run is there), and what is tapped
// there made ready.
bool leadIn(driver::Session& s, const bench::ChildPath& path, std::string& failed) {
  if (bench::runningName() != path.from && (!path.lead(s) || bench::runningName() != path.from)) {
    failed = "the way to " + path.from + " (in " + bench::runningName() + ")";
    return false;
  }
  if (!path.aim(s)) {
    failed = "making ready what is tapped in " + bench::runningName();
    return false;
  }
  return true;
}

// One activity entered by one way, twice: from a run just started on the title (the room by
// the play tap), and again after going back to where it was entered from.
int entryChild(const std::string& way, const std::string& activity) {
  std::vector<bench::ChildPath> paths = bench::childPaths();
  auto path = std::find_if(paths.begin(), paths.end(), [&](const bench::ChildPath& p) { return p.activity == activity; });
  if (path == paths.end()) {
    std::fprintf(stderr, "scene_entry_bench: no way to %s in this build\n", activity.c_str());
    return 1;
  }
  driver::Session s(benchOptions());
  if (!startOnTitle(s)) return 1;
  eng::Director& d = eng::Director::instance();
  if (way != "new") eng::SceneAhead::instance().setEnabled(false);
  drawFor(s, 3.6);  // the title's buttons in and taking touches
  if (!enterRoomByTap(s, 0).ok) {
    std::fprintf(stderr, "scene_entry_bench: the play tap did not lead to the room\n");
    return 1;
  }
  drawFor(s, bench::kRoomTakesTouches);
  ActivityEntry cold, again;
  auto attempt = [&](ActivityEntry& e, const char* when) {
    std::string why;
    if (leadIn(s, *path, why)) {
      e = timedEntry(s, *path);
      if (!e.ok) why = "the tap, or the scene did not come (in " + bench::runningName() + ")";
    }
    if (!e.ok)
      std::fprintf(stderr, "scene_entry_bench: %s (%s) was not entered %s: %s\n", activity.c_str(), path->how.c_str(),
                   when, why.c_str());
    return e.ok;
  };
  if (!attempt(cold, "")) return 1;
  drawFor(s, 1.0);
  d.popScene();  // as its completion pops it
  drawFor(s, bench::kRoomFlowEnds);  // the flow that led there ends
  if (!attempt(again, "again")) return 1;
  std::printf("\n@ cold_first_ms %.2f\n@ again_first_ms %.2f\n@ worst_first_second_ms %.2f\n@ worst_from_tap_ms %.2f\n",
              cold.first, again.first, cold.worstFirstSecond, cold.worstFromTap);
  std::printf("@ upload_worst_ms %.2f\n@ upload_longest_ms %.2f\n@ frames_over_upload_budget %d\n", cold.uploads.worstMs,
              cold.uploads.longestMs, cold.uploads.overBudget);
  std::fflush(stdout);
  return 0;
}

// The figures that "@ key value" lines of a child's output give.
std::map<std::string, double> readFigures(const std::string& cmd) {
  std::map<std::string, double> out;
  std::FILE* p = popen(cmd.c_str(), "r");
  if (!p) return out;
  // The game prints lines of its own (not always ended); ours start with "@ ".
  char line[512], key[128];
  double v = 0;
  while (std::fgets(line, sizeof line, p))
    if (std::sscanf(line, "@ %127s %lf", key, &v) == 2) out[key] = v;
  if (pclose(p) != 0) out.clear();
  return out;
}

std::map<std::string, double> runChild(const char* self, const char* way, int cycles, const std::string& activity) {
  std::string cmd = std::string("'") + self + "' --child " + way + " --cycles " + std::to_string(cycles) +
                    " --activity '" + activity + "'";
  return readFigures(cmd);
}

// The median of each figure over the runs of one way (a cold entry is one frame a run, so
// on a shared machine a single run says little).
std::map<std::string, double> medians(const std::vector<std::map<std::string, double>>& runs) {
  std::map<std::string, std::vector<double>> all;
  for (const auto& r : runs)
    for (const auto& [key, v] : r) all[key].push_back(v);
  std::map<std::string, double> out;
  for (auto& [key, v] : all) {
    std::sort(v.begin(), v.end());
    out[key] = v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
  }
  return out;
}

double figure(const std::map<std::string, double>& m, const std::string& key) {
  auto it = m.find(key);
  return it == m.end() ? 0.0 : it->second;
}

// Every activity (or the one named), each way in a child process of its own, the ways taking
// turns: a line an activity.
int allActivities(const char* self, int runs, const std::string& only) {
  std::printf("activities entered as a child reaches them, every frame drawn (milliseconds)");
  if (runs > 1) std::printf(", the median of %d runs of each way", runs);
  std::printf("; new: the scene built ahead at the tap; today: built when pushed\n");
  const char* keys[] = {"cold_first_ms", "again_first_ms", "worst_first_second_ms", "worst_from_tap_ms"};
  // How the uploads ahead kept their budget on the way in (new only: today's way takes the
  // same pictures up by their first draw).
  const char* uploadKeys[] = {"upload_worst_ms", "upload_longest_ms", "frames_over_upload_budget"};
  int failed = 0;
  for (const bench::ChildPath& path : bench::childPaths()) {
    if (!only.empty() && path.activity != only) continue;
    std::vector<std::map<std::string, double>> now, today;
    for (int r = 0; r < runs; ++r)
      for (const char* way : {"new", "today"}) {
        auto got = readFigures(std::string("'") + self + "' --child " + way + " --entry '" + path.activity + "'");
        if (got.empty()) continue;
        (std::string(way) == "new" ? now : today).push_back(std::move(got));
      }
    if (now.empty() || today.empty()) {
      std::printf("%s (%s): not measured\n", path.activity.c_str(), path.how.c_str());
      ++failed;
      continue;
    }
    const auto n = medians(now), t = medians(today);
    std::printf("%s (%s):", path.activity.c_str(), path.how.c_str());
    for (const char* k : keys) std::printf(" %s=%.2f", k, figure(n, k));
    for (const char* k : uploadKeys) std::printf(" %s=%.2f", k, figure(n, k));
    std::printf(" | today:");
    for (const char* k : keys) std::printf(" %s=%.2f", k, figure(t, k));
    std::printf(" | new/today:");
    for (const char* k : keys) {
      const double b = figure(t, k);
      std::printf(" %.2f", b > 0 ? figure(n, k) / b : 0.0);
    }
    std::printf("\n");
    std::fflush(stdout);
  }
  return failed ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
  int cycles = 50, runs = 1;
  std::string activity, entry;
  const char* childWay = nullptr;
  const char* cyclesWay = nullptr;
  bool all = false;
  for (int i = 1; i < argc; ++i) {
    const bool value = i + 1 < argc;
    if (!std::strcmp(argv[i], "--all-activities")) all = true;
    else if (value && !std::strcmp(argv[i], "--activity-cycles")) cyclesWay = argv[++i];
    else if (value && !std::strcmp(argv[i], "--cycles")) cycles = std::max(1, std::atoi(argv[++i]));
    else if (value && !std::strcmp(argv[i], "--runs")) runs = std::max(1, std::atoi(argv[++i]));
    else if (value && !std::strcmp(argv[i], "--activity")) activity = argv[++i];
    else if (value && !std::strcmp(argv[i], "--child")) childWay = argv[++i];
    else if (value && !std::strcmp(argv[i], "--entry")) entry = argv[++i];
  }
  if (cyclesWay) return bench::activityCyclesChild(cyclesWay, cycles);
  if (childWay && !entry.empty()) return entryChild(childWay, entry);
  if (all) {
    // The first frames of every activity, then (unless one is named) the memory of the
    // cycles through them all.
    const int entries = allActivities(argv[0], runs, activity);
    const int memory = activity.empty() ? bench::activityCycles(argv[0], cycles, runs) : 0;
    return entries != 0 || memory != 0 ? 1 : 0;
  }
  if (activity.empty()) activity = "Bath_View";
  if (childWay) return child(childWay, cycles, activity);

  std::printf("scene entry, %d drawn cycles title -> room -> %s -> room (milliseconds, MiB)", cycles,
              activity.c_str());
  if (runs > 1) std::printf(", the median of %d runs of each way", runs);
  std::printf("\n");
  const char* ways[3] = {"new", "ahead", "old"};
  std::vector<std::map<std::string, double>> byWay[3];
  // The ways take turns, so a change in the machine's load falls on all of them alike.
  for (int r = 0; r < runs; ++r)
    for (int w = 0; w < 3; ++w) {
      auto got = runChild(argv[0], ways[w], cycles, activity);
      if (got.empty()) {
        std::fprintf(stderr, "scene_entry_bench: a measuring run failed\n");
        return 1;
      }
      byWay[w].push_back(std::move(got));
    }
  const auto now = medians(byWay[0]), ahead = medians(byWay[1]), old = medians(byWay[2]);
  auto get = figure;
  std::printf("%-32s %10s %10s %10s %8s\n", "figure", "new", "ahead", "old", "new/old");
  for (auto& [key, v] : now) {
    const double b = get(old, key);
    std::printf("%-32s %10.2f %10.2f %10.2f %8.2f\n", key.c_str(), v, get(ahead, key), b, b > 0 ? v / b : 0.0);
  }
  return 0;
}
