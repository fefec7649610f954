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
};

struct ParseError {
  int line = 0;
  std::string message;
};

// Parses a whole script. Every bad line is reported (with its line number); `out` holds the
// good ones. True when there was no error.
bool parseScenario(const std::string& text, std::vector<Command>& out, std::vector<ParseError>& errors);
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
// `text` cut to `most` bytes with a note of how much was left out (for messages).
std::string clipForMessage(const std::string& text, size_t most);

// Reads and runs a script file with the session's options. Exit status: 0 all held,
// 1 an expectation or command failed, 2 the file could not be read or parsed.
int runScenarioFile(const std::string& path, Session& s);

}  // namespace driver
