/*
 * Holds the working parts of the nail scene: the paw with its stacked nail layers, a canvas that
 * the brush wipes away, rows of five tools, and the effects carried by the dragged tool. Draw
 * order comes from the order of the build calls, so the paw is built first, then its paint layers,
 * then the canvas. The canvas works in rounds: capture photographs the nails, serve lays that
 * picture on the canvas, and stroke rubs it out to show the layers below.
 */
#include "game/style/NailArtParts.h"

#include <cmath>
#include <cstdio>

#include "engine/fx/RenderTexture.h"
#include "engine/render/Renderer.h"
#include "game/app/Globals.h"
#include "game/kit/Build.h"

using namespace eng;

namespace {

using kit::numbered;

// Only skin and shampoo need a rotation: one picture of each is shared by all nails, while the
// other layers have a picture for each nail.
struct NailPlace {
  Vec2 longNail, skin, dirt, trimmed, shining, shampoo;
  float skinRot, shampooRot;
};
// Nails 1..6: where each lower layer sits and how it is turned.
const NailPlace kPlaces[style::kNails] = {
    {{166, 331}, {185, 368}, {160, 331}, {169, 338}, {167, 340}, {159, 332}, 45, 45},
    {{328, 254}, {331, 301}, {329, 249}, {328, 253}, {329, 261}, {328, 252}, 15, 15},
    {{507, 321}, {487, 358}, {503, 318}, {500, 322}, {502, 331}, {512, 317}, -25, -25},
    {{676, 321}, {695, 359}, {670, 318}, {677, 320}, {678, 329}, {668, 316}, 45, 45},
    {{852, 254}, {850, 301}, {850, 263}, {854, 255}, {852, 265}, {855, 255}, 0, 0},
    {{1015, 332}, {998, 368}, {1018, 335}, {1011, 339}, {1014, 338}, {1025, 327}, -25, -25},
};

constexpr int kCanvasW = 1136, kCanvasH = 640;
constexpr float kBrushBelow = 120;  // the brush tip is this far below the finger
// The result is the old colour times (1 - stamp alpha), with nothing added: an opaque stamp pixel
// clears the canvas, one of alpha 0.25 leaves 75% of it.
constexpr BlendFunc kErase{0 /* GL_ZERO */, 0x303 /* GL_ONE_MINUS_SRC_ALPHA */};

Sprite* addTurned(Node* layer, const std::string& file, Vec2 at, float scale, float rotation, int z = 0) {
  Sprite* s = kit::addSprite(layer, file, at, scale, z);
  s->setRotation(rotation);
  return s;
}

}  // namespace

