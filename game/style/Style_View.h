// What the dress-up and makeup scenes share: five categories of eight items, the busy marker
// that shuts out taps while an item flies, the commit, the flight onto the pet, the Done
// button that appears once every category was touched, and the rewarded unlock.
#pragma once
#include <memory>
#include <string>

#include "engine/Engine.h"
#include "game/kit/Activity_View.h"
#include "game/style/Reward_Unlock.h"

class StyleView : public ActivityView {
 public:
  static constexpr int kCategories = 5;
  static constexpr int kItems = 8;

  explicit StyleView(const ActivityConfig& cfg);
  ~StyleView() override;

  // Commits the selected item of the current category: pulse, store, fly, maybe Done.
  void APPLY_ITEM_FUNCTION_CALL();
  // Flies a copy of the selected item from its thumbnail onto the pet.
  void Apply_Item();
  // Shows the pulsing Done button once every category was touched.
  void Done_Btn_Enable();
  void Unlock_Item_Schedule(float dt) { reward_->Unlock_Item_Schedule(dt); }
  RewardUnlock& rewardUnlock() { return *reward_; }

  bool allTouched() const;
  bool markerBusy() const { return busyMarker && busyMarker->numberOfRunningActions() > 0; }

  // What a test or a tool asks of the scene, whatever its members are: the category shown
  // (0 before the first), the item chosen in a category (1..8; 0 for none) and whether the
  // child chose in it this visit, the picture worn for it, and the done button.
  int category() const { return currentCategory; }
  int chosen(int c) const { return selectedItem[c]; }
  bool tried(int c) const { return touchedCategory[c]; }
  eng::Sprite* worn(int c) const { return wornItem[c]; }
  eng::Sprite* doneButton() const { return doneBtn; }
  // Category c shown and tried with `item` chosen, as if the child had (a test that starts
  // where every category is tried).
  void markChosen(int c, int item) {
    currentCategory = c;
    selectedItem[c] = item;
    touchedCategory[c] = true;
  }

 protected:
  // The state the dress-up and the makeup share; tests and tools go through the queries above.
  // Arrays are indexed by category 1..5 (slot 0 unused), as the game counts them.
  int currentCategory = 0;  // 0 until the first touch that names a category
  int selectedItem[kCategories + 1] = {};  // 0 = none
  bool touchedCategory[kCategories + 1] = {};
  eng::Vec2 sparklePoint[kCategories + 1];
  eng::Sprite* wornItem[kCategories + 1] = {};
  eng::Node* figureLayer = nullptr;
  // While it runs an action, thumbnails and touches are ignored.
  eng::Sprite* busyMarker = nullptr;
  eng::Sprite* doneBtn = nullptr;

  // The worn picture of an item.
  virtual std::string useItemFile(int category, int item) const = 0;
  // The thumbnail that shows `item` of `category` now (nullptr if none).
  virtual eng::Button* thumbnailOf(int category, int item) const = 0;
  // The thumbnails a commit stops and returns to scale 1.
  virtual void resetThumbnails() = 0;
  // The category's store (the cat's STORE_ globals); nullptr when the scene keeps nothing.
  virtual int* storeGlobal(int category) const = 0;
  virtual bool itemLocked(int category, int item) const = 0;
  virtual void unlockByReward(int category, int item) = 0;
  // What happens when the flying item lands (the worn picture, sounds, sparkles).
  virtual void itemLanded(int category, int item) = 0;

  // The common end of a thumbnail tap: remembers the item and either commits it or, when it is
  // locked, asks for a rewarded video with input off for 1 s.
  void thumbnailTapped(int category, int item);
  // Registers as the reward listener (at build).
  void listenForRewards() { reward_->listen(); }
  // Done was pressed: nothing may be unlocked or applied any more.
  void stopRewards() { reward_->stop(); }
  // Repeat of scale-to 0.9 and back, until stopped.
  static void pulseThumbnail(eng::Node* thumb);

 private:
  void rewardEarned();
  std::unique_ptr<RewardUnlock> reward_;
};
