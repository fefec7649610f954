// A frame animation: the pictures a sprite shows in turn, and the action that shows them.
#pragma once
#include <string>
#include <vector>

#include "engine/action/Action.h"
#include "engine/base/Ref.h"

namespace eng {

// Frames for a frame animation (see act::animate).
class Animation : public Ref {
 public:
  static RefPtr<Animation> create();
  void addFrame(const std::string& file) { frames_.push_back(file); }
  const std::vector<std::string>& frames() const { return frames_; }
  void setDelayPerUnit(float d) { delay_ = d; }
  float delayPerUnit() const { return delay_; }
  float duration() const { return delay_ * float(frames_.size()); }

 private:
  std::vector<std::string> frames_;
  float delay_ = 0;
};

namespace act {
// Shows the animation's frames on a Sprite target; keeps the last frame.
ActionPtr animate(Animation* a);
}  // namespace act

}  // namespace eng
