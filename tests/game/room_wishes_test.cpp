// The room's wishes: the wish order drawn from the second the room is built in, the bubble's
// cursor, and every way into an activity and back (the bubble, the furniture, offline and
// online), table-driven over the wishes so that each activity that lands is covered by its row.
#include <functional>
#include <string>
#include <vector>

#include "GameFixture.h"
#include "RoomHandles.h"
#include "engine/base/Clock.h"
#include "game/app/Routing.h"
#include "game/room/LevelScreen.h"

using namespace eng;
using namespace roomtest;

namespace {

class WishTest : public GameFixture {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    pinWallClock(1000);
  }
  void TearDown() override {
    unpinWallClock();
    GameFixture::TearDown();
  }
  LevelScreen* build() {
    auto scene = LevelScreen::createScene();
    run(scene);
    return static_cast<LevelScreen*>(scene->children().front().get());
  }
  // Built, panned, and the bubble open on its first wish (3.7 s after the build).
  LevelScreen* buildAndOpen() {
    LevelScreen* room = build();
    step(3.8);
    return room;
  }
  static Vec2 centre(const Node* n) {
    Rect b = n->boundingBox();
    Vec2 local(b.midX(), b.midY());
    return n->parent() ? n->parent()->toWorldSpace(local) : local;
  }
  void tap(Vec2 p) {
    down(p);
    up(p);
  }
  std::vector<std::string> stack() const {
    std::vector<std::string> out;
    for (Scene* s : Director::instance().sceneStack()) out.push_back(s->sceneName());
    return out;
  }
  // The orange sofa's drop zone: the hidden "BT_Done.png" standing where the sofa stands.
  static Node* sofaDrop(LevelScreen* room) {
    const Node* sofa = button(room, "LS_Orange_Sofa.png");
    for (Node* zone : driver::nodesShowing(room, "BT_Done.png", false))
      if (zone->parent() == sofa->parent() && zone->position() == sofa->position()) return zone;
    ADD_FAILURE() << "no drop zone at the orange sofa";
    return nullptr;
  }
  int meows() const {
    int n = 0;
    for (const std::string& s : sounds()) n += s.rfind("Cat_Expression_meow", 0) == 0;
    return n;
  }
};

// The order of 1..9 that the room draws in second 1000: every draw reseeds with that second,
// so each takes the same value, lrand48() after srand48(1000).
const std::vector<int> kOrder1000 = {6, 3, 7, 8, 5, 9, 4, 1, 2};

TEST_F(WishTest, TheWishOrderDependsOnlyOnTheSecondTheRoomIsBuiltIn) {
  std::string logged;
  eng::setLogSink([&](const std::string& line) { logged += line; });
  LevelScreen* first = build();
  eng::setLogSink(nullptr);
  EXPECT_EQ(first->wishes().drawn(), kOrder1000);
  EXPECT_EQ(logged, "6 3 7 8 5 9 4 1 2 ") << "each number and a blank, a log line each";
  // A second room in the same second draws the same order; another second another one.
  LevelScreen* same = build();
  EXPECT_EQ(same->wishes().drawn(), kOrder1000);
  pinWallClock(1002);
  LevelScreen* later = build();
  EXPECT_EQ(later->wishes().drawn(), (std::vector<int>{7, 8, 4, 9, 1, 6, 5, 2, 3}));
}

TEST_F(WishTest, TheBubbleShowsPositionsOneToEightAndNeverTheFirstNumberDrawn) {
  LevelScreen* room = build();
  step(3.6);
  EXPECT_EQ(room->wishes().node()->name(), "CLOSE") << "not before 3.2 s after the pan starts";
  step(0.2);
  EXPECT_EQ(room->wishes().node()->name(), "OPEN");
  EXPECT_EQ(room->wishes().node()->normalFile(), "LS_Think_Item_3.png") << "the second number drawn";
  EXPECT_FLOAT_EQ(room->wishes().node()->scaleX(), 1.5f) << "the first opening is at full size at once";
  std::vector<int> shown = {room->wishes().currentWish()};
  for (int i = 0; i < 8; ++i) {
    room->Thinking_Popup_Open_Close();  // close
    step(0.6);
    room->Thinking_Popup_Open_Close();  // open on the next
    step(0.6);
    shown.push_back(room->wishes().currentWish());
  }
  EXPECT_EQ(shown, (std::vector<int>{3, 7, 8, 5, 9, 4, 1, 2, 3})) << "after eight wishes the first shown comes back";
}

// One way into an activity: the wish through the bubble or the furniture's direct tap.
struct Way {
  int wish;
  const char* what;
  const char* furniture;  // the picture tapped for the direct way
};

