// Base utilities: the seeded random source, the wall clock and the 48-bit generator, debug log lines, trace events and JSON escaping.
#include <sched.h>
#include <SDL.h>
#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "engine/base/Cpus.h"
#include "engine/base/Clock.h"
#include "engine/base/Geometry.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/base/Trace.h"

using namespace eng;

// Both bounds belong to the range. The rows include a range of one value, ranges around zero and
// the full int range, whose width does not fit in an int.
TEST(Random, IntsStayInTheClosedRangeAndReachBothEnds) {
  setRandomSeed(12345);
  struct {
    int lo, hi;
  } rows[] = {{0, 0}, {1, 6}, {-3, 3}, {0, 1}, {-1000000, 1000000}, {INT_MIN, INT_MAX}, {INT_MAX - 1, INT_MAX}};
  for (auto& r : rows) {
    SCOPED_TRACE(std::to_string(r.lo) + ".." + std::to_string(r.hi));
    int seenLo = INT_MAX, seenHi = INT_MIN;
    for (int i = 0; i < 20000; ++i) {
      int v = randomInt(r.lo, r.hi);
      ASSERT_GE(v, r.lo);
      ASSERT_LE(v, r.hi);
      seenLo = std::min(seenLo, v);
      seenHi = std::max(seenHi, v);
    }
    // The difference is taken in 64 bits because INT_MAX - INT_MIN overflows an int. Reaching both
    // ends is asked of the narrow ranges alone; 20000 draws cannot be expected to hit the ends of
    // a range of millions.
    if (int64_t(r.hi) - r.lo < 100) {
      EXPECT_EQ(seenLo, r.lo);
      EXPECT_EQ(seenHi, r.hi);
    }
  }
}

// Bounds given the wrong way round are accepted and mean the range 1 to 5, not an empty one.
TEST(Random, ReversedBoundsAreTheSameRange) {
  setRandomSeed(7);
  for (int i = 0; i < 1000; ++i) {
    int v = randomInt(5, 1);
    ASSERT_GE(v, 1);
    ASSERT_LE(v, 5);
  }
}

TEST(Random, RoughlyUniform) {
  // Chi-square over 6 faces (5 degrees of freedom): 25 is far beyond the 0.1 % tail (20.5).
  setRandomSeed(2026);
  const int n = 60000;
  int counts[6] = {};
  // Faces run from 1 to 6 and the array from 0 to 5, hence the shift by one.
  for (int i = 0; i < n; ++i) ++counts[randomInt(1, 6) - 1];
  double chi = 0, expected = n / 6.0;
  // Each face is expected 10000 times; one that comes up 10100 times adds 100 * 100 / 10000 = 1 to
  // the sum. The seed is fixed, so the result does not change from run to run.
  for (int c : counts) chi += (c - expected) * (c - expected) / expected;
  EXPECT_LT(chi, 25) << counts[0] << " " << counts[1] << " " << counts[2] << " " << counts[3] << " " << counts[4]
                     << " " << counts[5];
}

TEST(Random, TheSameSeedReplaysTheSameStream) {
  auto draw = [](uint64_t seed) {
    setRandomSeed(seed);
    std::vector<int> v;
    for (int i = 0; i < 50; ++i) v.push_back(randomInt(0, 1000));
    v.push_back(int(random32() & 0xffff));
    return v;
  };
  EXPECT_EQ(draw(99), draw(99));
  EXPECT_NE(draw(99), draw(100));
  // The shift binds tighter than the or, so the second seed is 2^40 + 1. Its low 32 bits equal
  // those of 1, and the streams differ only if the upper half of the seed is used as well.
  EXPECT_NE(draw(1), draw(1ull << 40 | 1));
}

TEST(Random, UnitFloatsAreInTheHalfOpenInterval) {
  setRandomSeed(3);
  double sum = 0;
  for (int i = 0; i < 100000; ++i) {
    float f = random01();
    ASSERT_GE(f, 0.f);
    // 1 itself must stay out, also after rounding to float, so that code which scales the value to
    // an index cannot land one past the end.
    ASSERT_LT(f, 1.f);
    sum += f;
  }
  // The mean of 100000 uniform draws has a standard error of about 0.0009, so a tolerance of 0.01
  // does not trip on ordinary spread.
  EXPECT_NEAR(sum / 100000, 0.5, 0.01);
}

