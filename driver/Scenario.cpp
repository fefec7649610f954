/*
 * Turns a text script into commands and plays them against the game, checking along the way what
 * the script expects. parseScenario hands each line to parseLine, which fills one Command or an
 * error, and a script with a bad line is not run. ScenarioRunner::run passes the commands in order
 * to execute, which drives the session, the touches and the desktop host and leaves the remaining
 * ops to expect and expectNode. Those compare the scene tree, files, globals and the trace since
 * the last mark with the script. The need for GL is settled before the first command, because
 * start is itself one of the commands.
 */
#include "driver/Scenario.h"
#include "engine/store/Store.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "driver/Dump.h"
#include "driver/Session.h"
#include "driver/Trace.h"
#include "engine/Engine.h"
#include "engine/render/Renderer.h"
#include "game/app/Globals.h"
#include "host/desktop/DesktopHost.h"

namespace driver {

namespace {

// A wait or drag longer than this is a typo, and would keep a test busy for hours.
constexpr double kMaxSeconds = 3600;
// Touch ids a script may use; a phone tracks about ten fingers.
constexpr int kMaxFinger = 15;
// The last second a clock may be pinned to (the end of the year 9999).
constexpr long long kMaxEpoch = 253402300799LL;
// How far a drawn colour may be from the expected one, per channel, unless a script says.
constexpr long long kPixelTolerance = 8;

// Words split on blanks; `#` at the start of a word starts a comment. Used for host arguments.
std::vector<std::string> splitWords(const std::string& line) {
  std::vector<std::string> out;
  std::istringstream in(line);
  std::string w;
  while (in >> w) {
    // operator>> skips runs of blanks and never yields an empty word, so w[0] exists. A '#' inside
    // a word is kept: "a#b c" gives two words, "a #b c" gives one.
    if (w[0] == '#') break;  // the rest of the line is a comment
    out.push_back(w);
  }
  return out;
}

// The two vectors run in parallel: quoted[i] says whether w[i] stood in quotes. parseLine needs
// that to tell a file called "2" from the count 2, so whatever adds a word must push to both.
struct Words {
  std::vector<std::string> w;
  std::vector<bool> quoted;
};

// A fixed list, so the bytes of a UTF-8 file name count as ordinary characters whatever the locale
// is. std::isspace would depend on the locale and must not be given a negative char.
bool isBlank(char ch) { return ch == ' ' || ch == '\t' || ch == '\r' || ch == '\n' || ch == '\v' || ch == '\f'; }

// The words of a command line: as splitWords, and a word written in double quotes is the text
// between them, blanks and '#' included (file names have spaces).
bool tokenize(const std::string& line, Words& out, std::string& error) {
  // The loop leaves by its returns alone, and every pass moves i past at least one character. For
  // the line: dump "a b#1" # note, the words are dump and a b#1, the second marked as quoted. On
  // an error the words read so far stay in out.
  size_t i = 0;
  while (true) {
    while (i < line.size() && isBlank(line[i])) ++i;
    if (i >= line.size() || line[i] == '#') return true;
    if (line[i] == '"') {
      size_t close = line.find('"', i + 1);
      if (close == std::string::npos) {
        error = "a quoted name has no closing quote";
        return false;
      }
      // Without this, "a"b would be read as two words, though nothing separates them.
      if (close + 1 < line.size() && !isBlank(line[close + 1])) {
        error = "a blank must follow the closing quote";
        return false;
      }
      // The length leaves out both quotes: with i at 0 and the text "ab", close is 3 and 3 - 0 - 1
      // = 2 characters are taken. An empty pair of quotes gives an empty word, so code that needs
      // a name has to check for that itself.
      out.w.push_back(line.substr(i + 1, close - i - 1));
      out.quoted.push_back(true);
      i = close + 1;
      continue;
    }
    // A quote or '#' counts at the start of a word only. Inside one it is an ordinary character,
    // as in a"b or cat#2.png.
    size_t j = i;
    while (j < line.size() && !isBlank(line[j])) ++j;
    out.w.push_back(line.substr(i, j - i));
    out.quoted.push_back(false);
    i = j;
  }
}

// The whole word has to be a number: strtod stops at the x of "12x", so *end is not the terminator
// and the word is refused. isfinite turns away "inf", "nan" and values too large for a double such
// as 1e999. out is written even when the answer is false.
bool toNumber(const std::string& s, double& out) {
  if (s.empty()) return false;
  char* end = nullptr;
  out = std::strtod(s.c_str(), &end);
  return end && *end == '\0' && std::isfinite(out);
}

// Nine digits at most, so the largest value, 999999999, fits an int and atoi cannot overflow.
// Leading zeros are allowed ("007" is 7), while "0" is refused because counts start at 1.
bool toCount(const std::string& s, int& out) {
  if (s.empty() || s.size() > 9) return false;
  for (char c : s)
    if (c < '0' || c > '9') return false;
  out = std::atoi(s.c_str());
  return out >= 1;
}

// A whole number, optionally negative, within [lo, hi].
bool toInteger(const std::string& s, long long lo, long long hi, long long& out) {
  // i is the place of the first digit. A lone "-" has no digits and fails the size test, and 15
  // digits are well inside a long long, so strtoll cannot overflow. A leading '+' is refused.
  size_t i = s.size() > 0 && s[0] == '-' ? 1 : 0;
  if (s.size() <= i || s.size() - i > 15) return false;
  for (size_t k = i; k < s.size(); ++k)
    if (s[k] < '0' || s[k] > '9') return false;
  out = std::strtoll(s.c_str(), nullptr, 10);
  return out >= lo && out <= hi;
}

// A text of nothing but blanks gives an empty string, which is how expect log notices that its
// text is missing.
std::string trim(const std::string& s) {
  size_t a = s.find_first_not_of(" \t\r\n");
  if (a == std::string::npos) return {};
  size_t b = s.find_last_not_of(" \t\r\n");
  return s.substr(a, b - a + 1);
}

std::string joinWords(const std::vector<std::string>& w) {
  std::string out;
  for (auto& s : w) out += (out.empty() ? "" : " ") + s;
  return out;
}

// %g keeps six significant digits, so 3600 prints as 3600 but 1234567 as 1.23457e+06. These
// strings are for messages; comparisons use the double itself. The longest output is far below 32
// characters.
std::string num(double v) {
  char b[32];
  std::snprintf(b, sizeof b, "%g", v);
  return b;
}

// For messages. The "(empty)" it gives for an empty stack can never match a script's empty list,
// so the stack check joins the names again itself.
std::string stackNames() {
  std::string out;
  for (eng::Scene* s : eng::Director::instance().sceneStack()) out += (out.empty() ? "" : " ") + s->sceneName();
  return out.empty() ? "(empty)" : out;
}

// '*' stands for any run of characters (sounds picked at random among numbered files).
bool wildcardMatch(const std::string& pattern, const std::string& text) {
  // Matches greedily and backs up to the last '*' on a mismatch: star is its place in the pattern,
  // mark the place in the text where its run ends for now. With "a*b.mp3" and "ab1b.mp3", the star
  // first takes nothing and b matches, then '.' fails against '1'; the star grows to "b", then to
  // "b1", and the rest fits. Going back to an earlier star is not needed, as a longer run there
  // could not help.
  size_t p = 0, t = 0, star = std::string::npos, mark = 0;
  while (t < text.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      star = p++;
      mark = t;
    } else if (p < pattern.size() && pattern[p] == text[t]) {
      ++p;
      ++t;
    } else if (star != std::string::npos) {
      p = star + 1;
      t = ++mark;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  // The text is used up, so the pattern must be too, apart from stars that stand for nothing:
  // "cat*" matches "cat", "catx" does not.
  return p == pattern.size();
}

// Seconds to frames at 60 a second, rounded up: 0.5 gives 30 and 0.51 (30.6) gives 31. The 1e-6
// keeps a product that lands a hair above a whole number from costing an extra frame. At least one
// frame is returned, so callers may divide by the result even for a time of 0.
int frameCount(double seconds) { return std::max(1, int(std::ceil(seconds * 60.0 - 1e-6))); }

// A row of the table that maps the four plain touch verbs to their ops; parseLine then reads their
// arguments in one place.
struct Shape {
  const char* verb;
  Op op;
};

}  // namespace

// run uses this to decide which lines after the application's end must be reported. A new Expect
// op that is missing from the list would be passed over there in silence, so it has to be added
// here too.
bool Command::isExpectation() const {
  switch (op) {
    case Op::ExpectScene: case Op::ExpectStack: case Op::ExpectGlobal: case Op::ExpectSetting:
    case Op::ExpectSound: case Op::ExpectNoSound: case Op::ExpectMusicVolume: case Op::ExpectEffectsVolume:
    case Op::ExpectHost: case Op::ExpectLog: case Op::ExpectEnded: case Op::ExpectNode:
    case Op::ExpectNoHost: case Op::ExpectSoundStopped: case Op::ExpectSoundCount: case Op::ExpectClock:
    case Op::ExpectPixel: case Op::ExpectFile:
      return true;
    default:
      return false;
  }
}

// Reads one line into c. A blank or comment line returns true with empty set, and c is then not a
// command. On false, error says why and c may be half filled. Only the form is checked here:
// whether a scene, node, sound or global of that name exists turns out when the command runs.
bool parseLine(const std::string& rawLine, int lineNo, Command& c, bool& empty, std::string& error) {
  c = Command{};
  c.line = lineNo;
  empty = false;
  std::string line = rawLine;
  if (!line.empty() && line.back() == '\r') line.pop_back();
  // The number parsing and the calls that take c_str() would stop at the NUL and quietly use the
  // front of the word.
  if (line.find('\0') != std::string::npos) {
    error = "a NUL byte in the line";
    return false;
  }
  Words words;
  if (!tokenize(line, words, error)) return false;
  const std::vector<std::string>& w = words.w;
  if (w.empty()) {
    empty = true;
    return true;
  }
  const std::string verb = w[0];
  if (words.quoted[0]) {
    error = "a command is not quoted: \"" + verb + "\"";
    return false;
  }
  // w is not empty here, so this cannot wrap. The arguments are w[1] to w[nargs], which makes
  // w[nargs] the last word.
  const size_t nargs = w.size() - 1;
  auto want = [&](size_t n) {
    if (nargs == n) return true;
    error = verb + " takes " + std::to_string(n) + " argument" + (n == 1 ? "" : "s") + ", not " +
            std::to_string(nargs);
    return false;
  };
  // Reads w[i] and w[i + 1] without a bounds check, so callers count the arguments first.
  auto point = [&](size_t i, eng::Vec2& p) {
    double x, y;
    if (!toNumber(w[i], x) || !toNumber(w[i + 1], y)) {
      error = verb + ": not a point: " + w[i] + " " + w[i + 1];
      return false;
    }
    p = eng::Vec2(float(x), float(y));
    return true;
  };
  auto secondsInto = [&](const std::string& s, double& out) {
    if (!toNumber(s, out) || out < 0 || out > kMaxSeconds) {
      error = verb + ": not a time in seconds (0.." + num(kMaxSeconds) + "): " + s;
      return false;
    }
    return true;
  };
  // The time goes to c.value, which wait, drag, rub and path all read when they run.
  auto seconds = [&](const std::string& s) { return secondsInto(s, c.value); };
  // A quoted number is not taken as a finger. Commands that name no finger keep the default that
  // Command{} gave them.
  auto finger = [&](size_t i) {
    long long f = 0;
    if (words.quoted[i] || !toInteger(w[i], 0, kMaxFinger, f)) {
      error = verb + ": a finger is 0.." + std::to_string(kMaxFinger) + ", not " + w[i];
      return false;
    }
    c.finger = int(f);
    return true;
  };
  // A file (or node) name: one word, quoted or not, never empty.
  auto fileAt = [&](size_t i) {
    if (w[i].empty()) {
      error = verb + ": an empty file name";
      return false;
    }
    c.text = w[i];
    return true;
  };
  // FILE [N] at w[1], then `rest` more words; false with a message when it is not that shape.
  auto fileAndCount = [&](size_t rest, const char* shape) {
    // rest is the number of words that must follow the optional N, so the argument count alone
    // tells whether N is there. For rub-image rest is 1: two arguments are FILE SECONDS and three
    // are FILE N SECONDS. Without N, c.n keeps its default.
    if (nargs != 1 + rest && nargs != 2 + rest) {
      error = verb + " takes " + shape;
      return false;
    }
    if (!fileAt(1)) return false;
    if (nargs == 2 + rest && (words.quoted[2] || !toCount(w[2], c.n))) {
      error = verb + ": N counts from 1, not " + w[2];
      return false;
    }
    return true;
  };
  auto bit = [&](const std::string& s) {
    if (s != "0" && s != "1") {
      error = verb + ": expected 0 or 1, not " + s;
      return false;
    }
    c.flag = s == "1";
    return true;
  };

  if (verb == "window") {
    c.op = Op::Window;
    if (!want(1)) return false;
    if (!parseSize(w[1], c.size)) {
      error = "window: not a size WxH: " + w[1];
      return false;
    }
    return true;
  }
  if (verb == "start") {
    c.op = Op::Start;
    return want(0);
  }
  if (verb == "start-scene") {
    c.op = Op::StartScene;
    if (!want(1)) return false;
    c.text = w[1];
    return true;
  }
  if (verb == "wait") {
    c.op = Op::Wait;
    return want(1) && seconds(w[1]);
  }
  if (verb == "clock") {
    // Pins the wall clock: it reads this second now and advances with game time.
    c.op = Op::Clock;
    if (!want(1)) return false;
    // kMaxEpoch has 12 digits, inside the 15 that toInteger accepts; a larger bound would have to
    // respect that limit.
    if (!toInteger(w[1], 0, kMaxEpoch, c.number)) {
      error = "clock: whole seconds since 1970 (0.." + std::to_string(kMaxEpoch) + "), not " + w[1];
      return false;
    }
    return true;
  }
  static const Shape kTouches[] = {{"tap", Op::Tap}, {"down", Op::Down}, {"move", Op::Move}, {"up", Op::Up}};
  for (const Shape& s : kTouches) {
    if (verb != s.verb) continue;
    c.op = s.op;
    // `up` alone (or `up F`) lifts the finger where it is.
    if (s.op == Op::Up && nargs <= 1) {
      // flag tells execute to look up where the finger is now, which is not known while parsing.
      // One argument after up is therefore a finger, never half of a point.
      c.flag = true;
      return nargs == 0 || finger(1);
    }
    // Three arguments mean that the finger comes first: tap 2 100 200 is finger 2 at (100, 200),
    // while tap 100 200 uses the default finger.
    if (nargs == 3) return finger(1) && point(2, c.p);
    if (nargs != 2) {
      error = verb + std::string(" takes [FINGER] X Y") + (s.op == Op::Up ? ", or [FINGER] alone" : "") + ", not " +
              std::to_string(nargs) + " arguments";
      return false;
    }
    return point(1, c.p);
  }
  if (verb == "tap-image" || verb == "down-image" || verb == "move-image") {
    c.op = verb == "tap-image" ? Op::TapImage : verb == "down-image" ? Op::DownImage : Op::MoveImage;
    return fileAndCount(0, "FILE [N]");
  }
  if (verb == "rub-image") {
    c.op = Op::RubImage;
    // w[nargs] is SECONDS with or without an N before it. fileAndCount has to come first, since it
    // makes sure that the word exists.
    return fileAndCount(1, "FILE [N] SECONDS") && seconds(w[nargs]);
  }
  if (verb == "drag") {
    c.op = Op::Drag;
    if (nargs == 6) return finger(1) && point(2, c.p) && point(4, c.p2) && seconds(w[6]);
    if (nargs != 5) {
      error = "drag takes [FINGER] X1 Y1 X2 Y2 SECONDS, not " + std::to_string(nargs) + " arguments";
      return false;
    }
    return point(1, c.p) && point(3, c.p2) && seconds(w[5]);
  }
  if (verb == "rub") {
    c.op = Op::Rub;
    // i is the index of X: 1 without a finger, 2 with one. In rub 3 100 200 40 1.5 the finger is
    // w[1], the point w[2] and w[3], the radius w[4] and the time w[5].
    size_t i = 1;
    if (nargs == 5) {
      if (!finger(1)) return false;
      i = 2;
    } else if (nargs != 4) {
      error = "rub takes [FINGER] X Y RADIUS SECONDS, not " + std::to_string(nargs) + " arguments";
      return false;
    }
    if (!point(i, c.p)) return false;
    // A radius of 0 would leave the finger still, which is no rub.
    if (!toNumber(w[i + 2], c.radius) || c.radius <= 0 || c.radius > 2000) {
      error = "rub: the radius is above 0 and at most 2000 points, not " + w[i + 2];
      return false;
    }
    return seconds(w[i + 3]);
  }
  if (verb == "path") {
    // [FINGER] SECONDS X1 Y1 X2 Y2 ...: the points come in pairs, so a finger makes the count even.
    c.op = Op::Path;
    size_t i = 1;
    // SECONDS and the pairs make an odd count: path 1 0 0 10 0 has five arguments and no finger,
    // path 2 1 0 0 10 0 has six and uses finger 2.
    if (nargs >= 1 && nargs % 2 == 0) {
      if (!finger(1)) return false;
      i = 2;
    }
    // The least is SECONDS and two points, five arguments without a finger and six with one, which
    // is i + 4 in both cases. execute relies on this: it reads the first point and the last
    // without asking whether there are any.
    if (nargs < i + 4) {
      error = "path takes [FINGER] SECONDS X1 Y1 X2 Y2 ... (two points at least)";
      return false;
    }
    if (!seconds(w[i])) return false;
    // The parity test above leaves an even number of words after SECONDS, so the pairs come out
    // even and no coordinate is dropped.
    for (size_t k = i + 1; k + 1 < w.size(); k += 2) {
      eng::Vec2 p;
      if (!point(k, p)) return false;
      c.points.push_back(p);
    }
    return true;
  }
  if (verb == "background" || verb == "foreground" || verb == "pop") {
    // The host's two entry points, and an activity's own pop at its completion.
    c.op = verb == "background" ? Op::Background : verb == "foreground" ? Op::Foreground : Op::Pop;
    return want(0);
  }
  if (verb == "key") {
    c.op = Op::KeyBack;
    if (!want(1)) return false;
    if (w[1] != "back") {
      error = "key: the only key is back, not " + w[1];
      return false;
    }
    return true;
  }
  if (verb == "host") {
    if (nargs < 1) {
      error = "host needs what to set: online, icon-loaded, banner-height or reward";
      return false;
    }
    const std::string& what = w[1];
    if (what == "online" || what == "icon-loaded") {
      c.op = what == "online" ? Op::HostOnline : Op::HostIconLoaded;
      if (nargs != 2) {
        error = "host " + what + " takes 0 or 1";
        return false;
      }
      return bit(w[2]);
    }
    if (what == "banner-height") {
      c.op = Op::HostBannerHeight;
      if (nargs != 2) {
        error = "host banner-height takes one value";
        return false;
      }
      c.text = w[2];  // any text: the host's answer is a string, garbage included
      return true;
    }
    if (what == "reward") {
      c.op = Op::HostReward;
      if (nargs != 1) {
        error = "host reward takes no argument";
        return false;
      }
      return true;
    }
    error = "host: unknown answer " + what;
    return false;
  }
  if (verb == "setting") {
    // What an earlier run left in the settings file (before start).
    c.op = Op::Setting;
    if (!want(2)) return false;
    c.text = w[1];
    if (w[2] != "true" && w[2] != "false") {
      error = "setting: the value is true or false, not " + w[2];
      return false;
    }
    c.flag = w[2] == "true";
    return true;
  }
  if (verb == "global") {
    // A shared global as an earlier scene of the run would have left it (number or boolean).
    c.op = Op::SetGlobal;
    if (!want(2)) return false;
    c.text = w[1];
    // The value stays text. Whether the global exists and takes this value is found out by
    // game::writeGlobal when the command runs.
    c.words = {w[2]};
    return true;
  }
  if (verb == "mark") {
    c.op = Op::Mark;
    return want(0);
  }
  if (verb == "dump" || verb == "screenshot") {
    c.op = verb == "dump" ? Op::Dump : Op::Screenshot;
    // The name goes to the writer as it stands and may be a path, unlike in expect file, where a
    // slash is refused.
    return want(1) && fileAt(1);
  }
  if (verb == "expect") {
    if (nargs < 1) {
      error = "expect what?";
      return false;
    }
    const std::string what = w[1];
    // The words after the expectation's name: expect scene X has two arguments, so rest is 1 and
    // the value stands at w[2].
    const size_t rest = nargs - 1;
    auto wantRest = [&](size_t n) {
      if (rest == n) return true;
      error = "expect " + what + " takes " + std::to_string(n) + " argument" + (n == 1 ? "" : "s") + ", not " +
              std::to_string(rest);
      return false;
    };
    // A sound's file from word `from` up to (not including) word `to`: one quoted word, or
    // the unquoted words joined by single blanks ("Mouth Spray.mp3" needs no quotes here).
    auto soundFile = [&](size_t from, size_t to) {
      // to is below w.size() for sound-count, whose last word is the count. Because unquoted words
      // are joined by one blank each, a name with two blanks in a row has to be quoted.
      if (to <= from) {
        error = "expect " + what + " needs the sound's file";
        return false;
      }
      for (size_t k = from; k < to; ++k)
        if (words.quoted[k] && to - from > 1) {
          error = "expect " + what + ": a quoted file name is the whole name";
          return false;
        }
      c.text = joinWords(std::vector<std::string>(w.begin() + long(from), w.begin() + long(to)));
      if (c.text.empty()) {
        error = "expect " + what + ": an empty file name";
        return false;
      }
      return true;
    };
    if (what == "scene") {
      c.op = Op::ExpectScene;
      if (!wantRest(1)) return false;
      c.text = w[2];
      return true;
    }
    if (what == "stack") {
      c.op = Op::ExpectStack;
      // No names at all is allowed and stands for an empty stack.
      c.words.assign(w.begin() + 2, w.end());
      return true;
    }
    if (what == "global") {
      c.op = Op::ExpectGlobal;
      if (!wantRest(2)) return false;
      c.text = w[2];
      c.words = {w[3]};
      return true;
    }
    if (what == "setting") {
      c.op = Op::ExpectSetting;
      if (!wantRest(2)) return false;
      c.text = w[2];
      if (w[3] != "true" && w[3] != "false") {
        error = "expect setting: the value is true or false, not " + w[3];
        return false;
      }
      c.flag = w[3] == "true";
      return true;
    }
    if (what == "sound" || what == "no-sound" || what == "sound-stopped") {
      c.op = what == "sound" ? Op::ExpectSound : what == "no-sound" ? Op::ExpectNoSound : Op::ExpectSoundStopped;
      return soundFile(2, w.size());
    }
    if (what == "sound-count") {
      c.op = Op::ExpectSoundCount;
      // With fewer than two words the last one could be the file itself, so rest is tested before
      // w.back() is read as the count. In expect sound-count Mouth Spray.mp3 2 the file is words 2
      // and 3 and the count is 2. A count of 0 is accepted and means that the sound was not
      // played.
      if (rest < 2 || words.quoted.back() || !toInteger(w.back(), 0, 1000000000, c.number)) {
        error = "expect sound-count takes FILE N, with N a count from 0";
        return false;
      }
      return soundFile(2, w.size() - 1);
    }
    if (what == "music-volume" || what == "effects-volume") {
      c.op = what == "music-volume" ? Op::ExpectMusicVolume : Op::ExpectEffectsVolume;
      if (!wantRest(1)) return false;
      if (!toNumber(w[2], c.value)) {
        error = "expect " + what + ": not a number: " + w[2];
        return false;
      }
      return true;
    }
    if (what == "host" || what == "no-host") {
      c.op = what == "host" ? Op::ExpectHost : Op::ExpectNoHost;
      if (rest < 1) {
        error = "expect " + what + " needs the method's name";
        return false;
      }
      c.text = w[2];
      // The words after the method are the leading arguments to look for and may be left out. rest
      // is at least 1 here, so begin() + 3 is at most end().
      c.words.assign(w.begin() + 3, w.end());
      return true;
    }
    if (what == "log") {
      c.op = Op::ExpectLog;
      // The text is the rest of the line as written, '#' and spacing included.
      size_t at = line.find("log");
      c.text = trim(line.substr(at + 3));
      if (c.text.empty()) {
        error = "expect log needs the text";
        return false;
      }
      return true;
    }
    if (what == "ended") {
      c.op = Op::ExpectEnded;
      return wantRest(0);
    }
    if (what == "clock") {
      c.op = Op::ExpectClock;
      if (!wantRest(1)) return false;
      if (!toInteger(w[2], 0, kMaxEpoch, c.number)) {
        error = "expect clock: whole seconds since 1970, not " + w[2];
        return false;
      }
      return true;
    }
    if (what == "pixel") {
      c.op = Op::ExpectPixel;
      if (rest != 5 && rest != 6) {
        error = "expect pixel takes X Y R G B [TOLERANCE]";
        return false;
      }
      if (!point(2, c.p)) return false;
      // The channels are w[4] to w[6], after the point in w[2] and w[3]; a tolerance, when given,
      // is w[7].
      for (int k = 0; k < 3; ++k) {
        long long v = 0;
        if (!toInteger(w[4 + size_t(k)], 0, 255, v)) {
          error = "expect pixel: a colour channel is 0..255, not " + w[4 + size_t(k)];
          return false;
        }
        c.ints[k] = int(v);
      }
      // number carries the tolerance for this op. The default goes in first, and a sixth value
      // replaces it.
      c.number = kPixelTolerance;
      if (rest == 6 && !toInteger(w[7], 0, 255, c.number)) {
        error = "expect pixel: the tolerance is 0..255, not " + w[7];
        return false;
      }
      return true;
    }
    if (what == "file") {
      c.op = Op::ExpectFile;
      if (rest != 1 && rest != 3) {
        error = "expect file takes NAME [png WxH]";
        return false;
      }
      // A name in the data directory, never a path out of it.
      if (w[2].empty() || w[2].find('/') != std::string::npos || w[2] == "." || w[2] == "..") {
        error = "expect file: a file name in the data directory, not " + w[2];
        return false;
      }
      c.text = w[2];
      if (rest == 3) {
        if (w[3] != "png") {
          error = "expect file NAME png WxH: only png pictures are checked, not " + w[3];
          return false;
        }
        if (!parseSize(w[4], c.size)) {
          error = "expect file: not a size WxH: " + w[4];
          return false;
        }
        // flag tells the check to look inside the file and compare the picture with c.size;
        // without it the file only has to exist.
        c.flag = true;
      }
      return true;
    }
    if (what == "node") {
      c.op = Op::ExpectNode;
      const char* shape =
          "expect node FILE [N] visible|hidden|running|idle|opacity V|at X Y|world X Y|scale S|rotation R|"
          "tag T|name S|z Z|percent P|text S|color R G B|count N";
      // Two words at least, so that w[3] exists when it is tried as N below.
      if (rest < 2) {
        error = shape;
        return false;
      }
      if (w[2].empty()) {
        error = "expect node: an empty file name";
        return false;
      }
      c.text = w[2];
      size_t i = 3;
      int n = 0;
      bool counted = false;
      // No check word is a number, so an unquoted count right after the file can only be N. In
      // expect node cat.png 2 at 10 20, N is 2, i moves to 4, the check is "at" and two values are
      // left.
      if (!words.quoted[i] && toCount(w[i], n)) {
        c.n = n;
        counted = true;
        ++i;
      }
      // The file and N alone pass the first size test but leave nothing to check; w[i] below would
      // then be past the end.
      if (i >= w.size()) {
        error = std::string("expect node: what about the node? ") + shape;
        return false;
      }
      const std::string check = w[i];
      // The number of words after the check word; its values start at w[i + 1].
      size_t left = w.size() - i - 1;
      auto wantLeft = [&](size_t k) {
        if (left == k) return true;
        error = "expect node ... " + check + " takes " + std::to_string(k) + " value" + (k == 1 ? "" : "s");
        return false;
      };
      auto number = [&](size_t k, double& out) {
        if (toNumber(w[k], out)) return true;
        error = "expect node ... " + check + ": not a number: " + w[k];
        return false;
      };
      auto integer = [&](size_t k, long long lo, long long hi, long long& out) {
        if (toInteger(w[k], lo, hi, out)) return true;
        error = "expect node ... " + check + ": not a whole number in " + std::to_string(lo) + ".." +
                std::to_string(hi) + ": " + w[k];
        return false;
      };
      struct Flagged {
        const char* word;
        NodeCheck check;
      };
      // The checks without a value. A new one needs a row here and a case in expectNode.
      static const Flagged kBare[] = {{"visible", NodeCheck::Visible},
                                      {"hidden", NodeCheck::Hidden},
                                      {"running", NodeCheck::Running},
                                      {"idle", NodeCheck::Idle}};
      for (const Flagged& f : kBare)
        if (check == f.word) {
          c.check = f.check;
          return wantLeft(0);
        }
      static const Flagged kNumbers[] = {{"opacity", NodeCheck::Opacity},
                                         {"scale", NodeCheck::Scale},
                                         {"rotation", NodeCheck::Rotation},
                                         {"percent", NodeCheck::Percent}};
      for (const Flagged& f : kNumbers)
        if (check == f.word) {
          c.check = f.check;
          return wantLeft(1) && number(i + 1, c.value);
        }
      if (check == "at" || check == "world") {
        // world: the centre of the node's box on the screen, in design points.
        c.check = check == "at" ? NodeCheck::At : NodeCheck::World;
        // at is compared with the node's own position, world with the middle of its box on the
        // screen, so the two differ for a node whose parent is moved.
        return wantLeft(2) && point(i + 1, c.p);
      }
      if (check == "tag" || check == "z") {
        c.check = check == "tag" ? NodeCheck::Tag : NodeCheck::Z;
        // The range is an int's: a value outside it is reported as a mistake in the script rather
        // than as a node that differs.
        return wantLeft(1) && integer(i + 1, INT32_MIN, INT32_MAX, c.number);
      }
      if (check == "name") {
        c.check = NodeCheck::Name;
        if (!wantLeft(1)) return false;
        c.words = {w[i + 1]};
        return true;
      }
      if (check == "text") {
        // The label's text: one quoted word, or the rest of the words joined by single blanks.
        c.check = NodeCheck::Text;
        // wantLeft(1) is called here for its message; with no value left it returns false.
        if (left < 1) return wantLeft(1);
        for (size_t k = i + 1; k < w.size(); ++k)
          if (words.quoted[k] && left > 1) {
            error = "expect node ... text: a quoted text is the whole text";
            return false;
          }
        // An empty pair of quotes is one word, so it passes and expects a label without text.
        c.words = {joinWords(std::vector<std::string>(w.begin() + long(i) + 1, w.end()))};
        return true;
      }
      if (check == "color") {
        c.check = NodeCheck::Color;
        if (!wantLeft(3)) return false;
        for (int k = 0; k < 3; ++k) {
          long long v = 0;
          if (!integer(i + 1 + size_t(k), 0, 255, v)) return false;
          c.ints[k] = int(v);
        }
        return true;
      }
      if (check == "count") {
        c.check = NodeCheck::Count;
        // An N picks one node and count asks about all the visible ones, so the two cannot go
        // together. The number wanted comes after the word, and 0 says that none is visible.
        if (counted) {
          error = "expect node ... count counts every visible node showing the file: no N before it";
          return false;
        }
        return wantLeft(1) && integer(i + 1, 0, 1000000000, c.number);
      }
      error = "expect node: unknown check " + check;
      return false;
    }
    error = "expect: unknown expectation " + what;
    return false;
  }
  error = "unknown command " + verb;
  return false;
}

// Goes on after a bad line, so that one run reports all the mistakes in a script. out then still
// holds the good lines, and the caller has to look at the result before it runs them.
bool parseScenario(const std::string& text, std::vector<Command>& out, std::vector<ParseError>& errors) {
  out.clear();
  errors.clear();
  size_t pos = 0;
  int lineNo = 0;
  // <= and not <, so that a text ending in a newline, and an empty text, give one last empty line,
  // which parses as empty. The loop ends when no further newline is found, after the line without
  // one has been parsed.
  while (pos <= text.size()) {
    size_t nl = text.find('\n', pos);
    std::string line = text.substr(pos, nl == std::string::npos ? std::string::npos : nl - pos);
    ++lineNo;
    Command c;
    bool empty = false;
    std::string err;
    if (!parseLine(line, lineNo, c, empty, err))
      errors.push_back({lineNo, err});
    else if (!empty)
      out.push_back(std::move(c));
    if (nl == std::string::npos) break;
    pos = nl + 1;
  }
  return errors.empty();
}

// Looks through the whole script up front: the line that needs a picture usually stands long after
// start, and the session has to be told before that.
bool needsGL(const std::vector<Command>& cmds) {
  // A file check is there for a picture the game saves (the nail art's), and the game can only
  // draw one with a GL context.
  for (const Command& c : cmds)
    if (c.op == Op::Screenshot || c.op == Op::ExpectPixel || c.op == Op::ExpectFile) return true;
  return false;
}

// ---------------------------------------------------------------- runner

void ScenarioRunner::touchAt(int phase, eng::Vec2 p, int finger) {
  // phase is 0 for down, 1 for move, 2 for up and 3 for a tap, which is down and up at the same
  // point. fingers_ holds the last point of each finger that is down; press and an up without a
  // point rely on it. Each call ends with one frame, so the number of calls sets how long a
  // gesture lasts.
  eng::EventDispatcher& ev = eng::Director::instance().events();
  if (phase == 0 || phase == 3) {
    ev.touchDown(finger, p);
    fingers_[finger] = p;
  }
  if (phase == 1) {
    ev.touchMove(finger, p);
    // A move of a finger that is not down is still sent, but it is not entered in fingers_;
    // otherwise a later press would take that finger for one that is down.
    auto it = fingers_.find(finger);
    if (it != fingers_.end()) it->second = p;
  }
  if (phase == 2 || phase == 3) {
    ev.touchUp(finger, p);
    fingers_.erase(finger);
  }
  // Like a real loop: the events of a frame, then the frame (a tap is down and up in one).
  s_.frame();
}

// Starts a rub or a path: a finger that is already down is moved to the point, any other goes down
// there. That lets a script chain several rubs and paths into one touch, and the script itself has
// to lift the finger at the end.
void ScenarioRunner::press(int finger, eng::Vec2 p) { touchAt(fingers_.count(finger) ? 1 : 0, p, finger); }

// Finds the point to touch for the N-th visible node that shows the file: the middle of the part
// that can be seen. boxOut, when given, receives that part, not the whole node. Nothing is written
// to either on failure.
bool ScenarioRunner::imagePoint(const Command& c, eng::Vec2& out, std::string& failure, eng::Rect* boxOut) {
  eng::Scene* scene = eng::Director::instance().runningScene();
  if (!scene) {
    failure = "no running scene to find " + c.text + " in";
    return false;
  }
  std::vector<eng::Node*> found = nodesNamed(scene, c.text, true);
  if (int(found.size()) < c.n) {
    failure = "no visible node " + std::to_string(c.n) + " shows " + c.text + " in " + scene->sceneName() +
              " (visible: " + std::to_string(found.size()) + ")";
    return false;
  }
  // Only the part that the clipping scroll views around it let through can be touched.
  eng::Node* node = found[size_t(c.n - 1)];
  eng::Rect box = worldBox(node);
  // A node without an area would always fail the strict test for overlap, so it is treated as a
  // point (or a line) and may also lie on the edge of the view.
  const bool point = box.size.width <= 0 || box.size.height <= 0;
  // Every clipping scroll view on the way up cuts the box further, so nested views are handled in
  // turn. A box from x 0 to 100 in a view from 60 to 300 leaves 60 to 100; the touch goes to 80,
  // where the uncut middle, 50, would miss the view.
  for (eng::Node* p = node->parent(); p; p = p->parent()) {
    auto* view = dynamic_cast<eng::ScrollView*>(p);
    if (!view || !view->clippingEnabled()) continue;
    eng::Rect clip = worldBox(view);
    float x0 = std::max(box.minX(), clip.minX()), x1 = std::min(box.maxX(), clip.maxX());
    float y0 = std::max(box.minY(), clip.minY()), y1 = std::min(box.maxY(), clip.maxY());
    if (point ? !(x0 <= x1 && y0 <= y1) : !(x0 < x1 && y0 < y1)) {
      failure = c.text + (c.n > 1 ? " " + std::to_string(c.n) : "") + " is out of sight: the scroll view around it (" +
                num(clip.minX()) + " " + num(clip.minY()) + " to " + num(clip.maxX()) + " " + num(clip.maxY()) +
                ") shows none of it";
      return false;
    }
    box = eng::Rect(x0, y0, x1 - x0, y1 - y0);
  }
  out = eng::Vec2(box.midX(), box.midY());
  if (boxOut) *boxOut = box;
  return true;
}

// Carries out one command; on false, failure says why. Touches and keys run their own frames,
// while setting the clock, a host answer or a global runs none here, so the game sees such a
// change in the frames of a later command.
bool ScenarioRunner::execute(const Command& c, std::string& failure) {
  eng::Director& d = eng::Director::instance();
  host::DesktopHost& host = host::DesktopHost::instance();
  switch (c.op) {
    case Op::Window:
      if (s_.started()) {
        failure = "window must come before start";
        return false;
      }
      s_.setWindow(c.size);
      return true;
    case Op::Start:
      if (s_.started()) {
        failure = "the application has already started";
        return false;
      }
      if (!s_.start()) {
        failure = "the application's start-up reported failure";
        return false;
      }
      return true;
    case Op::StartScene:
      return s_.startScene(c.text, failure);
    case Op::Wait:
      s_.wait(c.value);
      return true;
    case Op::Clock:
      eng::pinWallClock(c.number);
      return true;
    case Op::Tap: touchAt(3, c.p, c.finger); return true;
    case Op::Down: touchAt(0, c.p, c.finger); return true;
    case Op::Move: touchAt(1, c.p, c.finger); return true;
    case Op::Up: {
      eng::Vec2 p = c.p;
      // Set when the script gave no point: the finger is lifted where its last down or move left
      // it. A finger that is not down has no such place, and that is an error in the script.
      if (c.flag) {
        auto it = fingers_.find(c.finger);
        if (it == fingers_.end()) {
          failure = "finger " + std::to_string(c.finger) + " is not down, so it cannot be lifted where it is";
          return false;
        }
        p = it->second;
      }
      touchAt(2, p, c.finger);
      return true;
    }
    case Op::TapImage:
    case Op::DownImage:
    case Op::MoveImage: {
      eng::Vec2 p;
      if (!imagePoint(c, p, failure)) return false;
      // These verbs take no finger, so touchAt's default one is used.
      touchAt(c.op == Op::TapImage ? 3 : c.op == Op::DownImage ? 0 : 1, p);
      return true;
    }
    case Op::Drag: {
      // The down, each move and the up take a frame of their own, so a drag of 0.5 seconds is 30
      // moves and 32 frames. The last move already reaches the end point (f is 1), and the finger
      // is then lifted there.
      touchAt(0, c.p, c.finger);
      int n = frameCount(c.value);
      for (int i = 1; i <= n; ++i) {
        float f = float(i) / float(n);
        touchAt(1, c.p + (c.p2 - c.p) * f, c.finger);
      }
      touchAt(2, c.p2, c.finger);
      return true;
    }
    case Op::Rub:
    case Op::RubImage: {
      eng::Vec2 centre = c.p;
      float radius = float(c.radius);
      if (c.op == Op::RubImage) {
        eng::Rect box;
        if (!imagePoint(c, centre, failure, &box)) return false;
        // Small enough to stay on the picture, large enough that every move goes somewhere.
        radius = std::clamp(std::min(box.size.width, box.size.height) / 4, 2.f, 40.f);
      }
      // Round the point once every half second, one move a frame, never lifted.
      constexpr float kStep = 2 * 3.14159265f / 30;
      // The point at angle 0, so the first move continues the circle from there. kStep is 12
      // degrees, which makes the 30 moves of half a second one full turn. The finger stays down
      // afterwards.
      press(c.finger, centre + eng::Vec2(radius, 0));
      for (int i = 1, n = frameCount(c.value); i <= n; ++i) {
        float a = kStep * float(i);
        touchAt(1, centre + eng::Vec2(radius * std::cos(a), radius * std::sin(a)), c.finger);
      }
      return true;
    }
    case Op::Path: {
      // At an even speed along the whole path, one move a frame, never lifted.
      const std::vector<eng::Vec2>& pts = c.points;
      // along[i] is the length of the path from its start to point i. For (0,0), (30,0), (30,10)
      // it is 0, 30, 40.
      std::vector<float> along(pts.size(), 0.f);
      for (size_t i = 1; i < pts.size(); ++i) {
        eng::Vec2 d = pts[i] - pts[i - 1];
        along[i] = along[i - 1] + std::sqrt(d.x * d.x + d.y * d.y);
      }
      const float total = along.back();
      press(c.finger, pts[0]);
      // The segment being walked ends at pts[seg]. The distance grows with every frame, so seg
      // only moves forward and is kept between frames.
      size_t seg = 1;
      for (int i = 1, n = frameCount(c.value); i <= n; ++i) {
        // The distance covered after i frames. On the path of length 40 above, over one second,
        // frame 30 is at 20, two thirds along the first segment; frame 51 is at 34, in the second
        // segment with f = 4 / 10, which is (30,4).
        float at = total * float(i) / float(n);
        // The last move uses the end point itself, so rounding cannot stop the finger short of it.
        // When all the points are the same, total is 0 and the finger rests there for the whole
        // time.
        if (i == n || total <= 0) {
          touchAt(1, i == n ? pts.back() : pts[0], c.finger);
          continue;
        }
        while (seg + 1 < pts.size() && along[seg] < at) ++seg;
        float len = along[seg] - along[seg - 1];
        // Two equal points in a row make a segment of length 0. The loop above steps over it, and
        // the test keeps the division by zero out in any case.
        float f = len > 0 ? (at - along[seg - 1]) / len : 1.f;
        touchAt(1, pts[seg - 1] + (pts[seg] - pts[seg - 1]) * f, c.finger);
      }
      return true;
    }
    case Op::Background:
    case Op::Foreground: {
      const bool away = c.op == Op::Background;
      if (!s_.started()) {
        failure = "the application has not started";
        return false;
      }
      // Covers both directions at once: going away while already away and coming back while not
      // away are refused, so the two calls strictly alternate.
      if (s_.inBackground() == away) {
        failure = away ? "the application is in the background already" : "the application is not in the background";
        return false;
      }
      if (away) {
        s_.enterBackground();
        fingers_.clear();  // the touches in flight end with a cancel
      } else {
        s_.enterForeground();
      }
      return true;
    }
    case Op::Pop:
      if (d.sceneStack().size() < 2) {
        failure = "nothing to go back to: the stack is " + stackNames();
        return false;
      }
      d.popScene();
      s_.frame();
      return true;
    case Op::KeyBack:
      // Down and up fall in the same frame, as with a tap.
      d.events().keyDown(eng::kKeyBack);
      d.events().keyUp(eng::kKeyBack);
      s_.frame();
      return true;
    case Op::HostOnline: host.setOnline(c.flag); return true;
    case Op::HostIconLoaded: host.setIconLoaded(c.flag); return true;
    case Op::HostBannerHeight: host.setBannerHeight(c.text); return true;
    case Op::HostReward:
      // From the host's own thread, as the ad SDK does; joined so the script stays deterministic.
      host.deliverRewardFromThread();
      host.joinRewardThread();
      return true;
    case Op::Mark: Trace::instance().mark(); return true;
    case Op::SetGlobal:
      if (!game::writeGlobal(c.text.c_str(), c.words[0])) {
        std::string have;
        // writeGlobal fails for an unknown name and for a value that does not fit. A name that can
        // be read exists, so then the value is to blame.
        failure = game::readGlobal(c.text.c_str(), have) ? "global " + c.text + " cannot be set to " + c.words[0]
                                                         : "no shared global is named " + c.text;
        return false;
      }
      return true;
    case Op::Setting:
      if (s_.started()) {
        failure = "setting presets what an earlier run left, so it comes before start";
        return false;
      }
      eng::Settings::instance().setBool(c.text, c.flag);
      // Written out at once, so that the value is in the file and not just in memory, as an
      // earlier run would have left it.
      if (!eng::Settings::instance().flush()) {
        failure = "cannot write the settings file in " + s_.dataDir();
        return false;
      }
      return true;
    case Op::Dump:
      if (!writeDump(c.text)) {
        failure = "cannot write the node dump to " + c.text;
        return false;
      }
      return true;
    case Op::Screenshot:
      if (!s_.started()) {
        failure = "screenshot before start";
        return false;
      }
      if (!s_.screenshot(c.text)) {
        failure = "no picture for " + c.text + " (no GL context: is SDL's offscreen video driver available?)";
        return false;
      }
      return true;
    default:
      // The expectations end up here. So would a new op without a case above, and expect answers
      // that with "not an expectation".
      return expect(c, failure);
  }
}

// Compares and reports; it runs no frame of its own, so expect lines that follow each other look
// at the same moment. Something that needs time to happen needs a wait before it.
bool ScenarioRunner::expect(const Command& c, std::string& failure) {
  eng::Director& d = eng::Director::instance();
  auto since = [] { return Trace::instance().sinceMark(); };
  switch (c.op) {
    case Op::ExpectScene: {
      eng::Scene* s = d.runningScene();
      std::string name = s ? s->sceneName() : "(none)";
      if (name == c.text) return true;
      failure = "expected scene " + c.text + ", running scene is " + name + " (stack: " + stackNames() + ")";
      return false;
    }
    case Op::ExpectStack: {
      // Both sides are the names joined by blanks, so number and order have to agree exactly, and
      // two empty lists are equal.
      std::string want = joinWords(c.words), have;
      for (eng::Scene* s : d.sceneStack()) have += (have.empty() ? "" : " ") + s->sceneName();
      if (want == have) return true;
      failure = "expected stack " + (want.empty() ? "(empty)" : want) + ", stack is " + stackNames();
      return false;
    }
    case Op::ExpectGlobal: {
      std::string have;
      if (!game::readGlobal(c.text.c_str(), have)) {
        failure = "no shared global is named " + c.text;
        return false;
      }
      const std::string& want = c.words[0];
      double a, b;
      // When both sides read as numbers they are compared by value, so "1" equals "1.0"; anything
      // else, such as a boolean, has to be the same text.
      bool same = toNumber(have, a) && toNumber(want, b) ? std::fabs(a - b) <= 1e-3 : have == want;
      if (same) return true;
      failure = "expected " + c.text + " = " + want + ", it is " + have;
      return false;
    }
    case Op::ExpectSetting: {
      // What a restart would read: the file, not the values in memory.
      const std::string& path = eng::Settings::instance().path();
      // A directory or a device in its place reads as no file, never as a crash or a hang.
      std::string text;
      const bool readable = eng::readRegularFile(path, text, size_t(1) << 20);
      std::map<std::string, bool> file;
      bool parsed = !text.empty() && eng::Settings::parse(text, file);
      auto it = file.find(c.text);
      // A missing key counts as false, so expecting false holds for a setting that was never
      // written. The file itself still has to exist and parse, even then.
      bool have = it != file.end() && it->second;
      if (parsed && have == c.flag) return true;
      const char* want = c.flag ? "true" : "false";
      if (!readable || text.empty()) {
        failure = "expected setting " + c.text + " " + want + ", but there is no settings file at " + path;
      } else if (!parsed) {
        failure = "expected setting " + c.text + " " + want + ", but the settings file " + path + " does not parse";
      } else {
        failure = "expected setting " + c.text + " " + want + ", the settings file has " +
                  (it == file.end() ? std::string("no such key") : std::string(it->second ? "true" : "false"));
        const auto& mem = eng::Settings::instance().values();
        auto m = mem.find(c.text);
        // Tells a setting that was never changed from one that was changed but not yet written to
        // the file.
        if (m != mem.end() && m->second == c.flag) failure += " (it is set in memory but was not flushed)";
      }
      return false;
    }
    case Op::ExpectSound:
    case Op::ExpectNoSound:
    case Op::ExpectSoundCount: {
      std::vector<std::string> played;
      long long found = 0;
      for (const TraceRecord& r : since()) {
        std::string f;
        // Records of other kinds, and those without a file, are left out. Each sound that was
        // played goes into the list for the message, whether it matches or not.
        if (r.type != "sound" || !r.field("file", f)) continue;
        played.push_back(f);
        if (wildcardMatch(c.text, f)) ++found;
      }
      std::string list = played.empty() ? "none" : joinWords(played);
      if (c.op == Op::ExpectSound && !found) {
        failure = "expected sound " + c.text + " since the mark; played: " + list;
        return false;
      }
      if (c.op == Op::ExpectNoSound && found) {
        failure = "expected no sound " + c.text + " since the mark, but it played";
        return false;
      }
      if (c.op == Op::ExpectSoundCount && found != c.number) {
        failure = "expected sound " + c.text + " " + std::to_string(c.number) + " times since the mark, it played " +
                  std::to_string(found) + " times; played: " + list;
        return false;
      }
      return true;
    }
    case Op::ExpectSoundStopped: {
      // Stopped by its id since the mark (the sound itself may have started before it), or a
      // looped one still going when every effect was stopped.
      std::vector<TraceRecord> all = Trace::instance().all();
      // The index of the first record after the mark: with 100 records, 30 of them since the mark,
      // it is 70. The two lists are fetched one after the other, and std::min keeps the
      // subtraction from wrapping should the second be the longer.
      const size_t markAt = all.size() - std::min(all.size(), since().size());
      std::map<std::string, std::string> fileOf;  // id -> file
      std::map<std::string, bool> looping;        // id -> a looped sound not stopped yet
      for (size_t i = 0; i < all.size(); ++i) {
        const TraceRecord& r = all[i];
        std::string id, f, loop;
        if (r.type == "sound" && r.field("id", id) && r.field("file", f)) {
          // The whole trace is walked from its start because a stop record is matched by id; an id
          // used again stands for the newer sound from here on.
          fileOf[id] = f;
          looping[id] = r.field("loop", loop) && loop == "true";
          continue;
        }
        if (r.type == "sound-stop" && r.field("id", id)) {
          auto it = fileOf.find(id);
          // A stop before the mark does not count, but it still takes the sound out of looping
          // below, so a later stop-all is not credited with it.
          if (i >= markAt && it != fileOf.end() && wildcardMatch(c.text, it->second)) return true;
          looping.erase(id);
          continue;
        }
        if (r.type == "sound-stop-all") {
          // Only loops count here: a sound played once may have run out by itself before
          // everything was stopped. Clearing the map keeps a second stop-all from counting the
          // same loop again.
          for (auto& [lid, on] : looping)
            if (on && i >= markAt && wildcardMatch(c.text, fileOf[lid])) return true;
          looping.clear();
        }
      }
      failure = "expected sound " + c.text + " to be stopped since the mark";
      return false;
    }
    case Op::ExpectMusicVolume:
    case Op::ExpectEffectsVolume: {
      bool music = c.op == Op::ExpectMusicVolume;
      double have = music ? eng::Audio::instance().musicVolume() : eng::Audio::instance().effectsVolume();
      // Tight enough to tell a muted 0.001 from 0.
      if (std::fabs(have - c.value) <= 1e-5) return true;
      failure = std::string("expected ") + (music ? "music" : "effects") + " volume " + num(c.value) + ", it is " + num(have);
      return false;
    }
    case Op::ExpectHost:
    case Op::ExpectNoHost: {
      const bool wanted = c.op == Op::ExpectHost;
      std::vector<std::string> calls;
      for (const TraceRecord& r : since()) {
        std::string m, args;
        if (r.type != "host" || !r.field("method", m)) continue;
        r.field("args", args);
        // The call as shown in messages, with its arguments in brackets when it has any.
        calls.push_back(args.empty() ? m : m + "(" + args + ")");
        if (m != c.text) continue;
        std::vector<std::string> have = splitWords(args);
        // The wanted words have to be the first arguments, in order; further ones are ignored.
        // Wanting "a" matches a call with "a b" but not one with "b a", and wanting none matches
        // every call of the method.
        bool match = have.size() >= c.words.size();
        for (size_t i = 0; match && i < c.words.size(); ++i) match = have[i] == c.words[i];
        // One matching call settles it either way: expect host holds at once, and expect no-host
        // fails just below with the call it found.
        if (match && wanted) return true;
        if (match) {
          failure = "expected no host call " + c.text + (c.words.empty() ? "" : " " + joinWords(c.words)) +
                    " since the mark, but there was " + calls.back();
          return false;
        }
      }
      if (!wanted) return true;
      failure = "expected host call " + c.text + (c.words.empty() ? "" : " " + joinWords(c.words)) +
                " since the mark; calls: " + (calls.empty() ? "none" : joinWords(calls));
      return false;
    }
    case Op::ExpectLog: {
      for (const TraceRecord& r : since()) {
        std::string t;
        // The text may stand anywhere in the log line, and upper and lower case matter.
        if (r.type == "log" && r.field("text", t) && t.find(c.text) != std::string::npos) return true;
      }
      failure = "expected a log line with \"" + c.text + "\" since the mark";
      return false;
    }
    case Op::ExpectEnded:
      // run passes over expect ended lines once it has seen the end, so a line that gets here
      // usually finds the application still running.
      if (d.ended()) return true;
      failure = "expected the application to have ended; it runs " + stackNames();
      return false;
    case Op::ExpectPixel: {
      eng::Color3 have;
      if (!s_.pixel(c.p, have)) {
        failure = "no picture to read (no GL context: is SDL's offscreen video driver available?)";
        return false;
      }
      const int tol = int(c.number);
      // Each channel is compared on its own and the limits are included: 200 with a tolerance of 8
      // accepts 192 to 208.
      if (std::abs(have.r - c.ints[0]) <= tol && std::abs(have.g - c.ints[1]) <= tol && std::abs(have.b - c.ints[2]) <= tol)
        return true;
      failure = "the pixel at " + num(c.p.x) + " " + num(c.p.y) + " is " + std::to_string(have.r) + " " +
                std::to_string(have.g) + " " + std::to_string(have.b) + ", expected " + std::to_string(c.ints[0]) + " " +
                std::to_string(c.ints[1]) + " " + std::to_string(c.ints[2]) + " (to " + std::to_string(tol) + ")";
      return false;
    }
    case Op::ExpectFile: {
      const std::string path = s_.dataDir() + "/" + c.text;
      std::error_code ec;
      // The error_code form returns false, instead of throwing, when the path cannot be looked up.
      // A directory of that name is no match either.
      if (!std::filesystem::is_regular_file(path, ec)) {
        failure = "no file " + c.text + " in the data directory " + s_.dataDir();
        return false;
      }
      if (!c.flag) return true;
      char sig[8] = {};
      std::ifstream in(path, std::ios::binary);
      in.read(sig, sizeof sig);
      // The eight bytes that open every PNG file. A shorter file makes the read fail, so !in
      // covers it; binary mode keeps the line-end bytes in the signature as they are.
      if (!in || std::memcmp(sig, "\x89PNG\r\n\x1a\n", 8) != 0) {
        failure = c.text + " is not a PNG picture";
        return false;
      }
      int w = 0, h = 0;
      if (!eng::readImageSize(path, w, h)) {
        failure = c.text + " is a PNG whose header does not read";
        return false;
      }
      if (w == int(c.size.width) && h == int(c.size.height)) return true;
      failure = c.text + " is " + std::to_string(w) + "x" + std::to_string(h) + ", expected " +
                std::to_string(int(c.size.width)) + "x" + std::to_string(int(c.size.height));
      return false;
    }
    case Op::ExpectClock: {
      long long have = eng::wallClockSeconds();
      // Has to agree to the second. That is dependable with a pinned clock, which moves on with
      // game time, so a wait in between has to be added to the number.
      if (have == c.number) return true;
      failure = "expected the clock at " + std::to_string(c.number) + ", it reads " + std::to_string(have) +
                (eng::wallClockPinned() ? "" : " (the real clock: pin it with clock or --epoch)");
      return false;
    }
    case Op::ExpectNode:
      return expectNode(c, failure);
    default:
      failure = "not an expectation";
      return false;
  }
}

bool ScenarioRunner::expectNode(const Command& c, std::string& failure) {
  eng::Scene* scene = eng::Director::instance().runningScene();
  if (!scene) {
    failure = "no running scene to look for " + c.text + " in";
    return false;
  }
  // Count needs no particular node, so it is answered before one is picked; 0 can then hold, where
  // the lookup below would fail.
  if (c.check == NodeCheck::Count) {
    long long have = (long long)nodesNamed(scene, c.text, true).size();
    if (have == c.number) return true;
    failure = std::to_string(have) + " visible nodes show " + c.text + ", expected " + std::to_string(c.number);
    return false;
  }
  // Hidden nodes are included, or the hidden check could never find its node. N can therefore mean
  // another node here than in tap-image, which counts the visible ones: if the first of two is
  // hidden, tap-image's 1 is this check's 2.
  std::vector<eng::Node*> found = nodesNamed(scene, c.text, false);
  if (int(found.size()) < c.n) {
    failure = "no node " + std::to_string(c.n) + " shows " + c.text + " in " + scene->sceneName() +
              " (nodes showing it: " + std::to_string(found.size()) + ")";
    return false;
  }
  eng::Node* n = found[size_t(c.n - 1)];
  std::string what = c.text + (c.n > 1 ? " " + std::to_string(c.n) : "");
  // Half a point on each axis, taken separately, so rounding in a layout does not fail a check.
  auto near = [](eng::Vec2 a, eng::Vec2 b) { return std::fabs(a.x - b.x) <= 0.5f && std::fabs(a.y - b.y) <= 0.5f; };
  switch (c.check) {
    case NodeCheck::Visible:
      if (n->isVisibleInTree()) return true;
      // The node's own flag is on but it still cannot be seen, so a parent must be what hides it.
      failure = what + " is hidden" + (n->visible() ? " (by a hidden parent)" : "") + ", expected visible";
      return false;
    case NodeCheck::Hidden:
      if (!n->isVisibleInTree()) return true;
      failure = what + " is visible, expected hidden";
      return false;
    case NodeCheck::Opacity:
      // The expected value is rounded to a whole number first, since a node's opacity is one:
      // 127.6 asks for 128.
      if (n->opacity() == int(std::lround(c.value))) return true;
      failure = what + " has opacity " + std::to_string(n->opacity()) + ", expected " + num(c.value);
      return false;
    case NodeCheck::At: {
      eng::Vec2 p = n->position();
      if (near(p, c.p)) return true;
      failure = what + " is at " + num(p.x) + " " + num(p.y) + ", expected " + num(c.p.x) + " " + num(c.p.y);
      return false;
    }
    case NodeCheck::World: {
      eng::Rect b = worldBox(n);
      eng::Vec2 p(b.midX(), b.midY());
      if (near(p, c.p)) return true;
      failure = what + " is seen at " + num(p.x) + " " + num(p.y) + ", expected " + num(c.p.x) + " " + num(c.p.y);
      return false;
    }
    case NodeCheck::Scale:
      // Both axes have to have the value, so a node stretched along one axis, or mirrored with a
      // scale of -1, does not pass as 1.
      if (std::fabs(n->scaleX() - c.value) <= 1e-3 && std::fabs(n->scaleY() - c.value) <= 1e-3) return true;
      failure = what + " has scale " + num(n->scaleX()) + " " + num(n->scaleY()) + ", expected " + num(c.value);
      return false;
    case NodeCheck::Rotation:
      // The angles are compared as stored, without wrapping: a node turned by 360 is not at 0.
      if (std::fabs(n->rotation() - c.value) <= 0.5) return true;
      failure = what + " is turned " + num(n->rotation()) + " degrees, expected " + num(c.value);
      return false;
    case NodeCheck::Tag:
      if (n->tag() == c.number) return true;
      failure = what + " has tag " + std::to_string(n->tag()) + ", expected " + std::to_string(c.number);
      return false;
    case NodeCheck::Z:
      if (n->zOrder() == c.number) return true;
      failure = what + " has z " + std::to_string(n->zOrder()) + ", expected " + std::to_string(c.number);
      return false;
    case NodeCheck::Name:
      if (n->name() == c.words[0]) return true;
      failure = what + " is named \"" + n->name() + "\", expected \"" + c.words[0] + "\"";
      return false;
    case NodeCheck::Percent: {
      // Only a progress bar has a percentage. For another node the message names its class, which
      // shows that the file or N picked the wrong one.
      auto* bar = dynamic_cast<eng::ProgressBar*>(n);
      if (!bar) {
        failure = what + " is a " + n->className() + ", not a progress bar";
        return false;
      }
      if (std::fabs(bar->percentage() - c.value) <= 0.01) return true;
      failure = what + " is at " + num(bar->percentage()) + " percent, expected " + num(c.value);
      return false;
    }
    case NodeCheck::Text: {
      auto* label = dynamic_cast<eng::Label*>(n);
      if (!label) {
        failure = what + " is a " + n->className() + ", not a label";
        return false;
      }
      if (label->string() == c.words[0]) return true;
      failure = what + " says \"" + label->string() + "\", expected \"" + c.words[0] + "\"";
      return false;
    }
    case NodeCheck::Color: {
      eng::Color3 col = n->color();
      if (col.r == c.ints[0] && col.g == c.ints[1] && col.b == c.ints[2]) return true;
      failure = what + " has colour " + std::to_string(col.r) + " " + std::to_string(col.g) + " " +
                std::to_string(col.b) + ", expected " + std::to_string(c.ints[0]) + " " + std::to_string(c.ints[1]) +
                " " + std::to_string(c.ints[2]);
      return false;
    }
    case NodeCheck::Running:
    case NodeCheck::Idle: {
      int actions = n->numberOfRunningActions();
      // One test for both checks: having actions must agree with wanting them.
      if ((actions > 0) == (c.check == NodeCheck::Running)) return true;
      failure = what + (actions > 0 ? " runs " + std::to_string(actions) + " action(s), expected idle"
                                    : " runs no action, expected running");
      return false;
    }
    // Answered before the switch; the case just completes the list.
    case NodeCheck::Count:
      break;
  }
  return false;
}

// Runs the commands in order and returns how many lines failed. A failed command does not stop the
// script, so one early failure can cause others after it, and the first message is the one to
// start from.
int ScenarioRunner::run(const std::vector<Command>& cmds) {
  int failed = 0;
  auto report = [&](int line, const std::string& msg) {
    std::fprintf(stderr, "%s:%d: %s\n", file_.c_str(), line, msg.c_str());
    ++failed;
  };
  for (size_t i = 0; i < cmds.size(); ++i) {
    std::string failure;
    if (!execute(cmds[i], failure)) report(cmds[i].line, failure);
    // Asked after every command, failed ones too, because the application can end in any frame
    // that a command runs.
    if (!eng::Director::instance().ended()) continue;
    // The application ended: nothing runs any more. `expect ended` lines hold; any other
    // expectation after this point could never be checked, so it fails rather than pass unseen.
    int endLine = cmds[i].line;
    for (size_t k = i + 1; k < cmds.size(); ++k) {
      if (cmds[k].op == Op::ExpectEnded) continue;
      if (cmds[k].isExpectation())
        report(cmds[k].line, "the application ended at line " + std::to_string(endLine) + ", before this expectation");
    }
    break;
  }
  return failed;
}

// Text that fits comes back unchanged. Of 250 bytes with most at 200, the first 200 are kept and
// "... (50 more bytes)" follows.
std::string clipForMessage(const std::string& text, size_t most) {
  if (text.size() <= most) return text;
  return text.substr(0, most) + "... (" + std::to_string(text.size() - most) + " more bytes)";
}

// Returns the exit status: 0 when all held, 1 when a command or an expectation failed, 2 when the
// script could not be read or parsed, in which case nothing was run.
int runScenarioFile(const std::string& path, Session& s) {
  std::string text;
  // A script is a few kilobytes: a directory, a device or a huge file is a mistake, said in one line.
  if (!eng::readRegularFile(path, text, kMaxScenarioBytes)) {
    std::fprintf(stderr, "%s: cannot read the scenario (it must be a regular file of at most %zu bytes)\n",
                 clipForMessage(path, 200).c_str(), kMaxScenarioBytes);
    return 2;
  }
  std::vector<Command> cmds;
  std::vector<ParseError> errors;
  if (!parseScenario(text, cmds, errors)) {
    // A line can be megabytes of junk; its message names it, cut short.
    for (const ParseError& e : errors)
      std::fprintf(stderr, "%s:%d: %s\n", clipForMessage(path, 200).c_str(), e.line, clipForMessage(e.message, 200).c_str());
    return 2;
  }
  // Has to come before run, since start is a command of the script and the session must know by
  // then. It is only ever switched on here, so a wish for GL set by the caller stays.
  if (needsGL(cmds)) s.setWantGL(true);
  ScenarioRunner runner(s, path);
  int failed = runner.run(cmds);
  if (failed) {
    std::fprintf(stderr, "%s: %d failed\n", path.c_str(), failed);
    return 1;
  }
  return 0;
}

}  // namespace driver
