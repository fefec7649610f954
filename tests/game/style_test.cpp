// Dress-up and makeup: the rewarded unlock across threads, the listener's lifetime, the
// reaction sounds by item, and the guards that scenarios cannot reach directly.
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "GameFixture.h"
#include "game/kit/Build.h"
#include "game/app/Bridge.h"
#include "game/style/Dressup_View.h"
#include "game/style/Makeup_View.h"

using namespace eng;

namespace {

class StyleTest : public GameFixture {
 protected:
  void TearDown() override {
    host::DesktopHost::instance().joinRewardThread();
    GameFixture::TearDown();
    Lumivo::removeLumivoRewardListener();
  }
  // The scene runs alone and directly, with input on from the first frame.
  template <class View, class Pet>
  View* build(const Pet& pet) {
    auto v = View::create(pet);
    View* view = v.get();
    run(kit::wrapInScene(view));
    return view;
  }
  DressupView* openWardrobe(const DressupPet& pet) {
    DressupView* v = build<DressupView>(pet);
    step(1.7);
    tapLayer(v, v->door()->position());
    step(3.0);
    return v;
  }
  // A finger down and up at a point of the layer's space.
  void tapLayer(Node* layer, Vec2 p) {
    down(layer->toWorldSpace(p));
    up(layer->toWorldSpace(p));
  }
  static void lift(DressupView* v, int shelf, int item) {
    v->Panel_Button_Click(shelf, v->thumb(shelf, item), TouchPhase::Ended);
  }
  void reward() {
    host::DesktopHost::instance().deliverRewardFromThread();
    host::DesktopHost::instance().joinRewardThread();
  }
  // Sound files since the mark that start with `stem`.
  int count(const std::string& stem) const {
    int n = 0;
    for (auto& s : sounds())
      if (s.rfind(stem, 0) == 0) n++;
    return n;
  }
};

}  // namespace

TEST_F(StyleTest, RewardFromTheHostThreadOnlyRaisesTheFlagAndTheSceneAppliesItInItsOwnFrame) {
  DressupView* v = build<DressupView>(catDressupPet());
  step(1.7);
  tapLayer(v, v->door()->position());
  step(3.0);
  lift(v, 2, 2);  // the cat's locked item of category 2
  ASSERT_TRUE(v->rewardUnlock().polling());
  EXPECT_TRUE(v->lockOn(2, 2)->visible());
  reward();
  // Only the flag crossed: the scene has not moved yet.
  EXPECT_TRUE(Unlock_Item.load());
  EXPECT_EQ(STORE_DRESSUP2, 0);
  EXPECT_TRUE(v->lockOn(2, 2)->visible());
  EXPECT_FALSE(v->markerBusy());
  step(1.f / 60);
  EXPECT_FALSE(Unlock_Item.load());
  EXPECT_FALSE(v->rewardUnlock().polling());
  EXPECT_EQ(STORE_DRESSUP2, 2);
  EXPECT_FALSE(v->lockOn(2, 2)->visible());
  EXPECT_TRUE(v->markerBusy());  // the item is flying
}

TEST_F(StyleTest, RewardListenerIsDroppedWithItsSceneButNotTheOneThatReplacedIt) {
  auto first = DressupView::create(catDressupPet());
  LumivoRewardListener* firstListener = &first->rewardUnlock();
  EXPECT_EQ(Lumivo::rewardListener(), firstListener);
  {
    auto second = MakeupView::create(catMakeupPet());
    EXPECT_EQ(Lumivo::rewardListener(), &second->rewardUnlock());
    first = nullptr;  // the older scene goes: the newer one keeps listening
    EXPECT_EQ(Lumivo::rewardListener(), &second->rewardUnlock());
  }
  EXPECT_EQ(Lumivo::rewardListener(), nullptr);
  // A reward now reaches nothing and leaves no flag behind.
  reward();
  EXPECT_FALSE(Unlock_Item.load());
}

TEST_F(StyleTest, RewardLeftOverFromAnEarlierSceneIsForgottenAtBuild) {
  Unlock_Item = true;
  DressupView* v = openWardrobe(catDressupPet());
  EXPECT_FALSE(Unlock_Item.load());
  lift(v, 2, 2);
  step(0.5);
  EXPECT_TRUE(v->lockOn(2, 2)->visible());
  EXPECT_EQ(STORE_DRESSUP2, 0);
}

