// The off-screen canvas. All drawing goes through the Director's renderer; without a drawing
// renderer every call is a quiet no-op and there is nothing to read or save.
#include <cstring>

#include "engine/base/Log.h"
#include "engine/base/Trace.h"
#include "engine/fx/RenderTexture.h"
#include "engine/render/Renderer.h"
#include "engine/render/gl_Context.h"
#include "engine/scene/Director.h"
#include "engine/store/Store.h"

namespace eng {

RefPtr<RenderTexture> RenderTexture::create(int width, int height) {
  RefPtr<RenderTexture> rt = make<RenderTexture>();
  if (width < 0) width = 0;
  if (height < 0) height = 0;
  rt->w_ = width;
  rt->h_ = height;
  rt->setContentSize(Size(float(width), float(height)));
  Texture* t = new Texture();
  // This reference belongs to the canvas, which keeps a raw pointer; the destructor releases it.
  t->retain();
  t->isRenderTarget = true;
  t->width = width;
  t->height = height;
  Director::instance().renderer().createTarget(t, width, height);
  rt->texture_ = t;
  rt->sprite_ = Sprite::create();
  rt->sprite_->setTexture(t);
  rt->sprite_->setFlipY(true);  // the canvas's rows are stored bottom-up
  rt->sprite_->setPosition(float(width) / 2, float(height) / 2);
  return rt;
}

RenderTexture::RenderTexture() { anchor_ = {0.5f, 0.5f}; }

RenderTexture::~RenderTexture() {
  if (drawing_) end();
  sprite_.reset();
  if (texture_) texture_->release();
}

void RenderTexture::begin() {
  // Passes do not nest: a begin inside an open pass is ignored, and the first end closes that
  // pass.
  if (drawing_ || !texture_) return;
  drawing_ = true;
  Director::instance().renderer().beginTarget(texture_, false, Color4F{0, 0, 0, 0});
}

void RenderTexture::beginWithClear(float r, float g, float b, float a) {
  if (drawing_ || !texture_) return;
  drawing_ = true;
  Director::instance().renderer().beginTarget(texture_, true, Color4F{r, g, b, a});
}

void RenderTexture::drawNode(Node* n) {
  if (!n || n == this) return;
  Renderer& r = Director::instance().renderer();
  if (!r.draws()) return;
  // Inside an open pass the node joins it, so several nodes can share one begin and end; otherwise
  // this call opens and closes its own.
  const bool wrap = !drawing_;
  if (wrap) begin();
  // The identity transform and full opacity keep the canvas's own position and fading out of the
  // picture.
  n->visit(r, Affine{}, 255);
  if (wrap) end();
}

void RenderTexture::end() {
  if (!drawing_) return;
  drawing_ = false;
  Director::instance().renderer().endTarget();
}

std::vector<uint8_t> RenderTexture::readPixels() const {
  if (!texture_ || w_ <= 0 || h_ <= 0) return {};
  std::vector<uint8_t> px = Director::instance().renderer().readTarget(texture_);
  // Four bytes per pixel, so a 2 by 3 canvas must give 24; any other size counts as nothing read.
  if (px.size() != size_t(w_) * size_t(h_) * 4) return {};
  return px;
}

bool RenderTexture::saveToFile(const std::string& fileName) {
  if (fileName.empty()) return false;
  const std::string& dir = Files::instance().writableDir();
  if (dir.empty() && fileName.front() != '/') return false;
  std::vector<uint8_t> px = readPixels();
  if (px.empty()) return false;
  // An absolute name is used as it is. For a relative one the check above ensures dir is not
  // empty, so back() is valid: both /data and /data/ turn a.png into /data/a.png.
  std::string path = fileName.front() == '/' ? fileName : (dir.back() == '/' ? dir : dir + "/") + fileName;
  removeStaleTemporaries(path);
  // Whole or not at all: on a full disk the earlier picture stays as it was.
  int err = 0;
  const bool ok = gl::savePng(path, px, w_, h_, &err);
  TraceEvent("save").str("file", path).boolean("ok", ok);
  if (!ok)
    logf("%s not saved (%s); the earlier picture is kept", path.c_str(),
         err ? std::strerror(err) : "the picture could not be encoded");
  return ok;
}

void RenderTexture::visit(Renderer& r, const Affine& parentWorld, int parentOpacity) {
  if (!visible_) return;
  const Affine world = parentWorld * toParent();
  // Opacities multiply on a 0 to 255 scale, rounding down: 128 under 128 gives 64.
  const int shown = opacity_ * parentOpacity / 255;
  // Without cascading, children start again from 255, so the parent's opacity does not reach them
  // either.
  const int childOpacity = cascadeOpacity_ ? shown : 255;
  std::vector<Node*> kids = sortedChildren();
  size_t i = 0;
  // Children with a negative z-order go behind the canvas; i carries on to the second loop, which
  // draws the rest in front.
  for (; i < kids.size() && kids[i]->zOrder() < 0; ++i) kids[i]->visit(r, world, childOpacity);
  // The canvas itself, unless it is being drawn into right now.
  if (!drawing_ && sprite_) {
    // The sprite is not among the children, so the tint, transform and opacity are handed to it
    // here on every visit.
    sprite_->setColor(color_);
    sprite_->draw(r, world * sprite_->toParent(), shown);
  }
  for (; i < kids.size(); ++i) kids[i]->visit(r, world, childOpacity);
}

}  // namespace eng
