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
#define PAWFOLIO_APP_ACTIVITY_CLASS "com/pawfolio/game/AppActivity"
#endif

eng::Size Device_SIZE{0, 0};
float Max_ScaleX = 1.0f;
float Max_ScaleY = 1.0f;
float Max_Gap_WIDTH = 0;
float Button_Gape = 100.0f;
float Item_Scale = 0.6f;

int Selected_Level = 1;
int Direction = 1;
int Selected_Puzzle = 3;
int SEL_CHAR = 1;
int STORE_FLOOR = 1, STORE_WALL = 1, STORE_BATHTUB = 1, STORE_TOILET = 1, STORE_WASHBASIN = 1;
int STORE_CACK1 = 1, STORE_CACK2 = 1, STORE_CACK3 = 1, STORE_CACK4 = 1;
int STORE_DRESSUP1 = 0, STORE_DRESSUP2 = 0, STORE_DRESSUP3 = 0, STORE_DRESSUP4 = 0, STORE_DRESSUP5 = 0;
int STORE_MAKEUP1 = 0, STORE_MAKEUP2 = 0, STORE_MAKEUP3 = 0, STORE_MAKEUP4 = 0, STORE_MAKEUP5 = 0;
int SOFA_DIRT1 = 255, SOFA_DIRT2 = 255, SOFA_DIRT3 = 255;
bool LS_TRASH_SHOW1 = true, LS_TRASH_SHOW2 = true, LS_TRASH_SHOW3 = true, LS_TRASH_SHOW4 = true;
bool LS_STICH_DONE = true;
bool PopupOpen = false;
bool First_Time_Enter = false;
std::atomic<bool> Unlock_Item{false};
int SND_CNT = 0;
bool BANNER_CALL = false;
const char* AppActivityClassName = PAWFOLIO_APP_ACTIVITY_CLASS;

Setting_Panel *MS_STN = nullptr, *BTV_STN = nullptr, *WBV_STN = nullptr, *DEV_STN = nullptr, *CDRSV_STN = nullptr,
              *PDRSV_STN = nullptr, *CMKPV_STN = nullptr, *PMKPV_STN = nullptr, *NAV_STN = nullptr,
              *FMV_STN = nullptr, *CUDV_STN = nullptr, *JPV_STN = nullptr, *PJV_STN = nullptr, *MG2_STN = nullptr,
              *ET_STN = nullptr;
Hand_Indication *LS_Hand = nullptr, *BTV_Hand = nullptr, *WBV_Hand = nullptr, *DEV_Hand = nullptr,
                *CDRSV_Hand = nullptr, *PDRSV_Hand = nullptr, *CMKPV_Hand = nullptr, *PMKPV_Hand = nullptr,
                *NAV_Hand = nullptr, *FMV_Hand = nullptr, *CUDV_Hand = nullptr, *JPV_Hand = nullptr,
                *PJV_Hand = nullptr, *MG2_Hand = nullptr, *ET_Hand = nullptr;