namespace style {

// ---- the paw ----

void NailArtPaw::build(Node* layer) {
  // Each nail's layers are stacked in the order they are added. Those for later stages, from the
  // foam to the shampoo, start at opacity 0, so the paw first shows dirt, spare skin and long
  // nails.
  const float itemScale = Item_Scale;
  paw_ = kit::addSprite(layer, SEL_CHAR == 2 ? "NAV_Puppy_Hand.png" : "NAV_Cat_Hand.png", {590, 547}, itemScale);
  const Vec2 dirtAt[2] = {{330, 436}, {861, 479}};
  const Vec2 foamAt[2] = {{349, 444}, {857, 475}};
  for (int i = 0; i < 2; ++i) {
    patches_[i].dirt = kit::addSprite(layer, numbered("NAV_Hand_Dirt_%d.png", i + 1), dirtAt[i], itemScale);
    patches_[i].foam = kit::addSprite(layer, "NAV_Sop_bubbls.png", foamAt[i], itemScale, 1);
    patches_[i].foam->setOpacity(0);
  }
  for (int n = 0; n < kNails; ++n) {
    const NailPlace& p = kPlaces[n];
    Nail& nail = nails_[n];
    nail.longNail = kit::addSprite(layer, numbered("NAV_Long_Nail_%d.png", n + 1), p.longNail, itemScale);
    nail.skin = addTurned(layer, "NAV_Nail_Extra_Skin.png", p.skin, itemScale, p.skinRot);
    nail.dirt = kit::addSprite(layer, numbered("NAV_Nail_Dirt_%d.png", n + 1), p.dirt, itemScale);
    nail.trimmed = kit::addSprite(layer, numbered("NAV_Nail_Trimm_%d.png", n + 1), p.trimmed, itemScale);
    nail.trimmed->setOpacity(0);
    nail.shining = kit::addSprite(layer, numbered("NAV_Nail_Shining_%d.png", n + 1), p.shining, itemScale);
    nail.shining->setOpacity(0);
    nail.shampoo = addTurned(layer, "NAV_Nail_Shmpoo.png", p.shampoo, itemScale, p.shampooRot);
    nail.shampoo->setOpacity(0);
  }
}

// Needs build to have run, since the polish takes its position from the shining layer.
void NailArtPaw::buildPaint(Node* layer) {
  const float itemScale = Item_Scale;
  for (Nail& nail : nails_) nail.polish = kit::addSprite(layer, "", nail.shining->position(), itemScale);
  // Glitter: all five colours of a nail at one point, above the canvas.
  static const Vec2 kGlitterAt[kNails] = {{166, 337}, {329, 264}, {506, 331}, {678, 328}, {856, 270}, {1015, 342}};
  static const float kGlitterRot[kNails] = {0, -25, -70, 0, -35, -70};
  // Makes 30 sprites, five colours for each of six nails, all transparent, so showing a colour is
  // only a matter of opacity.
  for (int n = 0; n < kNails; ++n)
    for (int c = 0; c < kColours; ++c) {
      Sprite* g =
          addTurned(layer, numbered("NAV_Nail_Glitter_%d.png", c + 1), kGlitterAt[n], itemScale, kGlitterRot[n], 1);
      g->setOpacity(0);
      nails_[n].glitter[c] = g;
    }
  static const Vec2 kDimondAt[kNails] = {{164, 340}, {327, 266}, {502, 331}, {675, 327}, {852, 271}, {1017, 339}};
  static const float kDimondRot[kNails] = {30, 0, -40, 30, 0, -40};
  for (int n = 0; n < kNails; ++n) {
    Sprite* d = addTurned(layer, "", kDimondAt[n], itemScale, kDimondRot[n], 1);
    d->setVisible(false);
    nails_[n].diamond = d;
  }
}

// ---- the painting canvas ----

void NailArtCanvas::build(Node* layer) {
  layer_ = layer;
  // After every nail, polish layer and diamond slot, so it covers the z-0 ones added before it.
  auto canvas = RenderTexture::create(kCanvasW, kCanvasH);
  // Centred at (568, 320), so a point on the canvas has the same coordinates as in the layer and
  // stroke can use touch points directly.
  canvas->setPosition(kCanvasW / 2.f, kCanvasH / 2.f);
  canvas_ = canvas.get();
  layer->addChild(canvas.get(), 0);

  // The stamp is never added to the layer; it exists only to be drawn into the canvas, and stamp_
  // keeps it alive.
  stamp_ = Sprite::create("Draw_Dummy.png");
  stamp_->setBlendFunc(kErase);
}

// Adds a slash only where the folder lacks one. The file name must stay the same as the one
// capture saves.
std::string NailArtCanvas::picturePath() {
  std::string dir = Files::instance().writableDir();
  if (!dir.empty() && dir.back() != '/') dir += '/';
  return dir + "nail_pic.png";
}

// Photographs the layer without the nodes in hidden, saves the picture and places it over the
// nails as snapshot_, where it waits for serve.
void NailArtCanvas::capture(Node* layer, const std::vector<Node*>& hidden) {
  RefPtr<RenderTexture> shot = RenderTexture::create(kCanvasW, kCanvasH);
  // Whether each was shown, to put back exactly.
  std::vector<bool> was;
  for (Node* n : hidden) {
    // A null entry still gets its place in the list, so that was[i] goes on matching hidden[i]
    // when visibility is put back.
    was.push_back(n && n->visible());
    if (n) n->setVisible(false);
  }
  // The layer's children in the layer's own space: the nails, their polish, the canvas, the
  // glitter and the diamonds are what remains.
  shot->beginWithClear(0, 0, 0, 0);
  for (Node* child : layer->sortedChildren()) shot->drawNode(child);
  shot->end();
  for (size_t i = 0; i < hidden.size(); ++i)
    if (hidden[i]) hidden[i]->setVisible(was[i]);
  // Runs the drawing still queued, so that the picture is complete before it is saved.
  Director::instance().renderer().flush();

  // The picture is only reported saved when it was.
  if (shot->saveToFile("nail_pic.png")) logf("file at _ 2 %s", picturePath().c_str());

  auto snap = Sprite::create();
  snap->setTexture(shot->texture());  // the sprite keeps the picture; the canvas node can go
  // A render texture is stored bottom row first, so without the flip the nails would stand on
  // their heads.
  snap->setFlipY(true);
  snap->setContentSize(Size(kCanvasW, kCanvasH));
  snap->setPosition(kCanvasW / 2.f, kCanvasH / 2.f);
  snapshot_ = snap.get();
  layer_->addChild(snap.get(), 0);
}

// Moves the snapshot from the layer into the canvas, where it can be erased. Without a snapshot it
// does nothing, so a repeated call is harmless.
void NailArtCanvas::serve() {
  if (!snapshot_) return;
  canvas_->begin();
  canvas_->drawNode(snapshot_);
  canvas_->end();
  snapshot_->setVisible(false);
  // The queued draw still uses the snapshot's texture, so it has to run before the sprite is
  // removed.
  Director::instance().renderer().flush();
  // Served: the window-sized picture is released at once, not kept for every bottle taken.
  snapshot_->removeFromParent();
  snapshot_ = nullptr;
}

// Erases along the line from a to b, shifted down to the brush tip. From (100, 300) to (103, 304)
// the length is 5, so five stamps go from (100, 180) to (102.4, 183.2). The end point itself gets
// none; a stroke that continues from b begins there.
void NailArtCanvas::stroke(Vec2 a, Vec2 b) {
  canvas_->begin();
  const float dx = b.x - a.x, dy = b.y - a.y;
  const float d = std::sqrt(dx * dx + dy * dy);
  if (d > 1) {
    // One stamp a point of travel; a move of a point or less draws nothing.
    const int steps = int(std::floor(d));
    for (int i = 0; i < steps; ++i) {
      const float t = float(i) / d;
      stamp_->setPosition(a.x + dx * t, a.y + dy * t - kBrushBelow);
      canvas_->drawNode(stamp_.get());
    }
  }
  canvas_->end();
}

// ---- a row of five ----

void NailArtToolRow::build(Node* layer, const char* pattern, const float (&xs)[kColours], float y, float scale) {
  // The xs are starting places, 1400 to the right of where the tools will rest: one built at 1600
  // is at 200 after arrive and at -1200 after leave.
  for (int k = 0; k < kColours; ++k) items_[k] = kit::addSprite(layer, numbered(pattern, k + 1), {xs[k], y}, scale);
}

void NailArtToolRow::arrive(float delay) {
  for (int k = 0; k < kColours; ++k) {
    std::vector<ActionPtr> seq = {act::delay(delay), act::show()};
    // The five move together, so only the first plays the sound.
    if (k == 0) seq.push_back(act::call([] { Audio::instance().playEffect("Tool_Exit.mp3"); }));
    seq.push_back(act::easeBackOut(act::moveBy(1.0f, Vec2(-1400, 0))));
    items_[k]->runAction(act::sequence(std::move(seq)).get());
  }
}

void NailArtToolRow::leave() {
  for (Sprite* s : items_)
    s->runAction(act::sequence({act::delay(0.2f), act::easeBackIn(act::moveBy(2.0f, Vec2(-1400, 0)))}).get());
}

// Returns the index 0..4 of the first tool under p, or -1. Tools still moving are passed over, so
// none can be taken during arrive or leave. The box test ignores visibility, hence the separate
// check that hiddenToo switches off.
int NailArtToolRow::hit(Vec2 p, bool hiddenToo) const {
  for (int k = 0; k < kColours; ++k) {
    const Sprite* s = items_[k];
    if (s->boundingBox().contains(p) && s->numberOfRunningActions() == 0 && (hiddenToo || s->visible())) return k;
  }
  return -1;
}

// ---- what the picked tool carries ----

void NailArtToolRig::build(Node* layer, Node* dragTool) {
  const float itemScale = Item_Scale;
  struct FxRow {
    Effect slot;
    const char* file;
    Vec2 at;
    int z;
  };
  const FxRow fx[] = {
      {Soap, "NAV_Soap_Bubbls.plist", {194.84f, 128.34f}, -1},
      {Tissue, "NAV_TissueDust_Particls.plist", {177, 226.67f}, -1},
      {Cotton, "NAV_CottonDust_Particls.plist", {30.34f, 294.17f}, -1},
      {Skin, "NAV_EXtraSkinNail_Particle.plist", {16.5f, 297}, -1},
      {Trim, "NDV_Nail_Trim_particls.plist", {56.47f, 398.6f}, -1},
      {Glitter, "NAV_Glitter_Particls.plist", {88.32f, 171.77f}, 0},
  };
  // Each Effect needs a row here, because stopAll goes through the whole array without a null
  // check.
  for (const FxRow& f : fx) {
    auto ps = ParticleSystem::create(f.file);
    ps->setPosition(f.at);
    // Cancels the scale of a tool drawn at Item_Scale, so the particles keep their own size.
    ps->setScale(1 / itemScale);
    ps->stopSystem();
    effects_[f.slot] = ps.get();
    dragTool->addChild(ps.get(), f.z);
  }
  effects_[Glitter]->setRotation(110);

  drop_ = kit::addSprite(dragTool, "NAV_Use_Shampoo_Drop.png", {39.5f, 340}, 1);
  drop_->setVisible(false);
  // The probes are never shown: they only mark points in the layer. The loop variable is a
  // reference to the pointer so that the new sprite lands in the array.
  for (Sprite*& probe : probes_) {
    probe = kit::addSprite(layer, "NAV_Use_Shampoo_Drop.png", kit::kFar, itemScale, 2);
    probe->setVisible(false);
  }
}

// Restarts only an effect that has stopped; a reset on every call would keep throwing the
// particles back to the beginning during a drag.
void NailArtToolRig::run(Effect e) {
  if (!effects_[e]->isActive()) effects_[e]->resetSystem();
}

void NailArtToolRig::stopAll() {
  for (ParticleSystem* fx : effects_) fx->stopSystem();
}

void NailArtToolRig::aim(Vec2 p, Vec2 tip, Vec2 secondTip) {
  probes_[0]->setPosition(p + tip);
  probes_[1]->setPosition(p + secondTip);
}

// Moves both probes far off, so a tool that has been put down no longer touches anything.
void NailArtToolRig::park() {
  for (Sprite* probe : probes_) probe->setPosition(kit::kFar);
}

// The drop is put back first because each pour moves it, from (39.5, 340) to (19.5, 310). landed
// runs after 0.5 s, when the drop is already hidden.
void NailArtToolRig::pour(std::function<void()> landed) {
  drop_->setPosition(39.5f, 340);
  drop_->setVisible(true);
  drop_->runAction(act::sequence({act::moveBy(0.5f, Vec2(-20, -30)), act::hide(), act::call(std::move(landed))}).get());
}

}  // namespace style
