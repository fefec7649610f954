// The rewarded unlock that the dress-up and makeup scenes share. The host calls the listener
// on a thread of its own; the only thing that crosses threads is the atomic flag
// `Unlock_Item`. The scene reads it in its own frame (Unlock_Item_Schedule) and does the
// unlocking there.
#pragma once
#include <functional>

#include "engine/Engine.h"
#include "game/app/Bridge.h"

// Final, so that nothing rewrites the object's vtable while the host's thread may call it:
// the destructor drops the registration (under the bridge's lock) before any base part goes.
class RewardUnlock final : public LumivoRewardListener {
 public:
  // `earned` runs on the main thread, in a frame of `owner`, once per reward the poll sees.
  RewardUnlock(eng::Node* owner, std::function<void()> earned);
  ~RewardUnlock() override;
  RewardUnlock(const RewardUnlock&) = delete;
  RewardUnlock& operator=(const RewardUnlock&) = delete;

  // Becomes the host's reward listener. A flag left set by a scene that is gone is forgotten:
  // that reward was for an item of that visit.
  void listen();
  // A locked item was tapped: asks the host for a rewarded video and polls every frame until
  // a reward is seen (a failed or closed ad keeps the poll running).
  void request();
  // The scene is finishing: no poll and no listener from now on, so a late reward can neither
  // apply an item nor leave a flag behind.
  void stop();
  bool polling() const;
  bool stopped() const { return stopped_; }

  // The per-frame poll: while the flag is down it keeps polling; once up, the flag is taken
  // down, the poll ends and `earned` runs.
  void Unlock_Item_Schedule(float dt);

  void onRewardAdLoaded() override;
  void onRewardAdFailedToLoad() override;
  void onUserEarnedReward() override;

 private:
  eng::Node* owner_;
  std::function<void()> earned_;
  bool stopped_ = false;
};
