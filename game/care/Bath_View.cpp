#include "game/care/Bath_View.h"

#include <cmath>
#include <cstdio>

#include "game/app/Globals.h"
#include "game/care/Washbasin_View.h"
#include "game/kit/Build.h"
#include "game/kit/Effects.h"
#include "game/kit/Hand_Indication.h"
#include "game/kit/Setting_Panel.h"

using namespace eng;

namespace {

constexpr unsigned kUntilStopped = 4294967295u;
constexpr unsigned kUntilHidden = static_cast<unsigned>(-1);

// Where the pet stands on the floor, sits in the tub and on the toilet.
const Vec2 kFloorSpot(399, 98);
const Vec2 kTubSpot(576, 293);
const Vec2 kToiletSpot(984, 351);
// The tub's opening, the target of the first drop.
const Rect kTubOpening(475, 267, 150, 100);
// The plunger in the bowl never leaves this box.
constexpr float kPlungeMinX = 942, kPlungeMaxX = 1011, kPlungeMinY = 318, kPlungeMaxY = 362;

// The bar's fill per counted rub: 17 rubs fill it.
constexpr float kRub17 = 5.8823529412f;

const Vec2 kFoamAt[Bath_View::kFoamCount] = {
    {-52.83f, 364.82f}, {-2.83f, 374.47f},  {50.5f, 373.46f},   {90.5f, 366.69f},   {133.83f, 374.74f},
    {180.5f, 374.48f},  {192.17f, 339.3f},  {195.5f, 278.03f},  {207.17f, 219.63f}, {193.84f, 175.04f},
    {160.5f, 148.61f},  {123.83f, 130.61f}, {85.5f, 126.3f},    {45.5f, 113.75f},   {5.5f, 125.88f},
    {-26.17f, 148.82f}, {-71.17f, 165.41f}, {-96.17f, 204.47f}, {-102.83f, 257.97f}, {-89.5f, 302.74f},
    {-77.83f, 322.76f}, {-47.83f, 327.22f}, {-9.5f, 314.19f},   {17.17f, 316.36f},  {55.5f, 330.76f},
    {107.17f, 320.47f}, {147.17f, 317.11f}, {55.5f, 281.93f},   {38.83f, 240.96f},  {47.17f, 216.67f},
    {103.83f, 170.2f},  {143.83f, 181.8f},  {172.17f, 208.18f}, {-16.17f, 168.01f}, {-54.5f, 177.51f},
    {30.5f, 72.54f},    {72.17f, 70.82f},   {113.83f, 74.01f},  {147.17f, 87.83f},  {172.17f, 86.27f},
    {178.83f, 57.29f},  {152.17f, 45.18f},  {112.17f, 38.47f},  {78.83f, 35.67f},   {43.83f, 31.34f},
};

const Vec2 kDropAt[Bath_View::kDropCount] = {
    {-26.5f, 357.87f}, {37.5f, 285.29f}, {87.5f, 346.71f}, {183.5f, 331.46f}, {171.5f, 173.52f}, {103.5f, 144.01f},
    {-28.5f, 144.77f}, {-84.5f, 191.57f}, {71.5f, 66.03f},  {135.5f, 32.83f},  {173.5f, 76.19f},  {33.5f, 33.22f},
};

float unit_random() { return float(double(random32()) / 4294967295.0); }

// Moves a node to another z-order. A node already at that z keeps its place among its equals:
// the tub's front, already at 2, must not be re-stamped over the sponge and the shower, which
// come after it.
void reorder(Node* n, int z) {
  if (n && n->zOrder() != z) n->setZOrder(z);
}

ActionPtr breath(float s) {
  return act::repeat(act::sequence({act::scaleTo(2, s, s - 0.02f), act::scaleTo(2, s)}), kUntilStopped);
}

}  // namespace

const ActivityConfig& Bath_View::activityConfig() {
  // A first step delay of -1: the scene starts its first step itself.
  static const ActivityConfig c = {.layerName = "Bath_View",
                                   .overlayGlobal = &BTV_STN,
                                   .handGlobal = &BTV_Hand,
                                   .direction = 4,
                                   .firstStepDelay = -1,
                                   .dragToolAtItemScale = false,
                                   .progressSlide = +1000,
                                   .dragToolBuiltAtItemScale = false};
  return c;
}

Bath_View::Bath_View() : ActivityView(activityConfig()) {}

Bath_View::~Bath_View() = default;

