// Image sizes from file headers, the texture cache, quads, and textures giving their handles back.
#include <gtest/gtest.h>

#include <algorithm>

#include <SDL.h>
#include <SDL_image.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/action/Action.h"
#include "engine/platform/Platform.h"
#include "engine/render/Decode.h"
#include "engine/render/ImageSize.h"
#include "engine/render/NullRenderer.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/Sprite.h"
#include "engine/store/Store.h"

using namespace eng;

namespace {

std::string tempDir(const char* tag) {
  auto d = std::filesystem::temp_directory_path() / (std::string("pawfolio-") + tag + "-" + std::to_string(getpid()));
  std::filesystem::remove_all(d);
  std::filesystem::create_directories(d);
  return d.string();
}

void writeBytes(const std::string& path, const std::vector<uint8_t>& b) {
  std::ofstream f(path, std::ios::binary);
  f.write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
}

std::vector<uint8_t> readBytes(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

// Real encoders' output, so the header reader is checked against what tools write.
bool saveImage(const std::string& path, int w, int h, bool jpeg) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
  if (!s) return false;
  SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 200, 100, 50, 255));
  bool ok = (jpeg ? IMG_SaveJPG(s, path.c_str(), 80) : IMG_SavePNG(s, path.c_str())) == 0;
  SDL_FreeSurface(s);
  return ok;
}

void be16(std::vector<uint8_t>& v, unsigned x) {
  v.push_back(uint8_t(x >> 8));
  v.push_back(uint8_t(x));
}

// A JPEG header by hand: SOI, optional segments, then a frame header of the given kind.
std::vector<uint8_t> jpegHeader(unsigned sof, int w, int h, bool withApp, bool fillBytes) {
  std::vector<uint8_t> v = {0xFF, 0xD8};
  if (withApp) {
    // APP1 of 300 bytes whose payload contains bytes that look like markers.
    v.push_back(0xFF);
    v.push_back(0xE1);
    be16(v, 302);
    for (int i = 0; i < 300; ++i) v.push_back(i % 3 == 0 ? 0xFF : 0xC0);
    // DQT and DHT come before the frame in real files; DHT (C4) is not a frame header.
    v.push_back(0xFF);
    v.push_back(0xC4);
    be16(v, 6);
    v.insert(v.end(), {1, 2, 3, 4});
  }
  if (fillBytes) v.insert(v.end(), {0xFF, 0xFF, 0xFF});
  v.push_back(0xFF);
  v.push_back(uint8_t(sof));
  be16(v, 17);
  v.push_back(8);
  be16(v, unsigned(h));
  be16(v, unsigned(w));
  v.insert(v.end(), {3, 1, 0x22, 0, 2, 0x11, 1, 3, 0x11, 1});
  v.insert(v.end(), {0xFF, 0xD9});
  return v;
}

std::vector<uint8_t> pngHeader(uint32_t w, uint32_t h) {
  std::vector<uint8_t> v = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0, 0, 13, 'I', 'H', 'D', 'R'};
  for (uint32_t x : {w, h})
    for (int s = 24; s >= 0; s -= 8) v.push_back(uint8_t(x >> s));
  v.insert(v.end(), {8, 6, 0, 0, 0, 0, 0, 0, 0});
  return v;
}

}  // namespace

TEST(ImageHeader, RealEncodersOutputReadsWithItsSize) {
  const std::string dir = tempDir("imghdr");
  struct Case { int w, h; bool jpeg; };
  const Case cases[] = {{1, 1, false}, {37, 5, false}, {1136, 640, false}, {3, 200, true}, {64, 48, true},
                        {1, 1, true}};
  for (const Case& c : cases) {
    std::string path = dir + "/img" + std::to_string(c.w) + "x" + std::to_string(c.h) + (c.jpeg ? ".jpg" : ".png");
    ASSERT_TRUE(saveImage(path, c.w, c.h, c.jpeg)) << path << ": " << SDL_GetError();
    int w = -1, h = -1;
    EXPECT_TRUE(readImageSize(path, w, h)) << path;
    EXPECT_EQ(w, c.w) << path;
    EXPECT_EQ(h, c.h) << path;
    // The same bytes from memory.
    std::vector<uint8_t> b = readBytes(path);
    w = h = -1;
    EXPECT_TRUE(readImageSize(b.data(), b.size(), w, h));
    EXPECT_EQ(w, c.w);
    EXPECT_EQ(h, c.h);
  }
  std::filesystem::remove_all(dir);
}

TEST(ImageHeader, JpegFrameKindsSegmentsAndFillBytes) {
  struct Case { const char* name; unsigned sof; bool app, fill; bool ok; };
  const Case cases[] = {
      {"baseline", 0xC0, false, false, true},
      {"progressive after APP1 and DHT", 0xC2, true, false, true},
      {"extended with fill bytes", 0xC1, true, true, true},
      {"lossless", 0xC3, false, true, true},
      {"arithmetic progressive", 0xCA, true, false, true},
      {"JPG extension marker is no frame", 0xC8, false, false, false},
      {"DAC is no frame", 0xCC, false, false, false},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> v = jpegHeader(c.sof, 321, 123, c.app, c.fill);
    int w = 0, h = 0;
    EXPECT_EQ(readImageSize(v.data(), v.size(), w, h), c.ok) << c.name;
    if (c.ok) {
      EXPECT_EQ(w, 321) << c.name;
      EXPECT_EQ(h, 123) << c.name;
    }
  }
}

