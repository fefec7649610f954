// Event dispatch: front-to-back order, claiming and swallowing, changes during dispatch,
// the global switch, paused and removed nodes, multi-touch and key listeners.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "DirectorAt.h"
#include "engine/input/Events.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"

using namespace eng;

namespace {

// Runs a scene on the shared Director and gathers what every probe hears in one log, so a test
// checks the order across listeners with a single string. Tests send touches and keys to the
// dispatcher directly, then compare joined() with the expected phases.
class InputTest : public ::testing::Test {
 protected:
  // Table tests call this again for each case to start from a fresh scene. It does not empty the
  // log: a case must read it with joined() before the next one starts, or its leftovers show up
  // there.
  void SetUp() override {
    resetDirectorAt();
    RefPtr<Scene> s = Scene::create();
    // A plain pointer: the local reference ends with this method, and from then on the scene lives
    // because the director holds it.
    scene = s.get();
    Director::instance().runScene(scene);
    // In these tests each scene change is followed by one logic step before input is sent or the
    // outcome is checked. Keep the pair together when adding a test.
    Director::instance().stepLogic(1.f / 60);
  }
  void TearDown() override { Director::instance().reset(); }
  EventDispatcher& ev() { return Director::instance().events(); }

  // A node in the scene with a touch listener that logs "<name>:<phase>" and claims when told.
  struct Probe {
    // Not owned. The tree holds the node, so after a removal this pointer may dangle unless the
    // test took its own RefPtr first.
    Node* node;
    RefPtr<TouchListener> listener;  // held, so a removed one can still be named
  };
  // With no parent given the node goes straight into the scene, and z orders it among its siblings
  // there. By default the listener claims without swallowing, so probes behind it hear the same
  // touch. Tests often replace one of the handlers afterwards to do more than log.
  Probe probe(const std::string& name, int z = 0, bool claim = true, bool swallow = false, Node* parent = nullptr) {
    RefPtr<Node> n = Node::create();
    (parent ? parent : scene)->addChild(n.get(), z);
    RefPtr<TouchListener> l = TouchListener::create();
    l->setSwallow(swallow);
    // The returned value is the claim. The name and the answer are captured by value because the
    // handler runs long after probe() has returned.
    l->onBegan = [this, name, claim](Touch&) {
      log.push_back(name + ":began");
      return claim;
    };
    // The x is cut to a whole number to keep the expected strings exact, so pick whole
    // coordinates: 20.9 would be logged as 20.
    l->onMoved = [this, name](Touch& t) { log.push_back(name + ":moved@" + std::to_string(int(t.location.x))); };
    l->onEnded = [this, name](Touch&) { log.push_back(name + ":ended"); };
    l->onCancelled = [this, name](Touch&) { log.push_back(name + ":cancelled"); };
    ev().add(l.get(), n.get());
    return {n.get(), l};
  }
  // Reading empties the log, so each check covers just what happened since the one before it. An
  // empty string means that nothing was heard in between.
  std::string joined() {
    std::string s;
    for (auto& x : log) s += (s.empty() ? "" : " ") + x;
    log.clear();
    return s;
  }
  // A down and an up at one point with no move between. The id is free again after the up, which
  // is why tests can tap repeatedly with the default.
  void tap(Vec2 p = {10, 10}, int id = 0) {
    ev().touchDown(id, p);
    ev().touchUp(id, p);
  }

