// The Director: scene stack, transitions, design resolution and the frame step.
#include "engine/scene/Director.h"

#include <algorithm>
#include <cmath>

#include "engine/action/Action.h"
#include "engine/action/Scheduler.h"
#include "engine/base/Clock.h"
#include "engine/base/Trace.h"
#include "engine/input/Events.h"
#include "engine/render/NullRenderer.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/SceneAhead.h"
#include "engine/scene/SceneDraw.h"
#include "engine/scene/Sprite.h"

namespace eng {

const char* Transition::name() const {
  switch (kind) {
    case TransitionKind::None: return "none";
    case TransitionKind::Fade: return "fade";
    case TransitionKind::FadeTilesBottomLeft: return "fade-tiles-bl";
    case TransitionKind::FadeTilesTopRight: return "fade-tiles-tr";
    case TransitionKind::JumpZoom: return "jump-zoom";
  }
  // The switch names each kind, so this is reached only by a value outside the enumerators.
  return "none";
}

Director& Director::instance() {
  // Never destroyed: nodes released during process exit still reach a live dispatcher.
  static Director* d = new Director();
  return *d;
}

Director::Director()
    : scheduler_(std::make_unique<Scheduler>()),
      actions_(std::make_unique<ActionManager>()),
      events_(std::make_unique<EventDispatcher>()),
      renderer_(std::make_unique<NullRenderer>()) {
  Renderer::setCurrent(renderer_.get());
  scheduler_->setActions(actions_.get());
  events_->setScreen([this]() -> InputNode* { return runningScene(); });
}

Scheduler& Director::scheduler() { return *scheduler_; }
ActionManager& Director::actions() { return *actions_; }
EventDispatcher& Director::events() { return *events_; }
Renderer& Director::renderer() { return *renderer_; }

void Director::setRenderer(std::unique_ptr<Renderer> r) {
  // Cached textures carry handles of the old renderer's context; the new one uploads afresh.
  TextureCache::instance().forgetUploads();
  // The new one is in use before the old one goes: what the old one releases as it goes is
  // handed to the new one, which knows the handles are not its own.
  std::unique_ptr<Renderer> old = std::move(renderer_);
  renderer_ = r ? std::move(r) : std::make_unique<NullRenderer>();
  renderer_->setViewSize(designSize_);
  Renderer::setCurrent(renderer_.get());
  old.reset();
}

void Director::setDesignResolution(Size s) {
  designSize_ = s;
  renderer_->setViewSize(s);
}

void Director::reset() {
  SceneAhead::instance().drop();
  // Nothing is told on the way out: the touches in flight are forgotten with the listeners.
  events_->clear();
  transition_ = TransitionState{};
  pending_.clear();
  std::vector<RefPtr<Scene>> stack = std::move(stack_);
  stack_.clear();
  RefPtr<Scene> out = std::move(outgoingHold_);
  outgoingHold_.reset();
  auto drop = [](Scene* s) {
    if (!s) return;
    if (s->isRunning()) s->onExit();
    s->cleanup();
  };
  drop(out.get());
  for (auto it = stack.rbegin(); it != stack.rend(); ++it) drop(it->get());
  out.reset();
  stack.clear();
  actions_->clear();
  scheduler_->clear();
  events_->clear();
  events_->setEnabled(true);
  inputWasSwitchedByTransition_ = false;
  replacedDue_ = false;
  time_ = 0;
  frames_ = 0;
  drawnFrame_ = 0;
  ended_ = false;
  uploadAheadMs_ = kDefaultUploadAheadMs;
  windowSize_ = Size();
  setDesignResolution(Size());
}

// With a 1280x720 window and a 640x360 design both scales are 0.5, so pixel (100, 20) becomes
// point (50, 360 - 10) = (50, 350). A window side still unset (0) gives scale 1 instead of a
// division by zero.
Vec2 Director::windowToDesign(Vec2 px) const {
  float sx = windowSize_.width > 0 ? designSize_.width / windowSize_.width : 1;
  float sy = windowSize_.height > 0 ? designSize_.height / windowSize_.height : 1;
  return {px.x * sx, designSize_.height - px.y * sy};
}

// The inverse of windowToDesign: in the same 1280x720 and 640x360 setup, (50, 350) goes back to
// (100, (360 - 350) * 2) = (100, 20).
Vec2 Director::designToWindow(Vec2 p) const {
  float sx = designSize_.width > 0 ? windowSize_.width / designSize_.width : 1;
  float sy = designSize_.height > 0 ? windowSize_.height / designSize_.height : 1;
  return {p.x * sx, (designSize_.height - p.y) * sy};
}

// ---- scene stack ----

void Director::retire(Scene* out) {
  // Its listeners hear the end of their touches while the scene still runs.
  events_->cancelTouchesIn(out);
  if (out->isRunning()) out->onExit();
  out->cleanup();
}

namespace {
// Written when a change is requested, not when it is applied, so the trace shows the order of the
// calls.
void traceScene(const char* op, Scene* s, const Transition& t) {
  TraceEvent("scene")
      .str("op", op)
      .str("name", s ? s->sceneName() : std::string())
      .str("transition", t.name())
      .num("duration", t.kind == TransitionKind::None ? 0.0 : double(t.duration));
}
}  // namespace

void Director::runScene(Scene* s) {
  if (!s) return;
  traceScene("run", s, Transition::none());
  RefPtr<Scene> keep(s);
  pending_.push_back([this, keep] {
    if (stack_.empty()) {
      stack_.push_back(keep);
      keep->onEnter();
    } else {
      // Running a scene over a running one is a direct replace.
      finishTransition();
      RefPtr<Scene> out = stack_.back();
      if (out == keep) return;
      stack_.back() = keep;
      retire(out.get());
      keep->onEnter();
      out.reset();
      replacedDue_ = true;
    }
  });
}

void Director::replaceScene(Scene* s, Transition t) {
  if (!s) return;
  traceScene("replace", s, t);
  RefPtr<Scene> keep(s);
  pending_.push_back([this, keep, t] {
    finishTransition();
    if (stack_.empty()) {
      stack_.push_back(keep);
      if (t.kind == TransitionKind::None) {
        keep->onEnter();
      } else {
        startTransition(t, nullptr, keep.get(), TransitionOp::Replace);
      }
      return;
    }
    RefPtr<Scene> out = stack_.back();
    if (out == keep) return;
    stack_.back() = keep;
    if (t.kind == TransitionKind::None) {
      retire(out.get());
      keep->onEnter();
      out.reset();
      replacedDue_ = true;
    } else {
      outgoingHold_ = out;
      startTransition(t, out.get(), keep.get(), TransitionOp::Replace);
    }
  });
}

void Director::pushScene(Scene* s, Transition t) {
  if (!s) return;
  traceScene("push", s, t);
  RefPtr<Scene> keep(s);
  pending_.push_back([this, keep, t] {
    finishTransition();
    Scene* covered = stack_.empty() ? nullptr : stack_.back().get();
    if (covered == keep.get()) return;
    stack_.push_back(keep);
    if (t.kind == TransitionKind::None) {
      // A covered scene is paused, not exited, so a later pop can resume it.
      if (covered) covered->pause();
      keep->onEnter();
    } else {
      // No hold is needed: the covered scene is still on the stack.
      startTransition(t, covered, keep.get(), TransitionOp::Push);
    }
  });
}

void Director::popScene(Transition t) {
  traceScene("pop", stack_.empty() ? nullptr : stack_.back().get(), t);
  pending_.push_back([this, t] {
    finishTransition();
    if (stack_.size() <= 1) {
      // Popping the last scene ends the application.
      end();
      return;
    }
    RefPtr<Scene> out = stack_.back();
    stack_.pop_back();
    Scene* top = stack_.back().get();
    top->resume();
    if (t.kind == TransitionKind::None) {
      retire(out.get());
      out.reset();
      replacedDue_ = true;
    } else {
      outgoingHold_ = out;
      startTransition(t, out.get(), top, TransitionOp::Pop);
    }
  });
}

void Director::end() {
  if (!ended_) TraceEvent("end");
  ended_ = true;
}

Scene* Director::runningScene() const { return stack_.empty() ? nullptr : stack_.back().get(); }

std::vector<Scene*> Director::sceneStack() const {
  std::vector<Scene*> out;
  out.reserve(stack_.size());
  for (auto& s : stack_) out.push_back(s.get());
  return out;
}

// Callers finish any earlier transition first. The state is filled in before onEnter, so code run
// from there already sees the transition as active.
void Director::startTransition(Transition t, Scene* outgoing, Scene* incoming, TransitionOp op) {
  // Input is off while any transition runs, and on again when it ends.
  events_->setEnabled(false);
  inputWasSwitchedByTransition_ = true;
  transition_ = TransitionState{};
  transition_.active = true;
  transition_.transition = t;
  transition_.outgoing = outgoing;
  transition_.incoming = incoming;
  transition_.elapsed = 0;
  transitionOp_ = op;
  if (incoming && !incoming->isRunning()) incoming->onEnter();
}

void Director::finishTransition() {
  if (!transition_.active) return;
  TransitionState st = transition_;
  TransitionOp op = transitionOp_;
  transition_ = TransitionState{};
  RefPtr<Scene> out = std::move(outgoingHold_);
  outgoingHold_.reset();
  if (op == TransitionOp::Push) {
    // The covered scene ran through the transition; from now on it waits, paused.
    if (st.outgoing) st.outgoing->pause();
  } else if (out) {
    retire(out.get());
    out.reset();
  }
  events_->setEnabled(true);
  inputWasSwitchedByTransition_ = false;
  if (op != TransitionOp::Push && st.outgoing) replacedDue_ = true;
}

void Director::applyPending() {
  if (pending_.empty()) return;
  // Changes requested while applying (an onEnter that replaces again) wait for the next step.
  std::vector<std::function<void()>> now;
  now.swap(pending_);
  for (auto& f : now) f();
  SceneAhead::instance().scenesChanged(runningScene());
}

// ---- frame ----

void Director::stepLogic(float dt) {
  if (dt < 0) dt = 0;
  time_ += dt;
  advanceWallClock(dt);
  ++frames_;
  applyPending();
  // A scene pushed over another or replacing it takes the touches of what it covers.
  events_->sweep();
  const bool replaced = replacedDue_;
  replacedDue_ = false;
  scheduler_->update(dt);
  if (replaced && onReplaced_) onReplaced_();
  if (transition_.active) {
    transition_.elapsed += dt;
    // A small tolerance: sixty steps of 1/60 make a second even in float.
    if (transition_.elapsed >= transition_.transition.duration - 1e-4f) finishTransition();
  }
  // Nodes the frame's timers and actions paused, hid or took out let go of their touches.
  events_->sweep();
}

void Director::step(float dt) {
  stepLogic(dt);
  drawFrame();
}

namespace {

// Draws nothing: lists the pictures a frame would draw, in drawing order, leaving out what
// the drawing renderer would not draw either (outside the view or its clip, squashed flat,
// clear).
class FirstDrawList : public Renderer {
 public:
  FirstDrawList(Renderer& real, Size view) : real_(real) { clips_.push_back(Rect(0, 0, view.width, view.height)); }
  bool draws() const override { return true; }
  void submit(Texture* t, const Quad& q, BlendFunc) override {
    // Flat colours, pictures without a file and render targets have nothing to decode ahead.
    if (!t || t->file.empty() || t->isRenderTarget || !shows(q)) return;
    // Keeps each file once, at the place of its first use.
    if (std::find(files.begin(), files.end(), t->file) == files.end()) files.push_back(t->file);
  }
  void pushClip(const Rect& r) override {
    const Rect& c = clips_.back();
    const float x0 = std::max(c.minX(), r.minX()), y0 = std::max(c.minY(), r.minY());
    const float x1 = std::min(c.maxX(), r.maxX()), y1 = std::min(c.maxY(), r.maxY());
    // Clips that do not meet get size 0 rather than a negative one: 0 to 100 against 150 to 200
    // would otherwise be -50 wide.
    clips_.push_back(Rect(x0, y0, std::max(0.f, x1 - x0), std::max(0.f, y1 - y0)));
  }
  void popClip() override {
    // The first entry is the whole design area and is never popped, so clips_.back() is valid even
    // after an unmatched pop.
    if (clips_.size() > 1) clips_.pop_back();
  }
  // Text is made by the drawing renderer, as its first draw would.
  RefPtr<Texture> makeText(const std::string& text, const std::string& font, float size, Color3 outline,
                           int outlineWidth) override {
    return real_.makeText(text, font, size, outline, outlineWidth);
  }
  std::vector<std::string> files;

