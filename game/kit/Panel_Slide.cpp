/*
 * Toggles a panel between two places with relative moves, keeping no state but the node's name.
 */
#include "game/kit/Panel_Slide.h"

using namespace eng;

namespace kit {

bool slidePanel(Node* panel, const Panel_Slide& slide, std::function<void()> arrived) {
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
    // The exact opposite of the opening move: a `by` of (0, 300) gives (0, -300). Hiding is last,
    // so the panel stays visible while it leaves.
    panel->runAction(act::sequence({act::easeBackIn(act::moveBy(slide.duration, Vec2() - slide.by)), act::hide()}).get());
  }
  return false;
}

}  // namespace kit