// ---- log ----

TEST(WallClock, RealUnlessPinnedAndPinnedItAdvancesWithGameTime) {
  unpinWallClock();
  // The real clock is read before and after, since a second may tick over between the calls; an
  // exact comparison would fail now and then.
  const int64_t before = static_cast<int64_t>(std::time(nullptr));
  const int64_t read = wallClockSeconds();
  EXPECT_GE(read, before);
  EXPECT_LE(read, static_cast<int64_t>(std::time(nullptr)));
  advanceWallClock(5000);  // game time does not move the real clock
  EXPECT_LE(wallClockSeconds(), static_cast<int64_t>(std::time(nullptr)));

  pinWallClock(1767225600);
  EXPECT_TRUE(wallClockPinned());
  EXPECT_EQ(wallClockSeconds(), 1767225600);
  // Sixty frames of 1/60 s are one second, not a hair under it.
  for (int i = 0; i < 59; ++i) advanceWallClock(1.0 / 60);
  EXPECT_EQ(wallClockSeconds(), 1767225600);
  advanceWallClock(1.0 / 60);
  EXPECT_EQ(wallClockSeconds(), 1767225601);
  advanceWallClock(-3);  // time never runs back
  EXPECT_EQ(wallClockSeconds(), 1767225601);
  // The fraction is kept and cut off only on reading: 59.5 s after ...601 is ...660.5, read as
  // ...660.
  advanceWallClock(59.5);
  EXPECT_EQ(wallClockSeconds(), 1767225660);
  pinWallClock(42);  // a new pin starts over
  EXPECT_EQ(wallClockSeconds(), 42);
  // The clock is shared by the whole program, so the pin is taken off again for the tests that
  // follow.
  unpinWallClock();
  EXPECT_FALSE(wallClockPinned());
}

TEST(Rand48, DrawsWhatTheCLibraryDrawsForTheSameSeed) {
  // The seeds include a negative one and one wider than 32 bits. srand48 uses the low 32 bits of
  // its argument, so 0x123456789 must act like 0x23456789.
  for (long seed : {0L, 1L, 1767225600L, -5L, 0x7FFFFFFFL, 0x123456789L}) {
    srand48(seed);
    Rand48 ours(seed);
    for (int i = 0; i < 50; ++i) ASSERT_EQ(ours.next(), lrand48()) << "seed " << seed << " draw " << i;
  }
}

// Quiet mode silences the other outputs but not the sink, so the lines still arrive here. Taking
// the sink away ends that, which is why the fifth line is not counted.
TEST(Log, LinesGoToTheSinkFormatted) {
  std::vector<std::string> lines;
  setLogSink([&](const std::string& s) { lines.push_back(s); });
  setLogQuiet(true);
  logf("Key with keycode %d released", 6);
  logf("is connected: %d\n", 1);
  logf("file at _ 2 %s", "nail_pic.png");
  // Long enough to show a fixed-size format buffer: the end of the line, "|42", must survive as
  // well.
  std::string big(2000, 'x');
  logf("%s|%d", big.c_str(), 42);
  setLogSink(nullptr);
  logf("after the sink is gone");
  setLogQuiet(false);
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0], "Key with keycode 6 released");
  EXPECT_EQ(lines[1], "is connected: 1");  // the trailing newline is not part of the line
  EXPECT_EQ(lines[2], "file at _ 2 nail_pic.png");
  EXPECT_EQ(lines[3], big + "|42");
}

TEST(Log, QuietKeepsStderrClean) {
  setLogQuiet(true);
  testing::internal::CaptureStderr();
  logf("hidden %d", 1);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  setLogQuiet(false);
  testing::internal::CaptureStderr();
  logf("shown %d", 2);
  // The text has no newline of its own, so the one at the end is added by logf.
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "shown 2\n");
}

