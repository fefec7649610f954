/*
 * Plays a frame animation as an interval action: the progress t picks one of the picture files,
 * and the sprite's image is set only when the pick differs from the frame last shown. On a target
 * that is not a Sprite, update does nothing.
 */
#include "engine/fx/Animation.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/Sprite.h"

namespace eng {

RefPtr<Animation> Animation::create() { return make<Animation>(); }

namespace {

class AnimateAction : public IntervalAction {
 public:
  explicit AnimateAction(Animation* a) : IntervalAction(a ? a->duration() : 0), anim_(a) {}
  void start(ActionTarget* target) override {
    IntervalAction::start(target);
    sprite_ = dynamic_cast<Sprite*>(target);
    shown_ = -1;
  }
  void update(float t) override {
    if (!target_ || !sprite_ || !anim_) return;
    const auto& frames = anim_->frames();
    int n = int(frames.size());
    if (n == 0) return;
    // With 4 frames, t = 0.5 gives index 2. A t of 1 or more takes the last frame, and the clamp
    // holds a negative t at frame 0.
    int i = t >= 1 ? n - 1 : std::clamp(int(std::floor(t * float(n))), 0, n - 1);
    if (i == shown_) return;
    shown_ = i;
    sprite_->setImage(frames[size_t(i)]);
  }
  void stop() override {
    sprite_ = nullptr;
    IntervalAction::stop();
  }

 private:
  RefPtr<Animation> anim_;
  Sprite* sprite_ = nullptr;
  int shown_ = -1;
};

}  // namespace

ActionPtr act::animate(Animation* a) { return make<AnimateAction>(a); }

}  // namespace eng
