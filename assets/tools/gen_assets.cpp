// Draws the placeholder art pack from the joined manifest (assets/manifest.tsv, then each
// activity's game/FOLDER/NAME.art.tsv).
//
//   gen_assets [--labels] MANIFEST OUTDIR [FONT [EMOJI_FONT]]
//
// Every picture is drawn with cairo in one style: flat, antialiased shapes with a darker
// outline and a soft highlight. What a picture shows comes from its name: the pet's parts are
// drawn as the parts of a ginger cat (or a brown puppy) where the rig places them, the things a
// child picks between (clothes, makeup, toppings, furniture, puzzle pieces, pipes) each as its
// own thing, and everything else as a soft shape with a picture from the colour emoji font on
// it (a bathtub, a toothbrush, a gear). Nothing carries a digit: the frames of a sequence differ
// by what they show. --labels writes each file's name on it as well, for checking the layout.
//
// One line per file: name, width, height, kind, optional colour ("-" or #rrggbb), optional
// options (key=value pairs separated by commas); assets/README.md lists them.
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>
#include <cairo.h>
#include <zlib.h>

#include "picture_words.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <mutex>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <vector>

namespace {

constexpr double kPi = 3.14159265358979323846;

struct Rgb {
  uint8_t r = 0, g = 0, b = 0;
};

// One manifest line. opt maps an option's name to its text, and a bare option is kept as "1", so
// flags are tested with count() and values are read with optNum or find(). hasColour stands apart
// from colour because black is a colour that a line may ask for.
struct Entry {
  std::string name, kind;
  int w = 0, h = 0;
  bool hasColour = false;
  Rgb colour;
  std::map<std::string, std::string> opt;
  int line = 0;
};

// The 32-bit FNV-1a hash; its multiplication wraps by design. It gives one value for a name in
// every build, which std::hash does not promise. Hues, wallpaper patterns and dirt spots are taken
// from it, so a change here changes the look of pictures whose line gives no colour.
uint32_t fnv1a(const std::string& s) {
  uint32_t h = 2166136261u;
  for (unsigned char c : s) h = (h ^ c) * 16777619u;
  return h;
}

// Takes the hue in degrees, any value, and s and v from 0 to 1. c is the spread between the
// strongest and the weakest channel, x the middle channel and m the lift added to all three.
// hsv(30, 0.5, 1) has c 0.5, x 0.25 and m 0.5, which gives (255, 191, 128).
Rgb hsv(double h, double s, double v) {
  h = std::fmod(h, 360.0);
  if (h < 0) h += 360.0;
  double c = v * s, x = c * (1 - std::fabs(std::fmod(h / 60.0, 2.0) - 1)), m = v - c;
  double r = 0, g = 0, b = 0;
  if (h < 60) r = c, g = x;
  else if (h < 120) r = x, g = c;
  else if (h < 180) g = c, b = x;
  else if (h < 240) g = x, b = c;
  else if (h < 300) r = x, b = c;
  else r = c, b = x;
  // Adding 0.5 rounds to the nearest step where the cast alone would cut down. The clamp comes
  // before the cast because converting a double outside the byte's range is undefined.
  auto u = [&](double f) { return uint8_t(std::clamp((f + m) * 255.0 + 0.5, 0.0, 255.0)); };
  return {u(r), u(g), u(b)};
}

// Distinct, fairly bright colours: the hue comes from the name.
Rgb colourOf(const std::string& name) {
  // One hash feeds all three values from different bits: the hue covers the whole circle, the
  // saturation runs from 0.45 to 0.74 and the brightness from 0.78 to 0.95. The narrow ranges keep
  // out greys and near-blacks, on which the darker outline would hardly show.
  uint32_t h = fnv1a(name);
  return hsv(double(h % 360), 0.45 + double((h >> 9) % 30) / 100.0, 0.78 + double((h >> 17) % 18) / 100.0);
}

// f is a share from 0 to 1; a larger one could push a channel past 255, which the byte cannot
// hold. A channel of 200 at 0.62, the factor of the outlines, becomes 124.
Rgb darker(Rgb c, double f) { return {uint8_t(c.r * f), uint8_t(c.g * f), uint8_t(c.b * f)}; }
// t = 0 gives a and t = 1 gives b. The channels are subtracted as ints, so b may be the darker
// one: from 200 to 100 at 0.25 gives 175. The same limit applies to t as to the factor of
// darker().
Rgb mix(Rgb a, Rgb b, double t) {
  return {uint8_t(a.r + (b.r - a.r) * t), uint8_t(a.g + (b.g - a.g) * t), uint8_t(a.b + (b.b - a.b) * t)};
}
Rgb lighter(Rgb c, double t) { return mix(c, Rgb{255, 255, 255}, t); }

// Reads 0xRRGGBB. The narrowing casts keep the low eight bits after each shift, so 0xf5a547
// becomes f5, a5, 47, and bits above the red are dropped.
Rgb hex(uint32_t v) { return {uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v)}; }

// Accepts six digits with or without the leading '#'. out is written only on success, so after a
// failure the caller's colour keeps the value it had.
bool parseColour(const std::string& s, Rgb& out) {
  std::string t = s[0] == '#' ? s.substr(1) : s;
  if (t.size() != 6) return false;
  char* end = nullptr;
  unsigned long v = std::strtoul(t.c_str(), &end, 16);
  // strtoul stops at the first character it cannot read. Anything but the terminator there means
  // that the text held more than a hexadecimal number, as in "12g456".
  if (*end) return false;
  out = hex(uint32_t(v));
  return true;
}

std::string trim(const std::string& s) {
  // For text that is empty or all blanks both searches fail, and testing a alone is enough to
  // return an empty string before b is used.
  size_t a = s.find_first_not_of(" \t\r\n"), b = s.find_last_not_of(" \t\r\n");
  return a == std::string::npos ? "" : s.substr(a, b - a + 1);
}

// Appends the good lines to out and reports the bad ones on stderr with file and line number. It
// goes on after a bad line, so one run lists all the faults, and it returns false at the end if
// there was any; main then stops before drawing.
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
    // The untrimmed line is split, not t. A trimmed line would lose a leading tab, and the
    // remaining cells would slide one column to the left; this way an empty first cell stays an
    // empty name and is refused below.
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
    // atoi turns text that is no number into 0, which the size check further down refuses, so the
    // cell needs no check of its own.
    e.w = std::atoi(f[1].c_str());
    e.h = std::atoi(f[2].c_str());
    e.kind = f[3];
    // An empty cell or "-" means no colour. The placeholder lets a line leave the colour out and
    // still give options in the sixth column.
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
        // The cut is at the first '=', so a value may hold another one. It cannot hold a comma,
        // which already ends the option; that is why the parts of marks= are separated by '/' and
        // those of pad= by ':'. A key given twice keeps the later value.
        size_t eq = kv.find('=');
        if (eq == std::string::npos) e.opt[kv] = "1";
        else e.opt[kv.substr(0, eq)] = kv.substr(eq + 1);
      }
    }
    static const std::set<std::string> kinds{"image", "button", "bg", "frame", "particle"};
    // A name becomes a file directly under the output directory, so a slash is refused. The limit
    // of 4096 a side also bounds memory: the largest picture takes 4096 x 4096 x 4 bytes, which is
    // 64 MiB, in each buffer that holds it.
    if (!kinds.count(e.kind) || e.w <= 0 || e.h <= 0 || e.w > 4096 || e.h > 4096 || e.name.empty() ||
        e.name.find('/') != std::string::npos) {
      std::fprintf(stderr, "%s:%d: bad entry %s\n", path, n, e.name.c_str());
      ok = false;
      continue;
    }
    // Names must be unique because each is an output file and the workers run side by side: two
    // entries of one name could be written at the same moment by two threads.
    if (!seen.insert(e.name).second) {
      std::fprintf(stderr, "%s:%d: %s listed twice\n", path, n, e.name.c_str());
      ok = false;
      continue;
    }
    out.push_back(std::move(e));
  }
  return ok;
}

// Gives def only when the key is absent; text that is no number reads as 0. atof stops at the
// first character that does not fit, so "20:-150" reads as 20, and options holding several numbers
// need their own parsing.
float optNum(const Entry& e, const char* key, float def) {
  auto it = e.opt.find(key);
  return it == e.opt.end() ? def : float(std::atof(it->second.c_str()));
}

// Ignores the case of s only, so suf must be given in lower case: "A.JPG" ends in ".jpg". The cast
// to unsigned char is needed because tolower is undefined for negative values.
bool hasSuffix(const std::string& s, const char* suf) {
  size_t n = std::strlen(suf);
  if (s.size() < n) return false;
  for (size_t i = 0; i < n; ++i)
    if (std::tolower(static_cast<unsigned char>(s[s.size() - n + i])) != suf[i]) return false;
  return true;
}

// ---------------------------------------------------------------- writing

void be32(std::string& o, uint32_t v) {
  // PNG stores its numbers with the high byte first. Shifting writes them so on any host:
  // 0x01020304 becomes the bytes 1, 2, 3, 4.
  o += char(v >> 24), o += char(v >> 16), o += char(v >> 8), o += char(v);
}

// A PNG chunk is length, type, data and checksum. The length counts the data alone while the
// checksum covers type and data, hence the joined body. type must have four characters; the end
// chunk has empty data and so a length of 0.
void chunk(std::string& o, const char* type, const std::string& data) {
  be32(o, uint32_t(data.size()));
  std::string body = std::string(type, 4) + data;
  o += body;
  be32(o, uint32_t(crc32(0, reinterpret_cast<const Bytef*>(body.data()), uInt(body.size()))));
}

// An RGBA PNG from straight-alpha rows. The "up" filter and fast deflate make small files at a
// fraction of the general encoder's cost (the pack must build in seconds).
bool writePng(const std::vector<uint8_t>& rgba, int w, int h, const std::string& path) {
  size_t row = size_t(w) * 4;
  // Each row carries one extra byte in front for its filter number: a picture 10 pixels wide has
  // 40 bytes of colour and 41 bytes per row here.
  std::vector<uint8_t> raw((row + 1) * size_t(h));
  for (int y = 0; y < h; ++y) {
    uint8_t* d = &raw[(row + 1) * size_t(y)];
    const uint8_t* cur = &rgba[row * size_t(y)];
    const uint8_t* prev = y ? &rgba[row * size_t(y - 1)] : nullptr;
    d[0] = 2;  // up
    // Stores the difference from the byte above, modulo 256, and counts the row above the first as
    // zeros. A 5 under a 250 is stored as 11, and a reader gets it back as 250 + 11 - 256. Flat
    // areas become runs of zeros, which even the quickest deflate level packs well.
    for (size_t i = 0; i < row; ++i) d[1 + i] = uint8_t(cur[i] - (prev ? prev[i] : 0));
  }
  uLongf zlen = compressBound(uLong(raw.size()));
  std::string z(zlen, '\0');
  // zlen goes in as the room in z and comes back as the bytes used, so the string must be cut to
  // it afterwards; the rest of the buffer would otherwise end up in the data chunk.
  if (compress2(reinterpret_cast<Bytef*>(z.data()), &zlen, raw.data(), uLong(raw.size()), 1) != Z_OK) return false;
  z.resize(zlen);
  std::string out("\x89PNG\r\n\x1a\n", 8), ihdr;
  be32(ihdr, uint32_t(w));
  be32(ihdr, uint32_t(h));
  // Eight bits a channel and colour type 6, which is red, green, blue and alpha, then the zeros
  // for the standard compression, the standard filter set and no interlacing. The pixel rows above
  // are laid out to match.
  ihdr += char(8), ihdr += char(6), ihdr += char(0), ihdr += char(0), ihdr += char(0);
  chunk(out, "IHDR", ihdr);
  chunk(out, "IDAT", z);
  chunk(out, "IEND", "");
  std::ofstream f(path, std::ios::binary);
  f.write(out.data(), std::streamsize(out.size()));
  return bool(f);
}

// cairo's premultiplied native-endian ARGB to straight RGBA.
std::vector<uint8_t> straightRgba(cairo_surface_t* s) {
  // Drawing may still be pending inside cairo; the flush makes sure that the memory read below
  // holds the finished picture.
  cairo_surface_flush(s);
  int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
  int stride = cairo_image_surface_get_stride(s);
  const uint8_t* px = cairo_image_surface_get_data(s);
  std::vector<uint8_t> out(size_t(w) * size_t(h) * 4);
  for (int y = 0; y < h; ++y) {
    // Rows are found through cairo's stride, which may be longer than w * 4. The output has no
    // such padding, so the two offsets are computed separately.
    const uint32_t* r = reinterpret_cast<const uint32_t*>(px + size_t(y) * size_t(stride));
    uint8_t* d = &out[size_t(y) * size_t(w) * 4];
    for (int x = 0; x < w; ++x) {
      uint32_t p = r[x];
      uint32_t a = p >> 24;
      uint32_t rr = (p >> 16) & 255, gg = (p >> 8) & 255, bb = p & 255;
      // Undoes the multiplication by alpha: a red of 64 at alpha 128 returns as 127. Full alpha
      // needs no division, and at alpha 0 there is nothing to divide by, so those pixels keep the
      // values they have.
      if (a && a < 255) rr = rr * 255 / a, gg = gg * 255 / a, bb = bb * 255 / a;
      // A channel above its alpha would come out of the division above 255 and wrap in the byte;
      // the limit turns it into full strength instead.
      d[4 * x] = uint8_t(std::min(rr, 255u)), d[4 * x + 1] = uint8_t(std::min(gg, 255u));
      d[4 * x + 2] = uint8_t(std::min(bb, 255u)), d[4 * x + 3] = uint8_t(a);
    }
  }
  return out;
}

// Writes the surface as JPEG or PNG and reports a failure here, so callers need only pass the
// result on. The surface stays the caller's to destroy.
bool savePicture(cairo_surface_t* s, const std::string& path, bool jpeg) {
  int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
  std::vector<uint8_t> rgba = straightRgba(s);
  bool ok = true;
  if (jpeg) {
#if SDL_IMAGE_VERSION_ATLEAST(2, 6, 0)
    // The SDL surface uses the bytes of rgba without copying them, so the vector has to outlive
    // it; freeing the surface leaves the bytes alone. With rows of w * 4 and the RGBA32 layout the
    // buffer fits as it is.
    SDL_Surface* sf = SDL_CreateRGBSurfaceWithFormatFrom(rgba.data(), w, h, 32, w * 4, SDL_PIXELFORMAT_RGBA32);
    ok = sf && IMG_SaveJPG(sf, path.c_str(), 90) == 0;
    if (sf) SDL_FreeSurface(sf);
#else
    ok = writePng(rgba, w, h, path);  // SDL_image reads a PNG by its content, whatever the name
#endif
  } else {
    ok = writePng(rgba, w, h, path);
  }
  if (!ok) std::fprintf(stderr, "gen_assets: cannot write %s\n", path.c_str());
  return ok;
}

// ---------------------------------------------------------------- cairo helpers

void col(cairo_t* cr, Rgb c, double a = 1) { cairo_set_source_rgba(cr, c.r / 255.0, c.g / 255.0, c.b / 255.0, a); }

// Adds a rounded box to the path without painting it, clockwise from the top right corner; cairo
// joins the four arcs with straight sides. Starting a sub-path of its own lets callers collect
// several shapes and fill them in one go.
void rrect(cairo_t* cr, double x, double y, double w, double h, double r) {
  // A corner can be no rounder than half the shorter side: radius 50 asked for a 40 x 100 box
  // becomes 20 and gives a capsule. A negative radius becomes a square corner.
  r = std::max(0.0, std::min({r, w / 2, h / 2}));
  cairo_new_sub_path(cr);
  cairo_arc(cr, x + w - r, y + r, r, -kPi / 2, 0);
  cairo_arc(cr, x + w - r, y + h - r, r, 0, kPi / 2);
  cairo_arc(cr, x + r, y + h - r, r, kPi / 2, kPi);
  cairo_arc(cr, x + r, y + r, r, kPi, 1.5 * kPi);
  cairo_close_path(cr);
}

// Draws a unit circle under a stretched matrix. The matrix is restored before anything is painted,
// so a later stroke has one thickness all round and not a line stretched along with the shape.
void ell(cairo_t* cr, double cx, double cy, double rx, double ry) {
  // Adds nothing for an empty size: scaling by zero makes the matrix impossible to invert, and
  // cairo then refuses all further drawing on this context.
  if (rx <= 0 || ry <= 0) return;
  cairo_save(cr);
  cairo_translate(cr, cx, cy);
  cairo_scale(cr, rx, ry);
  cairo_new_sub_path(cr);
  cairo_arc(cr, 0, 0, 1, 0, 2 * kPi);
  cairo_restore(cr);
}

// Adds a star of n points to the path, the first pointing straight up; turn rotates it in radians.
// r1 is the reach of the points and r2 that of the notches between them, and their ratio decides
// how sharp it looks.
void star(cairo_t* cr, double cx, double cy, double r1, double r2, int n, double turn = 0) {
  cairo_new_sub_path(cr);
  for (int i = 0; i < 2 * n; ++i) {
    // Even steps are points and odd steps notches, pi / n apart: with n = 5 the ten corners lie 36
    // degrees from each other. The start at -pi / 2 is up because y grows downwards.
    double a = -kPi / 2 + turn + i * kPi / n, r = i % 2 ? r2 : r1;
    double x = cx + std::cos(a) * r, y = cy + std::sin(a) * r;
    if (i == 0) cairo_move_to(cr, x, y);
    else cairo_line_to(cr, x, y);
  }
  cairo_close_path(cr);
}

// Two mirrored curves from the bottom tip, 0.9 s below the centre, up to the dip 0.35 s above it
// and down again. s is about half the heart's height, so give it half the box and not the whole.
void heart(cairo_t* cr, double cx, double cy, double s) {
  cairo_new_sub_path(cr);
  cairo_move_to(cr, cx, cy + s * 0.9);
  cairo_curve_to(cr, cx - s * 1.3, cy + s * 0.1, cx - s * 0.9, cy - s * 1.0, cx, cy - s * 0.35);
  cairo_curve_to(cr, cx + s * 0.9, cy - s * 1.0, cx + s * 1.3, cy + s * 0.1, cx, cy + s * 0.9);
  cairo_close_path(cr);
}

// Adds the petals as overlapping circles and leaves the painting to the caller. One fill merges
// them into one shape; an outline drawn on the path follows every circle, also where they overlap
// in the middle.
void flower(cairo_t* cr, double cx, double cy, double r, int petals) {
  for (int i = 0; i < petals; ++i) {
    double a = i * 2 * kPi / petals;
    ell(cr, cx + std::cos(a) * r * 0.55, cy + std::sin(a) * r * 0.55, r * 0.45, r * 0.45);
  }
}

// Adds a closed polygon through the points in the order given. Like the other shape helpers it
// only builds the path, so a fill or stroke must follow.
void poly(cairo_t* cr, std::initializer_list<std::pair<double, double>> pts) {
  cairo_new_sub_path(cr);
  bool first = true;
  for (auto [x, y] : pts) {
    if (first) cairo_move_to(cr, x, y);
    else cairo_line_to(cr, x, y);
    first = false;
  }
  cairo_close_path(cr);
}

// The style's line: a darker edge of the fill, thick in proportion to the picture.
thread_local double g_line = 3;

// Fills the current path and outlines it, using the path up. The outline is centred on the edge,
// so half its width lies outside the shape; that is why shapes reaching the picture's border are
// drawn inset by g_line. A negative lw means the picture's own line width.
void fillo(cairo_t* cr, Rgb fill, double a = 1, double lw = -1) {
  col(cr, fill, a);
  cairo_fill_preserve(cr);
  col(cr, darker(fill, 0.62), a);
  cairo_set_line_width(cr, lw < 0 ? g_line : lw);
  cairo_stroke(cr);
}

void fill(cairo_t* cr, Rgb c, double a = 1) {
  col(cr, c, a);
  cairo_fill(cr);
}

// Strokes the path in one colour and clears it, so a shape that needs two strokes must be built
// twice or kept with a preserve call. The line cap is whatever was set last on the context.
void stroke(cairo_t* cr, Rgb c, double lw, double a = 1) {
  col(cr, c, a);
  cairo_set_line_width(cr, lw);
  cairo_stroke(cr);
}

void line(cairo_t* cr, double x0, double y0, double x1, double y1, Rgb c, double lw) {
  cairo_move_to(cr, x0, y0);
  cairo_line_to(cr, x1, y1);
  stroke(cr, c, lw);
}

// A soft light across the top of the current shape's box, for a little volume.
void gloss(cairo_t* cr, double x, double y, double w, double h) {
  ell(cr, x + w * 0.35, y + h * 0.25, w * 0.22, h * 0.1);
  fill(cr, Rgb{255, 255, 255}, 0.35);
}

// ---------------------------------------------------------------- emoji

TTF_Font* g_emoji = nullptr;
// Keyed by code point. A null surface records a glyph that could not be rendered, which keeps it
// from being tried again. The surfaces belong to this map, and main destroys them after the
// workers have ended.
std::map<uint32_t, cairo_surface_t*> g_emojiCache;  // filled before the workers start

// Renders one glyph to a cairo surface that the caller owns, or returns null when there is no
// font, no code or no such glyph. It goes through ARGB8888 because that has the same 32-bit layout
// as cairo's ARGB32, leaving only the alpha to convert.
cairo_surface_t* makeEmoji(uint32_t cp) {
  if (!g_emoji || !cp) return nullptr;
  SDL_Surface* s = TTF_RenderGlyph32_Blended(g_emoji, cp, SDL_Color{0, 0, 0, 255});
  SDL_Surface* rgba = s ? SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0) : nullptr;
  if (s) SDL_FreeSurface(s);
  if (!rgba) return nullptr;
  cairo_surface_t* out = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, rgba->w, rgba->h);
  uint8_t* dst = cairo_image_surface_get_data(out);
  int stride = cairo_image_surface_get_stride(out);
  for (int y = 0; y < rgba->h; ++y) {
    // The SDL pitch and the cairo stride are separate row lengths and need not agree, so each side
    // steps by its own.
    const uint32_t* src = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(rgba->pixels) + y * rgba->pitch);
    uint32_t* d = reinterpret_cast<uint32_t*>(dst + y * stride);
    for (int x = 0; x < rgba->w; ++x) {
      uint32_t p = src[x], a = p >> 24;
      // cairo wants the colour already multiplied by alpha: a red of 200 at alpha 128 is stored as
      // 100. Straight values would show as bright fringes along the glyph's soft edge.
      uint32_t r = ((p >> 16) & 255) * a / 255, g = ((p >> 8) & 255) * a / 255, b = (p & 255) * a / 255;
      d[x] = (a << 24) | (r << 16) | (g << 8) | b;
    }
  }
  // The pixels were written behind cairo's back; this tells it to drop whatever it remembers of
  // the surface.
  cairo_surface_mark_dirty(out);
  SDL_FreeSurface(rgba);
  return out;
}

// Paints a glyph centred on (cx, cy), but only one already in the cache. A code that main did not
// render beforehand is silently left out, so a drawing that uses a new code must have it added
// there; rendering it here would write to the map while other workers read it.
void emoji(cairo_t* cr, uint32_t cp, double cx, double cy, double size, double maxW) {
  auto it = g_emojiCache.find(cp);
  if (it == g_emojiCache.end() || !it->second || size < 4) return;
  cairo_surface_t* e = it->second;
  double ew = cairo_image_surface_get_width(e), eh = cairo_image_surface_get_height(e);
  // The glyph keeps its shape and must fit both limits, so the smaller factor wins. A glyph 136 x
  // 128 asked for at size 64 with a width limit of 34 is scaled by 0.25, not by 0.5.
  double sc = std::min(size / eh, maxW / ew);
  cairo_save(cr);
  cairo_translate(cr, cx - ew * sc / 2, cy - eh * sc / 2);
  cairo_scale(cr, sc, sc);
  cairo_set_source_surface(cr, e, 0, 0);
  cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
  cairo_paint(cr);
  cairo_restore(cr);
}

// Fits one line of text into maxW x maxH around a centre. It measures the text at size 100 and
// derives the size from that, so short names come out large and long ones small; boxes under 4
// units are left empty.
void text(cairo_t* cr, const std::string& t, double cx, double cy, double maxW, double maxH, Rgb c, bool bold = true) {
  if (t.empty() || maxW < 4 || maxH < 4) return;
  cairo_save(cr);
  cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(cr, 100);
  cairo_text_extents_t ex;
  cairo_text_extents(cr, t.c_str(), &ex);
  // A text measuring 400 x 80 at size 100, put into 300 x 40, gets min(0.75, 0.5), so a font size
  // of 50. The floor of 1 keeps a text without ink, such as a blank, from dividing by zero.
  double sc = std::min(maxW / std::max(1.0, ex.width), maxH / std::max(1.0, ex.height));
  cairo_set_font_size(cr, 100 * sc);
  cairo_text_extents(cr, t.c_str(), &ex);
  // The extents are measured from the pen position and not from the ink's corner. Taking the
  // bearings off centres what is seen, whatever ascenders or side gaps the letters have.
  cairo_move_to(cr, cx - ex.width / 2 - ex.x_bearing, cy - ex.height / 2 - ex.y_bearing);
  cairo_text_path(cr, t.c_str());
  col(cr, c);
  cairo_fill_preserve(cr);
  cairo_restore(cr);
  // cairo does not save the path with the graphics state, so after the preserving fill the letters
  // would still be on it and would join the next shape drawn.
  cairo_new_path(cr);
}

// A word drawn bold with a thick light outline, the way a game's name is lettered.
void title(cairo_t* cr, const std::string& t, double cx, double cy, double maxW, double maxH, Rgb c, Rgb edge) {
  // Fits and centres its word the way text() does, then letters it with an edge; the two differ
  // only in how the outline of the letters is painted.
  cairo_save(cr);
  cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
  cairo_set_font_size(cr, 100);
  cairo_text_extents_t ex;
  cairo_text_extents(cr, t.c_str(), &ex);
  double sc = std::min(maxW / std::max(1.0, ex.width), maxH / std::max(1.0, ex.height));
  cairo_set_font_size(cr, 100 * sc);
  cairo_text_extents(cr, t.c_str(), &ex);
  cairo_move_to(cr, cx - ex.width / 2 - ex.x_bearing, cy - ex.height / 2 - ex.y_bearing);
  cairo_text_path(cr, t.c_str());
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  col(cr, edge);
  cairo_set_line_width(cr, 100 * sc * 0.16);
  // The edge goes first and the fill over it. The stroke is 16 % of the font size, centred on the
  // outline; the fill covers its inner half, so 8 % shows around the letters and they keep their
  // true weight.
  cairo_stroke_preserve(cr);
  col(cr, c);
  cairo_fill(cr);
  cairo_restore(cr);
}

// ---------------------------------------------------------------- what a name shows

struct NameWords {
  // The leading group of capitals and digits, as in "CDRSV" or "MG2"; empty when the name has
  // none. The words are kept in lower case and without numbers.
  std::string prefix;
  std::vector<std::string> words;
};

// "CDRSV_Use_Item_4_2.png" gives the prefix "CDRSV" and the words "use" and "item". Digits,
// underscores and blanks only end a word; the numbers are read separately by numbersOf.
NameWords wordsOf(const std::string& file) {
  NameWords out;
  std::string stem = file.substr(0, file.rfind('.'));
  size_t us = stem.find('_');
  std::string first = stem.substr(0, us);
  bool allCaps = !first.empty() && std::all_of(first.begin(), first.end(), [](char ch) {
    return std::isupper(static_cast<unsigned char>(ch)) || std::isdigit(static_cast<unsigned char>(ch));
  });
  // The prefix counts only when an underscore follows. A name that is a single group of capitals
  // would otherwise lose its only word and find no picture by it.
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
    // A capital after a small letter starts a new word, so "ToothBrush" gives "tooth" and "brush"
    // while a run of capitals stays together. A non-empty w means that a letter came just before,
    // so i - 1 is a valid index.
    if (std::isupper(ch) && !w.empty() && std::islower(static_cast<unsigned char>(stem[i - 1]))) push();
    w += char(std::tolower(ch));
  }
  push();
  return out;
}

// Looks the words up in the table and keeps the one of greatest weight. The comparison is strict,
// so at equal weight the earlier word of the name wins.
uint32_t emojiFor(const NameWords& n) {
  uint32_t best = 0;
  int weight = 0;
  for (const std::string& w : n.words)
    for (const PictureWord& p : kPictureWords)
      if (w == p.word && p.weight > weight) best = p.emoji, weight = p.weight;
  // The prefix decides only when no word matched, and 0 means that there is nothing to show.
  if (best) return best;
  for (const PicturePrefix& p : kPicturePrefixes)
    if (n.prefix == p.prefix) return p.emoji;
  return 0;
}

// The numbers in a name, in order ("CDRSV_Use_Item_4_2.png" gives 4, 2).
std::vector<int> numbersOf(const std::string& name) {
  std::vector<int> out;
  // Digits inside the prefix count too: "MG2_Bg_Object_4.png" gives 2 and 4, so drawings for that
  // family must look at the second number. Digits after the last dot are cut off here.
  std::string stem = name.substr(0, name.rfind('.'));
  for (size_t i = 0; i < stem.size();) {
    if (std::isdigit(static_cast<unsigned char>(stem[i]))) {
      size_t j = i;
      while (j < stem.size() && std::isdigit(static_cast<unsigned char>(stem[j]))) ++j;
      out.push_back(std::atoi(stem.substr(i, j - i).c_str()));
      i = j;
    } else {
      ++i;
    }
  }
  return out;
}

// The frame number of a sequence, or 0 for a name without digits, so frames that are numbered from
// 1 never share a value with an unnumbered file.
int lastNumber(const std::string& name) {
  auto n = numbersOf(name);
  return n.empty() ? 0 : n.back();
}

// rfind limited to position 0 compares only at the start and does not search the rest of the
// string.
bool starts(const std::string& s, const char* p) { return s.rfind(p, 0) == 0; }
bool has(const std::string& s, const char* p) { return s.find(p) != std::string::npos; }

// What one picture is drawn on: a cairo context over a transparent surface of the file's size.
struct Pic {
  // Only refers to the entry, so the entry must outlive the drawing; main keeps its vector
  // unchanged until the workers have been joined.
  const Entry& e;
  cairo_t* cr;
  double W, H;
  NameWords words;
  std::vector<int> num;
  // Answers 0 for a number that the name does not have, so callers can ask for the second number
  // without checking how many there are.
  int n(size_t i) const { return i < num.size() ? num[i] : 0; }
};