RefPtr<Bath_View> Bath_View::create() { return kit::createLayer<Bath_View>(); }

RefPtr<Scene> Bath_View::createScene() { return kit::createScene<Bath_View>(); }

Vec2 Bath_View::progressClosedPosition() const { return Vec2(40 - Max_Gap_WIDTH - 1000, 239); }

// ---- building ----

void Bath_View::buildContent() {
  foamCount = 0;
  // The pieces open in the styles the bathroom was left in (all 1 on a first visit); the
  // mirror's style is not kept.
  itemStyle[0] = STORE_TOILET;
  itemStyle[1] = STORE_WASHBASIN;
  itemStyle[2] = 1;
  itemStyle[3] = STORE_FLOOR;
  itemStyle[4] = STORE_WALL;
  itemStyle[5] = STORE_BATHTUB;
  for (int& s : itemStyle)
    if (s < 1 || s > 8) s = 1;

  Main_Node = kit::addSprite(this, "", Vec2(568, 320));
  Floor = kit::addSprite(this, "BTV_Floor_1.png", Vec2(568, 64));
  Wall = kit::addSprite(this, "BTV_Wall_1.png", Vec2(558, 435));
  Shelf = kit::addSprite(this, "BTV_Shelf.png", Vec2(466, 508));
  Sponge = kit::addSprite(this, "BTV_Sponge_Thumb.png", Vec2(510, 503));
  bathTubBack = kit::addSprite(this, "BTV_BathTub_Back_1.png", Vec2(599, 335));
  bathTubFront = kit::addSprite(this, "BTV_BathTub_Front_1.png", Vec2(599, 335), 1, 2);
  Tap = kit::addSprite(this, "BTV_BathTub_Tap_1.png", Vec2(717, 346), 1, 2);
  Tap->setTag(-1);
  towelHolder = kit::addSprite(this, "BTV_Towel_Holder.png", Vec2(355, 355));
  Towel = kit::addSprite(this, "BTV_Towel_Thumb.png", Vec2(355, 355));
  Towel->setTag(-1);
  Mirror = kit::addSprite(this, "BTV_Mirror_1.png", Vec2(206, 474));
  Washbasin = kit::addSprite(this, "BTV_Washbasin_1.png", Vec2(196, 311));
  Washbasin->setTag(-1);
  mugBack = kit::addSprite(this, "BTV_Mug_Back.png", Vec2(152, 407));
  Toothbrush = kit::addSprite(this, "BTV_Toothbrush.png", Vec2(152, 407));
  Toothbrush->setTag(-1);
  mugFront = kit::addSprite(this, "BTV_Mug_Front.png", Vec2(152, 407));
  switchBoard = kit::addSprite(this, "BTV_SwitchBord.png", Vec2(72, 465));
  Switch = kit::addSprite(this, "BTV_Switch_Off.png", Vec2(72, 465));
  Window = kit::addSprite(this, "BTV_Window.png", Vec2(1078, 536));
  flushHandle = kit::addSprite(this, "BTV_Toilet_Flush_1.png", Vec2(911, 410));
  flushHandle->setAnchor(Vec2(0.9f, 0.9f));
  flushHandle->setTag(-1);
  toiletBack = kit::addSprite(this, "BTV_Toilet_Back_1.png", Vec2(951, 329));
  toiletOpen = kit::addSprite(this, "BTV_Toilet_Open_1.png", Vec2(951, 329));
  toiletOpen->setVisible(false);
  toiletDirt = kit::addSprite(this, "BTV_Toilet_Dirt_1.png", Vec2(969, 361));
  toiletDirt->setVisible(false);
  const Vec2 flyAt[3] = {{948, 377}, {972, 395}, {993, 369}};
  for (int i = 0; i < 3; ++i) {
    Fly[i] = kit::addSprite(this, "BTV_Fly_1.png", flyAt[i]);
    Fly[i]->setVisible(false);
  }
  flushWater = kit::addEffect(this, "FlushWater_Particls.plist", Vec2(978, 313), false, 1, 0);
  plungerInBowl = kit::addSprite(this, "BTV_FlushTool_Thumb.png", Vec2(974, 332));
  plungerInBowl->setVisible(false);
  plungerInBowl->setTag(-1);
  toiletFront = kit::addSprite(this, "BTV_Toilet_Front_1.png", Vec2(951, 329));
  toiletClose = kit::addSprite(this, "BTV_Toilet_Close_1.png", Vec2(951, 329));
  toiletClose->setTag(-1);
  plungerStandBack = kit::addSprite(this, "BTV_FlushTool_Stand_Back.png", Vec2(1076, 214));
  Plunger = kit::addSprite(this, "BTV_FlushTool_Thumb.png", Vec2(1076, 214));
  plungerStandFront = kit::addSprite(this, "BTV_FlushTool_Stand_Front.png", Vec2(1076, 214));

  buildDecor();

  // The pet, off screen on the right until the walk-in; foam and drops ride on its body.
  PetRigStyle style = bathRigStyle();
  style.bodyPos = Vec2(1599, 98);
  style.bodyScale = 0.5f;
  style.bodyZ = 2;
  style.addExtras = [this](PetRig& rig) {
    for (int i = 0; i < kFoamCount; ++i) {
      auto f = Sprite::create("BTV_Foam.png");
      f->setScale(2);
      f->setOpacity(0);
      f->setPosition(kFoamAt[i]);
      rig.Body->addChild(f.get(), 0);
      Foam[i] = f.get();
    }
    for (int i = 0; i < kDropCount; ++i) {
      auto d = Sprite::create("BTV_Face_Drops.png");
      d->setScale(2);
      d->setOpacity(0);
      d->setPosition(kDropAt[i]);
      rig.Body->addChild(d.get(), 0);
      Drops[i] = d.get();
      // The drops trickle all the time; they are seen only once they have opacity.
      float d1 = 1 + 0.5f * unit_random();
      float d2 = 2 + 0.5f * unit_random();
      d->runAction(act::repeatForever(act::sequence(
                       {act::show(), act::scaleTo(0, 2),
                        act::spawn({act::moveBy(d1, Vec2(0, -20)), act::scaleTo(d2, 0.15f)}), act::hide(),
                        act::moveBy(0, Vec2(0, 20))}))
                       .get());
    }
  };
  createSelectedCharacter(Rig, this, style);

  brushFoam = kit::addEffect(this, "Tooth_Brush_Particle.plist", Vec2(365, 138), false, 1, 2);
  Drag_Tool->setZOrder(2);
  Drag_Tool->setScale(1);
  Drag_Tool->setPosition(0, 0);
  Shower = kit::addEffect(this, "BTV_Shower_Particle.plist", Vec2(631, 465), false, 1, 2);
  spongeSuds = kit::addEffect(Drag_Tool, "Spong_Particls.plist", Vec2(22.5f, 9), false, 1, -1);
  floorMarker = kit::addSprite(this, "BTV_Use_Sponge.png", Vec2(410, 58), 1, 2);
  floorMarker->setVisible(false);
  mouthTarget = kit::addSprite(this, "CDRSV_Mouth_Close.png", Vec2(367, 147), 1, 2);
  mouthTarget->setScale(0.5f);
  mouthTarget->setVisible(false);

  for (int piece = 1; piece <= kPieces; ++piece) applyStyle(piece, itemStyle[piece - 1]);
}

