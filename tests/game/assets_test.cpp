// The placeholder pack: every manifest entry is in the generated folder with its size, every
// particle definition loads with its texture, and frame sequences really change frame to frame.
#include <SDL_image.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <regex>
#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/fx/Particles.h"
#include "engine/render/ImageSize.h"
#include "engine/render/Renderer.h"
#include "engine/audio/sdl_Audio.h"

namespace {

// The joined manifest of the build: assets/manifest.tsv and every activity's game/FOLDER/NAME.art.tsv.
const std::string kManifest = PAWFOLIO_MANIFEST;
const std::string kPack = PAWFOLIO_ASSETS;

struct Line {
  std::string name, kind, options;
  int w = 0, h = 0, lineNo = 0;
};

std::vector<Line> readManifest() {
  std::vector<Line> out;
  std::ifstream in(kManifest);
  std::string s;
  int n = 0;
  while (std::getline(in, s)) {
    ++n;
    if (s.empty() || s[0] == '#') continue;
    std::vector<std::string> f;
    std::stringstream ss(s);
    std::string cell;
    while (std::getline(ss, cell, '\t')) f.push_back(cell);
    Line l;
    l.lineNo = n;
    if (f.size() >= 4) {
      l.name = f[0];
      l.w = std::atoi(f[1].c_str());
      l.h = std::atoi(f[2].c_str());
      l.kind = f[3];
      if (f.size() > 5) l.options = f[5];
    }
    out.push_back(l);
  }
  return out;
}

// Splits a file name into its text and trailing number, ignoring the extension: "walk12.png"
// returns "walk" with number 12. Without trailing digits the number is -1, which callers take as
// not part of a sequence.
std::string stemOf(const std::string& name, int& number) {
  std::string stem = name.substr(0, name.rfind('.'));
  size_t e = stem.size();
  while (e > 0 && std::isdigit(static_cast<unsigned char>(stem[e - 1]))) --e;
  number = e < stem.size() ? std::atoi(stem.c_str() + e) : -1;
  return stem.substr(0, e);
}

}  // namespace

TEST(AssetPack, ManifestIsWellFormedWithoutDuplicates) {
  auto lines = readManifest();
  // Stops here on an empty or truncated list, because the loop below would pass without checking
  // anything.
  ASSERT_GT(lines.size(), 1000u) << "manifest missing or cut short: " << kManifest;
  const std::set<std::string> kinds{"image", "button", "bg", "frame", "particle"};
  std::map<std::string, int> seen;
  for (const Line& l : lines) {
    EXPECT_FALSE(l.name.empty()) << "line " << l.lineNo << " needs name, width, height, kind";
    EXPECT_TRUE(kinds.count(l.kind)) << "line " << l.lineNo << ": kind " << l.kind;
    EXPECT_GT(l.w, 0) << l.name;
    EXPECT_GT(l.h, 0) << l.name;
    // emplace leaves an existing entry alone, so on a duplicate it->second is still the line of
    // the first occurrence and the message can give both lines.
    auto [it, fresh] = seen.emplace(l.name, l.lineNo);
    EXPECT_TRUE(fresh) << l.name << " on lines " << it->second << " and " << l.lineNo;
  }
}

TEST(AssetPack, EveryPictureIsInThePackWithItsSize) {
  int checked = 0;
  for (const Line& l : readManifest()) {
    // Particle rows name definition files rather than pictures; their textures are checked in the
    // particle test.
    if (l.kind == "particle") continue;
    int w = 0, h = 0;
    ASSERT_TRUE(eng::readImageSize(kPack + "/" + l.name, w, h)) << l.name << " missing or unreadable";
    EXPECT_EQ(w, l.w) << l.name;
    EXPECT_EQ(h, l.h) << l.name;
    ++checked;
  }
  EXPECT_GT(checked, 1000);
}

