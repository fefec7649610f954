// One seeded generator for the whole game, so a monkey run replays from its seed.
#pragma once
#include <cstdint>

namespace eng {

void setRandomSeed(uint64_t seed);
// Uniform integer in the closed range [lo, hi].
int randomInt(int lo, int hi);
// A uniform 32-bit value (the game takes bits or a modulus of it).
uint32_t random32();
// Uniform float in [0, 1).
float random01();

}  // namespace eng
