/*
 * Runs a nail salon game for a paw as ten stages, numbered 0 to 9 by Step_No: soap, tissue,
 * shampoo, cotton sticks, skin remover, trimmer, shiner, polish, glitter and diamonds. A touch in
 * touchBegan picks a tool and Click_Common_Action dresses Drag_Tool as it; toolMove then hands
 * moves to the stage's action, and Tool_End sends the tool home. Progress is stored in the sprites
 * themselves, as opacities and as tags that go from -1 to 1, so the hints and the end-of-stage
 * tests read the same values the actions write. A finished stage schedules the change, and runStep
 * swaps the tools.
 */
#include "game/style/NailArt_View.h"

#include <cstdio>

#include "game/app/Bridge.h"
#include "game/app/Globals.h"
#include "game/kit/Build.h"
#include "game/kit/Effects.h"
#include "game/kit/Hand_Indication.h"
#include "game/kit/Setting_Panel.h"

using namespace eng;

namespace {

using kit::numbered;

// Opacity counts in 8 bits.
int stepOpacity(Node* n, int delta) {
  // The sum wraps instead of clamping: 250 + 5 gives 255, but 255 + 5 gives 4 and 0 - 5 gives 251.
  // Callers therefore test for the end value before stepping, and use steps of 5 or 15, which
  // divide 255 evenly, so that a layer starting at 0 or 255 lands exactly on the other end.
  int o = ((n->opacity() + delta) % 256 + 256) % 256;
  n->setOpacity(o);
  return o;
}

// Where the shampoo bottle pours over each nail.
const Vec2 kPour[style::kNails] = {{225, 309}, {399, 250}, {573, 316}, {738, 306}, {924, 257}, {1080, 325}};
// Each glitter jar's colour, as 8-bit red, green, blue (the effect's own variance gives the alpha).
const Color3 kGlitterColour[style::kColours] = {
    {212, 46, 52}, {160, 46, 212}, {252, 185, 49}, {252, 49, 207}, {88, 88, 88}};


// Stage 3 works with the sticks of the cotton box, which is that stage's tool.
constexpr int kCottonStage = 3;

using style::kColours;
using style::kNails;
using style::Nail;
using style::Patch;
using Rig = style::NailArtToolRig;

}  // namespace

const ActivityConfig& NailArt_View::activityConfig() {
  // The paw stays on the floor of a tall screen, so the layer fits about its bottom centre.
  static const ActivityConfig c = {.layerName = "NailArt_View",
                                   .overlayGlobal = &NAV_STN,
                                   .handGlobal = &NAV_Hand,
                                   .progressSlide = +1000,
                                   .hintDelay = 0.5f,
                                   .fitPoint = {568, 0}};
  // The function's static is built once, on the first call, and holds the addresses of the two
  // globals rather than their values at that time.
  return c;
}

// The configuration is fetched before any member of this class is constructed, so activityConfig()
// must not come to depend on the view's own state. Being a function static, it also outlives the
// view.
NailArt_View::NailArt_View() : ActivityView(activityConfig()) {}

NailArt_View::~NailArt_View() = default;

RefPtr<NailArt_View> NailArt_View::create() { return kit::createLayer<NailArt_View>(); }

RefPtr<Scene> NailArt_View::createScene() { return kit::createScene<NailArt_View>(); }

bool NailArt_View::init() {
  // Counts from 1, so the nail being served is at index shampooNail_ - 1. Shampoo_Action moves it
  // on after a pour.
  shampooNail_ = 1;
  return initActivity();
}

