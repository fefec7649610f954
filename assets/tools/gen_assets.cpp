// Draws the placeholder art pack from assets/manifest.tsv.
//
//   gen_assets [--labels] MANIFEST OUTDIR [FONT [EMOJI_FONT]]
//
// Each picture shows what it names: the words of the file name pick a picture from the colour
// emoji font (a cat, a bathtub, a toothbrush, a play button) drawn over a soft shape of the
// file's size; the pet's parts (face, body, legs, tail, eyes) are drawn as the parts of a cat or
// a puppy in their colours. --labels writes each file's name on it as well, for checking the
// layout.
//
// One line per file: name, width, height, kind, optional colour ("-" or #rrggbb), optional
// options (key=value pairs separated by commas). Kinds:
//   image     flat shape with a darker border and the file's name
//   button    the same with rounded corners and a bevel, so it reads as something to tap
//   bg        full-bleed picture (backgrounds, dimmers)
//   frame     one picture of a numbered sequence: the frame number drawn large and a marker
//             that moves round the picture, so consecutive frames differ at a glance
//   particle  a particle definition (.plist) plus its small round texture
// Image options: shape=rect|round|ring, top=F / bottom=F (only that fraction of the height
// is painted, the rest is transparent, for layers that stack such as wall over floor), band=A:B
// (rows from A to B of the height, measured from the top), left=F / right=F likewise across,
// notext (no name written: dimmers), marks=CP@X:Y:S/CP@X:Y:S (emoji CP, hex, drawn S pixels
// high centred at X, Y from the top left: the sound and music rows of a board).
// Particle options: duration, max, life, speed, spread (angle variance), angle, gravity=x:y,
// size, endsize, additive, radius (emitter box half-size), tex (texture size), alphavar (spread
// of the start alpha).
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>
#include <zlib.h>

#include "picture_words.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <mutex>
#include <thread>
#include <atomic>
#include <set>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

struct Rgb {
  uint8_t r = 0, g = 0, b = 0;
};

struct Vec2f {
  float x = 0, y = 0;
};

struct Entry {
  std::string name, kind;
  int w = 0, h = 0;
  bool hasColour = false;
  Rgb colour;
  std::map<std::string, std::string> opt;
  int line = 0;
};

uint32_t fnv1a(const std::string& s) {
  uint32_t h = 2166136261u;
  for (unsigned char c : s) h = (h ^ c) * 16777619u;
  return h;
}

Rgb hsv(float h, float s, float v) {
  h = std::fmod(h, 360.f);
  if (h < 0) h += 360.f;
  float c = v * s, x = c * (1 - std::fabs(std::fmod(h / 60.f, 2.f) - 1)), m = v - c;
  float r = 0, g = 0, b = 0;
  if (h < 60) r = c, g = x;
  else if (h < 120) r = x, g = c;
  else if (h < 180) g = c, b = x;
  else if (h < 240) g = x, b = c;
  else if (h < 300) r = x, b = c;
  else r = c, b = x;
  auto u = [&](float f) { return uint8_t(std::clamp((f + m) * 255.f + 0.5f, 0.f, 255.f)); };
  return {u(r), u(g), u(b)};
}

// Distinct, fairly bright colours: the hue comes from the name, saturation and value vary a little.
Rgb colourOf(const std::string& name) {
  uint32_t h = fnv1a(name);
  return hsv(float(h % 360), 0.45f + float((h >> 9) % 30) / 100.f, 0.75f + float((h >> 17) % 20) / 100.f);
}

Rgb darker(Rgb c, float f) { return {uint8_t(c.r * f), uint8_t(c.g * f), uint8_t(c.b * f)}; }

bool parseColour(const std::string& s, Rgb& out) {
  std::string t = s[0] == '#' ? s.substr(1) : s;
  if (t.size() != 6) return false;
  char* end = nullptr;
  unsigned long v = std::strtoul(t.c_str(), &end, 16);
  if (*end) return false;
  out = {uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v)};
  return true;
}

std::string trim(const std::string& s) {
  size_t a = s.find_first_not_of(" \t\r\n"), b = s.find_last_not_of(" \t\r\n");
  return a == std::string::npos ? "" : s.substr(a, b - a + 1);
}

bool readManifest(const char* path, std::vector<Entry>& out) {
  std::ifstream in(path);
  if (!in) {
    std::fprintf(stderr, "gen_assets: cannot read %s\n", path);
    return false;
  }
  std::string line;
  int n = 0;
  std::set<std::string> seen;
  bool ok = true;
  while (std::getline(in, line)) {
    ++n;
    std::string t = trim(line);
    if (t.empty() || t[0] == '#') continue;
    std::vector<std::string> f;
    std::stringstream ss(line);
    std::string cell;
    while (std::getline(ss, cell, '\t')) f.push_back(trim(cell));
    if (f.size() < 4) {
      std::fprintf(stderr, "%s:%d: want name, width, height, kind\n", path, n);
      ok = false;
      continue;
    }
    Entry e;
    e.line = n;
    e.name = f[0];
    e.w = std::atoi(f[1].c_str());
    e.h = std::atoi(f[2].c_str());
    e.kind = f[3];
    if (f.size() > 4 && !f[4].empty() && f[4] != "-") {
      if (!parseColour(f[4], e.colour)) {
        std::fprintf(stderr, "%s:%d: bad colour %s\n", path, n, f[4].c_str());
        ok = false;
      }
      e.hasColour = true;
    }
    if (f.size() > 5) {
      std::stringstream os(f[5]);
      std::string kv;
      while (std::getline(os, kv, ',')) {
        kv = trim(kv);
        if (kv.empty()) continue;
        size_t eq = kv.find('=');
        if (eq == std::string::npos) e.opt[kv] = "1";
        else e.opt[kv.substr(0, eq)] = kv.substr(eq + 1);
      }
    }
    static const std::set<std::string> kinds{"image", "button", "bg", "frame", "particle"};
    if (!kinds.count(e.kind) || e.w <= 0 || e.h <= 0 || e.w > 4096 || e.h > 4096 || e.name.empty() ||
        e.name.find('/') != std::string::npos) {
      std::fprintf(stderr, "%s:%d: bad entry %s\n", path, n, e.name.c_str());
      ok = false;
      continue;
    }
    if (!seen.insert(e.name).second) {
      std::fprintf(stderr, "%s:%d: %s listed twice\n", path, n, e.name.c_str());
      ok = false;
      continue;
    }
    out.push_back(std::move(e));
  }
  return ok;
}

