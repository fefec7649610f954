// The one wall clock the game reads, and the C library's 48-bit generator the game seeds
// with it. A pinned clock starts at a given second and advances with game time, so a run
// that draws from the clock (the room's wishes, a shuffle) replays exactly.
#pragma once
#include <cstdint>

namespace eng {

// Whole seconds since 1970: the real clock, or the pinned one.
int64_t wallClockSeconds();
// From now on the clock reads `seconds` plus the game time that passes after this call.
void pinWallClock(int64_t seconds);
// Back to the real clock.
void unpinWallClock();
bool wallClockPinned();
// Game time passing; the director calls it on every step.
void advanceWallClock(double dt);

// srand48 / lrand48 of the C library, without their process-wide state: seeded from a
// value the same way, it draws the same non-negative 31-bit numbers.
class Rand48 {
 public:
  explicit Rand48(int64_t seed);
  long next();

 private:
  uint64_t x_;
};

}  // namespace eng
