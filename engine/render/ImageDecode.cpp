// What every build shares of picture decoding: reading the file once, the shape and the
// premultiplied alpha of an upload. The decoder itself is sdl_ImageDecode.cpp (SDL_image) or
// web_Image.cpp (stb_image).
#include "engine/render/ImageDecode.h"

#include <new>

#include "engine/render/Pixels.h"
#include "engine/store/Store.h"

namespace eng {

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

bool decodeImageFile(const std::string& path, int maxSide, std::vector<uint8_t>& px, int& w, int& h) {
  return decodePictureFile(path, maxSide, px, w, h) == DecodeStatus::Decoded;
}

bool decodeImageBytes(const uint8_t* data, size_t len, int maxSide, std::vector<uint8_t>& px, int& w, int& h) {
  return decodePicture(data, len, maxSide, px, w, h) == DecodeStatus::Decoded;
}

bool decodeForUpload(const std::string& path, int maxSide, std::vector<uint8_t>& px, int& w, int& h,
                     PictureShape& shape) {
  if (!decodeImageFile(path, maxSide, px, w, h)) return false;
  shape = pictureShape(px.data(), w, h);
  premultiply(px.data(), size_t(w) * size_t(h));
  return true;
}

}  // namespace eng
