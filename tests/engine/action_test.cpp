// Actions: values at chosen times, the dt bookkeeping of sequences, spawns and repeats, the
// ease-back curves, and the action manager's ownership and re-entrancy guarantees.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "RunningScene.h"
#include "engine/action/Action.h"
#include "engine/fx/Animation.h"
#include "engine/fx/Particles.h"
#include "engine/fx/ProgressBar.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"

using namespace eng;

namespace {

// Starts `a` on `n` and feeds it `dt` in one step; returns what the action left over.
float runFor(Action* a, Node* n, float dt) {
  // Start has to come before advance, because an action reads the node's starting values there.
  // The whole dt then goes in as a single step, so a caller can check both the node and the
  // leftover time.
  a->start(n);
  return a->advance(dt);
}

// One row of the value table. The test runs setup on a new node, then make, then one step of `at`
// seconds, then expect. The action is stored as a function that builds it, so it is created when
// its row runs and no action object is shared between rows.
struct ValueCase {
  const char* name;
  std::function<ActionPtr()> make;
  std::function<void(Node&)> setup;
  float at;  // seconds after start, given in one step
  std::function<void(const Node&)> expect;
};

void at(Node& n, float x, float y) { n.setPosition(x, y); }

// Puts the node's state on one line, so that a failing row also shows the values its own checks
// did not compare.
std::string describe(const Node& n) {
  char buf[200];
  std::snprintf(buf, sizeof buf, "pos (%g, %g) scale (%g, %g) rot %g opacity %d visible %d color (%d,%d,%d)",
                n.position().x, n.position().y, n.scaleX(), n.scaleY(), n.rotation(), n.opacity(), n.visible(),
                n.color().r, n.color().g, n.color().b);
  return buf;
}

// The table is a local static: it is built on the first call and handed out by reference
// afterwards. Rows stepped to the end or beyond mostly compare with EXPECT_EQ, because an action
// must land on its target itself and not on a rounded neighbour. Rows stepped part of the way
// allow for float error.
const std::vector<ValueCase>& valueCases() {
  // Some of the numbers worked out. The first row steps 0.5 s into a 2 s move, a quarter of the
  // way, so x is 25. A turn from 350 to 10 is -340 degrees, taken as +20, which gives 360 at half
  // time; from 710 to 0 it is +10, hence 715. An eighth into two jumps is a quarter of one arc: 4
  // * 40 * 0.25 * 0.75 = 30. Opacity halfway from 0 to 255 is 127.5 and rounds up to 128.
  static const std::vector<ValueCase> cases = {
      {"moveTo half", [] { return act::moveTo(2, {100, 50}); }, [](Node& n) { at(n, 0, 0); }, 0.5f,
       [](const Node& n) { EXPECT_FLOAT_EQ(n.position().x, 25); EXPECT_FLOAT_EQ(n.position().y, 12.5f); }},
      {"moveTo end is exact", [] { return act::moveTo(3, {0.3f, 1e4f / 3}); }, [](Node& n) { at(n, 0.1f, -7); }, 3,
       [](const Node& n) { EXPECT_EQ(n.position(), Vec2(0.3f, 1e4f / 3)); }},
      {"moveTo past the end stays", [] { return act::moveTo(1, {100, 50}); }, [](Node& n) { at(n, 0, 0); }, 7,
       [](const Node& n) { EXPECT_EQ(n.position(), Vec2(100, 50)); }},
      {"moveBy from where it starts", [] { return act::moveBy(1, {10, -20}); }, [](Node& n) { at(n, 5, 5); }, 0.5f,
       [](const Node& n) { EXPECT_FLOAT_EQ(n.position().x, 10); EXPECT_FLOAT_EQ(n.position().y, -5); }},
      {"moveBy end", [] { return act::moveBy(1, {10, -20}); }, [](Node& n) { at(n, 5, 5); }, 1,
       [](const Node& n) { EXPECT_EQ(n.position(), Vec2(15, -15)); }},
      // Two jumps over 1 s: a quarter in, the first arc is at its top.
      {"jumpTo top of arc", [] { return act::jumpTo(1, {100, 0}, 40, 2); }, [](Node& n) { at(n, 0, 0); }, 0.25f,
       [](const Node& n) { EXPECT_FLOAT_EQ(n.position().x, 25); EXPECT_FLOAT_EQ(n.position().y, 40); }},
      {"jumpTo between arcs touches down", [] { return act::jumpTo(1, {100, 0}, 40, 2); },
       [](Node& n) { at(n, 0, 0); }, 0.5f,
       [](const Node& n) { EXPECT_FLOAT_EQ(n.position().x, 50); EXPECT_NEAR(n.position().y, 0, 1e-4); }},
      {"jumpTo an eighth in", [] { return act::jumpTo(1, {100, 0}, 40, 2); }, [](Node& n) { at(n, 0, 0); }, 0.125f,
       [](const Node& n) { EXPECT_FLOAT_EQ(n.position().x, 12.5f); EXPECT_FLOAT_EQ(n.position().y, 30); }},
      {"jumpTo lands exactly on the target", [] { return act::jumpTo(0.7f, {123.4f, 56.7f}, 80, 3); },
       [](Node& n) { at(n, 3.3f, 9.1f); }, 0.7f, [](const Node& n) { EXPECT_EQ(n.position(), Vec2(123.4f, 56.7f)); }},
      {"jumpBy height on the way", [] { return act::jumpBy(2, {0, 0}, 10, 1); }, [](Node& n) { at(n, 3, 4); }, 1,
       [](const Node& n) { EXPECT_FLOAT_EQ(n.position().x, 3); EXPECT_FLOAT_EQ(n.position().y, 14); }},
      {"scaleTo half", [] { return act::scaleTo(1, 2); }, [](Node& n) { n.setScale(1); }, 0.5f,
       [](const Node& n) { EXPECT_FLOAT_EQ(n.scaleX(), 1.5f); EXPECT_FLOAT_EQ(n.scaleY(), 1.5f); }},
      {"scaleTo x and y", [] { return act::scaleTo(1, 2, 3); }, [](Node& n) { n.setScale(1); }, 1,
       [](const Node& n) { EXPECT_EQ(n.scaleX(), 2); EXPECT_EQ(n.scaleY(), 3); }},
      {"scaleBy multiplies the start", [] { return act::scaleBy(1, 3); }, [](Node& n) { n.setScale(2); }, 0.5f,
       [](const Node& n) { EXPECT_FLOAT_EQ(n.scaleX(), 4); }},
      {"scaleBy end", [] { return act::scaleBy(1, 3, 0.5f); }, [](Node& n) { n.setScale(2, 4); }, 1,
       [](const Node& n) { EXPECT_EQ(n.scaleX(), 6); EXPECT_EQ(n.scaleY(), 2); }},
      {"rotateTo goes the short way over 360", [] { return act::rotateTo(1, 10); },
       [](Node& n) { n.setRotation(350); }, 0.5f, [](const Node& n) { EXPECT_FLOAT_EQ(n.rotation(), 360); }},
      {"rotateTo ends on the angle asked", [] { return act::rotateTo(1, 10); }, [](Node& n) { n.setRotation(350); },
       1, [](const Node& n) { EXPECT_EQ(n.rotation(), 10); }},
      {"rotateTo 270 turns back 90", [] { return act::rotateTo(1, 270); }, [](Node& n) { n.setRotation(0); }, 0.5f,
       [](const Node& n) { EXPECT_FLOAT_EQ(n.rotation(), -45); }},
      {"rotateTo from a wound-up angle", [] { return act::rotateTo(1, 0); }, [](Node& n) { n.setRotation(710); },
       0.5f, [](const Node& n) { EXPECT_FLOAT_EQ(n.rotation(), 715); }},
      {"rotateBy keeps winding", [] { return act::rotateBy(2, 720); }, [](Node& n) { n.setRotation(10); }, 1,
       [](const Node& n) { EXPECT_FLOAT_EQ(n.rotation(), 370); }},
      {"fadeIn from 0 rounds", [] { return act::fadeIn(1); }, [](Node& n) { n.setOpacity(0); }, 0.5f,
       [](const Node& n) { EXPECT_EQ(n.opacity(), 128); }},
      {"fadeIn from the current opacity", [] { return act::fadeIn(1); }, [](Node& n) { n.setOpacity(155); }, 0.5f,
       [](const Node& n) { EXPECT_EQ(n.opacity(), 205); }},
      {"fadeOut a fifth in", [] { return act::fadeOut(1); }, [](Node& n) { n.setOpacity(255); }, 0.2f,
       [](const Node& n) { EXPECT_EQ(n.opacity(), 204); }},
      {"fadeTo end is the exact integer", [] { return act::fadeTo(0.3f, 15); }, [](Node& n) { n.setOpacity(240); },
       0.3f, [](const Node& n) { EXPECT_EQ(n.opacity(), 15); }},
      {"fadeTo out of range clamps", [] { return act::fadeTo(1, 300); }, [](Node& n) { n.setOpacity(0); }, 1,
       [](const Node& n) { EXPECT_EQ(n.opacity(), 255); }},
      {"tintTo half", [] { return act::tintTo(1, {0, 128, 255}); }, [](Node& n) { n.setColor({255, 255, 255}); },
       0.5f, [](const Node& n) { EXPECT_EQ(n.color(), (Color3{128, 192, 255})); }},
      {"tintTo end", [] { return act::tintTo(1, {10, 20, 30}); }, [](Node& n) { n.setColor({255, 0, 99}); }, 1,
       [](const Node& n) { EXPECT_EQ(n.color(), (Color3{10, 20, 30})); }},
      // Blink 2 times over 1 s: each half second is hidden, then shown.
      {"blink first slice hidden", [] { return act::blink(1, 2); }, [](Node& n) { n.setVisible(true); }, 0.1f,
       [](const Node& n) { EXPECT_FALSE(n.visible()); }},
      {"blink second half of slice shown", [] { return act::blink(1, 2); }, [](Node& n) { n.setVisible(true); },
       0.3f, [](const Node& n) { EXPECT_TRUE(n.visible()); }},
      {"blink next slice hidden again", [] { return act::blink(1, 2); }, [](Node& n) { n.setVisible(true); }, 0.6f,
       [](const Node& n) { EXPECT_FALSE(n.visible()); }},
      {"blink restores shown", [] { return act::blink(1, 3); }, [](Node& n) { n.setVisible(true); }, 1,
       [](const Node& n) { EXPECT_TRUE(n.visible()); }},
      {"blink restores hidden", [] { return act::blink(1, 3); }, [](Node& n) { n.setVisible(false); }, 1,
       [](const Node& n) { EXPECT_FALSE(n.visible()); }},
      {"show", [] { return act::show(); }, [](Node& n) { n.setVisible(false); }, 0,
       [](const Node& n) { EXPECT_TRUE(n.visible()); }},
      {"hide", [] { return act::hide(); }, [](Node& n) { n.setVisible(true); }, 0,
       [](const Node& n) { EXPECT_FALSE(n.visible()); }},
      {"place", [] { return act::place({7, 8}); }, [](Node& n) { at(n, 1, 1); }, 0,
       [](const Node& n) { EXPECT_EQ(n.position(), Vec2(7, 8)); }},
      {"delay changes nothing", [] { return act::delay(1); }, [](Node& n) { at(n, 1, 2); }, 0.5f,
       [](const Node& n) { EXPECT_EQ(n.position(), Vec2(1, 2)); }},
      // Back-out overshoots: at half time the curve is at 1.0876975 (hand computed).
      {"easeBackOut overshoots", [] { return act::easeBackOut(act::moveTo(1, {100, 0})); },
       [](Node& n) { at(n, 0, 0); }, 0.5f, [](const Node& n) { EXPECT_NEAR(n.position().x, 108.76975, 1e-3); }},
      {"easeBackIn pulls back first", [] { return act::easeBackIn(act::moveTo(1, {100, 0})); },
       [](Node& n) { at(n, 0, 0); }, 0.5f, [](const Node& n) { EXPECT_NEAR(n.position().x, -8.76975, 1e-3); }},
      {"eased scale ends exactly", [] { return act::easeBackOut(act::scaleTo(0.4f, 1.3f)); },
       [](Node& n) { n.setScale(0.2f); }, 0.4f, [](const Node& n) { EXPECT_EQ(n.scaleX(), 1.3f); }},
      {"spawn of move and jump stacks", [] {
         // Both members write the same node's position. Each must add its own change to what is
         // there: the move gives x = 50 and the top of the jump gives y = 20. If either wrote back
         // a position worked out from its own start, the other's part would be lost.
         return act::spawn({act::moveBy(1, {100, 0}), act::jumpBy(1, {0, 0}, 20, 1)});
       }, [](Node& n) { at(n, 0, 0); }, 0.5f,
       [](const Node& n) { EXPECT_FLOAT_EQ(n.position().x, 50); EXPECT_FLOAT_EQ(n.position().y, 20); }},
  };
  return cases;
}

}  // namespace