void Bath_View::onExit() {
  // Loops must not outlive the bathroom (the child may leave through the overlay mid-step).
  if (showerSoundId) Audio::instance().stopEffect(showerSoundId);
  if (walkSoundId) Audio::instance().stopEffect(walkSoundId);
  showerSoundId = walkSoundId = 0;
  ActivityView::onExit();
}

// ---- small helpers ----

bool Bath_View::On(Node* n, Vec2 p) const { return n && n->boundingBox().contains(p); }

bool Bath_View::Idle(Node* n) const { return n && n->numberOfRunningActions() == 0; }

bool Bath_View::onPet(Vec2 p) const {
  if (!Rig.Body) return false;
  if (Rig.Body->boundingBox().contains(p)) return true;
  // The face is tested in the body's own space.
  Vec2 local = Rig.Body->toNodeSpace(toWorldSpace(p));
  return Rig.Face && Rig.Face->boundingBox().contains(local);
}

Rect Bath_View::dropSquare() const {
  Rect b = Rig.Body->boundingBox();
  return Rect(b.midX(), b.midY(), 50, 50);
}

Rect Bath_View::toolSquare() const {
  Rect b = Drag_Tool->boundingBox();
  return Rect(b.midX(), b.midY(), 50, 50);
}

Sprite* Bath_View::stepTool() const {
  switch (Step_No) {
    case 1: return Sponge;
    case 5: return Towel;
    case 6: return Toothbrush;
    case 10: return Plunger;
    default: return nullptr;
  }
}

