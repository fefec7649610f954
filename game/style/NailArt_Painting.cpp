// The polish painting of the nail art: each nail's polish layer shows the whole nail in the
// chosen colour, and a canvas over the nails holds their look from when the bottle was taken;
// the brush erases the canvas along the finger, so the new colour shows only where it passed.
//
// The canvas and the capture are 1136 x 640 in the layer's own space, so the paint lands under
// the brush whatever the screen's shape (the layer is scaled by the screen fit).
#include <cmath>
#include <cstdio>

#include "engine/fx/RenderTexture.h"
#include "engine/render/Renderer.h"
#include "game/app/Globals.h"
#include "game/kit/Setting_Panel.h"
#include "game/style/NailArt_View.h"

using namespace eng;

namespace {
constexpr int kCanvasW = 1136, kCanvasH = 640;
constexpr float kBrushBelow = 120;  // the brush tip is this far below the finger
constexpr BlendFunc kErase{0 /* GL_ZERO */, 0x303 /* GL_ONE_MINUS_SRC_ALPHA */};
}  // namespace

void NailArt_View::buildPaintLayers() {
  const float S = Item_Scale;
  for (Nail& nail : Nails) {
    auto polish = Sprite::create();
    polish->setPosition(nail.Shining->position());
    polish->setScale(S);
    nail.Polish = polish.get();
    addChild(polish.get(), 0);
  }
  // Glitter: all five colours of a nail at one point, above the canvas.
  static const Vec2 kGlitterAt[kNails] = {{166, 337}, {329, 264}, {506, 331}, {678, 328}, {856, 270}, {1015, 342}};
  static const float kGlitterRot[kNails] = {0, -25, -70, 0, -35, -70};
  for (int n = 0; n < kNails; ++n) {
    for (int c = 0; c < kColours; ++c) {
      char file[64];
      std::snprintf(file, sizeof file, "NAV_Nail_Glitter_%d.png", c + 1);
      auto g = Sprite::create(file);
      g->setPosition(kGlitterAt[n]);
      g->setRotation(kGlitterRot[n]);
      g->setScale(S);
      g->setOpacity(0);
      Nails[n].Glitter[c] = g.get();
      addChild(g.get(), 1);
    }
  }
  static const Vec2 kDimondAt[kNails] = {{164, 340}, {327, 266}, {502, 331}, {675, 327}, {852, 271}, {1017, 339}};
  static const float kDimondRot[kNails] = {30, 0, -40, 30, 0, -40};
  for (int n = 0; n < kNails; ++n) {
    auto d = Sprite::create();
    d->setPosition(kDimondAt[n]);
    d->setRotation(kDimondRot[n]);
    d->setScale(S);
    d->setVisible(false);
    Nails[n].Dimond = d.get();
    addChild(d.get(), 1);
  }
  // After every nail, polish layer and diamond slot, so it covers the z-0 ones added before it.
  auto canvas = RenderTexture::create(kCanvasW, kCanvasH);
  canvas->setPosition(kCanvasW / 2.f, kCanvasH / 2.f);
  Canvas = canvas.get();
  addChild(canvas.get(), 0);

  stamp_ = Sprite::create("Draw_Dummy.png");
  stamp_->setBlendFunc(kErase);
}

std::string NailArt_View::picturePath() {
  std::string dir = Files::instance().writableDir();
  if (!dir.empty() && dir.back() != '/') dir += '/';
  return dir + "nail_pic.png";
}

void NailArt_View::takeBottle(int k, Vec2 point) {
  Tap_Sound();
  Screen_Capture();
  scheduleOnce([this] { Visit_Data(); }, 0.1f, "Visit_Data");
  selPolish = k;
  char file[64];
  std::snprintf(file, sizeof file, "NAV_NailPolish_Thum_%d_3.png", k);
  Click_Common_Action(polishBottle[k - 1], file, point);
}