// Runs the table row by row. The node is new for each row, so values left by one action cannot
// reach the next check.
TEST(ActionValues, EveryActionAtChosenTimes) {
  for (const auto& c : valueCases()) {
    // The checks sit in lambdas shared by one loop, so without the row's name a failure would not
    // tell which case it came from.
    SCOPED_TRACE(c.name);
    RefPtr<Node> n = Node::create();
    c.setup(*n);
    ActionPtr a = c.make();
    runFor(a.get(), n.get(), c.at);
    c.expect(*n);
    if (HasFailure()) ADD_FAILURE() << describe(*n);
  }
}

// Both actions exist before the node gets its values. Had they read the node when made, the
// results would start from the defaults; read at start, half of the move gives 50 + 5 = 55 and
// half of the fade from 100 to 0 gives 50.
TEST(ActionValues, StartValuesAreReadAtStartNotAtCreation) {
  RefPtr<Node> n = Node::create();
  ActionPtr by = act::moveBy(1, {10, 0});
  ActionPtr fade = act::fadeTo(1, 0);
  n->setPosition(50, 0);
  n->setOpacity(100);
  by->start(n.get());
  fade->start(n.get());
  by->advance(0.5f);
  fade->advance(0.5f);
  EXPECT_FLOAT_EQ(n->position().x, 55);
  EXPECT_EQ(n->opacity(), 50);
}