void NailArt_View::buildContent() {
  const float itemScale = Item_Scale;
  const float thumbScale = float(double(Item_Scale) - 0.2);

  auto bg = Sprite::create("NAV_BG.png");
  background_ = bg.get();
  background_->setPosition(568, 320);
  addChild(bg.get(), 0);
  // The background doubles as the timer of the rubbing sounds: rubSound runs a delay on Main_Node
  // and stays silent while one is running. Another action run on this node would mute the sounds
  // for as long as it lasts.
  Main_Node = background_;

  paw_.build(this);
  paw_.buildPaint(this);
  canvas_.build(this);

  // Tools wait off screen at the right.
  struct ThumbRow {
    int stage;
    const char* file;
    Vec2 at;
    float scale;
  };
  // Stage 3 is not in this table, because its tool is a box with children and is built below. The
  // x values include the 1000 units a thumb travels to come in: the soap at 1979 comes to rest at
  // 979.
  const ThumbRow thumbs[] = {
      {0, "NAV_Soap_Thumb.png", {1979, 86}, thumbScale},
      {1, "NAV_Tissue_Thumb.png", {1993, 119}, thumbScale},
      {2, "NAV_Shampoo_Thumb.png", {2010, 103}, thumbScale},
      {4, "NAV_Skin_Remover_Thumb.png", {1938, 77}, thumbScale},
      {5, "NAV_NailTrimmer_Thumb.png", {1937, 77}, thumbScale},
      {6, "NAV_Shiner_Thumb.png", {1954, 77}, itemScale},
  };
  for (const ThumbRow& t : thumbs) stageTools_[t.stage] = kit::addSprite(this, t.file, t.at, t.scale);

  Sprite* box = kit::addSprite(this, "NAV_CottonStick_Back.png", {2002, 84}, thumbScale);
  stageTools_[kCottonStage] = box;
  // These are positions in the box's own space. The sticks are the box's children, so they travel
  // with it, and whoever compares them with a touch or moves Drag_Tool to them has to convert
  // between the two spaces.
  const Vec2 stickAt[3] = {{115.51f, 386}, {198.01f, 391}, {278.01f, 393.5f}};
  for (int i = 0; i < 3; ++i) cottonSticks_[i] = kit::addSprite(box, numbered("NAV_Cotton_Stick_%d.png", i + 1), stickAt[i]);
  Size bs = box->contentSize();
  // Added after the sticks, so the box's front is drawn over them and they appear to stand inside
  // it.
  kit::addSprite(box, "NAV_CottonStick_Front.png", {bs.width / 2, bs.height / 2});

  // The rows travel 1400 units, not 1000, so the bottles at 1655 to 2327 come to rest at 255 to
  // 927, which is the stretch the stage 7 hint sweeps over.
  polish_.build(this, "NAV_NailPolish_Thum_%d_1.png", {1655, 1818, 1981, 2144, 2327}, 82, thumbScale);
  glitter_.build(this, "NAV_Glitter_Thumb_%d.png", {1651, 1816, 1981, 2146, 2311}, 72, itemScale);
  diamonds_.build(this, "NAV_Dimond_Thumb_%d.png", {1664, 1846, 2028, 2210, 2392}, 60, itemScale);

  // The picked tool comes after the content in the drawing order.
  Drag_Tool->setZOrder(2);
  Drag_Tool->setAnchor(Vec2(0.5f, 0.5f));
  Drag_Tool->setScale(itemScale);

  toolRig_.build(this, Drag_Tool);

  doneBtn_ = kit::addSprite(this, "BT_Done.png", {259, 482}, 1, 2);
  // The button's opacity is also its state: touchBegan accepts it at exactly 255, so at 0 it is
  // both unseen and dead.
  doneBtn_->setOpacity(0);
}

// ---------------------------------------------------------------- stages

Sprite* NailArt_View::stageThumb(int stage) const { return stage >= 0 && stage <= 6 ? stageTools_[stage] : nullptr; }

// Takes a plain function pointer, so a test passed here has to be a lambda without captures; it
// can look at the nail it is given but not at the view.
bool NailArt_View::allNails(bool (*done)(const Nail&)) const {
  for (const Nail& nail : paw_.nails())
    if (!done(nail)) return false;
  return true;
}

void NailArt_View::scheduleHint(float delay) {
  scheduleOnce([this] { Tool_Indication(); }, delay, "Tool_Indication");
}

void NailArt_View::scheduleNextStage(float delay) {
  // propsBusy looks for this same name to refuse new tools between the end of a stage and the
  // start of the next, so the two strings must stay equal.
  scheduleOnce([this] { Tool_Entry_Exit(); }, delay, "Tool_Entry_Exit");
}

// The argument is the stage that is ending: case k sends away the tools of stage k and brings in
// those of k + 1, while -1 opens the game with the soap and 9 closes it. The hint delays are set
// to run out once the new tool has come to rest, because Tool_Indication points at the thumb's
// position at that moment.
void NailArt_View::runStep(int step) {
  switch (step) {
    case -1:
      Audio::instance().playEffect("Tool_Exit.mp3");
      stageTools_[0]->setVisible(true);
      stageTools_[0]->runAction(act::easeBackOut(act::moveBy(1.0f, Vec2(-1000, 0))).get());
      scheduleHint(1.1f);
      break;
    // The 2.52 s cover Commom_Tool_Done's timetable: the next thumb starts at 1.5 s and travels
    // for 1 s, so it stands still at 2.5 s.
    case 0: Commom_Tool_Done(stageTools_[0], stageTools_[1]); scheduleHint(2.52f); break;
    case 1: Commom_Tool_Done(stageTools_[1], stageTools_[2]); scheduleHint(2.52f); break;
    case 2: Commom_Tool_Done(stageTools_[2], stageTools_[kCottonStage]); scheduleHint(2.52f); break;
    case 3: Commom_Tool_Done(stageTools_[kCottonStage], stageTools_[4]); scheduleHint(2.52f); break;
    case 4: Commom_Tool_Done(stageTools_[4], stageTools_[5]); scheduleHint(2.52f); break;
    case 5: Commom_Tool_Done(stageTools_[5], stageTools_[6]); scheduleHint(2.52f); break;
    case 6:
      stageTools_[6]->runAction(
          act::sequence({act::delay(0.2f), act::easeBackIn(act::moveBy(1.0f, Vec2(1000, 0)))}).get());
      // The shiner waits 0.2 s and needs 1 s to leave, so the bottles start just as it is gone.
      polish_.arrive(1.2f);
      scheduleHint(2.2f);
      break;
    case 7:
      // Painting or glitter left the button usable. It has to be cleared here, or the next stage
      // could be ended before anything was done in it.
      doneBtn_->setOpacity(0);
      polish_.leave();
      glitter_.arrive(2.2f);
      scheduleHint(3.3f);
      break;
    case 8:
      doneBtn_->setOpacity(0);
      glitter_.leave();
      diamonds_.arrive(2.2f);
      scheduleHint(3.3f);
      break;
    case 9:
      diamonds_.leave();
      scheduleOnce([this] { View_Done(); }, 3.2f, "View_Done");
      break;
    default: break;
  }
}

