/*
 * Carries a tap on a thumbnail through to a worn item. The tap stores the choice for its category;
 * an open item is then committed at once, while a locked one waits until the reward poll calls
 * back and commits it. The commit takes no arguments but reads currentCategory and its selected
 * item, so the category must be set before the tap is handled. Done is offered from the commit,
 * once all categories were touched.
 */
#include "game/style/Style_View.h"

#include "game/app/Bridge.h"
#include "game/kit/Effects.h"

using namespace eng;

StyleView::StyleView(const ActivityConfig& cfg)
    : ActivityView(cfg), reward_(std::make_unique<RewardUnlock>(this, [this] { rewardEarned(); })) {}

StyleView::~StyleView() = default;

bool StyleView::allTouched() const {
  for (int n = 1; n <= kCategories; ++n)
    if (!touchedCategory[n]) return false;
  return true;
}

void StyleView::pulseThumbnail(Node* thumb) {
  if (!thumb) return;
  // One beat takes 0.15 + 0.15 = 0.3 s, and the largest 32-bit count keeps it going until the
  // action is stopped.
  thumb->runAction(
      act::repeat(act::sequence({act::scaleTo(0.15f, 0.9f), act::scaleTo(0.15f, 1.0f)}), 4294967295u).get());
}

void StyleView::thumbnailTapped(int category, int item) {
  selectedItem[category] = item;
  touchedCategory[category] = true;
  Tap_Sound();
  if (!itemLocked(category, item)) {
    APPLY_ITEM_FUNCTION_CALL();
    return;
  }
  Touch_Duration(1.0f);
  reward_->request();
}

void StyleView::rewardEarned() {
  // A reward applies to the item selected in the category current at that moment. With no
  // category yet, or none selected in it (a touch that only began on another shelf changes
  // the category), there is nothing to unlock: the reward is simply used up.
  int n = currentCategory;
  if (n < 1 || n > kCategories) return;
  int k = selectedItem[n];
  if (k < 1 || k > kItems) return;
  if (!itemLocked(n, k)) return;
  APPLY_ITEM_FUNCTION_CALL();
  // The commit does not look at the lock, so it can run ahead of the unlock.
  unlockByReward(n, k);
}

void StyleView::APPLY_ITEM_FUNCTION_CALL() {
  int n = currentCategory;
  if (n < 1 || n > kCategories) return;
  int k = selectedItem[n];
  if (k < 1 || k > kItems) return;
  resetThumbnails();
  pulseThumbnail(thumbnailOf(n, k));
  if (int* store = storeGlobal(n)) *store = k;
  Apply_Item();
  Done_Btn_Enable();
}

void StyleView::Apply_Item() {
  int n = currentCategory;
  int k = selectedItem[n];
  // The marker's 0.5 s outlasts the flight of 0.08 + 0.3 = 0.38 s, so a new tap cannot overlap a
  // landing.
  busyMarker->runAction(act::delay(0.5f).get());
  auto fly = Sprite::create(useItemFile(n, k));
  Sprite* item = fly.get();
  item->setVisible(false);
  addChild(item, 2);
  Vec2 start = item->position();
  // Thumbnail and worn picture may sit under other parents, so both points go through world space
  // into this view's space. Without a thumbnail the flight starts at the sprite's own position;
  // without a worn picture it ends where it starts.
  if (Button* thumb = thumbnailOf(n, k); thumb && thumb->parent())
    start = toNodeSpace(thumb->parent()->toWorldSpace(thumb->position()));
  Vec2 end = start;
  if (Sprite* worn = wornItem[n]; worn && worn->parent()) end = toNodeSpace(worn->parent()->toWorldSpace(worn->position()));
  item->setPosition(start);
  item->setScale(0);
  item->runAction(act::sequence({act::delay(0.08f), act::show(),
                                 act::spawn({act::moveTo(0.3f, end), act::scaleTo(0.3f, 1.0f)}),
                                 act::call([this, n, k] {
                                   if (wornItem[n]) itemLanded(n, k);
                                 }),
                                 act::removeSelf()})
                      .get());
}

void StyleView::Done_Btn_Enable() {
  // Once pressed (tag 1) the button never comes back.
  if (!allTouched() || !doneBtn || doneBtn->visible() || doneBtn->tag() != -1) return;
  doneBtn->stopAllActions();
  doneBtn->setVisible(true);
  Scale_In_out(doneBtn, 0, -1);
}
