// Text for the GL back end where SDL_ttf cannot be linked (the browser): stb_truetype draws
// the glyphs' coverage, white, and an outline is that coverage grown by its width in the
// outline's colour, the text laid over it at the width's offset (as SDL_ttf's outline is).
#include <algorithm>
#include <cmath>
#include <map>
#include <memory>

#include "engine/render/gl_Renderer.h"
#include "engine/store/Store.h"
#include "stb_truetype.h"

namespace eng {

namespace {

// Packed with the page when no font of the game's own is found.
constexpr const char* kFallbackFont = "/fonts/DejaVuSans.ttf";

struct WebFont {
  std::string bytes;
  stbtt_fontinfo info{};
};

// One copy of each font file for the run, whatever sizes it is drawn at.
WebFont* loadFont(const std::string& path) {
  static std::map<std::string, std::unique_ptr<WebFont>> loaded;
  if (auto it = loaded.find(path); it != loaded.end()) return it->second.get();
  auto f = std::make_unique<WebFont>();
  const bool ok = readRegularFile(path, f->bytes, size_t(64) << 20) &&
                  stbtt_InitFont(&f->info, reinterpret_cast<const unsigned char*>(f->bytes.data()),
                                 stbtt_GetFontOffsetForIndex(reinterpret_cast<const unsigned char*>(f->bytes.data()), 0)) != 0;
  WebFont* out = ok ? f.get() : nullptr;
  loaded[path] = ok ? std::move(f) : nullptr;
  return out;
}

// The next code point of UTF-8 text; a broken sequence reads as U+FFFD.
int nextCodepoint(const std::string& s, size_t& i) {
  auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
  unsigned c = byte(i++);
  if (c < 0x80) return int(c);
  int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : -1;
  if (extra < 0) return 0xFFFD;
  unsigned cp = c & (0x3F >> extra);
  for (int k = 0; k < extra; ++k) {
    if (i >= s.size() || (byte(i) & 0xC0) != 0x80) return 0xFFFD;
    cp = (cp << 6) | (byte(i++) & 0x3F);
  }
  return int(cp);
}

// Coverage 0..255 of the text, one byte a pixel; its sides in w, h.
std::vector<uint8_t> coverage(const stbtt_fontinfo& font, const std::string& text, int px, int& w, int& h) {
  const float scale = stbtt_ScaleForMappingEmToPixels(&font, float(px));
  int ascent = 0, descent = 0, gap = 0;
  stbtt_GetFontVMetrics(&font, &ascent, &descent, &gap);
  const int lineHeight = int(std::ceil(float(ascent - descent) * scale));
  const int lineSkip = int(std::ceil(float(ascent - descent + gap) * scale));
  const float base = float(ascent) * scale;
  std::vector<std::vector<int>> lines(1);
  for (size_t i = 0; i < text.size();) {
    int cp = nextCodepoint(text, i);
    if (cp == '\n')
      lines.emplace_back();
    else if (cp != '\r')
      lines.back().push_back(cp);
  }
  std::vector<float> widths;
  for (const auto& line : lines) {
    float x = 0;
    for (size_t k = 0; k < line.size(); ++k) {
      int adv = 0, lsb = 0;
      stbtt_GetCodepointHMetrics(&font, line[k], &adv, &lsb);
      x += float(adv) * scale;
      if (k + 1 < line.size()) x += float(stbtt_GetCodepointKernAdvance(&font, line[k], line[k + 1])) * scale;
    }
    widths.push_back(x);
  }
  w = std::max(1, int(std::ceil(*std::max_element(widths.begin(), widths.end()))));
  h = std::max(1, lineHeight + lineSkip * int(lines.size() - 1));
  std::vector<uint8_t> out(size_t(w) * size_t(h), 0);
  std::vector<uint8_t> glyph;
  for (size_t li = 0; li < lines.size(); ++li) {
    const auto& line = lines[li];
    const float y0 = base + float(lineSkip) * float(li);
    float x = 0;
    for (size_t k = 0; k < line.size(); ++k) {
      int adv = 0, lsb = 0;
      stbtt_GetCodepointHMetrics(&font, line[k], &adv, &lsb);
      const float fx = x - std::floor(x);
      int x0, yt, x1, yb;
      stbtt_GetCodepointBitmapBoxSubpixel(&font, line[k], scale, scale, fx, 0, &x0, &yt, &x1, &yb);
      const int gw = x1 - x0, gh = yb - yt;
      if (gw > 0 && gh > 0) {
        glyph.assign(size_t(gw) * size_t(gh), 0);
        stbtt_MakeCodepointBitmapSubpixel(&font, glyph.data(), gw, gh, gw, scale, scale, fx, 0, line[k]);
        const int ox = int(std::floor(x)) + x0, oy = int(std::lround(y0)) + yt;
        for (int gy = 0; gy < gh; ++gy) {
          const int ty = oy + gy;
          if (ty < 0 || ty >= h) continue;
          for (int gx = 0; gx < gw; ++gx) {
            const int tx = ox + gx;
            if (tx < 0 || tx >= w) continue;
            uint8_t& d = out[size_t(ty) * size_t(w) + size_t(tx)];
            d = std::max(d, glyph[size_t(gy) * size_t(gw) + size_t(gx)]);
          }
        }
      }
      x += float(adv) * scale;
      if (k + 1 < line.size()) x += float(stbtt_GetCodepointKernAdvance(&font, line[k], line[k + 1])) * scale;
    }
  }
  return out;
}

// The coverage grown by r pixels in every direction (a disc), on a canvas r wider all round.
std::vector<uint8_t> grown(const std::vector<uint8_t>& a, int w, int h, int r) {
  const int ow = w + 2 * r, oh = h + 2 * r;
  std::vector<uint8_t> out(size_t(ow) * size_t(oh), 0);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const uint8_t v = a[size_t(y) * size_t(w) + size_t(x)];
      if (!v) continue;
      for (int dy = -r; dy <= r; ++dy)
        for (int dx = -r; dx <= r; ++dx) {
          if (dx * dx + dy * dy > r * r) continue;
          uint8_t& d = out[size_t(y + r + dy) * size_t(ow) + size_t(x + r + dx)];
          d = std::max(d, v);
        }
    }
  return out;
}

}  // namespace

