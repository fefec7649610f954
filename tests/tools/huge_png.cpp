// Writes a valid RGBA PNG of W x H transparent pixels: a small file whose decoded picture is
// huge (24000 x 24000 is about 2 MB on disk and 2.3 GB decoded).
//   huge_png OUT.png W H
#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

void be32(std::vector<uint8_t>& v, uint32_t x) {
  for (int s = 24; s >= 0; s -= 8) v.push_back(uint8_t(x >> s));
}

void chunk(std::FILE* f, const char* type, const std::vector<uint8_t>& data) {
  std::vector<uint8_t> out;
  be32(out, uint32_t(data.size()));
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data.begin(), data.end());
  uLong crc = crc32(0, out.data() + 4, uInt(out.size() - 4));
  be32(out, uint32_t(crc));
  std::fwrite(out.data(), 1, out.size(), f);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: huge_png OUT.png W H\n");
    return 2;
  }
  const uint32_t w = uint32_t(std::strtoul(argv[2], nullptr, 10));
  const uint32_t h = uint32_t(std::strtoul(argv[3], nullptr, 10));
  std::FILE* f = std::fopen(argv[1], "wb");
  if (!f || w == 0 || h == 0) return 1;
  static const uint8_t sig[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  std::fwrite(sig, 1, 8, f);
  std::vector<uint8_t> ihdr;
  be32(ihdr, w);
  be32(ihdr, h);
  ihdr.insert(ihdr.end(), {8, 6, 0, 0, 0});  // 8-bit RGBA, no interlace
  chunk(f, "IHDR", ihdr);

  // Every row is a filter byte and w transparent pixels, deflated a row at a time.
  z_stream z{};
  // Run-length matching only: the rows are all zeros, and it is many times faster than level 9.
  deflateInit2(&z, 9, Z_DEFLATED, 15, 8, Z_RLE);
  std::vector<uint8_t> row(size_t(w) * 4 + 1, 0), idat, buf(1 << 16);
  for (uint32_t y = 0; y < h; ++y) {
    z.next_in = row.data();
    z.avail_in = uInt(row.size());
    const int flush = y + 1 == h ? Z_FINISH : Z_NO_FLUSH;
    do {
      z.next_out = buf.data();
      z.avail_out = uInt(buf.size());
      deflate(&z, flush);
      idat.insert(idat.end(), buf.data(), buf.data() + (buf.size() - z.avail_out));
    } while (z.avail_out == 0);
  }
  deflateEnd(&z);
  chunk(f, "IDAT", idat);
  chunk(f, "IEND", {});
  return std::fclose(f) == 0 ? 0 : 1;
}
