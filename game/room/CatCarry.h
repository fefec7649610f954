// Carrying the cat: a finger picks it up out of the room's content onto the layer, it follows
// the finger (smaller the further back in the room), scrolls the room at the edges, and is
// dropped by the furniture or on the floor line. A part of the room: it owns the carry's state
// and the hit sound's timer, and the room hands it the cat's touches.
#pragma once
#include "engine/Engine.h"

class LevelScreen;

namespace room {

class CatCarry {
 public:
  explicit CatCarry(LevelScreen& room) : room_(room) {}
  // The hit sound's timer, an invisible node on the room's layer.
  void build(eng::Node* layer);

  // The cat's touch handler: every phase while the cat is idle, and the end of a carry that began.
  void touch(eng::Button* body, eng::TouchPhase phase);
  // A carry began and has not ended.
  bool carried() const { return carried_; }
  // A flow takes the cat from the finger: it goes back into the content on the floor line at
  // scale 0.5, without a drop; the finger's later phases find no carry.
  void release();
  // The drop test: the cat snaps to the first idle furniture its box meets, sleeps on the
  // orange sofa, or goes down to the floor line.
  void drop();

 private:
  void began(eng::Button* body);
  void moved(eng::Button* body);
  void ended(eng::Button* body);
  // The cat back into the content (z 2) at `at`, looking idle.
  void backToContent(eng::Vec2 at);
  // The cat goes down to the floor line in 0.5 s, at scale 0.5 at once.
  void toFloor();

  LevelScreen& room_;
  eng::Sprite* hitTimer_ = nullptr;
  bool carried_ = false;
  bool autoScroll_ = false;  // the carry scrolled the room at an edge
};

}  // namespace room
