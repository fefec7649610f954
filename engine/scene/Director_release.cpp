// Dropping the scenes that wait beneath the running one.
#include "engine/scene/Director.h"
#include "engine/scene/Sprite.h"

namespace eng {

void Director::releaseScenesBelowTop() {
  pending_.push_back([this] {
    if (stack_.size() <= 1) return;
    // A push still fading in holds the covered scene as its outgoing one: settle it first.
    if (transition_.active && transitionOp_ == TransitionOp::Push) finishTransition();
    std::vector<RefPtr<Scene>> below(stack_.begin(), stack_.end() - 1);
    stack_.erase(stack_.begin(), stack_.end() - 1);
    for (auto it = below.rbegin(); it != below.rend(); ++it) {
      if ((*it)->isRunning()) (*it)->onExit();
      (*it)->cleanup();
    }
  });
}

void Director::replaceAndReleaseBelow(Scene* s, Transition t) {
  if (!s) return;
  replaceScene(s, t);
  releaseScenesBelowTop();
}

}  // namespace eng
