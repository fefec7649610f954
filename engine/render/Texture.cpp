// A texture gives its GPU handles back to the renderer in use when it goes, and its share of
// the decoded-memory budget with them; starting its picture's decode charges that share.
#include "engine/render/Texture.h"

#include <sys/stat.h>

#include <set>
#include <string>

#include "engine/base/DecodedMemory.h"
#include "engine/base/Log.h"
#include "engine/render/Decode.h"
#include "engine/render/Renderer.h"
#include "engine/store/Store.h"

namespace eng {

Texture::~Texture() {
  if (decode) decode->cancel();
  // Only a drawing renderer ever hands out handles, so only then is there anything to give back.
  if (glTexture || glFramebuffer) Renderer::current().releaseTexture(this);
  recharge(0);
}

bool Texture::recharge(size_t n) {
  DecodedMemory& budget = DecodedMemory::instance();
  if (n > charged) {
    if (!budget.reserve(n - charged)) return false;
  } else if (n < charged) {
    budget.release(charged - n);
  }
  charged = n;
  return true;
}

DecodeStatus startPictureDecode(Texture* t, int maxSide, DecodeFn fn, DecodePool* pool) {
  if (!t || t->file.empty()) return DecodeStatus::Broken;
  if (t->decode) return DecodeStatus::Decoded;
  std::string path = Files::instance().fullPath(t->file);
  if (path.empty()) path = t->file;
  struct stat st {};
  const size_t fileBytes = ::stat(path.c_str(), &st) == 0 && st.st_size > 0 ? size_t(st.st_size) : 0;
  // Its pixels are charged from now until they leave the GPU; what the decode needs while it
  // runs comes out of the decoders' workspace.
  if (!t->recharge(t->bytes())) return DecodeStatus::NoRoom;
  t->decode = std::make_shared<DecodeJob>(std::move(path), maxSide, fn, decodeWorkspaceFor(t->width, t->height, fileBytes));
  if (pool) pool->queue(t->decode);
  return DecodeStatus::Decoded;
}

void reportMissingPicture(const std::string& file, DecodeStatus why) {
  const char* reason = nullptr;
  switch (why) {
    case DecodeStatus::OverBudget: reason = "it takes more work to decode than any picture may"; break;
    case DecodeStatus::OutOfMemory: reason = "memory ran out while it was decoded"; break;
    case DecodeStatus::NoRoom: reason = "the memory for decoded pictures and sounds is spent"; break;
    case DecodeStatus::Decoded:
    case DecodeStatus::Broken: return;  // a broken file is skipped quietly, like a missing one
  }
  static std::set<std::string>* said = new std::set<std::string>();
  if (!said->insert(file).second) return;
  logf("picture %s is not shown: %s", file.c_str(), reason);
}

}  // namespace eng
