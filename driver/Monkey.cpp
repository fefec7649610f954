#include "driver/Monkey.h"
#include "engine/store/Store.h"

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <unistd.h>

#include "driver/Dump.h"
#include "driver/Session.h"
#include "driver/Trace.h"
#include "engine/Engine.h"
#include "game/app/Globals.h"
#include "game/kit/Setting_Panel.h"
#include "game/room/LevelScreen.h"
#include "game/scenes/Scene_Registry.h"
#include "host/desktop/DesktopHost.h"

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define PAWFOLIO_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define PAWFOLIO_SANITIZED 1
#endif
#endif
#ifdef PAWFOLIO_SANITIZED
#include <sanitizer/common_interface_defs.h>
#endif

namespace driver {

namespace {

constexpr size_t kRing = 20;
// Far more nodes than any scene has; a count past it is a runaway.
constexpr long kMaxLiveNodes = 200000;

// What a crash prints: kept ready as plain bytes, since a signal handler can only write().
char g_crashReport[8192];
size_t g_crashLen = 0;

void writeCrashReport() {
  if (g_crashLen) {
    ssize_t n = ::write(2, g_crashReport, g_crashLen);
    (void)n;
  }
}

extern "C" void onFatalSignal(int sig) {
  writeCrashReport();
  std::signal(sig, SIG_DFL);
  std::raise(sig);
}

void installCrashReport() {
  static bool done = false;
  if (done) return;
  done = true;
#ifdef PAWFOLIO_SANITIZED
  // The sanitizer reports the fault itself; we add the seed and the events after it.
  __sanitizer_set_death_callback(writeCrashReport);
#else
  std::signal(SIGSEGV, onFatalSignal);
  std::signal(SIGBUS, onFatalSignal);
  std::signal(SIGFPE, onFatalSignal);
#endif
  std::signal(SIGABRT, onFatalSignal);
}

// The wall clock a seed starts at: the run's --epoch (or the first second of 2026), moved
// by the seed so that different seeds draw differently from the clock too.
int64_t monkeyEpoch(long long epoch, uint64_t seed) {
  const int64_t base = epoch >= 0 ? epoch : 1767225600;
  return base + int64_t(seed % 100000000ull) * 61;
}

bool isRoom(const std::string& n) { return n == "LevelScreen"; }
bool isLoading(const std::string& n) { return n == "Loading_Screen"; }

int globalInt(const char* name, bool& ok) {
  std::string v;
  ok = game::readGlobal(name, v);
  return ok ? std::atoi(v.c_str()) : 0;
}

}  // namespace

Monkey::Monkey(Session& s, uint64_t seed) : s_(s), seed_(seed), rng_(seed) { ring_.resize(kRing); }

int Monkey::uniform(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }
float Monkey::real(float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng_); }

void Monkey::note(const std::string& what) {
  char t[32];
  std::snprintf(t, sizeof t, "t=%.3f ", eng::Director::instance().time());
  std::string line(1, '#');
  line.append(std::to_string(sent_)).append(1, ' ').append(t).append(what);
  ring_[ringNext_] = std::move(line);
  ringNext_ = (ringNext_ + 1) % kRing;
  std::string report = "\nmonkey: crashed with seed " + std::to_string(seed_) + "; replay with: pawfolio --headless --monkey " +
                       std::to_string(events_) + " --seed " + std::to_string(seed_) +
                       (from_ == "start" || from_.empty() ? std::string() : " --start-scene " + from_) +
                       "\nmonkey: last events:\n";
  for (const std::string& e : lastEvents()) report += "  " + e + "\n";
  g_crashLen = std::min(report.size(), sizeof g_crashReport);
  std::memcpy(g_crashReport, report.data(), g_crashLen);
}

std::vector<std::string> Monkey::lastEvents() const {
  std::vector<std::string> out;
  for (size_t i = 0; i < kRing; ++i) {
    const std::string& e = ring_[(ringNext_ + i) % kRing];
    if (!e.empty()) out.push_back(e);
  }
  return out;
}