 private:
  // Tests the quad's bounding box, so a rotated quad may be listed though only its box reaches the
  // view. One opaque enough corner (alpha above 0) is enough to count as visible.
  bool shows(const Quad& q) const {
    const Rect& view = clips_.back();
    float x0 = q.v[0].x, x1 = x0, y0 = q.v[0].y, y1 = y0;
    bool marks = false;
    for (const Vertex& v : q.v) {
      x0 = std::min(x0, v.x), x1 = std::max(x1, v.x);
      y0 = std::min(y0, v.y), y1 = std::max(y1, v.y);
      marks |= v.a > 0;
    }
    const float ux = q.v[1].x - q.v[0].x, uy = q.v[1].y - q.v[0].y;
    const float vx = q.v[2].x - q.v[0].x, vy = q.v[2].y - q.v[0].y;
    // The cross product of two edges is 0 when the quad is squashed: edges (10, 0) and (0, 0) give
    // 0. A mirrored quad gives a negative value and still counts.
    return marks && ux * vy - uy * vx != 0 && x1 > view.minX() && x0 < view.maxX() && y1 > view.minY() &&
           y0 < view.maxY();
  }
  Renderer& real_;
  std::vector<Rect> clips_;
};

}  // namespace

void Director::prepareScene(Scene* s) {
  if (!s || !renderer_->draws()) return;
  FirstDrawList list(*renderer_, designSize_);
  // Visited with the same identity transform and full opacity that drawScenes uses for a running
  // scene, so the list matches its first frame.
  s->visit(list, Affine{}, 255);
  TextureCache::instance().uploadSoon(list.files);
}

void Director::drawFrame() {
  Renderer& r = *renderer_;
  if (!r.draws()) return;
  drawnFrame_ = frames_;
  // Between two frames the GPU has finished with the last one, so filling a page it drew
  // from does not wait for it.
  TextureCache::instance().uploadAhead(r, uploadAheadMs_);
  r.beginFrame();
  drawScenes(r, *this);
  r.flush();
  r.endFrame();
}

}  // namespace eng