// Hands over between two thumbs on one timetable: the old one waits 0.5 s, leaves to the right
// until 1.5 s and is hidden, and at that moment the next one is shown and slides in. Either
// pointer may be null, and that half is then skipped.
void NailArt_View::Commom_Tool_Done(Node* old, Node* next) {
  Audio::instance().playEffect("Tool_Exit.mp3");
  Drag_Tool->runAction(act::easeBackIn(act::moveBy(0.5f, Vec2(-1200, 0))).get());
  if (old)
    old->runAction(
        act::sequence({act::delay(0.5f), act::easeBackIn(act::moveBy(1.0f, Vec2(1000, 0))), act::hide()}).get());
  if (next)
    next->runAction(act::sequence({act::delay(1.5f), act::show(),
                                   act::call([] { Audio::instance().playEffect("Tool_Exit.mp3"); }),
                                   act::easeBackOut(act::moveBy(1.0f, Vec2(-1000, 0)))})
                        .get());
}

// ---------------------------------------------------------------- hints

void NailArt_View::hideMarks() {
  if (Hand_Indication* h = hand()) {
    h->hideAll();
  }
}

void NailArt_View::arrowAt(Vec2 p) {
  if (Hand_Indication* h = hand()) h->Arrow1Indi(p + Vec2(0, 80), 0, 0.5f, 180, unsigned(-1), false);
}

// Points at what to pick up, whereas Tap_Indication points at where to use it. Stages 0 to 6 have
// a single thumb and get an arrow; the rows of five get a hand sweeping along them.
void NailArt_View::Tool_Indication() {
  hideMarks();
  Hand_Indication* h = hand();
  if (!h) return;
  if (Step_No >= 0 && Step_No <= 6) {
    if (Sprite* t = stageThumb(Step_No)) arrowAt(t->position());
  } else if (Step_No == 7) {
    h->TowWayMove({246, 61}, {928, 61}, -180, 0, 0.5f, unsigned(-1));
  } else if (Step_No == 8) {
    h->TowWayMove({261, 63}, {929, 63}, -180, 0, 0.5f, unsigned(-1));
  } else if (Step_No == 9) {
    h->TowWayMove({270, 61}, {994, 63}, -180, 0, 0.5f, unsigned(-1));
  }
}

// Marks the first spot that still needs work, and is called when a tool is picked and again when a
// spot is finished. Its tests have to mirror the finishing conditions of the stage actions,
// otherwise the hint would stay on a finished spot. Polish and glitter fall to the default and get
// no mark, since the player decides there when to stop.
void NailArt_View::Tap_Indication() {
  hideMarks();
  Hand_Indication* h = hand();
  if (!h) return;
  auto firstNail = [this](auto unfinished) -> Sprite* {
    for (Nail& n : paw_.nails())
      if (Sprite* s = unfinished(n)) return s;
    return nullptr;
  };
  Sprite* target = nullptr;
  switch (Step_No) {
    case 0:
    case 1:
      for (int i = 0; i < 2; ++i) {
        int foam = paw_.patch(i).foam->opacity();
        // Soap has finished a patch when its foam is at 255, the tissue when the same foam is back
        // at 0. If both patches are finished, no mark is shown.
        if (Step_No == 0 ? foam != 255 : foam != 0) {
          if (i == 0)
            h->TowWayMove({231, 461}, {442, 461}, 180, 0, 0.5f, unsigned(-1));
          else
            h->TowWayMove({742, 461}, {947, 461}, 180, 0, 0.5f, unsigned(-1));
          return;
        }
      }
      return;
    // Tags are set in nail order, so the first nail still at -1 is the one shampooNail_ stands
    // for, the one Shampoo_Action will accept.
    case 2: target = firstNail([](Nail& n) { return n.shampoo->tag() == -1 ? n.shampoo : nullptr; }); break;
    case 3: target = firstNail([](Nail& n) { return n.shampoo->opacity() != 0 ? n.shampoo : nullptr; }); break;
    case 4: target = firstNail([](Nail& n) { return n.skin->opacity() != 0 ? n.skin : nullptr; }); break;
    case 5: target = firstNail([](Nail& n) { return n.trimmed->opacity() != 255 ? n.trimmed : nullptr; }); break;
    case 6: target = firstNail([](Nail& n) { return n.shining->opacity() != 255 ? n.shining : nullptr; }); break;
    case 9: target = firstNail([](Nail& n) { return n.diamond->tag() == -1 ? n.diamond : nullptr; }); break;
    default: return;
  }
  if (target) arrowAt(target->position());
}

