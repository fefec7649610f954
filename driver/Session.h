// One headless run of the game: a fresh process state (Director, globals, audio, host,
// settings, trace), the headless frame loop, and how a run starts (`start`, `start-scene`).
// Shared by the scenario runner and the monkey.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/platform/Platform.h"
#include "game/app/AppDelegate.h"

namespace game { struct SceneRow; }

namespace driver {

struct Options {
  eng::Size window{1136, 640};
  std::string assets;    // asset folder ("" = the placeholder pack of the build)
  std::string dataDir;   // writable directory ("" = a fresh temporary one)
  std::string tracePath; // JSON lines file ("" = none)
  bool wantGL = false;   // make an offscreen GL context so screenshots work
  bool realAudio = false;  // decode and mix sounds on SDL's audio device (the dummy one headless)
  bool quietLog = true;  // debug lines to the trace only, not to stderr
  // The wall clock pinned to this second at every fresh start (-1: the real clock).
  long long epoch = -1;
};

class Session {
 public:
  explicit Session(Options opt);
  ~Session();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  // Puts the process state back to a fresh start (as a new process would have it), keeping
  // the data directory and its settings file.
  void resetWorld();
  // The window size for the loop; only before start.
  void setWindow(eng::Size s) { opt_.window = s; }
  void setWantGL(bool on) { opt_.wantGL = on; }
  // Sounds decoded and mixed for real from the next start on (only before start).
  void setRealAudio(bool on) { opt_.realAudio = on; }
  const Options& options() const { return opt_; }
  const std::string& dataDir() const { return dataDir_; }

  bool started() const { return loop_ != nullptr; }
  // The application start-up, then one frame so the first scene is on the stack.
  bool start();
  // Starts if needed, then builds the named scene the way the game reaches it (its registry
  // row): an activity pushed over a fresh room as the room pushes it when offline, the
  // washbasin over a bath over a room, a scene that replaces another over what that one
  // stands on; the room, title and loading screen run alone. False (with the reason) for a
  // name that is not a built scene.
  bool startScene(const std::string& name, std::string& error);

  // Time passes in 1/60 s frames on the virtual clock.
  void frame();
  void frames(int n);
  void wait(double seconds);
  // One frame of an uneven length (a real loop's dt, clamped like the window loop).
  void unevenFrame(float dt);
  void enterBackground();
  void enterForeground();
  bool inBackground() const { return loop_ && loop_->inBackground(); }
  bool screenshot(const std::string& path);
  // SIGTERM, SIGINT and SIGHUP end the run at the next frame, the temporary data folder
  // removed first (the pawfolio command; tests keep the default handling).
  static void stopOnSignals();
  // What the last failed screenshot ran into.
  const std::string& screenshotError() const { return screenshotError_; }
  // Draws the frame as it is now, when the run has a GL context (every picture it shows is
  // decoded and uploaded); nothing is read back.
  void draw();
  // The colour drawn at a design point of the current frame; false without a picture.
  bool pixel(eng::Vec2 design, eng::Color3& out);

  // Names every built scene of the registry, in its order.
  static std::vector<std::string> sceneNames();

 private:
  void checkStopSignal();
  bool buildScene(const game::SceneRow& row, std::string& error);

  Options opt_;
  std::string dataDir_;
  bool ownsDataDir_ = false;
  bool realAudioOn_ = false;
  game::PawfolioApp app_;
  std::unique_ptr<eng::HeadlessLoop> loop_;
  std::string screenshotError_;
};

// Design points from "X" "Y" text etc. are parsed by the scenario reader; this one reads "WxH".
bool parseSize(const std::string& text, eng::Size& out);

}  // namespace driver
