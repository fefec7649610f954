#include "game/care/Dentist_View.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "game/app/Bridge.h"
#include "game/app/Globals.h"
#include "game/kit/Build.h"
#include "game/kit/Hand_Indication.h"
#include "game/kit/Panels.h"
#include "game/kit/Setting_Panel.h"

using namespace eng;

using kit::kFar;
using kit::numbered;

namespace {

constexpr unsigned kUntilStopped = 4294967295u;

float offsetScale(float base, double by) { return float(double(base) + by); }

// The dentist's head: the parts of the pet rig it has, positions in the body's space.
struct HeadRow {
  Sprite* PetRig::*part;
  const char* suffix;  // after "DEV_Cat_" / "DEV_Puppy_"
  Vec2 cat, puppy;
  int z;
  bool hidden;
};

const HeadRow kHeadRows[] = {
    {&PetRig::WhitePart, "WhiteEye.png", {668, 790.84f}, {678.5f, 862}, -1, false},
    {&PetRig::Eyeball, "Eyeball.png", {781.33f, 975.84f}, {798.5f, 1115.34f}, -1, false},
    {&PetRig::Eyelash, "Eyelash.png", {783, 980.84f}, {801.84f, 1122.01f}, 0, false},
    {&PetRig::Eyeblink, "Eyeblink.png", {788, 989.17f}, {801.84f, 1135.34f}, 0, true},
    {&PetRig::Mouth, "Mouth.png", {671.33f, 632.5f}, {675.17f, 735.34f}, 0, false},
};

// The tools in side-panel order: thumbnail, its place in the panel, the picture in the
// finger and the picture's anchor there.
struct ToolRow {
  const char* thumb;
  Vec2 at;
  const char* inHand;
  Vec2 anchor;
};

const ToolRow kTools[9] = {
    {},
    {"DEV_Plucker_Thumb.png", {125.51f, 805}, "DEV_Use_Plucker_0.png", {0.9f, 0}},
    {"DEV_Toung_Clener_Thumb.png", {113.51f, 597}, "DEV_Toung_Clener_Use.png", {0.7f, 0.3f}},
    {"DEV_CreckRemover_Thumb.png", {111.51f, 371}, "DEV_CreckRemover_Use.png", {0.7f, 0.4f}},
    {"DEV_Brush_Thumb.png", {119.51f, 159}, "DEV_Brush_Use.png", {0.5f, 0}},
    {"DEV_GreenDirtRemover_Thumb.png", {129.51f, 781}, "DEV_GreenDirtRemover_Use.png", {0.9f, 0.2f}},
    {"DEV_YellowDirt_Remover_Thumb.png", {123.51f, 587}, "DEV_YellowDirt_Remover_Use_1.png", {0.6f, 0.4f}},
    {"DEV_Injection_Thumb.png", {131.51f, 361}, "DEV_Use_Injection_1.png", {0.8f, 0.2f}},
    {"DEV_MouthFreshner_Thumb.png", {115.51f, 155}, "DEV_MouthFreshner_Use_1.png", {0.5f, 0.5f}},
};

// The tool a step uses (0: the step has no tool thumbnail).
int toolOfStep(int step) {
  if (step >= 1 && step <= 7) return step;
  if (step == 10) return 8;
  return 0;
}

// A tool's effects sit behind it at its own scale, turned with its tip.
ParticleSystem* toolEffect(Node* parent, const char* file, Vec2 at, float rotation = 0) {
  ParticleSystem* fx = kit::addEffect(parent, file, at, false, 1 / Item_Scale, -1);
  fx->setRotation(rotation);
  return fx;
}

}  // namespace

const ActivityConfig& Dentist_View::activityConfig() {
  static const ActivityConfig c = {.layerName = "Dentist_View",
                                   .overlayGlobal = &DEV_STN,
                                   .handGlobal = &DEV_Hand,
                                   .progressSlide = +1000,
                                   .hintDelay = 0.5f};
  return c;
}

