// A node showing an image file. The content size comes from the image header,
// so hit tests work with the null renderer too. A missing file gives an empty sprite.
#pragma once
#include <string>

#include "engine/render/Blend.h"
#include "engine/scene/Node.h"

namespace eng {

class Texture;

class Sprite : public Node {
 public:
  static RefPtr<Sprite> create();                        // no image, size 0
  static RefPtr<Sprite> create(const std::string& file);  // image file looked up in the asset paths
  Sprite();
  ~Sprite() override;
  // Changes the picture and resets the content size to the new image's size.
  void setImage(const std::string& file);
  // Shows an in-memory texture (render texture output).
  void setTexture(Texture* tex);
  Texture* texture() const { return texture_; }
  const std::string& file() const { return file_; }
  std::string imageFile() const override { return file_; }
  void setFlipX(bool f) { flipX_ = f; }
  void setFlipY(bool f) { flipY_ = f; }
  bool flipX() const { return flipX_; }
  bool flipY() const { return flipY_; }
  void setBlendFunc(BlendFunc b) { blend_ = b; }
  BlendFunc blendFunc() const { return blend_; }
  void draw(Renderer& r, const Affine& world, int opacity) override;
  const char* className() const override { return "Sprite"; }

 protected:
  std::string file_;
  Texture* texture_ = nullptr;  // retained
  bool flipX_ = false, flipY_ = false;
  BlendFunc blend_;
};

// A full-screen container: anchor (0, 0), content size = design size.
class Layer : public Node {
 public:
  static RefPtr<Layer> create();
  Layer();
  const char* className() const override { return "Layer"; }
};

// The root of what is shown. Holds the layer(s) of one screen.
class Scene : public Node {
 public:
  static RefPtr<Scene> create();
  Scene();
  const char* className() const override { return "Scene"; }
  // The class name of the game's layer inside, for expectations (`expect scene LevelScreen`).
  void setSceneName(const std::string& n) { sceneName_ = n; }
  const std::string& sceneName() const { return sceneName_; }

 private:
  std::string sceneName_;
};

}  // namespace eng
