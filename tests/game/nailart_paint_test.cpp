// The polish painting drawn for real (GLES2 on SDL's offscreen driver): the paint lands under
// the brush on every screen shape, earlier colours stay where they were painted, the picture
// is saved only when it can be, and taking bottles does not pile up pictures.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <cmath>
#include <filesystem>

#include "NailArtDriver.h"
#include "driver/Session.h"
#include "driver/Trace.h"
#include "engine/Engine.h"
#include "engine/render/Renderer.h"
#include "game/app/Globals.h"

using namespace eng;
using nailart::fingerFor;

namespace {

struct RGBA {
  int r = 0, g = 0, b = 0, a = 0;
};
// The largest difference in one colour channel, with alpha left out: (10, 20, 30) against (12, 50,
// 29) gives 30. The tests accept up to 2 as the same colour and ask for more than 30 to call it
// another.
int diff(RGBA x, RGBA y) { return std::max({std::abs(x.r - y.r), std::abs(x.g - y.g), std::abs(x.b - y.b)}); }

// The process id keeps runs side by side out of each other's files. The directory is emptied first
// because a name can come back within one process: the screen shape test opens "shape" once per
// shape.
std::string tempDir(const std::string& name) {
  auto p = std::filesystem::temp_directory_path() / ("pawfolio-nailart-" + name + "-" + std::to_string(getpid()));
  std::filesystem::remove_all(p);
  std::filesystem::create_directories(p);
  return p.string();
}

// A test calls open(), then toPolish(), then takeBottle(), which leaves the finger down; strokes()
// or moveTo() drag the brush, and putBack() lifts it before another bottle is taken. Points are in
// the layer's space with y upwards, and the brush tip works 120 below the finger.
class NailArtPaint : public ::testing::Test {
 protected:
  void open(Size window, const std::string& name) {
    driver::Options o;
    o.assets = PAWFOLIO_ASSETS;
    o.dataDir = tempDir(name);
    o.window = window;
    o.wantGL = true;
    // Kept before the session starts, so that TearDown removes the directory even when a check
    // below fails.
    dataDir = o.dataDir;
    session = std::make_unique<driver::Session>(o);
    std::string err;
    ASSERT_TRUE(session->startScene("NailArt_View", err)) << err;
    session->wait(1.2);
    Scene* s = Director::instance().runningScene();
    ASSERT_NE(s, nullptr);
    view = dynamic_cast<NailArt_View*>(s->children()[0].get());
    ASSERT_NE(view, nullptr);
    // The skip returns from open() only, so each test has to ask IsSkipped() before it goes on.
    if (!Director::instance().renderer().draws()) GTEST_SKIP() << "no GL context on SDL's offscreen driver here";
  }
  void TearDown() override {
    // The session ends before its directory is deleted.
    session.reset();
    if (!dataDir.empty()) std::filesystem::remove_all(dataDir);
  }
  // Straight to the polish, bottles in place.
  void toPolish() {
    // The soap of the first stage is stopped and hidden by hand, because the jump passes over the
    // stages that would have sent it away.
    view->stageThumb(0)->stopAllActions();
    view->stageThumb(0)->setVisible(false);
    // Tool_Entry_Exit() moves on from the stage it finds: 6 here brings in the bottles and becomes
    // 7, as checked below.
    view->Step_No = 6;
    view->Tool_Entry_Exit();
    session->wait(2.4);
    ASSERT_EQ(view->Step_No, 7);
    ASSERT_EQ(view->polishBottles().item(4)->numberOfRunningActions(), 0);
  }
  Vec2 screenOf(Vec2 layer) { return view->toWorldSpace(layer); }
  void down(Vec2 layer) {
    Director::instance().events().touchDown(0, screenOf(layer));
    session->frame();
  }
  void moveTo(Vec2 layer) {
    Director::instance().events().touchMove(0, screenOf(layer));
    session->frame();
  }
  void up(Vec2 layer) {
    Director::instance().events().touchUp(0, screenOf(layer));
    session->frame();
  }
  void takeBottle(int k) {
    // Bottles are numbered from 1 and the row's items from 0, so k = 2 touches item(1).
    Rect b = view->polishBottles().item(k - 1)->boundingBox();
    down(Vec2(b.midX(), b.midY()));
    ASSERT_EQ(view->Tool_Held, 1);
    ASSERT_EQ(view->selectedPolish(), k);
    session->wait(0.15);  // the capture lands in the canvas
  }
  // Brush strokes (finger points, layer space) from x0 to x1 at each finger height, held down.
  void strokes(float x0, float x1, std::initializer_list<float> fingerYs) {
    // Each row runs left to right in moves of 4, long enough to draw. Going on to the next height
    // is a single long move back from the end of the row.
    for (float y : fingerYs)
      for (float x = x0; x <= x1; x += 4) moveTo(Vec2(x, y));
  }
  // Brings the brush back home and waits for it.
  void putBack() {
    // Lifting at the view's own Touch_Point spares the caller from remembering where the last
    // stroke ended.
    up(view->Touch_Point);
    session->wait(1.1);
  }
  // The frame's pixel under a point of the layer.
  RGBA screenPixel(Vec2 layer) {
    Director::instance().drawFrame();
    int w = 0, h = 0;
    std::vector<uint8_t> px = Director::instance().renderer().readFrame(w, h);
    Vec2 d = screenOf(layer);
    // Scales the 1136 x 640 space to the frame's real size: x = 568 in a frame 2160 wide is column
    // 1080. A point right on the far edge would give column w, hence the clamp.
    int x = int(d.x * float(w) / 1136.f), y = int(d.y * float(h) / 640.f);
    x = std::clamp(x, 0, w - 1);
    y = std::clamp(y, 0, h - 1);
    // The frame is read as top row first while y counts upwards, so y = 0 is row h - 1.
    const uint8_t* p = px.data() + (size_t(h - 1 - y) * size_t(w) + size_t(x)) * 4;
    return {p[0], p[1], p[2], p[3]};
  }
  // The canvas's alpha at a point of the layer (the canvas is 1136 x 640 in the layer's space).
  int canvasAlpha(Vec2 layer) {
    std::vector<uint8_t> px = view->canvas().texture()->readPixels();
    // -1 matches neither 0 nor 255, so an unreadable canvas fails the checks instead of passing
    // for an erased one.
    if (px.empty()) return -1;
    int x = int(layer.x), y = int(layer.y);
    // The canvas lies over the polish, so 255 still shows the captured nail and 0 lets the new
    // colour through. There is no clamp here: the point must lie inside 1136 x 640.
    return px[(size_t(639 - y) * 1136 + size_t(x)) * 4 + 3];
  }