void Bath_View::arrowOver(Node* n) {
  if (n) hand()->Arrow1Indi(n->position() + Vec2(0, 50), 0, 0.5f, 180, kUntilHidden, false);
}

void Bath_View::progressStep(float delta) {
  float target = Progress_Bar->percentage() + delta;
  // Seventeen (or twenty) float steps may land a hair under 100; that is a full bar.
  if (target > 99.99f && target < 100) target = 100;
  Progress_Bar->stopAllActions();
  // The fill that makes the bar full ends the step, whether the finger is still down or has
  // just lifted: the step must not wait for one more pick and move.
  Progress_Bar->runAction(act::sequence({act::progressTo(0.2f, target), act::call([this] { barStepDone(); })}).get());
}

bool Bath_View::progressFull() const { return Progress_Bar->percentage() >= 100; }

void Bath_View::barStepDone() {
  // Once: the bar slides out as the step ends.
  if (!progressFull() || Progress_Back->name() != "OPEN") return;
  switch (Step_No) {
    case 5:
    case 6:
      if (Tool_Held)
        Tool_End();
      else
        unschedule("Tool_Indication");  // lifted just before: the release's hint is moot
      CatMeow_SFX();
      Progress_Entry_Exit();
      Tool_Done_Particle(Step_No == 5 ? Rig.Body->position() : mouthTarget->position());
      break;
    case 10:
      if (plungerInBowl->tag() != 1) return;
      Progress_Entry_Exit();
      plungerInBowl->setTag(2);
      plungerInBowl->setVisible(false);
      Drag_Tool->setVisible(true);
      Tool_End();  // the plunger flies back to its stand
      CatMeow_SFX();
      Tool_Done_Particle(toiletDirt->position());
      break;
    default:
      return;
  }
  scheduleOnce([this] { Tool_Entry_Exit(); }, 0.2f, "Tool_Entry_Exit");
}

void Bath_View::Tap_Sound1() { Audio::instance().playEffect("Tap_Button.mp3"); }

void Bath_View::Character_Expression(int n) { ::Character_Expression(Rig, n); }

// ---- steps and hints ----

void Bath_View::runStep(int step) {
  if (step >= -1 && step <= 11)
    Tool_Indication();
  else if (step == 12)
    scheduleOnce([this] { View_Done(); }, 2.0f, "View_Done");
}

void Bath_View::Tool_Indication() {
  Hand_Indication* h = hand();
  h->hideAll();
  switch (Step_No) {
    case 0: h->TwoMove(Vec2(372, 249), Vec2(584, 343), Vec2(372, 249), 180, 0, 0.4f, kUntilHidden); break;
    case 1: arrowOver(Sponge); break;
    case 2:
    case 3: arrowOver(Tap); break;
    case 4: h->TwoMove(Vec2(559, 418), Vec2(408, 94), Vec2(559, 418), 180, 0, 0.4f, kUntilHidden); break;
    case 5: arrowOver(Towel); break;
    case 6: arrowOver(Toothbrush); break;
    case 7: arrowOver(toiletClose); break;
    case 8: h->TwoMove(Vec2(372, 249), Vec2(971, 368), Vec2(372, 249), 180, 0, 0.4f, kUntilHidden); break;
    case 9: h->TwoMove(Vec2(988, 352), Vec2(408, 94), Vec2(988, 352), 180, 0, 0.4f, kUntilHidden); break;
    case 10: arrowOver(Plunger); break;
    case 11: arrowOver(flushHandle); break;
    case 12: arrowOver(Washbasin); break;
    default: break;
  }
}

void Bath_View::Tap_Indication() {
  Hand_Indication* h = hand();
  h->hideAll();
  switch (Step_No) {
    case 0: arrowOver(bathTubBack); break;
    case 1: h->TowWayMove(Vec2(535, 396), Vec2(586, 320), -90, 0, 0.4f, kUntilHidden); break;
    case 4:
    case 9: arrowOver(floorMarker); break;
    case 5: h->TowWayMove(Vec2(362, 207), Vec2(422, 107), -90, 0, 0.4f, kUntilHidden); break;
    case 6: arrowOver(mouthTarget); break;
    case 8: arrowOver(toiletFront); break;
    case 10: arrowOver(plungerInBowl); break;
    default: break;
  }
}

