// The shared game state: plain globals through which scenes hand choices to one another.
// Everything here lives for one run of the process and starts at these values.
#pragma once
#include <atomic>
#include <string>

#include "engine/base/Geometry.h"

class Setting_Panel;
class Hand_Indication;

// Screen fitting (design points unless marked).
extern eng::Size Device_SIZE;
extern float Max_ScaleX;
extern float Max_ScaleY;
extern float Max_Gap_WIDTH;
extern float Button_Gape;
extern float Item_Scale;

// Routing and scene state.
extern int Selected_Level;
extern int Direction;
extern int Selected_Puzzle;
extern int SEL_CHAR;
extern int STORE_FLOOR, STORE_WALL, STORE_BATHTUB, STORE_TOILET, STORE_WASHBASIN;
extern int STORE_CACK1, STORE_CACK2, STORE_CACK3, STORE_CACK4;
extern int STORE_DRESSUP1, STORE_DRESSUP2, STORE_DRESSUP3, STORE_DRESSUP4, STORE_DRESSUP5;
extern int STORE_MAKEUP1, STORE_MAKEUP2, STORE_MAKEUP3, STORE_MAKEUP4, STORE_MAKEUP5;
extern int SOFA_DIRT1, SOFA_DIRT2, SOFA_DIRT3;
extern bool LS_TRASH_SHOW1, LS_TRASH_SHOW2, LS_TRASH_SHOW3, LS_TRASH_SHOW4;
extern bool LS_STICH_DONE;
extern bool PopupOpen;
extern bool First_Time_Enter;
extern std::atomic<bool> Unlock_Item;
extern int SND_CNT;
extern bool BANNER_CALL;
extern const char* AppActivityClassName;

// Per-scene overlay (_STN) and hand (_Hand) handles; non-owning, stale once the scene is gone.
extern Setting_Panel *MS_STN, *BTV_STN, *WBV_STN, *DEV_STN, *CDRSV_STN, *PDRSV_STN, *CMKPV_STN, *PMKPV_STN,
    *NAV_STN, *FMV_STN, *CUDV_STN, *JPV_STN, *PJV_STN, *MG2_STN, *ET_STN;
extern Hand_Indication *LS_Hand, *BTV_Hand, *WBV_Hand, *DEV_Hand, *CDRSV_Hand, *PDRSV_Hand, *CMKPV_Hand,
    *PMKPV_Hand, *NAV_Hand, *FMV_Hand, *CUDV_Hand, *JPV_Hand, *PJV_Hand, *MG2_Hand, *ET_Hand;

namespace game {

// Puts every global back to its initial value (a new process, for tests and the driver).
void resetGlobals();

// The fit values for a window of w x h pixels (start-up step 4).
void computeScreenFit(float w, float h);

// The shared volume rule: music 0.05 when "MusicOn" else 0; effects 1.0 when "SoundOn" else 0.001.
void applyStoredMusicVolume();
void applyStoredEffectsVolume();

// Globals by name, for the driver's `expect global NAME VALUE` and the monkey's range checks.
// Returns false when the name is unknown. Booleans read as "true"/"false", numbers as text.
bool readGlobal(const char* name, std::string& out);
// Sets a number or boolean global by name (scenarios that start a scene mid-run). Handles,
// sizes and texts cannot be set. False when the name is unknown or the value does not parse.
bool writeGlobal(const char* name, const std::string& value);

}  // namespace game