std::string InputOffClock::update(bool inputOn, double now) {
  if (inputOn) {
    since_ = -1;
    return {};
  }
  if (since_ < 0 || now < since_) since_ = now;  // a restarted clock starts over
  if (now - since_ <= limit_) return {};
  char b[160];
  std::snprintf(b, sizeof b, "input has been off for more than %.0f s of game time (since t=%.3f)", limit_, since_);
  return b;
}

std::string Monkey::checkStack(const std::vector<std::string>& names) {
  int rooms = 0, loadings = 0, activities = 0;
  for (size_t i = 0; i < names.size(); ++i) {
    const std::string& n = names[i];
    if (isRoom(n)) {
      ++rooms;
    } else if (isLoading(n)) {
      ++loadings;
    } else if (i > 0 && game::stacksOver(n, names[i - 1])) {
      // A scene pushed over its own scene (the washbasin over the bath) does not count.
    } else {
      ++activities;
    }
  }
  std::string all;
  for (auto& n : names) all += " " + n;
  if (rooms > 1 || loadings > 1 || activities > 1)
    return "the scene stack grew past the room, the loading screen and one activity:" + all;
  return {};
}

std::string Monkey::checkGlobals() {
  // The ranges come with the globals' own list.
  for (const game::GlobalRange& r : game::globalRanges()) {
    bool ok = false;
    int v = globalInt(r.name, ok);
    if (!ok) return std::string("the shared global ") + r.name + " is missing";
    if (v < r.lowest || v > r.highest)
      return std::string(r.name) + " = " + std::to_string(v) + ", outside " + std::to_string(r.lowest) + ".." +
             std::to_string(r.highest);
  }
  return {};
}

std::string Monkey::checkSettingsFile(const std::string& path) {
  if (path.empty()) return {};
  std::string text;
  // Not written yet, a directory that is not writable, or something else in its place (a
  // folder): the game reads all of these as no settings, so they are allowed.
  if (!eng::readRegularFile(path, text, size_t(1) << 20)) return {};
  std::map<std::string, bool> values;
  if (!eng::Settings::parse(text, values)) return "the settings file " + path + " does not parse";
  return {};
}

namespace {

// The overlays of a scene: children of its layers, a few levels down at most.
void findOverlays(eng::Node* n, int depth, std::vector<Setting_Panel*>& out) {
  for (const auto& c : n->children()) {
    if (std::strcmp(c->className(), "Setting_Panel") == 0) {
      out.push_back(static_cast<Setting_Panel*>(c.get()));
    } else if (depth > 0) {
      findOverlays(c.get(), depth - 1, out);
    }
  }
}

}  // namespace

std::string Monkey::checkBoards(eng::Node* runningScene) {
  if (!runningScene) return {};
  std::vector<Setting_Panel*> overlays;
  findOverlays(runningScene, 2, overlays);
  for (Setting_Panel* p : overlays) {
    if (p->isLeaving() || PopupOpen) continue;
    if (p->Setting_Open) return "the settings board is open but PopupOpen is false";
    if (p->Exit_Open) return "the exit board is open but PopupOpen is false";
  }
  return {};
}

std::string Monkey::checkTouchesEnded() {
  const size_t n = eng::Director::instance().events().claimedTouchCount();
  if (n == 0) return {};
  return std::to_string(n) + " touch(es) still held by a listener with every finger up";
}

namespace {

LevelScreen* roomIn(const eng::Node* roomScene) {
  if (!roomScene) return nullptr;
  for (const auto& c : roomScene->children())
    if (std::strcmp(c->className(), "LevelScreen") == 0) return static_cast<LevelScreen*>(c.get());
  return nullptr;
}

bool catOnScreen(const LevelScreen* room) {
  const eng::Size ds = eng::Director::instance().designSize();
  return room && room->catOnScreen().intersects(eng::Rect(0, 0, ds.width, ds.height));
}

}  // namespace

