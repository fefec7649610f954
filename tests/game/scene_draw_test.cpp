// The renderer's savings (culling, cut borders, quads hidden behind opaque ones left out,
// batches gathered out of order, atlas pages) change no picture: every scene of the game, at
// rest and in the middle of its moves, draws the same with them on as with every quad drawn in
// the order submitted.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "driver/Session.h"
#include "engine/Engine.h"
#include "engine/render/Renderer.h"

namespace {

std::vector<uint8_t> drawn(bool savings) {
  eng::Director& d = eng::Director::instance();
  d.renderer().setCulling(savings);
  d.drawFrame();
  int w = 0, h = 0;
  std::vector<uint8_t> px = d.renderer().readFrame(w, h);
  d.renderer().setCulling(true);
  return px;
}

// How far apart two frames are at their worst channel, and how many channels differ.
std::pair<int, size_t> difference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
  if (a.size() != b.size()) return {256, a.size()};
  int worst = 0;
  size_t count = 0;
  for (size_t i = 0; i < a.size(); ++i) {
    const int d = std::abs(int(a[i]) - int(b[i]));
    worst = std::max(worst, d);
    count += d != 0;
  }
  return {worst, count};
}

}  // namespace

TEST(SceneDraw, EverySceneDrawsTheSameWithTheRenderersSavingsOnAndOff) {
  auto dir = std::filesystem::temp_directory_path() / "pawfolio-scene-draw-test";
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  driver::Options o;
  o.assets = PAWFOLIO_ASSETS;
  o.dataDir = dir.string();
  o.wantGL = true;
  driver::Session s(o);
  for (const std::string& name : driver::Session::sceneNames()) {
    SCOPED_TRACE(name);
    s.resetWorld();
    std::string error;
    ASSERT_TRUE(s.startScene(name, error)) << error;
    if (!eng::Director::instance().renderer().draws()) GTEST_SKIP() << "no GL context on SDL's offscreen driver here";
    // Early, while boards slide and the hand moves in, and later, at rest.
    for (double t : {0.6, 2.5}) {
      s.wait(t);
      const std::vector<uint8_t> saved = drawn(true), whole = drawn(false);
      ASSERT_FALSE(saved.empty());
      // Cut quads interpolate their corners anew: a step of one in a few channels at most.
      const auto [worst, count] = difference(saved, whole);
      EXPECT_LE(worst, 1) << "at " << t << " s";
      EXPECT_LE(count, saved.size() / 1000) << "at " << t << " s";
    }
  }
  std::filesystem::remove_all(dir);
}
