// Textures known by file name, kept while used (and a while after, within a budget), and the
// pictures to put on the GPU ahead of their first draw.
#pragma once
#include <cstddef>
#include <string>
#include <vector>

#include "engine/render/UploadAhead.h"

namespace eng {

class Renderer;
class Texture;

// Looks image files up in the asset paths; a missing or non-image file gives nullptr.
class TextureCache {
 public:
  static TextureCache& instance();
  Texture* load(const std::string& file);
  // Releases cached textures that nothing but the cache holds.
  void dropUnused();
  // The same, but keeps the most recently drawn of them that were decoded or uploaded, up to
  // the keep budget in bytes: going back to a scene (the room) then costs no decoding.
  void trimUnused();
  void setKeepBudget(size_t bytes) { keepBudget_ = bytes; }
  // Lets go of kept textures that nothing uses, the least recently drawn first, until `bytes`
  // of the decoded-memory budget are given back or none is left.
  void reclaim(size_t bytes);
  size_t keepBudget() const { return keepBudget_; }
  // What the kept textures that nothing uses take, in bytes.
  size_t keptBytes() const;
  void clear();
  // Asks for these pictures to go on the GPU before their first draw (see UploadAhead).
  void uploadSoon(const std::vector<std::string>& files) { ahead_.ask(files); }
  // Uploads the pictures asked for whose decode ahead has finished, within `budgetMs` (see
  // UploadAhead::run). The number uploaded.
  int uploadAhead(Renderer& r, double budgetMs);
  UploadAhead& ahead() { return ahead_; }
  // Forgets the GPU handles of cached textures whose renderer (and GL context) is gone, so a
  // later renderer uploads them afresh instead of binding or deleting ids it never made.
  void forgetUploads();
  // Gives every cached picture's GPU handles back to the renderer in use; each uploads again
  // on its next draw (decoded afresh).
  void releaseUploads();
  size_t size() const;
  bool contains(const std::string& file) const;
  // The cached texture by file name, without loading it; nullptr when not cached.
  Texture* find(const std::string& file) const;

 private:
  struct Impl;
  Impl* impl_ = nullptr;
  size_t keepBudget_;
  UploadAhead ahead_;
  TextureCache();
};

}  // namespace eng