TEST_F(StyleTest, RewardAfterDoneNeitherAppliesNorLeavesAFlag) {
  MakeupView* v = build<MakeupView>(catMakeupPet());
  step(4.0);
  // Every category tried, category 2 last, with its locked item chosen.
  for (int n = 1; n <= 5; ++n) v->markChosen(n, v->chosen(n));
  v->markChosen(2, MakeupView::kLockedItem);
  v->Done_Btn_Enable();
  ASSERT_TRUE(v->doneButton()->visible());
  v->rewardUnlock().request();
  Vec2 done = v->doneButton()->position();
  down(v->toWorldSpace(done));
  up(v->toWorldSpace(done));
  step(1.f / 60);
  ASSERT_EQ(v->doneButton()->tag(), 1);
  EXPECT_FALSE(v->rewardUnlock().polling());
  reward();
  EXPECT_FALSE(Unlock_Item.load());  // nobody listens any more
  step(1.0);
  EXPECT_EQ(STORE_MAKEUP2, 0);
  EXPECT_FALSE(v->unlocked(2));
  EXPECT_FALSE(v->doneButton()->visible());
}

TEST_F(StyleTest, TheDoorIgnoresTapsBeforeTheEntranceHasEnded) {
  DressupView* v = build<DressupView>(catDressupPet());
  step(0.5);
  ASSERT_EQ(v->Step_No, -1);
  Vec2 door = v->toWorldSpace(v->door()->position());
  down(door);
  up(door);
  step(0.1);
  EXPECT_EQ(v->door()->tag(), -1);
  EXPECT_FALSE(played("DoorOpen.mp3"));
  step(1.2);  // the hint is up: now the door opens, and only once
  down(door);
  up(door);
  step(0.2);
  EXPECT_EQ(v->door()->tag(), 1);
  EXPECT_EQ(v->door()->file(), "CDRSV_Open.png");
  step(3.0);
  mark();
  Vec2 beside = v->toWorldSpace(Vec2(60, 404));
  down(beside);
  up(beside);
  step(0.2);
  EXPECT_FALSE(played("DoorOpen.mp3"));
}

TEST_F(StyleTest, DressupReactionSoundsFollowTheItemNumberForTheCatOnly) {
  struct Case {
    int item;
    int hits, meows;
  };
  const Case cases[] = {{1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {4, 1, 0}, {5, 0, 0}, {6, 0, 1}, {7, 0, 0}, {8, 1, 0}};
  for (const DressupPet* pet : {&catDressupPet(), &puppyDressupPet()}) {
    DressupView* v = openWardrobe(*pet);
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(pet->config.layerName) + " item " + std::to_string(c.item));
      v->lockOn(1, c.item)->setVisible(false);
      mark();
      lift(v, 1, c.item);
      step(0.6);
      EXPECT_EQ(count("Cat_Expression_hitt"), pet->cat ? c.hits : 0);
      EXPECT_EQ(count("Cat_Expression_meow"), pet->cat ? c.meows : 0);
      EXPECT_EQ(count("Appriciation_"), 1);  // the praise follows every arrival
      EXPECT_EQ(v->worn(1)->file(), std::string(pet->prefix) + "Use_Item_1_" + std::to_string(c.item) + ".png");
    }
    EXPECT_EQ(STORE_DRESSUP1, pet->cat ? 8 : 0);
    STORE_DRESSUP1 = 0;
  }
}

TEST_F(StyleTest, MakeupStartsWithItemOneSelectedWhateverTheStoreHolds) {
  STORE_MAKEUP1 = 5;
  MakeupView* v = build<MakeupView>(catMakeupPet());
  EXPECT_EQ(v->worn(1)->file(), "CMKPV_Use_Item_1_5.png");
  EXPECT_EQ(v->chosen(1), 1);
  EXPECT_EQ(v->chosen(4), 0);
  step(4.0);
  Vec2 icon = v->iconOnScreen(1);
  down(icon);
  up(icon);
  step(0.1);
  EXPECT_EQ(v->category(), 1);
  EXPECT_GT(v->thumb(1)->numberOfRunningActions(), 0);  // item 1 pulses
  EXPECT_EQ(v->thumb(5)->numberOfRunningActions(), 0);
  EXPECT_FALSE(v->tried(1));  // shown, not yet chosen
}