// ---------------------------------------------------------------- the pet

struct Fur {
  // The colours of one animal. dark serves for stripes and brows, cream for muzzle, chest and
  // paws; puppy also picks between shapes, such as pointed and hanging ears.
  Rgb fur, dark, cream, nose, ear, iris;
  bool puppy;
};

// The values are given in the order of the members: fur, dark, cream, nose, ear, iris, puppy. All
// six colours have the same type, so a swap would compile unnoticed.
Fur furOf(bool puppy) {
  if (puppy) return {hex(0xd9a066), hex(0x8a5a2e), hex(0xfff0d8), hex(0x3b2418), hex(0x7a4a26), hex(0x6b3e1e), true};
  return {hex(0xf5a547), hex(0xc8661c), hex(0xfff1dc), hex(0xf28ba8), hex(0xf5a547), hex(0x7cc242), false};
}

// Where a rig puts the eyes and the mouth on a face picture, and how wide the eye whites are
// (picture coordinates, y down). The numbers come from where each scene places the parts.
struct FaceLayout {
  // eyeX and eyeY are the point midway between the eyes, and each eye lies eyeDx to one side of
  // it. eyeRx and eyeRy are the half sizes of one opening.
  double eyeX, eyeY, mouthX, mouthY, eyeDx, eyeRx, eyeRy;
};

FaceLayout faceLayout(const std::string& prefix, double W, double H) {
  // Eye and mouth positions in the face's own space (origin bottom left), white part size.
  struct Row {
    const char* prefix;
    double fw, fh, ex, ey, mx, my, ww, wh;
  };
  static const Row rows[] = {
      {"CDRSV", 320, 300, 162.1, 146, 161.1, 76, 180, 70},
      {"PDRSV", 320, 300, 163.6, 170.6, 161.1, 76, 180, 70},
      {"CMKPV", 680, 600, 308.6, 280.8, 304.3, 141.7, 380, 120},
      {"PMKPV", 680, 600, 323.1, 360.1, 352.1, 221.0, 380, 120},
  };
  for (const Row& r : rows)
    if (prefix == r.prefix) {
      // The rows are measured on a face of fw x fh. Scaling each axis lets the picture have
      // another size in the manifest and still keep its eyes where the rig puts the loose parts.
      double sx = W / r.fw, sy = H / r.fh;
      // Flips y, since the rows count from the bottom. For "CDRSV" at 320 x 300 the eyes lie at y
      // = 300 - 146 = 154, each 180 * 0.28 = 50.4 from the middle, in openings 30.6 wide and 26.6
      // high, measured from their centres.
      return {r.ex * sx, H - r.ey * sy, r.mx * sx, H - r.my * sy, r.ww * 0.28 * sx, r.ww * 0.17 * sx, r.wh * 0.38 * sy};
    }
  // For a prefix outside the table the features go to plain proportions of the picture: eyes at
  // half the height, mouth at three quarters.
  return {W * 0.5, H * 0.5, W * 0.5, H * 0.75, W * 0.16, W * 0.08, H * 0.09};
}

// The ear runs from one base point b over the tip t to the second base point. Swapping the signs
// of the x offsets gives the other ear, as drawHead does.
void catEar(cairo_t* cr, const Fur& f, double bx, double by, double tx, double ty, double cx2, double cy2) {
  cairo_move_to(cr, bx, by);
  cairo_curve_to(cr, bx, by, tx - (tx - bx) * 0.1, ty, tx, ty);
  cairo_curve_to(cr, tx, ty, cx2, cy2 - (cy2 - ty) * 0.2, cx2, cy2);
  cairo_close_path(cr);
  fillo(cr, f.fur);
  // The mean of the three corners always lies inside the triangle. Pulling the corners towards it,
  // to 0.55 and 0.6 of their distance, gives the pink inner ear an even margin however the ear
  // leans.
  double mx = (bx + tx + cx2) / 3, my = (by + ty + cy2) / 3;
  cairo_move_to(cr, mx + (bx - mx) * 0.55, my + (by - my) * 0.55);
  cairo_line_to(cr, mx + (tx - mx) * 0.6, my + (ty - my) * 0.6);
  cairo_line_to(cr, mx + (cx2 - mx) * 0.55, my + (cy2 - my) * 0.55);
  cairo_close_path(cr);
  fill(cr, hex(0xf7b2c4));
}

// A head seen from the front: ears (pointed for the cat, floppy for the puppy), a muzzle with a
// nose and whiskers, and eye holes where the rig's eye whites show through from behind.
void drawHead(cairo_t* cr, const Fur& f, double cx, double cy, double rx, double ry, const FaceLayout& L, bool holes,
              bool whiskers = true) {
  // The cat's ears are painted before the head, which then hides their bases. The puppy's hang in
  // front, so they follow further down, after the face; moving either would put an ear on the
  // wrong side of the head.
  if (!f.puppy) {
    catEar(cr, f, cx - rx * 0.92, cy - ry * 0.25, cx - rx * 0.72, cy - ry * 1.35, cx - rx * 0.2, cy - ry * 0.9);
    catEar(cr, f, cx + rx * 0.92, cy - ry * 0.25, cx + rx * 0.72, cy - ry * 1.35, cx + rx * 0.2, cy - ry * 0.9);
  }
  ell(cr, cx, cy, rx, ry);
  fillo(cr, f.fur);
  if (!f.puppy) {
    // Three short stripes on the brow, thin, so they read as fur and not as eyes.
    for (int k = -1; k <= 1; ++k) {
      cairo_move_to(cr, cx + k * rx * 0.16, cy - ry * 0.97);
      cairo_line_to(cr, cx + k * rx * 0.12, cy - ry * 0.72);
      stroke(cr, f.dark, std::max(2.0, rx * 0.05));
    }
  } else {
    // A lighter patch round one eye, larger than the opening. It must come before the openings are
    // cut, which then remove its middle.
    ell(cr, L.eyeX + L.eyeDx * 1.05, L.eyeY - L.eyeRy * 0.1, L.eyeRx * 1.6, L.eyeRy * 1.6);
    fill(cr, hex(0xb9814b));
  }
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  // Muzzle and nose.
  double my = L.mouthY - ry * 0.12;
  ell(cr, L.mouthX - rx * 0.2, my, rx * 0.26, ry * 0.2);
  ell(cr, L.mouthX + rx * 0.2, my, rx * 0.26, ry * 0.2);
  fill(cr, f.cream);
  double nw = rx * (f.puppy ? 0.17 : 0.1);
  cairo_move_to(cr, L.mouthX - nw, my - ry * 0.1);
  cairo_curve_to(cr, L.mouthX - nw, my - ry * 0.16, L.mouthX + nw, my - ry * 0.16, L.mouthX + nw, my - ry * 0.1);
  cairo_line_to(cr, L.mouthX, my + ry * (f.puppy ? 0.02 : 0.0));
  cairo_close_path(cr);
  fillo(cr, f.nose);
  if (!f.puppy && whiskers)
    for (int s : {-1, 1})
      for (int k = -1; k <= 1; ++k) {
        // Three whiskers a side. They start close together, 0.05 ry apart, and end 0.12 ry apart,
        // so they fan out away from the nose.
        cairo_move_to(cr, L.mouthX + s * rx * 0.3, my + k * ry * 0.05);
        cairo_line_to(cr, L.mouthX + s * rx * 0.78, my + k * ry * 0.12 - ry * 0.03);
        stroke(cr, darker(f.dark, 0.8), std::max(1.5, rx * 0.018));
      }
  if (f.puppy) {
    // Floppy ears hang down the sides of the head.
    for (int s : {-1, 1}) {
      cairo_save(cr);
      cairo_translate(cr, cx + s * rx * 0.88, cy - ry * 0.35);
      cairo_rotate(cr, s * 0.35);
      ell(cr, 0, ry * 0.42, rx * 0.26, ry * 0.62);
      fillo(cr, f.ear);
      cairo_restore(cr);
    }
  }
  if (holes) {
    // The eye openings: a dark rim, then cleared, so the whites behind show.
    for (int s : {-1, 1}) {
      // The rim is 12 % larger than the opening, so after the clearing below a dark ring is left
      // round the hole.
      ell(cr, L.eyeX + s * L.eyeDx, L.eyeY, L.eyeRx * 1.12, L.eyeRy * 1.12);
      fill(cr, darker(f.dark, 0.55));
    }
    cairo_save(cr);
    // CLEAR sets the covered pixels to full transparency instead of painting on them. The save and
    // restore around it bring the normal operator back; without that all later drawing on the
    // picture would erase.
    cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
    for (int s : {-1, 1}) ell(cr, L.eyeX + s * L.eyeDx, L.eyeY, L.eyeRx, L.eyeRy);
    cairo_fill(cr);
    cairo_restore(cr);
  }
}

// The point midway between the eyes is the centre of this picture. dx must be the distance that
// the head's openings use, or the whites would not lie behind them.
void drawEyeWhites(cairo_t* cr, double W, double H, double dx, double rx, double ry) {
  for (int s : {-1, 1}) {
    ell(cr, W / 2 + s * dx, H / 2, rx, ry);
    fillo(cr, Rgb{255, 255, 255}, 1, std::max(1.5, g_line * 0.6));
  }
}

// The eyes look straight ahead: each pupil sits in the middle of its iris. The glint is up and to
// the left in both, as from one light, and is not mirrored.
void drawPupils(cairo_t* cr, const Fur& f, double W, double H, double dx, double r) {
  for (int s : {-1, 1}) {
    double cx = W / 2 + s * dx, cy = H / 2;
    ell(cr, cx, cy, r, r);
    fill(cr, f.iris);
    // The cat's pupil is a tall slit, 0.38 r by 0.8 r, and the puppy's a broad oval, 0.62 r by 0.8
    // r; this and the iris colour are all that separates the two.
    ell(cr, cx, cy, r * (f.puppy ? 0.62 : 0.38), r * 0.8);
    fill(cr, hex(0x1c1410));
    ell(cr, cx - r * 0.3, cy - r * 0.35, r * 0.22, r * 0.22);
    fill(cr, Rgb{255, 255, 255});
  }
}

// Closed eyes: lids in the fur's colour over the openings and a lash line curved down.
void drawClosedEyes(cairo_t* cr, const Fur& f, double W, double H, double cx, double cy, double dx, double rx, double ry) {
  (void)W;
  (void)H;
  for (int s : {-1, 1}) {
    // The lid reaches 20 % past the radii given while the head's dark rim reaches 12 %, so at
    // equal radii the rim vanishes under the lid as well.
    ell(cr, cx + s * dx, cy, rx * 1.2, ry * 1.2);
    fill(cr, f.fur);
    cairo_move_to(cr, cx + s * dx - rx, cy);
    cairo_curve_to(cr, cx + s * dx - rx * 0.4, cy + ry * 0.8, cx + s * dx + rx * 0.4, cy + ry * 0.8, cx + s * dx + rx, cy);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    stroke(cr, hex(0x3a2416), std::max(2.0, ry * 0.25));
  }
}

// Draws the upper lid line and three lashes at each eye. With dx = 0 both turns of the loop land
// on one eye, which then gets lashes to the left and to the right; the close-up pictures of a
// single eye use that.
void drawLashes(cairo_t* cr, double cx, double cy, double dx, double rx, double ry, Rgb ink, double lw) {
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  for (int s : {-1, 1}) {
    double ex = cx + s * dx;
    cairo_save(cr);
    cairo_translate(cr, ex, cy);
    cairo_scale(cr, rx, ry);
    // With y growing downwards, the angles from 1.08 pi to 1.92 pi run over the top of the circle.
    // The arc is laid out in the stretched space and stroked after the restore, so the line keeps
    // an even width.
    cairo_arc(cr, 0, 0, 1.05, kPi * 1.08, kPi * 1.92);
    cairo_restore(cr);
    stroke(cr, ink, lw);
    for (int k = 0; k < 3; ++k) {
      // Mirrored angles, so the lashes lean outwards: the right eye starts at 1.62 pi, which
      // points up and slightly right, and the left one at 1.38 pi, up and slightly left. Each
      // following lash lies 0.14 pi further out.
      double a = kPi * (s > 0 ? 1.62 + k * 0.14 : 1.38 - k * 0.14);
      double x0 = ex + std::cos(a) * rx, y0 = cy + std::sin(a) * ry;
      line(cr, x0, y0, x0 + std::cos(a) * rx * 0.35, y0 + std::sin(a) * ry * 0.45, ink, lw * 0.8);
    }
  }
}

// Fills the box from (0, 0) to (W, H), so a caller drawing it on a face moves the origin first.
// Closed, it is two shallow dips that meet in the middle; open, a mouth with a tongue, and ink is
// not used.
void drawMouth(cairo_t* cr, double W, double H, bool open, Rgb ink) {
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  if (open) {
    cairo_move_to(cr, W * 0.12, H * 0.25);
    cairo_curve_to(cr, W * 0.3, H * 0.35, W * 0.7, H * 0.35, W * 0.88, H * 0.25);
    cairo_curve_to(cr, W * 0.85, H * 1.05, W * 0.15, H * 1.05, W * 0.12, H * 0.25);
    cairo_close_path(cr);
    fillo(cr, hex(0x9c2a3c));
    ell(cr, W * 0.5, H * 0.78, W * 0.22, H * 0.16);
    fill(cr, hex(0xf48aa0));
  } else {
    double lw = std::max(2.0, H * 0.09);
    cairo_move_to(cr, W * 0.18, H * 0.42);
    cairo_curve_to(cr, W * 0.25, H * 0.62, W * 0.45, H * 0.62, W * 0.5, H * 0.42);
    cairo_curve_to(cr, W * 0.55, H * 0.62, W * 0.75, H * 0.62, W * 0.82, H * 0.42);
    stroke(cr, ink, lw);
  }
}

// x, y, w, h is the box the leg stands in. A back leg is drawn in 88 % of the fur's brightness so
// that it recedes behind the front ones.
void drawLeg(cairo_t* cr, const Fur& f, double x, double y, double w, double h, bool back) {
  Rgb fur = back ? darker(f.fur, 0.88) : f.fur;
  // The top starts 0.3 w above the box. With the box at the picture's top edge, most of the
  // rounded upper end is cut off there, and the leg meets the body with a broad end.
  rrect(cr, x, y - w * 0.3, w, h + w * 0.3 - w * 0.15, w * 0.45);
  fillo(cr, fur);
  // The paw's centre lies as far above y + h as its half height, 0.32 w, so it ends exactly on the
  // box's lower edge and the feet share one ground line.
  ell(cr, x + w / 2, y + h - w * 0.32, w * 0.55, w * 0.32);
  fillo(cr, f.cream);
  for (int k = -1; k <= 1; ++k) line(cr, x + w / 2 + k * w * 0.18, y + h - w * 0.45, x + w / 2 + k * w * 0.18, y + h - w * 0.28, darker(f.cream, 0.6), std::max(1.0, w * 0.05));
}

// The fur oval comes first, then the cream belly low on it, then the markings: three curved
// stripes for the cat, one patch for the puppy. The legs, head and tail are separate pictures.
void drawBody(cairo_t* cr, const Fur& f, double W, double H) {
  ell(cr, W * 0.52, H * 0.5, W * 0.47, H * 0.42);
  fillo(cr, f.fur);
  ell(cr, W * 0.5, H * 0.68, W * 0.32, H * 0.2);
  fill(cr, f.cream);
  if (!f.puppy)
    for (int k = 0; k < 3; ++k) {
      double x = W * (0.42 + 0.15 * k);
      cairo_move_to(cr, x, H * 0.1);
      cairo_curve_to(cr, x + W * 0.03, H * 0.2, x + W * 0.03, H * 0.28, x, H * 0.34);
      stroke(cr, f.dark, std::max(2.0, W * 0.025));
    }
  else {
    ell(cr, W * 0.62, H * 0.32, W * 0.15, H * 0.12);
    fill(cr, hex(0xb9814b));
  }
}

void drawTail(cairo_t* cr, const Fur& f, double W, double H) {
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  // The tail is one thick stroke with round ends. Its thickness follows the shorter side and the
  // curve starts and ends about half of it from the edges, which leaves room for those ends.
  double t = std::min(W, H) * (f.puppy ? 0.36 : 0.3);
  cairo_move_to(cr, t * 0.5, H * 0.75);
  cairo_curve_to(cr, W * 0.45, H * 0.85, W * 0.7, H * 0.7, W - t * 0.6, t * 0.6);
  col(cr, darker(f.fur, 0.62));
  // A stroke has no outline of its own, so the path is stroked twice: first darker and wider by
  // two line widths, then in the fur's colour. One line width of the dark stroke shows on either
  // side.
  cairo_set_line_width(cr, t + g_line * 2);
  cairo_stroke_preserve(cr);
  col(cr, f.fur);
  cairo_set_line_width(cr, t);
  cairo_stroke(cr);
  ell(cr, W - t * 0.6, t * 0.6, t * 0.5, t * 0.5);
  fill(cr, f.puppy ? f.cream : f.dark);
}

// Scatters six blots and five specks at places worked out from seed. The callers pass the hash of
// the file's name, so different files get different dirt and a file looks the same on every run.
void drawDirt(cairo_t* cr, double W, double H, uint32_t seed, Rgb mud = hex(0x6d4c33)) {
  for (int k = 0; k < 6; ++k) {
    uint32_t h = (seed + uint32_t(k) * 2654435761u) >> 7;
    // Different bits of the hash give x, y and size. The blots' centres stay between 20 % and 80 %
    // of the picture, and their radius is 12 % to 21 % of the shorter side.
    double x = W * (0.2 + 0.6 * ((h % 100) / 100.0)), y = H * (0.2 + 0.6 * (((h >> 8) % 100) / 100.0));
    double r = std::min(W, H) * (0.12 + ((h >> 16) % 10) / 100.0);
    ell(cr, x, y, r, r * 0.8);
    fill(cr, mud, 0.85);
  }
  for (int k = 0; k < 5; ++k) {
    // The specks use another mixture of seed and k, so they do not fall on the blots' places; they
    // may lie closer to the border, from 10 % on.
    uint32_t h = (seed ^ (uint32_t(k) * 40503u)) * 2246822519u;
    ell(cr, W * (0.1 + 0.8 * ((h >> 5) % 100) / 100.0), H * (0.1 + 0.8 * ((h >> 13) % 100) / 100.0), W * 0.04, W * 0.04);
    fill(cr, mud, 0.85);
  }
}

// A whole pet sitting, seen from the front (the title screen and the find-the-cat game), with
// eye holes at the given place.
void drawSittingPet(cairo_t* cr, const Fur& f, double W, double H, double eyeX, double eyeY, double white) {
  // Tail curling round the side.
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  // The tail is painted first, so that the body drawn after it covers its root.
  cairo_move_to(cr, W * 0.7, H * 0.88);
  cairo_curve_to(cr, W * 1.0, H * 0.85, W * 0.98, H * 0.55, W * 0.88, H * 0.5);
  col(cr, darker(f.fur, 0.62));
  cairo_set_line_width(cr, W * 0.1 + g_line * 2);
  cairo_stroke_preserve(cr);
  col(cr, f.fur);
  cairo_set_line_width(cr, W * 0.1);
  cairo_stroke(cr);
  // Body and chest.
  ell(cr, W * 0.5, H * 0.7, W * 0.36, H * 0.28);
  fillo(cr, f.fur);
  ell(cr, W * 0.5, H * 0.72, W * 0.2, H * 0.2);
  fill(cr, f.cream);
  // Front paws.
  for (int s : {-1, 1}) {
    ell(cr, W * 0.5 + s * W * 0.14, H * 0.95, W * 0.11, H * 0.045);
    fillo(cr, f.cream);
  }
  // The head is limited by the picture's width and by the room above the eyes: with the eyes near
  // the top edge, rx falls to 0.95 of that distance and the ears have less to overrun.
  double rx = std::min(W * 0.38, (eyeY) * 0.95), ry = rx * 0.86;
  // The openings follow the width of the eye white with the same factors as the other faces, 0.28
  // for the distance and 0.17 for the half width. The smile below uses the same mouth position, so
  // nose and mouth move together.
  FaceLayout L{eyeX, eyeY, eyeX, eyeY + ry * 0.55, white * 0.28, white * 0.17, white * 0.17};
  drawHead(cr, f, eyeX, eyeY + ry * 0.18, rx, ry, L, true);
  // A smile under the nose.
  cairo_save(cr);
  // drawMouth fills a box from its origin, so the origin is moved to the box's corner, half the
  // mouth's width to the left of the nose.
  cairo_translate(cr, eyeX - rx * 0.2, L.mouthY - ry * 0.06);
  drawMouth(cr, rx * 0.4, ry * 0.22, false, hex(0x3a2416));
  cairo_restore(cr);
}

// The dentist's patient: the pet's head and shoulders, large, the eye whites behind the picture.
void drawDentistHead(cairo_t* cr, const Fur& f, double W, double H) {
  // All rig numbers below are in a picture of 1080 x 1560; these factors carry them over to the
  // size in the manifest.
  const double sx = W / 1080, sy = H / 1560;
  // Rig places (origin bottom left): eyes near (781, 976) and its mirror, mouth (671, 632).
  const double mx = 671 * sx, eyeY = H - 976 * sy, mouthY = H - 632 * sy;
  const double dx = (781 - 671) * sx;
  // Shoulders and chest below the head.
  ell(cr, mx, H * 1.02, W - mx - g_line * 2, H * 0.36);
  fillo(cr, f.fur);
  ell(cr, mx, H * 0.98, W * 0.22, H * 0.22);
  fill(cr, f.cream);
  // The head as wide as the picture allows on the side of the mouth nearer its edge.
  const double rx = (W - mx) * 0.94, ry = H * 0.27;
  FaceLayout L{mx, eyeY, mx, mouthY + 40 * sy, dx, 62 * sx, 70 * sy};
  drawHead(cr, f, mx, eyeY + ry * 0.25, rx, ry, L, true);
  // The far eye's lashes (the near eye has its own picture).
  drawLashes(cr, mx - dx * 2 + dx, eyeY, 0, 62 * sx, 70 * sy, hex(0x2a1a10), 10 * sx);
}

// Draws the picture if its name is a part of a pet and says whether it did; on false nothing has
// been painted and the caller tries other drawings. The names are tested by pieces of text, and
// the first match wins, so the order of the tests matters.
bool drawPetPart(Pic& p) {
  const std::string& name = p.e.name;
  const std::string& pre = p.words.prefix;
  cairo_t* cr = p.cr;
  const double W = p.W, H = p.H;
  static const std::set<std::string> rigs = {"CDRSV", "PDRSV", "CMKPV", "PMKPV"};
  if (rigs.count(pre)) {
    const bool puppy = pre[0] == 'P';
    const Fur f = furOf(puppy);
    // These files share the pets' prefixes but show clothes, makeup, icons and panels. They must
    // leave before the tests below, which would take them for a body part as soon as a word
    // matched.
    if (has(name, "Thumb") || has(name, "Use_Item") || has(name, "Icon") || has(name, "Panle")) return false;
    if (has(name, "Face_With_Ear")) {
      FaceLayout L = faceLayout(pre, W, H);
      // The head is centred on the eyes and not on the picture, so the nearer edge limits it. For
      // "CDRSV" at 320 x 300 that is the right one: (320 - 162.1) * 0.97, about 153.
      double rx = std::min(L.eyeX, W - L.eyeX) * 0.97, cy = (L.eyeY + L.mouthY) / 2 - H * 0.02;
      // Two limits: the chin must stay above the lower edge, and the top needs room for ears. The
      // cat's ears rise to 1.35 ry above the centre, so it may use 0.62 of the space there; the
      // puppy's hang down, and it may use 0.85.
      double ry = std::min(H - cy - g_line, cy * (puppy ? 0.85 : 0.62));
      drawHead(cr, f, L.eyeX, cy, rx, ry, L, true);
      return true;
    }
    // The loose parts are small pictures of their own, so W and H say nothing of the face. The
    // layout is taken at the face's nominal size, which gives the distances between the eyes in
    // the units of the parts.
    FaceLayout L = faceLayout(pre, has(pre, "MKPV") ? 680 : 320, has(pre, "MKPV") ? 600 : 300);
    if (has(name, "WhitePart")) {
      // The whites are 20 % larger than the openings, so their edge lies hidden behind the face
      // even when they move a little. The second values keep them inside this picture if it is
      // small.
      drawEyeWhites(cr, W, H, L.eyeDx, std::min(L.eyeRx * 1.2, W * 0.22), std::min(L.eyeRy * 1.2, H * 0.47));
      return true;
    }
    if (has(name, "Eyeball")) {
      // The iris is 0.7 of the opening's half width, 21.4 where eyeRx is 30.6, so white shows on
      // both sides; a low picture limits it to 0.48 of its height.
      drawPupils(cr, f, W, H, L.eyeDx, std::min(H * 0.48, L.eyeRx * 0.7));
      return true;
    }
    if (has(name, "Eyeblink")) {
      drawClosedEyes(cr, f, W, H, W / 2, H * 0.45, L.eyeDx, std::min(L.eyeRx * 1.05, W * 0.2), std::min(L.eyeRy, H * 0.42));
      return true;
    }
    if (has(name, "Eyelash")) {
      // The lashes sit on the top of each opening; the eye's centre is a little below the
      // picture's middle (the rig places the lashes 5 points under the eyes).
      drawLashes(cr, W / 2 - 2, H * 0.5 + 5 * H / 80, L.eyeDx, L.eyeRx, L.eyeRy, hex(0x2a1a10), std::max(2.5, H * 0.06));
      return true;
    }
    if (has(name, "Eyebro")) {
      cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
      for (int s : {-1, 1}) {
        double x = W / 2 + s * L.eyeDx;
        cairo_move_to(cr, x - L.eyeRx * 0.9, H * 0.18);
        cairo_curve_to(cr, x - L.eyeRx * 0.3, H * 0.04, x + L.eyeRx * 0.3, H * 0.04, x + L.eyeRx * 0.9, H * 0.16);
        stroke(cr, f.dark, std::max(3.0, H * 0.07));
      }
      return true;
    }
    if (has(name, "Mouth")) {
      drawMouth(cr, W, H, has(name, "Open"), hex(0x3a2416));
      return true;
    }
    if (has(name, "Body_With_Hair")) {
      drawBody(cr, f, W, H);
      return true;
    }
    if (has(name, "Leg")) {
      bool back = has(name, "Back");
      // A picture more than half as wide again as it is high holds both legs of a pair, set 0.22 W
      // to the left and right of the middle; any other holds one leg.
      if (W > H * 1.5) {
        for (int s : {-1, 1}) drawLeg(cr, f, W / 2 + s * W * 0.22 - W * 0.11, g_line, W * 0.22, H - 2 * g_line, back);
      } else {
        drawLeg(cr, f, W * 0.18, g_line, W * 0.64, H - 2 * g_line, back);
      }
      return true;
    }
    if (has(name, "Tail")) {
      drawTail(cr, f, W, H);
      return true;
    }
    if (has(name, "Dirt")) {
      drawDirt(cr, W, H, fnv1a(name));
      return true;
    }
    return false;
  }
  // The title's pets. The eye parts are looked for first, and a name without one of them gets the
  // whole sitting animal, so a further loose part must be tested before that last call.
  if (pre == "MS" && has(name, "Char")) {
    const bool puppy = has(name, "Char_2");
    const Fur f = furOf(puppy);
    // Eyes: the title places them at (159, 334) on the cat (320 x 420) and (194, 380) on the
    // puppy (360 x 460), bottom-left origin; the whites are 110 wide.
    const double ex = puppy ? 194 : 159, ey = puppy ? 380 : 334;
    if (has(name, "Eyewhit")) {
      drawEyeWhites(cr, W, H, 110 * 0.28, 110 * 0.2, H * 0.45);
      return true;
    }
    if (has(name, "Eyeball")) {
      drawPupils(cr, f, W, H, 110 * 0.28, std::min(H * 0.46, 110 * 0.13));
      return true;
    }
    if (has(name, "Eyelash")) {
      drawLashes(cr, W / 2, H / 2 + 1, 110 * 0.28, 110 * 0.17, 110 * 0.17, hex(0x2a1a10), std::max(2.0, H * 0.05));
      return true;
    }
    if (has(name, "Eyeblink")) {
      drawClosedEyes(cr, f, W, H, W / 2, H / 2, 110 * 0.28, 110 * 0.17, std::min(H * 0.42, 110 * 0.17));
      return true;
    }
    // ex and ey are measured from the bottom left of a 320 x 420 cat or a 360 x 460 puppy. They
    // are scaled to this picture, and y is flipped, because drawSittingPet counts from the top.
    drawSittingPet(cr, f, W, H, ex * W / (puppy ? 360 : 320), H - ey * H / (puppy ? 460 : 420), 110);
    return true;
  }
  if (pre == "DEV" && (has(name, "_Cat_") || has(name, "_Puppy_"))) {
    const bool puppy = has(name, "Puppy");
    const Fur f = furOf(puppy);
    if (has(name, "Body")) {
      drawDentistHead(cr, f, W, H);
      return true;
    }
    // The eye whites are one picture behind the head (400 x 480 at (668, 790.84)): both eyes,
    // the far one with its pupil drawn in, the near one's pupil is the rig's eyeball.
    const double sx = 1.0, sy = 1.0;
    (void)sx;
    (void)sy;
    if (has(name, "WhiteEye")) {
      // The left and bottom edges of this picture in the space of the head, from its centre and
      // half its size. At 400 wide the left edge is 668 - 200 = 468.
      const double ox = 668 - W / 2, oy = 790.84 - H / 2;  // picture's left/bottom in head space
      // The far eye mirrors the near one at the mouth's x of 671: 2 * 671 - 781 = 561. Less the
      // left edge of 468, the near eye is drawn at 313 and the far one at 93.
      double nearX = 781 - ox, farX = 2 * 671 - 781 - ox, y = H - (976 - oy);
      for (double x : {nearX, farX}) {
        ell(cr, x, y, 70, 78);
        fillo(cr, Rgb{255, 255, 255});
      }
      ell(cr, farX, y, 30, 30);
      fill(cr, f.iris);
      ell(cr, farX, y, 14, 24);
      fill(cr, hex(0x1c1410));
      return true;
    }
    if (has(name, "Eyeball")) {
      ell(cr, W / 2, H / 2, W * 0.48, H * 0.48);
      fill(cr, f.iris);
      ell(cr, W / 2, H / 2, W * 0.22, H * 0.4);
      fill(cr, hex(0x1c1410));
      ell(cr, W * 0.36, H * 0.32, W * 0.1, W * 0.1);
      fill(cr, Rgb{255, 255, 255});
      return true;
    }
    if (has(name, "Eyelash")) {
      // A distance of 0 puts both halves of the lashes on the one eye of this picture. The radii
      // 62 and 70 are those of the openings in the head, so the lid line fits the hole's upper
      // edge.
      drawLashes(cr, W / 2 - 2, H / 2 + 5, 0, 62, 70, hex(0x2a1a10), 10);
      return true;
    }
    if (has(name, "Eyeblink")) {
      drawClosedEyes(cr, f, W, H, W / 2 - 7, H * 0.5 - 8, 0, 64, 34);
      return true;
    }
    if (has(name, "Mouth")) {
      drawMouth(cr, W, H, false, hex(0x3a2416));
      return true;
    }
  }
  return false;
}

