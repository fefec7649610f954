/*
 * Runs a jigsaw whose thumbs sit in a sliding side panel and are dragged onto the board. The layer
 * is built once, with a hidden target, a hidden board picture and a thumb for each piece, and the
 * thumbs are then dealt out by thumbOrder. A touch on a thumb sets heldPiece and starts the drag;
 * the release tries to snap, and Tool_End carries a piece back. Piece numbers and slots count from
 * 1, while arrays and order positions count from 0. Tags hold the progress: a board picture goes
 * from -1 to 1 when placed, and its thumb gets 1 too.
 */
#include "game/puzzles/JigsawPuzzle_View.h"

#include <cstdio>

#include "game/app/Globals.h"
#include "game/kit/Build.h"
#include "game/kit/Effects.h"
#include "game/kit/Hand_Indication.h"
#include "game/kit/Setting_Panel.h"

using namespace eng;

namespace {

// Layer coordinates indexed by piece number minus one, four pieces to a row: 1 to 4 lie near y
// 430, 5 to 8 near 290 and 9 to 12 near 150.
const Vec2 kHomes[JigsawPuzzle_View::kPieces] = {{443, 439}, {605, 419}, {770, 436}, {909, 418},
                                                  {443, 310}, {585, 271}, {768, 308}, {929, 291},
                                                  {444, 152}, {588, 134}, {750, 154}, {909, 152}};
// These are in the panel's own space, because the thumbs are its children and travel with it.
const Vec2 kSlotsAt[JigsawPuzzle_View::kSlots] = {{91.5f, 411.5f}, {91.5f, 282.5f}, {91.5f, 174.5f}, {91.5f, 61.5f}};

// One draw of the 48-bit generator seeded with `seconds`, as srand48 then lrand48 give it.
long drawSeeded(int64_t seconds) { return Rand48(seconds).next(); }

}  // namespace

// The engine's wall clock, which a scenario or a monkey seed can pin.
int64_t jigsawClockSeconds() { return wallClockSeconds(); }

std::vector<int> jigsawShuffle(int64_t seconds) {
  std::vector<int> list;
  for (int n = 1; n <= JigsawPuzzle_View::kPieces; ++n) list.push_back(n);
  std::vector<int> order;
  while (!list.empty()) {
    // The draw is never negative, so the cast keeps its value. With a draw of 25, 25 % 12 = 1
    // takes piece 2 and 12 moves into its place; then 25 % 11 = 3 takes piece 4.
    size_t at = static_cast<size_t>(drawSeeded(seconds)) % list.size();
    order.push_back(list[at]);
    list[at] = list.back();
    list.pop_back();
  }
  return order;
}

const ActivityConfig& JigsawPuzzle_View::activityConfig() {
  // The picked piece keeps its size.
  static const ActivityConfig c = {.layerName = "JigsawPuzzle_View",
                                   .overlayGlobal = &JPV_STN,
                                   .handGlobal = &JPV_Hand,
                                   .direction = 4,
                                   .dragToolAtItemScale = false};
  return c;
}

JigsawPuzzle_View::JigsawPuzzle_View() : ActivityView(activityConfig()) {}

RefPtr<JigsawPuzzle_View> JigsawPuzzle_View::create() { return kit::createLayer<JigsawPuzzle_View>(); }

RefPtr<Scene> JigsawPuzzle_View::createScene() { return kit::createScene<JigsawPuzzle_View>(); }

Vec2 JigsawPuzzle_View::pieceHome(int n) { return kHomes[n - 1]; }
Vec2 JigsawPuzzle_View::thumbSlot(int s) { return kSlotsAt[s - 1]; }
// A thumb's position is relative to the panel, so the result changes while the panel slides.
Vec2 JigsawPuzzle_View::thumbOnScreen(int piece) const { return thumbPanel->toWorldSpace(thumbOf(piece)->position()); }

int JigsawPuzzle_View::pictureNumber() const {
  // Selected_Puzzle names one of three pictures; anything else falls back to the first.
  return Selected_Puzzle >= 1 && Selected_Puzzle <= 3 ? Selected_Puzzle : 1;
}

