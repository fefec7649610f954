// What is played in the window, written as it happens as a scenario that replays it:
// `pawfolio --headless --scenario FILE` gives the same scene stack and the same trace.
//
// The loop hands over every input event as it reaches the game and every frame. A scenario's
// `down`, `move`, `up` and `key back` are one event and then one frame, and `wait` is frames
// with none, so the loop gives its game at most one touch or key a frame, just before that
// frame, and steps it in whole 1/60 s frames (eng::PlayRecorder).
#pragma once
#include <cstdio>
#include <string>

#include "engine/base/Geometry.h"
#include "engine/platform/Platform.h"

namespace driver {

// How the session begins, as a replay must begin it.
struct RecordStart {
  eng::Size window;
  long long clock = 0;  // the second the wall clock is pinned to
  std::string assets;   // the asset folder given ("" = the build's pack)
};

class Recorder : public eng::PlayRecorder {
 public:
  Recorder() = default;
  ~Recorder() override;
  Recorder(const Recorder&) = delete;
  Recorder& operator=(const Recorder&) = delete;

  // Creates (or empties) the file; false when it cannot be written.
  bool open(const std::string& path);
  // The first lines: how to replay, the window, the clock.
  void begin(const RecordStart& start);

  // The settings the player's file holds as the game starts, then `start`.
  void started() override;
  bool touch(int id, eng::TouchEvent phase, eng::Vec2& point) override;
  void keyBack() override;
  void background() override;
  void foreground() override;
  void frame() override;
  // The last line: `expect stack ...` of where the session ended, or `expect ended`.
  void finished(bool appEnded) override;

  // A design point as the file writes it (to 1/100 point), and the point a replay reads from
  // that text: the game is given the second, so the replay gives it the very same.
  static std::string pointText(eng::Vec2 p, eng::Vec2& asRead);
  // The `wait` of n whole frames: seconds whose covering frames are exactly n.
  static std::string waitText(int frames);

 private:
  void line(const std::string& text);
  void updateWait(bool close);
  void writeWait();
  void event(const std::string& text);

  std::FILE* file_ = nullptr;
  int idleFrames_ = 0;       // frames with no event since the last event
  long waitAt_ = -1;         // where the open wait line starts in the file (-1: none open)
  size_t waitLength_ = 0;    // its length
  bool frameOwned_ = false;  // the next frame is the one of the event (or start) just written
};

}  // namespace driver
