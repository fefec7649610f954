// The polish painting of the nail art: each nail's polish layer shows the whole nail in the
// chosen colour, and the canvas (NailArtParts.h) over the nails holds their look from when the
// bottle was taken; the brush erases the canvas along the finger, so the new colour shows only
// where it passed.
#include <cstdio>

#include "engine/render/Renderer.h"
#include "game/kit/Build.h"
#include "game/kit/Setting_Panel.h"
#include "game/style/NailArt_View.h"

using namespace eng;

void NailArt_View::takeBottle(int k, Vec2 point) {
  Tap_Sound();
  Screen_Capture();
  scheduleOnce([this] { Visit_Data(); }, 0.1f, "Visit_Data");
  selPolish_ = k;
  Click_Common_Action(polish_.item(k - 1), kit::numbered("NAV_NailPolish_Thum_%d_3.png", k), point);
}

void NailArt_View::Screen_Capture() {
  // A capture not yet drawn into the canvas goes in first, so no look is lost.
  if (canvas_.holdsCapture()) Visit_Data();
  // What is hidden for the picture: all but the nails, their polish, glitter and diamonds.
  std::vector<Node*> hidden = {overlay(), background_, paw_.paw(), doneBtn_};
  for (const style::Patch& patch : paw_.patches()) hidden.insert(hidden.end(), {patch.dirt, patch.foam});
  for (int k = 0; k < style::kColours; ++k) hidden.push_back(polish_.item(k));
  canvas_.capture(this, hidden);
}

void NailArt_View::Visit_Data() { canvas_.serve(); }

void NailArt_View::paintMove(Vec2 current, Vec2 previous) {
  Rect tip = toolRig_.tip();
  auto nails = paw_.nails();
  for (int n = 0; n < style::kNails; ++n) {
    if (!tip.intersects(nails[n].shining->boundingBox())) continue;
    paintedNail_ = n + 1;
    const std::string file = kit::numbered("NAV_NailPolish_Nail_%d_%d.png", selPolish_, n + 1);
    if (nails[n].polish->file() != file) nails[n].polish->setImage(file);
    if (Main_Node->numberOfRunningActions() == 0) {
      if (Loop_Sound_Id) Audio::instance().stopEffect(Loop_Sound_Id);
      Loop_Sound_Id = Audio::instance().playEffect("Apply_Color.mp3");
      Main_Node->runAction(act::delay(1.06f).get());
    }
    break;
  }
  if (paintedNail_ != 0) Move_Smooth(current, previous);
}

void NailArt_View::Move_Smooth(Vec2 a, Vec2 b) {
  canvas_.stroke(a, b);
  if (paintedNail_ >= 1 && paintedNail_ <= style::kNails) paw_.nails()[paintedNail_ - 1].polish->setTag(1);
  Director::instance().renderer().flush();
  if (allNails([](const style::Nail& nail) { return nail.polish->tag() == 1; })) doneBtn_->setOpacity(255);
}
