// The scene stack, design resolution, transitions and the frame step.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"

namespace eng {

class Scene;
class Scheduler;
class ActionManager;
class EventDispatcher;
class Renderer;
class Audio;

enum class TransitionKind { None, Fade, FadeTilesBottomLeft, FadeTilesTopRight, JumpZoom };

struct Transition {
  TransitionKind kind = TransitionKind::None;
  float duration = 0;
  static Transition none() { return {}; }
  static Transition fade(float d) { return {TransitionKind::Fade, d}; }
  static Transition fadeTilesBottomLeft(float d) { return {TransitionKind::FadeTilesBottomLeft, d}; }
  static Transition fadeTilesTopRight(float d) { return {TransitionKind::FadeTilesTopRight, d}; }
  static Transition jumpZoom(float d) { return {TransitionKind::JumpZoom, d}; }
  const char* name() const;  // "none", "fade", "fade-tiles-bl", "fade-tiles-tr", "jump-zoom"
};

// A transition in progress, for the renderer to draw.
struct TransitionState {
  bool active = false;
  Transition transition;
  Scene* outgoing = nullptr;  // may be null (push over nothing)
  Scene* incoming = nullptr;
  float elapsed = 0;
  float progress() const { return transition.duration <= 0 ? 1.f : elapsed / transition.duration; }
};

class Director {
 public:
  static Director& instance();
  // Drops every scene and resets the services, the window and design sizes included (unset
  // until the application or a test gives them); tests call it between cases.
  void reset();

  // Window (device frame) size in pixels, and the design resolution (exact fit).
  void setWindowSize(Size s) { windowSize_ = s; }
  Size windowSize() const { return windowSize_; }
  void setDesignResolution(Size s);
  Size designSize() const { return designSize_; }
  // Window pixels -> design points (flips y: windows are top-left, design is bottom-left).
  Vec2 windowToDesign(Vec2 windowPixel) const;
  Vec2 designToWindow(Vec2 design) const;
  void setFrameInterval(float s) { frameInterval_ = s; }
  float frameInterval() const { return frameInterval_; }
  void setShowStats(bool on) { showStats_ = on; }
  // A scene built ahead that will show soon (not running yet, so it does not change): the
  // pictures its first frame would draw are put on the GPU between frames, in its drawing
  // order, as their decodes finish. Nothing happens without a drawing renderer.
  void prepareScene(Scene* s);
  // Time each drawn frame may spend on those uploads before it draws; 0 leaves every upload
  // to the picture's first draw.
  void setUploadAheadBudget(double ms) { uploadAheadMs_ = ms; }
  double uploadAheadBudget() const { return uploadAheadMs_; }

  // Scene stack. Changes apply at the start of the next frame step (never mid-dispatch).
  void runScene(Scene* s);
  void replaceScene(Scene* s, Transition t = Transition::none());
  void pushScene(Scene* s, Transition t = Transition::none());
  void popScene(Transition t = Transition::none());
  void end();
  bool ended() const { return ended_; }
  // Lets go of every scene beneath the running one, in order after the changes asked before
  // it (a scene left paused under a replaced one would otherwise stay for the whole run).
  void releaseScenesBelowTop();
  // Replaces the running scene and lets go of every scene beneath it, in that order: how a
  // game leaves for a new start (nothing paused below stays for the rest of the run).
  void replaceAndReleaseBelow(Scene* s, Transition t = Transition::none());

  Scene* runningScene() const;  // top of the stack (the incoming scene during a transition)
  std::vector<Scene*> sceneStack() const;  // bottom to top
  const TransitionState& transition() const { return transition_; }

  // One frame: apply pending scene changes, timers and actions (scheduler), then draw.
  // Input events are delivered by the frame loop before calling this.
  void step(float dt);
  // The same without drawing (tests).
  void stepLogic(float dt);
  void drawFrame();
  // Whether the last frame stepped was drawn (a window draws every frame; a headless run
  // only for its pictures).
  bool drawsEveryFrame() const { return drawnFrame_ + 1 >= frames_ && drawnFrame_ > 0; }
  double time() const { return time_; }  // game time since reset
  unsigned long frames() const { return frames_; }

  Scheduler& scheduler();
  ActionManager& actions();
  EventDispatcher& events();
  Renderer& renderer();
  // Makes `r` the renderer in use (Renderer::current()), drawing in the design size.
  void setRenderer(std::unique_ptr<Renderer> r);
  // Called when a scene has left the stack for good (replaced or popped), so the renderer can
  // drop unused textures.
  void setOnSceneReplaced(std::function<void()> fn) { onReplaced_ = std::move(fn); }

 private:
  Director();
  struct Pending;
  void applyPending();
  void finishTransition();
  // A scene leaving the stack for good: its touches end, it exits and is cleaned up.
  void retire(Scene* out);

  Size windowSize_;
  Size designSize_;
  float frameInterval_ = 1.f / 60;
  bool showStats_ = false;
  double uploadAheadMs_ = kDefaultUploadAheadMs;
  static constexpr double kDefaultUploadAheadMs = 2.5;
  bool ended_ = false;
  double time_ = 0;
  unsigned long frames_ = 0;
  unsigned long drawnFrame_ = 0;  // the frame last drawn (frames_ then)
  std::vector<RefPtr<Scene>> stack_;
  std::vector<std::function<void()>> pending_;
  TransitionState transition_;
  RefPtr<Scene> outgoingHold_;  // keeps the outgoing scene alive until its transition ends
  bool inputWasSwitchedByTransition_ = false;
  // What the transition in progress does to the outgoing scene when it ends.
  enum class TransitionOp { Replace, Push, Pop };
  TransitionOp transitionOp_ = TransitionOp::Replace;
  void startTransition(Transition t, Scene* outgoing, Scene* incoming, TransitionOp op);
  std::unique_ptr<Scheduler> scheduler_;
  std::unique_ptr<ActionManager> actions_;
  std::unique_ptr<EventDispatcher> events_;
  std::unique_ptr<Renderer> renderer_;
  std::function<void()> onReplaced_;
  // A replace happened; onReplaced_ runs after the next tick, once the action manager has let
  // go of the old scene's nodes (until then their pictures still count as used).
  bool replacedDue_ = false;
};

}  // namespace eng
