// The room: what it shows from the shared state, and the toys that react in place.
#include <functional>

#include "GameFixture.h"
#include "RoomHandles.h"
#include "game/kit/Hand_Indication.h"
#include "game/room/LevelScreen.h"

using namespace eng;
using namespace roomtest;
using Carried = room::RoomToys::Carried;

namespace {

// Builds the real room and works it through touches in screen coordinates. The helpers find nodes
// by picture file, so most checks read what the room shows and not its private fields.
class RoomTest : public GameFixture {
 protected:
  // The room is the first child of its scene, and the cast relies on that. The pointer is borrowed
  // from the running scene, so it must not be used after the scene is replaced.
  LevelScreen* build() {
    auto scene = LevelScreen::createScene();
    run(scene);
    return static_cast<LevelScreen*>(scene->children().front().get());
  }
  // Builds the room and waits for the opening pan to end (at its left end, input on).
  LevelScreen* buildAndPan() {
    LevelScreen* room = build();
    step(3.6);
    return room;
  }
  // A bounding box is given in the parent's space, so it is the parent that converts the centre to
  // the world space used for touches. A node without a parent is taken to be in world space
  // already.
  static Vec2 centre(const Node* n) {
    Rect b = n->boundingBox();
    Vec2 local(b.origin.x + b.size.width / 2, b.origin.y + b.size.height / 2);
    return n->parent() ? n->parent()->toWorldSpace(local) : local;
  }
  // Finger down and up at one point with no time between them, so it cannot turn into a drag.
  void tap(Vec2 p, int id = 0) {
    down(p, id);
    up(p, id);
  }
  // Counts exact file names among the sounds since the last `mark()`.
  int count(const std::string& file) const {
    int n = 0;
    for (auto& s : sounds()) n += s == file;
    return n;
  }
  static std::string trashFile(int n) { return "LS_Trash_Object_" + std::to_string(n) + ".png"; }
  static std::string stainFile(int n) { return "LS_Sofa_Dirt_" + std::to_string(n) + ".png"; }
  // Every node under `root` (depth first).
  static void each(Node* root, const std::function<void(Node*)>& fn) {
    fn(root);
    // The children are walked in place, so `fn` must not add or remove nodes.
    for (auto& c : root->children()) each(c.get(), fn);
  }
};

// Compares the room with the globals' starting values. Nothing is set beforehand and no time is
// stepped, so this is the state before the opening pan.
TEST_F(RoomTest, FirstRoomOfARunShowsTheStartingState) {
  LevelScreen* room = build();
  for (int i = 1; i <= 3; ++i) EXPECT_EQ(button(room, stainFile(i))->opacity(), 255);
  for (int i = 1; i <= 4; ++i) EXPECT_TRUE(button(room, trashFile(i))->visible());
  // The tear on the purple sofa (its two pictures in the content come before the board's).
  EXPECT_TRUE(button(room, "LS_Sofa_Cut_1.png")->visible());
  EXPECT_TRUE(button(room, "LS_Sofa_Cut_3.png")->visible());
  EXPECT_EQ(filesShown(room, "LS_Bathroom_Floor_"), std::vector<std::string>{"LS_Bathroom_Floor_1.png"});
  EXPECT_EQ(filesShown(room, "LS_Bathroom_FrontWall_"), std::vector<std::string>{"LS_Bathroom_FrontWall_1.png"});
  EXPECT_EQ(filesShown(room, "BTV_BathTub_Front_"), std::vector<std::string>{"BTV_BathTub_Front_1.png"});
  Node* cat = catOf(room);
  EXPECT_EQ(filesShown(cat, "CDRSV_Use_Item_"), std::vector<std::string>{}) << "no dress-up item worn";
  EXPECT_EQ(filesShown(cat, "CMKPV_Use_Item_1_"), std::vector<std::string>{"CMKPV_Use_Item_1_1.png"});
  EXPECT_EQ(filesShown(cat, "CMKPV_Use_Item_4_"), std::vector<std::string>{}) << "makeup 4 starts empty";
  EXPECT_FALSE(shown(room, "CUDV_CupCake.png")->visible());
  // The drop zones have to be found although they are hidden; the loop then checks that none of
  // them shows.
  const std::vector<Node*> zones = driver::nodesShowing(room, "BT_Done.png", false);
  EXPECT_EQ(zones.size(), 7u) << "the seven drop zones";
  for (Node* zone : zones) EXPECT_FALSE(zone->visible());
  EXPECT_EQ(Selected_Level, 0);
  // `LS_Hand` is a global pointer, and the room must have set it to its own first child.
  EXPECT_EQ(static_cast<Node*>(LS_Hand), room->children()[0].get());
  // Built disabled, showing the bathroom end.
  EXPECT_FALSE(scrollOf(room)->enabled());
  // The content is 4000 wide and the view 1136, so x = -2864 puts the right end, the bathroom, on
  // the screen. At x = 0 the left end shows.
  EXPECT_NEAR(contentOf(room)->position().x, -(4000 - 1136), 0.5);
  bool screen = false;
  for (auto& e : events) screen |= e.type == "host" && e.has("Screen_View_Name") && e.has("LevelScreen");
  EXPECT_TRUE(screen);
}

TEST_F(RoomTest, DecorFollowsTheSharedState) {
  // The room reads these globals while it is being built, so they are set before `build()`.
  STORE_FLOOR = 5;
  STORE_WALL = 3;
  STORE_BATHTUB = 2;
  STORE_TOILET = 4;
  STORE_DRESSUP1 = 2;
  STORE_DRESSUP3 = 2;  // never worn in the room
  STORE_MAKEUP4 = 3;
  LevelScreen* room = build();
  using Files = std::vector<std::string>;
  EXPECT_EQ(filesShown(room, "LS_Bathroom_Floor_"), Files{"LS_Bathroom_Floor_5.png"});
  EXPECT_EQ(filesShown(room, "LS_Bathroom_FrontWall_"), Files{"LS_Bathroom_FrontWall_3.png"});
  EXPECT_EQ(filesShown(room, "LS_Bathroom_SideWall_"), Files{"LS_Bathroom_SideWall_3.png"});
  EXPECT_EQ(filesShown(room, "BTV_BathTub_Back_"), Files{"BTV_BathTub_Back_2.png"});
  EXPECT_EQ(filesShown(room, "BTV_Toilet_Open_"), Files{"BTV_Toilet_Open_4.png"});
  EXPECT_EQ(filesShown(catOf(room), "CDRSV_Use_Item_1_"), Files{"CDRSV_Use_Item_1_2.png"});
  EXPECT_EQ(filesShown(catOf(room), "CMKPV_Use_Item_4_"), Files{"CMKPV_Use_Item_4_3.png"});
  int category3 = 0;
  // `rfind(prefix, 0) == 0` tests for a leading prefix. Hidden nodes are visited as well, so no
  // item of this category may exist at all, visible or not.
  each(catOf(room), [&](Node* n) { category3 += n->imageFile().rfind("CDRSV_Use_Item_3_", 0) == 0; });
  EXPECT_EQ(category3, 0);
}

// Taps land on real toys at three moments of the pan and must do nothing; the same tap has to work
// once the pan has ended.
TEST_F(RoomTest, NothingReactsDuringTheOpeningPan) {
  LevelScreen* room = build();
  Button* pot2 = button(room, "LS_Dressup_Pot.png", 1);
  Button* speaker = button(room, "LS_Speaker.png");
  mark();
  for (double t : {0.3, 1.5, 3.3}) {
    // The list holds times on the director's clock, so only the difference is stepped. The last
    // one, 3.3 s, is still before the 3.6 s at which input is on.
    step(t - Director::instance().time());
    tap(centre(pot2));
    tap(centre(speaker));
  }
  EXPECT_EQ(count("Sparkle.mp3"), 0);
  EXPECT_EQ(speaker->tag(), -1);
  step(3.6 - Director::instance().time());
  EXPECT_NEAR(contentOf(room)->position().x, 0, 0.5);
  EXPECT_TRUE(scrollOf(room)->enabled());
  // The centre is worked out anew because the pan has moved the pot since the earlier taps.
  tap(centre(pot2));
  EXPECT_EQ(count("Sparkle.mp3"), 1);
}

// A toy ignores taps for a while after one it accepted: 1.5 s for a pot, 0.2 s for a drawer or the
// speaker. Each is tapped three times, the second time too early.
TEST_F(RoomTest, TapGuardsOfPotsDrawersAndSpeaker) {
  LevelScreen* room = buildAndPan();
  Button* pot1 = button(room, "LS_Dressup_Pot.png", 0);
  // Table 1's drawers start open, table 2's closed.
  Button* drawers[4] = {button(room, "LS_Books_Table_Drawer_Open2.png"), button(room, "LS_Books_Table_Drawer_Open1.png"),
                        button(room, "LS_Books_Table_Drawer_Close2.png"), button(room, "LS_Books_Table_Drawer_Close1.png")};
  Button* speaker = button(room, "LS_Speaker.png");
  ParticleSystem* notes = effect(room, "LS_Music_Notes_Particle.plist");
  mark();
  tap(centre(pot1));
  step(1.0);
  tap(centre(pot1));  // within 1.5 s
  EXPECT_EQ(count("Sparkle.mp3"), 1);
  // This makes 1.6 s since the first tap but only 0.6 s since the ignored one. The third tap
  // counts, so an ignored tap does not start the wait again.
  step(0.6);
  tap(centre(pot1));
  EXPECT_EQ(count("Sparkle.mp3"), 2);

  struct Case {
    int drawer;
    const char* first;
    const char* second;
  };
  for (Case c : {Case{0, "LS_Books_Table_Drawer_Close2.png", "LS_Books_Table_Drawer_Open2.png"},
                 Case{1, "LS_Books_Table_Drawer_Close1.png", "LS_Books_Table_Drawer_Open1.png"},
                 Case{2, "LS_Books_Table_Drawer_Open2.png", "LS_Books_Table_Drawer_Close2.png"},
                 Case{3, "LS_Books_Table_Drawer_Open1.png", "LS_Books_Table_Drawer_Close1.png"}}) {
    SCOPED_TRACE(c.drawer);
    Button* d = drawers[c.drawer];
    tap(centre(d));
    step(0.1);
    tap(centre(d));  // within 0.2 s: ignored
    // The tag tells whether the drawer has been switched from its starting picture, not whether it
    // is open: it goes to 1 and back to -1 for the drawers that start open as well as for the
    // closed ones.
    EXPECT_EQ(d->tag(), 1);
    EXPECT_EQ(d->normalFile(), c.first);
    // Now 0.25 s after the accepted tap, just beyond the 0.2 s guard.
    step(0.15);
    tap(centre(d));
    EXPECT_EQ(d->tag(), -1);
    EXPECT_EQ(d->normalFile(), c.second);
    step(0.25);
  }

  mark();
  tap(centre(speaker));
  step(0.1);
  tap(centre(speaker));
  // A second accepted tap would have switched the speaker off, so the tag still being 1 shows that
  // it was ignored.
  EXPECT_EQ(speaker->tag(), 1);
  EXPECT_EQ(count("Music_Node.mp3"), 1);
  EXPECT_TRUE(notes->isActive());
  step(0.15);
  tap(centre(speaker));
  EXPECT_EQ(speaker->tag(), -1);
  EXPECT_FALSE(notes->isActive());
  EXPECT_FLOAT_EQ(speaker->scaleX(), 1.0f);
  EXPECT_EQ(count("Sparkle.mp3"), 0);  // the speaker plays no tap sound
}

// Seventeen steps take the stain from 255 to 0, which comes to 15 a step on average. The result
// lives in the global `SOFA_DIRT1`, so a room built later starts with the stain gone.
TEST_F(RoomTest, SeventeenWipesCleanAStainForTheRestOfTheRun) {
  LevelScreen* room = buildAndPan();
  Button* stain1 = button(room, stainFile(1));
  Button* tissue = button(room, "LS_Tissue_Thumb.png");
  Vec2 stain = centre(stain1);
  down(centre(tissue));
  EXPECT_TRUE(room->toys().carried(Carried::Tissue));
  // A carried toy leaves the scrolling content for the room itself and changes its picture. Both
  // must be undone when the finger lifts.
  EXPECT_EQ(tissue->parent(), room);
  EXPECT_EQ(tissue->normalFile(), "LS_Use_Tissue.png");
  mark();
  for (int i = 0; i < 17; ++i) {
    // The x offset alternates between 0 and 1 so that each pass is a real movement of the finger.
    move(stain + Vec2(float(i % 2), 0));
    move(stain + Vec2(float(i % 2), 1));  // inside the same 0.1 s: no second step
    // Longer than the 0.1 s between counted wipes, so the next pass counts again.
    step(0.12);
  }
  EXPECT_EQ(stain1->opacity(), 0);
  EXPECT_EQ(SOFA_DIRT1, 0);
  EXPECT_EQ(SOFA_DIRT2, 255);
  EXPECT_TRUE(played("Appriciation_Well_Done.mp3"));
  // The done sparkle in the content (the repair board's own comes after it).
  EXPECT_TRUE(effect(room, "Tool_Complete_2.plist", 0)->isActive());
  move(stain);  // a clean stain takes no more
  EXPECT_EQ(SOFA_DIRT1, 0);
  up(stain);
  EXPECT_FALSE(room->toys().carried(Carried::Tissue));
  EXPECT_EQ(tissue->parent(), contentOf(room));
  EXPECT_EQ(tissue->normalFile(), "LS_Tissue_Thumb.png");

  // Replacing the scene stands for leaving the room and coming back. `room` and its buttons are
  // not used after this; the new room is fetched from the director.
  Director::instance().replaceScene(LevelScreen::createScene().get());
  step(0.1);
  auto* again = static_cast<LevelScreen*>(Director::instance().runningScene()->children().front().get());
  EXPECT_EQ(button(again, stainFile(1))->opacity(), 0);
  EXPECT_EQ(button(again, stainFile(2))->opacity(), 255);
}

// Follows one piece of trash through pick-up, a drop that comes too early, a drop that counts, and
// a second room, where it has to stay gone while the others remain.
TEST_F(RoomTest, TrashGoesIntoTheRisenBinAndStaysGone) {
  LevelScreen* room = buildAndPan();
  Button* trash = button(room, trashFile(3));
  Button* trash1 = button(room, trashFile(1));
  Button* bin = button(room, "LS_Dustbin_back.png");
  down(centre(trash));
  EXPECT_TRUE(room->toys().carried(Carried::Trash));
  EXPECT_EQ(bin->name(), "OPEN");
  // Onto the bin while it is still rising: does not count.
  step(0.1);
  move(Vec2(143, 0));
  // The flag stays true as long as the piece still lies in the room, so true here means that the
  // early drop was refused.
  EXPECT_TRUE(LS_TRASH_SHOW3);
  // A second trash object cannot be picked up meanwhile.
  down(centre(trash1), 1);
  EXPECT_EQ(trash1->parent(), contentOf(room));
  up(centre(trash1), 1);
  // With the 0.1 s above this makes 0.6 s since the pick-up, enough for the bin to have risen to y
  // = 73.
  step(0.5);
  EXPECT_NEAR(bin->position().y, 73, 0.5);
  mark();
  move(Vec2(143, 0));
  // The flag is cleared as soon as the piece reaches the bin, before its fall has ended. The
  // picture goes, and the drag ends, only after the step below.
  EXPECT_FALSE(LS_TRASH_SHOW3);
  // The bin's own copy of the object.
  EXPECT_EQ(shown(bin, trashFile(3))->tag(), 1);
  step(1.2);
  EXPECT_FALSE(trash->visible());
  EXPECT_TRUE(played("Trash_Object.mp3"));
  EXPECT_TRUE(played("Appriciation_Well_Done.mp3"));
  EXPECT_FALSE(room->toys().carried(Carried::Trash));
  up(Vec2(143, 0));  // the fall already ended the drag
  step(0.6);
  EXPECT_EQ(bin->name(), "CLOSE");
  EXPECT_FALSE(bin->visible());

  Director::instance().replaceScene(LevelScreen::createScene().get());
  // Past the 3.6 s opening pan, because the new room has to accept a touch further down.
  step(3.7);
  auto* again = static_cast<LevelScreen*>(Director::instance().runningScene()->children().front().get());
  EXPECT_TRUE(button(again, trashFile(1))->visible());
  EXPECT_TRUE(button(again, trashFile(2))->visible());
  EXPECT_FALSE(button(again, trashFile(3))->visible());
  EXPECT_TRUE(button(again, trashFile(4))->visible());
  Node* againBin = button(again, "LS_Dustbin_back.png");
  // The new bin shows none of the pieces as taken, not even the third, although that one is still
  // missing from the room.
  for (int i = 1; i <= 4; ++i) EXPECT_EQ(shown(againBin, trashFile(i))->tag(), -1);
  // The bin still takes another one.
  down(centre(button(again, trashFile(1))));
  step(0.6);
  move(Vec2(143, 0));
  EXPECT_FALSE(LS_TRASH_SHOW1);
}

// Holding the extinguisher near the right edge scrolls the room by itself. Each further move on
// the sensor turns the scrolling off or on again, and lifting the finger ends it and sends the toy
// home.
TEST_F(RoomTest, ExtinguisherOnTheRightSensorScrollsTowardTheBathroom) {
  LevelScreen* room = buildAndPan();
  ScrollView* scroll = scrollOf(room);
  Node* content = contentOf(room);
  Button* extinguisher = button(room, "LS_Fire_Extinguisher.png");
  // The spray hangs on the extinguisher, its one child.
  ASSERT_EQ(extinguisher->children().size(), 1u);
  Node* spray = extinguisher->children().front().get();
  // Leaves a tenth of the way to the bathroom end, so that there is still distance to scroll.
  scroll->jumpToPercentHorizontal(90);
  step(0.05);
  float x0 = content->position().x;
  mark();
  down(centre(extinguisher));
  EXPECT_TRUE(room->toys().carried(Carried::Extinguisher));
  EXPECT_TRUE(spray->visible());
  EXPECT_TRUE(played("Mouth Spray.mp3"));
  move(Vec2(1100, 480));
  EXPECT_TRUE(scroll->isAutoScrolling());
  step(1.0);
  // The content's x falls as the view goes toward the bathroom, so a smaller x means the right
  // direction.
  EXPECT_LT(content->position().x, x0 - 1);
  move(Vec2(1101, 480));  // a further move on the sensor stops it
  EXPECT_FALSE(scroll->isAutoScrolling());
  move(Vec2(1100, 481));  // and the next restarts it
  EXPECT_TRUE(scroll->isAutoScrolling());
  up(Vec2(1100, 481));
  EXPECT_FALSE(room->toys().carried(Carried::Extinguisher));
  EXPECT_FALSE(scroll->isAutoScrolling());
  EXPECT_EQ(extinguisher->parent(), content);
  EXPECT_NEAR(extinguisher->position().x, 3364.01, 0.01);
  EXPECT_FALSE(spray->visible());
  // The lifted drag left the view free: a finger on a toy still drags the room.
  scroll->jumpToPercentHorizontal(80);
  step(0.1);
  float before = content->position().x;
  Vec2 carpet = centre(button(room, "LS_Carpet_1.png"));
  // Ten moves of 20 to the left make 200 in all. The check asks for more than 100, since part of a
  // drag may be used up before the view follows.
  down(carpet);
  for (int i = 1; i <= 10; ++i) {
    move(carpet + Vec2(-20.f * i, 0));
    step(1.0 / 60);
  }
  up(carpet + Vec2(-200, 0));
  EXPECT_LT(content->position().x, before - 100);
}

// Each finger must drive only the toy it picked up. The finger ids, 0 for the tissue and 1 for the
// trash, keep the two drags apart.
TEST_F(RoomTest, TwoFingersDragTwoDifferentObjects) {
  LevelScreen* room = buildAndPan();
  Button* tissue = button(room, "LS_Tissue_Thumb.png");
  Button* trash = button(room, trashFile(2));
  down(centre(tissue), 0);
  down(centre(trash), 1);
  EXPECT_TRUE(room->toys().carried(Carried::Tissue));
  EXPECT_TRUE(room->toys().carried(Carried::Trash));
  move(Vec2(700, 500), 1);
  EXPECT_NEAR(trash->position().x, 700, 0.5);
  EXPECT_NE(tissue->position().x, 700);
  up(Vec2(700, 500), 1);
  up(Vec2(300, 300), 0);
  EXPECT_FALSE(room->toys().carried(Carried::Tissue));
  EXPECT_FALSE(room->toys().carried(Carried::Trash));
  // Let go away from the bin, the piece returns to its own place in the content.
  EXPECT_NEAR(trash->position().x, 754, 0.01);
}

TEST_F(RoomTest, CarriedTrashLogsTheTouchHeightOnATallScreen) {
  // The fit has to be computed before the room is built, since the room takes its scale from it.
  game::computeScreenFit(1024, 768);  // the room is flattened: layer y and touch y differ
  LevelScreen* room = buildAndPan();
  std::vector<std::string> lines;
  setLogSink([&](const std::string& text) { lines.push_back(text); });
  Button* trash = button(room, trashFile(1));
  down(centre(trash));
  move(Vec2(800, 300));
  // The sink writes into the local `lines`, so it is removed before that goes out of scope.
  // Removing it here also keeps the release below out of the comparison.
  setLogSink(nullptr);
  EXPECT_EQ(lines, std::vector<std::string>{"300.00"});
  // The object itself is placed in the layer's space, under the finger and lifted above it.
  Vec2 at = room->toWorldSpace(trash->position());
  EXPECT_NEAR(at.x, 800, 0.01);
  EXPECT_GT(at.y, 300);
  up(Vec2(800, 300));
}

TEST_F(RoomTest, WideScreenNarrowsAboutTheBottomCentre) {
  game::computeScreenFit(2160, 1080);
  LevelScreen* room = build();
  // 0.8875 is 1136 / 1280, and 1280 x 640 has the same 2:1 shape as the 2160 x 1080 screen. The
  // anchor at x = 568, half of 1136, keeps the narrowed room centred.
  EXPECT_NEAR(room->scaleX(), 0.8875, 1e-4);
  EXPECT_NEAR(room->anchor().x, 0.5, 1e-6);
  EXPECT_NEAR(room->anchor().y, 0, 1e-6);
  EXPECT_NEAR(room->position().x, 568, 1e-4);
  EXPECT_NEAR(room->position().y, 0, 1e-4);
  // The back button's menu.
  EXPECT_NEAR(shown(room, "BT_Previous.png")->parent()->position().x, 50 - 71.99, 0.05);
  // The bottom-centre point stays where it is.
  Vec2 bc = room->toWorldSpace(Vec2(568, 0));
  EXPECT_NEAR(bc.x, 568, 1e-3);
  EXPECT_NEAR(bc.y, 0, 1e-3);
}

// Samples the three running effects at rest, during the pan, at rest again and during a drag. They
// must be off exactly while the content moves.
TEST_F(RoomTest, FurnitureEffectsStopWhileScrollingAndRunAgainAfterThePan) {
  LevelScreen* room = build();
  ParticleSystem* effects[3] = {effect(room, "LS_Ovan_Smoke_Particls.plist"), effect(room, "LS_ToiletDust_particls.plist"),
                                effect(room, "LS_Mirror_particls.plist")};
  // Built running; the other effects wait for their moment.
  step(0.4);  // before the pan: the room rests at its bathroom end
  for (ParticleSystem* p : effects) EXPECT_TRUE(p->isActive());
  for (ParticleSystem* p :
       {effect(room, "LS_Sleeping_Particls.plist"), effect(room, "LS_Leaf_Particls.plist", 0),
        effect(room, "LS_Leaf_Particls.plist", 1), effect(room, "LS_Music_Notes_Particle.plist"),
        effect(room, "LS_Selection_particls.plist"), effect(room, "Tool_Complete_2.plist", 0)})
    EXPECT_FALSE(p->isActive());
  // This reaches 1.5 s, in the middle of the pan; the next step brings it to 3.6 s, when the pan
  // is over.
  step(1.1);  // mid-pan: the content moves every frame
  for (ParticleSystem* p : effects) EXPECT_FALSE(p->isActive());
  step(2.1);  // the pan has ended and the room rests at its left end
  EXPECT_NEAR(contentOf(room)->position().x, 0, 0.5);
  for (ParticleSystem* p : effects) EXPECT_TRUE(p->isActive());
  // A drag by the player stops them again.
  Vec2 wall(700, 560);
  down(wall);
  for (int i = 1; i <= 5; ++i) {
    move(wall + Vec2(-30.f * i, 0));
    step(1.0 / 60);
  }
  for (ParticleSystem* p : effects) EXPECT_FALSE(p->isActive());
  up(wall + Vec2(-150, 0));
}

// Counts live nodes to show that nothing keeps a replaced room alive, such as a reference cycle or
// a leftover action. The opening pan is allowed to finish first.
TEST_F(RoomTest, ReplacedRoomIsReleased) {
  build();
  step(4);
  Director::instance().replaceScene(Scene::create().get());
  step(0.1);
  // The one node above the baseline is the empty scene that took the room's place.
  EXPECT_LE(Node::liveCount(), baseline + 1);
}

}  // namespace
