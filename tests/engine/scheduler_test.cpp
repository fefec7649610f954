// The scheduler: once-after-delay, every-n-seconds, per-frame update, keys, cancelling, pause,
// and changes made from inside callbacks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "RunningScene.h"
#include "engine/action/Scheduler.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"

using namespace eng;

namespace {

class SchedulerTest : public RunningSceneTest {
 protected:
  // Steps frames of 1/60 s and returns the frame numbers (from 1) at which `fired` grew.
  std::vector<int> framesWhere(const int& fired, int frames) {
    // A frame number goes in once per increment, so two firings within one frame would show up as
    // a repeated number. The counter is taken by reference because callbacks change it during
    // step(), between the two reads.
    std::vector<int> out;
    for (int f = 1; f <= frames; ++f) {
      int before = fired;
      step(1.f / 60);
      for (int k = before; k < fired; ++k) out.push_back(f);
    }
    return out;
  }
  Scheduler& sched() { return Director::instance().scheduler(); }
};

}  // namespace

TEST_F(SchedulerTest, OnceFiresOnceAfterItsDelay) {
  struct {
    float delay;
    std::vector<int> frames;
  } rows[] = {{0, {1}}, {0.5f, {30}}, {1, {60}}, {2.5f, {150}}};
  // Each row adds its own node to the same scene; the earlier nodes stay, but their timers are
  // already spent.
  for (auto& r : rows) {
    SCOPED_TRACE(r.delay);
    Node* n = addNode();
    int fired = 0;
    n->scheduleOnce([&] { ++fired; }, r.delay, "once");
    EXPECT_TRUE(n->isScheduled("once"));
    // At 1/60 s a frame, 0.5 s is frame 30 and 2.5 s is frame 150. A delay of 0 waits for the
    // first step instead of firing inside scheduleOnce. Running 200 frames leaves at least 50
    // after the last expected firing, enough to expose a second one.
    EXPECT_EQ(framesWhere(fired, 200), r.frames);
    EXPECT_FALSE(n->isScheduled("once"));
  }
}

TEST_F(SchedulerTest, EveryIntervalKeepsItsRateWithUnevenFrames) {
  Node* n = addNode();
  std::vector<float> args;
  std::vector<int> frames;
  int frame = 0;
  // Due times stay on the 0.25 s grid and are not counted afresh from each firing. Counting from
  // the late firing at 0.3 would make the next one due at 0.55 and give frames 3, 6, 9. The
  // callback reads the loop counter by reference, which is why frame is declared outside the loop.
  n->schedule([&](float since) { args.push_back(since); frames.push_back(frame); }, 0.25f, "tick");
  for (frame = 1; frame <= 10; ++frame) step(0.1f);
  // Due at 0.25, 0.5, 0.75, 1.0: fired on the first frame at or past each.
  EXPECT_EQ(frames, (std::vector<int>{3, 5, 8, 10}));
  // A hard stop, since the indexing below would run past the end of a shorter vector.
  ASSERT_EQ(args.size(), 4u);
  EXPECT_NEAR(args[0], 0.3, 1e-5);  // time since the previous firing, as seen by the frames
  EXPECT_NEAR(args[1], 0.2, 1e-5);
  EXPECT_NEAR(args[2], 0.3, 1e-5);
  EXPECT_TRUE(n->isScheduled("tick"));
}

TEST_F(SchedulerTest, IntervalZeroRunsEveryFrameWithTheFrameTime) {
  Node* n = addNode();
  std::vector<float> args;
  // With interval 0 there is no grid to keep, so the callback gets the step's own dt unchanged.
  n->schedule([&](float dt) { args.push_back(dt); }, 0, "frame");
  for (float dt : {0.01f, 0.02f, 0.03f}) step(dt);
  ASSERT_EQ(args.size(), 3u);
  EXPECT_FLOAT_EQ(args[0], 0.01f);
  EXPECT_FLOAT_EQ(args[2], 0.03f);
}

TEST_F(SchedulerTest, PerFrameUpdateCallsTheNodesUpdate) {
  struct Counter : Node {
    float total = 0;
    int calls = 0;
    void update(float dt) override { total += dt; ++calls; }
  };
  RefPtr<Counter> c = make<Counter>();
  scene_->addChild(c.get());
  c->scheduleUpdate();
  c->scheduleUpdate();  // twice is still once a frame
  // A second registration would show as 8 calls and a total of 2. Steps of 0.25 add up exactly in
  // binary.
  for (int i = 0; i < 4; ++i) step(0.25f);
  EXPECT_EQ(c->calls, 4);
  EXPECT_FLOAT_EQ(c->total, 1);
  c->unscheduleUpdate();
  step(0.25f);
  EXPECT_EQ(c->calls, 4);
}

