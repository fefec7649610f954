// Input and actions sit below the scene graph: the dispatcher and the action manager work on
// anything that is an InputNode or an ActionTarget. Stand-ins here, no node, no director.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/action/Action.h"
#include "engine/action/ActionTarget.h"
#include "engine/action/Scheduler.h"
#include "engine/input/Events.h"
#include "engine/input/InputNode.h"

using namespace eng;

namespace {

// A tree of its own: children drawn in the order listed, each after its parent.
struct Spot : InputNode {
  std::string name;
  Spot* parent = nullptr;
  std::vector<Spot*> kids;
  bool hears = true;
  explicit Spot(std::string n) : name(std::move(n)) {}
  void add(Spot* k) {
    k->parent = this;
    kids.push_back(k);
  }
  // Lists the node before its children, so the last entry is the one drawn on top. The dispatcher
  // asks from the end of this list, and a spot that is not in it is not asked at all.
  void collectInDrawingOrder(std::vector<InputNode*>& out) override {
    out.push_back(this);
    for (Spot* k : kids) k->collectInDrawingOrder(out);
  }
  // Stands for all the reasons a scene node may have not to hear, such as being paused or hidden,
  // in one flag.
  bool hearsTouches() const override { return hears; }
  // Null for the root, which ends a walk upwards.
  InputNode* inputParent() const override { return parent; }
};

TEST(InputBelowTheScene, TouchesGoFrontToBackOverWhatTheScreenDrawsAndNothingElse) {
  // Declared before the dispatcher, so they are destroyed after it and its pointers to them stay
  // good. The last spot is not added to the screen.
  Spot screen("screen"), back("back"), front("front"), elsewhere("elsewhere");
  screen.add(&back);
  screen.add(&front);
  EventDispatcher ev;
  // A function rather than a fixed pointer, so the dispatcher can ask for the current root when it
  // needs it.
  ev.setScreen([&] { return &screen; });
  std::vector<std::string> heard;
  std::vector<RefPtr<TouchListener>> keep;
  for (Spot* s : {&back, &front, &elsewhere}) {
    auto l = TouchListener::create();
    l->onBegan = [&heard, s](Touch&) {
      heard.push_back(s->name);
      // Refusing the touch lets it go on, so the list shows every spot that was asked.
      return false;
    };
    ev.add(l.get(), s);
    keep.push_back(l);
  }
  ev.touchDown(1, {1, 1});
  ev.touchUp(1, {1, 1});
  EXPECT_EQ(heard, (std::vector<std::string>{"front", "back"})) << "drawn last, asked first; off screen, never";

  heard.clear();
  // The listener stays registered and the spot stays in the drawing order. The answer of
  // hearsTouches() alone makes the dispatcher skip it.
  front.hears = false;
  ev.touchDown(2, {1, 1});
  ev.touchUp(2, {1, 1});
  EXPECT_EQ(heard, (std::vector<std::string>{"back"})) << "one that does not hear is passed over";

  heard.clear();
  ev.setScreen([&] { return &elsewhere; });
  ev.touchDown(3, {1, 1});
  ev.touchUp(3, {1, 1});
  EXPECT_EQ(heard, (std::vector<std::string>{"elsewhere"})) << "another screen, other listeners";
}

TEST(InputBelowTheScene, AClaimIsCancelledWhenItsSpotStopsHearing) {
  Spot screen("screen"), spot("spot");
  screen.add(&spot);
  EventDispatcher ev;
  ev.setScreen([&] { return &screen; });
  std::string said;
  auto l = TouchListener::create();
  l->onBegan = [](Touch&) { return true; };
  l->onCancelled = [&](Touch&) { said += "cancelled "; };
  l->onEnded = [&](Touch&) { said += "ended "; };
  ev.add(l.get(), &spot);
  ev.touchDown(1, {1, 1});
  spot.hears = false;
  // Finds claims whose spot no longer hears, without waiting for an event. The up that follows has
  // no claimer left, so "ended" is not added.
  ev.sweep();
  ev.touchUp(1, {1, 1});
  EXPECT_EQ(said, "cancelled ");
}

// A thing that moves, with nothing of a node.
struct Puck : ActionTarget {
  bool running = true;
  int steps = 0;
  bool removed = false;
  bool advances() const override { return running; }
  // Counts the updates. A target that is not advancing must be skipped altogether, not called with
  // zero time.
  void update(float) override { ++steps; }
  // Only notes the call, so the object stays usable for the checks after the sequence has removed
  // it.
  void removeFromParent(bool) override { removed = true; }
};

TEST(ActionsBelowTheScene, ActionsAndTimersStepAnyTargetWhileItAdvances) {
  RefPtr<Puck> p = make<Puck>();
  ActionManager actions;
  Scheduler scheduler;
  // Lets one scheduler.update() drive both the actions and the scheduled updates.
  scheduler.setActions(&actions);
  // A one-second move followed by two steps that take no time. Half a second gives x = 10 * 0.5 =
  // 5; the second half ends the move, and the fade and the removal run within that same update.
  actions.add(act::sequence({act::moveTo(1.f, {10, 0}), act::fadeTo(0, 100), act::removeSelf()}).get(), p.get(), false);
  scheduler.scheduleUpdate(p.get());
  scheduler.update(0.5f);
  EXPECT_FLOAT_EQ(p->position().x, 5.f);
  p->running = false;
  scheduler.update(0.5f);
  EXPECT_FLOAT_EQ(p->position().x, 5.f) << "not advancing: nothing steps";
  EXPECT_EQ(p->steps, 1);
  p->running = true;
  scheduler.update(0.5f);
  EXPECT_FLOAT_EQ(p->position().x, 10.f);
  EXPECT_EQ(p->opacity(), 100);
  EXPECT_TRUE(p->removed);
  // Two of the three updates counted: the one made while the puck was not running is neither
  // delivered nor made up for later.
  EXPECT_EQ(p->steps, 2);
  EXPECT_EQ(actions.countForTarget(p.get()), 0);
  scheduler.clear();
  actions.clear();
}

}  // namespace
