// The jigsaw: twelve pieces of the chosen picture wait in a side panel four at a time, in a
// shuffled order; each snaps into place when dropped on the small target at its home.
#pragma once
#include <cstdint>
#include <vector>

#include "game/kit/Activity_View.h"

// The wall-clock second the shuffle seeds from.
int64_t jigsawClockSeconds();
// The shuffled order of the pieces 1..12 for a clock second: the generator is reseeded with
// the same second before every draw, so each draw starts from the same value.
std::vector<int> jigsawShuffle(int64_t seconds);

class JigsawPuzzle_View : public ActivityView {
 public:
  static constexpr int kPieces = 12;
  static constexpr int kSlots = 4;

  JigsawPuzzle_View();
  static const ActivityConfig& activityConfig();
  static eng::RefPtr<JigsawPuzzle_View> create();
  static eng::RefPtr<eng::Scene> createScene();

  // Where piece n (1..12) belongs on the board, and the panel's slots (1..4, panel space).
  static eng::Vec2 pieceHome(int n);
  static eng::Vec2 thumbSlot(int s);

  void Tool_Indication() override;
  void Tap_Indication() override;
  void Tool_End() override;

  // Draws the order afresh (the debug log gets each number) and lays out the panel.
  void generateRandom();
  int getNum(std::vector<int>& list);
  // Brings the thumb at order position `index` into slot `slot`.
  void Reset_PanelThumb(int index, int slot);

  // What a test or a tool asks of the board, whatever its members are.
  const std::vector<int>& order() const { return thumbOrder; }
  // Piece n (1..12): its thumb in the panel and its picture on the board.
  eng::Sprite* thumbOf(int piece) const { return pieceThumb[piece - 1]; }
  eng::Sprite* pieceOnBoard(int piece) const { return boardPieces[piece - 1]; }
  // Where the thumb of a piece is on the screen (the panel moves).
  eng::Vec2 thumbOnScreen(int piece) const;
  eng::Node* panel() const { return thumbPanel; }
  eng::Sprite* wholePicture() const { return fullImage; }
  int piecesPlaced() const { return placedCount; }
  // The order position of the last thumb brought into the panel.
  int lastOffered() const { return lastIndex; }

 protected:
  void buildContent() override;
  void runStep(int step) override;
  void touchBegan(eng::Vec2 p, const eng::Touch& t) override;
  // A piece dropped on its target snaps home; anything else goes back to its thumb.
  bool toolRelease(eng::Vec2 p, const eng::Touch& t) override;

 private:
  // Its pictures and state are its own; tests and tools go through the queries above.
  eng::Sprite* backdrop = nullptr;
  eng::Sprite* boardPanel = nullptr;
  eng::Sprite* puzzleBoard = nullptr;
  eng::Sprite* pieceTarget[kPieces] = {};
  eng::Sprite* boardPieces[kPieces] = {};
  eng::Sprite* fullImage = nullptr;
  eng::Sprite* thumbPanel = nullptr;
  eng::Sprite* pieceThumb[kPieces] = {};

  std::vector<int> thumbOrder;   // piece numbers 1..12 in the shuffled order
  int lastIndex = 3;       // order position of the last thumb brought into the panel
  int freeSlot = 1;        // the slot freed by the last placed piece
  int heldPiece = 0;       // the piece in the finger (1..12), 0 for none
  int placedCount = 0;

  bool trySnap();
  int pictureNumber() const;
};