TEST_F(SchedulerTest, TheSameKeyReplaces) {
  Node* n = addNode();
  std::string log;
  n->scheduleOnce([&] { log += "first "; }, 1, "k");
  // The replacement brings its own delay too. The loop runs for 2 s, past the 1 s of the first
  // timer, so a surviving "first " would appear in the log.
  n->scheduleOnce([&] { log += "second "; }, 0.5f, "k");
  Node* m = addNode();
  m->scheduleOnce([&] { log += "other "; }, 0.5f, "k");  // keys are per node
  for (int i = 0; i < 120; ++i) step(1.f / 60);
  // Both remaining timers fall due in the same frame, so this also fixes the order between the two
  // nodes: the one scheduled earlier runs first.
  EXPECT_EQ(log, "second other ");
  EXPECT_EQ(sched().timerCount(), 0u);
}

TEST_F(SchedulerTest, CancelledTimersNeverFire) {
  Node* n = addNode();
  int a = 0, b = 0;
  n->scheduleOnce([&] { ++a; }, 0.5f, "a");
  n->schedule([&](float) { ++b; }, 0.1f, "b");
  step(0.2f);
  n->unschedule("a");
  EXPECT_FALSE(n->isScheduled("a"));
  EXPECT_TRUE(n->isScheduled("b"));
  n->unscheduleAll();
  EXPECT_FALSE(n->isScheduled("b"));
  // The 0.2 s step above already passed b's interval, so b may have counted before it was
  // cancelled. Only growth after this point would be an error.
  int bBefore = b;
  for (int i = 0; i < 20; ++i) step(0.1f);
  EXPECT_EQ(a, 0);
  EXPECT_EQ(b, bBefore);
}

TEST_F(SchedulerTest, APausedNodesTimersAndUpdatesAreFrozen) {
  struct Counter : Node {
    int calls = 0;
    void update(float) override { ++calls; }
  };
  RefPtr<Counter> parent = make<Counter>();
  scene_->addChild(parent.get());
  RefPtr<Node> child = Node::create();
  parent->addChild(child.get());
  int once = 0, every = 0;
  child->scheduleOnce([&] { ++once; }, 1, "once");
  child->schedule([&](float) { ++every; }, 0.1f, "every");
  parent->scheduleUpdate();
  // One long step fires the 0.1 s timer once, not six times: missed intervals are not made up
  // within a tick. The one-second timer has now used 0.6 s.
  step(0.6f);
  EXPECT_EQ(every, 1);
  EXPECT_EQ(parent->calls, 1);
  // Pausing the parent must also freeze the timers held by its child, which was not paused itself.
  parent->pause();
  // Ten seconds pass here, far beyond both timers. None of it may count towards them after
  // resume().
  for (int i = 0; i < 20; ++i) step(0.5f);
  EXPECT_EQ(once, 0);
  EXPECT_EQ(every, 1);
  EXPECT_EQ(parent->calls, 1);
  parent->resume();
  step(0.3f);
  EXPECT_EQ(once, 0);  // it had 0.4 s left when it was frozen
  step(0.1f);
  EXPECT_EQ(once, 1);
  EXPECT_EQ(parent->calls, 3);
}

TEST_F(SchedulerTest, SchedulingFromACallbackStartsOnTheNextTick) {
  Node* n = addNode();
  std::vector<std::string> log;
  int frame = 0;
  // The inner timer has no delay, yet it must not join the tick that is already running. Otherwise
  // a callback that reschedules itself with delay 0 would never let the tick end. It is still
  // reported as scheduled straight away.
  n->scheduleOnce([&] {
    log.push_back("a@" + std::to_string(frame));
    n->scheduleOnce([&] { log.push_back("b@" + std::to_string(frame)); }, 0, "b");
    EXPECT_TRUE(n->isScheduled("b"));
  }, 0, "a");
  for (frame = 1; frame <= 3; ++frame) step(1.f / 60);
  EXPECT_EQ(log, (std::vector<std::string>{"a@1", "b@2"}));
}

