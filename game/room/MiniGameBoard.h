// The mini-game board over the room: the jigsaw and find-the-cat play buttons and the close
// button. A part of the room: it owns its nodes (on the room's layer) and its state; a play
// button leaves the board open until the player comes back, then closes it.
#pragma once
#include "engine/Engine.h"

class LevelScreen;

namespace room {

class MiniGameBoard {
 public:
  explicit MiniGameBoard(LevelScreen& room) : room_(room) {}
  // Adds the dimmer and the board to the room's layer (z 2); its buttons call the room's
  // MiniGame1_Button_Click, MiniGame2_Button_Click and Close_Button_Click.
  void build(eng::Node* layer);

  bool isOpen() const { return open_; }
  void open();
  void close();
  // A play button's tap: leaves for the routing code `level`, then closes the board.
  void play(eng::MenuItem* item, int level);
  // The close button's tap.
  void closeTapped(eng::MenuItem* item);
  // The room is leaving: the buttons' pending taps go.
  void stopButtons();

 private:
  // One tap a board: a second tap within a button's press would push a second scene.
  bool takesTap() const;

  LevelScreen& room_;
  eng::Sprite* dimmer_ = nullptr;
  eng::Sprite* board_ = nullptr;
  eng::MenuItem* play1_ = nullptr;
  eng::MenuItem* play2_ = nullptr;
  eng::MenuItem* close_ = nullptr;
  bool open_ = false;
  bool picked_ = false;  // a board button was tapped; the board takes no more until it closes
};

}  // namespace room
