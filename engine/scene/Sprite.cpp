// Sprite, Layer and Scene.
#include "engine/scene/Sprite.h"

#include "engine/render/Renderer.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"

namespace eng {

RefPtr<Sprite> Sprite::create() { return make<Sprite>(); }

RefPtr<Sprite> Sprite::create(const std::string& file) {
  RefPtr<Sprite> s = make<Sprite>();
  s->setImage(file);
  return s;
}

// With this anchor, a 100 by 40 picture is shifted by (-50, -20) in toParent, so the position
// marks its centre.
Sprite::Sprite() { anchor_ = {0.5f, 0.5f}; }

Sprite::~Sprite() {
  if (texture_) texture_->release();
}

void Sprite::setImage(const std::string& file) {
  file_ = file;
  // A missing picture leaves an empty sprite: nothing drawn, nothing to hit.
  Texture* t = file.empty() ? nullptr : TextureCache::instance().load(file);
  // Retained before the old one is released: when both are the same texture, the count can't reach
  // zero in between.
  if (t) t->retain();
  if (texture_) texture_->release();
  texture_ = t;
  setContentSize(t ? Size(float(t->width), float(t->height)) : Size());
}

void Sprite::setTexture(Texture* tex) {
  if (tex) tex->retain();
  if (texture_) texture_->release();
  texture_ = tex;
  if (tex) {
    // A texture without a file name leaves file_ as it was, so imageFile() still reports the
    // earlier picture.
    if (!tex->file.empty()) file_ = tex->file;
    setContentSize(Size(float(tex->width), float(tex->height)));
  } else {
    setContentSize(Size());
  }
}

void Sprite::draw(Renderer& r, const Affine& world, int opacity) {
  if (!texture_ || contentSize_.width <= 0 || contentSize_.height <= 0) return;
  if (!r.draws()) return;
  // The quad takes the content size, not the texture's, so a setContentSize after setImage changes
  // the size drawn.
  r.submit(texture_, makeQuad(world, contentSize_.width, contentSize_.height, color_, opacity, flipX_, flipY_),
           blend_);
}

RefPtr<Layer> Layer::create() { return make<Layer>(); }

Layer::Layer() {
  anchor_ = {0, 0};
  contentSize_ = Director::instance().designSize();
}

RefPtr<Scene> Scene::create() { return make<Scene>(); }

Scene::Scene() {
  anchor_ = {0, 0};
  // Read once here; a later change of design size doesn't resize an existing scene.
  contentSize_ = Director::instance().designSize();
}

}  // namespace eng