void Bath_View::walkIn() {
  Character_Expression(1);
  walkSoundId = Audio::instance().playEffect("Ch_Walk.mp3", true);
  Loop_Sound_Id = walkSoundId;
  Rig.Body->runAction(act::sequence({act::moveBy(10, Vec2(-1200, 0)), act::call([this] {
                                       Audio::instance().stopEffect(walkSoundId);
                                       walkSoundId = 0;
                                       Character_Expression(3);
                                       scheduleOnce([this] { Tool_Entry_Exit(); }, 0.2f, "Tool_Entry_Exit");
                                     })})
                          .get());
  // Picking the pet up waits for its arrival.
  floorMarker->runAction(act::delay(10).get());
}

// ---- touches ----

bool Bath_View::propsBusy() const { return Progress_Bar->numberOfRunningActions() > 0 || restyleBusy(); }

void Bath_View::pickPet() {
  Tap_Sound();
  CatHit_SFX();
  Tap_Indication();
  Tool_Held = 1;
  overlay()->Hide_All_Btn();
  Hide_Point_Action();
  reorder(Rig.Body, 2);
  Rig.Body->setPosition(Touch_Point);
  if (Step_No == 4) reorder(bathTubFront, 1);  // lifted in front of the tub
  if (Step_No == 9) {
    Rig.Body->setRotation(0);
    Rig.Face->setRotation(0);
  }
}

void Bath_View::touchBegan(Vec2 p, const Touch&) {
  const int tag = Rig.Body->tag();
  const bool petFree = Idle(floorMarker);
  auto pick = [this, p](Sprite* tool, const char* picture) {
    Click_Common_Action(tool, picture, p);
    Hide_Point_Action();
  };

  if (Step_No == 0 && onPet(p) && tag == -1 && petFree) {
    pickPet();
  } else if (Step_No == 1 && On(Sponge, p) && Idle(Sponge) && Sponge->visible()) {
    spongeSuds->resetSystem();
    pick(Sponge, "BTV_Use_Sponge.png");
  } else if (Step_No == 2 && On(Tap, p) && Idle(Tap) && Tap->visible() && Tap->tag() == -1) {
    Tap_Sound();
    Tap->setTag(1);
    Loop_Sound_Id = Audio::instance().playEffect("water_tap.mp3");
    Tap->runAction(act::sequence({act::rotateBy(0.5f, 360), act::call([this] {
                                    Shower->resetSystem();
                                    showerSoundId = Audio::instance().playEffect("HV_shower.mp3", true);
                                    for (Sprite* f : Foam) f->runAction(act::fadeOut(5).get());
                                    for (Sprite* d : Drops) d->runAction(act::fadeIn(5).get());
                                    if (Rig.Dirt)
                                      Rig.Dirt->runAction(act::sequence({act::fadeOut(5), act::delay(0.2f),
                                                                         act::call([this] { Tool_Entry_Exit(); })})
                                                              .get());
                                    else
                                      scheduleOnce([this] { Tool_Entry_Exit(); }, 5.2f, "Tool_Entry_Exit");
                                  })})
                       .get());
  } else if (Step_No == 3 && On(Tap, p) && Idle(Tap) && Tap->visible() && Tap->tag() == 1) {
    Tap_Sound();
    Loop_Sound_Id = Audio::instance().playEffect("water_tap.mp3");
    Tap->setTag(2);
    Audio::instance().stopEffect(showerSoundId);
    showerSoundId = 0;
    Tap->runAction(act::sequence({act::rotateBy(0.5f, -360), act::call([this] {
                                    Shower->stopSystem();
                                    Tool_Done_Particle(Rig.Body->position());
                                  }),
                                  act::delay(0.2f), act::call([this] { Tool_Entry_Exit(); })})
                       .get());
  } else if (Step_No == 4 && onPet(p) && tag == 1 && petFree) {
    pickPet();
  } else if (Step_No == 5 && On(Towel, p) && Idle(Towel) && Towel->visible()) {
    reorder(Rig.Body, 1);
    reorder(bathTubFront, 0);
    if (Towel->tag() == -1) {
      Towel->setTag(1);
      Progress_Entry_Exit();
    }
    pick(Towel, "BTV_Use_Towel.png");
  } else if (Step_No == 6 && On(Toothbrush, p) && Idle(Toothbrush) && Toothbrush->visible()) {
    if (Toothbrush->tag() == -1) {
      Toothbrush->setTag(1);
      Progress_Entry_Exit();
    }
    pick(Toothbrush, "BTV_Use_Tooth brush.png");
  } else if (Step_No == 7 && On(toiletClose, p) && Idle(toiletClose) && toiletClose->visible() &&
             toiletClose->tag() == -1) {
    Tap_Sound();
    toiletClose->setTag(1);
    toiletClose->setVisible(false);
    toiletOpen->setVisible(true);
    Tool_Done_Particle(toiletClose->position());
    scheduleOnce([this] { Tool_Entry_Exit(); }, 0.2f, "Tool_Entry_Exit");
  } else if (Step_No == 8 && onPet(p) && tag == 2 && petFree) {
    pickPet();
  } else if (Step_No == 9 && onPet(p) && tag == 3 && petFree) {
    pickPet();
  } else if (Step_No == 10 && On(Plunger, p) && Idle(Plunger) && Plunger->visible()) {
    pick(Plunger, "BTV_FlushTool_Thumb.png");
    Drag_Tool->setAnchor(Vec2(0.5f, 1));  // the plunger hangs from the finger
  } else if (Step_No == 11 && On(flushHandle, p) && Idle(flushHandle) && flushHandle->visible() &&
             flushHandle->tag() == -1) {
    Tap_Sound();
    Loop_Sound_Id = Audio::instance().playEffect("flush water admission.mp3");
    flushHandle->setTag(1);
    flushWater->resetSystem();
    flushHandle->runAction(act::sequence({act::moveBy(0.2f, Vec2(0, -10)), act::moveBy(0.2f, Vec2(0, 10))}).get());
    toiletDirt->runAction(act::sequence({act::fadeOut(2), act::call([this] {
                                            Audio::instance().stopEffect(Loop_Sound_Id);
                                            flushWater->stopSystem();
                                            Tool_Done_Particle(toiletDirt->position());
                                          }),
                                          act::delay(0.2f), act::call([this] { Tool_Entry_Exit(); })})
                               .get());
    for (Sprite* f : Fly) f->runAction(act::fadeOut(2).get());
  } else if (Step_No == 12 && On(Washbasin, p) && Idle(Washbasin) && Washbasin->visible() &&
             Washbasin->tag() == -1) {
    Tap_Sound();
    Washbasin->setTag(1);
    Director::instance().pushScene(Washbasin_View::createScene().get(), Transition::fadeTilesBottomLeft(1.0f));
    // Paused with the bath while the washbasin is on top, so it ends after the return.
    Washbasin->runAction(act::sequence({act::delay(1.5f), act::call([this] { Tool_Done_Particle(Washbasin->position()); }),
                                        act::delay(0.2f), act::call([this] { Tool_Entry_Exit(); })})
                             .get());
  }

  decorTouch(p);
}