TEST(ImageHeader, EveryTruncationOfAHeaderFailsQuietly) {
  const std::vector<std::vector<uint8_t>> images = {jpegHeader(0xC2, 40, 30, true, true), pngHeader(40, 30)};
  for (const auto& img : images) {
    // Up to the last byte of the frame size, the size is not known yet.
    size_t needed = img[0] == 0xFF ? img.size() - 2 - 10 : 24;
    for (size_t n = 0; n < needed; ++n) {
      int w = 7, h = 7;
      EXPECT_FALSE(readImageSize(img.data(), n, w, h)) << "cut at " << n;
      EXPECT_EQ(w, 7) << "outputs untouched on failure";
    }
    int w = 0, h = 0;
    EXPECT_TRUE(readImageSize(img.data(), needed, w, h));
    EXPECT_EQ(w, 40);
  }
}

TEST(ImageHeader, SidesAndDecodedSizeBeyondTheLimitsAreRefused) {
  struct Case { int64_t w, h, maxSide; bool ok; };
  const Case cases[] = {
      {8192, 4096, 0, true},    // the budget exactly: 128 MiB of RGBA
      {8192, 4097, 0, false},   // one row over the budget
      {8193, 1, 0, false},      // a side over the limit
      {1, 8193, 0, false},
      {24000, 24000, 0, false}, // 2.3 GB decoded
      {4096, 4096, 2048, false},  // beyond what this GPU holds
      {2048, 2048, 2048, true},
      {0, 10, 0, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(imageSizeAllowed(c.w, c.h, c.maxSide), c.ok) << c.w << " x " << c.h << " max " << c.maxSide;
  for (const Case& c : cases) {
    if (c.maxSide) continue;
    std::vector<uint8_t> png = pngHeader(uint32_t(c.w), uint32_t(c.h)), jpg = jpegHeader(0xC0, int(c.w), int(c.h), false, false);
    int w = 0, h = 0;
    EXPECT_EQ(readImageSize(png.data(), png.size(), w, h), c.ok) << "png " << c.w << " x " << c.h;
    EXPECT_EQ(readImageSize(jpg.data(), jpg.size(), w, h), c.ok) << "jpeg " << c.w << " x " << c.h;
  }
}

TEST(ImageHeader, NonImagesAndImpossibleSizesAreRefused) {
  auto bytes = [](const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); };
  std::vector<uint8_t> zeroWidth = pngHeader(0, 10), huge = pngHeader(0x80000000u, 10),
                       notIhdr = pngHeader(10, 10), jpegZero = jpegHeader(0xC0, 0, 10, false, false),
                       scanFirst = {0xFF, 0xD8, 0xFF, 0xDA, 0, 4, 1, 2}, badLength = {0xFF, 0xD8, 0xFF, 0xE0, 0, 1},
                       junkBetween = {0xFF, 0xD8, 0x12, 0xFF, 0xC0};
  notIhdr[12] = 'X';
  const std::vector<std::pair<const char*, std::vector<uint8_t>>> cases = {
      {"empty", {}},
      {"text", bytes("<?xml version=\"1.0\"?><plist></plist>")},
      {"gif", bytes("GIF89a\x10\x00\x10\x00")},
      {"png signature only", {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A}},
      {"png zero width", zeroWidth},
      {"png beyond int", huge},
      {"png first chunk not IHDR", notIhdr},
      {"jpeg zero width", jpegZero},
      {"jpeg scan before frame", scanFirst},
      {"jpeg segment length 1", badLength},
      {"jpeg junk between segments", junkBetween},
      {"jpeg SOI only", {0xFF, 0xD8}},
  };
  for (const auto& [name, b] : cases) {
    int w = 0, h = 0;
    EXPECT_FALSE(readImageSize(b.data(), b.size(), w, h)) << name;
  }
  const std::string dir = tempDir("imgbad");
  writeBytes(dir + "/text.png", bytes("this is not a picture\n"));
  // A picture with huge sides in a small file is refused from its header, before decoding:
  // as a file too, so the cache never hands it to the decoder.
  writeBytes(dir + "/huge.png", pngHeader(24000, 24000));
  writeBytes(dir + "/huge.jpg", jpegHeader(0xC0, 24000, 24000, false, false));
  int w = 0, h = 0;
  EXPECT_FALSE(readImageSize(dir + "/text.png", w, h));
  EXPECT_FALSE(readImageSize(dir + "/huge.png", w, h));
  EXPECT_FALSE(readImageSize(dir + "/huge.jpg", w, h));
  EXPECT_FALSE(readImageSize(dir + "/missing.png", w, h));
  EXPECT_FALSE(readImageSize(dir, w, h)) << "a directory";
  EXPECT_FALSE(readImageSize(nullptr, 10, w, h));
  std::filesystem::remove_all(dir);
}

// ---------------------------------------------------------------- the cache

namespace {

class TextureCacheTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Director::instance().reset();
    TextureCache::instance().clear();
    dir_ = tempDir("texcache");
    saved_ = Files::instance().searchPaths();
    Files::instance().setSearchPaths({dir_ + "/first", dir_ + "/second"});
    std::filesystem::create_directories(dir_ + "/first");
    std::filesystem::create_directories(dir_ + "/second");
  }
  void TearDown() override {
    Director::instance().reset();
    TextureCache::instance().clear();
    Files::instance().setSearchPaths(saved_);
    std::filesystem::remove_all(dir_);
  }
  std::string dir_;
  std::vector<std::string> saved_;
};

}  // namespace

