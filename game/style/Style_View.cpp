/*
 * Takes a tapped thumbnail to a worn item: the tap records the selection, then applies it at once
 * or, if the item is locked, requests a rewarded video whose reward applies it later. Both routes
 * meet in APPLY_ITEM_FUNCTION_CALL, which takes no arguments and reads Current_Category and
 * Selected_Item, so both must be set first.
 */
#include "game/style/Style_View.h"

#include "game/app/Bridge.h"
#include "game/kit/Effects.h"

using namespace eng;

Style_View::Style_View(const Activity_Config& cfg)
    : Activity_View(cfg), reward_(std::make_unique<Reward_Unlock>(this, [this] { Reward_Earned(); })) {}

Style_View::~Style_View() = default;

bool Style_View::All_Touched() const {
  for (int n = 1; n <= kCategories; ++n)
    if (!Touched[n]) return false;
  return true;
}

void Style_View::Pulse_Thumbnail(Node* thumb) {
  if (!thumb) return;
  // A round lasts 0.3 s and the count is in effect endless, so the pulse runs until the action is
  // stopped.
  thumb->runAction(
      act::repeat(act::sequence({act::scaleTo(0.15f, 0.9f), act::scaleTo(0.15f, 1.0f)}), 4294967295u).get());
}

void Style_View::Thumbnail_Tapped(int category, int item) {
  Selected_Item[category] = item;
  // Set before applying, so that Done_Btn_Enable counts this tap; a locked item counts as well.
  Touched[category] = true;
  Tap_Sound();
  if (!Item_Locked(category, item)) {
    APPLY_ITEM_FUNCTION_CALL();
    return;
  }
  Touch_Duration(1.0f);
  reward_->Request();
}

void Style_View::Reward_Earned() {
  // A reward applies to the item selected in the category current at that moment. With no
  // category yet, or none selected in it (a touch that only began on another shelf changes
  // the category), there is nothing to unlock: the reward is simply used up.
  int n = Current_Category;
  if (n < 1 || n > kCategories) return;
  int k = Selected_Item[n];
  if (k < 1 || k > kItems) return;
  if (!Item_Locked(n, k)) return;
  APPLY_ITEM_FUNCTION_CALL();
  Unlock(n, k);
}

void Style_View::APPLY_ITEM_FUNCTION_CALL() {
  int n = Current_Category;
  if (n < 1 || n > kCategories) return;
  int k = Selected_Item[n];
  if (k < 1 || k > kItems) return;
  Reset_Thumbnails();
  Pulse_Thumbnail(Thumbnail(n, k));
  if (int* store = Store_Global(n)) *store = k;
  Apply_Item();
  Done_Btn_Enable();
}

// Indexes without range checks, relying on those in APPLY_ITEM_FUNCTION_CALL.
void Style_View::Apply_Item() {
  int n = Current_Category;
  int k = Selected_Item[n];
  // Outlasts the flight, which lands after 0.08 + 0.3 = 0.38 s.
  Busy_Marker->runAction(act::delay(0.5f).get());
  auto fly = Sprite::create(Use_Item_File(n, k));
  Sprite* item = fly.get();
  item->setVisible(false);
  addChild(item, 2);
  Vec2 start = item->position();
  if (Button* thumb = Thumbnail(n, k); thumb && thumb->parent())
    start = toNodeSpace(thumb->parent()->toWorldSpace(thumb->position()));
  // With no worn sprite to aim at, the item grows on the spot.
  Vec2 end = start;
  if (Sprite* worn = Worn_Item[n]; worn && worn->parent()) end = toNodeSpace(worn->parent()->toWorldSpace(worn->position()));
  item->setPosition(start);
  item->setScale(0);
  item->runAction(act::sequence({act::delay(0.08f), act::show(),
                                 act::spawn({act::moveTo(0.3f, end), act::scaleTo(0.3f, 1.0f)}),
                                 act::call([this, n, k] {
                                   // n and k are copies, so a selection made during the flight
                                   // does not change what arrives.
                                   if (Worn_Item[n]) Arrival(n, k);
                                 }),
                                 act::removeSelf()})
                      .get());
}

void Style_View::Done_Btn_Enable() {
  // Once pressed (tag 1) the button never comes back.
  if (!All_Touched() || !Done_Btn || Done_Btn->visible() || Done_Btn->tag() != -1) return;
  Done_Btn->stopAllActions();
  Done_Btn->setVisible(true);
  Scale_In_out(Done_Btn, 0, -1);
}
