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
  int o = ((n->opacity() + delta) % 256 + 256) % 256;
  n->setOpacity(o);
  return o;
}

struct NailPlace {
  Vec2 longNail, skin, dirt, trimmed, shining, shampoo, glitter, dimond;
  float skinRot, shampooRot, glitterRot, dimondRot;
};
// Nails 1..6: where each layer sits and how it is turned.
const NailPlace kPlaces[NailArt_View::kNails] = {
    {{166, 331}, {185, 368}, {160, 331}, {169, 338}, {167, 340}, {159, 332}, {166, 337}, {164, 340}, 45, 45, 0, 30},
    {{328, 254}, {331, 301}, {329, 249}, {328, 253}, {329, 261}, {328, 252}, {329, 264}, {327, 266}, 15, 15, -25, 0},
    {{507, 321}, {487, 358}, {503, 318}, {500, 322}, {502, 331}, {512, 317}, {506, 331}, {502, 331}, -25, -25, -70, -40},
    {{676, 321}, {695, 359}, {670, 318}, {677, 320}, {678, 329}, {668, 316}, {678, 328}, {675, 327}, 45, 45, 0, 30},
    {{852, 254}, {850, 301}, {850, 263}, {854, 255}, {852, 265}, {855, 255}, {856, 270}, {852, 271}, 0, 0, -35, 0},
    {{1015, 332}, {998, 368}, {1018, 335}, {1011, 339}, {1014, 338}, {1025, 327}, {1015, 342}, {1017, 339}, -25, -25, -70, -40},
};
// Where the shampoo bottle pours over each nail.
const Vec2 kPour[NailArt_View::kNails] = {{225, 309}, {399, 250}, {573, 316}, {738, 306}, {924, 257}, {1080, 325}};
// Each glitter jar's colour, as 8-bit red, green, blue (the effect's own variance gives the alpha).
const Color3 kGlitterColour[NailArt_View::kColours] = {
    {212, 46, 52}, {160, 46, 212}, {252, 185, 49}, {252, 49, 207}, {88, 88, 88}};

RefPtr<Sprite> sprite(const std::string& file, Vec2 at, float scale, float rotation = 0) {
  RefPtr<Sprite> s = Sprite::create(file);
  s->setPosition(at);
  s->setScale(scale);
  s->setRotation(rotation);
  return s;
}

}  // namespace

const ActivityConfig& NailArt_View::activityConfig() {
  // The paw stays on the floor of a tall screen, so the layer fits about its bottom centre.
  static const ActivityConfig c = {.layerName = "NailArt_View",
                                   .overlayGlobal = &NAV_STN,
                                   .handGlobal = &NAV_Hand,
                                   .progressSlide = +1000,
                                   .hintDelay = 0.5f,
                                   .fitPoint = {568, 0}};
  return c;
}

NailArt_View::NailArt_View() : ActivityView(activityConfig()) {}

NailArt_View::~NailArt_View() = default;

RefPtr<NailArt_View> NailArt_View::create() { return kit::createLayer<NailArt_View>(); }

RefPtr<Scene> NailArt_View::createScene() { return kit::createScene<NailArt_View>(); }

bool NailArt_View::init() {
  shampooNail = 1;
  return initActivity();
}

