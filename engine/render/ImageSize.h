// Image sizes from file headers, and the largest picture we decode.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

namespace eng {

// The largest picture we decode: a side no phone's GPU refuses and a decoded size that fits
// any device's memory. A header claiming more is treated as a missing picture, before any
// pixel is decoded (a small file can claim sides that would take gigabytes).
constexpr int64_t kMaxImageSide = 8192;
constexpr int64_t kMaxImageBytes = int64_t(128) << 20;  // RGBA, 4 bytes a pixel
// Within both limits, and within `maxSide` when the renderer knows its own (0: no extra limit).
bool imageSizeAllowed(int64_t w, int64_t h, int64_t maxSide = 0);

enum class ImageFormat { None, Png, Jpeg };
// The format its signature gives a picture's bytes (a whole file, or its start) and the sides
// its header gives; None for anything else, or for sides beyond imageSizeAllowed.
ImageFormat readImageHeader(const uint8_t* data, size_t len, int& w, int& h);

// Reads width and height from a PNG or JPEG header. False when it is neither, or when the
// sides are beyond imageSizeAllowed.
bool readImageSize(const std::string& path, int& w, int& h);
// The same over bytes in memory (a header, or a whole file).
bool readImageSize(const uint8_t* data, size_t len, int& w, int& h);

}  // namespace eng