// ---------------------------------------------------------------- things

// The hint arrow points up in its file: the scenes hang it from its bottom centre above what it
// marks and turn it 180 degrees, so on screen it points down at the object.
void drawArrowUp(cairo_t* cr, double W, double H, Rgb c) {
  // The margin leaves room for the thick outline: it is 1.6 line widths wide, so 0.8 of one lies
  // outside the shape, and the margin is 1.5.
  double m = g_line * 1.5;
  poly(cr, {{W / 2, m}, {W - m, H * 0.5}, {W * 0.68, H * 0.5}, {W * 0.68, H - m}, {W * 0.32, H - m}, {W * 0.32, H * 0.5}, {m, H * 0.5}});
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  fillo(cr, c, 1, g_line * 1.6);
  gloss(cr, W * 0.2, H * 0.15, W * 0.5, H * 0.5);
}

// A pointing hand; its fingertip is where the scenes put the hand's anchor (0.6, 1.0): the top
// of the picture at 60 % of its width.
void drawPointingHand(cairo_t* cr, double W, double H) {
  Rgb skin = hex(0xffd7b5);
  // The finger is centred on fx, and its rounded top starts one line width below the edge. Both
  // are bound to the anchor described above, so moving the finger would make the hand point beside
  // its target.
  double fx = W * 0.6, fw = W * 0.2;
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  // Palm and folded fingers.
  rrect(cr, W * 0.2, H * 0.42, W * 0.62, H * 0.44, W * 0.16);
  fillo(cr, skin);
  for (int k = 0; k < 3; ++k) {
    ell(cr, W * (0.3 + 0.14 * k), H * 0.5, W * 0.085, H * 0.06);
    fillo(cr, skin);
  }
  // Index finger up to the top edge.
  rrect(cr, fx - fw / 2, g_line, fw, H * 0.55, fw / 2);
  fillo(cr, skin);
  ell(cr, fx, g_line + fw * 0.45, fw * 0.3, fw * 0.25);
  fill(cr, hex(0xffeee0));
  // Thumb.
  cairo_save(cr);
  cairo_translate(cr, W * 0.18, H * 0.6);
  cairo_rotate(cr, -0.6);
  ell(cr, 0, 0, W * 0.16, H * 0.06);
  fillo(cr, skin);
  cairo_restore(cr);
  // Cuff.
  rrect(cr, W * 0.26, H * 0.84, W * 0.5, H * 0.14, W * 0.04);
  fillo(cr, hex(0x42a5f5));
}

// Two strokes on one circle, the wider dark one first, which leaves a rim of 0.035 r on either
// side of the colour. The circle is built again because the first stroke uses the path up. The
// radius is held back so that the wide stroke stays in the picture.
void drawRing(cairo_t* cr, double W, double H, Rgb c) {
  double r = std::min(W, H) / 2 - g_line * 2;
  ell(cr, W / 2, H / 2, r, r);
  stroke(cr, darker(c, 0.7), r * 0.22);
  ell(cr, W / 2, H / 2, r, r);
  stroke(cr, c, r * 0.15);
}

// A wall switch: a plate with a rocker; on shows the rocker up and a lit dot.
void drawSwitch(cairo_t* cr, double W, double H, bool plate, bool on) {
  // The plate is a picture of its own and ends here. The two switch pictures use one housing at
  // one place, so swapping them moves only the rocker.
  if (plate) {
    rrect(cr, g_line, g_line, W - 2 * g_line, H - 2 * g_line, W * 0.15);
    fillo(cr, hex(0xf5f5f0));
    return;
  }
  rrect(cr, W * 0.15, H * 0.1, W * 0.7, H * 0.8, W * 0.12);
  fillo(cr, hex(0xe0e0da));
  // On puts the rocker's top at 16 % of the height and off at 46 %; its size stays the same.
  rrect(cr, W * 0.27, on ? H * 0.16 : H * 0.46, W * 0.46, H * 0.38, W * 0.1);
  fillo(cr, on ? hex(0xffd54f) : hex(0x9e9e9e));
}

void drawWardrobe(cairo_t* cr, double W, double H, Rgb wood, bool open, double x0, double x1) {
  (void)x0;
  (void)x1;
  rrect(cr, g_line, H * 0.04, W - 2 * g_line, H * 0.9, W * 0.04);
  fillo(cr, wood);
  // Feet.
  for (double x : {W * 0.12, W * 0.82}) {
    rrect(cr, x, H * 0.93, W * 0.06, H * 0.06, 3);
    fillo(cr, darker(wood, 0.7));
  }
  // Open leaves only the case with its dark inside, without doors or shelves. The caller adds the
  // shelves, and the folded door is a separate picture.
  if (open) {
    rrect(cr, W * 0.07, H * 0.08, W * 0.86, H * 0.82, W * 0.02);
    fill(cr, darker(wood, 0.55));
    return;
  }
  // Two doors with knobs and a crown moulding.
  for (int k = 0; k < 2; ++k) {
    // The second door starts 0.43 W to the right of the first and each is 0.41 W wide, so a narrow
    // gap is left at the middle, where the knobs sit.
    rrect(cr, W * (0.08 + 0.43 * k), H * 0.09, W * 0.41, H * 0.8, W * 0.03);
    fillo(cr, lighter(wood, 0.12));
    rrect(cr, W * (0.14 + 0.43 * k), H * 0.15, W * 0.29, H * 0.3, W * 0.03);
    stroke(cr, darker(wood, 0.75), g_line * 0.7);
    rrect(cr, W * (0.14 + 0.43 * k), H * 0.52, W * 0.29, H * 0.3, W * 0.03);
    stroke(cr, darker(wood, 0.75), g_line * 0.7);
  }
  for (double x : {W * 0.45, W * 0.55}) {
    ell(cr, x, H * 0.5, W * 0.025, W * 0.025);
    fillo(cr, hex(0xffd54f));
  }
}

// A toothbrush mug: a cup with a handle; the front version paints only its lower part.
void drawMug(cairo_t* cr, double W, double H, Rgb c, bool brushes) {
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  if (brushes) {
    line(cr, W * 0.4, H * 0.45, W * 0.3, H * 0.06, hex(0x4fc3f7), W * 0.07);
    line(cr, W * 0.55, H * 0.45, W * 0.62, H * 0.08, hex(0xf06292), W * 0.07);
    rrect(cr, W * 0.22, H * 0.02, W * 0.14, H * 0.1, 3);
    fill(cr, Rgb{255, 255, 255});
  }
  // The handle is a full ring and comes before the cup, which covers the part that would otherwise
  // show inside it.
  ell(cr, W * 0.82, H * 0.62, W * 0.14, H * 0.16);
  stroke(cr, darker(c, 0.7), W * 0.07);
  // The cup narrows from 0.66 W at the top to 0.54 W at the bottom. The dark ellipse drawn last
  // has the width of its upper edge and reads as the opening.
  cairo_move_to(cr, W * 0.12, H * 0.35);
  cairo_line_to(cr, W * 0.78, H * 0.35);
  cairo_line_to(cr, W * 0.72, H * 0.95);
  cairo_line_to(cr, W * 0.18, H * 0.95);
  cairo_close_path(cr);
  fillo(cr, c);
  ell(cr, W * 0.45, H * 0.35, W * 0.33, H * 0.05);
  fillo(cr, darker(c, 0.8));
}

void drawOven(cairo_t* cr, double W, double H, Rgb c, bool door, bool knobs) {
  // For a door alone the case is left out, so its picture stays transparent round the door and can
  // lie over the oven.
  if (!door) {
    rrect(cr, g_line, g_line, W - 2 * g_line, H - 2 * g_line, W * 0.06);
    fillo(cr, c);
    gloss(cr, 0, 0, W, H * 0.3);
  }
  if (knobs)
    for (int k = 0; k < 3; ++k) {
      ell(cr, W * (0.3 + 0.2 * k), H * 0.1, W * 0.045, W * 0.045);
      fillo(cr, hex(0xeeeeee));
    }
  // The door's place: inside the case it starts below the knobs, at 24 % of the height; on its own
  // it takes most of its picture. Window, glint and handle are all shares of this box, so they
  // follow in either case.
  double wx = door ? W * 0.08 : W * 0.15, wy = door ? H * 0.1 : H * 0.24, ww = door ? W * 0.84 : W * 0.7, wh = door ? H * 0.72 : H * 0.62;
  rrect(cr, wx, wy, ww, wh, W * 0.05);
  fillo(cr, door ? c : darker(c, 0.6));
  rrect(cr, wx + ww * 0.1, wy + wh * 0.18, ww * 0.8, wh * 0.6, W * 0.04);
  fill(cr, hex(0x3a2c28), 0.85);
  ell(cr, wx + ww * 0.3, wy + wh * 0.3, ww * 0.15, wh * 0.06);
  fill(cr, Rgb{255, 255, 255}, 0.25);
  // Handle.
  rrect(cr, wx + ww * 0.2, wy + wh * 0.04, ww * 0.6, wh * 0.08, wh * 0.04);
  fillo(cr, hex(0xcfd8dc));
}

void drawGameMachine(cairo_t* cr, double W, double H, Rgb c) {
  poly(cr, {{W * 0.12, H * 0.04}, {W * 0.88, H * 0.04}, {W * 0.92, H * 0.97}, {W * 0.08, H * 0.97}});
  fillo(cr, c);
  rrect(cr, W * 0.18, H * 0.12, W * 0.64, H * 0.36, W * 0.05);
  fillo(cr, hex(0x263238));
  // A little game on the screen: a ball and a paddle.
  ell(cr, W * 0.45, H * 0.25, W * 0.05, W * 0.05);
  fill(cr, hex(0xffee58));
  rrect(cr, W * 0.3, H * 0.4, W * 0.2, H * 0.025, 3);
  fill(cr, hex(0x66bb6a));
  star(cr, W * 0.68, H * 0.2, W * 0.06, W * 0.03, 5);
  fill(cr, hex(0xff80ab));
  // Control desk.
  poly(cr, {{W * 0.08, H * 0.55}, {W * 0.92, H * 0.55}, {W * 0.96, H * 0.66}, {W * 0.04, H * 0.66}});
  fillo(cr, darker(c, 0.8));
  rrect(cr, W * 0.3, H * 0.74, W * 0.4, H * 0.12, W * 0.04);
  fillo(cr, darker(c, 0.7));
}

void drawJoystick(cairo_t* cr, double W, double H, bool base) {
  if (base) {
    ell(cr, W / 2, H / 2, W * 0.45, H * 0.45);
    fillo(cr, hex(0x37474f));
    return;
  }
  line(cr, W / 2, H * 0.4, W / 2, H * 0.9, hex(0x90a4ae), W * 0.16);
  ell(cr, W / 2, H * 0.3, W * 0.36, W * 0.36);
  fillo(cr, hex(0xe53935));
  gloss(cr, W * 0.15, H * 0.05, W * 0.7, H * 0.5);
}

// A water jug: the back is the glass's far side and handle, the front its near side; the
// water between them is drawn by its own picture.
void drawJug(cairo_t* cr, double W, double H, bool front) {
  Rgb glass = hex(0xb3e5fc);
  cairo_move_to(cr, W * 0.18, H * 0.1);
  cairo_line_to(cr, W * 0.72, H * 0.1);
  cairo_line_to(cr, W * 0.78, H * 0.92);
  cairo_curve_to(cr, W * 0.6, H * 0.98, W * 0.3, H * 0.98, W * 0.12, H * 0.92);
  cairo_close_path(cr);
  if (front) {
    // A quarter of full strength, so the water and the far side of the jug still show through the
    // front. The outline is drawn at full strength on the same path.
    col(cr, glass, 0.25);
    cairo_fill_preserve(cr);
    stroke(cr, hex(0x4f9ec4), g_line);
    line(cr, W * 0.26, H * 0.2, W * 0.24, H * 0.8, Rgb{255, 255, 255}, W * 0.04);
    // Spout.
    poly(cr, {{W * 0.1, H * 0.05}, {W * 0.3, H * 0.1}, {W * 0.2, H * 0.16}});
    fillo(cr, glass);
  } else {
    fillo(cr, lighter(glass, 0.5), 0.7);
    ell(cr, W * 0.84, H * 0.45, W * 0.14, H * 0.22);
    stroke(cr, hex(0x4f9ec4), W * 0.07);
  }
}

void drawWater(cairo_t* cr, double W, double H, Rgb c) {
  // The water starts at 10 % of the height and is 85 % opaque. The three white waves join end to
  // end, each starting where the last one stopped, at 0.15, 0.40 and 0.65 of the width.
  rrect(cr, g_line, H * 0.1, W - 2 * g_line, H * 0.88, std::min(W, H) * 0.15);
  col(cr, c, 0.85);
  cairo_fill(cr);
  for (int k = 0; k < 3; ++k) {
    cairo_move_to(cr, W * (0.15 + 0.25 * k), H * 0.18);
    cairo_curve_to(cr, W * (0.22 + 0.25 * k), H * 0.12, W * (0.3 + 0.25 * k), H * 0.24, W * (0.37 + 0.25 * k), H * 0.18);
    stroke(cr, Rgb{255, 255, 255}, std::max(1.5, H * 0.025), 0.7);
  }
}

// Trash a child picks up: a banana peel, a crumpled paper, a can, an apple core.
void drawTrash(cairo_t* cr, double W, double H, int k) {
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  // Numbers from 1 to 4 pick the four things in turn and 5 starts again. For a name without a
  // number k is 0, the remainder is -1, and the last case is drawn.
  switch ((k - 1) % 4) {
    case 0: {  // banana peel
      for (int s : {-1, 0, 1}) {
        cairo_save(cr);
        cairo_translate(cr, W * 0.5, H * 0.55);
        cairo_rotate(cr, s * 0.9);
        // The same leaf three times, hung from one point and turned by -0.9, 0 and 0.9 radians;
        // the round body is painted over the point where they meet.
        ell(cr, 0, -H * 0.18, W * 0.1, H * 0.26);
        fillo(cr, hex(0xffe066));
        cairo_restore(cr);
      }
      ell(cr, W * 0.5, H * 0.62, W * 0.12, H * 0.12);
      fillo(cr, hex(0xf2c94c));
      rrect(cr, W * 0.46, H * 0.7, W * 0.08, H * 0.16, 3);
      fillo(cr, hex(0x8d6e63));
      break;
    }
    case 1: {  // crumpled paper
      cairo_new_sub_path(cr);
      for (int i = 0; i < 14; ++i) {
        double a = i * 2 * kPi / 14, r = (i % 2 ? 0.3 : 0.4) * std::min(W, H);
        double x = W / 2 + std::cos(a) * r, y = H / 2 + std::sin(a) * r;
        if (i == 0) cairo_move_to(cr, x, y);
        else cairo_line_to(cr, x, y);
      }
      cairo_close_path(cr);
      fillo(cr, hex(0xf5f5f5));
      for (int i = 0; i < 4; ++i) line(cr, W * (0.35 + 0.08 * i), H * 0.35, W * (0.42 + 0.05 * i), H * 0.62, hex(0xbdbdbd), 2);
      break;
    }
    case 2: {  // a soda can lying down
      cairo_save(cr);
      cairo_translate(cr, W / 2, H / 2);
      cairo_rotate(cr, -0.5);
      rrect(cr, -W * 0.3, -H * 0.17, W * 0.6, H * 0.34, H * 0.08);
      fillo(cr, hex(0xe53935));
      rrect(cr, -W * 0.1, -H * 0.17, W * 0.2, H * 0.34, 0);
      fill(cr, Rgb{255, 255, 255});
      ell(cr, W * 0.3, 0, W * 0.05, H * 0.17);
      fillo(cr, hex(0xcfd8dc));
      cairo_restore(cr);
      break;
    }
    default: {  // apple core
      ell(cr, W * 0.5, H * 0.28, W * 0.2, H * 0.14);
      fillo(cr, hex(0xe53935));
      ell(cr, W * 0.5, H * 0.72, W * 0.2, H * 0.14);
      fillo(cr, hex(0xe53935));
      rrect(cr, W * 0.4, H * 0.3, W * 0.2, H * 0.42, W * 0.08);
      fillo(cr, hex(0xfff3c4));
      line(cr, W * 0.5, H * 0.15, W * 0.55, H * 0.04, hex(0x6d4c41), 4);
      ell(cr, W * 0.47, H * 0.5, W * 0.02, H * 0.04);
      fill(cr, hex(0x5d4037));
      break;
    }
  }
}

// Nine pieces of furniture the cat hides behind (it peeks out over their tops).
void drawFurniture(cairo_t* cr, double W, double H, int k, Rgb sofa = hex(0x7e57c2)) {
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  const double m = g_line;
  // Numbers 1 to 8 have their own case, and any other, 9 among them, gives the bookshelf. The
  // pieces share the box but not their height in it: what lies above a piece stays transparent,
  // and the cat is seen there.
  switch (k) {
    case 1: {  // sofa
      Rgb c = sofa;
      rrect(cr, W * 0.1, H * 0.36, W * 0.8, H * 0.3, W * 0.08);
      fillo(cr, c);
      rrect(cr, W * 0.06, H * 0.58, W * 0.88, H * 0.27, W * 0.06);
      fillo(cr, lighter(c, 0.15));
      for (double x : {m, W * 0.84 - m}) {
        rrect(cr, x, H * 0.5, W * 0.16, H * 0.37, W * 0.06);
        fillo(cr, c);
      }
      for (double x : {W * 0.14, W * 0.82}) {
        rrect(cr, x, H * 0.86, W * 0.04, H * 0.12, 2);
        fillo(cr, hex(0x5d4037));
      }
      break;
    }
    case 2: {  // wing armchair with a high round back
      Rgb c = hex(0xef6c00);
      // From pi to 2 pi the arc runs over the top, because y grows downwards. It ends at the
      // right, 0.8 W, from where the lines go down and back to 0.2 W, the arc's own start.
      cairo_arc(cr, W * 0.5, H * 0.32, W * 0.3, kPi, 2 * kPi);
      cairo_line_to(cr, W * 0.8, H * 0.7);
      cairo_line_to(cr, W * 0.2, H * 0.7);
      cairo_close_path(cr);
      fillo(cr, c);
      rrect(cr, W * 0.12, H * 0.55, W * 0.76, H * 0.28, W * 0.06);
      fillo(cr, lighter(c, 0.2));
      for (double x : {m, W * 0.8 - m}) {
        rrect(cr, x, H * 0.4, W * 0.2, H * 0.46, W * 0.08);
        fillo(cr, c);
      }
      for (double x : {W * 0.16, W * 0.8}) {
        rrect(cr, x, H * 0.86, W * 0.04, H * 0.12, 2);
        fillo(cr, hex(0x5d4037));
      }
      break;
    }
    case 3: {  // toy box with a ball and a teddy's ear on top
      ell(cr, W * 0.3, H * 0.3, W * 0.14, W * 0.14);
      fillo(cr, hex(0x42a5f5));
      ell(cr, W * 0.66, H * 0.3, W * 0.1, W * 0.1);
      fillo(cr, hex(0xa1887f));
      rrect(cr, W * 0.08, H * 0.38, W * 0.84, H * 0.58, W * 0.05);
      fillo(cr, hex(0xffca28));
      rrect(cr, W * 0.05, H * 0.34, W * 0.9, H * 0.12, W * 0.04);
      fillo(cr, hex(0xffa000));
      star(cr, W * 0.5, H * 0.68, W * 0.12, W * 0.055, 5);
      fillo(cr, hex(0xef5350));
      break;
    }
    case 4: {  // bed with a pillow and a blanket
      rrect(cr, m, H * 0.12, W * 0.14, H * 0.86, W * 0.04);
      fillo(cr, hex(0x8d6e63));
      rrect(cr, W * 0.08, H * 0.45, W * 0.88, H * 0.3, W * 0.04);
      fillo(cr, hex(0xf5f5f5));
      ell(cr, W * 0.26, H * 0.42, W * 0.12, H * 0.09);
      fillo(cr, hex(0xffffff));
      rrect(cr, W * 0.36, H * 0.4, W * 0.62, H * 0.38, W * 0.06);
      fillo(cr, hex(0x4db6ac));
      for (int i = 0; i < 3; ++i) {
        ell(cr, W * (0.5 + 0.15 * i), H * 0.58, W * 0.03, W * 0.03);
        fill(cr, Rgb{255, 255, 255});
      }
      rrect(cr, W * 0.1, H * 0.76, W * 0.06, H * 0.22, 2);
      fillo(cr, hex(0x6d4c41));
      rrect(cr, W * 0.88, H * 0.76, W * 0.06, H * 0.22, 2);
      fillo(cr, hex(0x6d4c41));
      break;
    }
    case 5: {  // big potted plant
      for (int i = 0; i < 7; ++i) {
        // Seven leaves spread over a fan from 1.1 pi to 1.9 pi. A leaf is drawn pointing up, so pi
        // / 2 is added to turn it to its angle: the first leans 72 degrees to the left, the fourth
        // stands upright and the last leans 72 degrees to the right.
        double a = kPi * (1.1 + 0.8 * i / 6.0);
        cairo_save(cr);
        cairo_translate(cr, W * 0.5, H * 0.62);
        cairo_rotate(cr, a + kPi / 2);
        ell(cr, 0, -H * 0.28, W * 0.1, H * 0.28);
        fillo(cr, i % 2 ? hex(0x43a047) : hex(0x66bb6a));
        cairo_restore(cr);
      }
      poly(cr, {{W * 0.28, H * 0.6}, {W * 0.72, H * 0.6}, {W * 0.64, H * 0.97}, {W * 0.36, H * 0.97}});
      fillo(cr, hex(0xd87a4a));
      break;
    }
    case 6: {  // long table with a cloth
      rrect(cr, W * 0.04, H * 0.22, W * 0.92, H * 0.14, W * 0.02);
      fillo(cr, hex(0xa1887f));
      cairo_move_to(cr, W * 0.06, H * 0.3);
      cairo_line_to(cr, W * 0.94, H * 0.3);
      cairo_line_to(cr, W * 0.9, H * 0.9);
      // The hem, from right to left so that it goes on from the cloth's right edge; even points
      // lie at 88 % of the height and odd ones at 95 %, which gives the zigzag.
      for (int i = 8; i >= 0; --i) cairo_line_to(cr, W * (0.1 + 0.1 * i), H * (i % 2 ? 0.95 : 0.88));
      cairo_close_path(cr);
      fillo(cr, hex(0xe57373));
      for (int i = 0; i < 4; ++i) {
        rrect(cr, W * (0.15 + 0.2 * i), H * 0.4, W * 0.1, H * 0.4, 2);
        fill(cr, Rgb{255, 255, 255}, 0.5);
      }
      // A vase on top.
      rrect(cr, W * 0.45, H * 0.04, W * 0.1, H * 0.2, W * 0.03);
      fillo(cr, hex(0x29b6f6));
      break;
    }
    case 7: {  // chest of drawers with a round mirror on top
      ell(cr, W * 0.5, H * 0.22, W * 0.2, H * 0.2);
      fillo(cr, hex(0xbc8a5f));
      ell(cr, W * 0.5, H * 0.22, W * 0.15, H * 0.15);
      fill(cr, hex(0xb3e5fc));
      rrect(cr, W * 0.04, H * 0.42, W * 0.92, H * 0.5, W * 0.04);
      fillo(cr, hex(0xbc8a5f));
      for (int i = 0; i < 2; ++i) {
        rrect(cr, W * 0.1, H * (0.47 + 0.22 * i), W * 0.8, H * 0.18, W * 0.03);
        fillo(cr, hex(0xd7a86e));
        ell(cr, W * 0.5, H * (0.56 + 0.22 * i), W * 0.03, W * 0.03);
        fillo(cr, hex(0xffd54f));
      }
      rrect(cr, W * 0.12, H * 0.9, W * 0.06, H * 0.08, 2);
      fillo(cr, hex(0x6d4c41));
      rrect(cr, W * 0.82, H * 0.9, W * 0.06, H * 0.08, 2);
      fillo(cr, hex(0x6d4c41));
      break;
    }
    case 8: {  // laundry basket with a sock and a shirt sticking out
      rrect(cr, W * 0.3, H * 0.12, W * 0.16, H * 0.25, W * 0.05);
      fillo(cr, hex(0xf06292));
      rrect(cr, W * 0.5, H * 0.16, W * 0.24, H * 0.2, W * 0.05);
      fillo(cr, hex(0x64b5f6));
      poly(cr, {{W * 0.1, H * 0.3}, {W * 0.9, H * 0.3}, {W * 0.8, H * 0.97}, {W * 0.2, H * 0.97}});
      fillo(cr, hex(0xd4b483));
      for (int i = 0; i < 5; ++i) line(cr, W * 0.14, H * (0.42 + 0.11 * i), W * 0.86, H * (0.42 + 0.11 * i), hex(0xa88a5c), 3);
      break;
    }
    default: {  // bookshelf
      rrect(cr, W * 0.08, H * 0.06, W * 0.84, H * 0.9, W * 0.03);
      fillo(cr, hex(0x8d6e63));
      const Rgb books[] = {hex(0xe53935), hex(0x1e88e5), hex(0xfdd835), hex(0x43a047), hex(0x8e24aa), hex(0xfb8c00)};
      for (int s = 0; s < 3; ++s) {
        double y = H * (0.1 + 0.29 * s);
        rrect(cr, W * 0.13, y, W * 0.74, H * 0.25, 2);
        fill(cr, hex(0x5d4037));
        for (int b = 0; b < 6; ++b) {
          // Odd books start 0.02 H lower and are 0.02 H shorter, so all of them stand on one line.
          // The colour index moves on by one a shelf, so the rows do not repeat each other.
          rrect(cr, W * (0.15 + 0.115 * b), y + H * 0.04 + (b % 2) * H * 0.02, W * 0.09, H * 0.2 - (b % 2) * H * 0.02, 2);
          fillo(cr, books[(b + s) % 6]);
        }
      }
      break;
    }
  }
}

// The find-the-cat help: the cat peeking over a sofa, a finger tapping it, a star for a find.
void drawHelpPopup(cairo_t* cr, double W, double H, Rgb c) {
  rrect(cr, g_line * 2, g_line * 2, W - 4 * g_line, H - 4 * g_line, W * 0.08);
  fillo(cr, c, 1, g_line * 2);
  cairo_save(cr);
  cairo_translate(cr, W * 0.22, H * 0.2);
  // The scene is built from back to front: the cat, its eyes, the sofa that hides its lower half,
  // the hand, the star. The cat's box starts at (0.22 W, 0.2 H), and the eye position is given
  // within that box.
  drawSittingPet(cr, furOf(false), W * 0.4, H * 0.5, W * 0.2, H * 0.13, W * 0.16);
  cairo_restore(cr);
  // The eyes of the peeking cat (the whites live in other pictures on the real figure).
  for (int s : {-1, 1}) {
    // The openings of the head are holes, so eyes are painted into them. Their place is the box's
    // corner plus the eye position inside it: 0.22 W + 0.2 W = 0.42 W and 0.2 H + 0.13 H = 0.33 H.
    // If the cat is moved, these must follow.
    ell(cr, W * 0.42 + s * W * 0.045, H * 0.33, W * 0.03, W * 0.03);
    fill(cr, hex(0x1c1410));
  }
  cairo_save(cr);
  cairo_translate(cr, W * 0.1, H * 0.45);
  drawFurniture(cr, W * 0.64, H * 0.4, 1);
  cairo_restore(cr);
  cairo_save(cr);
  cairo_translate(cr, W * 0.55, H * 0.3);
  drawPointingHand(cr, W * 0.22, H * 0.28);
  cairo_restore(cr);
  star(cr, W * 0.8, H * 0.2, W * 0.08, W * 0.035, 5);
  fillo(cr, hex(0xffd54f));
}

// A round button with a white cross: closes what it sits on.
void drawCloseButton(cairo_t* cr, double W, double H, Rgb c) {
  double r = std::min(W, H) / 2 - g_line;
  ell(cr, W / 2, H / 2, r, r);
  fillo(cr, c);
  gloss(cr, W * 0.1, H * 0.05, W * 0.8, H * 0.5);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  double d = r * 0.45;
  line(cr, W / 2 - d, H / 2 - d, W / 2 + d, H / 2 + d, Rgb{255, 255, 255}, r * 0.24);
  line(cr, W / 2 + d, H / 2 - d, W / 2 - d, H / 2 + d, Rgb{255, 255, 255}, r * 0.24);
}

void drawPaw(cairo_t* cr, double cx, double cy, double s, Rgb c) {
  ell(cr, cx, cy + s * 0.25, s * 0.42, s * 0.34);
  fill(cr, c);
  for (int k = 0; k < 4; ++k) {
    // Four toes on an arc over the pad, from 1.18 pi to 1.81 pi, nearly even about straight up at
    // 1.5 pi. The arc is flatter than it is wide, 0.5 s against 0.58 s, and s is the size of the
    // whole paw.
    double a = kPi * (1.18 + 0.21 * k);
    ell(cr, cx + std::cos(a) * s * 0.58, cy + std::sin(a) * s * 0.5, s * 0.15, s * 0.19);
    fill(cr, c);
  }
}

// The game's name, lettered on a rounded board with a paw beside it.
void drawGameTitle(cairo_t* cr, double W, double H) {
  rrect(cr, g_line * 2, g_line * 2, W - 4 * g_line, H - 4 * g_line, H * 0.3);
  fillo(cr, hex(0xfff3d6), 1, g_line * 2);
  drawPaw(cr, W * 0.12, H * 0.48, H * 0.42, hex(0xf5a547));
  title(cr, "Pawfolio", W * 0.57, H * 0.5, W * 0.68, H * 0.58, hex(0xff7a45), hex(0x5a2d82));
}

// ---------------------------------------------------------------- clothes, makeup, toppings

