// Writes the hostile files of tests/tools/hostile_files.h, and turns a copy of an asset pack
// into a hostile one:
//   hostile svg-jpeg OUT SIDE SVG_SIDE     JPEG markers of SIDE x SIDE carrying an SVG
//   hostile scans-jpeg OUT W H SCANS       a progressive JPEG of that many empty scans
//   hostile limit-png OUT W H              a few KB of PNG that decodes to W x H x 4 bytes
//   hostile slow-wav OUT RATE BYTES        a WAV of BYTES of samples at RATE Hz
//   hostile sparse OUT BYTES               a particle file of BYTES, nearly all a hole
//   hostile pack DIR at-limit|mixed        every PNG at the size limit, or a mix of all of these
//   hostile within MIB COMMAND ARG...      runs the command; fails when its peak resident memory
//                                          passed MIB mebibytes (else its own exit status)
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/tools/hostile_files.h"

namespace {

namespace fs = std::filesystem;

bool write(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  return std::fclose(f) == 0 && ok;
}

uint32_t num(const char* s) { return uint32_t(std::strtoul(s, nullptr, 10)); }

void be32(std::vector<uint8_t>& v, uint32_t x) {
  for (int s = 24; s >= 0; s -= 8) v.push_back(uint8_t(x >> s));
}

void chunk(std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& data) {
  be32(out, uint32_t(data.size()));
  const size_t start = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data.begin(), data.end());
  be32(out, uint32_t(crc32(0, out.data() + start, uInt(out.size() - start))));
}

// One bit a pixel, every row zero: w x h of black in a few kilobytes, w x h x 4 bytes decoded.
std::vector<uint8_t> limitPng(uint32_t w, uint32_t h) {
  std::vector<uint8_t> out{0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  std::vector<uint8_t> ihdr;
  be32(ihdr, w);
  be32(ihdr, h);
  ihdr.insert(ihdr.end(), {1, 0, 0, 0, 0});
  chunk(out, "IHDR", ihdr);
  std::vector<uint8_t> raw(size_t(h) * (size_t(w + 7) / 8 + 1), 0);
  uLongf len = compressBound(uLong(raw.size()));
  std::vector<uint8_t> idat(len);
  compress2(idat.data(), &len, raw.data(), uLong(raw.size()), 9);
  idat.resize(len);
  chunk(out, "IDAT", idat);
  chunk(out, "IEND", {});
  return out;
}

bool sparse(const std::string& path, uint64_t bytes) {
  const std::string start = "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>maxParticles</key><real>";
  if (!write(path, std::vector<uint8_t>(start.begin(), start.end()))) return false;
  std::error_code ec;
  fs::resize_file(path, bytes, ec);
  return !ec;
}

std::vector<fs::path> filesOf(const fs::path& dir, const char* ext) {
  std::vector<fs::path> out;
  for (const auto& e : fs::directory_iterator(dir))
    if (e.is_regular_file() && e.path().extension() == ext) out.push_back(e.path());
  std::sort(out.begin(), out.end());
  return out;
}

// Deterministic: the files of each kind in name order, every k-th turned into one kind of trouble.
bool pack(const fs::path& dir, bool atLimitOnly) {
  const std::vector<uint8_t> atLimit = limitPng(8192, 4096);
  const std::vector<uint8_t> svg = hostile::svgInJpeg(100, 24000);
  const std::vector<uint8_t> scans = hostile::manyScansJpeg(8192, 4096, 20000);
  const std::vector<uint8_t> wav = hostile::slowWav(1, 256 << 10);
  size_t i = 0;
  for (const fs::path& p : filesOf(dir, ".png")) {
    const size_t k = i++ % 4;
    if (atLimitOnly || k == 0) {
      if (!write(p, atLimit)) return false;
    } else if (k == 1) {
      if (!write(p, svg)) return false;
    } else if (k == 2) {
      std::error_code ec;
      fs::resize_file(p, fs::file_size(p) / 2, ec);  // cut short
    }
  }
  if (atLimitOnly) return true;
  for (const fs::path& p : filesOf(dir, ".jpg"))
    if (!write(p, scans)) return false;
  i = 0;
  for (const fs::path& p : filesOf(dir, ".mp3"))
    if (i++ % 2 == 0 && !write(p, wav)) return false;
  i = 0;
  for (const fs::path& p : filesOf(dir, ".plist")) {
    const size_t k = i++ % 3;
    if (k == 0 && !sparse(p.string(), uint64_t(200) << 20)) return false;
    if (k == 1) {
      std::error_code ec;
      fs::resize_file(p, fs::file_size(p) / 2, ec);
    }
  }
  return true;
}

int within(long mib, char** cmd) {
  const pid_t pid = fork();
  if (pid < 0) return 1;
  if (pid == 0) {
    execvp(cmd[0], cmd);
    _exit(127);
  }
  int status = 0;
  struct rusage ru {};
  if (wait4(pid, &status, 0, &ru) != pid) return 1;
  const long peak = ru.ru_maxrss / 1024;  // kilobytes on Linux
  std::printf("hostile: %s took at most %ld MiB\n", cmd[0], peak);
  if (peak > mib) {
    std::printf("hostile: over the limit of %ld MiB\n", mib);
    return 1;
  }
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  return 128 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
}

int usage() {
  std::fprintf(stderr,
               "usage: hostile svg-jpeg OUT SIDE SVG_SIDE | scans-jpeg OUT W H SCANS | limit-png OUT W H |\n"
               "       slow-wav OUT RATE BYTES | sparse OUT BYTES | pack DIR at-limit|mixed |\n"
               "       within MIB COMMAND ARG...\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return usage();
  const std::string what = argv[1];
  auto done = [](bool ok) { return ok ? 0 : 1; };
  if (what == "within" && argc >= 4) return within(long(num(argv[2])), argv + 3);
  if (what == "svg-jpeg" && argc == 5) return done(write(argv[2], hostile::svgInJpeg(num(argv[3]), num(argv[4]))));
  if (what == "scans-jpeg" && argc == 6)
    return done(write(argv[2], hostile::manyScansJpeg(num(argv[3]), num(argv[4]), num(argv[5]))));
  if (what == "limit-png" && argc == 5) return done(write(argv[2], limitPng(num(argv[3]), num(argv[4]))));
  if (what == "slow-wav" && argc == 5) return done(write(argv[2], hostile::slowWav(num(argv[3]), num(argv[4]))));
  if (what == "sparse" && argc == 4) return done(sparse(argv[2], std::strtoull(argv[3], nullptr, 10)));
  if (what == "pack" && argc == 4 && (std::string(argv[3]) == "at-limit" || std::string(argv[3]) == "mixed"))
    return done(pack(argv[2], std::string(argv[3]) == "at-limit"));
  return usage();
}