namespace game {

namespace {

enum class Kind { Int, Float, Bool, AtomicBool, Text, Size, Panel, Hand };

struct Entry {
  const char* name;
  Kind kind;
  void* at;
};

#define G_INT(n) {#n, Kind::Int, &n}
#define G_FLOAT(n) {#n, Kind::Float, &n}
#define G_BOOL(n) {#n, Kind::Bool, &n}
#define G_STN(n) {#n, Kind::Panel, &n}
#define G_HAND(n) {#n, Kind::Hand, &n}

const Entry kGlobals[] = {
    {"Device_SIZE", Kind::Size, &Device_SIZE},
    G_FLOAT(Max_ScaleX), G_FLOAT(Max_ScaleY), G_FLOAT(Max_Gap_WIDTH), G_FLOAT(Button_Gape), G_FLOAT(Item_Scale),
    G_INT(Selected_Level), G_INT(Direction), G_INT(Selected_Puzzle), G_INT(SEL_CHAR),
    G_INT(STORE_FLOOR), G_INT(STORE_WALL), G_INT(STORE_BATHTUB), G_INT(STORE_TOILET), G_INT(STORE_WASHBASIN),
    G_INT(STORE_CACK1), G_INT(STORE_CACK2), G_INT(STORE_CACK3), G_INT(STORE_CACK4),
    G_INT(STORE_DRESSUP1), G_INT(STORE_DRESSUP2), G_INT(STORE_DRESSUP3), G_INT(STORE_DRESSUP4),
    G_INT(STORE_DRESSUP5),
    G_INT(STORE_MAKEUP1), G_INT(STORE_MAKEUP2), G_INT(STORE_MAKEUP3), G_INT(STORE_MAKEUP4), G_INT(STORE_MAKEUP5),
    G_INT(SOFA_DIRT1), G_INT(SOFA_DIRT2), G_INT(SOFA_DIRT3),
    G_BOOL(LS_TRASH_SHOW1), G_BOOL(LS_TRASH_SHOW2), G_BOOL(LS_TRASH_SHOW3), G_BOOL(LS_TRASH_SHOW4),
    G_BOOL(LS_STICH_DONE), G_BOOL(PopupOpen), G_BOOL(First_Time_Enter),
    {"Unlock_Item", Kind::AtomicBool, &Unlock_Item},
    G_INT(SND_CNT), G_BOOL(BANNER_CALL),
    {"AppActivityClassName", Kind::Text, &AppActivityClassName},
    G_STN(MS_STN), G_STN(BTV_STN), G_STN(WBV_STN), G_STN(DEV_STN), G_STN(CDRSV_STN), G_STN(PDRSV_STN),
    G_STN(CMKPV_STN), G_STN(PMKPV_STN), G_STN(NAV_STN), G_STN(FMV_STN), G_STN(CUDV_STN), G_STN(JPV_STN),
    G_STN(PJV_STN), G_STN(MG2_STN), G_STN(ET_STN),
    G_HAND(LS_Hand), G_HAND(BTV_Hand), G_HAND(WBV_Hand), G_HAND(DEV_Hand), G_HAND(CDRSV_Hand), G_HAND(PDRSV_Hand),
    G_HAND(CMKPV_Hand), G_HAND(PMKPV_Hand), G_HAND(NAV_Hand), G_HAND(FMV_Hand), G_HAND(CUDV_Hand), G_HAND(JPV_Hand),
    G_HAND(PJV_Hand), G_HAND(MG2_Hand), G_HAND(ET_Hand),
};

#undef G_INT
#undef G_FLOAT
#undef G_BOOL
#undef G_STN
#undef G_HAND

std::string number(double v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.9g", v);
  return buf;
}

}  // namespace

void resetGlobals() {
  Device_SIZE = {0, 0};
  Max_ScaleX = 1.0f;
  Max_ScaleY = 1.0f;
  Max_Gap_WIDTH = 0;
  Button_Gape = 100.0f;
  Item_Scale = 0.6f;
  Selected_Level = 1;
  Direction = 1;
  Selected_Puzzle = 3;
  SEL_CHAR = 1;
  STORE_FLOOR = STORE_WALL = STORE_BATHTUB = STORE_TOILET = STORE_WASHBASIN = 1;
  STORE_CACK1 = STORE_CACK2 = STORE_CACK3 = STORE_CACK4 = 1;
  STORE_DRESSUP1 = STORE_DRESSUP2 = STORE_DRESSUP3 = STORE_DRESSUP4 = STORE_DRESSUP5 = 0;
  STORE_MAKEUP1 = STORE_MAKEUP2 = STORE_MAKEUP3 = STORE_MAKEUP4 = STORE_MAKEUP5 = 0;
  SOFA_DIRT1 = SOFA_DIRT2 = SOFA_DIRT3 = 255;
  LS_TRASH_SHOW1 = LS_TRASH_SHOW2 = LS_TRASH_SHOW3 = LS_TRASH_SHOW4 = true;
  LS_STICH_DONE = true;
  PopupOpen = false;
  First_Time_Enter = false;
  Unlock_Item = false;
  SND_CNT = 0;
  BANNER_CALL = false;
  AppActivityClassName = PAWFOLIO_APP_ACTIVITY_CLASS;
  for (const Entry& e : kGlobals) {
    if (e.kind == Kind::Panel) *static_cast<Setting_Panel**>(e.at) = nullptr;
    if (e.kind == Kind::Hand) *static_cast<Hand_Indication**>(e.at) = nullptr;
  }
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
  float r = (h * 1136.0f) / (w * 640.0f);
  if (r > 1) {
    Max_ScaleX = 1.0f;
    Max_ScaleY = 1.0f / r;
  } else {
    Max_ScaleX = r;
    Max_ScaleY = 1.0f;
  }
  Max_Gap_WIDTH = (1.0f / Max_ScaleX - 1.0f) * 1136.0f * 0.5f;
  Button_Gape = 100.0f;
}

void applyStoredMusicVolume() {
  eng::Audio::instance().setMusicVolume(eng::Settings::instance().getBool("MusicOn") ? 0.05f : 0.0f);
}

void applyStoredEffectsVolume() {
  // Not 0: a silent-but-alive effects channel.
  eng::Audio::instance().setEffectsVolume(eng::Settings::instance().getBool("SoundOn") ? 1.0f : 0.001f);
}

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
        errno = 0;
        long v = std::strtol(s, &end, 10);
        if (end == s || *end || errno == ERANGE || v < INT_MIN || v > INT_MAX) return false;
        *static_cast<int*>(e.at) = int(v);
        return true;
      }
      case Kind::Float: {
        float v = std::strtof(s, &end);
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
