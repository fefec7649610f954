// The scenario reader on untrusted text: it never crashes or hangs, every error names a real
// line, the commands it keeps come in line order, values stay in their ranges (times, fingers,
// radii, colours; a named file is never empty, a data file never a path), and reading a kept line again on its own gives
// the same command.
#include <cstdint>
#include <cstdlib>
#include <initializer_list>
#include <string>
#include <vector>

#include "driver/Scenario.h"
#include "driver/Trace.h"

namespace {

int lineCount(const std::string& s) {
  int n = 1;
  for (char c : s) n += c == '\n';
  return n;
}

std::string lineAt(const std::string& s, int lineNo) {
  size_t pos = 0;
  for (int i = 1; i < lineNo; ++i) pos = s.find('\n', pos) + 1;
  size_t nl = s.find('\n', pos);
  return s.substr(pos, nl == std::string::npos ? std::string::npos : nl - pos);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::vector<driver::Command> cmds;
  std::vector<driver::ParseError> errors;
  bool ok = driver::parseScenario(text, cmds, errors);
  if (ok != errors.empty()) std::abort();
  const int lines = lineCount(text);
  for (const driver::ParseError& e : errors)
    if (e.line < 1 || e.line > lines || e.message.empty()) std::abort();
  int last = 0;
  for (const driver::Command& c : cmds) {
    if (c.line <= last || c.line > lines) std::abort();
    last = c.line;
    const std::string name = c.name();
    auto is = [&](std::initializer_list<const char*> names) {
      for (const char* n : names)
        if (name == n) return true;
      return false;
    };
    if (name.empty()) std::abort();
    if (is({"wait", "drag", "rub", "rub-image", "path"}) && !(c.value >= 0 && c.value <= 3600)) std::abort();
    if (c.n < 1) std::abort();
    if (c.finger < 0 || c.finger > 15) std::abort();
    if (name == "rub" && !(c.radius > 0 && c.radius <= 2000)) std::abort();
    if (name == "path" && c.points.size() < 2) std::abort();
    const bool namesFile = is({"tap-image", "down-image", "move-image", "rub-image", "expect sound",
                               "expect sound-count", "expect sound-stopped"}) ||
                           name.rfind("expect node ", 0) == 0;
    if (namesFile && c.text.empty()) std::abort();
    if (name == "expect file" && (c.text.empty() || c.text.find('/') != std::string::npos || c.text == ".."))
      std::abort();
    if (name == "expect pixel" && (c.number < 0 || c.number > 255)) std::abort();
    if (name == "expect pixel" || name == "expect node color")
      for (int v : c.ints)
        if (v < 0 || v > 255) std::abort();
    driver::Command again;
    bool empty = true;
    std::string err;
    if (!driver::parseLine(lineAt(text, c.line), c.line, again, empty, err) || empty) std::abort();
    if (again.row != c.row || again.text != c.text || again.words != c.words || again.finger != c.finger ||
        again.points.size() != c.points.size() || again.number != c.number)
      std::abort();
  }
  // The trace's field reader sees the same kind of untrusted text in a trace file.
  std::map<std::string, std::string> fields;
  driver::parseFields(text, fields);
  return 0;
}