// The platform's log (SDL's, logcat on Android) gets every line that is not quiet, whole.
TEST(Log, LinesReachSdlsLog) {
  logf("the platform's output is in place");  // so the capture below replaces it
  struct Seen {
    int category;
    SDL_LogPriority priority;
    std::string text;
  };
  std::vector<Seen> seen;
  SDL_LogOutputFunction before = nullptr;
  void* beforeData = nullptr;
  SDL_LogGetOutputFunction(&before, &beforeData);
  // SDL takes a plain function pointer, so the lambda cannot capture; the vector reaches it
  // through the user data pointer.
  SDL_LogSetOutputFunction(
      [](void* data, int category, SDL_LogPriority priority, const char* message) {
        static_cast<std::vector<Seen>*>(data)->push_back({category, priority, message});
      },
      &seen);
  logf("Key with keycode %d released", 6);
  // The two-byte character fills bytes 3999 and 4000 counted from zero, so a cut after 4000 bytes
  // would split it. The whole line has 9001 bytes and needs at least three pieces.
  const std::string longLine = std::string(3999, 'a') + "\xc3\xa9" + std::string(5000, 'b');
  logf("%s", longLine.c_str());
  setLogQuiet(true);
  logf("quiet %d", 1);
  setLogQuiet(false);
  // The old output goes back before the checks. A failed ASSERT leaves the test at once, and SDL
  // would be left with a pointer to a vector that no longer exists.
  SDL_LogSetOutputFunction(before, beforeData);

  ASSERT_GE(seen.size(), 3u);
  EXPECT_EQ(seen[0].category, SDL_LOG_CATEGORY_APPLICATION);
  EXPECT_EQ(seen[0].priority, SDL_LOG_PRIORITY_INFO);
  EXPECT_EQ(seen[0].text, "Key with keycode 6 released");
  std::string joined;
  for (size_t i = 1; i < seen.size(); ++i) {
    EXPECT_LT(seen[i].text.size(), 4096u) << "SDL cuts a message at 4096 bytes";
    // In UTF-8 the bytes that continue a character have 10 as their top two bits, so a piece that
    // starts with one was cut inside a character.
    EXPECT_NE(static_cast<unsigned char>(seen[i].text[0]) & 0xC0, 0x80) << "piece " << i << " starts inside a character";
    joined += seen[i].text;
  }
  // Joining the pieces shows that nothing was lost or added between them; the quiet line would
  // also show up here.
  EXPECT_EQ(joined, longLine);
}

// ---- trace ----

TEST(Json, Escaping) {
  struct {
    std::string in, out;
  } rows[] = {
      {"", ""},
      {"plain.mp3", "plain.mp3"},
      {"say \"hi\"", "say \\\"hi\\\""},
      {"C:\\path\\x", "C:\\\\path\\\\x"},
      {"a\nb\rc\td", "a\\nb\\rc\\td"},
      {"\b\f", "\\b\\f"},
      {std::string("nul\0x", 5), "nul\\u0000x"},
      {"\x01\x1f", "\\u0001\\u001f"},
      {"caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x90\xb1", "caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x90\xb1"},  // UTF-8 as is
      {"a/b \x7f", "a/b \x7f"},
  };
  for (auto& r : rows) EXPECT_EQ(jsonEscape(r.in), r.out) << r.in;
}

TEST(Trace, EventsCarryTheirFieldsAndReachTheSinkOnce) {
  std::vector<std::string> got;
  setTraceSink([&](const TraceEvent& e) { got.push_back(e.type() + "{" + e.fields() + "}"); });
  EXPECT_TRUE(traceEnabled());
  // The event is a temporary, so its destructor sends it at the end of this statement, after the
  // chained fields have been added.
  TraceEvent("sound").str("file", "BTV_Splash.mp3").boolean("loop", false).integer("id", 3);
  {
    TraceEvent e("music-volume");
    e.num("v", 0.05);
    e.emit();
    e.emit();
  }  // not sent again by the destructor
  TraceEvent("host").str("method", "Screen_View_Name").str("arg\"", "a\"b\n");
  // JSON has no way to write NaN, so it becomes null.
  TraceEvent("nums").num("one", 1).num("neg", -2.5).num("nan", std::nan("")).num("big", 1e21);
  TraceEvent("end");
  setTraceSink(nullptr);
  EXPECT_FALSE(traceEnabled());
  // Without a sink the event goes nowhere, which leaves the count below at five.
  TraceEvent("lost").str("x", "y");
  ASSERT_EQ(got.size(), 5u);
  EXPECT_EQ(got[0], "sound{\"file\":\"BTV_Splash.mp3\",\"loop\":false,\"id\":3}");
  EXPECT_EQ(got[1], "music-volume{\"v\":0.05}");
  EXPECT_EQ(got[2], "host{\"method\":\"Screen_View_Name\",\"arg\\\"\":\"a\\\"b\\n\"}");
  EXPECT_EQ(got[3], "nums{\"one\":1,\"neg\":-2.5,\"nan\":null,\"big\":1e+21}");
  EXPECT_EQ(got[4], "end{}");
}

