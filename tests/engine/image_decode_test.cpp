// Decoding pictures from their bytes: the signature decides the format once and only that
// format's decoder runs; what does not decode as that format is a missing picture.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <string>
#include <vector>

#include "engine/render/ImageDecode.h"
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