TEST(ActionValues, BlinkStoppedHalfwayRestoresVisibility) {
  RefPtr<Node> n = Node::create();
  ActionPtr b = act::blink(1, 2);
  runFor(b.get(), n.get(), 0.1f);
  ASSERT_FALSE(n->visible());
  b->stop();
  EXPECT_TRUE(n->visible());
}

// The percentage runs from its value at the start, not from zero: 20 to 100 over 2 s is 60 after
// one second. The bar must be created even though no picture is needed for the number.
TEST(ActionValues, ProgressToMovesThePercentage) {
  RefPtr<ProgressBar> bar = ProgressBar::create("no_such_bar.png");
  ASSERT_TRUE(bar);
  bar->setPercentage(20);
  ActionPtr p = act::progressTo(2, 100);
  runFor(p.get(), bar.get(), 1);
  EXPECT_FLOAT_EQ(bar->percentage(), 60);
  p->advance(1);
  EXPECT_FLOAT_EQ(bar->percentage(), 100);
}

// Three frames of 0.1 s make an action of 0.3 s. The last frame has to stay on the sprite after
// the end, as there is no step back to the first one or to an empty picture.
TEST(ActionValues, AnimateShowsFramesInTurnAndKeepsTheLast) {
  RefPtr<Sprite> s = Sprite::create();
  RefPtr<Animation> anim = Animation::create();
  for (const char* f : {"f1.png", "f2.png", "f3.png"}) anim->addFrame(f);
  anim->setDelayPerUnit(0.1f);
  ActionPtr a = act::animate(anim.get());
  EXPECT_FLOAT_EQ(a->duration(), 0.3f);
  a->start(s.get());
  // The dt values add up to 0.05, 0.15, 0.25 and 0.75 s. The first three fall in the middle of a
  // frame, away from the borders where float error could pick the neighbour, and the last is well
  // past the end.
  const std::vector<std::pair<float, std::string>> steps = {{0.05f, "f1.png"}, {0.1f, "f2.png"}, {0.1f, "f3.png"},
                                                            {0.5f, "f3.png"}};
  for (auto& [dt, file] : steps) {
    a->advance(dt);
    EXPECT_EQ(s->file(), file);
  }
  EXPECT_TRUE(a->done());
}