// ---------------------------------------------------------------- touches

bool NailArt_View::propsBusy() const {
  // The bar animates after every accepted move; and once a stage has ended, nothing new is taken
  // until the next one has begun (a bottle taken after Done would paint into the glitter stage).
  return Progress_Bar->numberOfRunningActions() > 0 || isScheduled("Tool_Entry_Exit");
}

void NailArt_View::touchBegan(Vec2 p, const Touch&) {
  // Gives the first paintMove of this touch a starting point; without it the brush would erase a
  // line from wherever the last touch ended.
  prevPoint_ = p;
  cottonPoint_ = stageTools_[kCottonStage]->toNodeSpace(toWorldSpace(p));
  auto takes = [&](Sprite* s) {
    return s && s->boundingBox().contains(p) && s->numberOfRunningActions() == 0 && s->visible();
  };

  // 1. The tool of a rubbing stage, or the shampoo.
  static const char* const kUse[7] = {"NAV_Soap_Use.png",        "NAV_Tissue_Use.png",      "NAV_Use_Shampoo_1.png",
                                      nullptr,                   "NAV_Skin_Remover_Use.png", "NAV_NailTrimmer_Use.png",
                                      "NAV_Shiner_Use.png"};
  if (Step_No >= 0 && Step_No <= 6 && Step_No != 3) {
    Sprite* thumb = stageThumb(Step_No);
    if (takes(thumb)) {
      // Tag -1 means the thumb has not been picked yet in its stage. The bar is brought in on the
      // first pick alone, because picking the tool up again must go on from the progress already
      // made. The shampoo is left out as it counts nails, not bar steps.
      if (Step_No != 2 && thumb->tag() == -1) {
        thumb->setTag(1);
        progressReached_ = 0;
        Progress_Entry_Exit();
      }
      Click_Common_Action(thumb, kUse[Step_No], p);
      return;
    }
  }
  // 2. Polish bottles.
  if (Step_No == 7) {
    // A bottle stays shown while it is open.
    if (int k = polish_.hit(p, true); k >= 0) {
      takeBottle(k + 1, p);
      return;
    }
  }
  // 3. Glitter jars.
  if (Step_No == 8) {
    if (int k = glitter_.hit(p); k >= 0) {
      Tap_Sound();
      selGlitter_ = k + 1;
      const Color3 c = kGlitterColour[k];
      // The effect takes its colour as fractions, so a red of 212 becomes about 0.83.
      toolRig_.effect(Rig::Glitter)->setStartColor(Color4F{c.r / 255.f, c.g / 255.f, c.b / 255.f, 0});
      Click_Common_Action(glitter_.item(k), numbered("NAV_Glitter_Thumb_%d.png", k + 1), p);
      return;
    }
  }
  // 4. Diamonds.
  if (Step_No == 9) {
    if (int k = diamonds_.hit(p); k >= 0) {
      // The selections count from 1 to match the picture names; the arrays are read with the
      // selection minus 1.
      selDiamond_ = k + 1;
      Click_Common_Action(diamonds_.item(k), numbered("NAV_Dimond_Use_%d.png", k + 1), p);
      return;
    }
  }
  // 5. Cotton sticks, hit in their box's space.
  if (Step_No == 3) {
    for (int k = 0; k < 3; ++k) {
      Sprite* st = cottonSticks_[k];
      if (!(st->boundingBox().contains(cottonPoint_) && st->numberOfRunningActions() == 0 && st->visible())) continue;
      // The tag sits on the box rather than on the stick, so changing sticks in mid-stage does not
      // bring the bar in again or reset the progress.
      if (stageTools_[kCottonStage]->tag() == -1) {
        stageTools_[kCottonStage]->setTag(1);
        progressReached_ = 0;
        Progress_Entry_Exit();
      }
      selCotton_ = k + 1;
      Click_Common_Action(st, numbered("NAV_Cotton_Stick_%d.png", k + 1), p);
      return;
    }
  }
  // 6. Done.
  if (doneBtn_->boundingBox().contains(p) && doneBtn_->opacity() == 255 && doneBtn_->visible()) {
    Tap_Sound();
    doneBtn_->setOpacity(254);  // fires once
    doneBtn_->runAction(act::sequence({act::scaleTo(0.1f, 0.9f), act::scaleTo(0.1f, 1.0f)}).get());
    scheduleNextStage(0.52f);
  }
}

