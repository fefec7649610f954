// The room: what it shows from the shared state, and the toys that react in place.
#include <functional>

#include "GameFixture.h"
#include "game/kit/Hand_Indication.h"
#include "game/room/LevelScreen.h"

using namespace eng;

namespace {

class RoomTest : public GameFixture {
 protected:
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
  static Vec2 centre(Node* n) {
    Rect b = n->boundingBox();
    Vec2 local(b.origin.x + b.size.width / 2, b.origin.y + b.size.height / 2);
    return n->parent() ? n->parent()->toWorldSpace(local) : local;
  }
  void tap(Vec2 p, int id = 0) {
    down(p, id);
    up(p, id);
  }
  int count(const std::string& file) const {
    int n = 0;
    for (auto& s : sounds()) n += s == file;
    return n;
  }
  // Every node under `root` (depth first).
  static void each(Node* root, const std::function<void(Node*)>& fn) {
    fn(root);
    for (auto& c : root->children()) each(c.get(), fn);
  }
};

TEST_F(RoomTest, FirstRoomOfARunShowsTheStartingState) {
  LevelScreen* room = build();
  for (Button* s : room->Stain) EXPECT_EQ(s->opacity(), 255);
  for (Button* t : room->Trash) EXPECT_TRUE(t->visible());
  EXPECT_TRUE(room->sofaTearUpper->visible());
  EXPECT_TRUE(room->sofaTearLower->visible());
  EXPECT_EQ(room->bathroomFloor->file(), "LS_Bathroom_Floor_1.png");
  EXPECT_EQ(room->bathroomFrontWall->file(), "LS_Bathroom_FrontWall_1.png");
  EXPECT_EQ(room->bathTubFront->normalFile(), "BTV_BathTub_Front_1.png");
  for (Sprite* d : room->dressupSlot) {
    if (d) {
      EXPECT_EQ(d->file(), "");
    }
  }
  EXPECT_EQ(room->makeupSlot[0]->file(), "CMKPV_Use_Item_1_1.png");
  EXPECT_EQ(room->makeupSlot[3]->file(), "");
  EXPECT_FALSE(room->CupCake->visible());
  for (Button* zone : {room->dentistDrop, room->makeupDrop, room->nailArtDrop, room->dressupDrop,
                       room->sofaDrop, room->ovenDrop, room->gameDrop})
    EXPECT_FALSE(zone->visible());
  EXPECT_EQ(Selected_Level, 0);
  EXPECT_EQ(static_cast<Node*>(LS_Hand), room->children()[0].get());
  // Built disabled, showing the bathroom end.
  EXPECT_FALSE(room->roomScroll->enabled());
  EXPECT_NEAR(room->Content->position().x, -(4000 - 1136), 0.5);
  bool screen = false;
  for (auto& e : events) screen |= e.type == "host" && e.has("Screen_View_Name") && e.has("LevelScreen");
  EXPECT_TRUE(screen);
}

TEST_F(RoomTest, DecorFollowsTheSharedState) {
  STORE_FLOOR = 5;
  STORE_WALL = 3;
  STORE_BATHTUB = 2;
  STORE_TOILET = 4;
  STORE_DRESSUP1 = 2;
  STORE_DRESSUP3 = 2;  // never worn in the room
  STORE_MAKEUP4 = 3;
  LevelScreen* room = build();
  EXPECT_EQ(room->bathroomFloor->file(), "LS_Bathroom_Floor_5.png");
  EXPECT_EQ(room->bathroomFrontWall->file(), "LS_Bathroom_FrontWall_3.png");
  EXPECT_EQ(room->bathroomSideWall->file(), "LS_Bathroom_SideWall_3.png");
  EXPECT_EQ(room->bathTubBack->normalFile(), "BTV_BathTub_Back_2.png");
  EXPECT_EQ(room->toiletLid->file(), "BTV_Toilet_Open_4.png");
  EXPECT_EQ(room->dressupSlot[0]->file(), "CDRSV_Use_Item_1_2.png");
  EXPECT_EQ(room->makeupSlot[3]->file(), "CMKPV_Use_Item_4_3.png");
  int category3 = 0;
  each(room->Cat.Body, [&](Node* n) { category3 += n->imageFile().rfind("CDRSV_Use_Item_3_", 0) == 0; });
  EXPECT_EQ(category3, 0);
}

TEST_F(RoomTest, NothingReactsDuringTheOpeningPan) {
  LevelScreen* room = build();
  mark();
  for (double t : {0.3, 1.5, 3.3}) {
    step(t - Director::instance().time());
    tap(centre(room->flowerPot2));
    tap(centre(room->Speaker));
  }
  EXPECT_EQ(count("Sparkle.mp3"), 0);
  EXPECT_EQ(room->Speaker->tag(), -1);
  step(3.6 - Director::instance().time());
  EXPECT_NEAR(room->Content->position().x, 0, 0.5);
  EXPECT_TRUE(room->roomScroll->enabled());
  tap(centre(room->flowerPot2));
  EXPECT_EQ(count("Sparkle.mp3"), 1);
}

TEST_F(RoomTest, TapGuardsOfPotsDrawersAndSpeaker) {
  LevelScreen* room = buildAndPan();
  mark();
  tap(centre(room->flowerPot1));
  step(1.0);
  tap(centre(room->flowerPot1));  // within 1.5 s
  EXPECT_EQ(count("Sparkle.mp3"), 1);
  step(0.6);
  tap(centre(room->flowerPot1));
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
    Button* d = room->Drawer[c.drawer];
    tap(centre(d));
    step(0.1);
    tap(centre(d));  // within 0.2 s: ignored
    EXPECT_EQ(d->tag(), 1);
    EXPECT_EQ(d->normalFile(), c.first);
    step(0.15);
    tap(centre(d));
    EXPECT_EQ(d->tag(), -1);
    EXPECT_EQ(d->normalFile(), c.second);
    step(0.25);
  }

