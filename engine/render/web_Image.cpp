// Pictures decoded with stb_image where SDL_image cannot be linked (the browser): the same
// header check first, then the decoder on the same bytes, straight RGBA, top row first. The
// build's stb_image reads PNG and JPEG only, and each tells its own signature, so the format
// the header named is the one decoded.
#include <climits>
#include <cstring>
#include <new>

#include "engine/render/ImageDecode.h"
#include "engine/render/ImageSize.h"
#include "stb_image.h"

namespace eng {

DecodeStatus decodePicture(const uint8_t* data, size_t len, int maxSide, std::vector<uint8_t>& px, int& w, int& h) {
  px.clear();
  int hw = 0, hh = 0;
  if (!data || len > size_t(INT_MAX)) return DecodeStatus::Broken;
  const ImageFormat format = readImageHeader(data, len, hw, hh);
  if (format == ImageFormat::None || !imageSizeAllowed(hw, hh, maxSide)) return DecodeStatus::Broken;
  if (format == ImageFormat::Jpeg && !jpegWithinBudget(data, len, hw, hh)) return DecodeStatus::OverBudget;
  int dw = 0, dh = 0, channels = 0;
  stbi_uc* p = stbi_load_from_memory(data, int(len), &dw, &dh, &channels, 4);
  if (!p) {
    const char* why = stbi_failure_reason();
    return why && std::strcmp(why, "outofmem") == 0 ? DecodeStatus::OutOfMemory : DecodeStatus::Broken;
  }
  // The decoder goes by the same header; a picture of other sides is not the one we checked.
  DecodeStatus status = dw == hw && dh == hh ? DecodeStatus::Decoded : DecodeStatus::Broken;
  if (status == DecodeStatus::Decoded) {
    try {
      px.assign(p, p + size_t(dw) * size_t(dh) * 4);
    } catch (const std::bad_alloc&) {
      status = DecodeStatus::OutOfMemory;
    }
  }
  stbi_image_free(p);
  return finishDecode(status, px, w, h, hw, hh);
}

// stb_image needs no set-up, and keeps nothing per thread (no worker runs here anyway).
void initImageDecoders() {}
void releaseDecoderThread() {}

}  // namespace eng
