// Dress-up and makeup: the rewarded unlock across threads, the listener's lifetime, the
// reaction sounds by item, and the guards that scenarios cannot reach directly.
#include <string>
#include <vector>

#include "GameFixture.h"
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
    run(Activity_View::wrapInScene(view));
    return view;
  }
  Dressup_View* openWardrobe(const Dressup_Pet& pet) {
    Dressup_View* v = build<Dressup_View>(pet);
    step(1.7);
    tapLayer(v, v->Door->position());
    step(3.0);
    return v;
  }
  // A finger down and up at a point of the layer's space.
  void tapLayer(Node* layer, Vec2 p) {
    down(layer->toWorldSpace(p));
    up(layer->toWorldSpace(p));
  }
  static void lift(Dressup_View* v, int shelf, int item) {
    v->Panel_Button_Click(shelf, v->Thumb[shelf][item], TouchPhase::Ended);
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
  Dressup_View* v = build<Dressup_View>(Cat_Dressup_Pet());
  step(1.7);
  tapLayer(v, v->Door->position());
  step(3.0);
  lift(v, 2, 2);  // the cat's locked item of category 2
  ASSERT_TRUE(v->Reward().Polling());
  EXPECT_TRUE(v->Lock_Badge[2][2]->visible());
  reward();
  // Only the flag crossed: the scene has not moved yet.
  EXPECT_TRUE(Unlock_Item.load());
  EXPECT_EQ(STORE_DRESSUP2, 0);
  EXPECT_TRUE(v->Lock_Badge[2][2]->visible());
  EXPECT_FALSE(v->Busy());
  step(1.f / 60);
  EXPECT_FALSE(Unlock_Item.load());
  EXPECT_FALSE(v->Reward().Polling());
  EXPECT_EQ(STORE_DRESSUP2, 2);
  EXPECT_FALSE(v->Lock_Badge[2][2]->visible());
  EXPECT_TRUE(v->Busy());  // the item is flying
}

TEST_F(StyleTest, RewardListenerIsDroppedWithItsSceneButNotTheOneThatReplacedIt) {
  auto first = Dressup_View::create(Cat_Dressup_Pet());
  LumivoRewardListener* firstListener = &first->Reward();
  EXPECT_EQ(Lumivo::rewardListener(), firstListener);
  {
    auto second = Makeup_View::create(Cat_Makeup_Pet());
    EXPECT_EQ(Lumivo::rewardListener(), &second->Reward());
    first = nullptr;  // the older scene goes: the newer one keeps listening
    EXPECT_EQ(Lumivo::rewardListener(), &second->Reward());
  }
  EXPECT_EQ(Lumivo::rewardListener(), nullptr);
  // A reward now reaches nothing and leaves no flag behind.
  reward();
  EXPECT_FALSE(Unlock_Item.load());
}

TEST_F(StyleTest, RewardLeftOverFromAnEarlierSceneIsForgottenAtBuild) {
  Unlock_Item = true;
  Dressup_View* v = openWardrobe(Cat_Dressup_Pet());
  EXPECT_FALSE(Unlock_Item.load());
  lift(v, 2, 2);
  step(0.5);
  EXPECT_TRUE(v->Lock_Badge[2][2]->visible());
  EXPECT_EQ(STORE_DRESSUP2, 0);
}

TEST_F(StyleTest, RewardAfterDoneNeitherAppliesNorLeavesAFlag) {
  Makeup_View* v = build<Makeup_View>(Cat_Makeup_Pet());
  step(4.0);
  for (int n = 1; n <= 5; ++n) v->Touched[n] = true;
  v->Current_Category = 2;
  v->Selected_Item[2] = Makeup_View::kLockedItem;
  v->Done_Btn_Enable();
  ASSERT_TRUE(v->Done_Btn->visible());
  v->Reward().Request();
  Vec2 done = v->Done_Btn->position();
  down(v->toWorldSpace(done));
  up(v->toWorldSpace(done));
  step(1.f / 60);
  ASSERT_EQ(v->Done_Btn->tag(), 1);
  EXPECT_FALSE(v->Reward().Polling());
  reward();
  EXPECT_FALSE(Unlock_Item.load());  // nobody listens any more
  step(1.0);
  EXPECT_EQ(STORE_MAKEUP2, 0);
  EXPECT_FALSE(v->Unlocked[2]);
  EXPECT_FALSE(v->Done_Btn->visible());
}

