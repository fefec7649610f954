#include "engine/base/Clock.h"

#include <cmath>
#include <ctime>

namespace eng {

namespace {

struct WallClock {
  bool pinned = false;
  int64_t start = 0;
  double elapsed = 0;  // game time since the pin
};

WallClock& clock() {
  static WallClock c;
  return c;
}

}  // namespace

int64_t wallClockSeconds() {
  const WallClock& c = clock();
  if (!c.pinned) return static_cast<int64_t>(std::time(nullptr));
  // Sixty frames of 1/60 s sum to a hair under one second in floating point; they are a second.
  return c.start + static_cast<int64_t>(std::floor(c.elapsed + 1e-6));
}

void pinWallClock(int64_t seconds) {
  clock() = WallClock{true, seconds, 0};
}

void unpinWallClock() { clock() = WallClock{}; }

bool wallClockPinned() { return clock().pinned; }

void advanceWallClock(double dt) {
  WallClock& c = clock();
  if (c.pinned && dt > 0) c.elapsed += dt;
}

Rand48::Rand48(int64_t seed) {
  // The seed's low 32 bits become the high bits of the state; the low 16 are fixed.
  x_ = ((static_cast<uint64_t>(seed) & 0xFFFFFFFFull) << 16) | 0x330Eull;
}

long Rand48::next() {
  constexpr uint64_t kMul = 0x5DEECE66Dull, kAdd = 0xB, kMask = (1ull << 48) - 1;
  x_ = (kMul * x_ + kAdd) & kMask;
  return static_cast<long>(x_ >> 17);
}

}  // namespace eng
