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

// A progressive JPEG (one grey component) of w x h whose every scan is empty: the decoder goes
// over the whole picture for each of them, so 20,000 scans of 8192 x 4096 in a 200 KB file
// take minutes. With one scan it is a picture that decodes (grey) at any size, in a few
// hundred bytes.
inline std::vector<uint8_t> manyScansJpeg(uint32_t w, uint32_t h, uint32_t scans) {
  std::vector<uint8_t> v{0xFF, 0xD8};
  // One quantisation table of ones.
  v.insert(v.end(), {0xFF, 0xDB});
  put16(v, 67);
  v.push_back(0);
  v.insert(v.end(), 64, 1);
  v.insert(v.end(), {0xFF, 0xC2});
  put16(v, 11);
  v.push_back(8);
  put16(v, h);
  put16(v, w);
  v.insert(v.end(), {1, 1, 0x11, 0});
  // A DC table with one code (length 1, category 0) and an AC table with one (end of block).
  v.insert(v.end(), {0xFF, 0xC4});
  put16(v, 2 + 17 + 1);
  v.push_back(0x00);
  v.push_back(1);
  v.insert(v.end(), 15, 0);
  v.push_back(0);
  v.insert(v.end(), {0xFF, 0xC4});
  put16(v, 2 + 17 + 1);
  v.push_back(0x10);
  v.push_back(1);
  v.insert(v.end(), 15, 0);
  v.push_back(0);
  for (uint32_t i = 0; i < scans; ++i) {
    // The first DC scan again and again (Ss = Se = 0, Ah = Al = 0), with no data.
    v.insert(v.end(), {0xFF, 0xDA});
    put16(v, 8);
    v.insert(v.end(), {1, 1, 0x00, 0, 0, 0});
  }
  v.insert(v.end(), {0xFF, 0xD9});
  return v;
}

// A PCM WAV of 16-bit mono samples (all silence) at `rate` Hz, `dataBytes` of samples: at
// 1 Hz a 2 MB file lasts twelve days, which a mixer that converts it whole to its own rate
// would make into far more than any memory holds.
inline std::vector<uint8_t> slowWav(uint32_t rate, uint32_t dataBytes) {
  std::vector<uint8_t> v{'R', 'I', 'F', 'F'};
  putLe(v, 36 + dataBytes, 4);
  v.insert(v.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
  putLe(v, 16, 4);
  putLe(v, 1, 2);         // PCM
  putLe(v, 1, 2);         // mono
  putLe(v, rate, 4);
  putLe(v, rate * 2, 4);  // bytes a second
  putLe(v, 2, 2);         // bytes a frame
  putLe(v, 16, 2);
  v.insert(v.end(), {'d', 'a', 't', 'a'});
  putLe(v, dataBytes, 4);
  v.resize(v.size() + dataBytes, 0);
  return v;
}

}  // namespace hostile
