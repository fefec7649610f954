/*
 * Creates the dentist scene's nodes and moves them with timed actions, while the step logic stays
 * with the caller. Each class's build() has to run first, because the node pointers are null until
 * then. Progress is kept in the nodes themselves: opacity is the dirt still left, a tag of -1
 * means not yet used or taken, and a running action means busy. Picks go through hit tests that
 * refuse hidden or moving sprites. Panels slide by relative distances, so each slide in has to be
 * paired with a slide out.
 */
#include "game/care/DentistParts.h"

#include <vector>

#include "game/app/Globals.h"
#include "game/kit/Build.h"
#include "game/kit/Panels.h"

using namespace eng;

using kit::kFar;
using kit::numbered;

namespace {

// The tools in side-panel order: thumbnail, its place in the panel, the picture in the
// finger and the picture's anchor there.
struct ToolRow {
  const char* thumb;
  Vec2 at;
  care::DentistSidePanel::InHand inHand;
};

// Row 0 is empty so that tool numbers 1..8 index the table directly. Tools 5..8 sit at nearly the
// same places as 1..4 (tool 5 at y 781, tool 1 at y 805), so just one set of four may be visible
// at a time.
const ToolRow kToolRows[care::DentistSidePanel::kTools + 1] = {
    {},
    {"DEV_Plucker_Thumb.png", {125.51f, 805}, {"DEV_Use_Plucker_0.png", {0.9f, 0}}},
    {"DEV_Toung_Clener_Thumb.png", {113.51f, 597}, {"DEV_Toung_Clener_Use.png", {0.7f, 0.3f}}},
    {"DEV_CreckRemover_Thumb.png", {111.51f, 371}, {"DEV_CreckRemover_Use.png", {0.7f, 0.4f}}},
    {"DEV_Brush_Thumb.png", {119.51f, 159}, {"DEV_Brush_Use.png", {0.5f, 0}}},
    {"DEV_GreenDirtRemover_Thumb.png", {129.51f, 781}, {"DEV_GreenDirtRemover_Use.png", {0.9f, 0.2f}}},
    {"DEV_YellowDirt_Remover_Thumb.png", {123.51f, 587}, {"DEV_YellowDirt_Remover_Use_1.png", {0.6f, 0.4f}}},
    {"DEV_Injection_Thumb.png", {131.51f, 361}, {"DEV_Use_Injection_1.png", {0.8f, 0.2f}}},
    {"DEV_MouthFreshner_Thumb.png", {115.51f, 155}, {"DEV_MouthFreshner_Use_1.png", {0.5f, 0.5f}}},
};

// `local` must be in the space of the sprite's parent, because that is the space boundingBox() is
// given in. Callers therefore convert the world point with the panel, plate or layer that holds
// the sprite.
bool idleShownUnder(const Sprite* s, Vec2 local) {
  return s->visible() && s->numberOfRunningActions() == 0 && s->boundingBox().contains(local);
}

// A null node counts as not running, so busy() answers false before build().
bool running(const Node* n) { return n && n->numberOfRunningActions() > 0; }

}  // namespace