  std::unique_ptr<driver::Session> session;
  NailArt_View* view = nullptr;
  std::string dataDir;
};

struct Shape {
  int w, h;
};

TEST_F(NailArtPaint, PaintLandsUnderTheBrushOnEveryScreenShape) {
  for (Shape shape : {Shape{1136, 640}, Shape{2160, 1080}, Shape{1024, 768}}) {
    SCOPED_TRACE(std::to_string(shape.w) + "x" + std::to_string(shape.h));
    open(Size(float(shape.w), float(shape.h)), "shape");
    if (IsSkipped()) return;
    toPolish();
    Sprite* shine = view->paw().nail(3).shining;
    Rect box = shine->boundingBox();
    const Vec2 tip(box.midX(), box.midY());
    const Vec2 above(box.midX(), tip.y + 30), below(box.midX(), tip.y - 30);  // on the nail, out of the brush's reach
    takeBottle(2);
    // Read with the bottle already taken, so that a later difference comes from the stroke alone.
    const RGBA tipBefore = screenPixel(tip), aboveBefore = screenPixel(above), belowBefore = screenPixel(below);
    EXPECT_EQ(canvasAlpha(tip), 255) << "the canvas holds the nail as it was";
    // One stroke across the nail's middle, the brush tip 120 below the finger.
    strokes(box.minX() - 10, box.maxX() + 10, {tip.y + 120});
    // paintedNail() counts from 1, so nail(3) is reported as 4.
    EXPECT_EQ(view->paintedNail(), 4);
    EXPECT_EQ(canvasAlpha(tip), 0) << "erased where the tip passed";
    EXPECT_EQ(canvasAlpha(above), 255);
    EXPECT_EQ(canvasAlpha(below), 255);
    const RGBA tipAfter = screenPixel(tip), aboveAfter = screenPixel(above);
    EXPECT_GT(diff(tipAfter, tipBefore), 30) << "the new colour shows under the brush on screen";
    EXPECT_LE(diff(aboveAfter, aboveBefore), 2) << "and nowhere else";
    EXPECT_LE(diff(screenPixel(below), belowBefore), 2) << "not below the brush either";
    // Needed before the next open(): its assignment would build the new session before destroying
    // the old one, and both would share the one Director and the same directory.
    session.reset();
  }
}

TEST_F(NailArtPaint, ASecondColourOnHalfANailLeavesTheOtherHalfInTheFirst) {
  open(Size(1136, 640), "colours");
  if (IsSkipped()) return;
  toPolish();
  Rect box = view->paw().nail(3).shining->boundingBox();
  const Vec2 left(box.minX() + 8, box.midY()), right(box.maxX() - 8, box.midY());
  const RGBA bare = screenPixel(right);
  // Colour 1 over the whole nail.
  takeBottle(1);
  strokes(box.minX() - 10, box.maxX() + 10, {box.minY() + 120, box.midY() + 120, box.maxY() + 120});
  putBack();
  const RGBA colour1 = screenPixel(right);
  ASSERT_GT(diff(colour1, bare), 30) << "colour 1 is on the nail";
  EXPECT_LE(diff(screenPixel(left), colour1), 2) << "evenly";
  // Colour 2 over the left half only: the brush (20 points round) stops well short of `right`.
  takeBottle(3);
  // The capture made on taking the bottle now holds colour 1 and covers the nail, which is why the
  // right half survives the change of polish beneath it.
  EXPECT_LE(diff(screenPixel(right), colour1), 2) << "taking a bottle changes nothing yet";
  // The last point of a row is minX + 10 (-30 in steps of 4), so the paint reaches about minX +
  // 30.
  strokes(box.minX() - 30, box.minX() + 12, {box.minY() + 120, box.midY() + 120, box.maxY() + 120});
  EXPECT_EQ(view->paw().nail(3).polish->file(), "NAV_NailPolish_Nail_3_4.png");
  putBack();
  const RGBA l = screenPixel(left), r = screenPixel(right);
  EXPECT_GT(diff(l, colour1), 30) << "the painted half shows colour 2";
  EXPECT_GT(diff(l, bare), 30);
  EXPECT_LE(diff(r, colour1), 2) << "the other half keeps colour 1";
  // Moving off the nail after touching it still erases along the path and counts for it.
  takeBottle(2);
  // Cleared so that the 4 below can come only from the new strokes.
  view->forgetPaintedNail();
  strokes(box.minX() + 20, box.minX() + 24, {box.midY() + 120});
  EXPECT_EQ(view->paintedNail(), 4);
  strokes(box.maxX() + 60, box.maxX() + 100, {box.midY() + 120});
  EXPECT_EQ(view->paintedNail(), 4);
  EXPECT_EQ(canvasAlpha(Vec2(box.maxX() + 80, box.midY())), 0);
}

TEST_F(NailArtPaint, MovesOfOnePointDrawNothingButLongerOnesDo) {
  open(Size(1136, 640), "tiny");
  if (IsSkipped()) return;
  toPolish();
  Rect box = view->paw().nail(3).shining->boundingBox();
  const float y = box.midY(), x0 = box.minX() + 10;
  takeBottle(1);
  moveTo(Vec2(x0, y + 120));  // onto the nail: drawn from the bottle up to here
  ASSERT_EQ(view->paintedNail(), 4);
  // The tip is 40 away, twice the brush's radius, so this spot is still covered.
  ASSERT_EQ(canvasAlpha(Vec2(x0 + 40, y)), 255);
  // Forty moves of one point each, along the nail: nothing is drawn.
  for (int i = 1; i <= 40; ++i) moveTo(Vec2(x0 + float(i), y + 120));
  EXPECT_EQ(canvasAlpha(Vec2(x0 + 40, y)), 255) << "a move of one point draws nothing";
  EXPECT_EQ(view->paw().nail(3).polish->tag(), 1) << "yet the nail counts as painted";
  // Moves of two points draw.
  for (int i = 1; i <= 20; ++i) moveTo(Vec2(x0 + 40 + 2.f * float(i), y + 120));
  // The twenty moves run from x0 + 42 to x0 + 80 and so pass over this spot.
  EXPECT_EQ(canvasAlpha(Vec2(x0 + 70, y)), 0);
}

TEST_F(NailArtPaint, TakingABottleSavesTheNailsAsAPngWithAlphaAndLogsIt) {
  open(Size(1136, 640), "saved");
  if (IsSkipped()) return;
  toPolish();
  driver::Trace::instance().mark();
  takeBottle(1);
  const std::string path = dataDir + "/nail_pic.png";
  ASSERT_TRUE(std::filesystem::exists(path));
  bool logged = false;
  for (const auto& rec : driver::Trace::instance().sinceMark())
    if (rec.type == "log" && rec.fields.find("file at _ 2 " + path) != std::string::npos) logged = true;
  EXPECT_TRUE(logged) << "the log names the file";
  SDL_Surface* raw = IMG_Load(path.c_str());
  ASSERT_NE(raw, nullptr) << IMG_GetError();
  // RGBA32 fixes the byte order in memory, so alpha is the fourth byte whatever format the file
  // was loaded in.
  SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
  // Asked of the surface as loaded, since the converted one has an alpha channel in any case.
  EXPECT_NE(raw->format->Amask, 0u) << "saved with alpha";
  SDL_FreeSurface(raw);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->w, 1136);
  EXPECT_EQ(s->h, 640);
  auto alpha = [&](Vec2 p) {
    // Rows go from the top, so y = 600 is row 39; pitch is the row's length in bytes and may
    // include padding.
    const uint8_t* row = static_cast<uint8_t*>(s->pixels) + size_t(639 - int(p.y)) * size_t(s->pitch);
    return int(row[size_t(int(p.x)) * 4 + 3]);
  };
  Rect nail = view->paw().nail(2).shining->boundingBox();
  EXPECT_EQ(alpha(Vec2(nail.midX(), nail.midY())), 255) << "the nails are in the picture";
  EXPECT_EQ(alpha(Vec2(568, 600)), 0) << "the paw and the background are not";
  SDL_FreeSurface(s);
}

