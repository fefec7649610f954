// Dropping the scenes that wait beneath the running one.
#include "engine/scene/Director.h"
#include "engine/scene/Sprite.h"

namespace eng {

void Director::releaseScenesBelowTop() {
  pending_.push_back([this] {
    if (stack_.size() <= 1) return;
    std::vector<RefPtr<Scene>> below(stack_.begin(), stack_.end() - 1);
    stack_.erase(stack_.begin(), stack_.end() - 1);
    for (auto& s : below) {
      if (s->isRunning()) s->onExit();
      s->cleanup();
    }
  });
}

}  // namespace eng