Dentist_View::Dentist_View() : ActivityView(activityConfig()) {}

RefPtr<Dentist_View> Dentist_View::create() { return kit::createLayer<Dentist_View>(); }

RefPtr<Scene> Dentist_View::createScene() { return kit::createScene<Dentist_View>(); }

// ---------------------------------------------------------------------------------------
// Building

void Dentist_View::buildContent() {
  holdingTrash = false;
  nextSlot = 1;

  auto bg = Sprite::create("DEV_BG.png");
  Background = bg.get();
  Background->setPosition(568, 320);
  addChild(bg.get(), 0);
  Main_Node = Background;  // also the tools' sound gate

  Create_Charcter();

  // The side panel waits off the right edge with the first four tools.
  sidePanel = kit::addSprite(this, "DEV_SidePanel.png", {2061, 255});
  sidePanel->setScale(offsetScale(Item_Scale, -0.1));
  for (int i = 1; i <= 8; i++) {
    toolThumb[i] = kit::addSprite(sidePanel, kTools[i].thumb, kTools[i].at);
    if (i >= 5) toolThumb[i]->setVisible(false);
    Size s = toolThumb[i]->contentSize();
    doneIcon[i] = kit::addSprite(toolThumb[i], "DEV_ToolDone_Icon.png", {s.width / 2, s.height / 2});
    doneIcon[i]->setVisible(false);
  }

  // The diamond panel waits below the screen.
  diamondPanel = kit::addSprite(this, "DEV_SidePanel1.png", {542, -427});
  diamondPanel->setScale(Item_Scale);
  const float xs[11] = {0, 125, 256.67f, 387.67f, 518.67f, 649.67f, 780.67f, 911.67f, 1042.67f, 1173.67f, 1304.67f};
  for (int i = 1; i <= 10; i++) {
    diamondThumb[i] = kit::addSprite(diamondPanel, numbered("DEV_Dimond_Thumb_%d.png", i), {xs[i], 116.17f});
    diamondThumb[i]->setScale(0.8f);
  }

  // The plate waits off the left edge.
  Plate = kit::addSprite(this, "DEV_Side_Plate.png", {-902, 120});
  Plate->setScale(Item_Scale);
  Plate->setVisible(false);
  Plate->setName("CLOSE");
  plateDirtyTeeth = kit::addSprite(Plate, "DEV_Dirty_White_Teeth.png", {636.5f, 201.5f});
  plateCleanTeeth = kit::addSprite(Plate, "DEV_White_Teeth.png", {636.5f, 201.5f});
  const Vec2 trashAt[4] = {{}, {546.5f, 216.5f}, {638.17f, 139.84f}, {736.5f, 203.17f}};
  for (int i = 1; i <= 3; i++) plateTrash[i] = kit::addSprite(Plate, numbered("DEV_Mouth_Trash_%d.png", i), trashAt[i]);
  for (Sprite* s : {plateDirtyTeeth, plateCleanTeeth, plateTrash[1], plateTrash[2], plateTrash[3]})
    s->setVisible(false);

  // Hidden markers: where a tap opens the mouth, the working end of some tools, the injection's spot.
  mouthTapArea = kit::addSprite(this, "DEV_Crack_1.png", {482, 222});
  mouthTapArea->setVisible(false);
  toolTip = kit::addSprite(this, "DEV_Crack_1.png", kFar, 1, 3);
  toolTip->setScale(offsetScale(Item_Scale, -0.3));
  toolTip->setVisible(false);
  injectionTarget = kit::addSprite(this, "DEV_Crack_1.png", {434, 178}, 1, 3);
  injectionTarget->setScale(offsetScale(Item_Scale, -0.3));
  injectionTarget->setVisible(false);

  // What the picked tool carries with it.
  Spray = kit::addSprite(Drag_Tool, "DEV_MouthFreshner_Use_3.png", {-35, 298.5f});
  Spray->setVisible(false);
  spinHead = kit::addSprite(Drag_Tool, "DEV_YellowDirt_Remover_Use_2.png", {16.33f, 480.54f}, 1, -1);
  spinHead->setVisible(false);
  yellowEffect = toolEffect(Drag_Tool, "DEV_Yellow_Dirt_Remover_Particle.plist", {14.67f, 470.54f});
  crackEffect = toolEffect(Drag_Tool, "DEV_Crack_Particle.plist", {6.87f, 462.87f});
  brushEffect = toolEffect(Drag_Tool, "DEV_Tooth_Brush_Particle.plist", {99.67f, 253.34f}, 30);
  greenEffect = toolEffect(Drag_Tool, "DEV_Green_Dirt_Remover.plist", {39.3f, 274.34f}, -30);

  placedCleaner = kit::addSprite(this, "DEV_Toung_Clener_Use.png", {554, 163}, 1, 2);
  placedCleaner->setScale(offsetScale(Item_Scale, -0.2));
  placedCleaner->setAnchor(Vec2(0.7f, 0.3f));
  placedCleaner->setVisible(false);
  cottonEffect = toolEffect(placedCleaner, "DEV_CottonDirt_Particls.plist", {134.37f, 392.94f});
  cottonEffect->setZOrder(0);

  Tick = kit::addSprite(this, "DEV_ToolDone_Icon.png", kFar, 1, 2);
  Tick->setScale(0);
}

