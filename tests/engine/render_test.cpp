// Pixels from the GLES2 renderer on SDL's offscreen driver. The window and the design are the
// same 64 x 64, so one design point is one pixel and expectations are plain coordinates.
#include <SDL.h>
#if __has_include(<sanitizer/lsan_interface.h>)
#include <sanitizer/lsan_interface.h>
#endif
#include <SDL_image.h>
#include <fstream>
#include <thread>
#include <chrono>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include <SDL_mixer.h>

#include "tests/engine/GlSuite.h"
#include "engine/audio/sdl_Audio.h"
#include "engine/fx/Particles.h"
#include "engine/fx/ProgressBar.h"
#include "engine/fx/RenderTexture.h"
#include "engine/input/Events.h"
#include "engine/platform/Platform.h"
#include "engine/render/NullRenderer.h"
#include "engine/render/TextureCache.h"
#include "engine/render/gl_Context.h"
#include "engine/ui/Widgets.h"
#include "engine/render/gl_Renderer.h"
#include "engine/scene/SceneDraw.h"
#include "engine/scene/Director.h"
#include "engine/scene/Sprite.h"
#include "engine/store/Store.h"

using namespace eng;

namespace {

// The real window loop brings up SDL's video and the GL driver and shuts them down again; the
// driver unloads its own modules then, and what they kept cannot be told apart from a leak
// (LeakSanitizer sees only an unknown module). Allocations made during the loop are not
// counted here; the headless runs cover our own code's leaks.
int runWindowLoopKeepingDriverAllocations(const LoopConfig& cfg, AppDelegate& app) {
#if defined(__SANITIZE_ADDRESS__) && __has_include(<sanitizer/lsan_interface.h>)
  // The disabler works for as long as this object lives. Being a local of this function, it covers
  // the whole of runWindowLoop, start-up and shutdown included, and leak tracking is back on once
  // the function returns.
  __lsan::ScopedDisabler noLeakCheck;
#endif
  return runWindowLoop(cfg, app);
}


constexpr int kSize = GlSuite::kGlSize;

// The channels are ints and not bytes, so that differences such as 0 - 255 in expectNear come out
// negative and do not wrap round.
struct RGBA {
  int r, g, b, a;
};

constexpr RGBA kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kBlue{0, 0, 255, 255}, kWhite{255, 255, 255, 255},
    kBlack{0, 0, 0, 255};

std::string colorName(RGBA c) {
  return "(" + std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b) + "," +
         std::to_string(c.a) + ")";
}

// Writes a PNG whose pixel (x, y) (y = 0 the top row) is fn(x, y).
template <class Fn>
void writePng(const std::string& path, int w, int h, Fn fn) {
  // RGBA32 means the bytes r, g, b, a in that order in memory on any machine, which is what lets
  // the loop below write the channels one by one.
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
  ASSERT_NE(s, nullptr);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      RGBA c = fn(x, y);
      // Rows are found through the surface's pitch, since SDL may pad a row beyond w * 4 bytes.
      uint8_t* p = static_cast<uint8_t*>(s->pixels) + y * s->pitch + x * 4;
      p[0] = uint8_t(c.r); p[1] = uint8_t(c.g); p[2] = uint8_t(c.b); p[3] = uint8_t(c.a);
    }
  ASSERT_EQ(IMG_SavePNG(s, path.c_str()), 0);
  SDL_FreeSurface(s);
}

// The suite opens one GL context and writes its common pictures once; each test takes the context
// in SetUp and gives it back in TearDown. A test draws with frame(), which leaves the picture in
// pixels_, and then looks at single points through at().
class RenderTest : public GlSuite {
 protected:
  static void SetUpTestSuite() {
    openGl("render");
    // Quadrants: top-left red, top-right green, bottom-left blue, bottom-right white.
    writePng(dir_ + "/quad.png", 8, 4, [](int x, int y) {
      bool top = y < 2, left = x < 4;
      return top ? (left ? kRed : kGreen) : (left ? kBlue : kWhite);
    });
    writePng(dir_ + "/white.png", 4, 4, [](int, int) { return kWhite; });
    writePng(dir_ + "/green.png", 4, 4, [](int, int) { return kGreen; });
    writePng(dir_ + "/halfwhite.png", 4, 4, [](int, int) { return RGBA{255, 255, 255, 128}; });
    // An erase stamp: opaque left half, transparent right half.
    writePng(dir_ + "/stamp.png", 8, 8, [](int x, int) { return x < 4 ? RGBA{0, 0, 0, 255} : RGBA{0, 0, 0, 0}; });
    std::FILE* f = std::fopen((dir_ + "/broken.png").c_str(), "wb");
    // This file must be present and yet fail to decode: tests use it to show that a broken picture
    // leaves the rest of the frame alone. It ends straight after the eight signature bytes.
    if (f) {
      // A PNG signature and then nothing: the header reads, the picture does not.
      const unsigned char sig[] = {0x89, 'P', 'N', 'G', 0x0d, 0x0a, 0x1a, 0x0a};
      std::fwrite(sig, 1, sizeof sig, f);
      std::fclose(f);
    }
  }
  static void TearDownTestSuite() { closeGl(); }

  void SetUp() override {
    if (!ctx_) GTEST_SKIP() << "no GL context on SDL's offscreen driver here";
    useGl();
    ASSERT_TRUE(r_->ok());
    Files::instance().setWritableDir(dir_);
  }
  void TearDown() override {
    // GoogleTest runs TearDown even when SetUp skipped the test, so the context is checked again
    // here before it is released.
    if (ctx_) releaseGl();
  }

  // Draws the nodes as one frame and reads it back.
  void frame(std::initializer_list<Node*> nodes) {
    // The nodes are visited in list order, back to front, with no transform and full opacity from
    // above, so a node's own settings decide where it lands. Reading back after endFrame matters:
    // quads may still be waiting in a batch until then.
    r_->beginFrame();
    for (Node* n : nodes) n->visit(*r_, Affine{}, 255);
    r_->endFrame();
    int w = 0, h = 0;
    pixels_ = r_->readFrame(w, h);
    ASSERT_EQ(w, kSize);
    ASSERT_EQ(h, kSize);
  }
  // The pixel at design point (x, y), origin bottom-left.
  RGBA at(int x, int y) const {
    // The rows of the picture read back start at the top, while design points start at the bottom,
    // so y is turned over. Point (8, 12) is row 64 - 1 - 12 = 51, at byte (51 * 64 + 8) * 4 =
    // 13088.
    const uint8_t* p = pixels_.data() + (size_t(kSize - 1 - y) * kSize + size_t(x)) * 4;
    return {p[0], p[1], p[2], p[3]};
  }
  static void expectNear(RGBA got, RGBA want, int tol, const std::string& where) {
    // The tolerance holds for each channel separately, alpha included, and 0 asks for an exact
    // match. Blended and filtered colours need a step or two for rounding.
    EXPECT_TRUE(std::abs(got.r - want.r) <= tol && std::abs(got.g - want.g) <= tol &&
                std::abs(got.b - want.b) <= tol && std::abs(got.a - want.a) <= tol)
        << where << ": got " << colorName(got) << ", want " << colorName(want);
  }

  std::vector<uint8_t> pixels_;
};

struct Probe {
  int x, y;
  RGBA want;
};
// One placement of the quadrant picture and the points to look at afterwards. The anchor is a
// fraction of the picture's size, and the rotation is in degrees, clockwise.
struct TransformCase {
  const char* name;
  Vec2 pos, anchor;
  float rotation;
  bool flipX, flipY;
  std::vector<Probe> probes;
};

TEST_F(RenderTest, SpritePixelsLandWhereTheTransformSays) {
  // The 8 x 4 quadrant picture at scale 4 is 32 x 16 points.
  const std::vector<TransformCase> cases = {
      {"anchor bottom-left at the origin", {0, 0}, {0, 0}, 0, false, false,
       {{8, 4, kBlue}, {24, 4, kWhite}, {8, 12, kRed}, {24, 12, kGreen}, {40, 4, kBlack}, {8, 20, kBlack}}},
      {"centred anchor", {32, 32}, {0.5f, 0.5f}, 0, false, false,
       {{24, 28, kBlue}, {40, 28, kWhite}, {24, 36, kRed}, {40, 36, kGreen}, {12, 32, kBlack}, {32, 44, kBlack}}},
      {"90 degrees clockwise", {32, 32}, {0.5f, 0.5f}, 90, false, false,
       // The top edge now faces right: red (top-left) is upper right, blue (bottom-left) upper left.
       {{36, 40, kRed}, {36, 24, kGreen}, {28, 40, kBlue}, {28, 24, kWhite}, {44, 32, kBlack}, {32, 12, kBlack}}},
      {"flipped horizontally", {32, 32}, {0.5f, 0.5f}, 0, true, false,
       {{40, 36, kRed}, {24, 36, kGreen}, {40, 28, kBlue}, {24, 28, kWhite}}},
      {"flipped vertically", {32, 32}, {0.5f, 0.5f}, 0, false, true,
       {{24, 28, kRed}, {40, 28, kGreen}, {24, 36, kBlue}, {40, 36, kWhite}}},
      {"anchor top-right", {40, 40}, {1, 1}, 0, false, false,
       // Covers x 8..40, y 24..40.
       {{12, 36, kRed}, {28, 36, kGreen}, {12, 28, kBlue}, {28, 28, kWhite}, {12, 20, kBlack}, {44, 28, kBlack}}},
  };
  // Centred at (32, 32) the picture covers x 16..48 and y 24..40; turned by 90 degrees it covers x
  // 24..40 and y 16..48. The probes keep clear of the borders between quadrants, where filtering
  // mixes two colours, and those expected black lie just outside the picture.
  for (const TransformCase& c : cases) {
    RefPtr<Sprite> s = Sprite::create("quad.png");
    ASSERT_EQ(s->contentSize(), Size(8, 4));
    s->setScale(4);
    s->setPosition(c.pos);
    s->setAnchor(c.anchor);
    s->setRotation(c.rotation);
    s->setFlipX(c.flipX);
    s->setFlipY(c.flipY);
    frame({s.get()});
    for (const Probe& p : c.probes)
      expectNear(at(p.x, p.y), p.want, 2, std::string(c.name) + " at " + std::to_string(p.x) + "," + std::to_string(p.y));
  }
}

TEST_F(RenderTest, ChildrenDrawInTheirParentsSpace) {
  RefPtr<Node> parent = Node::create();
  parent->setPosition(32, 0);
  parent->setScale(2);
  RefPtr<Sprite> s = Sprite::create("quad.png");
  s->setAnchor({0, 0});
  s->setPosition(0, 8);
  parent->addChild(s.get());
  frame({parent.get()});
  // Parent scale 2: the sprite is 16 x 8 at (32, 16).
  expectNear(at(36, 18), kBlue, 2, "bottom-left quadrant");
  // Back through the parent: (44, 22) is ((44 - 32) / 2, (22 - 16) / 2) = (6, 3) in the 8 x 4
  // picture, which is right of the middle and above it, hence green.
  expectNear(at(44, 22), kGreen, 2, "top-right quadrant");
  expectNear(at(30, 18), kBlack, 2, "left of the sprite");
}

// One sprite over either black or green. The expected colour is what is left after tint, opacity
// and blending; the test of unblended pictures further down uses the same struct.
struct ColourCase {
  const char* name;
  const char* file;
  Color3 tint;
  int opacity;
  bool greenBelow;
  RGBA want;
};

TEST_F(RenderTest, OpacityAndTintChangeThePixels) {
  const std::vector<ColourCase> cases = {
      {"opaque white", "white.png", {255, 255, 255}, 255, false, kWhite},
      {"half opacity over black", "white.png", {255, 255, 255}, 128, false, {128, 128, 128, 255}},
      {"tint multiplies", "white.png", {255, 128, 0}, 255, false, {255, 128, 0, 255}},
      {"tint and opacity", "white.png", {255, 0, 0}, 64, false, {64, 0, 0, 255}},
      {"half opacity over green blends", "white.png", {255, 0, 0}, 128, true, {128, 127, 0, 255}},
      {"zero opacity shows what is below", "white.png", {255, 255, 255}, 0, true, kGreen},
      {"half-transparent picture over black", "halfwhite.png", {255, 255, 255}, 255, false, {128, 128, 128, 255}},
      {"half-transparent picture, half opacity", "halfwhite.png", {255, 255, 255}, 128, true,
       {64, 255, 64, 255}},
  };
  // Worked through for red at opacity 128 over green: the sprite adds 255 * 128 / 255 = 128 of
  // red, and the green keeps 255 - 128 = 127. In the last case the two halves multiply, 128 * 128
  // / 255 = 64, so green keeps 191 and gains 64, which makes (64, 255, 64).
  for (const ColourCase& c : cases) {
    RefPtr<Sprite> below = Sprite::create("green.png");
    below->setAnchor({0, 0});
    below->setScale(16);
    // When hidden, the green sprite leaves the frame's black clear to blend with, so the same code
    // serves the cases over black and those over green.
    below->setVisible(c.greenBelow);
    RefPtr<Sprite> s = Sprite::create(c.file);
    s->setAnchor({0, 0});
    s->setScale(8);
    s->setPosition(8, 8);
    s->setColor(c.tint);
    s->setOpacity(c.opacity);
    frame({below.get(), s.get()});
    expectNear(at(20, 20), c.want, 3, c.name);
  }
}

TEST_F(RenderTest, AdditiveBlendingAddsLight) {
  RefPtr<Sprite> below = Sprite::create("green.png");
  below->setAnchor({0, 0});
  below->setScale(16);
  RefPtr<Sprite> glow = Sprite::create("white.png");
  glow->setAnchor({0, 0});
  glow->setScale(4);
  glow->setPosition(8, 8);
  glow->setColor({255, 0, 0});
  glow->setOpacity(128);
  glow->setBlendFunc(BlendFunc::additive());  // source alpha, one: as particle definitions say
  frame({below.get(), glow.get()});
  // The glow covers 8..24 each way. Its red arrives as 255 * 128 / 255 = 128 and the green below
  // keeps its full 255, where normal blending would have cut it to 127. The second probe, at (30,
  // 30), is outside the glow.
  expectNear(at(10, 10), {128, 255, 0, 255}, 2, "half red added to green");
  expectNear(at(30, 30), kGreen, 0, "green alone");
}

// The midpoint is the side the bar grows from and the rate picks the axis that changes: x 0 with
// rate (1, 0) grows rightwards, x 1 leftwards, and rate (0, 1) changes the height and leaves the
// width whole.
struct BarCase {
  const char* name;
  Vec2 midpoint, rate;
  float percent;
  std::vector<Probe> probes;
};

