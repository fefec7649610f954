// The shared game state: plain globals through which scenes hand choices to one another.
// Everything here lives for one run of the process and starts at these values.
#pragma once
#include <atomic>
#include <string>
#include <vector>

#include "engine/base/Geometry.h"

class Setting_Panel;
class Hand_Indication;

// The one list of the shared globals: X(type, name, first value, lowest, highest). Their
// declarations below, their definitions and reset (Globals.cpp), their read and write by name
// and the monkey's range check all come from it. lowest > highest: no range to hold.
#define PAWFOLIO_GLOBALS(X)                                                                    \
  /* Screen fitting (design points unless marked). */                                         \
  X(eng::Size, Device_SIZE, (eng::Size{0, 0}), 1, 0)                                           \
  X(float, Max_ScaleX, 1.0f, 1, 0)                                                             \
  X(float, Max_ScaleY, 1.0f, 1, 0)                                                             \
  X(float, Max_Gap_WIDTH, 0.0f, 1, 0)                                                          \
  X(float, Button_Gape, 100.0f, 1, 0)                                                          \
  X(float, Item_Scale, 0.6f, 1, 0)                                                             \
  /* Routing and scene state. */                                                              \
  X(int, Selected_Level, 1, 1, 0)                                                              \
  X(int, Direction, 1, 1, 0)                                                                   \
  X(int, Selected_Puzzle, 3, 1, 0)                                                             \
  X(int, SEL_CHAR, 1, 1, 0)                                                                    \
  X(int, STORE_FLOOR, 1, 1, 8)                                                                 \
  X(int, STORE_WALL, 1, 1, 8)                                                                  \
  X(int, STORE_BATHTUB, 1, 1, 8)                                                               \
  X(int, STORE_TOILET, 1, 1, 8)                                                                \
  X(int, STORE_WASHBASIN, 1, 1, 8)                                                             \
  X(int, STORE_CACK1, 1, 1, 4)                                                                 \
  X(int, STORE_CACK2, 1, 1, 4)                                                                 \
  X(int, STORE_CACK3, 1, 1, 4)                                                                 \
  X(int, STORE_CACK4, 1, 1, 4)                                                                 \
  /* The outfit and makeup the room shows: 0 = nothing chosen yet, else the item 1..8. */      \
  X(int, STORE_DRESSUP1, 0, 0, 8)                                                              \
  X(int, STORE_DRESSUP2, 0, 0, 8)                                                              \
  X(int, STORE_DRESSUP3, 0, 0, 8)                                                              \
  X(int, STORE_DRESSUP4, 0, 0, 8)                                                              \
  X(int, STORE_DRESSUP5, 0, 0, 8)                                                              \
  X(int, STORE_MAKEUP1, 0, 0, 8)                                                               \
  X(int, STORE_MAKEUP2, 0, 0, 8)                                                               \
  X(int, STORE_MAKEUP3, 0, 0, 8)                                                               \
  X(int, STORE_MAKEUP4, 0, 0, 8)                                                               \
  X(int, STORE_MAKEUP5, 0, 0, 8)                                                               \
  X(int, SOFA_DIRT1, 255, 0, 255)                                                              \
  X(int, SOFA_DIRT2, 255, 0, 255)                                                              \
  X(int, SOFA_DIRT3, 255, 0, 255)                                                              \
  X(bool, LS_TRASH_SHOW1, true, 1, 0)                                                          \
  X(bool, LS_TRASH_SHOW2, true, 1, 0)                                                          \
  X(bool, LS_TRASH_SHOW3, true, 1, 0)                                                          \
  X(bool, LS_TRASH_SHOW4, true, 1, 0)                                                          \
  X(bool, LS_STICH_DONE, true, 1, 0)                                                           \
  X(bool, PopupOpen, false, 1, 0)                                                              \
  X(bool, First_Time_Enter, false, 1, 0)                                                       \
  /* Set by the host's thread when a rewarded ad pays out; polled by the frame loop. */       \
  X(std::atomic<bool>, Unlock_Item, false, 1, 0)                                               \
  X(int, SND_CNT, 0, 0, 5)                                                                     \
  X(bool, BANNER_CALL, false, 1, 0)                                                            \
  X(const char*, AppActivityClassName, PAWFOLIO_APP_ACTIVITY_CLASS, 1, 0)                      \
  /* Per-scene overlay (_STN) and hand (_Hand) handles; non-owning, cleared with the scene. */ \
  X(Setting_Panel*, MS_STN, nullptr, 1, 0)                                                     \
  X(Setting_Panel*, BTV_STN, nullptr, 1, 0)                                                    \
  X(Setting_Panel*, WBV_STN, nullptr, 1, 0)                                                    \
  X(Setting_Panel*, DEV_STN, nullptr, 1, 0)                                                    \
  X(Setting_Panel*, CDRSV_STN, nullptr, 1, 0)                                                  \
  X(Setting_Panel*, PDRSV_STN, nullptr, 1, 0)                                                  \
  X(Setting_Panel*, CMKPV_STN, nullptr, 1, 0)                                                  \
  X(Setting_Panel*, PMKPV_STN, nullptr, 1, 0)                                                  \
  X(Setting_Panel*, NAV_STN, nullptr, 1, 0)                                                    \
  X(Setting_Panel*, FMV_STN, nullptr, 1, 0)                                                    \
  X(Setting_Panel*, CUDV_STN, nullptr, 1, 0)                                                   \
  X(Setting_Panel*, JPV_STN, nullptr, 1, 0)                                                    \
  X(Setting_Panel*, PJV_STN, nullptr, 1, 0)                                                    \
  X(Setting_Panel*, MG2_STN, nullptr, 1, 0)                                                    \
  X(Hand_Indication*, LS_Hand, nullptr, 1, 0)                                                  \
  X(Hand_Indication*, BTV_Hand, nullptr, 1, 0)                                                 \
  X(Hand_Indication*, WBV_Hand, nullptr, 1, 0)                                                 \
  X(Hand_Indication*, DEV_Hand, nullptr, 1, 0)                                                 \
  X(Hand_Indication*, CDRSV_Hand, nullptr, 1, 0)                                               \
  X(Hand_Indication*, PDRSV_Hand, nullptr, 1, 0)                                               \
  X(Hand_Indication*, CMKPV_Hand, nullptr, 1, 0)                                               \
  X(Hand_Indication*, PMKPV_Hand, nullptr, 1, 0)                                               \
  X(Hand_Indication*, NAV_Hand, nullptr, 1, 0)                                                 \
  X(Hand_Indication*, FMV_Hand, nullptr, 1, 0)                                                 \
  X(Hand_Indication*, CUDV_Hand, nullptr, 1, 0)                                                \
  X(Hand_Indication*, JPV_Hand, nullptr, 1, 0)                                                 \
  X(Hand_Indication*, PJV_Hand, nullptr, 1, 0)                                                 \
  X(Hand_Indication*, MG2_Hand, nullptr, 1, 0)

