// The jointed pet figure: its parts, its expressions, its sounds and the following eye.
#include <map>
#include <set>

#include "GameFixture.h"
#include "game/kit/Pet_Rig.h"

using namespace eng;

namespace {

// Puts a figure into a running scene so that its actions advance with `step`. The rig holds plain
// pointers into that scene and is of no use after `resetDirector`.
class RigTest : public GameFixture {
 protected:
  // Builds a figure of the given pet into a running scene's layer.
  PetRig build(int character, PetRigStyle style = bathRigStyle()) {
    // The pet comes from this global and not from an argument, 1 for the cat and 2 for the puppy,
    // so it must be set before the figure is created.
    SEL_CHAR = character;
    auto scene = Scene::create();
    auto layer = Layer::create();
    scene->addChild(layer.get());
    run(scene);
    // Overrides the position for whatever style was passed. The style is a copy, so the caller's
    // own stays as it was.
    style.bodyPos = Vec2(399, 98);
    PetRig rig;
    createSelectedCharacter(rig, layer.get(), style);
    return rig;
  }
};

struct PartCase {
  const char* name;
  // A pointer to member lets one loop reach every part of the rig as `rig.*(c.part)`.
  Sprite* PetRig::*part;
  const char* suffix;
  const char* parent;  // "body" or "face"
  int z;
  Vec2 cat, puppy;
  Vec2 catAnchor, puppyAnchor;
};

// Parent and z order are shared by both pets, and only the tail has different anchors for them.
// The legs are anchored at the middle of their top edge.
const PartCase kParts[] = {
    {"face", &PetRig::face, "Face_With_Ear.png", "body", 0, {42.5f, 90}, {42.5f, 90}, {0.45f, 0}, {0.45f, 0}},
    {"white", &PetRig::whitePart, "WhitePart.png", "face", -1, {162.1f, 146}, {163.6f, 170.58f}, {.5f, .5f}, {.5f, .5f}},
    {"eyeball", &PetRig::eyeball, "Eyeball.png", "face", -1, {161.1f, 144}, {161.6f, 172.98f}, {.5f, .5f}, {.5f, .5f}},
    {"eyelash", &PetRig::eyelash, "Eyelash_1.png", "face", 0, {160.1f, 141}, {165.6f, 168.27f}, {.5f, .5f}, {.5f, .5f}},
    {"blink", &PetRig::eyeblink, "Eyeblink.png", "face", 0, {163.1f, 149}, {165.6f, 178.81f}, {.5f, .5f}, {.5f, .5f}},
    {"brow", &PetRig::eyebro, "Eyebro_1.png", "face", 0, {160.1f, 138}, {167.6f, 161.2f}, {.5f, .5f}, {.5f, .5f}},
    {"mouth", &PetRig::mouth, "Mouth_Open.png", "face", 0, {161.1f, 76}, {161.1f, 76}, {.5f, .5f}, {.5f, .5f}},
    {"back1", &PetRig::Leg_Back_1, "Leg_Back_1.png", "body", -1, {53.83f, 81.23f}, {53.83f, 81.23f}, {.5f, 1}, {.5f, 1}},
    {"back2", &PetRig::Leg_Back_2, "Leg_Back_2.png", "body", -1, {142.17f, 80.9f}, {142.17f, 80.9f}, {.5f, 1}, {.5f, 1}},
    {"front1", &PetRig::Leg_Front_1, "Leg_Front_1.png", "body", 0, {102.17f, 62.3f}, {102.17f, 62.3f}, {.5f, 1}, {.5f, 1}},
    {"front2", &PetRig::Leg_Front_2, "Leg_Front_2.png", "body", 0, {188.83f, 70.72f}, {188.83f, 70.72f}, {.5f, 1}, {.5f, 1}},
    {"tail", &PetRig::tail, "Tail.png", "body", -1, {185.5f, 89}, {209, 90.81f}, {0, 0.25f}, {0.05f, 0.8f}},
    {"dirt", &PetRig::dirt, "Dirt.png", "body", 0, {97.17f, 91.51f}, {97.17f, 91.51f}, {.5f, .5f}, {.5f, .5f}},
};

// Checks the default style against the table for both pets. The file of each part is the pet's
// prefix plus the row's suffix, for instance CDRSV_Tail.png for the cat and PDRSV_Tail.png for the
// puppy.
TEST_F(RigTest, PartsParentsOrdersAnchorsAndPositionsForCatAndPuppy) {
  for (int character : {1, 2}) {
    SCOPED_TRACE(character == 1 ? "cat" : "puppy");
    PetRig rig = build(character);
    const std::string prefix = character == 1 ? "CDRSV_" : "PDRSV_";
    auto* body = static_cast<Sprite*>(rig.body);
    EXPECT_EQ(body->file(), prefix + "Body_With_Hair.png");
    EXPECT_FLOAT_EQ(body->scaleX(), 0.5f);
    EXPECT_EQ(body->zOrder(), 2);
    for (const PartCase& c : kParts) {
      SCOPED_TRACE(c.name);
      Sprite* s = rig.*(c.part);
      ASSERT_NE(s, nullptr);
      EXPECT_EQ(s->file(), prefix + c.suffix);
      // Both arms of the conditional need one type, so the face is converted to `Node*` to match
      // the body.
      EXPECT_EQ(s->parent(), std::string(c.parent) == "body" ? rig.body : static_cast<Node*>(rig.face));
      EXPECT_EQ(s->zOrder(), c.z);
      Vec2 pos = character == 1 ? c.cat : c.puppy;
      Vec2 anchor = character == 1 ? c.catAnchor : c.puppyAnchor;
      EXPECT_NEAR(s->position().x, pos.x, 1e-4);
      EXPECT_NEAR(s->position().y, pos.y, 1e-4);
      EXPECT_NEAR(s->anchor().x, anchor.x, 1e-6);
      EXPECT_NEAR(s->anchor().y, anchor.y, 1e-6);
    }
    EXPECT_FALSE(rig.eyeblink->visible());
    // Creation order decides drawing among equal z: the eye white before the eyeball.
    auto order = rig.face->sortedChildren();
    // The white and the eyeball are the only parts on the face with z -1; its other parts have 0.
    // They therefore take the first two places, and creation order settles which is first.
    EXPECT_EQ(order[0], rig.whitePart);
    EXPECT_EQ(order[1], rig.eyeball);
    // Ends this pet's scene before the next one is built; `rig` is not touched after this.
    resetDirector();
  }
}

TEST_F(RigTest, IdleBlinksEveryTwoAndAQuarterSecondsAndTalksWithThePetsMouth) {
  for (int character : {1, 2}) {
    SCOPED_TRACE(character);
    PetRig rig = build(character);
    const std::string prefix = character == 1 ? "CDRSV_" : "PDRSV_";
    struct Probe {
      double t;
      bool closedEye;
    };
    double t = 0;
    for (Probe p : {Probe{1.9, false}, Probe{2.1, true}, Probe{2.3, false}, Probe{4.2, false}, Probe{4.35, true},
                    Probe{4.55, false}, Probe{6.6, true}}) {
      // Probe times count from the start while `step` takes a duration, so the time already run is
      // subtracted: from 1.9 to 2.1 it steps 0.2 s.
      step(p.t - t);
      t = p.t;
      SCOPED_TRACE(p.t);
      EXPECT_EQ(rig.eyeblink->visible(), p.closedEye);
      // The lash is the open eye and the blink picture the shut one, so exactly one of them shows
      // at each probe.
      EXPECT_EQ(rig.eyelash->visible(), !p.closedEye);
    }
    // Mouth: closed from 2 s, open again from 4 s, closed from 6 s, open from 8 s.
    EXPECT_EQ(rig.mouth->file(), prefix + "Mouth_Close.png");
    // The last probe left the clock at 6.6 s, so this steps 1.5 s, just past the change at 8 s.
    step(8.1 - t);
    EXPECT_EQ(rig.mouth->file(), prefix + "Mouth_Open.png");
    resetDirector();
  }
}

// The dentist's close-up of the head, as its scene describes it: its own pictures, every part
// on the body, no legs, tail or brow, and a short blink.
PetRigStyle headStyle() {
  using R = RigRole;
  using P = RigParent;
  PetRigStyle s;
  s.catPrefix = "DEV_Cat_";
  s.puppyPrefix = "DEV_Puppy_";
  s.bodySuffix = "Body.png";
  s.bodyScale = 0.3f;
  s.parts = {
      {R::WhitePart, "WhiteEye.png", P::Body, -1, {668, 790.84f}, {678.5f, 862}},
      {R::Eyeball, "Eyeball.png", P::Body, -1, {781.33f, 975.84f}, {798.5f, 1115.34f}},
      {R::Eyelash, "Eyelash.png", P::Body, 0, {783, 980.84f}, {801.84f, 1122.01f}},
      {R::Eyeblink, "Eyeblink.png", P::Body, 0, {788, 989.17f}, {801.84f, 1135.34f}, {.5f, .5f}, {.5f, .5f}, true},
      {R::Mouth, "Mouth.png", P::Body, 0, {671.33f, 632.5f}, {675.17f, 735.34f}},
  };
  // With 2 s open and 0.14 s shut, the eye closes at 2.0 s, opens at 2.14 s and closes again at
  // 4.14 s. The probes in the next test are set around these times.
  s.blinkClosed = 0.14f;
  // Leaves the figure still after it is built, so the test can start the blink by itself and count
  // time from there.
  s.startIdle = false;
  return s;
}

// Shows that a figure is made from the table it is given alone: files, parents and positions
// follow the rows, and a role without a row leaves its pointer null.
TEST_F(RigTest, AScenesOwnTableBuildsItsFigureAndBlinksAtItsPace) {
  for (int character : {1, 2}) {
    SCOPED_TRACE(character);
    PetRig rig = build(character, headStyle());
    const std::string prefix = character == 1 ? "DEV_Cat_" : "DEV_Puppy_";
    EXPECT_EQ(static_cast<Sprite*>(rig.body)->file(), prefix + "Body.png");
    ASSERT_NE(rig.eyeball, nullptr);
    EXPECT_EQ(rig.eyeball->file(), prefix + "Eyeball.png");
    EXPECT_EQ(rig.eyeball->parent(), rig.body);
    EXPECT_EQ(rig.eyeball->position(), character == 1 ? Vec2(781.33f, 975.84f) : Vec2(798.5f, 1115.34f));
    EXPECT_EQ(rig.face, nullptr);
    EXPECT_EQ(rig.tail, nullptr);
    EXPECT_EQ(rig.Leg_Front_1, nullptr);
    EXPECT_EQ(rig.eyebro, nullptr);
    EXPECT_FALSE(rig.eyeblink->visible());
    // All five rows have the body as parent, so nothing may be nested deeper or added besides.
    EXPECT_EQ(rig.body->children().size(), 5u);
    EXPECT_EQ(rig.eyeblink->numberOfRunningActions(), 0u);  // the head does not start idling
    // No time has been stepped since the build, so `t` starts at 0 together with the blink.
    startBlink(rig);
    double t = 0;
    for (auto [at, shut] : {std::pair{1.95, false}, {2.05, true}, {2.2, false}, {4.1, false}, {4.2, true}}) {
      step(at - t);
      t = at;
      SCOPED_TRACE(at);
      EXPECT_EQ(rig.eyeblink->visible(), shut);
      EXPECT_EQ(rig.eyelash->visible(), !shut);
    }
    EXPECT_EQ(rig.mouth->file(), prefix + "Mouth.png");  // blinking only: the mouth stays
    resetDirector();
  }
}

// Covers rows the default table does not use: a face placed on the layer as a sibling of the body,
// and parts without a named role, which are collected in `otherParts` in the order of the table.
TEST_F(RigTest, AFaceBesideTheBodyAndTheScenesOwnPartsKeepTheirOrder) {
  using R = RigRole;
  using P = RigParent;
  PetRigStyle s;
  s.parts = {
      {R::Face, "Face_With_Ear.png", P::Layer, 3, {400, 300}, {410, 310}},
      {R::Eyeblink, "Eyeblink.png", P::Face, 0, {163.1f, 149}, {165.6f, 178.81f}, {.5f, .5f}, {.5f, .5f}, true},
      {R::Other, "Leg_Back.png", P::Body, -1, {99.5f, 26}, {99.5f, 26}},
      {R::Other, "Leg_Front.png", P::Body, 0, {145.5f, 14}, {145.5f, 14}},
  };
  PetRig rig = build(1, s);
  ASSERT_NE(rig.face, nullptr);
  EXPECT_EQ(rig.face->parent(), rig.body->parent());
  EXPECT_EQ(rig.face->zOrder(), 3);
  EXPECT_EQ(rig.eyeblink->parent(), rig.face);
  // Asserted, not just expected, because the lines below index into the vector.
  ASSERT_EQ(rig.otherParts.size(), 2u);
  EXPECT_EQ(rig.otherParts[0]->file(), "CDRSV_Leg_Back.png");
  EXPECT_EQ(rig.otherParts[1]->file(), "CDRSV_Leg_Front.png");
  EXPECT_EQ(rig.otherParts[0]->zOrder(), -1);
  // The room's cat drops the rows its makeup replaces.
  auto room = rigPartsWithout(fullRigParts(), {R::Eyeball, R::Eyelash, R::Eyebro, R::Dirt});
  // Four roles are taken out and exactly four rows must go, so the full table has one row for each
  // of them.
  EXPECT_EQ(room.size(), fullRigParts().size() - 4);
  for (const RigPart& p : room) EXPECT_TRUE(p.role != R::Eyeball && p.role != R::Dirt);
}

TEST_F(RigTest, ASecondIdleRestartsTheWagAndTalkInsteadOfAddingToThem) {
  // The default style already starts the idle, which is why the counts are 1 before expression 2
  // is ever called here. The first call in the loop is therefore the second start.
  PetRig rig = build(1);
  EXPECT_EQ(rig.tail->numberOfRunningActions(), 1);
  EXPECT_EQ(rig.mouth->numberOfRunningActions(), 1);
  // Every put-down and wake in the room calls it again: a long play must not pile them up.
  for (int i = 0; i < 50; ++i) Character_Expression(rig, 2);
  EXPECT_EQ(rig.tail->numberOfRunningActions(), 1);
  EXPECT_EQ(rig.mouth->numberOfRunningActions(), 1);
  // The blink is restarted, not doubled.
  EXPECT_EQ(rig.eyeblink->numberOfRunningActions(), 1);
  EXPECT_EQ(rig.eyelash->numberOfRunningActions(), 1);
}

// Expression 1 walks and expression 3 stops the legs and breathes. The back legs begin 0.5 s after
// the front ones, so 0.75 s into the walk they stand where the front legs stood at 0.25 s.
TEST_F(RigTest, WalkSwingsFrontLegsThenBackLegsHalfASecondLater) {
  PetRig rig = build(1);
  Character_Expression(rig, 1);
  step(0.25);
  EXPECT_NEAR(rig.Leg_Front_1->rotation(), 10, 0.5);
  EXPECT_NEAR(rig.Leg_Back_1->rotation(), 0, 1e-6);
  step(0.5);  // 0.75 s: front on its way back, back half way out
  EXPECT_NEAR(rig.Leg_Front_2->rotation(), 10, 0.5);
  EXPECT_NEAR(rig.Leg_Back_2->rotation(), 10, 0.5);
  // Stopped mid-swing by expression 3, every leg is at exactly 0 degrees.
  step(0.1);
  Character_Expression(rig, 3);
  for (Sprite* leg : {rig.Leg_Back_1, rig.Leg_Back_2, rig.Leg_Front_1, rig.Leg_Front_2}) {
    // Compared without a tolerance: the legs must be put to 0 when the walk is stopped, not left
    // at whatever angle the swing had reached.
    EXPECT_EQ(leg->rotation(), 0.f);
    EXPECT_EQ(leg->numberOfRunningActions(), 0);
  }
  // Another second shows that no leftover action moves the legs again.
  step(1.0);
  for (Sprite* leg : {rig.Leg_Back_1, rig.Leg_Back_2, rig.Leg_Front_1, rig.Leg_Front_2}) EXPECT_EQ(leg->rotation(), 0.f);
  // The breath flattens the body by four percent over 2 s.
  step(1.0);
  // Two steps of 1 s have passed since expression 3. Four percent off the starting scale of 0.5 is
  // 0.5 x 0.96 = 0.48, and the width does not change.
  EXPECT_NEAR(rig.body->scaleY(), 0.48f, 1e-3);
  EXPECT_NEAR(rig.body->scaleX(), 0.5f, 1e-6);
}

TEST_F(RigTest, AsleepShutsTheEyesAndStopsTheBody) {
  PetRig rig = build(1);
  // Starts the breath first, so that expression 4 has a running body action to stop.
  Character_Expression(rig, 3);
  Character_Expression(rig, 4);
  EXPECT_TRUE(rig.eyeblink->visible());
  EXPECT_FALSE(rig.eyelash->visible());
  EXPECT_EQ(rig.body->numberOfRunningActions(), 0);
  // An idle blink counted from here would be open at 5 s, between its shut spells at 4.25 and 6.5
  // s. Finding the eye shut shows that the blink has stopped too.
  step(5);
  EXPECT_TRUE(rig.eyeblink->visible());
  Character_Expression(rig, 9);  // unknown numbers do nothing
  EXPECT_EQ(rig.body->numberOfRunningActions(), 0);
}

// Drags the eyeball with made-up touches. The cat and the puppy have a function and a box each,
// and both must clamp exactly to the edges.
TEST_F(RigTest, EyeStaysInItsBoxAndIgnoresMovesWhileAnimating) {
  for (int character : {1, 2}) {
    SCOPED_TRACE(character);
    PetRig rig = build(character);
    const EyeBox& box = character == 1 ? catEyeBox() : puppyEyeBox();
    eyeRest(rig);
    EXPECT_EQ(rig.eyeball->position().x, box.rest.x);
    Touch t;
    // Moves the touch on from where it was last, so successive calls form one continuous drag and
    // the change between `previous` and `location` is the step given.
    auto moveBy = [&](float dx, float dy) {
      t.previous = t.location;
      t.location = t.location + Vec2(dx, dy);
      if (character == 1)
        Eye_Rotation(rig, t);
      else
        Eye_Rotation1(rig, t);
    };
    moveBy(10, -5);
    EXPECT_NEAR(rig.eyeball->position().x, box.rest.x + 10, 1e-3);
    EXPECT_NEAR(rig.eyeball->position().y, box.rest.y - 5, 1e-3);
    // Adds up to 1850 by 2050, meant to go far past the box, so the eyeball must stop on the upper
    // edges. The loop after it does the same for the lower ones.
    for (int i = 0; i < 50; ++i) moveBy(37, 41);
    EXPECT_EQ(rig.eyeball->position().x, box.xMax);
    EXPECT_EQ(rig.eyeball->position().y, box.yMax);
    for (int i = 0; i < 50; ++i) moveBy(-53, -29);
    EXPECT_EQ(rig.eyeball->position().x, box.xMin);
    EXPECT_EQ(rig.eyeball->position().y, box.yMin);
    // The delay moves nothing itself, but it is a running action, and that alone must make the eye
    // ignore the drag.
    rig.eyeball->runAction(act::delay(1).get());
    moveBy(20, 20);
    EXPECT_EQ(rig.eyeball->position().x, box.xMin);
    // No time has passed, so the delay has not ended: putting the eye to rest must work even where
    // a drag is ignored.
    eyeRest(rig);
    EXPECT_EQ(rig.eyeball->position().y, box.rest.y);
    resetDirector();
  }
}

// Draws 200 times from each function and checks three things: every file turns up and no other,
// repeats occur, and each draw plays one sound.
TEST_F(RigTest, ReactionSoundsPickAmongTheirFilesIndependently) {
  struct Case {
    std::string (*play)();
    std::set<std::string> files;
  };
  const Case cases[] = {
      {CatHit_SFX, {"Cat_Expression_hitt1.mp3", "Cat_Expression_hitt2.mp3", "Cat_Expression_hitt3.mp3"}},
      {CatMeow_SFX,
       {"Cat_Expression_meow1.mp3", "Cat_Expression_meow2.mp3", "Cat_Expression_meow3.mp3", "Cat_Expression_meow4.mp3"}},
      {catPurrSfx, {"Cat_Expression_purreow1.mp3", "Cat_Expression_purreow2.mp3"}},
  };
  for (const Case& c : cases) {
    // Starts the sound record afresh, so the 200 sounds expected below are this case's alone.
    mark();
    std::set<std::string> seen;
    int repeats = 0;
    std::string last;
    for (int i = 0; i < 200; ++i) {
      std::string f = c.play();
      seen.insert(f);
      // Adds 1 when the file equals the one before. The bound below is a third of what is
      // expected: with four files about 50 repeats are likely and more than 16 are asked for, so
      // chance alone hardly fails it, while a picker that avoids repeats does.
      repeats += f == last;
      last = f;
    }
    EXPECT_EQ(seen, c.files);
    // Independent picks repeat the previous file about 1/n of the time.
    EXPECT_GT(repeats, 200 / int(c.files.size()) / 3);
    EXPECT_EQ(sounds().size(), 200u);
    EXPECT_EQ(c.files.count(sounds().front()), 1u);
  }
}

}  // namespace
