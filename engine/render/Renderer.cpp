#include "engine/render/Renderer.h"

#include "engine/render/NullRenderer.h"

namespace eng {

namespace {
Renderer* inUse = nullptr;
}  // namespace

Renderer& Renderer::current() {
  // Never destroyed: textures released at exit still find a renderer.
  static NullRenderer* none = new NullRenderer;
  return inUse ? *inUse : *none;
}

void Renderer::setCurrent(Renderer* r) { inUse = r; }

}  // namespace eng