void Dentist_View::Create_Charcter() {
  const bool puppy = SEL_CHAR == 2;
  const std::string prefix = puppy ? "DEV_Puppy_" : "DEV_Cat_";
  Head = PetRig{};
  Head.character = puppy ? 2 : 1;
  Head.prefix = prefix;
  Head.layer = this;
  auto body = Sprite::create(prefix + "Body.png");
  body->setPosition(438, 245);
  body->setScale(0.3f);
  addChild(body.get(), 0);
  Head.Body = body.get();
  for (const HeadRow& row : kHeadRows) {
    Sprite* s = kit::addSprite(body.get(), prefix + row.suffix, puppy ? row.puppy : row.cat, 1, row.z);
    s->setVisible(!row.hidden);
    Head.*row.part = s;
  }
  Head.Mouth->setTag(-1);
  // The dentist's blink is a short one.
  Head.Eyeblink->runAction(
      act::repeatForever(act::sequence({act::delay(2), act::show(), act::delay(0.14f), act::hide()})).get());
  Head.Eyelash->runAction(
      act::repeatForever(act::sequence({act::delay(2), act::hide(), act::delay(0.14f), act::show()})).get());

  // The close-up, grown from half height when the mouth opens.
  auto mouth = Layer::create();
  mouthLayer = mouth.get();
  mouthLayer->setPosition(0, 0);
  mouthLayer->setScale(1, 0.5f);
  mouthLayer->setVisible(false);
  addChild(mouth.get(), 0);
  auto item = [this](const std::string& file, Vec2 at) {
    Sprite* s = kit::addSprite(mouthLayer, file, at);
    s->setScale(Item_Scale);
    return s;
  };
  openMouth = item("DEV_Open_Mouth.png", {516, 307});
  tongueDirt = item("DEV_Toung_Dirt.png", {510, 264});
  freshnerGlow = item("DEV_Mouth_Freshner.png", {510, 329});
  freshnerGlow->setOpacity(0);
  freshnerGlow->setTag(-1);
  const Vec2 trashAt[4] = {{}, {457, 273}, {376, 294}, {594, 283}};
  for (int i = 1; i <= 3; i++) {
    mouthTrash[i] = item(numbered("DEV_Mouth_Trash_%d.png", i), trashAt[i]);
    mouthTrash[i]->setTag(-1);
  }
  mouthTeethTarget = item("DEV_White_Teeth.png", {404, 212});
  mouthTeethTarget->setVisible(false);
  dirtyTeeth = item("DEV_Dirty_White_Teeth.png", {404, 212});
  dirtyTeeth->setTag(-1);
  // The file name is the one the art carries, prefix and all.
  dirtyYellow = item("DV_Dirty_Yellow_Teeth.png", {404, 212});
  cleanWhiteTeeth = item("DEV_Clean_White_Teeth.png", {513, 309});
  yellowTeeth[1] = item("DEV_Yellow_Teeth_1.png", {511, 404});
  yellowTeeth[2] = item("DEV_Yellow_Teeth_2.png", {517, 241});
  const Vec2 crackAt[5] = {{}, {287, 394}, {629, 426}, {342, 243}, {694, 241}};
  for (int i = 1; i <= 4; i++) {
    Crack[i] = item(numbered("DEV_Crack_%d.png", i), crackAt[i]);
    Crack[i]->setOpacity(255);
  }
  const Vec2 yellowAt[5] = {{}, {397, 440}, {555, 452}, {296, 255}, {632, 202}};
  for (int i = 1; i <= 4; i++) yellowDirt[i] = item(numbered("DEV_Yellow_Dirt_%d.png", i), yellowAt[i]);
  struct GreenRow {
    Vec2 at;
    double scaleBy;
    float rotation;
  };
  const GreenRow greens[5] = {{}, {{310, 410}, 0, 0}, {{432, 433}, 0.3, 10}, {{717, 406}, 0, 20}, {{518, 204}, 0.3, 10}};
  for (int i = 1; i <= 4; i++) {
    greenDirt[i] = item("DEV_Green_Dirt_1.png", greens[i].at);
    greenDirt[i]->setScale(offsetScale(Item_Scale, greens[i].scaleBy));
    greenDirt[i]->setRotation(greens[i].rotation);
  }
  // Upper row left to right, then the lower row right to left; smaller towards the corners.
  const Vec2 slotAt[17] = {{},         {287, 395}, {335, 411}, {398, 425}, {472, 429}, {556, 427},
                           {630, 423}, {690, 408}, {736, 390}, {738, 267}, {693, 239}, {637, 213},
                           {556, 204}, {477, 203}, {401, 209}, {342, 242}, {293, 267}};
  const double slotScale[8] = {-0.3, -0.2, -0.1, 0, 0, -0.1, -0.2, -0.3};
  for (int i = 1; i <= 16; i++) {
    Slot[i] = item("DEV_Dimond_Use_1.png", slotAt[i]);
    Slot[i]->setScale(offsetScale(Item_Scale, slotScale[(i - 1) % 8]));
    Slot[i]->setVisible(false);
    Slot[i]->setTag(-1);
  }
}