// ---- geometry ----

TEST(Geometry, AffineInverseUndoesTheTransform) {
  float rad = 30 * 3.14159265f / 180;
  // A turn by 30 degrees with different scales, 2 and 3, and a shift. With unequal scales the
  // inverse is not just the transposed matrix, so a shortcut that suits pure rotations would fail
  // here.
  Affine rs{std::cos(rad) * 2, -std::sin(rad) * 2, std::sin(rad) * 3, std::cos(rad) * 3, 100, -40};
  Affine inv = rs.inverse();
  for (Vec2 p : {Vec2(0, 0), Vec2(10, 5), Vec2(-300, 1e3f)}) {
    Vec2 back = inv.apply(rs.apply(p));
    EXPECT_NEAR(back.x, p.x, 1e-3);
    EXPECT_NEAR(back.y, p.y, 1e-3);
  }
  Affine id = rs * inv;
  EXPECT_NEAR(id.a, 1, 1e-5);
  EXPECT_NEAR(id.tx, 0, 1e-3);
  // A singular transform inverts to the identity rather than to infinities.
  Affine flat{0, 0, 0, 0, 5, 5};
  EXPECT_EQ(flat.inverse().apply({3, 4}), Vec2(3, 4));
}

TEST(Geometry, RotatedRectBoxAndInclusiveEdges) {
  // 90 degrees: the box of a 10 x 4 rect becomes 4 x 10.
  Affine rot{0, -1, 1, 0, 0, 0};
  // With these factors x becomes the old y and y becomes minus the old x. The box therefore runs
  // from 0 to 4 across and from -10 to 0 up, which gives the minY checked below.
  Rect box = rot.applyRect(Rect(0, 0, 10, 4));
  EXPECT_NEAR(box.size.width, 4, 1e-5);
  EXPECT_NEAR(box.size.height, 10, 1e-5);
  EXPECT_NEAR(box.minY(), -10, 1e-5);
  Rect r(0, 0, 10, 10);
  EXPECT_TRUE(r.contains({10, 10}));
  EXPECT_TRUE(r.contains({0, 0}));
  EXPECT_FALSE(r.contains({10.01f, 5}));
  // The edges count as inside, so two rects that share a single corner point do intersect.
  EXPECT_TRUE(r.intersects(Rect(10, 10, 5, 5)));
  EXPECT_FALSE(r.intersects(Rect(10.5f, 0, 5, 5)));
}

#if defined(__linux__)
TEST(Cpus, CountsOnlyTheCpusTheProcessMayUse) {
  cpu_set_t all;
  ASSERT_EQ(sched_getaffinity(0, sizeof all, &all), 0);
  EXPECT_EQ(eng::usableCpus(), unsigned(CPU_COUNT(&all)));
  // Narrowed to one CPU (as `taskset -c 0` would), one is what it reports.
  int first = 0;
  while (!CPU_ISSET(first, &all)) ++first;
  // The search above ends because a running thread has at least one CPU in its mask. Taking the
  // first one allowed, and not CPU 0, keeps the test working where CPU 0 is excluded.
  cpu_set_t one;
  CPU_ZERO(&one);
  CPU_SET(first, &one);
  ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
  const unsigned narrowed = eng::usableCpus();
  // The full mask is put back before the result is compared, so the tests that follow do not run
  // on one CPU.
  ASSERT_EQ(sched_setaffinity(0, sizeof all, &all), 0);
  EXPECT_EQ(narrowed, 1u);
}
#endif
