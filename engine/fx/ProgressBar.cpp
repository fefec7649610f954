#include "engine/fx/ProgressBar.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/render/Renderer.h"

namespace eng {

namespace {
constexpr float kPi = 3.14159265358979323846f;
Affine translate(Vec2 p) { return {1, 0, 0, 1, p.x, p.y}; }
}  // namespace

RefPtr<ProgressBar> ProgressBar::create(const std::string& file) {
  RefPtr<ProgressBar> b = make<ProgressBar>();
  b->sprite_ = Sprite::create(file);
  b->setContentSize(b->sprite_->contentSize());
  return b;
}

ProgressBar::ProgressBar() { anchor_ = {0.5f, 0.5f}; }
ProgressBar::~ProgressBar() = default;

void ProgressBar::setPercentage(float p) {
  if (!(p >= 0)) p = 0;  // NaN too
  percent_ = std::min(p, 100.f);
}

std::string ProgressBar::imageFile() const { return sprite_ ? sprite_->file() : std::string(); }

Rect ProgressBar::visibleRect() const {
  const Size s = sprite_ ? sprite_->contentSize() : Size();
  const float alpha = percent_ / 100.f;
  if (type_ == ProgressType::Radial) {
    // A sweep covers the whole picture's box as soon as it starts.
    return alpha > 0 ? Rect(0, 0, s.width, s.height) : Rect(midpoint_.x * s.width, midpoint_.y * s.height, 0, 0);
  }
  // Along an axis with rate 1 the bar shows `alpha` of the picture, with rate 0 all of it,
  // growing out of the midpoint.
  auto axis = [alpha](float mid, float rate, float& lo, float& len) {
    mid = std::clamp(mid, 0.f, 1.f);
    rate = std::clamp(rate, 0.f, 1.f);
    len = 1.f - rate + rate * alpha;
    lo = mid * (1.f - len);
  };
  float x0, fx, y0, fy;
  axis(midpoint_.x, rate_.x, x0, fx);
  axis(midpoint_.y, rate_.y, y0, fy);
  return Rect(x0 * s.width, y0 * s.height, fx * s.width, fy * s.height);
}

void ProgressBar::draw(Renderer& r, const Affine& world, int opacity) {
  if (!r.draws() || !sprite_ || !sprite_->texture()) return;
  const Size s = sprite_->contentSize();
  if (s.width <= 0 || s.height <= 0 || percent_ <= 0) return;
  Texture* tex = sprite_->texture();
  const BlendFunc blend = sprite_->blendFunc();
  if (type_ == ProgressType::Bar) {
    Rect v = visibleRect();
    if (v.size.width <= 0 || v.size.height <= 0) return;
    // v counts from the image's top row; content space counts from its bottom.
    Rect uv(v.minX() / s.width, 1.f - v.maxY() / s.height, v.size.width / s.width, v.size.height / s.height);
    r.submit(tex, makeQuad(world * translate(v.origin), v.size.width, v.size.height, color_, opacity, false, false, uv),
             blend);
    return;
  }
  // Radial: a sweep from twelve o'clock around the midpoint, clockwise or (reversed)
  // counter-clockwise, as triangles (quads with a repeated corner) cut at the box's edges.
  // `side` mirrors the sweep's angles left to right.
  const float side = reverse_ ? -1.f : 1.f;
  const Vec2 c(std::clamp(midpoint_.x, 0.f, 1.f) * s.width, std::clamp(midpoint_.y, 0.f, 1.f) * s.height);
  const float sweep = 2 * kPi * (percent_ / 100.f);
  auto edgePoint = [&](float ang) {
    // Direction clockwise from up; walk from the centre to the box's edge.
    Vec2 dir(side * std::sin(ang), std::cos(ang));
    float t = 1e30f;
    if (dir.x > 1e-6f) t = std::min(t, (s.width - c.x) / dir.x);
    if (dir.x < -1e-6f) t = std::min(t, -c.x / dir.x);
    if (dir.y > 1e-6f) t = std::min(t, (s.height - c.y) / dir.y);
    if (dir.y < -1e-6f) t = std::min(t, -c.y / dir.y);
    if (t > 1e29f) t = 0;
    return c + dir * t;
  };
  const int steps = std::max(1, int(std::ceil(sweep / (kPi / 16))));
  std::vector<float> cuts;
  for (int i = 1; i <= steps; ++i) cuts.push_back(sweep * float(i) / float(steps));
  // The box's corners, so the sweep's outline follows the picture exactly.
  for (Vec2 k : {Vec2(0, 0), Vec2(s.width, 0), Vec2(0, s.height), Vec2(s.width, s.height)}) {
    float ang = std::atan2(side * (k.x - c.x), k.y - c.y);
    if (ang < 0) ang += 2 * kPi;
    if (ang > 0 && ang < sweep) cuts.push_back(ang);
  }
  std::sort(cuts.begin(), cuts.end());
  const uint8_t a = uint8_t(std::clamp(opacity, 0, 255));
  auto vert = [&](Vec2 p) {
    Vec2 w = world.apply(p);
    return Vertex{w.x, w.y, p.x / s.width, 1.f - p.y / s.height, color_.r, color_.g, color_.b, a};
  };
  Vec2 prev = edgePoint(0);
  for (float cut : cuts) {
    Vec2 next = edgePoint(cut);
    Quad q;
    q.v[0] = vert(c);
    q.v[1] = vert(prev);
    q.v[2] = vert(next);
    q.v[3] = vert(next);
    r.submit(tex, q, blend);
    prev = next;
  }
}

namespace {

float lerp(float a, float b, float t) { return a * (1 - t) + b * t; }  // exactly b at t = 1

class ProgressToAction : public IntervalAction {
 public:
  ProgressToAction(float d, float percent) : IntervalAction(d), to_(percent) {}
  void start(ActionTarget* target) override {
    IntervalAction::start(target);
    bar_ = dynamic_cast<ProgressBar*>(target);
    if (bar_) from_ = bar_->percentage();
  }
  void update(float t) override {
    if (target_ && bar_) bar_->setPercentage(lerp(from_, to_, t));
  }
  void stop() override {
    bar_ = nullptr;
    IntervalAction::stop();
  }

 private:
  float to_, from_ = 0;
  ProgressBar* bar_ = nullptr;
};

}  // namespace

ActionPtr act::progressTo(float d, float percent) { return make<ProgressToAction>(d, percent); }

}  // namespace eng