// ---------------------------------------------------------------------------------------
// Helpers

Vec2 Dentist_View::inLayer(const Node* n) const {
  if (!n) return {};
  if (n->parent() == this) return n->position();
  const Node* parent = n->parent();
  Vec2 world = parent ? parent->toWorldSpace(n->position()) : n->position();
  return toNodeSpace(world);
}

Rect Dentist_View::itemRect(const Node* n, bool half) const {
  Size s = n->contentSize();
  if (half) s = Size(s.width / 2, s.height / 2);
  Vec2 c = inLayer(n);
  return Rect(c.x - s.width / 2, c.y - s.height / 2, s.width, s.height);
}

Rect Dentist_View::layerBox(const Node* n) const {
  Rect b = n->boundingBox();
  if (n->parent() == this || !n->parent()) return b;
  const Node* parent = n->parent();
  float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
  for (Vec2 corner : {Vec2(b.minX(), b.minY()), Vec2(b.maxX(), b.minY()), Vec2(b.minX(), b.maxY()),
                      Vec2(b.maxX(), b.maxY())}) {
    Vec2 p = toNodeSpace(parent->toWorldSpace(corner));
    x0 = std::min(x0, p.x);
    y0 = std::min(y0, p.y);
    x1 = std::max(x1, p.x);
    y1 = std::max(y1, p.y);
  }
  return Rect(x0, y0, x1 - x0, y1 - y0);
}