  Scene* scene = nullptr;
  std::vector<std::string> log;
};

// With {5, -1, 2} the drawing order is b at -1, c at 2, a at 5. The touch is offered the other way
// round, from the last drawn to the first: a, c, b.
TEST_F(InputTest, FrontToBackByDrawingOrder) {
  struct Case {
    const char* name;
    std::vector<int> zs;  // probes a, b, c added in this order with these z-orders
    const char* expected;
  } cases[] = {
      {"later arrival is in front", {0, 0, 0}, "c:began b:began a:began"},
      {"higher z is in front", {5, -1, 2}, "a:began c:began b:began"},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    std::string names = "abc";
    // None of the probes claims, so nothing can stop the touch and the log shows the complete
    // order.
    for (size_t i = 0; i < c.zs.size(); ++i) probe(std::string(1, names[i]), c.zs[i], false);
    ev().touchDown(0, {1, 1});
    EXPECT_EQ(joined(), c.expected);
    // Ends the touch so that its id is free. As no one claimed it, nothing is logged that could
    // leak into the next case.
    ev().touchUp(0, {1, 1});
  }
}

TEST_F(InputTest, ReorderingMovesAListenerToTheFrontOfItsEquals) {
  Probe a = probe("a", 0, false);
  probe("b", 0, false);
  Probe c = probe("c", 0, false);
  // Setting the z it already has is not a no-op: it makes the node the newest among its equals.
  // The drawing order goes from a, b, c to b, c, a, and the touch meets a first.
  a.node->setZOrder(0);
  ev().touchDown(0, {1, 1});
  EXPECT_EQ(joined(), "a:began c:began b:began");
  ev().touchUp(0, {1, 1});
  // A lower z sends c behind both others, while a stays in front of b from the earlier reordering.
  c.node->setZOrder(-2);
  ev().touchDown(1, {1, 1});
  EXPECT_EQ(joined(), "a:began b:began c:began");
}

TEST_F(InputTest, OnOneNodeTheLaterListenerIsTheNearer) {
  Probe first = probe("first", 0, false);
  // A second listener on the node that already carries "first". Node order cannot tell them apart,
  // so the order in which they were added decides, and the newest is asked first.
  auto second = TouchListener::create();
  second->onBegan = [this](Touch&) {
    log.push_back("second:began");
    return false;
  };
  ev().add(second.get(), first.node);
  ev().touchDown(0, {1, 1});
  EXPECT_EQ(joined(), "second:began first:began");
}

TEST_F(InputTest, NestingCountsAsDrawingOrderToo) {
  Probe parent = probe("parent", 0, false);
  probe("child", 0, false, false, parent.node);
  // A negative z puts this child behind its own parent. Drawing runs behind, parent, child,
  // sibling, and the touch goes through that list from its end.
  probe("behind", -1, false, false, parent.node);
  probe("sibling", 0, false);
  ev().touchDown(0, {1, 1});
  EXPECT_EQ(joined(), "sibling:began child:began parent:began behind:began");
}

// Swallowing takes effect only together with a claim. In the third case the front listener has its
// swallow flag on but returns false, so the back one still gets the touch and is the only one told
// the end.
TEST_F(InputTest, ClaimingAndSwallowing) {
  struct Case {
    const char* name;
    bool frontClaims, frontSwallows;
    const char* expected;
  } cases[] = {
      {"claimed and swallowed stops there", true, true, "front:began front:ended"},
      {"claimed but not swallowed goes on", true, false, "front:began back:began front:ended back:ended"},
      {"ignored goes on", false, true, "front:began back:began back:ended"},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    // The back probe claims and does not swallow. When both hold the touch, the end is told in the
    // same front-to-back order as the beginning.
    probe("back");
    probe("front", 0, c.frontClaims, c.frontSwallows);
    tap();
    EXPECT_EQ(joined(), c.expected);
  }
}

TEST_F(InputTest, AClaimedTouchGetsItsMovesAndEndAnywhere) {
  probe("p");
  ev().touchDown(0, {10, 10});
  // The claim ties the listener to the touch id, not to a place, so no position test may come
  // between a claimer and its later events.
  ev().touchMove(0, {500, 10});
  ev().touchMove(0, {2000, 10});  // off the screen even
  ev().touchUp(0, {2000, 10});
  EXPECT_EQ(joined(), "p:began p:moved@500 p:moved@2000 p:ended");
  // Unclaimed touches send no moves.
  Probe q = probe("q", 1, false, true);
  (void)q;
  // q is in front with swallow on but refuses the touch, so p behind it still hears and claims it.
  // The move then goes to p alone.
  ev().touchDown(1, {10, 10});
  ev().touchMove(1, {20, 10});
  EXPECT_EQ(joined(), "q:began p:began p:moved@20");
}

// The set of listeners for one event is settled before the first handler runs. A listener added by
// a handler waits for the next touch down, even where its place in the order has not been reached
// yet.
TEST_F(InputTest, ListenersAddedDuringDispatchHearTheNextEventOnly) {
  Probe front = probe("front", 1, false);
  bool added = false;
  front.listener->onBegan = [&](Touch&) {
    log.push_back("front:began");
    // The handler runs on each touch down. The flag keeps it from adding another late probe on the
    // second tap.
    if (!added) {
      added = true;
      // At -1 the new probe is behind the front one, so a dispatch that looked at the listeners
      // afresh would still reach it in this same touch. The first check would catch that.
      probe("late", -1, true);
    }
    return false;
  };
  tap();
  // The late probe hears no end either: it did not hear this touch begin, so it has no claim on
  // it.
  EXPECT_EQ(joined(), "front:began");
  tap();
  EXPECT_EQ(joined(), "front:began late:began late:ended");
}

TEST_F(InputTest, ListenersRemovedDuringDispatchHearNothingMore) {
  Probe back = probe("back");
  Probe front = probe("front", 1);
  front.listener->onBegan = [&](Touch&) {
    log.push_back("front:began");
    // Removes a listener whose turn in this very pass is still to come. The dispatcher has to
    // check that a listener is still registered before calling it, not just walk the list it
    // started with.
    ev().remove(back.listener.get());
    return true;
  };
  tap();
  EXPECT_EQ(joined(), "front:began front:ended");

  // A listener that removes itself while claiming gets no moves or end.
  Probe self = probe("self", 2);
  self.listener->onBegan = [&](Touch&) {
    log.push_back("self:began");
    // The listener is gone by the time its handler returns true, so that answer must not become a
    // claim.
    ev().remove(self.listener.get());
    return true;
  };
  ev().touchDown(0, {1, 1});
  ev().touchMove(0, {2, 1});
  ev().touchUp(0, {2, 1});
  // front's handler runs again here and removes the back listener a second time, so removing one
  // that is no longer registered has to be harmless. The moves and the end go to front alone.
  EXPECT_EQ(joined(), "self:began front:began front:moved@2 front:ended");
}

// Covers the three ways a node can leave during a touch: kept alive by someone else, destroyed by
// its own removal, or destroyed along with its parent. In each one the claimer hears a single
// cancel, and the later move and up reach nothing.
TEST_F(InputTest, ANodeRemovedMidTouchIsCancelledFirstAndGetsNoDanglingCall) {
  struct Case {
    const char* name;
    bool keepAlive;
    bool parentRemoved;  // the node goes with the subtree above it
  } cases[] = {{"removed and cleaned up", true, false},
               {"removed and destroyed", false, false},
               {"its parent removed and destroyed", false, true}};
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    // Taken before the parent exists, for the case where the parent is destroyed too. When the
    // parent stays, the count is taken again so as to include it.
    long before = Node::liveCount();
    RefPtr<Node> parent = Node::create();
    scene->addChild(parent.get());
    if (!c.parentRemoved) before = Node::liveCount();  // the parent stays
    Probe p = probe("p", 0, true, false, parent.get());
    // The cancel comes while the node is still in the tree, so its handler may use it.
    bool runningWhenTold = false;
    // The raw node pointer is captured by value. It is good inside this handler because the cancel
    // arrives before the node leaves the tree.
    p.listener->onCancelled = [&, n = p.node](Touch&) {
      log.push_back("p:cancelled");
      runningWhenTold = n->isRunning();
    };
    // Without this reference the tree holds the only one, and removing the node destroys it at
    // once. From there on p.node must not be used in the cases that do not keep it alive.
    RefPtr<Node> hold = c.keepAlive ? RefPtr<Node>(p.node) : RefPtr<Node>();
    ev().touchDown(0, {1, 1});
    if (c.parentRemoved)
      parent->removeFromParent();
    else
      p.node->removeFromParent();
    // When the parent was taken out, this drops its last reference, and the child is destroyed
    // with it.
    parent.reset();
    // The kept node is still alive through hold and would raise the count by one, so this check
    // does not apply to it.
    if (!c.keepAlive) {
      EXPECT_EQ(Node::liveCount(), before);
    }
    ev().touchMove(0, {3, 1});
    ev().touchUp(0, {3, 1});
    EXPECT_EQ(joined(), "p:began p:cancelled");
    EXPECT_TRUE(runningWhenTold);
    // The probe still holds its listener object. What has ended is the registration, not the
    // listener's life.
    EXPECT_EQ(ev().listenerCount(), 0u);
    EXPECT_EQ(ev().claimedTouchCount(), 0u);
  }
}

