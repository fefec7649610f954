// What actions and timers work on: something with a place, a scale, a turn, a visibility, an
// opacity and a colour, that steps while it runs and is not paused. The scene graph's nodes
// are what there is; this layer knows them only as this.
#pragma once
#include <algorithm>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"

namespace eng {

class ActionTarget : public Ref {
 public:
  void setPosition(Vec2 p) { position_ = p; }
  void setPosition(float x, float y) { position_ = {x, y}; }
  Vec2 position() const { return position_; }
  void setPositionX(float x) { position_.x = x; }
  void setPositionY(float y) { position_.y = y; }
  void setScale(float s) { scaleX_ = scaleY_ = s; }
  void setScale(float sx, float sy) { scaleX_ = sx; scaleY_ = sy; }
  void setScaleX(float s) { scaleX_ = s; }
  void setScaleY(float s) { scaleY_ = s; }
  float scaleX() const { return scaleX_; }
  float scaleY() const { return scaleY_; }
  float scale() const { return scaleX_; }
  // Degrees, clockwise.
  void setRotation(float deg) { rotation_ = deg; }
  float rotation() const { return rotation_; }
  void setVisible(bool v) { visible_ = v; }
  bool visible() const { return visible_; }
  // Opacity is stored exactly (the game counts with it).
  void setOpacity(int o) { opacity_ = std::clamp(o, 0, 255); }
  int opacity() const { return opacity_; }
  void setColor(Color3 c) { color_ = c; }
  Color3 color() const { return color_; }

  // Whether its actions and timers advance now (running, and not paused).
  virtual bool advances() const = 0;
  // The per-frame step a target scheduled for.
  virtual void update(float dt) { (void)dt; }
  // Takes it out of what holds it (an action that removes its own target).
  virtual void removeFromParent(bool cleanup = true) = 0;

 protected:
  Vec2 position_;
  float scaleX_ = 1, scaleY_ = 1, rotation_ = 0;
  bool visible_ = true;
  int opacity_ = 255;
  Color3 color_;
};

}  // namespace eng