#define PAWFOLIO_DECLARE_GLOBAL(type, name, first, lowest, highest) extern type name;
PAWFOLIO_GLOBALS(PAWFOLIO_DECLARE_GLOBAL)
#undef PAWFOLIO_DECLARE_GLOBAL

namespace game {

// The design resolution every scene is laid out in (exact fit to the window).
inline constexpr eng::Size kDesignSize{1136, 640};

// Puts every global back to its initial value (a new process, for tests and the driver).
void resetGlobals();

// The fit values for a window of w x h pixels (start-up step 4).
void computeScreenFit(float w, float h);

// The shared volume rule: music 0.05 when "MusicOn" else 0; effects 1.0 when "SoundOn" else 0.001.
void applyStoredMusicVolume();
void applyStoredEffectsVolume();

// Clears every overlay or hand handle of the list that points at `node` (it is being destroyed).
void clearHandlesTo(const void* node);

// The range a global must stay in (the monkey checks them after every event).
struct GlobalRange {
  const char* name;
  int lowest, highest;
};
// Every global of the list that has a range, in the list's order.
const std::vector<GlobalRange>& globalRanges();

// Globals by name, for the driver's `expect global NAME VALUE` and the monkey's range checks.
// Returns false when the name is unknown. Booleans read as "true"/"false", numbers as text.
bool readGlobal(const char* name, std::string& out);
// Sets a number or boolean global by name (scenarios that start a scene mid-run). Handles,
// sizes and texts cannot be set. False when the name is unknown or the value does not parse.
bool writeGlobal(const char* name, const std::string& value);

}  // namespace game