TEST_F(InputTest, ANodeMovedToAnotherParentKeepsItsTouch) {
  Probe p = probe("p");
  RefPtr<Node> other = Node::create();
  scene->addChild(other.get());
  ev().touchDown(0, {1, 1});
  // Between the two calls the node has no parent to hold it, so the test must.
  RefPtr<Node> keep(p.node);
  // Passing false skips the cleanup that would drop the listeners and cancel the touch. No event
  // or frame comes while the node is detached, so the claim is still there when it enters the
  // other parent.
  p.node->removeFromParent(false);
  other->addChild(p.node);
  ev().touchUp(0, {1, 1});
  EXPECT_EQ(joined(), "p:began p:ended");
}

TEST_F(InputTest, TheGlobalSwitchRefusesNewTouchesAndKeysButClaimedOnesEnd) {
  probe("p");
  int keys = 0;
  auto kl = KeyListener::create();
  // Adds up the codes instead of counting calls. A total of 6 then shows both that one release
  // arrived and that it carried the code of kKeyBack.
  kl->onReleased = [&](int code) { keys += code; };
  ev().add(kl.get(), scene);

  // The switch is tested at the touch down: a refused touch gains no claimer, so its up has no one
  // to go to.
  ev().setEnabled(false);
  tap();
  ev().keyUp(kKeyBack);
  EXPECT_EQ(joined(), "");
  EXPECT_EQ(keys, 0);

  ev().setEnabled(true);
  tap();
  ev().keyUp(kKeyBack);
  EXPECT_EQ(joined(), "p:began p:ended");
  EXPECT_EQ(keys, 6);

  // Switched off in the middle of a touch: the claimer still hears its moves and its end.
  ev().touchDown(0, {1, 1});
  // The claim was made before the switch went off. Dropping the rest of the touch would leave the
  // claimer waiting for an end that does not come.
  ev().setEnabled(false);
  ev().touchMove(0, {5, 1});
  ev().touchUp(0, {5, 1});
  EXPECT_EQ(joined(), "p:began p:moved@5 p:ended");
  EXPECT_EQ(ev().claimedTouchCount(), 0u);

  // A touch that went down while it was off stays unheard when it comes back on.
  ev().touchDown(1, {1, 1});
  // Switching on does not adopt touches that are already down. Touch 1 has no claimer, so its move
  // and up stay silent, while the new tap below works as usual.
  ev().setEnabled(true);
  ev().touchMove(1, {6, 1});
  ev().touchUp(1, {6, 1});
  EXPECT_EQ(joined(), "");
  tap();
  EXPECT_EQ(joined(), "p:began p:ended");
}