// ---------------------------------------------------------------- drawing

struct Canvas {
  SDL_Surface* s = nullptr;
  int w = 0, h = 0;
  uint32_t* px() { return static_cast<uint32_t*>(s->pixels); }
  void put(int x, int y, Rgb c, uint8_t a = 255) {
    if (x < 0 || y < 0 || x >= w || y >= h) return;
    uint8_t* p = static_cast<uint8_t*>(s->pixels) + size_t(y) * size_t(s->pitch) + size_t(x) * 4;
    p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = a;
  }
};

// Inside test for the painted shape; r is the corner radius for rounded rectangles.
enum class Shape { Rect, Rounded, Round, Ring };

bool inside(Shape sh, float x, float y, float w, float h, float inset, float radius) {
  float cx = w / 2, cy = h / 2;
  switch (sh) {
    case Shape::Round:
    case Shape::Ring: {
      float rx = w / 2 - inset, ry = h / 2 - inset;
      if (rx <= 0 || ry <= 0) return false;
      float dx = (x - cx) / rx, dy = (y - cy) / ry;
      float d = dx * dx + dy * dy;
      if (sh == Shape::Ring) {
        float irx = std::max(1.f, w * 0.28f + inset), iry = std::max(1.f, h * 0.28f + inset);
        float ix = (x - cx) / irx, iy = (y - cy) / iry;
        return d <= 1 && ix * ix + iy * iy > 1;
      }
      return d <= 1;
    }
    case Shape::Rounded: {
      float l = inset, t = inset, r = w - inset, b = h - inset;
      if (x < l || x >= r || y < t || y >= b) return false;
      float rr = std::max(0.f, radius - inset);
      float qx = std::clamp(x, l + rr, r - rr), qy = std::clamp(y, t + rr, b - rr);
      return (x - qx) * (x - qx) + (y - qy) * (y - qy) <= rr * rr;
    }
    case Shape::Rect:
    default:
      return x >= inset && x < w - inset && y >= inset && y < h - inset;
  }
}

void paintShape(Canvas& c, Shape sh, Rgb fill, Rgb border, int x0, int x1, int y0, int y1, bool bevel) {
  float w = float(x1 - x0), h = float(y1 - y0);
  float bw = std::clamp(std::min(w, h) * 0.06f, 1.f, 6.f);
  float radius = std::min(w, h) * 0.25f;
  Rgb light = {uint8_t(std::min(255, fill.r + 40)), uint8_t(std::min(255, fill.g + 40)),
               uint8_t(std::min(255, fill.b + 40))};
  for (int y = y0; y < y1; ++y) {
    for (int x = x0; x < x1; ++x) {
      float fx = float(x - x0) + 0.5f, fy = float(y - y0) + 0.5f;
      if (!inside(sh, fx, fy, w, h, 0, radius)) continue;
      if (!inside(sh, fx, fy, w, h, bw, radius)) {
        c.put(x, y, border);
      } else if (bevel && fy < h * 0.45f) {
        c.put(x, y, light);
      } else {
        c.put(x, y, fill);
      }
    }
  }
}

std::mutex fontMutex;  // SDL_ttf shares the font's glyph cache between callers
bool g_labels = false;
TTF_Font* g_emoji = nullptr;
std::map<uint32_t, SDL_Surface*> g_emojiCache;  // under fontMutex

SDL_Surface* emojiSurface(uint32_t cp) {
  std::lock_guard<std::mutex> lock(fontMutex);
  if (!g_emoji) return nullptr;
  auto it = g_emojiCache.find(cp);
  if (it != g_emojiCache.end()) return it->second;
  SDL_Surface* s = TTF_RenderGlyph32_Blended(g_emoji, cp, SDL_Color{0, 0, 0, 255});
  SDL_Surface* rgba = s ? SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0) : nullptr;
  if (s) SDL_FreeSurface(s);
  g_emojiCache[cp] = rgba;
  return rgba;
}

// Draws the emoji centred at (cx, cy), `size` pixels high at most and within maxW; alpha-blended
// over what is there.
void blitEmoji(Canvas& c, uint32_t cp, int cx, int cy, int size, int maxW);

