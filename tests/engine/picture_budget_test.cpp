// Decoded pictures and sounds on the real renderer and mixer: the window's frame never waits
// for a decode, a headless one shows every picture it draws, and what does not fit the one
// budget for decoded memory is a missing picture or sound, said once.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_mixer.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "tests/engine/GlSuite.h"
#include "engine/audio/sdl_Audio.h"
#include "engine/base/DecodedMemory.h"
#include "engine/base/Log.h"
#include "engine/render/Decode.h"
#include "engine/render/NullRenderer.h"
#include "engine/render/TextureCache.h"
#include "engine/render/gl_Context.h"
#include "engine/render/gl_Renderer.h"
#include "engine/scene/Director.h"
#include "engine/scene/Sprite.h"
#include "engine/store/Store.h"
#include "tests/tools/hostile_files.h"

using namespace eng;

namespace {

constexpr int kSize = GlSuite::kGlSize;

void writePng(const std::string& path, int w, int h) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
  ASSERT_NE(s, nullptr);
  SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 20, 200, 40, 255));
  ASSERT_EQ(IMG_SavePNG(s, path.c_str()), 0);
  SDL_FreeSurface(s);
}

void writeBytes(const std::string& path, const std::vector<uint8_t>& b) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  std::fwrite(b.data(), 1, b.size(), f);
  std::fclose(f);
}

std::atomic<int> gatedCalls{0};
// A stand-in decoder the test runs by hand: where it runs tells who decoded.
DecodeStatus countedDecode(const std::string&, int, std::vector<uint8_t>& px, int& w, int& h, PictureShape& shape) {
  ++gatedCalls;
  w = h = 4;
  px.assign(64, 255);
  shape.allOpaque = true;
  return DecodeStatus::Decoded;
}

class PictureBudgetTest : public GlSuite {
 protected:
  static void SetUpTestSuite() {
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    openGl("budget");
  }
  static void TearDownTestSuite() { closeGl(); }
  void SetUp() override {
    if (!ctx_) GTEST_SKIP() << "no GL context on SDL's offscreen driver here";
    useGl();
    base_ = DecodedMemory::instance().used();
    limit_ = DecodedMemory::instance().limit();
    setLogSink([this](const std::string& line) { log_.push_back(line); });
  }
  void TearDown() override {
    setLogSink(nullptr);
    DecodedMemory::instance().setLimit(limit_);
    if (ctx_) releaseGl();
  }
  void frame(std::initializer_list<Node*> nodes) {
    r_->beginFrame();
    for (Node* n : nodes) n->visit(*r_, Affine{}, 255);
    r_->endFrame();
  }
  int said(const std::string& text) const {
    int n = 0;
    for (const std::string& l : log_) n += l.find(text) != std::string::npos;
    return n;
  }
  size_t base_ = 0, limit_ = 0;
  std::vector<std::string> log_;
};


}  // namespace

// The window draws a picture from the first frame after its decode, never waiting for it and
// never decoding on its own thread; a headless frame decodes what no worker has taken, so its
// picture is the same on any machine; so does a canvas, which keeps what is drawn into it.
TEST_F(PictureBudgetTest, TheWindowNeverWaitsForADecodeAndAHeadlessFrameShowsEveryPicture) {
  writePng(dir_ + "/a.png", 4, 4);
  for (bool window : {true, false}) {
    SCOPED_TRACE(window ? "window" : "headless");
    TextureCache::instance().clear();
    r_->setDecodeWait(window ? std::chrono::seconds(0) : std::chrono::seconds(30));
    RefPtr<Texture> t(TextureCache::instance().load("a.png"));
    ASSERT_TRUE(t);
    // In place of the worker's job, one that only this test runs.
    if (t->decode) t->decode->cancel();
    t->decode = std::make_shared<DecodeJob>(dir_ + "/a.png", 0, &countedDecode);
    gatedCalls = 0;
    if (window) {
      EXPECT_FALSE(r_->upload(t.get())) << "not decoded yet: not drawn yet";
      EXPECT_EQ(gatedCalls, 0) << "nothing was decoded on the frame's thread";
      EXPECT_FALSE(t->uploadFailed) << "a picture still decoding is not a missing one";
      t->decode->runIfQueued();  // the worker
    }
    EXPECT_TRUE(r_->upload(t.get()));
    EXPECT_NE(t->glTexture, 0u);
    EXPECT_EQ(gatedCalls, 1);
  }
  // What is drawn into a canvas stays there (a stroke, a saved picture): a picture drawn into
  // one is waited for, even in the window.
  TextureCache::instance().clear();
  r_->setDecodeWait(std::chrono::seconds(0));
  RefPtr<Texture> canvas = make<Texture>();
  canvas->isRenderTarget = true;
  ASSERT_TRUE(r_->createTarget(canvas.get(), 8, 8));
  RefPtr<Texture> t(TextureCache::instance().load("a.png"));
  if (t->decode) t->decode->cancel();
  t->decode = std::make_shared<DecodeJob>(dir_ + "/a.png", 0, &countedDecode);
  gatedCalls = 0;
  r_->beginTarget(canvas.get(), true, Color4F{0, 0, 0, 0});
  EXPECT_TRUE(r_->upload(t.get()));
  r_->endTarget();
  EXPECT_EQ(gatedCalls, 1);
}

