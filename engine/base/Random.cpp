#include "engine/base/Random.h"

#include <random>

namespace eng {

namespace {

std::mt19937& generator() {
  // Unseeded runs differ from launch to launch; the driver seeds for replayable runs.
  static std::mt19937 g{std::random_device{}()};
  return g;
}

uint64_t g_drawn = 0;  // 32-bit values drawn in all


}  // namespace

void setRandomSeed(uint64_t seed) {
  // Fold the high half in so seeds that differ only above bit 31 still differ.
  generator().seed(static_cast<uint32_t>(seed ^ (seed >> 32)));
}

uint32_t random32() {
  ++g_drawn;
  return static_cast<uint32_t>(generator()());
}

uint64_t drawAside(const std::function<void()>& f) {
  const std::mt19937 saved = generator();
  const uint64_t before = g_drawn;
  if (f) f();
  const uint64_t drew = g_drawn - before;
  generator() = saved;
  g_drawn = before;
  return drew;
}

void skipRandom(uint64_t n) {
  generator().discard(n);
  g_drawn += n;
}

int randomInt(int lo, int hi) {
  if (lo > hi) std::swap(lo, hi);
  const uint64_t span = uint64_t(int64_t(hi) - int64_t(lo)) + 1;  // 1 .. 2^32
  if (span > 0xFFFFFFFFull) return static_cast<int>(static_cast<int64_t>(lo) + random32());
  // Reject the low values that would make r % span favour small results.
  const uint32_t range = static_cast<uint32_t>(span);
  const uint32_t threshold = static_cast<uint32_t>(-range) % range;
  uint32_t r;
  do {
    r = random32();
  } while (r < threshold);
  return static_cast<int>(int64_t(lo) + int64_t(r % range));
}

float random01() { return float(random32() >> 8) * (1.0f / 16777216.0f); }

}  // namespace eng