// Full-screen pictures fill the screen: a scene narrows its layer to 0.8875 of the design's
// width on a 2:1 screen and flattens it to 0.7512 of its height on a 4:3 one, about the
// centre, so a background centred there needs 1280 x 852 to leave no black band. Layers of a
// stack (the room's walls and floors, cut with top=/bottom=) and dimmers (scaled by the code)
// are not backgrounds of their own. Buttons are big enough for a child's finger at scale 1.
TEST(AssetPack, BackgroundsFillWideAndTallScreensAndButtonsCanBeTapped) {
  int backgrounds = 0;
  for (const Line& l : readManifest()) {
    if (l.kind != "bg") continue;
    EXPECT_GE(l.w, 1136) << l.name;
    EXPECT_GE(l.h, 640) << l.name;
    const bool layer = l.options.find("top=") != std::string::npos || l.options.find("bottom=") != std::string::npos;
    if (layer || l.options.find("notext") != std::string::npos) continue;
    EXPECT_GE(l.w, 1280) << l.name << " leaves black bands on a 2:1 screen";
    EXPECT_GE(l.h, 852) << l.name << " leaves black bands on a 4:3 screen";
    ++backgrounds;
  }
  EXPECT_GE(backgrounds, 12);
  std::map<std::string, Line> byName;
  for (const Line& l : readManifest()) byName[l.name] = l;
  for (const char* b : {"MS_Play.png", "BT_SETTING.png", "BT_Level.png", "BT_CLOSE.png", "BT_YES.png", "BT_NO.png",
                        "BT_MORE.png", "BT_Previous.png", "BT_Done.png", "BT_Help.png", "PJV_Valve.png"}) {
    ASSERT_TRUE(byName.count(b)) << b;
    EXPECT_GE(byName[b].w, 60) << b;
    EXPECT_GE(byName[b].h, 60) << b;
  }
}

TEST(AssetPack, EveryParticleDefinitionLoadsWithItsTexture) {
  int checked = 0;
  for (const Line& l : readManifest()) {
    if (l.kind != "particle") continue;
    eng::ParticleDef d;
    ASSERT_TRUE(eng::loadParticleDef(kPack + "/" + l.name, d)) << l.name;
    EXPECT_GT(d.maxParticles, 0) << l.name;
    EXPECT_GT(d.particleLifespan, 0) << l.name;
    EXPECT_EQ(d.emitterType, 0) << l.name;
    // A duration is either exactly -1 or between half a second and two seconds.
    EXPECT_TRUE(d.duration == -1 || (d.duration >= 0.5f && d.duration <= 2.0f)) << l.name << " " << d.duration;
    EXPECT_GT(d.startParticleSize, 0) << l.name;
    int w = 0, h = 0;
    ASSERT_FALSE(d.textureFileName.empty()) << l.name;
    // The texture name inside a definition is resolved against the pack folder, like the names in
    // the manifest.
    EXPECT_TRUE(eng::readImageSize(kPack + "/" + d.textureFileName, w, h)) << l.name << " -> " << d.textureFileName;
    ++checked;
  }
  EXPECT_GE(checked, 30);
}

// Neighbouring frames of a sequence must not look alike (what they draw differs in more than a
// thirtieth of the pixels either draws): a frame animation of identical pictures would hide a
// game that never advances its frames.
TEST(AssetPack, NeighbouringFramesDiffer) {
  std::map<std::string, std::map<int, std::string>> seqs;
  for (const Line& l : readManifest()) {
    if (l.kind != "frame") continue;
    int n = 0;
    std::string stem = stemOf(l.name, n);
    if (n >= 0) seqs[stem + "|" + std::to_string(l.w) + "x" + std::to_string(l.h)][n] = l.name;
  }
  int pairs = 0;
  for (const auto& [key, frames] : seqs) {
    for (auto it = frames.begin(); std::next(it) != frames.end(); ++it) {
      const std::string& a = it->second;
      const std::string& b = std::next(it)->second;
      SDL_Surface* sa = IMG_Load((kPack + "/" + a).c_str());
      SDL_Surface* sb = IMG_Load((kPack + "/" + b).c_str());
      ASSERT_TRUE(sa && sb) << a << " / " << b;
      SDL_Surface* ca = SDL_ConvertSurfaceFormat(sa, SDL_PIXELFORMAT_RGBA32, 0);
      SDL_Surface* cb = SDL_ConvertSurfaceFormat(sb, SDL_PIXELFORMAT_RGBA32, 0);
      ASSERT_TRUE(ca && cb);
      ASSERT_EQ(ca->w, cb->w);
      ASSERT_EQ(ca->h, cb->h);
      // Against what the two frames draw (an overlay on a transparent canvas counts by its drawing).
      long differ = 0, drawn = 0;
      for (int y = 0; y < ca->h; ++y) {
        const uint8_t* ra = static_cast<const uint8_t*>(ca->pixels) + y * ca->pitch;
        const uint8_t* rb = static_cast<const uint8_t*>(cb->pixels) + y * cb->pitch;
        for (int x = 0; x < ca->w * 4; x += 4) {
          if (ra[x + 3] < 16 && rb[x + 3] < 16) continue;
          ++drawn;
          if (std::abs(ra[x] - rb[x]) + std::abs(ra[x + 1] - rb[x + 1]) + std::abs(ra[x + 2] - rb[x + 2]) > 48 ||
              std::abs(ra[x + 3] - rb[x + 3]) > 64)
            ++differ;
        }
      }
      EXPECT_GT(differ, drawn / 33) << a << " and " << b << " look alike";
      SDL_FreeSurface(ca);
      SDL_FreeSurface(cb);
      SDL_FreeSurface(sa);
      SDL_FreeSurface(sb);
      ++pairs;
    }
  }
  EXPECT_GT(pairs, 300);
}

