/*
 * Runs a cupcake decorating scene in which a tapped category opens a panel of items, and a tapped
 * item flies to the cupcake and becomes that category's decoration. Control goes from touchBegan
 * to Panel_Entry_Exit for a category, or to Apply_Items and then itemLanded for an item. The
 * selected category and item, the thumb tags, the item panel's name and the Done button's opacity
 * carry the state between taps. Once all four categories have been used, Done becomes tappable,
 * and tapping it leads to the closing slide and View_Done.
 */
#include "game/kitchen/CupcakeDecoration_View.h"

#include <cstdio>

#include "game/app/Globals.h"
#include "game/kit/Build.h"
#include "game/kit/Hand_Indication.h"
#include "game/kit/Setting_Panel.h"

using namespace eng;

namespace {

// Serves both as the resting place of each decoration and as the end of the item's flight, so the
// swap on landing shows no jump.
const Vec2 kDecorAt[CupcakeDecoration_View::kCategories] = {{585, 205}, {584, 314}, {590, 312}, {594, 318}};
const Vec2 kCategoryAt[CupcakeDecoration_View::kCategories] = {{83, 412}, {83, 311}, {82, 199}, {84, 80}};
const Vec2 kItemAt[CupcakeDecoration_View::kItems] = {{116, 323}, {309, 321}, {129, 121}, {316, 125}};

// The Done button's opacity is its state.
constexpr int kDoneHidden = 0, kDoneReady = 255, kDoneUsed = 254;


// Takes the 1-based category; any other number gives null, which itemLanded tests before writing.
int* storedItem(int category) {
  switch (category) {
    case 1: return &STORE_CACK1;
    case 2: return &STORE_CACK2;
    case 3: return &STORE_CACK3;
    case 4: return &STORE_CACK4;
    default: return nullptr;
  }
}

}  // namespace

const ActivityConfig& CupcakeDecoration_View::activityConfig() {
  static const ActivityConfig c = {
      .layerName = "CupcakeDecoration_View", .overlayGlobal = &CUDV_STN, .handGlobal = &CUDV_Hand};
  return c;
}

CupcakeDecoration_View::CupcakeDecoration_View() : ActivityView(activityConfig()) {}

RefPtr<CupcakeDecoration_View> CupcakeDecoration_View::create() { return kit::createLayer<CupcakeDecoration_View>(); }

RefPtr<Scene> CupcakeDecoration_View::createScene() { return kit::createScene<CupcakeDecoration_View>(); }

void CupcakeDecoration_View::buildContent() {
  backdrop = kit::addSprite(this, "FMV_BG.jpg", Vec2(568, 320));
  Main_Node = backdrop;
  applyGuard = kit::addSprite(this, "", Vec2(0, 0));
  applyGuard->setVisible(false);
  bottomPanel = kit::addSprite(this, "FMV_BottomPanel.png", Vec2(568, 83));
  plate = kit::addSprite(this, "CUDV_Plate.png", Vec2(585, 180));
  cupcakeSprite = kit::addSprite(this, "CUDV_CupCake.png", Vec2(583, 233));
  for (int c = 0; c < kCategories; ++c) {
    cakeDecor[c] = kit::addSprite(this, kit::numbered("CUDV_Use_%d_%d.png", c + 1, 1), kDecorAt[c]);
    cakeDecor[c]->setVisible(false);
  }
  // Parked off to the right: the entrance moves it by -1000, from x 2057 to 1057, and the ending
  // moves it back by the same amount.
  sidePanel = kit::addSprite(this, "CUDV_SidePanel.png", Vec2(2057, 252));
  for (int c = 0; c < kCategories; ++c) {
    char name[64];
    std::snprintf(name, sizeof name, "CUDV_Main_Thumb_%d.png", c + 1);
    categoryThumb[c] = kit::addSprite(sidePanel, name, kCategoryAt[c]);
    // -1 means nothing has been picked from this category yet; the first item tap changes it to 1.
    categoryThumb[c]->setTag(-1);
  }
  // Parked off to the left; opening adds 1000, taking x from -765 to 235. The name records whether
  // the panel is in or out.
  itemPanel = kit::addSprite(this, "CUDV_Thumb_Panel.png", Vec2(-765, 238));
  itemPanel->setName("CLOSE");
  // The category 2 pictures are only placeholders, since setItemThumbs replaces them before the
  // panel first slides in.
  for (int i = 0; i < kItems; ++i) itemThumb[i] = kit::addSprite(itemPanel, kit::numbered("CUDV_Thumb_%d_%d.png", 2, i + 1), kItemAt[i]);
  doneBtn = kit::addSprite(this, "BT_Done.png", Vec2(256 - Max_Gap_WIDTH, 483));
  doneBtn->setScale(1.0f);
  doneBtn->setOpacity(kDoneHidden);
}