TEST_F(SchedulerTest, ACallbackMayRescheduleItsOwnKey) {
  Node* n = addNode();
  int fired = 0;
  // The callback needs a name to schedule itself again. It captures that variable by reference, so
  // the variable has to outlive the timers.
  std::function<void()> again = [&] {
    // The key is taken again while its old timer is still firing, so finishing the old timer must
    // not remove the new one. Each delay counts from the firing before it: 30, 60, 90. The third
    // call schedules nothing and the chain ends.
    if (++fired < 3) n->scheduleOnce(again, 0.5f, "chain");
  };
  n->scheduleOnce(again, 0.5f, "chain");
  EXPECT_EQ(framesWhere(fired, 200), (std::vector<int>{30, 60, 90}));
  EXPECT_FALSE(n->isScheduled("chain"));
}

TEST_F(SchedulerTest, CancellingFromACallbackTakesEffectAtOnce) {
  Node* n = addNode();
  Node* m = addNode();
  std::string log;
  // All three are due in the same tick; the first cancels the other two before they run.
  n->scheduleOnce([&] {
    log += "a";
    m->unschedule("b");
    // This covers "c" as well as "a", the timer that is running now. It does not reach timers on
    // m, hence the separate call above.
    n->unscheduleAll();
  }, 0.1f, "a");
  m->scheduleOnce([&] { log += "b"; }, 0.1f, "b");
  n->schedule([&](float) { log += "c"; }, 0.1f, "c");
  step(0.5f);
  step(0.5f);
  EXPECT_EQ(log, "a");
  EXPECT_EQ(sched().timerCount(), 0u);
}

TEST_F(SchedulerTest, AnIntervalTimerMayCancelItself) {
  Node* n = addNode();
  int fired = 0;
  n->schedule([&](float) {
    // The timer is removed while its own callback runs. Without the cancel, five steps would give
    // a count of 5.
    if (++fired == 2) n->unschedule("self");
  }, 0, "self");
  for (int i = 0; i < 5; ++i) step(0.1f);
  EXPECT_EQ(fired, 2);
}

TEST_F(SchedulerTest, ATimerHoldsItsNodeWhileItFires) {
  // The running scene has live nodes of its own, so counts are compared with this base and not
  // with zero.
  long base = Node::liveCount();
  bool after = false;
  {
    RefPtr<Node> n = Node::create();
    scene_->addChild(n.get());
    Node* raw = n.get();
    // The callback captures a plain pointer on purpose. A RefPtr in the capture would keep the
    // node alive by itself and hide whether the scheduler does.
    raw->scheduleOnce([raw, &after] {
      raw->removeFromParent();  // drops the scene's reference, the last one besides the timer's
      raw->setTag(5);           // still safe: the scheduler holds the node until this returns
      after = raw->tag() == 5;
    }, 0.1f, "bye");
  }
  EXPECT_EQ(Node::liveCount(), base + 1);
  step(0.2f);
  EXPECT_TRUE(after);
  EXPECT_EQ(Node::liveCount(), base);
}

TEST_F(SchedulerTest, RemovingANodeStopsItsTimers) {
  Node* n = addNode();
  int fired = 0;
  n->scheduleOnce([&] { ++fired; }, 0.5f, "x");
  n->schedule([&](float) { ++fired; }, 0, "y");
  // The interval-0 timer would be due on the very next step, so removal has to take effect before
  // any further tick.
  n->removeFromParent();
  for (int i = 0; i < 5; ++i) step(0.25f);
  EXPECT_EQ(fired, 0);
  EXPECT_EQ(sched().timerCount(), 0u);
}

TEST_F(SchedulerTest, GlobalTimersRunWithoutATarget) {
  int fired = 0;
  sched().scheduleGlobal([&](float) { ++fired; }, 0.5f, "loop");
  // Global timers are looked up with a null node in place of a target.
  EXPECT_TRUE(sched().isScheduled(nullptr, "loop"));
  for (int i = 0; i < 60; ++i) step(1.f / 60);
  // Sixty frames make 1 s, with firings due at 0.5 and 1.0. The second one falls on the very last
  // frame of the loop.
  EXPECT_EQ(fired, 2);
  sched().unscheduleGlobal("loop");
  for (int i = 0; i < 60; ++i) step(1.f / 60);
  EXPECT_EQ(fired, 2);
}

TEST_F(SchedulerTest, ClearingFromInsideACallbackIsSafe) {
  Node* n = addNode();
  int later = 0;
  // This timer was scheduled first and is due in the same tick as "later". Clearing therefore
  // removes both the timer that is running and one the tick has yet to reach.
  n->scheduleOnce([&] { sched().clear(); }, 0, "clear");
  n->schedule([&](float) { ++later; }, 0, "later");
  step(0.1f);
  step(0.1f);
  EXPECT_EQ(later, 0);
  EXPECT_EQ(sched().timerCount(), 0u);
}