// ---------------------------------------------------------------- sounds

namespace {

struct SoundLine {
  std::string name, kind, what;
};

// Missing cells become empty strings, so a short row stays in the list and fails the kind check.
std::vector<SoundLine> readSoundList() {
  std::vector<SoundLine> out;
  std::ifstream in(PAWFOLIO_SOUND_LIST);
  std::string s;
  while (std::getline(in, s)) {
    if (s.empty() || s[0] == '#') continue;
    std::vector<std::string> f;
    std::stringstream ss(s);
    std::string cell;
    while (std::getline(ss, cell, '\t')) f.push_back(cell);
    out.push_back({f.size() > 0 ? f[0] : "", f.size() > 1 ? f[1] : "", f.size() > 2 ? f[2] : ""});
  }
  return out;
}

// Every quoted sound file name in the game's sources ("Cat_Expression_meow%u.mp3" included).
std::set<std::string> soundNamesInSources() {
  std::set<std::string> names;
  // Group 1 is the name without its quotes. A match cannot run over a line end or another quote.
  const std::regex quoted("\"([^\"\\n]+\\.(mp3|ogg|wav))\"");
  for (const auto& e : std::filesystem::recursive_directory_iterator(std::string(PAWFOLIO_SOURCE_DIR) + "/game")) {
    const std::string ext = e.path().extension().string();
    if (ext != ".cpp" && ext != ".h") continue;
    std::ifstream in(e.path());
    std::stringstream ss;
    ss << in.rdbuf();
    // The text needs a named variable: the regex iterators point into it and would dangle on a
    // temporary.
    const std::string text = ss.str();
    for (auto it = std::sregex_iterator(text.begin(), text.end(), quoted); it != std::sregex_iterator(); ++it)
      names.insert((*it)[1].str());
  }
  return names;
}

}  // namespace

TEST(SoundPack, EverySoundTheGameNamesIsListed) {
  const auto list = readSoundList();
  std::set<std::string> listed;
  for (const SoundLine& l : list) {
    EXPECT_TRUE(listed.insert(l.name).second) << l.name << " listed twice";
    EXPECT_TRUE(l.kind == "voice" || l.kind == "effect" || l.kind == "loop" || l.kind == "music") << l.name << ": " << l.kind;
  }
  const auto named = soundNamesInSources();
  ASSERT_GT(named.size(), 10u) << "the source scan found almost nothing";
  for (const std::string& n : named) {
    // A name with a number put in by printf stands for the numbered files.
    std::string pattern = std::regex_replace(n, std::regex("[.^$|()\\[\\]{}*+?\\\\]"), "\\$&");
    pattern = std::regex_replace(pattern, std::regex("%[0-9]*[du]"), "[0-9]+");
    const std::regex re(pattern);
    bool found = false;
    for (const std::string& l : listed) found |= std::regex_match(l, re);
    EXPECT_TRUE(found) << n << " is named by the game but in no sound list (assets/sounds.tsv, game/FOLDER/NAME.sounds.tsv)";
  }
}