const Rgb kPalette[8] = {hex(0xef5350), hex(0x42a5f5), hex(0xffca28), hex(0x66bb6a),
                         hex(0xab47bc), hex(0xff7043), hex(0x26c6da), hex(0xec407a)};

// Dress-up category 1: what the pet wears on its body, eight different garments.
void drawGarment(cairo_t* cr, double x, double y, double w, double h, int item) {
  // Items count from 1: item 1 takes the first colour and item 9 begins again. All points are
  // shares of the box x, y, w, h, so one drawing serves the small picture on the button and the
  // large one on the pet.
  Rgb c = kPalette[(item - 1) % 8];
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  switch ((item - 1) % 8) {
    case 0:  // dress with a flared skirt
      poly(cr, {{x + w * 0.38, y}, {x + w * 0.62, y}, {x + w * 0.66, y + h * 0.4}, {x + w, y + h}, {x, y + h}, {x + w * 0.34, y + h * 0.4}});
      fillo(cr, c);
      for (int k = 0; k < 4; ++k) {
        ell(cr, x + w * (0.2 + 0.2 * k), y + h * 0.8, w * 0.04, w * 0.04);
        fill(cr, Rgb{255, 255, 255});
      }
      break;
    case 1:  // t-shirt
      poly(cr, {{x + w * 0.3, y}, {x + w * 0.7, y}, {x + w, y + h * 0.3}, {x + w * 0.85, y + h * 0.48}, {x + w * 0.76, y + h * 0.4}, {x + w * 0.76, y + h},
                {x + w * 0.24, y + h}, {x + w * 0.24, y + h * 0.4}, {x + w * 0.15, y + h * 0.48}, {x, y + h * 0.3}});
      fillo(cr, c);
      star(cr, x + w * 0.5, y + h * 0.55, w * 0.14, w * 0.06, 5);
      fill(cr, Rgb{255, 255, 255});
      break;
    case 2:  // striped sweater with long sleeves
      cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
      // Long sleeves hanging down the sides.
      for (double sx : {0.18, 0.82}) {
        rrect(cr, x + w * sx - w * 0.08, y + h * 0.06, w * 0.16, h * 0.92, w * 0.06);
        fillo(cr, c);
      }
      rrect(cr, x + w * 0.28, y, w * 0.44, h, w * 0.08);
      fillo(cr, c);
      for (int k = 1; k < 4; ++k) {
        // Three stripes on the trunk only, a little over a fifth of the height apart. They cover
        // the outline's inner half at the sides, having no edge of their own.
        rrect(cr, x + w * 0.28, y + h * k * 0.22, w * 0.44, h * 0.08, 0);
        fill(cr, Rgb{255, 255, 255}, 0.85);
      }
      break;
    case 3:  // overalls
      rrect(cr, x + w * 0.2, y + h * 0.35, w * 0.6, h * 0.65, w * 0.08);
      fillo(cr, hex(0x3f6fb5));
      rrect(cr, x + w * 0.3, y + h * 0.15, w * 0.4, h * 0.3, 4);
      fillo(cr, hex(0x3f6fb5));
      line(cr, x + w * 0.32, y + h * 0.15, x + w * 0.22, y, hex(0x3f6fb5), w * 0.07);
      line(cr, x + w * 0.68, y + h * 0.15, x + w * 0.78, y, hex(0x3f6fb5), w * 0.07);
      rrect(cr, x + w * 0.4, y + h * 0.5, w * 0.2, h * 0.18, 3);
      fillo(cr, c);
      break;
    case 4:  // tutu with a top
      rrect(cr, x + w * 0.3, y, w * 0.4, h * 0.5, w * 0.1);
      fillo(cr, c);
      for (int k = 0; k < 7; ++k) {
        // Seven overlapping ovals, from 0.12 to 0.88 of the width. Each one is outlined as it is
        // drawn, so the overlaps show as the folds of the skirt.
        ell(cr, x + w * (0.12 + 0.127 * k), y + h * 0.7, w * 0.1, h * 0.22);
        fillo(cr, lighter(c, 0.45));
      }
      break;
    case 5:  // waistcoat with a V neck and buttons
      poly(cr, {{x + w * 0.28, y}, {x + w * 0.5, y + h * 0.45}, {x + w * 0.72, y}, {x + w * 0.72, y + h * 0.9}, {x + w * 0.5, y + h},
                {x + w * 0.28, y + h * 0.9}});
      fillo(cr, hex(0x6d4c41));
      for (int k = 0; k < 3; ++k) {
        ell(cr, x + w * 0.5, y + h * (0.58 + 0.13 * k), w * 0.03, w * 0.03);
        fill(cr, hex(0xffd54f));
      }
      break;
    case 6:  // hoodie with its hood up behind and a pocket
      ell(cr, x + w * 0.5, y + h * 0.2, w * 0.22, h * 0.2);
      fillo(cr, darker(c, 0.85));
      rrect(cr, x + w * 0.18, y + h * 0.3, w * 0.64, h * 0.7, w * 0.15);
      fillo(cr, c);
      rrect(cr, x + w * 0.3, y + h * 0.6, w * 0.4, h * 0.22, w * 0.05);
      fillo(cr, darker(c, 0.85));
      line(cr, x + w * 0.45, y + h * 0.15, x + w * 0.43, y + h * 0.4, Rgb{255, 255, 255}, 3);
      line(cr, x + w * 0.55, y + h * 0.15, x + w * 0.57, y + h * 0.4, Rgb{255, 255, 255}, 3);
      break;
    default:  // superhero cape
      poly(cr, {{x + w * 0.3, y}, {x + w * 0.7, y}, {x + w, y + h}, {x + w * 0.5, y + h * 0.88}, {x, y + h}});
      fillo(cr, c);
      star(cr, x + w * 0.5, y + h * 0.45, w * 0.15, w * 0.07, 5);
      fillo(cr, hex(0xffd54f));
      break;
  }
}

// Category 2: round the neck.
void drawNeckwear(cairo_t* cr, double x, double y, double w, double h, int item) {
  // The offset differs with the category, so one item number does not give a whole outfit in one
  // colour: item 1 takes palette entry 0 as a garment, 3 here, 5 as a shoe, 2 as a hat and 6 as
  // glasses.
  Rgb c = kPalette[(item + 2) % 8];
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  switch ((item - 1) % 8) {
    case 0:  // bow tie
      poly(cr, {{x + w * 0.5, y + h * 0.5}, {x + w * 0.1, y + h * 0.1}, {x + w * 0.1, y + h * 0.9}});
      fillo(cr, c);
      poly(cr, {{x + w * 0.5, y + h * 0.5}, {x + w * 0.9, y + h * 0.1}, {x + w * 0.9, y + h * 0.9}});
      fillo(cr, c);
      ell(cr, x + w * 0.5, y + h * 0.5, w * 0.08, h * 0.2);
      fillo(cr, darker(c, 0.8));
      break;
    case 1:  // pearl necklace
      for (int k = 0; k < 9; ++k) {
        // Nine pearls on a hanging curve. The angle goes from 0.1 pi to 0.9 pi, minus the cosine
        // runs from left to right, and the sine adds depth, so the fifth pearl, at 0.5 pi, hangs
        // lowest in the middle.
        double a = kPi * (0.1 + 0.8 * k / 8.0);
        ell(cr, x + w * 0.5 - std::cos(a) * w * 0.42, y + h * 0.15 + std::sin(a) * h * 0.6, h * 0.12, h * 0.12);
        fillo(cr, hex(0xfafafa));
      }
      break;
    case 2:  // bell collar
      rrect(cr, x + w * 0.05, y + h * 0.2, w * 0.9, h * 0.3, h * 0.15);
      fillo(cr, c);
      ell(cr, x + w * 0.5, y + h * 0.65, h * 0.22, h * 0.22);
      fillo(cr, hex(0xffd54f));
      break;
    case 3:  // scarf
      rrect(cr, x + w * 0.05, y + h * 0.1, w * 0.9, h * 0.35, h * 0.17);
      fillo(cr, c);
      rrect(cr, x + w * 0.6, y + h * 0.3, w * 0.16, h * 0.65, 4);
      fillo(cr, c);
      for (int k = 0; k < 3; ++k) line(cr, x + w * (0.2 + 0.25 * k), y + h * 0.12, x + w * (0.2 + 0.25 * k), y + h * 0.43, Rgb{255, 255, 255}, 3);
      break;
    case 4:  // necktie
      rrect(cr, x + w * 0.1, y + h * 0.1, w * 0.8, h * 0.18, h * 0.09);
      fillo(cr, Rgb{255, 255, 255});
      poly(cr, {{x + w * 0.44, y + h * 0.25}, {x + w * 0.56, y + h * 0.25}, {x + w * 0.62, y + h * 0.85}, {x + w * 0.5, y + h}, {x + w * 0.38, y + h * 0.85}});
      fillo(cr, c);
      break;
    case 5:  // flower garland
      for (int k = 0; k < 6; ++k) {
        double a = kPi * (0.1 + 0.8 * k / 5.0);
        // The flower is left as a path and filled without an edge, because outlining it would draw
        // the rings of all five petals through its middle.
        flower(cr, x + w * 0.5 - std::cos(a) * w * 0.4, y + h * 0.2 + std::sin(a) * h * 0.5, h * 0.22, 5);
        fill(cr, kPalette[k % 8]);
      }
      break;
    case 6:  // bandana
      poly(cr, {{x + w * 0.05, y + h * 0.1}, {x + w * 0.95, y + h * 0.1}, {x + w * 0.5, y + h * 0.95}});
      fillo(cr, c);
      for (int k = 0; k < 4; ++k) {
        ell(cr, x + w * (0.3 + 0.13 * k), y + h * (0.3 + (k % 2) * 0.15), h * 0.05, h * 0.05);
        fill(cr, Rgb{255, 255, 255});
      }
      break;
    default:  // medal on a ribbon
      poly(cr, {{x + w * 0.1, y}, {x + w * 0.3, y}, {x + w * 0.52, y + h * 0.55}, {x + w * 0.48, y + h * 0.6}});
      fill(cr, hex(0x1e88e5));
      poly(cr, {{x + w * 0.9, y}, {x + w * 0.7, y}, {x + w * 0.48, y + h * 0.55}, {x + w * 0.52, y + h * 0.6}});
      fill(cr, hex(0xe53935));
      ell(cr, x + w * 0.5, y + h * 0.7, h * 0.25, h * 0.25);
      fillo(cr, hex(0xffc107));
      star(cr, x + w * 0.5, y + h * 0.7, h * 0.15, h * 0.07, 5);
      fill(cr, hex(0xfff59d));
      break;
  }
}

void drawShoe(cairo_t* cr, double x, double y, double w, double h, int item) {
  Rgb c = kPalette[(item + 4) % 8];
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  // The shoes are seen from the side with the toe to the right. Where one is built from a shaft
  // and a foot, the foot is drawn second and covers the lower end of the shaft.
  switch ((item - 1) % 8) {
    case 0:  // sneaker
      cairo_move_to(cr, x + w * 0.1, y + h * 0.2);
      cairo_line_to(cr, x + w * 0.5, y + h * 0.2);
      cairo_curve_to(cr, x + w * 0.7, y + h * 0.45, x + w, y + h * 0.45, x + w, y + h * 0.8);
      cairo_line_to(cr, x + w * 0.05, y + h * 0.8);
      cairo_close_path(cr);
      fillo(cr, c);
      rrect(cr, x + w * 0.03, y + h * 0.75, w * 0.97, h * 0.2, h * 0.08);
      fillo(cr, Rgb{255, 255, 255});
      for (int k = 0; k < 3; ++k) line(cr, x + w * (0.3 + 0.08 * k), y + h * 0.3, x + w * (0.36 + 0.08 * k), y + h * 0.5, Rgb{255, 255, 255}, 2);
      break;
    case 1:  // boot
      rrect(cr, x + w * 0.15, y, w * 0.35, h * 0.8, w * 0.06);
      fillo(cr, c);
      rrect(cr, x + w * 0.15, y + h * 0.5, w * 0.8, h * 0.4, h * 0.18);
      fillo(cr, c);
      rrect(cr, x + w * 0.1, y + h * 0.85, w * 0.88, h * 0.12, 3);
      fill(cr, darker(c, 0.5));
      break;
    case 2:  // sandal
      rrect(cr, x + w * 0.05, y + h * 0.7, w * 0.9, h * 0.2, h * 0.1);
      fillo(cr, hex(0xd7a86e));
      for (int k = 0; k < 2; ++k) {
        // Nothing is on the path here, so the arc starts without a line leading to it; it stays
        // open and is stroked as a strap whose feet end in the sole.
        cairo_arc(cr, x + w * (0.35 + 0.3 * k), y + h * 0.72, w * 0.14, kPi, 2 * kPi);
        stroke(cr, c, h * 0.12);
      }
      break;
    case 3:  // ballet slipper with ribbons tied up the leg
      line(cr, x + w * 0.35, y + h * 0.5, x + w * 0.6, y, lighter(c, 0.2), h * 0.08);
      line(cr, x + w * 0.65, y + h * 0.5, x + w * 0.4, y, lighter(c, 0.2), h * 0.08);
      ell(cr, x + w * 0.5, y + h * 0.72, w * 0.46, h * 0.24);
      fillo(cr, lighter(c, 0.35));
      poly(cr, {{x + w * 0.5, y + h * 0.4}, {x + w * 0.35, y + h * 0.25}, {x + w * 0.35, y + h * 0.55}});
      fill(cr, c);
      poly(cr, {{x + w * 0.5, y + h * 0.4}, {x + w * 0.65, y + h * 0.25}, {x + w * 0.65, y + h * 0.55}});
      fill(cr, c);
      break;
    case 4:  // rain boot with dots
      rrect(cr, x + w * 0.2, y, w * 0.4, h * 0.85, w * 0.1);
      fillo(cr, hex(0xfdd835));
      rrect(cr, x + w * 0.2, y + h * 0.55, w * 0.75, h * 0.38, h * 0.18);
      fillo(cr, hex(0xfdd835));
      for (int k = 0; k < 3; ++k) {
        ell(cr, x + w * (0.33 + 0.15 * k), y + h * (0.3 + 0.2 * (k % 2)), h * 0.07, h * 0.07);
        fill(cr, c);
      }
      break;
    case 5:  // slipper with a bunny face
      ell(cr, x + w * 0.5, y + h * 0.6, w * 0.46, h * 0.34);
      fillo(cr, hex(0xf8bbd0));
      for (int s : {-1, 1}) {
        ell(cr, x + w * (0.5 + s * 0.1), y + h * 0.2, w * 0.06, h * 0.22);
        fillo(cr, hex(0xf8bbd0));
      }
      ell(cr, x + w * 0.42, y + h * 0.55, h * 0.05, h * 0.05);
      fill(cr, hex(0x3a2416));
      ell(cr, x + w * 0.58, y + h * 0.55, h * 0.05, h * 0.05);
      fill(cr, hex(0x3a2416));
      break;
    case 6:  // roller skate
      rrect(cr, x + w * 0.2, y, w * 0.4, h * 0.6, w * 0.08);
      fillo(cr, c);
      rrect(cr, x + w * 0.15, y + h * 0.35, w * 0.8, h * 0.3, h * 0.14);
      fillo(cr, c);
      for (double wx : {0.28, 0.5, 0.75}) {
        ell(cr, x + w * wx, y + h * 0.82, h * 0.14, h * 0.14);
        fillo(cr, hex(0xffee58));
      }
      break;
    default:  // party shoe with a heel
      cairo_move_to(cr, x + w * 0.05, y + h * 0.3);
      cairo_curve_to(cr, x + w * 0.4, y + h * 0.3, x + w * 0.6, y + h * 0.7, x + w, y + h * 0.7);
      cairo_line_to(cr, x + w, y + h * 0.85);
      cairo_line_to(cr, x + w * 0.2, y + h * 0.85);
      cairo_line_to(cr, x + w * 0.15, y + h);
      cairo_line_to(cr, x + w * 0.05, y + h);
      cairo_close_path(cr);
      fillo(cr, c);
      star(cr, x + w * 0.4, y + h * 0.5, h * 0.12, h * 0.05, 4);
      fill(cr, Rgb{255, 255, 255});
      break;
  }
}

void drawHat(cairo_t* cr, double x, double y, double w, double h, int item) {
  Rgb c = kPalette[(item + 1) % 8];
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  switch ((item - 1) % 8) {
    case 0:  // top hat
      rrect(cr, x + w * 0.25, y, w * 0.5, h * 0.82, w * 0.04);
      fillo(cr, hex(0x37474f));
      rrect(cr, x + w * 0.25, y + h * 0.55, w * 0.5, h * 0.12, 0);
      fill(cr, c);
      rrect(cr, x + w * 0.05, y + h * 0.8, w * 0.9, h * 0.14, h * 0.07);
      fillo(cr, hex(0x37474f));
      break;
    case 1:  // crown
      poly(cr, {{x + w * 0.1, y + h * 0.95}, {x + w * 0.1, y + h * 0.2}, {x + w * 0.3, y + h * 0.55}, {x + w * 0.5, y + h * 0.05}, {x + w * 0.7, y + h * 0.55},
                {x + w * 0.9, y + h * 0.2}, {x + w * 0.9, y + h * 0.95}});
      fillo(cr, hex(0xffca28));
      for (int k = 0; k < 3; ++k) {
        ell(cr, x + w * (0.3 + 0.2 * k), y + h * 0.78, h * 0.07, h * 0.07);
        // The jewels take palette entries 0, 3 and 6, three clearly different colours beside each
        // other.
        fill(cr, kPalette[k * 3 % 8]);
      }
      break;
    case 2:  // cap with a visor
      // The upper half of a circle, closed along its flat side. The circle's centre is at 85 % of
      // the height, so the dome rises from there, and its reach depends on the width.
      cairo_arc(cr, x + w * 0.45, y + h * 0.85, w * 0.35, kPi, 2 * kPi);
      cairo_close_path(cr);
      fillo(cr, c);
      rrect(cr, x + w * 0.6, y + h * 0.75, w * 0.38, h * 0.15, h * 0.07);
      fillo(cr, darker(c, 0.8));
      ell(cr, x + w * 0.45, y + h * 0.5, w * 0.05, w * 0.05);
      fill(cr, Rgb{255, 255, 255});
      break;
    case 3:  // party hat
      poly(cr, {{x + w * 0.5, y + h * 0.08}, {x + w * 0.8, y + h * 0.95}, {x + w * 0.2, y + h * 0.95}});
      fillo(cr, c);
      for (int k = 0; k < 3; ++k) {
        ell(cr, x + w * (0.42 + 0.08 * k), y + h * (0.45 + 0.15 * k), h * 0.05, h * 0.05);
        fill(cr, Rgb{255, 255, 255});
      }
      ell(cr, x + w * 0.5, y + h * 0.08, h * 0.08, h * 0.08);
      fillo(cr, hex(0xffeb3b));
      break;
    case 4:  // beanie with a pompom
      cairo_arc(cr, x + w * 0.5, y + h * 0.85, w * 0.36, kPi, 2 * kPi);
      cairo_close_path(cr);
      fillo(cr, c);
      rrect(cr, x + w * 0.12, y + h * 0.75, w * 0.76, h * 0.18, h * 0.06);
      fillo(cr, lighter(c, 0.4));
      ell(cr, x + w * 0.5, y + h * 0.18, h * 0.13, h * 0.13);
      fillo(cr, Rgb{255, 255, 255});
      break;
    case 5:  // sun hat with a flower
      ell(cr, x + w * 0.5, y + h * 0.8, w * 0.48, h * 0.15);
      fillo(cr, hex(0xf3d58a));
      cairo_arc(cr, x + w * 0.5, y + h * 0.75, w * 0.24, kPi, 2 * kPi);
      cairo_close_path(cr);
      fillo(cr, hex(0xf3d58a));
      flower(cr, x + w * 0.66, y + h * 0.6, h * 0.16, 5);
      fill(cr, c);
      break;
    case 6:  // witch hat with a star
      poly(cr, {{x + w * 0.62, y + h * 0.02}, {x + w * 0.75, y + h * 0.85}, {x + w * 0.25, y + h * 0.85}});
      fillo(cr, hex(0x7e57c2));
      ell(cr, x + w * 0.5, y + h * 0.86, w * 0.46, h * 0.1);
      fillo(cr, hex(0x7e57c2));
      star(cr, x + w * 0.52, y + h * 0.55, h * 0.12, h * 0.05, 5);
      fill(cr, hex(0xffeb3b));
      break;
    default:  // big bow
      for (int s : {-1, 1}) {
        poly(cr, {{x + w * 0.5, y + h * 0.55}, {x + w * (0.5 + s * 0.42), y + h * 0.2}, {x + w * (0.5 + s * 0.42), y + h * 0.9}});
        fillo(cr, hex(0xec407a));
      }
      ell(cr, x + w * 0.5, y + h * 0.55, h * 0.13, h * 0.16);
      fillo(cr, hex(0xd81b60));
      break;
  }
}

void drawGlasses(cairo_t* cr, double x, double y, double w, double h, int item, double shift = 0) {
  Rgb c = kPalette[(item + 5) % 8];
  // Each lens lies gap from the middle. r is limited by the height and by 0.2 w, so even the wider
  // lens shapes stay clear of each other. shift moves lenses and bridge, while the side arms still
  // end at the box's edges.
  double cx = x + w / 2 + shift, gap = w * 0.25, r = std::min(h * 0.42, w * 0.2);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  // Only builds the outline of one lens. The caller fills it and strokes the same path as the
  // frame, so a new shape needs nothing but a path here.
  auto lens = [&](double lx, double ly) {
    switch ((item - 1) % 8) {
      case 0: ell(cr, lx, ly, r, r); break;
      case 1: rrect(cr, lx - r * 0.75, ly - r * 1.1, r * 1.5, r * 2.2, r * 0.3); break;
      case 2: heart(cr, lx, ly, r * 0.9); break;
      case 3: star(cr, lx, ly, r * 1.1, r * 0.55, 5); break;
      case 4: poly(cr, {{lx - r * 1.1, ly - r * 0.7}, {lx + r * 1.1, ly - r * 0.7}, {lx + r * 0.8, ly + r * 0.7}, {lx - r * 0.8, ly + r * 0.7}}); break;
      case 5: flower(cr, lx, ly, r * 0.8, 6); break;
      case 6: ell(cr, lx, ly, r * 1.15, r * 0.75); break;
      default: poly(cr, {{lx, ly - r * 1.2}, {lx + r * 1.3, ly}, {lx, ly + r * 1.2}, {lx - r * 1.3, ly}}); break;
    }
  };
  bool dark = item == 2 || item == 4 || item == 7;
  for (int s : {-1, 1}) {
    lens(cx + s * gap, y + h / 2);
    // Items 2, 4 and 7 get dark glass at 75 %; the others a pale one at 45 %, through which the
    // eyes stay visible.
    col(cr, dark ? hex(0x263238) : hex(0xe1f5fe), dark ? 0.75 : 0.45);
    cairo_fill_preserve(cr);
    stroke(cr, c, std::max(3.0, h * 0.1));
  }
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_move_to(cr, cx - gap * 0.45, y + h * 0.42);
  cairo_curve_to(cr, cx - gap * 0.2, y + h * 0.3, cx + gap * 0.2, y + h * 0.3, cx + gap * 0.45, y + h * 0.42);
  stroke(cr, c, std::max(3.0, h * 0.09));
  line(cr, cx - gap - r, y + h * 0.4, x + 2, y + h * 0.32, c, std::max(3.0, h * 0.08));
  line(cr, cx + gap + r, y + h * 0.4, x + w - 2, y + h * 0.32, c, std::max(3.0, h * 0.08));
}

// Categories 3 and 33 are both shoes, with the same drawing, and whatever is not listed is drawn
// as glasses, 5 among them. glassesShift has no effect on the other kinds.
void drawDressItem(cairo_t* cr, int category, int item, double x, double y, double w, double h, double glassesShift = 0) {
  switch (category) {
    case 1: drawGarment(cr, x, y, w, h, item); break;
    case 2: drawNeckwear(cr, x, y, w, h, item); break;
    case 3: drawShoe(cr, x, y, w, h, item); break;
    case 33: drawShoe(cr, x, y, w, h, item); break;
    case 4: drawHat(cr, x, y, w, h, item); break;
    default: drawGlasses(cr, x, y, w, h, item, glassesShift); break;
  }
}

// Makeup: 1 eye colour (worn over the eye whites), 2 a sticker on the brow, 3 eye shadow with
// lashes, 4 brows, 5 a cheek mark. Colour variants share a drawing; the stickers and cheek
// marks are different things.
void drawMakeupItem(cairo_t* cr, int category, int item, double x, double y, double w, double h, bool worn, double eyeDx) {
  // A step of 3 through 8 colours meets each of them once before it repeats: in category 1 the
  // items 1 to 8 take entries 4, 7, 2, 5, 0, 3, 6 and 1. The category is added so that
  // neighbouring rows begin differently.
  Rgb c = kPalette[(item * 3 + category) % 8];
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  const double cx = x + w / 2, cy = y + h / 2;
  switch (category) {
    case 1: {  // coloured eyes
      // Worn, the distance between the eyes comes from the face; on a button it is a share of the
      // tile. The whites are drawn for the button only, as the face brings its own.
      double dx = worn ? eyeDx : w * 0.26, r = std::min(h * 0.32, w * 0.14);
      for (int s : {-1, 1}) {
        if (!worn) {
          ell(cr, cx + s * dx, cy, r * 1.7, r * 1.3);
          fillo(cr, Rgb{255, 255, 255});
        }
        ell(cr, cx + s * dx, cy, r, r);
        fillo(cr, c);
        ell(cr, cx + s * dx, cy, r * 0.45, r * 0.6);
        fill(cr, hex(0x1c1410));
        ell(cr, cx + s * dx - r * 0.35, cy - r * 0.35, r * 0.22, r * 0.22);
        fill(cr, Rgb{255, 255, 255});
      }
      break;
    }
    case 2: {  // brow sticker: a different little thing each
      double r = std::min(w, h) * 0.36;
      switch ((item - 1) % 8) {
        case 0: star(cr, cx, cy, r, r * 0.45, 5); break;
        case 1: heart(cr, cx, cy, r * 0.85); break;
        case 2: flower(cr, cx, cy, r, 5); break;
        case 3: poly(cr, {{cx, cy - r}, {cx + r * 0.7, cy}, {cx, cy + r}, {cx - r * 0.7, cy}}); break;
        case 4:
          // A crescent: the outer arc goes the long way round, from 0.3 pi to 1.7 pi, and a
          // smaller circle, moved to the right by 0.45 r, is followed backwards to cut the inner
          // side. The mouth of the crescent opens to the right.
          cairo_new_sub_path(cr);
          cairo_arc(cr, cx, cy, r, kPi * 0.3, kPi * 1.7);
          cairo_arc_negative(cr, cx + r * 0.45, cy, r * 0.8, kPi * 1.55, kPi * 0.45);
          cairo_close_path(cr);
          break;
        case 5: ell(cr, cx, cy, r * 0.75, r * 0.75); break;
        case 6:
          for (int s : {-1, 1}) ell(cr, cx + s * r * 0.5, cy, r * 0.55, r * 0.75);
          break;
        default: poly(cr, {{cx - r, cy + r * 0.6}, {cx - r, cy - r * 0.5}, {cx - r * 0.5, cy}, {cx, cy - r * 0.8}, {cx + r * 0.5, cy}, {cx + r, cy - r * 0.5}, {cx + r, cy + r * 0.6}}); break;
      }
      // The cases above only build a path, and all are painted here with the same edge and glint.
      // A new sticker must therefore leave its path unpainted.
      fillo(cr, c);
      ell(cr, cx - r * 0.2, cy - r * 0.25, r * 0.15, r * 0.1);
      fill(cr, Rgb{255, 255, 255}, 0.7);
      break;
    }
    case 3: {  // eye shadow above each eye, with lashes
      double dx = worn ? eyeDx : w * 0.26, rx = worn ? w * 0.17 : w * 0.2, ry = h * 0.4;
      for (int s : {-1, 1}) {
        // The shadow is the upper half of an ellipse whose flat side lies near the picture's lower
        // edge, just over the eye. Worn, it sits lower still, at 85 % of the height.
        double ex = cx + s * dx, ey = y + h * (worn ? 0.85 : 0.8);
        cairo_new_sub_path(cr);
        cairo_save(cr);
        cairo_translate(cr, ex, ey);
        cairo_scale(cr, rx, ry);
        cairo_arc(cr, 0, 0, 1, kPi, 2 * kPi);
        cairo_restore(cr);
        cairo_close_path(cr);
        col(cr, c, 0.8);
        cairo_fill(cr);
        for (int k = 0; k < 4; ++k) {
          double a = kPi * (1.15 + 0.23 * k);
          line(cr, ex + std::cos(a) * rx, ey + std::sin(a) * ry, ex + std::cos(a) * rx * 1.2, ey + std::sin(a) * ry * 1.25, hex(0x2a1a10), std::max(2.0, h * 0.05));
        }
      }
      break;
    }
    case 4: {  // brows: thin, thick, arched, straight... in one colour family
      double dx = worn ? eyeDx : w * 0.26, bw = w * (worn ? 0.12 : 0.18);
      // Thickness repeats every four items, and the arch rises after every two, so eight items
      // differ: item 1 has 0.10 h and 0.05 h, item 2 has 0.14 h and 0.05 h, item 3 has 0.18 h and
      // 0.15 h, item 5 has 0.10 h and 0.25 h.
      double thick = h * (0.1 + 0.04 * ((item - 1) % 4)), arch = h * (0.05 + 0.1 * ((item - 1) / 2 % 4));
      Rgb ink = mix(hex(0x3e2723), c, 0.35);
      for (int s : {-1, 1}) {
        double ex = cx + s * dx;
        cairo_move_to(cr, ex - bw, cy + h * 0.1);
        cairo_curve_to(cr, ex - bw * 0.4, cy - arch, ex + bw * 0.4, cy - arch, ex + bw, cy + h * (item % 2 ? 0.05 : 0.2));
        stroke(cr, ink, thick);
      }
      break;
    }
    default: {  // cheek: blush, a heart, a star, freckles...
      double r = std::min(w, h) * 0.34;
      // Unlike the brow stickers, these paint themselves, because blush, freckles and beads need
      // their own colours or strength. Blush has no outline and 55 % strength, so that the fur
      // shows through.
      switch ((item - 1) % 8) {
        case 0: ell(cr, cx, cy, r * 1.2, r * 0.8); col(cr, c, 0.55); cairo_fill(cr); break;
        case 1: heart(cr, cx, cy, r * 0.8); fillo(cr, c); break;
        case 2: star(cr, cx, cy, r, r * 0.45, 5); fillo(cr, c); break;
        case 3:
          for (int k = 0; k < 5; ++k) {
            // Steps of 1.3 radians round an ellipse place the five dots unevenly enough to look
            // scattered, and they are the same in each run.
            ell(cr, cx + std::cos(k * 1.3) * r * 0.7, cy + std::sin(k * 1.3) * r * 0.5, r * 0.1, r * 0.1);
            fill(cr, hex(0x8d5a3b));
          }
          break;
        case 4: flower(cr, cx, cy, r, 5); fillo(cr, c); break;
        case 5:
          cairo_new_sub_path(cr);
          cairo_arc(cr, cx, cy, r, kPi * 0.3, kPi * 1.7);
          cairo_arc_negative(cr, cx + r * 0.45, cy, r * 0.8, kPi * 1.55, kPi * 0.45);
          cairo_close_path(cr);
          fillo(cr, c);
          break;
        case 6:
          for (int k = 0; k < 3; ++k) {
            ell(cr, cx + (k - 1) * r * 0.75, cy, r * 0.3, r * 0.3);
            fillo(cr, kPalette[(k + item) % 8]);
          }
          break;
        default:
          for (int s : {-1, 1}) {
            poly(cr, {{cx, cy}, {cx + s * r, cy - r * 0.6}, {cx + s * r, cy + r * 0.6}});
            fillo(cr, c);
          }
          break;
      }
      break;
    }
  }
}