void JigsawPuzzle_View::buildContent() {
  const int p = pictureNumber();
  auto add = [](const std::string& file, Vec2 at, Node* parent) {
    auto s = Sprite::create(file);
    s->setPosition(at);
    parent->addChild(s.get(), 0);
    return s.get();
  };
  backdrop = add("JPV_BG.jpg", {568, 320}, this);
  Main_Node = backdrop;
  boardPanel = add("JPV_BG_Panel.png", {684, 280}, this);
  puzzleBoard = add("JPV_Puzzle BG.png", {684, 280}, this);
  for (int n = 1; n <= kPieces; ++n) {
    const std::string file = kit::numbered("JPV_Puzzle_Use_%d_%d.png", p, n);
    // This invisible copy is only the drop area. At scale 0.2 its bounding box is a fifth of the
    // piece's width and height, so the dragged piece has to come close to its home before the
    // boxes meet.
    Sprite* target = add(file, pieceHome(n), this);
    target->setScale(0.2f);
    target->setOpacity(0);
    pieceTarget[n - 1] = target;
    Sprite* placed = add(file, pieceHome(n), this);
    placed->setOpacity(0);
    // -1 marks the piece as not yet placed; both trySnap and the drag hint test for it.
    placed->setTag(-1);
    boardPieces[n - 1] = placed;
  }
  fullImage = add(kit::numbered("JPV_Full_Image_%d.png", p), {684, 280}, this);
  fullImage->setVisible(false);
  // The panel starts off to the left; the slide of +1000 in runStep brings it to x 106.
  thumbPanel = add("JPV_Thumb_Panel.png", {-894, 280}, this);
  for (int n = 1; n <= kPieces; ++n) {
    Sprite* t = add(kit::numbered("JPV_Panel_Thumb_%d_%d.png", p, n), thumbSlot(1), thumbPanel);
    t->setScale(1.0f);
    t->setVisible(false);
    pieceThumb[n - 1] = t;
  }
  // This has to come last, since it positions the sprites in pieceThumb.
  generateRandom();
}

// Takes one number out of the list and fills the gap with the last entry, so the caller's list
// shrinks by one. The list must not be empty, as its size is the divisor. The clock is read anew
// for each draw, so the order matches jigsawShuffle only if the second does not change on the way.
int JigsawPuzzle_View::getNum(std::vector<int>& list) {
  // Reseeded from the clock before every draw, as the shuffle always did.
  const size_t at = static_cast<size_t>(drawSeeded(jigsawClockSeconds())) % list.size();
  const int n = list[at];
  list[at] = list.back();
  list.pop_back();
  logf("%d", n);
  return n;
}

void JigsawPuzzle_View::generateRandom() {
  std::vector<int> list;
  for (int n = 1; n <= kPieces; ++n) list.push_back(n);
  thumbOrder.clear();
  while (!list.empty()) thumbOrder.push_back(getNum(list));
  for (int i = 0; i < kPieces; ++i) {
    Sprite* t = pieceThumb[thumbOrder[i] - 1];
    // Positions 0 to 3 fill slots 1 to 4 and are visible. Later thumbs get a slot as well, but
    // stay hidden until Reset_PanelThumb gives them the one that has come free.
    t->setPosition(thumbSlot(i % kSlots + 1));
    t->setVisible(i < kSlots);
  }
  lastIndex = kSlots - 1;
}

// While this action runs, touchBegan passes over the thumb, so it cannot be picked up before it
// has settled.
void JigsawPuzzle_View::Reset_PanelThumb(int index, int slot) {
  Sprite* t = pieceThumb[thumbOrder[index] - 1];
  t->setPosition(thumbSlot(slot));
  t->runAction(act::sequence({act::show(), act::scaleTo(0.2f, 1.0f)}).get());
}

void JigsawPuzzle_View::runStep(int step) {
  if (step == -1) {
    Audio::instance().playEffect("Tool_Exit.mp3");
    thumbPanel->setVisible(true);
    thumbPanel->runAction(act::easeBackOut(act::moveBy(0.5f, Vec2(1000, 0))).get());
    // The wait is just longer than the 0.5 s slide, so the hint starts with the panel at rest.
    scheduleOnce([this] { Tool_Indication(); }, 0.51f, "Tool_Indication");
  } else if (step == 0) {
    thumbPanel->runAction(act::easeBackIn(act::moveBy(0.5f, Vec2(-1000, 0))).get());
    scheduleOnce([this] { View_Done(); }, 2.0f, "View_Done");
  }
}

// Only the first piece of the shuffled order gets a hint, and none is drawn once that piece is on
// the board.
void JigsawPuzzle_View::Tool_Indication() {
  Hand_Indication* h = hand();
  if (!h) return;
  h->hideAll();
  if (Step_No != 0 || thumbOrder.empty()) return;
  const int first = thumbOrder[0];
  if (boardPieces[first - 1]->tag() != -1) return;
  // The thumb's panel position stands for a layer point, as the hint always drew it.
  h->TowWayMove(pieceThumb[first - 1]->position(), pieceHome(first), 180, 0, 0.4f, static_cast<unsigned>(-1));
}

