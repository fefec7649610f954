// How a child reaches each activity, for the benchmarks that enter them: from the room, once
// it takes touches, by the tap that leads there (the furniture, the game machine's board), or
// from the scene the game leads there from (the picture select's pick, food making's finish,
// the bath's washbasin at its last step). Every frame is drawn and waited for, as the window loop draws it.
// Header only: each file in bench/ is a benchmark of its own.
#pragma once
#include <GLES2/gl2.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "driver/Dump.h"
#include "driver/Scenario.h"
#include "driver/Session.h"
#include "engine/Engine.h"
#include "engine/render/TextureCache.h"
#include "engine/render/UploadAhead.h"
#include "game/app/Globals.h"
#include "game/kit/Activity_View.h"
#include "game/scenes/Scene_Registry.h"

namespace bench {

using Clock = std::chrono::steady_clock;

inline double msSince(Clock::time_point t0) {
  return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

// One frame as the window loop runs it: logic, draw, the picture finished. In milliseconds.
inline double drawnFrame(driver::Session& s) {
  auto t0 = Clock::now();
  s.frame();
  eng::Director::instance().drawFrame();
  glFinish();
  return msSince(t0);
}

// The uploads ahead of the frames drawn while it watches: the most a frame spent on them,
// the longest single upload, and the frames that spent more than the budget.
struct UploadWatch {
  double worstMs = 0, longestMs = 0;
  int overBudget = 0;
  void frame() {
    const eng::UploadAhead& a = eng::TextureCache::instance().ahead();
    worstMs = std::max(worstMs, a.lastSpentMs());
    longestMs = std::max(longestMs, a.lastLongestMs());
    overBudget += a.lastSpentMs() > eng::Director::instance().uploadAheadBudget();
  }
};

inline void drawFor(driver::Session& s, double seconds) {
  for (int i = 0; i < int(seconds * 60); ++i) drawnFrame(s);
}

inline std::string runningName() {
  eng::Scene* s = eng::Director::instance().runningScene();
  return s ? s->sceneName() : std::string();
}

// Draws frames until the named scene runs (at most `seconds`); false when it did not come.
inline bool drawUntilRunning(driver::Session& s, const std::string& name, double seconds) {
  for (int i = 0; i < int(seconds * 60) && runningName() != name; ++i) drawnFrame(s);
  return runningName() == name;
}

// The point a finger taps to touch what shows of the first visible node showing `image`, as
// a scenario's tap-image finds it; false when none shows (or it is scrolled out of sight).
inline bool imagePoint(driver::Session& s, const std::string& image, int n, eng::Vec2& at) {
  driver::ScenarioRunner runner(s, "bench");
  driver::Command c;
  c.text = image;
  c.n = n;
  std::string failure;
  return runner.imagePoint(c, at, failure);
}

// A finger drawn along from `a` to `b` over `frames` frames, every frame drawn.
inline void dragAlong(driver::Session& s, eng::Vec2 a, eng::Vec2 b, int frames) {
  eng::EventDispatcher& ev = eng::Director::instance().events();
  ev.touchDown(0, a);
  drawnFrame(s);
  for (int i = 1; i <= frames; ++i) {
    const float t = float(i) / float(frames);
    ev.touchMove(0, eng::Vec2(a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t));
    drawnFrame(s);
  }
  ev.touchUp(0, b);
  drawnFrame(s);
}

// Drags the room along (by the wall, where nothing takes a touch) until the node showing
// `image` is in sight, as a child looks for the furniture.
inline bool bringIntoSight(driver::Session& s, const std::string& image) {
  eng::Vec2 at;
  for (int tries = 0; tries < 10; ++tries) {
    if (imagePoint(s, image, 1, at)) return true;
    eng::Scene* scene = eng::Director::instance().runningScene();
    std::vector<eng::Node*> found = scene ? driver::nodesNamed(scene, image, true) : std::vector<eng::Node*>{};
    if (found.empty()) return false;
    const eng::Rect box = driver::worldBox(found.front());
    const float centre = eng::Director::instance().designSize().width / 2;
    // A finger's drag moves the house with it: at most 700 points a drag.
    const float by = std::clamp(centre - box.midX(), -700.f, 700.f);
    const float y = 560;
    const float from = by < 0 ? 950.f : 250.f;
    dragAlong(s, eng::Vec2(from, y), eng::Vec2(from + by, y), 18);
    drawFor(s, 0.8);  // what the drag flings settles
  }
  return imagePoint(s, image, 1, at);
}

// The boxes of what shows of the room's thought bubble, which rides over the cat wherever it
// stands (by the furniture it came back from): a tap there opens a wish.
inline std::vector<eng::Rect> bubbleBoxes() {
  std::vector<eng::Rect> out;
  eng::Scene* scene = eng::Director::instance().runningScene();
  if (!scene) return out;
  for (int w = 1; w <= 9; ++w)
    for (eng::Node* n : driver::nodesNamed(scene, "LS_Think_Item_" + std::to_string(w) + ".png", true))
      out.push_back(driver::worldBox(n));
  return out;
}

// A tap (down and up at once, as a quick finger) at the N-th visible node showing `image`:
// at the middle of what shows of it, that far up it (0 its foot, 1 its top) where something
// in front covers its middle, and aside from the thought bubble.
inline bool tapImage(driver::Session& s, const std::string& image, int n = 1, float up = 0.5f) {
  driver::ScenarioRunner runner(s, "bench");
  driver::Command c;
  c.text = image;
  c.n = n;
  std::string failure;
  eng::Rect box;
  eng::Vec2 at;
  if (!runner.imagePoint(c, at, failure, &box)) return false;
  const std::vector<eng::Rect> avoid = bubbleBoxes();
  bool found = false;
  for (float across : {0.5f, 0.25f, 0.75f, 0.1f, 0.9f}) {
    at = eng::Vec2(box.minX() + box.size.width * across, box.minY() + box.size.height * up);
    found = std::none_of(avoid.begin(), avoid.end(), [&](const eng::Rect& r) { return r.contains(at); });
    if (found) break;
  }
  if (!found) return false;
  eng::EventDispatcher& ev = eng::Director::instance().events();
  ev.touchDown(0, at);
  ev.touchUp(0, at);
  return true;
}

// The first of these images that shows (the bathtub's front changes with its style).
inline std::string firstShowing(driver::Session& s, const std::vector<std::string>& images) {
  eng::Scene* scene = eng::Director::instance().runningScene();
  for (const std::string& i : images)
    if (scene && !driver::nodesNamed(scene, i, true).empty()) return i;
  (void)s;
  return images.empty() ? std::string() : images.front();
}

// The activity layer of the running scene, when it is one.
inline ActivityView* runningActivity() {
  eng::Scene* scene = eng::Director::instance().runningScene();
  if (!scene) return nullptr;
  for (const eng::RefPtr<eng::Node>& c : scene->children())
    if (auto* a = dynamic_cast<ActivityView*>(c.get())) return a;
  return nullptr;
}

// One activity's way in: `lead` goes from the room (taking touches) to the scene `from`
// (nothing when that is the room); `aim` makes ready there what is tapped (the furniture
// scrolled into sight, the board opened); `enter` is the tap or the finish that leads to the
// activity, the moment the entry is timed from. Each false when the game did not follow.
struct ChildPath {
  std::string activity;
  std::string from;  // the scene the last step happens in
  std::function<bool(driver::Session&)> lead;
  std::function<bool(driver::Session&)> aim;
  std::function<bool(driver::Session&)> enter;
  std::string how;  // a few words for the report
};

// What the room needs after it shows before it takes touches (its opening pan), and after
// an activity pops back to it before the flow that led there has ended.
constexpr double kRoomTakesTouches = 3.6;
constexpr double kRoomFlowEnds = 5.0;

inline std::vector<ChildPath> childPaths() {
  using Step = std::function<bool(driver::Session&)>;
  auto nothing = [](driver::Session&) { return true; };
  auto sight = [](std::vector<std::string> images) -> Step {
    return [images](driver::Session& s) { return bringIntoSight(s, firstShowing(s, images)); };
  };
  auto tap = [](std::vector<std::string> images, int n = 1, float up = 0.5f) -> Step {
    return [images, n, up](driver::Session& s) { return tapImage(s, firstShowing(s, images), n, up); };
  };
  // The game machine tapped: the cat walks over, its board pops in.
  Step board = [](driver::Session& s) {
    if (!bringIntoSight(s, "LS_Game_Machine.png") || !tapImage(s, "LS_Game_Machine.png")) return false;
    drawFor(s, 2.0);
    return true;
  };
  // A tap that leads to `scene`, then what it needs before it takes touches.
  auto into = [](const std::string& scene, double seconds, Step aim, Step tap) -> Step {
    return [scene, seconds, aim, tap](driver::Session& s) {
      if (!aim(s) || !tap(s) || !drawUntilRunning(s, scene, 8)) return false;
      drawFor(s, seconds);
      return true;
    };
  };
  std::vector<std::string> bathtub;
  for (int i = 1; i <= 9; ++i) bathtub.push_back("BTV_BathTub_Front_" + std::to_string(i) + ".png");
  auto furniture = [&](const char* activity, std::vector<std::string> images, const char* how, float up = 0.5f) {
    return ChildPath{activity, "LevelScreen", nothing, sight(images), tap(images, 1, up), how};
  };
  std::vector<ChildPath> out = {
      furniture("Bath_View", bathtub, "the bathtub's tap"),
      furniture("Dentist_View", {"LS_Dentist_Door.png"}, "the dentist door's tap", 0.85f),
      furniture("CatMakeup_View", {"LS_Makeup_Table.png"}, "the makeup table's tap"),
      furniture("NailArt_View", {"LS_NailArt_Table.png"}, "the nail table's tap"),
      furniture("CatDressup_View", {"LS_Dressup_Cupboard.png"}, "the cupboard's tap"),
      furniture("FoodMaking_View", {"LS_OvenDoorClose.png"}, "the oven door's tap"),
      furniture("Pipe_Join_View", {"LS_Water_Jug_Up.png"}, "the water jug's tap", 0.2f),
      {"Puzzle_Level", "LevelScreen", nothing, board, tap({"LS_MP_PLAY.png"}, 1), "the game board's first play"},
      {"MiniGame2_View", "LevelScreen", nothing, board, tap({"LS_MP_PLAY.png"}, 2), "the game board's second play"},
      {"JigsawPuzzle_View", "Puzzle_Level", into("Puzzle_Level", 2.5, board, tap({"LS_MP_PLAY.png"}, 1)), nothing,
       tap({"PZ_LVL2.png"}), "the picture select's pick"},
      {"CupcakeDecoration_View", "FoodMaking_View",
       into("FoodMaking_View", 3.0, sight({"LS_OvenDoorClose.png"}), tap({"LS_OvenDoorClose.png"})), nothing,
       [](driver::Session&) {
         ActivityView* a = runningActivity();
         if (a) a->View_Done();  // what its last step calls
         return a != nullptr;
       },
       "food making's finish"},
  };
  // The push as the game makes it, for a scene no tap leads to.
  auto pushRow = [](const std::string& name) {
    return [name](driver::Session&) {
      const game::SceneRow* row = game::sceneRow(name);
      if (!row || !row->built()) return false;
      if (row->selectedLevel >= 0) Selected_Level = row->selectedLevel;
      eng::RefPtr<eng::Scene> next = row->entry.factory();
      eng::Director::instance().pushScene(next.get(), row->arrive);
      return true;
    };
  };
  // The bath's steps run on to its last (what the child's play of each would end in), where
  // the hint points at the washbasin; then its tap.
  Step toBath = into("Bath_View", 3.0, sight(bathtub), tap(bathtub));
  Step lastBathStep = [toBath](driver::Session& s) {
    ActivityView* a = runningActivity();
    // Back from the washbasin, the bath finishes and returns to the room: a new bath from there.
    if (a && a->Step_No > 12) {
      if (!drawUntilRunning(s, "LevelScreen", 10)) return false;
      drawFor(s, kRoomFlowEnds);
      if (!toBath(s)) return false;
      a = runningActivity();
    }
    if (!a) return false;
    for (int i = 0; i < 20 && a->Step_No < 12; ++i) a->Tool_Entry_Exit();
    drawFor(s, 1.0);
    return a->Step_No == 12;
  };
  out.push_back({"Washbasin_View", "Bath_View", toBath, lastBathStep,
                 tap({"BTV_Washbasin_1.png"}), "the bath's washbasin's tap, at its last step"});
  // What no tap in the room leads to: pushed over the room as its push would.
  for (const game::SceneRow& r : game::sceneRegistry()) {
    if (!r.built() || !r.entry.config) continue;
    const bool listed = std::any_of(out.begin(), out.end(), [&](const ChildPath& p) { return p.activity == r.name; });
    if (!listed && r.over == nullptr && r.selectedLevel > 0)
      out.push_back({r.name, "LevelScreen", nothing, nothing, pushRow(r.name), "pushed over the room (no tap leads there)"});
  }
  return out;
}

}  // namespace bench
