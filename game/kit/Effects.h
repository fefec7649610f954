// Free effect helpers shared by the scenes: frame animations, pulses, praise and bursts.
#pragma once
#include <string>

#include "engine/Engine.h"

void Frame_Animation_WO_SOUND(eng::Sprite* sprite, float delay, int first, int last, const std::string& prefix,
                              int repeat, float frameDelay);
void Reverse_Frame_Animation(eng::Sprite* sprite, float delay, int first, int last, const std::string& prefix,
                             int repeat, float frameDelay);
void Scale_In_out(eng::Node* node, float delay, int repeat);
void Jelly_effect(eng::Node* node, float delay, int repeat);

// The next praise voice (cycles through five, starting with "Well Done").
void Appriciation();
// A burst at `point` after `delay`; finale uses "fallingstar.plist", otherwise "Tool_Complete_<1..3>.plist".
void Particle(eng::Node* parent, eng::Vec2 point, float delay, bool finale, int z);
void Particle_WO_SFX(eng::Node* parent, eng::Vec2 point, float delay, bool finale, int z);