// ---- curves ----

TEST(EaseBack, CurvesAtSeveralTimes) {
  // Hand-computed with overshoot s = 1.70158: in(t) = t^2((s+1)t - s), out(t) = 1 - in(1 - t).
  struct {
    // The two columns mirror each other, which helps when adding a row: out(0.25) = 1 - in(0.75) =
    // 1 - 0.1825903 = 0.8174097. At 0.5 the in curve is 0.25 * (2.70158 * 0.5 - 1.70158) =
    // -0.0876975.
    float t, in, out;
  } rows[] = {
      {0, 0, 0},
      {0.25f, -0.0641366f, 0.8174097f},
      {0.5f, -0.0876975f, 1.0876975f},
      {0.75f, 0.1825903f, 1.0641366f},
      {1, 1, 1},
  };
  for (auto& r : rows) {
    SCOPED_TRACE(r.t);
    EXPECT_NEAR(act::easeBackInCurve(r.t), r.in, 1e-5);
    EXPECT_NEAR(act::easeBackOutCurve(r.t), r.out, 1e-5);
  }
  // The end is checked again without tolerance. An eased action can reach its target exactly only
  // if the curve gives exactly 1 there, and the 1e-5 allowed above would hide a small miss.
  EXPECT_EQ(act::easeBackInCurve(1), 1.f);
  EXPECT_EQ(act::easeBackOutCurve(1), 1.f);
}

TEST(EaseBack, OvershootIsTenPercent) {
  // The constant 1.70158 is the one that makes the curve dip to -10 % (and overshoot +10 %).
  float lo = 1, hi = 0;
  // The extremes are found by sampling. The dip of the in curve lies at t = 2s / (3(s + 1)), about
  // 0.42, and the peak of the out curve at about 0.58; steps of 0.0001 come close enough to both
  // for the tolerance below.
  for (int i = 0; i <= 10000; ++i) {
    float t = float(i) / 10000;
    lo = std::min(lo, act::easeBackInCurve(t));
    hi = std::max(hi, act::easeBackOutCurve(t));
  }
  EXPECT_NEAR(lo, -0.1, 1e-4);
  EXPECT_NEAR(hi, 1.1, 1e-4);
}

// ---- timing arithmetic ----

TEST(ActionTiming, OneLargeDtRunsEveryInstantOnceInOrder) {
  // One step of 5 s must pass through the whole sequence, whose timed parts last 0.5 + 0.25 + 0 =
  // 0.75 s, and hand back the other 4.25 s. Instants and the zero-length delay use up no time, but
  // still have to run in their place in the order.
  RefPtr<Node> n = Node::create();
  std::string log;
  // The letter is captured by value, as each mark has its own, while the log is captured by
  // reference and so must outlive the sequence.
  auto mark = [&log](char c) { return act::call([&log, c] { log += c; }); };
  ActionPtr seq = act::sequence({mark('a'), act::delay(0.5f), mark('b'), act::moveBy(0.25f, {10, 0}), mark('c'),
                                 act::place({3, 3}), act::hide(), act::delay(0), mark('d'), act::show(), mark('e')});
  float rest = runFor(seq.get(), n.get(), 5);
  EXPECT_EQ(log, "abcde");
  EXPECT_TRUE(seq->done());
  EXPECT_NEAR(rest, 4.25f, 1e-5);
  // Place comes after the move, so the node ends at (3, 3) and not at the move's (10, 0). In the
  // same way show undoes the earlier hide.
  EXPECT_EQ(n->position(), Vec2(3, 3));
  EXPECT_TRUE(n->visible());
  // A finished sequence must take further time without running its calls again.
  seq->advance(1);
  EXPECT_EQ(log, "abcde");
}