const std::vector<Way>& ways() {
  static const std::vector<Way> w = {
      {1, "bath", "BTV_BathTub_Front_1.png"},
      {2, "cake", "LS_OvenDoorClose.png"},
      {3, "water", "LS_Water_Jug_Up.png"},  // its lower part: the tap covers the middle
      {4, "makeup", "LS_Makeup_Table.png"},
      {5, "dress-up", "LS_Dressup_Cupboard.png"},
      {6, "nail art", "LS_NailArt_Table.png"},
      {7, "dentist", "LS_Dentist_Door.png"},
  };
  return w;
}

// What the activity chooses, set while it is on top, and how the room must show it after.
void chooseInActivity(int wish) {
  if (wish == 1) STORE_FLOOR = 5;
  if (wish == 2) STORE_CACK1 = 2;
  if (wish == 4) STORE_MAKEUP1 = 3;
  if (wish == 5) STORE_DRESSUP1 = 2;
}

// The pictures the room shows for the choice, joined (empty when the wish chooses nothing).
std::string shownFile(LevelScreen* room, int wish) {
  std::vector<std::string> files;
  switch (wish) {
    case 1: files = filesShown(room, "LS_Bathroom_Floor_"); break;
    case 2: files = filesShown(room, "CUDV_Use_1_"); break;  // the first topping
    case 4: files = filesShown(catOf(room), "CMKPV_Use_Item_1_"); break;
    case 5: files = filesShown(catOf(room), "CDRSV_Use_Item_1_"); break;
    default: break;
  }
  std::string out;
  for (const std::string& f : files) out += (out.empty() ? "" : " ") + f;
  return out;
}
const char* const kChosenFile[] = {"", "LS_Bathroom_Floor_5.png", "CUDV_Use_1_2.png", "", "CMKPV_Use_Item_1_3.png",
                                   "CDRSV_Use_Item_1_2.png", "", ""};

TEST_F(WishTest, EveryActivityIsReachedByItsWishAndItsFurnitureOfflineAndOnlineAndReturnsToTheRoom) {
  for (const Way& way : ways()) {
    for (bool bubble : {true, false}) {
      for (bool online : {false, true}) {
        SCOPED_TRACE(std::string(way.what) + (bubble ? " by the bubble" : " by the furniture") +
                     (online ? ", online" : ", offline"));
        resetDirector();
        game::resetGlobals();
        First_Time_Enter = true;  // the run's first loading screen is long gone
        host::DesktopHost::instance().setOnline(online);
        LevelScreen* room = buildAndOpen();
        const room::WishBubble::Wish* w = room->wishes().wishFor(way.wish);
        ASSERT_NE(w, nullptr);
        const game::Route* route = game::routeFor(w->level);
        const bool exists = route && route->routableFromRoom();
        // Every activity the room leads to is in the game now; a row that stops building is a fault.
        EXPECT_TRUE(exists) << "no scene for code " << w->level;
        // Scroll the furniture into view for the direct tap, as a child would.
        scrollOf(room)->scrollToContainerPosition(Vec2(-(w->spot.x - 568), 0), 0, false);
        step(0.1);
        mark();
        if (bubble) {
          room->wishes().setCurrentWish(way.wish);
          tap(centre(room->wishes().node()));
        } else {
          Node* f = button(room, way.furniture);
          Vec2 at = centre(f);
          if (way.wish == 3) at = f->parent()->toWorldSpace(Vec2(f->boundingBox().midX(), f->boundingBox().minY() + 8));
          tap(at);
        }
        EXPECT_EQ(catOf(room)->tag(), 1) << "the cat is busy from the tap on";
        step(w->curtain ? 6.5 : 4.0);
        if (exists) {
          if (online) {
            EXPECT_TRUE(played("Sparkle.mp3"));
            step(3.5);  // the loading screen's ads, then it replaces itself with the activity
          }
          ASSERT_EQ(stack().size(), 2u);
          EXPECT_EQ(stack().back(), route->layerName);
          EXPECT_EQ(Selected_Level, w->level);
          chooseInActivity(way.wish);
          mark();
          Director::instance().popScene();  // the activity's completion
          step(way.wish == 2 ? 7.0 : 4.0);
          EXPECT_EQ(shownFile(room, way.wish), kChosenFile[way.wish]) << "the room shows what was chosen";
        } else {
          EXPECT_EQ(stack(), (std::vector<std::string>{"LevelScreen"})) << "a code whose scene is not built leads nowhere";
          step(way.wish == 2 ? 7.0 : 4.0);
        }
        EXPECT_GE(meows(), 1) << "the cat meows when it is back";
        EXPECT_EQ(catOf(room)->tag(), -1);
        EXPECT_EQ(w->furniture->tag(), -1);
        EXPECT_EQ(room->wishes().node()->name(), "OPEN") << "the bubble shows the next wish";
        EXPECT_TRUE(Director::instance().events().enabled());
        EXPECT_TRUE(scrollOf(room)->enabled());
      }
    }
  }
  host::DesktopHost::instance().setOnline(false);
}

