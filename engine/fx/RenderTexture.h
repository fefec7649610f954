// An off-screen canvas that nodes are drawn into, shown as a sprite and saved as a PNG.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/scene/Sprite.h"

namespace eng {

// An off-screen canvas (a framebuffer object in the GL renderer).
class RenderTexture : public Node {
 public:
  static RefPtr<RenderTexture> create(int width, int height);
  RenderTexture();
  ~RenderTexture() override;
  void begin();
  void beginWithClear(float r, float g, float b, float a);
  // Draws the node with its own transform as if the canvas were its parent.
  void drawNode(Node* n);
  void end();
  // The canvas as a sprite (flipped vertically, as GL stores it bottom-up).
  Sprite* sprite() const { return sprite_.get(); }
  Texture* texture() const { return texture_; }
  // Writes a PNG with alpha into the writable directory; false when it cannot.
  bool saveToFile(const std::string& fileName);
  // RGBA rows top to bottom; empty without a drawing renderer.
  std::vector<uint8_t> readPixels() const;
  int width() const { return w_; }
  int height() const { return h_; }
  void visit(Renderer& r, const Affine& parentWorld, int parentOpacity) override;
  const char* className() const override { return "RenderTexture"; }

 private:
  int w_ = 0, h_ = 0;
  Texture* texture_ = nullptr;
  RefPtr<Sprite> sprite_;
  bool drawing_ = false;
};

}  // namespace eng