bool Dentist_View::propsBusy() const {
  for (const Node* n : {static_cast<const Node*>(Progress_Bar), static_cast<const Node*>(sidePanel),
                        static_cast<const Node*>(Plate), static_cast<const Node*>(diamondPanel),
                        static_cast<const Node*>(Tick)})
    if (n && n->numberOfRunningActions() > 0) return true;
  return false;
}

Sprite* Dentist_View::stepSource() const {
  if (int tool = toolOfStep(Step_No)) return toolThumb[tool];
  if (Step_No == 8) return dirtyTeeth;
  if (Step_No == 9) return plateCleanTeeth;
  if (Step_No == 11 && chosenDiamond >= 1 && chosenDiamond <= 10) return diamondThumb[chosenDiamond];
  return nullptr;
}

void Dentist_View::stopToolEffects() {
  for (ParticleSystem* fx : {cottonEffect, crackEffect, brushEffect, greenEffect, yellowEffect})
    if (fx) fx->stopSystem();
}

void Dentist_View::addProgress(float p) {
  Progress_Bar->runAction(act::progressTo(0.02f, Progress_Bar->percentage() + p).get());
}

void Dentist_View::gatedSound(const char* file, float gate) {
  if (Background->numberOfRunningActions() > 0) return;
  Loop_Sound_Id = Audio::instance().playEffect(file);
  Background->runAction(act::delay(gate).get());
}

void Dentist_View::stepDone() {
  stepEnding = true;
  scheduleOnce([this] { Tool_Entry_Exit(); }, 0.52f, "Tool_Entry_Exit");
}

// ---------------------------------------------------------------------------------------
// Hints

void Dentist_View::Tool_Indication() {
  if (holdingTrash) return;
  Hand_Indication* h = hand();
  if (!h) return;
  h->hideAll();
  const unsigned forever = unsigned(-1);
  if (Step_No == 0) {
    h->Arrow1Indi(mouthTapArea->position() + Vec2(0, 100), 0, 0.5f, 180, forever, false);
  } else if (int tool = toolOfStep(Step_No)) {
    h->Arrow1Indi(inLayer(toolThumb[tool]) - Vec2(100, 0), 0, 0.5f, 90, forever, true);
  } else if (Step_No == 8) {
    h->Arrow1Indi(inLayer(dirtyTeeth) + Vec2(0, 100), 0, 0.5f, 180, forever, false);
  } else if (Step_No == 9) {
    h->Arrow1Indi(inLayer(plateCleanTeeth) + Vec2(0, 100), 0, 0.5f, 180, forever, false);
  } else if (Step_No == 11) {
    h->TowWayMove(Vec2(198, 65), Vec2(899, 65), -180, 0, 0.5f, forever);
  }
}

// ---------------------------------------------------------------------------------------
// The mouth, the plate, the side panel and the tick

void Dentist_View::Open_Mouth_Popup() {
  // Nothing else is touched while the head comes close; input returns when the mouth is open.
  Touch_Disable();
  CatHit_SFX();
  Layer* mouth = mouthLayer;
  Head.Body->runAction(
      act::sequence({act::spawn({act::scaleTo(1, Item_Scale), act::moveTo(1, Vec2(438, 397))}), act::call([this, mouth] {
                       mouth->setVisible(true);
                       mouth->runAction(act::sequence({act::easeBackOut(act::scaleTo(1, 1)), act::call([this] {
                                                         Touch_Enable();
                                                         scheduleOnce([this] { Tool_Entry_Exit(); }, 0.2f,
                                                                      "Tool_Entry_Exit");
                                                       })})
                                            .get());
                     })})
          .get());
}