void blitEmoji(Canvas& c, uint32_t cp, int cx, int cy, int size, int maxW) {
  SDL_Surface* e = emojiSurface(cp);
  if (!e || size < 4 || maxW < 4) return;
  float sc = std::min(float(size) / float(e->h), float(maxW) / float(e->w));
  int dw = std::max(1, int(float(e->w) * sc)), dh = std::max(1, int(float(e->h) * sc));
  int x0 = cx - dw / 2, y0 = cy - dh / 2;
  // Box-filtered scaling by hand: SDL's scaled blit does not blend, and the glyph must sit
  // over the shape.
  for (int y = 0; y < dh; ++y) {
    for (int x = 0; x < dw; ++x) {
      int sx0 = int(float(x) / sc), sx1 = std::max(sx0 + 1, int(float(x + 1) / sc));
      int sy0 = int(float(y) / sc), sy1 = std::max(sy0 + 1, int(float(y + 1) / sc));
      float r = 0, g = 0, b = 0, a = 0;
      int n = 0;
      for (int yy = sy0; yy < std::min(sy1, e->h); ++yy)
        for (int xx = sx0; xx < std::min(sx1, e->w); ++xx) {
          const uint8_t* p = static_cast<const uint8_t*>(e->pixels) + size_t(yy) * e->pitch + size_t(xx) * 4;
          float pa = p[3] / 255.f;
          r += p[0] * pa, g += p[1] * pa, b += p[2] * pa, a += pa;
          ++n;
        }
      if (n == 0 || a <= 0) continue;
      float alpha = a / float(n);
      Rgb src{uint8_t(r / a), uint8_t(g / a), uint8_t(b / a)};
      int px = x0 + x, py = y0 + y;
      if (px < 0 || py < 0 || px >= c.w || py >= c.h) continue;
      uint8_t* d = static_cast<uint8_t*>(c.s->pixels) + size_t(py) * c.s->pitch + size_t(px) * 4;
      float da = d[3] / 255.f, oa = alpha + da * (1 - alpha);
      if (oa <= 0) continue;
      for (int k = 0; k < 3; ++k) {
        float sv = k == 0 ? src.r : k == 1 ? src.g : src.b;
        d[k] = uint8_t(std::clamp((sv * alpha + d[k] * da * (1 - alpha)) / oa, 0.f, 255.f));
      }
      d[3] = uint8_t(std::clamp(oa * 255.f, 0.f, 255.f));
    }
  }
}

void blitText(Canvas& c, TTF_Font* font, const std::string& text, Rgb colour, int cx, int cy, int maxW, int maxH) {
  if (!font || text.empty() || maxW < 4 || maxH < 4) return;
  SDL_Color fg{colour.r, colour.g, colour.b, 255};
  SDL_Surface* t = nullptr;
  {
    std::lock_guard<std::mutex> lock(fontMutex);
    t = TTF_RenderUTF8_Blended(font, text.c_str(), fg);
  }
  if (!t) return;
  // Scale the rendered line to fit the box, never up beyond twice its natural size.
  float sc = std::min({float(maxW) / float(t->w), float(maxH) / float(t->h), 2.f});
  int dw = std::max(1, int(float(t->w) * sc)), dh = std::max(1, int(float(t->h) * sc));
  SDL_Rect dst{cx - dw / 2, cy - dh / 2, dw, dh};
  SDL_SetSurfaceBlendMode(t, SDL_BLENDMODE_BLEND);
  if (sc == 1.f) SDL_BlitSurface(t, nullptr, c.s, &dst);
  else SDL_BlitScaled(t, nullptr, c.s, &dst);
  SDL_FreeSurface(t);
}

// The last run of digits in the name, the frame number of "X_3.png" or "Y_2_5.png".
int frameNumber(const std::string& name) {
  std::string stem = name.substr(0, name.rfind('.'));
  size_t e = stem.find_last_of("0123456789");
  if (e == std::string::npos) return 0;
  size_t b = e;
  while (b > 0 && std::isdigit(static_cast<unsigned char>(stem[b - 1]))) --b;
  return std::atoi(stem.substr(b, e - b + 1).c_str());
}

bool hasSuffix(const std::string& s, const char* suf) {
  size_t n = std::strlen(suf);
  if (s.size() < n) return false;
  for (size_t i = 0; i < n; ++i)
    if (std::tolower(static_cast<unsigned char>(s[s.size() - n + i])) != suf[i]) return false;
  return true;
}

void be32(std::string& o, uint32_t v) {
  o += char(v >> 24), o += char(v >> 16), o += char(v >> 8), o += char(v);
}

void chunk(std::string& o, const char* type, const std::string& data) {
  be32(o, uint32_t(data.size()));
  std::string body = std::string(type, 4) + data;
  o += body;
  be32(o, uint32_t(crc32(0, reinterpret_cast<const Bytef*>(body.data()), uInt(body.size()))));
}