void Bath_View::dragPet(Vec2 p) { Rig.Body->setPosition(p.x, p.y + 40); }

void Bath_View::toolMove(Vec2 p, const Touch&) {
  movedHolding_ = true;
  switch (Step_No) {
    case 0: dragPet(p); BathTub_Action(); break;
    case 4: dragPet(p); BathTubOut_Action(); break;
    case 8: dragPet(p); Toilet_Action(); break;
    case 9: dragPet(p); ToiletOut_Action(); break;
    case 1: Foam_Action(); break;
    case 5: Towel_Action(); break;
    case 6: ToothBrush_Action(); break;
    case 10: FlushTool_Action(); break;
    default: break;
  }
}

void Bath_View::touchMoved(Vec2 p, const Touch&) {
  // The move that dropped the plunger into the bowl does not also plunge.
  bool held = movedHolding_;
  movedHolding_ = false;
  if (!held && !Tool_Held && Step_No == 10) Plunge(p);
}

void Bath_View::touchEnded(Vec2, const Touch&) {
  if (Step_No == 10 && plungerInBowl->tag() == 1 && !Tool_Held) Audio::instance().stopEffect(Loop_Sound_Id);
}

// ---- drop tests ----

void Bath_View::petLands(Vec2 at, int jumps, std::function<void()> then) {
  Rig.Body->setPosition(at);
  Rig.Body->runAction(act::sequence({act::jumpTo(0.5f, at, 50, jumps), act::call(std::move(then))}).get());
}