namespace care {

ParticleSystem* toolEffect(Node* tool, const char* file, Vec2 at, float rotation) {
  ParticleSystem* fx = kit::addEffect(tool, file, at, false, 1 / Item_Scale, -1);
  fx->setRotation(rotation);
  return fx;
}

// ---- the side panel and the tick ----

void DentistSidePanel::build(Node* layer) {
  panel_ = kit::addSprite(layer, "DEV_SidePanel.png", {2061, 255});
  panel_->setScale(offsetScale(Item_Scale, -0.1));
  for (int i = 1; i <= kTools; i++) {
    thumbs_[i] = kit::addSprite(panel_, kToolRows[i].thumb, kToolRows[i].at);
    // The second set stays hidden until swap(), since it shares its places with the first.
    if (i >= 5) thumbs_[i]->setVisible(false);
    Size s = thumbs_[i]->contentSize();
    done_[i] = kit::addSprite(thumbs_[i], "DEV_ToolDone_Icon.png", {s.width / 2, s.height / 2});
    done_[i]->setVisible(false);
  }
}

// There is no range check: 0 gives the empty row with a null file, and anything above 8 reads past
// the table.
const DentistSidePanel::InHand& DentistSidePanel::inHand(int tool) { return kToolRows[tool].inHand; }

void DentistSidePanel::buildTick(Node* layer) {
  // The tick is parked far away at scale 0, which is what lets tickFly() grow it from nothing.
  tick_ = kit::addSprite(layer, "DEV_ToolDone_Icon.png", kFar, 1, 2);
  tick_->setScale(0);
}

// The move is relative: x goes from 2061 to 1061. A second call without a swap() between would
// push the panel another 1000 to the left.
void DentistSidePanel::slideIn() {
  panel_->setVisible(true);
  panel_->runAction(act::easeBackOut(act::moveBy(1, Vec2(-1000, 0))).get());
}

// Expects the panel to be in view, at x 1061. It waits 0.5 s and takes 1 s to leave; with
// `comeBack` it takes 1 s more to return, 2.5 s in all. Without it the panel stays off the right
// edge.
void DentistSidePanel::swap(bool comeBack) {
  std::vector<ActionPtr> seq = {act::delay(0.5f), act::easeBackIn(act::moveBy(1, Vec2(1000, 0)))};
  if (comeBack) {
    // The thumbnails change between the two slides, while the panel is out at x 2061, so the
    // exchange is not seen.
    seq.push_back(act::call([this] {
      for (int i = 1; i <= kTools; i++) thumbs_[i]->setVisible(i >= 5);
      Audio::instance().playEffect("Tool_Exit.mp3");
    }));
    seq.push_back(act::show());
    seq.push_back(act::easeBackOut(act::moveBy(1, Vec2(-1000, 0))));
  }
  panel_->runAction(act::sequence(seq).get());
}

bool DentistSidePanel::hit(int tool, Vec2 world) const {
  // A hidden thumbnail (its tool in the finger or placed) cannot be picked.
  return idleShownUnder(thumbs_[tool], panel_->toNodeSpace(world));
}

void DentistSidePanel::tickFrom(Vec2 at) { tick_->setPosition(at); }

// tickFrom() has to be called first, or the tick starts from wherever it was left. `to` is in the
// coordinates of the layer given to buildTick(). The icon shows after 0.3 s of growing and 0.5 s
// of flight.
void DentistSidePanel::tickFly(Vec2 to, int icon, std::function<void()> arrived) {
  tick_->setVisible(true);
  Audio::instance().playEffect("ToolApplyParticle.mp3");
  Sprite* done = done_[icon];
  Sprite* tick = tick_;
  tick_->runAction(act::sequence({act::scaleTo(0.3f, Item_Scale), act::moveTo(0.5f, to),
                                  act::call([done, tick, arrived = std::move(arrived)] {
                                    done->setVisible(true);
                                    // `arrived` may be empty. It must not start another tickFly()
                                    // itself, because the two lines after it hide the tick and
                                    // shrink it to 0 for the next use.
                                    if (arrived) arrived();
                                    tick->setVisible(false);
                                    tick->setScale(0);
                                  })})
                       .get());
}

// Covers the panel's slides, including the wait at the start of swap(), as well as the tick's
// flight.
bool DentistSidePanel::busy() const { return running(panel_) || running(tick_); }

// ---- the diamond panel ----

void DentistDiamondPanel::build(Node* layer) {
  // Waits below the screen at y -427; rise() adds 500 and brings it to y 73, and sink() takes the
  // same 500 off again.
  panel_ = kit::addSprite(layer, "DEV_SidePanel1.png", {542, -427});
  panel_->setScale(Item_Scale);
  const float xs[kDesigns + 1] = {0,       125,     256.67f, 387.67f,  518.67f, 649.67f,
                                  780.67f, 911.67f, 1042.67f, 1173.67f, 1304.67f};
  for (int i = 1; i <= kDesigns; i++) {
    thumbs_[i] = kit::addSprite(panel_, numbered("DEV_Dimond_Thumb_%d.png", i), {xs[i], 116.17f});
    thumbs_[i]->setScale(0.8f);
  }
}

// The 1.5 s delay is part of the sequence, so busy() is already true while the panel has yet to
// move; it is up after 2.5 s.
void DentistDiamondPanel::rise() {
  panel_->runAction(act::sequence({act::delay(1.5f), act::call([] { Audio::instance().playEffect("Tool_Exit.mp3"); }),
                                   act::show(), act::easeBackOut(act::moveBy(1, Vec2(0, 500)))})
                        .get());
}

void DentistDiamondPanel::sink() {
  panel_->runAction(act::sequence({act::delay(0.5f), act::easeBackIn(act::moveBy(1, Vec2(0, -500)))}).get());
}

// If two thumbnails overlap, the lower number wins.
int DentistDiamondPanel::hit(Vec2 world) const {
  const Vec2 local = panel_->toNodeSpace(world);
  for (int i = 1; i <= kDesigns; i++)
    if (idleShownUnder(thumbs_[i], local)) return i;
  return 0;
}

bool DentistDiamondPanel::busy() const { return running(panel_); }

// ---- the plate ----

void DentistPlate::build(Node* layer) {
  plate_ = kit::addSprite(layer, "DEV_Side_Plate.png", {-902, 120});
  plate_->setScale(Item_Scale);
  plate_->setVisible(false);
  // The name is the plate's open or closed state, and slide() reads it to tell which way the plate
  // is about to go.
  plate_->setName("CLOSE");
  dirtyTeeth_ = kit::addSprite(plate_, "DEV_Dirty_White_Teeth.png", {636.5f, 201.5f});
  cleanTeeth_ = kit::addSprite(plate_, "DEV_White_Teeth.png", {636.5f, 201.5f});
  const Vec2 trashAt[4] = {{}, {546.5f, 216.5f}, {638.17f, 139.84f}, {736.5f, 203.17f}};
  for (int i = 1; i <= 3; i++) trash_[i] = kit::addSprite(plate_, numbered("DEV_Mouth_Trash_%d.png", i), trashAt[i]);
  for (Sprite* s : {dirtyTeeth_, cleanTeeth_, trash_[1], trash_[2], trash_[3]}) s->setVisible(false);
}

void DentistPlate::slide(bool withCleanTeeth, std::function<void()> arrived) {
  // The plate is cleared only on its way in, so that whatever was dropped on it stays in view
  // while it slides out.
  if (plate_->name() == "CLOSE") {
    for (Sprite* s : {trash_[1], trash_[2], trash_[3], dirtyTeeth_}) s->setVisible(false);
    if (withCleanTeeth) cleanTeeth_->setVisible(true);
  }
  kit::slidePanel(plate_, kit::PanelSlide{Vec2(1000, 0), 1, "PanelIn.mp3", "Tool_Exit.mp3"}, std::move(arrived));
}

// build() gives the clean dentures no tag, so this counts on a new sprite carrying -1.
// CleanTeeth_Action sets 1 once they are in the mouth, after which they cannot be picked again.
bool DentistPlate::cleanTeethHit(Vec2 world) const {
  return cleanTeeth_->tag() == -1 && idleShownUnder(cleanTeeth_, plate_->toNodeSpace(world));
}

bool DentistPlate::busy() const { return running(plate_); }

// ---- the mouth close-up ----

void DentistMouth::build() {
  // `mouth` holds a reference only until build() ends; adding the layer to the scene is what keeps
  // the raw layer_ pointer valid afterwards.
  auto mouth = Layer::create();
  layer_ = mouth.get();
  layer_->setPosition(0, 0);
  layer_->setScale(1, 0.5f);
  layer_->setVisible(false);
  scene_.addChild(mouth.get(), 0);
  auto item = [this](const std::string& file, Vec2 at) {
    Sprite* s = kit::addSprite(layer_, file, at);
    s->setScale(Item_Scale);
    return s;
  };
  item("DEV_Open_Mouth.png", {516, 307});
  tongueDirt_ = item("DEV_Toung_Dirt.png", {510, 264});
  freshnerGlow_ = item("DEV_Mouth_Freshner.png", {510, 329});
  // Starts fully transparent, because MouthFreshner_Action fades it in; its tag of -1 means not
  // sprayed yet.
  freshnerGlow_->setOpacity(0);
  freshnerGlow_->setTag(-1);
  const Vec2 trashAt[4] = {{}, {457, 273}, {376, 294}, {594, 283}};
  for (int i = 1; i <= 3; i++) {
    trash_[i] = item(numbered("DEV_Mouth_Trash_%d.png", i), trashAt[i]);
    // A piece's tag runs from -1 (in the mouth) to 1 (in the plucker) to 2 (on the plate), all
    // moved on by Plucker_Action.
    trash_[i]->setTag(-1);
  }
  // Marks where the clean dentures belong, at the same spot as the dirty ones. It stays hidden
  // until CleanTeeth_Action accepts a drop on it and shows it as the placed set.
  teethTarget_ = item("DEV_White_Teeth.png", {404, 212});
  teethTarget_->setVisible(false);
  dirtyTeeth_ = item("DEV_Dirty_White_Teeth.png", {404, 212});
  dirtyTeeth_->setTag(-1);
  // The file name is the one the art carries, prefix and all.
  dirtyYellow_ = item("DV_Dirty_Yellow_Teeth.png", {404, 212});
  item("DEV_Clean_White_Teeth.png", {513, 309});
  yellowTeeth_[1] = item("DEV_Yellow_Teeth_1.png", {511, 404});
  yellowTeeth_[2] = item("DEV_Yellow_Teeth_2.png", {517, 241});
  const Vec2 crackAt[kItems + 1] = {{}, {287, 394}, {629, 426}, {342, 243}, {694, 241}};
  for (int i = 1; i <= kItems; i++) {
    cracks_[i] = item(numbered("DEV_Crack_%d.png", i), crackAt[i]);
    // Opacity doubles as the amount of dirt left: rubbing lowers it from 255, and 0 means clean.
    cracks_[i]->setOpacity(255);
  }
  const Vec2 yellowAt[kItems + 1] = {{}, {397, 440}, {555, 452}, {296, 255}, {632, 202}};
  for (int i = 1; i <= kItems; i++) yellowDirt_[i] = item(numbered("DEV_Yellow_Dirt_%d.png", i), yellowAt[i]);
  struct GreenRow {
    Vec2 at;
    double scaleBy;
    float rotation;
  };
  const GreenRow greens[kItems + 1] = {
      {}, {{310, 410}, 0, 0}, {{432, 433}, 0.3, 10}, {{717, 406}, 0, 20}, {{518, 204}, 0.3, 10}};
  for (int i = 1; i <= kItems; i++) {
    greenDirt_[i] = item("DEV_Green_Dirt_1.png", greens[i].at);
    greenDirt_[i]->setScale(offsetScale(Item_Scale, greens[i].scaleBy));
    greenDirt_[i]->setRotation(greens[i].rotation);
  }
  // Upper row left to right, then the lower row right to left; smaller towards the corners.
  const Vec2 slotAt[kSlots + 1] = {{},         {287, 395}, {335, 411}, {398, 425}, {472, 429}, {556, 427},
                                   {630, 423}, {690, 408}, {736, 390}, {738, 267}, {693, 239}, {637, 213},
                                   {556, 204}, {477, 203}, {401, 209}, {342, 242}, {293, 267}};
  const double slotScale[8] = {-0.3, -0.2, -0.1, 0, 0, -0.1, -0.2, -0.3};
  for (int i = 1; i <= kSlots; i++) {
    slots_[i] = item("DEV_Dimond_Use_1.png", slotAt[i]);
    // Eight scales serve both rows: slots 1 and 9 both use entry 0 (-0.3), slots 4 and 12 entry 3
    // (0), slots 8 and 16 entry 7 (-0.3).
    slots_[i]->setScale(offsetScale(Item_Scale, slotScale[(i - 1) % 8]));
    slots_[i]->setVisible(false);
    slots_[i]->setTag(-1);
  }
  nextSlot_ = 1;
}

void DentistMouth::open(std::function<void()> opened) {
  layer_->setVisible(true);
  layer_->runAction(act::sequence({act::easeBackOut(act::scaleTo(1, 1)), act::call(std::move(opened))}).get());
}

// The layer is only hidden and its sprites keep their state. Its scale stays at 0.8, so another
// open() would grow from there and not from half height.
void DentistMouth::close() {
  layer_->runAction(act::sequence({act::easeBackIn(act::scaleTo(1, 0.8f)), act::hide()}).get());
}

// The arrays count from 1 and element 0 is null, so callers must loop over 1..kItems.
Sprite* const* DentistMouth::items(Dirt d) const {
  switch (d) {
    case Dirt::Cracks: return cracks_;
    case Dirt::Green: return greenDirt_;
    case Dirt::Yellow: return yellowDirt_;
  }
  return cracks_;
}

// The lowest number comes first, which gives the hint arrow a fixed order through the items.
Sprite* DentistMouth::firstDirty(Dirt d) const {
  Sprite* const* list = items(d);
  for (int i = 1; i <= kItems; i++)
    if (list[i]->opacity() != 0) return list[i];
  return nullptr;
}

bool DentistMouth::dirtyTeethHit(Vec2 world) const {
  return dirtyTeeth_->tag() == -1 && idleShownUnder(dirtyTeeth_, layer_->toNodeSpace(world));
}

// Must not be called once slotsFull(), as nextSlot_ is then 17 and slots_ ends at 16. The blink
// repeats until clearPreview() or setNext() stops it.
void DentistMouth::previewNext(const std::string& file) {
  Sprite* slot = slots_[nextSlot_];
  slot->setVisible(true);
  slot->setImage(file);
  slot->runAction(act::repeatForever(act::sequence({act::tintTo(0.1f, Color3{200, 200, 200}),
                                                    act::tintTo(0.2f, Color3{100, 100, 100})}))
                      .get());
}

// With every slot set there is no next slot to clear, and the index would run past the array.
// White is restored because the blink can stop at any shade of grey.
void DentistMouth::clearPreview() {
  if (slotsFull()) return;
  Sprite* slot = slots_[nextSlot_];
  slot->stopAllActions();
  slot->setVisible(false);
  slot->setColor(Color3{255, 255, 255});
}

// Needs a free slot. The blink is stopped before the colour is set back to white, otherwise the
// tint would darken the diamond again. The tag of 1 marks the slot as filled for Stone_Action and
// the hint.
Sprite* DentistMouth::setNext(const std::string& file) {
  Sprite* slot = slots_[nextSlot_];
  slot->setTag(1);
  slot->setImage(file);
  slot->stopAllActions();
  slot->setVisible(true);
  slot->setColor(Color3{255, 255, 255});
  nextSlot_++;
  return slot;
}

// ---- what the picked tool carries ----

void DentistToolRig::build(Node* dragTool) {
  // The spray, head and effects are children of the dragged tool, so they follow the finger
  // without any code of their own; their positions are in the tool's space.
  spray_ = kit::addSprite(dragTool, "DEV_MouthFreshner_Use_3.png", {-35, 298.5f});
  spray_->setVisible(false);
  head_ = kit::addSprite(dragTool, "DEV_YellowDirt_Remover_Use_2.png", {16.33f, 480.54f}, 1, -1);
  head_->setVisible(false);
  yellow_ = toolEffect(dragTool, "DEV_Yellow_Dirt_Remover_Particle.plist", {14.67f, 470.54f});
  crack_ = toolEffect(dragTool, "DEV_Crack_Particle.plist", {6.87f, 462.87f});
  brush_ = toolEffect(dragTool, "DEV_Tooth_Brush_Particle.plist", {99.67f, 253.34f}, 30);
  green_ = toolEffect(dragTool, "DEV_Green_Dirt_Remover.plist", {39.3f, 274.34f}, -30);
}

void DentistToolRig::reset() {
  spray_->setVisible(false);
  head_->setVisible(false);
}

void DentistToolRig::spinHead() {
  head_->setVisible(true);
  // The count is the largest 32-bit number; at half a second a turn that is about 68 years, so in
  // practice only stop() ends the spin.
  head_->runAction(act::repeat(act::rotateBy(0.5f, 360), 4294967295u).get());
}

ParticleSystem* DentistToolRig::effect(Effect e) const {
  switch (e) {
    case Effect::Crack: return crack_;
    case Effect::Brush: return brush_;
    case Effect::Green: return green_;
    case Effect::Yellow: return yellow_;
  }
  return crack_;
}

// `alsoStop` may be null and is then skipped. The head stops turning here but stays visible until
// reset() hides it at the next pick.
void DentistToolRig::stop(ParticleSystem* alsoStop) {
  head_->stopAllActions();
  for (ParticleSystem* fx : {alsoStop, crack_, brush_, green_, yellow_})
    if (fx) fx->stopSystem();
}

}  // namespace care