// An RGBA PNG. The pack is mostly flat colour, so the "up" filter and fast deflate make small
// files at a fraction of the cost of the general-purpose encoder (the pack must build in seconds).
bool writePng(SDL_Surface* s, const std::string& path) {
  int w = s->w, h = s->h;
  size_t row = size_t(w) * 4;
  std::vector<uint8_t> raw((row + 1) * size_t(h));
  const uint8_t* px = static_cast<const uint8_t*>(s->pixels);
  for (int y = 0; y < h; ++y) {
    uint8_t* d = &raw[(row + 1) * size_t(y)];
    const uint8_t* cur = px + size_t(y) * size_t(s->pitch);
    const uint8_t* prev = y ? px + size_t(y - 1) * size_t(s->pitch) : nullptr;
    d[0] = 2;  // up
    for (size_t i = 0; i < row; ++i) d[1 + i] = uint8_t(cur[i] - (prev ? prev[i] : 0));
  }
  uLongf zlen = compressBound(uLong(raw.size()));
  std::string z(zlen, '\0');
  if (compress2(reinterpret_cast<Bytef*>(z.data()), &zlen, raw.data(), uLong(raw.size()), 1) != Z_OK) return false;
  z.resize(zlen);
  std::string out("\x89PNG\r\n\x1a\n", 8), ihdr;
  be32(ihdr, uint32_t(w));
  be32(ihdr, uint32_t(h));
  ihdr += char(8), ihdr += char(6), ihdr += char(0), ihdr += char(0), ihdr += char(0);
  chunk(out, "IHDR", ihdr);
  chunk(out, "IDAT", z);
  chunk(out, "IEND", "");
  std::ofstream f(path, std::ios::binary);
  f.write(out.data(), std::streamsize(out.size()));
  return bool(f);
}

bool save(SDL_Surface* s, const std::string& path, bool jpeg) {
  bool ok = true;
#if SDL_IMAGE_VERSION_ATLEAST(2, 6, 0)
  if (jpeg) ok = IMG_SaveJPG(s, path.c_str(), 90) == 0;
  else ok = writePng(s, path);
#else
  (void)jpeg;
  ok = writePng(s, path);  // IMG_Load sniffs the content, so PNG data under a .jpg name loads
#endif
  if (!ok) std::fprintf(stderr, "gen_assets: cannot write %s\n", path.c_str());
  return ok;
}

float optNum(const Entry& e, const char* key, float def) {
  auto it = e.opt.find(key);
  return it == e.opt.end() ? def : float(std::atof(it->second.c_str()));
}

// ---------------------------------------------------------------- what a name shows

// The scene prefix ("BTV" of "BTV_Shelf.png") and the lower-case words after it, split at
// underscores, spaces, dashes, digits and lower-to-upper steps ("Eyewhit_Part", "BathTub").
struct NameWords {
  std::string prefix;
  std::vector<std::string> words;
};

NameWords wordsOf(const std::string& file) {
  NameWords out;
  std::string stem = file.substr(0, file.rfind('.'));
  size_t us = stem.find('_');
  std::string first = stem.substr(0, us);
  bool allCaps = !first.empty() && std::all_of(first.begin(), first.end(), [](char ch) {
    return std::isupper(static_cast<unsigned char>(ch)) || std::isdigit(static_cast<unsigned char>(ch));
  });
  if (allCaps && us != std::string::npos) {
    out.prefix = first;
    stem = stem.substr(us + 1);
  }
  std::string w;
  auto push = [&] {
    if (!w.empty()) out.words.push_back(w);
    w.clear();
  };
  for (size_t i = 0; i < stem.size(); ++i) {
    unsigned char ch = static_cast<unsigned char>(stem[i]);
    if (!std::isalpha(ch)) {
      push();
      continue;
    }
    if (std::isupper(ch) && !w.empty() && std::islower(static_cast<unsigned char>(stem[i - 1]))) push();
    w += char(std::tolower(ch));
  }
  push();
  return out;
}

bool hasWord(const NameWords& n, const char* w) {
  return std::find(n.words.begin(), n.words.end(), w) != n.words.end();
}

// The emoji a name shows: its weightiest known word, else its scene's; 0 for none.
uint32_t emojiFor(const NameWords& n) {
  uint32_t best = 0;
  int weight = 0;
  for (const std::string& w : n.words)
    for (const PictureWord& p : kPictureWords)
      if (w == p.word && p.weight > weight) best = p.emoji, weight = p.weight;
  if (best) return best;
  for (const PicturePrefix& p : kPicturePrefixes)
    if (n.prefix == p.prefix) return p.emoji;
  return 0;
}

Rgb mix(Rgb a, Rgb b, float t) {
  return {uint8_t(a.r + (b.r - a.r) * t), uint8_t(a.g + (b.g - a.g) * t), uint8_t(a.b + (b.b - a.b) * t)};
}

void ellipse(Canvas& c, float cx, float cy, float rx, float ry, Rgb col, uint8_t a = 255) {
  for (int y = int(cy - ry) - 1; y <= int(cy + ry) + 1; ++y)
    for (int x = int(cx - rx) - 1; x <= int(cx + rx) + 1; ++x) {
      float dx = (float(x) + 0.5f - cx) / rx, dy = (float(y) + 0.5f - cy) / ry;
      if (rx > 0 && ry > 0 && dx * dx + dy * dy <= 1) c.put(x, y, col, a);
    }
}

void triangle(Canvas& c, Vec2f a, Vec2f b, Vec2f d, Rgb col) {
  int x0 = int(std::min({a.x, b.x, d.x})), x1 = int(std::max({a.x, b.x, d.x}));
  int y0 = int(std::min({a.y, b.y, d.y})), y1 = int(std::max({a.y, b.y, d.y}));
  auto side = [](Vec2f p, Vec2f q, float x, float y) { return (q.x - p.x) * (y - p.y) - (q.y - p.y) * (x - p.x); };
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x) {
      float fx = float(x) + 0.5f, fy = float(y) + 0.5f;
      float s1 = side(a, b, fx, fy), s2 = side(b, d, fx, fy), s3 = side(d, a, fx, fy);
      if ((s1 >= 0 && s2 >= 0 && s3 >= 0) || (s1 <= 0 && s2 <= 0 && s3 <= 0)) c.put(x, y, col);
    }
}

