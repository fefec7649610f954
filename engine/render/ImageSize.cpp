// Image sizes (and formats) from PNG and JPEG headers, read from a file or from bytes.
#include "engine/render/ImageSize.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

namespace eng {

bool imageSizeAllowed(int64_t w, int64_t h, int64_t maxSide) {
  if (w <= 0 || h <= 0) return false;
  const int64_t side = std::min<int64_t>(kMaxImageSide, maxSide > 0 ? maxSide : kMaxImageSide);
  return w <= side && h <= side && w * h * 4 <= kMaxImageBytes;
}

namespace {


class ByteSource {
 public:
  virtual ~ByteSource() = default;
  virtual bool read(uint8_t* out, size_t n) = 0;
  virtual bool skip(size_t n) = 0;
  bool byte(uint8_t& b) { return read(&b, 1); }
  bool be16(uint32_t& v) {
    uint8_t b[2];
    if (!read(b, 2)) return false;
    v = uint32_t(b[0]) << 8 | b[1];
    return true;
  }
};

class MemorySource : public ByteSource {
 public:
  MemorySource(const uint8_t* p, size_t n) : p_(p), n_(n) {}
  bool read(uint8_t* out, size_t n) override {
    if (n > n_ - pos_) return false;
    for (size_t i = 0; i < n; ++i) out[i] = p_[pos_ + i];
    pos_ += n;
    return true;
  }
  bool skip(size_t n) override {
    if (n > n_ - pos_) return false;
    pos_ += n;
    return true;
  }

 private:
  const uint8_t* p_;
  size_t n_, pos_ = 0;
};

class FileSource : public ByteSource {
 public:
  explicit FileSource(std::FILE* f) : f_(f) {}
  bool read(uint8_t* out, size_t n) override { return std::fread(out, 1, n, f_) == n; }
  // Seeking past the end succeeds; the next read then fails, which is what we want.
  bool skip(size_t n) override { return std::fseek(f_, long(n), SEEK_CUR) == 0; }

 private:
  std::FILE* f_;
};

bool validSize(uint32_t w, uint32_t h) { return imageSizeAllowed(int64_t(w), int64_t(h)); }

// After the 8-byte signature the first chunk must be IHDR: length 13, then width and height.
bool pngSize(ByteSource& s, int& w, int& h) {
  uint8_t b[16];
  if (!s.read(b, 16)) return false;
  uint32_t len = uint32_t(b[0]) << 24 | uint32_t(b[1]) << 16 | uint32_t(b[2]) << 8 | b[3];
  if (len != 13 || b[4] != 'I' || b[5] != 'H' || b[6] != 'D' || b[7] != 'R') return false;
  uint32_t pw = uint32_t(b[8]) << 24 | uint32_t(b[9]) << 16 | uint32_t(b[10]) << 8 | b[11];
  uint32_t ph = uint32_t(b[12]) << 24 | uint32_t(b[13]) << 16 | uint32_t(b[14]) << 8 | b[15];
  if (!validSize(pw, ph)) return false;
  w = int(pw);
  h = int(ph);
  return true;
}

// Walks the marker segments after SOI until a start-of-frame gives the size.
bool jpegSize(ByteSource& s, int& w, int& h) {
  for (;;) {
    uint8_t b = 0;
    if (!s.byte(b) || b != 0xFF) return false;
    uint8_t m = 0xFF;
    while (m == 0xFF)  // fill bytes
      if (!s.byte(m)) return false;
    if ((m >= 0xD0 && m <= 0xD7) || m == 0x01 || m == 0xD8) continue;  // no length
    if (m == 0xD9 || m == 0xDA || m == 0x00) return false;            // end or scan before any frame
    uint32_t len = 0;
    if (!s.be16(len) || len < 2) return false;
    const bool sof = m >= 0xC0 && m <= 0xCF && m != 0xC4 && m != 0xC8 && m != 0xCC;
    if (sof) {
      uint8_t precision = 0;
      uint32_t jh = 0, jw = 0;
      if (len < 8 || !s.byte(precision) || !s.be16(jh) || !s.be16(jw)) return false;
      if (!validSize(jw, jh)) return false;
      w = int(jw);
      h = int(jh);
      return true;
    }
    if (!s.skip(len - 2)) return false;
  }
}

// The format is decided here, once, from the signature; the decoder of that format alone
// runs later (never one that guesses from the content).
ImageFormat imageSize(ByteSource& s, int& w, int& h) {
  uint8_t sig[8];
  if (!s.read(sig, 2)) return ImageFormat::None;
  if (sig[0] == 0xFF && sig[1] == 0xD8) return jpegSize(s, w, h) ? ImageFormat::Jpeg : ImageFormat::None;
  static const uint8_t png[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  if (sig[0] != png[0] || sig[1] != png[1] || !s.read(sig + 2, 6)) return ImageFormat::None;
  for (int i = 2; i < 8; ++i)
    if (sig[i] != png[i]) return ImageFormat::None;
  return pngSize(s, w, h) ? ImageFormat::Png : ImageFormat::None;
}

}  // namespace

ImageFormat readImageHeader(const uint8_t* data, size_t len, int& w, int& h) {
  if (!data) return ImageFormat::None;
  MemorySource s(data, len);
  int rw = 0, rh = 0;
  const ImageFormat f = imageSize(s, rw, rh);
  if (f == ImageFormat::None) return f;
  w = rw;
  h = rh;
  return f;
}

bool readImageSize(const uint8_t* data, size_t len, int& w, int& h) {
  return readImageHeader(data, len, w, h) != ImageFormat::None;
}

bool readImageSize(const std::string& path, int& w, int& h) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return false;
  FileSource s(f);
  int rw = 0, rh = 0;
  bool ok = imageSize(s, rw, rh) != ImageFormat::None;
  std::fclose(f);
  if (!ok) return false;
  w = rw;
  h = rh;
  return true;
}

}  // namespace eng