std::string Monkey::checkRoom(eng::Node* roomScene, bool returned) {
  LevelScreen* room = roomIn(roomScene);
  if (!room) return {};
  const std::string after = returned ? " after the room came back" : "";
  if (room->carry().carried()) return "the cat is carried with no finger down" + after;
  if (!room->catInContent()) return "the cat is not in the room's content" + after;
  if (returned && !catOnScreen(room)) return "the cat is off the screen after the room came back";
  if (room->viewDragging()) return "the room's scroll view drags with no finger down" + after;
  const std::string toy = room->toyAway();
  if (!toy.empty()) return toy + " is neither at home nor in a hand" + after;
  return {};
}

void Monkey::watchRoom() {
  eng::Director& d = eng::Director::instance();
  const std::vector<eng::Scene*> stack = d.sceneStack();
  const eng::Node* covered = nullptr;
  for (size_t i = 0; i + 1 < stack.size(); ++i)
    if (isRoom(stack[i]->sceneName())) covered = stack[i];
  eng::Scene* top = d.runningScene();
  if (coveredRoom_ && top == coveredRoom_) {
    // Back on top: the return counts once its transition (if any) is over.
    if (!d.transition().active) {
      roomReturned_ = catWasShown_;
      coveredRoom_ = nullptr;
    }
    return;
  }
  // The room comes back as it was covered: a cat on the screen then is on it again. (A room
  // a test's start put under an activity before it ever panned into view shows no cat yet.)
  if (covered && covered != coveredRoom_) catWasShown_ = catOnScreen(roomIn(covered));
  coveredRoom_ = covered;
}

bool Monkey::checkAfterEvent() {
  eng::Director& d = eng::Director::instance();
  if (d.ended()) return true;
  std::string err = checkTouchesEnded();
  eng::Scene* top = d.runningScene();
  if (err.empty() && top && isRoom(top->sceneName()) && !d.transition().active) {
    err = checkRoom(top, roomReturned_);
    roomReturned_ = false;
  }
  if (err.empty()) return true;
  failure_ = err;
  return false;
}

bool Monkey::checkFrame() {
  eng::Director& d = eng::Director::instance();
  if (d.ended()) return true;  // run() starts the application again
  std::string off = inputOff_.update(d.events().enabled(), d.time());
  if (!off.empty()) {
    failure_ = off + " in " + (d.runningScene() ? d.runningScene()->sceneName() : std::string("(no scene)"));
    return false;
  }
  std::vector<std::string> names;
  for (eng::Scene* sc : d.sceneStack()) names.push_back(sc->sceneName());
  std::string err = checkStack(names);
  if (err.empty()) err = checkGlobals();
  if (err.empty()) {
    err = checkBoards(d.runningScene());
    if (!err.empty()) err += " in " + d.runningScene()->sceneName();
  }
  if (err.empty()) {
    long live = eng::Node::liveCount();
    if (live < 0 || live > kMaxLiveNodes) err = "the live-node count is " + std::to_string(live);
  }
  if (!err.empty()) {
    failure_ = err;
    return false;
  }
  return true;
}

bool Monkey::tick(int frames) {
  for (int i = 0; i < frames; ++i) {
    s_.frame();
    watchRoom();
    if (!checkFrame()) return false;
    if (eng::Director::instance().ended()) return true;
  }
  return true;
}

bool Monkey::tickUneven(float dt) {
  s_.unevenFrame(dt);
  watchRoom();
  return checkFrame();
}

eng::Vec2 Monkey::randomPoint() {
  eng::Size ds = eng::Director::instance().designSize();
  return {real(0, ds.width), real(0, ds.height)};
}