// Carried, the cat never rises above y 380 and its scale stays between about 0.4 and 0.5;
// carried onto an edge sensor, the room scrolls and the cat lands on the floor line at 0.5,
// back in the content, whatever lies under it.
TEST_F(WishTest, ACarriedCatStaysLowAndAfterAnEdgeScrollLandsOnTheFloorLine) {
  LevelScreen* room = buildAndOpen();
  Node* cat = catOf(room);
  Vec2 at = centre(cat);
  down(at);
  EXPECT_EQ(cat->parent(), static_cast<Node*>(room)) << "carried on the layer";
  float lowest = 1, highest = 0;
  // Up in small steps to beyond the cap and down again: the scale changes by 0.005 a move.
  for (int i = 0; i < 200; ++i) {
    at = Vec2(500, i < 120 ? 50.f + 3 * i : 410.f - 4 * (i - 120));
    move(at);
    step(1.0 / 60);
    EXPECT_LE(cat->position().y, 380.f);
    lowest = std::min(lowest, cat->scaleX());
    highest = std::max(highest, cat->scaleX());
  }
  EXPECT_GE(lowest, 0.395f);
  EXPECT_LE(highest, 0.5f + 1e-4f);
  EXPECT_LT(lowest, 0.41f) << "carried high it shrinks";
  EXPECT_GT(cat->scaleX(), 0.45f) << "carried low it grows again";

  const float before = contentOf(room)->position().x;
  move(Vec2(1128, 250));
  step(1.0);
  EXPECT_LT(contentOf(room)->position().x, before - 100) << "the right edge scrolls the room";
  up(Vec2(1128, 250));
  step(0.7);
  EXPECT_EQ(cat->parent(), static_cast<Node*>(contentOf(room)));
  EXPECT_FLOAT_EQ(cat->position().y, 102);
  EXPECT_FLOAT_EQ(cat->scaleX(), 0.5f);
  EXPECT_EQ(cat->tag(), -1);
}

// A second finger tapping furniture during a carry starts that flow, which takes the cat from
// the finger at once: it is back in the content on the floor line, the first finger's moves no
// longer carry it, and its lift over another drop zone starts nothing.
TEST_F(WishTest, ASecondFingerOnFurnitureTakesTheCatFromTheCarryWithoutADrop) {
  LevelScreen* room = buildAndOpen();
  scrollOf(room)->scrollToContainerPosition(Vec2(-600, 0), 0, false);
  step(0.1);
  Node* cat = catOf(room);
  down(centre(cat));
  move(centre(cat) + Vec2(-30, 60));
  step(0.1);
  ASSERT_TRUE(room->carry().carried());
  ASSERT_NE(cat->parent(), static_cast<Node*>(contentOf(room)));
  mark();
  // A second finger on the dress-up cupboard while the first still carries the cat.
  down(Vec2(650, 550), 1);
  up(Vec2(650, 550), 1);
  EXPECT_EQ(button(room, "LS_Dressup_Cupboard.png")->tag(), 1) << "the second finger started the dress-up";
  EXPECT_EQ(cat->tag(), 1);
  EXPECT_FALSE(room->carry().carried());
  EXPECT_EQ(cat->parent(), static_cast<Node*>(contentOf(room))) << "the flow has the cat";
  EXPECT_FLOAT_EQ(cat->position().y, 102);
  const Vec2 at = cat->position();
  const Vec2 zone = centre(sofaDrop(room));
  move(zone);
  EXPECT_EQ(cat->position(), at) << "the finger no longer carries it";
  mark();
  up(zone);
  EXPECT_FALSE(played("Sparkle.mp3")) << "no drop";
  EXPECT_EQ(button(room, "LS_Orange_Sofa.png")->tag(), -1) << "the sofa took no drop";
  step(0.6);
  EXPECT_FLOAT_EQ(cat->position().x, room->wishes().wishFor(5)->spot.x) << "the dress-up placed the cat";
}

