#include "driver/Scenario.h"
#include "engine/store/Store.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>

#include "driver/Dump.h"
#include "driver/Session.h"
#include "driver/Trace.h"
#include "engine/Engine.h"
#include "game/app/Globals.h"
#include "host/desktop/DesktopHost.h"

namespace driver {

namespace {

// A wait or drag longer than this is a typo, and would keep a test busy for hours.
constexpr double kMaxSeconds = 3600;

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

bool toNumber(const std::string& s, double& out) {
  if (s.empty()) return false;
  char* end = nullptr;
  out = std::strtod(s.c_str(), &end);
  return end && *end == '\0' && std::isfinite(out);
}

bool toCount(const std::string& s, int& out) {
  if (s.empty() || s.size() > 9) return false;
  for (char c : s)
    if (c < '0' || c > '9') return false;
  out = std::atoi(s.c_str());
  return out >= 1;
}

std::string trim(const std::string& s) {
  size_t a = s.find_first_not_of(" \t\r\n");
  if (a == std::string::npos) return {};
  size_t b = s.find_last_not_of(" \t\r\n");
  return s.substr(a, b - a + 1);
}

std::string joinWords(const std::vector<std::string>& w) {
  std::string out;
  for (auto& s : w) out += (out.empty() ? "" : " ") + s;
  return out;
}

std::string num(double v) {
  char b[32];
  std::snprintf(b, sizeof b, "%g", v);
  return b;
}

std::string stackNames() {
  std::string out;
  for (eng::Scene* s : eng::Director::instance().sceneStack()) out += (out.empty() ? "" : " ") + s->sceneName();
  return out.empty() ? "(empty)" : out;
}

struct Shape {
  const char* verb;
  Op op;
};

}  // namespace

bool Command::isExpectation() const {
  switch (op) {
    case Op::ExpectScene: case Op::ExpectStack: case Op::ExpectGlobal: case Op::ExpectSetting:
    case Op::ExpectSound: case Op::ExpectNoSound: case Op::ExpectMusicVolume: case Op::ExpectEffectsVolume:
    case Op::ExpectHost: case Op::ExpectLog: case Op::ExpectEnded: case Op::ExpectNode:
      return true;
    default:
      return false;
  }
}

bool parseLine(const std::string& rawLine, int lineNo, Command& c, bool& empty, std::string& error) {
  c = Command{};
  c.line = lineNo;
  empty = false;
  std::string line = rawLine;
  if (!line.empty() && line.back() == '\r') line.pop_back();
  if (line.find('\0') != std::string::npos) {
    error = "a NUL byte in the line";
    return false;
  }
  std::vector<std::string> w = splitWords(line);
  if (w.empty()) {
    empty = true;
    return true;
  }
  const std::string& verb = w[0];
  const size_t nargs = w.size() - 1;
  auto want = [&](size_t n) {
    if (nargs == n) return true;
    error = verb + " takes " + std::to_string(n) + " argument" + (n == 1 ? "" : "s") + ", not " +
            std::to_string(nargs);
    return false;
  };
  auto point = [&](size_t i, eng::Vec2& p) {
    double x, y;
    if (!toNumber(w[i], x) || !toNumber(w[i + 1], y)) {
      error = verb + ": not a point: " + w[i] + " " + w[i + 1];
      return false;
    }
    p = eng::Vec2(float(x), float(y));
    return true;
  };
  auto seconds = [&](const std::string& s) {
    if (!toNumber(s, c.value) || c.value < 0 || c.value > kMaxSeconds) {
      error = verb + ": not a time in seconds (0.." + num(kMaxSeconds) + "): " + s;
      return false;
    }
    return true;
  };
  auto bit = [&](const std::string& s) {
    if (s != "0" && s != "1") {
      error = verb + ": expected 0 or 1, not " + s;
      return false;
    }
    c.flag = s == "1";
    return true;
  };

  if (verb == "window") {
    c.op = Op::Window;
    if (!want(1)) return false;
    if (!parseSize(w[1], c.size)) {
      error = "window: not a size WxH: " + w[1];
      return false;
    }
    return true;
  }
  if (verb == "start") {
    c.op = Op::Start;
    return want(0);
  }
  if (verb == "start-scene") {
    c.op = Op::StartScene;
    if (!want(1)) return false;
    c.text = w[1];
    return true;
  }
  if (verb == "wait") {
    c.op = Op::Wait;
    return want(1) && seconds(w[1]);
  }
  static const Shape kTouches[] = {{"tap", Op::Tap}, {"down", Op::Down}, {"move", Op::Move}, {"up", Op::Up}};
  for (const Shape& s : kTouches) {
    if (verb != s.verb) continue;
    c.op = s.op;
    return want(2) && point(1, c.p);
  }
  if (verb == "tap-image" || verb == "down-image") {
    c.op = verb == "tap-image" ? Op::TapImage : Op::DownImage;
    if (nargs < 1 || nargs > 2) {
      error = verb + " takes FILE [N]";
      return false;
    }
    c.text = w[1];
    if (nargs == 2 && !toCount(w[2], c.n)) {
      error = verb + ": N counts from 1, not " + w[2];
      return false;
    }
    return true;
  }
  if (verb == "drag") {
    c.op = Op::Drag;
    return want(5) && point(1, c.p) && point(3, c.p2) && seconds(w[5]);
  }
  if (verb == "key") {
    c.op = Op::KeyBack;
    if (!want(1)) return false;
    if (w[1] != "back") {
      error = "key: the only key is back, not " + w[1];
      return false;
    }
    return true;
  }
  if (verb == "host") {
    if (nargs < 1) {
      error = "host needs what to set: online, icon-loaded, banner-height or reward";
      return false;
    }
    const std::string& what = w[1];
    if (what == "online" || what == "icon-loaded") {
      c.op = what == "online" ? Op::HostOnline : Op::HostIconLoaded;
      if (nargs != 2) {
        error = "host " + what + " takes 0 or 1";
        return false;
      }
      return bit(w[2]);
    }
    if (what == "banner-height") {
      c.op = Op::HostBannerHeight;
      if (nargs != 2) {
        error = "host banner-height takes one value";
        return false;
      }
      c.text = w[2];  // any text: the host's answer is a string, garbage included
      return true;
    }
    if (what == "reward") {
      c.op = Op::HostReward;
      if (nargs != 1) {
        error = "host reward takes no argument";
        return false;
      }
      return true;
    }
    error = "host: unknown answer " + what;
    return false;
  }
  if (verb == "setting") {
    // What an earlier run left in the settings file (before start).
    c.op = Op::Setting;
    if (!want(2)) return false;
    c.text = w[1];
    if (w[2] != "true" && w[2] != "false") {
      error = "setting: the value is true or false, not " + w[2];
      return false;
    }
    c.flag = w[2] == "true";
    return true;
  }
  if (verb == "global") {
    // A shared global as an earlier scene of the run would have left it (number or boolean).
    c.op = Op::SetGlobal;
    if (!want(2)) return false;
    c.text = w[1];
    c.words = {w[2]};
    return true;
  }
  if (verb == "mark") {
    c.op = Op::Mark;
    return want(0);
  }
  if (verb == "dump" || verb == "screenshot") {
    c.op = verb == "dump" ? Op::Dump : Op::Screenshot;
    if (!want(1)) return false;
    c.text = w[1];
    return true;
  }
  if (verb == "expect") {
    if (nargs < 1) {
      error = "expect what?";
      return false;
    }
    const std::string& what = w[1];
    const size_t rest = nargs - 1;
    auto wantRest = [&](size_t n) {
      if (rest == n) return true;
      error = "expect " + what + " takes " + std::to_string(n) + " argument" + (n == 1 ? "" : "s") + ", not " +
              std::to_string(rest);
      return false;
    };
    if (what == "scene") {
      c.op = Op::ExpectScene;
      if (!wantRest(1)) return false;
      c.text = w[2];
      return true;
    }
    if (what == "stack") {
      c.op = Op::ExpectStack;
      c.words.assign(w.begin() + 2, w.end());
      return true;
    }
    if (what == "global") {
      c.op = Op::ExpectGlobal;
      if (!wantRest(2)) return false;
      c.text = w[2];
      c.words = {w[3]};
      return true;
    }
    if (what == "setting") {
      c.op = Op::ExpectSetting;
      if (!wantRest(2)) return false;
      c.text = w[2];
      if (w[3] != "true" && w[3] != "false") {
        error = "expect setting: the value is true or false, not " + w[3];
        return false;
      }
      c.flag = w[3] == "true";
      return true;
    }
    if (what == "sound" || what == "no-sound") {
      c.op = what == "sound" ? Op::ExpectSound : Op::ExpectNoSound;
      // Sound files may have a space in their name ("Mouth Spray.mp3"): the file is the rest.
      if (rest < 1) return wantRest(1);
      c.text = joinWords(std::vector<std::string>(w.begin() + 2, w.end()));
      return true;
    }
    if (what == "music-volume" || what == "effects-volume") {
      c.op = what == "music-volume" ? Op::ExpectMusicVolume : Op::ExpectEffectsVolume;
      if (!wantRest(1)) return false;
      if (!toNumber(w[2], c.value)) {
        error = "expect " + what + ": not a number: " + w[2];
        return false;
      }
      return true;
    }
    if (what == "host") {
      c.op = Op::ExpectHost;
      if (rest < 1) {
        error = "expect host needs the method's name";
        return false;
      }
      c.text = w[2];
      c.words.assign(w.begin() + 3, w.end());
      return true;
    }
    if (what == "log") {
      c.op = Op::ExpectLog;
      // The text is the rest of the line as written, '#' and spacing included.
      size_t at = line.find("log");
      c.text = trim(line.substr(at + 3));
      if (c.text.empty()) {
        error = "expect log needs the text";
        return false;
      }
      return true;
    }
    if (what == "ended") {
      c.op = Op::ExpectEnded;
      return wantRest(0);
    }
    if (what == "node") {
      c.op = Op::ExpectNode;
      if (rest < 2) {
        error = "expect node FILE [N] visible|hidden|opacity V|at X Y|world X Y|scale S";
        return false;
      }
      c.text = w[2];
      size_t i = 3;
      int n = 0;
      if (toCount(w[i], n)) {
        c.n = n;
        ++i;
      }
      if (i >= w.size()) {
        error = "expect node: what about the node? visible, hidden, opacity V, at X Y, world X Y or scale S";
        return false;
      }
      const std::string& check = w[i];
      size_t left = w.size() - i - 1;
      auto wantLeft = [&](size_t k) {
        if (left == k) return true;
        error = "expect node ... " + check + " takes " + std::to_string(k) + " value" + (k == 1 ? "" : "s");
        return false;
      };
      if (check == "visible" || check == "hidden") {
        c.check = check == "visible" ? NodeCheck::Visible : NodeCheck::Hidden;
        return wantLeft(0);
      }
      if (check == "opacity" || check == "scale") {
        c.check = check == "opacity" ? NodeCheck::Opacity : NodeCheck::Scale;
        if (!wantLeft(1)) return false;
        if (!toNumber(w[i + 1], c.value)) {
          error = "expect node ... " + check + ": not a number: " + w[i + 1];
          return false;
        }
        return true;
      }
      if (check == "at") {
        c.check = NodeCheck::At;
        return wantLeft(2) && point(i + 1, c.p);
      }
      if (check == "world") {
        // The centre of the node's box on the screen, in design points.
        c.check = NodeCheck::World;
        return wantLeft(2) && point(i + 1, c.p);
      }
      error = "expect node: unknown check " + check;
      return false;
    }
    error = "expect: unknown expectation " + what;
    return false;
  }
  error = "unknown command " + verb;
  return false;
}

bool parseScenario(const std::string& text, std::vector<Command>& out, std::vector<ParseError>& errors) {
  out.clear();
  errors.clear();
  size_t pos = 0;
  int lineNo = 0;
  while (pos <= text.size()) {
    size_t nl = text.find('\n', pos);
    std::string line = text.substr(pos, nl == std::string::npos ? std::string::npos : nl - pos);
    ++lineNo;
    Command c;
    bool empty = false;
    std::string err;
    if (!parseLine(line, lineNo, c, empty, err))
      errors.push_back({lineNo, err});
    else if (!empty)
      out.push_back(std::move(c));
    if (nl == std::string::npos) break;
    pos = nl + 1;
  }
  return errors.empty();
}

bool needsGL(const std::vector<Command>& cmds) {
  for (const Command& c : cmds)
    if (c.op == Op::Screenshot) return true;
  return false;
}

// ---------------------------------------------------------------- runner

void ScenarioRunner::touchAt(int phase, eng::Vec2 p) {
  eng::EventDispatcher& ev = eng::Director::instance().events();
  if (phase == 0 || phase == 3) ev.touchDown(0, p);
  if (phase == 1) ev.touchMove(0, p);
  if (phase == 2 || phase == 3) ev.touchUp(0, p);
  // Like a real loop: the events of a frame, then the frame (a tap is down and up in one).
  s_.frame();
}

bool ScenarioRunner::imagePoint(const Command& c, eng::Vec2& out, std::string& failure) {
  eng::Scene* scene = eng::Director::instance().runningScene();
  if (!scene) {
    failure = "no running scene to find " + c.text + " in";
    return false;
  }
  std::vector<eng::Node*> found = nodesShowing(scene, c.text, true);
  if (int(found.size()) < c.n) {
    failure = "no visible node " + std::to_string(c.n) + " shows " + c.text + " in " + scene->sceneName() +
              " (visible: " + std::to_string(found.size()) + ")";
    return false;
  }
  eng::Rect box = worldBox(found[size_t(c.n - 1)]);
  out = eng::Vec2(box.midX(), box.midY());
  return true;
}

bool ScenarioRunner::execute(const Command& c, std::string& failure) {
  eng::Director& d = eng::Director::instance();
  host::DesktopHost& host = host::DesktopHost::instance();
  switch (c.op) {
    case Op::Window:
      if (s_.started()) {
        failure = "window must come before start";
        return false;
      }
      s_.setWindow(c.size);
      return true;
    case Op::Start:
      if (s_.started()) {
        failure = "the application has already started";
        return false;
      }
      if (!s_.start()) {
        failure = "the application's start-up reported failure";
        return false;
      }
      return true;
    case Op::StartScene:
      return s_.startScene(c.text, failure);
    case Op::Wait:
      s_.wait(c.value);
      return true;
    case Op::Tap: touchAt(3, c.p); return true;
    case Op::Down: touchAt(0, c.p); return true;
    case Op::Move: touchAt(1, c.p); return true;
    case Op::Up: touchAt(2, c.p); return true;
    case Op::TapImage:
    case Op::DownImage: {
      eng::Vec2 p;
      if (!imagePoint(c, p, failure)) return false;
      touchAt(c.op == Op::TapImage ? 3 : 0, p);
      return true;
    }
    case Op::Drag: {
      touchAt(0, c.p);
      int n = std::max(1, int(std::ceil(c.value * 60.0 - 1e-6)));
      for (int i = 1; i <= n; ++i) {
        float f = float(i) / float(n);
        touchAt(1, c.p + (c.p2 - c.p) * f);
      }
      touchAt(2, c.p2);
      return true;
    }
    case Op::KeyBack:
      d.events().keyDown(eng::kKeyBack);
      d.events().keyUp(eng::kKeyBack);
      s_.frame();
      return true;
    case Op::HostOnline: host.setOnline(c.flag); return true;
    case Op::HostIconLoaded: host.setIconLoaded(c.flag); return true;
    case Op::HostBannerHeight: host.setBannerHeight(c.text); return true;
    case Op::HostReward:
      // From the host's own thread, as the ad SDK does; joined so the script stays deterministic.
      host.deliverRewardFromThread();
      host.joinRewardThread();
      return true;
    case Op::Mark: Trace::instance().mark(); return true;
    case Op::SetGlobal:
      if (!game::writeGlobal(c.text.c_str(), c.words[0])) {
        std::string have;
        failure = game::readGlobal(c.text.c_str(), have) ? "global " + c.text + " cannot be set to " + c.words[0]
                                                         : "no shared global is named " + c.text;
        return false;
      }
      return true;
    case Op::Setting:
      if (s_.started()) {
        failure = "setting presets what an earlier run left, so it comes before start";
        return false;
      }
      eng::Settings::instance().setBool(c.text, c.flag);
      if (!eng::Settings::instance().flush()) {
        failure = "cannot write the settings file in " + s_.dataDir();
        return false;
      }
      return true;
    case Op::Dump:
      if (!writeDump(c.text)) {
        failure = "cannot write the node dump to " + c.text;
        return false;
      }
      return true;
    case Op::Screenshot:
      if (!s_.started()) {
        failure = "screenshot before start";
        return false;
      }
      if (!s_.screenshot(c.text)) {
        failure = "no picture for " + c.text + " (no GL context: is SDL's offscreen video driver available?)";
        return false;
      }
      return true;
    default:
      return expect(c, failure);
  }
}

bool ScenarioRunner::expect(const Command& c, std::string& failure) {
  eng::Director& d = eng::Director::instance();
  auto since = [] { return Trace::instance().sinceMark(); };
  switch (c.op) {
    case Op::ExpectScene: {
      eng::Scene* s = d.runningScene();
      std::string name = s ? s->sceneName() : "(none)";
      if (name == c.text) return true;
      failure = "expected scene " + c.text + ", running scene is " + name + " (stack: " + stackNames() + ")";
      return false;
    }
    case Op::ExpectStack: {
      std::string want = joinWords(c.words), have;
      for (eng::Scene* s : d.sceneStack()) have += (have.empty() ? "" : " ") + s->sceneName();
      if (want == have) return true;
      failure = "expected stack " + (want.empty() ? "(empty)" : want) + ", stack is " + stackNames();
      return false;
    }
    case Op::ExpectGlobal: {
      std::string have;
      if (!game::readGlobal(c.text.c_str(), have)) {
        failure = "no shared global is named " + c.text;
        return false;
      }
      const std::string& want = c.words[0];
      double a, b;
      bool same = toNumber(have, a) && toNumber(want, b) ? std::fabs(a - b) <= 1e-3 : have == want;
      if (same) return true;
      failure = "expected " + c.text + " = " + want + ", it is " + have;
      return false;
    }
    case Op::ExpectSetting: {
      // What a restart would read: the file, not the values in memory.
      const std::string& path = eng::Settings::instance().path();
      // A directory or a device in its place reads as no file, never as a crash or a hang.
      std::string text;
      const bool readable = eng::readRegularFile(path, text, size_t(1) << 20);
      std::map<std::string, bool> file;
      bool parsed = !text.empty() && eng::Settings::parse(text, file);
      auto it = file.find(c.text);
      bool have = it != file.end() && it->second;
      if (parsed && have == c.flag) return true;
      const char* want = c.flag ? "true" : "false";
      if (!readable || text.empty()) {
        failure = "expected setting " + c.text + " " + want + ", but there is no settings file at " + path;
      } else if (!parsed) {
        failure = "expected setting " + c.text + " " + want + ", but the settings file " + path + " does not parse";
      } else {
        failure = "expected setting " + c.text + " " + want + ", the settings file has " +
                  (it == file.end() ? std::string("no such key") : std::string(it->second ? "true" : "false"));
        const auto& mem = eng::Settings::instance().values();
        auto m = mem.find(c.text);
        if (m != mem.end() && m->second == c.flag) failure += " (it is set in memory but was not flushed)";
      }
      return false;
    }
    case Op::ExpectSound:
    case Op::ExpectNoSound: {
      std::vector<std::string> played;
      bool found = false;
      for (const TraceRecord& r : since()) {
        std::string f;
        if (r.type != "sound" || !r.field("file", f)) continue;
        played.push_back(f);
        if (f == c.text) found = true;
      }
      if (c.op == Op::ExpectSound && !found) {
        failure = "expected sound " + c.text + " since the mark; played: " + (played.empty() ? "none" : joinWords(played));
        return false;
      }
      if (c.op == Op::ExpectNoSound && found) {
        failure = "expected no sound " + c.text + " since the mark, but it played";
        return false;
      }
      return true;
    }
    case Op::ExpectMusicVolume:
    case Op::ExpectEffectsVolume: {
      bool music = c.op == Op::ExpectMusicVolume;
      double have = music ? eng::Audio::instance().musicVolume() : eng::Audio::instance().effectsVolume();
      // Tight enough to tell a muted 0.001 from 0.
      if (std::fabs(have - c.value) <= 1e-5) return true;
      failure = std::string("expected ") + (music ? "music" : "effects") + " volume " + num(c.value) + ", it is " + num(have);
      return false;
    }
    case Op::ExpectHost: {
      std::vector<std::string> calls;
      for (const TraceRecord& r : since()) {
        std::string m, args;
        if (r.type != "host" || !r.field("method", m)) continue;
        r.field("args", args);
        calls.push_back(args.empty() ? m : m + "(" + args + ")");
        if (m != c.text) continue;
        std::vector<std::string> have = splitWords(args);
        bool match = have.size() >= c.words.size();
        for (size_t i = 0; match && i < c.words.size(); ++i) match = have[i] == c.words[i];
        if (match) return true;
      }
      failure = "expected host call " + c.text + (c.words.empty() ? "" : " " + joinWords(c.words)) +
                " since the mark; calls: " + (calls.empty() ? "none" : joinWords(calls));
      return false;
    }
    case Op::ExpectLog: {
      for (const TraceRecord& r : since()) {
        std::string t;
        if (r.type == "log" && r.field("text", t) && t.find(c.text) != std::string::npos) return true;
      }
      failure = "expected a log line with \"" + c.text + "\" since the mark";
      return false;
    }
    case Op::ExpectEnded:
      if (d.ended()) return true;
      failure = "expected the application to have ended; it runs " + stackNames();
      return false;
    case Op::ExpectNode: {
      eng::Scene* scene = d.runningScene();
      if (!scene) {
        failure = "no running scene to look for " + c.text + " in";
        return false;
      }
      std::vector<eng::Node*> found = nodesShowing(scene, c.text, false);
      if (int(found.size()) < c.n) {
        failure = "no node " + std::to_string(c.n) + " shows " + c.text + " in " + scene->sceneName() +
                  " (nodes showing it: " + std::to_string(found.size()) + ")";
        return false;
      }
      eng::Node* n = found[size_t(c.n - 1)];
      std::string what = c.text + (c.n > 1 ? " " + std::to_string(c.n) : "");
      switch (c.check) {
        case NodeCheck::Visible:
          if (n->isVisibleInTree()) return true;
          failure = what + " is hidden" + (n->visible() ? " (by a hidden parent)" : "") + ", expected visible";
          return false;
        case NodeCheck::Hidden:
          if (!n->isVisibleInTree()) return true;
          failure = what + " is visible, expected hidden";
          return false;
        case NodeCheck::Opacity:
          if (n->opacity() == int(std::lround(c.value))) return true;
          failure = what + " has opacity " + std::to_string(n->opacity()) + ", expected " + num(c.value);
          return false;
        case NodeCheck::At: {
          eng::Vec2 p = n->position();
          if (std::fabs(p.x - c.p.x) <= 0.5f && std::fabs(p.y - c.p.y) <= 0.5f) return true;
          failure = what + " is at " + num(p.x) + " " + num(p.y) + ", expected " + num(c.p.x) + " " + num(c.p.y);
          return false;
        }
        case NodeCheck::World: {
          eng::Rect b = worldBox(n);
          eng::Vec2 p(b.midX(), b.midY());
          if (std::fabs(p.x - c.p.x) <= 0.5f && std::fabs(p.y - c.p.y) <= 0.5f) return true;
          failure = what + " is seen at " + num(p.x) + " " + num(p.y) + ", expected " + num(c.p.x) + " " + num(c.p.y);
          return false;
        }
        case NodeCheck::Scale:
          if (std::fabs(n->scaleX() - c.value) <= 1e-3 && std::fabs(n->scaleY() - c.value) <= 1e-3) return true;
          failure = what + " has scale " + num(n->scaleX()) + " " + num(n->scaleY()) + ", expected " + num(c.value);
          return false;
      }
      return false;
    }
    default:
      failure = "not an expectation";
      return false;
  }
}

int ScenarioRunner::run(const std::vector<Command>& cmds) {
  int failed = 0;
  auto report = [&](int line, const std::string& msg) {
    std::fprintf(stderr, "%s:%d: %s\n", file_.c_str(), line, msg.c_str());
    ++failed;
  };
  for (size_t i = 0; i < cmds.size(); ++i) {
    std::string failure;
    if (!execute(cmds[i], failure)) report(cmds[i].line, failure);
    if (!eng::Director::instance().ended()) continue;
    // The application ended: nothing runs any more. `expect ended` lines hold; any other
    // expectation after this point could never be checked, so it fails rather than pass unseen.
    int endLine = cmds[i].line;
    for (size_t k = i + 1; k < cmds.size(); ++k) {
      if (cmds[k].op == Op::ExpectEnded) continue;
      if (cmds[k].isExpectation())
        report(cmds[k].line, "the application ended at line " + std::to_string(endLine) + ", before this expectation");
    }
    break;
  }
  return failed;
}

std::string clipForMessage(const std::string& text, size_t most) {
  if (text.size() <= most) return text;
  return text.substr(0, most) + "... (" + std::to_string(text.size() - most) + " more bytes)";
}

int runScenarioFile(const std::string& path, Session& s) {
  std::string text;
  // A script is a few kilobytes: a directory, a device or a huge file is a mistake, said in one line.
  if (!eng::readRegularFile(path, text, kMaxScenarioBytes)) {
    std::fprintf(stderr, "%s: cannot read the scenario (it must be a regular file of at most %zu bytes)\n",
                 clipForMessage(path, 200).c_str(), kMaxScenarioBytes);
    return 2;
  }
  std::vector<Command> cmds;
  std::vector<ParseError> errors;
  if (!parseScenario(text, cmds, errors)) {
    // A line can be megabytes of junk; its message names it, cut short.
    for (const ParseError& e : errors)
      std::fprintf(stderr, "%s:%d: %s\n", clipForMessage(path, 200).c_str(), e.line, clipForMessage(e.message, 200).c_str());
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
