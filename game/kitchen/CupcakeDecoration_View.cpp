/*
 * Runs the cupcake decorating screen, where a category thumb on the right panel brings up four
 * item thumbs on the left and a tapped item flies onto the cupcake. touchBegan records the 1-based
 * category and item, Panel_Entry_Exit brings the matching thumbs in, and Apply_Items launches a
 * temporary sprite whose arrival calls Item_Landed. Item_Landed updates the lasting decoration,
 * stores the choice in a global and offers Done once all four categories have been used. State is
 * kept on the nodes themselves: thumb tags, the item panel's name, the Done button's opacity and
 * running actions that act as timers.
 */
#include "game/kitchen/CupcakeDecoration_View.h"

#include <cstdio>

#include "game/app/Globals.h"
#include "game/kit/Build.h"
#include "game/kit/Hand_Indication.h"
#include "game/kit/Setting_Panel.h"

using namespace eng;

namespace {

// Indexed by category minus 1. Each point is both the decoration's resting place and the end of
// the item's flight, so the swap on landing shows no jump.
const Vec2 kDecorAt[CupcakeDecoration_View::kCategories] = {{585, 205}, {584, 314}, {590, 312}, {594, 318}};
const Vec2 kCategoryAt[CupcakeDecoration_View::kCategories] = {{83, 412}, {83, 311}, {82, 199}, {84, 80}};
const Vec2 kItemAt[CupcakeDecoration_View::kItems] = {{116, 323}, {309, 321}, {129, 121}, {316, 125}};

// The Done button's opacity is its state.
constexpr int kDoneHidden = 0, kDoneReady = 255, kDoneUsed = 254;

// The pattern must take exactly two ints. A result of 128 characters or more is cut short.
std::string Numbered(const char* pattern, int a, int b) {
  char name[128];
  std::snprintf(name, sizeof name, pattern, a, b);
  return name;
}

// Maps a 1-based category to the global that remembers its item. Other values give null, which the
// caller must check.
int* Stored_Item(int category) {
  switch (category) {
    case 1: return &STORE_CACK1;
    case 2: return &STORE_CACK2;
    case 3: return &STORE_CACK3;
    case 4: return &STORE_CACK4;
    default: return nullptr;
  }
}

}  // namespace

// Being static, this can be called while the base class is still under construction. The local
// static outlives every view, so a reference to it stays valid.
const Activity_Config& CupcakeDecoration_View::activityConfig() {
  // name, overlay, hand, Direction, Enter_Effect after, first step after, Drag_Tool at
  // Item_Scale on pick, progress slide, reported screen name.
  static const Activity_Config c = {"CupcakeDecoration_View", &CUDV_STN, &CUDV_Hand, 1, 0.5f, 1.0f, true, -1000, nullptr};
  return c;
}

CupcakeDecoration_View::CupcakeDecoration_View() : Activity_View(activityConfig()) {}

RefPtr<CupcakeDecoration_View> CupcakeDecoration_View::create() { return kit::createLayer<CupcakeDecoration_View>(); }

RefPtr<Scene> CupcakeDecoration_View::createScene() { return kit::createScene<CupcakeDecoration_View>(); }

void CupcakeDecoration_View::buildContent() {
  Background = kit::addSprite(this, "FMV_BG.jpg", Vec2(568, 320));
  Main_Node = Background;
  // Never shown: it serves as a timer, and Props_Busy is true while one of its delay actions runs.
  Apply_Guard = kit::addSprite(this, "", Vec2(0, 0));
  Apply_Guard->setVisible(false);
  Bottom_Panel = kit::addSprite(this, "FMV_BottomPanel.png", Vec2(568, 83));
  Plate = kit::addSprite(this, "CUDV_Plate.png", Vec2(585, 180));
  CupCake = kit::addSprite(this, "CUDV_CupCake.png", Vec2(583, 233));
  for (int c = 0; c < kCategories; ++c) {
    Decor[c] = kit::addSprite(this, Numbered("CUDV_Use_%d_%d.png", c + 1, 1), kDecorAt[c]);
    Decor[c]->setVisible(false);
  }
  // Starts off screen. The slide of -1000 in runStep brings it from x 2057 to 1057.
  Side_Panel = kit::addSprite(this, "CUDV_SidePanel.png", Vec2(2057, 252));
  for (int c = 0; c < kCategories; ++c) {
    char name[64];
    std::snprintf(name, sizeof name, "CUDV_Main_Thumb_%d.png", c + 1);
    Category_Thumb[c] = kit::addSprite(Side_Panel, name, kCategoryAt[c]);
    // -1 means no item of this category has been picked yet; touchBegan sets 1.
    Category_Thumb[c]->setTag(-1);
  }
  Item_Panel = kit::addSprite(this, "CUDV_Thumb_Panel.png", Vec2(-765, 238));
  Item_Panel->setName("CLOSE");
  // These category 2 images are placeholders: Panel_Entry_Exit sets the right ones before the
  // panel first slides in.
  for (int i = 0; i < kItems; ++i) Item_Thumb[i] = kit::addSprite(Item_Panel, Numbered("CUDV_Thumb_%d_%d.png", 2, i + 1), kItemAt[i]);
  Done_Btn = kit::addSprite(this, "BT_Done.png", Vec2(256 - Max_Gap_WIDTH, 483));
  Done_Btn->setScale(1.0f);
  Done_Btn->setOpacity(kDoneHidden);
}