// The makeup category icons: an eye, a star sticker, a shadow palette, a brow pencil, a blush pot.
void drawMakeupIcon(cairo_t* cr, int k, double W, double H) {
  double cx = W / 2, cy = H / 2, r = std::min(W, H) * 0.32;
  switch (k) {
    case 1:
      ell(cr, cx, cy, r * 1.2, r * 0.7);
      fillo(cr, Rgb{255, 255, 255});
      ell(cr, cx, cy, r * 0.5, r * 0.5);
      fill(cr, hex(0x42a5f5));
      ell(cr, cx, cy, r * 0.22, r * 0.3);
      fill(cr, hex(0x1c1410));
      break;
    case 2:
      star(cr, cx, cy, r * 1.1, r * 0.5, 5);
      fillo(cr, hex(0xffca28));
      break;
    case 3:
      rrect(cr, cx - r * 1.1, cy - r * 0.8, r * 2.2, r * 1.6, r * 0.3);
      fillo(cr, hex(0x424242));
      for (int i = 0; i < 4; ++i) {
        // i % 2 picks the column and i / 2 the row, which gives two by two pans; the colours are
        // the palette's odd entries 1, 3, 5 and 7.
        ell(cr, cx + (i % 2 ? 0.5 : -0.5) * r, cy + (i / 2 ? 0.38 : -0.38) * r, r * 0.32, r * 0.28);
        fill(cr, kPalette[(i * 2 + 1) % 8]);
      }
      break;
    case 4:
      cairo_save(cr);
      cairo_translate(cr, cx, cy);
      cairo_rotate(cr, -0.8);
      rrect(cr, -r * 1.2, -r * 0.18, r * 2.0, r * 0.36, 3);
      fillo(cr, hex(0x8d6e63));
      poly(cr, {{r * 0.8, -r * 0.18}, {r * 1.25, 0}, {r * 0.8, r * 0.18}});
      fillo(cr, hex(0x3e2723));
      cairo_restore(cr);
      cairo_move_to(cr, cx - r, cy + r * 0.9);
      cairo_curve_to(cr, cx - r * 0.3, cy + r * 0.4, cx + r * 0.3, cy + r * 0.4, cx + r, cy + r * 0.9);
      stroke(cr, hex(0x3e2723), r * 0.18);
      break;
    default:
      ell(cr, cx, cy, r, r);
      fillo(cr, hex(0xf8bbd0));
      ell(cr, cx, cy, r * 0.7, r * 0.7);
      fill(cr, hex(0xf06292), 0.8);
      break;
  }
}

// Cupcake decoration: 1 the paper cup, 2 the frosting, 3 the sprinkles, 4 the topper.
void drawWrapper(cairo_t* cr, double x, double y, double w, double h, int item) {
  // A step of 2 uses only the even entries, so items 1 to 4 take 2, 4, 6 and 0 and a fifth would
  // repeat the first. Items count from 1.
  Rgb c = kPalette[(item * 2) % 8];
  poly(cr, {{x + w * 0.02, y}, {x + w * 0.98, y}, {x + w * 0.84, y + h}, {x + w * 0.16, y + h}});
  fillo(cr, c);
  cairo_save(cr);
  // The outline is built again because painting the cup used it up. As a clip it cuts the pattern
  // along the slanted sides, so dots and pleats may run past them.
  poly(cr, {{x + w * 0.02, y}, {x + w * 0.98, y}, {x + w * 0.84, y + h}, {x + w * 0.16, y + h}});
  cairo_clip(cr);
  switch ((item - 1) % 4) {
    case 0:
      // The pleats follow the taper: the first goes from 8 % of the width at the top to 20 % at
      // the bottom, the last from 92 % to 80 %, and the middle one straight down.
      for (int k = 0; k < 9; ++k) line(cr, x + w * (0.08 + 0.105 * k), y, x + w * (0.2 + 0.075 * k), y + h, darker(c, 0.8), std::max(2.0, w * 0.02));
      break;
    case 1:
      for (int k = 0; k < 12; ++k) {
        // Twelve dots in three rows of four: k % 4 is the column and k / 4 the row, and the middle
        // row is moved by a tenth of the width.
        ell(cr, x + w * (0.15 + 0.23 * (k % 4)) + (k / 4 % 2) * w * 0.1, y + h * (0.2 + 0.3 * (k / 4)), h * 0.06, h * 0.06);
        fill(cr, Rgb{255, 255, 255});
      }
      break;
    case 2:
      for (int k = 0; k < 5; ++k) {
        star(cr, x + w * (0.18 + 0.16 * k), y + h * (0.35 + 0.3 * (k % 2)), h * 0.12, h * 0.05, 5);
        fill(cr, hex(0xfff59d));
      }
      break;
    default:
      for (int k = 0; k < 4; ++k) {
        heart(cr, x + w * (0.22 + 0.19 * k), y + h * 0.5, h * 0.14);
        fill(cr, Rgb{255, 255, 255});
      }
      break;
  }
  cairo_restore(cr);
}

void drawFrosting(cairo_t* cr, double x, double y, double w, double h, int item) {
  const Rgb tones[4] = {hex(0xf8bbd0), hex(0xa5d6a7), hex(0xfff8e1), hex(0xb3e5fc)};
  Rgb c = tones[(item - 1) % 4];
  // A round cap of icing with drips over the cup's edge.
  cairo_new_sub_path(cr);
  cairo_move_to(cr, x + w * 0.02, y + h * 0.7);
  cairo_curve_to(cr, x + w * 0.02, y + h * 0.05, x + w * 0.98, y + h * 0.05, x + w * 0.98, y + h * 0.7);
  // After the dome, which ends at the right, the lower edge goes back to the left in six drips.
  // Odd ones are pulled down to 0.98 h and even ones to 0.85 h, so long and short drips alternate.
  // The close joins the end to the start.
  for (int k = 5; k >= 0; --k) {
    double dx = x + w * (0.02 + 0.16 * k);
    cairo_curve_to(cr, dx + w * 0.02, y + h * (k % 2 ? 0.98 : 0.85), dx - w * 0.1, y + h * (k % 2 ? 0.98 : 0.85), dx - w * 0.08, y + h * 0.72);
  }
  cairo_close_path(cr);
  fillo(cr, c);
  ell(cr, x + w * 0.35, y + h * 0.3, w * 0.14, h * 0.08);
  fill(cr, Rgb{255, 255, 255}, 0.6);
}

void drawSprinkles(cairo_t* cr, double x, double y, double w, double h, int item) {
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  for (int k = 0; k < 14; ++k) {
    // The places come from k and item alone, not from a random generator or from the box. The same
    // sprinkles therefore lie at the same spots on the button and on the cake.
    uint32_t hsh = (uint32_t(k + 1) * 2654435761u) ^ (uint32_t(item) * 0x9E3779B9u);
    hsh = (hsh ^ (hsh >> 15)) * 2246822519u;
    // Other bits of the hash give x and y, kept between 12 % and 87 % of the width and 15 % and 84
    // % of the height, so the pieces stay off the border.
    double px = x + w * (0.12 + 0.76 * ((hsh >> 8) % 100) / 100.0), py = y + h * (0.15 + 0.7 * ((hsh >> 16) % 100) / 100.0);
    Rgb c = kPalette[(hsh >> 4) % 8];
    double s = std::min(w, h) * 0.07;
    switch ((item - 1) % 4) {
      case 0: line(cr, px - s, py - s * 0.4, px + s, py + s * 0.4, c, s * 0.7); break;
      case 1: ell(cr, px, py, s * 0.55, s * 0.55); fill(cr, c); break;
      case 2: star(cr, px, py, s * 1.1, s * 0.45, 5); fill(cr, c); break;
      default: heart(cr, px, py, s * 0.8); fill(cr, c); break;
    }
  }
}

void drawTopper(cairo_t* cr, double x, double y, double w, double h, int item) {
  double cx = x + w / 2, r = std::min(w, h) * 0.3;
  switch ((item - 1) % 4) {
    case 0:  // cherry
      cairo_move_to(cr, cx, y + h * 0.3);
      cairo_curve_to(cr, cx, y + h * 0.15, cx + r * 0.6, y + h * 0.06, cx + r * 0.8, y + h * 0.04);
      stroke(cr, hex(0x558b2f), std::max(2.0, r * 0.15));
      ell(cr, cx, y + h * 0.45, r, r);
      fillo(cr, hex(0xd32f2f));
      // The glint is placed from the cherry's own box, its centre less r and twice r wide, so it
      // stays on the fruit if the cherry is moved along with it.
      gloss(cr, cx - r, y + h * 0.45 - r, r * 2, r * 2);
      break;
    case 1:  // strawberry
      cairo_move_to(cr, cx, y + h * 0.85);
      cairo_curve_to(cr, cx - r * 1.4, y + h * 0.45, cx - r * 0.9, y + h * 0.15, cx, y + h * 0.2);
      cairo_curve_to(cr, cx + r * 0.9, y + h * 0.15, cx + r * 1.4, y + h * 0.45, cx, y + h * 0.85);
      fillo(cr, hex(0xe53935));
      for (int k = 0; k < 6; ++k) {
        ell(cr, cx + ((k % 3) - 1) * r * 0.45, y + h * (0.38 + 0.18 * (k / 3)), r * 0.06, r * 0.09);
        fill(cr, hex(0xfff59d));
      }
      star(cr, cx, y + h * 0.18, r * 0.6, r * 0.25, 5);
      fill(cr, hex(0x43a047));
      break;
    case 2:  // candle with a flame
      rrect(cr, cx - r * 0.2, y + h * 0.35, r * 0.4, h * 0.55, r * 0.1);
      fillo(cr, hex(0x42a5f5));
      for (int k = 0; k < 3; ++k) line(cr, cx - r * 0.2, y + h * (0.45 + 0.14 * k), cx + r * 0.2, y + h * (0.4 + 0.14 * k), Rgb{255, 255, 255}, 2);
      ell(cr, cx, y + h * 0.22, r * 0.22, r * 0.4);
      fillo(cr, hex(0xffb300));
      break;
    default:  // star cookie
      star(cr, cx, y + h * 0.45, r * 1.2, r * 0.55, 5);
      fillo(cr, hex(0xffd54f));
      star(cr, cx, y + h * 0.45, r * 0.7, r * 0.3, 5);
      fill(cr, hex(0xfff8e1));
      break;
  }
}

void drawCupcakeDecor(cairo_t* cr, int category, int item, double x, double y, double w, double h) {
  switch (category) {
    case 1: drawWrapper(cr, x, y, w, h, item); break;
    case 2: drawFrosting(cr, x, y, w, h, item); break;
    case 3: drawSprinkles(cr, x, y, w, h, item); break;
    default: drawTopper(cr, x, y, w, h, item); break;
  }
}

void drawPlainCupcake(cairo_t* cr, double W, double H, bool decorated) {
  ell(cr, W * 0.5, H * 0.42, W * 0.42, H * 0.26);
  fillo(cr, hex(0xd7a86e));
  drawWrapper(cr, W * 0.12, H * 0.5, W * 0.76, H * 0.45, 1);
  if (decorated) {
    // Cup, frosting and topper are the first item of each kind, stacked from the bottom up; each
    // covers the top edge of the one below.
    drawFrosting(cr, W * 0.1, H * 0.05, W * 0.8, H * 0.5, 1);
    drawTopper(cr, W * 0.35, H * -0.05, W * 0.3, H * 0.3, 1);
  }
}

// ---------------------------------------------------------------- the jigsaw's pictures

// Three scenes a child tells apart at once: a house in a garden by day, a boat on the sea, a
// rocket in the night sky. Drawn in the full picture's 660 x 460 space.
void drawScene(cairo_t* cr, int p) {
  const double W = 660, H = 460;
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  // The scene is laid out in fixed units and its callers scale the context, so the line width must
  // not depend on the picture being made. With 3 everywhere the lines on the pieces match those on
  // the full picture. The old value is put back at the end, so no branch may return early.
  double saved = g_line;
  g_line = 3;
  if (p == 1) {
    rrect(cr, 0, 0, W, H, 0);
    fill(cr, hex(0x9fd8f7));
    ell(cr, 560, 80, 50, 50);
    fillo(cr, hex(0xffd54f));
    ell(cr, 180, 70, 60, 24);
    ell(cr, 230, 60, 40, 26);
    // Both ovals are filled as one shape, which gives one cloud without a seam. The green hills
    // below are ellipses whose centres lie under the lower edge, so only their tops are seen.
    fill(cr, Rgb{255, 255, 255});
    ell(cr, 160, 470, 330, 170);
    fill(cr, hex(0x8bc34a));
    ell(cr, 540, 480, 300, 150);
    fill(cr, hex(0x7cb342));
    // House.
    rrect(cr, 250, 200, 180, 150, 4);
    fillo(cr, hex(0xfff3e0));
    poly(cr, {{230, 205}, {340, 120}, {450, 205}});
    fillo(cr, hex(0xe53935));
    rrect(cr, 320, 270, 44, 80, 6);
    fillo(cr, hex(0x8d6e63));
    rrect(cr, 270, 230, 40, 36, 3);
    fillo(cr, hex(0x81d4fa));
    rrect(cr, 380, 230, 40, 36, 3);
    fillo(cr, hex(0x81d4fa));
    // Tree.
    rrect(cr, 100, 250, 24, 110, 6);
    fillo(cr, hex(0x795548));
    ell(cr, 112, 230, 62, 58);
    fillo(cr, hex(0x43a047));
    for (int k = 0; k < 6; ++k) {
      flower(cr, 60 + k * 100, 410 + (k % 2) * 18, 14, 5);
      fill(cr, kPalette[k % 8]);
    }
  } else if (p == 2) {
    rrect(cr, 0, 0, W, H, 0);
    fill(cr, hex(0xffe0b2));
    ell(cr, 120, 110, 56, 56);
    fillo(cr, hex(0xffb74d));
    rrect(cr, 0, 230, W, H - 230, 0);
    fill(cr, hex(0x1e88e5));
    for (int r = 0; r < 4; ++r)
      for (int k = 0; k < 8; ++k) {
        // From 0 to pi the arc sags, as y grows downwards. Odd rows are moved by 40, about half
        // the spacing of 85, so the waves lie like scales.
        cairo_arc(cr, 40 + k * 85 + (r % 2) * 40, 260 + r * 55, 22, 0, kPi);
        stroke(cr, hex(0x90caf9), 4);
      }
    // Boat.
    poly(cr, {{300, 250}, {520, 250}, {480, 310}, {340, 310}});
    fillo(cr, hex(0xd84315));
    line(cr, 410, 250, 410, 90, hex(0x5d4037), 6);
    poly(cr, {{414, 95}, {500, 235}, {414, 235}});
    fillo(cr, hex(0xfafafa));
    poly(cr, {{406, 120}, {340, 235}, {406, 235}});
    fillo(cr, hex(0xffeb3b));
    // Fish.
    for (int k = 0; k < 3; ++k) {
      double fx = 120 + k * 180, fy = 370 + (k % 2) * 40;
      ell(cr, fx, fy, 34, 18);
      fillo(cr, kPalette[(k * 3 + 2) % 8]);
      poly(cr, {{fx + 30, fy}, {fx + 52, fy - 16}, {fx + 52, fy + 16}});
      fillo(cr, kPalette[(k * 3 + 2) % 8]);
      ell(cr, fx - 18, fy - 4, 4, 4);
      fill(cr, hex(0x212121));
    }
  } else {
    rrect(cr, 0, 0, W, H, 0);
    fill(cr, hex(0x283593));
    for (int k = 0; k < 22; ++k) {
      // Twenty-two stars at places taken from the wrapped product: x from 20 to 639 and y from 20
      // to 319, the upper part of the 660 x 460 picture. They are the same on each call, which the
      // pieces need to fit together.
      uint32_t h = uint32_t(k) * 2654435761u;
      star(cr, 20 + (h >> 8) % 620, 20 + (h >> 18) % 300, 9, 4, 5);
      fill(cr, hex(0xfff59d));
    }
    // Moon.
    ell(cr, 110, 100, 60, 60);
    fill(cr, hex(0xfff9c4));
    // A second disc in the sky's colour covers part of the first and leaves a crescent. It must be
    // the same blue as the background, or the cover would show.
    ell(cr, 135, 85, 52, 52);
    fill(cr, hex(0x283593));
    // A comet and a flying saucer across the top.
    cairo_move_to(cr, 180, 40);
    cairo_curve_to(cr, 220, 60, 250, 70, 290, 80);
    stroke(cr, hex(0x80deea), 14);
    star(cr, 295, 82, 22, 10, 5);
    fill(cr, hex(0xfff176));
    ell(cr, 430, 80, 60, 18);
    fillo(cr, hex(0x9ccc65));
    ell(cr, 430, 66, 26, 20);
    fillo(cr, hex(0xb3e5fc));
    for (int k = -1; k <= 1; ++k) {
      ell(cr, 430 + k * 30, 86, 6, 6);
      fill(cr, hex(0xffeb3b));
    }
    // Planet with a ring.
    ell(cr, 540, 330, 70, 70);
    fillo(cr, hex(0xab47bc));
    ell(cr, 540, 330, 115, 24);
    stroke(cr, hex(0xffcc80), 8);
    // Rocket.
    cairo_save(cr);
    cairo_translate(cr, 320, 240);
    cairo_rotate(cr, 0.5);
    poly(cr, {{-30, 40}, {-60, 100}, {-30, 90}});
    // The parts are given about the rocket's middle and turned together by 0.5 radians. The fins
    // come before the hull, which hides their inner edges, and the flame comes last.
    fillo(cr, hex(0xe53935));
    poly(cr, {{30, 40}, {60, 100}, {30, 90}});
    fillo(cr, hex(0xe53935));
    ell(cr, 0, 0, 40, 110);
    fillo(cr, hex(0xeceff1));
    ell(cr, 0, -20, 20, 20);
    fillo(cr, hex(0x4fc3f7));
    poly(cr, {{-22, 100}, {22, 100}, {0, 160}});
    fill(cr, hex(0xffb300));
    cairo_restore(cr);
  }
  g_line = saved;
}

// Where piece n sits on the board, centred, in the full picture's space (y down). The scene
// places the 170 x 150 pieces at these points on a board centred at (684, 280).
const double kPieceHome[12][2] = {{443, 439}, {605, 419}, {770, 436}, {909, 418}, {443, 310}, {585, 271},
                                  {768, 308}, {929, 291}, {444, 152}, {588, 134}, {750, 154}, {909, 152}};

void pieceOrigin(int n, double& x, double& y) {
  // Turns a piece's centre into its top left corner on the picture. The board's left edge is 684 -
  // 330 = 354 and its top 280 + 230 = 510; 85 and 75 are half a piece. Piece 1 at (443, 439) gives
  // (4, -4), piece 12 at (909, 152) gives (470, 283).
  x = kPieceHome[(n - 1) % 12][0] - (684 - 330) - 85;
  y = (280 + 230) - kPieceHome[(n - 1) % 12][1] - 75;
}

void drawPiece(cairo_t* cr, int p, int n, double W, double H) {
  // The piece is drawn in its nominal 170 x 150 and scaled evenly, so a small button that has
  // another shape leaves margins, shared equally by the translation, and does not distort it.
  double s = std::min(W / 170, H / 150);
  cairo_save(cr);
  cairo_translate(cr, (W - 170 * s) / 2, (H - 150 * s) / 2);
  cairo_scale(cr, s, s);
  rrect(cr, 1.5, 1.5, 167, 147, 16);
  cairo_save(cr);
  cairo_clip_preserve(cr);
  double ox, oy;
  pieceOrigin(n, ox, oy);
  // Moves the whole scene so that this piece's corner comes to the origin. The clip then shows
  // just the part that belongs here, and all twelve pieces come from one drawing, which keeps
  // their edges continuous.
  cairo_translate(cr, -ox, -oy);
  drawScene(cr, p);
  cairo_restore(cr);
  stroke(cr, Rgb{255, 255, 255}, 3.5);
  rrect(cr, 0.5, 0.5, 169, 149, 17);
  stroke(cr, hex(0x4a3b6b), 1.2);
  cairo_restore(cr);
}

// The board: the picture faint, and the outline of every piece's place on it.
void drawBoard(cairo_t* cr, double W, double H, Rgb c, int p) {
  rrect(cr, 0, 0, W, H, 12);
  fill(cr, lighter(c, 0.3));
  cairo_save(cr);
  cairo_scale(cr, W / 660, H / 460);
  if (p) {
    // The scene is painted into a group first and laid down once at 22 %. Painting its shapes at
    // that strength one by one would let them show through each other. With p = 0 the board stays
    // plain.
    cairo_push_group(cr);
    drawScene(cr, p);
    cairo_pop_group_to_source(cr);
    cairo_paint_with_alpha(cr, 0.22);
  }
  double dash[] = {8, 6};
  cairo_set_dash(cr, dash, 2, 0);
  for (int n = 1; n <= 12; ++n) {
    double x, y;
    pieceOrigin(n, x, y);
    // A place is marked 6 units inside the piece's edge on all sides: 170 - 12 = 158 and 150 - 12
    // = 138. The dashes end with the restore below.
    rrect(cr, x + 6, y + 6, 158, 138, 14);
    stroke(cr, darker(c, 0.55), 2.5);
  }
  cairo_restore(cr);
}

// ---------------------------------------------------------------- pipes

const Rgb kPipe = hex(0x90a4ae), kPipeDark = hex(0x546e7a), kWaterBlue = hex(0x29b6f6);

// Paints one pipe along the current path and uses it up. Three strokes lie on top of each other: a
// dark edge, the metal and the dark bore; for a width of 52 they are 58, 52 and about 32 wide. The
// butt ends stop exactly at the last point.
void pipeStroke(cairo_t* cr, double width) {
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
  col(cr, kPipeDark);
  cairo_set_line_width(cr, width + 6);
  cairo_stroke_preserve(cr);
  col(cr, kPipe);
  cairo_set_line_width(cr, width);
  cairo_stroke_preserve(cr);
  col(cr, hex(0x37474f));
  cairo_set_line_width(cr, width * 0.62);
  cairo_stroke(cr);
}

// A quarter turn round (cx, cy) from the angle `from` to `to` (picture space, y down), the short
// way round.
void quarter(cairo_t* cr, double cx, double cy, double r, double from, double to) {
  // Brings the turn into the range from 0 to 2 pi; the 4 pi keeps the value positive, since fmod
  // keeps the sign. From 0 to -pi / 2 this gives 1.5 pi, more than half a circle, so the arc is
  // drawn the other way round, as a quarter.
  double d = std::fmod(to - from + 4 * kPi, 2 * kPi);
  if (d <= kPi) cairo_arc(cr, cx, cy, r, from, to);
  else cairo_arc_negative(cr, cx, cy, r, from, to);
}

// A flange at an open end, across the pipe's direction (dx, dy).
void flange(cairo_t* cr, double x, double y, double dx, double dy, double width) {
  // (nx, ny) is at right angles to the pipe. (dx, dy) must have length 1, as the flange's reach,
  // 0.72 of the pipe's width to each side, is multiplied by it. Its sign does not matter, because
  // both sides are drawn alike.
  double nx = -dy, ny = dx;
  cairo_move_to(cr, x - nx * width * 0.72, y - ny * width * 0.72);
  cairo_line_to(cr, x + nx * width * 0.72, y + ny * width * 0.72);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  stroke(cr, kPipeDark, 12);
  cairo_move_to(cr, x - nx * width * 0.7, y - ny * width * 0.7);
  cairo_line_to(cr, x + nx * width * 0.7, y + ny * width * 0.7);
  stroke(cr, hex(0xb0bec5), 7);
}

// The loose parts: straight pieces and elbows whose open ends, marked by flanges, show how they
// join the fixed pipes once turned the right way.
void drawPipePart(cairo_t* cr, int k, double W, double H) {
  const double pw = 46;
  if (k <= 3) {
    // The direction follows from the picture's shape, so the same code serves all three straight
    // parts. The length fills the picture less 6 units at each end, which the flanges take up.
    bool across = W > H;
    if (across) {
      cairo_move_to(cr, 6, H / 2);
      cairo_line_to(cr, W - 6, H / 2);
      pipeStroke(cr, pw);
      flange(cr, 8, H / 2, 1, 0, pw);
      flange(cr, W - 8, H / 2, 1, 0, pw);
    } else {
      cairo_move_to(cr, W / 2, 6);
      cairo_line_to(cr, W / 2, H - 6);
      pipeStroke(cr, pw);
      flange(cr, W / 2, 8, 0, 1, pw);
      flange(cr, W / 2, H - 8, 0, 1, pw);
    }
    return;
  }
  // Elbows, shaped like the water that runs through them (the curves F and E, radius 55 round
  // their centres): part 4 from its top edge down, round, out of its left edge; part 5 from its
  // right edge along, round, out of its bottom edge.
  if (k == 4) {
    cairo_move_to(cr, 105.56, 0);
    cairo_line_to(cr, 105.56, 50.56);
    // The centre is chosen so that the arc begins where the line ended: 50.56 + 55 = 105.56. It
    // ends at (50.56, 105.56), level with the line that follows. These are fixed picture units and
    // are not scaled by W or H.
    quarter(cr, 50.56, 50.56, 55, 0, kPi / 2);
    cairo_line_to(cr, 0, 105.56);
    pipeStroke(cr, pw);
    flange(cr, 105.56, 8, 0, 1, pw);
    flange(cr, 8, 105.56, 1, 0, pw);
  } else {
    cairo_move_to(cr, W, 31.88);
    cairo_line_to(cr, 88.59, 31.88);
    // The same for part 5: 86.88 - 55 = 31.88 is the height of the upper arm, and 88.59 - 55 =
    // 33.59 the x of the lower one. From -pi / 2 to -pi is the short way, which quarter() draws
    // backwards.
    quarter(cr, 88.59, 86.88, 55, -kPi / 2, -kPi);
    cairo_line_to(cr, 33.59, H);
    pipeStroke(cr, pw);
    flange(cr, W - 8, 31.88, 1, 0, pw);
    flange(cr, 33.59, H - 8, 0, 1, pw);
  }
}

// Water pictures: a straight run filling its picture, or a quarter turn of radius 55 round the
// picture's centre between the middles of two of its sides. Which two each file turns between
// follows from every place the scene puts it and how it turns it there (TopRight at A, B and G,
// TopLeft at C, D, E and I, BtmRight at F and J, BtmLeft at H).
void drawPipeWater(cairo_t* cr, const std::string& name, double W, double H) {
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
  if (has(name, "Curve")) {
    // Angles in the picture (y down): 0 right, pi/2 bottom, pi left, 3 pi/2 top.
    double a0 = 0;
    if (has(name, "TopRight")) a0 = kPi;            // left to top
    else if (has(name, "TopLeft")) a0 = kPi / 2;    // bottom to left
    else if (has(name, "BtmRight")) a0 = 0;         // right to bottom
    else a0 = 1.5 * kPi;                            // top to right
    // Angles grow clockwise on screen, so a quarter turn on from a0 reaches the next side in the
    // order right, bottom, left, top. The arc runs from the middle of one side to the middle of
    // the next.
    cairo_arc(cr, W / 2, H / 2, W / 2, a0, a0 + kPi / 2);
    stroke(cr, kWaterBlue, 34);
    // The highlight lies 6 units further in and stops 0.15 radians short at both ends, so it does
    // not mark the joints between neighbouring pictures.
    cairo_arc(cr, W / 2, H / 2, W / 2 - 6, a0 + 0.15, a0 + kPi / 2 - 0.15);
    stroke(cr, hex(0xb3e5fc), 4);
    return;
  }
  rrect(cr, 3, 3, W - 6, H - 6, std::min(W, H) * 0.3);
  fill(cr, kWaterBlue);
  if (W > H) line(cr, 12, H * 0.35, W - 12, H * 0.35, hex(0xb3e5fc), 4);
  else line(cr, W * 0.35, 12, W * 0.35, H - 12, hex(0xb3e5fc), 4);
}