// The music is WAV data under an .mp3 name: the game must open it as music all the same (by
// its content), or the placeholder pack plays no tune at all.
TEST(SoundPack, TheMusicOpensAsMusicThroughTheGamesLoader) {
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_AUDIO), 0) << SDL_GetError();
  if (Mix_OpenAudio(22050, AUDIO_S16SYS, 2, 1024) != 0) {
    // GTEST_SKIP returns from the test, so the audio subsystem has to be released first.
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    GTEST_SKIP() << "no audio device: " << Mix_GetError();
  }
  int music = 0;
  for (const SoundLine& l : readSoundList()) {
    if (l.kind != "music") continue;
    ++music;
    Mix_Music* m = eng::loadMusicFile(kPack + "/" + l.name);
    EXPECT_NE(m, nullptr) << l.name << ": " << Mix_GetError();
    // Music is freed while the mixer is still open, before Mix_CloseAudio below.
    if (m) Mix_FreeMusic(m);
  }
  EXPECT_EQ(music, 1);
  Mix_CloseAudio();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

TEST(SoundPack, EverySoundIsMadeAudibleAndShortAndTheMusicLongEnoughToLoop) {
  int music = 0;
  for (const SoundLine& l : readSoundList()) {
    const std::string path = kPack + "/" + l.name;
    SDL_AudioSpec wav{};
    Uint8* buf = nullptr;
    Uint32 len = 0;
    ASSERT_TRUE(SDL_LoadWAV(path.c_str(), &wav, &buf, &len)) << l.name << ": " << SDL_GetError();
    // The sample arithmetic and the int16_t cast below hold only for 16-bit samples.
    ASSERT_EQ(wav.format, AUDIO_S16LSB) << l.name;
    // Bytes to sample frames: 88200 bytes of stereo are 22050 frames, one second at 22050 Hz. The
    // max avoids dividing by zero channels.
    const size_t n = len / 2 / std::max<Uint8>(wav.channels, 1);
    const double seconds = double(n) / wav.freq;
    double sum = 0;
    const int16_t* s = reinterpret_cast<const int16_t*>(buf);
    for (size_t i = 0; i < len / 2; ++i) sum += double(s[i]) * s[i];
    // Loudness over the samples of all channels, scaled so that full scale is about 1; the 0.05
    // limit is an amplitude of roughly 1638. An empty sound gives 0 and fails as silent.
    const double rms = std::sqrt(sum / std::max<size_t>(len / 2, 1)) / 32768.0;
    SDL_FreeWAV(buf);
    EXPECT_GT(rms, 0.05) << l.name << " is silent";
    if (l.kind == "music") {
      ++music;
      EXPECT_GE(seconds, 3.0) << l.name << " is too short to loop";
      EXPECT_LE(seconds, 30.0) << l.name;
    } else {
      EXPECT_GT(seconds, 0.03) << l.name;
      EXPECT_LT(seconds, 3.0) << l.name << " is too long for an effect";
    }
  }
  EXPECT_EQ(music, 1);
}