// The parts of the pet's figure, as parts of a ginger cat (or a brown puppy): true when the
// name is one of them and it was drawn.
bool drawPetPart(Canvas& c, const NameWords& n, int w, int h) {
  static const std::set<std::string> petScenes = {"CDRSV", "PDRSV", "CMKPV", "PMKPV", "LS", "BTV", "DEV", "NAV", "MG2"};
  const bool puppy = n.prefix == "PDRSV" || n.prefix == "PMKPV" || hasWord(n, "puppy") || hasWord(n, "dog");
  const bool pet = petScenes.count(n.prefix) || hasWord(n, "char") || hasWord(n, "cat") || puppy;
  if (!pet) return false;
  const Rgb fur = puppy ? Rgb{176, 122, 74} : Rgb{244, 162, 74}, dark = puppy ? Rgb{122, 78, 42} : Rgb{196, 106, 30};
  const Rgb cream{255, 227, 184}, pink{247, 160, 180}, ink{40, 28, 24}, white{255, 255, 255};
  const float W = float(w), H = float(h);
  if (hasWord(n, "eyeball")) {
    ellipse(c, W / 2, H / 2, W / 2, H / 2, ink);
    ellipse(c, W * 0.35f, H * 0.35f, W * 0.14f, H * 0.14f, white);
  } else if (hasWord(n, "whitepart") || hasWord(n, "eyewhit") || (hasWord(n, "white") && hasWord(n, "part"))) {
    ellipse(c, W / 2, H / 2, W / 2, H / 2, white);
  } else if (hasWord(n, "eyelash") || hasWord(n, "eyebro")) {
    // Dark strokes along the top edge.
    for (int k = 0; k < 3; ++k) ellipse(c, W * (0.25f + 0.25f * float(k)), H * 0.3f, W * 0.12f, H * 0.25f, ink);
  } else if (hasWord(n, "eyeblink")) {
    ellipse(c, W / 2, H / 2, W / 2, H / 2, fur);
    for (int x = int(W * 0.1f); x < int(W * 0.9f); ++x)
      for (int t = 0; t < std::max(2, h / 12); ++t) c.put(x, int(H * 0.6f) + t, ink);
  } else if (hasWord(n, "mouth")) {
    if (hasWord(n, "open")) {
      ellipse(c, W / 2, H / 2, W / 2, H / 2, Rgb{150, 30, 50});
      ellipse(c, W / 2, H * 0.7f, W * 0.3f, H * 0.2f, pink);
    } else {
      ellipse(c, W * 0.3f, H * 0.4f, W * 0.28f, H * 0.3f, ink);
      ellipse(c, W * 0.7f, H * 0.4f, W * 0.28f, H * 0.3f, ink);
      ellipse(c, W * 0.3f, H * 0.3f, W * 0.22f, H * 0.24f, fur, 255);
      ellipse(c, W * 0.7f, H * 0.3f, W * 0.22f, H * 0.24f, fur, 255);
    }
  } else if (hasWord(n, "face")) {
    const bool ears = hasWord(n, "ear");
    const float top = ears ? H * 0.3f : 0;
    if (ears) {
      triangle(c, {W * 0.08f, H * 0.45f}, {W * 0.22f, 0}, {W * 0.42f, H * 0.3f}, fur);
      triangle(c, {W * 0.92f, H * 0.45f}, {W * 0.78f, 0}, {W * 0.58f, H * 0.3f}, fur);
      triangle(c, {W * 0.15f, H * 0.38f}, {W * 0.23f, H * 0.1f}, {W * 0.35f, H * 0.3f}, pink);
      triangle(c, {W * 0.85f, H * 0.38f}, {W * 0.77f, H * 0.1f}, {W * 0.65f, H * 0.3f}, pink);
    }
    ellipse(c, W / 2, top + (H - top) / 2, W / 2, (H - top) / 2, fur);
    ellipse(c, W / 2, top + (H - top) * 0.72f, W * 0.26f, (H - top) * 0.2f, cream);
    triangle(c, {W * 0.46f, top + (H - top) * 0.58f}, {W * 0.54f, top + (H - top) * 0.58f}, {W / 2, top + (H - top) * 0.65f}, pink);
    if (!puppy)
      for (int k = -1; k <= 1; ++k) ellipse(c, W / 2 + float(k) * W * 0.09f, top + (H - top) * 0.1f, W * 0.025f, (H - top) * 0.08f, dark);
  } else if (hasWord(n, "body")) {
    ellipse(c, W / 2, H / 2, W / 2, H / 2, fur);
    ellipse(c, W / 2, H * 0.6f, W * 0.3f, H * 0.3f, cream);
    if (!puppy)
      for (int k = 0; k < 3; ++k) ellipse(c, W * 0.5f, H * (0.15f + 0.1f * float(k)), W * 0.3f, H * 0.025f, dark);
  } else if (hasWord(n, "leg") || hasWord(n, "hand")) {
    paintShape(c, Shape::Rounded, fur, dark, 0, w, 0, h, false);
    ellipse(c, W / 2, H * 0.88f, W * 0.45f, H * 0.12f, cream);
  } else if (hasWord(n, "tail")) {
    paintShape(c, Shape::Rounded, fur, dark, 0, w, 0, h, false);
    if (!puppy)
      for (int k = 1; k < 4; ++k) {
        bool across = w > h;
        for (int t = 0; t < std::max(2, (across ? w : h) / 20); ++t)
          for (int q = 0; q < (across ? h : w); ++q) {
            int along = (across ? w : h) * k / 4 + t;
            if (across) c.put(along, q, dark); else c.put(q, along, dark);
          }
      }
  } else if (hasWord(n, "ear")) {
    triangle(c, {0, H}, {W / 2, 0}, {W, H}, fur);
    triangle(c, {W * 0.2f, H}, {W / 2, H * 0.25f}, {W * 0.8f, H}, pink);
  } else if (hasWord(n, "hair")) {
    ellipse(c, W / 2, H / 2, W / 2, H / 2, fur);
    for (int k = 0; k < 4; ++k) ellipse(c, W * (0.2f + 0.2f * float(k)), H * 0.25f, W * 0.08f, H * 0.22f, dark);
  } else {
    return false;
  }
  return true;
}

