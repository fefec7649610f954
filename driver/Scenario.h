// Scenario scripts: one command a line, `#` starts a comment. The reader only parses and
// checks the lines (the fuzzer drives it alone); the runner executes them on a Session.
#pragma once
#include <map>
#include <string>
#include <vector>

#include "engine/base/Geometry.h"

namespace driver {

class Session;

struct CommandRow;

struct Command {
  int line = 0;
  std::string file;               // the script the line is in
  std::string from;               // where that script was included ("a.scn:3, b.scn:1"), or ""
  const CommandRow* row = nullptr;  // what the command is (its row of the command table)
  std::string text;               // scene, file, global, key, method, log text, path
  std::vector<std::string> words; // stack names, host args; global / setting value as words[0];
                                  // a node's expected name or text as words[0]
  eng::Vec2 p, p2;                // points (tap, drag, at, the centre of a rub)
  std::vector<eng::Vec2> points;  // a path's points
  double value = 0;               // seconds, volume, opacity, scale, rotation, percent
  double radius = 0;              // a rub's radius
  long long number = 0;           // tag, z, count, clock seconds
  int ints[3] = {0, 0, 0};        // a colour (node tint, pixel)
  int n = 1;                      // N-th node
  int finger = 0;                 // the touch's id
  bool flag = false;              // host on/off, setting value
  eng::Size size;                 // window; a picture's size for expect file
  // The command's name as written, a check's word included ("tap", "expect node at").
  std::string name() const;
  bool isExpectation() const;
  // "FILE:LINE" (FILE is `script` when the command has no file of its own).
  std::string where(const std::string& script = "") const;
};

struct ParseError {
  int line = 0;
  std::string message;
  std::string file;  // as for a command
  std::string from;
  size_t lines = 1;  // the bad lines it stands for (the count of those not listed stands for them all)
};

// Parses a whole script. The bad lines are reported with their line numbers, the first
// kMaxErrorsListed of them in full and the rest as one last error counting them (at the first
// of them); `out` holds the good ones. True when there was no error.
bool parseScenario(const std::string& text, std::vector<Command>& out, std::vector<ParseError>& errors);
// Reads a script file and every file it includes (`include FILE [until STAGE]`: the path is
// taken from the including file's folder), the included commands in the place of the include
// line. Every bad line is reported with its file and where that file was included; so is an
// include that cannot be read, one that goes round in a cycle or deeper than
// kMaxIncludeDepth, and a script of more than kMaxScenarioCommands commands in all. False
// when the file itself cannot be read (no error then) or there was an error.
bool readScenarioFile(const std::string& path, std::vector<Command>& out, std::vector<ParseError>& errors,
                      bool& unreadable);
// One line (without its newline). False with a message for a bad line; true with
// `empty` set for a blank or comment line.
bool parseLine(const std::string& line, int lineNo, Command& out, bool& empty, std::string& error);
// Whether the script takes or reads a picture, or checks a file the game may have drawn (the
// loop then makes a GL context up front).
bool needsGL(const std::vector<Command>& cmds);

// Runs the commands. Failures are printed to stderr as "FILE:LINE: message". Returns the
// number of failed lines. Stops when the application ends (see the README).
class ScenarioRunner {
 public:
  ScenarioRunner(Session& s, std::string fileName) : s_(s), file_(std::move(fileName)) {}
  int run(const std::vector<Command>& cmds);
  // Runs one command; false with the message when it failed.
  bool execute(const Command& c, std::string& failure);

  // For the commands' handlers.
  Session& session() { return s_; }
  // What one touch command does with its finger: one event (a tap is down and up at once).
  enum class Touch { Down, Move, Up, Tap };
  // One touch event, then one frame.
  void touchAt(Touch phase, eng::Vec2 p, int finger = 0);
  // Down at p when the finger is up, otherwise a move there (one frame either way).
  void press(int finger, eng::Vec2 p);
  // Where the finger is, when it is down.
  bool fingerAt(int finger, eng::Vec2& out) const;
  // All fingers are off the screen (their touches ended with a cancel).
  void forgetFingers() { fingers_.clear(); }
  // The centre of what shows of the command's image (c.text, its c.n-th visible node).
  bool imagePoint(const Command& c, eng::Vec2& out, std::string& failure, eng::Rect* box = nullptr);

 private:
  Session& s_;
  std::string file_;
  std::map<int, eng::Vec2> fingers_;  // the fingers that are down, where they are
};

// The largest script read; anything bigger is refused before it is parsed.
constexpr size_t kMaxScenarioBytes = size_t(4) << 20;
// How many files deep includes may go, and how many commands a script may come to with them.
constexpr int kMaxIncludeDepth = 8;
constexpr size_t kMaxScenarioCommands = 1000000;  // about what one file of the largest size holds
constexpr size_t kMaxIncludedBytes = 4 * kMaxScenarioBytes;
// `text` cut to `most` bytes with a note of how much was left out (for messages).
std::string clipForMessage(const std::string& text, size_t most);
// A bad line's message as printed: a word of it (a run of non-blanks: all of them come from
// the line) longer than kMaxWordEcho bytes is cut to them and "…(N bytes)", the whole to
// kMaxMessageBytes.
std::string clipMessage(const std::string& message);
// A failure's message as printed: where it echoes the command's own text or words longer than
// kMaxWordEcho bytes, they are cut the same way (what the game or the system says is left
// whole), the whole to kMaxMessageBytes.
std::string clipEchoes(const std::string& message, const Command& c);
constexpr size_t kMaxWordEcho = 80;
constexpr size_t kMaxErrorsListed = 20;
constexpr size_t kMaxMessageBytes = 2000;
// How a failing line is printed: "FILE:LINE: message (included from A:1, B:2)".
std::string failureLine(const std::string& where, const std::string& from, const std::string& message);

// Reads and runs a script file with the session's options. Exit status: 0 all held,
// 1 an expectation or command failed, 2 the file could not be read or parsed.
int runScenarioFile(const std::string& path, Session& s);

}  // namespace driver