void NailArt_View::buildContent() {
  const float S = Item_Scale;
  const float S2 = float(double(Item_Scale) - 0.2);

  auto bg = Sprite::create("NAV_BG.png");
  Background = bg.get();
  Background->setPosition(568, 320);
  addChild(bg.get(), 0);
  Main_Node = Background;

  auto paw = sprite(SEL_CHAR == 2 ? "NAV_Puppy_Hand.png" : "NAV_Cat_Hand.png", {590, 547}, S);
  Paw = paw.get();
  addChild(paw.get(), 0);

  const Vec2 dirtAt[2] = {{330, 436}, {861, 479}};
  const Vec2 foamAt[2] = {{349, 444}, {857, 475}};
  for (int i = 0; i < 2; ++i) {
    auto dirt = sprite(numbered("NAV_Hand_Dirt_%d.png", i + 1), dirtAt[i], S);
    Patches[i].Dirt = dirt.get();
    addChild(dirt.get(), 0);
    auto foam = sprite("NAV_Sop_bubbls.png", foamAt[i], S);
    foam->setOpacity(0);
    Patches[i].Foam = foam.get();
    addChild(foam.get(), 1);
  }

  for (int n = 0; n < kNails; ++n) {
    const NailPlace& p = kPlaces[n];
    Nail& nail = Nails[n];
    auto lg = sprite(numbered("NAV_Long_Nail_%d.png", n + 1), p.longNail, S);
    nail.Long = lg.get();
    addChild(lg.get(), 0);
    auto skin = sprite("NAV_Nail_Extra_Skin.png", p.skin, S, p.skinRot);
    nail.Skin = skin.get();
    addChild(skin.get(), 0);
    auto dirt = sprite(numbered("NAV_Nail_Dirt_%d.png", n + 1), p.dirt, S);
    nail.Dirt = dirt.get();
    addChild(dirt.get(), 0);
    auto trim = sprite(numbered("NAV_Nail_Trimm_%d.png", n + 1), p.trimmed, S);
    trim->setOpacity(0);
    nail.Trimmed = trim.get();
    addChild(trim.get(), 0);
    auto shine = sprite(numbered("NAV_Nail_Shining_%d.png", n + 1), p.shining, S);
    shine->setOpacity(0);
    nail.Shining = shine.get();
    addChild(shine.get(), 0);
    auto sh = sprite("NAV_Nail_Shmpoo.png", p.shampoo, S, p.shampooRot);
    sh->setOpacity(0);
    nail.Shampoo = sh.get();
    addChild(sh.get(), 0);
  }

  buildPaintLayers();

  // Tools wait off screen at the right.
  struct ThumbRow {
    Sprite** slot;
    const char* file;
    Vec2 at;
    float scale;
  };
  const ThumbRow thumbs[] = {
      {&soapThumb, "NAV_Soap_Thumb.png", {1979, 86}, S2},
      {&tissueThumb, "NAV_Tissue_Thumb.png", {1993, 119}, S2},
      {&shampooThumb, "NAV_Shampoo_Thumb.png", {2010, 103}, S2},
      {&skinRemoverThumb, "NAV_Skin_Remover_Thumb.png", {1938, 77}, S2},
      {&nailTrimmerThumb, "NAV_NailTrimmer_Thumb.png", {1937, 77}, S2},
      {&shinerThumb, "NAV_Shiner_Thumb.png", {1954, 77}, S},
  };
  for (const ThumbRow& t : thumbs) {
    auto s = sprite(t.file, t.at, t.scale);
    *t.slot = s.get();
    addChild(s.get(), 0);
  }

  auto box = sprite("NAV_CottonStick_Back.png", {2002, 84}, S2);
  cottonBox = box.get();
  addChild(box.get(), 0);
  const Vec2 stickAt[3] = {{115.51f, 386}, {198.01f, 391}, {278.01f, 393.5f}};
  for (int i = 0; i < 3; ++i) {
    auto st = sprite(numbered("NAV_Cotton_Stick_%d.png", i + 1), stickAt[i], 1);
    cottonStick[i] = st.get();
    box->addChild(st.get(), 0);
  }
  Size bs = box->contentSize();
  auto front = sprite("NAV_CottonStick_Front.png", {bs.width / 2, bs.height / 2}, 1);
  box->addChild(front.get(), 0);

  const float bottleX[kColours] = {1655, 1818, 1981, 2144, 2327};
  const float jarX[kColours] = {1651, 1816, 1981, 2146, 2311};
  const float dimondX[kColours] = {1664, 1846, 2028, 2210, 2392};
  for (int k = 0; k < kColours; ++k) {
    auto b = sprite(numbered("NAV_NailPolish_Thum_%d_1.png", k + 1), {bottleX[k], 82}, S2);
    polishBottle[k] = b.get();
    addChild(b.get(), 0);
  }
  for (int k = 0; k < kColours; ++k) {
    auto j = sprite(numbered("NAV_Glitter_Thumb_%d.png", k + 1), {jarX[k], 72}, S);
    glitterJar[k] = j.get();
    addChild(j.get(), 0);
  }
  for (int k = 0; k < kColours; ++k) {
    auto d = sprite(numbered("NAV_Dimond_Thumb_%d.png", k + 1), {dimondX[k], 60}, S);
    diamondThumb[k] = d.get();
    addChild(d.get(), 0);
  }

  // The picked tool comes after the content in the drawing order.
  Drag_Tool->setZOrder(2);
  Drag_Tool->setAnchor(Vec2(0.5f, 0.5f));
  Drag_Tool->setScale(S);

  struct FxRow {
    ParticleSystem** slot;
    const char* file;
    Vec2 at;
    int z;
  };
  const FxRow fx[] = {
      {&soapFx, "NAV_Soap_Bubbls.plist", {194.84f, 128.34f}, -1},
      {&tissueFx, "NAV_TissueDust_Particls.plist", {177, 226.67f}, -1},
      {&cottonFx, "NAV_CottonDust_Particls.plist", {30.34f, 294.17f}, -1},
      {&skinFx, "NAV_EXtraSkinNail_Particle.plist", {16.5f, 297}, -1},
      {&trimFx, "NDV_Nail_Trim_particls.plist", {56.47f, 398.6f}, -1},
      {&glitterFx, "NAV_Glitter_Particls.plist", {88.32f, 171.77f}, 0},
  };
  for (const FxRow& f : fx) {
    auto ps = ParticleSystem::create(f.file);
    ps->setPosition(f.at);
    ps->setScale(1 / S);
    ps->stopSystem();
    *f.slot = ps.get();
    Drag_Tool->addChild(ps.get(), f.z);
  }
  glitterFx->setRotation(110);

  auto drop = sprite("NAV_Use_Shampoo_Drop.png", {39.5f, 340}, 1);
  drop->setVisible(false);
  shampooDrop = drop.get();
  Drag_Tool->addChild(drop.get(), 0);

  for (Sprite** probe : {&Probe1, &Probe2}) {
    auto p = sprite("NAV_Use_Shampoo_Drop.png", kit::kFar, S);
    p->setVisible(false);
    *probe = p.get();
    addChild(p.get(), 2);
  }

  auto done = sprite("BT_Done.png", {259, 482}, 1);
  done->setOpacity(0);
  doneBtn = done.get();
  addChild(done.get(), 2);
}