TEST_F(InputTest, ADisabledListenerTakesNoNewTouchButEndsTheOneItHas) {
  Probe p = probe("p");
  ev().touchDown(0, {1, 1});
  // Works like the global switch, but for one listener: it decides about new touches and leaves
  // the claim on touch 0 alone.
  p.listener->setEnabled(false);
  ev().touchDown(1, {1, 1});
  ev().touchUp(1, {1, 1});
  ev().touchUp(0, {1, 1});
  // Two fingers were down and just one pair is logged. Touch 1 was refused outright, and touch 0
  // got its end although the listener was disabled by then.
  EXPECT_EQ(joined(), "p:began p:ended");
}

// In each case the touch and key listeners stay registered and are passed over at dispatch. The
// detached case removes its parent without cleanup for that reason: with cleanup the listeners
// would be gone and the test would prove something else.
TEST_F(InputTest, PausedOrNotRunningNodesHearNothing) {
  struct Case {
    const char* name;
    // Puts the node or its parent into the state under test once both listeners are in place.
    std::function<void(Node* node, Node* parent)> make;
  } cases[] = {
      {"node paused", [](Node* n, Node*) { n->pause(); }},
      {"ancestor paused", [](Node*, Node* p) { p->pause(); }},
      {"not in the running tree", [](Node*, Node* p) { p->removeFromParent(false); }},
      {"listener disabled", [](Node*, Node*) {}},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    RefPtr<Node> parent = Node::create();
    scene->addChild(parent.get());
    Probe p = probe("p", 0, true, false, parent.get());
    int keys = 0;
    auto kl = KeyListener::create();
    kl->onReleased = [&](int) { ++keys; };
    ev().add(kl.get(), p.node);
    // This case acts on the listeners, which make() does not receive, so it is picked out by name.
    // The text must match the table entry.
    if (std::string(c.name) == "listener disabled") {
      p.listener->setEnabled(false);
      kl->setEnabled(false);
    }
    c.make(p.node, parent.get());
    tap();
    ev().keyUp(kKeyBack);
    EXPECT_EQ(joined(), "");
    EXPECT_EQ(keys, 0);
  }
}