bool CupcakeDecoration_View::Props_Busy() const {
  return Apply_Guard->numberOfRunningActions() > 0 ||
         (Progress_Bar && Progress_Bar->numberOfRunningActions() > 0);
}

// The point is in this layer's space, so it goes through world space into that of the thumb's
// parent panel. A node that is still pulsing or moving doesn't count as hit, which keeps out a
// quick second tap.
bool CupcakeDecoration_View::Hit(Node* n, Vec2 p) const {
  if (!n || !n->parent() || !n->isVisibleInTree() || n->numberOfRunningActions() > 0) return false;
  return n->boundingBox().contains(n->parent()->toNodeSpace(toWorldSpace(p)));
}

void CupcakeDecoration_View::Pulse(Node* n) {
  n->runAction(act::sequence({act::scaleTo(0.1f, 0.9f), act::scaleTo(0.1f, 1.0f)}).get());
}

bool CupcakeDecoration_View::Decorating_Over() const { return Done_Btn->opacity() == kDoneUsed || Step_No != 0; }

// No hints in this scene: the hint members only clear the hand.
void CupcakeDecoration_View::Tool_Indication() {
  if (!hand()) return;
  hand()->hideAll();
}

void CupcakeDecoration_View::Tap_Indication() { Tool_Indication(); }

void CupcakeDecoration_View::runStep(int step) {
  switch (step) {
    case -1:
      Audio::instance().playEffect("Tool_Exit.mp3");
      Side_Panel->setVisible(true);
      Side_Panel->runAction(act::easeBackOut(act::moveBy(0.5f, Vec2(-1000, 0))).get());
      break;
    case 0:
      Side_Panel->runAction(act::easeBackIn(act::moveBy(0.5f, Vec2(1000, 0))).get());
      Item_Panel->runAction(act::easeBackIn(act::moveBy(0.5f, Vec2(-1000, 0))).get());
      // The slides take 0.5 s, so the panels have been gone for 1.5 s when the view finishes.
      scheduleOnce([this] { View_Done(); }, 2.0f, "View_Done");
      break;
    default: break;
  }
}

void CupcakeDecoration_View::touchBegan(Vec2 p, const Touch&) {
  // Once Done is tapped the cupcake is finished: nothing more is chosen or applied.
  if (Decorating_Over()) return;
  // The slides are relative moves that must not overlap, so taps wait until both panels are at
  // rest.
  const bool panels_idle = Side_Panel->numberOfRunningActions() == 0 && Item_Panel->numberOfRunningActions() == 0;
  for (int c = 0; c < kCategories; ++c)
    if (panels_idle && Hit(Category_Thumb[c], p)) {
      Tap_Sound();
      Pulse(Category_Thumb[c]);
      Selected_Category = c + 1;
      Panel_Entry_Exit();
      return;
    }
  for (int i = 0; i < kItems; ++i)
    if (panels_idle && Selected_Category >= 1 && Hit(Item_Thumb[i], p)) {
      Tap_Sound();
      // Marked at the tap, before the flight, so that Item_Landed already counts this category.
      Category_Thumb[Selected_Category - 1]->setTag(1);
      Pulse(Item_Thumb[i]);
      Selected_Item = i + 1;
      Apply_Items();
      Apply_Guard->runAction(act::delay(0.2f).get());
      return;
    }
  // Done waits for a panel that is still moving, or the ending's slide would fight it.
  if (panels_idle && Done_Btn->opacity() == kDoneReady && Done_Btn->boundingBox().contains(p)) {
    Tap_Sound();
    // 254 looks the same as 255 but makes Decorating_Over true, so further taps are ignored.
    Done_Btn->setOpacity(kDoneUsed);
    Pulse(Done_Btn);
    // 0.2 s is the length of the pulse, 0.1 s down and 0.1 s back.
    scheduleOnce([this] { Tool_Entry_Exit(); }, 0.2f, "Tool_Entry_Exit");
  }
}

