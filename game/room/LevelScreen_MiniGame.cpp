// The mini-game board over the room: the jigsaw and find-the-cat play buttons and the close
// button. A play button leaves the board open until the player comes back, then closes it.
#include "game/room/LevelScreen.h"
#include "game/kit/Panels.h"
#include "game/room/Room_Build.h"

using namespace eng;
using namespace room;

namespace {
constexpr int kIdle = -1;
}  // namespace

void LevelScreen::buildMiniGameBoard() {
  miniGameDimmer = addSprite(this, "Black_Screen.png", Vec2(568, 320), 1.5f, 2);
  miniGameDimmer->setOpacity(0);
  miniGameBoard = addSprite(this, "LS_MiniGame_Popup.png", Vec2(568, 320), 0, 2);
  addSprite(miniGameBoard, "LS_MP_JigsawPanel.png", Vec2(195.5f, 217.5f));
  addSprite(miniGameBoard, "LS_MP_MatchPanel.png", Vec2(476.5f, 217.5f));
  addSprite(miniGameBoard, "LS_MP_Dog.png", Vec2(105.5f, 137.5f));
  addSprite(miniGameBoard, "LS_MP_kitty.png", Vec2(557.5f, 137.5f));
  auto play1 = MenuItem::create("LS_MP_PLAY.png", "LS_MP_PLAY.png", [this](MenuItem* m) { MiniGame1_Button_Click(m); });
  auto play2 = MenuItem::create("LS_MP_PLAY.png", "LS_MP_PLAY.png", [this](MenuItem* m) { MiniGame2_Button_Click(m); });
  auto close = MenuItem::create("BT_CLOSE.png", "BT_CLOSE.png", [this](MenuItem* m) { Close_Button_Click(m); });
  play1->setPosition(-371.5f, -236.5f);
  play2->setPosition(-86.5f, -236.5f);
  close->setPosition(72.5f, 91.5f);
  miniGame1Btn = play1.get();
  miniGame2Btn = play2.get();
  miniGameClose = close.get();
  auto menu = Menu::create({miniGame1Btn, miniGame2Btn, miniGameClose});
  menu->setPosition(568, 320);
  miniGameBoard->addChild(menu.get());
}

void LevelScreen::boardIn(Node* board, Node* dimmer, float scale, std::function<void()> then) {
  Touch_Disable();
  kit::popBoardIn(board, dimmer, scale, [this, then] {
    Touch_Enable();
    if (then) then();
  });
}

void LevelScreen::boardOut(Node* board, Node* dimmer, std::function<void()> then) {
  Touch_Disable();
  kit::popBoardOut(board, dimmer, 0.5f, 0.15f, [this, then] {
    if (then) then();
    Touch_Enable();
  });
}

void LevelScreen::Open_MiniGamePopup() {
  if (miniGameBoard->numberOfRunningActions() > 0) return;
  miniGameOpen = true;
  miniGamePicked = false;
  boardIn(miniGameBoard, miniGameDimmer, 1, nullptr);
}

void LevelScreen::Close_MiniGamePopup() {
  if (miniGameBoard->numberOfRunningActions() > 0) return;
  boardOut(miniGameBoard, miniGameDimmer, [this] {
    for (Node* n : {static_cast<Node*>(miniGameClose), static_cast<Node*>(gameMachine), static_cast<Node*>(miniGame1Btn),
                    static_cast<Node*>(miniGame2Btn), static_cast<Node*>(joyStickBack), Cat.Body})
      n->setTag(kIdle);
    miniGameOpen = false;
    scrollEnable();
    miniGamePicked = false;
    Thinking_Popup_Open_Close();
  });
}

bool LevelScreen::miniGameTakesTap() const {
  // One tap a board: a second tap within a button's press would push a second scene.
  return miniGameOpen && !miniGamePicked && miniGameBoard->numberOfRunningActions() == 0;
}

void LevelScreen::miniGamePlay(MenuItem* item, int level) {
  if (!miniGameTakesTap()) return;
  miniGamePicked = true;
  Audio::instance().playEffect("Tap_Button.mp3");
  item->runAction(act::sequence({act::scaleTo(0.1f, 0.9f), act::scaleTo(0.1f, 1.0f), act::delay(0.2f),
                                 act::call([this, level] { leaveFor(level); }), act::delay(1.7f),
                                 act::call([this] { Close_MiniGamePopup(); })})
                      .get());
}

void LevelScreen::MiniGame1_Button_Click(MenuItem* item) { miniGamePlay(item, 1); }
void LevelScreen::MiniGame2_Button_Click(MenuItem* item) { miniGamePlay(item, 11); }

void LevelScreen::Close_Button_Click(MenuItem* item) {
  if (!miniGameTakesTap()) return;
  miniGamePicked = true;
  Audio::instance().playEffect("Tap_Button.mp3");
  item->runAction(act::sequence({act::scaleTo(0.1f, 0.9f), act::scaleTo(0.1f, 1.0f), act::delay(0.2f),
                                 act::call([this] { Close_MiniGamePopup(); })})
                      .get());
}

