// The command table: every kind's rows in one list, and what is made from it (the README's
// table of commands, the fuzzer's dictionary).
#include <algorithm>
#include <cctype>

#include "driver/ScenarioCommands.h"

namespace driver {

std::span<const CommandRow* const> commandTable() {
  static const std::vector<const CommandRow*> all = [] {
    std::vector<const CommandRow*> out;
    for (auto kind : {scriptCommands(), worldCommands(), touchCommands(), expectCommands(), nodeCommands()})
      for (const CommandRow& r : kind) out.push_back(&r);
    return out;
  }();
  return all;
}

std::string commandUsage(const CommandRow& row) {
  std::string out = row.name;
  for (const char* part : {row.lead, row.word, row.args})
    if (part && *part) out += std::string(" ") + part;
  return out;
}

std::string commandTableMarkdown() {
  // A '|' inside a cell is written "\|" (the cell's code included).
  auto cell = [](const std::string& s) {
    std::string out;
    for (char ch : s) out += ch == '|' ? std::string("\\|") : std::string(1, ch);
    return out;
  };
  std::string out = "| command | what it does |\n|---|---|\n";
  for (const CommandRow* r : commandTable())
    out += "| `" + cell(commandUsage(*r)) + "` | " + cell(r->help) + " |\n";
  return out;
}

std::vector<std::string> commandWords() {
  // The words written as they are: lower case, digits and '-' (placeholders are in capitals).
  std::vector<std::string> out;
  auto add = [&](const char* text) {
    if (!text) return;
    std::string word;
    auto flush = [&] {
      bool literal = !word.empty() && std::all_of(word.begin(), word.end(), [](char ch) {
        return std::islower(static_cast<unsigned char>(ch)) || std::isdigit(static_cast<unsigned char>(ch)) ||
               ch == '-';
      });
      if (literal && std::find(out.begin(), out.end(), word) == out.end()) out.push_back(word);
      word.clear();
    };
    for (const char* p = text; *p; ++p) {
      if (*p == ' ' || *p == '|' || *p == '[' || *p == ']')
        flush();
      else
        word += *p;
    }
    flush();
  };
  for (const CommandRow* r : commandTable()) {
    add(r->name);
    add(r->lead);
    add(r->word);
    add(r->args);
  }
  return out;
}

}  // namespace driver