// Turns the shared Drag_Tool into the picked tool. Rotation, flips, scale and anchor are all set
// back first, since the tool of an earlier stage may have left its own; the switch then changes
// what the current stage needs. The caller must have stored its selection beforehand, as the
// polish case reads selPolish_.
void NailArt_View::Click_Common_Action(Sprite* thumb, const std::string& file, Vec2 point) {
  Tap_Sound();
  Tool_Held = 1;
  if (thumb) thumb->setVisible(false);
  const float itemScale = Item_Scale;
  const float thumbScale = float(double(Item_Scale) - 0.2);
  Drag_Tool->setRotation(0);
  Drag_Tool->setOpacity(255);
  Drag_Tool->setImage(file);
  Drag_Tool->setVisible(true);
  Drag_Tool->setScale(itemScale);
  // The default holds the tool by the middle of its lower edge, so its picture stands above the
  // finger.
  Drag_Tool->setAnchor(Vec2(0.5f, 0));
  Drag_Tool->setPosition(point);
  Drag_Tool->setFlipX(false);
  Drag_Tool->setFlipY(false);
  toolRig_.hideDrop();
  switch (Step_No) {
    case 0: Drag_Tool->setScale(thumbScale); break;
    case 2:
      Drag_Tool->setScale(thumbScale);
      Drag_Tool->setAnchor(Vec2(0.5f, 0.5f));
      break;
    case 3: Drag_Tool->setAnchor(Vec2(0.5f, 0.5f)); break;
    case 4:
      Drag_Tool->setScale(thumbScale);
      Drag_Tool->setAnchor(Vec2(0.3f, 0.4f));
      break;
    case 5:
    case 6: Drag_Tool->setAnchor(Vec2(0.7f, 0.3f)); break;
    case 7:
      // The bottle was hidden above like any other thumb, but here it stays in the row with its _2
      // picture while the brush is out. Tool_End puts the _1 picture back.
      if (thumb) {
        thumb->setVisible(true);
        thumb->setImage(numbered("NAV_NailPolish_Thum_%d_2.png", selPolish_));
      }
      Drag_Tool->setAnchor(Vec2(0.5f, 0.8f));
      break;
    case 8:
      Drag_Tool->setRotation(-115);
      Drag_Tool->setAnchor(Vec2(0.5f, 0.5f));
      break;
    default: break;
  }
  Tap_Indication();
  if (Setting_Panel* o = overlay()) o->Hide_All_Btn();
  // Hidden while a tool is held, with its opacity left alone; Reset_Began shows it again.
  doneBtn_->setVisible(false);
}

// Stages 0 to 2 and 9 test Drag_Tool's own box, so no probe is aimed for them. In the others the
// working end lies away from the finger, and aim must come before the action, which reads the
// probe's new place. The cotton stick has two ends, 90 above and 90 below the finger.
void NailArt_View::toolMove(Vec2 p, const Touch&) {
  switch (Step_No) {
    case 0: Soap_Action(); break;
    case 1: Tissue_Action(); break;
    case 2: Shampoo_Action(); break;
    case 3:
      toolRig_.aim(p, Vec2(0, 90), Vec2(0, -90));
      CottonStick_Action();
      break;
    case 4:
      toolRig_.aim(p, Vec2(-70, 70));
      SkinRemover_Action();
      break;
    case 5:
      toolRig_.aim(p, Vec2(-100, 150));
      NailTrimmer_Action();
      break;
    case 6:
      toolRig_.aim(p, Vec2(-50, 100));
      NailShiner_Action();
      break;
    case 7:
      toolRig_.aim(p, Vec2(0, -120));
      paintMove(p, prevPoint_);
      break;
    case 8:
      toolRig_.aim(p, Vec2(-50, -50));
      NailGlitter_Action();
      break;
    case 9:
      Drag_Tool->setPosition(p + Vec2(0, 40));
      Dimond_Action();
      break;
    default: break;
  }
  // Updated last, because paintMove needs the point of the move before this one.
  prevPoint_ = p;
}

// ---------------------------------------------------------------- release

