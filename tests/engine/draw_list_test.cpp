// What the renderer decides before anything reaches the GPU: the atlas packer, which quads are
// hidden or cut behind opaque ones, how a segment's quads go into batches and in what order.
// No GL here: textures are plain ids.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <random>
#include <set>
#include <vector>

#include "engine/render/AtlasPacker.h"
#include "engine/render/Batcher.h"
#include "engine/render/DrawList.h"
#include "engine/render/Occlusion.h"
#include "engine/render/QuadCut.h"
#include "engine/render/Texture.h"

using namespace eng;

namespace {

// ---------------------------------------------------------------- atlas packer

struct Block {
  int w, h;
  int x, y;  // where it must go
};

// Bottom-left along the skyline: each block rests where it rises least, the leftmost of
// equals, so a short block fills in beside a tall one rather than on top of a low one.
TEST(AtlasPacker, EachBlockRestsWhereTheSkylineRisesLeastLeftmostFirst) {
  AtlasPacker p(16);
  const std::vector<Block> blocks = {
      {8, 4, 0, 0},    // the floor
      {4, 8, 8, 0},    // beside it
      {4, 2, 12, 0},   // the last of the floor
      {4, 2, 12, 2},   // on the lowest column (top 4) rather than on the first block (top 6)
      {8, 3, 0, 4},    // on the first block: rises to 7, where over the tall one it would reach 11
      {16, 2, 0, 8},   // a full row rests on the highest thing under it
      {3, 3, 0, 10},   // then the leftmost of equals
      {3, 3, 3, 10},
  };
  for (const Block& b : blocks) {
    int x = -1, y = -1;
    ASSERT_TRUE(p.place(b.w, b.h, x, y)) << b.w << "x" << b.h;
    EXPECT_EQ(x, b.x) << b.w << "x" << b.h;
    EXPECT_EQ(y, b.y) << b.w << "x" << b.h;
  }
}

TEST(AtlasPacker, ABlockThatDoesNotFitTakesNothingAndBlocksNeverOverlapOrLeaveThePage) {
  {
    AtlasPacker p(16);
    int x = 0, y = 0;
    ASSERT_TRUE(p.place(16, 10, x, y));
    EXPECT_FALSE(p.place(4, 7, x, y)) << "too tall for what is left";
    EXPECT_FALSE(p.place(17, 1, x, y)) << "wider than the page";
    EXPECT_FALSE(p.place(0, 3, x, y)) << "nothing to place";
    ASSERT_TRUE(p.place(16, 6, x, y)) << "the refused blocks took nothing";
    EXPECT_EQ(y, 10);
  }
  std::mt19937 rng(7);
  for (int round = 0; round < 20; ++round) {
    const int size = 256;
    AtlasPacker p(size);
    std::vector<std::vector<bool>> used(size, std::vector<bool>(size, false));
    int placed = 0;
    for (int i = 0; i < 300; ++i) {
      const int w = 1 + int(rng() % 60), h = 1 + int(rng() % 60);
      int x = -1, y = -1;
      if (!p.place(w, h, x, y)) continue;
      ++placed;
      ASSERT_TRUE(x >= 0 && y >= 0 && x + w <= size && y + h <= size) << "inside the page";
      for (int yy = y; yy < y + h; ++yy)
        for (int xx = x; xx < x + w; ++xx) {
          ASSERT_FALSE(used[size_t(yy)][size_t(xx)]) << "overlap at " << xx << "," << yy;
          used[size_t(yy)][size_t(xx)] = true;
        }
    }
    EXPECT_GT(placed, 20);
  }
}

// A freed block's space is taken again: the smallest freed space a block fits in, at its
// corner, the rest split off for later blocks; freed neighbours sharing a whole side join.
TEST(AtlasPacker, FreedSpaceIsTakenAgainSmallestFirstAndNeighboursJoin) {
  struct Step {
    bool place;  // or release
    int x, y, w, h;  // for a place: where it must go (x < 0: nowhere, it does not fit)
  };
  struct Case {
    const char* name;
    std::vector<Step> steps;
  };
  // Each case starts from a 16 x 16 page filled by four 8 x 8 blocks.
  const std::vector<Case> cases = {
      {"the same size where one went", {{false, 8, 0, 8, 8}, {true, 8, 0, 8, 8}, {true, -1, 0, 1, 1}}},
      {"two neighbours joined take a block of both",
       {{false, 0, 0, 8, 8}, {false, 8, 0, 8, 8}, {true, 0, 0, 16, 8}, {true, -1, 0, 1, 1}}},
      {"one above the other joined",
       {{false, 8, 8, 8, 8}, {false, 8, 0, 8, 8}, {true, 8, 0, 8, 16}}},
      {"diagonal spaces do not join", {{false, 0, 0, 8, 8}, {false, 8, 8, 8, 8}, {true, -1, 0, 16, 8}}},
      {"the rest of a space taken by smaller blocks",
       {{false, 8, 8, 8, 8}, {true, 8, 8, 4, 4}, {true, 8, 12, 8, 4}, {true, 12, 8, 4, 4}, {true, -1, 0, 1, 1}}},
      {"the smallest space that fits, not the first",
       {{false, 0, 0, 8, 8}, {false, 8, 8, 8, 8}, {true, 0, 0, 4, 4}, {true, 4, 0, 4, 4}, {true, 0, 4, 8, 4},
        {true, 8, 8, 8, 8}, {true, -1, 0, 1, 1}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AtlasPacker p(16);
    for (int i = 0; i < 4; ++i) {
      int x = -1, y = -1;
      ASSERT_TRUE(p.place(8, 8, x, y));
    }
    int x = -1, y = -1;
    ASSERT_FALSE(p.place(1, 1, x, y)) << "full";
    for (const Step& s : c.steps) {
      if (!s.place) {
        p.release(s.x, s.y, s.w, s.h);
        continue;
      }
      const bool fits = p.place(s.w, s.h, x, y);
      ASSERT_EQ(fits, s.x >= 0) << s.w << "x" << s.h;
      if (!fits) continue;
      EXPECT_EQ(x, s.x) << s.w << "x" << s.h;
      EXPECT_EQ(y, s.y) << s.w << "x" << s.h;
    }
  }
}

// While the skyline has room a freed space waits (a picture coming back may take exactly its
// old place); once it has none, the freed space is used.
TEST(AtlasPacker, AFreedSpaceWaitsWhileTheSkylineHasRoomAndCanBeTakenExactly) {
  AtlasPacker p(16);
  int x = -1, y = -1;
  ASSERT_TRUE(p.place(8, 8, x, y));
  p.release(0, 0, 8, 8);
  const std::vector<std::pair<int, int>> onTheSkyline = {{8, 0}, {0, 8}, {8, 8}};
  for (auto [wx, wy] : onTheSkyline) {
    ASSERT_TRUE(p.place(8, 8, x, y));
    EXPECT_EQ(x, wx);
    EXPECT_EQ(y, wy);
  }
  EXPECT_FALSE(p.take(0, 0, 9, 8)) << "larger than the freed space";
  EXPECT_FALSE(p.take(8, 8, 8, 8)) << "not freed";
  EXPECT_TRUE(p.take(4, 0, 4, 4)) << "within the freed space";
  EXPECT_FALSE(p.take(4, 0, 4, 4)) << "taken already";
  EXPECT_EQ(p.freeArea(), 64 - 16);
  // The rest of the space, around the block taken: a strip to its left, what lies below it.
  ASSERT_TRUE(p.place(4, 8, x, y));
  EXPECT_EQ(x, 0);
  EXPECT_EQ(y, 0);
  ASSERT_TRUE(p.place(4, 4, x, y));
  EXPECT_EQ(x, 4);
  EXPECT_EQ(y, 4);
  EXPECT_FALSE(p.place(1, 1, x, y));
  EXPECT_EQ(p.freeArea(), 0);
}

// Blocks placed and freed at random never overlap what is still placed nor leave the page,
// and a page kept busy that way keeps taking blocks in the space freed.
TEST(AtlasPacker, BlocksPlacedAndFreedAtRandomNeverOverlap) {
  std::mt19937 rng(11);
  const int size = 256;
  AtlasPacker p(size);
  std::vector<std::vector<int>> owner(size, std::vector<int>(size, -1));
  struct Placed {
    int x, y, w, h;
  };
  std::vector<Placed> live;
  int placedAfterFull = 0;
  bool full = false;
  for (int i = 0; i < 3000; ++i) {
    if (!live.empty() && rng() % 3 == 0) {
      const size_t k = rng() % live.size();
      const Placed b = live[k];
      p.release(b.x, b.y, b.w, b.h);
      for (int yy = b.y; yy < b.y + b.h; ++yy)
        for (int xx = b.x; xx < b.x + b.w; ++xx) owner[size_t(yy)][size_t(xx)] = -1;
      live.erase(live.begin() + std::ptrdiff_t(k));
      continue;
    }
    const int w = 1 + int(rng() % 40), h = 1 + int(rng() % 40);
    int x = -1, y = -1;
    if (!p.place(w, h, x, y)) {
      full = true;
      continue;
    }
    if (full) ++placedAfterFull;
    ASSERT_TRUE(x >= 0 && y >= 0 && x + w <= size && y + h <= size) << "inside the page";
    for (int yy = y; yy < y + h; ++yy)
      for (int xx = x; xx < x + w; ++xx) {
        ASSERT_EQ(owner[size_t(yy)][size_t(xx)], -1) << "overlap at " << xx << "," << yy;
        owner[size_t(yy)][size_t(xx)] = i;
      }
    live.push_back({x, y, w, h});
  }
  EXPECT_TRUE(full) << "the run reached a full page";
  EXPECT_GT(placedAfterFull, 100) << "blocks went into freed space";
}

// What fits is known without taking anything: through a page filled and freed at random, the
// queries agree with the placing that follows them, and asking takes no space.
TEST(AtlasPacker, WhatFitsIsKnownBeforeAnythingIsTaken) {
  std::mt19937 rng(5);
  AtlasPacker p(128);
  struct Placed {
    int x, y, w, h;
  };
  std::vector<Placed> live, gone;
  int skyNo = 0, freedYes = 0, takeYes = 0;
  for (int i = 0; i < 2000; ++i) {
    if (!live.empty() && rng() % 3 == 0) {
      const size_t k = rng() % live.size();
      p.release(live[k].x, live[k].y, live[k].w, live[k].h);
      gone.push_back(live[k]);
      live.erase(live.begin() + std::ptrdiff_t(k));
      continue;
    }
    int x = -1, y = -1;
    if (!gone.empty() && rng() % 4 == 0) {
      const Placed b = gone[rng() % gone.size()];
      const bool can = p.canTake(b.x, b.y, b.w, b.h);
      ASSERT_EQ(p.canTake(b.x, b.y, b.w, b.h), can) << "asking takes nothing";
      ASSERT_EQ(p.take(b.x, b.y, b.w, b.h), can) << "block " << i;
      if (can) {
        live.push_back(b);
        ++takeYes;
      }
      continue;
    }
    const int w = 1 + int(rng() % 30), h = 1 + int(rng() % 30);
    const bool sky = p.fitsOnSkyline(w, h), freed = p.fitsInFreed(w, h);
    ASSERT_EQ(p.fitsOnSkyline(w, h), sky) << "asking takes nothing";
    const bool placed = p.placeOnSkyline(w, h, x, y);
    ASSERT_EQ(placed, sky) << "skyline, block " << i << " " << w << "x" << h;
    if (!placed) {
      ++skyNo;
      ASSERT_EQ(p.placeInFreed(w, h, x, y), freed) << "freed, block " << i << " " << w << "x" << h;
      if (!freed) continue;
      ++freedYes;
    }
    live.push_back({x, y, w, h});
  }
  EXPECT_GT(skyNo, 50) << "the skyline was full often";
  EXPECT_GT(freedYes, 20) << "freed space was asked about and taken";
  EXPECT_GT(takeYes, 5) << "exact places were taken again";
}

// ---------------------------------------------------------------- occlusion

// An upright quad over pixels x0..x1, y0..y1 of a target drawn at one pixel a point.
DrawnQuad quadOver(float x0, float y0, float x1, float y1, unsigned tex = 1) {
  DrawnQuad p;
  const Vertex a{x0, y0, 0, 1, 255, 255, 255, 255}, b{x1, y0, 1, 1, 255, 255, 255, 255};
  const Vertex c{x0, y1, 0, 0, 255, 255, 255, 255}, d{x1, y1, 1, 0, 255, 255, 255, 255};
  p.q.v[0] = a, p.q.v[1] = b, p.q.v[2] = c, p.q.v[3] = d;
  p.tex = tex;
  p.blend = BlendFunc::premultiplied();
  p.upright = isUpright(p.q);
  p.box = DrawBox::of(p.q);
  p.px = PixelBox::touched(p.box, {1, 1});
  return p;
}

PixelBox pixels(int x0, int y0, int x1, int y1) { return {x0, y0, x1, y1}; }

TEST(Occlusion, AQuadUnderTheSolidBoxesIsHiddenAndOnePartlyUnderIsCutKeepingItsOtherSides) {
  struct Case {
    const char* name;
    std::vector<PixelBox> solids;
    DrawBox quad;
    bool hidden;
    DrawBox after;  // what is left when not hidden
  };
  const std::vector<Case> cases = {
      {"entirely under one box", {pixels(0, 0, 99, 99)}, {10, 10, 20, 20}, true, {}},
      {"under two boxes side by side", {pixels(0, 0, 49, 99), pixels(50, 0, 99, 99)}, {40, 10, 60, 20}, true, {}},
      {"its left end under a box", {pixels(0, 0, 29, 99)}, {10, 10, 50, 20}, false, {30, 10, 50, 20}},
      {"its top under a box", {pixels(0, 15, 99, 99)}, {10, 10, 50, 20}, false, {10, 10, 50, 15}},
      {"a box across its middle cuts nothing", {pixels(20, 0, 29, 99)}, {10, 10, 50, 20}, false, {10, 10, 50, 20}},
      {"nothing in front", {}, {10, 10, 50, 20}, false, {10, 10, 50, 20}},
  };
  for (const Case& c : cases) {
    Occlusion o;
    for (const PixelBox& s : c.solids) o.add(s);
    DrawnQuad p = quadOver(c.quad.x0, c.quad.y0, c.quad.x1, c.quad.y1);
    ASSERT_EQ(o.hide(p, {1, 1}), c.hidden) << c.name;
    if (c.hidden) continue;
    const DrawBox now = DrawBox::of(p.q);
    EXPECT_EQ(now.x0, c.after.x0) << c.name;
    EXPECT_EQ(now.y0, c.after.y0) << c.name;
    EXPECT_EQ(now.x1, c.after.x1) << c.name;
    EXPECT_EQ(now.y1, c.after.y1) << c.name;
    // The texture goes with the cut: the picture stays where it was on the screen.
    const float uAt30 = (30.f - c.quad.x0) / (c.quad.x1 - c.quad.x0);
    if (c.after.x0 == 30) {
      EXPECT_FLOAT_EQ(p.q.v[0].u, uAt30) << c.name;
    }
  }
}

TEST(Occlusion, ATurnedQuadIsNeverCutAndBoxesThatMeetHideWhatTheirUnionHolds) {
  Occlusion o;
  o.add(pixels(0, 0, 99, 29));   // a floor
  o.add(pixels(10, 30, 89, 99));  // a narrower wall on it
  EXPECT_EQ(o.solids().size(), 3u) << "the union is kept beside the two";
  DrawnQuad across = quadOver(20, 20, 80, 40);
  EXPECT_TRUE(o.hide(across, {1, 1})) << "neither box holds it, their union does";
  Occlusion wide;
  wide.add(pixels(0, 0, 99, 29));
  wide.add(pixels(0, 30, 99, 99));  // as wide as the floor: together exactly the whole 100 x 100
  ASSERT_EQ(wide.solids().size(), 1u) << "boxes of one width that meet become one";
  EXPECT_EQ(wide.solids()[0].y1, 99);
  DrawnQuad whole = quadOver(10, 20, 90, 40);
  EXPECT_TRUE(wide.hide(whole, {1, 1}));

  Occlusion half;
  half.add(pixels(0, 0, 29, 99));
  DrawnQuad turned = quadOver(10, 10, 50, 20);
  turned.q.v[3].x += 5;  // no longer upright
  turned.upright = isUpright(turned.q);
  const Quad before = turned.q;
  EXPECT_FALSE(half.hide(turned, {1, 1}));
  EXPECT_EQ(turned.q.v[0].x, before.v[0].x) << "left whole";
}

// How many of the pieces cover each pixel of a 200 x 200 target.
std::vector<int> coverage(const DrawnQuad& first, const std::vector<DrawnQuad>& more) {
  std::vector<int> n(200 * 200, 0);
  auto mark = [&](const DrawnQuad& p) {
    for (int y = std::max(0, p.px.y0); y <= std::min(199, p.px.y1); ++y)
      for (int x = std::max(0, p.px.x0); x <= std::min(199, p.px.x1); ++x) ++n[size_t(y * 200 + x)];
  };
  mark(first);
  for (const DrawnQuad& p : more) mark(p);
  return n;
}

TEST(Occlusion, ABoardOverTheMiddleOfALayerCutsAHoleAndThePiecesDrawTheRestOnce) {
  struct Case {
    const char* name;
    std::vector<PixelBox> solids;
    bool punched;
  };
  const std::vector<Case> cases = {
      {"a board in the middle", {pixels(50, 50, 149, 149)}, true},
      {"two boards", {pixels(20, 20, 89, 89), pixels(110, 110, 179, 179)}, true},
      {"a board over a corner", {pixels(120, 120, 250, 250)}, true},
      {"a board across it, spanning neither way", {pixels(-10, 40, 150, 160)}, true},
      {"a badge too small to be worth the pieces", {pixels(90, 90, 99, 99)}, false},
      {"nothing over it", {}, false},
  };
  for (const Case& c : cases) {
    Occlusion o;
    for (const PixelBox& b : c.solids) o.add(b);
    const DrawnQuad whole = quadOver(0, 0, 200, 200);
    DrawnQuad p = whole;
    std::vector<DrawnQuad> more;
    ASSERT_EQ(o.punch(p, {1, 1}, more), c.punched) << c.name;
    const std::vector<int> n = coverage(p, more);
    for (int y = 0; y < 200; ++y)
      for (int x = 0; x < 200; ++x) {
        bool hidden = false;
        for (const PixelBox& b : c.solids) hidden |= c.punched && b.holds(pixels(x, y, x, y));
        ASSERT_EQ(n[size_t(y * 200 + x)], hidden ? 0 : 1) << c.name << " at " << x << "," << y;
      }
    // Each piece shows the picture where the whole quad did: its sides along the quad's keep
    // their coordinates, the others lie on pixel edges with the texture following them.
    for (const DrawnQuad* q : [&] {
           std::vector<const DrawnQuad*> all{&p};
           for (const DrawnQuad& m : more) all.push_back(&m);
           return all;
         }()) {
      const DrawBox b = DrawBox::of(q->q);
      if (q->px.x0 == whole.px.x0) EXPECT_EQ(b.x0, whole.box.x0) << c.name;
      else EXPECT_FLOAT_EQ(b.x0, float(q->px.x0)) << c.name;
      if (q->px.y1 == whole.px.y1) EXPECT_EQ(b.y1, whole.box.y1) << c.name;
      else EXPECT_FLOAT_EQ(b.y1, float(q->px.y1 + 1)) << c.name;
      EXPECT_FLOAT_EQ(q->q.v[0].u, b.x0 / 200.f) << c.name;
      EXPECT_FLOAT_EQ(q->q.v[0].v, 1.f - b.y0 / 200.f) << c.name;
    }
  }
}

TEST(Occlusion, BoxesCoverAScreenOnlyWhenNoPixelIsLeftBetweenThem) {
  struct Case {
    const char* name;
    std::vector<PixelBox> solids;
    bool covers;
  };
  const std::vector<Case> cases = {
      {"one box over it all", {pixels(-5, -5, 120, 120)}, true},
      {"three boxes of different shapes", {pixels(0, 0, 49, 99), pixels(50, 50, 99, 99), pixels(40, 0, 99, 49)}, true},
      {"a column of pixels between two", {pixels(0, 0, 48, 99), pixels(50, 0, 99, 99)}, false},
      {"a corner left out", {pixels(0, 0, 99, 98), pixels(0, 99, 98, 99)}, false},
      {"no box", {}, false},
  };
  for (const Case& c : cases) {
    Occlusion o;
    for (const PixelBox& b : c.solids) o.add(b);
    EXPECT_EQ(o.covers(pixels(0, 0, 99, 99)), c.covers) << c.name;
  }
}

TEST(Occlusion, ARowOfTilesBecomesOneBoxThatCanHideAWideQuad) {
  Occlusion o;
  // Tiles added back to front, right to left, as a transition's tiles are: each joins the row.
  for (int i = 20; i >= 0; --i) o.add(pixels(i * 10, 0, i * 10 + 9, 9));
  ASSERT_EQ(o.solids().size(), 1u);
  EXPECT_EQ(o.solids()[0].x0, 0);
  EXPECT_EQ(o.solids()[0].x1, 209);
  DrawnQuad under = quadOver(5, 2, 200, 8);
  EXPECT_TRUE(o.hide(under, {1, 1})) << "no single tile holds it, the row does";
}

// ---------------------------------------------------------------- batching

// Quads of a kind (texture id) over pixel boxes, for the batcher.
std::vector<DrawnQuad> quads(const std::vector<std::pair<unsigned, PixelBox>>& list) {
  std::vector<DrawnQuad> out;
  for (const auto& [tex, px] : list) {
    DrawnQuad p = quadOver(float(px.x0), float(px.y0), float(px.x1 + 1), float(px.y1 + 1), tex);
    p.px = px;
    out.push_back(p);
  }
  return out;
}

std::vector<uint32_t> all(size_t n) {
  std::vector<uint32_t> o(n);
  for (size_t i = 0; i < n; ++i) o[i] = uint32_t(i);
  return o;
}

// The textures of the batches, in drawing order.
std::vector<unsigned> kinds(const Batcher& b) {
  std::vector<unsigned> k;
  for (size_t i = 0; i < b.size(); ++i) k.push_back(b[i].tex);
  return k;
}

TEST(Batcher, InOrderAQuadJoinsAnEarlierBatchOfItsKindOnlyWhenNothingBetweenOverlapsIt) {
  const PixelBox left = pixels(0, 0, 9, 9), right = pixels(50, 0, 59, 9), nearRight = pixels(55, 5, 64, 14);
  struct Case {
    const char* name;
    std::vector<std::pair<unsigned, PixelBox>> list;
    bool gather;
    std::vector<unsigned> batches;
  };
  const std::vector<Case> cases = {
      {"apart: the third joins the first", {{1, left}, {2, right}, {1, left}}, true, {1, 2}},
      {"over the one between: a batch of its own", {{1, left}, {2, right}, {1, nearRight}}, true, {1, 2, 1}},
      {"savings off: only the batch just before", {{1, left}, {2, right}, {1, left}}, false, {1, 2, 1}},
      {"one kind: one batch", {{3, left}, {3, right}, {3, nearRight}}, true, {3}},
  };
  for (const Case& c : cases) {
    std::vector<DrawnQuad> q = quads(c.list);
    Batcher b;
    b.inOrder(q, all(q.size()), c.gather);
    EXPECT_EQ(kinds(b), c.batches) << c.name;
  }
}

TEST(Batcher, ByOverlapLetsAQuadWaitForALaterBatchOfItsKind) {
  // Green, white, then green over the white: the first green may wait for the second, so two
  // batches where the submitted order needs three.
  std::vector<DrawnQuad> q = quads({{1, pixels(0, 0, 9, 9)}, {2, pixels(20, 0, 29, 9)}, {1, pixels(25, 0, 34, 9)}});
  Batcher inOrder, byOverlap;
  inOrder.inOrder(q, all(3), true);
  byOverlap.byOverlap(q, all(3));
  EXPECT_EQ(kinds(inOrder), (std::vector<unsigned>{1, 2, 1}));
  EXPECT_EQ(kinds(byOverlap), (std::vector<unsigned>{2, 1}));
  EXPECT_EQ(byOverlap[1].quads, (std::vector<uint32_t>{0, 2})) << "the green over the white after it";
}

// Whatever the input, the order drawn keeps every pair of overlapping quads as submitted (so
// the pixels are the same), draws every quad once, and a batch holds one kind.
TEST(Batcher, ByOverlapKeepsOverlappingQuadsInTheirOrderAndDrawsEachOnce) {
  std::mt19937 rng(3);
  for (int round = 0; round < 200; ++round) {
    std::vector<std::pair<unsigned, PixelBox>> list;
    const int n = 2 + int(rng() % 60);
    for (int i = 0; i < n; ++i) {
      const int x = int(rng() % 200), y = int(rng() % 100);
      list.push_back({1 + unsigned(rng() % 4), pixels(x, y, x + 5 + int(rng() % 40), y + 5 + int(rng() % 40))});
    }
    std::vector<DrawnQuad> q = quads(list);
    Batcher b;
    b.byOverlap(q, all(q.size()));
    std::vector<int> at(q.size(), -1);
    int pos = 0;
    for (size_t k = 0; k < b.size(); ++k)
      for (uint32_t i : b[k].quads) {
        ASSERT_EQ(at[i], -1) << "drawn twice";
        at[i] = pos++;
        EXPECT_EQ(q[i].tex, b[k].tex) << "one kind a batch";
      }
    ASSERT_EQ(pos, n) << "every quad drawn";
    for (int i = 0; i < n; ++i)
      for (int j = i + 1; j < n; ++j)
        if (q[size_t(i)].px.meets(q[size_t(j)].px)) {
          EXPECT_LT(at[size_t(i)], at[size_t(j)]) << i << " under " << j;
        }
  }
}

TEST(Batcher, AFlatColourJoinsAPagesBatchThroughItsWhiteBlock) {
  std::vector<DrawnQuad> q = quads({{7, pixels(0, 0, 9, 9)}, {9, pixels(20, 0, 29, 9)}});
  q[0].page = true;
  q[1].flat = true;  // drawn with the white texel's id 9 on its own
  Batcher b(0.25f);
  b.inOrder(q, all(2), true);
  ASSERT_EQ(b.size(), 1u);
  EXPECT_EQ(b[0].tex, 7u);
  for (const Vertex& v : q[1].q.v) EXPECT_TRUE(v.u == 0.25f && v.v == 0.25f);

  std::vector<DrawnQuad> off = quads({{7, pixels(0, 0, 9, 9)}, {9, pixels(20, 0, 29, 9)}});
  off[1].flat = true;  // the first is a picture of its own, not a page: no white block there
  Batcher own(0.25f);
  own.inOrder(off, all(2), true);
  EXPECT_EQ(own.size(), 2u);
}

// ---------------------------------------------------------------- the draw list

class DrawListTest : public ::testing::Test {
 protected:
  void SetUp() override { list.beginFrame({0, 200, 100, 100, 50}); }  // two pixels a point
  Quad rect(float x0, float y0, float x1, float y1, uint8_t alpha = 255) {
    Quad q;
    q.v[0] = {x0, y0, 0, 1, 255, 255, 255, alpha};
    q.v[1] = {x1, y0, 1, 1, 255, 255, 255, alpha};
    q.v[2] = {x0, y1, 0, 0, 255, 255, 255, alpha};
    q.v[3] = {x1, y1, 1, 0, 255, 255, 255, alpha};
    return q;
  }
  // The batches' textures after the segment is finished.
  std::vector<unsigned> finish() {
    list.finish();
    return kinds(list.batches());
  }
  DrawList list;
};

TEST_F(DrawListTest, QuadsThatLeaveNoMarkAreCulledUnlessTheSavingsAreOff) {
  struct Case {
    const char* name;
    Quad q;
    BlendFunc blend;
    bool shows;
  };
  Quad flat = rect(10, 10, 10, 20);
  const std::vector<Case> cases = {
      {"inside", rect(10, 10, 20, 20), BlendFunc::premultiplied(), true},
      {"off the right edge", rect(100, 10, 120, 20), BlendFunc::premultiplied(), false},
      {"clear under the usual blend", rect(10, 10, 20, 20, 0), BlendFunc::premultiplied(), false},
      {"clear but multiplying", rect(10, 10, 20, 20, 0), BlendFunc{0, 0x300}, true},
      {"squashed flat", flat, BlendFunc::premultiplied(), false},
  };
  unsigned culled = 0;
  for (const Case& c : cases) {
    EXPECT_EQ(list.shows(c.q, c.blend), c.shows) << c.name;
    culled += !c.shows;
    EXPECT_EQ(list.culled(), culled) << c.name;
  }
  list.setCulling(false);
  for (const Case& c : cases) EXPECT_TRUE(list.shows(c.q, c.blend)) << c.name;

  list.setCulling(true);
  list.pushClip(Rect(0, 0, 30, 30));
  EXPECT_FALSE(list.shows(rect(40, 10, 50, 20), BlendFunc::premultiplied())) << "outside the clip";
  list.popClip();
  EXPECT_TRUE(list.shows(rect(40, 10, 50, 20), BlendFunc::premultiplied()));
}

TEST_F(DrawListTest, AnOpaqueQuadHidesWhatIsUnderItAndThePictureDrawnOverItGathersWithItsKind) {
  RefPtr<Texture> solid = make<Texture>();
  solid->solid = Rect(0, 0, 1, 1);
  solid->opaque = true;
  RefPtr<Texture> seeThrough = make<Texture>();
  list.record(seeThrough.get(), 2, rect(10, 10, 20, 20), BlendFunc::premultiplied());  // under the wall
  list.record(solid.get(), 1, rect(0, 0, 50, 50), BlendFunc::premultiplied());          // the wall
  list.record(seeThrough.get(), 2, rect(60, 10, 70, 20), BlendFunc::premultiplied());  // beside it
  list.record(seeThrough.get(), 2, rect(40, 10, 55, 20), BlendFunc::premultiplied());  // over its edge
  EXPECT_EQ(finish(), (std::vector<unsigned>{1, 2}));
  EXPECT_EQ(list.culled(), 1u) << "the one under the wall";
  EXPECT_EQ(list.quads()[0].tex, 0u);
  EXPECT_EQ(list.quads()[1].blend, BlendFunc::none()) << "an opaque picture of its own needs no blending";
  EXPECT_DOUBLE_EQ(list.covered(), 50.0 * 50 + 10 * 10 + 15 * 10) << "what is drawn to the screen, in points";
  list.endSegment();
  EXPECT_TRUE(list.empty());

  list.setCulling(false);
  list.record(seeThrough.get(), 2, rect(10, 10, 20, 20), BlendFunc::premultiplied());
  list.record(solid.get(), 1, rect(0, 0, 50, 50), BlendFunc::premultiplied());
  list.record(seeThrough.get(), 2, rect(60, 10, 70, 20), BlendFunc::premultiplied());
  EXPECT_EQ(finish(), (std::vector<unsigned>{2, 1, 2})) << "savings off: every quad, in order";
}

TEST_F(DrawListTest, ACanvasIsDrawnUnclippedInItsOwnPixelsAndTheOuterClipsComeBack) {
  list.pushClip(Rect(0, 0, 30, 30));
  EXPECT_EQ(list.pixelsPerPoint().x, 2.f);
  list.enterSpace({5, 64, 32, 64, 32});
  EXPECT_TRUE(list.inTarget());
  EXPECT_EQ(list.view().size.width, 64.f) << "a canvas starts unclipped";
  EXPECT_EQ(list.pixelsPerPoint().x, 1.f);
  ASSERT_TRUE(list.leaveSpace());
  EXPECT_FALSE(list.inTarget());
  EXPECT_EQ(list.view().size.width, 30.f) << "the screen's clip is back";
  EXPECT_FALSE(list.leaveSpace());
}

}  // namespace