TEST_F(StyleTest, MakeupReactsWithAHitToEvenItemsForTheCatOnly) {
  for (const MakeupPet* pet : {&catMakeupPet(), &puppyMakeupPet()}) {
    MakeupView* v = build<MakeupView>(*pet);
    step(4.0);
    Vec2 icon = v->iconOnScreen(5);
    down(icon);
    up(icon);
    step(1.5);
    for (int k : {7, 8}) {
      SCOPED_TRACE(std::string(pet->config.layerName) + " item " + std::to_string(k));
      mark();
      v->Panel_Button_Click(v->thumb(k), TouchPhase::Ended);
      step(0.6);
      EXPECT_EQ(count("Cat_Expression_hitt"), pet->cat && k % 2 == 0 ? 1 : 0);
      EXPECT_EQ(count("tool_particle.mp3"), 1);  // category 5 has no second, silent sparkle
      EXPECT_EQ(v->worn(5)->file(), std::string(pet->prefix) + "Use_Item_5_" + std::to_string(k) + ".png");
    }
  }
}

// The four scenes under a child's random thumbnail lifts, shelf touches, icon taps and Done,
// with rewards landing from the host's thread between random frames. What must hold on every
// frame: nothing is unlocked that no reward paid for, an unlock lasts the visit,
// the pet never wears or stores a locked item, and once Done is pressed nothing changes.
namespace {

struct Pick {
  const char* scene;
  bool dressup;
  bool cat;
};

// The item worn in a category, read from its picture ("..._Use_Item_<n>_<k>.png"; 0 = none).
int wornItem(const std::string& file, int category) {
  const std::string tag = "Use_Item_" + std::to_string(category) + "_";
  auto at = file.find(tag);
  return at == std::string::npos ? 0 : std::atoi(file.c_str() + at + tag.size());
}

}  // namespace

