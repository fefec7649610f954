// The nail art's pieces that keep state of their own, each owning its nodes: the paw with its
// dirty patches and the layers of its six nails, the painting canvas over the nails, and the
// rows of five (polish bottles, glitter jars, diamonds) that come in for the last stages.
// NailArt_View composes them and runs the stages.
#pragma once
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "engine/Engine.h"

namespace style {

inline constexpr int kNails = 6;
inline constexpr int kColours = 5;

// One nail's layers, bottom to top.
struct Nail {
  eng::Sprite* longNail = nullptr;
  eng::Sprite* skin = nullptr;
  eng::Sprite* dirt = nullptr;
  eng::Sprite* trimmed = nullptr;
  eng::Sprite* shining = nullptr;
  eng::Sprite* shampoo = nullptr;
  eng::Sprite* polish = nullptr;
  eng::Sprite* glitter[kColours] = {};
  eng::Sprite* diamond = nullptr;
};

// A dirty patch of the paw and the soap's foam over it.
struct Patch {
  eng::Sprite* dirt = nullptr;
  eng::Sprite* foam = nullptr;
};

class NailArtPaw {
 public:
  // The paw, its patches and the nails' lower layers (up to the shampoo), on the layer at z 0.
  void build(eng::Node* layer);
  // The polish layers (z 0), then the glitter of every colour and the diamond slots (z 1).
  void buildPaint(eng::Node* layer);

  eng::Sprite* paw() const { return paw_; }
  std::span<Nail> nails() { return nails_; }
  std::span<const Nail> nails() const { return nails_; }
  const Nail& nail(int n) const { return nails_[n]; }  // 0..5
  std::span<Patch> patches() { return patches_; }
  std::span<const Patch> patches() const { return patches_; }
  const Patch& patch(int i) const { return patches_[i]; }  // 0..1

 private:
  eng::Sprite* paw_ = nullptr;
  Patch patches_[2];
  Nail nails_[kNails];
};

// The canvas over the nails: it holds their look from when a bottle was taken, and the brush
// erases it along the finger, so the new colour shows only where the brush passed. It and the
// capture are 1136 x 640 in the layer's own space, so the paint lands under the brush whatever
// the screen's shape.
class NailArtCanvas {
 public:
  void build(eng::Node* layer);
  // Draws the layer's children, with `hidden` hidden, into a picture, saves it as
  // "nail_pic.png" and keeps it until serve().
  void capture(eng::Node* layer, const std::vector<eng::Node*>& hidden);
  // The kept picture goes into the canvas and is released.
  void serve();
  bool holdsCapture() const { return snapshot_ != nullptr; }
  // Erases along the finger's move from a to b (the brush tip is below the finger).
  void stroke(eng::Vec2 a, eng::Vec2 b);
  eng::RenderTexture* texture() const { return canvas_; }
  // Where "nail_pic.png" goes: the writable directory and the file name.
  static std::string picturePath();

 private:
  eng::Node* layer_ = nullptr;
  eng::RenderTexture* canvas_ = nullptr;
  eng::Sprite* snapshot_ = nullptr;  // between a capture and serve() only
  eng::RefPtr<eng::Sprite> stamp_;  // the brush stamp, drawn into the canvas, never in the scene
};

// Five tools in a row that waits off screen at the right, comes in for its stage and leaves
// to the left.
class NailArtToolRow {
 public:
  // Item k (0..4) shows `pattern` with k + 1, at (xs[k], y).
  void build(eng::Node* layer, const char* pattern, const float (&xs)[kColours], float y, float scale);
  // Comes in by 1400 after `delay`; its sound plays as the first one starts.
  void arrive(float delay);
  void leave();
  // The first idle item under p (shown, unless `hiddenToo`), or -1.
  int hit(eng::Vec2 p, bool hiddenToo = false) const;
  eng::Sprite* item(int k) const { return items_[k]; }

 private:
  eng::Sprite* items_[kColours] = {};
};

// What the picked tool carries (its effects, the shampoo's drop) and the two probes that stand
// at its working ends while it moves.
class NailArtToolRig {
 public:
  enum Effect { Soap, Tissue, Cotton, Skin, Trim, Glitter };
  static constexpr int kEffects = 6;

  // The effects and the drop on the picked tool, the probes on the layer (z 2).
  void build(eng::Node* layer, eng::Node* dragTool);
  eng::ParticleSystem* effect(Effect e) const { return effects_[e]; }
  // Starts the effect unless it is running.
  void run(Effect e);
  void stopAll();
  // The probes go to p + tip (and p + secondTip, the cotton stick's other end).
  void aim(eng::Vec2 p, eng::Vec2 tip) { probes_[0]->setPosition(p + tip); }
  void aim(eng::Vec2 p, eng::Vec2 tip, eng::Vec2 secondTip);
  eng::Rect tip() const { return probes_[0]->boundingBox(); }
  eng::Rect secondTip() const { return probes_[1]->boundingBox(); }
  // The probes go far away, where they meet nothing.
  void park();
  // A drop falls from the shampoo bottle; then `landed`.
  void pour(std::function<void()> landed);
  void hideDrop() { drop_->setVisible(false); }

 private:
  eng::ParticleSystem* effects_[kEffects] = {};
  eng::Sprite* drop_ = nullptr;
  eng::Sprite* probes_[2] = {};
};

}  // namespace style
