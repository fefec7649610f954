// The scenario reader: a line's words, its command's row, and the arguments read through the
// row's own reader. Nothing here runs anything (the fuzzer drives it alone).
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "driver/ScenarioCommands.h"
#include "driver/Session.h"

namespace driver {

namespace {

// Turns scenario text into commands that are ready to run. parseScenario cuts the text into lines
// and gives each to parseLine, which splits it into words, finds the row by name and lets the
// row's `parse` fill the command through a Line. A Line counts its arguments from `first`, which
// has to be moved past the name, the lead and the check's word before `parse` is called. A refusal
// returns false with its message in the line's `error`, and parseScenario goes on to the next
// line, so one pass reports many mistakes.
bool isBlank(char ch) { return ch == ' ' || ch == '\t' || ch == '\r' || ch == '\n' || ch == '\v' || ch == '\f'; }

// The two vectors run in step, one flag a word. The quotes themselves are dropped, so the flag is
// the only way left to tell `"2"` from `2`.
struct Words {
  std::vector<std::string> w;
  std::vector<bool> quoted;
};

// The words of a command line: blanks split them, a word starting with '#' starts a comment,
// and a word written in double quotes is the text between them, blanks and '#' included (file
// names have spaces).
bool tokenize(const std::string& line, Words& out, std::string& error) {
  size_t i = 0;
  while (true) {
    while (i < line.size() && isBlank(line[i])) ++i;
    // `#` counts only where a word would start, so `a#b` stays one word.
    if (i >= line.size() || line[i] == '#') return true;
    if (line[i] == '"') {
      size_t close = line.find('"', i + 1);
      if (close == std::string::npos) {
        error = "a quoted name has no closing quote";
        return false;
      }
      // Refuses `"a"b`, which could otherwise be read as one word or as two.
      if (close + 1 < line.size() && !isBlank(line[close + 1])) {
        error = "a blank must follow the closing quote";
        return false;
      }
      // For `"a b" 2` the quotes are at 0 and 4, so three characters from 1 are taken and reading
      // resumes at 5.
      out.w.push_back(line.substr(i + 1, close - i - 1));
      out.quoted.push_back(true);
      i = close + 1;
      continue;
    }
    size_t j = i;
    while (j < line.size() && !isBlank(line[j])) ++j;
    out.w.push_back(line.substr(i, j - i));
    out.quoted.push_back(false);
    i = j;
  }
}

// Returns the first row of that name. Rows that share a name are told apart later, by the check's
// word.
const CommandRow* findRow(const std::string& name) {
  for (const CommandRow* r : commandTable())
    if (name == r->name) return r;
  return nullptr;
}

// The first words of two-word names, and what their second word names (for the errors).
struct Group {
  const char* word;
  const char* what;
};
constexpr Group kGroups[] = {{"expect", "expectation"}, {"host", "answer"}};

std::string groupChoices(const std::string& group) {
  std::string out;
  for (const CommandRow* r : commandTable()) {
    std::string n = r->name;
    // The blank is part of the comparison, so a name that merely begins with the same letters is
    // not taken into the group.
    if (n.size() <= group.size() || n.compare(0, group.size() + 1, group + " ") != 0) continue;
    std::string second = n.substr(group.size() + 1);
    // Rows that share a name would repeat their second word. The comma and blank around it make
    // the search match whole entries, not a part of a longer word.
    if (out.find(second + ",") == 0 || out.find(", " + second + ",") != std::string::npos) continue;
    out += second + ", ";
  }
  return out.empty() ? out : out.substr(0, out.size() - 2);
}

}  // namespace

// ---------------------------------------------------------------- shared words

bool toCount(const std::string& s, int& out) {
  // Nine digits at most, so the largest value is 999999999 and atoi cannot overflow an int.
  if (s.empty() || s.size() > 9) return false;
  for (char c : s)
    if (c < '0' || c > '9') return false;
  out = std::atoi(s.c_str());
  // 0 is refused here, after `out` was written, so `out` means something only when the result is
  // true.
  return out >= 1;
}

bool toNumber(const std::string& s, double& out) {
  if (s.empty()) return false;
  char* end = nullptr;
  out = std::strtod(s.c_str(), &end);
  // The whole word must be used up, which refuses `1.5x`; isfinite refuses `inf`, `nan` and values
  // too large for a double, such as `1e999`.
  return end && *end == '\0' && std::isfinite(out);
}

bool toInteger(const std::string& s, long long lo, long long hi, long long& out) {
  size_t i = s.size() > 0 && s[0] == '-' ? 1 : 0;
  // Refuses a lone `-`, and stops at 15 digits so that strtoll cannot overflow before the range is
  // tested.
  if (s.size() <= i || s.size() - i > 15) return false;
  for (size_t k = i; k < s.size(); ++k)
    if (s[k] < '0' || s[k] > '9') return false;
  out = std::strtoll(s.c_str(), nullptr, 10);
  return out >= lo && out <= hi;
}

std::string joinWords(const std::vector<std::string>& w) {
  std::string out;
  for (auto& s : w) out += (out.empty() ? "" : " ") + s;
  return out;
}

// Unlike tokenize this knows no quotes: `"a b"` gives the two words `"a` and `b"`.
std::vector<std::string> splitWords(const std::string& line) {
  std::vector<std::string> out;
  std::istringstream in(line);
  std::string w;
  while (in >> w) {
    if (w[0] == '#') break;  // the rest of the line is a comment
    out.push_back(w);
  }
  return out;
}

std::string num(double v) {
  char b[32];
  // `%g` keeps six significant digits and drops trailing zeros: 0.50 becomes `0.5` and 1234567
  // becomes `1.23457e+06`.
  std::snprintf(b, sizeof b, "%g", v);
  return b;
}

// ---------------------------------------------------------------- a line's arguments

std::string Line::joined(size_t i, size_t end) const {
  return joinWords(std::vector<std::string>(w_.begin() + long(first + i), w_.begin() + long(first + end)));
}

// The number must match exactly; the message reads like `takes 2 values, not 1`.
bool Line::want(size_t n) {
  if (count() == n) return true;
  return fail(name + " takes " + std::to_string(n) + " " + unit + (n == 1 ? "" : "s") + ", not " +
              std::to_string(count()));
}

bool Line::point(size_t i, eng::Vec2& out) {
  double x, y;
  if (!toNumber(at(i), x) || !toNumber(at(i + 1), y)) return fail(name + ": not a point: " + at(i) + " " + at(i + 1));
  // `out` is written only after both words were read as numbers.
  out = eng::Vec2(float(x), float(y));
  return true;
}

bool Line::seconds(size_t i, double& out) {
  if (!toNumber(at(i), out) || out < 0 || out > kMaxSeconds)
    return fail(name + ": not a time in seconds (0.." + num(kMaxSeconds) + "): " + at(i));
  return true;
}

bool Line::finger(size_t i, int& out) {
  long long f = 0;
  if (quoted(i) || !toInteger(at(i), 0, kMaxFinger, f))
    return fail(name + ": a finger is 0.." + std::to_string(kMaxFinger) + ", not " + at(i));
  out = int(f);
  return true;
}

bool Line::file(size_t i, std::string& out) {
  if (at(i).empty()) return fail(name + ": an empty file name");
  out = at(i);
  return true;
}

bool Line::nth(size_t i, int& out) {
  if (quoted(i) || !toCount(at(i), out)) return fail(name + ": N counts from 1, not " + at(i));
  return true;
}

bool Line::bit(size_t i, bool& out) {
  if (at(i) != "0" && at(i) != "1") return fail(name + ": expected 0 or 1, not " + at(i));
  out = at(i) == "1";
  return true;
}

bool Line::truth(size_t i, bool& out) {
  if (at(i) != "true" && at(i) != "false") return fail(name + ": the value is true or false, not " + at(i));
  out = at(i) == "true";
  return true;
}

// ---------------------------------------------------------------- commands

std::string Command::name() const {
  if (!row) return "";
  return row->word ? std::string(row->name) + " " + row->word : row->name;
}

bool Command::isExpectation() const { return row && (row->flags & kExpectation); }

bool parseLine(const std::string& rawLine, int lineNo, Command& c, bool& empty, std::string& error) {
  // Clears what an earlier line left, so a caller may pass the same Command again.
  c = Command{};
  c.line = lineNo;
  empty = false;
  std::string text = rawLine;
  // parseScenario cuts at the newline only, so lines ending in CR LF still carry the CR.
  if (!text.empty() && text.back() == '\r') text.pop_back();
  // Numbers are read through c_str(), which would end at a NUL and ignore what follows it.
  if (text.find('\0') != std::string::npos) {
    error = "a NUL byte in the line";
    return false;
  }
  Words words;
  if (!tokenize(text, words, error)) return false;
  if (words.w.empty()) {
    empty = true;
    return true;
  }
  const std::vector<std::string>& w = words.w;
  if (words.quoted[0]) {
    error = "a command is not quoted: \"" + w[0] + "\"";
    return false;
  }
  // A two-word name ("expect scene") before a one-word one.
  size_t nameWords = 2;
  const CommandRow* row = w.size() >= 2 ? findRow(w[0] + " " + w[1]) : nullptr;
  if (!row) {
    nameWords = 1;
    row = findRow(w[0]);
  }
  if (!row) {
    // For a known first word the error can say more: `expect` alone lists the choices, and `expect
    // foo` names the unknown expectation.
    for (const Group& g : kGroups) {
      if (w[0] != g.word) continue;
      error = w.size() < 2 ? w[0] + " what? " + groupChoices(w[0])
                           : w[0] + ": unknown " + g.what + " " + w[1];
      return false;
    }
    error = "unknown command " + w[0];
    return false;
  }
  Line line(text, words.w, words.quoted);
  line.name = row->name;
  line.first = nameWords;
  if (row->readLead) {
    // The lead, then the check's word picks the row.
    if (!row->readLead(line, c)) {
      error = line.error;
      return false;
    }
    const std::string& check = line.at(0);
    const CommandRow* checkRow = nullptr;
    // The name is compared as well as the word, since other commands may use the same check words.
    for (const CommandRow* r : commandTable())
      if (r->word && r->name == line.name && check == r->word) checkRow = r;
    if (!checkRow) {
      error = line.name + ": unknown check " + check;
      return false;
    }
    row = checkRow;
    // Steps over the check's word, so that at(0) is its first value when `parse` runs.
    line.first += 1;
    line.name += " ... " + check;
    line.unit = "value";
  }
  c.row = row;
  if (!row->parse(line, c)) {
    error = line.error;
    return false;
  }
  return true;
}

bool parseScenario(const std::string& text, std::vector<Command>& out, std::vector<ParseError>& errors) {
  out.clear();
  errors.clear();
  size_t pos = 0;
  int lineNo = 0;
  size_t bad = 0;
  // `<=` lets an empty last line through, and an empty text counts as one empty line.
  while (pos <= text.size()) {
    size_t nl = text.find('\n', pos);
    std::string line = text.substr(pos, nl == std::string::npos ? std::string::npos : nl - pos);
    ++lineNo;
    Command c;
    bool empty = false;
    std::string err;
    if (!parseLine(line, lineNo, c, empty, err)) {
      // A file of junk has a bad line a line: the first ones are enough to see what is wrong.
      if (errors.size() <= kMaxErrorsListed) errors.push_back({lineNo, err, "", "", 1});
      // Counts past the point where errors are no longer kept, so the summary below has the true
      // total.
      ++bad;
    } else if (!empty)
      out.push_back(std::move(c));
    if (nl == std::string::npos) break;
    pos = nl + 1;
  }
  // With a limit of 10, eleven bad lines are all shown. With 15, eleven are kept and the last is
  // rewritten to stand for 5 lines, from its own on.
  if (bad > kMaxErrorsListed + 1) {
    // The last one kept stands for itself and the rest.
    const size_t unlisted = bad - kMaxErrorsListed;
    errors.back().lines = unlisted;
    errors.back().message = std::to_string(unlisted) + " more bad lines from here on (the first " +
                            std::to_string(kMaxErrorsListed) + " are listed)";
  }
  return errors.empty();
}

// One such command is enough; runScenarioFile asks this before it runs the first command.
bool needsGL(const std::vector<Command>& cmds) {
  for (const Command& c : cmds)
    if (c.row && (c.row->flags & kNeedsGL)) return true;
  return false;
}

}  // namespace driver
