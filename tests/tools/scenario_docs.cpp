// The README's table of scenario commands and the fuzzer's dictionary of their words, made
// from the command table.
//   scenario_docs check SOURCE_DIR   exit 1 (saying where) when either differs from the table
//   scenario_docs write SOURCE_DIR   rewrites both from the table
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "driver/ScenarioCommands.h"

namespace {

bool readFile(const std::string& path, std::string& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream s;
  s << in.rdbuf();
  out = s.str();
  return true;
}

// The part of `text` from the line that starts with `head` up to the first line that does not
// start with `inside` (the end of the text included); false when there is no such line.
bool findBlock(const std::string& text, const std::string& head, const std::string& inside, size_t& from, size_t& to) {
  from = text.find("\n" + head);
  if (from == std::string::npos) return false;
  ++from;
  to = text.find('\n', from);
  while (to != std::string::npos && text.compare(to + 1, inside.size(), inside) == 0) to = text.find('\n', to + 1);
  to = to == std::string::npos ? text.size() : to + 1;
  return true;
}

std::string dictionaryBlock() {
  std::string out;
  for (const std::string& w : driver::commandWords()) out += "\"" + w + "\"\n";
  return out;
}

struct Doc {
  const char* file;
  const char* head;    // the line the block starts with (kept)
  const char* inside;  // how each line of the block starts
  bool keepHead;
  std::string (*make)();
};

const Doc kDocs[] = {
    {"README.md", "| command | what it does |", "|", false, driver::commandTableMarkdown},
    {"fuzz/scenario.dict", "# The commands' words", "\"", true, dictionaryBlock},
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3 || (std::string(argv[1]) != "check" && std::string(argv[1]) != "write")) {
    std::fprintf(stderr, "usage: scenario_docs check|write SOURCE_DIR\n");
    return 2;
  }
  const bool write = std::string(argv[1]) == "write";
  int bad = 0;
  for (const Doc& d : kDocs) {
    const std::string path = std::string(argv[2]) + "/" + d.file;
    std::string text;
    size_t from = 0, to = 0;
    if (!readFile(path, text) || !findBlock(text, d.head, d.inside, from, to)) {
      std::fprintf(stderr, "%s: no block starting \"%s\"\n", path.c_str(), d.head);
      return 2;
    }
    size_t body = d.keepHead ? text.find('\n', from) + 1 : from;
    const std::string want = d.make(), have = text.substr(body, to - body);
    if (want == have) continue;
    if (write) {
      std::ofstream(path, std::ios::binary) << text.substr(0, body) + want + text.substr(to);
      std::printf("rewrote %s\n", path.c_str());
      continue;
    }
    // The first line that differs, both ways.
    std::istringstream a(have), b(want);
    std::string la, lb;
    int line = int(std::count(text.begin(), text.begin() + long(body), '\n')) + 1;
    while (true) {
      bool ga = bool(std::getline(a, la)), gb = bool(std::getline(b, lb));
      if (!ga && !gb) break;
      if (!ga || !gb || la != lb) {
        std::fprintf(stderr, "%s:%d: differs from the command table\n  file:  %s\n  table: %s\n", path.c_str(), line,
                     ga ? la.c_str() : "(end of the block)", gb ? lb.c_str() : "(end of the table)");
        break;
      }
      ++line;
    }
    bad = 1;
  }
  if (bad) std::fprintf(stderr, "run: build/scenario_docs write .   (from the source folder) to make them again\n");
  return bad;
}
