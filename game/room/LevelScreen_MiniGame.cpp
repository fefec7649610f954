// The mini-game board over the room, and the two board animations the room's boards share.
#include "game/app/Routing.h"
#include "game/kit/Panels.h"
#include "game/room/LevelScreen.h"
#include "game/room/MiniGameBoard.h"
#include "game/room/Room_Build.h"

using namespace eng;
using namespace room;

namespace room {

// Builds the board once, unseen, and leaves showing it to open(). The buttons' positions count
// from the menu, which sits at (568, 320) on the board: the first lands at 568 - 371.5 = 196.5,
// 320 - 236.5 = 83.5, right under the jigsaw panel centred at x 195.5.
void MiniGameBoard::build(Node* layer) {
  // Added before the board with the same z of 2, so it darkens the room but not the board.
  dimmer_ = addSprite(layer, "Black_Screen.png", Vec2(568, 320), 1.5f, 2);
  dimmer_->setOpacity(0);
  // Scale 0 keeps the board out of sight until boardIn() grows it.
  board_ = addSprite(layer, "LS_MiniGame_Popup.png", Vec2(568, 320), 0, 2);
  addSprite(board_, "LS_MP_JigsawPanel.png", Vec2(195.5f, 217.5f));
  addSprite(board_, "LS_MP_MatchPanel.png", Vec2(476.5f, 217.5f));
  addSprite(board_, "LS_MP_Dog.png", Vec2(105.5f, 137.5f));
  addSprite(board_, "LS_MP_kitty.png", Vec2(557.5f, 137.5f));
  auto play1 =
      MenuItem::create("LS_MP_PLAY.png", "LS_MP_PLAY.png", [this](MenuItem* m) { room_.MiniGame1_Button_Click(m); });
  auto play2 =
      MenuItem::create("LS_MP_PLAY.png", "LS_MP_PLAY.png", [this](MenuItem* m) { room_.MiniGame2_Button_Click(m); });
  auto close = MenuItem::create("BT_CLOSE.png", "BT_CLOSE.png", [this](MenuItem* m) { room_.Close_Button_Click(m); });
  play1->setPosition(-371.5f, -236.5f);
  play2->setPosition(-86.5f, -236.5f);
  close->setPosition(72.5f, 91.5f);
  play1_ = play1.get();
  play2_ = play2.get();
  close_ = close.get();
  auto menu = Menu::create({play1_, play2_, close_});
  menu->setPosition(568, 320);
  board_->addChild(menu.get());
}

// Ignored while the board is still moving. Clearing picked_ makes the buttons answer again after
// an earlier choice.
void MiniGameBoard::open() {
  if (board_->numberOfRunningActions() > 0) return;
  open_ = true;
  picked_ = false;
  room_.boardIn(board_, dimmer_, 1, nullptr);
}

// open_ stays true until the board has gone, so the room counts as covered during the way out. The
// callback then sets the machine, its stick, the buttons and the cat's body back to idle.
void MiniGameBoard::close() {
  if (board_->numberOfRunningActions() > 0) return;
  room_.boardOut(board_, dimmer_, [this] {
    for (Node* n : {static_cast<Node*>(close_), static_cast<Node*>(room_.gameMachine), static_cast<Node*>(play1_),
                    static_cast<Node*>(play2_), static_cast<Node*>(room_.joyStickBack), room_.catRig.body})
      n->setTag(kIdle);
    open_ = false;
    room_.scrollEnable();
    picked_ = false;
    room_.Thinking_Popup_Open_Close();
  });
}

bool MiniGameBoard::takesTap() const { return open_ && !picked_ && board_->numberOfRunningActions() == 0; }

// picked_ is set at once, so a second tap can't start another choice. The room is left 0.1 + 0.1 +
// 0.2 = 0.4 s after the tap, and the board closes 1.7 s after that.
void MiniGameBoard::play(MenuItem* item, int level) {
  if (!takesTap()) return;
  picked_ = true;
  Audio::instance().playEffect("Tap_Button.mp3");
  game::buildAheadFor(level, &room_);
  item->runAction(act::sequence({act::scaleTo(0.1f, 0.9f), act::scaleTo(0.1f, 1.0f), act::delay(0.2f),
                                 act::call([this, level] { room_.leaveFor(level); }), act::delay(1.7f),
                                 act::call([this] { close(); })})
                      .get());
}

void MiniGameBoard::closeTapped(MenuItem* item) {
  if (!takesTap()) return;
  picked_ = true;
  Audio::instance().playEffect("Tap_Button.mp3");
  item->runAction(act::sequence({act::scaleTo(0.1f, 0.9f), act::scaleTo(0.1f, 1.0f), act::delay(0.2f),
                                 act::call([this] { close(); })})
                      .get());
}

// The pending leave and close calls run as actions on these items, so stopping the actions cancels
// them too.
void MiniGameBoard::stopButtons() {
  for (MenuItem* m : {play1_, play2_, close_}) m->stopAllActions();
}

}  // namespace room

// Input is back on before then runs, so a callback that wants it off can still turn it off.
void LevelScreen::boardIn(Node* board, Node* dimmer, float scale, std::function<void()> then) {
  Touch_Disable();
  kit::popBoardIn(board, dimmer, scale, [this, then] {
    Touch_Enable();
    if (then) then();
  });
}

// The reverse order of boardIn(): then runs with input still off, so the caller's state is settled
// before the next touch.
void LevelScreen::boardOut(Node* board, Node* dimmer, std::function<void()> then) {
  Touch_Disable();
  kit::popBoardOut(board, dimmer, 0.5f, 0.15f, [this, then] {
    if (then) then();
    Touch_Enable();
  });
}

void LevelScreen::Open_MiniGamePopup() { miniGameBoard.open(); }
void LevelScreen::Close_MiniGamePopup() { miniGameBoard.close(); }
void LevelScreen::MiniGame1_Button_Click(MenuItem* item) { miniGameBoard.play(item, 1); }
// The second button starts level 11, not 2.
void LevelScreen::MiniGame2_Button_Click(MenuItem* item) { miniGameBoard.play(item, 11); }
void LevelScreen::Close_Button_Click(MenuItem* item) { miniGameBoard.closeTapped(item); }