TEST_F(RenderTest, BarProgressShowsTheMatchingPartOfItsPicture) {
  // The quadrant picture at scale 4 (32 x 16) with its bottom-left corner at (16, 24).
  const std::vector<BarCase> cases = {
      {"left half, growing rightwards", {0, 0.5f}, {1, 0}, 50,
       {{20, 36, kRed}, {20, 28, kBlue}, {36, 36, kBlack}, {44, 28, kBlack}}},
      {"right half, growing leftwards", {1, 0.5f}, {1, 0}, 50,
       {{36, 36, kGreen}, {44, 28, kWhite}, {20, 36, kBlack}, {28, 28, kBlack}}},
      {"bottom half, growing upwards", {0.5f, 0}, {0, 1}, 50,
       {{20, 28, kBlue}, {44, 28, kWhite}, {20, 36, kBlack}, {44, 36, kBlack}}},
      {"full", {0, 0.5f}, {1, 0}, 100, {{20, 36, kRed}, {44, 28, kWhite}}},
      {"empty", {0, 0.5f}, {1, 0}, 0, {{20, 36, kBlack}, {44, 28, kBlack}}},
  };
  // At 50 percent a bar growing rightwards shows x 16..32 of its 16..48, so the probe at 20 has
  // colour and the one at 36 is black. Growing upwards, it shows y 24..32 of 24..40, which keeps
  // blue and white and drops the two top quadrants.
  for (const BarCase& c : cases) {
    RefPtr<ProgressBar> bar = ProgressBar::create("quad.png");
    bar->setType(ProgressType::Bar);
    bar->setMidpoint(c.midpoint);
    bar->setBarChangeRate(c.rate);
    bar->setPercentage(c.percent);
    bar->setAnchor({0, 0});
    bar->setScale(4);
    bar->setPosition(16, 24);
    frame({bar.get()});
    for (const Probe& p : c.probes)
      expectNear(at(p.x, p.y), p.want, 2, std::string(c.name) + " at " + std::to_string(p.x) + "," + std::to_string(p.y));
  }
}

TEST_F(RenderTest, RadialProgressSweepsClockwiseOrReversedCounterClockwise) {
  // The quadrant picture at scale 4 (32 x 16) with its bottom-left corner at (16, 24); the
  // sweep turns about its centre (32, 32) from twelve o'clock.
  struct RadialCase {
    const char* name;
    bool reverse;
    float percent;
    std::vector<Probe> probes;
  };
  const std::vector<RadialCase> cases = {
      {"a quarter clockwise is the top right", false, 25,
       {{40, 37, kGreen}, {24, 37, kBlack}, {24, 28, kBlack}, {40, 28, kBlack}}},
      {"a quarter reversed is the top left", true, 25,
       {{24, 37, kRed}, {40, 37, kBlack}, {24, 28, kBlack}, {40, 28, kBlack}}},
      {"three quarters reversed leave the top right", true, 75,
       {{24, 37, kRed}, {24, 28, kBlue}, {40, 28, kWhite}, {40, 37, kBlack}}},
      {"full reversed is the whole picture", true, 100,
       {{24, 37, kRed}, {40, 37, kGreen}, {24, 28, kBlue}, {40, 28, kWhite}}},
  };
  // A percentage is a share of the full turn: 25 is 90 degrees from twelve o'clock, exactly the
  // top right quadrant, or the top left one when reversed. Reversed 75 covers 270 degrees through
  // top left, bottom left and bottom right. The probes sit inside the quadrants, away from the
  // sweep's edges.
  for (const RadialCase& c : cases) {
    RefPtr<ProgressBar> bar = ProgressBar::create("quad.png");
    bar->setType(ProgressType::Radial);
    bar->setMidpoint({0.5f, 0.5f});
    bar->setReverseDirection(c.reverse);
    bar->setPercentage(c.percent);
    bar->setAnchor({0, 0});
    bar->setScale(4);
    bar->setPosition(16, 24);
    frame({bar.get()});
    for (const Probe& p : c.probes)
      expectNear(at(p.x, p.y), p.want, 2, std::string(c.name) + " at " + std::to_string(p.x) + "," + std::to_string(p.y));
  }
}

TEST_F(RenderTest, ConsecutiveQuadsWithTheSameTextureAndBlendShareOneDrawCall) {
  r_->setAtlas(false);  // a texture a picture; pictures sharing a page are tested below
  RefPtr<Node> root = Node::create();
  // The ten sprites are 4 wide and 5 apart. They share texture and blend, so nothing forces a new
  // draw call between them.
  for (int i = 0; i < 10; ++i) {
    RefPtr<Sprite> s = Sprite::create("white.png");
    s->setPosition(float(i * 5), 10);
    root->addChild(s.get());
  }
  frame({root.get()});
  EXPECT_EQ(r_->drawCallsLastFrame(), 1u);

  // Alternating pictures that overlap keep their order, a call each (see-through, so none
  // hides a part of another); apart, each picture's quads join one batch, and the picture is
  // the one drawn in order.
  RefPtr<Node> mixed = Node::create(), apart = Node::create();
  // In mixed, sprites 4 wide stand 3 apart, so each overlaps the next and the order between the
  // two textures must hold: ten calls. In apart, rows 9 points apart and 15 points between
  // neighbours of a row leave no overlap, so the quads may be regrouped into one call for each of
  // the two textures.
  for (int i = 0; i < 10; ++i) {
    RefPtr<Sprite> s = Sprite::create(i % 2 ? "white.png" : "green.png");
    s->setPosition(float(i * 3), 10);
    s->setOpacity(200);
    mixed->addChild(s.get());
    RefPtr<Sprite> a = Sprite::create(i % 2 ? "white.png" : "quad.png");
    a->setPosition(float(6 + i * 5), float(20 + (i % 3) * 9));
    apart->addChild(a.get());
  }
  frame({mixed.get()});
  EXPECT_EQ(r_->drawCallsLastFrame(), 10u);
  frame({apart.get()});
  EXPECT_EQ(r_->drawCallsLastFrame(), 2u);
  // Regrouping is proved harmless by comparing with a frame drawn strictly as submitted. Switching
  // culling off also switches off the regrouping, which is why the same ten quads then take ten
  // calls.
  const std::vector<uint8_t> gathered = pixels_;
  r_->setCulling(false);  // drawn in order, as submitted
  frame({apart.get()});
  EXPECT_EQ(r_->drawCallsLastFrame(), 10u);
  EXPECT_EQ(pixels_, gathered);
  r_->setCulling(true);

  // A quad may also wait: green, white, then green over the white. Drawn in order that is
  // three calls; the white first lets both greens share one, and the picture is the same.
  RefPtr<Node> later = Node::create();
  // At scale 2 the squares are 8 wide: the first green covers 6..14, the white 26..34 and the
  // second green 30..38. The second green overlaps the white and must stay after it, while the
  // first touches neither and is free to be drawn later.
  for (auto [file, at] : {std::pair{"green.png", Vec2(10, 10)}, {"white.png", Vec2(30, 30)}, {"green.png", Vec2(34, 34)}}) {
    RefPtr<Sprite> sp = Sprite::create(file);
    sp->setPosition(at);
    sp->setScale(2);
    sp->setOpacity(200);
    later->addChild(sp.get());
  }
  frame({later.get()});
  EXPECT_EQ(r_->drawCallsLastFrame(), 2u);
  const std::vector<uint8_t> waited = pixels_;
  r_->setCulling(false);
  frame({later.get()});
  EXPECT_EQ(r_->drawCallsLastFrame(), 3u);
  EXPECT_EQ(pixels_, waited);
  r_->setCulling(true);

  RefPtr<Node> blends = Node::create();
  for (int i = 0; i < 4; ++i) {
    RefPtr<Sprite> s = Sprite::create("white.png");
    // Two sprites blend normally and two additively. The blend function is state of a whole draw
    // call, so the batch has to break between them even though the texture is the same.
    if (i >= 2) s->setBlendFunc(BlendFunc::additive());
    blends->addChild(s.get());
  }
  frame({blends.get()});
  EXPECT_EQ(r_->drawCallsLastFrame(), 2u);

  // On one atlas page the alternating pictures are one batch too; the blend still splits.
  r_->setAtlas(true);
  // The pictures already have textures of their own from the frames above. Giving those up makes
  // the next frame upload them again, this time onto a page. That frame is spent on uploads, and
  // the calls are counted on the one after it.
  TextureCache::instance().releaseUploads();
  frame({mixed.get()});
  frame({mixed.get()});
  EXPECT_EQ(r_->drawCallsLastFrame(), 1u);
  frame({blends.get()});
  EXPECT_EQ(r_->drawCallsLastFrame(), 2u);
}

TEST_F(RenderTest, QuadsOutsideTheScreenOrTheirClipAreNotSubmittedAndThePictureIsTheSame) {
  RefPtr<Node> root = Node::create();
  RefPtr<Sprite> seen = Sprite::create("green.png");
  seen->setPosition(10, 10);
  root->addChild(seen.get());
  // Beyond the right edge, below the bottom, and one straddling the edge (drawn).
  for (Vec2 p : {Vec2(kSize + 40.f, 10), Vec2(10, -40), Vec2(float(kSize), 20)}) {
    // The sprites are 4 wide. The one at x 104 begins at 102, beyond the 64 of the screen, and the
    // one at y -40 ends at -38: both are left out. The one centred on x 64 covers 62..66, so its
    // left half is seen and it has to be drawn.
    RefPtr<Sprite> s = Sprite::create("white.png");
    s->setPosition(p);
    root->addChild(s.get());
  }
  // A clipping view whose item is scrolled out of it, though still on the screen.
  RefPtr<ScrollView> sv = ScrollView::create();
  sv->setViewSize({20, 20});
  sv->setInnerSize({200, 20});
  sv->setPosition(30, 30);
  root->addChild(sv.get());
  RefPtr<Sprite> clipped = Sprite::create("white.png");
  clipped->setPosition(40, 10);  // x 38..42 in the view's 0..20
  sv->innerContainer()->addChild(clipped.get());
  frame({root.get()});
  EXPECT_EQ(r_->culledLastFrame(), 3u) << "two off the screen, one outside its clip";
  const std::vector<uint8_t> culled = pixels_;
  r_->setCulling(false);
  // The same nodes again with nothing left out serve as the reference. The count of 0 makes sure
  // that the switch really worked and that the comparison is not one culled frame against another.
  frame({root.get()});
  EXPECT_EQ(r_->culledLastFrame(), 0u);
  EXPECT_EQ(pixels_, culled) << "culling changes nothing that is seen";
  r_->setCulling(true);
  expectNear(at(10, 10), kGreen, 2, "the sprite on the screen");
  expectNear(at(kSize - 1, 20), kWhite, 2, "the one across the edge");
}

TEST_F(RenderTest, FullyTransparentQuadsCostNothingUnlessTheirBlendMultiplies) {
  struct Case {
    const char* name;
    BlendFunc blend;
    bool skipped;
    RGBA want;  // at the sprite, over green
  };
  const BlendFunc multiply{0x306, 0};  // GL_DST_COLOR, GL_ZERO
  // For the first three blends a clear source adds nothing and leaves the colour below as it is,
  // so the quad can be skipped. Multiplying gives source times destination, and zero times green
  // is black; skipping that quad would change the picture.
  const std::vector<Case> cases = {
      {"normal blend", BlendFunc::premultiplied(), true, kGreen},
      {"straight alpha", BlendFunc{0x302, 0x303}, true, kGreen},
      {"additive", BlendFunc::additive(), true, kGreen},
      {"multiplying by a clear quad blackens", multiply, false, kBlack},
  };
  for (const Case& c : cases) {
    RefPtr<Sprite> below = Sprite::create("green.png");
    below->setAnchor({0, 0});
    below->setScale(16);
    RefPtr<Sprite> s = Sprite::create("white.png");
    s->setAnchor({0, 0});
    s->setScale(4);
    s->setPosition(8, 8);
    s->setOpacity(0);
    s->setBlendFunc(c.blend);
    frame({below.get(), s.get()});
    EXPECT_EQ(r_->culledLastFrame(), c.skipped ? 1u : 0u) << c.name;
    expectNear(at(10, 10), c.want, 2, c.name);
    // What the frame with skipping showed is kept and compared with a frame that draws the clear
    // quad after all. The two have to match for the multiplying blend too, where nothing was
    // skipped.
    const std::vector<uint8_t> skipped = pixels_;
    r_->setCulling(false);
    frame({below.get(), s.get()});
    r_->setCulling(true);
    EXPECT_EQ(pixels_, skipped) << c.name << ": leaving it out changes nothing";
  }
}

TEST_F(RenderTest, PicturesDecodedAheadDrawAsThoseDecodedOnTheirFirstDraw) {
  std::vector<std::vector<uint8_t>> frames;
  for (bool ahead : {true, false}) {
    SCOPED_TRACE(ahead ? "decoded ahead" : "decoded on first draw");
    // Cached pictures would keep the pixels or textures of the round before. With the cache
    // emptied, each round loads its files under the prefetch setting that was just chosen.
    TextureCache::instance().clear();
    r_->setPrefetch(ahead);
    RefPtr<Sprite> q = Sprite::create("quad.png");
    q->setAnchor({0, 0});
    q->setScale(4);
    q->setPosition(4, 4);
    q->setOpacity(200);
    RefPtr<Sprite> half = Sprite::create("halfwhite.png");
    half->setPosition(40, 40);
    half->setScale(3);
    RefPtr<Sprite> broken = Sprite::create("broken.png");
    broken->setPosition(50, 10);
    ASSERT_NE(q->texture(), nullptr);
    // With prefetch a decode job hangs on the texture as soon as the sprite is made; without it
    // there is none. After the first draw both rounds look alike, with no job and a texture on the
    // GPU. The broken picture is in the frame so that a failing decode is compared too.
    EXPECT_EQ(q->texture()->decode != nullptr, ahead);
    frame({q.get(), half.get(), broken.get()});
    EXPECT_EQ(q->texture()->decode, nullptr) << "the first draw took the pixels";
    EXPECT_NE(q->texture()->glTexture, 0u);
    frames.push_back(pixels_);
  }
  r_->setPrefetch(true);
  EXPECT_EQ(frames[0], frames[1]);
}

// Pixels of two frames that should be the same picture: atlas coordinates may round a
// filtered texel one step the other way, nothing more.
int largestDifference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
  // 256 is more than two bytes can differ by, so frames of different sizes fail whatever tolerance
  // the caller allows.
  if (a.size() != b.size()) return 256;
  int most = 0;
  for (size_t i = 0; i < a.size(); ++i) most = std::max(most, std::abs(int(a[i]) - int(b[i])));
  return most;
}

