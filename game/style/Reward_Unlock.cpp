#include "game/style/Reward_Unlock.h"

#include "game/app/Globals.h"

namespace {
const char* const kPollKey = "Unlock_Item_Schedule";
}

RewardUnlock::RewardUnlock(eng::Node* owner, std::function<void()> earned)
    : owner_(owner), earned_(std::move(earned)) {}

RewardUnlock::~RewardUnlock() { Lumivo::removeLumivoRewardListener(this); }

void RewardUnlock::listen() {
  Unlock_Item.store(false);
  Lumivo::setLumivoRewardListener(this);
}

void RewardUnlock::request() {
  if (stopped_) return;
  BridgeClass::Show_Reward_Ad();
  // Keyed: a second locked tap keeps the one poll.
  owner_->schedule([this](float dt) { Unlock_Item_Schedule(dt); }, 0, kPollKey);
}

void RewardUnlock::stop() {
  stopped_ = true;
  owner_->unschedule(kPollKey);
  Lumivo::removeLumivoRewardListener(this);
  Unlock_Item.store(false);
}

bool RewardUnlock::polling() const { return owner_->isScheduled(kPollKey); }

void RewardUnlock::Unlock_Item_Schedule(float) {
  // Taking the flag down in the same step as reading it keeps a second reward that lands
  // meanwhile for a later poll instead of losing it.
  if (!Unlock_Item.exchange(false)) return;
  owner_->unschedule(kPollKey);
  if (!stopped_ && earned_) earned_();
}

void RewardUnlock::onRewardAdLoaded() {}
void RewardUnlock::onRewardAdFailedToLoad() {}
void RewardUnlock::onUserEarnedReward() { Unlock_Item.store(true); }