void JigsawPuzzle_View::Tap_Indication() {
  if (Hand_Indication* h = hand()) {
    h->hideAll();
  }
}

void JigsawPuzzle_View::touchBegan(Vec2 p, const Touch&) {
  // The thumbs' bounding boxes are in panel space, so the touch goes from layer to world to panel
  // before the test.
  const Vec2 inPanel = thumbPanel->toNodeSpace(toWorldSpace(p));
  for (int i = 0; i < kPieces; ++i) {
    Sprite* t = pieceThumb[thumbOrder[i] - 1];
    // Skips thumbs still waiting their turn, those coming in or awaiting their piece's return, and
    // those already used.
    if (!t->visible() || t->numberOfRunningActions() > 0 || t->tag() == 1) continue;
    if (!t->boundingBox().contains(inPanel)) continue;
    heldPiece = thumbOrder[i];
    Click_Common_Action(t, kit::numbered("JPV_Puzzle_Use_%d_%d.png", pictureNumber(), heldPiece), p);
    return;
  }
}

// Places the held piece if it touches its target, and otherwise returns false with nothing
// changed. On success it also brings in the next thumb or, after the last piece, ends the step.
bool JigsawPuzzle_View::trySnap() {
  if (Step_No != 0 || heldPiece < 1 || heldPiece > kPieces) return false;
  Sprite* target = pieceTarget[heldPiece - 1];
  Sprite* placed = boardPieces[heldPiece - 1];
  if (!Drag_Tool->boundingBox().intersects(target->boundingBox())) return false;
  // The running-action test also covers the 0.25 s delay started after a placement, so no second
  // piece can snap during it.
  if (placedCount >= kPieces || placed->tag() != -1 || Drag_Tool->numberOfRunningActions() > 0) return false;

  Sprite* thumb = pieceThumb[heldPiece - 1];
  const Vec2 home = pieceHome(heldPiece);
  Reset_Began();
  placedCount++;
  char sound[32];
  std::snprintf(sound, sizeof sound, "Puzzle_Swipe_%d.mp3", randomInt(3, 5));
  Audio::instance().playEffect(sound);
  Drag_Tool->setVisible(false);
  placed->setTag(1);
  placed->setOpacity(255);
  thumb->setTag(1);
  Tool_Done_Particle(home);
  // With no piece held, a later Tool_End just hides the tool instead of flying it back to a thumb.
  heldPiece = 0;

  if (placedCount < kPieces) {
    // Exact comparison works because thumb positions are set straight from thumbSlot.
    for (int s = 1; s <= kSlots; ++s)
      if (thumb->position() == thumbSlot(s)) freeSlot = s;
    // The short wait keeps the next touch out while the next thumb comes in.
    Drag_Tool->runAction(act::delay(0.25f).get());
    // Four thumbs start in the panel, so placements 1 to 8 bring in order positions 4 to 11. After
    // placements 9 to 11 the freed slot stays empty.
    if (lastIndex + 1 < kPieces) {
      lastIndex++;
      Reset_PanelThumb(lastIndex, freeSlot);
      logf("========Enable_Next_Part=%d", lastIndex);
    }
  } else {
    // The whole picture takes over from the separate pieces.
    for (Sprite* s : boardPieces) s->setVisible(false);
    fullImage->setVisible(true);
    Tool_Done_Particle(fullImage->position());
    Scale_In_out(fullImage, 0.1f, 3);
    scheduleOnce([this] { Tool_Entry_Exit(); }, 0.2f, "Tool_Entry_Exit");
  }
  return true;
}

bool JigsawPuzzle_View::toolRelease(Vec2, const Touch&) {
  // A placed piece brings no hint back; only a piece that goes back to the panel does.
  return trySnap();
}

void JigsawPuzzle_View::Tool_End() {
  // Back to its thumb, which shows again once the piece is there.
  Drag_Tool->stopAllActions();
  Audio::instance().playEffect("Tool_Exit.mp3");
  if (heldPiece >= 1 && heldPiece <= kPieces) {
    Sprite* thumb = pieceThumb[heldPiece - 1];
    // The thumb's place is converted from panel space to layer space, where the drag tool moves.
    const Vec2 back = toNodeSpace(thumbPanel->toWorldSpace(thumb->position()));
    Drag_Tool->runAction(act::sequence({act::moveTo(0.2f, back), act::hide()}).get());
    // The delay equals the tool's 0.2 s flight, so the thumb appears just as the tool hides.
    // Change both times together.
    thumb->runAction(act::sequence({act::delay(0.2f), act::show()}).get());
  } else {
    Drag_Tool->setVisible(false);
  }
  heldPiece = 0;
  Reset_Began();
}