  mark();
  tap(centre(room->Speaker));
  step(0.1);
  tap(centre(room->Speaker));
  EXPECT_EQ(room->Speaker->tag(), 1);
  EXPECT_EQ(count("Music_Node.mp3"), 1);
  EXPECT_TRUE(room->musicNotes->isActive());
  step(0.15);
  tap(centre(room->Speaker));
  EXPECT_EQ(room->Speaker->tag(), -1);
  EXPECT_FALSE(room->musicNotes->isActive());
  EXPECT_FLOAT_EQ(room->Speaker->scaleX(), 1.0f);
  EXPECT_EQ(count("Sparkle.mp3"), 0);  // the speaker plays no tap sound
}

TEST_F(RoomTest, SeventeenWipesCleanAStainForTheRestOfTheRun) {
  LevelScreen* room = buildAndPan();
  Vec2 stain = centre(room->Stain[0]);
  down(centre(room->tissueBox));
  EXPECT_TRUE(room->tissueDragged);
  EXPECT_EQ(room->tissueBox->parent(), room);
  EXPECT_EQ(room->tissueBox->normalFile(), "LS_Use_Tissue.png");
  mark();
  for (int i = 0; i < 17; ++i) {
    move(stain + Vec2(float(i % 2), 0));
    move(stain + Vec2(float(i % 2), 1));  // inside the same 0.1 s: no second step
    step(0.12);
  }
  EXPECT_EQ(room->Stain[0]->opacity(), 0);
  EXPECT_EQ(SOFA_DIRT1, 0);
  EXPECT_EQ(SOFA_DIRT2, 255);
  EXPECT_TRUE(played("Appriciation_Well_Done.mp3"));
  EXPECT_TRUE(room->doneSparkle->isActive());
  move(stain);  // a clean stain takes no more
  EXPECT_EQ(SOFA_DIRT1, 0);
  up(stain);
  EXPECT_FALSE(room->tissueDragged);
  EXPECT_EQ(room->tissueBox->parent(), room->Content);
  EXPECT_EQ(room->tissueBox->normalFile(), "LS_Tissue_Thumb.png");

  Director::instance().replaceScene(LevelScreen::createScene().get());
  step(0.1);
  auto* again = static_cast<LevelScreen*>(Director::instance().runningScene()->children().front().get());
  EXPECT_EQ(again->Stain[0]->opacity(), 0);
  EXPECT_EQ(again->Stain[1]->opacity(), 255);
}

