// The scenario runner: a command at a time on a session, each by its row's handler; what
// the handlers share (the fingers that are down, where an image is); and reading and running a
// whole file.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "driver/Dump.h"
#include "driver/ScenarioCommands.h"
#include "driver/Session.h"
#include "engine/Engine.h"
#include "engine/store/Store.h"

namespace driver {

std::string stackNames() {
  std::string out;
  for (eng::Scene* s : eng::Director::instance().sceneStack()) out += (out.empty() ? "" : " ") + s->sceneName();
  return out.empty() ? "(empty)" : out;
}

// '*' stands for any run of characters (sounds picked at random among numbered files).
bool wildcardMatch(const std::string& pattern, const std::string& text) {
  size_t p = 0, t = 0, star = std::string::npos, mark = 0;
  while (t < text.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      star = p++;
      mark = t;
    } else if (p < pattern.size() && pattern[p] == text[t]) {
      ++p;
      ++t;
    } else if (star != std::string::npos) {
      p = star + 1;
      t = ++mark;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

int frameCount(double seconds) { return std::max(1, int(std::ceil(seconds * 60.0 - 1e-6))); }

// ---------------------------------------------------------------- runner

void ScenarioRunner::touchAt(Touch phase, eng::Vec2 p, int finger) {
  eng::EventDispatcher& ev = eng::Director::instance().events();
  if (phase == Touch::Down || phase == Touch::Tap) {
    ev.touchDown(finger, p);
    fingers_[finger] = p;
  }
  if (phase == Touch::Move) {
    ev.touchMove(finger, p);
    auto it = fingers_.find(finger);
    if (it != fingers_.end()) it->second = p;
  }
  if (phase == Touch::Up || phase == Touch::Tap) {
    ev.touchUp(finger, p);
    fingers_.erase(finger);
  }
  // Like a real loop: the events of a frame, then the frame (a tap is down and up in one).
  s_.frame();
}

void ScenarioRunner::press(int finger, eng::Vec2 p) { touchAt(fingers_.count(finger) ? Touch::Move : Touch::Down, p, finger); }

bool ScenarioRunner::imagePoint(const Command& c, eng::Vec2& out, std::string& failure, eng::Rect* boxOut) {
  eng::Scene* scene = eng::Director::instance().runningScene();
  if (!scene) {
    failure = "no running scene to find " + c.text + " in";
    return false;
  }
  std::vector<eng::Node*> found = nodesNamed(scene, c.text, true);
  if (int(found.size()) < c.n) {
    failure = "no visible node " + std::to_string(c.n) + " shows " + c.text + " in " + scene->sceneName() +
              " (visible: " + std::to_string(found.size()) + ")";
    return false;
  }
  // Only the part that the clipping scroll views around it let through can be touched.
  eng::Node* node = found[size_t(c.n - 1)];
  eng::Rect box = worldBox(node);
  const bool point = box.size.width <= 0 || box.size.height <= 0;
  for (eng::Node* p = node->parent(); p; p = p->parent()) {
    auto* view = dynamic_cast<eng::ScrollView*>(p);
    if (!view || !view->clippingEnabled()) continue;
    eng::Rect clip = worldBox(view);
    float x0 = std::max(box.minX(), clip.minX()), x1 = std::min(box.maxX(), clip.maxX());
    float y0 = std::max(box.minY(), clip.minY()), y1 = std::min(box.maxY(), clip.maxY());
    if (point ? !(x0 <= x1 && y0 <= y1) : !(x0 < x1 && y0 < y1)) {
      failure = c.text + (c.n > 1 ? " " + std::to_string(c.n) : "") + " is out of sight: the scroll view around it (" +
                num(clip.minX()) + " " + num(clip.minY()) + " to " + num(clip.maxX()) + " " + num(clip.maxY()) +
                ") shows none of it";
      return false;
    }
    box = eng::Rect(x0, y0, x1 - x0, y1 - y0);
  }
  out = eng::Vec2(box.midX(), box.midY());
  if (boxOut) *boxOut = box;
  return true;
}

bool ScenarioRunner::fingerAt(int finger, eng::Vec2& out) const {
  auto it = fingers_.find(finger);
  if (it == fingers_.end()) return false;
  out = it->second;
  return true;
}

bool ScenarioRunner::execute(const Command& c, std::string& failure) {
  if (!c.row) {
    failure = "no such command";
    return false;
  }
  return c.row->run(*this, c, failure);
}

int ScenarioRunner::run(const std::vector<Command>& cmds) {
  int failed = 0;
  auto report = [&](const Command& c, const std::string& msg) {
    std::fprintf(stderr, "%s\n", failureLine(c.where(file_), c.from, clipEchoes(msg, c)).c_str());
    ++failed;
  };
  for (size_t i = 0; i < cmds.size(); ++i) {
    std::string failure;
    if (!execute(cmds[i], failure)) report(cmds[i], failure);
    if (!eng::Director::instance().ended()) continue;
    // The application ended: nothing runs any more. `expect ended` lines hold; any other
    // expectation after this point could never be checked, so it fails rather than pass unseen.
    const std::string end = cmds[i].file.empty() || cmds[i].file == file_ ? "line " + std::to_string(cmds[i].line)
                                                                          : cmds[i].where();
    for (size_t k = i + 1; k < cmds.size(); ++k) {
      if (cmds[k].name() == "expect ended") continue;
      if (cmds[k].isExpectation()) report(cmds[k], "the application ended at " + end + ", before this expectation");
    }
    break;
  }
  return failed;
}

std::string clipForMessage(const std::string& text, size_t most) {
  if (text.size() <= most) return text;
  return text.substr(0, most) + "... (" + std::to_string(text.size() - most) + " more bytes)";
}

std::string clipMessage(const std::string& message) {
  std::string out;
  size_t i = 0;
  while (i < message.size()) {
    size_t end = message.find_first_of(" \t\r\n", i);
    if (end == std::string::npos) end = message.size();
    if (end - i > kMaxWordEcho) {
      // The punctuation after the word stays after the note.
      size_t stop = end;
      while (stop > i && message[stop - 1] != '\0' && std::strchr(",.;:)\"'", message[stop - 1])) --stop;
      if (stop - i <= kMaxWordEcho) stop = end;  // a run of punctuation is cut as a word
      // Not in the middle of a character.
      size_t cut = i + std::min(kMaxWordEcho, stop - i);
      while (cut > i && (static_cast<unsigned char>(message[cut]) & 0xC0) == 0x80) --cut;
      out += message.substr(i, cut - i) + "\u2026(" + std::to_string(stop - i) + " bytes)" + message.substr(stop, end - stop);
    } else {
      out.append(message, i, end - i);
    }
    if (end < message.size()) out += message[end];
    i = end + 1;
  }
  return clipForMessage(out, kMaxMessageBytes);
}

std::string clipEchoes(const std::string& message, const Command& c) {
  std::vector<std::string> echoes{c.text, joinWords(c.words)};
  echoes.insert(echoes.end(), c.words.begin(), c.words.end());
  // The longest first, so a joined run is cut as one.
  std::sort(echoes.begin(), echoes.end(), [](const std::string& a, const std::string& b) { return a.size() > b.size(); });
  std::string out = message;
  for (const std::string& e : echoes) {
    if (e.size() <= kMaxWordEcho) break;
    size_t cut = kMaxWordEcho;
    while (cut > 0 && (static_cast<unsigned char>(e[cut]) & 0xC0) == 0x80) --cut;
    const std::string shortened = e.substr(0, cut) + "\u2026(" + std::to_string(e.size()) + " bytes)";
    for (size_t at = 0; (at = out.find(e, at)) != std::string::npos; at += shortened.size())
      out.replace(at, e.size(), shortened);
  }
  return clipForMessage(out, kMaxMessageBytes);
}

std::string failureLine(const std::string& where, const std::string& from, const std::string& message) {
  // File names are shown whole unless absurd (an include chain is at most a few of them).
  return clipForMessage(where, 4200) + ": " + message +
         (from.empty() ? "" : " (included from " + clipForMessage(from, kMaxIncludeDepth * 4200) + ")");
}

int runScenarioFile(const std::string& path, Session& s) {
  std::vector<Command> cmds;
  std::vector<ParseError> errors;
  bool unreadable = false;
  if (!readScenarioFile(path, cmds, errors, unreadable)) {
    // A script is a few kilobytes: a directory, a device or a huge file is a mistake, said in one line.
    if (unreadable) {
      std::fprintf(stderr, "%s: cannot read the scenario (it must be a regular file of at most %zu bytes)\n",
                   clipForMessage(path, 200).c_str(), kMaxScenarioBytes);
      return 2;
    }
    // Each file lists its first bad lines and counts the rest; a script of many such files
    // is cut short the same way.
    for (size_t i = 0; i < errors.size(); ++i) {
      const ParseError& e = errors[i];
      if (i == kMaxErrorsListed && errors.size() > kMaxErrorsListed + 1) {
        size_t more = 0;
        for (size_t k = i; k < errors.size(); ++k) more += errors[k].lines;
        std::fprintf(stderr, "%s: %zu more errors in the files it includes (the first %zu are listed)\n",
                     clipForMessage(path, 500).c_str(), more, kMaxErrorsListed);
        break;
      }
      std::fprintf(stderr, "%s\n",
                   failureLine(e.file + ":" + std::to_string(e.line), e.from, clipMessage(e.message)).c_str());
    }
    return 2;
  }
  if (needsGL(cmds)) s.setWantGL(true);
  ScenarioRunner runner(s, path);
  int failed = runner.run(cmds);
  if (failed) {
    std::fprintf(stderr, "%s: %d failed\n", path.c_str(), failed);
    return 1;
  }
  return 0;
}

}  // namespace driver