// applyGuard is an invisible sprite used as a timer. Apply_Items gives it a 0.5 s delay, which
// outlasts the item's 0.08 + 0.3 s flight.
bool CupcakeDecoration_View::propsBusy() const {
  return applyGuard->numberOfRunningActions() > 0 ||
         (Progress_Bar && Progress_Bar->numberOfRunningActions() > 0);
}

void CupcakeDecoration_View::pulse(Node* n) {
  n->runAction(act::sequence({act::scaleTo(0.1f, 0.9f), act::scaleTo(0.1f, 1.0f)}).get());
}

// 254 looks the same as full opacity but differs from 255, so a used button fails the ready test.
bool CupcakeDecoration_View::decoratingOver() const { return doneBtn->opacity() == kDoneUsed || Step_No != 0; }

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
      sidePanel->setVisible(true);
      sidePanel->runAction(act::easeBackOut(act::moveBy(0.5f, Vec2(-1000, 0))).get());
      break;
    case 0:
      sidePanel->runAction(act::easeBackIn(act::moveBy(0.5f, Vec2(1000, 0))).get());
      itemPanel->runAction(act::easeBackIn(act::moveBy(0.5f, Vec2(-1000, 0))).get());
      // The 2 s wait leaves the 0.5 s slides time to finish first.
      scheduleOnce([this] { View_Done(); }, 2.0f, "View_Done");
      break;
    default: break;
  }
}

void CupcakeDecoration_View::touchBegan(Vec2 p, const Touch&) {
  // Once Done is tapped the cupcake is finished: nothing more is chosen or applied.
  if (decoratingOver()) return;
  // Panel slides are relative moves, so one started during another would leave the panel away from
  // its resting place. Taps on thumbs and Done therefore count only when both panels are still.
  const bool panels_idle = sidePanel->numberOfRunningActions() == 0 && itemPanel->numberOfRunningActions() == 0;
  for (int c = 0; c < kCategories; ++c)
    if (panels_idle && kit::hitsIdle(this, categoryThumb[c], p)) {
      Tap_Sound();
      pulse(categoryThumb[c]);
      selectedCategory = c + 1;
      Panel_Entry_Exit();
      return;
    }
  for (int i = 0; i < kItems; ++i)
    if (panels_idle && selectedCategory >= 1 && kit::hitsIdle(this, itemThumb[i], p)) {
      Tap_Sound();
      // Tagged before the flight starts, so that itemLanded already counts this category.
      categoryThumb[selectedCategory - 1]->setTag(1);
      pulse(itemThumb[i]);
      selectedItem = i + 1;
      Apply_Items();
      applyGuard->runAction(act::delay(0.2f).get());
      return;
    }
  // Done waits for a panel that is still moving, or the ending's slide would fight it.
  if (panels_idle && doneBtn->opacity() == kDoneReady && doneBtn->boundingBox().contains(p)) {
    Tap_Sound();
    doneBtn->setOpacity(kDoneUsed);
    pulse(doneBtn);
    // The wait equals the pulse, 0.1 + 0.1 s. The opacity is already 254 by then, so a second tap
    // is ignored.
    scheduleOnce([this] { Tool_Entry_Exit(); }, 0.2f, "Tool_Entry_Exit");
  }
}