// A claimer that can no longer hear is told once that its touch is over, and the claim does not
// come back when the node is heard again. The undo step in each case is there to prove the second
// half.
TEST_F(InputTest, AClaimerWhoseNodeStopsHearingGetsOneCancel) {
  struct Case {
    const char* name;
    std::function<void(Node* node, Node* parent)> make;
    std::function<void(Node* node, Node* parent)> undo;
  } cases[] = {
      {"node paused", [](Node* n, Node*) { n->pause(); }, [](Node* n, Node*) { n->resume(); }},
      {"ancestor paused", [](Node*, Node* p) { p->pause(); }, [](Node*, Node* p) { p->resume(); }},
      {"node hidden", [](Node* n, Node*) { n->setVisible(false); }, [](Node* n, Node*) { n->setVisible(true); }},
      {"ancestor hidden", [](Node*, Node* p) { p->setVisible(false); }, [](Node*, Node* p) { p->setVisible(true); }},
  };
  // Told at the touch's next event, or at the end of the frame, whichever comes first.
  for (bool byFrame : {false, true}) {
    for (auto& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (byFrame ? ", by the frame" : ", by the next event"));
      SetUp();
      RefPtr<Node> parent = Node::create();
      scene->addChild(parent.get());
      Probe p = probe("p", 0, true, false, parent.get());
      ev().touchDown(0, {1, 1});
      c.make(p.node, parent.get());
      // The frame step alone has to bring the cancel, with no touch event to trigger it.
      if (byFrame) {
        Director::instance().stepLogic(1.f / 60);
        EXPECT_EQ(joined(), "p:began p:cancelled");
      }
      // Without a frame in between, this move is where the loss is noticed: the claimer gets the
      // cancel instead of the move to 4. After a frame it finds no claim and logs nothing.
      ev().touchMove(0, {4, 1});
      // Undone while the finger is still down. The move to 5 and the up that follow would be
      // logged if the old claim had survived.
      c.undo(p.node, parent.get());
      ev().touchMove(0, {5, 1});
      ev().touchUp(0, {5, 1});
      EXPECT_EQ(joined(), byFrame ? "" : "p:began p:cancelled");
      // A fresh touch after the undo is claimed normally, so the cancel has left nothing behind on
      // the node or its listener.
      tap();
      EXPECT_EQ(joined(), "p:began p:ended");
    }
  }
}

TEST_F(InputTest, AScenePushedOverATouchOrReplacingItCancelsIt) {
  for (bool push : {true, false}) {
    // Tried both at once and with a fade. In the fade case one step of 1/60 s is far from the end
    // of the 0.5 s, yet the cancel must already have arrived: it goes with the start of the
    // change, not its end.
    for (float duration : {0.f, 0.5f}) {
      SCOPED_TRACE(std::string(push ? "push" : "replace") + " in " + std::to_string(duration) + " s");
      SetUp();
      Probe p = probe("p");
      // The outgoing scene hears the cancel while it still runs.
      bool runningWhenTold = false;
      p.listener->onCancelled = [&, n = p.node](Touch&) {
        log.push_back("p:cancelled");
        runningWhenTold = n->isRunning();
      };
      ev().touchDown(0, {1, 1});
      RefPtr<Scene> next = Scene::create();
      Transition t = duration > 0 ? Transition::fade(duration) : Transition::none();
      if (push)
        Director::instance().pushScene(next.get(), t);
      else
        Director::instance().replaceScene(next.get(), t);
      Director::instance().stepLogic(1.f / 60);
      EXPECT_EQ(joined(), "p:began p:cancelled");
      EXPECT_TRUE(runningWhenTold);
      // The finger lifted in the next scene reaches nothing.
      ev().touchUp(0, {1, 1});
      EXPECT_EQ(joined(), "");
      EXPECT_EQ(ev().claimedTouchCount(), 0u);
    }
  }
}