// Time left over when one member ends has to go to the next. If it were dropped, each border would
// delay the rest of the sequence by part of a frame.
TEST(ActionTiming, RemainderCarriesAcrossSequenceBoundaries) {
  RefPtr<Node> n = Node::create();
  ActionPtr seq = act::sequence({act::moveBy(1, {10, 0}), act::moveBy(1, {0, 10}), act::moveBy(1, {-10, 0})});
  seq->start(n.get());
  // The totals are 0.4, 0.8, 1.2 and 2.5 s. At 1.2 s the first move is complete and the second has
  // had 0.2 s, which gives (10, 2); at 2.5 s the third is half done, which gives (5, 10). The
  // final step of 1 s then needs 0.5 s and returns the rest.
  struct {
    float dt, x, y;
  } steps[] = {{0.4f, 4, 0}, {0.4f, 8, 0}, {0.4f, 10, 2}, {1.3f, 5, 10}};
  for (auto& s : steps) {
    seq->advance(s.dt);
    EXPECT_NEAR(n->position().x, s.x, 1e-4);
    EXPECT_NEAR(n->position().y, s.y, 1e-4);
  }
  EXPECT_FALSE(seq->done());
  EXPECT_NEAR(seq->advance(1), 0.5f, 1e-5);
  EXPECT_EQ(n->position(), Vec2(0, 10));
}

TEST(ActionTiming, FrameStepsOfASixtiethEndOnTheExpectedFrame) {
  // Sixty float steps of 1/60 add up to slightly less than 1; the delay still ends on frame 60.
  RefPtr<Node> n = Node::create();
  std::vector<int> firedAt;
  // The counter is declared outside the loop because the calls capture it by reference and record
  // the frame in which they run.
  int frame = 0;
  ActionPtr seq = act::sequence({act::delay(0.5f), act::call([&] { firedAt.push_back(frame); }), act::delay(0.5f),
                                 act::call([&] { firedAt.push_back(frame); }), act::delay(2),
                                 act::call([&] { firedAt.push_back(frame); })});
  seq->start(n.get());
  // The calls are due at 0.5, 1 and 3 s, which are frames 30, 60 and 180. The limit of 400 keeps
  // the loop finite if the sequence should not finish.
  for (frame = 1; frame <= 400 && !seq->done(); ++frame) seq->advance(1.f / 60);
  EXPECT_EQ(firedAt, (std::vector<int>{30, 60, 180}));
}

// Three cycles of 1 s are fed 0.75 s at a time, so that no step ends on a cycle border. After
// three steps 2.25 s have passed and the repeat is still running; the last step of 1 s uses 0.75 s
// and returns 0.25 s. Each cycle's moveBy starts from where the one before ended, so the node
// reaches 30.
TEST(ActionTiming, RepeatCountsCyclesAndCarriesOvershoot) {
  RefPtr<Node> n = Node::create();
  ActionPtr r = act::repeat(act::moveBy(1, {10, 0}), 3);
  r->start(n.get());
  r->advance(0.75f);
  r->advance(0.75f);
  EXPECT_NEAR(n->position().x, 15, 1e-4);  // the second cycle started with 0.5 s already behind it
  r->advance(0.75f);
  EXPECT_FALSE(r->done());
  EXPECT_NEAR(r->advance(1), 0.25f, 1e-5);
  EXPECT_TRUE(r->done());
  EXPECT_EQ(n->position(), Vec2(30, 0));
}

TEST(ActionTiming, RepeatOfInstantsInOneStep) {
  RefPtr<Node> n = Node::create();
  int count = 0;
  ActionPtr r = act::repeat(act::sequence({act::call([&] { ++count; }), act::delay(0.1f)}), 3);
  float rest = runFor(r.get(), n.get(), 1);
  EXPECT_EQ(count, 3);
  EXPECT_TRUE(r->done());
  EXPECT_NEAR(rest, 0.7f, 1e-5);
}

// With a count of zero the inner action must not run even once, and the whole dt comes back so
// that a surrounding sequence could go straight on.
TEST(ActionTiming, RepeatZeroTimesIsDoneAtOnce) {
  RefPtr<Node> n = Node::create();
  int count = 0;
  ActionPtr r = act::repeat(act::call([&] { ++count; }), 0);
  EXPECT_FLOAT_EQ(runFor(r.get(), n.get(), 0.2f), 0.2f);
  EXPECT_TRUE(r->done());
  EXPECT_EQ(count, 0);
}

