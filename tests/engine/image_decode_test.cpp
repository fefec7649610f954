// Decoding pictures from their bytes: the signature decides the format once and only that
// format's decoder runs; what does not decode as that format is a missing picture.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/render/ImageDecode.h"
#include "engine/render/ImageSize.h"
#include "tests/tools/hostile_files.h"

using namespace eng;

namespace {

// A real encoder's output of a w x h picture, PNG or JPEG, in memory.
std::vector<uint8_t> encoded(int w, int h, bool jpeg) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
  SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 200, 100, 50, 255));
  std::vector<uint8_t> out(size_t(w) * size_t(h) * 4 + 4096);
  SDL_RWops* rw = SDL_RWFromMem(out.data(), int(out.size()));
  const int rc = jpeg ? IMG_SaveJPG_RW(s, rw, 0, 90) : IMG_SavePNG_RW(s, rw, 0);
  out.resize(rc == 0 ? size_t(SDL_RWtell(rw)) : 0);
  SDL_RWclose(rw);
  SDL_FreeSurface(s);
  return out;
}

}  // namespace

TEST(ImageDecode, OnlyTheDecoderOfTheFormatItsSignatureNamesRuns) {
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    DecodeStatus status;
    int w, h;  // what it decodes to; 0 x 0 when nothing
  };
  std::vector<uint8_t> pngThenSvg = encoded(8, 8, false);
  const std::vector<uint8_t> svg = hostile::svgInJpeg(8, 8);
  pngThenSvg.insert(pngThenSvg.end(), svg.begin() + 2, svg.end());
  const std::string bareSvg =
      "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"8\" height=\"8\"><rect width=\"8\" height=\"8\"/></svg>";
  const Case cases[] = {
      {"a PNG", encoded(12, 7, false), DecodeStatus::Decoded, 12, 7},
      {"a JPEG", encoded(16, 16, true), DecodeStatus::Decoded, 16, 16},
      // The frame and the SVG agree on the sides, so only the format can tell them apart.
      {"JPEG markers carrying an SVG", hostile::svgInJpeg(100, 100), DecodeStatus::Broken, 0, 0},
      {"JPEG markers carrying a huge SVG", hostile::svgInJpeg(100, 24000), DecodeStatus::Broken, 0, 0},
      {"a PNG with an SVG after its end", pngThenSvg, DecodeStatus::Decoded, 8, 8},
      {"an SVG", std::vector<uint8_t>(bareSvg.begin(), bareSvg.end()), DecodeStatus::Broken, 0, 0},
  };
  for (const Case& c : cases) {
    ASSERT_FALSE(c.bytes.empty()) << c.what;
    std::vector<uint8_t> px;
    int w = -1, h = -1;
    EXPECT_EQ(decodePicture(c.bytes.data(), c.bytes.size(), 0, px, w, h), c.status) << c.what;
    EXPECT_EQ(px.size(), size_t(c.w) * size_t(c.h) * 4) << c.what;
    if (c.status == DecodeStatus::Decoded) {
      EXPECT_TRUE(w == c.w && h == c.h) << c.what << ": " << w << " x " << h;
    }
  }
}

// A JPEG's decode goes over the whole picture once a scan: its scans are counted from its
// markers, and too many, or too many for its size, are refused before anything is decoded.
TEST(ImageDecode, AJpegOfMoreScansThanItsSizeAllowsIsRefusedUndecoded) {
  struct Case {
    uint32_t w, h, scans;
    DecodeStatus status;
  };
  const uint32_t cap = uint32_t(kMaxJpegScans);
  // Scans of the largest picture that stay within the passes allowed, and one more.
  const uint32_t bigScans = uint32_t(kMaxJpegScanPasses * (kMaxImageBytes / 4) / (8192 * 4096));
  const Case cases[] = {
      {64, 64, 1, DecodeStatus::Decoded},
      {64, 64, cap, DecodeStatus::Decoded},
      {64, 64, cap + 1, DecodeStatus::OverBudget},
      {64, 64, 20000, DecodeStatus::OverBudget},
      {8192, 4096, bigScans + 1, DecodeStatus::OverBudget},
      {8192, 4096, 20000, DecodeStatus::OverBudget},
  };
  for (const Case& c : cases) {
    const std::vector<uint8_t> jpeg = hostile::manyScansJpeg(c.w, c.h, c.scans);
    std::vector<uint8_t> px;
    int w = 0, h = 0;
    EXPECT_EQ(decodePicture(jpeg.data(), jpeg.size(), 0, px, w, h), c.status)
        << c.w << " x " << c.h << " in " << c.scans << " scans";
    EXPECT_EQ(px.size(), c.status == DecodeStatus::Decoded ? size_t(c.w) * c.h * 4 : 0u);
  }
  // Markers inside a segment or stuffed in a scan's data are not scans: a real encoder's JPEG
  // with a comment full of scan markers decodes.
  std::vector<uint8_t> jpeg = encoded(32, 32, true);
  std::vector<uint8_t> comment{0xFF, 0xFE};
  hostile::put16(comment, 2 + 2 * 400);
  for (int i = 0; i < 400; ++i) comment.insert(comment.end(), {0xFF, 0xDA});
  jpeg.insert(jpeg.begin() + 2, comment.begin(), comment.end());
  std::vector<uint8_t> px;
  int w = 0, h = 0;
  EXPECT_EQ(decodePicture(jpeg.data(), jpeg.size(), 0, px, w, h), DecodeStatus::Decoded);
}

// A file bigger than any picture of ours is refused by its size, unread.
TEST(ImageDecode, APictureFileOverTheLimitIsNotRead) {
  const std::string path = testing::TempDir() + "pawfolio-big-picture.png";
  const std::vector<uint8_t> png = encoded(4, 4, false);
  std::FILE* f = std::fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  std::fwrite(png.data(), 1, png.size(), f);
  std::fclose(f);
  std::vector<uint8_t> px;
  int w = 0, h = 0;
  EXPECT_EQ(decodePictureFile(path, 0, px, w, h), DecodeStatus::Decoded);
  std::filesystem::resize_file(path, kMaxImageFileBytes + 1);  // a hole after the picture
  EXPECT_EQ(decodePictureFile(path, 0, px, w, h), DecodeStatus::Broken);
  std::filesystem::remove(path);
}
