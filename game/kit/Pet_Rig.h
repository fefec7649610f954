// The jointed pet figure (cat or puppy) that several scenes build, its numbered expressions,
// its reaction sounds and the eye that follows the finger. One implementation serves every
// scene; a scene says how its figure differs through PetRigStyle and adds its own extras.
#pragma once
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "engine/Engine.h"

// What a part of the figure is: the rig animates the named ones; Other parts are a scene's
// own pictures (the dress-up figure's whole legs), kept in PetRig::otherParts in table order.
enum class RigRole {
  Face, WhitePart, Eyeball, Eyelash, Eyeblink, Eyebro, Mouth,
  Leg_Back_1, Leg_Back_2, Leg_Front_1, Leg_Front_2, Tail, Dirt, Other
};
// Where a part hangs: on the scene's layer (a face beside the body), the body, or the face.
enum class RigParent { Layer, Body, Face };

// One row of a figure's part table. The file is the pet's prefix followed by the suffix;
// positions are in the parent's space. Rows are built in order, which also decides drawing
// order between siblings of equal z.
struct RigPart {
  RigRole role;
  const char* suffix;
  RigParent parent;
  int z;
  eng::Vec2 cat, puppy;
  eng::Vec2 catAnchor{0.5f, 0.5f}, puppyAnchor{0.5f, 0.5f};
  bool hidden = false;
};

// The full figure the bath builds: face, eyes, brow, mouth, four jointed legs, tail, dirt.
const std::vector<RigPart>& fullRigParts();
// A table without the rows of the given roles (the room's cat has no eyeball, lash or brow).
std::vector<RigPart> rigPartsWithout(const std::vector<RigPart>& parts, std::initializer_list<RigRole> roles);

// A scene's figure: its pictures, its placement, its part table and its blink.
struct PetRigStyle {
  std::string catPrefix = "CDRSV_";
  std::string puppyPrefix = "PDRSV_";
  std::string bodySuffix = "Body_With_Hair.png";
  // The room's cat body is a touchable button with its own picture.
  bool bodyIsButton = false;
  std::string buttonBodyFile;
  float bodyScale = 0.5f;
  eng::Vec2 bodyPos;
  int bodyZ = 2;
  std::vector<RigPart> parts = fullRigParts();
  // The blink: open for blinkDelay, shut for blinkClosed (the dentist's head: 0.14 s).
  float blinkDelay = 2.0f;
  float blinkClosed = 0.25f;
  // Called after the parts are built and before the closing expression 2, so a scene can add
  // its own sprites (makeup layers, slots) or retarget a part (the room's lashes blink).
  std::function<void(struct PetRig&)> addExtras;
  // Whether the builder ends with expression 2 (every scene that builds the full figure does).
  bool startIdle = true;
};

// The bath's full figure.
PetRigStyle bathRigStyle();

struct PetRig {
  int character = 1;  // SEL_CHAR at build time: 1 cat, 2 puppy
  std::string prefix;
  eng::Node* layer = nullptr;  // the scene layer that holds the body (runs the walk's offset)
  eng::Node* body = nullptr;  // a Sprite, or the Button when the style says so
  eng::Sprite* face = nullptr;
  eng::Sprite* whitePart = nullptr;
  eng::Sprite* eyeball = nullptr;
  eng::Sprite* eyelash = nullptr;
  eng::Sprite* eyeblink = nullptr;
  eng::Sprite* eyebro = nullptr;
  eng::Sprite* mouth = nullptr;
  eng::Sprite* Leg_Back_1 = nullptr;
  eng::Sprite* Leg_Back_2 = nullptr;
  eng::Sprite* Leg_Front_1 = nullptr;
  eng::Sprite* Leg_Front_2 = nullptr;
  eng::Sprite* tail = nullptr;
  eng::Sprite* dirt = nullptr;
  // The room's body button (same node as body when bodyIsButton).
  eng::Button* bodyButton = nullptr;
  // The table's Other parts, in order.
  std::vector<eng::Sprite*> otherParts;
  float blinkDelay = 2.0f, blinkClosed = 0.25f;
};

// Builds the cat figure into `layer` (Create_Charcter) or the puppy (Create_Charcter1).
void Create_Charcter(PetRig& rig, eng::Node* layer, const PetRigStyle& style);
void Create_Charcter1(PetRig& rig, eng::Node* layer, const PetRigStyle& style);
// The one SEL_CHAR selects.
void createSelectedCharacter(PetRig& rig, eng::Node* layer, const PetRigStyle& style);

// 1 walking, 2 idle (blink, wag, talk), 3 still and breathing, 4 asleep; others do nothing.
void Character_Expression(PetRig& rig, int number);
// The blink of expression 2 alone (the dentist's head only blinks), at the rig's timing.
void startBlink(PetRig& rig);

// Reaction sounds; each returns the file it played.
std::string CatHit_SFX();
std::string CatMeow_SFX();
std::string catPurrSfx();

// Eye follow: the eyeball moves by the finger's movement inside its box (cat / puppy).
void Eye_Rotation(PetRig& rig, const eng::Touch& touch);
void Eye_Rotation1(PetRig& rig, const eng::Touch& touch);
// Puts the eyeball back at its rest point (the finger lifted).
void eyeRest(PetRig& rig);

// The eye boxes and rest points in the face's space.
struct EyeBox {
  float xMin, xMax, yMin, yMax;
  eng::Vec2 rest;
};
const EyeBox& catEyeBox();
const EyeBox& puppyEyeBox();
