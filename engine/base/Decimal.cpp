#include "engine/base/Decimal.h"

#include <charconv>
#include <cstdio>
#include <cstdlib>

namespace eng {

namespace {

#if defined(__EMSCRIPTEN__)
// The web build's standard library has no floating-point to_chars: the fewest significant
// digits that read back the same (the digits to_chars gives; its choice between fixed and
// exponent form can differ for very small and very large values).
template <class T>
std::string viaPrintf(T v) {
  char b[40];
  for (int digits = 1; digits <= 17; ++digits) {
    std::snprintf(b, sizeof b, "%.*g", digits, double(v));
    if (T(std::strtod(b, nullptr)) == v) break;
  }
  return b;
}
#endif

template <class T>
std::string shortest(T v) {
#if defined(__EMSCRIPTEN__)
  return viaPrintf(v);
#else
  char b[40];
  auto r = std::to_chars(b, b + sizeof b, v);
  return std::string(b, r.ptr);
#endif
}

}  // namespace

std::string shortestDecimal(double v) { return shortest(v); }
std::string shortestDecimal(float v) { return shortest(v); }

}  // namespace eng