// The pictures a scene built ahead would draw first go up between frames, before it shows,
// in its drawing order: its first draw finds them there and shows what pictures uploaded by
// that draw show. What that draw would leave out (off the screen, hidden, squashed flat,
// clear) is left for a later draw.
TEST_F(RenderTest, PicturesAScenePreparedAheadDrawsGoUpBetweenFramesAndDrawTheSame) {
  writePng(dir_ + "/blue.png", 4, 4, [](int, int) { return kBlue; });
  writePng(dir_ + "/red.png", 4, 4, [](int, int) { return kRed; });
  Director& d = Director::instance();
  // A running scene of its own is needed because uploads for a prepared scene happen while another
  // scene is being drawn. Stepping by 0 lets the Director take it up without moving time on.
  RefPtr<Scene> running = Scene::create();
  d.runScene(running.get());
  d.stepLogic(0);
  struct Case {
    const char* name;
    bool prefetch;
    double budgetMs;
    bool upAhead;
  };
  // An upload between frames needs both pixels decoded ahead and time to spend. The first case has
  // no decoded pixels, the second has them but a budget of 0, and the third has both. The first
  // frame drawn serves as the reference for the other two.
  const Case cases[] = {
      {"uploaded by its first draw", false, 1000, false},
      {"no upload budget", true, 0, false},
      {"uploaded ahead", true, 1000, true},
  };
  std::vector<std::vector<uint8_t>> frames;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TextureCache::instance().clear();
    r_->setPrefetch(c.prefetch);
    d.setUploadAheadBudget(c.budgetMs);
    RefPtr<Scene> next = Scene::create();
    auto add = [&](const char* file, Vec2 at, float scale) {
      RefPtr<Sprite> s = Sprite::create(file);
      s->setPosition(at);
      s->setScale(scale);
      next->addChild(s.get());
      // The local reference ends with this lambda; the plain pointer stays good because the scene
      // holds its child. The pointers must not be used once next has gone at the end of the round.
      return s.get();
    };
    Sprite* q = add("quad.png", {20, 12}, 4);
    q->setRotation(10);
    Sprite* g = add("green.png", {44, 44}, 3);
    Sprite* off = add("white.png", {200, 20}, 3);
    Sprite* flat = add("halfwhite.png", {30, 30}, 0);
    Sprite* clear = add("blue.png", {50, 20}, 2);
    clear->setOpacity(0);
    Sprite* hidden = add("red.png", {10, 50}, 2);
    hidden->setVisible(false);
    d.prepareScene(next.get());
    if (c.prefetch) {
      // Wait for the workers (they are not timed here, only waited for).
      auto decoded = [](Sprite* s) { return s->texture()->decode && s->texture()->decode->done(); };
      // Waits in steps of 1 ms and gives up after 10000 of them, so a worker that never finishes
      // fails the assertion below and does not hang the run.
      for (int i = 0; i < 10000 && !(decoded(q) && decoded(g)); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      ASSERT_TRUE(decoded(q) && decoded(g));
    }
    d.drawFrame();  // of the running scene, which shows none of them
    // For the two pictures that will be seen, a texture and no job means uploaded ahead, and a job
    // and no texture means decoded but not uploaded. Without prefetch there is neither. lastDrawn
    // stays 0, which tells an upload made ahead from one made by a draw.
    for (Sprite* s : {q, g}) {
      EXPECT_EQ(s->texture()->glTexture != 0, c.upAhead) << s->file();
      EXPECT_EQ(s->texture()->decode != nullptr, c.prefetch && !c.upAhead) << s->file();
      EXPECT_EQ(s->texture()->lastDrawn, 0u) << "nothing drew it";
    }
    for (Sprite* s : {off, flat, clear, hidden}) EXPECT_EQ(s->texture()->glTexture, 0u) << s->file();
    frame({next.get()});
    EXPECT_NE(q->texture()->glTexture, 0u);
    EXPECT_EQ(q->texture()->decode, nullptr);
    frames.push_back(pixels_);
  }
  r_->setPrefetch(true);
  for (size_t i = 1; i < frames.size(); ++i) EXPECT_LE(largestDifference(frames[0], frames[i]), 1) << cases[i].name;
}

TEST_F(RenderTest, PicturesOnAnAtlasPageBatchAndDrawAsTheirOwnTexturesDo) {
  // A tall picture (more than half a page) keeps a texture of its own.
  writePng(dir_ + "/tall.png", 2, 1100, [](int, int y) { return y < 550 ? kBlue : kRed; });
  std::vector<std::vector<uint8_t>> frames;
  for (bool atlas : {true, false}) {
    SCOPED_TRACE(atlas ? "atlas" : "a texture a picture");
    TextureCache::instance().clear();
    r_->setAtlas(atlas);
    RefPtr<Node> root = Node::create();
    // quad.png occurs twice, and the bar below uses it as well, so with a texture for each picture
    // there are four textures and four calls. On a page all six quads share one.
    const char* files[] = {"quad.png", "green.png", "halfwhite.png", "white.png", "quad.png"};
    for (int i = 0; i < 5; ++i) {
      RefPtr<Sprite> s = Sprite::create(files[i]);
      s->setAnchor({0, 0});
      s->setScale(3);
      s->setRotation(float(i * 20));
      s->setPosition(float(4 + i * 11), float(30 + (i % 2) * 12));
      root->addChild(s.get());
    }
    RefPtr<ProgressBar> bar = ProgressBar::create("quad.png");
    bar->setPosition(50, 10);
    bar->setScale(2);
    bar->setPercentage(60);
    root->addChild(bar.get());
    frame({root.get()});  // the first upload of each picture ends the batch before it
    frame({root.get()});
    // Without pages the two quad.png sprites still share a call: nothing drawn between them
    // overlaps the second.
    EXPECT_EQ(r_->drawCallsLastFrame(), atlas ? 1u : 4u) << "one page, one call";
    EXPECT_EQ(r_->atlasPages(), atlas ? 1u : 0u);
    frames.push_back(pixels_);
    RefPtr<Sprite> tall = Sprite::create("tall.png");
    tall->setAnchor({0, 0});
    // Squeezes 1100 rows into the 64 of the screen and widens 2 columns to 8 points. Point y 54
    // then lies in the upper 550 rows, which were written blue, and y 10 in the lower, red ones.
    tall->setScale(4, 64.f / 1100.f);
    frame({tall.get()});
    EXPECT_FALSE(tall->texture()->inAtlas);
    expectNear(at(2, 54), kBlue, 2, "the tall picture's top half");
    expectNear(at(2, 10), kRed, 2, "its bottom half");
  }
  r_->setAtlas(true);
  EXPECT_LE(largestDifference(frames[0], frames[1]), 1);
  TextureCache::instance().clear();
  EXPECT_EQ(r_->atlasPages(), 0u) << "a page goes with its last picture";
}

// Four pictures of 1000 x 1000 fill a page. One of them goes: with reuse a fifth takes its
// place and shows its own colour there; without, it needs a page of its own, which goes again
// with it. A page goes when its last picture does.
TEST_F(RenderTest, APicturesPlaceOnItsPageIsTakenAgainAndAPageGoesWithItsLastPicture) {
  constexpr int kSide = 1000;
  const RGBA colours[5] = {kRed, kGreen, kBlue, kWhite, RGBA{200, 100, 30, 255}};
  for (int i = 0; i < 5; ++i)
    writePng(dir_ + "/big" + std::to_string(i) + ".png", kSide, kSide, [c = colours[i]](int, int) { return c; });
  struct Case {
    bool reuse;
    size_t pagesWithTheFifth;
  };
  for (const Case& c : {Case{true, 1}, Case{false, 2}}) {
    SCOPED_TRACE(c.reuse ? "reused" : "not reused");
    TextureCache::instance().clear();
    // Each round starts from an empty cache, so no page is left over, and switches reuse before
    // the first picture goes up.
    r_->setAtlasReuse(c.reuse);
    std::vector<RefPtr<Sprite>> big;
    // At this scale a picture of 1000 x 1000 covers the screen exactly, so the middle pixel is
    // enough to tell whose colour was read from the page.
    auto show = [&](int i) {
      RefPtr<Sprite> s = Sprite::create("big" + std::to_string(i) + ".png");
      s->setAnchor({0, 0});
      s->setScale(float(kSize) / kSide);
      frame({s.get()});
      EXPECT_TRUE(s->texture()->inAtlas);
      expectNear(at(kSize / 2, kSize / 2), colours[i], 2, "picture " + std::to_string(i));
      return s;
    };
    for (int i = 0; i < 4; ++i) big.push_back(show(i));
    ASSERT_EQ(r_->atlasPages(), 1u) << "four fill one page";
    // A copy of the place, taken while the texture is still there. Resetting the sprite does not
    // free that place yet, because the cache holds the texture too; dropUnused lets it go.
    const Rect freedAt = big[1]->texture()->atlasUV;
    big[1].reset();
    TextureCache::instance().dropUnused();
    EXPECT_EQ(r_->atlasPages(), 1u);
    big[1] = show(4);
    EXPECT_EQ(r_->atlasPages(), c.pagesWithTheFifth);
    if (c.reuse) {
      EXPECT_EQ(big[1]->texture()->atlasUV.origin.x, freedAt.origin.x) << "where the one that went lay";
      EXPECT_EQ(big[1]->texture()->atlasUV.origin.y, freedAt.origin.y);
    }
    // The three that stayed are drawn again after the fifth was uploaded. Had it been written over
    // a neighbour's part of the page, one of them would now show the wrong colour.
    for (int i : {0, 2, 3}) {
      frame({big[size_t(i)].get()});
      expectNear(at(kSize / 2, kSize / 2), colours[i], 2, "picture " + std::to_string(i) + " as it was");
    }
    // With reuse, the page still holds the other three and stays. Without it, the fifth was alone
    // on the second page, which goes. Both ways one page is left, and it goes when the last three
    // are dropped.
    big[1].reset();
    TextureCache::instance().dropUnused();
    EXPECT_EQ(r_->atlasPages(), 1u) << "the fifth's page, if it had one, went with it";
    big.clear();
    TextureCache::instance().dropUnused();
    EXPECT_EQ(r_->atlasPages(), 0u);
  }
  r_->setAtlasReuse(true);
}

// Whether a picture's upload must make a page is known before it goes: the first needs one,
// until a page is made ahead; one that fits a page in use does not; a fifth of 1000 x 1000
// beside four does. A page emptied by its last picture is kept for the next that needs one,
// and what the old pictures left on it never shows: the new one draws its own colour to its
// edges.
TEST_F(RenderTest, APageMadeAheadOrEmptiedIsTakenByTheNextPictureThatNeedsOne) {
  constexpr int kSide = 1000;
  const RGBA colours[5] = {kRed, kGreen, kBlue, kWhite, RGBA{200, 100, 30, 255}};
  for (int i = 0; i < 5; ++i)
    writePng(dir_ + "/spare" + std::to_string(i) + ".png", kSide, kSide, [c = colours[i]](int, int) { return c; });
  auto decoded = [](int i) {
    RefPtr<Texture> t = TextureCache::instance().load("spare" + std::to_string(i) + ".png");
    EXPECT_NE(t->decode, nullptr) << "decoded ahead";
    if (t->decode) {
      // If no worker has taken the job it runs right here; if one has, the loop below waits for
      // it. Either way the decode is finished before the renderer is asked whether the upload
      // needs a page.
      t->decode->runIfQueued();
      while (!t->decode->done()) std::this_thread::yield();
    }
    return t;
  };
  std::vector<RefPtr<Sprite>> shown;
  auto show = [&](int i) {
    RefPtr<Sprite> s = Sprite::create("spare" + std::to_string(i) + ".png");
    s->setAnchor({0, 0});
    s->setScale(float(kSize) / kSide);
    frame({s.get()});
    EXPECT_TRUE(s->texture()->inAtlas);
    // The corners are probed as well as the middle, because that is where the leftovers of a
    // page's earlier pictures would be filtered in.
    for (auto [x, y] : std::initializer_list<std::pair<int, int>>{{kSize / 2, kSize / 2}, {0, 0}, {kSize - 1, kSize - 1}, {0, kSize - 1}})
      expectNear(at(x, y), colours[i], 2, "picture " + std::to_string(i) + " at " + std::to_string(x) + "," + std::to_string(y));
    shown.push_back(s);
  };
  RefPtr<Texture> first = decoded(0);
  // Asking changes nothing, so the same picture can be asked about twice: it needs a page at
  // first, and no longer does once a spare is there. Showing it uses up the spare, which then
  // counts as a page in use.
  EXPECT_TRUE(r_->uploadMakesPage(first.get()));
  r_->makeSparePage();
  EXPECT_TRUE(r_->hasSparePage());
  EXPECT_FALSE(r_->uploadMakesPage(first.get())) << "the page made ahead takes it";
  show(0);
  EXPECT_FALSE(r_->hasSparePage());
  EXPECT_EQ(r_->atlasPages(), 1u);
  for (int i = 1; i < 4; ++i) {
    EXPECT_FALSE(r_->uploadMakesPage(decoded(i).get())) << "picture " << i << " fits the page in use";
    show(i);
  }
  EXPECT_EQ(r_->atlasPages(), 1u);
  EXPECT_TRUE(r_->uploadMakesPage(decoded(4).get())) << "a fifth needs a page of its own";
  // This reference keeps picture 0's texture alive even without its sprite. It has to go together
  // with the sprites, or the page would not become empty and be kept as the spare.
  first.reset();
  shown.clear();
  TextureCache::instance().dropUnused();
  // A page held as a spare is not counted among the pages in use. Picture 4, which needed a page
  // of its own a moment ago, can therefore go up without making one.
  EXPECT_EQ(r_->atlasPages(), 0u);
  EXPECT_TRUE(r_->hasSparePage()) << "the emptied page is kept";
  EXPECT_FALSE(r_->uploadMakesPage(decoded(4).get()));
  show(4);
  EXPECT_FALSE(r_->hasSparePage());
  EXPECT_EQ(r_->atlasPages(), 1u);
}