// ---------------------------------------------------------------- stages

Sprite* NailArt_View::stageThumb(int stage) const {
  switch (stage) {
    case 0: return soapThumb;
    case 1: return tissueThumb;
    case 2: return shampooThumb;
    case 3: return cottonBox;
    case 4: return skinRemoverThumb;
    case 5: return nailTrimmerThumb;
    case 6: return shinerThumb;
    default: return nullptr;
  }
}

void NailArt_View::scheduleHint(float delay) {
  scheduleOnce([this] { Tool_Indication(); }, delay, "Tool_Indication");
}

void NailArt_View::scheduleNextStage(float delay) {
  scheduleOnce([this] { Tool_Entry_Exit(); }, delay, "Tool_Entry_Exit");
}

// A row of five comes in from the right by `by`; its sound plays as the first one starts.
void NailArt_View::toolsArrive(Sprite* const* row, float delay, float by, float duration) {
  for (int k = 0; k < kColours; ++k) {
    std::vector<ActionPtr> seq = {act::delay(delay), act::show()};
    if (k == 0) seq.push_back(act::call([] { Audio::instance().playEffect("Tool_Exit.mp3"); }));
    seq.push_back(act::easeBackOut(act::moveBy(duration, Vec2(by, 0))));
    row[k]->runAction(act::sequence(std::move(seq)).get());
  }
}

// The row moves on to the left and out of the screen.
void NailArt_View::toolsLeave(Sprite* const* row) {
  for (int k = 0; k < kColours; ++k)
    row[k]->runAction(act::sequence({act::delay(0.2f), act::easeBackIn(act::moveBy(2.0f, Vec2(-1400, 0)))}).get());
}