// A looped sound repeats with no seam: it neither fades out at its end nor in at its start, so a
// shower or a blender does not pulse every time it comes round. Each 50 ms window at the seam
// must be at least half the loop's usual level (the median of its audible windows).
TEST(SoundPack, EverySoundTheGameLoopsIsMadeAsALoopWithoutAFadeAtItsSeam) {
  std::map<std::string, std::string> kind;
  for (const SoundLine& l : readSoundList()) kind[l.name] = l.kind;
  // The sounds the game starts looped: playEffect("...", true).
  std::set<std::string> looped;
  const std::regex call("playEffect\\(\"([^\"\\n]+)\",\\s*true");
  for (const auto& e : std::filesystem::recursive_directory_iterator(std::string(PAWFOLIO_SOURCE_DIR) + "/game")) {
    const std::string ext = e.path().extension().string();
    if (ext != ".cpp" && ext != ".h") continue;
    std::ifstream in(e.path());
    std::stringstream ss;
    ss << in.rdbuf();
    const std::string text = ss.str();
    for (auto it = std::sregex_iterator(text.begin(), text.end(), call); it != std::sregex_iterator(); ++it)
      looped.insert((*it)[1].str());
  }
  ASSERT_GE(looped.size(), 5u) << "the source scan found too few looped sounds";
  for (const std::string& n : looped) EXPECT_EQ(kind[n], "loop") << n << " is played looped; list it as a loop";
  int loops = 0;
  for (const auto& [name, k] : kind) {
    if (k != "loop") continue;
    ++loops;
    SDL_AudioSpec wav{};
    Uint8* buf = nullptr;
    Uint32 len = 0;
    ASSERT_TRUE(SDL_LoadWAV((kPack + "/" + name).c_str(), &wav, &buf, &len)) << name << ": " << SDL_GetError();
    ASSERT_EQ(wav.channels, 1) << name;
    const int16_t* s = reinterpret_cast<const int16_t*>(buf);
    const size_t n = len / 2, win = size_t(wav.freq / 20);
    ASSERT_GT(n, 4 * win) << name << " is too short to loop";
    auto rms = [&](size_t from) {
      double sum = 0;
      for (size_t i = from; i < from + win; ++i) sum += double(s[i]) * s[i];
      return std::sqrt(sum / double(win));
    };
    std::vector<double> windows;
    double peak = 0;
    for (size_t at = 0; at + win <= n; at += win) windows.push_back(rms(at)), peak = std::max(peak, windows.back());
    std::vector<double> audible;
    for (double w : windows)
      if (w > peak * 0.01) audible.push_back(w);
    std::sort(audible.begin(), audible.end());
    const double usual = audible[audible.size() / 2];
    EXPECT_GE(rms(0), usual * 0.5) << name << " fades in at its seam";
    EXPECT_GE(rms(n - win), usual * 0.5) << name << " fades out at its seam";
    SDL_FreeWAV(buf);
  }
  EXPECT_EQ(loops, int(looped.size())) << "a sound listed as a loop that the game never loops";
}

// The game plays its music at 0.05 (0.02 in the activities) and its effects at 1.0: the tune
// is mastered so that at those volumes it still sits within reach of the effects' usual level
// (18 dB under it at 0.05, 26 dB at 0.02), where a tune at an ordinary level is lost.
TEST(SoundPack, TheMusicIsHeardUnderTheEffectsAtTheGamesVolumes) {
  auto levelDb = [](const std::string& path) {
    SDL_AudioSpec wav{};
    Uint8* buf = nullptr;
    Uint32 len = 0;
    if (!SDL_LoadWAV(path.c_str(), &wav, &buf, &len)) return -200.0;
    const int16_t* s = reinterpret_cast<const int16_t*>(buf);
    double sum = 0;
    for (size_t i = 0; i < len / 2; ++i) sum += double(s[i]) * s[i];
    SDL_FreeWAV(buf);
    return 20 * std::log10(std::max(1e-9, std::sqrt(sum / std::max<double>(len / 2, 1)) / 32768.0));
  };
  std::vector<double> effects;
  double music = -200;
  for (const SoundLine& l : readSoundList()) {
    if (l.kind == "music") music = levelDb(kPack + "/" + l.name);
    else if (l.kind == "effect" || l.kind == "loop") effects.push_back(levelDb(kPack + "/" + l.name));
  }
  ASSERT_GT(effects.size(), 20u);
  std::sort(effects.begin(), effects.end());
  const double usual = effects[effects.size() / 2];
  EXPECT_GE(music + 20 * std::log10(0.05), usual - 18) << "music " << music << " dB, effects " << usual << " dB";
  EXPECT_GE(music + 20 * std::log10(0.02), usual - 26) << "music " << music << " dB, effects " << usual << " dB";
}

// ---------------------------------------------------------------- pictures a child tells apart