// A picture that went and comes back while its place is free lies where it lay, so it is drawn
// to the texel as before; a new picture meanwhile goes on the skyline, not into that place.
TEST_F(RenderTest, APictureComingBackLiesWhereItLay) {
  for (const char* f : {"back0.png", "back1.png", "back2.png"}) writePng(dir_ + "/" + f, 8, 8, [](int, int) { return kGreen; });
  TextureCache::instance().clear();
  auto show = [&](const char* file) {
    RefPtr<Sprite> s = Sprite::create(file);
    s->setAnchor({0, 0});
    s->setScale(4);
    frame({s.get()});
    EXPECT_TRUE(s->texture()->inAtlas);
    expectNear(at(16, 16), kGreen, 2, file);
    return s;
  };
  // b stays up for the whole test and keeps the page in use when a goes. Without it the page would
  // empty, and the place would no longer be one that was freed on a page still in use.
  RefPtr<Sprite> a = show("back0.png"), b = show("back1.png");
  const Rect was = a->texture()->atlasUV;
  a.reset();
  TextureCache::instance().dropUnused();
  RefPtr<Sprite> c = show("back2.png");
  EXPECT_FALSE(c->texture()->atlasUV.origin.x == was.origin.x && c->texture()->atlasUV.origin.y == was.origin.y)
      << "a new picture does not take the place while the skyline has room";
  // The file is loaded afresh, as its texture was dropped from the cache. Both coordinates are
  // compared, since a place in the same row or column alone would still move the texels.
  a = show("back0.png");
  EXPECT_EQ(a->texture()->atlasUV.origin.x, was.origin.x);
  EXPECT_EQ(a->texture()->atlasUV.origin.y, was.origin.y);
  EXPECT_EQ(r_->atlasPages(), 1u);
  a.reset();
  b.reset();
  c.reset();
  TextureCache::instance().clear();
}

TEST_F(RenderTest, PicturesOfEverySizeShareFewPagesWithoutOverlapAndDrawTheirOwnColours) {
  // Wide and tall, large and small, in an order that leaves room beside the large ones; the
  // last is taller than half a page and keeps a texture of its own.
  std::vector<std::pair<int, int>> sizes = {{1000, 600}, {1100, 2}, {600, 1000}, {300, 20}, {300, 20}};
  // Forty small pictures with sides from 24 to 63. Multiplying by 13 and by 7 before taking the
  // remainder mixes the widths and heights, so the packer meets shapes that do not line up in
  // rows.
  for (int i = 0; i < 40; ++i) sizes.push_back({24 + (i * 13) % 40, 24 + (i * 7) % 40});
  sizes.push_back({2, 1100});
  std::vector<RefPtr<Sprite>> sprites;
  for (size_t i = 0; i < sizes.size(); ++i) {
    // The colour follows from the index alone, so the loop that draws can work it out again. For i
    // = 3 it is 40 + 111 = 151 red, 255 - 159 = 96 green and 273 - 256 = 17 blue. Pictures that
    // lie side by side on the page thus differ clearly.
    const RGBA c{int(40 + i * 37 % 200), int(255 - i * 53 % 200), int(i * 91 % 256), 255};
    const std::string name = "packed" + std::to_string(i) + ".png";
    writePng(dir_ + "/" + name, sizes[i].first, sizes[i].second, [c](int, int) { return c; });
    RefPtr<Sprite> s = Sprite::create(name);
    s->setAnchor({0, 0});
    // Each picture is stretched to the whole screen, whatever its shape, so the probes in the
    // screen's corners read the texels at the picture's own edges.
    s->setScale(float(kSize) / float(sizes[i].first), float(kSize) / float(sizes[i].second));
    sprites.push_back(s);
  }
  for (size_t i = 0; i < sprites.size(); ++i) {
    frame({sprites[i].get()});
    const RGBA c{int(40 + i * 37 % 200), int(255 - i * 53 % 200), int(i * 91 % 256), 255};
    // Its edges too: a neighbour on the page would show there first.
    for (Vec2 p : {Vec2(32, 32), Vec2(0, 0), Vec2(kSize - 1, kSize - 1), Vec2(0, kSize - 1)})
      expectNear(at(int(p.x), int(p.y)), c, 2, "picture " + std::to_string(i) + " at " + std::to_string(int(p.x)) + "," +
                                                    std::to_string(int(p.y)));
  }
  EXPECT_EQ(r_->atlasPages(), 1u) << "the small ones fill in beside the large ones";
  // Both loops stop before the last entry, the tall picture, which has no place on the page. With
  // a single page the coordinates can be compared directly. Two places are apart if one ends
  // before the other begins on either axis; sharing an edge is allowed.
  for (size_t i = 0; i + 1 < sprites.size(); ++i) {
    const Texture* a = sprites[i]->texture();
    ASSERT_TRUE(a->inAtlas) << i;
    for (size_t j = i + 1; j + 1 < sprites.size(); ++j) {
      const Rect& p = a->atlasUV;
      const Rect& q = sprites[j]->texture()->atlasUV;
      EXPECT_TRUE(p.maxX() <= q.minX() || q.maxX() <= p.minX() || p.maxY() <= q.minY() || q.maxY() <= p.minY())
          << "pictures " << i << " and " << j << " overlap";
    }
  }
  EXPECT_FALSE(sprites.back()->texture()->inAtlas);
}

TEST_F(RenderTest, ClearBordersOfPicturesAreNotDrawnAndThePictureIsTheSame) {
  // Opaque top rows over clear ones; a picture clear all over.
  writePng(dir_ + "/tophalf.png", 8, 16, [](int x, int y) { return y < 6 ? (x < 4 ? kRed : kWhite) : RGBA{0, 0, 0, 0}; });
  writePng(dir_ + "/clear.png", 8, 8, [](int, int) { return RGBA{0, 0, 0, 0}; });
  struct Case {
    const char* name;
    float rotation;
    bool flipX, flipY;
    float percent;  // < 100: a progress bar over the picture
    bool cut;
  };
  // The cases flagged true must draw less than the whole quad; the turned ones must draw exactly
  // as much as without the saving. In either case the pixels have to come out the same.
  const std::vector<Case> cases = {
      {"upright", 0, false, false, 100, true},         {"flipped", 0, false, true, 100, true},
      {"flipped both ways", 0, true, true, 100, true}, {"a bar at 70 percent", 0, false, false, 70, true},
      // Turned quads are drawn whole: their cut sides could not keep their pixels exactly.
      {"turned", 30, false, false, 100, false},        {"turned and flipped", 200, false, true, 100, false},
  };
  for (const Case& c : cases) {
    RefPtr<Sprite> below = Sprite::create("green.png");
    below->setAnchor({0, 0});
    below->setScale(16);
    RefPtr<Node> top;
    // Anything below 100 percent builds a bar that grows from the left. Its quad is already cut in
    // width by the percentage, so the clear rows have to be cut from a quad that no longer spans
    // the whole picture.
    if (c.percent < 100) {
      RefPtr<ProgressBar> bar = ProgressBar::create("tophalf.png");
      bar->setType(ProgressType::Bar);
      bar->setMidpoint({0, 0.5f});
      bar->setBarChangeRate({1, 0});
      bar->setPercentage(c.percent);
      top = bar;
    } else {
      RefPtr<Sprite> sp = Sprite::create("tophalf.png");
      sp->setFlipX(c.flipX);
      sp->setFlipY(c.flipY);
      top = sp;
    }
    top->setPosition(32, 32);
    top->setScale(3);
    top->setRotation(c.rotation);
    frame({below.get(), top.get()});
    const std::vector<uint8_t> trimmed = pixels_;
    // Has to be read now: the figure belongs to the last frame drawn, and the next one is the
    // comparison without savings.
    const float drawn = r_->overdrawLastFrame();
    r_->setCulling(false);
    frame({below.get(), top.get()});
    r_->setCulling(true);
    EXPECT_EQ(pixels_, trimmed) << c.name;
    if (c.cut) EXPECT_LT(drawn, r_->overdrawLastFrame()) << c.name << ": less is drawn";
    else EXPECT_EQ(drawn, r_->overdrawLastFrame()) << c.name;
  }
  Texture* t = TextureCache::instance().load("tophalf.png");
  ASSERT_NE(t, nullptr);
  // Texture rows count from the top here. Rows 0 to 5 have colour, and two more are kept because
  // filtering can carry colour past the edge: 8 of 16 rows, or 0.5. The coloured rows run from
  // side to side, so the width is not cut.
  EXPECT_FLOAT_EQ(t->content.maxY(), 8.f / 16) << "six rows and two of reach";
  EXPECT_FLOAT_EQ(t->content.size.width, 1.f);

  RefPtr<Sprite> clear = Sprite::create("clear.png");
  clear->setPosition(20, 20);
  frame({clear.get()});
  // The first frame uploads the picture; the one whose counters are checked is the second, when it
  // is known that the picture has nothing to show.
  frame({clear.get()});
  EXPECT_EQ(r_->culledLastFrame(), 1u) << "a picture clear all over draws nothing";
  EXPECT_EQ(r_->overdrawLastFrame(), 0.f);
}

TEST_F(RenderTest, QuadsHiddenBehindOpaqueOnesAreNotDrawnAndThePictureIsTheSame) {
  // An opaque block, and a floor: its bottom half opaque, its top half clear.
  writePng(dir_ + "/block.png", 128, 128, [](int, int) { return kRed; });
  writePng(dir_ + "/floor.png", 128, 128, [](int, int y) { return y >= 64 ? kBlue : RGBA{0, 0, 0, 0}; });
  struct Layer {
    const char* file;
    Vec2 at, scale;
    float rotation = 0;
    int opacity = 255;
    bool additive = false;
  };
  struct Case {
    const char* name;
    std::vector<Layer> layers;  // back to front
    unsigned hidden;
    bool less;  // less is drawn than in order
  };
  const Vec2 quarter{0.25f, 0.25f};
  // The block at a quarter is 32 points wide, and the floor at a half fills the screen, with its
  // opaque part up to 31.5. In the floor-and-block case the white covers y 16..48: the floor hides
  // it up to 31.5 and the block, from y 30 to 62, hides the rest. In the partly covered case the
  // green covers y 24..40, so its upper half still shows.
  const std::vector<Case> cases = {
      {"under an opaque picture", {{"green.png", {20, 20}, {2, 2}}, {"block.png", {32, 32}, quarter}}, 1, true},
      {"under a picture's opaque half", {{"green.png", {20, 10}, {2, 2}}, {"floor.png", {32, 32}, {0.5f, 0.5f}}}, 1, true},
      {"partly under it: cut, not hidden", {{"green.png", {20, 32}, {4, 4}}, {"floor.png", {32, 32}, {0.5f, 0.5f}}}, 0, true},
      {"under two side by side",
       {{"white.png", {32, 48}, {10, 2}}, {"block.png", {16, 48}, quarter}, {"block.png", {48, 48}, quarter}}, 1, true},
      {"under a floor and a block on it",
       {{"white.png", {32, 32}, {4, 8}}, {"floor.png", {32, 32}, {0.5f, 0.5f}}, {"block.png", {32, 46}, quarter}}, 1, true},
      {"under a turned one", {{"green.png", {32, 32}, {2, 2}}, {"block.png", {32, 32}, quarter, 10}}, 0, false},
      {"under one at partial opacity", {{"green.png", {32, 32}, {2, 2}}, {"block.png", {32, 32}, quarter, 0, 200}}, 0, false},
      {"under an additive one", {{"green.png", {32, 32}, {2, 2}}, {"block.png", {32, 32}, quarter, 0, 255, true}}, 0, false},
  };
  for (const Case& c : cases) {
    RefPtr<Node> root = Node::create();
    for (const Layer& l : c.layers) {
      RefPtr<Sprite> s = Sprite::create(l.file);
      s->setPosition(l.at);
      s->setScale(l.scale.x, l.scale.y);
      s->setRotation(l.rotation);
      s->setOpacity(l.opacity);
      if (l.additive) s->setBlendFunc(BlendFunc::additive());
      root->addChild(s.get());
    }
    frame({root.get()});  // uploads
    // Measured on the second frame, once the textures are up. The pixels, the count and the
    // overdraw are saved before the frame without culling replaces them.
    frame({root.get()});
    const std::vector<uint8_t> hidden = pixels_;
    const unsigned culled = r_->culledLastFrame();
    const float drawn = r_->overdrawLastFrame();
    r_->setCulling(false);
    frame({root.get()});
    r_->setCulling(true);
    EXPECT_EQ(pixels_, hidden) << c.name;
    // The number of quads left out altogether. A quad that was cut to the part still seen does not
    // count here; it shows in the overdraw alone.
    EXPECT_EQ(culled, c.hidden) << c.name;
    if (c.less) EXPECT_LT(drawn, r_->overdrawLastFrame()) << c.name;
    else EXPECT_EQ(drawn, r_->overdrawLastFrame()) << c.name;
  }
  Texture* floor = TextureCache::instance().load("floor.png");
  ASSERT_NE(floor, nullptr);
  // Row 64 is the first opaque one, but filtering between it and the clear row 63 gives a mix. The
  // part counted as solid therefore starts a row later, at 65 of 128.
  EXPECT_FLOAT_EQ(floor->solid.minY(), 65.f / 128) << "the opaque half less the texel filtering reaches across";
  EXPECT_FLOAT_EQ(floor->solid.maxY(), 1.f) << "nothing off the picture's own edge";
  EXPECT_FLOAT_EQ(floor->solid.size.width, 1.f);
}

TEST_F(RenderTest, QuadsWithoutAPlaceOrAWidthOfPictureDrawWhatTheyCoverAndTheFrameGoesOn) {
  writePng(dir_ + "/block.png", 128, 128, [](int, int) { return kRed; });
  RefPtr<Sprite> below = Sprite::create("green.png");
  below->setAnchor({0, 0});
  below->setScale(16);
  Texture* block = TextureCache::instance().load("block.png");
  ASSERT_NE(block, nullptr);
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // Moves the quads to (8, 8), so the column covers 8..24 both ways. This name hides the fixture's
  // at(), which is why the probes below are written this->at.
  Affine at{};
  at.tx = 8;
  at.ty = 8;
  // One column of the picture stretched over 16 points, and a quad at no place at all.
  const Quad column = makeQuad(at, 16, 16, {255, 255, 255}, 255, false, false, Rect(0.5f, 0, 0, 1));
  Quad lost = makeQuad(at, 16, 16, {255, 255, 255}, 255, false, false);
  // Comparisons with NaN are false, so a test for being outside the screen does not catch this
  // quad. It is submitted before the column on purpose: whatever it upset in the bookkeeping of
  // the frame would show in the quad after it.
  for (Vertex& v : lost.v) v.x = nan;
  std::vector<std::vector<uint8_t>> frames;
  for (bool culling : {true, false}) {
    r_->setCulling(culling);
    for (int i = 0; i < 2; ++i) {
      r_->beginFrame();
      below->visit(*r_, Affine{}, 255);
      r_->submit(block, lost, BlendFunc::premultiplied());
      r_->submit(block, column, BlendFunc::premultiplied());
      r_->endFrame();
    }
    int w = 0, h = 0;
    pixels_ = r_->readFrame(w, h);
    frames.push_back(pixels_);
    expectNear(this->at(12, 12), kRed, 2, "the column stretched");
    expectNear(this->at(40, 40), kGreen, 2, "beside it");
  }
  r_->setCulling(true);
  EXPECT_EQ(frames[0], frames[1]);
}