// The fixed pipes, from the valve round the board to the outlet at the top, along every water
// picture the scene fills: straight runs under the straight ones, quarter turns of radius 55
// round the centres of the curved ones (each turns from the middle of one side of its picture
// to the middle of the next), and a gap for each loose part, ended by flanges.
void drawFixedPipes(cairo_t* cr, double W, double H) {
  const double ox = 568.85 - W / 2, oy = 256 + H / 2;  // the picture is centred at (568.85, 256)
  // Turns a scene point, y up, into a picture point, y down. All coordinates that follow are given
  // as the scene has them, and only this and the angles in turn() know of the flip.
  auto P = [&](double x, double y) { return std::pair<double, double>{x - ox, oy - y}; };
  auto to = [&](double x, double y) {
    auto [px, py] = P(x, y);
    cairo_line_to(cr, px, py);
  };
  // Begins a new run. Each run must end with pipeStroke, which paints it; a run left unpainted
  // would be thrown away by the next start.
  auto start = [&](double x, double y) {
    cairo_new_path(cr);
    auto [px, py] = P(x, y);
    cairo_move_to(cr, px, py);
  };
  // A turn round a curve's centre (screen point), between two of its sides: 0 right, 1 top,
  // 2 left, 3 bottom (screen directions).
  auto turn = [&](double cx, double cy, int fromSide, int toSide) {
    auto [px, py] = P(cx, cy);
    // Up is -pi / 2 and down pi / 2 because the angles are measured in the picture. The order must
    // match the numbering of the sides, right, top, left, bottom.
    const double ang[4] = {0, -kPi / 2, kPi, kPi / 2};  // picture space, y down
    quarter(cr, px, py, 55, ang[fromSide], ang[toSide]);
  };
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  // Valve, up, round A, left to part 5.
  start(1036.87, -70);
  to(1036.87, 293.55);
  // Round A from its right side to its top: the right side is at x = 981.87 + 55 = 1036.87, where
  // the line above ended, and the top at y = 293.55 + 55 = 348.55, where the next line runs. The
  // other turns fit their neighbours in the same way.
  turn(981.87, 293.55, 0, 1);
  to(879.68, 348.55);
  pipeStroke(cr, 52);
  // Between parts 5 and 4.
  start(773.27, 240.43);
  to(773.19, 190.51);
  pipeStroke(cr, 52);
  // Part 4, left along the bottom, round C, up to part 3.
  start(667.63, 84.95);
  to(567.15, 84.09);
  turn(567.15, 139.09, 3, 2);
  to(512.15, 141.75);
  pipeStroke(cr, 52);
  // Part 3, round G, H and B, to part 2.
  start(511.29, 291.75);
  turn(566.29, 291.84, 2, 1);
  to(576.53, 345.22);
  turn(576.53, 400.22, 3, 0);
  to(632.39, 411.31);
  turn(577.39, 411.31, 0, 1);
  to(574.73, 466.31);
  pipeStroke(cr, 52);
  // Part 2, round I, down, round J, left, round D, up to part 1.
  start(424.73, 465.46);
  turn(424.64, 410.46, 1, 2);
  to(369.64, 113.49);
  turn(316.27, 113.49, 0, 3);
  to(162.67, 60.2);
  turn(162.67, 115.2, 3, 2);
  to(107.2, 117.85);
  pipeStroke(cr, 52);
  // Part 1, then up to the outlet.
  start(107.2, 267.85);
  to(104.64, 700);
  pipeStroke(cr, 52);
  struct End {
    double x, y, dx, dy;
  };
  // The two ends of each of the five gaps, with the pipe's direction there. Each repeats a first
  // or last point of a run above, so a run that is moved needs its flange moved too. The valve's
  // end and the outlet have none.
  const End ends[] = {{879.68, 348.55, 1, 0}, {773.27, 240.43, 0, 1}, {773.19, 190.51, 0, 1}, {667.63, 84.95, 1, 0},
                      {512.15, 141.75, 0, 1}, {511.29, 291.75, 0, 1}, {574.73, 466.31, 1, 0}, {424.73, 465.46, 1, 0},
                      {107.2, 117.85, 0, 1},  {107.2, 267.85, 0, 1}};
  for (const End& e : ends) {
    auto [px, py] = P(e.x, e.y);
    flange(cr, px, py, e.dx, -e.dy, 52);
  }
}

// ---------------------------------------------------------------- backgrounds

// Full-screen backgrounds are larger than the design (the manifest's size) and centred: the
// design's 1136 x 640 lies in the middle and the margin fills wide and tall screens.
struct DesignBox {
  double x, y, w, h;
};

// Centres the design in the picture: 1600 x 900 gives an offset of (232, 130). A picture smaller
// than the design on one axis is used whole on that axis, with no negative margin.
DesignBox designBox(double W, double H) {
  double w = std::min(W, 1136.0), h = std::min(H, 640.0);
  return {(W - w) / 2, (H - h) / 2, w, h};
}

void wallpaper(cairo_t* cr, double x, double y, double w, double h, Rgb base, int pattern) {
  rrect(cr, x, y, w, h, 0);
  fill(cr, base);
  Rgb ink = lighter(base, 0.35);
  cairo_save(cr);
  // The patterns start at the left or top edge and run past the others; the clip cuts them off at
  // the box, which lets the loops go without checks for the border.
  rrect(cr, x, y, w, h, 0);
  cairo_clip(cr);
  switch (pattern % 8) {
    case 0:
      for (double px = x; px < x + w; px += 60) {
        rrect(cr, px, y, 24, h, 0);
        fill(cr, ink, 0.6);
      }
      break;
    case 1:
      // int(py) / 70 changes by one with each row, so every other row is moved by 35, half the
      // spacing, and the dots stand in a diagonal pattern.
      for (double py = y + 30; py < y + h; py += 70)
        for (double px = x + ((int(py) / 70) % 2) * 35; px < x + w; px += 70) {
          ell(cr, px, py, 10, 10);
          fill(cr, ink);
        }
      break;
    case 2:
      for (double py = y; py < y + h; py += 60)
        for (double px = x + ((int((py - y) / 60)) % 2) * 60; px < x + w; px += 120) {
          rrect(cr, px, py, 60, 60, 0);
          fill(cr, ink, 0.5);
        }
      break;
    case 3:
      for (double py = y + 40; py < y + h; py += 80)
        for (double px = x + 40; px < x + w; px += 80) {
          star(cr, px, py, 14, 6, 5);
          fill(cr, ink);
        }
      break;
    case 4:
      for (double py = y + 20; py < y + h; py += 50) {
        cairo_move_to(cr, x, py);
        // Each curve covers 40 units and returns to py, first above the line and then below it.
        // The next begins where it ended, so the row is one unbroken wave.
        for (double px = x; px < x + w; px += 40) cairo_curve_to(cr, px + 10, py - 12, px + 30, py + 12, px + 40, py);
        stroke(cr, ink, 6);
      }
      break;
    case 5:
      for (double py = y + 40; py < y + h; py += 90)
        for (double px = x + 45; px < x + w; px += 90) {
          heart(cr, px, py, 14);
          fill(cr, ink);
        }
      break;
    case 6:
      for (double py = y + 40; py < y + h; py += 90)
        for (double px = x + 45; px < x + w; px += 90) {
          flower(cr, px, py, 16, 5);
          fill(cr, ink);
        }
      break;
    default:
      for (double py = y; py < y + h; py += 48) line(cr, x, py, x + w, py, ink, 3);
      for (double px = x; px < x + w; px += 48) line(cr, px, y, px, y + h, ink, 3);
      break;
  }
  cairo_restore(cr);
}

void floorboards(cairo_t* cr, double x, double y, double w, double h, Rgb c, int pattern) {
  rrect(cr, x, y, w, h, 0);
  fill(cr, c);
  cairo_save(cr);
  rrect(cr, x, y, w, h, 0);
  cairo_clip(cr);
  Rgb ink = darker(c, 0.8);
  // Odd patterns are a checkerboard of 56-unit tiles, even ones planks. The tiles move by one in
  // every other row and step by two, so only half of them are painted over the base colour.
  if (pattern % 2) {
    for (double py = y; py < y + h; py += 56)
      for (double px = x + (int((py - y) / 56) % 2) * 56; px < x + w; px += 112) {
        rrect(cr, px, py, 56, 56, 0);
        fill(cr, lighter(c, 0.25));
      }
  } else {
    for (double py = y + 30; py < y + h; py += 34) line(cr, x, py, x + w, py, ink, 3);
    // The short joints between planks. They are 210 apart, and the remainder by 3 shifts them by
    // 0, 70 or 140: rows at 0, 34 and 68 take these in turn, so no joint stands directly above
    // another.
    for (double py = y; py < y + h; py += 34)
      for (double px = x + (int(py) % 3) * 70; px < x + w; px += 210) line(cr, px, py, px, py + 34, ink, 3);
  }
  cairo_restore(cr);
}

// A room for the scenes that happen indoors: a papered wall, a skirting board and a floor,
// the floor line where the design's lower quarter starts.
void drawIndoorBg(cairo_t* cr, double W, double H, Rgb wall, int pattern) {
  DesignBox d = designBox(W, H);
  // The floor line is tied to the design and not to the picture: at 1600 x 900 it lies at 130 +
  // 640 * 0.74, about 604. On taller pictures the extra height goes to wall and floor alike, and
  // the scene's things still stand on the floor.
  double floorY = d.y + d.h * 0.74;
  // Wall and floor cover the full width and height, beyond the design box, which is only used to
  // find the floor line; the margins of wide and tall screens are thus papered as well.
  wallpaper(cr, 0, 0, W, floorY, wall, pattern);
  floorboards(cr, 0, floorY, W, H - floorY, mix(hex(0xc8a27a), wall, 0.15), pattern / 3);
  // Painted last, from 10 units above the line to 6 below, so that it hides the seam where the two
  // patterns meet.
  rrect(cr, 0, floorY - 10, W, 16, 0);
  fill(cr, lighter(wall, 0.7));
}

void drawOutdoorBg(cairo_t* cr, double W, double H, Rgb sky) {
  DesignBox d = designBox(W, H);
  cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, 0, H);
  cairo_pattern_add_color_stop_rgb(g, 0, sky.r / 255.0, sky.g / 255.0, sky.b / 255.0);
  // The sky keeps its colour for the upper 40 % and then grows paler to the lower edge, with red
  // raised most and blue least. The limit of 1 matters for colours that are already bright.
  cairo_pattern_add_color_stop_rgb(g, 0.4, sky.r / 255.0, sky.g / 255.0, sky.b / 255.0);
  cairo_pattern_add_color_stop_rgb(g, 1, std::min(1.0, sky.r / 255.0 + 0.2), std::min(1.0, sky.g / 255.0 + 0.15), std::min(1.0, sky.b / 255.0 + 0.05));
  cairo_set_source(cr, g);
  cairo_paint(cr);
  cairo_pattern_destroy(g);
  for (int k = 0; k < 5; ++k) {
    // Across, the clouds spread over the whole picture; in height they are bound to the design
    // box, so they stay on screen where the outer margin is cut off.
    double cx = W * (0.1 + 0.2 * k), cy = d.y + d.h * (0.12 + 0.08 * (k % 2));
    ell(cr, cx, cy, 70, 26);
    ell(cr, cx + 40, cy - 14, 44, 28);
    fill(cr, Rgb{255, 255, 255}, 0.85);
  }
  // The hills are ellipses centred below the lower edge: 1.05 H less 0.3 H puts the top of the
  // first at 75 % of the height, and the second reaches 78 %. The nearer one is painted over the
  // other.
  ell(cr, W * 0.3, H * 1.05, W * 0.5, H * 0.3);
  fill(cr, hex(0x9ccc65));
  ell(cr, W * 0.8, H * 1.08, W * 0.45, H * 0.3);
  fill(cr, hex(0x8bc34a));
}

// The loading screen: its colour, flat, with a trail of paw prints across the middle.
void drawPawBg(cairo_t* cr, double W, double H, Rgb c) {
  col(cr, c);
  cairo_paint(cr);
  for (int k = 0; k < 12; ++k) {
    // The trail climbs from left to right, from 56 % of the height to about 43 %, and every other
    // print lies 46 units lower, as left and right feet do.
    double x = W * (0.06 + 0.08 * k), y = H * (0.56 - 0.012 * k) + (k % 2) * 46;
    drawPaw(cr, x, y, 34, lighter(c, 0.22));
  }
}

// ---------------------------------------------------------------- the generic picture

enum class Shape { Rect, Rounded, Round, Ring };

void shapePath(cairo_t* cr, Shape sh, double x, double y, double w, double h) {
  // Half the line's width and half a unit more, so that the outline, which is centred on the edge,
  // stays wholly inside the picture.
  double inset = g_line / 2 + 0.5;
  x += inset, y += inset, w -= 2 * inset, h -= 2 * inset;
  switch (sh) {
    case Shape::Round:
    // A ring has the same outer edge as a disc; drawGeneric adds the inner one, so this path alone
    // would fill a whole disc.
    case Shape::Ring: ell(cr, x + w / 2, y + h / 2, w / 2, h / 2); break;
    case Shape::Rounded: rrect(cr, x, y, w, h, std::min(w, h) * 0.25); break;
    default: rrect(cr, x, y, w, h, std::min(w, h) * 0.06); break;
  }
}

// The sub-rectangle a layered picture paints (top=, bottom=, band=, left=, right=).
// A picture with pad=L:T:R:B is its nominal picture with margins round it (the manifest's size
// includes them; the centre stays where the scene puts it), for layers that must reach past
// the design on wide and tall screens. fill= names the margins the picture paints into (L, T,
// R, B); the others stay transparent.
void paintedBox(const Entry& e, double& x0, double& y0, double& x1, double& y1) {
  double pl = 0, pt = 0, pr = 0, pb = 0;
  auto pad = e.opt.find("pad");
  // pad= lists left, top, right and bottom. Values that are missing at the end stay 0, since
  // sscanf sets only what it reads.
  if (pad != e.opt.end()) std::sscanf(pad->second.c_str(), "%lf:%lf:%lf:%lf", &pl, &pt, &pr, &pb);
  const double w = e.w - pl - pr, h = e.h - pt - pb;
  x0 = 0, y0 = 0, x1 = w, y1 = h;
  // The option names the side that is painted and its value the share: with a height of 200,
  // top=0.3 paints 0 to 60 and bottom=0.3 paints 140 to 200. The floor of one unit keeps a share
  // of 0 from giving an empty box.
  if (e.opt.count("top")) y1 = std::max(1.0, h * std::clamp(double(optNum(e, "top", 1)), 0.0, 1.0));
  if (e.opt.count("bottom")) y0 = h - std::max(1.0, h * std::clamp(double(optNum(e, "bottom", 1)), 0.0, 1.0));
  auto band = e.opt.find("band");
  if (band != e.opt.end() && band->second.find(':') != std::string::npos) {
    double a = std::clamp(std::atof(band->second.c_str()), 0.0, 1.0);
    // The second value can be no smaller than the first, so a reversed band shrinks to one unit
    // instead of a negative height. With a height of 400, band=0.25:0.5 paints 100 to 200. It
    // replaces whatever top and bottom gave.
    double b = std::clamp(std::atof(band->second.c_str() + band->second.find(':') + 1), a, 1.0);
    y0 = h * a;
    y1 = std::max(y0 + 1, h * b);
  }
  if (e.opt.count("left")) x1 = std::max(1.0, w * std::clamp(double(optNum(e, "left", 1)), 0.0, 1.0));
  if (e.opt.count("right")) x0 = w - std::max(1.0, w * std::clamp(double(optNum(e, "right", 1)), 0.0, 1.0));
  // Until here the box was counted from the nominal picture's corner; this moves it into the
  // padded picture, so the fill tests below compare with pl and pt.
  x0 += pl, x1 += pl, y0 += pt, y1 += pt;
  auto fillOpt = e.opt.find("fill");
  const std::string f = fillOpt == e.opt.end() ? "" : fillOpt->second;
  // A margin is added only if the painted part touches it. With pad=100:0:100:0, a nominal width
  // of 400, left=0.5 and fill=LR, the box is 100 to 300: it grows to 0 on the left, but on the
  // right it stays, because 300 does not reach 500.
  if (f.find('L') != std::string::npos && x0 <= pl) x0 = 0;
  if (f.find('R') != std::string::npos && x1 >= pl + w) x1 = e.w;
  if (f.find('T') != std::string::npos && y0 <= pt) y0 = 0;
  if (f.find('B') != std::string::npos && y1 >= pt + h) y1 = e.h;
}

void drawMarks(cairo_t* cr, const std::string& marks) {
  std::stringstream ss(marks);
  std::string one;
  while (std::getline(ss, one, '/')) {
    unsigned cp = 0;
    int x = 0, y = 0, size = 0;
    // A mark is the code in hexadecimal, '@', then x:y:size, as in "1f9b7@40:60:32". One that does
    // not give all four numbers is skipped. A glyph may be up to twice as wide as its size.
    if (std::sscanf(one.c_str(), "%x@%d:%d:%d", &cp, &x, &y, &size) == 4) emoji(cr, cp, x, y, size, size * 2);
  }
}

// The one place that decides which emoji a picture shows. main asks it which glyphs to render and
// drawGeneric asks it which to draw, so the answers agree; a choice made elsewhere would find
// nothing in the cache.
uint32_t emojiOf(const Entry& e, const NameWords& words) {
  // These pictures show no emoji in their middle. One with marks has its own list, painted by
  // drawMarks, and an emoji= option beside it is not looked at.
  if (e.kind == "bg" || e.opt.count("notext") || e.opt.count("marks")) return 0;
  if (e.opt.count("emoji")) return uint32_t(std::strtoul(e.opt.at("emoji").c_str(), nullptr, 16));
  return emojiFor(words);
}

void drawGeneric(Pic& p) {
  const Entry& e = p.e;
  cairo_t* cr = p.cr;
  Rgb c = e.hasColour ? e.colour : colourOf(e.name);
  const bool plain = e.kind == "bg" || e.opt.count("notext");
  const bool isFrame = e.kind == "frame";
  int n = isFrame ? lastNumber(e.name) : 0;
  if (isFrame && !e.hasColour) {
    // Same family as the sequence, a clear hue step per frame.
    std::string stem = e.name.substr(0, e.name.rfind('.'));
    // Cuts the trailing digits, so the frames of a sequence hash to one starting hue. If the stem
    // is all digits the search fails, its result plus one wraps to 0, and the stem becomes empty,
    // which is still a valid key.
    stem = stem.substr(0, stem.find_last_not_of("0123456789") + 1);
    // 47 degrees a frame keeps neighbours clearly apart, and the first hue comes round again only
    // after 360 frames.
    c = hsv(double(fnv1a(stem) % 360) + n * 47.0, 0.5, 0.9);
  } else if (!plain) {
    // Paler, so that the emoji stands out against the plate. Backgrounds and pictures marked
    // notext keep the exact colour from the manifest.
    c = lighter(c, 0.3);
  }
  Shape sh = e.kind == "button" ? Shape::Rounded : Shape::Rect;
  auto so = e.opt.find("shape");
  if (so != e.opt.end()) {
    if (so->second == "round") sh = Shape::Round;
    else if (so->second == "ring") sh = Shape::Ring;
    else if (so->second == "rounded") sh = Shape::Rounded;
  }
  double x0, y0, x1, y1;
  paintedBox(e, x0, y0, x1, y1);
  double bw = x1 - x0, bh = y1 - y0;
  // A tool in the hand ("..._Use...") is the thing itself, cut out, with no plate behind it.
  if (e.kind == "image" && has(e.name, "Use") && !e.hasColour) {
    uint32_t cp = emojiOf(e, p.words);
    if (cp) {
      emoji(cr, cp, e.w / 2.0, e.h / 2.0, std::min(e.w, e.h) * 0.95, e.w * 0.95);
      return;
    }
  }
  if (e.kind == "bg") {
    // A full-bleed layer (the room's walls and floors): a pattern in its colour.
    cairo_save(cr);
    rrect(cr, x0, y0, bw, bh, 0);
    cairo_clip(cr);
    // The name's hash picks the pattern, 4 kinds for floors and 8 for walls, so it is stable from
    // run to run. notext gives a flat colour, but only where the name is not a floor's.
    if (has(e.name, "Floor")) floorboards(cr, x0, y0, bw, bh, c, int(fnv1a(e.name) % 4));
    else if (e.opt.count("notext")) {
      rrect(cr, x0, y0, bw, bh, 0);
      fill(cr, c);
    } else wallpaper(cr, x0, y0, bw, bh, c, int(fnv1a(e.name) % 8));
    cairo_restore(cr);
    return;
  }
  cairo_save(cr);
  // Keeps shape, outline and gloss inside the painted part, so the rest of a layer stays
  // transparent and shows the layer beneath it.
  rrect(cr, x0, y0, bw, bh, 0);
  cairo_clip(cr);
  bool partial = bw < e.w || bh < e.h;
  if (partial) {
    // A layer of a stack: the painted part is the whole shape, squared off where it is cut.
    rrect(cr, x0 + g_line / 2, y0 + g_line / 2, bw - g_line, bh - g_line, std::min(bw, bh) * 0.08);
  } else {
    shapePath(cr, sh, 0, 0, e.w, e.h);
  }
  if (sh == Shape::Ring && !partial) {
    // The hole and the outer edge run in the same direction, so the usual winding rule would fill
    // both. Under the even-odd rule the inner ellipse, 0.28 of the size in radius, stays open, and
    // fillo still outlines both edges.
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    ell(cr, e.w / 2.0, e.h / 2.0, e.w * 0.28, e.h * 0.28);
  }
  fillo(cr, c);
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
  if (e.kind == "button") gloss(cr, x0, y0, bw, bh);
  cairo_restore(cr);
  if (sh == Shape::Ring) {
    // A notch, so that a turning ring is seen to turn.
    double r = std::max(2.0, std::min(bw, bh) / 14);
    // An even ring looks the same at any angle; this dot near its top is the one feature that
    // moves with it.
    ell(cr, x0 + bw / 2, y0 + std::min(bw, bh) / 8, r, r);
    fill(cr, darker(c, 0.6));
  }
  // The marks come before the notext exit, so a picture without an emoji can still carry marks.
  if (e.opt.count("marks")) drawMarks(cr, e.opt.at("marks"));
  if (e.opt.count("notext")) return;
  uint32_t cp = emojiOf(e, p.words);
  const bool roundish = sh == Shape::Round || sh == Shape::Ring;
  if (isFrame) {
    // A marker that walks round the picture, so neighbouring frames differ in what they show.
    double a = n * 1.1, r = std::max(2.0, std::min(bw, bh) / 8);
    // The marker moves on by 1.1 radians, about 63 degrees, with each frame. The reach is held
    // back by 1.6 of its radius, which keeps it inside the box, and the emoji is smaller here to
    // leave it room.
    ell(cr, x0 + bw / 2 + std::cos(a) * (bw / 2 - r * 1.6), y0 + bh / 2 + std::sin(a) * (bh / 2 - r * 1.6), r, r);
    fill(cr, darker(c, 0.55));
    emoji(cr, cp, x0 + bw / 2, y0 + bh / 2, std::min(bw, bh) * 0.6, bw * 0.6);
  } else {
    // Of the shorter side the emoji takes 0.7 on a plate with corners, 0.6 on a disc, where the
    // corners are missing, and 0.4 on a ring, to fit its hole.
    double size = std::min(bw, bh) * (sh == Shape::Ring ? 0.4 : roundish ? 0.6 : 0.7);
    emoji(cr, cp, x0 + bw / 2, y0 + bh / 2, size, bw * 0.8);
  }
}

// ---------------------------------------------------------------- which drawing a file gets

// A light rounded tile a thing sits on when it is a button to pick (thumbnails, icons).
void tile(cairo_t* cr, double W, double H, Rgb c, bool round = false) {
  if (round) ell(cr, W / 2, H / 2, W / 2 - g_line, H / 2 - g_line);
  else rrect(cr, g_line, g_line, W - 2 * g_line, H - 2 * g_line, std::min(W, H) * 0.2);
  fillo(cr, c);
  gloss(cr, 0, 0, W, H);
}

// The eight decor styles of the bathroom's pieces, one colour each.
const Rgb kStyles[8] = {hex(0x4fc3f7), hex(0xf06292), hex(0x81c784), hex(0xffb74d),
                        hex(0xba68c8), hex(0xfff176), hex(0x4db6ac), hex(0xe57373)};
// Styles count from 1, and adding 7 is the same as taking 1 off modulo 8 but cannot go negative:
// style 1 gives entry 0, style 8 entry 7, and a style 0 also entry 7.
Rgb styleColour(int style) { return kStyles[(style + 7) % 8]; }

// A washbasin seen from the front: a counter with the bowl sunk in it, the water's place in
// the bowl's lower middle (the scene puts the water at 0.67 of the height).
void drawBasin(cairo_t* cr, double W, double H, Rgb c, bool pedestal) {
  // Two basins that share nothing but the colour: one stands on a foot, the other is sunk in a
  // counter. The foot is drawn before the bowl, which covers its upper end.
  if (pedestal) {
    poly(cr, {{W * 0.4, H * 0.5}, {W * 0.6, H * 0.5}, {W * 0.66, H * 0.97}, {W * 0.34, H * 0.97}});
    fillo(cr, lighter(c, 0.5));
    ell(cr, W / 2, H * 0.36, W * 0.46, H * 0.2);
    fillo(cr, lighter(c, 0.6));
    ell(cr, W / 2, H * 0.32, W * 0.34, H * 0.1);
    fillo(cr, lighter(c, 0.2));
    rrect(cr, W * 0.46, H * 0.06, W * 0.08, H * 0.16, 4);
    fillo(cr, hex(0xcfd8dc));
    return;
  }
  rrect(cr, g_line, H * 0.2, W - 2 * g_line, H * 0.2, H * 0.06);
  fillo(cr, lighter(c, 0.55));
  cairo_move_to(cr, W * 0.14, H * 0.38);
  cairo_curve_to(cr, W * 0.14, H * 1.02, W * 0.86, H * 1.02, W * 0.86, H * 0.38);
  cairo_close_path(cr);
  fillo(cr, lighter(c, 0.6));
  ell(cr, W / 2, H * 0.55, W * 0.3, H * 0.22);
  fillo(cr, lighter(c, 0.25));
  ell(cr, W / 2, H * 0.72, W * 0.03, W * 0.02);
  fill(cr, hex(0x607d8b));
}

// A faucet: the spout bends down towards the basin; the handle is its own picture on top.
void drawFaucet(cairo_t* cr, double W, double H) {
  Rgb metal = hex(0xcfd8dc);
  rrect(cr, W * 0.3, H * 0.05, W * 0.4, H * 0.4, W * 0.08);
  fillo(cr, metal);
  cairo_move_to(cr, W * 0.5, H * 0.3);
  cairo_line_to(cr, W * 0.5, H * 0.62);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  // The spout is stroked twice, darker and two line widths wider first, to give it the outline
  // that fillo gives to filled shapes; the path has to be repeated for the second stroke.
  stroke(cr, darker(metal, 0.62), W * 0.2 + g_line * 2);
  cairo_move_to(cr, W * 0.5, H * 0.3);
  cairo_line_to(cr, W * 0.5, H * 0.62);
  stroke(cr, metal, W * 0.2);
  rrect(cr, W * 0.4, H * 0.62, W * 0.2, H * 0.3, W * 0.04);
  fillo(cr, metal);
}

void drawTapHandle(cairo_t* cr, double W, double H, Rgb c) {
  ell(cr, W / 2, H / 2, W * 0.2, H * 0.2);
  fillo(cr, hex(0xcfd8dc));
  for (int s : {-1, 1}) {
    rrect(cr, W / 2 + (s < 0 ? -W * 0.46 : W * 0.16), H * 0.42, W * 0.3, H * 0.16, H * 0.08);
    fillo(cr, c);
  }
  ell(cr, W / 2, H / 2, W * 0.1, H * 0.1);
  fill(cr, hex(0x42a5f5));
}

// A toilet from the front: back (tank, bowl), its front (the bowl's lower half), the lid up
// (the upper half) or down (the band across the bowl's top).
void drawToilet(cairo_t* cr, double W, double H, Rgb c, const std::string& part) {
  Rgb china = Rgb{250, 250, 250};
  // part is the word from the file's name. All four parts are laid out in one frame, so the
  // pictures fit when they are placed on the same spot: the front's rim covers the lower half of
  // the bowl, and any other word than the first three draws the closed lid.
  if (part == "Back") {
    rrect(cr, W * 0.18, H * 0.04, W * 0.64, H * 0.32, W * 0.06);
    fillo(cr, china);
    rrect(cr, W * 0.18, H * 0.04, W * 0.64, H * 0.06, W * 0.03);
    fill(cr, c);
    ell(cr, W / 2, H * 0.5, W * 0.42, H * 0.12);
    fillo(cr, china);
    ell(cr, W / 2, H * 0.5, W * 0.32, H * 0.08);
    fill(cr, hex(0x81d4fa));
    poly(cr, {{W * 0.14, H * 0.52}, {W * 0.86, H * 0.52}, {W * 0.7, H * 0.97}, {W * 0.3, H * 0.97}});
    fillo(cr, china);
  } else if (part == "Front") {
    poly(cr, {{W * 0.1, H * 0.5}, {W * 0.9, H * 0.5}, {W * 0.72, H * 0.97}, {W * 0.28, H * 0.97}});
    fillo(cr, china);
    rrect(cr, W * 0.08, H * 0.48, W * 0.84, H * 0.07, H * 0.03);
    fillo(cr, c);
  } else if (part == "Open") {
    ell(cr, W / 2, H * 0.3, W * 0.38, H * 0.18);
    fillo(cr, c);
    ell(cr, W / 2, H * 0.3, W * 0.26, H * 0.11);
    fill(cr, lighter(c, 0.4));
  } else {
    ell(cr, W / 2, H * 0.46, W * 0.44, H * 0.085);
    fillo(cr, c);
  }
}

void drawMirror(cairo_t* cr, double W, double H, Rgb c, int style) {
  // Odd styles are oval, even ones have corners whose rounding changes with the style: 0.2 of the
  // width for 2 and 6, 0.1 for 4 and 8. The glass inside has the same kind of shape as the frame.
  if (style % 2) ell(cr, W / 2, H / 2, W / 2 - g_line, H / 2 - g_line);
  else rrect(cr, g_line, g_line, W - 2 * g_line, H - 2 * g_line, W * (0.1 + 0.05 * (style % 4)));
  fillo(cr, c);
  if (style % 2) ell(cr, W / 2, H / 2, W * 0.4, H * 0.4);
  else rrect(cr, W * 0.1, H * 0.08, W * 0.8, H * 0.84, W * 0.08);
  fill(cr, hex(0xd6f1fb));
  line(cr, W * 0.3, H * 0.25, W * 0.45, H * 0.15, Rgb{255, 255, 255}, W * 0.05);
  line(cr, W * 0.3, H * 0.38, W * 0.58, H * 0.2, Rgb{255, 255, 255}, W * 0.04);
}

// Soap bubbles: a cluster of rings with a glint each.
void drawBubbles(cairo_t* cr, double W, double H) {
  for (int k = 0; k < 9; ++k) {
    uint32_t h = (uint32_t(k + 3) * 2654435761u);
    double r = std::min(W, H) * (0.1 + ((h >> 9) % 10) / 100.0);
    // The range is shortened by the bubble's own radius at both ends, so no bubble is cut at the
    // border. The hash gives the same cluster on each run.
    double x = r + (W - 2 * r) * (((h >> 13) % 100) / 100.0), y = r + (H - 2 * r) * (((h >> 20) % 100) / 100.0);
    ell(cr, x, y, r, r);
    col(cr, hex(0xe1f5fe), 0.75);
    cairo_fill_preserve(cr);
    stroke(cr, hex(0x81d4fa), std::max(1.5, r * 0.12));
    ell(cr, x - r * 0.35, y - r * 0.35, r * 0.18, r * 0.18);
    fill(cr, Rgb{255, 255, 255});
  }
}

