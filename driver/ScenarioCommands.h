// The scenario language as one table: a row a command with its name, its arguments, its help
// line (the README's table is made from these) and the two handlers, reading the line and
// running it. The rows live beside their handlers, a file a kind of command
// (ScenarioInclude.cpp, ScenarioWorld.cpp, ScenarioTouch.cpp, ScenarioExpect.cpp, ScenarioNode.cpp); commandTable()
// is all of them in the README's order.
#pragma once
#include <span>
#include <string>
#include <vector>

#include "driver/Scenario.h"

namespace driver {

// A command line's words once the reader knows its command; the handlers read their
// arguments through it, and every helper names the command in its error.
class Line {
 public:
  Line(const std::string& raw, std::vector<std::string> words, std::vector<bool> quoted)
      : raw_(raw), w_(std::move(words)), quoted_(std::move(quoted)) {}

  std::string name;             // the command as its errors name it ("tap", "expect scene")
  const char* unit = "argument";  // what want() counts
  size_t first = 1;             // the word of argument 0
  bool nthGiven = false;        // a lead named the N-th node
  std::string error;

  const std::string& raw() const { return raw_; }
  size_t count() const { return w_.size() - first; }
  const std::string& at(size_t i) const { return w_[first + i]; }
  bool quoted(size_t i) const { return quoted_[first + i]; }
  // The words i..end-1 joined by single blanks.
  std::string joined(size_t i, size_t end) const;

  bool fail(std::string message) {
    error = std::move(message);
    return false;
  }
  // Exactly n arguments.
  bool want(size_t n);
  bool point(size_t i, eng::Vec2& out);
  // A time in seconds (0..an hour).
  bool seconds(size_t i, double& out);
  bool finger(size_t i, int& out);
  // A file (or node) name: one word, quoted or not, never empty.
  bool file(size_t i, std::string& out);
  // A count N from 1, unquoted.
  bool nth(size_t i, int& out);
  bool bit(size_t i, bool& out);
  // true or false.
  bool truth(size_t i, bool& out);

 private:
  const std::string& raw_;
  std::vector<std::string> w_;
  std::vector<bool> quoted_;
};

class ScenarioRunner;
using ParseFn = bool (*)(Line&, Command&);
using RunFn = bool (*)(ScenarioRunner&, const Command&, std::string& failure);

enum CommandFlag : unsigned {
  kExpectation = 1,  // checks rather than acts (after the application ends it can only fail)
  kNeedsGL = 2,      // takes or reads a picture, or checks one the game may have drawn
};

struct CommandRow {
  const char* name;       // one or two words: "tap", "expect scene"
  const char* args;       // the arguments' shape: placeholders in capitals, words as written
  const char* help;       // what it does, one line of the README's table
  ParseFn parse;          // reads the arguments into the command (false with Line::error)
  RunFn run;              // runs it (false with the failure)
  unsigned flags = 0;
  // A command with several checks ("expect node FILE [N] CHECK ..."): the rows share the name
  // and the lead (the words before the check, read by readLead), and `word` picks the row.
  const char* lead = nullptr;
  ParseFn readLead = nullptr;
  const char* word = nullptr;
};

// Every command, in the README's order.
std::span<const CommandRow* const> commandTable();
// The rows of each kind, in their order.
std::span<const CommandRow> scriptCommands();
std::span<const CommandRow> worldCommands();
std::span<const CommandRow> touchCommands();
std::span<const CommandRow> expectCommands();
std::span<const CommandRow> nodeCommands();

// How a row is written: "tap [F] X Y", "expect node FILE [N] at X Y".
std::string commandUsage(const CommandRow& row);
// The README's table of commands (a header line, a rule, a line a command).
std::string commandTableMarkdown();
// Every word the language spells out (names, checks, literal arguments), once each, in table
// order: the fuzzer's dictionary of commands.
std::vector<std::string> commandWords();

// ---- shared by the handlers

bool toNumber(const std::string& s, double& out);
// A count from 1 (N-th).
bool toCount(const std::string& s, int& out);
// A whole number, optionally negative, within [lo, hi].
bool toInteger(const std::string& s, long long lo, long long hi, long long& out);
std::string joinWords(const std::vector<std::string>& w);
// Words split on blanks, up to a word that starts with '#'.
std::vector<std::string> splitWords(const std::string& line);
std::string num(double v);
// The scene stack's names, bottom to top, or "(empty)".
std::string stackNames();
// '*' stands for any run of characters (sounds picked at random among numbered files).
bool wildcardMatch(const std::string& pattern, const std::string& text);
// The whole 1/60 s frames covering the time, one at least.
int frameCount(double seconds);

// A wait or drag longer than this is a typo, and would keep a test busy for hours.
constexpr double kMaxSeconds = 3600;
// Touch ids a script may use; a phone tracks about ten fingers.
constexpr int kMaxFinger = 15;
// The last second a clock may be pinned to (the end of the year 9999).
constexpr long long kMaxEpoch = 253402300799LL;

}  // namespace driver