TEST_F(TextureCacheTest, LoadsByNameOnceFromTheFirstSearchPathThatHasIt) {
  writeBytes(dir_ + "/second/a.png", pngHeader(10, 20));
  writeBytes(dir_ + "/first/b.png", pngHeader(30, 40));
  writeBytes(dir_ + "/second/b.png", pngHeader(99, 99));
  Texture* a = TextureCache::instance().load("a.png");
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->width, 10);
  EXPECT_EQ(a->height, 20);
  EXPECT_EQ(a->file, "a.png");
  EXPECT_EQ(TextureCache::instance().load("a.png"), a) << "cached by name";
  Texture* b = TextureCache::instance().load("b.png");
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->width, 30) << "the first search path wins";
  EXPECT_EQ(TextureCache::instance().size(), 2u);
}

TEST_F(TextureCacheTest, MissingAndNonImageFilesGiveNothingAndAreNotCached) {
  writeBytes(dir_ + "/first/notes.png", {'h', 'i', '\n'});
  std::filesystem::create_directories(dir_ + "/first/folder.png");
  for (const char* f : {"missing.png", "notes.png", "folder.png", ""}) {
    EXPECT_EQ(TextureCache::instance().load(f), nullptr) << f;
    EXPECT_FALSE(TextureCache::instance().contains(f)) << f;
  }
  // A sprite of a missing file is empty, and has nothing to hit.
  RefPtr<Sprite> s = Sprite::create("missing.png");
  EXPECT_EQ(s->contentSize(), Size(0, 0));
  // The file turning up later is found then.
  writeBytes(dir_ + "/second/missing.png", pngHeader(5, 6));
  Texture* t = TextureCache::instance().load("missing.png");
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->height, 6);
}

TEST_F(TextureCacheTest, DropUnusedKeepsOnlyWhatSomethingStillShows) {
  writeBytes(dir_ + "/first/kept.png", pngHeader(8, 8));
  writeBytes(dir_ + "/first/dropped.png", pngHeader(8, 8));
  RefPtr<Sprite> shown = Sprite::create("kept.png");
  { RefPtr<Sprite> gone = Sprite::create("dropped.png"); }
  ASSERT_EQ(TextureCache::instance().size(), 2u);
  TextureCache::instance().dropUnused();
  EXPECT_TRUE(TextureCache::instance().contains("kept.png"));
  EXPECT_FALSE(TextureCache::instance().contains("dropped.png"));
  // Clearing forgets the names; a sprite still holding its texture keeps it alive.
  Texture* t = shown->texture();
  TextureCache::instance().clear();
  EXPECT_EQ(TextureCache::instance().size(), 0u);
  EXPECT_EQ(t->width, 8);
  EXPECT_EQ(t->refCount(), 1);
}

