// Text for the GL back end: SDL_ttf renders it into a texture's pixels, uploaded on first draw.
#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/render/gl_Renderer.h"
#include "engine/store/Store.h"

namespace eng {

namespace {
constexpr const char* kFallbackFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// RGBA bytes of any SDL surface, top row first.
bool surfaceToRGBA(SDL_Surface* src, std::vector<uint8_t>& out, int& w, int& h) {
  SDL_Surface* s = SDL_ConvertSurfaceFormat(src, SDL_PIXELFORMAT_RGBA32, 0);
  if (!s) return false;
  w = s->w;
  h = s->h;
  out.resize(size_t(w) * size_t(h) * 4);
  SDL_LockSurface(s);
  for (int y = 0; y < h; ++y)
    std::memcpy(out.data() + size_t(y) * w * 4, static_cast<uint8_t*>(s->pixels) + size_t(y) * s->pitch,
                size_t(w) * 4);
  SDL_UnlockSurface(s);
  SDL_FreeSurface(s);
  return true;
}
}  // namespace

void GLRenderer::closeFonts() {
  for (auto& [key, f] : fonts_) TTF_CloseFont(static_cast<TTF_Font*>(f));
  fonts_.clear();
  if (ttfInited_) TTF_Quit();
  ttfInited_ = false;
}

void* GLRenderer::fontFor(const std::string& font, int size, int outline) {
  auto key = std::make_tuple(font, size, outline);
  if (auto it = fonts_.find(key); it != fonts_.end()) return it->second;
  if (!ttfInited_) {
    // TTF_Init counts its callers, so ours is balanced by the TTF_Quit in the destructor.
    if (TTF_Init() != 0) return nullptr;
    ttfInited_ = true;
  }
  std::string path = font.empty() ? std::string() : Files::instance().fullPath(font);
  TTF_Font* f = path.empty() ? nullptr : TTF_OpenFont(path.c_str(), size);
  if (!f) f = TTF_OpenFont(kFallbackFont, size);
  if (f && outline > 0) TTF_SetFontOutline(f, outline);
  fonts_[key] = f;  // a failed lookup is remembered as null, so it is not retried every label
  return f;
}

RefPtr<Texture> GLRenderer::makeText(const std::string& text, const std::string& font, float size, Color3 outline,
                                     int outlineWidth) {
  RefPtr<Texture> t = make<Texture>();
  if (text.empty() || size <= 0) return t;
  int px = std::max(1, int(size + 0.5f));
  auto* fill = static_cast<TTF_Font*>(fontFor(font, px, 0));
  if (!fill) return t;  // no font at all: an empty texture, quietly
  SDL_Color white{255, 255, 255, 255};
  SDL_Surface* body = TTF_RenderUTF8_Blended_Wrapped(fill, text.c_str(), white, 0);
  if (!body) return t;
  SDL_Surface* result = body;
  if (outlineWidth > 0) {
    auto* ring = static_cast<TTF_Font*>(fontFor(font, px, outlineWidth));
    SDL_Color oc{outline.r, outline.g, outline.b, 255};
    SDL_Surface* back = ring ? TTF_RenderUTF8_Blended_Wrapped(ring, text.c_str(), oc, 0) : nullptr;
    if (back) {
      SDL_Rect at{outlineWidth, outlineWidth, body->w, body->h};
      SDL_SetSurfaceBlendMode(body, SDL_BLENDMODE_BLEND);
      SDL_BlitSurface(body, nullptr, back, &at);
      SDL_FreeSurface(body);
      result = back;
    }
  }
  int w = 0, h = 0;
  if (surfaceToRGBA(result, t->pixels, w, h)) {
    t->width = w;
    t->height = h;
  }
  SDL_FreeSurface(result);
  return t;
}

}  // namespace eng