void CupcakeDecoration_View::setItemThumbs() {
  // Needs selectedCategory to be set already, as touchBegan does before calling Panel_Entry_Exit.
  for (int i = 0; i < kItems; ++i) itemThumb[i]->setImage(kit::numbered("CUDV_Thumb_%d_%d.png", selectedCategory, i + 1));
}

void CupcakeDecoration_View::Panel_Entry_Exit() {
  if (itemPanel->name() == "CLOSE") {
    itemPanel->setName("OPEN");
    setItemThumbs();
    Audio::instance().playEffect("Tool_Exit.mp3");
    itemPanel->setVisible(true);
    itemPanel->runAction(act::easeBackOut(act::moveBy(0.5f, Vec2(1000, 0))).get());
    return;
  }
  // Another category while the panel is out: it leaves and comes back with the new thumbs.
  itemPanel->setName("CLOSE");
  itemPanel->runAction(act::sequence({act::easeBackIn(act::moveBy(0.5f, Vec2(-1000, 0))),
                                       act::call([this] { itemPanel->setName("OPEN"); }), act::hide()})
                            .get());
  // Runs alongside the sequence above. Its 0.51 s delay passes the 0.5 s exit, so the thumbs
  // change out of sight and the show comes after the hide. Both together keep the panel busy for
  // about 1.01 s.
  itemPanel->runAction(act::sequence({act::delay(0.51f), act::call([this] {
                                         setItemThumbs();
                                         Audio::instance().playEffect("Tool_Exit.mp3");
                                       }),
                                       act::show(), act::easeBackOut(act::moveBy(0.5f, Vec2(1000, 0)))})
                            .get());
}

void CupcakeDecoration_View::Apply_Items() {
  if (selectedCategory < 1 || selectedCategory > kCategories || selectedItem < 1 || selectedItem > kItems) return;
  applyGuard->runAction(act::delay(0.5f).get());
  // What lands is what was tapped, whatever is selected by the time it arrives.
  const int category = selectedCategory, item = selectedItem;
  Sprite* thumb = itemThumb[item - 1];
  auto fly = Sprite::create(kit::numbered("CUDV_Use_%d_%d.png", category, item));
  fly->setVisible(false);
  fly->setScale(0);
  // The thumb's position is in the panel's space, so it goes through world space into this
  // layer's, and the flight starts at the tapped thumb.
  fly->setPosition(toNodeSpace(itemPanel->toWorldSpace(thumb->position())));
  addChild(fly.get(), 3);
  fly->runAction(act::sequence({act::delay(0.08f), act::show(),
                                act::spawn({act::moveTo(0.3f, kDecorAt[category - 1]), act::scaleTo(0.3f, 1.0f)}),
                                act::call([this, category, item] { itemLanded(category, item); }), act::removeSelf()})
                     .get());
}

void CupcakeDecoration_View::itemLanded(int category, int item) {
  Sprite* decor = cakeDecor[category - 1];
  decor->setVisible(true);
  // Keeps the 1-based item number in the category's global; a later pick from the same category
  // overwrites it.
  if (int* stored = storedItem(category)) *stored = item;
  decor->setImage(kit::numbered("CUDV_Use_%d_%d.png", category, item));
  Tool_Done_Particle(decor->position());
  // With three of the four tags at 1 this ends false and Done stays hidden.
  bool all = true;
  for (Sprite* t : categoryThumb) all = all && t->tag() == 1;
  // Only a hidden button is offered: a used one stays used.
  if (all && doneBtn->opacity() == kDoneHidden) doneBtn->setOpacity(kDoneReady);
}