// A repeat without end must keep running after a thousand cycles, count them exactly and return no
// time.
TEST(ActionTiming, RepeatUntilStoppedNeverFinishes) {
  // The game passes -1 for "forever"; as unsigned that is 4294967295.
  for (unsigned times : {4294967295u, unsigned(-1)}) {
    RefPtr<Node> n = Node::create();
    int count = 0;
    ActionPtr r = act::repeat(act::sequence({act::delay(0.1f), act::call([&] { ++count; })}), times);
    r->start(n.get());
    // The step and the delay are the same float, so each step completes one cycle. Error building
    // up in the carried time would show as a lost or an extra call.
    for (int i = 0; i < 1000; ++i) r->advance(0.1f);
    EXPECT_EQ(count, 1000);
    EXPECT_FALSE(r->done());
    // This single step holds thirty cycles of 0.1 s, which is why the count goes from 1000 to 1030
    // below.
    EXPECT_EQ(r->advance(3.f), 0.f);  // a running repeat keeps all of dt
    EXPECT_EQ(count, 1030);
  }
}

// An action without length uses up no time, so a repeat that loops until its dt is spent would not
// return. The test covers the three ways out: one cycle a step when running until stopped, a limit
// on cycles in a step for a huge count, and plain completion for a small one.
TEST(ActionTiming, ZeroDurationRepeatsCannotHangAFrame) {
  RefPtr<Node> n = Node::create();
  int forever = 0, counted = 0, few = 0;
  ActionPtr f = act::repeatForever(act::call([&] { ++forever; }));
  ActionPtr u = act::repeat(act::call([&] { ++forever; }), 4294967295u);
  ActionPtr c = act::repeat(act::call([&] { ++counted; }), 4000000000u);
  ActionPtr s = act::repeat(act::call([&] { ++few; }), 5);
  for (Action* a : {f.get(), u.get(), c.get(), s.get()}) runFor(a, n.get(), 1.f / 60);
  // Two repeats, f and u, share this counter, so 2 means one cycle from each.
  EXPECT_EQ(forever, 2);  // until stopped: one cycle a frame
  EXPECT_EQ(few, 5);      // a small count finishes in the frame
  EXPECT_TRUE(s->done());
  EXPECT_GT(counted, 0);  // a huge count makes progress but is spread over frames
  // The bound is loose on purpose: it asks that one step stays short and does not fix the number
  // of cycles in it.
  EXPECT_LE(counted, 1000);
  EXPECT_FALSE(c->done());
}

// Each cycle moves 10 out and 10 back, so whole cycles leave no trace. Ten steps of 0.25 s end at
// 2.5 s, when the third cycle has just finished its way out, so x is 10. This also shows that the
// members read their start values anew in each cycle.
TEST(ActionTiming, RepeatForeverOfASequenceRestartsByActions) {
  RefPtr<Node> n = Node::create();
  ActionPtr r = act::repeatForever(act::sequence({act::moveBy(0.5f, {10, 0}), act::moveBy(0.5f, {-10, 0})}));
  r->start(n.get());
  for (int i = 0; i < 10; ++i) r->advance(0.25f);  // 2.5 cycles
  EXPECT_NEAR(n->position().x, 10, 1e-4);
}

TEST(ActionTiming, SpawnEndsWithItsLongestMember) {
  RefPtr<Node> n = Node::create();
  ActionPtr s = act::spawn({act::moveBy(1, {10, 0}), act::fadeTo(2, 0), act::hide()});
  float rest = runFor(s.get(), n.get(), 1.5f);
  EXPECT_EQ(rest, 0);
  EXPECT_EQ(n->position(), Vec2(10, 0));
  EXPECT_EQ(n->opacity(), 64);
  EXPECT_FALSE(n->visible());
  EXPECT_FALSE(s->done());
  EXPECT_NEAR(s->advance(1), 0.5f, 1e-5);
  EXPECT_TRUE(s->done());
  EXPECT_EQ(n->opacity(), 0);
}

// The back-out curve rises above 1 before its end and then comes down again, so the progress given
// to the inner sequence is not steadily rising. The call in the middle must still run once, and
// the last move must finish on its exact target.
TEST(ActionTiming, EasedSequenceReachesTheEnd) {
  RefPtr<Node> n = Node::create();
  int called = 0;
  ActionPtr e = act::easeBackOut(act::sequence({act::moveTo(0.5f, {10, 0}), act::call([&] { ++called; }),
                                                act::moveTo(0.5f, {10, 10})}));
  e->start(n.get());
  // The sequence lasts 1 s, about 60 steps; the limit of 70 leaves room for rounding and still
  // ends the loop if it does not finish.
  for (int i = 0; i < 70 && !e->done(); ++i) e->advance(1.f / 60);
  EXPECT_TRUE(e->done());
  EXPECT_EQ(called, 1);
  EXPECT_EQ(n->position(), Vec2(10, 10));
}

// ---- the action manager ----

using ActionManagerTest = RunningSceneTest;

TEST_F(ActionManagerTest, CountsRunningActionsUntilTheyFinish) {
  Node* n = addNode();
  // The pointer made here is a temporary that is gone after this statement, so the action stays
  // alive through the reference runAction takes.
  n->runAction(act::moveBy(0.5f, {10, 0}).get());
  n->runAction(act::delay(1).get());
  EXPECT_EQ(n->numberOfRunningActions(), 2);
  // After 0.6 s the 0.5 s move is over while the 1 s delay still runs. At 1.2 s both are finished
  // and the count falls to zero.
  step(0.6f);
  EXPECT_EQ(n->numberOfRunningActions(), 1);
  step(0.6f);
  EXPECT_EQ(n->numberOfRunningActions(), 0);
  EXPECT_EQ(n->position(), Vec2(10, 0));
}

