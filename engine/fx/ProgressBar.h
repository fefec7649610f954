// A bar or radial sweep showing part of a sprite, and the action that moves its percentage.
#pragma once
#include <string>

#include "engine/action/Action.h"
#include "engine/scene/Sprite.h"

namespace eng {

enum class ProgressType { Radial, Bar };

// Shows part of a sprite: 0 to 100 percent, growing from `midpoint` along `barChangeRate`.
class ProgressBar : public Node {
 public:
  static RefPtr<ProgressBar> create(const std::string& file);
  ProgressBar();
  ~ProgressBar() override;
  void setType(ProgressType t) { type_ = t; }
  ProgressType type() const { return type_; }
  void setMidpoint(Vec2 m) { midpoint_ = m; }
  Vec2 midpoint() const { return midpoint_; }
  void setBarChangeRate(Vec2 r) { rate_ = r; }
  Vec2 barChangeRate() const { return rate_; }
  void setPercentage(float p);
  float percentage() const { return percent_; }
  // A radial sweep runs counter-clockwise instead of clockwise (bars ignore it).
  void setReverseDirection(bool r) { reverse_ = r; }
  bool reverseDirection() const { return reverse_; }
  Sprite* sprite() const { return sprite_.get(); }
  std::string imageFile() const override;
  void draw(Renderer& r, const Affine& world, int opacity) override;
  const char* className() const override { return "ProgressBar"; }
  // The visible part of the sprite in its own content space (for drawing and tests).
  Rect visibleRect() const;

 private:
  RefPtr<Sprite> sprite_;
  ProgressType type_ = ProgressType::Radial;
  Vec2 midpoint_{0.5f, 0.5f}, rate_{1, 1};
  float percent_ = 0;
  bool reverse_ = false;
};

namespace act {
// Percentage of a ProgressBar target.
ActionPtr progressTo(float d, float percent);
}  // namespace act

}  // namespace eng
