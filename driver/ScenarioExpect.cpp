// Scenario expectations on the game's state (the scene stack, globals, the settings file,
// volumes, the clock, a pixel, a file) and on the trace since the mark (sounds, host calls,
// log lines). The node checks are in ScenarioNode.cpp.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>

#include "driver/ScenarioCommands.h"
#include "driver/Session.h"
#include "driver/Trace.h"
#include "engine/Engine.h"
#include "engine/render/ImageDecode.h"
#include "engine/render/ImageSize.h"
#include "engine/render/Renderer.h"
#include "engine/store/Store.h"
#include "game/app/Globals.h"

namespace driver {

namespace {

// How far a drawn colour may be from the expected one, per channel, unless a script says.
constexpr long long kPixelTolerance = 8;

// The range-for loops below iterate over this returned vector directly, which is sound because the
// loop keeps the temporary alive. Each call asks the trace again, so the result depends on where
// the mark stands at that moment.
std::vector<TraceRecord> since() { return Trace::instance().sinceMark(); }

// Shared shape for a check on a single name: exactly one argument, stored in c.text for the run
// handler to compare.
bool parseName(Line& l, Command& c) {
  if (!l.want(1)) return false;
  c.text = l.at(0);
  return true;
}

// A sound's file from argument `from` up to (not including) `to`: one quoted word, or the
// unquoted words joined by single blanks ("Mouth Spray.mp3" needs no quotes here).
bool soundFile(Line& l, Command& c, size_t from, size_t to) {
  // An empty range is refused first, so joined() below has at least one word to work on.
  if (to <= from) return l.fail(l.name + " needs the sound's file");
  // Quotes are accepted only when they hold the entire name: "Mouth Spray.mp3" in quotes is one
  // word and passes, while a quoted Mouth followed by a bare Spray.mp3 is two words and is
  // refused, since joining them would hide which blanks were meant.
  for (size_t k = from; k < to; ++k)
    if (l.quoted(k) && to - from > 1) return l.fail(l.name + ": a quoted file name is the whole name");
  c.text = l.joined(from, to);
  // Reached by a quoted empty word, which counts as an argument but names no file.
  if (c.text.empty()) return l.fail(l.name + ": an empty file name");
  return true;
}

// The file takes every argument there is, so a row using this parser has no room for a further
// argument after the name.
bool parseSound(Line& l, Command& c) { return soundFile(l, c, 0, l.count()); }

// The count is taken off the end and what precedes it is the file, so a name with blanks still
// needs no quotes. `Mouth Spray.mp3 2` has n = 3: word 2 gives c.number = 2 and words 0 and 1 give
// "Mouth Spray.mp3".
bool parseSoundCount(Line& l, Command& c) {
  const size_t n = l.count();
  // The n < 2 test must come first: with no arguments n - 1 would wrap round and index far outside
  // the words. A quoted last word is treated as part of a name, not as a count, so it is refused
  // here.
  if (n < 2 || l.quoted(n - 1) || !toInteger(l.at(n - 1), 0, 1000000000, c.number))
    return l.fail("expect sound-count takes FILE N, with N a count from 0");
  return soundFile(l, c, 0, n - 1);
}

bool parseVolume(Line& l, Command& c) {
  if (!l.want(1)) return false;
  // fail() returns false, so the || yields true for a number and otherwise records the error and
  // yields false. Other handlers here use the same form.
  return toNumber(l.at(0), c.value) || l.fail(l.name + ": not a number: " + l.at(0));
}

// The method goes to c.text and its arguments, possibly none, to c.words as text. They are not
// converted to numbers, so runHostCall compares them as spelled.
bool parseHostCall(Line& l, Command& c) {
  if (l.count() < 1) return l.fail(l.name + " needs the method's name");
  c.text = l.at(0);
  for (size_t i = 1; i < l.count(); ++i) c.words.push_back(l.at(i));
  return true;
}

// X Y are arguments 0 and 1, the channels 2 to 4, and the optional tolerance 5. `100 50 255 0 0
// 12` gives the point (100, 50), ints {255, 0, 0} and number 12; without the 12 the number is 8.
bool parsePixel(Line& l, Command& c) {
  if (l.count() != 5 && l.count() != 6) return l.fail("expect pixel takes X Y R G B [TOLERANCE]");
  if (!l.point(0, c.p)) return false;
  for (int k = 0; k < 3; ++k) {
    long long v = 0;
    if (!toInteger(l.at(2 + size_t(k)), 0, 255, v))
      return l.fail("expect pixel: a colour channel is 0..255, not " + l.at(2 + size_t(k)));
    c.ints[k] = int(v);
  }
  // The default is stored before the optional argument is looked at, so with five arguments the &&
  // below stops at the count and the default stays.
  c.number = kPixelTolerance;
  if (l.count() == 6 && !toInteger(l.at(5), 0, 255, c.number))
    return l.fail("expect pixel: the tolerance is 0..255, not " + l.at(5));
  return true;
}

// Leaves c.flag unset for a plain existence check and sets it when a PNG of a given size is asked
// for; runFile uses the flag to decide whether to open the file at all.
bool parseFile(Line& l, Command& c) {
  if (l.count() != 1 && l.count() != 3) return l.fail("expect file takes NAME [png WxH]");
  // A name in the data directory, never a path out of it.
  const std::string& name = l.at(0);
  // runFile appends this name to the data directory and a slash. Without a slash of its own, a
  // name can only step out of that directory as "..", while "." and the empty name would mean the
  // directory itself.
  if (name.empty() || name.find('/') != std::string::npos || name == "." || name == "..")
    return l.fail("expect file: a file name in the data directory, not " + name);
  c.text = name;
  if (l.count() == 3) {
    if (l.at(1) != "png") return l.fail("expect file NAME png WxH: only png pictures are checked, not " + l.at(1));
    if (!parseSize(l.at(2), c.size)) return l.fail("expect file: not a size WxH: " + l.at(2));
    c.flag = true;
  }
  return true;
}

// Compares names exactly, case included. With no running scene the name becomes "(none)", so the
// pointer is not followed and the failure still has something to print.
bool runScene(ScenarioRunner&, const Command& c, std::string& failure) {
  eng::Scene* s = eng::Director::instance().runningScene();
  std::string name = s ? s->sceneName() : "(none)";
  if (name == c.text) return true;
  failure = "expected scene " + c.text + ", running scene is " + name + " (stack: " + stackNames() + ")";
  return false;
}

// Both sides are flattened to one string with single blanks, bottom scene first, so length, order
// and names are checked in one comparison. With no names given, the wanted string is empty and
// matches only an empty stack.
bool runStack(ScenarioRunner&, const Command& c, std::string& failure) {
  std::string want = joinWords(c.words), have;
  for (eng::Scene* s : eng::Director::instance().sceneStack()) have += (have.empty() ? "" : " ") + s->sceneName();
  if (want == have) return true;
  failure = "expected stack " + (want.empty() ? "(empty)" : want) + ", stack is " + stackNames();
  return false;
}

// Three outcomes: an unknown name fails with its own message, two numbers are compared with a
// tolerance, and everything else must match as text.
bool runGlobal(ScenarioRunner&, const Command& c, std::string& failure) {
  std::string have;
  if (!game::readGlobal(c.text.c_str(), have)) {
    failure = "no shared global is named " + c.text;
    return false;
  }
  const std::string& want = c.words[0];
  double a, b;
  // The tolerance applies only when both sides read as numbers: 0.3333 against 0.333 differs by
  // 0.0003 and passes, 0.335 differs by 0.002 and fails. a and b start uninitialised and are read
  // only after both conversions have succeeded, so keep the && ahead of the subtraction.
  bool same = toNumber(have, a) && toNumber(want, b) ? std::fabs(a - b) <= 1e-3 : have == want;
  if (same) return true;
  failure = "expected " + c.text + " = " + want + ", it is " + have;
  return false;
}

// What a restart would read: the file, not the values in memory.
bool runSetting(ScenarioRunner&, const Command& c, std::string& failure) {
  const std::string& path = eng::Settings::instance().path();
  // A directory or a device in its place reads as no file, never as a crash or a hang.
  std::string text;
  // The last argument is a size limit of 1 MiB (2 to the power 20 bytes).
  const bool readable = eng::readRegularFile(path, text, size_t(1) << 20);
  std::map<std::string, bool> file;
  // An empty text is ruled out before parsing, so it ends in the "no settings file" message and
  // not in the "does not parse" one.
  bool parsed = !text.empty() && eng::Settings::parse(text, file);
  auto it = file.find(c.text);
  // An absent key counts as false, so `expect setting KEY false` passes when the file parses but
  // lacks the key. It does not pass when the file is missing or broken, because the test below
  // also requires parsed.
  bool have = it != file.end() && it->second;
  if (parsed && have == c.flag) return true;
  const char* want = c.flag ? "true" : "false";
  // The order of these branches matters: an unreadable or empty file also has parsed false, so it
  // must be told apart before the parse failure is reported.
  if (!readable || text.empty()) {
    failure = "expected setting " + c.text + " " + want + ", but there is no settings file at " + path;
  } else if (!parsed) {
    failure = "expected setting " + c.text + " " + want + ", but the settings file " + path + " does not parse";
  } else {
    failure = "expected setting " + c.text + " " + want + ", the settings file has " +
              (it == file.end() ? std::string("no such key") : std::string(it->second ? "true" : "false"));
    // The values in memory only add a hint to the failure and cannot turn it into a pass. The hint
    // appears when memory already holds the wanted value and the file does not.
    const auto& mem = eng::Settings::instance().values();
    auto m = mem.find(c.text);
    if (m != mem.end() && m->second == c.flag) failure += " (it is set in memory but was not flushed)";
  }
  return false;
}

// The effects of c.text started since the mark, and every file played.
long long soundsSince(const Command& c, std::string& list) {
  // Every file is listed, matching or not, so a failed check can show what did play. Duplicates
  // stay in the list, and each matching start adds one to the count.
  std::vector<std::string> played;
  long long found = 0;
  for (const TraceRecord& r : since()) {
    std::string f;
    // Only records of type "sound" are starts; the stop records have types of their own and are
    // skipped, as is a start with no file field.
    if (r.type != "sound" || !r.field("file", f)) continue;
    played.push_back(f);
    if (wildcardMatch(c.text, f)) ++found;
  }
  list = played.empty() ? "none" : joinWords(played);
  return found;
}

// Stopped by its id since the mark (the sound itself may have started before it), or a
// looped one still going when every effect was stopped.
bool runSoundStopped(ScenarioRunner&, const Command& c, std::string& failure) {
  // The walk covers the whole trace, not just the part since the mark, because a stop record is
  // matched by id and the file behind that id may be in a start recorded earlier.
  std::vector<TraceRecord> all = Trace::instance().all();
  // Index of the first record after the mark: with 10 records in all and 4 since the mark it is 6,
  // so a stop at index 5 only updates the maps and one at index 7 can satisfy the check. The min
  // keeps the unsigned subtraction from wrapping.
  const size_t markAt = all.size() - std::min(all.size(), since().size());
  std::map<std::string, std::string> fileOf;  // id -> file
  std::map<std::string, bool> looping;        // id -> a looped sound not stopped yet
  for (size_t i = 0; i < all.size(); ++i) {
    const TraceRecord& r = all[i];
    std::string id, f, loop;
    if (r.type == "sound" && r.field("id", id) && r.field("file", f)) {
      // A later start with the same id replaces the earlier file and loop state, so a stop refers
      // to the latest sound that had the id.
      fileOf[id] = f;
      looping[id] = r.field("loop", loop) && loop == "true";
      continue;
    }
    if (r.type == "sound-stop" && r.field("id", id)) {
      auto it = fileOf.find(id);
      if (i >= markAt && it != fileOf.end() && wildcardMatch(c.text, it->second)) return true;
      // Once stopped by id, a looped sound must leave this map, or a later stop-all would be taken
      // as having stopped it.
      looping.erase(id);
      continue;
    }
    if (r.type == "sound-stop-all") {
      // Only sounds started with loop "true" count here. A one-shot effect may have finished by
      // itself before the stop-all, and its start record alone cannot tell whether it was still
      // playing.
      for (auto& [lid, on] : looping)
        if (on && i >= markAt && wildcardMatch(c.text, fileOf[lid])) return true;
      // Cleared even when the stop-all lies before the mark, so a second stop-all after the mark
      // does not match loops that the first one had already ended.
      looping.clear();
    }
  }
  failure = "expected sound " + c.text + " to be stopped since the mark";
  return false;
}

// One body for both volume rows; the music flag picks the value that is read and the word in the
// failure message.
bool runVolume(const Command& c, bool music, std::string& failure) {
  double have = music ? eng::Audio::instance().musicVolume() : eng::Audio::instance().effectsVolume();
  // Tight enough to tell a muted 0.001 from 0.
  if (std::fabs(have - c.value) <= 1e-5) return true;
  failure = std::string("expected ") + (music ? "music" : "effects") + " volume " + num(c.value) + ", it is " + num(have);
  return false;
}

// Serves both `expect host` and `expect no-host`. The first matching call settles it either way:
// success when wanted, failure when not. If the loop ends without a match the verdicts are
// reversed.
bool runHostCall(const Command& c, bool wanted, std::string& failure) {
  std::vector<std::string> calls;
  const std::string call = c.text + (c.words.empty() ? "" : " " + joinWords(c.words));
  for (const TraceRecord& r : since()) {
    std::string m, args;
    if (r.type != "host" || !r.field("method", m)) continue;
    // The result is ignored on purpose of the match below: a call without an args field leaves
    // args empty, and such a call still matches when the script gives the method alone.
    r.field("args", args);
    calls.push_back(args.empty() ? m : m + "(" + args + ")");
    if (m != c.text) continue;
    std::vector<std::string> have = splitWords(args);
    // The script's arguments are a prefix of the call's: `showIconAd 568 413` matches a call with
    // args "568 413 100 95", but a call with fewer arguments than the script gives cannot match.
    // The size test also keeps have[i] in range in the loop below.
    bool match = have.size() >= c.words.size();
    for (size_t i = 0; match && i < c.words.size(); ++i) match = have[i] == c.words[i];
    if (match && wanted) return true;
    if (match) {
      // calls.back() is the call that just matched, since it was added to the list before the
      // comparison.
      failure = "expected no host call " + call + " since the mark, but there was " + calls.back();
      return false;
    }
  }
  if (!wanted) return true;
  failure = "expected host call " + call + " since the mark; calls: " + (calls.empty() ? "none" : joinWords(calls));
  return false;
}

// Needs a picture to read, which is why its row carries kNeedsGL. Failing to get one is reported
// separately from a wrong colour.
bool runPixel(ScenarioRunner& r, const Command& c, std::string& failure) {
  eng::Color3 have;
  if (!r.session().pixel(c.p, have)) {
    failure = "no picture to read (no GL context: is SDL's offscreen video driver available?)";
    return false;
  }
  const int tol = int(c.number);
  // Each channel is judged alone and the limit is inclusive: with tolerance 8, an expected 250
  // accepts 242 but not 241, and a close match in two channels does not make up for the third.
  if (std::abs(have.r - c.ints[0]) <= tol && std::abs(have.g - c.ints[1]) <= tol && std::abs(have.b - c.ints[2]) <= tol)
    return true;
  failure = "the pixel at " + num(c.p.x) + " " + num(c.p.y) + " is " + std::to_string(have.r) + " " +
            std::to_string(have.g) + " " + std::to_string(have.b) + ", expected " + std::to_string(c.ints[0]) + " " +
            std::to_string(c.ints[1]) + " " + std::to_string(c.ints[2]) + " (to " + std::to_string(tol) + ")";
  return false;
}

// Works from cheap to costly: the file exists, it starts as a PNG, it ends as one and decodes, and
// only then its size is compared. Each stage has its own failure text.
bool runFile(ScenarioRunner& r, const Command& c, std::string& failure) {
  const std::string path = r.session().dataDir() + "/" + c.text;
  std::error_code ec;
  // The error_code overload reports a failed lookup as false and does not throw, so a missing file
  // becomes an ordinary failed expectation.
  if (!std::filesystem::is_regular_file(path, ec)) {
    failure = "no file " + c.text + " in the data directory " + r.session().dataDir();
    return false;
  }
  if (!c.flag) return true;
  char sig[8] = {};
  std::ifstream in(path, std::ios::binary);
  in.read(sig, sizeof sig);
  // A file shorter than eight bytes leaves the stream in a failed state, so the stream is tested
  // before the bytes are compared.
  if (!in || std::memcmp(sig, "\x89PNG\r\n\x1a\n", 8) != 0) {
    failure = c.text + " is not a PNG picture";
    return false;
  }
  // The whole picture, not only its header: a file cut short (a full disk) reads as the
  // right size but does not decode, or lacks the end chunk the decoder does not need.
  std::vector<uint8_t> px;
  // Filled by the decoder below, and used for the size comparison only after it has reported
  // Decoded.
  int w = 0, h = 0;
  static const char kEnd[] = "\0\0\0\0IEND\xae\x42\x60\x82";
  char tail[12] = {};
  // The seek counts back from the end, so a file with fewer than 12 bytes makes it fail, and the
  // failed stream is caught below together with a wrong tail.
  in.clear();
  in.seekg(-12, std::ios::end);
  in.read(tail, sizeof tail);
  // The tail is a PNG's closing IEND chunk: a zero length, the type and its checksum. memcmp is
  // needed because the first four bytes are zero, which would end a string comparison at once; the
  // 12 leaves out the literal's own terminator.
  if (!in || std::memcmp(tail, kEnd, 12) != 0 ||
      eng::decodePictureFile(path, 0, px, w, h) != eng::DecodeStatus::Decoded) {
    int hw = 0, hh = 0;
    // The header is read only to word the failure: a readable one gives the size the picture
    // claims to have, which points to a truncated file, while an unreadable one points to damage
    // nearer the start.
    failure = eng::readImageSize(path, hw, hh) ? c.text + " is a PNG of " + std::to_string(hw) + "x" +
                                                     std::to_string(hh) + " by its header that does not decode whole"
                                               : c.text + " is a PNG whose header does not read";
    return false;
  }
  if (w == int(c.size.width) && h == int(c.size.height)) return true;
  failure = c.text + " is " + std::to_string(w) + "x" + std::to_string(h) + ", expected " +
            std::to_string(int(c.size.width)) + "x" + std::to_string(int(c.size.height));
  return false;
}

// The match is to the exact second with no tolerance, so a script normally pins the clock first.
// The failure mentions pinning only when the clock is running freely.
bool runClock(ScenarioRunner&, const Command& c, std::string& failure) {
  long long have = eng::wallClockSeconds();
  if (have == c.number) return true;
  failure = "expected the clock at " + std::to_string(c.number) + ", it reads " + std::to_string(have) +
            (eng::wallClockPinned() ? "" : " (the real clock: pin it with clock or --epoch)");
  return false;
}

// The handlers without captures convert to the plain function pointers of CommandRow, so a lambda
// here may not capture anything. Each run handler must fill in failure before it returns false, as
// that text is what explains the failed check.
const CommandRow kRows[] = {
    {.name = "expect scene",
     .args = "NAME",
     .help = "the running scene (during a transition, the incoming one)",
     .parse = parseName,
     .run = runScene,
     .flags = kExpectation},
    {.name = "expect stack",
     .args = "NAME...",
     .help = "the scene stack, bottom to top",
     .parse = [](Line& l, Command& c) {
       // No minimum is asked for: `expect stack` with no names is valid and expects an empty
       // stack.
       for (size_t i = 0; i < l.count(); ++i) c.words.push_back(l.at(i));
       return true;
     },
     .run = runStack,
     .flags = kExpectation},
    {.name = "expect global",
     .args = "NAME VALUE",
     .help = "a shared global by its name; booleans as `true`/`false`, numbers to 1e-3",
     .parse = [](Line& l, Command& c) {
       if (!l.want(2)) return false;
       c.text = l.at(0);
       // The value stays as text; whether it is compared as a number is decided in runGlobal, once
       // the global's own value is known.
       c.words = {l.at(1)};
       return true;
     },
     .run = runGlobal,
     .flags = kExpectation},
    {.name = "expect setting",
     .args = "KEY true|false",
     .help = "the settings file as a restart would read it (a key absent reads false; a value set but not flushed "
             "is named as such)",
     .parse = [](Line& l, Command& c) {
       if (!l.want(2)) return false;
       c.text = l.at(0);
       return l.truth(1, c.flag);
     },
     .run = runSetting,
     .flags = kExpectation},
    {.name = "expect sound",
     .args = "FILE",
     .help = "an effect started since the mark (the file is the rest of the line, so `expect sound Mouth Spray.mp3` "
             "works); in every sound check a `*` in the file stands for any run of characters (`expect sound "
             "Cat_Expression_meow*.mp3`, for a sound picked at random among several files)",
     .parse = parseSound,
     .run = [](ScenarioRunner&, const Command& c, std::string& failure) {
       std::string list;
       // The count is used as a yes or no here, so one matching start is enough however many there
       // were.
       if (soundsSince(c, list)) return true;
       failure = "expected sound " + c.text + " since the mark; played: " + list;
       return false;
     },
     .flags = kExpectation},
    {.name = "expect no-sound",
     .args = "FILE",
     .help = "no effect of that file started since the mark",
     .parse = parseSound,
     .run = [](ScenarioRunner&, const Command& c, std::string& failure) {
       std::string list;
       if (!soundsSince(c, list)) return true;
       failure = "expected no sound " + c.text + " since the mark, but it played";
       return false;
     },
     .flags = kExpectation},
    {.name = "expect sound-count",
     .args = "FILE N",
     .help = "exactly N effects of that file started since the mark",
     .parse = parseSoundCount,
     .run = [](ScenarioRunner&, const Command& c, std::string& failure) {
       std::string list;
       long long found = soundsSince(c, list);
       // Exact, not a minimum: with N = 2 a third start fails the check, and N = 0 passes only
       // when nothing matched.
       if (found == c.number) return true;
       failure = "expected sound " + c.text + " " + std::to_string(c.number) + " times since the mark, it played " +
                 std::to_string(found) + " times; played: " + list;
       return false;
     },
     .flags = kExpectation},
    {.name = "expect sound-stopped",
     .args = "FILE",
     .help = "an effect of that file was stopped since the mark: by its id (it may have started before the mark), "
             "or a looped one still going when every effect was stopped",
     .parse = parseSound,
     .run = runSoundStopped,
     .flags = kExpectation},
    {.name = "expect music-volume",
     .args = "V",
     .help = "the current music volume, to 1e-5 (so a muted 0.001 is not taken for 0)",
     .parse = parseVolume,
     .run = [](ScenarioRunner&, const Command& c, std::string& failure) { return runVolume(c, true, failure); },
     .flags = kExpectation},
    {.name = "expect effects-volume",
     .args = "V",
     .help = "the current effects volume, to 1e-5",
     .parse = parseVolume,
     .run = [](ScenarioRunner&, const Command& c, std::string& failure) { return runVolume(c, false, failure); },
     .flags = kExpectation},
    {.name = "expect host",
     .args = "METHOD [ARG...]",
     .help = "a host call since the mark with that method and (the first) arguments, e.g. `expect host showIconAd "
             "568 413 100 95`",
     .parse = parseHostCall,
     .run = [](ScenarioRunner&, const Command& c, std::string& failure) { return runHostCall(c, true, failure); },
     .flags = kExpectation},
    {.name = "expect no-host",
     .args = "METHOD [ARG...]",
     .help = "no such host call since the mark",
     .parse = parseHostCall,
     .run = [](ScenarioRunner&, const Command& c, std::string& failure) { return runHostCall(c, false, failure); },
     .flags = kExpectation},
    {.name = "expect log",
     .args = "TEXT",
     .help = "a debug log line since the mark containing TEXT (the rest of the line, as written)",
     .parse = [](Line& l, Command& c) {
       // The text is the rest of the line as written, '#' and spacing included.
       size_t at = l.raw().find("log");
       // Skips the three letters of "log" and the blanks after it. The raw line is used because
       // the split words lose repeated blanks and stop at a word starting with '#': `expect log  a
       // # b` keeps "a  # b".
       size_t from = l.raw().find_first_not_of(" \t\r\n", at + 3);
       size_t to = l.raw().find_last_not_of(" \t\r\n");
       // This must precede substr: with nothing after the command from is npos, and substr would
       // throw on it.
       if (from == std::string::npos) return l.fail("expect log needs the text");
       c.text = l.raw().substr(from, to - from + 1);
       return true;
     },
     .run = [](ScenarioRunner&, const Command& c, std::string& failure) {
       for (const TraceRecord& r : since()) {
         std::string t;
         // A plain substring search: TEXT may stand anywhere in the logged line, case counts, and
         // a `*` is an ordinary character here, unlike in the sound checks.
         if (r.type == "log" && r.field("text", t) && t.find(c.text) != std::string::npos) return true;
       }
       failure = "expected a log line with \"" + c.text + "\" since the mark";
       return false;
     },
     .flags = kExpectation},
    {.name = "expect ended",
     .args = "",
     .help = "the application was told to end",
     .parse = [](Line& l, Command&) { return l.want(0); },
     .run = [](ScenarioRunner&, const Command&, std::string& failure) {
       if (eng::Director::instance().ended()) return true;
       failure = "expected the application to have ended; it runs " + stackNames();
       return false;
     },
     .flags = kExpectation},
    {.name = "expect clock",
     .args = "SECONDS",
     .help = "the wall clock reads that second",
     .parse = [](Line& l, Command& c) {
       if (!l.want(1)) return false;
       // The range check refuses negative seconds and those past the year 9999, the same limit
       // that applies to pinning the clock.
       return toInteger(l.at(0), 0, kMaxEpoch, c.number) ||
              l.fail("expect clock: whole seconds since 1970, not " + l.at(0));
     },
     .run = runClock,
     .flags = kExpectation},
    {.name = "expect pixel",
     .args = "X Y R G B [TOLERANCE]",
     .help = "the frame as drawn now has that colour at the design point, each channel within the tolerance (8 "
             "when left out); a script that uses it gets a GL context, as with `screenshot`",
     .parse = parsePixel,
     .run = runPixel,
     .flags = kExpectation | kNeedsGL},
    {.name = "expect file",
     .args = "NAME [png WxH]",
     .help = "a file of that name is in the data directory (the nail art's \"nail_pic.png\"); with `png WxH`, it is "
             "a PNG picture of that size that decodes whole; a script that uses it gets a GL context (the game can only draw and save "
             "a picture with one)",
     .parse = parseFile,
     .run = runFile,
     // A file check is there for a picture the game saves (the nail art's), and the game can
     // only draw one with a GL context.
     .flags = kExpectation | kNeedsGL},
};

}  // namespace

// The span points into kRows, which has static storage, so it and pointers to its rows stay valid
// for as long as the program runs.
std::span<const CommandRow> expectCommands() { return kRows; }

}  // namespace driver