TEST_F(ActionManagerTest, ARunningCallSeesItsOwnActionStillCounted) {
  // The game's guards test "is it busy" from inside the last step of a sequence.
  Node* n = addNode();
  // No count can be -1, so this start value tells a call that did not run apart from one that saw
  // zero.
  int seen = -1;
  n->runAction(act::sequence({act::delay(0.1f), act::call([&] { seen = n->numberOfRunningActions(); })}).get());
  // The step is longer than the delay, so the call and the end of the sequence fall in the same
  // step. The action is taken off the node's count after the call has returned, not before.
  step(0.2f);
  EXPECT_EQ(seen, 1);
  EXPECT_EQ(n->numberOfRunningActions(), 0);
}

// A tag picks out one action and leaves the others on the node alone: the move is stopped before
// its first step and the node stays at the origin, while the untagged fade goes on to 127.5,
// rounded to 128.
TEST_F(ActionManagerTest, TagsFindAndStopOneAction) {
  Node* n = addNode();
  ActionPtr a = act::moveBy(1, {10, 0});
  a->setTag(7);
  n->runAction(a.get());
  n->runAction(act::fadeOut(1).get());
  EXPECT_EQ(n->actionByTag(7), a.get());
  EXPECT_EQ(n->actionByTag(8), nullptr);
  n->stopActionByTag(7);
  EXPECT_EQ(n->actionByTag(7), nullptr);
  EXPECT_EQ(n->numberOfRunningActions(), 1);
  step(0.5f);
  EXPECT_EQ(n->position(), Vec2(0, 0));
  EXPECT_EQ(n->opacity(), 128);
}

// Pause is called on the parent alone, yet the child's action must stop too. Frozen time is lost
// to the actions and not made up later: after resume they go on from 0.5 s, and 0.25 s more gives
// x = 7.5 and an opacity of 63.75, rounded to 64.
TEST_F(ActionManagerTest, PausedNodesAndTheirChildrenAreFrozen) {
  Node* parent = addNode();
  RefPtr<Node> childRef = Node::create();
  Node* child = childRef.get();
  parent->addChild(child);
  parent->runAction(act::moveBy(1, {10, 0}).get());
  child->runAction(act::fadeOut(1).get());
  step(0.5f);
  parent->pause();
  // Five seconds would finish both 1 s actions if the pause did not hold them.
  for (int i = 0; i < 10; ++i) step(0.5f);
  EXPECT_FLOAT_EQ(parent->position().x, 5);
  EXPECT_EQ(child->opacity(), 128);
  // A paused action still counts as running, so code that asks whether the node is busy gets yes.
  EXPECT_EQ(parent->numberOfRunningActions(), 1);
  parent->resume();
  step(0.25f);
  EXPECT_FLOAT_EQ(parent->position().x, 7.5f);
  EXPECT_EQ(child->opacity(), 64);
}

// The node leaves the tree from inside its own action, while the manager is in the middle of
// stepping it. It has to stay alive until that step is over and then be freed with both of its
// actions.
TEST_F(ActionManagerTest, RemoveSelfMidSequenceFinishesTheStepSafely) {
  // The count is compared with this base because the fixture's scene is a live node already.
  long base = Node::liveCount();
  std::string log;
  {
    RefPtr<Node> n = Node::create();
    scene_->addChild(n.get());
    n->runAction(act::sequence({act::delay(0.1f), act::call([&] { log += 'a'; }), act::removeSelf(),
                                act::call([&] { log += 'b'; })})
                     .get());
    // A second action that does not end by itself: were it left behind by the cleanup, the manager
    // would go on holding the node and the live count would stay above the base.
    n->runAction(act::repeatForever(act::rotateBy(1, 90)).get());
    ASSERT_EQ(Node::liveCount(), base + 1);
  }
  // Only the scene (and the action manager) hold it now; its own action drops the scene's hold.
  step(0.5f);
  EXPECT_EQ(log, "a");  // removed with cleanup: the rest of its sequence is stopped
  EXPECT_TRUE(scene_->children().empty());
  EXPECT_EQ(Node::liveCount(), base);  // and it is gone once the step is over
  // A further step shows that nothing is left in the manager that would still act for the freed
  // node.
  step(0.5f);
  EXPECT_EQ(log, "a");
}

// The first sequence stops every action of its node, itself included. Neither the rest of that
// sequence nor the second action, which would be due in the same 1 s step, may run afterwards.
TEST_F(ActionManagerTest, StoppingANodesActionsFromItsOwnCall) {
  Node* n = addNode();
  std::string log;
  n->runAction(act::sequence({act::call([&] { log += 'a'; }), act::call([&] { n->stopAllActions(); }),
                              act::call([&] { log += 'b'; })})
                   .get());
  n->runAction(act::sequence({act::delay(0.1f), act::call([&] { log += 'c'; })}).get());
  step(1);
  EXPECT_EQ(log, "a");
  EXPECT_EQ(n->numberOfRunningActions(), 0);
}