// What was uploaded (or is being decoded) and nothing shows any more stays within the keep
// budget, the most recently drawn first; a texture known by its header alone always goes.
TEST_F(TextureCacheTest, TrimmingKeepsTheMostRecentlyDrawnUploadsWithinTheBudget) {
  for (const char* f : {"old.png", "recent.png", "header.png", "shown.png"}) writeBytes(dir_ + "/first/" + f, pngHeader(8, 8));
  struct Case {
    size_t budget;
    std::vector<std::string> kept;
  };
  const std::vector<Case> cases = {
      {0, {"shown.png"}},
      {256, {"shown.png", "recent.png"}},
      {300, {"shown.png", "recent.png"}},
      {512, {"shown.png", "recent.png", "old.png"}},
      {size_t(1) << 30, {"shown.png", "recent.png", "old.png"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.budget);
    TextureCache& cache = TextureCache::instance();
    cache.clear();
    const size_t savedBudget = cache.keepBudget();
    cache.setKeepBudget(c.budget);
    RefPtr<Texture> shown(cache.load("shown.png"));
    for (auto [file, drawn] : {std::pair{"old.png", 3}, std::pair{"recent.png", 5}}) {
      Texture* t = cache.load(file);
      ASSERT_NE(t, nullptr);
      t->glTexture = 1;  // as if uploaded (the null renderer lets it go quietly)
      t->lastDrawn = uint64_t(drawn);
    }
    ASSERT_NE(cache.load("header.png"), nullptr);
    EXPECT_EQ(cache.keptBytes(), 512u) << "two 8 x 8 uploads nothing shows";
    cache.trimUnused();
    for (const char* f : {"old.png", "recent.png", "header.png", "shown.png"}) {
      bool want = std::find(c.kept.begin(), c.kept.end(), f) != c.kept.end();
      EXPECT_EQ(cache.contains(f), want) << f;
    }
    EXPECT_LE(cache.keptBytes(), c.budget);
    cache.setKeepBudget(savedBudget);
  }
}

// With a hub (the room), the keep budget is what the hub's pictures and the next scene's take,
// less what is held anyway: the hub's pictures stay while the child is away, and an
// activity's go once it is left, however recently they were drawn. The hub's pictures are
// learned only while it runs alone. A fixed budget takes the place of the one sized by need.
TEST_F(TextureCacheTest, TheKeepBudgetIsSizedByTheHubsAndTheNextScenesNeedsOrSet) {
  struct Picture {
    const char* file;
    uint32_t w, h;  // 4 bytes a pixel decoded
  };
  const Picture pictures[] = {{"hub1.png", 8, 8}, {"hub2.png", 16, 8}, {"act.png", 8, 8}, {"title.png", 4, 4}};
  for (const Picture& p : pictures) writeBytes(dir_ + "/first/" + p.file, pngHeader(p.w, p.h));
  TextureCache& cache = TextureCache::instance();
  cache.clear();
  cache.sizeKeepBudgetByNeed();
  cache.setHubScene("Hub");
  auto hold = [&](const char* file, uint64_t drawn) {
    RefPtr<Texture> t(cache.load(file));
    t->glTexture = 1;  // as if uploaded (the null renderer lets it go quietly)
    t->lastDrawn = drawn;
    return t;
  };
  RefPtr<Texture> hub1 = hold("hub1.png", 5), hub2 = hold("hub2.png", 6);
  cache.sceneLeft("Title", true);
  cache.sceneLeft("Hub", false);
  EXPECT_EQ(cache.hubNeed(), 0u) << "learned only from the hub running alone";
  cache.sceneLeft("Hub", true);
  EXPECT_EQ(cache.hubNeed(), 256u + 512u);
  EXPECT_EQ(cache.nextNeed(), 0u);
  EXPECT_EQ(cache.keepBudget(), 0u) << "all of it held";
  // An activity over the hub.
  RefPtr<Texture> act = hold("act.png", 10);
  EXPECT_EQ(cache.nextNeed(), 256u);
  EXPECT_EQ(cache.keepBudget(), 0u);
  // Left for the title: the hub and the activity let go, the title held.
  hub1.reset();
  hub2.reset();
  act.reset();
  RefPtr<Texture> title = hold("title.png", 12);
  EXPECT_EQ(cache.nextNeed(), 64u);
  EXPECT_EQ(cache.heldBytes(), 64u);
  EXPECT_EQ(cache.keepBudget(), 256u + 512u) << "room for the hub's pictures, and no more";
  cache.sceneLeft("Title", true);
  EXPECT_TRUE(cache.contains("hub1.png"));
  EXPECT_TRUE(cache.contains("hub2.png"));
  EXPECT_FALSE(cache.contains("act.png")) << "drawn last, but left behind";
  EXPECT_EQ(cache.keptBytes(), 256u + 512u);

  // Set: the fixed budget, in bytes or from the setting's MiB.
  struct Setting {
    const char* mib;
    bool taken;
    size_t budget;
  };
  const Setting settings[] = {{"0", true, 0},      {"64", true, size_t(64) << 20}, {"", false, 1000},
                              {"12x", false, 1000}, {"-3", false, 1000},           {"99999999", false, 1000}};
  for (const Setting& st : settings) {
    SCOPED_TRACE(st.mib);
    cache.setKeepBudget(1000);
    EXPECT_EQ(cache.setKeepBudgetMiB(st.mib), st.taken);
    EXPECT_FALSE(cache.keepBudgetSizedByNeed());
    EXPECT_EQ(cache.keepBudget(), st.budget);
  }
  // A fixed budget of the hub's pictures alone keeps them before a more recently drawn one.
  hold("act.png", 20).reset();
  cache.setKeepBudget(256u + 512u);
  cache.trimUnused();
  EXPECT_TRUE(cache.contains("hub1.png") && cache.contains("hub2.png"));
  EXPECT_FALSE(cache.contains("act.png"));
  cache.setKeepBudget(1u << 20);
  hold("act.png", 20).reset();
  cache.trimUnused();
  EXPECT_TRUE(cache.contains("act.png")) << "a larger budget keeps more than the hub's";
  cache.sizeKeepBudgetByNeed();
  EXPECT_EQ(cache.keepBudget(), 0u + 256u + 512u);
  title.reset();
  cache.setHubScene("");
  cache.clear();
}

TEST_F(TextureCacheTest, ForgettingUploadsLeavesTexturesToUploadAgain) {
  writeBytes(dir_ + "/first/a.png", pngHeader(8, 4));
  Texture* t = TextureCache::instance().load("a.png");
  ASSERT_NE(t, nullptr);
  t->glTexture = 12;  // as a renderer that has since gone left it
  t->uploadFailed = true;
  TextureCache::instance().forgetUploads();
  EXPECT_EQ(t->glTexture, 0u);
  EXPECT_FALSE(t->uploadFailed);
  EXPECT_EQ(t->width, 8) << "the size stays known";
}

namespace {

// A picture of side N when its name ends in "-N.png" (one pixel otherwise), not read from disk.
DecodeStatus sidedPicture(const std::string& path, int, std::vector<uint8_t>& px, int& w, int& h, PictureShape&) {
  const size_t dash = path.rfind('-');
  w = h = dash == std::string::npos ? 1 : std::max(1, std::atoi(path.c_str() + dash + 1));
  px.assign(size_t(w) * size_t(h) * 4, 255);
  return DecodeStatus::Decoded;
}

// Decodes ahead only when the test finishes a job, and records the uploads it is asked for,
// each moving the test's clock on by `fixedMs` plus `msPerMiB` for its size, plus `pageMs`
// for one of `pageMakers` (while no spare page is made).
struct AheadRenderer : Renderer {
  bool uploadMakesPage(const Texture* t) const override { return !spare && pageMakers.count(t->file) > 0; }
  void makeSparePage() override { spare = true; }
  void prefetch(Texture* t) override {
    t->decode = std::make_shared<DecodeJob>(t->file, 0, &sidedPicture);
    jobs[t->file] = t->decode;
  }
  bool uploadDecoded(Texture* t) override {
    if (!t->decode || !t->decode->done()) return false;
    std::vector<uint8_t> px;
    int w = 0, h = 0;
    t->decode->take(px, w, h);
    t->decode.reset();
    nowMs += fixedMs + msPerMiB * double(px.size()) / (1024.0 * 1024.0);
    if (pageMakers.count(t->file)) {
      if (!spare) nowMs += pageMs;
      spare = false;
    }
    uploaded.push_back(t->file);
    return true;
  }
  void finish(const std::string& file) { jobs.at(file)->runIfQueued(); }
  std::map<std::string, std::shared_ptr<DecodeJob>> jobs;
  std::vector<std::string> uploaded;
  double nowMs = 0, fixedMs = 0, msPerMiB = 0, pageMs = 0;
  std::set<std::string> pageMakers;
  bool spare = false;
};

class UploadAheadTest : public TextureCacheTest {
 protected:
  void SetUp() override {
    TextureCacheTest::SetUp();
    auto r = std::make_unique<AheadRenderer>();
    r_ = r.get();
    Director::instance().setRenderer(std::move(r));
    TextureCache::instance().ahead().resetRate();
    TextureCache::instance().ahead().setClock([r = r_] { return r->nowMs; });
  }
  void TearDown() override {
    TextureCache::instance().ahead().setClock(nullptr);
    TextureCache::instance().ahead().resetRate();
    Director::instance().setRenderer(nullptr);
    TextureCacheTest::TearDown();
  }
  // Tiny pictures in the first search path, loaded in that order.
  std::vector<RefPtr<Texture>> load(std::initializer_list<const char*> files) {
    std::vector<RefPtr<Texture>> out;
    for (const char* f : files) {
      writeBytes(dir_ + "/first/" + f, pngHeader(1, 1));
      out.emplace_back(TextureCache::instance().load(f));
    }
    return out;
  }
  int ahead(double budgetMs) { return TextureCache::instance().uploadAhead(*r_, budgetMs); }
  // One call, with the time its uploads took.
  int ahead(double budgetMs, double& spentMs) {
    const double before = r_->nowMs;
    const int n = ahead(budgetMs);
    spentMs = r_->nowMs - before;
    return n;
  }
  AheadRenderer* r_ = nullptr;
};

}  // namespace

// Finished decodes of the pictures asked for go up in the order asked; one still decoding
// waits for a later call; one whose first draw took the pixels, or that left the cache, is
// not touched; one never asked for stays for its first draw.
TEST_F(UploadAheadTest, FinishedDecodesGoUpInTheOrderAskedAndTheRestWait) {
  auto held = load({"a.png", "b.png", "c.png", "d.png", "e.png", "f.png"});
  TextureCache::instance().uploadSoon({"e.png", "b.png", "a.png", "c.png", "d.png", "e.png"});
  for (const char* f : {"f.png", "e.png", "c.png", "d.png", "a.png"}) r_->finish(f);
  held[3]->decode.reset();  // d was drawn: its draw took the pixels
  held[2].reset();          // nothing shows c any more
  TextureCache::instance().dropUnused();
  ASSERT_FALSE(TextureCache::instance().contains("c.png"));
  EXPECT_EQ(ahead(0), 0) << "no budget, no upload";
  EXPECT_TRUE(r_->uploaded.empty());
  EXPECT_EQ(ahead(1000), 2);
  EXPECT_EQ(r_->uploaded, (std::vector<std::string>{"e.png", "a.png"}));
  EXPECT_NE(held[1]->decode, nullptr) << "b is still decoding: left alone";
  r_->finish("b.png");
  EXPECT_EQ(ahead(1000), 1);
  EXPECT_EQ(r_->uploaded.back(), "b.png");
  EXPECT_EQ(ahead(1000), 0) << "nothing asked for is left";
  EXPECT_NE(held[5]->decode, nullptr) << "f was never asked for";
  // A picture loaded again after it left the cache is a new one, uploaded when asked for.
  RefPtr<Texture> again(TextureCache::instance().load("c.png"));
  r_->finish("c.png");
  EXPECT_EQ(ahead(1000), 0);
  TextureCache::instance().uploadSoon({"c.png"});
  EXPECT_EQ(ahead(1000), 1);
  EXPECT_EQ(r_->uploaded, (std::vector<std::string>{"e.png", "a.png", "b.png", "c.png"}));
}

// Each upload takes 2 ms here: once one has been measured, a 3 ms budget lets exactly one
// through a call (a second would end at 4 ms), and the rest follow on later calls in order.
TEST_F(UploadAheadTest, ACallStartsNoUploadItExpectsToRunPastItsBudget) {
  r_->fixedMs = 2;
  auto held = load({"a.png", "b.png", "c.png", "d.png", "e.png", "f.png"});
  TextureCache::instance().uploadSoon({"a.png", "b.png", "c.png", "d.png", "e.png", "f.png"});
  for (auto& t : held) r_->finish(t->file);
  int calls = 0;
  while (r_->uploaded.size() < held.size() && calls < 10) {
    double spent = 0;
    EXPECT_EQ(ahead(3, spent), 1) << "call " << calls;
    EXPECT_LE(spent, 3) << "call " << calls;
    ++calls;
  }
  EXPECT_EQ(calls, 6);
  EXPECT_EQ(r_->uploaded, (std::vector<std::string>{"a.png", "b.png", "c.png", "d.png", "e.png", "f.png"}));
}

// Uploads cost 0.2 ms plus 2 ms a MiB (a 512 x 512 picture is 1 MiB): after the first calls
// have measured that, no call spends more than its 2.5 ms but the one that no budget holds (the
// 1024 x 1024 one, 8.2 ms): it goes alone in its call, once nothing asked before it waits, so
// its first draw is not the frame that uploads it. A picture that does not fit what is left
// waits while smaller ones behind it go.
TEST_F(UploadAheadTest, PicturesGoUpAsTheirMeasuredCostFitsTheBudget) {
  r_->fixedMs = 0.2;
  r_->msPerMiB = 2;
  const std::vector<std::string> files = {"s-16.png",  "m-512.png",  "m2-512.png", "s2-16.png", "l-1024.png",
                                          "m3-362.png", "s3-16.png", "m4-512.png", "s4-16.png"};
  std::vector<RefPtr<Texture>> held;
  for (const std::string& f : files) {
    auto one = load({f.c_str()});
    held.push_back(one[0]);
  }
  TextureCache::instance().uploadSoon(files);
  for (const std::string& f : files) r_->finish(f);
  // The first call may trust the first guess; from then on each call's spending is known.
  double spent = 0;
  ahead(2.5, spent);
  int bigCalls = 0;
  for (int calls = 0; calls < 20 && !TextureCache::instance().ahead().waiting().empty(); ++calls) {
    const size_t before = r_->uploaded.size();
    const int n = ahead(2.5, spent);
    if (r_->uploaded.size() > before && r_->uploaded.back() == "l-1024.png") {
      ++bigCalls;
      EXPECT_EQ(n, 1) << "the big one goes alone";
      for (const std::string& f : files) {
        if (f == "l-1024.png") break;
        EXPECT_NE(std::find(r_->uploaded.begin(), r_->uploaded.end(), f), r_->uploaded.end())
            << f << ", asked before it, went first";
      }
      continue;
    }
    EXPECT_LE(spent, 2.5) << "call " << calls;
  }
  EXPECT_EQ(bigCalls, 1);
  EXPECT_EQ(r_->uploaded.size(), files.size());
  // Two 1 MiB pictures (2.2 ms each) never share a call; a small one rides along with one.
  EXPECT_NEAR(TextureCache::instance().ahead().predictMs(1024 * 1024), 2.2, 0.05);
  auto at = [&](const char* f) { return std::find(r_->uploaded.begin(), r_->uploaded.end(), f) - r_->uploaded.begin(); };
  EXPECT_LT(at("s4-16.png"), at("m4-512.png")) << "a small one behind a big one that did not fit went first";
  EXPECT_LT(at("m2-512.png"), at("m4-512.png")) << "those of one size keep their order";
}

// The rate follows the device: measured uploads replace the first guess, and a device that
// gets slower (or a driver that now waits) is followed within a few uploads.
TEST_F(UploadAheadTest, ThePredictionFollowsMeasuredUploads) {
  UploadAhead& a = TextureCache::instance().ahead();
  const double guess = a.predictMs(1024 * 1024);
  EXPECT_GT(guess, 0);
  r_->fixedMs = 0.05;
  r_->msPerMiB = 0.5;
  int n = 0;
  auto upload = [&](int side) {
    const std::string f = "p" + std::to_string(n++) + "-" + std::to_string(side) + ".png";
    auto held = load({f.c_str()});
    TextureCache::instance().uploadSoon({f});
    r_->finish(f);
    ASSERT_EQ(ahead(1000), 1) << f;
  };
  upload(8);
  upload(512);
  EXPECT_NEAR(a.predictMs(1024 * 1024), 0.55, 0.01);
  EXPECT_NEAR(a.predictMs(16), 0.05, 0.01);
  r_->msPerMiB = 3;
  for (int i = 0; i < 4; ++i) upload(512);
  EXPECT_GT(a.predictMs(1024 * 1024), 2.5) << "slower uploads raise the prediction";
  EXPECT_LE(a.predictMs(1024 * 1024), 3.05);
}

// Making a page costs 10 ms here, a small picture 0.2. A picture that must make a page is
// expected to take the page's cost as well: it does not squeeze in after another within a
// 2.5 ms budget, but goes alone in a call; that measures the page's cost apart from the
// picture's, so the small pictures' prediction stays 0.2 and the next page maker goes in a
// call with room for it (12 ms), or with no page cost once a page is made ahead.
TEST_F(UploadAheadTest, AnUploadThatMakesAPageCountsThePagesMeasuredCost) {
  UploadAhead& a = TextureCache::instance().ahead();
  r_->fixedMs = 0.2;
  r_->pageMs = 10;
  r_->pageMakers = {"p.png", "q.png", "r.png"};
  auto held = load({"a.png", "p.png", "b.png", "c.png", "q.png", "d.png", "r.png"});
  for (auto& t : held) r_->finish(t->file);
  TextureCache::instance().uploadSoon({"a.png", "p.png", "b.png"});
  double spent = 0;
  EXPECT_EQ(ahead(2.5, spent), 2);
  EXPECT_EQ(r_->uploaded, (std::vector<std::string>{"a.png", "b.png"})) << "the page maker waits";
  EXPECT_LE(spent, 2.5);
  EXPECT_EQ(ahead(2.5, spent), 1) << "then goes alone";
  EXPECT_EQ(r_->uploaded.back(), "p.png");
  EXPECT_NEAR(a.pagePredictMs(), 10, 0.1);
  EXPECT_NEAR(a.predictMs(16), 0.2, 0.05) << "the page's cost is not the picture's";
  TextureCache::instance().uploadSoon({"c.png", "q.png", "d.png"});
  EXPECT_EQ(ahead(12, spent), 3) << "a call with room for the page takes it with the rest";
  EXPECT_LE(spent, 12);
  EXPECT_NEAR(a.pagePredictMs(), 10, 0.1);
  // Once a page is made ahead the upload costs only its picture, and rides along again.
  r_->makeSparePage();
  auto more = load({"e.png"});
  r_->finish("e.png");
  TextureCache::instance().uploadSoon({"e.png", "r.png"});
  EXPECT_EQ(ahead(2.5, spent), 2);
  EXPECT_LE(spent, 2.5);
  EXPECT_EQ(r_->uploaded.back(), "r.png");
}

namespace {

// The loop's start-up runs a scene showing "old.png", one sprite of it still moving.
struct OldSceneApp : AppDelegate {
  bool applicationDidFinishLaunching() override {
    RefPtr<Scene> s = Scene::create();
    RefPtr<Sprite> still = Sprite::create("old.png");
    RefPtr<Sprite> moving = Sprite::create("old.png");
    s->addChild(still.get());
    s->addChild(moving.get());
    moving->runAction(act::moveBy(10, {100, 0}).get());
    Director::instance().runScene(s.get());
    return true;
  }
  void applicationDidEnterBackground() override {}
  void applicationWillEnterForeground() override {}
};

}  // namespace

// Even a picture shown by a node that was still running an action when its scene left
// (the action manager lets go of it a tick later) is dropped by that replace.
TEST_F(TextureCacheTest, ReplacingASceneDropsThePicturesOnlyItShowed) {
  writeBytes(dir_ + "/first/old.png", pngHeader(8, 8));
  writeBytes(dir_ + "/first/new.png", pngHeader(8, 8));
  for (Transition t : {Transition::none(), Transition::fade(0.5f)}) {
    SCOPED_TRACE(t.name());
    Director::instance().reset();
    TextureCache::instance().clear();
    OldSceneApp app;
    HeadlessLoop loop([] {
    LoopConfig c;
    c.window = {1136, 640};
    return c;
  }());
    ASSERT_TRUE(loop.init(app));
    loop.frame();
    ASSERT_TRUE(TextureCache::instance().contains("old.png"));
    RefPtr<Scene> next = Scene::create();
    RefPtr<Sprite> shown = Sprite::create("new.png");
    next->addChild(shown.get());
    Director::instance().replaceScene(next.get(), t);
    next.reset();
    loop.advance(t.duration + 3.f / 60);
    EXPECT_FALSE(Director::instance().transition().active);
    EXPECT_FALSE(TextureCache::instance().contains("old.png"));
    EXPECT_TRUE(TextureCache::instance().contains("new.png"));
    Director::instance().setOnSceneReplaced(nullptr);
  }
}

namespace {

RefPtr<Scene> sceneShowing(const std::string& name, const std::string& file) {
  RefPtr<Scene> s = Scene::create();
  s->setSceneName(name);
  RefPtr<Sprite> shown = Sprite::create(file);
  // As if uploaded (the null renderer lets it go quietly): worth keeping.
  if (shown->texture()) shown->texture()->glTexture = 1;
  s->addChild(shown.get());
  return s;
}

struct HubApp : AppDelegate {
  bool applicationDidFinishLaunching() override {
    Director::instance().runScene(sceneShowing("Hub", "hub.png").get());
    return true;
  }
  void applicationDidEnterBackground() override {}
  void applicationWillEnterForeground() override {}
};

}  // namespace

// Through the frame loop: an activity popped back to the hub lets its pictures go at once; the
// hub's, learned as it ran alone, stay once the title replaces it.
TEST_F(TextureCacheTest, LeavingAnActivityDropsItsPicturesAndTheHubsStayForItsReturn) {
  for (const char* f : {"hub.png", "act.png", "title.png"}) writeBytes(dir_ + "/first/" + f, pngHeader(8, 8));
  Director::instance().reset();
  TextureCache& cache = TextureCache::instance();
  cache.clear();
  cache.sizeKeepBudgetByNeed();
  cache.setHubScene("Hub");
  HubApp app;
  HeadlessLoop loop([] {
    LoopConfig c;
    c.window = {1136, 640};
    return c;
  }());
  ASSERT_TRUE(loop.init(app));
  loop.frame();
  Director::instance().pushScene(sceneShowing("Act", "act.png").get(), Transition::fade(0.5f));
  loop.advance(1);
  ASSERT_TRUE(cache.contains("act.png"));
  Director::instance().popScene(Transition::fade(0.5f));
  loop.advance(1);
  EXPECT_FALSE(cache.contains("act.png")) << "left behind";
  EXPECT_EQ(cache.hubNeed(), 256u);
  Director::instance().replaceScene(sceneShowing("Title", "title.png").get(), Transition::fade(0.5f));
  loop.advance(1);
  EXPECT_EQ(Director::instance().runningScene()->sceneName(), "Title");
  EXPECT_TRUE(cache.contains("hub.png")) << "kept for the hub's return";
  EXPECT_EQ(cache.keptBytes(), 256u);
  Director::instance().setOnSceneReplaced(nullptr);
  Director::instance().reset();
  cache.setHubScene("");
  cache.clear();
}

// ---------------------------------------------------------------- quads and handles

namespace {

struct Recorder : Renderer {
  bool draws() const override { return true; }
  void submit(Texture* tex, const Quad& q, BlendFunc blend) override { quads.push_back({tex, q, blend}); }
  void releaseTexture(Texture* t) override { released.push_back(t); }
  struct Sub { Texture* tex; Quad q; BlendFunc blend; };
  std::vector<Sub> quads;
  std::vector<Texture*> released;
};

void expectCorner(const Vertex& v, float x, float y, float u, float vv, const std::string& what) {
  EXPECT_NEAR(v.x, x, 1e-4) << what;
  EXPECT_NEAR(v.y, y, 1e-4) << what;
  EXPECT_NEAR(v.u, u, 1e-6) << what;
  EXPECT_NEAR(v.v, vv, 1e-6) << what;
}

}  // namespace

TEST(MakeQuad, CornersFlipsAndColour) {
  // v = 0 is the picture's top row: bottom corners sample v = 1 unless flipped vertically.
  struct Case { const char* name; bool fx, fy; float uBL, vBL, uTR, vTR; };
  const Case cases[] = {
      {"plain", false, false, 0, 1, 1, 0},
      {"flip x", true, false, 1, 1, 0, 0},
      {"flip y", false, true, 0, 0, 1, 1},
      {"both", true, true, 1, 0, 0, 1},
  };
  const Affine move{2, 0, 0, 3, 10, 20};  // scale (2, 3), then move by (10, 20)
  for (const Case& c : cases) {
    Quad q = makeQuad(move, 4, 5, Color3{10, 20, 30}, 128, c.fx, c.fy);
    std::string n = c.name;
    expectCorner(q.v[0], 10, 20, c.uBL, c.vBL, n + " BL");
    expectCorner(q.v[1], 18, 20, 1 - c.uBL, c.vBL, n + " BR");
    expectCorner(q.v[2], 10, 35, c.uBL, 1 - c.vBL, n + " TL");
    expectCorner(q.v[3], 18, 35, c.uTR, c.vTR, n + " TR");
    for (const Vertex& v : q.v) {
      EXPECT_EQ(v.r, 10);
      EXPECT_EQ(v.g, 20);
      EXPECT_EQ(v.b, 30);
      EXPECT_EQ(v.a, 128);
    }
  }
  // A part of the picture, and opacity kept in range.
  Quad part = makeQuad(Affine{}, 1, 1, Color3{}, 300, false, false, Rect(0.25f, 0.5f, 0.5f, 0.25f));
  expectCorner(part.v[0], 0, 0, 0.25f, 0.75f, "part BL");
  expectCorner(part.v[3], 1, 1, 0.75f, 0.5f, "part TR");
  EXPECT_EQ(part.v[0].a, 255);
  EXPECT_EQ(makeQuad(Affine{}, 1, 1, Color3{}, -4, false, false).v[2].a, 0);
}

TEST(MakeQuad, ASpriteDrawsAroundItsAnchorAndTurnsClockwise) {
  const std::string dir = tempDir("quadsprite");
  writeBytes(dir + "/box.png", pngHeader(40, 20));
  auto saved = Files::instance().searchPaths();
  Files::instance().setSearchPaths({dir});
  Director::instance().reset();
  TextureCache::instance().clear();
  struct Case { const char* name; Vec2 anchor; float rot; Vec2 bl, br, tl; };
  const Case cases[] = {
      {"anchor bottom-left", {0, 0}, 0, {100, 100}, {140, 100}, {100, 120}},
      {"anchor centre", {0.5f, 0.5f}, 0, {80, 90}, {120, 90}, {80, 110}},
      {"anchor top-right", {1, 1}, 0, {60, 80}, {100, 80}, {60, 100}},
      // Clockwise: the bottom edge turns to point down, the left edge to point right.
      {"centre, 90 clockwise", {0.5f, 0.5f}, 90, {90, 120}, {90, 80}, {110, 120}},
  };
  for (const Case& c : cases) {
    RefPtr<Sprite> s = Sprite::create("box.png");
    s->setAnchor(c.anchor);
    s->setPosition(100, 100);
    s->setRotation(c.rot);
    Recorder r;
    s->visit(r, Affine{}, 255);
    ASSERT_EQ(r.quads.size(), 1u) << c.name;
    const Quad& q = r.quads[0].q;
    EXPECT_NEAR(q.v[0].x, c.bl.x, 1e-3) << c.name;
    EXPECT_NEAR(q.v[0].y, c.bl.y, 1e-3) << c.name;
    EXPECT_NEAR(q.v[1].x, c.br.x, 1e-3) << c.name;
    EXPECT_NEAR(q.v[1].y, c.br.y, 1e-3) << c.name;
    EXPECT_NEAR(q.v[2].x, c.tl.x, 1e-3) << c.name;
    EXPECT_NEAR(q.v[2].y, c.tl.y, 1e-3) << c.name;
  }
  Files::instance().setSearchPaths(saved);
  TextureCache::instance().clear();
  std::filesystem::remove_all(dir);
}

TEST(TextureHandles, ATextureWithGpuHandlesAsksTheRendererToReleaseThem) {
  auto rec = std::make_unique<Recorder>();
  Recorder* r = rec.get();
  Director::instance().setRenderer(std::move(rec));
  Texture* uploaded = nullptr;
  {
    RefPtr<Texture> a = make<Texture>();
    a->glTexture = 7;
    uploaded = a.get();
    RefPtr<Texture> b = make<Texture>();  // never uploaded: nothing to give back
  }
  ASSERT_EQ(r->released.size(), 1u);
  EXPECT_EQ(r->released[0], uploaded);
  Director::instance().setRenderer(std::make_unique<NullRenderer>());
}