void drawMarks(Canvas& c, const std::string& marks) {
  // "1F50A@150:135:56/1F3B5@150:213:56"
  std::stringstream ss(marks);
  std::string one;
  while (std::getline(ss, one, '/')) {
    unsigned cp = 0;
    int x = 0, y = 0, size = 0;
    if (std::sscanf(one.c_str(), "%x@%d:%d:%d", &cp, &x, &y, &size) == 4) blitEmoji(c, cp, x, y, size, size * 2);
  }
}

bool drawImage(const Entry& e, const std::string& dir, TTF_Font* font) {
  Canvas c;
  c.w = e.w;
  c.h = e.h;
  c.s = SDL_CreateRGBSurfaceWithFormat(0, e.w, e.h, 32, SDL_PIXELFORMAT_RGBA32);
  if (!c.s) return false;
  SDL_FillRect(c.s, nullptr, SDL_MapRGBA(c.s->format, 0, 0, 0, 0));
  const NameWords words = wordsOf(e.name);
  const bool plain = e.kind == "bg" || e.opt.count("notext");
  if ((e.kind == "image" || e.kind == "button") && drawPetPart(c, words, e.w, e.h)) {
    if (g_labels) blitText(c, font, e.name, Rgb{20, 20, 30}, e.w / 2, e.h / 2, e.w * 9 / 10, std::min(e.h * 4 / 10, 40));
    bool ok = save(c.s, dir + "/" + e.name, hasSuffix(e.name, ".jpg") || hasSuffix(e.name, ".jpeg"));
    SDL_FreeSurface(c.s);
    return ok;
  }
  Rgb fill = e.hasColour ? e.colour : colourOf(e.name);
  // A soft, light shape, so the picture on it reads first.
  if (!plain && e.kind != "frame") fill = mix(fill, Rgb{255, 255, 255}, 0.35f);
  Rgb border = darker(fill, 0.55f);
  bool isFrame = e.kind == "frame";
  int n = isFrame ? frameNumber(e.name) : 0;
  if (isFrame && !e.hasColour) {
    // Same family as the sequence, a clear hue step per frame.
    std::string stem = e.name.substr(0, e.name.rfind('.'));
    stem = stem.substr(0, stem.find_last_not_of("0123456789") + 1);
    uint32_t h = fnv1a(stem);
    fill = hsv(float(h % 360) + float(n) * 47.f, 0.55f, 0.9f);
    border = darker(fill, 0.5f);
  }
  Shape sh = e.kind == "button" ? Shape::Rounded : Shape::Rect;
  auto so = e.opt.find("shape");
  if (so != e.opt.end()) {
    if (so->second == "round") sh = Shape::Round;
    else if (so->second == "ring") sh = Shape::Ring;
    else if (so->second == "rounded") sh = Shape::Rounded;
  }
  int y0 = 0, y1 = e.h;  // SDL rows run top to bottom
  if (e.opt.count("top")) y1 = std::max(1, int(float(e.h) * std::clamp(optNum(e, "top", 1), 0.f, 1.f)));
  if (e.opt.count("bottom")) y0 = e.h - std::max(1, int(float(e.h) * std::clamp(optNum(e, "bottom", 1), 0.f, 1.f)));
  auto band = e.opt.find("band");
  if (band != e.opt.end() && band->second.find(':') != std::string::npos) {
    float a = std::clamp(float(std::atof(band->second.c_str())), 0.f, 1.f);
    float b = std::clamp(float(std::atof(band->second.c_str() + band->second.find(':') + 1)), a, 1.f);
    y0 = int(float(e.h) * a);
    y1 = std::max(y0 + 1, int(float(e.h) * b));
  }
  int x0 = 0, x1 = e.w;
  if (e.opt.count("left")) x1 = std::max(1, int(float(e.w) * std::clamp(optNum(e, "left", 1), 0.f, 1.f)));
  if (e.opt.count("right")) x0 = e.w - std::max(1, int(float(e.w) * std::clamp(optNum(e, "right", 1), 0.f, 1.f)));
  paintShape(c, sh, fill, border, x0, x1, y0, y1, e.kind == "button");
  int bh = y1 - y0, bcy = (y0 + y1) / 2, bw = x1 - x0, bcx = (x0 + x1) / 2;
  if (sh == Shape::Ring) {
    // A notch on the ring, so that a turning ring is seen to turn.
    int r = std::max(2, std::min(bw, bh) / 14), mx = bcx, my = y0 + std::min(bw, bh) / 8;
    for (int y = my - r; y <= my + r; ++y)
      for (int x = mx - r; x <= mx + r; ++x)
        if ((x - mx) * (x - mx) + (y - my) * (y - my) <= r * r) c.put(x, y, border);
  }
  Rgb ink = (fill.r * 3 + fill.g * 6 + fill.b) / 10 > 140 ? Rgb{20, 20, 30} : Rgb{250, 250, 250};
  // A board with marks carries them instead of one picture in the middle.
  // A name whose words do not say what it shows (the wish bubble's numbered pictures) names it.
  const uint32_t emoji = plain || e.opt.count("marks") ? 0
                         : e.opt.count("emoji")      ? uint32_t(std::strtoul(e.opt.at("emoji").c_str(), nullptr, 16))
                                                     : emojiFor(words);
  const bool roundish = sh == Shape::Round || sh == Shape::Ring;
  if (e.opt.count("marks")) drawMarks(c, e.opt.at("marks"));
  if (e.opt.count("notext")) {
    // Dimmers: nothing drawn on them, they are seen through.
  } else if (isFrame) {
    // A marker that walks round the picture, and the number, large.
    float a = float(n) * 1.1f;
    int r = std::max(2, std::min(bw, bh) / 8);
    int mx = int(float(bcx) + std::cos(a) * (float(bw) / 2 - float(r) * 1.6f));
    int my = int(float(bcy) + std::sin(a) * (float(bh) / 2 - float(r) * 1.6f));
    for (int y = my - r; y <= my + r; ++y)
      for (int x = mx - r; x <= mx + r; ++x)
        if ((x - mx) * (x - mx) + (y - my) * (y - my) <= r * r && y >= y0 && y < y1) c.put(x, y, border);
    // The picture in the middle, the frame's number beside it.
    int size = std::min(bw, bh) * 6 / 10;
    blitEmoji(c, emoji, bcx, bcy, size, bw * 6 / 10);
    blitText(c, font, std::to_string(n), ink, x0 + std::min(bw, bh) / 5, y0 + bh / 5, bw / 4, bh / 3);
    if (g_labels) blitText(c, font, e.name, ink, bcx, y1 - bh / 8, bw * 9 / 10, bh / 6);
  } else {
    const int size = std::min(bw, bh) * (sh == Shape::Ring ? 4 : roundish ? 6 : 7) / 10;
    if (e.kind != "bg") blitEmoji(c, emoji, bcx, bcy, size, bw * 8 / 10);
    int maxW = roundish ? bw * 7 / 10 : bw * 9 / 10;
    if (g_labels) blitText(c, font, e.name, ink, bcx, e.kind == "bg" ? bcy : y1 - std::min(bh, 40) / 2 - 2, maxW, std::min(bh * 4 / 10, 40));
  }
  bool ok = save(c.s, dir + "/" + e.name, hasSuffix(e.name, ".jpg") || hasSuffix(e.name, ".jpeg"));
  SDL_FreeSurface(c.s);
  return ok;
}

