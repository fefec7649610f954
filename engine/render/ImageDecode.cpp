// What every build shares of picture decoding: reading the file once, the shape and the
// premultiplied alpha of an upload. The decoder itself is sdl_ImageDecode.cpp (SDL_image) or
// web_Image.cpp (stb_image).
#include "engine/render/ImageDecode.h"

#include <cstring>
#include <new>

#include "engine/render/ImageSize.h"
#include "engine/render/Pixels.h"
#include "engine/store/Store.h"

namespace eng {

namespace {

// Scans of a JPEG, counted by walking its markers as a decoder finds them: segments by their
// lengths, a scan's entropy-coded data up to the next marker that is neither a stuffed byte nor
// a restart. Stops counting past kMaxJpegScans.
size_t jpegScans(const uint8_t* p, size_t n) {
  size_t scans = 0, i = 2;
  while (i < n) {
    // Between segments a decoder skips anything up to the next marker.
    const void* ff = std::memchr(p + i, 0xFF, n - i);
    if (!ff) break;
    i = size_t(static_cast<const uint8_t*>(ff) - p);
    while (i < n && p[i] == 0xFF) ++i;  // fill bytes
    if (i >= n) break;
    const uint8_t m = p[i++];
    if (m == 0xD9) break;  // end of image
    if (m == 0x00 || m == 0x01 || m == 0xD8 || (m >= 0xD0 && m <= 0xD7)) continue;  // no length
    if (n - i < 2) break;
    const size_t len = size_t(p[i]) << 8 | p[i + 1];
    if (len < 2 || len > n - i) break;
    i += len;
    if (m != 0xDA) continue;
    if (++scans > kMaxJpegScans) break;
    for (;;) {
      const void* next = std::memchr(p + i, 0xFF, n - i);
      if (!next) return scans;
      size_t j = size_t(static_cast<const uint8_t*>(next) - p) + 1;
      while (j < n && p[j] == 0xFF) ++j;
      if (j >= n) return scans;
      if (p[j] == 0x00 || (p[j] >= 0xD0 && p[j] <= 0xD7)) {
        i = j + 1;
        continue;
      }
      i = j - 1;  // the marker's last 0xFF
      break;
    }
  }
  return scans;
}

}  // namespace

DecodeStatus finishDecode(DecodeStatus status, std::vector<uint8_t>& px, int& w, int& h, int headerW, int headerH) {
  if (status != DecodeStatus::Decoded) {
    px.clear();
    px.shrink_to_fit();
    return status;
  }
  w = headerW;
  h = headerH;
  return status;
}

bool jpegWithinBudget(const uint8_t* p, size_t n, int w, int h) {
  const size_t scans = jpegScans(p, n);
  if (scans > kMaxJpegScans) return false;
  return int64_t(scans) * int64_t(w) * int64_t(h) <= kMaxJpegScanPasses * (kMaxImageBytes / 4);
}

DecodeStatus decodePictureFile(const std::string& path, int maxSide, std::vector<uint8_t>& px, int& w, int& h) {
  px.clear();
  std::string bytes;
  try {
    if (!readRegularFile(path, bytes, kMaxImageFileBytes)) return DecodeStatus::Broken;
  } catch (const std::bad_alloc&) {
    return DecodeStatus::OutOfMemory;
  }
  return decodePicture(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), maxSide, px, w, h);
}

size_t decodeWorkspaceFor(int w, int h, size_t fileBytes) {
  const size_t px = size_t(w > 0 ? w : 0) * size_t(h > 0 ? h : 0);
  // The decoder's surface and its RGBA copy at up to 4 bytes a pixel each, and a progressive
  // JPEG's coefficients at up to 6.
  return fileBytes + px * 14;
}

bool decodeImageFile(const std::string& path, int maxSide, std::vector<uint8_t>& px, int& w, int& h) {
  return decodePictureFile(path, maxSide, px, w, h) == DecodeStatus::Decoded;
}

bool decodeImageBytes(const uint8_t* data, size_t len, int maxSide, std::vector<uint8_t>& px, int& w, int& h) {
  return decodePicture(data, len, maxSide, px, w, h) == DecodeStatus::Decoded;
}

DecodeStatus decodeForUpload(const std::string& path, int maxSide, std::vector<uint8_t>& px, int& w, int& h,
                             PictureShape& shape) {
  const DecodeStatus st = decodePictureFile(path, maxSide, px, w, h);
  if (st != DecodeStatus::Decoded) return st;
  shape = pictureShape(px.data(), w, h);
  premultiply(px.data(), size_t(w) * size_t(h));
  return st;
}

}  // namespace eng