TEST_F(RenderTest, OpaquePicturesDrawTheSameWithoutBlending) {
  // Taller than half a page: textures of their own. A background on a page, drawn over a
  // quarter of the screen or more, and a small opaque picture there that stays in its page's
  // batch, blended.
  writePng(dir_ + "/big_opaque.png", 4, 1100, [](int, int) { return kWhite; });
  writePng(dir_ + "/big_half.png", 4, 1100, [](int, int) { return RGBA{255, 255, 255, 128}; });
  writePng(dir_ + "/background.png", 400, 300, [](int, int) { return kWhite; });
  writePng(dir_ + "/small_opaque.png", 40, 16, [](int, int) { return kWhite; });
  // The over-green colours at half strength: white adds 128 to each channel and green keeps 127,
  // which makes (128, 255, 128). An unblended draw there would give plain white, so those cases
  // catch an opaque picture that is wrongly drawn without blending.
  const std::vector<ColourCase> cases = {
      {"opaque", "big_opaque.png", {255, 255, 255}, 255, true, kWhite},
      {"opaque and tinted", "big_opaque.png", {255, 0, 0}, 255, true, kRed},
      {"opaque at half opacity blends", "big_opaque.png", {255, 255, 255}, 128, true, {128, 255, 128, 255}},
      {"half-transparent picture blends", "big_half.png", {255, 255, 255}, 255, true, {128, 255, 128, 255}},
      {"opaque background on a page", "background.png", {0, 0, 255}, 255, true, kBlue},
      {"background on a page at half opacity", "background.png", {255, 255, 255}, 128, true, {128, 255, 128, 255}},
      {"small opaque picture on a page", "small_opaque.png", {255, 255, 255}, 255, true, kWhite},
  };
  for (const ColourCase& c : cases) {
    RefPtr<Sprite> below = Sprite::create("green.png");
    below->setAnchor({0, 0});
    below->setScale(16);
    RefPtr<Sprite> s = Sprite::create(c.file);
    s->setAnchor({0, 0});
    // Brings pictures of very different sizes to the same 40 x 16 points at (8, 8), so the one
    // probe at (20, 12) lies inside each of them.
    s->setScale(40.f / s->contentSize().width, 16.f / s->contentSize().height);
    s->setPosition(8, 8);
    s->setColor(c.tint);
    s->setOpacity(c.opacity);
    frame({below.get(), s.get()});
    expectNear(at(20, 12), c.want, 3, c.name);
    const std::string f = c.file;
    // Opaque describes the picture's own pixels, so it stays true for a sprite drawn at half
    // opacity. The renderer has to look at the sprite's opacity as well before it leaves blending
    // out.
    EXPECT_EQ(s->texture()->opaque, f != "big_half.png") << c.name;
    EXPECT_EQ(s->texture()->inAtlas, f != "big_opaque.png" && f != "big_half.png") << c.name;
  }
  // Drawn unblended, the background on a page batches apart from the small picture beside it;
  // small, it stays in the page's one batch.
  RefPtr<Sprite> small = Sprite::create("small_opaque.png");
  small->setPosition(56, 56);
  // A background of 40 x 40 is 1600 of 4096 points, over a quarter of the screen, and is drawn
  // unblended in a call of its own. One of 20 x 20 is about a tenth and stays in the batch with
  // the small picture.
  for (float side : {40.f, 20.f}) {
    RefPtr<Sprite> bg = Sprite::create("background.png");
    bg->setAnchor({0, 0});
    bg->setScale(side / 400.f, side / 300.f);
    frame({bg.get(), small.get()});
    EXPECT_EQ(r_->drawCallsLastFrame(), side == 40.f ? 2u : 1u) << side;
  }
  // Blending is back on for the sprites after an opaque one.
  RefPtr<Sprite> opaque = Sprite::create("big_opaque.png");
  opaque->setAnchor({0, 0});
  opaque->setScale(16, 64.f / 1100.f);
  RefPtr<Sprite> half = Sprite::create("halfwhite.png");
  half->setAnchor({0, 0});
  half->setScale(4);
  // Tinted black, the half-clear picture takes light away: the white below keeps 255 - 128 = 127.
  // With blending still off, the result would not be grey.
  half->setColor({0, 0, 0});
  frame({opaque.get(), half.get()});
  expectNear(at(8, 8), {127, 127, 127, 255}, 3, "half black over the opaque white");
}

TEST_F(RenderTest, QuadsSquashedFlatAreNotDrawnNorTheirPicturesUploaded) {
  RefPtr<Sprite> below = Sprite::create("green.png");
  below->setAnchor({0, 0});
  below->setScale(16);
  RefPtr<Sprite> board = Sprite::create("white.png");
  board->setPosition(32, 32);
  board->setScale(0);
  RefPtr<Sprite> inside = Sprite::create("quad.png");
  // The child has a scale of its own but is drawn through its parent's, which is 0, so it is flat
  // as well and counts as the second of the three quads left out.
  board->addChild(inside.get());
  RefPtr<Sprite> flat = Sprite::create("halfwhite.png");
  flat->setPosition(20, 20);
  flat->setScale(0, 5);
  frame({below.get(), board.get(), flat.get()});
  EXPECT_EQ(r_->culledLastFrame(), 3u) << "the board, what it holds, and the one flat in x";
  for (Sprite* s : {board.get(), inside.get(), flat.get()}) EXPECT_EQ(s->texture()->glTexture, 0u) << s->file();
  expectNear(at(32, 32), kGreen, 2, "nothing drawn over the green");
  // The sprites are the same as before. Having been skipped while flat must not mark their
  // pictures as failed, so the first frame in which the board has an area uploads it.
  board->setScale(2);
  frame({below.get(), board.get(), flat.get()});
  EXPECT_NE(board->texture()->glTexture, 0u) << "drawn once it opens";
  expectNear(at(32, 32), kWhite, 2, "the board open");
}

TEST_F(RenderTest, MissingAndBrokenImagesDrawNothingAndDoNotStopTheFrame) {
  RefPtr<Sprite> missing = Sprite::create("no_such_picture.png");
  RefPtr<Sprite> broken = Sprite::create("broken.png");
  RefPtr<Sprite> fine = Sprite::create("white.png");
  // The broken picture and the good one stand at 20 and 40, so each probe reads the spot of one
  // picture. The good one comes last, to show that drawing goes on after two that cannot be
  // loaded.
  for (Sprite* s : {missing.get(), broken.get(), fine.get()}) {
    s->setAnchor({0, 0});
    s->setScale(4);
  }
  broken->setPosition(20, 0);
  fine->setPosition(40, 0);
  frame({missing.get(), broken.get(), fine.get()});
  expectNear(at(2, 2), kBlack, 0, "missing picture");
  expectNear(at(22, 2), kBlack, 0, "broken picture");
  expectNear(at(42, 2), kWhite, 0, "the picture after them");
}

TEST_F(RenderTest, EraseBlendClearsTheCanvasOnlyWhereTheStampIsOpaque) {
  RefPtr<RenderTexture> rt = RenderTexture::create(32, 32);
  ASSERT_NE(rt->texture(), nullptr);
  rt->beginWithClear(1, 1, 1, 1);
  rt->end();
  RefPtr<Sprite> stamp = Sprite::create("stamp.png");
  // These factors drop the stamp's own colour and multiply the canvas by one minus the stamp's
  // alpha: an alpha of 255 leaves nothing there and an alpha of 0 leaves the canvas untouched.
  stamp->setBlendFunc({0 /* GL_ZERO */, 0x303 /* GL_ONE_MINUS_SRC_ALPHA */});
  stamp->setAnchor({0, 0});
  stamp->setScale(2);  // 16 x 16: opaque x 8..16, transparent x 16..24
  stamp->setPosition(8, 8);
  // begin() and not beginWithClear(): the stamp has to meet the white laid down above, which a
  // clear would wipe out.
  rt->begin();
  rt->drawNode(stamp.get());
  rt->end();
  std::vector<uint8_t> px = rt->readPixels();
  ASSERT_EQ(px.size(), size_t(32 * 32 * 4));
  // Rows read from a canvas start at the top, so canvas point (12, 16) is row 31 - 16 = 15. Byte 3
  // of a pixel is its alpha.
  auto alphaAt = [&](int x, int y) { return int(px[(size_t(31 - y) * 32 + size_t(x)) * 4 + 3]); };
  auto redAt = [&](int x, int y) { return int(px[(size_t(31 - y) * 32 + size_t(x)) * 4 + 0]); };
  EXPECT_EQ(alphaAt(12, 16), 0) << "under the opaque half of the stamp";
  EXPECT_EQ(alphaAt(9, 9), 0);
  EXPECT_EQ(alphaAt(20, 16), 255) << "under the transparent half";
  EXPECT_EQ(redAt(20, 16), 255);
  EXPECT_EQ(alphaAt(4, 4), 255) << "outside the stamp";
  EXPECT_EQ(alphaAt(28, 28), 255);
  EXPECT_EQ(alphaAt(12, 26), 255) << "above the stamp";
}

TEST_F(RenderTest, SavedPngReadsBackWithTheSamePixelsAndAlpha) {
  RefPtr<RenderTexture> rt = RenderTexture::create(16, 8);
  rt->beginWithClear(0, 0, 0, 0);
  RefPtr<Sprite> opaque = Sprite::create("quad.png");
  opaque->setAnchor({0, 0});
  RefPtr<Sprite> soft = Sprite::create("white.png");
  soft->setAnchor({0, 0});
  soft->setPosition(8, 0);
  soft->setColor({255, 0, 0});
  soft->setOpacity(128);
  rt->drawNode(opaque.get());
  rt->drawNode(soft.get());
  rt->end();
  std::vector<uint8_t> px = rt->readPixels();
  ASSERT_EQ(px.size(), size_t(16 * 8 * 4));
  ASSERT_TRUE(rt->saveToFile("canvas.png"));
  std::string path = dir_ + "/canvas.png";
  SDL_Surface* raw = IMG_Load(path.c_str());
  ASSERT_NE(raw, nullptr) << path;
  // The loader picks a surface format to suit the file. Converting to RGBA32 puts the bytes in the
  // order readPixels uses, so that the two can be compared directly.
  SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(raw);
  ASSERT_EQ(s->w, 16);
  ASSERT_EQ(s->h, 8);
  std::vector<uint8_t> file(size_t(16 * 8 * 4));
  // A row is 16 pixels of 4 bytes, so 64. The rows are copied one at a time because the surface
  // may pad them.
  for (int y = 0; y < 8; ++y)
    std::memcpy(file.data() + y * 64, static_cast<uint8_t*>(s->pixels) + y * s->pitch, 64);
  SDL_FreeSurface(s);
  EXPECT_EQ(file, px);
  // And the content is what was drawn: the quadrants upright, the soft red square, clear elsewhere.
  auto px4 = [&](int x, int yFromTop) {
    const uint8_t* p = file.data() + (size_t(yFromTop) * 16 + size_t(x)) * 4;
    return RGBA{p[0], p[1], p[2], p[3]};
  };
  // The canvas is 8 rows high and the pictures fill the lower 4, so counted from the top they are
  // rows 4 to 7. Row 5 is still in the upper half of the quadrant picture, and row 7 is its bottom
  // row.
  expectNear(px4(1, 5), kRed, 0, "top-left of the quadrants");
  expectNear(px4(6, 7), kWhite, 0, "bottom-right of the quadrants");
  // The file holds plain colour beside its alpha: the red is the full 255 at alpha 128, and not
  // the 128 it would be had it been multiplied by the alpha.
  expectNear(px4(10, 5), RGBA{255, 0, 0, 128}, 2, "half-transparent red");
  expectNear(px4(14, 1), RGBA{0, 0, 0, 0}, 0, "untouched and clear");
}

TEST_F(RenderTest, RenderTextureSpriteShowsTheCanvasUpright) {
  RefPtr<RenderTexture> rt = RenderTexture::create(32, 16);
  RefPtr<Sprite> q = Sprite::create("quad.png");
  q->setAnchor({0, 0});
  q->setScale(4);
  rt->beginWithClear(0, 0, 0, 1);
  rt->drawNode(q.get());
  rt->end();
  ASSERT_NE(rt->sprite(), nullptr);
  RefPtr<Sprite> shown = rt->sprite();
  // The canvas now covers x 16..48 and y 16..32 of the screen. GL stores the bottom row of a
  // target first, the reverse of a decoded picture, so a missing flip would put blue where red is
  // expected.
  shown->setAnchor({0, 0});
  shown->setPosition(16, 16);
  frame({shown.get()});
  expectNear(at(24, 28), kRed, 2, "red stays top-left");
  expectNear(at(40, 28), kGreen, 2, "green stays top-right");
  expectNear(at(24, 20), kBlue, 2, "blue stays bottom-left");
  expectNear(at(40, 20), kWhite, 2, "white stays bottom-right");
}

TEST_F(RenderTest, TextFallsBackToDejaVuAndGrowsWithItsOutline) {
  if (!std::filesystem::exists("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"))
    GTEST_SKIP() << "no DejaVu Sans on this machine";
  RefPtr<Texture> plain = r_->makeText("Paw", "NoSuchFont.otf", 24, {0, 0, 0}, 0);
  ASSERT_TRUE(plain);
  EXPECT_GT(plain->width, 0);
  EXPECT_GT(plain->height, 0);
  RefPtr<Texture> outlined = r_->makeText("Paw", "NoSuchFont.otf", 24, {0, 0, 0}, 2);
  // An outline of 2 adds 2 pixels on each side, hence 4 to the width and 4 to the height.
  EXPECT_EQ(outlined->width, plain->width + 4);
  EXPECT_EQ(outlined->height, plain->height + 4);
  // The outline is in its own colour behind white glyphs: black and white pixels both occur.
  bool white = false, dark = false;
  // Only pixels of full alpha count, since the softened edges of the glyphs hold in-between values
  // that prove nothing.
  for (size_t i = 0; i + 3 < outlined->pixels.size(); i += 4) {
    if (outlined->pixels[i + 3] == 255 && outlined->pixels[i] == 255) white = true;
    if (outlined->pixels[i + 3] == 255 && outlined->pixels[i] == 0) dark = true;
  }
  EXPECT_TRUE(white);
  EXPECT_TRUE(dark);
  RefPtr<Texture> empty = r_->makeText("", "NoSuchFont.otf", 24, {0, 0, 0}, 0);
  // An empty text still gives a texture object, just one without width, so callers can read its
  // size without a special case.
  EXPECT_EQ(empty->width, 0);
}