TEST_F(RoomTest, TrashGoesIntoTheRisenBinAndStaysGone) {
  LevelScreen* room = buildAndPan();
  Button* trash = room->Trash[2];
  down(centre(trash));
  EXPECT_TRUE(room->trashDragged);
  EXPECT_EQ(room->Dustbin->name(), "OPEN");
  // Onto the bin while it is still rising: does not count.
  step(0.1);
  move(Vec2(143, 0));
  EXPECT_TRUE(LS_TRASH_SHOW3);
  // A second trash object cannot be picked up meanwhile.
  down(centre(room->Trash[0]), 1);
  EXPECT_EQ(room->Trash[0]->parent(), room->Content);
  up(centre(room->Trash[0]), 1);
  step(0.5);
  EXPECT_NEAR(room->Dustbin->position().y, 73, 0.5);
  mark();
  move(Vec2(143, 0));
  EXPECT_FALSE(LS_TRASH_SHOW3);
  EXPECT_EQ(room->dustbinCopy[2]->tag(), 1);
  step(1.2);
  EXPECT_FALSE(trash->visible());
  EXPECT_TRUE(played("Trash_Object.mp3"));
  EXPECT_TRUE(played("Appriciation_Well_Done.mp3"));
  EXPECT_FALSE(room->trashDragged);
  up(Vec2(143, 0));  // the fall already ended the drag
  step(0.6);
  EXPECT_EQ(room->Dustbin->name(), "CLOSE");
  EXPECT_FALSE(room->Dustbin->visible());

  Director::instance().replaceScene(LevelScreen::createScene().get());
  step(3.7);
  auto* again = static_cast<LevelScreen*>(Director::instance().runningScene()->children().front().get());
  EXPECT_TRUE(again->Trash[0]->visible());
  EXPECT_TRUE(again->Trash[1]->visible());
  EXPECT_FALSE(again->Trash[2]->visible());
  EXPECT_TRUE(again->Trash[3]->visible());
  for (Sprite* c : again->dustbinCopy) EXPECT_EQ(c->tag(), -1);
  // The bin still takes another one.
  down(centre(again->Trash[0]));
  step(0.6);
  move(Vec2(143, 0));
  EXPECT_FALSE(LS_TRASH_SHOW1);
}

TEST_F(RoomTest, ExtinguisherOnTheRightSensorScrollsTowardTheBathroom) {
  LevelScreen* room = buildAndPan();
  room->roomScroll->jumpToPercentHorizontal(90);
  step(0.05);
  float x0 = room->Content->position().x;
  mark();
  down(centre(room->fireExtinguisher));
  EXPECT_TRUE(room->extinguisherDragged);
  EXPECT_TRUE(room->fireSpray->visible());
  EXPECT_TRUE(played("Mouth Spray.mp3"));
  move(Vec2(1100, 480));
  EXPECT_TRUE(room->roomScroll->isAutoScrolling());
  step(1.0);
  EXPECT_LT(room->Content->position().x, x0 - 1);
  move(Vec2(1101, 480));  // a further move on the sensor stops it
  EXPECT_FALSE(room->roomScroll->isAutoScrolling());
  move(Vec2(1100, 481));  // and the next restarts it
  EXPECT_TRUE(room->roomScroll->isAutoScrolling());
  up(Vec2(1100, 481));
  EXPECT_FALSE(room->extinguisherDragged);
  EXPECT_FALSE(room->roomScroll->isAutoScrolling());
  EXPECT_EQ(room->fireExtinguisher->parent(), room->Content);
  EXPECT_NEAR(room->fireExtinguisher->position().x, 3364.01, 0.01);
  EXPECT_FALSE(room->fireSpray->visible());
  // The lifted drag left the view free: a finger on a toy still drags the room.
  room->roomScroll->jumpToPercentHorizontal(80);
  step(0.1);
  float before = room->Content->position().x;
  Vec2 carpet = centre(room->Carpet);
  down(carpet);
  for (int i = 1; i <= 10; ++i) {
    move(carpet + Vec2(-20.f * i, 0));
    step(1.0 / 60);
  }
  up(carpet + Vec2(-200, 0));
  EXPECT_LT(room->Content->position().x, before - 100);
}