void Dentist_View::Close_Mouth_Popup() {
  mouthLayer->runAction(act::sequence({act::easeBackIn(act::scaleTo(1, 0.8f)), act::hide()}).get());
  Head.Body->runAction(act::sequence({act::spawn({act::scaleTo(1, 0.3f), act::moveTo(1, Vec2(438, 245))}),
                                      act::delay(2), act::call([this] { View_Done(); })})
                           .get());
}

void Dentist_View::Plate_Entry_Exit() {
  if (Plate->name() == "CLOSE") {
    for (Sprite* s : {plateTrash[1], plateTrash[2], plateTrash[3], plateDirtyTeeth}) s->setVisible(false);
    if (Step_No == 9) plateCleanTeeth->setVisible(true);
  }
  kit::slidePanel(Plate, kit::PanelSlide{Vec2(1000, 0), 1, "PanelIn.mp3", "Tool_Exit.mp3"}, [this] { Tool_Indication(); });
}

void Dentist_View::tickFly(Vec2 to, int icon, bool hint) {
  Tick->setVisible(true);
  Audio::instance().playEffect("ToolApplyParticle.mp3");
  Sprite* done = doneIcon[icon];
  Sprite* tick = Tick;
  Tick->runAction(act::sequence({act::scaleTo(0.3f, Item_Scale), act::moveTo(0.5f, to), act::call([this, done, tick, hint] {
                                   done->setVisible(true);
                                   if (hint) Tool_Indication();
                                   tick->setVisible(false);
                                   tick->setScale(0);
                                 })})
                      .get());
}

void Dentist_View::sidePanelSwap(bool comeBack) {
  std::vector<ActionPtr> seq = {act::delay(0.5f), act::easeBackIn(act::moveBy(1, Vec2(1000, 0)))};
  if (comeBack) {
    seq.push_back(act::call([this] {
      for (int i = 1; i <= 8; i++) toolThumb[i]->setVisible(i >= 5);
      Audio::instance().playEffect("Tool_Exit.mp3");
    }));
    seq.push_back(act::show());
    seq.push_back(act::easeBackOut(act::moveBy(1, Vec2(-1000, 0))));
  }
  sidePanel->runAction(act::sequence(seq).get());
}

// ---------------------------------------------------------------------------------------
// The steps

void Dentist_View::runStep(int step) {
  stepEnding = false;
  switch (step) {
    case -1:
      Tool_Indication();
      break;
    case 0:
      Audio::instance().playEffect("Tool_Exit.mp3");
      sidePanel->setVisible(true);
      sidePanel->runAction(act::easeBackOut(act::moveBy(1, Vec2(-1000, 0))).get());
      scheduleOnce([this] { Plate_Entry_Exit(); }, 1.1f, "Plate_Entry_Exit");
      break;
    case 1:
      Tick->setPosition(500, 295);
      tickFly({1065, 416}, 1, true);
      break;
    case 2:
      Tick->setPosition(515, 265);
      tickFly({1065, 313}, 2, true);
      break;
    case 3:
      tickFly({1065, 200}, 3, true);
      break;
    case 4:
      tickFly({1065, 95}, 4, false);
      sidePanelSwap(true);
      scheduleOnce([this] { Tool_Indication(); }, 2.6f, "Tool_Indication");
      break;
    case 5:
      tickFly({1065, 430}, 5, true);
      break;
    case 6:
      tickFly({1065, 309}, 6, true);
      break;
    case 7:
      Tick->setPosition(437, 183);
      tickFly({1065, 200}, 7, false);
      Plate_Entry_Exit();  // the plate comes for the dentures; its arrival shows the hint
      break;
    case 8:
      Plate_Entry_Exit();  // away with the dirty dentures ...
      scheduleOnce([this] { Plate_Entry_Exit(); }, 1.2f, "Plate_Entry_Exit");  // ... back with clean ones
      break;
    case 9:
      Plate_Entry_Exit();
      scheduleOnce([this] { Tool_Indication(); }, 1.2f, "Tool_Indication");
      break;
    case 10:
      Tick->setPosition(520, 319);
      tickFly({1065, 85}, 8, false);
      sidePanelSwap(false);
      diamondPanel->runAction(act::sequence({act::delay(1.5f),
                                              act::call([] { Audio::instance().playEffect("Tool_Exit.mp3"); }),
                                              act::show(), act::easeBackOut(act::moveBy(1, Vec2(0, 500)))})
                                   .get());
      scheduleOnce([this] { Tool_Indication(); }, 2.6f, "Tool_Indication");
      break;
    case 11:
      diamondPanel->runAction(
          act::sequence({act::delay(0.5f), act::easeBackIn(act::moveBy(1, Vec2(0, -500)))}).get());
      scheduleOnce([this] { Close_Mouth_Popup(); }, 1.6f, "Close_Mouth_Popup");
      break;
    default:
      break;
  }
}