bool Monkey::randomImagePoint(eng::Vec2& out, const std::vector<std::string>* only) {
  eng::Scene* scene = eng::Director::instance().runningScene();
  if (!scene) return false;
  std::vector<eng::Node*> all, shown, picked;
  drawingOrder(scene, all);
  eng::Rect screen(0, 0, 1136, 640);
  for (eng::Node* n : all) {
    if (n->imageFile().empty() || !n->isVisibleInTree()) continue;
    eng::Rect b = worldBox(n);
    eng::Vec2 c(b.midX(), b.midY());
    if (!screen.contains(c)) continue;
    shown.push_back(n);
    if (only && std::find(only->begin(), only->end(), n->imageFile()) != only->end()) picked.push_back(n);
  }
  if (!picked.empty()) shown.swap(picked);
  if (shown.empty()) return false;
  eng::Node* n = shown[size_t(uniform(0, int(shown.size()) - 1))];
  eng::Rect b = worldBox(n);
  // Somewhere on the picture, not always its exact centre.
  out = {b.midX() + real(-0.3f, 0.3f) * b.size.width, b.midY() + real(-0.3f, 0.3f) * b.size.height};
  return true;
}

void Monkey::down(int id, eng::Vec2 p) { eng::Director::instance().events().touchDown(id, p); }
void Monkey::move(int id, eng::Vec2 p) { eng::Director::instance().events().touchMove(id, p); }
void Monkey::up(int id, eng::Vec2 p) { eng::Director::instance().events().touchUp(id, p); }