TEST_F(InputTest, EveryClaimerIsToldOnceHoweverTheHandlersNest) {
  // The front listener's end removes the node of the one behind: that one is cancelled
  // while it is still in the tree, and not told the end after.
  Probe back = probe("back");
  Probe front = probe("front", 1);
  // Runs in the middle of telling the claimers about the up, with back still due. The nested
  // removal cancels back first, so the outer loop has to skip it afterwards or it would hear two
  // endings.
  front.listener->onEnded = [&](Touch&) {
    log.push_back("front:ended");
    back.node->removeFromParent();
  };
  tap();
  EXPECT_EQ(joined(), "front:began back:began front:ended back:cancelled");

  // A handler that cancels every touch while a move is told: each claimer hears one cancel.
  Probe a = probe("a", 2);
  Probe b = probe("b", 3);
  // Cancels everything from inside a move that a and front have not been told yet. They get the
  // cancel in place of the move, in front-to-back order, and b is cancelled while its own handler
  // is still running.
  b.listener->onMoved = [&](Touch& t) {
    log.push_back("b:moved@" + std::to_string(int(t.location.x)));
    ev().cancelAllTouches();
  };
  ev().touchDown(0, {1, 1});
  ev().touchMove(0, {2, 1});
  // All claims are gone by now, so this up must call no handler at all.
  ev().touchUp(0, {2, 1});
  EXPECT_EQ(joined(), "b:began a:began front:began b:moved@2 b:cancelled a:cancelled front:cancelled");
}

TEST_F(InputTest, MultiTouchListenersGetTheTouchesNobodySwallowed) {
  std::vector<std::string> multi;
  auto ml = MultiTouchListener::create();
  // Each call in this test carries a single touch, because every event is sent for one id. That
  // makes ts[0] enough to tell which finger it was.
  ml->onBegan = [&](const std::vector<Touch*>& ts) { multi.push_back("began" + std::to_string(ts[0]->id)); };
  ml->onMoved = [&](const std::vector<Touch*>& ts) { multi.push_back("moved" + std::to_string(ts[0]->id)); };
  ml->onEnded = [&](const std::vector<Touch*>& ts) { multi.push_back("ended" + std::to_string(ts[0]->id)); };
  // On the scene itself, which is drawn before its child p. The multi-touch listener therefore
  // gets what p has let through.
  ev().add(ml.get(), scene);
  Probe p = probe("p", 1, true, true);
  // Swallow is on for p, so what it claims stops there. Touch 1 at x 50 is claimed and hidden from
  // the multi-touch listener. Touch 2 at x 500 is refused and passes on.
  p.listener->onBegan = [&](Touch& t) { return t.location.x < 100; };  // swallows only the left side
  ev().touchDown(1, {50, 1});
  ev().touchDown(2, {500, 1});
  ev().touchMove(1, {60, 1});
  ev().touchMove(2, {510, 1});
  ev().touchUp(2, {510, 1});
  ev().touchUp(1, {60, 1});
  EXPECT_EQ(multi, (std::vector<std::string>{"began2", "moved2", "ended2"}));

  // It hears only the touches it heard begin: one that went down while it was off is not its own.
  multi.clear();
  ml->setEnabled(false);
  ev().touchDown(3, {500, 1});
  ml->setEnabled(true);
  // The listener is enabled again, but touch 3 began without it, so neither the move nor the up is
  // passed to it.
  ev().touchMove(3, {510, 1});
  ev().touchUp(3, {510, 1});
  EXPECT_TRUE(multi.empty());
}

TEST_F(InputTest, OneOrderFrontToBackForEveryKindOfListener) {
  // A multi-touch listener drawn in front hears the touch before a single-touch one behind
  // it, and by swallowing keeps it from it; one behind comes after, as it is drawn.
  std::string front, behind;
  // Puts a multi-touch listener on a node that already has a probe. Being the later one on that
  // node, it is asked before the probe.
  auto multiOn = [&](Node* n, std::string name, bool swallow) {
    auto ml = MultiTouchListener::create();
    ml->onBegan = [this, name, swallow](const std::vector<Touch*>& ts) {
      log.push_back(name + ":began");
      // A multi-touch handler returns nothing. It stops a touch by setting this flag on it, which
      // the dispatcher reads before going on to the next listener.
      ts[0]->swallowed = swallow;
    };
    ml->onEnded = [this, name](const std::vector<Touch*>&) { log.push_back(name + ":ended"); };
    ev().add(ml.get(), n);
    return ml;
  };
  Probe content = probe("content", 1);
  Probe overlay = probe("overlay-node", 3, false);
  auto over = multiOn(overlay.node, "overlay", false);
  Probe under = probe("under-node", -1, false);
  auto below = multiOn(under.node, "under", false);
  tap();
  // The nodes lie at z 3, 1 and -1, and on each the multi-touch listener comes before the probe.
  // The probes on the overlay and under nodes do not claim, so three listeners are left to hear
  // the end.
  EXPECT_EQ(joined(), "overlay:began overlay-node:began content:began under:began under-node:began overlay:ended "
                      "content:ended under:ended");
  over->onBegan = [this](const std::vector<Touch*>& ts) {
    log.push_back("overlay:began");
    ts[0]->swallowed = true;
  };
  tap();
  // The flag even hides the touch from the probe on the same node, not just from nodes further
  // back.
  EXPECT_EQ(joined(), "overlay:began overlay:ended");
}

