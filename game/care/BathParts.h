// The bath's pieces that keep state of their own, each owning its nodes: the foam and the
// water drops on the pet, the tap with its shower, and the toilet with its dirt, flies, flush
// and the plunger in its bowl. Bath_View composes them and decides when each acts.
#pragma once
#include <functional>

#include "engine/Engine.h"
#include "game/kit/Build.h"

namespace care {

using kit::under;
// A node that runs no action; the bath's guards and sound gates test this.
inline bool idle(const eng::Node* n) { return n && n->numberOfRunningActions() == 0; }

// The foam the sponge lights on the pet's body and the water drops the shower leaves there.
class BathFoam {
 public:
  static constexpr int kBlobs = 45;
  static constexpr int kDrops = 12;

  // Adds the blobs and the drops to the pet's body; the drops trickle from now on.
  void build(eng::Node* body);
  // The sponge's box (in `layer`'s space) lights the first unlit blob under it, if any.
  bool scrub(const eng::Rect& sponge, const eng::Node* layer);
  int lit() const { return lit_; }
  bool allLit() const { return lit_ == kBlobs; }
  // The shower: over `seconds` the foam fades and the drops show.
  void rinse(float seconds);
  // A towel rub: each drop still seen loses 15 of opacity.
  void dry();

  // ---- queries ----
  eng::Vec2 blobAt(int i, const eng::Node* layer) const;  // 0..44, in `layer`'s space
  bool blobLit(int i) const;
  int dropOpacity(int i) const;  // 0..11

 private:
  eng::Node* body_ = nullptr;
  eng::Sprite* blobs_[kBlobs] = {};
  eng::Sprite* drops_[kDrops] = {};
  int lit_ = 0;
};

// The tub's tap and the shower it turns on.
class BathWater {
 public:
  void buildTap(eng::Node* layer);
  void buildShower(eng::Node* layer);
  // The finger is on the tap, which is idle and has the tag `state` (-1 off, 1 on).
  bool tapReady(eng::Vec2 p, int state) const;
  // Turns the tap on; once it has turned the shower runs and `flowing` is called. Returns the
  // tap's sound.
  unsigned open(std::function<void()> flowing);
  // Turns the tap off; once it has turned the shower stops and `stopped` is called, and 0.2 s
  // later `then`. Returns the tap's sound.
  unsigned close(std::function<void()> stopped, std::function<void()> then);
  // Stops the shower's loop (leaving the bathroom).
  void silence();

  eng::Sprite* tap() const { return tap_; }
  eng::ParticleSystem* shower() const { return shower_; }

 private:
  eng::Sprite* tap_ = nullptr;
  eng::ParticleSystem* shower_ = nullptr;
  unsigned soundId_ = 0;
};

// The toilet: its lids, its handle, the dirt and flies the pet leaves, the flush, and the
// plunger once it is in the bowl.
class BathToilet {
 public:
  // Adds the handle, the bowl's back, lids, dirt, flies, water, the bowl's plunger and front.
  void build(eng::Node* layer);

  bool lidReady(eng::Vec2 p) const;
  void openLid();
  // The pet has been: the dirt and the buzzing flies show.
  void soil();
  bool handleReady(eng::Vec2 p) const;
  // The handle goes down, the water runs and the dirt and flies fade over 2 s; then the water
  // stops and `flushed` is called, and 0.2 s later `then`.
  void flush(std::function<void()> flushed, std::function<void()> then);

  // The plunger in the bowl: -1 not there yet, 1 in the bowl, 2 done.
  int plungerState() const { return plunger_->tag(); }
  // The dropped plunger's square reaches the bowl, which still waits for it.
  bool bowlTakes(const eng::Rect& square) const;
  void plungerIn();
  // The plunger follows p inside the bowl's box; true when p is on it.
  bool plungeTowards(eng::Vec2 p);
  void plungerOut();

  eng::Sprite* back() const { return back_; }
  eng::Sprite* front() const { return front_; }
  eng::Sprite* openLidSprite() const { return open_; }
  eng::Sprite* lid() const { return close_; }
  eng::Sprite* handle() const { return handle_; }
  eng::Sprite* bowlPlunger() const { return plunger_; }
  eng::Vec2 dirtAt() const;

 private:
  eng::Sprite* handle_ = nullptr;
  eng::Sprite* back_ = nullptr;
  eng::Sprite* open_ = nullptr;
  eng::Sprite* dirt_ = nullptr;
  eng::Sprite* flies_[3] = {};
  eng::ParticleSystem* water_ = nullptr;
  eng::Sprite* plunger_ = nullptr;
  eng::Sprite* front_ = nullptr;
  eng::Sprite* close_ = nullptr;
};

}  // namespace care
