/*
 * Turns the one list of shared globals into their definitions, a reset, a range table and a name
 * table that reads and writes them as text. The name table keeps each global's address with a tag
 * for its type, and the lookups walk it and cast by that tag. Start-up fills the screen-fit values
 * from the window size, and the two volume functions pass the stored sound settings on to the
 * audio engine.
 */
#include "game/app/Globals.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/audio/Audio.h"
#include "engine/store/Store.h"

#ifndef PAWFOLIO_APP_ACTIVITY_CLASS
// The list names this macro as the first value of a global, so it must be defined before the list
// is expanded for definitions or reset. A build can supply its own class name.
#define PAWFOLIO_APP_ACTIVITY_CLASS "com/pawfolio/game/AppActivity"
#endif

#define PAWFOLIO_DEFINE_GLOBAL(type, name, first, lowest, highest) type name{first};
PAWFOLIO_GLOBALS(PAWFOLIO_DEFINE_GLOBAL)
#undef PAWFOLIO_DEFINE_GLOBAL

namespace game {

namespace {

enum class Kind { Int, Float, Bool, AtomicBool, Text, Size, Panel, Hand };

// The address has lost its type, so each cast relies on the kind being right. Both come from the
// same variable in the table below, which keeps them in step.
struct Entry {
  const char* name;
  Kind kind;
  void* at;
};

// Overload resolution picks the kind from the variable's address. A global of a type with no
// overload here does not compile.
constexpr Kind kindOf(const int*) { return Kind::Int; }
constexpr Kind kindOf(const float*) { return Kind::Float; }
constexpr Kind kindOf(const bool*) { return Kind::Bool; }
constexpr Kind kindOf(const std::atomic<bool>*) { return Kind::AtomicBool; }
constexpr Kind kindOf(const char* const*) { return Kind::Text; }
constexpr Kind kindOf(const eng::Size*) { return Kind::Size; }
constexpr Kind kindOf(Setting_Panel* const*) { return Kind::Panel; }
constexpr Kind kindOf(Hand_Indication* const*) { return Kind::Hand; }

#define PAWFOLIO_GLOBAL_ENTRY(type, name, first, lowest, highest) {#name, kindOf(&name), &name},
const Entry kGlobals[] = {PAWFOLIO_GLOBALS(PAWFOLIO_GLOBAL_ENTRY)};
#undef PAWFOLIO_GLOBAL_ENTRY

// Nine significant digits are enough to get the same float back, so 0.6f reads as "0.600000024"
// while 100 stays "100".
std::string number(double v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.9g", v);
  return buf;
}

}  // namespace

void resetGlobals() {
// Plain assignment also suits the atomic flag. Handles are only set to null; the nodes they
// pointed at are not destroyed.
#define PAWFOLIO_RESET_GLOBAL(type, name, first, lowest, highest) name = first;
  PAWFOLIO_GLOBALS(PAWFOLIO_RESET_GLOBAL)
#undef PAWFOLIO_RESET_GLOBAL
}

// Matches by raw address and clears every handle that holds it, not just the first.
void clearHandlesTo(const void* node) {
  if (!node) return;
  for (const Entry& e : kGlobals) {
    if (e.kind == Kind::Panel && *static_cast<Setting_Panel**>(e.at) == node) *static_cast<Setting_Panel**>(e.at) = nullptr;
    if (e.kind == Kind::Hand && *static_cast<Hand_Indication**>(e.at) == node) *static_cast<Hand_Indication**>(e.at) = nullptr;
  }
}

const std::vector<GlobalRange>& globalRanges() {
  static const std::vector<GlobalRange> ranges = [] {
    std::vector<GlobalRange> v;
// Entries marked 1, 0 fail this test and are left out, while 0, 8 is kept.
#define PAWFOLIO_GLOBAL_RANGE(type, name, first, lowest, highest) \
  if ((lowest) <= (highest)) v.push_back({#name, lowest, highest});
    PAWFOLIO_GLOBALS(PAWFOLIO_GLOBAL_RANGE)
#undef PAWFOLIO_GLOBAL_RANGE
    return v;
  }();
  return ranges;
}

void computeScreenFit(float w, float h) {
  // A window without an area cannot be fitted; keep the neutral values rather than divide by zero.
  if (!(w > 0) || !(h > 0)) {
    Max_ScaleX = 1.0f;
    Max_ScaleY = 1.0f;
    Max_Gap_WIDTH = 0;
    Button_Gape = 100.0f;
    return;
  }
  // Vertical stretch divided by horizontal stretch. A 2160 x 1080 window gives 0.8875, so x is the
  // more stretched axis and only Max_ScaleX drops below 1.
  float r = (h * 1136.0f) / (w * 640.0f);
  if (r > 1) {
    Max_ScaleX = 1.0f;
    Max_ScaleY = 1.0f / r;
  } else {
    Max_ScaleX = r;
    Max_ScaleY = 1.0f;
  }
  // Half the extra design width, one share per side: at 0.8875 it is (1136 / 0.8875 - 1136) / 2 =
  // 72 points. It is 0 when Max_ScaleX is 1.
  Max_Gap_WIDTH = (1.0f / Max_ScaleX - 1.0f) * 1136.0f * 0.5f;
  Button_Gape = 100.0f;
}

// Reads the setting at the moment of the call, so a changed setting needs another call to be
// heard.
void applyStoredMusicVolume() {
  eng::Audio::instance().setMusicVolume(eng::Settings::instance().getBool("MusicOn") ? 0.05f : 0.0f);
}

void applyStoredEffectsVolume() {
  // Not 0: a silent-but-alive effects channel.
  eng::Audio::instance().setEffectsVolume(eng::Settings::instance().getBool("SoundOn") ? 1.0f : 0.001f);
}

// An unknown name leaves out untouched.
bool readGlobal(const char* name, std::string& out) {
  if (!name) return false;
  for (const Entry& e : kGlobals) {
    if (std::strcmp(e.name, name) != 0) continue;
    switch (e.kind) {
      case Kind::Int: out = std::to_string(*static_cast<int*>(e.at)); break;
      case Kind::Float: out = number(*static_cast<float*>(e.at)); break;
      case Kind::Bool: out = *static_cast<bool*>(e.at) ? "true" : "false"; break;
      case Kind::AtomicBool: out = static_cast<std::atomic<bool>*>(e.at)->load() ? "true" : "false"; break;
      case Kind::Text: {
        const char* t = *static_cast<const char**>(e.at);
        out = t ? t : "";
        break;
      }
      case Kind::Size: {
        auto* s = static_cast<eng::Size*>(e.at);
        out = number(s->width) + "x" + number(s->height);
        break;
      }
      case Kind::Panel: out = *static_cast<Setting_Panel**>(e.at) ? "set" : "null"; break;
      case Kind::Hand: out = *static_cast<Hand_Indication**>(e.at) ? "set" : "null"; break;
    }
    return true;
  }
  // The size's parts by themselves, so a check can compare numbers.
  if (std::strcmp(name, "Device_SIZE.width") == 0) { out = number(Device_SIZE.width); return true; }
  if (std::strcmp(name, "Device_SIZE.height") == 0) { out = number(Device_SIZE.height); return true; }
  return false;
}

bool writeGlobal(const char* name, const std::string& value) {
  if (!name) return false;
  for (const Entry& e : kGlobals) {
    if (std::strcmp(e.name, name) != 0) continue;
    const char* s = value.c_str();
    char* end = nullptr;
    switch (e.kind) {
      case Kind::Int: {
        // strtol sets errno on overflow but never clears it, so an old ERANGE would refuse a good
        // number.
        errno = 0;
        long v = std::strtol(s, &end, 10);
        // Refuses text without digits, trailing characters such as "12x", and values that fit a
        // long but not an int, such as 3000000000 where long has 64 bits.
        if (end == s || *end || errno == ERANGE || v < INT_MIN || v > INT_MAX) return false;
        *static_cast<int*>(e.at) = int(v);
        return true;
      }
      case Kind::Float: {
        float v = std::strtof(s, &end);
        // The finite check turns away "inf", "nan" and overflowing text such as "1e99", all of
        // which strtof parses to the end.
        if (end == s || *end || !std::isfinite(v)) return false;
        *static_cast<float*>(e.at) = v;
        return true;
      }
      case Kind::Bool:
      case Kind::AtomicBool: {
        bool v;
        if (value == "true" || value == "1") v = true;
        else if (value == "false" || value == "0") v = false;
        else return false;
        if (e.kind == Kind::Bool) *static_cast<bool*>(e.at) = v;
        else static_cast<std::atomic<bool>*>(e.at)->store(v);
        return true;
      }
      default: return false;
    }
  }
  return false;
}

}  // namespace game