TEST_F(RenderTest, FadeTransitionGoesThroughBlack) {
  RefPtr<Scene> out = Scene::create();
  RefPtr<Scene> in = Scene::create();
  RefPtr<Sprite> w = Sprite::create("white.png");
  w->setAnchor({0, 0});
  w->setScale(16);
  out->addChild(w.get());
  RefPtr<Sprite> g = Sprite::create("green.png");
  g->setAnchor({0, 0});
  g->setScale(16);
  in->addChild(g.get());
  // The state is filled in by hand and handed straight to drawTransition. The Director's clock
  // plays no part, and each moment can be drawn exactly.
  TransitionState t;
  t.active = true;
  t.transition = Transition::fade(1);
  t.outgoing = out.get();
  t.incoming = in.get();
  struct Step {
    float elapsed;
    RGBA want;
  };
  // The fade spends its first half darkening the old scene and its second half lighting the new
  // one. At 0.25 the white is halfway down, at 128; at 0.5 nothing is left of either; and at 0.75
  // the green is halfway up.
  for (Step s : {Step{0, kWhite}, Step{0.25f, {128, 128, 128, 255}}, Step{0.5f, kBlack},
                 Step{0.75f, {0, 128, 0, 255}}, Step{1, kGreen}}) {
    t.elapsed = s.elapsed;
    r_->beginFrame();
    drawTransition(*r_, t, {float(kSize), float(kSize)});
    r_->endFrame();
    int fw = 0, fh = 0;
    pixels_ = r_->readFrame(fw, fh);
    expectNear(at(32, 32), s.want, 3, "fade at " + std::to_string(s.elapsed));
  }
}

TEST_F(RenderTest, FadeTilesUncoverTheIncomingSceneFromTheirCorner) {
  RefPtr<Scene> out = Scene::create();
  RefPtr<Scene> in = Scene::create();
  RefPtr<Sprite> w = Sprite::create("white.png");
  w->setAnchor({0, 0});
  w->setScale(16);
  out->addChild(w.get());
  RefPtr<Sprite> g = Sprite::create("green.png");
  g->setAnchor({0, 0});
  g->setScale(16);
  in->addChild(g.get());
  for (bool fromBottomLeft : {true, false}) {
    TransitionState t;
    t.active = true;
    t.transition = fromBottomLeft ? Transition::fadeTilesBottomLeft(1) : Transition::fadeTilesTopRight(1);
    t.outgoing = out.get();
    t.incoming = in.get();
    // Halfway through, the tiles at the starting corner are done and those at the far one have not
    // begun. Swapping the two corners for the second direction lets the same two checks serve
    // both.
    t.elapsed = 0.5f;
    r_->beginFrame();
    drawTransition(*r_, t, {float(kSize), float(kSize)});
    r_->endFrame();
    int fw = 0, fh = 0;
    pixels_ = r_->readFrame(fw, fh);
    RGBA nearStart = fromBottomLeft ? at(1, 1) : at(62, 62);
    RGBA nearEnd = fromBottomLeft ? at(62, 62) : at(1, 1);
    expectNear(nearStart, kGreen, 2, "the starting corner shows the incoming scene");
    expectNear(nearEnd, kWhite, 2, "the far corner still shows the outgoing scene");
  }
}

// A full-screen layer of the given picture, from the bottom-left corner.
RefPtr<Sprite> layer(const char* file, float side = kSize) {
  RefPtr<Sprite> s = Sprite::create(file);
  s->setAnchor({0, 0});
  // Each axis is scaled on its own, so a picture of any shape becomes a square: quad.png, 8 x 4,
  // is scaled by 8 and by 16 to fill the 64 x 64 screen.
  s->setScale(side / s->contentSize().width, side / s->contentSize().height);
  return s;
}

TEST_F(RenderTest, TheClearIsLeftOutOnlyUnderOpaqueQuadsOverEveryPixel) {
  struct Case {
    const char* name;
    std::vector<RefPtr<Node>> nodes;
    bool clearLeftOut;
    int x, y;  // a pixel to look at
    RGBA want;
  };
  // The halves are each 4 * 8 = 32 wide and meet at x 32, so neither covers the screen alone but
  // both together do. The short one is 63 high, which leaves row 63 for the clear to blacken.
  RefPtr<Sprite> small = Sprite::create("green.png");
  small->setPosition(32, 32);
  RefPtr<Sprite> left = layer("white.png");
  left->setScale(32.f / 4, 16);
  RefPtr<Sprite> right = layer("green.png");
  right->setScale(32.f / 4, 16);
  right->setPosition(32, 0);
  RefPtr<Sprite> short_ = layer("white.png");
  short_->setScale(16, 63.f / 4);  // a row of pixels at the top stays uncovered
  const std::vector<Case> cases = {
      {"an opaque background", {layer("green.png")}, true, 5, 5, kGreen},
      {"two opaque halves side by side", {left, right}, true, 40, 5, kGreen},
      {"a background at half opacity", {layer("halfwhite.png")}, false, 5, 5, {128, 128, 128, 255}},
      {"a small picture: the rest is cleared", {small}, false, 2, 2, kBlack},
      {"a background a row short", {short_}, false, 5, 63, kBlack},
      {"nothing drawn", {}, false, 5, 5, kBlack},
  };
  RefPtr<Sprite> dirt = layer("white.png");
  for (const Case& c : cases) {
    std::vector<uint8_t> got[2];
    float shaded[2] = {0, 0};
    for (int skip = 1; skip >= 0; --skip) {
      r_->setClearSkip(skip != 0);
      // Fills the screen with white first. If the clear were left out where some pixel is not
      // covered, that pixel would keep old content and not the black that a cleared frame shows.
      frame({dirt.get()});  // what an uncleared frame would still show
      r_->beginFrame();
      for (const RefPtr<Node>& n : c.nodes) n->visit(*r_, Affine{}, 255);
      r_->endFrame();
      int w = 0, h = 0;
      pixels_ = r_->readFrame(w, h);
      got[skip] = pixels_;
      shaded[skip] = r_->shadedLastFrame();
      expectNear(at(c.x, c.y), c.want, 2, c.name);
    }
    r_->setClearSkip(true);
    EXPECT_EQ(got[1], got[0]) << c.name << ": the same picture either way";
    // The shading is counted in whole screens, and a clear costs one. Leaving it out therefore
    // saves 1, and the cases that need their clear must show no difference.
    EXPECT_NEAR(shaded[0] - shaded[1], c.clearLeftOut ? 1.f : 0.f, 0.01f) << c.name;
  }
}

TEST_F(RenderTest, ALayerUnderABoardIsDrawnAroundItAndThePictureIsTheSame) {
  struct Case {
    const char* name;
    const char* layer;
    bool inPieces;       // drawn around the board at all
    bool callPerPiece;   // each piece scissored, a draw call of its own
  };
  const std::vector<Case> cases = {
      {"a layer of one colour", "halfwhite.png", true, false},
      {"a picture of more than one colour", "quad.png", true, true},
  };
  RefPtr<Sprite> bg = layer("green.png");
  RefPtr<Sprite> board = Sprite::create("white.png");
  board->setPosition(30, 34);
  board->setScale(8);  // 32 x 32: a quarter of the screen
  RefPtr<Sprite> small = Sprite::create("white.png");
  small->setPosition(10, 10);
  small->setScale(2);  // too small to be worth cutting around
  for (const Case& c : cases) {
    RefPtr<Sprite> over = layer(c.layer);
    over->setOpacity(200);  // a dimming layer, as under a help board
    for (Sprite* b : {board.get(), small.get()}) {
      std::vector<uint8_t> got[2];
      float drawn[2] = {0, 0};
      unsigned calls[2] = {0, 0};
      // Index 1 holds the results with cutting and index 0 those without. Each setting is drawn
      // twice, so the figures come from a frame in which the pictures were already uploaded.
      for (int cuts = 1; cuts >= 0; --cuts) {
        r_->setLayerCuts(cuts != 0);
        frame({bg.get(), over.get(), b});
        frame({bg.get(), over.get(), b});
        got[cuts] = pixels_;
        drawn[cuts] = r_->overdrawLastFrame();
        calls[cuts] = r_->drawCallsLastFrame();
      }
      r_->setLayerCuts(true);
      const bool big = b == board.get();
      const std::string what = std::string(c.name) + (big ? " under a board" : " under a small picture");
      EXPECT_EQ(got[1], got[0]) << what;
      // Both layers (the background is of one colour too) drawn less the board's area.
      if (big && c.inPieces) EXPECT_NEAR(drawn[0] - drawn[1], 0.5f, 0.02f) << what;
      else EXPECT_FLOAT_EQ(drawn[1], drawn[0]) << what;
      if (big && c.callPerPiece) EXPECT_GT(calls[1], calls[0]) << what;
      else EXPECT_LE(calls[1], calls[0]) << what << ": pieces of new corners batch together";
    }
  }
}

TEST_F(RenderTest, ACanvasIsDrawnOnlyWhereSomethingWasDrawnIntoItAndShowsTheSame) {
  RefPtr<Sprite> bg = layer("green.png");
  RefPtr<RenderTexture> rt = RenderTexture::create(kSize, kSize);
  rt->setPosition(kSize / 2.f, kSize / 2.f);
  RefPtr<Sprite> stroke = Sprite::create("white.png");  // 4 x 4
  // Draws the canvas over the background twice, with the savings and without, expects the same
  // pixels, and returns how many screens the first of them drew. Without savings it is 2: the
  // background and the whole canvas.
  auto show = [&](const std::string& what) {
    frame({bg.get(), rt.get()});
    const std::vector<uint8_t> trimmed = pixels_;
    const float drawn = r_->overdrawLastFrame();
    r_->setCulling(false);
    frame({bg.get(), rt.get()});
    r_->setCulling(true);
    EXPECT_EQ(trimmed, pixels_) << what;
    EXPECT_FLOAT_EQ(r_->overdrawLastFrame(), 2.f) << what << ": all of it without the savings";
    return drawn;
  };
  EXPECT_FLOAT_EQ(show("a new canvas"), 1.f) << "nothing of an empty canvas is drawn";

  rt->beginWithClear(0, 0, 0, 0);
  stroke->setPosition(6, 6);
  rt->drawNode(stroke.get());
  rt->end();
  const float one = show("one stroke");
  // The stroke covers 4..8 each way. Two texels more on each side make 2..10, which is 8 x 8 of
  // the 4096 points on top of the one screen of background.
  EXPECT_FLOAT_EQ(one, 1.f + 8.f * 8.f / (kSize * kSize)) << "the stroke's 4 x 4 and the 2 texels filtering reaches";
  expectNear(at(6, 6), kWhite, 2, "the stroke");

  // Drawn over without a clear: what was there stays, and shows.
  rt->begin();
  stroke->setPosition(58, 58);
  rt->drawNode(stroke.get());
  rt->end();
  show("a second stroke");
  expectNear(at(6, 6), kWhite, 2, "the first stroke");
  expectNear(at(58, 58), kWhite, 2, "the second stroke");
  expectNear(at(32, 32), kGreen, 2, "between them");

  rt->beginWithClear(1, 0, 0, 1);
  rt->end();
  // Now the whole canvas is drawn and the background is not, so the sum is again one screen,
  // though for the opposite reason to the empty canvas above.
  EXPECT_FLOAT_EQ(show("cleared to red"), 1.f) << "an opaque canvas hides the background";
  expectNear(at(32, 32), kRed, 2, "cleared to red");
}

TEST_F(RenderTest, FadeTilesOfAnOpaqueSceneDrawTheSameInLittleMoreThanTwoScreens) {
  // A checkerboard of two colours, with squares 4 texels wide that become 16 points on the screen.
  // A tile that took its piece of the old scene from the wrong place would show it at once, which
  // a plain colour would hide.
  writePng(dir_ + "/stripes.png", 16, 16, [](int x, int y) { return (x / 4 + y / 4) % 2 ? kRed : kBlue; });
  RefPtr<Scene> out = Scene::create();
  out->addChild(layer("stripes.png").get());
  RefPtr<Sprite> badge = Sprite::create("halfwhite.png");
  badge->setPosition(20, 40);
  badge->setScale(3);
  out->addChild(badge.get());
  RefPtr<Scene> in = Scene::create();
  in->addChild(layer("quad.png").get());
  for (bool fromBottomLeft : {true, false}) {
    for (float p : {0.f, 0.3f, 0.6f, 0.9f}) {
      TransitionState t;
      t.active = true;
      t.transition = fromBottomLeft ? Transition::fadeTilesBottomLeft(1) : Transition::fadeTilesTopRight(1);
      t.outgoing = out.get();
      t.incoming = in.get();
      t.elapsed = p;
      std::vector<uint8_t> got[2];
      float shaded[2] = {0, 0};
      for (int savings = 1; savings >= 0; --savings) {
        r_->setCulling(savings != 0);
        r_->setClearSkip(savings != 0);
        // The first frame of each setting may still upload pictures, so the second one is read
        // back and measured.
        for (int twice = 0; twice < 2; ++twice) {
          r_->beginFrame();
          drawTransition(*r_, t, {float(kSize), float(kSize)});
          r_->endFrame();
        }
        int w = 0, h = 0;
        got[savings] = r_->readFrame(w, h);
        shaded[savings] = r_->shadedLastFrame();
      }
      r_->setCulling(true);
      r_->setClearSkip(true);
      const std::string at = std::string(fromBottomLeft ? "from the bottom left" : "from the top right") +
                             " at " + std::to_string(p);
      EXPECT_EQ(got[1], got[0]) << at;
      // The old scene's copy, then each pixel about once more: by the new scene or a tile.
      EXPECT_LT(shaded[1], 2.75f) << at;
      EXPECT_GT(shaded[0], 3.9f) << at << ": two clears, the copy, the new scene and the tiles";
    }
  }
}

