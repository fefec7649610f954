// Pictures decoded by SDL_image.
#include <SDL.h>
#include <SDL_image.h>

#include <climits>
#include <cstring>
#include <new>

#include "engine/render/ImageDecode.h"
#include "engine/render/ImageSize.h"

namespace eng {

namespace {

// Only the decoder of the format the signature names. A JPEG whose segments do not parse is a
// broken JPEG here, not whatever else its bytes might pass for.
SDL_Surface* decodeAs(ImageFormat format, SDL_RWops* rw) {
  switch (format) {
    case ImageFormat::Png: return IMG_LoadPNG_RW(rw);
    case ImageFormat::Jpeg: return IMG_LoadJPG_RW(rw);
    case ImageFormat::None: break;
  }
  return nullptr;
}

bool sdlOutOfMemory() { return std::strstr(SDL_GetError(), "Out of memory") != nullptr; }

// RGBA bytes of the decoded surface, top row first.
DecodeStatus toRGBA(SDL_Surface* src, std::vector<uint8_t>& out) {
  SDL_Surface* s = SDL_ConvertSurfaceFormat(src, SDL_PIXELFORMAT_RGBA32, 0);
  if (!s) return sdlOutOfMemory() ? DecodeStatus::OutOfMemory : DecodeStatus::Broken;
  DecodeStatus status = DecodeStatus::Decoded;
  try {
    out.resize(size_t(s->w) * size_t(s->h) * 4);
    SDL_LockSurface(s);
    for (int y = 0; y < s->h; ++y)
      std::memcpy(out.data() + size_t(y) * size_t(s->w) * 4, static_cast<uint8_t*>(s->pixels) + size_t(y) * size_t(s->pitch),
                  size_t(s->w) * 4);
    SDL_UnlockSurface(s);
  } catch (const std::bad_alloc&) {
    status = DecodeStatus::OutOfMemory;
  }
  SDL_FreeSurface(s);
  return status;
}

}  // namespace

DecodeStatus decodePicture(const uint8_t* data, size_t len, int maxSide, std::vector<uint8_t>& px, int& w, int& h) {
  px.clear();
  int hw = 0, hh = 0;
  if (!data || len > size_t(INT_MAX)) return DecodeStatus::Broken;
  const ImageFormat format = readImageHeader(data, len, hw, hh);
  if (format == ImageFormat::None || !imageSizeAllowed(hw, hh, maxSide)) return DecodeStatus::Broken;
  if (format == ImageFormat::Jpeg && !jpegWithinBudget(data, len, hw, hh)) return DecodeStatus::OverBudget;
  SDL_RWops* rw = SDL_RWFromConstMem(data, int(len));
  if (!rw) return DecodeStatus::OutOfMemory;
  SDL_Surface* s = decodeAs(format, rw);
  SDL_RWclose(rw);
  if (!s) return sdlOutOfMemory() ? DecodeStatus::OutOfMemory : DecodeStatus::Broken;
  // The decoder goes by the same header; a surface of other sides is not the picture we checked.
  DecodeStatus status = s->w == hw && s->h == hh ? toRGBA(s, px) : DecodeStatus::Broken;
  SDL_FreeSurface(s);
  return finishDecode(status, px, w, h, hw, hh);
}

void initImageDecoders() { IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG); }

void releaseDecoderThread() { SDL_TLSCleanup(); }

}  // namespace eng