// A nail, filling its picture's width (the nail art paints and reads it edge to edge). Nails
// 1..6 differ by where the light catches them.
void drawNail(cairo_t* cr, double W, double H, int n, Rgb c, double length, const std::string& what) {
  cairo_save(cr);
  // length is the share of the height that the nail covers, measured from the lower edge: 0.85 of
  // 200 gives 170. A longer nail therefore grows upwards, and the base stays in place for the
  // pictures laid over it.
  const double w = W * 0.92, h = H * length, x = (W - w) / 2, y = H - h - g_line;
  cairo_move_to(cr, x, H - g_line);
  cairo_line_to(cr, x, y + w * 0.3);
  cairo_curve_to(cr, x, y - w * 0.06, x + w, y - w * 0.06, x + w, y + w * 0.3);
  cairo_line_to(cr, x + w, H - g_line);
  cairo_close_path(cr);
  // The glint wanders with the nail's number, from 20 % of the width for nail 1 to 80 % for nail
  // 6, and a seventh would start again.
  const double gx = x + w * (0.2 + 0.12 * ((n - 1) % 6)), gy = y + h * 0.16;
  if (what == "Shining") {
    // The nail once shined: white and bright, with a sparkle (it is the bare nail polish goes on).
    fillo(cr, hex(0xfffcf8));
    star(cr, gx, gy, w * 0.22, w * 0.08, 4);
    fill(cr, hex(0xfff59d));
  } else if (what == "Glitter") {
    // The outline becomes a clip and is not painted: glitter and dirt leave the rest of the
    // picture transparent, so they can lie over a nail without hiding it. The restore at the end
    // lifts the clip.
    cairo_clip(cr);
    for (int k = 0; k < 14; ++k) {
      uint32_t hh = uint32_t(k + 11 * n) * 2654435761u;
      star(cr, x + w * ((hh >> 8) % 100) / 100.0, y + h * ((hh >> 16) % 100) / 100.0, w * 0.08, w * 0.03, 4);
      fill(cr, kPalette[(hh >> 4) % 8]);
    }
  } else if (what == "Dirt") {
    cairo_clip(cr);
    for (int k = 0; k < 4; ++k) {
      // The number of the nail is part of the seed, so the nails are not all dirty in the same
      // places, while one nail looks the same on each run.
      uint32_t hh = uint32_t(k + 7 * n) * 2654435761u;
      ell(cr, x + w * ((hh >> 8) % 100) / 100.0, y + h * (0.15 + 0.7 * ((hh >> 16) % 100) / 100.0), w * 0.16, w * 0.12);
      fill(cr, hex(0x6d4c33), 0.85);
    }
  } else {
    fillo(cr, c);
    // The light's glint; on a pale nail its shade shows instead.
    const bool pale = c.r + c.g + c.b > 600;
    // A sum above 600 of 765 counts as pale: 0xfff3e0 adds up to 722, so its mark is a darker
    // shade of the nail, on which white could not be seen; 0x1e88e5 adds up to 395 and gets a
    // white one.
    ell(cr, gx, gy, w * 0.14, h * 0.17);
    fill(cr, pale ? darker(c, 0.72) : Rgb{255, 255, 255}, pale ? 1.0 : 0.7);
  }
  cairo_restore(cr);
}

// The polish colours: bottle c, and every nail painted with it.
const Rgb kPolish[5] = {hex(0x1e88e5), hex(0xe91e63), hex(0x8e24aa), hex(0xff9800), hex(0x43a047)};

// A polish bottle (k 1), the open bottle (k 2) or its brush (k 3).
void drawPolish(cairo_t* cr, double W, double H, int c, int k) {
  // Colours count from 1 and start again after the fifth. drawSpecial reads the painted nails'
  // colour from the same table, so bottle and nail agree.
  Rgb colr = kPolish[(c - 1) % 5];
  if (k == 3) {
    rrect(cr, W * 0.3, H * 0.02, W * 0.4, H * 0.4, W * 0.1);
    fillo(cr, hex(0x424242));
    line(cr, W / 2, H * 0.4, W / 2, H * 0.8, hex(0x9e9e9e), W * 0.1);
    poly(cr, {{W * 0.36, H * 0.78}, {W * 0.64, H * 0.78}, {W * 0.56, H * 0.97}, {W * 0.44, H * 0.97}});
    fillo(cr, colr);
    return;
  }
  rrect(cr, W * 0.2, H * 0.42, W * 0.6, H * 0.55, W * 0.14);
  fillo(cr, colr);
  ell(cr, W * 0.36, H * 0.58, W * 0.06, H * 0.1);
  fill(cr, Rgb{255, 255, 255}, 0.55);
  rrect(cr, W * 0.4, H * 0.34, W * 0.2, H * 0.1, 3);
  fillo(cr, lighter(colr, 0.3));
  if (k == 1) {
    rrect(cr, W * 0.36, H * 0.04, W * 0.28, H * 0.32, W * 0.06);
    fillo(cr, hex(0x424242));
  } else {
    // Open: the cap lies beside it, the brush's tip shows in the neck.
    cairo_save(cr);
    // The cap is laid out round its own middle and then turned, so its slant can be changed
    // without moving it.
    cairo_translate(cr, W * 0.78, H * 0.3);
    cairo_rotate(cr, 0.9);
    rrect(cr, -W * 0.12, -H * 0.14, W * 0.24, H * 0.28, W * 0.05);
    fillo(cr, hex(0x424242));
    cairo_restore(cr);
    ell(cr, W / 2, H * 0.3, W * 0.08, H * 0.06);
    fillo(cr, colr);
  }
}

void drawTub(cairo_t* cr, double W, double H, int style, bool front) {
  Rgb c = styleColour(style);
  Rgb body = lighter(c, 0.35);
  // The tub's rim is at 62 % of the picture's height: the front paints below it, so the pet
  // sitting in the water shows its head and shoulders above it.
  const double rim = H * 0.62;
  if (!front) {
    // The back holds the tub's inside, the water line and the foam; the front, a picture of its
    // own, goes over it. The pet belongs between the two, and rim is the height that both share.
    rrect(cr, W * 0.04, H * 0.45, W * 0.92, H * 0.5, H * 0.12);
    fillo(cr, body);
    ell(cr, W / 2, rim, W * 0.44, H * 0.09);
    fill(cr, hex(0x81d4fa));
    for (int k = 0; k < 7; ++k) {
      ell(cr, W * (0.15 + 0.11 * k), rim - H * 0.04, W * 0.06, W * 0.05);
      fill(cr, Rgb{255, 255, 255}, 0.9);
    }
    return;
  }
  rrect(cr, W * 0.03, rim, W * 0.94, H * 0.3, H * 0.1);
  fillo(cr, body);
  rrect(cr, W * 0.02, rim - 8, W * 0.96, 18, 9);
  fillo(cr, Rgb{255, 255, 255});
  // Feet in the style's shape.
  for (double x : {W * 0.15, W * 0.85}) {
    if (style % 2) ell(cr, x, H * 0.94, W * 0.05, H * 0.05);
    else rrect(cr, x - W * 0.04, H * 0.9, W * 0.08, H * 0.09, 3);
    fillo(cr, c);
  }
  // A narrow strip of the style's wallpaper as a border, 22 units below the rim. wallpaper clips
  // to the strip, so the full-size patterns show as a band of it.
  wallpaper(cr, W * 0.1, rim + 22, W * 0.8, 16, c, style);
}

// The nail art's paw, close up: a broad paw whose six toes reach down to where the scene puts
// the nails (the paw is 1900 x 1000 at 0.6 about (590, 547); the nails stand at these points).
void drawBigPaw(cairo_t* cr, const Fur& f, double W, double H) {
  const double nails[6][2] = {{166, 331}, {328, 254}, {507, 321}, {676, 321}, {852, 254}, {1015, 332}};
  // The box starts 0.3 H above the picture, which puts its upper rounded corners out of sight, so
  // the paw seems to come in from the top.
  rrect(cr, W * 0.03, -H * 0.3, W * 0.94, H * 1.0, W * 0.2);
  fillo(cr, f.fur, 1, 8);
  for (const auto& nl : nails) {
    // Takes a point of the scene back through the paw's scale of 0.6. At 1900 x 1000 the left edge
    // is 590 - 570 = 20 and the lower one 547 - 300 = 247, so the nail at (166, 331), raised by
    // 40, gives x = 146 / 0.6, about 243, and y = 1000 - 124 / 0.6, about 793.
    double x = (nl[0] - (590 - 0.3 * W)) / 0.6, y = H - (nl[1] + 40 - (547 - 0.3 * H)) / 0.6;
    // The limit at 87 % of the height holds for the nails that stand low: (328, 254) would give
    // about 922 and is drawn at 870, so that most of the toe stays in the picture.
    ell(cr, x, std::min(y, H - 0.13 * H), W * 0.065, H * 0.15);
    fillo(cr, f.fur, 1, 8);
  }
  ell(cr, W * 0.5, H * 0.3, W * 0.2, H * 0.16);
  fill(cr, hex(0xf7b2c4));
}

// ---------------------------------------------------------------- the kitchen

// A bowl: its back (rim, inside and body) or its front (the body's near wall only, which hides
// the lower part of what is in it). The rim sits at 25 % of the height.
void drawBowl(cairo_t* cr, double W, double H, Rgb c, bool front, double frontFrom) {
  const double rimY = H * 0.25;
  // One curve serves both pictures; only the height at which it is cut off changes. Both run down
  // to the same bottom, so the front lies on the back without a step.
  auto body = [&](double top) {
    cairo_move_to(cr, W * 0.03, top);
    cairo_curve_to(cr, W * 0.05, H * 1.0, W * 0.95, H * 1.0, W * 0.97, top);
    cairo_close_path(cr);
  };
  if (front) {
    body(H * frontFrom);
    fillo(cr, c);
    // The stripe lies 0.12 of the height under the upper edge of the front and moves with it.
    line(cr, W * 0.2, H * (frontFrom + 0.12), W * 0.8, H * (frontFrom + 0.12), lighter(c, 0.4), std::max(2.0, H * 0.03));
    return;
  }
  body(rimY);
  fillo(cr, c);
  ell(cr, W / 2, rimY, W * 0.47, H * 0.14);
  fillo(cr, lighter(c, 0.3));
  ell(cr, W / 2, rimY + H * 0.02, W * 0.4, H * 0.1);
  fill(cr, darker(c, 0.8));
}

void drawEgg(cairo_t* cr, double cx, double cy, double r, int crack) {
  cairo_save(cr);
  cairo_translate(cr, cx, cy);
  // Steps 1 to 3 show the whole egg and later ones the opened shell. Each step changes a single
  // amount, worked out from crack, so frames can be drawn in any order.
  if (crack <= 3) {
    // Tipped further at each step, as it is knocked on the bowl's rim.
    cairo_rotate(cr, (crack - 1) * 0.35);
    ell(cr, 0, 0, r * 0.8, r);
    fillo(cr, hex(0xfff8e1));
    ell(cr, -r * 0.3, -r * 0.4, r * 0.15, r * 0.22);
    fill(cr, Rgb{255, 255, 255});
    if (crack > 1) {
      cairo_move_to(cr, -r * 0.8, 0);
      // Six segments of 0.32 r from the left side. The teeth grow with the step, 0.12 r high at
      // step 2 and 0.24 r at step 3; at step 1 there is no crack.
      for (int k = 0; k < 6; ++k) cairo_line_to(cr, -r * 0.8 + r * 0.32 * (k + 1), (k % 2 ? -1 : 1) * r * 0.12 * (crack - 1));
      stroke(cr, hex(0x8d6e63), std::max(1.5, r * 0.05));
    }
  } else {
    // Opened: the halves part and the yolk drops between them.
    double gap = r * 0.25 * (crack - 3);
    for (int s : {-1, 1}) {
      cairo_save(cr);
      cairo_translate(cr, s * gap, -r * 0.2);
      cairo_rotate(cr, s * 0.3 * (crack - 3));
      // Half a disc for each half of the shell: the right one from -pi / 2 to pi / 2 and the left
      // one over the other side, both closed along the broken edge. They lean apart further at
      // each step.
      cairo_arc(cr, 0, 0, r * 0.8, s > 0 ? -kPi / 2 : kPi / 2, s > 0 ? kPi / 2 : 1.5 * kPi);
      cairo_close_path(cr);
      fillo(cr, hex(0xfff8e1));
      cairo_restore(cr);
    }
    // The yolk sinks by 0.3 r a step and is drawn after the shells, so it is seen in front of
    // them.
    ell(cr, 0, r * 0.3 * (crack - 3), r * 0.35, r * 0.3);
    fillo(cr, hex(0xffca28));
  }
  cairo_restore(cr);
}

void drawMilkBottle(cairo_t* cr, double W, double H) {
  rrect(cr, W * 0.36, H * 0.02, W * 0.28, H * 0.08, 4);
  fillo(cr, hex(0x42a5f5));
  poly(cr, {{W * 0.38, H * 0.1}, {W * 0.62, H * 0.1}, {W * 0.62, H * 0.22}, {W * 0.85, H * 0.36}, {W * 0.85, H * 0.96},
            {W * 0.15, H * 0.96}, {W * 0.15, H * 0.36}, {W * 0.38, H * 0.22}});
  fillo(cr, Rgb{250, 250, 250});
  rrect(cr, W * 0.15, H * 0.5, W * 0.7, H * 0.22, 3);
  fill(cr, hex(0x90caf9));
  ell(cr, W * 0.5, H * 0.61, W * 0.16, H * 0.06);
  fill(cr, Rgb{255, 255, 255});
}

// A hand mixer: a handle on top, two beaters below, turned by the frame (spinning).
void drawMixer(cairo_t* cr, double W, double H, int phase) {
  rrect(cr, W * 0.1, H * 0.04, W * 0.8, H * 0.3, W * 0.2);
  fillo(cr, hex(0xef5350));
  rrect(cr, W * 0.3, H * 0.1, W * 0.4, H * 0.08, W * 0.04);
  fill(cr, hex(0xffcdd2));
  for (int s : {-1, 1}) {
    double x = W / 2 + s * W * 0.16;
    line(cr, x, H * 0.34, x, H * 0.7, hex(0x9e9e9e), W * 0.05);
    // A value from 0 to 1 that changes with the frame and sets the beater's half width between
    // 0.06 W and 0.16 W, which looks like a flat loop turning. Adding s keeps the two beaters out
    // of step.
    double sq = std::cos(phase * 1.3 + s) * 0.5 + 0.5;
    ell(cr, x, H * 0.82, W * (0.06 + 0.1 * sq), H * 0.13);
    stroke(cr, hex(0x9e9e9e), W * 0.04);
  }
}

void drawStream(cairo_t* cr, double W, double H, Rgb c, int phase) {
  cairo_move_to(cr, W / 2, 0);
  // Eight segments along a sine of 0.12 W. The frame number shifts it by 1.7 radians, so the
  // stream seems to wriggle. With half of the 0.34 W stroke it reaches 0.29 W from the middle and
  // stays inside the picture.
  for (int k = 1; k <= 8; ++k) cairo_line_to(cr, W / 2 + std::sin(k * 1.2 + phase * 1.7) * W * 0.12, H * k / 8.0);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  stroke(cr, darker(c, 0.85), W * 0.34);
  cairo_move_to(cr, W / 2, 0);
  for (int k = 1; k <= 8; ++k) cairo_line_to(cr, W / 2 + std::sin(k * 1.2 + phase * 1.7) * W * 0.12, H * k / 8.0);
  stroke(cr, c, W * 0.26);
}

// The surface of what is in a bowl (milk, batter, flour), seen from above at an angle.
void drawSurface(cairo_t* cr, double W, double H, Rgb c, int swirl) {
  ell(cr, W / 2, H / 2, W / 2 - g_line, H / 2 - g_line);
  fillo(cr, c);
  if (swirl) {
    cairo_save(cr);
    cairo_translate(cr, W / 2, H / 2);
    // Flattens the spiral as the bowl is seen at an angle. The restore before the stroke keeps the
    // line's own thickness from being flattened too.
    cairo_scale(cr, 1, H / W);
    for (double a = 0; a < 4 * kPi; a += 0.2) {
      // The radius grows with the angle and is just under half the width after two turns, so the
      // spiral ends near the edge. Each frame turns it by 2.1 radians.
      double r = W * 0.04 * a, ang = a + swirl * 2.1;
      if (a == 0) cairo_move_to(cr, r * std::cos(ang), r * std::sin(ang));
      else cairo_line_to(cr, r * std::cos(ang), r * std::sin(ang));
    }
    cairo_restore(cr);
    stroke(cr, darker(c, 0.75), std::max(2.0, H * 0.05));
  } else {
    ell(cr, W * 0.38, H * 0.35, W * 0.16, H * 0.1);
    fill(cr, Rgb{255, 255, 255}, 0.5);
  }
}