bool Monkey::sendOne() {
  host::DesktopHost& host = host::DesktopHost::instance();
  auto pt = [](eng::Vec2 p) {
    char b[48];
    std::snprintf(b, sizeof b, "%.0f,%.0f", p.x, p.y);
    return std::string(b);
  };
  auto target = [&](int imagePercent) {
    eng::Vec2 p;
    if (uniform(1, 100) <= imagePercent && randomImagePoint(p)) return p;
    return randomPoint();
  };
  int roll = uniform(1, 1000);
  ++sent_;
  if (roll <= 260) {  // a tap, most often on something that is drawn
    eng::Vec2 p = target(70);
    note("tap " + pt(p));
    down(0, p);
    if (!tick(uniform(1, 6))) return false;
    up(0, p);
    return tick(uniform(1, 4));
  }
  if (roll <= 290) {  // two fingers pressing two things in the same frame, and lifting together
    eng::Vec2 a = target(85), b = target(85);
    const int held = uniform(0, 8);
    note("two at once " + pt(a) + " and " + pt(b) + " for " + std::to_string(held) + " frames");
    down(0, a);
    down(1, b);
    if (!tick(held)) return false;
    if (uniform(0, 1)) {
      up(0, a);
      up(1, b);
    } else {
      up(1, b);
      up(0, a);
    }
    return tick(1);
  }
  if (roll <= 315) {  // one finger stays on something while another's tap leads elsewhere
    eng::Vec2 a = target(90), b = target(90);
    const int held = uniform(30, 240);
    note("hold " + pt(a) + " while tapping " + pt(b) + ", lifted " + std::to_string(held) + " frames on");
    down(0, a);
    if (!tick(uniform(1, 3))) return false;
    move(0, a + eng::Vec2(real(-30, 30), real(-30, 30)));
    down(1, b);
    if (!tick(uniform(0, 3))) return false;
    up(1, b);
    for (int i = 0; i < held; ++i) {
      if (uniform(1, 10) == 1) {
        a = a + eng::Vec2(real(-15, 15), real(-15, 15));
        move(0, a);
      }
      if (!tick(1)) return false;
    }
    up(0, a);  // wherever the game is by now
    return tick(1);
  }
  if (roll <= 330) {  // quick taps, down and up in one frame, on what opens a board
    static const std::vector<std::string> kOpeners = {
        "BT_Level.png", "BT_SETTING.png", "BT_CLOSE.png", "BT_RESUME.png", "BT_HOME_STN.png", "BT_NO.png",
        "BT_YES.png", "BT_MORE.png", "LS_Sofa_Cut_1.png", "LS_Game_Machine.png", "BT_Previous.png", "BT_Done.png"};
    eng::Vec2 p;
    if (!randomImagePoint(p, &kOpeners)) p = randomPoint();
    const int taps = uniform(1, 3);
    note("quick taps x" + std::to_string(taps) + " " + pt(p));
    for (int i = 0; i < taps; ++i) {
      down(0, p);
      up(0, p);
      if (!tick(uniform(0, 2))) return false;
    }
    return tick(1);
  }
  if (roll <= 410) {  // a long press
    eng::Vec2 p = target(60);
    note("long-press " + pt(p));
    down(0, p);
    if (!tick(uniform(30, 150))) return false;
    up(0, p);
    return tick(1);
  }
  if (roll <= 530) {  // a fast scribble
    eng::Vec2 p = target(50);
    note("scribble from " + pt(p));
    down(0, p);
    int n = uniform(8, 40);
    for (int i = 0; i < n; ++i) {
      p = p + eng::Vec2(real(-80, 80), real(-80, 80));
      move(0, p);
      if (!tick(1)) return false;
    }
    up(0, p);
    return tick(1);
  }
  if (roll <= 680) {  // a drag from something to somewhere
    eng::Vec2 a = target(70), b = target(40);
    int n = uniform(6, 90);
    note("drag " + pt(a) + " -> " + pt(b) + " in " + std::to_string(n) + " frames");
    down(0, a);
    if (!tick(1)) return false;
    for (int i = 1; i <= n; ++i) {
      move(0, a + (b - a) * (float(i) / float(n)));
      if (!tick(1)) return false;
    }
    up(0, b);
    return tick(1);
  }
  if (roll <= 750) {  // two fingers at once
    eng::Vec2 a = target(50), b = target(50);
    note("two fingers " + pt(a) + " and " + pt(b));
    down(0, a);
    down(1, b);
    int n = uniform(3, 30);
    for (int i = 0; i < n; ++i) {
      a = a + eng::Vec2(real(-20, 20), real(-20, 20));
      b = b + eng::Vec2(real(-20, 20), real(-20, 20));
      move(0, a);
      move(1, b);
      if (!tick(1)) return false;
    }
    if (uniform(0, 1)) {
      up(1, b);
      up(0, a);
    } else {
      up(0, a);
      up(1, b);
    }
    return tick(1);
  }
  if (roll <= 780) {
    note("key back");
    eng::Director::instance().events().keyDown(eng::kKeyBack);
    eng::Director::instance().events().keyUp(eng::kKeyBack);
    return tick(uniform(1, 10));
  }
  if (roll <= 795) {
    int away = uniform(1, 180);
    note("background for " + std::to_string(away) + " frames");
    s_.enterBackground();
    if (!tick(away)) return false;
    s_.enterForeground();
    return tick(1);
  }
  if (roll <= 815) {
    bool on = uniform(0, 1);
    note(std::string("host online ") + (on ? "1" : "0"));
    host.setOnline(on);
    return true;
  }
  if (roll <= 825) {
    bool on = uniform(0, 1);
    note(std::string("host icon-loaded ") + (on ? "1" : "0"));
    host.setIconLoaded(on);
    return true;
  }
  if (roll <= 832) {
    static const char* kHeights[] = {"0", "50", "120", "", "garbage", "-5", "99999999999"};
    const char* h = kHeights[uniform(0, 6)];
    note(std::string("host banner-height '") + h + "'");
    host.setBannerHeight(h);
    return true;
  }
  if (roll <= 850) {
    // Not joined: the reward lands whenever the other thread gets to it.
    note("host reward (from another thread)");
    host.deliverRewardFromThread();
    if (settleRewards_) host.joinRewardThread();
    return tick(uniform(0, 3));
  }
  if (roll <= 880) {
    note("uneven frames");
    int n = uniform(1, 20);
    for (int i = 0; i < n; ++i)
      if (!tickUneven(real(0.001f, 0.2f))) return false;
    return true;
  }
  if (roll <= 900) {
    int n = uniform(120, 480);
    note("long wait " + std::to_string(n) + " frames");
    return tick(n);
  }
  int n = uniform(1, 60);
  note("wait " + std::to_string(n) + " frames");
  return tick(n);
}