void Bath_View::BathTub_Action() {
  if (!dropSquare().intersects(kTubOpening) || Rig.Body->tag() != -1) return;
  Reset_Began();
  Rig.Body->setTag(1);
  reorder(Rig.Body, 1);  // sits in the water behind the rim
  reorder(bathTubFront, 2);
  Rig.Body->stopAllActions();
  Rig.Body->setScale(0.4f);
  Loop_Sound_Id = Audio::instance().playEffect("WaterPut.mp3");
  Character_Expression(2);
  petLands(kTubSpot, 2, [this] {
    CatMeow_SFX();
    scheduleOnce([this] { Tool_Entry_Exit(); }, 0.2f, "Tool_Entry_Exit");
  });
  Rig.Body->runAction(breath(0.4f).get());
}

void Bath_View::BathTubOut_Action() {
  if (!dropSquare().intersects(floorMarker->boundingBox()) || Rig.Body->tag() != 1) return;
  Reset_Began();
  Rig.Body->setTag(2);
  Rig.Body->stopAllActions();
  Rig.Body->setScale(0.5f);
  Loop_Sound_Id = Audio::instance().playEffect("Put_Sfx.mp3");
  Character_Expression(2);
  petLands(kFloorSpot, 2, [this] {
    CatMeow_SFX();
    scheduleOnce([this] { Tool_Entry_Exit(); }, 0.2f, "Tool_Entry_Exit");
  });
  Rig.Body->runAction(breath(0.5f).get());
}

void Bath_View::Toilet_Action() {
  if (!dropSquare().intersects(toiletFront->boundingBox()) || Rig.Body->tag() != 2) return;
  Reset_Began();
  Loop_Sound_Id = Audio::instance().playEffect("Put_Sfx.mp3");
  Rig.Body->setTag(3);
  petLands(kToiletSpot, 1, [this] {
    // It sits tilted with its head upright.
    Rig.Body->setRotation(45);
    Rig.Face->setRotation(-45);
    Tool_Done_Particle(toiletFront->position());
    char purr[48];
    std::snprintf(purr, sizeof purr, "Cat_Expression_purreow%u.mp3", (random32() & 1u) + 1);
    Loop_Sound_Id = Audio::instance().playEffect(purr);
    scheduleOnce([this] { Tool_Entry_Exit(); }, 4.0f, "Tool_Entry_Exit");
  });
}

void Bath_View::ToiletOut_Action() {
  if (!dropSquare().intersects(floorMarker->boundingBox()) || Rig.Body->tag() != 3) return;
  Reset_Began();
  Rig.Body->setTag(4);
  Loop_Sound_Id = Audio::instance().playEffect("Put_Sfx.mp3");
  petLands(kFloorSpot, 2, [this] {
    Tool_Done_Particle(Rig.Body->position());
    toiletDirt->setVisible(true);
    Frame_Animation_WO_SOUND(toiletDirt, 0, 1, 5, "BTV_Toilet_Dirt_", -1, 0.2f);
    for (Sprite* f : Fly) {
      f->setVisible(true);
      f->runAction(act::repeatForever(act::sequence({act::moveBy(0.5f, Vec2(0, -10)), act::moveBy(0.5f, Vec2(0, 10))}))
                       .get());
      Frame_Animation_WO_SOUND(f, 0, 1, 2, "BTV_Fly_", -1, 0.2f);
    }
    scheduleOnce([this] { Tool_Entry_Exit(); }, 0.2f, "Tool_Entry_Exit");
  });
}

// ---- rub tests ----

void Bath_View::Foam_Action() {
  Rect tool = Drag_Tool->boundingBox();
  for (Sprite* blob : Foam) {
    Size s = blob->contentSize();
    Vec2 c = toNodeSpace(Rig.Body->toWorldSpace(blob->position()));
    Rect r(c.x - s.width / 2, c.y - s.height / 2, s.width, s.height);
    if (!tool.intersects(r) || blob->opacity() == 255) continue;
    foamCount++;
    hand()->HideHand();
    if (Idle(Main_Node)) {
      Loop_Sound_Id = Audio::instance().playEffect("sponge rub.mp3");
      Main_Node->runAction(act::delay(1.28f).get());
    }
    blob->setOpacity(255);
    if (foamCount == kFoamCount) {
      Tool_End();
      CatMeow_SFX();
      Tool_Done_Particle(Rig.Body->position());
      scheduleOnce([this] { Tool_Entry_Exit(); }, 0.2f, "Tool_Entry_Exit");
    }
    return;  // one blob a move
  }
}