void CupcakeDecoration_View::Set_Item_Thumbs() {
  for (int i = 0; i < kItems; ++i) Item_Thumb[i]->setImage(Numbered("CUDV_Thumb_%d_%d.png", Selected_Category, i + 1));
}

void CupcakeDecoration_View::Panel_Entry_Exit() {
  // The name holds the panel's state. On the first opening it moves from x -765 to 235.
  if (Item_Panel->name() == "CLOSE") {
    Item_Panel->setName("OPEN");
    Set_Item_Thumbs();
    Audio::instance().playEffect("Tool_Exit.mp3");
    Item_Panel->setVisible(true);
    Item_Panel->runAction(act::easeBackOut(act::moveBy(0.5f, Vec2(1000, 0))).get());
    return;
  }
  // Another category while the panel is out: it leaves and comes back with the new thumbs.
  Item_Panel->setName("CLOSE");
  Item_Panel->runAction(act::sequence({act::easeBackIn(act::moveBy(0.5f, Vec2(-1000, 0))),
                                       act::call([this] { Item_Panel->setName("OPEN"); }), act::hide()})
                            .get());
  // Runs beside the sequence above. Its 0.51 s wait outlasts the 0.5 s exit, so the images change
  // only when the panel is out and hidden; the whole exchange takes about 1.01 s.
  Item_Panel->runAction(act::sequence({act::delay(0.51f), act::call([this] {
                                         Set_Item_Thumbs();
                                         Audio::instance().playEffect("Tool_Exit.mp3");
                                       }),
                                       act::show(), act::easeBackOut(act::moveBy(0.5f, Vec2(1000, 0)))})
                            .get());
}

void CupcakeDecoration_View::Apply_Items() {
  if (Selected_Category < 1 || Selected_Category > kCategories || Selected_Item < 1 || Selected_Item > kItems) return;
  // Outlasts the flight, which lands after 0.08 + 0.3 = 0.38 s.
  Apply_Guard->runAction(act::delay(0.5f).get());
  // What lands is what was tapped, whatever is selected by the time it arrives.
  const int category = Selected_Category, item = Selected_Item;
  Sprite* thumb = Item_Thumb[item - 1];
  auto fly = Sprite::create(Numbered("CUDV_Use_%d_%d.png", category, item));
  fly->setVisible(false);
  fly->setScale(0);
  // The thumb's position is relative to the sliding panel, while the flying sprite is a child of
  // this layer, hence the conversion through world space.
  fly->setPosition(toNodeSpace(Item_Panel->toWorldSpace(thumb->position())));
  addChild(fly.get(), 3);
  fly->runAction(act::sequence({act::delay(0.08f), act::show(),
                                act::spawn({act::moveTo(0.3f, kDecorAt[category - 1]), act::scaleTo(0.3f, 1.0f)}),
                                act::call([this, category, item] { Item_Landed(category, item); }), act::removeSelf()})
                     .get());
}

// Runs once per flight. A later item of the same category replaces both the image and the stored
// number.
void CupcakeDecoration_View::Item_Landed(int category, int item) {
  Sprite* decor = Decor[category - 1];
  decor->setVisible(true);
  if (int* stored = Stored_Item(category)) *stored = item;
  decor->setImage(Numbered("CUDV_Use_%d_%d.png", category, item));
  Tool_Done_Particle(decor->position());
  bool all = true;
  for (Sprite* t : Category_Thumb) all = all && t->tag() == 1;
  // Only a hidden button is offered: a used one stays used.
  if (all && Done_Btn->opacity() == kDoneHidden) Done_Btn->setOpacity(kDoneReady);
}