// ---------------------------------------------------------------------------------------
// Touches

void Dentist_View::Pick(Sprite* source, const std::string& file, Vec2 anchor) {
  Click_Common_Action(source, file, Touch_Point);
  Drag_Tool->setAnchor(anchor);
  Spray->setVisible(false);
  spinHead->setVisible(false);
}

void Dentist_View::pickTool(int tool) {
  Sprite* thumb = toolThumb[tool];
  Pick(thumb, kTools[tool].inHand, kTools[tool].anchor);
  // The rub tools bring the bar in on their first pick.
  if (tool >= 3 && tool <= 6 && thumb->tag() == -1) {
    thumb->setTag(1);
    Progress_Entry_Exit();
  }
  if (tool == 3 || tool == 5)
    Drag_Tool->runAction(
        act::repeat(act::sequence({act::moveBy(0.1f, Vec2(0, -5)), act::moveBy(0.1f, Vec2(0, 5))}), kUntilStopped)
            .get());
  if (tool == 6) {
    spinHead->setVisible(true);
    spinHead->runAction(act::repeat(act::rotateBy(0.5f, 360), kUntilStopped).get());
  }
}

void Dentist_View::pickDiamond(int i) {
  chosenDiamond = i;
  const std::string file = numbered("DEV_Dimond_Use_%d.png", i);
  Sprite* slot = Slot[nextSlot];
  slot->setVisible(true);
  slot->setImage(file);
  slot->runAction(act::repeatForever(act::sequence({act::tintTo(0.1f, Color3{200, 200, 200}),
                                                    act::tintTo(0.2f, Color3{100, 100, 100})}))
                      .get());
  Pick(diamondThumb[i], file, Vec2(0.5f, 0));
}