void NailArt_View::runStep(int step) {
  switch (step) {
    case -1:
      Audio::instance().playEffect("Tool_Exit.mp3");
      soapThumb->setVisible(true);
      soapThumb->runAction(act::easeBackOut(act::moveBy(1.0f, Vec2(-1000, 0))).get());
      scheduleHint(1.1f);
      break;
    case 0: Commom_Tool_Done(soapThumb, tissueThumb); scheduleHint(2.52f); break;
    case 1: Commom_Tool_Done(tissueThumb, shampooThumb); scheduleHint(2.52f); break;
    case 2: Commom_Tool_Done(shampooThumb, cottonBox); scheduleHint(2.52f); break;
    case 3: Commom_Tool_Done(cottonBox, skinRemoverThumb); scheduleHint(2.52f); break;
    case 4: Commom_Tool_Done(skinRemoverThumb, nailTrimmerThumb); scheduleHint(2.52f); break;
    case 5: Commom_Tool_Done(nailTrimmerThumb, shinerThumb); scheduleHint(2.52f); break;
    case 6:
      shinerThumb->runAction(
          act::sequence({act::delay(0.2f), act::easeBackIn(act::moveBy(1.0f, Vec2(1000, 0)))}).get());
      toolsArrive(polishBottle, 1.2f, -1400, 1.0f);
      scheduleHint(2.2f);
      break;
    case 7:
      doneBtn->setOpacity(0);
      toolsLeave(polishBottle);
      toolsArrive(glitterJar, 2.2f, -1400, 1.0f);
      scheduleHint(3.3f);
      break;
    case 8:
      doneBtn->setOpacity(0);
      toolsLeave(glitterJar);
      toolsArrive(diamondThumb, 2.2f, -1400, 1.0f);
      scheduleHint(3.3f);
      break;
    case 9:
      toolsLeave(diamondThumb);
      scheduleOnce([this] { View_Done(); }, 3.2f, "View_Done");
      break;
    default: break;
  }
}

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

