// One seeded generator for the whole game, so a monkey run replays from its seed.
#pragma once
#include <cstdint>
#include <functional>

namespace eng {

void setRandomSeed(uint64_t seed);
// Uniform integer in the closed range [lo, hi].
int randomInt(int lo, int hi);
// A uniform 32-bit value (the game takes bits or a modulus of it).
uint32_t random32();
// Uniform float in [0, 1).
float random01();

// Runs `f` on the numbers the generator would give next, then puts it back as it was, so what
// is built ahead of its time leaves the numbers drawn meanwhile as they would have been. The
// count of 32-bit values `f` drew.
uint64_t drawAside(const std::function<void()>& f);
// Passes over `n` values, as if drawn (where what was built aside would have drawn them).
void skipRandom(uint64_t n);

}  // namespace eng