// Two starts in one frame, a drop of the carried cat on the orange sofa and a tap on the
// wardrobe: the first makes the cat busy, the second does nothing, whichever comes first.
TEST_F(WishTest, OfTwoFlowsStartedInOneFrameOnlyTheFirstRuns) {
  for (bool dropFirst : {true, false}) {
    SCOPED_TRACE(dropFirst ? "the drop first" : "the wardrobe first");
    resetDirector();
    game::resetGlobals();
    LevelScreen* room = buildAndOpen();
    // The sofa well clear of the left edge (a carry there scrolls the room), the cupboard in view.
    scrollOf(room)->scrollToContainerPosition(Vec2(-100, 0), 0, false);
    step(0.1);
    Node* cat = catOf(room);
    // The cupboard's upper part, clear of its drop zone.
    const Vec2 wardrobe = centre(button(room, "LS_Dressup_Cupboard.png")) + Vec2(0, 117);
    ASSERT_LT(wardrobe.x, 1100);
    const Vec2 sofa = centre(sofaDrop(room)) - Vec2(0, 100);
    down(centre(cat));
    move(sofa);
    down(wardrobe, 1);
    if (dropFirst) {
      up(sofa);
      up(wardrobe, 1);
    } else {
      up(wardrobe, 1);
      up(sofa);
    }
    step(1.0 / 60);
    EXPECT_EQ(cat->tag(), 1);
    EXPECT_EQ(button(room, "LS_Orange_Sofa.png")->tag(), dropFirst ? 1 : -1);
    EXPECT_EQ(button(room, "LS_Dressup_Cupboard.png")->tag(), dropFirst ? -1 : 1);
    EXPECT_EQ(cat->parent(), static_cast<Node*>(contentOf(room)));
  }
}

// The bathtub leaves the bubble open until the cat stands at the tub, 0.5 s after the tap;
// every other direct tap closes it at once.
TEST_F(WishTest, TheBathtubClosesTheBubbleOnlyWhenTheCatIsPlaced) {
  for (bool bath : {true, false}) {
    SCOPED_TRACE(bath ? "bathtub" : "dress-up cupboard");
    resetDirector();
    game::resetGlobals();
    LevelScreen* room = buildAndOpen();
    Node* f = button(room, bath ? "BTV_BathTub_Front_1.png" : "LS_Dressup_Cupboard.png");
    const room::WishBubble::Wish* w = room->wishes().wishFor(bath ? 1 : 5);
    scrollOf(room)->scrollToContainerPosition(Vec2(-(w->spot.x - 568), 0), 0, false);
    step(0.1);
    ASSERT_EQ(room->wishes().node()->name(), "OPEN");
    tap(centre(f));
    step(0.4);
    EXPECT_EQ(room->wishes().node()->name(), bath ? "OPEN" : "CLOSE");
    step(0.2);
    EXPECT_EQ(room->wishes().node()->name(), "CLOSE");
    EXPECT_FLOAT_EQ(catOf(room)->position().x, w->spot.x) << "the cat is placed at the furniture";
  }
}

// The bubble rides on the cat; while one finger carries the cat, another finger's tap on the
// bubble starts no wish.
TEST_F(WishTest, TheBubbleOnACarriedCatStartsNoWish) {
  LevelScreen* room = buildAndOpen();
  down(centre(catOf(room)));
  move(centre(catOf(room)) + Vec2(-40, 30));
  step(0.1);
  ASSERT_TRUE(room->carry().carried());
  mark();
  const Vec2 bubble = centre(room->wishes().node());
  down(bubble, 1);
  up(bubble, 1);
  step(0.6);
  EXPECT_EQ(room->wishes().node()->name(), "OPEN");
  EXPECT_EQ(catOf(room)->tag(), -1);
  EXPECT_FALSE(played("Sparkle.mp3"));
  up(centre(catOf(room)));
  step(0.7);
  EXPECT_EQ(catOf(room)->parent(), static_cast<Node*>(contentOf(room)));
}

// A back key delivered in the very frame the room pushes its activity (the monkey found it) is
// not the covered room's: no title replaces the arriving activity over the room left below.
TEST_F(WishTest, TheBackKeyInThePushsOwnFrameLeavesTheActivityArriving) {
  LevelScreen* room = buildAndOpen();
  room->wishes().setCurrentWish(5);  // the cat's dress-up, a straight wish
  tap(centre(room->wishes().node()));
  for (int i = 0; i < 120 && stack().size() < 2; ++i) step(1.0 / 60);
  ASSERT_EQ(stack().size(), 2u) << "the push happened";
  room->onKeyReleased(6);
  step(2.0);
  EXPECT_EQ(stack(), (std::vector<std::string>{"LevelScreen", "CatDressup_View"}));
}

// A code with no scene leads nowhere, online too (the loading screen would stand on it for good).
TEST_F(WishTest, ACodeWithNoSceneLeadsNowhereOnlineOrOffline) {
  for (bool online : {false, true}) {
    SCOPED_TRACE(online ? "online" : "offline");
    Director::instance().reset();
    game::resetGlobals();
    host::DesktopHost::instance().setOnline(online);
    LevelScreen* room = buildAndOpen();
    Selected_Level = game::unusedRoutingCode();
    room->Replace_Scene();
    step(3.0);
    EXPECT_EQ(stack(), (std::vector<std::string>{"LevelScreen"}));
  }
  host::DesktopHost::instance().setOnline(false);
}

}  // namespace
