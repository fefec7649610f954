// Scenario commands that touch the screen: at a point, at the node showing an image, along a
// line, round a circle, along a path; a finger each (the touch's id).
#include <algorithm>
#include <cmath>

#include "driver/ScenarioCommands.h"

namespace driver {

namespace {

using Touch = ScenarioRunner::Touch;

// [FINGER] X Y
bool parsePoint(Line& l, Command& c) {
  // A point is two numbers, so a third argument can only be the finger in front: `1 100 200` reads
  // the finger at 0 and the point from 1 on. With two arguments c.finger keeps the value the
  // Command came with.
  if (l.count() == 3) return l.finger(0, c.finger) && l.point(1, c.p);
  if (l.count() != 2)
    return l.fail(l.name + " takes [FINGER] X Y, not " + std::to_string(l.count()) + " arguments");
  return l.point(0, c.p);
}

// [FINGER] X Y, or [FINGER] alone: lifted where it is (flag).
bool parseUp(Line& l, Command& c) {
  if (l.count() <= 1) {
    // Tells the row's run that c.p holds no point, so it must ask the runner where the finger is.
    // Both `up` and `up 1` come here; only the second reads a finger.
    c.flag = true;
    return l.count() == 0 || l.finger(0, c.finger);
  }
  if (l.count() == 3) return l.finger(0, c.finger) && l.point(1, c.p);
  if (l.count() != 2)
    return l.fail("up takes [FINGER] X Y, or [FINGER] alone, not " + std::to_string(l.count()) + " arguments");
  return l.point(0, c.p);
}

// FILE [N], then `rest` more words.
bool fileAndCount(Line& l, Command& c, size_t rest, const char* shape) {
  // `rest` counts the words after the optional N, so the count alone shows whether N is there.
  // With rest 1, `a.png 1.5` has two words and no N, while `a.png 2 1.5` has three and N is word
  // 1. The caller reads the remaining words itself.
  if (l.count() != 1 + rest && l.count() != 2 + rest) return l.fail(l.name + " takes " + shape);
  if (!l.file(0, c.text)) return false;
  return l.count() != 2 + rest || l.nth(1, c.n);
}

bool parseImage(Line& l, Command& c) { return fileAndCount(l, c, 0, "FILE [N]"); }

bool runImage(ScenarioRunner& r, const Command& c, std::string& failure, ScenarioRunner::Touch phase) {
  eng::Vec2 p;
  // imagePoint fills in failure itself, so a false result is passed straight on and no touch is
  // sent.
  if (!r.imagePoint(c, p, failure)) return false;
  r.touchAt(phase, p);
  return true;
}

bool parseDrag(Line& l, Command& c) {
  // The finger shifts the rest by one: in `1 10 20 110 20 0.5` the end point starts at 3 and the
  // seconds are at 5, against 2 and 4 without it.
  if (l.count() == 6) return l.finger(0, c.finger) && l.point(1, c.p) && l.point(3, c.p2) && l.seconds(5, c.value);
  if (l.count() != 5)
    return l.fail("drag takes [FINGER] X1 Y1 X2 Y2 SECONDS, not " + std::to_string(l.count()) + " arguments");
  return l.point(0, c.p) && l.point(2, c.p2) && l.seconds(4, c.value);
}

bool runDrag(ScenarioRunner& r, const Command& c, std::string&) {
  r.touchAt(Touch::Down, c.p, c.finger);
  int n = frameCount(c.value);
  // Counts from 1 because the Down has already covered the start point. With n = 4 the moves fall
  // at 0.25, 0.5, 0.75 and 1 of the line, so the last is at p2, where the Up follows.
  for (int i = 1; i <= n; ++i) {
    float f = float(i) / float(n);
    r.touchAt(Touch::Move, c.p + (c.p2 - c.p) * f, c.finger);
  }
  r.touchAt(Touch::Up, c.p2, c.finger);
  return true;
}

bool parseRub(Line& l, Command& c) {
  // Where the point starts; the later reads are relative to it, so both forms share them. The
  // radius is at 2 without a finger and at 3 with one.
  size_t i = 0;
  if (l.count() == 5) {
    if (!l.finger(0, c.finger)) return false;
    i = 1;
  } else if (l.count() != 4) {
    return l.fail("rub takes [FINGER] X Y RADIUS SECONDS, not " + std::to_string(l.count()) + " arguments");
  }
  if (!l.point(i, c.p)) return false;
  // Exactly 2000 is accepted and 0 is not: with no radius every move of the circle would land on
  // its centre.
  if (!toNumber(l.at(i + 2), c.radius) || c.radius <= 0 || c.radius > 2000)
    return l.fail("rub: the radius is above 0 and at most 2000 points, not " + l.at(i + 2));
  return l.seconds(i + 3, c.value);
}

// Round the point once every half second, one move a frame, never lifted.
void circle(ScenarioRunner& r, int finger, eng::Vec2 centre, float radius, double seconds) {
  // 12 degrees a move, so 30 moves make one round; at 60 frames a second that is half a second.
  constexpr float kStep = 2 * 3.14159265f / 30;
  // Starts at angle 0, to the right of the centre, so the first move below is already one step
  // round.
  r.press(finger, centre + eng::Vec2(radius, 0));
  for (int i = 1, n = frameCount(seconds); i <= n; ++i) {
    float a = kStep * float(i);
    r.touchAt(Touch::Move, centre + eng::Vec2(radius * std::cos(a), radius * std::sin(a)), finger);
  }
}

bool runRubImage(ScenarioRunner& r, const Command& c, std::string& failure) {
  eng::Vec2 centre;
  eng::Rect box;
  if (!r.imagePoint(c, centre, failure, &box)) return false;
  // Small enough to stay on the picture, large enough that every move goes somewhere.
  float radius = std::clamp(std::min(box.size.width, box.size.height) / 4, 2.f, 40.f);
  // A box of 100 by 60 gives 60 / 4 = 15; 400 by 400 gives 100, cut to 40; 6 by 6 gives 1.5,
  // raised to 2.
  circle(r, c.finger, centre, radius, c.value);
  return true;
}

// [FINGER] SECONDS X1 Y1 X2 Y2 ...: the points come in pairs, so a finger makes the count even.
bool parsePath(Line& l, Command& c) {
  size_t i = 0;
  // No arguments is an even count too; the first test leaves that case to the length check below
  // instead of reading a finger that is not there.
  if (l.count() >= 1 && l.count() % 2 == 0) {
    if (!l.finger(0, c.finger)) return false;
    i = 1;
  }
  if (l.count() < i + 5) return l.fail("path takes [FINGER] SECONDS X1 Y1 X2 Y2 ... (two points at least)");
  if (!l.seconds(i, c.value)) return false;
  // The length check has made sure of two whole pairs, and runPath relies on that: it uses pts[0]
  // and starts on the segment that ends at pts[1].
  for (size_t k = i + 1; k + 1 < l.count(); k += 2) {
    eng::Vec2 p;
    if (!l.point(k, p)) return false;
    c.points.push_back(p);
  }
  return true;
}

// At an even speed along the whole path, one move a frame, never lifted.
bool runPath(ScenarioRunner& r, const Command& c, std::string&) {
  const std::vector<eng::Vec2>& pts = c.points;
  // along[i] is the distance from the first point to point i by way of the points between. (0,0),
  // (30,0), (30,10) gives 0, 30, 40.
  std::vector<float> along(pts.size(), 0.f);
  for (size_t i = 1; i < pts.size(); ++i) {
    eng::Vec2 d = pts[i] - pts[i - 1];
    along[i] = along[i - 1] + std::sqrt(d.x * d.x + d.y * d.y);
  }
  const float total = along.back();
  r.press(c.finger, pts[0]);
  // The index of the point that ends the current segment. It only goes forward, since the distance
  // asked for grows with each frame.
  size_t seg = 1;
  for (int i = 1, n = frameCount(c.value); i <= n; ++i) {
    float at = total * float(i) / float(n);
    // The last frame takes the last point itself, so rounding cannot leave the finger short of it.
    // When all points coincide there is no distance to share out, and the finger stays on the
    // first.
    if (i == n || total <= 0) {
      r.touchAt(Touch::Move, i == n ? pts.back() : pts[0], c.finger);
      continue;
    }
    while (seg + 1 < pts.size() && along[seg] < at) ++seg;
    float len = along[seg] - along[seg - 1];
    // With distances 0, 30, 40 and n = 4, frame 1 is at 10, a third of the first segment, so
    // (10,0); frame 3 is at 30, the end of that same segment. The test keeps a segment of no
    // length from being divided by.
    float f = len > 0 ? (at - along[seg - 1]) / len : 1.f;
    r.touchAt(Touch::Move, pts[seg - 1] + (pts[seg] - pts[seg - 1]) * f, c.finger);
  }
  return true;
}

const CommandRow kRows[] = {
    {.name = "tap",
     .args = "[F] X Y",
     .help = "a finger down and up at the point, then one frame; `F` is the finger (the touch's id, 0..15, 0 when "
             "left out), so two-finger cases can be written",
     .parse = parsePoint,
     .run = [](ScenarioRunner& r, const Command& c, std::string&) {
       r.touchAt(Touch::Tap, c.p, c.finger);
       return true;
     }},
    {.name = "down",
     .args = "[F] X Y",
     .help = "the finger goes down at the point, then one frame",
     .parse = parsePoint,
     .run = [](ScenarioRunner& r, const Command& c, std::string&) {
       r.touchAt(Touch::Down, c.p, c.finger);
       return true;
     }},
    {.name = "move",
     .args = "[F] X Y",
     .help = "the finger moves to the point, then one frame",
     .parse = parsePoint,
     .run = [](ScenarioRunner& r, const Command& c, std::string&) {
       r.touchAt(Touch::Move, c.p, c.finger);
       return true;
     }},
    {.name = "up",
     .args = "[F] [X Y]",
     .help = "the finger is lifted at the point, then one frame; without a point, where it is (the line fails when "
             "it is not down)",
     .parse = parseUp,
     .run = [](ScenarioRunner& r, const Command& c, std::string& failure) {
       eng::Vec2 p = c.p;
       // fingerAt is asked only when the line gave no point, and it puts the finger's place in p.
       // With a point, a finger that is not down does not fail the line here.
       if (c.flag && !r.fingerAt(c.finger, p)) {
         failure = "finger " + std::to_string(c.finger) + " is not down, so it cannot be lifted where it is";
         return false;
       }
       r.touchAt(Touch::Up, p, c.finger);
       return true;
     }},
    {.name = "tap-image",
     .args = "FILE [N]",
     .help = "`tap` (finger 0) at the centre of the N-th visible node showing that image in the running scene, "
             "counted in drawing order from 1; of a node in clipping scroll views, at the centre of the part they "
             "show, and the line fails when they show none of it",
     .parse = parseImage,
     .run = [](ScenarioRunner& r, const Command& c, std::string& failure) { return runImage(r, c, failure, Touch::Tap); }},
    {.name = "down-image",
     .args = "FILE [N]",
     .help = "`down` (finger 0) where `tap-image` taps",
     .parse = parseImage,
     .run = [](ScenarioRunner& r, const Command& c, std::string& failure) { return runImage(r, c, failure, Touch::Down); }},
    {.name = "move-image",
     .args = "FILE [N]",
     .help = "`move` (finger 0) to where `tap-image` taps",
     .parse = parseImage,
     .run = [](ScenarioRunner& r, const Command& c, std::string& failure) { return runImage(r, c, failure, Touch::Move); }},
    {.name = "drag",
     .args = "[F] X1 Y1 X2 Y2 SECONDS",
     .help = "down, a move every frame along the line, up at the end",
     .parse = parseDrag,
     .run = runDrag},
    {.name = "rub",
     .args = "[F] X Y RADIUS SECONDS",
     .help = "the finger circles the point at that radius, once every half second, one move a frame for the whole "
             "time, and is not lifted; a finger that is up goes down on the circle first",
     .parse = parseRub,
     .run = [](ScenarioRunner& r, const Command& c, std::string&) {
       circle(r, c.finger, c.p, float(c.radius), c.value);
       return true;
     }},
    {.name = "rub-image",
     .args = "FILE [N] SECONDS",
     .help = "`rub` (finger 0) round the centre of the node, at a quarter of its smaller side (2 to 40 points)",
     .parse = [](Line& l, Command& c) {
       // fileAndCount goes first, so the count is known to be two or three before the last word is
       // read as the seconds.
       return fileAndCount(l, c, 1, "FILE [N] SECONDS") && l.seconds(l.count() - 1, c.value);
     },
     .run = runRubImage},
    {.name = "path",
     .args = "[F] SECONDS X1 Y1 X2 Y2 ...",
     .help = "the finger goes through the points at an even speed, one move a frame, and is not lifted; a finger "
             "that is up goes down on the first point, one that is down moves there first",
     .parse = parsePath,
     .run = runPath},
};

}  // namespace

// commandTable keeps the address of each row, so the rows must live as long as the program, as
// this namespace-level array does.
std::span<const CommandRow> touchCommands() { return kRows; }

}  // namespace driver