bool Monkey::run(const std::string& startScene, long events, std::string& failure) {
  installCrashReport();
  from_ = startScene;
  events_ = events;
  s_.resetWorld();
  eng::setRandomSeed(seed_);
  // Every draw seeded from the wall clock replays from the seed as well.
  eng::pinWallClock(monkeyEpoch(s_.options().epoch, seed_));
  baselineNodes_ = eng::Node::liveCount();
  const bool fromStart = startScene.empty() || startScene == "start";
  auto launch = [&]() {
    inputOff_.reset();
    if (fromStart) {
      note("start");
      return s_.start();
    }
    note("start-scene " + startScene);
    return s_.startScene(startScene, failure);
  };
  if (!launch()) {
    if (failure.empty()) failure = "the application did not start";
    return false;
  }
  std::string err = checkSettingsFile(eng::Settings::instance().path());
  while (err.empty() && sent_ < events) {
    if (!sendOne() || !checkAfterEvent()) {
      err = failure_;
      break;
    }
    if (drawFrames_) s_.draw();
    err = checkSettingsFile(eng::Settings::instance().path());
    if (!err.empty()) break;
    if (dumpEvery_ > 0 && sent_ % dumpEvery_ == 0) dumps_.push_back(dumpStack());
    if (eng::Director::instance().ended()) {
      // The child left the game (Yes on the exit board); open it again, as a child would.
      note("the application ended; starting it again");
      host::DesktopHost::instance().joinRewardThread();
      const int64_t now = eng::wallClockSeconds();
      s_.resetWorld();
      eng::setRandomSeed(seed_ + uint64_t(sent_));
      eng::pinWallClock(now);  // the child opens the game again a moment later
      if (!launch()) {
        err = "the application did not start again";
        break;
      }
    }
  }
  host::DesktopHost::instance().joinRewardThread();
  if (err.empty()) {
    // Every scene dropped: every node they made must be gone.
    eng::Director::instance().reset();
    long live = eng::Node::liveCount();
    if (live != baselineNodes_)
      err = std::to_string(live - baselineNodes_) +
            " nodes are still alive after every scene was dropped (kept by a global, or a reference cycle)";
  }
  if (!err.empty()) {
    failure = err;
    return false;
  }
  return true;
}

int runMonkeyCommand(Session& s, const MonkeyPlan& plan) {
  std::vector<std::string> starts;
  if (plan.allScenes) {
    starts.push_back("start");
    for (const std::string& n : Session::sceneNames()) starts.push_back(n);
  } else {
    starts.push_back(plan.startScene.empty() ? "start" : plan.startScene);
  }
  // Only the last events matter for a report; a million of them need not stay in memory.
  Trace::instance().setLimit(200);
  int failures = 0;
  if (plan.pictures) {
    s.setWantGL(true);
    s.setRealAudio(true);
  }
  for (const std::string& from : starts) {
    std::fprintf(stderr, "monkey: %ld events from %s, seed %llu\n", plan.events, from.c_str(),
                 static_cast<unsigned long long>(plan.seed));
    Monkey m(s, plan.seed);
    // A traced run is for replaying: each reward lands before the next frame, so the same
    // seed writes the same trace. Untraced runs keep the race with the host's thread.
    m.setSettleRewards(!s.options().tracePath.empty());
    m.setDrawFrames(plan.pictures);
    std::string failure;
    if (m.run(from, plan.events, failure)) continue;
    ++failures;
    std::fprintf(stderr, "monkey: FAILED from %s after %ld events: %s\n", from.c_str(), m.eventsSent(),
                 failure.c_str());
    std::fprintf(stderr, "monkey: replay with: pawfolio --headless --monkey %ld --seed %llu%s%s%s\n", plan.events,
                 static_cast<unsigned long long>(plan.seed), plan.pictures ? " --pictures" : "",
                 from == "start" ? "" : " --start-scene ", from == "start" ? "" : from.c_str());
    std::fprintf(stderr, "monkey: last events:\n");
    for (const std::string& e : m.lastEvents()) std::fprintf(stderr, "  %s\n", e.c_str());
    std::fprintf(stderr, "monkey: last trace lines:\n");
    for (const std::string& l : Trace::instance().tail(10)) std::fprintf(stderr, "  %s\n", l.c_str());
  }
  return failures ? 1 : 0;
}

}  // namespace driver