TEST_F(RenderTest, FadeTilesOverAnOutgoingSceneThatStillMovesDrawWhatAWholeCopyWould) {
  writePng(dir_ + "/stripes.png", 16, 16, [](int x, int y) { return (x / 4 + y / 4) % 2 ? kRed : kBlue; });
  // Over an opaque background, and over one that leaves the copy clear in part.
  for (float side : {float(kSize), 40.f}) {
    RefPtr<Scene> out = Scene::create();
    out->addChild(layer("stripes.png", side).get());
    // Its actions run through the transition: a picture moves, a half-clear one fades, and
    // one goes off the screen and comes back.
    RefPtr<Sprite> mover = Sprite::create("quad.png");
    mover->setScale(2);
    out->addChild(mover.get());
    RefPtr<Sprite> badge = Sprite::create("halfwhite.png");
    badge->setPosition(44, 20);
    badge->setScale(3);
    out->addChild(badge.get());
    RefPtr<Sprite> visitor = Sprite::create("green.png");
    visitor->setScale(2);
    out->addChild(visitor.get());
    RefPtr<Scene> in = Scene::create();
    in->addChild(layer("quad.png").get());
    const int steps = 24;
    // The whole pose follows from the step number, so both passes see the same scene at step k.
    // The mover travels from (10, 30) to about (49, 44), the badge fades from 255 to 71, and the
    // visitor jumps between x 50 and x 90, which is off the screen, every four steps.
    auto pose = [&](int k) {
      mover->setPosition(10.f + 1.7f * float(k), 30.f + 0.6f * float(k));
      badge->setOpacity(255 - 8 * k);
      visitor->setPosition(k % 8 < 4 ? 50.f : 90.f, 50.f);
    };
    for (bool fromBottomLeft : {true, false}) {
      std::vector<uint8_t> got[2][steps];
      float shaded[2][steps];
      // The whole copy every frame first, then the copy drawn again where it changed.
      for (int reuse = 0; reuse < 2; ++reuse) {
        // This switch belongs to no renderer object and outlasts the test, so it is set back to on
        // after both passes.
        setTileCopyReuse(reuse != 0);
        for (int k = 0; k < steps; ++k) {
          pose(k);
          TransitionState t;
          t.active = true;
          t.transition = fromBottomLeft ? Transition::fadeTilesBottomLeft(1) : Transition::fadeTilesTopRight(1);
          t.outgoing = out.get();
          t.incoming = in.get();
          t.elapsed = float(k) / float(steps);
          r_->beginFrame();
          drawTransition(*r_, t, {float(kSize), float(kSize)});
          r_->endFrame();
          int w = 0, h = 0;
          got[reuse][k] = r_->readFrame(w, h);
          shaded[reuse][k] = r_->shadedLastFrame();
        }
      }
      setTileCopyReuse(true);
      const std::string way = std::string(fromBottomLeft ? "from the bottom left" : "from the top right") +
                              " over a background " + std::to_string(int(side)) + " wide";
      for (int k = 0; k < steps; ++k) {
        EXPECT_EQ(got[1][k], got[0][k]) << way << ", frame " << k;
        // From the second frame on the copy is not drawn whole (but where a picture goes off
        // the screen or comes back, and the quads no longer match up): far less than its screen.
        if (k % 4 != 0) {
          EXPECT_LT(shaded[1][k], shaded[0][k] - 0.5f) << way << ", frame " << k;
        }
      }
    }
  }
}

TEST_F(RenderTest, TexturesAndCanvasesSurviveARendererChange) {
  RefPtr<Sprite> s = Sprite::create("quad.png");
  s->setAnchor({0, 0});
  s->setScale(4);
  RefPtr<RenderTexture> rt = RenderTexture::create(8, 8);
  rt->beginWithClear(0, 0, 1, 1);
  rt->end();
  frame({s.get()});
  expectNear(at(8, 12), kRed, 2, "first renderer");
  // A new renderer must not use the old one's texture names.
  Director::instance().setRenderer(ctx_->makeRenderer());
  // setRenderer replaced the renderer that r_ pointed to, so the pointer has to be taken again
  // before frame() uses it.
  r_ = dynamic_cast<GLRenderer*>(&Director::instance().renderer());
  ASSERT_NE(r_, nullptr);
  frame({s.get()});
  expectNear(at(8, 12), kRed, 2, "second renderer draws the same picture");
  expectNear(at(24, 4), kWhite, 2, "second renderer, bottom right");
  // The canvas comes back empty but usable.
  rt->beginWithClear(1, 0, 0, 1);
  rt->end();
  std::vector<uint8_t> px = rt->readPixels();
  ASSERT_EQ(px.size(), size_t(8 * 8 * 4));
  EXPECT_EQ(px[0], 255);
  EXPECT_EQ(px[2], 0);
}

TEST_F(RenderTest, JumpZoomShrinksTheOldSceneAwayAndGrowsTheNewOneIn) {
  RefPtr<Scene> out = Scene::create();
  RefPtr<Scene> in = Scene::create();
  RefPtr<Sprite> w = Sprite::create("white.png");
  w->setAnchor({0, 0});
  w->setScale(16);
  out->addChild(w.get());
  RefPtr<Sprite> g = Sprite::create("green.png");
  g->setAnchor({0, 0});
  g->setScale(16);
  in->addChild(g.get());
  TransitionState t;
  t.active = true;
  t.transition = Transition::jumpZoom(1.2f);
  t.outgoing = out.get();
  t.incoming = in.get();
  // The state stays the same between calls apart from the time, so any moment of the jump can be
  // drawn alone. At 0.2 the old scene is 32 wide and covers 16..48, which is why (4, 4) and (60,
  // 60) are black while the middle is still white.
  auto draw = [&](float elapsed) {
    t.elapsed = elapsed;
    r_->beginFrame();
    drawTransition(*r_, t, {float(kSize), float(kSize)});
    r_->endFrame();
    int fw = 0, fh = 0;
    pixels_ = r_->readFrame(fw, fh);
  };
  draw(0);
  expectNear(at(2, 2), kWhite, 0, "start: the old scene fills the screen");
  draw(0.2f);  // the old scene has shrunk to half, still in the middle
  expectNear(at(32, 32), kWhite, 0, "half size, centre");
  expectNear(at(4, 4), kBlack, 0, "half size, corner uncovered");
  expectNear(at(60, 60), kBlack, 0, "half size, other corner uncovered");
  draw(0.62f);  // the new scene is just starting its jump in from the right
  expectNear(at(10, 32), kBlack, 0, "between the scenes");
  draw(1.2f);
  expectNear(at(2, 2), kGreen, 0, "end: the new scene fills the screen");
  expectNear(at(62, 62), kGreen, 0, "end, far corner");
}

// A tiny mono WAV, so the mixer has something real to play.
void writeWav(const std::string& path) {
  // Half a second at 22050 Hz is 11025 samples of two bytes, so the data chunk is 22050 bytes long
  // and the RIFF size field reads 36 + 22050 = 22086.
  const int rate = 22050, samples = rate / 2;
  std::vector<uint8_t> b;
  // WAV numbers are little-endian, so the bytes are pushed lowest first by shifting, whatever the
  // byte order of the machine.
  auto u32 = [&](uint32_t v) { for (int i = 0; i < 4; ++i) b.push_back(uint8_t(v >> (8 * i))); };
  auto u16 = [&](uint16_t v) { b.push_back(uint8_t(v)); b.push_back(uint8_t(v >> 8)); };
  b.insert(b.end(), {'R', 'I', 'F', 'F'}); u32(36 + samples * 2);
  // The format chunk is 16 bytes: PCM, one channel, the sample rate and the bytes per second. The
  // line after adds 2 bytes per sample frame and 16 bits per sample. These have to agree with the
  // data written below.
  b.insert(b.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '}); u32(16); u16(1); u16(1); u32(rate); u32(rate * 2);
  u16(2); u16(16);
  b.insert(b.end(), {'d', 'a', 't', 'a'}); u32(samples * 2);
  // A square wave: 25 samples high and 25 low, so 22050 / 50 = 441 cycles a second.
  for (int i = 0; i < samples; ++i) u16(uint16_t(int16_t((i % 50 < 25) ? 3000 : -3000)));
  std::FILE* f = std::fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  std::fwrite(b.data(), 1, b.size(), f);
  std::fclose(f);
}

TEST(SdlAudioTest, EffectsByIdLoopAndStopAndMissingFilesAreQuiet) {
  // The process id in the name keeps two test runs at the same time from deleting each other's
  // files.
  std::string dir = (std::filesystem::temp_directory_path() / ("pawfolio-audio-" + std::to_string(getpid()))).string();
  std::filesystem::create_directories(dir);
  writeWav(dir + "/beep.wav");
  Files::instance().setSearchPaths({dir});
  {
    // No device at all: everything is a quiet no-op.
    SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "no-such-driver", SDL_HINT_OVERRIDE);
    // Even without a device there is an object to call, and each call has to come back quietly.
    // Stopping effect 1, which could not start, is part of that.
    auto none = makeSdlAudio();
    none->playMusic("beep.wav", true);
    none->playEffect(1, "beep.wav", true, 1, 0, 1);
    none->stopEffect(1);
    none->stopAllEffects();
    none->setMusicVolume(0.5f);
    EXPECT_EQ(Mix_Playing(-1), 0);
  }
  // SDL's dummy driver: a device that plays into nothing, so the mixer really runs.
  SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
  {
    auto a = makeSdlAudio();
    a->setEffectsVolume(1);
    // Both effects loop. The sound lasts half a second, so without looping it could run out on its
    // own and the counts below would depend on timing.
    a->playEffect(7, "beep.wav", true, 1, 0, 1);
    a->playEffect(8, "beep.wav", true, 1, -0.5f, 1);
    if (Mix_Playing(-1) == 0) GTEST_SKIP() << "the dummy audio driver is not available";
    EXPECT_EQ(Mix_Playing(-1), 2);
    a->stopEffect(7);
    EXPECT_EQ(Mix_Playing(-1), 1) << "only the effect with that id stops";
    a->stopEffect(7);
    a->stopEffect(12345);
    EXPECT_EQ(Mix_Playing(-1), 1) << "unknown or finished ids stop nothing";
    a->playEffect(9, "missing.mp3", false, 1, 0, 1);
    EXPECT_EQ(Mix_Playing(-1), 1) << "a missing file plays nothing";
    a->stopAllEffects();
    EXPECT_EQ(Mix_Playing(-1), 0);
    a->playMusic("beep.wav", true);
    a->setMusicVolume(0.05f);
    EXPECT_EQ(Mix_PlayingMusic(), 1);
    // 0.05 * 128 = 6.4, which the mixer holds as a whole number, 6. Passing -1 reads the volume
    // without changing it.
    EXPECT_EQ(Mix_VolumeMusic(-1), 6);  // 0.05 of the mixer's 128 steps
    a->stopMusic();
    EXPECT_EQ(Mix_PlayingMusic(), 0);
    a->playMusic("missing.mp3", true);
    EXPECT_EQ(Mix_PlayingMusic(), 0);
  }
  SDL_ResetHint(SDL_HINT_AUDIODRIVER);
  std::filesystem::remove_all(dir);
}

class ShotApp : public AppDelegate {
 public:
  bool applicationDidFinishLaunching() override {
    RefPtr<Scene> s = Scene::create();
    RefPtr<Sprite> sp = Sprite::create("quad.png");
    sp->setPosition(32, 32);
    sp->setScale(4);
    s->addChild(sp.get());
    Director::instance().runScene(s.get());
    return true;
  }
  void applicationDidEnterBackground() override { ++background; }
  void applicationWillEnterForeground() override { ++foreground; }
  int background = 0, foreground = 0;
};

TEST_F(RenderTest, HeadlessScreenshotIsTheWindowSizeAndShowsTheFrame) {
  // The headless loop makes its own offscreen context; ours steps aside for it.
  Director::instance().setRenderer(std::make_unique<NullRenderer>());
  TextureCache::instance().clear();
  LoopConfig cfg;
  cfg.window = {96, 48};
  cfg.headless = true;
  cfg.wantGL = true;
  {
    HeadlessLoop loop(cfg);
    ShotApp app;
    // A design as large as the window makes one point one pixel, so the probe below can be worked
    // out directly.
    Director::instance().setDesignResolution({96, 48});
    ASSERT_TRUE(loop.init(app));
    loop.advance(0.1);
    std::string path = dir_ + "/shot.png";
    ASSERT_TRUE(loop.screenshot(path));
    SDL_Surface* raw = IMG_Load(path.c_str());
    ASSERT_NE(raw, nullptr);
    SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(raw);
    EXPECT_EQ(s->w, 96);
    EXPECT_EQ(s->h, 48);
    // The sprite's red quadrant: centred at (32, 32) design, 32 x 16, red upper left at (24, 36).
    const uint8_t* p = static_cast<uint8_t*>(s->pixels) + (47 - 36) * s->pitch + 24 * 4;
    EXPECT_EQ(p[0], 255);
    EXPECT_EQ(p[1], 0);
    EXPECT_EQ(p[2], 0);
    SDL_FreeSurface(s);
    // Done inside the scope, while the loop and its context still exist, so that the scene and
    // textures made there are let go before the context they belong to.
    Director::instance().reset();
    TextureCache::instance().clear();
  }
  // The loop made its own context current. Ours has to be current again before TearDown releases
  // what belongs to it.
  ctx_->makeCurrent();
}

TEST(HeadlessLoopTest, StepsWholeFramesAndStopsInTheBackground) {
  Director::instance().reset();
  LoopConfig cfg;
  cfg.window = {1136, 640};
  cfg.headless = true;
  HeadlessLoop loop(cfg);
  ShotApp app;
  ASSERT_TRUE(loop.init(app));
  EXPECT_FALSE(loop.screenshot("/nonexistent/never.png")) << "no GL asked for, no picture";
  // Frames are counted from here, since starting up may have drawn some already. Half a second at
  // 60 frames a second is then 30 more.
  unsigned long f0 = Director::instance().frames();
  loop.advance(0.5);
  EXPECT_EQ(Director::instance().frames() - f0, 30u);
  // Ten waits of 1/100 s make six frames, not ten: the clock does not drift.
  for (int i = 0; i < 10; ++i) loop.advance(0.01);
  EXPECT_EQ(Director::instance().frames() - f0, 36u);
  EXPECT_NEAR(loop.now(), 0.6, 1e-9);
  loop.enterBackground();
  loop.enterBackground();
  EXPECT_EQ(app.background, 1);
  unsigned long fb = Director::instance().frames();
  double gameTime = Director::instance().time();
  // Two seconds would be 120 frames. None may run and the game's own time may not move, and after
  // the return a wait of 1/60 s has to give a single frame with no catching up.
  loop.advance(2);
  EXPECT_EQ(Director::instance().frames(), fb) << "nothing steps in the background";
  EXPECT_DOUBLE_EQ(Director::instance().time(), gameTime);
  loop.enterForeground();
  EXPECT_EQ(app.foreground, 1);
  loop.advance(1.0 / 60);
  EXPECT_EQ(Director::instance().frames(), fb + 1);
  Director::instance().reset();
}