std::string texName(const Entry& e) { return e.name.substr(0, e.name.rfind('.')) + "_particle.png"; }

bool drawParticleTexture(const Entry& e, const std::string& dir) {
  int size = std::max(8, int(optNum(e, "tex", 32)));
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, size, size, 32, SDL_PIXELFORMAT_RGBA32);
  if (!s) return false;
  auto* px = static_cast<uint32_t*>(s->pixels);
  float r = float(size) / 2;
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      float dx = (float(x) + 0.5f - r) / r, dy = (float(y) + 0.5f - r) / r;
      float d = std::sqrt(dx * dx + dy * dy);
      // White, soft-edged disc: the definition's colours tint it.
      float a = d >= 1 ? 0 : std::min(1.f, (1 - d) * 2.5f);
      uint8_t* p = reinterpret_cast<uint8_t*>(px) + size_t(y) * size_t(s->pitch) + size_t(x) * 4;
      p[0] = p[1] = p[2] = 255, p[3] = uint8_t(a * 255);
    }
  bool ok = save(s, dir + "/" + texName(e), false);
  SDL_FreeSurface(s);
  return ok;
}

void key(std::ostream& o, const char* k, double v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.4f", v);
  o << "\t<key>" << k << "</key>\n\t<real>" << buf << "</real>\n";
}

void keyInt(std::ostream& o, const char* k, int v) { o << "\t<key>" << k << "</key>\n\t<integer>" << v << "</integer>\n"; }

