// The jointed pet figure (cat or puppy) that several scenes build, its numbered expressions,
// its reaction sounds and the eye that follows the finger. One implementation serves every
// scene; a scene says how its figure differs through Pet_Rig_Style and adds its own extras.
#pragma once
#include <functional>
#include <string>

#include "engine/Engine.h"

// How a scene's figure differs from the full figure the bath builds.
struct Pet_Rig_Style {
  std::string catPrefix = "CDRSV_";
  std::string puppyPrefix = "PDRSV_";
  // The room's cat body is a touchable button with its own picture.
  bool bodyIsButton = false;
  std::string buttonBodyFile;
  float bodyScale = 0.5f;
  eng::Vec2 bodyPos;
  int bodyZ = 2;
  bool eyeball = true, eyelash = true, eyebrow = true;
  bool legs = true, tail = true, dirt = true;
  // Called after the parts are built and before the closing expression 2, so a scene can add
  // its own sprites (makeup layers, slots) or retarget a part (the room's lashes blink).
  std::function<void(struct Pet_Rig&)> addExtras;
  // Whether the builder ends with expression 2 (every scene that builds the full figure does).
  bool startIdle = true;
};

// The bath's full figure.
Pet_Rig_Style Bath_Rig_Style();

struct Pet_Rig {
  int character = 1;  // SEL_CHAR at build time: 1 cat, 2 puppy
  std::string prefix;
  eng::Node* layer = nullptr;  // the scene layer that holds the body (runs the walk's offset)
  eng::Node* Body = nullptr;  // a Sprite, or the Button when the style says so
  eng::Sprite* Face = nullptr;
  eng::Sprite* WhitePart = nullptr;
  eng::Sprite* Eyeball = nullptr;
  eng::Sprite* Eyelash = nullptr;
  eng::Sprite* Eyeblink = nullptr;
  eng::Sprite* Eyebro = nullptr;
  eng::Sprite* Mouth = nullptr;
  eng::Sprite* Leg_Back_1 = nullptr;
  eng::Sprite* Leg_Back_2 = nullptr;
  eng::Sprite* Leg_Front_1 = nullptr;
  eng::Sprite* Leg_Front_2 = nullptr;
  eng::Sprite* Tail = nullptr;
  eng::Sprite* Dirt = nullptr;
  // The room's body button (same node as Body when bodyIsButton).
  eng::Button* Body_Button = nullptr;
};

// Builds the cat figure into `layer` (Create_Charcter) or the puppy (Create_Charcter1).
void Create_Charcter(Pet_Rig& rig, eng::Node* layer, const Pet_Rig_Style& style);
void Create_Charcter1(Pet_Rig& rig, eng::Node* layer, const Pet_Rig_Style& style);
// The one SEL_CHAR selects.
void Create_Selected_Charcter(Pet_Rig& rig, eng::Node* layer, const Pet_Rig_Style& style);

// 1 walking, 2 idle (blink, wag, talk), 3 still and breathing, 4 asleep; others do nothing.
void Character_Expression(Pet_Rig& rig, int number);

// Reaction sounds; each returns the file it played.
std::string CatHit_SFX();
std::string CatMeow_SFX();
std::string CatPurr_SFX();

// Eye follow: the eyeball moves by the finger's movement inside its box (cat / puppy).
void Eye_Rotation(Pet_Rig& rig, const eng::Touch& touch);
void Eye_Rotation1(Pet_Rig& rig, const eng::Touch& touch);
// Puts the eyeball back at its rest point (the finger lifted).
void Eye_Rest(Pet_Rig& rig);

// The eye boxes and rest points in the face's space.
struct Eye_Box {
  float xMin, xMax, yMin, yMax;
  eng::Vec2 rest;
};
const Eye_Box& Cat_Eye_Box();
const Eye_Box& Puppy_Eye_Box();