namespace {

// What a picture shows, as a coarse mask on a 24 x 24 grid: its opaque part for a thing cut out
// on a transparent surround (a garment, a piece of furniture); for a thing drawn on a tile or a
// scene on its sky, the part inside the tile's rim that stands out from its most common colour.
std::vector<bool> outlineOf(const std::string& file, bool onTile) {
  SDL_Surface* raw = IMG_Load((kPack + "/" + file).c_str());
  if (!raw) return {};
  SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(raw);
  if (!s) return {};
  const int w = s->w, h = s->h;
  auto px = [&](int x, int y) { return static_cast<const uint8_t*>(s->pixels) + y * s->pitch + x * 4; };
  std::map<uint32_t, long> colours;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const uint8_t* p = px(x, y);
      if (p[3] >= 128) ++colours[(uint32_t(p[0] >> 4) << 8) | (uint32_t(p[1] >> 4) << 4) | uint32_t(p[2] >> 4)];
    }
  const bool cutOut = !onTile;
  uint32_t common = 0;
  long most = -1;
  for (const auto& [c, count] : colours)
    if (count > most) most = count, common = c;
  const int cr = int((common >> 8) & 15) * 16 + 8, cg = int((common >> 4) & 15) * 16 + 8, cb = int(common & 15) * 16 + 8;
  // A tile's rim is the same on every tile: look inside it.
  const int bx = cutOut ? 0 : w / 8, by = cutOut ? 0 : h / 8;
  const int n = 24;
  std::vector<int> on(n * n, 0), all(n * n, 0);
  for (int y = by; y < h - by; ++y)
    for (int x = bx; x < w - bx; ++x) {
      const uint8_t* p = px(x, y);
      const bool ink = cutOut ? p[3] >= 128 : p[3] >= 128 && std::abs(p[0] - cr) + std::abs(p[1] - cg) + std::abs(p[2] - cb) > 90;
      const int cell = (y - by) * n / (h - 2 * by) * n + (x - bx) * n / (w - 2 * bx);
      ++all[cell];
      if (ink) ++on[cell];
    }
  SDL_FreeSurface(s);
  std::vector<bool> mask(n * n);
  for (int i = 0; i < n * n; ++i) mask[i] = all[i] > 0 && on[i] * 10 >= all[i] * 3;
  return mask;
}

double overlap(const std::vector<bool>& a, const std::vector<bool>& b) {
  int both = 0, either = 0;
  for (size_t i = 0; i < a.size() && i < b.size(); ++i) both += a[i] && b[i], either += a[i] || b[i];
  return either ? double(both) / either : 1.0;
}

std::vector<std::string> numbered(const char* pattern, int from, int to) {
  std::vector<std::string> out;
  for (int i = from; i <= to; ++i) {
    char name[96];
    std::snprintf(name, sizeof name, pattern, i);
    out.push_back(name);
  }
  return out;
}

}  // namespace

// Pictures of different things a child picks between must differ in what they show, not in
// colour only: within each group no two share their outline (masks overlapping 85 % or more;
// the same picture in another colour overlaps fully).
// Colour variants of one thing (eye colours, frostings, decor styles) are not in these groups.
TEST(AssetPack, PicturesOfDifferentThingsDoNotShareAnOutline) {
  struct Group {
    std::string name;
    std::vector<std::string> files;
    bool onTile = false;
  };
  std::vector<Group> groups = {
      {"garments", numbered("CDRSV_Use_Item_1_%d.png", 1, 8)},
      {"collars", numbered("CDRSV_Use_Item_2_%d.png", 1, 8)},
      {"shoes", numbered("CDRSV_Use_Item_3_%d.png", 1, 8)},
      {"hats", numbered("CDRSV_Use_Item_4_%d.png", 1, 8)},
      {"glasses", numbered("CDRSV_Use_Item_5_%d.png", 1, 8)},
      {"makeup categories", numbered("CMKPV_Icon_%d.png", 1, 5), true},
      {"brow stickers", numbered("CMKPV_Use_Item_2_%d.png", 1, 8)},
      {"cheek marks", numbered("CMKPV_Use_Item_5_%d.png", 1, 8)},
      {"cupcake categories", numbered("CUDV_Main_Thumb_%d.png", 1, 4), true},
      {"sprinkles", numbered("CUDV_Use_3_%d.png", 1, 4)},
      {"toppers", numbered("CUDV_Use_4_%d.png", 1, 4)},
      {"hiding places", numbered("MG2_Bg_Object_%d.png", 1, 9)},
      {"trash", numbered("LS_Trash_Object_%d.png", 1, 4)},
      {"jigsaw pictures", numbered("JPV_Full_Image_%d.png", 1, 3), true},
      {"picture select", numbered("PZ_LVL%d.png", 1, 3), true},
      {"wishes", numbered("LS_Think_Item_%d.png", 1, 9), true},
      {"pipe parts", {"PJV_PipePart_1.png", "PJV_PipePart_4.png", "PJV_PipePart_5.png"}},
      {"dentist tools",
       {"DEV_Plucker_Thumb.png", "DEV_Toung_Clener_Thumb.png", "DEV_CreckRemover_Thumb.png", "DEV_Brush_Thumb.png",
        "DEV_GreenDirtRemover_Thumb.png", "DEV_YellowDirt_Remover_Thumb.png", "DEV_Injection_Thumb.png", "DEV_MouthFreshner_Thumb.png"}, true},
  };
  int pairs = 0;
  for (const auto& [group, files, onTile] : groups) {
    std::vector<std::vector<bool>> masks;
    for (const std::string& f : files) {
      masks.push_back(outlineOf(f, onTile));
      ASSERT_FALSE(masks.back().empty()) << f << " missing or unreadable";
    }
    // The measure sees a picture as its own twin (so it can see two pictures as alike).
    EXPECT_GE(overlap(masks[0], masks[0]), 0.99) << group;
    for (size_t a = 0; a < files.size(); ++a)
      for (size_t b = a + 1; b < files.size(); ++b) {
        const double o = overlap(masks[a], masks[b]);
        EXPECT_LT(o, 0.85) << group << ": " << files[a] << " and " << files[b] << " share an outline (" << o << ")";
        ++pairs;
      }
  }
  EXPECT_GT(pairs, 150);
}