TEST_F(RoomTest, TwoFingersDragTwoDifferentObjects) {
  LevelScreen* room = buildAndPan();
  down(centre(room->tissueBox), 0);
  down(centre(room->Trash[1]), 1);
  EXPECT_TRUE(room->tissueDragged);
  EXPECT_TRUE(room->trashDragged);
  move(Vec2(700, 500), 1);
  EXPECT_NEAR(room->Trash[1]->position().x, 700, 0.5);
  EXPECT_NE(room->tissueBox->position().x, 700);
  up(Vec2(700, 500), 1);
  up(Vec2(300, 300), 0);
  EXPECT_FALSE(room->tissueDragged);
  EXPECT_FALSE(room->trashDragged);
  EXPECT_NEAR(room->Trash[1]->position().x, 754, 0.01);
}

TEST_F(RoomTest, CarriedTrashLogsTheTouchHeightOnATallScreen) {
  game::computeScreenFit(1024, 768);  // the room is flattened: layer y and touch y differ
  LevelScreen* room = buildAndPan();
  std::vector<std::string> lines;
  setLogSink([&](const std::string& text) { lines.push_back(text); });
  down(centre(room->Trash[0]));
  move(Vec2(800, 300));
  setLogSink(nullptr);
  EXPECT_EQ(lines, std::vector<std::string>{"300.00"});
  // The object itself is placed in the layer's space, under the finger and lifted above it.
  Vec2 at = room->toWorldSpace(room->Trash[0]->position());
  EXPECT_NEAR(at.x, 800, 0.01);
  EXPECT_GT(at.y, 300);
  up(Vec2(800, 300));
}

TEST_F(RoomTest, WideScreenNarrowsAboutTheBottomCentre) {
  game::computeScreenFit(2160, 1080);
  LevelScreen* room = build();
  EXPECT_NEAR(room->scaleX(), 0.8875, 1e-4);
  EXPECT_NEAR(room->anchor().x, 0.5, 1e-6);
  EXPECT_NEAR(room->anchor().y, 0, 1e-6);
  EXPECT_NEAR(room->position().x, 568, 1e-4);
  EXPECT_NEAR(room->position().y, 0, 1e-4);
  EXPECT_NEAR(room->backMenu->position().x, 50 - 71.99, 0.05);
  // The bottom-centre point stays where it is.
  Vec2 bc = room->toWorldSpace(Vec2(568, 0));
  EXPECT_NEAR(bc.x, 568, 1e-3);
  EXPECT_NEAR(bc.y, 0, 1e-3);
}

TEST_F(RoomTest, FurnitureEffectsStopWhileScrollingAndRunAgainAfterThePan) {
  LevelScreen* room = build();
  ParticleSystem* effects[3] = {room->ovenSmoke, room->toiletDust, room->mirrorSparkle};
  // Built running; the other effects wait for their moment.
  step(0.4);  // before the pan: the room rests at its bathroom end
  for (ParticleSystem* p : effects) EXPECT_TRUE(p->isActive());
  for (ParticleSystem* p : {room->sleepEffect, room->pot1Leaves, room->pot2Leaves, room->musicNotes,
                            room->selectionSparkle, room->doneSparkle})
    EXPECT_FALSE(p->isActive());
  step(1.1);  // mid-pan: the content moves every frame
  for (ParticleSystem* p : effects) EXPECT_FALSE(p->isActive());
  step(2.1);  // the pan has ended and the room rests at its left end
  EXPECT_NEAR(room->Content->position().x, 0, 0.5);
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

TEST_F(RoomTest, ReplacedRoomIsReleased) {
  build();
  step(4);
  Director::instance().replaceScene(Scene::create().get());
  step(0.1);
  EXPECT_LE(Node::liveCount(), baseline + 1);
}

}  // namespace
