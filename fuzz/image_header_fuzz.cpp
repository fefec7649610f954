// Image headers from untrusted bytes: PNG and JPEG sizes are read without crashing, and a size
// reported is a usable one; reading the same bytes from a file agrees with reading from memory.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/render/ImageSize.h"
#include "engine/render/Renderer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  int w = -1, h = -1;
  bool ok = eng::readImageSize(data, size, w, h);
  if (ok && !eng::imageSizeAllowed(w, h)) std::abort();
  if (!ok && (w != -1 || h != -1)) std::abort();
  static const std::string path = "/tmp/image_header_fuzz." + std::to_string(getpid());
  if (std::FILE* f = std::fopen(path.c_str(), "wb")) {
    std::fwrite(data, 1, size, f);
    std::fclose(f);
    int fw = -1, fh = -1;
    bool fok = eng::readImageSize(path, fw, fh);
    if (fok != ok || fw != w || fh != h) std::abort();
  }
  return 0;
}
