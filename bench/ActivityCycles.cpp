// Cycles through every activity as a child plays them one after another: the title's play
// tap, the room, an activity entered the way the room leads to it (the washbasin over the
// bath, the jigsaw in place of the picture select, the cupcake in place of food making),
// played a moment, left back to the room, then the title again. Every frame is drawn and
// waited for. The peak memory of the process is read after chosen cycles.
#include "bench/ActivityCycles.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "bench/Memory.h"
#include "driver/Session.h"
#include "engine/Engine.h"
#include "engine/render/Renderer.h"
#include "engine/base/FreedMemory.h"
#include "engine/render/TextureCache.h"
#include "engine/render/gl_Renderer.h"
#include "game/app/Globals.h"
#include "game/scenes/Scene_Registry.h"
#include "game/screens/MainScreen.h"

namespace bench {

namespace {

void drawnFrame(driver::Session& s) {
  s.frame();
  eng::Director::instance().drawFrame();
  glFinish();
}

void drawFor(driver::Session& s, double seconds) {
  for (int i = 0; i < int(seconds * 60); ++i) drawnFrame(s);
}

bool shows(const char* name) {
  eng::Scene* s = eng::Director::instance().runningScene();
  return s && s->sceneName() == name;
}

// The play button tapped as a finger does, then frames until the room shows.
bool tapPlay(driver::Session& s) {
  eng::Scene* scene = eng::Director::instance().runningScene();
  auto* title = scene && !scene->children().empty() ? dynamic_cast<MainScreen*>(scene->children().front().get()) : nullptr;
  if (!title || !title->playButton()) return false;
  const eng::Rect b = title->playButton()->boundingBox();
  const eng::Vec2 at = title->playButton()->parent()->toWorldSpace(eng::Vec2(b.midX(), b.midY()));
  eng::EventDispatcher& ev = eng::Director::instance().events();
  ev.touchDown(0, at);
  ev.touchUp(0, at);
  for (int i = 0; i < 180 && !shows("LevelScreen"); ++i) drawnFrame(s);
  return shows("LevelScreen");
}

// The activities a child reaches from the room, in the registry's order.
std::vector<const game::SceneRow*> activities() {
  std::vector<const game::SceneRow*> out;
  const game::Route* room = game::routeFor(0);
  for (const game::SceneRow& r : game::sceneRegistry()) {
    if (!r.built() || r.runsAlone || !game::activityConfigOf(r.name)) continue;
    if (room && std::string(r.name) == room->layerName) continue;
    if (r.reached & (game::ByRoomPush | game::PushedOver | game::Replacing)) out.push_back(&r);
  }
  return out;
}

void prepare(const game::SceneRow& r) {
  if (r.selectedLevel >= 0) Selected_Level = r.selectedLevel;
  if (r.prepare) r.prepare();
}

// From the room: the activity entered as the game leads to it, played a moment, then left
// back to the room as its completion does. False when the room does not come back.
bool playActivity(driver::Session& s, const game::SceneRow& r) {
  eng::Director& d = eng::Director::instance();
  int pops = 1;
  if (r.over) {
    const game::SceneRow* below = game::sceneRow(r.over);
    if (!below || !below->built()) return false;
    prepare(*below);
    d.pushScene(below->entry.factory().get(), below->arrive);
    drawFor(s, below->arrive.duration + 0.5);
  }
  prepare(r);
  if (r.over && (r.reached & game::PushedOver)) {
    d.pushScene(r.entry.factory().get(), r.arrive);
    pops = 2;
  } else if (r.over) {
    d.replaceScene(r.entry.factory().get(), r.arrive);
  } else {
    d.pushScene(r.entry.factory().get(), r.arrive);
  }
  drawFor(s, r.arrive.duration + 1.5);
  for (int i = 0; i < pops; ++i) {
    d.popScene();
    drawFor(s, 0.5);
  }
  return shows("LevelScreen");
}

double median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

}  // namespace

int activityCyclesChild(const std::string& way, int cycles) {
  const bool old = way == "old";
  if (old) eng::mapLargeBlocksAtStart = false;
  driver::Options opt;
  opt.assets = PAWFOLIO_ASSETS;
  opt.wantGL = true;
  opt.quietLog = true;
  driver::Session s(opt);
  std::string error;
  if (!s.startScene("MainScreen", error)) {
    std::fprintf(stderr, "scene_entry_bench: %s\n", error.c_str());
    return 1;
  }
  eng::Director& d = eng::Director::instance();
  if (!d.renderer().draws()) {
    std::fprintf(stderr, "scene_entry_bench: no GL context (SDL's offscreen driver)\n");
    return 1;
  }
  auto* gl = dynamic_cast<eng::GLRenderer*>(&d.renderer());
  size_t pages = 0;  // the most atlas pages at once, back in the room
  if (old) {
    // The most recently drawn within 192 MiB, whatever scene they are of.
    eng::TextureCache::instance().setHubScene("");
    eng::TextureCache::instance().setKeepBudget(size_t(192) << 20);
    if (gl) gl->setAtlasReuse(false);
  }
  const std::vector<const game::SceneRow*> all = activities();
  if (all.empty()) {
    std::fprintf(stderr, "scene_entry_bench: no activity in this build\n");
    return 1;
  }
  const int round = int(all.size());
  // The title settled: its buttons in and taking touches.
  constexpr double kTitleSettles = 3.6;
  drawFor(s, kTitleSettles);
  std::printf("\n@ activities %d\n@ peak_rss_MiB_start %.1f\n", round, peakRssMiB());
  for (int c = 1; c <= cycles; ++c) {
    if (!tapPlay(s)) {
      std::fprintf(stderr, "scene_entry_bench: the play tap did not lead to the room\n");
      return 1;
    }
    drawFor(s, 1.0);
    const game::SceneRow& a = *all[size_t(c - 1) % all.size()];
    if (!playActivity(s, a)) {
      std::fprintf(stderr, "scene_entry_bench: %s did not lead back to the room\n", a.name);
      return 1;
    }
    if (gl) pages = std::max(pages, gl->atlasPages());
    d.replaceScene(MainScreen::createScene().get(), eng::Transition::fade(0.5f));
    drawFor(s, kTitleSettles);
    if (c == 1 || c == 10 || c == 20 || c == round || c == cycles)
      std::printf("\n@ peak_rss_MiB_after_%d %.1f\n@ rss_MiB_after_%d %.1f\n", c, peakRssMiB(), c, rssMiB());
  }
  std::printf("@ atlas_pages_most %zu\n", pages);
  std::printf("@ kept_MiB %.1f\n", double(eng::TextureCache::instance().keptBytes()) / (1024.0 * 1024.0));
  std::printf("@ keep_budget_MiB %.1f\n", double(eng::TextureCache::instance().keepBudget()) / (1024.0 * 1024.0));
  std::fflush(stdout);
  return 0;
}

int activityCycles(const char* self, int cycles, int runs) {
  const char* ways[2] = {"new", "old"};
  std::vector<std::map<std::string, double>> byWay[2];
  // The ways take turns, so a change in the machine's load falls on both alike.
  for (int r = 0; r < runs; ++r)
    for (int w = 0; w < 2; ++w) {
      std::string cmd = std::string("'") + self + "' --activity-cycles " + ways[w] + " --cycles " + std::to_string(cycles);
      std::FILE* p = popen(cmd.c_str(), "r");
      if (!p) return 1;
      std::map<std::string, double> got;
      // The game prints lines of its own (not always ended); ours start with "@ ".
      char line[512], key[128];
      double v = 0;
      while (std::fgets(line, sizeof line, p))
        if (std::sscanf(line, "@ %127s %lf", key, &v) == 2) got[key] = v;
      if (pclose(p) != 0 || got.empty()) {
        std::fprintf(stderr, "scene_entry_bench: a measuring run of the %s way failed\n", ways[w]);
        return 1;
      }
      byWay[w].push_back(std::move(got));
    }
  std::map<std::string, double> fig[2];
  for (int w = 0; w < 2; ++w) {
    std::map<std::string, std::vector<double>> all;
    for (const auto& run : byWay[w])
      for (const auto& [key, v] : run) all[key].push_back(v);
    for (auto& [key, v] : all) fig[w][key] = median(v);
  }
  auto get = [&](int w, const std::string& key) {
    auto it = fig[w].find(key);
    return it == fig[w].end() ? 0.0 : it->second;
  };
  const int round = int(get(0, "activities"));
  std::printf("\nmemory over %d drawn cycles title -> room -> activity -> room through all %d activities (MiB)", cycles,
              round);
  if (runs > 1) std::printf(", the median of %d runs of each way", runs);
  std::printf("\n%-28s %10s %10s\n", "figure", "new", "old");
  std::vector<int> marks = {1, 10, 20, round, cycles};
  std::sort(marks.begin(), marks.end());
  marks.erase(std::unique(marks.begin(), marks.end()), marks.end());
  std::printf("%-28s %10.1f %10.1f\n", "peak_rss_start", get(0, "peak_rss_MiB_start"), get(1, "peak_rss_MiB_start"));
  for (int c : marks) {
    if (c > cycles) continue;
    const std::string k = "peak_rss_MiB_after_" + std::to_string(c), n = "rss_MiB_after_" + std::to_string(c);
    std::printf("%-28s %10.1f %10.1f\n", ("peak_rss_after_" + std::to_string(c)).c_str(), get(0, k), get(1, k));
    std::printf("%-28s %10.1f %10.1f\n", ("rss_after_" + std::to_string(c)).c_str(), get(0, n), get(1, n));
  }
  std::printf("%-28s %10.1f %10.1f\n", "keep_budget", get(0, "keep_budget_MiB"), get(1, "keep_budget_MiB"));
  std::printf("%-28s %10.1f %10.1f\n", "kept_at_end", get(0, "kept_MiB"), get(1, "kept_MiB"));
  std::printf("%-28s %10.0f %10.0f\n", "atlas_pages_most", get(0, "atlas_pages_most"), get(1, "atlas_pages_most"));
  auto growth = [&](int w) {
    const double first = get(w, "peak_rss_MiB_after_" + std::to_string(std::min(round, cycles)));
    return first > 0 ? get(w, "peak_rss_MiB_after_" + std::to_string(cycles)) / first : 0.0;
  };
  std::printf("old way: peak %.1f MiB after every cycle, growth %.3f\n", get(1, "peak_rss_MiB_after_" + std::to_string(cycles)),
              growth(1));
  std::printf("peak_rss_mib=%.1f rss_growth=%.3f\n", get(0, "peak_rss_MiB_after_" + std::to_string(cycles)), growth(0));
  return 0;
}

}  // namespace bench
