// Small builders of hostile files, shared by the unit tests and tests/tools/hostile.cpp: each
// file is small on disk and passes the header checks, but asks far more of a decoder than its
// size suggests.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace hostile {

inline void put16(std::vector<uint8_t>& v, uint32_t x) {
  v.push_back(uint8_t(x >> 8));
  v.push_back(uint8_t(x));
}

inline void putLe(std::vector<uint8_t>& v, uint32_t x, int bytes) {
  for (int i = 0; i < bytes; ++i) v.push_back(uint8_t(x >> (8 * i)));
}

// A JPEG start-of-frame of w x h with three components, 4:4:4, baseline (0xC0) or progressive
// (0xC2).
inline void putFrame(std::vector<uint8_t>& v, uint8_t marker, uint32_t w, uint32_t h) {
  v.insert(v.end(), {0xFF, marker});
  put16(v, 17);
  v.push_back(8);
  put16(v, h);
  put16(v, w);
  v.push_back(3);
  for (uint8_t c = 1; c <= 3; ++c) v.insert(v.end(), {c, 0x11, 0});
}

// JPEG markers whose frame says `side` x `side`, with an SVG document of `svgSide` x `svgSide`
// in an APP1 segment and nothing after the frame: not a JPEG that decodes, but a loader that
// guesses the format from the content takes it for an SVG and rasterises it at its own size.
inline std::vector<uint8_t> svgInJpeg(uint32_t side, uint32_t svgSide) {
  std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + std::to_string(svgSide) + "\" height=\"" +
                    std::to_string(svgSide) + "\"><rect width=\"100%\" height=\"100%\" fill=\"red\"/></svg>";
  // Neither length byte may be 0: a sniffer reads the start as a C string.
  while (svg.size() + 2 < 0x101 || ((svg.size() + 2) & 0xFF) == 0) svg += ' ';
  std::vector<uint8_t> v{0xFF, 0xD8, 0xFF, 0xE1};
  put16(v, uint32_t(svg.size() + 2));
  v.insert(v.end(), svg.begin(), svg.end());
  putFrame(v, 0xC0, side, side);
  return v;
}

}  // namespace hostile
