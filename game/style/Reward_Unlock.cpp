#include "game/style/Reward_Unlock.h"

#include "game/app/Globals.h"

namespace {
const char* const kPollKey = "Unlock_Item_Schedule";
}

Reward_Unlock::Reward_Unlock(eng::Node* owner, std::function<void()> earned)
    : owner_(owner), earned_(std::move(earned)) {}

Reward_Unlock::~Reward_Unlock() { Lumivo::removeLumivoRewardListener(this); }

void Reward_Unlock::Listen() {
  Unlock_Item.store(false);
  Lumivo::setLumivoRewardListener(this);
}

void Reward_Unlock::Request() {
  if (stopped_) return;
  BridgeClass::Show_Reward_Ad();
  // Keyed: a second locked tap keeps the one poll.
  owner_->schedule([this](float dt) { Unlock_Item_Schedule(dt); }, 0, kPollKey);
}

void Reward_Unlock::Stop() {
  stopped_ = true;
  owner_->unschedule(kPollKey);
  Lumivo::removeLumivoRewardListener(this);
  Unlock_Item.store(false);
}

bool Reward_Unlock::Polling() const { return owner_->isScheduled(kPollKey); }

void Reward_Unlock::Unlock_Item_Schedule(float) {
  // Taking the flag down in the same step as reading it keeps a second reward that lands
  // meanwhile for a later poll instead of losing it.
  if (!Unlock_Item.exchange(false)) return;
  owner_->unschedule(kPollKey);
  if (!stopped_ && earned_) earned_();
}

void Reward_Unlock::onRewardAdLoaded() {}
void Reward_Unlock::onRewardAdFailedToLoad() {}
void Reward_Unlock::onUserEarnedReward() { Unlock_Item.store(true); }