TEST_F(NailArtPaint, AnUnwritableDirectoryFailsTheSaveQuietlyAndPaintingGoesOn) {
  open(Size(1136, 640), "unwritable");
  if (IsSkipped()) return;
  toPolish();
  // A plain file used as the directory makes the save fail even for a user whom permission bits
  // would not stop.
  const std::string blocked = dataDir + "/not-a-dir";
  { std::FILE* f = std::fopen(blocked.c_str(), "w"); ASSERT_NE(f, nullptr); std::fclose(f); }
  Files::instance().setWritableDir(blocked);
  driver::Trace::instance().mark();
  takeBottle(1);
  for (const auto& rec : driver::Trace::instance().sinceMark())
    EXPECT_EQ(rec.fields.find("file at _ 2"), std::string::npos) << "no success reported: " << rec.fields;
  EXPECT_FALSE(std::filesystem::exists(dataDir + "/nail_pic.png"));
  EXPECT_EQ(view->Tool_Held, 1) << "the stage goes on";
  Rect box = view->paw().nail(0).shining->boundingBox();
  strokes(box.minX(), box.maxX(), {box.midY() + 120});
  EXPECT_EQ(canvasAlpha(Vec2(box.midX(), box.midY())), 0) << "and paints";
  EXPECT_EQ(view->paw().nail(0).polish->tag(), 1);
}

TEST_F(NailArtPaint, TwentyBottleTapsLeaveNoPicturesBehind) {
  open(Size(1136, 640), "bottles");
  if (IsSkipped()) return;
  toPolish();
  long after1 = 0;
  for (int i = 0; i < 20; ++i) {
    takeBottle(i % 5 + 1);
    EXPECT_FALSE(view->canvas().holdsCapture()) << "served and dropped";
    putBack();
    // The baseline is taken after the first tap, so nodes that are made once and kept do not count
    // as growth.
    if (i == 0) after1 = Node::liveCount();
    EXPECT_EQ(Node::liveCount(), after1) << "tap " << i + 1;
  }
}

}  // namespace