void NailArt_View::Tap_Indication() {
  hideMarks();
  Hand_Indication* h = hand();
  if (!h) return;
  auto firstNail = [this](auto unfinished) -> Sprite* {
    for (Nail& n : Nails)
      if (Sprite* s = unfinished(n)) return s;
    return nullptr;
  };
  Sprite* target = nullptr;
  switch (Step_No) {
    case 0:
    case 1:
      for (int i = 0; i < 2; ++i) {
        int foam = Patches[i].Foam->opacity();
        if (Step_No == 0 ? foam != 255 : foam != 0) {
          if (i == 0)
            h->TowWayMove({231, 461}, {442, 461}, 180, 0, 0.5f, unsigned(-1));
          else
            h->TowWayMove({742, 461}, {947, 461}, 180, 0, 0.5f, unsigned(-1));
          return;
        }
      }
      return;
    case 2: target = firstNail([](Nail& n) { return n.Shampoo->tag() == -1 ? n.Shampoo : nullptr; }); break;
    case 3: target = firstNail([](Nail& n) { return n.Shampoo->opacity() != 0 ? n.Shampoo : nullptr; }); break;
    case 4: target = firstNail([](Nail& n) { return n.Skin->opacity() != 0 ? n.Skin : nullptr; }); break;
    case 5: target = firstNail([](Nail& n) { return n.Trimmed->opacity() != 255 ? n.Trimmed : nullptr; }); break;
    case 6: target = firstNail([](Nail& n) { return n.Shining->opacity() != 255 ? n.Shining : nullptr; }); break;
    case 9: target = firstNail([](Nail& n) { return n.Dimond->tag() == -1 ? n.Dimond : nullptr; }); break;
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
  prevPoint = p;
  cottonPoint = cottonBox->toNodeSpace(toWorldSpace(p));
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
      if (Step_No != 2 && thumb->tag() == -1) {
        thumb->setTag(1);
        progressReached = 0;
        Progress_Entry_Exit();
      }
      Click_Common_Action(thumb, kUse[Step_No], p);
      return;
    }
  }
  // 2. Polish bottles.
  if (Step_No == 7) {
    for (int k = 0; k < kColours; ++k) {
      Sprite* b = polishBottle[k];
      if (b->boundingBox().contains(p) && b->numberOfRunningActions() == 0) {
        takeBottle(k + 1, p);
        return;
      }
    }
  }
  // 3. Glitter jars.
  if (Step_No == 8) {
    for (int k = 0; k < kColours; ++k) {
      if (!takes(glitterJar[k])) continue;
      Tap_Sound();
      selGlitter = k + 1;
      const Color3 c = kGlitterColour[k];
      glitterFx->setStartColor(Color4F{c.r / 255.f, c.g / 255.f, c.b / 255.f, 0});
      Click_Common_Action(glitterJar[k], numbered("NAV_Glitter_Thumb_%d.png", k + 1), p);
      return;
    }
  }
  // 4. Diamonds.
  if (Step_No == 9) {
    for (int k = 0; k < kColours; ++k) {
      if (!takes(diamondThumb[k])) continue;
      selDiamond = k + 1;
      Click_Common_Action(diamondThumb[k], numbered("NAV_Dimond_Use_%d.png", k + 1), p);
      return;
    }
  }
  // 5. Cotton sticks, hit in their box's space.
  if (Step_No == 3) {
    for (int k = 0; k < 3; ++k) {
      Sprite* st = cottonStick[k];
      if (!(st->boundingBox().contains(cottonPoint) && st->numberOfRunningActions() == 0 && st->visible())) continue;
      if (cottonBox->tag() == -1) {
        cottonBox->setTag(1);
        progressReached = 0;
        Progress_Entry_Exit();
      }
      selCotton = k + 1;
      Click_Common_Action(st, numbered("NAV_Cotton_Stick_%d.png", k + 1), p);
      return;
    }
  }
  // 6. Done.
  if (doneBtn->boundingBox().contains(p) && doneBtn->opacity() == 255 && doneBtn->visible()) {
    Tap_Sound();
    doneBtn->setOpacity(254);  // fires once
    doneBtn->runAction(act::sequence({act::scaleTo(0.1f, 0.9f), act::scaleTo(0.1f, 1.0f)}).get());
    scheduleNextStage(0.52f);
  }
}