void NailArt_View::Tool_End() {
  Drag_Tool->stopAllActions();
  toolRig_.park();
  toolRig_.stopAll();
  Sprite* home = nullptr;
  Vec2 homeAt;
  if (Step_No >= 0 && Step_No <= 6 && Step_No != 3) {
    home = stageThumb(Step_No);
    homeAt = home->position();
  } else if (Step_No == 3) {
    home = cottonSticks_[selCotton_ - 1];
    // The stick's position is in the box's space while Drag_Tool moves in the layer's, so the
    // target goes through world space.
    homeAt = toNodeSpace(stageTools_[kCottonStage]->toWorldSpace(home->position()));
  } else if (Step_No == 7) {
    home = polish_.item(selPolish_ - 1);
  } else if (Step_No == 8) {
    home = glitter_.item(selGlitter_ - 1);
  } else if (Step_No == 9) {
    home = diamonds_.item(selDiamond_ - 1);
  }
  if (home) {
    if (Step_No >= 7) homeAt = home->position();
    Audio::instance().playEffect("Tool_Exit.mp3");
    Drag_Tool->runAction(act::sequence({act::moveTo(0.5f, homeAt), act::hide()}).get());
    // The thumb reappears after the same 0.5 s that Drag_Tool takes to reach it and hide, so the
    // one replaces the other without a gap.
    std::vector<ActionPtr> back = {act::delay(0.5f), act::show()};
    if (Step_No == 7) {
      // The name is worked out now and copied into the action, because another bottle may have
      // changed selPolish_ by the time it runs.
      const std::string closed = numbered("NAV_NailPolish_Thum_%d_1.png", selPolish_);
      back.push_back(act::call([home, closed] { home->setImage(closed); }));
    }
    home->runAction(act::sequence(std::move(back)).get());
  }
  Reset_Began();
}

void NailArt_View::Reset_Began() {
  ActivityView::Reset_Began();
  doneBtn_->setVisible(true);  // its opacity still decides whether it can be used
}

void NailArt_View::View_Done() {
  doneBtn_->setVisible(false);
  ActivityView::View_Done();
}

// ---------------------------------------------------------------- rubbing

void NailArt_View::rubSound(const char* file, float gateDelay) {
  // Moves come far more often than the sound may start, so a running delay on Main_Node blocks a
  // new start. With 1.28 s for the soap, the sound starts again no sooner than that.
  if (Main_Node->numberOfRunningActions() > 0) return;
  Loop_Sound_Id = Audio::instance().playEffect(file);
  Main_Node->runAction(act::delay(gateDelay).get());
}

// Moves the bar on by one step and tells whether that step reached the threshold. The 0.02 s
// animation also sets the pace: the rubbing actions return at once while it runs, so 102 steps
// take at least about 2 s however fast the moves arrive.
bool NailArt_View::rubProgress(double step, const char* sound, float soundDelay, float threshold) {
  const float to = float(double(Progress_Bar->percentage()) + step);
  progressReached_ = to;
  Progress_Bar->runAction(act::progressTo(0.02f, to).get());
  rubSound(sound, soundDelay);
  // The move that brought the bar to the threshold ends the stage: the bar itself only gets there
  // 0.02 s later, and the finger may have stopped by then.
  return to >= threshold;
}

// Tool_End goes first, as it reads Step_No. The change follows after 0.52 s, just beyond the 0.5 s
// the tool needs to get home.
void NailArt_View::rubStageDone() {
  BridgeClass::Vibrate(15);
  Tool_End();
  Progress_Entry_Exit();
  scheduleNextStage(0.52f);
}

void NailArt_View::Soap_Action() {
  if (Progress_Bar->numberOfRunningActions() > 0) return;
  Rect box = Drag_Tool->boundingBox();
  // Both this rectangle and the patch's are built the same way from the centres, so they meet when
  // the centres are less than 100 apart in x and in y, whatever the size of the pictures.
  Rect tool(box.midX(), box.midY(), 100, 100);
  for (Patch& patch : paw_.patches()) {
    Rect d = patch.dirt->boundingBox();
    if (!tool.intersects(Rect(d.midX(), d.midY(), 100, 100)) || patch.foam->opacity() == 255) continue;
    toolRig_.run(Rig::Soap);
    if (Hand_Indication* h = hand()) h->HideHand();
    // From 0 the foam needs 51 steps of 5 to reach 255, so the two patches together take 102
    // accepted moves. One patch is served per move, hence the return below.
    int o = stepOpacity(patch.foam, +5);
    bool done = rubProgress(kStep102, "snd_Soap_Rub.mp3", 1.28f, 100);
    if (o == 255) {
      toolRig_.effect(Rig::Soap)->stopSystem();
      Tool_Done_Particle(patch.dirt->position());
      // Comes after the opacity step, so the finished patch is already passed over and the hint
      // goes to the other one.
      Tap_Indication();
    }
    if (done) rubStageDone();
    return;
  }
}

