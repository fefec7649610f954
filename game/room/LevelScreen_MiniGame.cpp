// The mini-game board over the room: the jigsaw and find-the-cat play buttons and the close
// button. A play button leaves the board open until the player comes back, then closes it.
#include "game/room/LevelScreen.h"
#include "game/kit/Panels.h"
#include "game/room/Room_Build.h"

using namespace eng;
using namespace room;

namespace {
// Shows a pop-up board and turns a tap on it into either a push of another scene or a plain close.
// Board_In and Board_Out shut touch off while a board moves, and the sofa repair uses them too. A
// tap must pass MiniGame_Takes_Tap, then sets MiniGame_Picked and plays a short press whose last
// step is Close_MiniGamePopup. That close clears the busy tags, restores scrolling and toggles the
// thought bubble, so a wish that opened the board ends there.
constexpr int kIdle = -1;
}  // namespace

void LevelScreen::buildMiniGameBoard() {
  MiniGame_Dimmer = addSprite(this, "Black_Screen.png", Vec2(568, 320), 1.5f, 2);
  MiniGame_Dimmer->setOpacity(0);
  MiniGame_Board = addSprite(this, "LS_MiniGame_Popup.png", Vec2(568, 320), 0, 2);
  addSprite(MiniGame_Board, "LS_MP_JigsawPanel.png", Vec2(195.5f, 217.5f));
  addSprite(MiniGame_Board, "LS_MP_MatchPanel.png", Vec2(476.5f, 217.5f));
  addSprite(MiniGame_Board, "LS_MP_Dog.png", Vec2(105.5f, 137.5f));
  addSprite(MiniGame_Board, "LS_MP_kitty.png", Vec2(557.5f, 137.5f));
  auto play1 = MenuItem::create("LS_MP_PLAY.png", "LS_MP_PLAY.png", [this](MenuItem* m) { MiniGame1_Button_Click(m); });
  auto play2 = MenuItem::create("LS_MP_PLAY.png", "LS_MP_PLAY.png", [this](MenuItem* m) { MiniGame2_Button_Click(m); });
  auto close = MenuItem::create("BT_CLOSE.png", "BT_CLOSE.png", [this](MenuItem* m) { Close_Button_Click(m); });
  play1->setPosition(-371.5f, -236.5f);
  play2->setPosition(-86.5f, -236.5f);
  close->setPosition(72.5f, 91.5f);
  MiniGame1_Btn = play1.get();
  MiniGame2_Btn = play2.get();
  MiniGame_Close = close.get();
  auto menu = Menu::create({MiniGame1_Btn, MiniGame2_Btn, MiniGame_Close});
  menu->setPosition(568, 320);
  MiniGame_Board->addChild(menu.get());
}

void LevelScreen::Board_In(Node* board, Node* dimmer, float scale, std::function<void()> then) {
  Touch_Disable();
  kit::popBoardIn(board, dimmer, scale, [this, then] {
    Touch_Enable();
    if (then) then();
  });
}

// The callback runs before touch returns, the reverse of Board_In, so whatever it resets is
// settled before the player can tap again.
void LevelScreen::Board_Out(Node* board, Node* dimmer, std::function<void()> then) {
  Touch_Disable();
  kit::popBoardOut(board, dimmer, 0.5f, 0.15f, [this, then] {
    if (then) then();
    Touch_Enable();
  });
}

void LevelScreen::Open_MiniGamePopup() {
  if (MiniGame_Board->numberOfRunningActions() > 0) return;
  MiniGame_Open = true;
  MiniGame_Picked = false;
  Board_In(MiniGame_Board, MiniGame_Dimmer, 1, nullptr);
}

void LevelScreen::Close_MiniGamePopup() {
  if (MiniGame_Board->numberOfRunningActions() > 0) return;
  Board_Out(MiniGame_Board, MiniGame_Dimmer, [this] {
    // The chain that opened the board stops at the opening, so the busy tags it put on
    // Game_Machine and Cat.Body are taken off here; with the cat's left on, Charcter_Click would
    // refuse to lift it.
    for (Node* n : {static_cast<Node*>(MiniGame_Close), static_cast<Node*>(Game_Machine), static_cast<Node*>(MiniGame1_Btn),
                    static_cast<Node*>(MiniGame2_Btn), static_cast<Node*>(JoyStick_Back), Cat.Body})
      n->setTag(kIdle);
    MiniGame_Open = false;
    Scroll_Enable();
    MiniGame_Picked = false;
    Thinking_Popup_Open_Close();
  });
}

bool LevelScreen::MiniGame_Takes_Tap() const {
  // One tap a board: a second tap within a button's press would push a second scene.
  return MiniGame_Open && !MiniGame_Picked && MiniGame_Board->numberOfRunningActions() == 0;
}

void LevelScreen::MiniGame_Play(MenuItem* item, int level) {
  if (!MiniGame_Takes_Tap()) return;
  MiniGame_Picked = true;
  Audio::instance().playEffect("Tap_Button.mp3");
  // The press runs on the button, not on the board, because Close_MiniGamePopup refuses while the
  // board has a running action. Leave_For comes at 0.1 + 0.1 + 0.2 = 0.4 s and schedules the push
  // 0.2 s later; the close comes 1.7 s after Leave_For, on the button's own action time.
  item->runAction(act::sequence({act::scaleTo(0.1f, 0.9f), act::scaleTo(0.1f, 1.0f), act::delay(0.2f),
                                 act::call([this, level] { Leave_For(level); }), act::delay(1.7f),
                                 act::call([this] { Close_MiniGamePopup(); })})
                      .get());
}

void LevelScreen::MiniGame1_Button_Click(MenuItem* item) { MiniGame_Play(item, 1); }
void LevelScreen::MiniGame2_Button_Click(MenuItem* item) { MiniGame_Play(item, 11); }

void LevelScreen::Close_Button_Click(MenuItem* item) {
  if (!MiniGame_Takes_Tap()) return;
  MiniGame_Picked = true;
  Audio::instance().playEffect("Tap_Button.mp3");
  item->runAction(act::sequence({act::scaleTo(0.1f, 0.9f), act::scaleTo(0.1f, 1.0f), act::delay(0.2f),
                                 act::call([this] { Close_MiniGamePopup(); })})
                      .get());
}