void Dentist_View::touchBegan(Vec2 p, const Touch&) {
  const Vec2 world = toWorldSpace(p);
  liftPutBack_ = false;
  // A finished tool's thumbnail is back before the next step starts; nothing is picked meanwhile.
  if (stepEnding) return;
  bool picked = false;
  if (Step_No == 0) {
    if (mouthTapArea->boundingBox().contains(p) && Head.Mouth->tag() == -1) {
      Tap_Sound();
      Head.Mouth->setTag(1);
      Open_Mouth_Popup();
    }
  } else if (int tool = toolOfStep(Step_No)) {
    Sprite* thumb = toolThumb[tool];
    // A hidden thumbnail (its tool in the finger or placed) cannot be picked.
    if (thumb->visible() && thumb->numberOfRunningActions() == 0 &&
        thumb->boundingBox().contains(sidePanel->toNodeSpace(world))) {
      pickTool(tool);
      picked = true;
    }
  } else if (Step_No == 8) {
    if (dirtyTeeth->visible() && dirtyTeeth->numberOfRunningActions() == 0 && dirtyTeeth->tag() == -1 &&
        dirtyTeeth->boundingBox().contains(mouthLayer->toNodeSpace(world))) {
      Pick(dirtyTeeth, "DEV_Dirty_White_Teeth.png", Vec2(0.5f, 0));
      picked = true;
    }
  } else if (Step_No == 9) {
    if (plateCleanTeeth->visible() && plateCleanTeeth->numberOfRunningActions() == 0 &&
        plateCleanTeeth->tag() == -1 && plateCleanTeeth->boundingBox().contains(Plate->toNodeSpace(world))) {
      Pick(plateCleanTeeth, "DEV_White_Teeth.png", Vec2(0.5f, 0));
      picked = true;
    }
  }
  // The diamonds: only while their panel is up, one design a touch, none after the sixteenth.
  if (!picked && Step_No == 11 && nextSlot != 17) {
    const Vec2 pd = diamondPanel->toNodeSpace(world);
    for (int i = 1; i <= 10; i++) {
      Sprite* d = diamondThumb[i];
      if (d->visible() && d->numberOfRunningActions() == 0 && d->boundingBox().contains(pd)) {
        pickDiamond(i);
        break;
      }
    }
  }
}

void Dentist_View::toolMove(Vec2, const Touch&) {
  switch (Step_No) {
    case 1: Plucker_Action(); break;
    case 2: Toung_Clean_Action(); break;
    case 3: Creck_Clean_Action(); break;
    case 4: Brush_Action(); break;
    case 5: GreenDirt_Clean_Action(); break;
    case 6: YellowDirt_Clean_Action(); break;
    case 7: Injection_Action(); break;
    case 8: DirtyTeeth_Action(); break;
    case 9: CleanTeeth_Action(); break;
    case 10: MouthFreshner_Action(); break;
    case 11: Stone_Action(); break;
    default: break;
  }
}

void Dentist_View::eyeFollow(const Touch& t) {
  if (Head.character == 2)
    Eye_Rotation1(Head, t);
  else
    Eye_Rotation(Head, t);
}

void Dentist_View::touchMoved(Vec2, const Touch& t) {
  if (!Tool_Held && Step_No == 2) tongueRubAction();
  // The eye follows the finger in every step.
  eyeFollow(t);
  // A put-back during this move was the tool's own end, not a lift.
  liftPutBack_ = false;
}

void Dentist_View::touchEnded(Vec2, const Touch&) {
  eyeRest(Head);
  if (!Tool_Held && Step_No == 2 && placedCleaner->tag() == 1) {
    cottonEffect->stopSystem();
    if (Loop_Sound_Id) Audio::instance().stopEffect(Loop_Sound_Id);
  }
  // A tool dropped away: its hint comes back when it has reached its place.
  if (liftPutBack_) {
    liftPutBack_ = false;
    if (!stepEnding) scheduleOnce([this] { Tool_Indication(); }, 0.5f, "Tool_Indication");
  }
}

void Dentist_View::Tool_End() {
  if (holdingTrash) return;
  const bool held = Tool_Held != 0;
  toolTip->setPosition(kFar);
  Drag_Tool->stopAllActions();
  spinHead->stopAllActions();
  stopToolEffects();
  if (Step_No == 11 && nextSlot >= 1 && nextSlot <= 16) {
    Sprite* slot = Slot[nextSlot];
    slot->stopAllActions();
    slot->setVisible(false);
    slot->setColor(Color3{255, 255, 255});
  }
  if (Sprite* src = stepSource()) {
    Audio::instance().playEffect("Tool_Exit.mp3");
    Drag_Tool->runAction(act::sequence({act::moveTo(0.5f, inLayer(src)), act::hide()}).get());
    src->runAction(act::sequence({act::delay(0.5f), act::show()}).get());
  }
  Reset_Began();
  if (held) liftPutBack_ = true;
}
