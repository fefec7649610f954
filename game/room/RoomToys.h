// The room's toys and chores: the fire extinguisher that sprays while it is carried, the flower
// pots, the drawers, the speaker, the tissue that wipes the sofa's stains, and the trash carried
// to the dustbin. A part of the room: it owns the toys' nodes (the room's content builds them in
// its drawing order and hands them over), their timers, drags and looping sounds.
#pragma once
#include <string>

#include "engine/Engine.h"

class LevelScreen;

namespace room {

class RoomToys {
 public:
  // The toys' nodes in the room's content.
  struct Nodes {
    eng::Button* fireExtinguisher = nullptr;
    eng::Button* flowerPot1 = nullptr;
    eng::Button* flowerPot2 = nullptr;
    eng::ParticleSystem* pot1Leaves = nullptr;
    eng::ParticleSystem* pot2Leaves = nullptr;
    eng::Button* drawer[4] = {};  // table 1 lower, table 1 upper, table 2 lower, table 2 upper
    eng::Button* speaker = nullptr;
    eng::ParticleSystem* musicNotes = nullptr;
    eng::Button* stain[3] = {};
    eng::Button* tissueBox = nullptr;
    eng::Button* trash[4] = {};
    eng::Button* dustbin = nullptr;
  };
  // The toys a finger carries.
  enum class Carried { Extinguisher, Tissue, Trash };

  explicit RoomToys(LevelScreen& room) : room_(room) {}
  // The drawer, speaker, rub-sound and wipe timers: invisible nodes on the room's layer.
  void buildTimers(eng::Node* layer);
  // Takes the content's toys, adds what hangs on them (the spray, the dustbin's copies and
  // front) and wires their touches.
  void build(const Nodes& nodes);
  // The stains and the trash as earlier visits left them.
  void showChores();

  // The dustbin rises or sinks, by its name.
  void toggleDustbin();
  // The room leaves for an activity: the looping music and spray stop.
  void silence();

  // A finger carries it now.
  bool carried(Carried toy) const;
  // The first toy a finger can carry that is neither at home nor in a hand, named; "" when
  // every one is.
  std::string away() const;

 private:
  void onExtinguisher(eng::Button* b, eng::TouchPhase phase);
  void onFlowerPot(eng::Button* b, eng::TouchPhase phase);
  void onDrawer(eng::Button* b, eng::TouchPhase phase);
  void onSpeaker(eng::Button* b, eng::TouchPhase phase);
  void onTissue(eng::Button* b, eng::TouchPhase phase);
  void onTrash(eng::Button* b, eng::TouchPhase phase);
  void wipeStains();
  // The trash object `n` (1..4) went into the bin.
  void throwAway(eng::Button* b, int n);
  // Ends a drag: the scroll view is enabled with its auto-scroll stopped, the object stops its
  // actions and returns to the content at `home`.
  void putBack(eng::Node* n, eng::Vec2 home);

  LevelScreen& room_;
  Nodes n_;
  eng::Sprite* fireSpray_ = nullptr;
  eng::Sprite* dustbinCopy_[4] = {};
  eng::Sprite* drawerTimer_ = nullptr;
  eng::Sprite* speakerTimer_ = nullptr;
  eng::Sprite* rubTimer_ = nullptr;
  eng::Sprite* wipeTimer_ = nullptr;
  unsigned notesSoundId_ = 0, spraySoundId_ = 0;
  bool extinguisherDragged_ = false, tissueDragged_ = false, trashDragged_ = false;
  int trashHeld_ = 0;  // 1..4 while a trash object is dragged
};

}  // namespace room
