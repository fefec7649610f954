// Textures known by file name. Nothing here decodes pixels: sizes come from headers so hit
// tests work without drawing.
#include "engine/render/TextureCache.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/base/DecodedMemory.h"
#include "engine/render/Decode.h"
#include "engine/render/ImageSize.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "engine/store/Store.h"

namespace eng {

struct TextureCache::Impl {
  std::unordered_map<std::string, RefPtr<Texture>> byFile;
  // The hub's pictures by file, with what each takes decoded.
  std::unordered_map<std::string, size_t> hubFiles;
};

TextureCache& TextureCache::instance() {
  // Never destroyed: textures outliving the cache at exit would ask a gone renderer to release them.
  static TextureCache* cache = new TextureCache();
  return *cache;
}

// Without a hub to size it by: enough for a hub of the room's size (about 64 MiB of pictures),
// a title and an activity, so the usual round trips decode nothing twice.
constexpr size_t kDefaultKeepBudget = size_t(192) << 20;

TextureCache::TextureCache() : impl_(new Impl), keepBudget_(kDefaultKeepBudget) {
  DecodedMemory::instance().setReclaimer([this](size_t bytes) { reclaim(bytes); });
  // A device with memory to spare may keep more (or less) than what the hub needs.
  if (const char* mib = std::getenv("PAWFOLIO_KEEP_MIB")) setKeepBudgetMiB(mib);
}

bool TextureCache::setKeepBudgetMiB(const char* mib) {
  if (!mib || *mib < '0' || *mib > '9') return false;
  char* end = nullptr;
  const unsigned long long n = std::strtoull(mib, &end, 10);
  // A terabyte of pictures is no setting but a typo.
  if (*end != '\0' || n > (1ull << 20)) return false;
  setKeepBudget(size_t(n) << 20);
  return true;
}

Texture* TextureCache::load(const std::string& file) {
  if (file.empty()) return nullptr;
  if (auto it = impl_->byFile.find(file); it != impl_->byFile.end()) return it->second.get();
  std::string path = Files::instance().fullPath(file);
  int w = 0, h = 0;
  // Misses are not remembered: the asset folder may gain the file later.
  if (path.empty() || !readImageSize(path, w, h)) return nullptr;
  RefPtr<Texture> t = make<Texture>();
  t->file = file;
  t->width = w;
  t->height = h;
  impl_->byFile.emplace(file, t);
  Renderer::current().prefetch(t.get());
  return t.get();
}

void TextureCache::dropUnused() {
  auto& m = impl_->byFile;
  for (auto it = m.begin(); it != m.end();) {
    if (it->second->refCount() == 1) it = m.erase(it);
    else ++it;
  }
}

namespace {
// Only what would cost decoding again is worth keeping; a texture known by its header alone
// comes back for the price of reading the header.
bool costly(const Texture& t) { return t.glTexture != 0 || t.decode != nullptr; }
}  // namespace

void TextureCache::trimUnused() {
  auto& m = impl_->byFile;
  const size_t budget = keepBudget();
  std::vector<std::unordered_map<std::string, RefPtr<Texture>>::iterator> kept;
  for (auto it = m.begin(); it != m.end();) {
    if (it->second->refCount() != 1) {
      ++it;
    } else if (!costly(*it->second) || budget == 0) {
      it = m.erase(it);
    } else {
      kept.push_back(it++);
    }
  }
  // The hub's pictures first, then the most recently drawn; what was decoded ahead and never
  // drawn goes first.
  const auto& hub = impl_->hubFiles;
  std::sort(kept.begin(), kept.end(), [&hub](auto a, auto b) {
    const bool ha = hub.count(a->first) != 0, hb = hub.count(b->first) != 0;
    if (ha != hb) return ha;
    if (a->second->lastDrawn != b->second->lastDrawn) return a->second->lastDrawn > b->second->lastDrawn;
    return a->first < b->first;  // the same order on every run
  });
  size_t sum = 0;
  for (auto it : kept) {
    sum += it->second->bytes();
    if (sum > budget) m.erase(it);
  }
}

void TextureCache::sceneLeft(const std::string& running, bool alone) {
  // Alone on the stack, what the hub holds is its own; kept from one visit to the next, so a
  // picture it shows only now and then (a wish) counts once it has been held.
  if (!hub_.empty() && alone && running == hub_)
    for (auto& [file, t] : impl_->byFile)
      if (t->refCount() > 1) impl_->hubFiles[file] = t->bytes();
  trimUnused();
}

size_t TextureCache::hubNeed() const {
  size_t sum = 0;
  for (auto& [file, bytes] : impl_->hubFiles) sum += bytes;
  return sum;
}

size_t TextureCache::nextNeed() const {
  size_t sum = 0;
  for (auto& [file, t] : impl_->byFile)
    if (t->refCount() > 1 && !impl_->hubFiles.count(file)) sum += t->bytes();
  return sum;
}

size_t TextureCache::heldBytes() const {
  size_t sum = 0;
  for (auto& [file, t] : impl_->byFile)
    if (t->refCount() > 1) sum += t->bytes();
  return sum;
}

size_t TextureCache::keepBudget() const {
  if (fixedBudget_ || hub_.empty()) return keepBudget_;
  const size_t need = hubNeed() + nextNeed(), held = heldBytes();
  return need > held ? need - held : 0;
}

void TextureCache::reclaim(size_t bytes) {
  auto& m = impl_->byFile;
  std::vector<std::unordered_map<std::string, RefPtr<Texture>>::iterator> kept;
  for (auto it = m.begin(); it != m.end(); ++it)
    if (it->second->refCount() == 1 && it->second->charged > 0) kept.push_back(it);
  // The least recently drawn first, in the same order on every run.
  std::sort(kept.begin(), kept.end(), [](auto a, auto b) {
    if (a->second->lastDrawn != b->second->lastDrawn) return a->second->lastDrawn < b->second->lastDrawn;
    return a->first < b->first;
  });
  size_t freed = 0;
  for (auto it : kept) {
    if (freed >= bytes) break;
    freed += it->second->charged;
    m.erase(it);
  }
}

size_t TextureCache::keptBytes() const {
  size_t sum = 0;
  for (auto& [file, t] : impl_->byFile)
    if (t->refCount() == 1 && costly(*t)) sum += t->bytes();
  return sum;
}

void TextureCache::clear() {
  impl_->byFile.clear();
  impl_->hubFiles.clear();
  ahead_.clear();
}

Texture* TextureCache::find(const std::string& file) const {
  auto it = impl_->byFile.find(file);
  return it == impl_->byFile.end() ? nullptr : it->second.get();
}

int TextureCache::uploadAhead(Renderer& r, double budgetMs) {
  return ahead_.run([this](const std::string& f) { return find(f); }, r, budgetMs);
}

void TextureCache::forgetUploads() {
  for (auto& [file, t] : impl_->byFile) {
    // What was on the GPU went with its context; a picture still decoding keeps its charge.
    if (!t->decode) t->recharge(0);
    t->glTexture = 0;
    t->glFramebuffer = 0;
    t->inAtlas = false;
    t->uploadFailed = false;
  }
}

void TextureCache::releaseUploads() {
  Renderer& r = Renderer::current();
  for (auto& [file, t] : impl_->byFile)
    if (t->glTexture || t->glFramebuffer) r.releaseTexture(t.get());
}

size_t TextureCache::size() const { return impl_->byFile.size(); }

bool TextureCache::contains(const std::string& file) const { return impl_->byFile.count(file) != 0; }

}  // namespace eng