void NailArt_View::Screen_Capture() {
  // A capture not yet drawn into the canvas goes in first, so no look is lost.
  if (Snapshot) Visit_Data();
  RefPtr<RenderTexture> shot = RenderTexture::create(kCanvasW, kCanvasH);

  // What is hidden for the picture, and whether each was shown, to put back exactly.
  std::vector<Node*> hidden = {overlay(), Background, Paw, doneBtn, Patches[0].Dirt, Patches[0].Foam,
                               Patches[1].Dirt, Patches[1].Foam};
  for (Sprite* b : polishBottle) hidden.push_back(b);
  std::vector<bool> was;
  for (Node* n : hidden) {
    was.push_back(n && n->visible());
    if (n) n->setVisible(false);
  }
  // The layer's children in the layer's own space: the nails, their polish, the canvas, the
  // glitter and the diamonds are what remains.
  shot->beginWithClear(0, 0, 0, 0);
  for (Node* child : sortedChildren()) shot->drawNode(child);
  shot->end();
  for (size_t i = 0; i < hidden.size(); ++i)
    if (hidden[i]) hidden[i]->setVisible(was[i]);
  Director::instance().renderer().flush();

  // The picture is only reported saved when it was.
  if (shot->saveToFile("nail_pic.png")) logf("file at _ 2 %s", picturePath().c_str());

  auto snap = Sprite::create();
  snap->setTexture(shot->texture());  // the sprite keeps the picture; the canvas node can go
  snap->setFlipY(true);
  snap->setContentSize(Size(kCanvasW, kCanvasH));
  snap->setPosition(kCanvasW / 2.f, kCanvasH / 2.f);
  Snapshot = snap.get();
  addChild(snap.get(), 0);
}

void NailArt_View::Visit_Data() {
  if (!Snapshot) return;
  Canvas->begin();
  Canvas->drawNode(Snapshot);
  Canvas->end();
  Snapshot->setVisible(false);
  Director::instance().renderer().flush();
  // Served: the window-sized picture is released at once, not kept for every bottle taken.
  Snapshot->removeFromParent();
  Snapshot = nullptr;
}

void NailArt_View::paintMove(Vec2 current, Vec2 previous) {
  Rect tip = Probe1->boundingBox();
  for (int n = 0; n < kNails; ++n) {
    if (!tip.intersects(Nails[n].Shining->boundingBox())) continue;
    paintedNail = n + 1;
    char file[64];
    std::snprintf(file, sizeof file, "NAV_NailPolish_Nail_%d_%d.png", selPolish, n + 1);
    if (Nails[n].Polish->file() != file) Nails[n].Polish->setImage(file);
    if (Main_Node->numberOfRunningActions() == 0) {
      if (Loop_Sound_Id) Audio::instance().stopEffect(Loop_Sound_Id);
      Loop_Sound_Id = Audio::instance().playEffect("Apply_Color.mp3");
      Main_Node->runAction(act::delay(1.06f).get());
    }
    break;
  }
  if (paintedNail != 0) Move_Smooth(current, previous);
}

void NailArt_View::Move_Smooth(Vec2 a, Vec2 b) {
  Canvas->begin();
  const float dx = b.x - a.x, dy = b.y - a.y;
  const float d = std::sqrt(dx * dx + dy * dy);
  if (d > 1) {
    // One stamp a point of travel; a move of a point or less draws nothing.
    const int steps = int(std::floor(d));
    for (int i = 0; i < steps; ++i) {
      const float t = float(i) / d;
      stamp_->setPosition(a.x + dx * t, a.y + dy * t - kBrushBelow);
      Canvas->drawNode(stamp_.get());
    }
  }
  Canvas->end();
  if (paintedNail >= 1 && paintedNail <= kNails) Nails[paintedNail - 1].Polish->setTag(1);
  Director::instance().renderer().flush();
  bool all = true;
  for (Nail& nail : Nails) all = all && nail.Polish->tag() == 1;
  if (all) doneBtn->setOpacity(255);
}
