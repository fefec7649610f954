// The monkey: a seeded stream of what a small child does to a touch screen (taps, long
// presses, scribbles, drags, two fingers, the back key, leaving the app and coming back,
// a host that goes on and offline and rewards arriving on another thread), with the game's
// invariants checked on every frame.
#pragma once
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "engine/base/Geometry.h"

namespace eng {
class Node;
}

namespace driver {

class Session;

// How long input has been switched off, in game time; breaks past the limit.
class InputOffClock {
 public:
  explicit InputOffClock(double limit = 15.0) : limit_(limit) {}
  // Called every frame; "" while fine, otherwise what is wrong.
  std::string update(bool inputOn, double now);
  void reset() { since_ = -1; }

 private:
  double limit_;
  double since_ = -1;
};

class Monkey {
 public:
  Monkey(Session& s, uint64_t seed);
  // Starts the run ("" or "start": the application's start; otherwise a scene by name) and
  // sends `events` events. False with the message when an invariant broke.
  bool run(const std::string& startScene, long events, std::string& failure);
  // The last events sent, oldest first (for the report).
  std::vector<std::string> lastEvents() const;
  long eventsSent() const { return sent_; }
  // Each reward is waited for before the next frame, so that a run replays to the last trace
  // line (otherwise only the frame a reward lands on may differ). Off by default: the race
  // between the host's thread and the frame loop is part of what the monkey tries.
  void setSettleRewards(bool on) { settleRewards_ = on; }
  // Keeps the whole scene stack as JSON after every `events` events, so a replay can be
  // compared with what was on the screen (a shuffle's pieces, a hidden cat's spot), not only
  // with the trace. Off (0) by default.
  void setDumpEvery(long events) { dumpEvery_ = events; }
  const std::vector<std::string>& dumps() const { return dumps_; }
  // Draws a frame after every event (the session needs a GL context), so that every picture
  // the run shows is decoded and uploaded. Off by default.
  void setDrawFrames(bool on) { drawFrames_ = on; }

  // The invariants, each returning "" or what is wrong. Public for the tests.
  static std::string checkStack(const std::vector<std::string>& bottomToTop);
  static std::string checkGlobals();
  static std::string checkSettingsFile(const std::string& path);
  // While a board of the running scene's settings overlay is open, PopupOpen is set (the
  // scene below must ignore touches); an overlay whose Yes was tapped is leaving and exempt.
  static std::string checkBoards(eng::Node* runningScene);
  // With no finger down: every touch that a listener claimed has ended.
  static std::string checkTouchesEnded();
  // The room's scene with no finger down: the cat in the room's content (and, just after the
  // room came back from an activity, `returned`, on the screen), the scroll view not dragging,
  // every toy at home or in a hand.
  static std::string checkRoom(eng::Node* roomScene, bool returned);

 private:
  void note(const std::string& what);
  bool tick(int frames);
  bool tickUneven(float dt);
  bool checkFrame();
  bool sendOne();
  eng::Vec2 randomPoint();
  // A point on a picture on the screen; with `only`, on one showing one of those files when
  // any is shown.
  bool randomImagePoint(eng::Vec2& out, const std::vector<std::string>* only = nullptr);
  // After an event, all its fingers lifted.
  bool checkAfterEvent();
  // Which room, if any, waits under an activity; set when it is on top again.
  void watchRoom();
  void down(int id, eng::Vec2 p);
  void move(int id, eng::Vec2 p);
  void up(int id, eng::Vec2 p);
  int uniform(int lo, int hi);
  float real(float lo, float hi);

  Session& s_;
  uint64_t seed_;
  std::mt19937_64 rng_;
  std::vector<std::string> ring_;
  size_t ringNext_ = 0;
  long sent_ = 0;
  InputOffClock inputOff_;
  long baselineNodes_ = 0;
  std::string failure_;
  std::string from_;
  long events_ = 0;
  bool settleRewards_ = false;
  long dumpEvery_ = 0;
  bool drawFrames_ = false;
  std::vector<std::string> dumps_;
  const eng::Node* coveredRoom_ = nullptr;  // compared, never followed
  bool roomReturned_ = false;
  bool catWasShown_ = false;  // the covered room's cat was on the screen when it was covered
};

// The command line's monkey: one run, or (allScenes) one run from `start` and one from every
// built scene of the registry. Prints the seed and the last events when anything breaks.
// Exit status 0 when every run held.
struct MonkeyPlan {
  long events = 1000;
  uint64_t seed = 1;
  std::string startScene;  // "" = start
  bool allScenes = false;
  // A GL context and the real mixer (on SDL's dummy audio device headless), a frame drawn
  // after every event: every picture and sound the run reaches is decoded.
  bool pictures = false;
};
int runMonkeyCommand(Session& s, const MonkeyPlan& plan);

}  // namespace driver