TEST_F(InputTest, TouchesCarryStartPreviousAndDelta) {
  Probe p = probe("p");
  std::vector<Touch> seen;
  // Copies the touch, because the reference is lent for the call and the test compares the values
  // later.
  p.listener->onMoved = [&](Touch& t) { seen.push_back(t); };
  ev().touchDown(3, {10, 20});
  ev().touchMove(3, {15, 22});
  ev().touchMove(3, {25, 30});
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[1].id, 3);
  // The start stays at the touch down through both moves. The previous point is that of the last
  // event, so the delta is (25 - 15, 30 - 22) = (10, 8).
  EXPECT_EQ(seen[1].start, Vec2(10, 20));
  EXPECT_EQ(seen[1].previous, Vec2(15, 22));
  EXPECT_EQ(seen[1].delta(), Vec2(10, 8));
}

TEST_F(InputTest, CancelAllTouchesEndsEveryTouchInFlight) {
  probe("a");
  // In front and swallowing, so a hears neither touch and has nothing to be cancelled. One
  // listener can hold several touches at once and gets one cancel for each.
  probe("b", 1, true, true);
  ev().touchDown(0, {1, 1});
  ev().touchDown(1, {1, 1});
  ev().setEnabled(false);  // heard even with input off: it is the engine's own decision
  ev().cancelAllTouches();
  ev().setEnabled(true);
  ev().touchUp(0, {1, 1});
  EXPECT_EQ(joined(), "b:began b:began b:cancelled b:cancelled");
}

TEST_F(InputTest, KeysGoToEveryKeyListenerWithTheirCode) {
  std::vector<int> got;
  RefPtr<Node> a = Node::create();
  scene->addChild(a.get());
  for (Node* n : {static_cast<Node*>(scene), a.get()}) {
    // The local reference ends with each turn of the loop. The listener goes on working because
    // the dispatcher holds one of its own.
    auto kl = KeyListener::create();
    // Presses are stored as negative codes and releases as positive ones, so one list shows kind,
    // code and order. Both listeners hear the press before either hears the release.
    kl->onPressed = [&](int code) { got.push_back(-code); };
    kl->onReleased = [&](int code) { got.push_back(code); };
    ev().add(kl.get(), n);
  }
  ev().keyDown(kKeyBack);
  ev().keyUp(kKeyBack);
  EXPECT_EQ(got, (std::vector<int>{-6, -6, 6, 6}));
}

TEST_F(InputTest, RemoveForNodeTakesOnlyThatNodesListeners) {
  Probe parent = probe("parent");
  probe("child", 0, true, false, parent.node);
  auto kl = KeyListener::create();
  ev().add(kl.get(), parent.node);
  EXPECT_EQ(ev().listenerCount(), 3u);
  // Takes the touch and the key listener of this node and does not go down to its children, unlike
  // a removal with cleanup, which covers the subtree. Of the three listeners the child's remains.
  ev().removeForNode(parent.node);
  EXPECT_EQ(ev().listenerCount(), 1u);
  tap();
  EXPECT_EQ(joined(), "child:began child:ended");
}

TEST_F(InputTest, OnlyTheRunningSceneHears) {
  probe("bottom");
  RefPtr<Scene> top = Scene::create();
  Director::instance().pushScene(top.get());
  Director::instance().stepLogic(1.f / 60);
  // The bottom scene's listener is still registered while another scene lies on top. It is left
  // out because its node is not running, and it hears again after the pop without being added
  // anew.
  tap();
  EXPECT_EQ(joined(), "");
  Director::instance().popScene();
  Director::instance().stepLogic(1.f / 60);
  tap();
  EXPECT_EQ(joined(), "bottom:began bottom:ended");
}

}  // namespace