class SwapApp : public AppDelegate {
 public:
  bool applicationDidFinishLaunching() override {
    RefPtr<Scene> s = Scene::create();
    RefPtr<Sprite> sp = Sprite::create("swap.png");
    s->addChild(sp.get());
    Director::instance().runScene(s.get());
    return true;
  }
  void applicationDidEnterBackground() override {}
  void applicationWillEnterForeground() override {}
};

TEST(HeadlessLoopTest, ReplacingTheSceneDropsPicturesNoSceneUses) {
  std::string dir = (std::filesystem::temp_directory_path() / ("pawfolio-swap-" + std::to_string(getpid()))).string();
  std::filesystem::create_directories(dir);
  writePng(dir + "/swap.png", 2, 2, [](int, int) { return kWhite; });
  Files::instance().setSearchPaths({dir});
  Director::instance().reset();
  TextureCache::instance().clear();
  {
    LoopConfig cfg;
    cfg.window = {1136, 640};
    cfg.headless = true;
    HeadlessLoop loop(cfg);
    SwapApp app;
    ASSERT_TRUE(loop.init(app));
    loop.advance(0.1);
    EXPECT_TRUE(TextureCache::instance().contains("swap.png"));
    // The temporary reference to the new scene lasts until the end of this statement, so the
    // Director has to take its own during the call. 0.2 s later the fade of 0.5 s is still showing
    // the old scene; after another 0.5 s it is over and the picture can go.
    Director::instance().replaceScene(Scene::create().get(), Transition::fade(0.5f));
    loop.advance(0.2);
    EXPECT_TRUE(TextureCache::instance().contains("swap.png")) << "still shown while the fade runs";
    loop.advance(0.5);
    EXPECT_FALSE(TextureCache::instance().contains("swap.png"));
  }
  // Clears the callback on the process-wide Director, so none set during this run is called by a
  // later test.
  Director::instance().setOnSceneReplaced(nullptr);
  Director::instance().reset();
  std::filesystem::remove_all(dir);
}

// The real window loop, on the offscreen driver: input arrives as SDL events pushed from
// inside the game's own timers, the way a window system would deliver them.
class WindowApp : public AppDelegate {
 public:
  bool applicationDidFinishLaunching() override {
    RefPtr<Scene> s = Scene::create();
    scene = s.get();
    auto touch = TouchListener::create();
    touch->onBegan = [this](Touch& t) {
      began.push_back(t.location);
      return true;
    };
    touch->onEnded = [this](Touch& t) { ended.push_back(t.location); };
    Director::instance().events().add(touch.get(), s.get());
    auto keys = KeyListener::create();
    keys->onReleased = [this](int code) { released.push_back(code); };
    Director::instance().events().add(keys.get(), s.get());
    // The run follows a script: a click and three keys at 0.05 s, the minimise at 0.2 s, a restore
    // 150 ms after that, and the end of the game 0.1 s after the return. The events wait in SDL's
    // queue until the loop polls them.
    s->scheduleOnce([] {
      push(mouse(SDL_MOUSEBUTTONDOWN, 100, 540));
      push(mouse(SDL_MOUSEBUTTONUP, 300, 140));
      push(key(SDLK_ESCAPE));
      push(key(SDLK_BACKSPACE));
      push(key(SDLK_a));
    }, 0.05f, "input");
    s->scheduleOnce([] { push(window(SDL_WINDOWEVENT_MINIMIZED)); }, 0.2f, "minimise");
    s->schedule([this](float dt) { maxDt = std::max(maxDt, dt); }, 0, "dt");
    Director::instance().runScene(s.get());
    return true;
  }
  void applicationDidEnterBackground() override {
    ++backgrounds;
    framesAtBackground = Director::instance().frames();
    // The scene's own timers stand still while the window is minimised, so the restore must come
    // from an SDL timer, which runs beside the loop. Returning 0 makes it fire once.
    SDL_AddTimer(150, [](Uint32, void*) -> Uint32 {
      push(window(SDL_WINDOWEVENT_RESTORED));
      return 0;
    }, nullptr);
  }
  // The frame count is noted here and on entering the background; if the two are equal, nothing
  // stepped in between. Ending from a scene timer also shows that the scene runs again afterwards.
  void applicationWillEnterForeground() override {
    ++foregrounds;
    framesAtForeground = Director::instance().frames();
    timeAtForeground = Director::instance().time();
    scene->scheduleOnce([] { Director::instance().end(); }, 0.1f, "end");
  }

  // The event is taken by value, and SDL copies it into its queue, so the caller's temporary may
  // go at once.
  static void push(SDL_Event e) { SDL_PushEvent(&e); }
  static SDL_Event mouse(Uint32 type, int x, int y) {
    SDL_Event e{};
    e.type = type;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = x;
    e.button.y = y;
    return e;
  }
  static SDL_Event key(SDL_Keycode k) {
    SDL_Event e{};
    e.type = SDL_KEYUP;
    e.key.keysym.sym = k;
    return e;
  }
  static SDL_Event window(Uint8 what) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    return e;
  }

  Scene* scene = nullptr;
  std::vector<Vec2> began, ended;
  std::vector<int> released;
  int backgrounds = 0, foregrounds = 0;
  unsigned long framesAtBackground = 0, framesAtForeground = 0;
  double timeAtForeground = 0;
  float maxDt = 0;
};

TEST(WindowLoopTest, MouseKeysAndMinimisingReachTheGame) {
  // SDL picks its driver when video starts, so the hint matters just when video is not running
  // yet. The audio hint names a driver that does not exist, so this run has no sound device.
  if (!SDL_WasInit(SDL_INIT_VIDEO)) SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
  SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "no-such-driver", SDL_HINT_OVERRIDE);
  // However it goes, the loop ends: a stuck run is a failure, not a hang.
  SDL_TimerID guard = SDL_AddTimer(10000, [](Uint32, void*) -> Uint32 {
    SDL_Event q{};
    q.type = SDL_QUIT;
    SDL_PushEvent(&q);
    return 0;
  }, nullptr);
  Director::instance().reset();
  Director::instance().setDesignResolution({1136, 640});
  WindowApp app;
  LoopConfig cfg;
  cfg.window = {1136, 640};
  int rc = runWindowLoopKeepingDriverAllocations(cfg, app);
  SDL_RemoveTimer(guard);
  SDL_ResetHint(SDL_HINT_VIDEODRIVER);
  SDL_ResetHint(SDL_HINT_AUDIODRIVER);
  EXPECT_EQ(rc, 0);
  EXPECT_TRUE(Director::instance().ended()) << "ended by the game, not by the guard";
  ASSERT_EQ(app.began.size(), 1u);
  // Window pixels run down from the top; design points run up from the bottom.
  EXPECT_EQ(app.began[0], Vec2(100, 100));
  ASSERT_EQ(app.ended.size(), 1u);
  EXPECT_EQ(app.ended[0], Vec2(300, 500));
  EXPECT_EQ(app.released, (std::vector<int>{kKeyBack, kKeyBack})) << "Escape and Backspace only";
  EXPECT_EQ(app.backgrounds, 1);
  EXPECT_EQ(app.foregrounds, 1);
  EXPECT_EQ(app.framesAtForeground, app.framesAtBackground) << "nothing steps while minimised";
  // The return from the background is a short step, not the 150 ms spent away.
  EXPECT_GT(app.maxDt, 0.f);
  EXPECT_LE(app.maxDt, kMaxFrameDt + 1e-6f);
  // Audio is shared by the whole process, so the back end is dropped here and does not live on
  // into the next test.
  Audio::instance().setBackend(nullptr);
  Director::instance().reset();
}

// A frame that stalls (a debugger, a slow disk) hands the next frame a clamped dt, so running
// animations do not finish at once.
class StallApp : public AppDelegate {
 public:
  bool applicationDidFinishLaunching() override {
    RefPtr<Scene> s = Scene::create();
    s->schedule([this](float dt) {
      dts.push_back(dt);
      // The delay falls inside the third step, so the time it takes is measured by the fourth:
      // index 3 of dts is the one that has to be clamped. Two more steps follow, to show that the
      // loop goes on as usual.
      if (dts.size() == 3) SDL_Delay(250);
      if (dts.size() == 6) Director::instance().end();
    }, 0, "frames");
    Director::instance().runScene(s.get());
    return true;
  }
  void applicationDidEnterBackground() override {}
  void applicationWillEnterForeground() override {}
  std::vector<float> dts;
};

TEST(WindowLoopTest, AStalledFrameGivesTheNextOneAClampedDt) {
  if (!SDL_WasInit(SDL_INIT_VIDEO)) SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
  SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "no-such-driver", SDL_HINT_OVERRIDE);
  SDL_TimerID guard = SDL_AddTimer(10000, [](Uint32, void*) -> Uint32 {
    SDL_Event q{};
    q.type = SDL_QUIT;
    SDL_PushEvent(&q);
    return 0;
  }, nullptr);
  Director::instance().reset();
  Director::instance().setDesignResolution({1136, 640});
  StallApp app;
  int rc = runWindowLoopKeepingDriverAllocations([] {
    LoopConfig c;
    c.window = {1136, 640};
    return c;
  }(), app);
  SDL_RemoveTimer(guard);
  SDL_ResetHint(SDL_HINT_VIDEODRIVER);
  SDL_ResetHint(SDL_HINT_AUDIODRIVER);
  EXPECT_EQ(rc, 0);
  // Exactly six steps: the game ended itself in the sixth, and the guard's quit did not cut the
  // run short. This must hold before dts[3] is read.
  ASSERT_EQ(app.dts.size(), 6u);
  EXPECT_FLOAT_EQ(app.dts[3], kMaxFrameDt) << "the 250 ms stall is cut to the clamp";
  for (float dt : app.dts) EXPECT_LE(dt, kMaxFrameDt);
  Audio::instance().setBackend(nullptr);
  Director::instance().reset();
}

// Closing the window (or the system asking the program to quit) ends the game at once.
class CloseApp : public AppDelegate {
 public:
  explicit CloseApp(SDL_Event e) : close(e) {}
  bool applicationDidFinishLaunching() override {
    RefPtr<Scene> s = Scene::create();
    s->schedule([this](float) {
      // The event goes out from inside the third step, so the loop sees it at a later poll. That
      // is why the test below allows up to nine frames instead of asking for exactly three.
      if (++frames == 3) SDL_PushEvent(&close);
      if (frames == 120) Director::instance().end();  // not reached when closing works
    }, 0, "frames");
    Director::instance().runScene(s.get());
    return true;
  }
  void applicationDidEnterBackground() override {}
  void applicationWillEnterForeground() override {}
  SDL_Event close;
  int frames = 0;
};

TEST(WindowLoopTest, ClosingTheWindowEndsTheLoop) {
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  SDL_Event closeWindow{};
  closeWindow.type = SDL_WINDOWEVENT;
  closeWindow.window.event = SDL_WINDOWEVENT_CLOSE;
  // The two events take different ways: one asks the whole program to quit, the other closes the
  // window. Each gets a fresh Director and a loop of its own.
  for (const SDL_Event& e : {quit, closeWindow}) {
    SCOPED_TRACE(e.type == SDL_QUIT ? "quit" : "window close");
    if (!SDL_WasInit(SDL_INIT_VIDEO)) SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
    SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "no-such-driver", SDL_HINT_OVERRIDE);
    Director::instance().reset();
    Director::instance().setDesignResolution({1136, 640});
    CloseApp app(e);
    int rc = runWindowLoopKeepingDriverAllocations([] {
    LoopConfig c;
    c.window = {1136, 640};
    return c;
  }(), app);
    SDL_ResetHint(SDL_HINT_VIDEODRIVER);
    SDL_ResetHint(SDL_HINT_AUDIODRIVER);
    EXPECT_EQ(rc, 0);
    EXPECT_GE(app.frames, 3);
    EXPECT_LT(app.frames, 10) << "the loop stopped soon after the close";
    Audio::instance().setBackend(nullptr);
    Director::instance().reset();
  }
}

// The list has an empty text, options, a file address, a plain path and a script address. The last
// one begins like a web address but carries a line break, so a look at its beginning alone is not
// enough to accept it.
TEST(OpenUrlTest, RefusesWhatIsNotAWebAddress) {
  // None of these may reach a program: an option, a file, a command line.
  for (const char* u : {"", "-h", "--help", "file:///etc/passwd", "/bin/sh", "javascript:alert(1)",
                        "https://ok.example/\nrm -rf"})
    EXPECT_FALSE(openUrl(u)) << u;
}

TEST(OpenUrlTest, RunsTheOpenerByItsAbsolutePathNeverOneFoundOnPath) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / ("pawfolio-opener-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir / "bin");
  // Each script writes its first argument, with nothing added, into a file of its own. Which file
  // exists afterwards tells which program ran, and its content tells what was passed. Owner
  // permissions make the script executable.
  auto script = [&](const fs::path& p, const fs::path& out) {
    std::ofstream(p) << "#!/bin/sh\nprintf '%s' \"$1\" > '" << out.string() << "'\n";
    fs::permissions(p, fs::perms::owner_all);
  };
  // A program named like the opener, first on PATH: it must never run.
  script(dir / "bin" / "xdg-open", dir / "from-path");
  script(dir / "opener", dir / "from-opener");
  // Copied into a string because the pointer getenv returns may not survive the setenv that
  // follows. The old value is put back before the checks that wait for the file.
  const std::string oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
  ::setenv("PATH", (dir / "bin").c_str(), 1);
  EXPECT_FALSE(openUrlWith("xdg-open", "https://a.example/")) << "a bare name is refused";
  EXPECT_FALSE(openUrlWith((dir / "missing").string(), "https://a.example/"));
  // The address has a question mark and a space in it. Handed through a shell it could be split or
  // expanded; here it must reach the opener whole.
  EXPECT_TRUE(openUrlWith((dir / "opener").string(), "https://a.example/x?y=1 2"));
  ::setenv("PATH", oldPath.c_str(), 1);
  // The call may return before the opener has run, so the test looks for its file every 10 ms, for
  // at most 200 * 10 ms = 2 s. If the file does not appear, the comparison below fails.
  for (int i = 0; i < 200 && !fs::exists(dir / "from-opener"); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  std::string got;
  std::getline(std::ifstream(dir / "from-opener"), got);
  EXPECT_EQ(got, "https://a.example/x?y=1 2") << "the address arrives as one argument";
  EXPECT_FALSE(fs::exists(dir / "from-path"));
  fs::remove_all(dir);
}

}  // namespace
