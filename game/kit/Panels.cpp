/*
 * Moves panels in and out, either by a toggled slide that reads its state from the panel's name,
 * or by scaling a board while its backdrop fades.
 */
#include "game/kit/Panels.h"

using namespace eng;

namespace kit {

bool slidePanel(Node* panel, const PanelSlide& slide, std::function<void()> arrived) {
  if (!panel) return false;
  if (panel->name() == "CLOSE") {
    panel->setName("OPEN");
    Audio::instance().playEffect(slide.openSound);
    panel->setVisible(true);
    RefPtr<Action> in = act::easeBackOut(act::moveBy(slide.duration, slide.by));
    if (arrived) in = act::sequence({in, act::call(std::move(arrived))});
    panel->runAction(in.get());
    return true;
  }
  if (panel->name() == "OPEN") {
    panel->setName("CLOSE");
    Audio::instance().playEffect(slide.closeSound);
    panel->runAction(act::sequence({act::easeBackIn(act::moveBy(slide.duration, Vec2() - slide.by)), act::hide()}).get());
  }
  return false;
}

void popBoardIn(Node* board, Node* black, float scale, std::function<void()> ready) {
  // Stopping both also drops a callback still waiting from an earlier pop. Neither node may be
  // null.
  board->stopAllActions();
  black->stopAllActions();
  Audio::instance().playEffect("PanelIn.mp3");
  board->runAction(act::easeBackOut(act::scaleTo(0.5f, scale)).get());
  // The callback hangs on the backdrop but is timed to the board: 0.2 + 0.3 equals the board's 0.5
  // s.
  black->runAction(
      act::sequence({act::easeBackOut(act::fadeTo(0.2f, 200)), act::delay(0.3f), act::call(std::move(ready))}).get());
}

void popBoardOut(Node* board, Node* black, float fade, float wait, std::function<void()> gone) {
  board->stopAllActions();
  black->stopAllActions();
  Audio::instance().playEffect("PanelOut.mp3");
  board->runAction(act::easeBackIn(act::scaleTo(0.5f, 0)).get());
  // `gone` comes after fade + wait; a sum below 0.5 calls it while the board is still shrinking.
  black->runAction(act::sequence({act::fadeTo(fade, 0), act::delay(wait), act::call(std::move(gone))}).get());
}

}  // namespace kit