// The new actions must not be given the step in which they were added, whether their node is the
// one being stepped or a node added to the scene later.
TEST_F(ActionManagerTest, ActionsAddedDuringAStepStartOnTheNext) {
  Node* n = addNode();
  Node* other = addNode();
  n->runAction(act::call([&] {
                 n->runAction(act::moveBy(1, {60, 0}).get());
                 other->runAction(act::moveBy(1, {0, 60}).get());
               }).get());
  step(0.5f);
  EXPECT_EQ(n->position(), Vec2(0, 0));
  EXPECT_EQ(other->position(), Vec2(0, 0));
  // The call has finished and the new move has taken its place, so the count is one.
  EXPECT_EQ(n->numberOfRunningActions(), 1);
  step(0.5f);
  EXPECT_FLOAT_EQ(n->position().x, 30);
  EXPECT_FLOAT_EQ(other->position().y, 30);
}

TEST_F(ActionManagerTest, ACallThatRestartsItsNodeGetsOnlyTheNewAction) {
  // The common "stop everything and start over" from inside a callback.
  Node* n = addNode();
  n->runAction(act::sequence({act::delay(0.1f), act::call([&] {
                                n->stopAllActions();
                                n->runAction(act::fadeOut(1).get());
                              }),
                              act::moveBy(1, {100, 0})})
                   .get());
  // The step leaves 0.1 s after the delay. The stopped sequence must not spend it on its moveBy,
  // or x would no longer be 0.
  step(0.2f);
  EXPECT_EQ(n->numberOfRunningActions(), 1);
  step(0.5f);
  EXPECT_EQ(n->position(), Vec2(0, 0));
  // The fade has had just the second step, 0.5 s. Had it also received the 0.1 s left from the
  // first, the opacity would be 102.
  EXPECT_EQ(n->opacity(), 128);
}

// The manager holds a reference to the node of each action it keeps, even one outside the tree.
// Such a node lives on without advancing, until the manager lets the action go.
TEST_F(ActionManagerTest, ANodeHeldOnlyByItsActionLivesUntilItEnds) {
  long base = Node::liveCount();
  bool ran = false;
  {
    RefPtr<Node> n = Node::create();
    scene_->addChild(n.get());
    n->runAction(act::sequence({act::delay(0.2f), act::call([&] { ran = true; })}).get());
    n->removeFromParent(false);  // out of the tree without cleanup: the manager still holds it
  }
  EXPECT_EQ(Node::liveCount(), base + 1);
  step(0.5f);
  EXPECT_FALSE(ran);  // a node outside the running tree does not advance
  // Clearing the manager drops the last reference, so the live count returns to its base at once.
  Director::instance().actions().clear();
  EXPECT_EQ(Node::liveCount(), base);
}

TEST_F(ActionManagerTest, TickOrderIsActionsThenUpdatesThenTimers) {
  struct Updater : Node {
    std::string* log = nullptr;
    void update(float) override { *log += "update "; }
  };
  std::string log;
  RefPtr<Updater> u = make<Updater>();
  u->log = &log;
  scene_->addChild(u.get());
  // The three are registered in the reverse of the order expected in the log. The result therefore
  // comes from the order of the phases within a step and not from the order of registration.
  u->scheduleOnce([&] { log += "timer "; }, 0, "t");
  u->scheduleUpdate();
  u->runAction(act::call([&] { log += "action "; }).get());
  step(1.f / 60);
  EXPECT_EQ(log, "action update timer ");
}

TEST_F(ActionManagerTest, ASequenceRunAgainFromItsOwnCallStartsCleanly) {
  Node* n = addNode();
  int calls = 0;
  // A plain pointer, filled in once the sequence exists. The call lives inside the sequence, so a
  // counted pointer captured there would keep the sequence alive for good.
  Action* self = nullptr;
  ActionPtr seq = act::sequence({act::delay(0.1f), act::call([&] {
                                   // The restart is limited to the first call; otherwise the
                                   // sequence would start over whenever its delay ended and the
                                   // move would not be reached.
                                   if (++calls == 1) {
                                     n->stopAllActions();
                                     n->runAction(self);  // the same object, from the top
                                   }
                                 }),
                                 act::moveBy(1, {10, 0})});
  self = seq.get();
  n->runAction(seq.get());
  step(0.5f);
  EXPECT_EQ(calls, 1);
  // The same object is now waiting for its new run, so the old run must not carry on into the move
  // with the 0.4 s it had left.
  EXPECT_EQ(n->position(), Vec2(0, 0));
  EXPECT_EQ(n->numberOfRunningActions(), 1);
  step(0.5f);
  EXPECT_EQ(calls, 2);
  // The second run gets 0.5 s: the delay takes 0.1 s and the move has 0.4 s, which is 4 of its 10.
  EXPECT_FLOAT_EQ(n->position().x, 4);
}