void Bath_View::Towel_Action() {
  if (Progress_Bar->numberOfRunningActions() > 0) return;
  if (toolSquare().intersects(Rig.Body->boundingBox()) && Progress_Bar->percentage() < 100) {
    hand()->HideHand();
    if (Idle(Main_Node)) {
      Loop_Sound_Id = Audio::instance().playEffect("Towel_RUB.mp3");
      Main_Node->runAction(act::delay(0.79f).get());
    }
    for (Sprite* d : Drops)
      if (d->opacity() != 0) d->setOpacity(std::max(0, d->opacity() - 15));
    progressStep(kRub17);
  }
  barStepDone();
}

void Bath_View::ToothBrush_Action() {
  if (Progress_Bar->numberOfRunningActions() > 0) return;
  if (Drag_Tool->boundingBox().intersects(mouthTarget->boundingBox()) && mouthTarget->opacity() != 0) {
    hand()->HideArrow1();
    if (!brushFoam->isActive()) brushFoam->resetSystem();
    if (Idle(Main_Node)) {
      Loop_Sound_Id = Audio::instance().playEffect("BrushClean.mp3");
      Main_Node->runAction(act::delay(0.46f).get());
    }
    mouthTarget->setOpacity(std::max(0, mouthTarget->opacity() - 15));
    progressStep(kRub17);
  }
  barStepDone();
}

void Bath_View::FlushTool_Action() {
  if (!toolSquare().intersects(plungerInBowl->boundingBox()) || plungerInBowl->tag() != -1) return;
  Reset_Began();
  Loop_Sound_Id = Audio::instance().playEffect("Put_Sfx.mp3");
  plungerInBowl->setTag(1);
  plungerInBowl->setVisible(true);
  Drag_Tool->setVisible(false);
  Progress_Entry_Exit();
  Tool_Done_Particle(plungerInBowl->position());
}

void Bath_View::Plunge(Vec2 p) {
  if (plungerInBowl->tag() != 1) return;
  Vec2 at = p;
  at.x = std::min(std::max(at.x, kPlungeMinX), kPlungeMaxX);
  at.y = std::min(std::max(at.y, kPlungeMinY), kPlungeMaxY);
  plungerInBowl->setPosition(at);
  if (On(plungerInBowl, p) && plungerInBowl->visible() && Idle(Main_Node)) {
    Loop_Sound_Id = Audio::instance().playEffect("Spray1.mp3");
    Main_Node->runAction(act::delay(1.2f).get());
  }
  // Every move counts, wherever the finger is.
  float before = Progress_Bar->percentage();
  progressStep(5);
  if (before >= 100) barStepDone();
}

// ---- ending a drag ----

void Bath_View::Tool_End() {
  Drag_Tool->stopAllActions();
  brushFoam->stopSystem();
  spongeSuds->stopSystem();
  Node* body = Rig.Body;
  switch (Step_No) {
    case 0:
    case 8:
      floorMarker->runAction(act::delay(0.2f).get());
      body->runAction(act::moveTo(0.2f, kFloorSpot).get());
      break;
    case 4:
      floorMarker->runAction(act::delay(0.2f).get());
      body->runAction(act::sequence({act::moveTo(0.2f, kTubSpot), act::call([this] {
                                       reorder(Rig.Body, 1);
                                       reorder(bathTubFront, 2);
                                       reorder(Points[5], 2);
                                     })})
                          .get());
      break;
    case 9:
      floorMarker->runAction(act::delay(0.2f).get());
      body->runAction(act::sequence({act::moveTo(0.2f, kToiletSpot), act::call([this] {
                                       Rig.Body->setRotation(75);
                                       Rig.Face->setRotation(-75);
                                     })})
                          .get());
      break;
    case 1:
    case 5:
    case 6:
    case 10:
      if (Sprite* tool = stepTool()) {
        Audio::instance().playEffect("Tool_Exit.mp3");
        Drag_Tool->runAction(act::sequence({act::moveTo(0.2f, tool->position()), act::hide()}).get());
        tool->runAction(act::sequence({act::delay(0.2f), act::show()}).get());
      }
      break;
    default:
      break;
  }
  Reset_Began();
}

void Bath_View::Reset_Began() {
  ActivityView::Reset_Began();
  Show_Point_Action();
}

void Bath_View::View_Done() {
  Finished_ = true;
  Hide_Point_Action();
  ActivityView::View_Done();
}
