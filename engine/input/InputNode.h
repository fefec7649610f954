// What input sees of the scene graph.
#pragma once
#include <vector>

namespace eng {

// What a listener hangs on, as input sees it: a node of the scene graph, which knows whether
// it may hear touches and the order things are drawn in.
class InputNode {
 public:
  // Itself and its subtree, appended back to front as drawn.
  virtual void collectInDrawingOrder(std::vector<InputNode*>& out) = 0;
  // Running, not paused (itself or above it) and shown all the way up.
  virtual bool hearsTouches() const = 0;
  // What it hangs from; nullptr at the root.
  virtual InputNode* inputParent() const = 0;

 protected:
  ~InputNode() = default;
};

}  // namespace eng