TEST_F(StyleTest, TheDoorIgnoresTapsBeforeTheEntranceHasEnded) {
  Dressup_View* v = build<Dressup_View>(Cat_Dressup_Pet());
  step(0.5);
  ASSERT_EQ(v->Step_No, -1);
  Vec2 door = v->toWorldSpace(v->Door->position());
  down(door);
  up(door);
  step(0.1);
  EXPECT_EQ(v->Door->tag(), -1);
  EXPECT_FALSE(played("DoorOpen.mp3"));
  step(1.2);  // the hint is up: now the door opens, and only once
  down(door);
  up(door);
  step(0.2);
  EXPECT_EQ(v->Door->tag(), 1);
  EXPECT_EQ(v->Door->file(), "CDRSV_Open.png");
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
  for (const Dressup_Pet* pet : {&Cat_Dressup_Pet(), &Puppy_Dressup_Pet()}) {
    Dressup_View* v = openWardrobe(*pet);
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(pet->layerName) + " item " + std::to_string(c.item));
      v->Lock_Badge[1][c.item]->setVisible(false);
      mark();
      lift(v, 1, c.item);
      step(0.6);
      EXPECT_EQ(count("Cat_Expression_hitt"), pet->cat ? c.hits : 0);
      EXPECT_EQ(count("Cat_Expression_meow"), pet->cat ? c.meows : 0);
      EXPECT_EQ(count("Appriciation_"), 1);  // the praise follows every arrival
      EXPECT_EQ(v->Worn_Item[1]->file(), std::string(pet->prefix) + "Use_Item_1_" + std::to_string(c.item) + ".png");
    }
    EXPECT_EQ(STORE_DRESSUP1, pet->cat ? 8 : 0);
    STORE_DRESSUP1 = 0;
  }
}

TEST_F(StyleTest, MakeupStartsWithItemOneSelectedWhateverTheStoreHolds) {
  STORE_MAKEUP1 = 5;
  Makeup_View* v = build<Makeup_View>(Cat_Makeup_Pet());
  EXPECT_EQ(v->Worn_Item[1]->file(), "CMKPV_Use_Item_1_5.png");
  EXPECT_EQ(v->Selected_Item[1], 1);
  EXPECT_EQ(v->Selected_Item[4], 0);
  step(4.0);
  Vec2 icon = v->Icon_Panel->toWorldSpace(v->Icon[1]->position());
  down(icon);
  up(icon);
  step(0.1);
  EXPECT_EQ(v->Current_Category, 1);
  EXPECT_GT(v->Thumb[1]->numberOfRunningActions(), 0);  // item 1 pulses
  EXPECT_EQ(v->Thumb[5]->numberOfRunningActions(), 0);
  EXPECT_FALSE(v->Touched[1]);  // shown, not yet chosen
}

TEST_F(StyleTest, MakeupReactsWithAHitToEvenItemsForTheCatOnly) {
  for (const Makeup_Pet* pet : {&Cat_Makeup_Pet(), &Puppy_Makeup_Pet()}) {
    Makeup_View* v = build<Makeup_View>(*pet);
    step(4.0);
    Vec2 icon = v->Icon_Panel->toWorldSpace(v->Icon[5]->position());
    down(icon);
    up(icon);
    step(1.5);
    for (int k : {7, 8}) {
      SCOPED_TRACE(std::string(pet->layerName) + " item " + std::to_string(k));
      mark();
      v->Panel_Button_Click(v->Thumb[k], TouchPhase::Ended);
      step(0.6);
      EXPECT_EQ(count("Cat_Expression_hitt"), pet->cat && k % 2 == 0 ? 1 : 0);
      EXPECT_EQ(count("tool_particle.mp3"), 1);  // category 5 has no second, silent sparkle
      EXPECT_EQ(v->Worn_Item[5]->file(), std::string(pet->prefix) + "Use_Item_5_" + std::to_string(k) + ".png");
    }
  }
}
