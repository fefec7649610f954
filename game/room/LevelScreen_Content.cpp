// The room's content: the long house from the living room (left) to the bathroom (right), one
// row a piece in drawing order, with the member that keeps it. What a piece does when touched
// is wired after the table.
#include <type_traits>

#include "game/kit/Effects.h"
#include "game/room/LevelScreen.h"
#include "game/room/Room_Build.h"

using namespace eng;
using namespace room;

namespace {

enum class Kind { Sprite, Button, Effect };

// Where the built pieces go: the room's own members, and the toys, which the room hands over.
struct Kept {
  // A reference, not a copy: a row's function writes straight into the room being built. The
  // struct itself lives on the stack of buildContent() and is gone when that returns.
  LevelScreen& room;
  // Collects the pointers of the TOY rows one by one, so that they can be handed over in a single
  // call once the last row is built.
  RoomToys::Nodes toys;
};

// A plain aggregate, so a row can be written as a braced list. The order of the fields is the
// order of the values in the rows: a new field belongs at the end with a default, or existing rows
// change meaning.
struct Piece {
  Kind kind;
  const char* image;
  Vec2 at;
  // May be 0, as for the jug's water: the node then exists and can be kept, but has no size until
  // something scales it up.
  float scale;
  void (*keep)(Kept&, Node*);  // null for pieces nobody refers to
  // Last, with a default, so rows can leave it off. The bathtub's front is the one row that sets
  // it, to 2.
  int z = 0;
};

// The lambda captures nothing, which is what lets it turn into the plain function pointer in
// Piece. remove_reference_t is needed for array members: decltype of k.room.cupcakeTopping[0] is a
// reference type, and a Node* can't be cast to that. The cast is unchecked at run time, so the
// row's kind has to create the type the member points to; a kSprite row for a Button* member would
// compile and break later.
#define KEEP(m) [](Kept& k, Node* n) { k.room.m = static_cast<std::remove_reference_t<decltype(k.room.m)>>(n); }
// Same mechanism as KEEP, but the pointer lands in the collected toys, not in the room. The same
// match between the row's kind and the member's type is needed.
#define TOY(m) [](Kept& k, Node* n) { k.toys.m = static_cast<std::remove_reference_t<decltype(k.toys.m)>>(n); }
constexpr auto kSprite = Kind::Sprite;
constexpr auto kButton = Kind::Button;
constexpr auto kEffect = Kind::Effect;

// Maps a row to the helper for its kind and hands the new node back as a plain Node*, which the
// row's keep function casts to its real type. Effect rows pass false for the flag after the
// position, where the furniture effects at the end of buildContent() pass true.
Node* build(Node* parent, const Piece& p) {
  switch (p.kind) {
    case Kind::Sprite: return addSprite(parent, p.image, p.at, p.scale, p.z);
    case Kind::Button: return addButton(parent, p.image, p.at, p.scale, p.z);
    case Kind::Effect: return addEffect(parent, p.image, p.at, false, p.scale, p.z);
  }
  // Reached just when kind holds none of the three values. A new kind needs its own case above, or
  // its rows would store null in their members.
  return nullptr;
}

}  // namespace

