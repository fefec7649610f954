#include "driver/Recorder.h"

#include <cmath>
#include <cstdlib>
#include <string>

#include "engine/scene/Director.h"
#include "engine/store/Store.h"
#include "engine/scene/Sprite.h"

namespace driver {

namespace {

// The largest finger a script can name.
constexpr int kMaxFinger = 15;
constexpr int kFramesPerSecond = 60;
// A script's wait is at most an hour.
constexpr int kMaxWaitFrames = 3600 * kFramesPerSecond;

// A number with at most two decimals, without trailing zeros ("568", "320.5", "-3.25").
std::string hundredths(double v) {
  char buf[48];
  std::snprintf(buf, sizeof buf, "%.2f", v);
  std::string s = buf;
  if (s.find('.') != std::string::npos) {
    while (s.back() == '0') s.pop_back();
    if (s.back() == '.') s.pop_back();
  }
  if (s == "-0") s = "0";
  return s;
}

// A word a script reads as one plain word: no blank, quote or comment sign in it.
bool plainWord(const std::string& s) {
  if (s.empty()) return false;
  for (char c : s)
    if (static_cast<unsigned char>(c) <= ' ' || c == '"' || c == '#' || c == 0x7f) return false;
  return true;
}

}  // namespace

Recorder::~Recorder() {
  if (file_) std::fclose(file_);
}

bool Recorder::open(const std::string& path) {
  if (file_) std::fclose(file_);
  file_ = std::fopen(path.c_str(), "w");
  return file_ != nullptr;
}

std::string Recorder::pointText(eng::Vec2 p, eng::Vec2& asRead) {
  std::string x = hundredths(p.x), y = hundredths(p.y);
  // As the scenario reader takes a point: a double, then a float.
  asRead = eng::Vec2(float(std::strtod(x.c_str(), nullptr)), float(std::strtod(y.c_str(), nullptr)));
  return x + " " + y;
}

std::string Recorder::waitText(int frames) {
  // A wait covers whole frames; n/60 cut (not rounded) to four decimals lies within the n-th
  // frame, so it covers exactly n ("wait 0.0166" is one frame, "wait 0.5" thirty).
  long long tenThousandths = (long long)frames * 10000 / kFramesPerSecond;
  char buf[48];
  std::snprintf(buf, sizeof buf, "%lld.%04lld", tenThousandths / 10000, tenThousandths % 10000);
  std::string s = buf;
  while (s.back() == '0') s.pop_back();
  if (s.back() == '.') s.pop_back();
  return "wait " + s;
}

void Recorder::line(const std::string& text) {
  if (!file_) return;
  std::fputs(text.c_str(), file_);
  std::fputc('\n', file_);
  // Line by line: a crash leaves every event up to it.
  std::fflush(file_);
}

// The wait still open is one line, written over in place as it grows: a crash in a long
// quiet stretch leaves it up to the last whole second, and a finished one reads as one wait.
void Recorder::updateWait(bool close) {
  if (!file_) return;
  if (idleFrames_ > 0) {
    std::string text = waitText(idleFrames_);
    if (waitAt_ < 0) {
      waitAt_ = std::ftell(file_);
    } else {
      std::fseek(file_, waitAt_, SEEK_SET);
      // Never shorter than what it overwrites (the frames only grow; a blank ends a word).
      if (text.size() < waitLength_) text.resize(waitLength_, ' ');
    }
    waitLength_ = text.size();
    line(text);
  }
  if (close || idleFrames_ >= kMaxWaitFrames) {
    waitAt_ = -1;
    waitLength_ = 0;
    idleFrames_ = 0;
  }
}

void Recorder::writeWait() { updateWait(true); }

void Recorder::event(const std::string& text) {
  writeWait();
  line(text);
  frameOwned_ = true;
}

void Recorder::begin(const RecordStart& start) {
  line("# Played in the window (pawfolio --record), one frame every 1/60 s. It replays with:");
  std::string replay = "#   pawfolio --headless";
  if (!start.assets.empty()) replay += " --assets " + start.assets;
  line(replay + " --scenario THIS_FILE");
  line("window " + std::to_string(int(start.window.width)) + "x" + std::to_string(int(start.window.height)));
  line("clock " + std::to_string(start.clock));
}

void Recorder::started() {
  for (const auto& [key, value] : eng::Settings::instance().values()) {
    if (plainWord(key))
      line("setting " + key + (value ? " true" : " false"));
    else
      line("# a setting whose name a script cannot write is left out");
  }
  event("start");
}

bool Recorder::touch(int id, eng::TouchEvent phase, eng::Vec2& point) {
  // A script names fingers 0..15 only; a touch it could not write does not reach the game.
  if (id < 0 || id > kMaxFinger) return false;
  const char* verb = "down ";
  switch (phase) {
    case eng::TouchEvent::Down: break;
    case eng::TouchEvent::Move: verb = "move "; break;
    case eng::TouchEvent::Up: verb = "up "; break;
    case eng::TouchEvent::Cancel:
      // The system took the touch away (no desktop window does); a script has no word for that,
      // so from here the replay may part from what was played.
      event("# the system cancelled touch " + std::to_string(id) + " here");
      return true;
  }
  event(verb + std::to_string(id) + " " + pointText(point, point));
  return true;
}

void Recorder::keyBack() { event("key back"); }

void Recorder::background() {
  // The host's entry points take no frame of their own.
  writeWait();
  line("background");
}

void Recorder::foreground() {
  writeWait();
  line("foreground");
}

void Recorder::frame() {
  if (frameOwned_) {
    frameOwned_ = false;
    return;
  }
  if (++idleFrames_ % kFramesPerSecond == 0) updateWait(false);
}

void Recorder::finished(bool appEnded) {
  writeWait();
  if (appEnded) {
    line("expect ended");
  } else {
    std::string stack = "expect stack";
    for (eng::Scene* s : eng::Director::instance().sceneStack()) stack += " " + s->sceneName();
    line(stack);
  }
  if (file_) std::fclose(file_);
  file_ = nullptr;
}

}  // namespace driver
