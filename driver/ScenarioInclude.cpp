// Scenarios made of scenarios: `include FILE [until STAGE]` and `stage NAME`, and reading a
// script file with the files it includes. A failing twin is its base up to a stage, then the
// lines that must fail; a scenario that goes on where another leaves off includes it whole.
#include <filesystem>
#include <map>

#include "driver/ScenarioCommands.h"
#include "engine/store/Store.h"

namespace driver {

namespace {

bool parseInclude(Line& l, Command& c) {
  if (l.count() != 1 && l.count() != 3) return l.fail("include takes FILE [until STAGE]");
  if (!l.file(0, c.text)) return false;
  if (l.count() == 3) {
    if (l.at(1) != "until") return l.fail("include FILE until STAGE: not " + l.at(1));
    if (l.at(2).empty()) return l.fail("include: an empty stage name");
    c.words = {l.at(2)};
  }
  return true;
}

const CommandRow kRows[] = {
    {.name = "include",
     .args = "FILE [until STAGE]",
     .help = "the commands of another scenario run here, as if written in its place (FILE is taken from the "
             "including file's folder); with `until STAGE`, its commands up to its line `stage STAGE`; an error in "
             "it names its file and line and where it was included; includes may not go round in a cycle nor more "
             "than 8 files deep",
     .parse = parseInclude,
     .run = [](ScenarioRunner&, const Command& c, std::string& failure) {
       // Read from text alone (not a file), there is no folder to take it from.
       failure = "include " + c.text + ": a script included only when read from its file";
       return false;
     }},
    {.name = "stage",
     .args = "NAME",
     .help = "names the point of the script it stands at, for `include FILE until NAME` (it does nothing itself; "
             "a name once in a file)",
     .parse = [](Line& l, Command& c) { return l.want(1) && l.file(0, c.text); },
     .run = [](ScenarioRunner&, const Command&, std::string&) { return true; }},
};

// Where a command of an included file was included: the include line, then where that
// file was included.
std::string chain(const std::string& inner, const std::string& site) { return inner.empty() ? site : inner + ", " + site; }

struct Expansion {
  bool ok = false;
  std::vector<Command> cmds;  // `from` relative to the file itself
};

class Reader {
 public:
  // The file's commands with its includes in place; `from` in them and in its errors is
  // relative to the file (outer include sites are added by the caller).
  bool expand(const std::string& path, const std::string& canon, const std::string& text, int depth,
              std::vector<Command>& out, std::vector<ParseError>& errors) {
    std::vector<Command> cmds;
    std::vector<ParseError> own;
    bool ok = parseScenario(text, cmds, own);
    for (ParseError& e : own) {
      e.file = path;
      errors.push_back(std::move(e));
    }
    std::map<std::string, int> stages;
    stack_.push_back(canon);
    for (Command& c : cmds) {
      c.file = path;
      const std::string name = c.name();
      if (name == "stage") {
        auto [it, fresh] = stages.emplace(c.text, c.line);
        if (!fresh) ok = fail(errors, c, "stage " + c.text + " is already at line " + std::to_string(it->second));
      }
      if (name != "include") {
        if (!room(errors, c, 1)) break;
        out.push_back(std::move(c));
        continue;
      }
      std::vector<Command> sub;
      if (!include(c, depth, sub, errors)) {
        ok = false;
        continue;
      }
      if (!room(errors, c, sub.size())) {
        ok = false;
        break;
      }
      const std::string site = c.where();
      for (Command& s : sub) {
        s.from = chain(s.from, site);
        out.push_back(std::move(s));
      }
    }
    stack_.pop_back();
    return ok && total_ <= kMaxScenarioCommands;
  }

 private:
  bool fail(std::vector<ParseError>& errors, const Command& at, std::string message) {
    errors.push_back({at.line, std::move(message), at.file, "", 1});
    return false;
  }

  // Counts n more commands; false (once said) past the limit.
  bool room(std::vector<ParseError>& errors, const Command& at, size_t n) {
    total_ += n;
    if (total_ <= kMaxScenarioCommands) return true;
    if (!overflowSaid_)
      fail(errors, at, "more than " + std::to_string(kMaxScenarioCommands) + " commands in all, with the includes");
    overflowSaid_ = true;
    return false;
  }

  bool include(const Command& c, int depth, std::vector<Command>& out, std::vector<ParseError>& errors) {
    namespace fs = std::filesystem;
    const std::string what = "include " + c.text;
    const std::string path = (fs::path(c.file).parent_path() / c.text).lexically_normal().string();
    std::error_code ec;
    std::string canon = fs::weakly_canonical(path, ec).string();
    if (ec) canon = path;
    for (size_t i = 0; i < stack_.size(); ++i) {
      if (stack_[i] != canon) continue;
      std::string round;
      for (size_t k = i; k < stack_.size(); ++k) round += fs::path(stack_[k]).filename().string() + " includes ";
      return fail(errors, c, what + ": a cycle (" + round + fs::path(canon).filename().string() + ")");
    }
    if (depth + 1 >= kMaxIncludeDepth)
      return fail(errors, c, what + ": includes go more than " + std::to_string(kMaxIncludeDepth) + " files deep");
    auto cached = cache_.find(canon);
    if (cached == cache_.end()) {
      std::string text;
      if (!eng::readRegularFile(path, text, kMaxScenarioBytes))
        return fail(errors, c, what + ": cannot read it (it must be a regular file of at most " +
                                   std::to_string(kMaxScenarioBytes) + " bytes)");
      bytes_ += text.size();
      if (bytes_ > kMaxIncludedBytes)
        return fail(errors, c, what + ": the included files come to more than " + std::to_string(kMaxIncludedBytes) +
                                   " bytes");
      Expansion e;
      std::vector<ParseError> inner;
      e.ok = expand(path, canon, text, depth + 1, e.cmds, inner);
      for (ParseError& err : inner) {
        err.from = chain(err.from, c.where());
        errors.push_back(std::move(err));
      }
      cached = cache_.emplace(canon, std::move(e)).first;
    }
    // A file with errors has said them where it was first included.
    if (!cached->second.ok) return false;
    const std::vector<Command>& all = cached->second.cmds;
    size_t end = all.size();
    if (!c.words.empty()) {
      const std::string& stage = c.words[0];
      end = 0;
      while (end < all.size() && !(all[end].from.empty() && all[end].name() == "stage" && all[end].text == stage)) ++end;
      if (end == all.size()) return fail(errors, c, what + " until " + stage + ": it has no stage " + stage);
    }
    out.assign(all.begin(), all.begin() + long(end));
    return true;
  }

  std::vector<std::string> stack_;  // the files being read, outermost first (canonical)
  std::map<std::string, Expansion> cache_;
  size_t total_ = 0;  // commands placed, in every file
  size_t bytes_ = 0;  // read, in every file
  bool overflowSaid_ = false;
};

}  // namespace

std::span<const CommandRow> scriptCommands() { return kRows; }

std::string Command::where(const std::string& script) const {
  return (file.empty() ? script : file) + ":" + std::to_string(line);
}

bool readScenarioFile(const std::string& path, std::vector<Command>& out, std::vector<ParseError>& errors,
                      bool& unreadable) {
  out.clear();
  errors.clear();
  std::string text;
  unreadable = !eng::readRegularFile(path, text, kMaxScenarioBytes);
  if (unreadable) return false;
  std::error_code ec;
  std::string canon = std::filesystem::weakly_canonical(path, ec).string();
  if (ec) canon = path;
  Reader reader;
  return reader.expand(path, canon, text, 0, out, errors) && errors.empty();
}

}  // namespace driver