// Pictures charge their decoded size from their decode until they leave the GPU; one that does
// not fit once kept pictures nothing shows have been let go is missing, said once.
TEST_F(PictureBudgetTest, APictureBeyondTheBudgetIsMissingOnceKeptOnesAreLetGo) {
  constexpr size_t kPicture = 32 * 32 * 4;
  for (const char* f : {"a.png", "b.png", "c.png", "d.png"}) writePng(dir_ + "/" + f, 32, 32);
  DecodedMemory::instance().setLimit(base_ + 2 * kPicture + kPicture / 2);
  RefPtr<Sprite> a = Sprite::create("a.png"), b = Sprite::create("b.png"), c = Sprite::create("c.png");
  for (Sprite* s : {a.get(), b.get(), c.get()}) s->setPosition({32, 32});
  frame({a.get(), b.get(), c.get()});
  frame({a.get(), b.get(), c.get()});
  EXPECT_NE(a->texture()->glTexture, 0u);
  EXPECT_NE(b->texture()->glTexture, 0u);
  EXPECT_EQ(c->texture()->glTexture, 0u);
  EXPECT_TRUE(c->texture()->uploadFailed);
  EXPECT_EQ(said("picture c.png is not shown: the memory for decoded pictures and sounds is spent"), 1) << "once";
  EXPECT_EQ(DecodedMemory::instance().used(), base_ + 2 * kPicture);
  // Nothing shows a any more: kept, until d needs its room.
  a.reset();
  TextureCache::instance().trimUnused();
  ASSERT_TRUE(TextureCache::instance().contains("a.png"));
  RefPtr<Sprite> d = Sprite::create("d.png");
  d->setPosition({32, 32});
  frame({b.get(), d.get()});
  EXPECT_NE(d->texture()->glTexture, 0u);
  EXPECT_FALSE(TextureCache::instance().contains("a.png")) << "the kept picture made room";
  EXPECT_EQ(DecodedMemory::instance().used(), base_ + 2 * kPicture);
  b.reset();
  c.reset();
  d.reset();
  TextureCache::instance().clear();
  EXPECT_EQ(DecodedMemory::instance().used(), base_) << "every charge is given back";
}

// A sound is decoded only when its header shows it fits, and is charged while it is kept:
// a WAV at 1 Hz, which the mixer would convert to hundreds of megabytes, is not decoded, nor
// streamed as music.
TEST_F(PictureBudgetTest, ASoundThatWouldDecodeBeyondTheLimitIsNotDecoded) {
  writeBytes(dir_ + "/slow.wav", hostile::slowWav(1, 2 << 20));
  writeBytes(dir_ + "/short.wav", hostile::slowWav(22050, 22050));  // half a second at 22 kHz
  SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
  {
    auto a = makeSdlAudio();
    a->playEffect(1, "short.wav", true, 1, 0, 1);
    if (Mix_Playing(-1) == 0) GTEST_SKIP() << "the dummy audio driver is not available";
    const size_t charged = DecodedMemory::instance().used() - base_;
    EXPECT_GT(charged, 22050u) << "the decoded sound is charged";
    EXPECT_LT(charged, 1u << 20);
    a->playEffect(2, "slow.wav", false, 1, 0, 1);
    a->playEffect(3, "slow.wav", false, 1, 0, 1);
    EXPECT_EQ(Mix_Playing(-1), 1) << "only the short one plays";
    EXPECT_EQ(DecodedMemory::instance().used() - base_, charged);
    EXPECT_EQ(said("sound slow.wav is not played: its sample rate is not one a sound has"), 1);
    // Music is streamed, not decoded whole; but converting 1 Hz on the fly takes as much.
    a->playMusic("slow.wav", true);
    EXPECT_EQ(Mix_PlayingMusic(), 0);
    a->playMusic("short.wav", true);
    EXPECT_EQ(Mix_PlayingMusic(), 1);
    a->stopMusic();
    a->stopAllEffects();
  }
  EXPECT_EQ(DecodedMemory::instance().used(), base_) << "the mixer's sounds went with it";
  SDL_ResetHint(SDL_HINT_AUDIODRIVER);
}

// Every sound of the placeholder pack is sized from its header and plays.
TEST_F(PictureBudgetTest, EverySoundOfThePackIsSizedAndPlays) {
  std::vector<std::string> sounds;
  for (const auto& e : std::filesystem::directory_iterator(PAWFOLIO_ASSETS))
    if (e.path().extension() == ".mp3" || e.path().extension() == ".ogg") sounds.push_back(e.path().filename());
  ASSERT_FALSE(sounds.empty());
  Files::instance().setSearchPaths({PAWFOLIO_ASSETS});
  SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
  {
    auto a = makeSdlAudio();
    unsigned id = 1;
    for (const std::string& s : sounds) a->playEffect(id++, s, true, 1, 0, 1);
    if (Mix_Playing(-1) == 0) GTEST_SKIP() << "the dummy audio driver is not available";
    EXPECT_EQ(Mix_Playing(-1), int(sounds.size()));
    EXPECT_TRUE(log_.empty()) << log_.front();
    a->stopAllEffects();
  }
  SDL_ResetHint(SDL_HINT_AUDIODRIVER);
}
