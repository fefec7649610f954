// The real picture loading path on untrusted bytes: the header check with its limits, then the
// decoder of the format the signature names (PNG or JPEG through SDL_image, never a loader that
// guesses), never crashing and never decoding a picture beyond the limits; a decoded picture
// has the header's sides and a full buffer of pixels.
#include <SDL.h>
#include <SDL_image.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "engine/render/ImageDecode.h"
#include "engine/render/ImageSize.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool ready = [] {
    IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);
    return true;
  }();
  (void)ready;
  // A GPU limit like a small phone's, so the side check is exercised below the fixed one.
  constexpr int kPhoneMaxSide = 4096;
  std::vector<uint8_t> px;
  int w = -1, h = -1;
  const bool ok = eng::decodeImageBytes(data, size, kPhoneMaxSide, px, w, h);
  if (!ok && !px.empty()) std::abort();
  if (ok) {
    int hw = 0, hh = 0;
    if (!eng::readImageSize(data, size, hw, hh) || hw != w || hh != h) std::abort();
    if (!eng::imageSizeAllowed(w, h, kPhoneMaxSide)) std::abort();
    if (px.size() != size_t(w) * size_t(h) * 4) std::abort();
  }
  return 0;
}
