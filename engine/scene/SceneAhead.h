// A scene built ahead at a tap that leads to it a moment later (a furniture tap, a pick, a
// finish): built at the tap, its first frame's pictures decoded and put on the GPU between
// the frames until the game asks for it, then taken instead of built. One is held at a time;
// one not taken is dropped when another is held, or once the scene that asked for it no
// longer runs (the flow was cancelled, the child went back).
#pragma once
#include <functional>
#include <string>

#include "engine/base/Ref.h"

namespace eng {

class Node;
class Scene;

class SceneAhead {
 public:
  static SceneAhead& instance();
  // Off, nothing is held (what is held is dropped): every scene is built when asked for.
  void setEnabled(bool on);
  bool enabled() const { return enabled_; }
  // Holds `s`, built ahead under `name` for the scene of `from` (the node whose tap leads
  // there), and has its first frame's pictures put on the GPU ahead. `onTake` runs when it is
  // taken, just before it is handed out.
  void hold(const std::string& name, RefPtr<Scene> s, Node* from, std::function<void()> onTake = {});
  bool holds(const std::string& name) const { return scene_ && name == name_; }
  Scene* held() const { return scene_.get(); }
  // The scene held under that name, let go of (empty when none is).
  RefPtr<Scene> take(const std::string& name);
  // Lets go of what is held. Never shown, its actions and timers never ran: it is cleaned up
  // so none of them keeps a part of it.
  void drop();
  // After scene changes apply: what the scene that asked no longer needs is dropped.
  void scenesChanged(const Scene* running);

 private:
  std::string name_;
  RefPtr<Scene> scene_;
  RefPtr<Node> from_;
  std::function<void()> onTake_;
  bool enabled_ = true;
};

}  // namespace eng