// The hint marks point where the scenes hang them. The arrow hangs from its bottom centre
// (anchor 0.5, 0) above what it marks and is turned 180 degrees, so its file must point up: its
// tip is its narrowest top, its head the widest part in its upper half. The hand's anchor is
// (0.6, 1.0): its fingertip is the top of the picture at 60 % of its width.
TEST(AssetPack, TheHintMarksPointWhereTheScenesHangThem) {
  auto rows = [](const std::string& file, int& w, int& h) {
    std::vector<std::pair<int, int>> spans;  // per row, the first and last opaque column
    SDL_Surface* raw = IMG_Load((kPack + "/" + file).c_str());
    if (!raw) return spans;
    SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(raw);
    w = s->w, h = s->h;
    for (int y = 0; y < h; ++y) {
      int a = -1, b = -1;
      for (int x = 0; x < w; ++x)
        if (static_cast<const uint8_t*>(s->pixels)[y * s->pitch + x * 4 + 3] >= 128) {
          if (a < 0) a = x;
          b = x;
        }
      spans.push_back({a, b});
    }
    SDL_FreeSurface(s);
    return spans;
  };
  int w = 0, h = 0;
  auto arrow = rows("Arrow_Indication.png", w, h);
  ASSERT_FALSE(arrow.empty());
  int top = 0, widest = 0, widestAt = 0;
  while (top < h && arrow[top].first < 0) ++top;
  for (int y = 0; y < h; ++y)
    if (arrow[y].first >= 0 && arrow[y].second - arrow[y].first > widest) widest = arrow[y].second - arrow[y].first, widestAt = y;
  ASSERT_LT(top, h / 4) << "the arrow's tip is not at its top";
  EXPECT_LT(arrow[top].second - arrow[top].first, widest / 4) << "the arrow's top is not a tip";
  EXPECT_LT(widestAt, h / 2) << "the arrow's head is not in its upper half: it does not point up";
  EXPECT_NEAR((arrow[top].first + arrow[top].second) / 2.0, w / 2.0, w * 0.05) << "the tip is off the arrow's axis";

  auto hand = rows("Hand_indication.png", w, h);
  ASSERT_FALSE(hand.empty());
  top = 0;
  while (top < h && hand[top].first < 0) ++top;
  ASSERT_LT(top, h / 20) << "the hand does not reach the top of its picture, where its anchor is";
  EXPECT_NEAR((hand[top].first + hand[top].second) / 2.0, w * 0.6, w * 0.08) << "the fingertip is not at the anchor";
}