// Works in a fixed order: build and keep the rows, hand the toys over, then adjust pieces through
// the kept members. Those later steps use the pointers without checking them, so a member used
// there must have a row in the table, and roomContent must exist before the call.
void LevelScreen::buildContent() {
  // In the room's own function, the rows can keep the room's private members.
  static const Piece kContent[] = {
      {kSprite, "LS_BG_Floor_1_1.png", {568, 320}, 1, nullptr},
      {kSprite, "LS_BG_Floor_1_2.png", {1686, 320}, 1, nullptr},
      {kSprite, "LS_BG_Floor_1_3.png", {2812, 320}, 1, nullptr},
      {kSprite, "LS_BG_Floor_1_4.png", {3738, 320}, 1, nullptr},
      {kSprite, "LS_BG_Wall_1_1.png", {568, 320}, 1, nullptr},
      {kSprite, "LS_BG_Wall_1_2.png", {1681, 320}, 1, nullptr},
      {kSprite, "LS_BG_Wall_1_3.png", {2807, 320}, 1, nullptr},
      {kSprite, "LS_BG_Wall_1_4.png", {3733, 320}, 1, nullptr},
      {kSprite, "LS_Bathroom_Floor_1.png", {3771, 315}, 1, KEEP(bathroomFloor)},
      {kSprite, "LS_Bathroom_FrontWall_1.png", {3766, 324}, 1, KEEP(bathroomFrontWall)},
      {kSprite, "LS_Bathroom_SideWall_1.png", {4019, 326}, 1, KEEP(bathroomSideWall)},
      {kSprite, "LS_BG_WallLine_1.png", {568, 320}, 1, nullptr},
      {kSprite, "LS_BG_WallLine_2.png", {1681, 320}, 1, nullptr},
      {kSprite, "LS_BG_WallLine_3.png", {2807, 320}, 1, nullptr},
      {kSprite, "LS_BG_WallLine_4.png", {3736, 320}, 1, nullptr},
      {kSprite, "LS_Window1.png", {1462, 565}, 1, nullptr},
      {kSprite, "LS_Window2.png", {2858, 565}, 1, nullptr},
      {kButton, "LS_Carpet_1.png", {2378, 124}, 0.8f, KEEP(roomCarpet)},
      {kSprite, "BTV_Window.png", {3791, 588}, 1, nullptr},
      {kSprite, "BTV_Toilet_Flush_1.png", {3517, 452}, 1, KEEP(toiletFlush)},
      {kSprite, "BTV_Toilet_Back_1.png", {3542, 357}, 1, KEEP(toiletBack)},
      {kSprite, "BTV_Toilet_Front_1.png", {3542, 357}, 1, KEEP(toiletFront)},
      {kSprite, "BTV_Toilet_Open_1.png", {3542, 357}, 1, KEEP(toiletLid)},
      {kSprite, "BTV_Tissue.png", {3732, 401}, 1, KEEP(tissueRoll)},
      {kButton, "BTV_BathTub_Back_1.png", {3901, 243}, 1, KEEP(bathTubBack)},
      // The bathtub's front stands over the cat when it is placed in the tub.
      {kButton, "BTV_BathTub_Front_1.png", {3901, 243}, 1, KEEP(bathTubFront), 2},
      {kButton, "LS_Fire_Extinguisher.png", kExtinguisherHome, 0.7f, TOY(fireExtinguisher)},
      {kButton, "LS_Dentist_Door.png", {2590, 407}, 0.8f, KEEP(dentistDoor)},
      {kButton, "BT_Done.png", {2590, 407}, 0.8f, KEEP(dentistDrop)},
      {kButton, "LS_Makeup_Table.png", {1672, 381}, 1, KEEP(makeupTable)},
      {kButton, "BT_Done.png", {1672, 381}, 1, KEEP(makeupDrop)},
      {kButton, "LS_NailArt_Table.png", {1947, 303}, 1, KEEP(nailArtTable)},
      {kButton, "BT_Done.png", {1947, 303}, 1, KEEP(nailArtDrop)},
      {kButton, "LS_Dressup_Pot.png", {1394, 329}, 1, TOY(flowerPot1)},
      {kButton, "LS_Dressup_Pot.png", {962, 325}, 1, TOY(flowerPot2)},
      {kEffect, "LS_Leaf_Particls.plist", {951, 352}, 1, TOY(pot2Leaves)},
      {kEffect, "LS_Leaf_Particls.plist", {1368, 348}, 1, TOY(pot1Leaves)},
      {kButton, "LS_Dressup_Cupboard.png", {1193, 433}, 0.8f, KEEP(dressupCupboard)},
      {kButton, "BT_Done.png", {1193, 433}, 0.8f, KEEP(dressupDrop)},
      {kSprite, "LS_Books_Table.png", {860, 324}, 1, nullptr},
      {kButton, "LS_Books_Table_Drawer_Open2.png", {840, 290}, 1, TOY(drawer[0])},
      {kButton, "LS_Books_Table_Drawer_Open1.png", {840, 325}, 1, TOY(drawer[1])},
      {kButton, "LS_Speaker.png", {836, 420}, 1, TOY(speaker)},
      {kEffect, "LS_Music_Notes_Particle.plist", {837, 434}, 1, TOY(musicNotes)},
      {kSprite, "LS_Books_Table.png", {1504, 302}, 1, nullptr},
      {kButton, "LS_Books_Table_Drawer_Close2.png", {1482, 269}, 1, TOY(drawer[2])},
      {kButton, "LS_Books_Table_Drawer_Close1.png", {1482, 303}, 1, TOY(drawer[3])},
      {kButton, "LS_Purple_Sofa.png", {568, 300}, 1, KEEP(purpleSofa)},
      {kButton, "LS_Sofa_Cut_3.png", {580, 351}, 0.2f, KEEP(sofaTearLower)},
      {kButton, "LS_Sofa_Cut_1.png", {580, 351}, 0.2f, KEEP(sofaTearUpper)},
      {kButton, "LS_Orange_Sofa.png", {302, 288}, 1, KEEP(orangeSofa)},
      {kButton, "BT_Done.png", {302, 288}, 1, KEEP(sofaDrop)},
      {kButton, "LS_Sofa_Dirt_1.png", {560, 300}, 1, TOY(stain[0])},
      {kButton, "LS_Sofa_Dirt_2.png", {256, 355}, 1, TOY(stain[1])},
      {kButton, "LS_Sofa_Dirt_3.png", {337, 263}, 1, TOY(stain[2])},
      {kButton, "LS_Blue_Sofa.png", {171, 137}, 1, KEEP(blueSofa)},
      {kButton, "LS_Tissue_Thumb.png", kTissueHome, 1, TOY(tissueBox)},
      {kButton, "LS_Oven.png", {2253, 332}, 0.8f, KEEP(kitchenOven)},
      {kButton, "LS_Oven_Plate2.png", {2248, 358}, 0.8f, KEEP(ovenPlate)},
      {kButton, "LS_CupCake.png", {2245, 375}, 0.8f, KEEP(ovenCupCake)},
      {kButton, "LS_OvenDoorClose.png", {2247, 337}, 0.8f, KEEP(ovenDoor)},
      {kButton, "BT_Done.png", {2247, 337}, 0.8f, KEEP(ovenDrop)},
      {kSprite, "CUDV_Plate.png", {2262.01f, 93}, 0.5f, KEEP(cupCakePlate)},
      {kSprite, "CUDV_CupCake.png", {2257.01f, 119}, 0.5f, KEEP(cupcakeOnPlate)},
      {kSprite, "CUDV_Use_1_1.png", {2260.01f, 105}, 0.5f, KEEP(cupcakeTopping[0])},
      {kSprite, "CUDV_Use_2_1.png", {2255.01f, 157}, 0.5f, KEEP(cupcakeTopping[1])},
      {kSprite, "CUDV_Use_3_1.png", {2271.01f, 149}, 0.5f, KEEP(cupcakeTopping[2])},
      {kSprite, "CUDV_Use_4_1.png", {2261.01f, 159}, 0.5f, KEEP(cupcakeTopping[3])},
      {kButton, "LS_Game_Machine.png", {3143, 342}, 1, KEEP(gameMachine)},
      {kButton, "BT_Done.png", {3143, 342}, 1, KEEP(gameDrop)},
      {kButton, "LS_Game_Machine_JoyStick_Back.png", {3052, 304}, 1, KEEP(joyStickBack)},
      {kButton, "LS_Game_Machine_JoyStick.png", {3052, 304}, 1, KEEP(joyStick)},
      {kButton, "LS_Game_Machine_Pink_Btn.png", {3104, 278}, 1, KEEP(pinkBtn)},
      {kButton, "LS_Water_Jug_Back.png", {2914, 160}, 0.8f, KEEP(jugBack)},
      {kSprite, "LS_Water_Jug_Water.png", {2930.01f, 124}, 0, KEEP(jugWater)},
      {kButton, "LS_Water_Jug_Up.png", {2914, 160}, 0.8f, KEEP(jugFront)},
      {kButton, "LS_WaterTap_Off.png", {2927, 167}, 0.8f, KEEP(waterTap)},
      {kButton, "LS_WaterBottle_Back.png", {2905, 281}, 0.8f, KEEP(bottleBack)},
      {kButton, "LS_WaterBottle_Water.png", {2905, 281}, 0.8f, KEEP(bottleWater)},
      {kButton, "LS_WaterBottle_Up.png", {2905, 281}, 0.8f, KEEP(bottleFront)},
      {kButton, "LS_Trash_Object_1.png", kTrashHome[0], 0.6f, TOY(trash[0])},
      {kButton, "LS_Trash_Object_2.png", kTrashHome[1], 0.6f, TOY(trash[1])},
      {kButton, "LS_Trash_Object_3.png", kTrashHome[2], 0.6f, TOY(trash[2])},
      {kButton, "LS_Trash_Object_4.png", kTrashHome[3], 0.6f, TOY(trash[3])},
      {kButton, "LS_Dustbin_back.png", kDustbinHome, 0.6f, TOY(dustbin)},
  };
#undef KEEP
#undef TOY

  Kept kept{*this, {}};
  // The order of the rows matters for pieces that overlap. The oven comes before its plate,
  // cupcake and door, so the closed door covers the cake, and the jug's water lies between the
  // jug's back and front. A new row goes where it should lie in the stack, not simply at the end.
  for (const Piece& p : kContent) {
    Node* n = build(roomContent, p);
    // A piece without a keep function stays reachable through its parent alone, which is enough
    // for scenery such as floors and walls.
    if (p.keep) p.keep(kept, n);
  }
  // The anchor is a fraction of the picture's size, so the point nine tenths along both sides now
  // sits at (3517, 452), the position given in the row. Changing the anchor without the row's
  // position would shift the picture.
  toiletFlush->setAnchor(Vec2(0.9f, 0.9f));
  // Has to follow the loop: before it, some or all of the collected pointers are still unset.
  toys_.build(kept.toys);

  // The plate, the cake and the toppings are built along with the room but start out hidden.
  cupCakePlate->setVisible(false);
  cupcakeOnPlate->setVisible(false);
  // Visits the whole array, so each of its elements needs a row above; one without a row would be
  // used here as an unset pointer.
  for (Sprite* t : cupcakeTopping) t->setVisible(false);

  // The drop zones are never drawn: only their boxes are used, as targets for the cat.
  for (Button* zone : {dentistDrop, makeupDrop, nailArtDrop, dressupDrop, sofaDrop, ovenDrop, gameDrop})
    zone->setVisible(false);

  // Effects that live on furniture.
  mirrorSparkle = addEffect(makeupTable, "LS_Mirror_particls.plist", Vec2(164, 195.5f), true);
  // The effect is a child of the door: its position is in the door's own space, and it goes where
  // the door goes. The scale of 1 is spelled out just to reach the last argument, a z of -1, which
  // is below the default of 0.
  ovenSmoke = addEffect(ovenDoor, "LS_Ovan_Smoke_Particls.plist", Vec2(126.5f, 105), true, 1, -1);
  // Placed in the lid's own space for the same reason, so it must be built after the lid has been
  // kept.
  toiletDust = addEffect(toiletLid, "LS_ToiletDust_particls.plist", Vec2(118.5f, 115.5f), true);
}
