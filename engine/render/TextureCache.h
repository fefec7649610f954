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
  // the keep budget in bytes, the hub's pictures first: going back to the room then costs no
  // decoding, while a scene left behind is decoded again only when the child comes back.
  void trimUnused();
  // A scene has left the stack for good; `running` is the scene on top now, `alone` when
  // nothing lies under it. Learns the hub's pictures (what it holds while it runs alone),
  // then trims.
  void sceneLeft(const std::string& running, bool alone);
  // The scene a child keeps coming back to (the room); "" for none.
  void setHubScene(const std::string& name) { hub_ = name; }
  const std::string& hubScene() const { return hub_; }
  // A fixed keep budget in bytes, in place of the one sized by need (what the hub's pictures
  // and the next scene's take, less what is held anyway). PAWFOLIO_KEEP_MIB sets one too.
  void setKeepBudget(size_t bytes) {
    keepBudget_ = bytes;
    fixedBudget_ = true;
  }
  // The same from a setting's text (PAWFOLIO_KEEP_MIB's): whole MiB; anything else (empty,
  // not a number, absurdly large) leaves the budget as it is. True when taken.
  bool setKeepBudgetMiB(const char* mib);
  // Back to the budget sized by need.
  void sizeKeepBudgetByNeed() { fixedBudget_ = false; }
  bool keepBudgetSizedByNeed() const { return !fixedBudget_; }
  // What the hub needs: the bytes of its pictures, decoded.
  size_t hubNeed() const;
  // What the next scene needs: the bytes of the pictures the scenes now shown or built ahead
  // hold, the hub's left out.
  size_t nextNeed() const;
  // The bytes of pictures something holds (decoded or on the GPU).
  size_t heldBytes() const;
  // Lets go of kept textures that nothing uses, the least recently drawn first, until `bytes`
  // of the decoded-memory budget are given back or none is left.
  void reclaim(size_t bytes);
  // The budget in use: the fixed one, or the hub's and the next scene's needs less what is
  // held anyway (all of them are decoded then, and no more).
  size_t keepBudget() const;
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
  bool fixedBudget_ = false;
  std::string hub_;
  UploadAhead ahead_;
  TextureCache();
};

}  // namespace eng