TEST_F(StyleTest, RewardsAtRandomMomentsUnlockOnlyWhatWasPaidForAndNothingMovesAfterDone) {
  const Pick picks[] = {{"CatDressup_View", true, true},
                        {"PuppyDressup_View", true, false},
                        {"CatMakeup_View", false, true},
                        {"PuppyMakeup_View", false, false}};
  for (const Pick& pick : picks) {
    // Each scene's runs must have met both paths at least once, or the checks prove nothing.
    int runsWithAnUnlock = 0, runsWithDone = 0, runsWithAnAdPendingAtDone = 0;
    for (unsigned seed = 1; seed <= 6; ++seed) {
      SCOPED_TRACE(std::string(pick.scene) + " seed " + std::to_string(seed));
      host::DesktopHost::instance().joinRewardThread();
      Director::instance().reset();
      game::resetGlobals();
      std::mt19937 rng(seed);
      auto roll = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };

      DressupView* d = nullptr;
      MakeupView* m = nullptr;
      StyleView* v = nullptr;
      if (pick.dressup) {
        v = d = openWardrobe(pick.cat ? catDressupPet() : puppyDressupPet());
      } else {
        v = m = build<MakeupView>(pick.cat ? catMakeupPet() : puppyMakeupPet());
        step(4.0);
      }
      auto locked = [&](int n) { return pick.dressup ? d->pet().locked[n - 1] : MakeupView::kLockedItem; };
      auto unlocked = [&](int n) {
        return pick.dressup ? !d->lockOn(n, locked(n))->visible() : m->unlocked(n);
      };
      auto store = [&](int n) {
        if (!pick.cat) return 0;
        const int dress[5] = {STORE_DRESSUP1, STORE_DRESSUP2, STORE_DRESSUP3, STORE_DRESSUP4, STORE_DRESSUP5};
        const int make[5] = {STORE_MAKEUP1, STORE_MAKEUP2, STORE_MAKEUP3, STORE_MAKEUP4, STORE_MAKEUP5};
        return pick.dressup ? dress[n - 1] : make[n - 1];
      };

      int rewards = 0;
      bool wasUnlocked[6] = {};
      bool done = false;
      std::vector<std::string> wornAtDone;
      std::vector<int> storedAtDone;
      auto check = [&](const char* after) {
        SCOPED_TRACE(after);
        int unlocks = 0;
        for (int n = 1; n <= 5; ++n) {
          const bool u = unlocked(n);
          unlocks += u;
          ASSERT_FALSE(wasUnlocked[n] && !u) << "category " << n << " locked again within the visit";
          wasUnlocked[n] = u;
          const int worn = wornItem(v->worn(n)->file(), n);
          ASSERT_TRUE(worn != locked(n) || u) << "category " << n << " wears its locked item " << worn;
          ASSERT_GE(store(n), 0);
          ASSERT_LE(store(n), 8);
          ASSERT_TRUE(store(n) != locked(n) || u) << "category " << n << " stored its locked item";
          ASSERT_GE(v->chosen(n), 0);
          ASSERT_LE(v->chosen(n), 8);
        }
        ASSERT_LE(unlocks, rewards) << "more unlocks than rewards";
        ASSERT_GE(v->category(), 0);
        ASSERT_LE(v->category(), 5);
        if (done) {
          ASSERT_FALSE(v->doneButton()->visible());
          ASSERT_FALSE(v->rewardUnlock().polling());
          for (int n = 1; n <= 5; ++n) {
            ASSERT_EQ(v->worn(n)->file(), wornAtDone[size_t(n)]) << "category " << n << " changed after Done";
            ASSERT_EQ(store(n), storedAtDone[size_t(n)]) << "category " << n << "'s store changed after Done";
          }
        }
      };

      // The Done button's completion pops the scene 4 s after the press; the run ends before.
      double sinceDone = 0;
      for (int event = 0; event < 300 && sinceDone < 3.0; ++event) {
        const bool inputOn = Director::instance().events().enabled();
        const int r = roll(0, 99);
        if (r < 40 && inputOn && !done) {
          // A finger lifted on a thumbnail: its handler, as the button calls it.
          if (pick.dressup) {
            int n = roll(1, 5), k = roll(1, 8);
            d->Panel_Button_Click(n, d->thumb(n, k), TouchPhase::Ended);
          } else {
            int k = roll(1, 8);
            m->Panel_Button_Click(m->thumb(k), TouchPhase::Ended);
          }
        } else if (r < 50 && inputOn && !done) {
          if (pick.dressup) {
            // A touch that only begins on a shelf (a scroll, or a finger that slides away).
            int n = roll(1, 5);
            d->Panel_Button_Click(n, d->thumb(n, roll(1, 8)), TouchPhase::Began);
          } else {
            Vec2 icon = m->iconOnScreen(roll(1, 5));
            down(icon);
            up(icon);
          }
        } else if (r < 70 && (v->rewardUnlock().polling() || done || roll(0, 19) == 0)) {
          // While an ad was asked for, and after Done; rarely one that nothing asked for (its
          // flag waits for the next locked lift). Each is waited for, so that it lands before
          // the next frame and a seed replays the same run; the race itself is left to the
          // ThreadSanitizer run and the monkey.
          reward();
          rewards++;
        } else if (r < 73 && inputOn && v->doneButton()->visible() && event > 120) {
          host::DesktopHost::instance().joinRewardThread();
          if (roll(0, 1) && !Unlock_Item.load()) {
            // Half the time a locked item is still waiting for its ad when Done is pressed.
            for (int f = 0; f < 60 && v->markerBusy(); ++f) {
              step(1.f / 60);
              check("a flight before Done");
              if (HasFatalFailure()) return;
            }
            if (pick.dressup) {
              int n = roll(1, 5);
              d->Panel_Button_Click(n, d->thumb(n, locked(n)), TouchPhase::Ended);
            } else {
              m->Panel_Button_Click(m->thumb(MakeupView::kLockedItem), TouchPhase::Ended);
            }
            for (int f = 0; f < 66; ++f) {  // until the input is back
              step(1.f / 60);
              check("a locked lift before Done");
              if (HasFatalFailure()) return;
            }
          }
          const bool pendingAtDone = v->rewardUnlock().polling();
          Vec2 at = v->toWorldSpace(v->doneButton()->position());
          down(at);
          up(at);
          if (v->doneButton()->tag() == 1 && !done) {
            done = true;
            runsWithAnAdPendingAtDone += pendingAtDone;
            wornAtDone = {""};
            storedAtDone = {0};
            for (int n = 1; n <= 5; ++n) {
              wornAtDone.push_back(v->worn(n)->file());
              storedAtDone.push_back(store(n));
            }
          }
        }
        const int frames = roll(1, 40);
        for (int f = 0; f < frames && sinceDone < 3.0; ++f) {
          step(1.f / 60);
          if (done) sinceDone += 1.0 / 60;
          check("a frame");
          if (HasFatalFailure()) return;
        }
      }
      host::DesktopHost::instance().joinRewardThread();
      step(1.f / 60);
      check("the last reward");
      if (HasFatalFailure()) return;
      if (done) {
        EXPECT_FALSE(Unlock_Item.load()) << "a reward after Done left its flag";
      }
      runsWithDone += done;
      bool any = false;
      for (int n = 1; n <= 5; ++n) any = any || unlocked(n);
      runsWithAnUnlock += any;
    }
    EXPECT_GT(runsWithAnUnlock, 0) << pick.scene;
    EXPECT_GT(runsWithDone, 0) << pick.scene;
    EXPECT_GT(runsWithAnAdPendingAtDone, 0) << pick.scene;
  }
}