// Finds the drawing for a file by its name and returns true once it has painted; false means that
// nothing was painted and drawGeneric takes over. The tests run from top to bottom and the first
// match wins, so an exact name must stand before a prefix or a looser test that covers it too.
bool drawSpecial(Pic& p) {
  const Entry& e = p.e;
  const std::string& n = e.name;
  cairo_t* cr = p.cr;
  const double W = p.W, H = p.H;
  Rgb c = e.hasColour ? e.colour : colourOf(n);
  if (drawPetPart(p)) return true;
  if (n == "WBV_Cat_Hand.png" || n == "WBV_Puppy_Hand.png") {
    const Fur f = furOf(has(n, "Puppy"));
    drawLeg(cr, f, W * 0.16, g_line, W * 0.68, H - 2 * g_line, false);
    return true;
  }
  if (n == "NAV_Cat_Hand.png" || n == "NAV_Puppy_Hand.png") return drawBigPaw(cr, furOf(has(n, "Puppy")), W, H), true;
  if (n == "Arrow_Indication.png") return drawArrowUp(cr, W, H, c), true;
  if (n == "Hand_indication.png") return drawPointingHand(cr, W, H), true;
  if (n == "Round_Indication.png") return drawRing(cr, W, H, c), true;
  if (n == "BTV_SwitchBord.png") return drawSwitch(cr, W, H, true, false), true;
  if (n == "BTV_Switch_Off.png") return drawSwitch(cr, W, H, false, false), true;
  if (n == "CDRSV_Close.png") return drawWardrobe(cr, W, H, hex(0xa1887f), false, 0, W), true;
  if (n == "LS_Dressup_Cupboard.png") return drawWardrobe(cr, W, H, hex(0xbc8a5f), false, 0, W), true;
  if (n == "CDRSV_Cupboard.png") {
    drawWardrobe(cr, W, H, hex(0x8d6e63), true, 0, W);
    for (int k = 1; k <= 5; ++k) {
      // The shelves lie at 0.08 + 0.164 k of the height, the fifth at 0.90, which is the lower
      // edge of the wardrobe's dark inside; five equal compartments result. The 8 units centre the
      // board roughly on its line.
      rrect(cr, W * 0.07, H * (0.08 + 0.164 * k) - 8, W * 0.86, 10, 3);
      fillo(cr, hex(0xd7a86e));
    }
    rrect(cr, W * 0.2, H * 0.1, W * 0.6, 6, 3);
    fill(cr, hex(0xbdbdbd));
    return true;
  }
  if (n == "CDRSV_Open.png") {
    // The open door folded back on the left.
    poly(cr, {{g_line, H * 0.04}, {W * 0.38, H * 0.1}, {W * 0.38, H * 0.88}, {g_line, H * 0.94}});
    fillo(cr, lighter(c, 0.1));
    ell(cr, W * 0.32, H * 0.5, W * 0.02, W * 0.02);
    fillo(cr, hex(0xffd54f));
    return true;
  }
  if (n == "BTV_Mug_Back.png") return drawMug(cr, W, H, hex(0x80cbc4), false), true;
  if (n == "BTV_Mug_Front.png") {
    cairo_save(cr);
    // The whole mug is drawn again but only its lower 60 % is let through. Being the same drawing
    // at the same size, it covers the back exactly, and what stands in the mug is hidden up to
    // that line.
    rrect(cr, 0, H * 0.4, W, H * 0.6, 0);
    cairo_clip(cr);
    drawMug(cr, W, H, hex(0x80cbc4), false);
    cairo_restore(cr);
    return true;
  }
  if (n == "WBV_Mug.png") return drawMug(cr, W, H, hex(0x4dd0e1), false), true;
  if (n == "LS_Oven.png" || n == "FMV_Oven.png") return drawOven(cr, W, H, c, false, true), true;
  if (n == "LS_OvenDoorClose.png" || n == "FMV_Oven_Door_Close.png") return drawOven(cr, W, H, c, true, false), true;
  if (n == "FMV_Oven_Door_Open.png") {
    double y0 = H * 0.65;
    poly(cr, {{W * 0.06, y0}, {W * 0.94, y0}, {W, H - g_line}, {0, H - g_line}});
    fillo(cr, c);
    rrect(cr, W * 0.3, H - H * 0.1, W * 0.4, H * 0.05, 4);
    fillo(cr, hex(0xcfd8dc));
    return true;
  }
  if (n == "FMV_Oven_On.png" || n == "FMV_Oven_Off.png") {
    bool on = has(n, "On");
    ell(cr, W / 2, H / 2, W / 2 - g_line, H / 2 - g_line);
    fillo(cr, on ? hex(0xff7043) : hex(0xbdbdbd));
    cairo_save(cr);
    cairo_translate(cr, W / 2, H / 2);
    // The knob is a bar through the middle, turned by the same angle to one side or the other, so
    // the two states differ by its slant as well as by the colour.
    cairo_rotate(cr, on ? 0.8 : -0.8);
    rrect(cr, -W * 0.08, -H * 0.38, W * 0.16, H * 0.76, W * 0.08);
    fillo(cr, hex(0x424242));
    cairo_restore(cr);
    return true;
  }
  if (n == "LS_Game_Machine.png") return drawGameMachine(cr, W, H, hex(0x5c6bc0)), true;
  if (n == "LS_Dentist_Door.png") {
    // The dentist's door: a door with a tooth on its sign.
    rrect(cr, W * 0.06, H * 0.02, W * 0.88, H * 0.96, W * 0.08);
    fillo(cr, hex(0xa1887f));
    for (int k = 0; k < 2; ++k) {
      rrect(cr, W * 0.18, H * (0.3 + 0.33 * k), W * 0.64, H * 0.26, W * 0.05);
      stroke(cr, darker(hex(0xa1887f), 0.7), g_line);
    }
    ell(cr, W * 0.78, H * 0.55, W * 0.05, W * 0.05);
    fillo(cr, hex(0xffd54f));
    rrect(cr, W * 0.2, H * 0.07, W * 0.6, H * 0.19, W * 0.06);
    fillo(cr, Rgb{255, 255, 255});
    // This glyph does not come from the manifest, so emojiOf does not report it; main renders it
    // in advance by its number, as it does for the lipstick on the makeup table.
    emoji(cr, 0x1F9B7, W / 2, H * 0.165, H * 0.15, W * 0.5);
    return true;
  }
  if (n == "LS_Makeup_Table.png") {
    // A dressing table with its round mirror, a lipstick and a pot of blush on it.
    ell(cr, W / 2, H * 0.26, W * 0.3, H * 0.22);
    fillo(cr, hex(0xf8bbd0));
    ell(cr, W / 2, H * 0.26, W * 0.23, H * 0.17);
    fill(cr, hex(0xd6f1fb));
    rrect(cr, W * 0.04, H * 0.5, W * 0.92, H * 0.14, W * 0.04);
    fillo(cr, hex(0xec407a));
    rrect(cr, W * 0.1, H * 0.62, W * 0.8, H * 0.3, W * 0.04);
    fillo(cr, hex(0xf48fb1));
    for (double x : {W * 0.12, W * 0.82}) {
      rrect(cr, x, H * 0.9, W * 0.06, H * 0.09, 2);
      fillo(cr, hex(0xad1457));
    }
    emoji(cr, 0x1F484, W * 0.3, H * 0.43, H * 0.16, W * 0.2);
    ell(cr, W * 0.7, H * 0.47, W * 0.08, H * 0.035);
    fillo(cr, hex(0xff80ab));
    return true;
  }
  if (n == "LS_NailArt_Table.png") {
    // A little round table with bottles of polish on it.
    ell(cr, W / 2, H * 0.58, W * 0.46, H * 0.12);
    fillo(cr, hex(0x81c784));
    rrect(cr, W * 0.44, H * 0.64, W * 0.12, H * 0.3, 3);
    fillo(cr, hex(0x558b2f));
    ell(cr, W / 2, H * 0.95, W * 0.2, H * 0.035);
    fillo(cr, hex(0x558b2f));
    for (int k = 0; k < 3; ++k) {
      // drawPolish fills a box from the origin, so the origin is moved for each bottle. The
      // colours are the first three of the polish list, and form 1 is the closed bottle.
      cairo_save(cr);
      cairo_translate(cr, W * (0.22 + 0.2 * k), H * 0.22);
      drawPolish(cr, W * 0.16, H * 0.36, k + 1, 1);
      cairo_restore(cr);
    }
    return true;
  }
  if (n == "LS_Game_Machine_JoyStick_Back.png") return drawJoystick(cr, W, H, true), true;
  if (n == "LS_Game_Machine_JoyStick.png") return drawJoystick(cr, W, H, false), true;
  if (n == "LS_Water_Jug_Back.png" || n == "LS_WaterBottle_Back.png") return drawJug(cr, W, H, false), true;
  if (n == "LS_Water_Jug_Up.png" || n == "LS_WaterBottle_Up.png") return drawJug(cr, W, H, true), true;
  if (n == "LS_Water_Jug_Water.png" || n == "LS_WaterBottle_Water.png") return drawWater(cr, W, H, c), true;
  if (starts(n, "LS_Trash_Object_")) return drawTrash(cr, W, H, p.n(0)), true;
  // The second number, not the first, because the 2 of the prefix is counted:
  // "MG2_Bg_Object_4.png" gives 2 and 4. The trash pictures above have no digit in their prefix
  // and use the first.
  if (starts(n, "MG2_Bg_Object_")) return drawFurniture(cr, W, H, p.n(1)), true;
  if (n == "LS_Purple_Sofa.png" || n == "LS_Orange_Sofa.png" || n == "LS_Blue_Sofa.png") return drawFurniture(cr, W, H, 1, c), true;
  if (n == "MG2_HelpPopup.png") return drawHelpPopup(cr, W, H, c), true;
  if (n == "MG2_HelpPopup_Close.png" || n == "BT_CLOSE.png") return drawCloseButton(cr, W, H, c), true;
  if (n == "LD_Title.png") return drawGameTitle(cr, W, H), true;
  if (starts(n, "LD_Loading_")) {
    // Loading: a row of four paw prints, one more lit at each frame.
    int k = lastNumber(n);
    rrect(cr, g_line, g_line, W - 2 * g_line, H - 2 * g_line, H * 0.45);
    fillo(cr, hex(0x3b4a6b));
    // The paws before the frame's number are lit, so frame 1 shows one and frame 4 all of them.
    for (int i = 0; i < 4; ++i) drawPaw(cr, W * (0.2 + 0.2 * i), H * 0.46, H * 0.55, i < k ? hex(0xffd54f) : hex(0x5c6b8c));
    return true;
  }
  if (starts(n, "LS_Sofa_Cut_") || starts(n, "LS_Sofa_Stiches_")) {
    // The tear runs across the middle of the picture, from its lower right to its upper left;
    // the stitch frames close it one stitch more at each frame.
    const bool stitches = has(n, "Stiches");
    const int k = lastNumber(n), count = 11;
    // Walks along the tear: t = 0 is its lower right end at (0.7 W, 0.75 H) and t = 1 its upper
    // left at (0.3 W, 0.25 H). The cut and the stitches both use it, so the stitches lie on the
    // tear.
    auto at = [&](double t, double& x, double& y) { x = W * (0.7 - 0.4 * t), y = H * (0.75 - 0.5 * t); };
    if (!stitches) {
      cairo_move_to(cr, W * 0.7, H * 0.75);
      for (int i = 1; i <= 16; ++i) {
        double x, y;
        at(i / 16.0, x, y);
        // Every other point is moved to the right and the rest to the left, 0.04 W each way, which
        // makes the line ragged.
        cairo_line_to(cr, x + (i % 2 ? 1 : -1) * W * 0.04, y);
      }
      cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
      stroke(cr, darker(c, 0.45), W * 0.06);
      return true;
    }
    for (int i = 0; i < std::min(k, count); ++i) {
      double x, y;
      // Stitch i sits in the middle of its own eleventh of the tear, the first at t = 0.045. Its
      // place does not depend on k, so stitches already there stay still as later frames add more;
      // above 11 nothing is added.
      at((i + 0.5) / count, x, y);
      line(cr, x - W * 0.06, y - H * 0.025, x + W * 0.06, y + H * 0.025, hex(0xfff176), W * 0.022);
      line(cr, x - W * 0.06, y + H * 0.025, x + W * 0.06, y - H * 0.025, hex(0xfff176), W * 0.022);
    }
    return true;
  }
  if (n == "PZ_Level_Title.png") {
    rrect(cr, g_line * 2, g_line * 2, W - 4 * g_line, H - 4 * g_line, H * 0.4);
    fillo(cr, hex(0xfff3d6), 1, g_line * 2);
    for (int k = 0; k < 3; ++k) {
      double cx = W * (0.3 + 0.2 * k), cy = H / 2, s = H * 0.26;
      rrect(cr, cx - s, cy - s, 2 * s, 2 * s, s * 0.25);
      ell(cr, cx + s, cy, s * 0.32, s * 0.32);
      ell(cr, cx, cy - s, s * 0.32, s * 0.32);
      fillo(cr, kPalette[(k * 3) % 8]);
    }
    return true;
  }
  if (starts(n, "PZ_LVL")) {
    tile(cr, W, H, hex(0xfff8e1));
    // The preview fits by width with 20 units free on each side, and the height follows: a tile
    // 300 wide gives 260 / 660, about 0.39, and a picture 181 high, centred by the translation.
    double s = (W - 40) / 660;
    cairo_save(cr);
    cairo_translate(cr, 20, (H - 460 * s) / 2);
    cairo_scale(cr, s, s);
    // The corners are given in the scene's own units, after the scaling, so they shrink along with
    // the preview.
    rrect(cr, 0, 0, 660, 460, 30);
    cairo_clip(cr);
    drawScene(cr, lastNumber(n));
    cairo_restore(cr);
    return true;
  }
  if (starts(n, "JPV_Full_Image_")) {
    cairo_save(cr);
    cairo_scale(cr, W / 660, H / 460);
    drawScene(cr, lastNumber(n));
    cairo_restore(cr);
    return true;
  }
  // The first number is the scene and the second the piece: "JPV_Puzzle_Use_2_7.png" is piece 7 of
  // scene 2. The button in the panel and the piece on the board use the same drawing and can
  // differ only in size.
  if (starts(n, "JPV_Puzzle_Use_") || starts(n, "JPV_Panel_Thumb_")) return drawPiece(cr, p.n(0), p.n(1), W, H), true;
  if (n == "JPV_Puzzle BG.png") return drawBoard(cr, W, H, c, 0), true;
  if (starts(n, "PJV_PipePart_")) return drawPipePart(cr, p.n(0), W, H), true;
  if (starts(n, "PJV_") && (has(n, "Water") || has(n, "Curve"))) return drawPipeWater(cr, n, W, H), true;
  if (n == "PJV_SetPipes.png") return drawFixedPipes(cr, W, H), true;
  if (n == "PJV_Valve.png") {
    double r = std::min(W, H) / 2 - g_line * 2;
    ell(cr, W / 2, H / 2, r, r);
    stroke(cr, darker(c, 0.7), r * 0.28);
    ell(cr, W / 2, H / 2, r, r);
    stroke(cr, c, r * 0.18);
    for (int k = 0; k < 4; ++k) {
      double a = k * kPi / 4;
      // Four lines through the middle, 45 degrees apart, make eight spokes.
      line(cr, W / 2 - std::cos(a) * r, H / 2 - std::sin(a) * r, W / 2 + std::cos(a) * r, H / 2 + std::sin(a) * r, c, r * 0.14);
    }
    ell(cr, W / 2, H / 2, r * 0.25, r * 0.25);
    fillo(cr, darker(c, 0.8));
    return true;
  }
  // Compiled once, on the first call to get here, and kept, because building a regex is slow next
  // to matching one. Several workers may arrive together; the language lets one of them do it
  // while the others wait, and afterwards the patterns are only read.
  static const std::regex dress("^[CP]DRSV_(Thumb|Use)_Item_([0-9]+)_([0-9]+)\\.png$");
  static const std::regex makeup("^[CP]MKPV_(Thumb|Use)_Item_([0-9]+)_([0-9]+)\\.png$");
  static const std::regex cake("^CUDV_(Thumb|Use)_([0-9]+)_([0-9]+)\\.png$");
  std::smatch m;
  if (std::regex_match(n, m, dress)) {
    // The groups hold digits only, so atoi always finds a number. The first is the category and
    // the second the item.
    int cat = std::atoi(m[2].str().c_str()), item = std::atoi(m[3].str().c_str());
    if (m[1] == "Thumb") {
      tile(cr, W, H, lighter(kPalette[(cat + 3) % 8], 0.7));
      drawDressItem(cr, cat, item, W * 0.15, H * 0.14, W * 0.7, H * 0.72);
    } else {
      // The glasses sit 20 points left of the eyes on the figure; their lenses go on the eyes.
      drawDressItem(cr, cat, item, g_line, g_line, W - 2 * g_line, H - 2 * g_line, cat == 5 ? 20 * W / 200 : 0);
    }
    return true;
  }
  if (std::regex_match(n, m, makeup)) {
    int cat = std::atoi(m[2].str().c_str()), item = std::atoi(m[3].str().c_str());
    if (m[1] == "Thumb") {
      tile(cr, W, H, lighter(kPalette[(cat + 4) % 8], 0.75), true);
      drawMakeupItem(cr, cat, item, W * 0.12, H * 0.2, W * 0.76, H * 0.6, false, 0);
    } else {
      // Worn on the face close-up: eyes 106 points either side, 10 points above the centre
      // of the eye colour's picture and 19 below that of the shadow's.
      double dx = 380 * 0.28 * W / (cat == 3 ? 400 : cat == 4 ? 420 : 380);
      double dy = cat == 1 ? -10 : 0;
      // The offset moves the whole item within the picture, so that it meets the eyes of the face
      // although the picture's centre does not. The thumbnail above centres it instead and passes
      // no eye distance.
      drawMakeupItem(cr, cat, item, 0, dy, W, H, true, dx);
    }
    return true;
  }
  if (starts(n, "CMKPV_Icon_") || starts(n, "PMKPV_Icon_")) {
    tile(cr, W, H, hex(0xfff3e0), true);
    drawMakeupIcon(cr, p.n(0), W, H);
    return true;
  }
  if (std::regex_match(n, m, cake)) {
    int cat = std::atoi(m[2].str().c_str()), item = std::atoi(m[3].str().c_str());
    if (m[1] == "Thumb") {
      tile(cr, W, H, hex(0xfff8e1), true);
      drawCupcakeDecor(cr, cat, item, W * 0.2, H * 0.22, W * 0.6, H * 0.56);
    } else if (cat == 4) {
      // The topper gets only the upper 70 % of its picture and a narrower box, while the other
      // kinds fill theirs up to the outline.
      drawTopper(cr, W * 0.15, 0, W * 0.7, H * 0.7, item);
    } else {
      drawCupcakeDecor(cr, cat, item, g_line, g_line, W - 2 * g_line, H - 2 * g_line);
    }
    return true;
  }
  if (starts(n, "CUDV_Main_Thumb_")) {
    tile(cr, W, H, hex(0xfce4ec));
    int cat = p.n(0);
    double s = std::min(W, H) * 0.7;
    // The category button shows item 1 of its category as a sample, in a square box centred on the
    // tile.
    drawCupcakeDecor(cr, cat, 1, W / 2 - s / 2, H / 2 - s / 2, s, s);
    return true;
  }
  if (n == "CUDV_CupCake.png") return drawPlainCupcake(cr, W, H, false), true;
  if (n == "LS_CupCake.png") return drawPlainCupcake(cr, W, H, true), true;
  if (starts(n, "FMV_Tray_Cake_")) {
    bool baked = p.n(0) == 2;
    // The baked cake is higher and darker: its half height is 0.32 against 0.2 of the picture, so
    // the dough seems to have risen over the same cup.
    ell(cr, W / 2, H * 0.45, W * 0.42, H * (baked ? 0.32 : 0.2));
    fillo(cr, baked ? hex(0xc98a4b) : hex(0xf3deb0));
    drawWrapper(cr, W * 0.1, H * 0.45, W * 0.8, H * 0.5, 1);
    return true;
  }
  static const std::regex surface("^(BTV_Wall|BTV_Floor|LS_Bathroom_FrontWall|LS_Bathroom_SideWall|LS_Bathroom_Floor)_([0-9]+)\\.png$");
  if (std::regex_match(n, m, surface)) {
    // A decor style of a wall or a floor: its own pattern in its own colour.
    int st = std::atoi(m[2].str().c_str());
    double x0, y0, x1, y1;
    // The bathroom's walls and floors are layers that may paint only a part of their picture, so
    // the box comes from the options. The style number gives both the colour and the pattern.
    paintedBox(e, x0, y0, x1, y1);
    if (has(n, "Floor")) floorboards(cr, x0, y0, x1 - x0, y1 - y0, lighter(styleColour(st), 0.35), st);
    else wallpaper(cr, x0, y0, x1 - x0, y1 - y0, lighter(styleColour(st), 0.3), st);
    return true;
  }
  static const std::regex basin("^(BTV|WBV)_Washbasin_([0-9]+)\\.png$");
  static const std::regex toilet("^BTV_Toilet_(Back|Front|Open|Close)_([0-9]+)\\.png$");
  static const std::regex mirror("^BTV_Mirror_([0-9]+)\\.png$");
  static const std::regex nail("^NAV_(Long_Nail|Nail_Trimm|Nail_Shining|Nail_Glitter|Nail_Dirt)_([0-9]+)\\.png$");
  static const std::regex polishNail("^NAV_NailPolish_Nail_([0-9]+)_([0-9]+)\\.png$");
  static const std::regex polishThumb("^NAV_NailPolish_Thum_([0-9]+)_([0-9]+)\\.png$");
  if (std::regex_match(n, m, basin)) return drawBasin(cr, W, H, styleColour(std::atoi(m[2].str().c_str())), m[1] == "BTV"), true;
  if (std::regex_match(n, m, toilet)) return drawToilet(cr, W, H, styleColour(std::atoi(m[2].str().c_str())), m[1].str()), true;
  if (std::regex_match(n, m, mirror)) {
    int st = std::atoi(m[1].str().c_str());
    return drawMirror(cr, W, H, styleColour(st), st), true;
  }
  if (std::regex_match(n, m, nail)) {
    int k = std::atoi(m[2].str().c_str());
    // The names after the first two kinds begin with "Nail_"; cutting five characters off
    // "Nail_Shining" leaves "Shining", the word that drawNail tests for.
    std::string what = m[1].str();
    if (what == "Long_Nail") drawNail(cr, W, H, k, hex(0xfff3e0), 0.92, "");
    else if (what == "Nail_Trimm") drawNail(cr, W, H, k, hex(0xffe8d0), 0.85, "");
    else drawNail(cr, W, H, k, Rgb{255, 255, 255}, 0.85, what.substr(5));
    return true;
  }
  // The numbers are in the order colour, nail: the first picks the polish and the second the nail,
  // whose glint it keeps. The length of 0.85 is that of the trimmed nail, so the paint covers it
  // exactly.
  if (std::regex_match(n, m, polishNail)) return drawNail(cr, W, H, std::atoi(m[2].str().c_str()), kPolish[(std::atoi(m[1].str().c_str()) - 1) % 5], 0.85, ""), true;
  if (std::regex_match(n, m, polishThumb)) return drawPolish(cr, W, H, std::atoi(m[1].str().c_str()), std::atoi(m[2].str().c_str())), true;
  if (n == "NAV_Nail_Extra_Skin.png") {
    // The cuticle's loose skin over the nail's base: a pink crescent.
    cairo_move_to(cr, W * 0.06, H * 0.7);
    cairo_curve_to(cr, W * 0.2, H * 0.05, W * 0.8, H * 0.05, W * 0.94, H * 0.7);
    cairo_curve_to(cr, W * 0.7, H * 0.4, W * 0.3, H * 0.4, W * 0.06, H * 0.7);
    cairo_close_path(cr);
    fillo(cr, hex(0xffab91));
    return true;
  }
  if (n == "FMV_Bowel_Back.png" || n == "FMV_EggBowel_Back.png" || n == "FMV_FlourBowl_Back.png" || n == "FMV_FlourBowl_Back_WS.png")
    return drawBowl(cr, W, H, c, false, 0), true;
  if (n == "FMV_Bowel_Front.png" || n == "FMV_EggBowel_Front.png" || n == "FMV_FlourBowl_Front.png") {
    // bottom= says how much of the height the front covers, so the wall begins at 1 less that: 0.5
    // gives 0.5. The next line lets it start no higher than 0.3, just below the rim at 0.25, or
    // the front would hide the bowl's opening.
    double from = 1 - std::clamp(double(optNum(e, "bottom", 0.5)), 0.1, 1.0);
    return drawBowl(cr, W, H, c, true, std::max(from, 0.3)), true;
  }
  // An egg is 1.6 r wide and 2 r high; dividing by 1.7 and 2.1 leaves a little for the outline.
  if (n == "FMV_EggBowel_Egg.png") return drawEgg(cr, W / 2, H / 2, std::min(W / 1.7, H / 2.1), 1), true;
  if (starts(n, "FMV_Egg_Frame_")) {
    int k = lastNumber(n);
    // From frame 7 on the shell is gone and only the yolk is left, filling the picture.
    if (k >= 7) {
      ell(cr, W / 2, H / 2, W * 0.45, H * 0.42);
      fillo(cr, hex(0xffca28));
      ell(cr, W * 0.38, H * 0.36, W * 0.1, H * 0.08);
      fill(cr, Rgb{255, 255, 255}, 0.6);
      return true;
    }
    return drawEgg(cr, W / 2, H * 0.45, std::min(W, H) * 0.36, k), true;
  }
  if (n == "FMV_Plate_Cheese.png") {
    poly(cr, {{W * 0.08, H * 0.85}, {W * 0.92, H * 0.85}, {W * 0.92, H * 0.4}, {W * 0.2, H * 0.15}});
    fillo(cr, hex(0xffd54f));
    for (int k = 0; k < 4; ++k) {
      ell(cr, W * (0.3 + 0.17 * k), H * (0.55 + 0.1 * (k % 2)), W * 0.04, H * 0.07);
      fill(cr, hex(0xf9a825));
    }
    return true;
  }
  if (n == "FMV_Plate.png" || n == "CUDV_Plate.png") {
    ell(cr, W / 2, H / 2, W / 2 - g_line, H / 2 - g_line);
    fillo(cr, Rgb{250, 250, 250});
    ell(cr, W / 2, H / 2, W * 0.34, H * 0.3);
    stroke(cr, hex(0xb0bec5), std::max(2.0, H * 0.04));
    return true;
  }
  if (n == "FMV_MilkBottal_Thumb.png" || n == "FMV_MilkBottal_Use.png") return drawMilkBottle(cr, W, H), true;
  // This exact name must come before the prefix test on the next line, which matches it as well.
  if (n == "FMV_Blender_Thumb.png") return drawMixer(cr, W, H, 0), true;
  // Joins the two numbers into one phase: 1 and 1 give 3, 1 and 2 give 4, 2 and 1 give 5, so the
  // frames of successive rows do not repeat while the second number is 1 or 2.
  if (starts(n, "FMV_Blender_")) return drawMixer(cr, W, H, p.n(0) * 2 + p.n(1)), true;
  if (starts(n, "FMV_Milk_Frame_")) return drawStream(cr, W, H, Rgb{250, 250, 250}, lastNumber(n)), true;
  if (starts(n, "FMV_Mix_Flow_Anim_")) return drawStream(cr, W, H, hex(0xd7a86e), lastNumber(n)), true;
  if (starts(n, "FMV_Mix_Frame_")) return drawSurface(cr, W, H, hex(0xe0b27a), lastNumber(n)), true;
  if (n == "FMV_Bowel_Milk.png") return drawSurface(cr, W, H, Rgb{250, 250, 250}, 0), true;
  if (n == "BTV_Bowel_Mixture.png") return drawSurface(cr, W, H, hex(0xd7a86e), 0), true;
  if (n == "FMV_FlourBowl_Flour.png") {
    cairo_move_to(cr, W * 0.04, H * 0.9);
    cairo_curve_to(cr, W * 0.2, H * 0.05, W * 0.8, H * 0.05, W * 0.96, H * 0.9);
    cairo_close_path(cr);
    fillo(cr, Rgb{250, 250, 245});
    return true;
  }
  if (n == "FMV_Cupcake_Tray.png") {
    rrect(cr, g_line, H * 0.15, W - 2 * g_line, H * 0.7, H * 0.12);
    fillo(cr, hex(0xb0bec5));
    // Seven cups: four at the back, three in front.
    for (int k = 0; k < 7; ++k) {
      // k below 4 is the back row; the front row starts half a step further right, at 0.29 between
      // 0.18 and 0.39, so its cups stand in the gaps.
      double x = k < 4 ? W * (0.18 + 0.21 * k) : W * (0.29 + 0.21 * (k - 4)), y = k < 4 ? H * 0.38 : H * 0.66;
      ell(cr, x, y, W * 0.085, H * 0.1);
      fillo(cr, hex(0x78909c));
    }
    return true;
  }
  if (n == "FMV_BottomPanel.png") {
    rrect(cr, 0, 0, W, H, 0);
    fill(cr, hex(0xbc8a5f));
    rrect(cr, 0, 0, W, H * 0.14, 0);
    fill(cr, hex(0xd7a86e));
    for (double y = H * 0.3; y < H; y += H * 0.22) line(cr, 0, y, W, y, hex(0xa1724a), 3);
    return true;
  }
  if (n == "WBV_Tap_Cock.png") return drawFaucet(cr, W, H), true;
  if (n == "WBV_Tap.png") return drawTapHandle(cr, W, H, c), true;
  if (n == "WBV_Cat_Hand_Bubbls.png" || n == "NAV_Sop_bubbls.png" || n == "BTV_Foam.png") return drawBubbles(cr, W, H), true;
  // Takes the dirt pictures that no test above has claimed; the pets' and the nails' are already
  // done. Cleaning tools, thumbnails and frame sequences are left out, as they show something
  // else, and go on to the tests below.
  if (has(n, "Dirt") && !has(n, "Remover") && !has(n, "Thumb") && e.kind != "frame") {
    // Plaque is yellow, the green dirt green, the rest mud.
    Rgb mud = has(n, "Yellow") ? hex(0xe6c34a) : has(n, "Green") ? hex(0x7cb342) : hex(0x6d4c33);
    return drawDirt(cr, W, H, fnv1a(n), mud), true;
  }
  if (n == "DEV_Open_Mouth.png") {
    ell(cr, W / 2, H / 2, W / 2 - g_line * 2, H / 2 - g_line * 2);
    fillo(cr, hex(0xd9576b), 1, g_line * 2);
    ell(cr, W / 2, H / 2, W * 0.42, H * 0.38);
    fill(cr, hex(0x7a1f2e));
    ell(cr, W / 2, H * 0.7, W * 0.26, H * 0.14);
    fill(cr, hex(0xf48aa0));
    return true;
  }
  if (n == "DEV_Clean_White_Teeth.png" || n == "DEV_White_Teeth.png" || n == "DEV_Dirty_White_Teeth.png" ||
      n == "DV_Dirty_Yellow_Teeth.png" || starts(n, "DEV_Yellow_Teeth_")) {
    // Rows of teeth: the upper row along the top, the lower along the bottom (a single row for
    // the yellow rows, upper or lower by their number).
    Rgb tooth = has(n, "Yellow") ? hex(0xf2d45c) : has(n, "Dirty") ? hex(0xe8dcaa) : Rgb{252, 252, 250};
    auto row = [&](double y, double h, bool upper) {
      for (int k = 0; k < 8; ++k) {
        // Eight teeth from 8 % of the width on, each 0.095 wide with a gap of 0.01; the last ends
        // at 91 %.
        double x = W * (0.08 + 0.105 * k), tw = W * 0.095;
        if (upper) rrect(cr, x, y, tw, h, tw * 0.35);
        else rrect(cr, x, y, tw, h, tw * 0.35);
        fillo(cr, tooth);
      }
    };
    if (starts(n, "DEV_Yellow_Teeth_")) row(H * 0.1, H * 0.8, lastNumber(n) == 1);
    else {
      // Clean teeth are shorter, 0.22 against 0.36 of the height, which leaves a wide opening
      // between the rows. Both rows are set from the outer edges, 6 % from the top and the bottom,
      // so they stay on the gums whatever their height.
      double rh = n == "DEV_Clean_White_Teeth.png" ? H * 0.22 : H * 0.36;
      row(H * 0.06, rh, true);
      row(H * 0.94 - rh, rh, false);
    }
    if (has(n, "Dirty"))
      for (int k = 0; k < 6; ++k) {
        ell(cr, W * (0.15 + 0.14 * k), H * (k % 2 ? 0.3 : 0.72), W * 0.03, H * 0.05);
        fill(cr, hex(0x8d6e63), 0.8);
      }
    return true;
  }
  if (n == "WBV_Cupboard.png") {
    rrect(cr, g_line, H * 0.02, W - 2 * g_line, H * 0.44, W * 0.04);
    fillo(cr, hex(0xbc8a5f));
    rrect(cr, W * 0.2, H * 0.06, W * 0.6, H * 0.36, W * 0.04);
    fill(cr, hex(0xd6f1fb));
    line(cr, W * 0.3, H * 0.15, W * 0.4, H * 0.09, Rgb{255, 255, 255}, 8);
    rrect(cr, W * 0.04, H * 0.6, W * 0.92, H * 0.38, W * 0.04);
    fillo(cr, hex(0xd7a86e));
    for (double x : {W * 0.46, W * 0.54}) {
      ell(cr, x, H * 0.8, W * 0.015, W * 0.015);
      fillo(cr, hex(0xffd54f));
    }
    return true;
  }
  static const std::regex tub("^BTV_BathTub_(Back|Front)_([0-9]+)\\.png$");
  if (std::regex_match(n, m, tub)) return drawTub(cr, W, H, std::atoi(m[2].str().c_str()), m[1] == "Front"), true;
  // Only a full-screen background gets a whole room or landscape. A smaller one, or a layer that
  // has notext, top or bottom, is turned down here and painted by drawGeneric within its box.
  if (e.kind == "bg" && (W >= 1136 && H >= 640) && !e.opt.count("notext") && !e.opt.count("bottom") && !e.opt.count("top")) {
    if (n == "LD_BG.jpg") drawPawBg(cr, W, H, c);
    else if (n == "MS_BG.jpg" || n == "PipeJoinBG.jpg") drawOutdoorBg(cr, W, H, c);
    else drawIndoorBg(cr, W, H, c, int(fnv1a(n) % 8));
    return true;
  }
  return false;
}

// Draws one file from start to end and owns the surface and the context. It shares nothing but the
// finished emoji cache with the other workers, so several can run at once.
bool drawImage(const Entry& e, const std::string& dir, bool labels) {
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, e.w, e.h);
  cairo_t* cr = cairo_create(s);
  cairo_set_antialias(cr, CAIRO_ANTIALIAS_GOOD);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  // The line width follows the shorter side: 180 gives 5, anything up to 54 gives 1.5 and from 216
  // on it is 6. g_line belongs to the thread and still holds the last picture's value, so it must
  // be set before any drawing.
  g_line = std::clamp(std::min(e.w, e.h) / 36.0, 1.5, 6.0);
  Pic p{e, cr, double(e.w), double(e.h), wordsOf(e.name), numbersOf(e.name)};
  // The drawing made for the name comes first, and the general one serves all the rest. The label,
  // if asked for, goes over the lower edge of either.
  if (!drawSpecial(p)) drawGeneric(p);
  if (labels) text(cr, e.name, e.w / 2.0, e.h - std::min(e.h, 40) / 2.0 - 2, e.w * 0.9, std::min(e.h * 0.4, 40.0), Rgb{20, 20, 30}, false);
  cairo_destroy(cr);
  bool ok = savePicture(s, dir + "/" + e.name, hasSuffix(e.name, ".jpg") || hasSuffix(e.name, ".jpeg"));
  cairo_surface_destroy(s);
  return ok;
}

// "X.plist" gives "X_particle.png". The name is written into the property list and used for the
// texture's own file, so both must take it from here.
std::string texName(const Entry& e) { return e.name.substr(0, e.name.rfind('.')) + "_particle.png"; }

bool drawParticleTexture(const Entry& e, const std::string& dir) {
  // tex= sets the side length, 32 if it is not given. Very small values are raised to 8, below
  // which the soft edge would have no pixels to run over.
  int size = std::max(8, int(optNum(e, "tex", 32)));
  std::vector<uint8_t> px(size_t(size) * size_t(size) * 4);
  double r = size / 2.0;
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      double dx = (x + 0.5 - r) / r, dy = (y + 0.5 - r) / r;
      // The distance from the centre, 1 at the edge. The strength is solid up to 0.6, half at 0.8
      // and 0 at the edge and in the corners. Half a pixel is added above to measure from the
      // pixels' middles, which keeps the disc symmetrical.
      double d = std::sqrt(dx * dx + dy * dy);
      // White, soft-edged disc: the definition's colours tint it.
      double a = d >= 1 ? 0 : std::min(1.0, (1 - d) * 2.5);
      uint8_t* p = &px[(size_t(y) * size_t(size) + size_t(x)) * 4];
      // The colour stays white even where the pixel is transparent. Scaling the texture mixes
      // neighbouring pixels, and dark ones there would show as a grey rim.
      p[0] = p[1] = p[2] = 255, p[3] = uint8_t(a * 255);
    }
  return writePng(px, size, size, dir + "/" + texName(e));
}

void key(std::ostream& o, const char* k, double v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.4f", v);
  o << "\t<key>" << k << "</key>\n\t<real>" << buf << "</real>\n";
}

void keyInt(std::ostream& o, const char* k, int v) { o << "\t<key>" << k << "</key>\n\t<integer>" << v << "</integer>\n"; }

// Writes a particle effect as a property list and then its texture. Options left out get the
// defaults below, and many keys are fixed, so an effect is shaped only by the options read here.
bool writePlist(const Entry& e, const std::string& dir) {
  Rgb col = e.hasColour ? e.colour : colourOf(e.name);
  float duration = optNum(e, "duration", 1.0f);
  float life = optNum(e, "life", 1.0f);
  int maxP = int(optNum(e, "max", 40));
  // The start size is the width in the manifest unless size= says otherwise, and the particles
  // shrink to 30 % of whichever it is.
  float size = optNum(e, "size", float(e.w));
  float endSize = optNum(e, "endsize", size * 0.3f);
  // One number is the vertical pull alone. For a pair such as "20:-150" this first reads 20, and
  // the test below replaces both values with the proper parts.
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
  // additive changes only the destination factor, from 771 to 1; the source factor on the next
  // line is the same for both.
  keyInt(o, "blendFuncDestination", additive ? 1 : 771);
  keyInt(o, "blendFuncSource", 770);
  key(o, "duration", duration);
  key(o, "emitterType", 0);
  // The particles end with the colour they start from and an alpha of 0, against a starting alpha
  // of 1 further down: they fade out and do not change hue.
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
  // The spread is tied to the value itself, 30 % of the lifetime here and 40 % of the speed below,
  // so a longer or faster effect stays as varied.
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
  // Closing first forces out what is still buffered, so the test after it also catches a write
  // that fails at the very end, as on a full disk.
  f.close();
  if (!f) {
    std::fprintf(stderr, "gen_assets: cannot write %s\n", path.c_str());
    return false;
  }
  return drawParticleTexture(e, dir);
}

}  // namespace

int main(int argc, char** argv) {
  bool labels = false;
  // The flag is known only as the first argument. It is taken off by moving argv on, so the
  // positions below are the same with or without it.
  if (argc > 1 && std::strcmp(argv[1], "--labels") == 0) {
    labels = true;
    ++argv;
    --argc;
  }
  if (argc < 3) {
    std::fprintf(stderr, "usage: gen_assets [--labels] MANIFEST OUTDIR [FONT [EMOJI_FONT]]\n");
    return 2;
  }
  std::vector<Entry> entries;
  // A single bad line ends the run here, before the directory is made and before any file is
  // written.
  if (!readManifest(argv[1], entries)) return 1;
  std::string dir = argv[2];
  // Makes the last directory of the path only; its parents must exist. One that is already there
  // is fine, and files of the same name in it are written over.
  if (mkdir(dir.c_str(), 0755) != 0 && errno != EEXIST) {
    std::fprintf(stderr, "gen_assets: cannot create %s\n", dir.c_str());
    return 1;
  }
  // Without the library or the font g_emoji stays null, makeEmoji returns null for all codes, and
  // the pictures still get drawn, so a missing font does not fail the run.
  if (TTF_Init() == 0) {
    // The colour emoji font has one bitmap strike, 109 pixels high; missing: shapes only.
    g_emoji = TTF_OpenFont(argc > 4 ? argv[4] : "/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf", 109);
    if (!g_emoji) std::fprintf(stderr, "gen_assets: no colour emoji font; pictures get shapes only\n");
  }
  // Every emoji a picture uses is rendered once before the workers start; they only read them.
  for (uint32_t cp : {0x1F9B7u, 0x1F484u}) g_emojiCache[cp] = makeEmoji(cp);
  for (const Entry& e : entries) {
    // Asks emojiOf with the same words that the drawing will use. A set drops the repeats, and a
    // code of 0, which means no emoji, is left out of the cache below.
    std::set<uint32_t> cps = {emojiOf(e, wordsOf(e.name))};
    auto m = e.opt.find("marks");
    if (m != e.opt.end()) {
      // strtoul stops at the '@', so the code is read from "1f9b7@40:60:32" without parsing the
      // place and size, which only drawMarks needs.
      std::stringstream ss(m->second);
      std::string one;
      while (std::getline(ss, one, '/')) cps.insert(uint32_t(std::strtoul(one.c_str(), nullptr, 16)));
    }
    for (uint32_t cp : cps)
      if (cp && !g_emojiCache.count(cp)) g_emojiCache[cp] = makeEmoji(cp);
  }
  // A few workers: drawing and compressing are independent per file.
  std::atomic<size_t> next{0};
  std::atomic<int> failed{0};
  // hardware_concurrency may answer 0 when it does not know; the lower limit then still gives one
  // worker, without which nothing would be drawn. The upper limit is four.
  unsigned n = std::clamp(std::thread::hardware_concurrency(), 1u, 4u);
  std::vector<std::thread> workers;
  for (unsigned i = 0; i < n; ++i)
    workers.emplace_back([&] {
      // The counter hands out each index once, whichever thread asks, so a worker with quick
      // pictures simply takes more of them. A worker ends when its number is past the last entry.
      for (size_t k; (k = next++) < entries.size();) {
        const Entry& e = entries[k];
        // A failed file is only counted and the others go on, so a run with one unwritable name
        // still produces the rest. The reason has been printed where it happened.
        bool ok = e.kind == "particle" ? writePlist(e, dir) : drawImage(e, dir, labels);
        if (!ok) ++failed;
      }
    });
  // All workers must be done before the surfaces are destroyed, since they paint from them until
  // the last picture.
  for (auto& t : workers) t.join();
  for (auto& [cp, surf] : g_emojiCache)
    if (surf) cairo_surface_destroy(surf);
  if (g_emoji) TTF_CloseFont(g_emoji);
  TTF_Quit();
  IMG_Quit();
  SDL_Quit();
  // Frees what cairo keeps for itself, such as its font caches, so that leak checkers have nothing
  // to report. cairo allows this only when none of its objects is in use any more, hence after the
  // cache has been emptied.
  cairo_debug_reset_static_data();
  if (failed) {
    std::fprintf(stderr, "gen_assets: %d of %zu files failed\n", failed.load(), entries.size());
    return 1;
  }
  std::printf("gen_assets: %zu files in %s\n", entries.size(), dir.c_str());
  return 0;
}
