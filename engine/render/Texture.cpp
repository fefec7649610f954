// A texture gives its GPU handles back to the renderer in use when it goes.
#include "engine/render/Texture.h"

#include "engine/render/Decode.h"
#include "engine/render/Renderer.h"

namespace eng {

Texture::~Texture() {
  if (decode) decode->cancel();
  // Only a drawing renderer ever hands out handles, so only then is there anything to give back.
  if (glTexture || glFramebuffer) Renderer::current().releaseTexture(this);
}

}  // namespace eng
