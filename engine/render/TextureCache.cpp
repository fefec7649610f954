// Textures known by file name. Nothing here decodes pixels: sizes come from headers so hit
// tests work without drawing.
#include "engine/render/TextureCache.h"

#include <algorithm>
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
};

TextureCache& TextureCache::instance() {
  // Never destroyed: textures outliving the cache at exit would ask a gone renderer to release them.
  static TextureCache* cache = new TextureCache();
  return *cache;
}

// Enough for the room (the hub, about 64 MiB of pictures), the title and an activity, so the
// usual round trips decode nothing twice; far less than what a whole run would show.
constexpr size_t kDefaultKeepBudget = size_t(192) << 20;

TextureCache::TextureCache() : impl_(new Impl), keepBudget_(kDefaultKeepBudget) {
  DecodedMemory::instance().setReclaimer([this](size_t bytes) { reclaim(bytes); });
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
  std::vector<std::unordered_map<std::string, RefPtr<Texture>>::iterator> kept;
  for (auto it = m.begin(); it != m.end();) {
    if (it->second->refCount() != 1) {
      ++it;
    } else if (!costly(*it->second) || keepBudget_ == 0) {
      it = m.erase(it);
    } else {
      kept.push_back(it++);
    }
  }
  // The most recently drawn first; what was decoded ahead and never drawn goes first.
  std::sort(kept.begin(), kept.end(), [](auto a, auto b) {
    if (a->second->lastDrawn != b->second->lastDrawn) return a->second->lastDrawn > b->second->lastDrawn;
    return a->first < b->first;  // the same order on every run
  });
  size_t sum = 0;
  for (auto it : kept) {
    sum += it->second->bytes();
    if (sum > keepBudget_) m.erase(it);
  }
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