void NailArt_View::Click_Common_Action(Sprite* thumb, const std::string& file, Vec2 point) {
  Tap_Sound();
  Tool_Held = 1;
  if (thumb) thumb->setVisible(false);
  const float S = Item_Scale;
  const float S2 = float(double(Item_Scale) - 0.2);
  Drag_Tool->setRotation(0);
  Drag_Tool->setOpacity(255);
  Drag_Tool->setImage(file);
  Drag_Tool->setVisible(true);
  Drag_Tool->setScale(S);
  Drag_Tool->setAnchor(Vec2(0.5f, 0));
  Drag_Tool->setPosition(point);
  Drag_Tool->setFlipX(false);
  Drag_Tool->setFlipY(false);
  shampooDrop->setVisible(false);
  switch (Step_No) {
    case 0: Drag_Tool->setScale(S2); break;
    case 2:
      Drag_Tool->setScale(S2);
      Drag_Tool->setAnchor(Vec2(0.5f, 0.5f));
      break;
    case 3: Drag_Tool->setAnchor(Vec2(0.5f, 0.5f)); break;
    case 4:
      Drag_Tool->setScale(S2);
      Drag_Tool->setAnchor(Vec2(0.3f, 0.4f));
      break;
    case 5:
    case 6: Drag_Tool->setAnchor(Vec2(0.7f, 0.3f)); break;
    case 7:
      if (thumb) {
        thumb->setVisible(true);
        thumb->setImage(numbered("NAV_NailPolish_Thum_%d_2.png", selPolish));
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
  doneBtn->setVisible(false);
}

void NailArt_View::toolMove(Vec2 p, const Touch&) {
  switch (Step_No) {
    case 0: Soap_Action(); break;
    case 1: Tissue_Action(); break;
    case 2: Shampoo_Action(); break;
    case 3:
      Probe1->setPosition(p + Vec2(0, 90));
      Probe2->setPosition(p + Vec2(0, -90));
      CottonStick_Action();
      break;
    case 4:
      Probe1->setPosition(p + Vec2(-70, 70));
      SkinRemover_Action();
      break;
    case 5:
      Probe1->setPosition(p + Vec2(-100, 150));
      NailTrimmer_Action();
      break;
    case 6:
      Probe1->setPosition(p + Vec2(-50, 100));
      NailShiner_Action();
      break;
    case 7:
      Probe1->setPosition(p + Vec2(0, -120));
      paintMove(p, prevPoint);
      break;
    case 8:
      Probe1->setPosition(p + Vec2(-50, -50));
      NailGlitter_Action();
      break;
    case 9:
      Drag_Tool->setPosition(p + Vec2(0, 40));
      Dimond_Action();
      break;
    default: break;
  }
  prevPoint = p;
}

// ---------------------------------------------------------------- release

void NailArt_View::Tool_End() {
  Drag_Tool->stopAllActions();
  for (Sprite* probe : {Probe1, Probe2}) probe->setPosition(kit::kFar);
  for (ParticleSystem* fx : {soapFx, tissueFx, cottonFx, skinFx, trimFx, glitterFx}) fx->stopSystem();
  Sprite* home = nullptr;
  Vec2 homeAt;
  if (Step_No >= 0 && Step_No <= 6 && Step_No != 3) {
    home = stageThumb(Step_No);
    homeAt = home->position();
  } else if (Step_No == 3) {
    home = cottonStick[selCotton - 1];
    homeAt = toNodeSpace(cottonBox->toWorldSpace(home->position()));
  } else if (Step_No == 7) {
    home = polishBottle[selPolish - 1];
  } else if (Step_No == 8) {
    home = glitterJar[selGlitter - 1];
  } else if (Step_No == 9) {
    home = diamondThumb[selDiamond - 1];
  }
  if (home) {
    if (Step_No >= 7) homeAt = home->position();
    Audio::instance().playEffect("Tool_Exit.mp3");
    Drag_Tool->runAction(act::sequence({act::moveTo(0.5f, homeAt), act::hide()}).get());
    std::vector<ActionPtr> back = {act::delay(0.5f), act::show()};
    if (Step_No == 7) {
      const std::string closed = numbered("NAV_NailPolish_Thum_%d_1.png", selPolish);
      back.push_back(act::call([home, closed] { home->setImage(closed); }));
    }
    home->runAction(act::sequence(std::move(back)).get());
  }
  Reset_Began();
}

void NailArt_View::Reset_Began() {
  ActivityView::Reset_Began();
  doneBtn->setVisible(true);  // its opacity still decides whether it can be used
}

void NailArt_View::View_Done() {
  doneBtn->setVisible(false);
  ActivityView::View_Done();
}

// ---------------------------------------------------------------- rubbing

void NailArt_View::rubSound(const char* file, float gateDelay) {
  if (Main_Node->numberOfRunningActions() > 0) return;
  Loop_Sound_Id = Audio::instance().playEffect(file);
  Main_Node->runAction(act::delay(gateDelay).get());
}

bool NailArt_View::rubProgress(double step, const char* sound, float soundDelay, float threshold) {
  const float to = float(double(Progress_Bar->percentage()) + step);
  progressReached = to;
  Progress_Bar->runAction(act::progressTo(0.02f, to).get());
  rubSound(sound, soundDelay);
  // The move that brought the bar to the threshold ends the stage: the bar itself only gets there
  // 0.02 s later, and the finger may have stopped by then.
  return to >= threshold;
}

void NailArt_View::rubStageDone() {
  BridgeClass::Vibrate(15);
  Tool_End();
  Progress_Entry_Exit();
  scheduleNextStage(0.52f);
}

void NailArt_View::Soap_Action() {
  if (Progress_Bar->numberOfRunningActions() > 0) return;
  Rect box = Drag_Tool->boundingBox();
  Rect tool(box.midX(), box.midY(), 100, 100);
  for (Patch& patch : Patches) {
    Rect d = patch.Dirt->boundingBox();
    if (!tool.intersects(Rect(d.midX(), d.midY(), 100, 100)) || patch.Foam->opacity() == 255) continue;
    if (!soapFx->isActive()) soapFx->resetSystem();
    if (Hand_Indication* h = hand()) h->HideHand();
    int o = stepOpacity(patch.Foam, +5);
    bool done = rubProgress(kStep102, "snd_Soap_Rub.mp3", 1.28f, 100);
    if (o == 255) {
      soapFx->stopSystem();
      Tool_Done_Particle(patch.Dirt->position());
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
  for (Patch& patch : Patches) {
    Rect d = patch.Dirt->boundingBox();
    if (!tool.intersects(Rect(d.midX(), d.midY(), 100, 100)) || patch.Foam->opacity() == 0) {
      tissueFx->stopSystem();
      continue;
    }
    if (!tissueFx->isActive()) tissueFx->resetSystem();
    if (Hand_Indication* h = hand()) h->HideHand();
    int o = stepOpacity(patch.Foam, -5);
    if (patch.Dirt->opacity() != 0) stepOpacity(patch.Dirt, -5);
    bool done = rubProgress(kStep102, "Towel_RUB.mp3", 0.79f, 100);
    if (o == 0) {
      Tool_Done_Particle(patch.Dirt->position());
      Tap_Indication();
    }
    if (done) rubStageDone();
    return;
  }
}

void NailArt_View::Shampoo_Action() {
  Rect box = Drag_Tool->boundingBox();
  Rect tip(box.midX(), box.maxY(), 20, 20);
  const int n = shampooNail - 1;
  if (n < 0 || n >= kNails) return;
  Sprite* layer = Nails[n].Shampoo;
  if (!tip.intersects(layer->boundingBox()) || layer->tag() != -1) return;
  Reset_Began();
  layer->setTag(1);
  Drag_Tool->setPosition(kPour[n]);
  Drag_Tool->runAction(
      act::sequence(
          {act::delay(0.2f), act::call([this, layer] {
             Audio::instance().playEffect("drop_12.mp3");
             Drag_Tool->setImage("NAV_Use_Shampoo_2.png");
             shampooDrop->setPosition(39.5f, 340);
             shampooDrop->setVisible(true);
             shampooDrop->runAction(act::sequence({act::moveBy(0.5f, Vec2(-20, -30)), act::hide(),
                                                    act::call([layer] { layer->setOpacity(255); })})
                                         .get());
           }),
           act::delay(0.7f), act::call([this] { Drag_Tool->setImage("NAV_Use_Shampoo_1.png"); }), act::delay(0.2f),
           act::call([this, layer] {
             Tool_Done_Particle(layer->position());
             Tool_End();
             bool all = true;
             for (Nail& nail : Nails) all = all && nail.Shampoo->tag() == 1;
             if (all) {
               BridgeClass::Vibrate(15);
               scheduleNextStage(0.52f);
             } else {
               shampooNail++;
               scheduleHint(0.52f);
             }
           })})
          .get());
}

void NailArt_View::CottonStick_Action() {
  if (Progress_Bar->numberOfRunningActions() > 0) return;
  Rect p1 = Probe1->boundingBox(), p2 = Probe2->boundingBox();
  for (Nail& nail : Nails) {
    Rect target = nail.Shampoo->boundingBox();
    if (!(p1.intersects(target) || p2.intersects(target)) || nail.Shampoo->opacity() == 0) continue;
    if (!cottonFx->isActive()) cottonFx->resetSystem();
    if (Hand_Indication* h = hand()) h->HideArrow1();
    int o = stepOpacity(nail.Shampoo, -15);
    if (nail.Dirt->opacity() != 0) stepOpacity(nail.Dirt, -15);
    bool done = rubProgress(kStep102, "cotton bud.mp3", 1.26f, 99.99f);
    if (o == 0) {
      cottonFx->stopSystem();
      Tool_Done_Particle(nail.Shampoo->position());
      Tap_Indication();
    }
    if (done) rubStageDone();
    return;
  }
}

void NailArt_View::SkinRemover_Action() {
  if (Progress_Bar->numberOfRunningActions() > 0) return;
  Rect p1 = Probe1->boundingBox();
  for (Nail& nail : Nails) {
    if (!p1.intersects(nail.Skin->boundingBox()) || nail.Skin->opacity() == 0) continue;
    if (!skinFx->isActive()) skinFx->resetSystem();
    if (Hand_Indication* h = hand()) h->HideArrow1();
    int o = stepOpacity(nail.Skin, -5);
    bool done = rubProgress(kStep306, "Nail_Filer.mp3", 0.16f, 99.99f);
    if (o == 0) {
      Tool_Done_Particle(nail.Skin->position());
      Tap_Indication();
    }
    if (done) rubStageDone();
    return;
  }
}

void NailArt_View::NailTrimmer_Action() {
  if (Progress_Bar->numberOfRunningActions() > 0) return;
  Rect p1 = Probe1->boundingBox();
  for (Nail& nail : Nails) {
    if (!p1.intersects(nail.Trimmed->boundingBox()) || nail.Trimmed->opacity() == 255) continue;
    if (!trimFx->isActive()) trimFx->resetSystem();
    if (Hand_Indication* h = hand()) h->HideArrow1();
    int o = stepOpacity(nail.Trimmed, +15);
    if (nail.Long->opacity() != 0) stepOpacity(nail.Long, -15);
    bool done = rubProgress(kStep102, "Nail_Filer.mp3", 0.16f, 99.99f);
    if (o == 255) {
      trimFx->stopSystem();
      Tool_Done_Particle(nail.Trimmed->position());
      Tap_Indication();
    }
    if (done) rubStageDone();
    return;
  }
}

void NailArt_View::NailShiner_Action() {
  if (Progress_Bar->numberOfRunningActions() > 0) return;
  Rect p1 = Probe1->boundingBox();
  for (Nail& nail : Nails) {
    if (!p1.intersects(nail.Shining->boundingBox()) || nail.Shining->opacity() == 255) continue;
    if (Hand_Indication* h = hand()) h->HideArrow1();
    int o = stepOpacity(nail.Shining, +15);
    if (nail.Trimmed->opacity() != 0) stepOpacity(nail.Trimmed, -15);
    bool done = rubProgress(kStep102, "Nail_Filer.mp3", 0.16f, 99.99f);
    if (o == 255) {
      Tool_Done_Particle(nail.Shining->position());
      Tap_Indication();
    }
    if (done) rubStageDone();
    return;
  }
}

void NailArt_View::NailGlitter_Action() {
  Rect p1 = Probe1->boundingBox();
  for (Nail& nail : Nails) {
    Sprite* layer = nail.Glitter[selGlitter - 1];
    Rect b = layer->boundingBox();
    if (!p1.intersects(Rect(b.midX(), b.midY(), 50, 50)) || layer->opacity() == 255) continue;
    if (!glitterFx->isActive()) glitterFx->resetSystem();
    rubSound("Salt.mp3", 0.34f);
    if (stepOpacity(layer, +15) == 255) {
      doneBtn->setOpacity(255);
      glitterFx->stopSystem();
      Tool_Done_Particle(layer->position());
    }
    return;
  }
}

void NailArt_View::Dimond_Action() {
  Rect tool = Drag_Tool->boundingBox();
  for (Nail& nail : Nails) {
    Sprite* slot = nail.Dimond;
    if (slot->tag() != -1 || !tool.intersects(slot->boundingBox())) continue;
    Reset_Began();
    slot->setTag(1);
    BridgeClass::Vibrate(15);
    Drag_Tool->setVisible(false);
    slot->setImage(numbered("NAV_Dimond_Use_%d.png", selDiamond));
    slot->setVisible(true);
    diamondThumb[selDiamond - 1]->setVisible(true);
    Scale_In_out(slot, 0, 1);
    Tool_Done_Particle(slot->position());
    bool all = true;
    for (Nail& n : Nails) all = all && n.Dimond->tag() == 1;
    if (all)
      scheduleNextStage(0.52f);
    else
      scheduleHint(0.2f);
    return;
  }
}