void NailArt_View::Tissue_Action() {
  if (Progress_Bar->numberOfRunningActions() > 0) return;
  Rect box = Drag_Tool->boundingBox();
  Rect tool(box.midX(), box.midY(), 100, 100);
  for (Patch& patch : paw_.patches()) {
    Rect d = patch.dirt->boundingBox();
    if (!tool.intersects(Rect(d.midX(), d.midY(), 100, 100)) || patch.foam->opacity() == 0) {
      toolRig_.effect(Rig::Tissue)->stopSystem();
      continue;
    }
    toolRig_.run(Rig::Tissue);
    if (Hand_Indication* h = hand()) h->HideHand();
    int o = stepOpacity(patch.foam, -5);
    // The dirt fades along with the foam. The test keeps a patch already at 0 from wrapping round
    // to 251 and showing again.
    if (patch.dirt->opacity() != 0) stepOpacity(patch.dirt, -5);
    bool done = rubProgress(kStep102, "Towel_RUB.mp3", 0.79f, 100);
    if (o == 0) {
      Tool_Done_Particle(patch.dirt->position());
      Tap_Indication();
    }
    if (done) rubStageDone();
    return;
  }
}

// Serves the nails strictly in order, one pour for each pick of the bottle, and without the
// progress bar. A nail other than the current one does not react.
void NailArt_View::Shampoo_Action() {
  Rect box = Drag_Tool->boundingBox();
  Rect tip(box.midX(), box.maxY(), 20, 20);
  const int n = shampooNail_ - 1;
  if (n < 0 || n >= kNails) return;
  Sprite* layer = paw_.nails()[n].shampoo;
  if (!tip.intersects(layer->boundingBox()) || layer->tag() != -1) return;
  Reset_Began();
  // Set before the animation starts, so that further moves over this nail cannot begin a second
  // pour.
  layer->setTag(1);
  Drag_Tool->setPosition(kPour[n]);
  // Timetable of a pour: at 0.2 s the picture changes and the drop falls, at 0.9 s the first
  // picture returns, and at 1.1 s the nail counts as done. The landed drop sets the shampoo to
  // 255, the value the cotton stick later rubs down.
  Drag_Tool->runAction(
      act::sequence(
          {act::delay(0.2f), act::call([this, layer] {
             Audio::instance().playEffect("drop_12.mp3");
             Drag_Tool->setImage("NAV_Use_Shampoo_2.png");
             toolRig_.pour([layer] { layer->setOpacity(255); });
           }),
           act::delay(0.7f), act::call([this] { Drag_Tool->setImage("NAV_Use_Shampoo_1.png"); }), act::delay(0.2f),
           act::call([this, layer] {
             Tool_Done_Particle(layer->position());
             Tool_End();
             if (allNails([](const Nail& nail) { return nail.shampoo->tag() == 1; })) {
               BridgeClass::Vibrate(15);
               scheduleNextStage(0.52f);
             } else {
               shampooNail_++;
               scheduleHint(0.52f);
             }
           })})
          .get());
}

void NailArt_View::CottonStick_Action() {
  if (Progress_Bar->numberOfRunningActions() > 0) return;
  Rect p1 = toolRig_.tip(), p2 = toolRig_.secondTip();
  for (Nail& nail : paw_.nails()) {
    Rect target = nail.shampoo->boundingBox();
    if (!(p1.intersects(target) || p2.intersects(target)) || nail.shampoo->opacity() == 0) continue;
    toolRig_.run(Rig::Cotton);
    if (Hand_Indication* h = hand()) h->HideArrow1();
    // 255 / 15 makes 17 moves for a nail and 102 for the six, as many as the two patches took at 5
    // a move.
    int o = stepOpacity(nail.shampoo, -15);
    if (nail.dirt->opacity() != 0) stepOpacity(nail.dirt, -15);
    bool done = rubProgress(kStep102, "cotton bud.mp3", 1.26f, 99.99f);
    if (o == 0) {
      toolRig_.effect(Rig::Cotton)->stopSystem();
      Tool_Done_Particle(nail.shampoo->position());
      Tap_Indication();
    }
    if (done) rubStageDone();
    return;
  }
}

