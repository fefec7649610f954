// The sofa repair board: a close-up of the tear over the room, mended in three steps (pull off
// the loose cover, sew eleven stitches, iron the seam flat). A part of the room: it owns its
// nodes (on the room's layer) and its state, and the room hands it its touches.
#pragma once
#include <string>

#include "engine/Engine.h"

class LevelScreen;

namespace room {

class RepairBoard {
 public:
  explicit RepairBoard(LevelScreen& room) : room_(room) {}
  // Adds the dimmer and the panel to the room's layer (z 2), the rest to the panel.
  void build(eng::Node* layer);

  bool isOpen() const { return open_; }
  void open();
  void close();

  // The room's touch listener's phases; they do nothing unless the board is open.
  bool began(const eng::Touch& t);
  void moved(const eng::Touch& t);
  void ended(const eng::Touch& t);

 private:
  eng::Vec2 panelToLayer(eng::Vec2 panelPoint) const;
  void hideMarks();
  void sparkleAt(eng::Vec2 panelPoint);
  void pick(const std::string& image, float scale, eng::Vec2 panelPoint);
  void sewStitch();
  void finish();

  LevelScreen& room_;
  eng::Sprite* dimmer_ = nullptr;
  eng::Sprite* panel_ = nullptr;
  eng::Sprite* seam_ = nullptr;
  eng::Sprite* tear_ = nullptr;
  eng::Sprite* cover_ = nullptr;
  eng::Sprite* spot_ = nullptr;
  eng::Sprite* needle_ = nullptr;
  eng::Sprite* iron_ = nullptr;
  eng::ParticleSystem* sparkle_ = nullptr;
  eng::Sprite* inHand_ = nullptr;
  bool open_ = false;
  bool touch_ = false;  // a tool is carried
  int step_ = 0;        // 0 before the cover is pulled, 1 needle, 2 sewing, 3 ironing
  int stitches_ = 0;
};

}  // namespace room