void GLRenderer::closeFonts() {
  fonts_.clear();
  ttfInited_ = false;
}

void* GLRenderer::fontFor(const std::string& font, int size, int outline) {
  auto key = std::make_tuple(font, size, outline);
  if (auto it = fonts_.find(key); it != fonts_.end()) return it->second;
  std::string path = font.empty() ? std::string() : Files::instance().fullPath(font);
  WebFont* f = path.empty() ? nullptr : loadFont(path);
  if (!f) f = loadFont(kFallbackFont);
  fonts_[key] = f;
  return f;
}

RefPtr<Texture> GLRenderer::makeText(const std::string& text, const std::string& font, float size, Color3 outline,
                                     int outlineWidth) {
  RefPtr<Texture> t = make<Texture>();
  if (text.empty() || size <= 0) return t;
  int px = std::max(1, int(size + 0.5f));
  auto* f = static_cast<WebFont*>(fontFor(font, px, 0));
  if (!f) return t;  // no font at all: an empty texture, quietly
  int w = 0, h = 0;
  std::vector<uint8_t> body = coverage(f->info, text, px, w, h);
  const int r = std::max(0, outlineWidth);
  const int ow = w + 2 * r, oh = h + 2 * r;
  std::vector<uint8_t> ring = r > 0 ? grown(body, w, h, r) : std::vector<uint8_t>();
  t->pixels.assign(size_t(ow) * size_t(oh) * 4, 0);
  for (int y = 0; y < oh; ++y)
    for (int x = 0; x < ow; ++x) {
      uint8_t* p = &t->pixels[(size_t(y) * size_t(ow) + size_t(x)) * 4];
      const int bx = x - r, by = y - r;
      const float sa = (bx >= 0 && by >= 0 && bx < w && by < h) ? body[size_t(by) * size_t(w) + size_t(bx)] / 255.f : 0;
      const float da = r > 0 ? ring[size_t(y) * size_t(ow) + size_t(x)] / 255.f : 0;
      // White text over the outline, as one surface blended over the other.
      const float a = sa + da * (1 - sa);
      if (a <= 0) continue;
      auto mix = [&](uint8_t under) { return uint8_t(std::lround((255.f * sa + float(under) * da * (1 - sa)) / a)); };
      p[0] = mix(outline.r);
      p[1] = mix(outline.g);
      p[2] = mix(outline.b);
      p[3] = uint8_t(std::lround(a * 255.f));
    }
  t->width = ow;
  t->height = oh;
  return t;
}

}  // namespace eng
