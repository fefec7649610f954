// The scenario reader on untrusted text: it never crashes or hangs, every error names a real
// line, the commands it keeps come in line order, and reading a kept line again on its own
// gives the same command.
#include <cstdint>
#include <cstdlib>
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
    if ((c.op == driver::Op::Wait || c.op == driver::Op::Drag) && !(c.value >= 0 && c.value <= 3600)) std::abort();
    if ((c.op == driver::Op::TapImage || c.op == driver::Op::DownImage || c.op == driver::Op::ExpectNode) && c.n < 1)
      std::abort();
    driver::Command again;
    bool empty = true;
    std::string err;
    if (!driver::parseLine(lineAt(text, c.line), c.line, again, empty, err) || empty) std::abort();
    if (again.op != c.op || again.text != c.text || again.words != c.words) std::abort();
  }
  // The trace's field reader sees the same kind of untrusted text in a trace file.
  std::map<std::string, std::string> fields;
  driver::parseFields(text, fields);
  return 0;
}