// Works like the cotton stick but with one probe and a step of 5: 51 moves for each nail, 306 for
// the six. That is three times the moves of the other rubbing stages, so the bar has to advance by
// its own, different step.
void NailArt_View::SkinRemover_Action() {
  if (Progress_Bar->numberOfRunningActions() > 0) return;
  Rect p1 = toolRig_.tip();
  for (Nail& nail : paw_.nails()) {
    if (!p1.intersects(nail.skin->boundingBox()) || nail.skin->opacity() == 0) continue;
    toolRig_.run(Rig::Skin);
    if (Hand_Indication* h = hand()) h->HideArrow1();
    int o = stepOpacity(nail.skin, -5);
    bool done = rubProgress(kStep306, "Nail_Filer.mp3", 0.16f, 99.99f);
    if (o == 0) {
      Tool_Done_Particle(nail.skin->position());
      Tap_Indication();
    }
    if (done) rubStageDone();
    return;
  }
}

void NailArt_View::NailTrimmer_Action() {
  if (Progress_Bar->numberOfRunningActions() > 0) return;
  Rect p1 = toolRig_.tip();
  for (Nail& nail : paw_.nails()) {
    if (!p1.intersects(nail.trimmed->boundingBox()) || nail.trimmed->opacity() == 255) continue;
    toolRig_.run(Rig::Trim);
    if (Hand_Indication* h = hand()) h->HideArrow1();
    // A cross-fade: the trimmed nail comes in while the long one goes out at the same pace, so the
    // nail seems to shorten under the tool.
    int o = stepOpacity(nail.trimmed, +15);
    if (nail.longNail->opacity() != 0) stepOpacity(nail.longNail, -15);
    bool done = rubProgress(kStep102, "Nail_Filer.mp3", 0.16f, 99.99f);
    if (o == 255) {
      toolRig_.effect(Rig::Trim)->stopSystem();
      Tool_Done_Particle(nail.trimmed->position());
      Tap_Indication();
    }
    if (done) rubStageDone();
    return;
  }
}

void NailArt_View::NailShiner_Action() {
  if (Progress_Bar->numberOfRunningActions() > 0) return;
  Rect p1 = toolRig_.tip();
  for (Nail& nail : paw_.nails()) {
    if (!p1.intersects(nail.shining->boundingBox()) || nail.shining->opacity() == 255) continue;
    if (Hand_Indication* h = hand()) h->HideArrow1();
    int o = stepOpacity(nail.shining, +15);
    // The trimmed layer brought in by the stage before fades out under the shining one; the test
    // stops it at 0.
    if (nail.trimmed->opacity() != 0) stepOpacity(nail.trimmed, -15);
    bool done = rubProgress(kStep102, "Nail_Filer.mp3", 0.16f, 99.99f);
    if (o == 255) {
      Tool_Done_Particle(nail.shining->position());
      Tap_Indication();
    }
    if (done) rubStageDone();
    return;
  }
}

// Fills the layer of the chosen colour on the nail under the probe. There is no bar here, so
// neither its pace nor its threshold applies, and the stage does not end by itself: one full
// layer, 17 moves from 0, arms the Done button, which appears when the jar is released.
void NailArt_View::NailGlitter_Action() {
  Rect p1 = toolRig_.tip();
  for (Nail& nail : paw_.nails()) {
    Sprite* layer = nail.glitter[selGlitter_ - 1];
    Rect b = layer->boundingBox();
    if (!p1.intersects(Rect(b.midX(), b.midY(), 50, 50)) || layer->opacity() == 255) continue;
    toolRig_.run(Rig::Glitter);
    rubSound("Salt.mp3", 0.34f);
    if (stepOpacity(layer, +15) == 255) {
      doneBtn_->setOpacity(255);
      toolRig_.effect(Rig::Glitter)->stopSystem();
      Tool_Done_Particle(layer->position());
    }
    return;
  }
}

// Sets the held diamond into the first free slot it touches. Tool_End is not used, as the diamond
// stays on the nail instead of going home.
void NailArt_View::Dimond_Action() {
  Rect tool = Drag_Tool->boundingBox();
  for (Nail& nail : paw_.nails()) {
    Sprite* slot = nail.diamond;
    if (slot->tag() != -1 || !tool.intersects(slot->boundingBox())) continue;
    Reset_Began();
    slot->setTag(1);
    BridgeClass::Vibrate(15);
    Drag_Tool->setVisible(false);
    slot->setImage(numbered("NAV_Dimond_Use_%d.png", selDiamond_));
    slot->setVisible(true);
    // Click_Common_Action hid this item in the row. It comes back at once, so the same diamond can
    // be picked for another nail.
    diamonds_.item(selDiamond_ - 1)->setVisible(true);
    Scale_In_out(slot, 0, 1);
    Tool_Done_Particle(slot->position());
    // The slot's tag was set above, so the sixth diamond is already counted here and ends the
    // stage.
    if (allNails([](const Nail& n) { return n.diamond->tag() == 1; }))
      scheduleNextStage(0.52f);
    else
      scheduleHint(0.2f);
    return;
  }
}