bool writePlist(const Entry& e, const std::string& dir) {
  Rgb col = e.hasColour ? e.colour : colourOf(e.name);
  float duration = optNum(e, "duration", 1.0f);
  float life = optNum(e, "life", 1.0f);
  int maxP = int(optNum(e, "max", 40));
  float size = optNum(e, "size", float(e.w));
  float endSize = optNum(e, "endsize", size * 0.3f);
  float gx = 0, gy = optNum(e, "gravity", -150);
  auto g = e.opt.find("gravity");
  if (g != e.opt.end() && g->second.find(':') != std::string::npos) {
    gx = float(std::atof(g->second.c_str()));
    gy = float(std::atof(g->second.c_str() + g->second.find(':') + 1));
  }
  bool additive = e.opt.count("additive") != 0;
  float radius = optNum(e, "radius", 10);
  std::ostringstream o;
  o << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
       "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
       "<plist version=\"1.0\">\n<dict>\n";
  key(o, "angle", optNum(e, "angle", 90));
  key(o, "angleVariance", optNum(e, "spread", 60));
  keyInt(o, "blendFuncDestination", additive ? 1 : 771);
  keyInt(o, "blendFuncSource", 770);
  key(o, "duration", duration);
  key(o, "emitterType", 0);
  key(o, "finishColorAlpha", 0);
  key(o, "finishColorBlue", col.b / 255.0);
  key(o, "finishColorGreen", col.g / 255.0);
  key(o, "finishColorRed", col.r / 255.0);
  key(o, "finishColorVarianceAlpha", 0);
  key(o, "finishColorVarianceBlue", 0);
  key(o, "finishColorVarianceGreen", 0);
  key(o, "finishColorVarianceRed", 0);
  key(o, "finishParticleSize", endSize);
  key(o, "finishParticleSizeVariance", 0);
  key(o, "gravityx", gx);
  key(o, "gravityy", gy);
  key(o, "maxParticles", maxP);
  key(o, "maxRadius", 0);
  key(o, "maxRadiusVariance", 0);
  key(o, "minRadius", 0);
  key(o, "minRadiusVariance", 0);
  key(o, "particleLifespan", life);
  key(o, "particleLifespanVariance", life * 0.3);
  key(o, "radialAccelVariance", 0);
  key(o, "radialAcceleration", 0);
  key(o, "rotatePerSecond", 0);
  key(o, "rotatePerSecondVariance", 0);
  key(o, "rotationEnd", 0);
  key(o, "rotationEndVariance", 0);
  key(o, "rotationStart", 0);
  key(o, "rotationStartVariance", 0);
  key(o, "sourcePositionVariancex", radius);
  key(o, "sourcePositionVariancey", radius);
  key(o, "sourcePositionx", 0);
  key(o, "sourcePositiony", 0);
  key(o, "speed", optNum(e, "speed", 120));
  key(o, "speedVariance", optNum(e, "speed", 120) * 0.4);
  key(o, "startColorAlpha", 1);
  key(o, "startColorBlue", col.b / 255.0);
  key(o, "startColorGreen", col.g / 255.0);
  key(o, "startColorRed", col.r / 255.0);
  // alphavar: the spread of the start alpha, for an effect whose colour the game sets with alpha 0.
  key(o, "startColorVarianceAlpha", optNum(e, "alphavar", 0));
  key(o, "startColorVarianceBlue", 0.2);
  key(o, "startColorVarianceGreen", 0.2);
  key(o, "startColorVarianceRed", 0.2);
  key(o, "startParticleSize", size);
  key(o, "startParticleSizeVariance", size * 0.25);
  key(o, "tangentialAccelVariance", 0);
  key(o, "tangentialAcceleration", 0);
  o << "\t<key>textureFileName</key>\n\t<string>" << texName(e) << "</string>\n</dict>\n</plist>\n";
  std::string path = dir + "/" + e.name;
  std::ofstream f(path, std::ios::binary);
  f << o.str();
  f.close();
  if (!f) {
    std::fprintf(stderr, "gen_assets: cannot write %s\n", path.c_str());
    return false;
  }
  return drawParticleTexture(e, dir);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && std::strcmp(argv[1], "--labels") == 0) {
    g_labels = true;
    ++argv;
    --argc;
  }
  if (argc < 3) {
    std::fprintf(stderr, "usage: gen_assets [--labels] MANIFEST OUTDIR [FONT [EMOJI_FONT]]\n");
    return 2;
  }
  std::vector<Entry> entries;
  if (!readManifest(argv[1], entries)) return 1;
  std::string dir = argv[2];
  if (mkdir(dir.c_str(), 0755) != 0 && errno != EEXIST) {
    std::fprintf(stderr, "gen_assets: cannot create %s\n", dir.c_str());
    return 1;
  }
  TTF_Font* font = nullptr;
  if (TTF_Init() == 0) {
    const char* fontPath = argc > 3 ? argv[3] : "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    font = TTF_OpenFont(fontPath, 96);  // missing font: pictures without their names
    // The colour emoji font has one bitmap strike, 109 pixels high; missing: shapes only.
    g_emoji = TTF_OpenFont(argc > 4 ? argv[4] : "/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf", 109);
    if (!g_emoji) std::fprintf(stderr, "gen_assets: no colour emoji font; pictures get shapes only\n");
  }
  // A few workers: drawing and compressing are independent per file.
  std::atomic<size_t> next{0};
  std::atomic<int> failed{0};
  unsigned n = std::clamp(std::thread::hardware_concurrency(), 1u, 4u);
  std::vector<std::thread> workers;
  for (unsigned i = 0; i < n; ++i)
    workers.emplace_back([&] {
      for (size_t k; (k = next++) < entries.size();) {
        const Entry& e = entries[k];
        bool ok = e.kind == "particle" ? writePlist(e, dir) : drawImage(e, dir, font);
        if (!ok) ++failed;
      }
    });
  for (auto& t : workers) t.join();
  if (font) TTF_CloseFont(font);
  for (auto& [cp, surf] : g_emojiCache)
    if (surf) SDL_FreeSurface(surf);
  if (g_emoji) TTF_CloseFont(g_emoji);
  TTF_Quit();
  IMG_Quit();
  SDL_Quit();
  if (failed) {
    std::fprintf(stderr, "gen_assets: %d of %zu files failed\n", failed.load(), entries.size());
    return 1;
  }
  std::printf("gen_assets: %zu files in %s\n", entries.size(), dir.c_str());
  return 0;
}
