// Widgets: button phases and guards, press state, swallowing, scroll views (jumps, scrolls,
// drags, the hand-over from a button), menu items and label sizes.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "DirectorAt.h"
#include "engine/input/Events.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"
#include "engine/store/Store.h"
#include "engine/ui/Widgets.h"

#include <unistd.h>

using namespace eng;

namespace {

// Turns each phase into a word so that a test can compare a whole touch sequence as one string.
// The "?" after the switch is reached only by a value outside the four cases.
const char* phaseName(TouchPhase p) {
  switch (p) {
    case TouchPhase::Began: return "began";
    case TouchPhase::Moved: return "moved";
    case TouchPhase::Ended: return "ended";
    case TouchPhase::Canceled: return "canceled";
  }
  return "?";
}

// ContainerMoved becomes "moved", the same word as a moved touch. The two cannot be confused
// because phases and scroll events go into separate logs.
const char* eventName(ScrollEvent e) {
  switch (e) {
    case ScrollEvent::ScrolledToLeft: return "left";
    case ScrollEvent::ScrolledToRight: return "right";
    case ScrollEvent::ScrolledToTop: return "top";
    case ScrollEvent::ScrolledToBottom: return "bottom";
    case ScrollEvent::Scrolling: return "scrolling";
    case ScrollEvent::ScrollingEnded: return "scrolling-ended";
    case ScrollEvent::ContainerMoved: return "moved";
    case ScrollEvent::AutoScrollEnded: return "auto-ended";
    case ScrollEvent::BounceLeft: return "bounce-left";
    case ScrollEvent::BounceRight: return "bounce-right";
    case ScrollEvent::BounceTop: return "bounce-top";
    case ScrollEvent::BounceBottom: return "bounce-bottom";
  }
  return "?";
}

// Shared fixture: it runs one empty scene, and the widgets made by its helpers write what they
// report into two string logs. Tests send touches or step frames, then take a log and compare it
// with the expected words.
class WidgetsTest : public ::testing::Test {
 protected:
  // Table tests call this again at the start of each round to get a fresh director and scene, so a
  // widget from the last round cannot catch a touch. It does not clear the logs, so a round has to
  // take its own entries before the next one starts.
  void SetUp() override {
    resetDirectorAt();
    RefPtr<Scene> s = Scene::create();
    scene = s.get();
    Director::instance().runScene(scene);
    frames(1);
  }
  void TearDown() override { Director::instance().reset(); }
  EventDispatcher& ev() { return Director::instance().events(); }
  // Steps logic only, without drawing, at a fixed 1/60 s. The tests count time with it: frames(30)
  // is half a second and frames(60) a full one.
  void frames(int n) {
    for (int i = 0; i < n; ++i) Director::instance().stepLogic(1.f / 60);
  }
  // A 100 x 60 button centred at `at` (no picture: the size is set by hand).
  Button* button(Node* parent, Vec2 at) {
    RefPtr<Button> b = Button::create("WT_Missing.png");
    b->setContentSize({100, 60});
    b->setPosition(at);
    b->setTouchHandler([this](Button*, TouchPhase p) { phases.push_back(phaseName(p)); });
    parent->addChild(b.get());
    return b.get();
  }
  // Joins the log with single spaces and empties it, so each call reports just what happened since
  // the one before. An empty log gives "".
  std::string takePhases() {
    std::string s;
    for (auto& x : phases) s += (s.empty() ? "" : " ") + x;
    phases.clear();
    return s;
  }
  // The content is 3000 wide in a 1136 view, so the container's x runs from 0 (left end) to 1136 -
  // 3000 = -1864 (right end). Its height equals the view's, which leaves no vertical travel.
  ScrollView* scrollView(Node* parent, ScrollDirection dir = ScrollDirection::Horizontal) {
    RefPtr<ScrollView> sv = ScrollView::create();
    sv->setDirection(dir);
    sv->setViewSize({1136, 640});
    sv->setInnerSize({3000, 640});
    // The handler goes on after the sizes are set, so nothing raised by that setup reaches the
    // log.
    sv->setEventHandler([this](ScrollView*, ScrollEvent e) { scrollEvents.push_back(eventName(e)); });
    parent->addChild(sv.get());
    return sv.get();
  }
  std::string takeEvents() {
    std::string s;
    for (auto& x : scrollEvents) s += (s.empty() ? "" : " ") + x;
    scrollEvents.clear();
    return s;
  }

  // Does not own the scene: the RefPtr in SetUp is gone when SetUp returns, and the running
  // director keeps the scene alive. Each SetUp replaces it.
  Scene* scene = nullptr;
  std::vector<std::string> phases, scrollEvents;
};

struct Step {
  char kind;  // d down, m move, u up, c cancel
  Vec2 p;
};

// Sends all steps as finger 0, so it plays single-finger gestures; tests with several fingers call
// the dispatcher directly. A kind other than the four letters is skipped.
void play(EventDispatcher& ev, const std::vector<Step>& steps) {
  for (auto& s : steps) {
    if (s.kind == 'd') ev.touchDown(0, s.p);
    if (s.kind == 'm') ev.touchMove(0, s.p);
    if (s.kind == 'u') ev.touchUp(0, s.p);
    if (s.kind == 'c') ev.touchCancel(0, s.p);
  }
}

// The release point decides the last phase: inside the button gives "ended", outside gives
// "canceled". Leaving the button on the way does not end the touch, and a touch that began outside
// is not reported at all, even if it lifts on the button.
TEST_F(WidgetsTest, ButtonPhases) {
  struct Case {
    const char* name;
    std::vector<Step> steps;
    const char* expected;
  } cases[] = {
      {"tap", {{'d', {500, 300}}, {'u', {500, 300}}}, "began ended"},
      {"edge counts as inside", {{'d', {450, 270}}, {'u', {550, 330}}}, "began ended"},
      {"slide within", {{'d', {500, 300}}, {'m', {520, 310}}, {'u', {520, 310}}}, "began moved ended"},
      {"slide off and release outside", {{'d', {500, 300}}, {'m', {700, 300}}, {'u', {700, 300}}},
       "began moved canceled"},
      {"slide off and back", {{'d', {500, 300}}, {'m', {700, 300}}, {'m', {510, 300}}, {'u', {510, 300}}},
       "began moved moved ended"},
      {"down outside", {{'d', {600, 300}}, {'u', {500, 300}}}, ""},
      {"cancelled", {{'d', {500, 300}}, {'c', {500, 300}}}, "began canceled"},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    button(scene, {500, 300});
    play(ev(), c.steps);
    EXPECT_EQ(takePhases(), c.expected);
  }
}

// Each case changes one thing on the button, on the widget around it or on the plain node above
// both. Only the untouched tree and the transparent button still react: opacity has no say in hit
// testing.
TEST_F(WidgetsTest, AButtonReactsOnlyWhileItAndEveryContainerAreEnabledAndVisible) {
  struct Case {
    const char* name;
    std::function<void(Button* b, Widget* holder, Node* plain)> set;
    bool reacts;
  } cases[] = {
      {"all on", [](Button*, Widget*, Node*) {}, true},
      {"button disabled", [](Button* b, Widget*, Node*) { b->setEnabled(false); }, false},
      {"button hidden", [](Button* b, Widget*, Node*) { b->setVisible(false); }, false},
      {"containing widget disabled", [](Button*, Widget* w, Node*) { w->setEnabled(false); }, false},
      {"containing widget hidden", [](Button*, Widget* w, Node*) { w->setVisible(false); }, false},
      {"plain ancestor hidden", [](Button*, Widget*, Node* n) { n->setVisible(false); }, false},
      {"transparent still reacts", [](Button* b, Widget*, Node*) { b->setOpacity(0); }, true},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    RefPtr<Node> plain = Node::create();
    scene->addChild(plain.get());
    RefPtr<ScrollView> holder = ScrollView::create();  // any Widget that contains the button
    holder->setViewSize({1136, 640});
    plain->addChild(holder.get());
    // The holder and its container are not moved from the origin here, so (500, 300) inside the
    // container is also the world point touched below.
    Button* b = button(holder->innerContainer(), {500, 300});
    c.set(b, holder.get(), plain.get());
    // The query and a real touch are both checked, so interactive() cannot drift away from what
    // the dispatcher actually delivers.
    EXPECT_EQ(b->interactive(), c.reacts);
    play(ev(), {{'d', {500, 300}}, {'u', {500, 300}}});
    EXPECT_EQ(takePhases(), c.reacts ? "began ended" : "");
  }
}

TEST_F(WidgetsTest, PressStateAndTouchPositions) {
  Button* b = button(scene, {500, 300});
  float sx = b->scaleX();
  ev().touchDown(0, {490, 290});
  EXPECT_TRUE(b->highlighted());
  EXPECT_EQ(b->scaleX(), sx);  // the zoom is drawn, the node's scale and hit area stay
  // x = 800 is outside 450..550: the highlight goes, but the button still follows the touch, which
  // is why moving back to 505 lights it up again.
  ev().touchMove(0, {800, 300});
  EXPECT_FALSE(b->highlighted());
  ev().touchMove(0, {505, 300});
  EXPECT_TRUE(b->highlighted());
  ev().touchUp(0, {506, 301});
  EXPECT_FALSE(b->highlighted());
  // The three positions are stored separately. The began point survives later moves, and the move
  // point stays at the last move, (505, 300), rather than taking the release point.
  EXPECT_EQ(b->touchBeganPosition(), Vec2(490, 290));
  EXPECT_EQ(b->touchMovePosition(), Vec2(505, 300));
  EXPECT_EQ(b->touchEndPosition(), Vec2(506, 301));
  EXPECT_FLOAT_EQ(b->pressZoom(), 0.1f);
}

// A listener on the scene stands behind the button and counts the touches that get through. The
// button reports the same phases either way; the flag changes only whether the listener sees the
// touch too.
TEST_F(WidgetsTest, ButtonsSwallowUnlessToldNot) {
  for (bool swallow : {true, false}) {
    SCOPED_TRACE(swallow ? "swallows" : "passes on");
    SetUp();
    int behind = 0;
    auto l = TouchListener::create();
    l->onBegan = [&](Touch&) { ++behind; return true; };
    ev().add(l.get(), scene);
    Button* b = button(scene, {500, 300});
    if (!swallow) b->setSwallowTouches(false);
    play(ev(), {{'d', {500, 300}}, {'u', {500, 300}}});
    EXPECT_EQ(takePhases(), "began ended");
    EXPECT_EQ(behind, swallow ? 0 : 1);
  }
}

TEST_F(WidgetsTest, AButtonRemovedByItsOwnHandlerIsSafe) {
  Button* b = button(scene, {500, 300});
  // Counted while the button exists, so `before - 1` at the end shows that the button was really
  // freed and not kept alive by the dispatcher or its own handler.
  long before = Node::liveCount();
  // Replaces the fixture's handler. Removing the button here drops its parent's reference while
  // its handler is still running; the move and the release that follow must then find no button to
  // report to.
  b->setTouchHandler([&](Button* self, TouchPhase p) {
    phases.push_back(phaseName(p));
    if (p == TouchPhase::Began) self->removeFromParent();
  });
  play(ev(), {{'d', {500, 300}}, {'m', {510, 300}}, {'u', {510, 300}}});
  EXPECT_EQ(takePhases(), "began");
  EXPECT_EQ(Node::liveCount(), before - 1);
}

TEST_F(WidgetsTest, ScrollViewJumps) {
  ScrollView* sv = scrollView(scene);
  Node* inner = sv->innerContainer();
  EXPECT_EQ(sv->innerSize(), Size(3000, 640));
  EXPECT_EQ(inner->position(), Vec2(0, 0));
  // The rounds share one view and run in order, each starting where the last one stopped. A jump
  // that reaches an end reports that end first, then "scrolling" and "moved"; half way (-1864 *
  // 0.5 = -932) there is no end to report, and a jump to the current place reports nothing. 250
  // percent is treated as 100.
  struct Case {
    const char* name;
    std::function<void()> jump;
    float x;
    const char* events;
  } cases[] = {
      {"right end", [&] { sv->jumpToRight(); }, -1864, "right scrolling moved"},
      {"again is no move", [&] { sv->jumpToRight(); }, -1864, ""},
      {"half way", [&] { sv->jumpToPercentHorizontal(50); }, -932, "scrolling moved"},
      {"left end", [&] { sv->jumpToLeft(); }, 0, "left scrolling moved"},
      {"past the end is clamped", [&] { sv->jumpToPercentHorizontal(250); }, -1864, "right scrolling moved"},
      // Horizontal only: the vertical range is empty, so up and down change nothing.
      {"top of a one-screen height", [&] { sv->jumpToTop(); }, -1864, ""},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    c.jump();
    EXPECT_FLOAT_EQ(inner->position().x, c.x);
    EXPECT_EQ(takeEvents(), c.events);
  }
}

TEST_F(WidgetsTest, VerticalInnerSizeKeepsTheTopInView) {
  RefPtr<ScrollView> sv = ScrollView::create();
  sv->setDirection(ScrollDirection::Vertical);
  sv->setViewSize({400, 300});
  sv->setInnerSize({400, 1000});
  scene->addChild(sv.get());
  // y points up, so showing the top of taller content means pushing the container down by the
  // difference: 300 - 1000 = -700. The bottom is in view at y = 0.
  EXPECT_EQ(sv->innerContainer()->position(), Vec2(0, -700));
  sv->jumpToBottom();
  EXPECT_EQ(sv->innerContainer()->position(), Vec2(0, 0));
  sv->jumpToTop();
  EXPECT_EQ(sv->innerContainer()->position(), Vec2(0, -700));
  // An inner size smaller than the view is taken as the view's.
  sv->setInnerSize({100, 100});
  EXPECT_EQ(sv->innerSize(), Size(400, 300));
  EXPECT_EQ(sv->innerContainer()->position(), Vec2(0, 0));
}

// Half way through one second the linear scroll is at half of -1864, which is -932. The attenuated
// one starts fast and slows down: it has already covered 0.875 of the way, as 1 - (1 - t)^3 gives
// for t = 0.5, and is at -1631.
TEST_F(WidgetsTest, ScrollToTakesItsTimeAndAttenuates) {
  struct Case {
    bool attenuated;
    float xAtHalf;
  } cases[] = {{false, -932}, {true, -1864 * 0.875f}};
  for (auto& c : cases) {
    SCOPED_TRACE(c.attenuated ? "attenuated" : "linear");
    SetUp();
    ScrollView* sv = scrollView(scene);
    sv->scrollToRight(1.0f, c.attenuated);
    EXPECT_TRUE(sv->isAutoScrolling());
    frames(30);
    // Half a point of tolerance absorbs the rounding of thirty added steps of 1/60 s. The end
    // position is compared more strictly, since the scroll must finish on its target.
    EXPECT_NEAR(sv->innerContainer()->position().x, c.xAtHalf, 0.5f);
    EXPECT_TRUE(sv->isAutoScrolling());
    // Throws away the events of the first half, so the search below looks at the second half
    // alone.
    takeEvents();
    frames(30);
    EXPECT_FALSE(sv->isAutoScrolling());
    EXPECT_FLOAT_EQ(sv->innerContainer()->position().x, -1864);
    std::string ev = takeEvents();
    // The order matters to a handler: the end is reported first, then the move that reached it,
    // and the two "ended" events come last, when the container is already in place.
    EXPECT_NE(ev.find("right scrolling moved auto-ended scrolling-ended"), std::string::npos) << ev;
    frames(10);
    EXPECT_EQ(takeEvents(), "");  // it ended once
  }
}

TEST_F(WidgetsTest, TheScrollBarShowsWhileTheContentMovesThenFades) {
  ScrollView* sv = scrollView(scene);
  EXPECT_TRUE(sv->scrollBarRects().empty()) << "nothing moved yet";
  sv->scrollToRight(1.0f, false);
  frames(30);
  // Half way: the bar is the view's share of the content (1136 of 3000) and half way along.
  std::vector<Rect> bars = sv->scrollBarRects();
  ASSERT_EQ(bars.size(), 1u) << "one bar for a horizontal view";
  // 1136 * 1136 / 3000 is about 430, so the bar has 1136 - 430 = 706 points of free track. Half
  // way through the scroll its left edge is at about 353.
  const float len = 1136.f * 1136.f / 3000.f;
  EXPECT_NEAR(bars[0].size.width, len, 0.5f);
  EXPECT_NEAR(bars[0].origin.x, (1136.f - len) * 0.5f, 1.f);
  EXPECT_LT(bars[0].origin.y, 20.f) << "along the bottom";
  frames(30);
  bars = sv->scrollBarRects();
  ASSERT_EQ(bars.size(), 1u);
  EXPECT_NEAR(bars[0].maxX(), 1136.f, 0.5f) << "at the right end";
  // The scroll ended at frame 60. Thirty frames later the bar is still fully shown, and after
  // another sixty it must be gone, so the holding time and the fade together fit in a second and a
  // half.
  frames(30);  // resting, still held
  EXPECT_FLOAT_EQ(sv->scrollBarShown(), 1.f);
  frames(60);  // faded
  EXPECT_TRUE(sv->scrollBarRects().empty());
  // Compared exactly: the fade has to stop at 0, not at a small remainder or below it.
  EXPECT_EQ(sv->scrollBarShown(), 0.f);
  // Switched off, a moving view draws no bar.
  sv->setScrollBarEnabled(false);
  // Ten frames are about 0.17 s of a 0.5 s scroll, so the view is still moving when the bars are
  // checked.
  sv->scrollToLeft(0.5f, false);
  frames(10);
  EXPECT_TRUE(sv->scrollBarRects().empty());
}

// All cases start with the top in view. Down to the bottom goes from -700 to 0 and is at -350 half
// way. The attenuated case first jumps to the bottom and has covered 0.875 of -700 = -612.5 by
// then. The last one moves x from 0 to -1800 and y from -700 to -100, so it passes (-900, -400)
// and stops short of every end, which is why it reports no end event.
TEST_F(WidgetsTest, ScrollingUpAndDownAndInBothAxes) {
  struct Case {
    const char* name;
    ScrollDirection dir;
    std::function<void(ScrollView*)> scroll;  // over 1 s
    Vec2 atHalf, atEnd;
    const char* endEvents;
  } cases[] = {
      {"down to the bottom", ScrollDirection::Vertical, [](ScrollView* sv) { sv->scrollToBottom(1, false); },
       {0, -350}, {0, 0}, "bottom scrolling moved auto-ended scrolling-ended"},
      {"attenuated back to the top", ScrollDirection::Vertical,
       [](ScrollView* sv) { sv->jumpToBottom(); sv->scrollToTop(1, true); }, {0, -700 * 0.875f}, {0, -700},
       "top scrolling moved auto-ended scrolling-ended"},
      {"both axes at once", ScrollDirection::Both,
       [](ScrollView* sv) { sv->scrollToContainerPosition({-1800, -100}, 1, false); }, {-900, -400},
       {-1800, -100}, "scrolling moved auto-ended scrolling-ended"},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    ScrollView* sv = scrollView(scene, c.dir);
    // Replaces the helper's inner size. A height of 1340 in a 640 view gives 700 points of
    // vertical travel; the width leaves sideways travel only in the two-axis case.
    sv->setInnerSize({c.dir == ScrollDirection::Both ? 3000.f : 1136.f, 1340});
    ASSERT_EQ(sv->innerContainer()->position(), Vec2(0, -700)) << "starts with the top in view";
    c.scroll(sv);
    frames(30);
    EXPECT_NEAR(sv->innerContainer()->position().x, c.atHalf.x, 0.5f);
    EXPECT_NEAR(sv->innerContainer()->position().y, c.atHalf.y, 0.5f);
    // Also drops what the setup and the jump to the bottom reported, besides the first half of the
    // scroll.
    takeEvents();
    frames(30);
    EXPECT_FALSE(sv->isAutoScrolling());
    EXPECT_EQ(sv->innerContainer()->position(), c.atEnd);
    std::string ev = takeEvents();
    EXPECT_NE(ev.find(c.endEvents), std::string::npos) << ev;
  }
}

TEST_F(WidgetsTest, StoppingAnAutoScrollAndAZeroTimeScroll) {
  ScrollView* sv = scrollView(scene);
  sv->scrollToContainerPosition({-1000, 0}, 2.0f, false);
  frames(30);
  float x = sv->innerContainer()->position().x;
  // Half a second of a two-second linear scroll to -1000 covers a quarter of it: -250.
  EXPECT_NEAR(x, -250, 0.5f);
  // Stopping leaves the container where it is; it neither finishes the scroll nor goes back.
  sv->stopAutoScroll();
  frames(30);
  EXPECT_EQ(sv->innerContainer()->position().x, x);
  takeEvents();
  // With no time to take, the whole scroll happens inside this call, without a frame step, and
  // still reports the same events in the same order as a timed one. The log was emptied just
  // before, so the comparison is exact.
  sv->scrollToLeft(0, true);
  EXPECT_EQ(sv->innerContainer()->position().x, 0);
  EXPECT_EQ(takeEvents(), "left scrolling moved auto-ended scrolling-ended");
  // A paused scroll view does not scroll on its own.
  sv->scrollToRight(1, false);
  sv->pause();
  frames(60);
  EXPECT_EQ(sv->innerContainer()->position().x, 0);
}

// The container moves by the finger's travel along the view's own axis. From (600, 300) to (400,
// 250) it goes to x = -200, and the 50 points downwards are ignored. Dragging right from the left
// end would need a positive x, so it stays at 0.
TEST_F(WidgetsTest, DraggingTheView) {
  struct Case {
    const char* name;
    ScrollDirection dir;
    bool enabled;
    Vec2 to;
    Vec2 expect;
  } cases[] = {
      {"horizontal follows x", ScrollDirection::Horizontal, true, {400, 250}, {-200, 0}},
      {"cannot go past the left end", ScrollDirection::Horizontal, true, {900, 300}, {0, 0}},
      {"disabled does not drag", ScrollDirection::Horizontal, false, {400, 300}, {0, 0}},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    ScrollView* sv = scrollView(scene, c.dir);
    sv->setEnabled(c.enabled);
    ev().touchDown(0, {600, 300});
    ev().touchMove(0, {(600 + c.to.x) / 2, (300 + c.to.y) / 2});
    ev().touchMove(0, c.to);
    // Checked before the finger lifts. A view held at its end still counts as dragging even though
    // nothing moves.
    EXPECT_EQ(sv->isDragging(), c.enabled);
    ev().touchUp(0, c.to);
    EXPECT_EQ(sv->innerContainer()->position(), c.expect);
    std::string e = takeEvents();
    if (c.expect.x != 0) {
      EXPECT_NE(e.find("scrolling moved"), std::string::npos) << e;
      // 15 is the length of "scrolling-ended", which has to be the very last event of a drag that
      // moved the content.
      EXPECT_EQ(e.substr(e.size() - 15), "scrolling-ended");
    } else if (!c.enabled) {
      EXPECT_EQ(e, "");
    }
  }
}

TEST_F(WidgetsTest, BounceLetsTheViewOvershootAndSettleBack) {
  ScrollView* sv = scrollView(scene);
  sv->setBounceEnabled(true);
  ev().touchDown(0, {600, 300});
  ev().touchMove(0, {700, 300});
  // The finger moves 100 points past the left end. The container follows into positive x, which a
  // view without bounce refuses, but by less than the finger.
  EXPECT_GT(sv->innerContainer()->position().x, 0);
  EXPECT_LT(sv->innerContainer()->position().x, 100);  // resisted
  ev().touchUp(0, {700, 300});
  EXPECT_NE(takeEvents().find("bounce-left"), std::string::npos);
  // The way back runs as an auto scroll started by the release, and it has to arrive at exactly 0
  // within the next half second.
  EXPECT_TRUE(sv->isAutoScrolling());
  frames(30);
  EXPECT_EQ(sv->innerContainer()->position().x, 0);
}

// A drag that begins on a button is the button's until the finger has gone far enough; then the
// button gets "canceled" and the view takes over. Here 8 points in all stay a press and 60 do not.
TEST_F(WidgetsTest, AButtonInsideAScrollViewHandsALongDragToTheView) {
  struct Case {
    const char* name;
    float dx;
    const char* phases;
    float containerX;
  } cases[] = {
      {"small wobble stays a press", 8, "began moved moved ended", 0},
      // The first move (10 points) is still a press; the view then takes over and moves with
      // the finger from there on.
      {"a drag becomes a scroll", -60, "began moved canceled", -50},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    ScrollView* sv = scrollView(scene);
    button(sv->innerContainer(), {500, 300});
    ev().touchDown(0, {500, 300});
    // The first move covers a sixth of the way, -10 of -60. The view counts from there, so its
    // container ends at -60 + 10 = -50 and the content does not jump by the distance spent on the
    // button.
    ev().touchMove(0, {500 + c.dx / 6, 300});
    ev().touchMove(0, {500 + c.dx, 300});
    ev().touchUp(0, {500 + c.dx, 300});
    EXPECT_EQ(takePhases(), c.phases);
    EXPECT_FLOAT_EQ(sv->innerContainer()->position().x, c.containerX);
    EXPECT_FALSE(sv->isDragging());
  }
}

TEST_F(WidgetsTest, WidgetsLetGoOfATouchTheEngineCancels) {
  // Whatever takes the touch away mid-press, the button ends unpressed, the view stops
  // dragging and the menu item is no longer selected, and the next touch works.
  struct Case {
    const char* name;
    std::function<void(Node* holder)> cut;
    std::function<void(Node* holder)> mend;
  } cases[] = {
      {"hidden", [](Node* h) { h->setVisible(false); }, [](Node* h) { h->setVisible(true); }},
      {"paused", [](Node* h) { h->pause(); }, [](Node* h) { h->resume(); }},
      {"background", [](Node*) { Director::instance().events().cancelAllTouches(); }, [](Node*) {}},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    RefPtr<Node> holder = Node::create();
    scene->addChild(holder.get());
    ScrollView* sv = scrollView(holder.get());
    Button* b = button(sv->innerContainer(), {500, 300});
    std::string fired;
    RefPtr<MenuItem> item = MenuItem::create("WT_A.png", "", [&](MenuItem*) { fired += "a"; });
    item->setContentSize({80, 80});
    RefPtr<Menu> menu = Menu::create({item.get()});
    menu->setPosition(900, 300);
    // Order 1 puts the menu above the view, which covers the same area, so a touch at (900, 300)
    // reaches the item first.
    holder->addChild(menu.get(), 1);
    ev().touchDown(0, {500, 300});  // the button, the drag of the view through it
    ev().touchDown(1, {900, 300});  // the menu item
    ev().touchDown(2, {200, 500});  // the view itself is taken: one finger drags at a time
    ev().touchMove(0, {400, 300});
    EXPECT_TRUE(sv->isDragging());
    EXPECT_TRUE(item->selected());
    c.cut(holder.get());
    // Hiding and pausing need only have taken effect after one logic step, so one is run before
    // the states are checked.
    frames(1);
    EXPECT_FALSE(b->highlighted());
    EXPECT_FALSE(sv->isDragging());
    EXPECT_FALSE(item->selected());
    EXPECT_EQ(ev().claimedTouchCount(), 0u);
    c.mend(holder.get());
    // The old fingers now lift right over the item. Their touches were already taken away, so none
    // of these releases may count as a tap.
    for (int id : {0, 1, 2}) ev().touchUp(id, {900, 300});
    EXPECT_EQ(fired, "");
    takePhases();
    // New finger ids show that nobody still holds on to the old ones: the item fires again and,
    // below, the view can be dragged again.
    ev().touchDown(3, {900, 300});
    ev().touchUp(3, {900, 300});
    EXPECT_EQ(fired, "a");
    // (700, 500) lies off the button and the item, so this touch goes to the view itself.
    ev().touchDown(4, {700, 500});
    ev().touchMove(4, {600, 500});
    EXPECT_TRUE(sv->isDragging());
    ev().touchUp(4, {600, 500});
  }
}

TEST_F(WidgetsTest, AButtonTakesOneFingerAtATime) {
  // A second finger on a pressed button goes to what lies behind (here the view it is in);
  // whichever lifts first, the view's drag ends with the finger that began it.
  for (bool firstLiftsFirst : {true, false}) {
    SCOPED_TRACE(firstLiftsFirst ? "the first finger lifts first" : "the second finger lifts first");
    SetUp();
    ScrollView* sv = scrollView(scene);
    button(sv->innerContainer(), {500, 300});
    ev().touchDown(0, {500, 300});
    // Still inside the button, which is busy with finger 0, so the touch passes to the view. The
    // view counts as dragging from this touch down, before any move.
    ev().touchDown(1, {510, 300});
    EXPECT_EQ(takePhases(), "began");
    EXPECT_TRUE(sv->isDragging());
    if (firstLiftsFirst) {
      ev().touchUp(0, {500, 300});
      ev().touchUp(1, {510, 300});
    } else {
      ev().touchUp(1, {510, 300});
      ev().touchUp(0, {500, 300});
    }
    // One "ended" for two lifted fingers: the button reports its own finger and hears nothing of
    // the one that went to the view.
    EXPECT_EQ(takePhases(), "ended");
    EXPECT_FALSE(sv->isDragging());
    EXPECT_EQ(ev().claimedTouchCount(), 0u);
  }
}

// The view goes on following the finger while it is disabled, without moving. It had reached -100
// when it was switched off; the 200 points to x = 300 are lost, and after switching on only the
// last step, 250 - 300 = -50, is added, giving -150. Measuring from where it stopped would have
// made the content leap to -350.
TEST_F(WidgetsTest, AViewSwitchedOffMidDragHoldsStillUntilTheFingerLifts) {
  ScrollView* sv = scrollView(scene);
  ev().touchDown(0, {600, 300});
  ev().touchMove(0, {500, 300});
  EXPECT_EQ(sv->innerContainer()->position().x, -100);
  sv->setEnabled(false);
  ev().touchMove(0, {300, 300});
  sv->setEnabled(true);
  ev().touchMove(0, {250, 300});
  ev().touchUp(0, {250, 300});
  EXPECT_EQ(sv->innerContainer()->position().x, -150);
  EXPECT_FALSE(sv->isDragging());
}

// Called from the Began handler, stopDragScroll() rules out the hand-over for this touch. The 100
// and 200 point moves, which would otherwise give the touch to the view, still arrive as "moved",
// and the "canceled" comes from lifting outside the button.
TEST_F(WidgetsTest, StopDragScrollKeepsTheTouchOnTheButton) {
  ScrollView* sv = scrollView(scene);
  Button* b = button(sv->innerContainer(), {500, 300});
  b->setTouchHandler([&](Button*, TouchPhase p) {
    phases.push_back(phaseName(p));
    if (p == TouchPhase::Began) sv->stopDragScroll();  // the game picks an item up
  });
  play(ev(), {{'d', {500, 300}}, {'m', {500, 400}}, {'m', {300, 400}}, {'u', {300, 400}}});
  EXPECT_EQ(takePhases(), "began moved moved canceled");
  EXPECT_EQ(sv->innerContainer()->position().x, 0);
}

TEST_F(WidgetsTest, HitTestsInsideTheViewFollowTheContainer) {
  ScrollView* sv = scrollView(scene);
  button(sv->innerContainer(), {2000, 320});
  // Out of view: not hit where it is not shown (clipping), nor where it would be.
  play(ev(), {{'d', {136, 320}}, {'u', {136, 320}}});
  EXPECT_EQ(takePhases(), "");
  sv->jumpToRight();  // 2000 - 1864 = 136
  play(ev(), {{'d', {136, 320}}, {'u', {136, 320}}});
  EXPECT_EQ(takePhases(), "began ended");
  // Without clipping, a part outside the viewport is still touchable.
  RefPtr<ScrollView> small = ScrollView::create();
  small->setViewSize({200, 200});
  small->setInnerSize({1000, 200});
  small->setPosition(600, 0);
  // Order 5 puts the small view above the big one, which covers the same points.
  scene->addChild(small.get(), 5);
  button(small->innerContainer(), {300, 100});  // world x 900, outside the 600..800 view
  // While the small view clips, its button cannot be hit here and the touch falls through to the
  // big view. Both buttons write to the same log, but the first one is at x = 136, far from this
  // point.
  play(ev(), {{'d', {900, 100}}, {'u', {900, 100}}});
  EXPECT_EQ(takePhases(), "");
  small->setClippingEnabled(false);
  play(ev(), {{'d', {900, 100}}, {'u', {900, 100}}});
  EXPECT_EQ(takePhases(), "began ended");
}

TEST_F(WidgetsTest, MenuItemFiresWhenATouchThatBeganOnItEndsOnIt) {
  struct Case {
    const char* name;
    std::vector<Step> steps;
    const char* fired;
  } cases[] = {
      {"tap on an item", {{'d', {568, 320}}, {'u', {570, 322}}}, "a"},
      {"tap on the other", {{'d', {768, 320}}, {'u', {768, 320}}}, "b"},
      {"began on it, ended off", {{'d', {568, 320}}, {'m', {900, 100}}, {'u', {900, 100}}}, ""},
      {"off and back on", {{'d', {568, 320}}, {'m', {900, 100}}, {'m', {568, 320}}, {'u', {568, 320}}}, "a"},
      {"began on one, ended on the other", {{'d', {568, 320}}, {'m', {768, 320}}, {'u', {768, 320}}}, ""},
      {"began off, ended on", {{'d', {100, 100}}, {'m', {568, 320}}, {'u', {568, 320}}}, ""},
      {"cancelled", {{'d', {568, 320}}, {'c', {568, 320}}}, ""},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    std::string fired;
    RefPtr<MenuItem> a = MenuItem::create("WT_A.png", "WT_A_sel.png", [&](MenuItem*) { fired += "a"; });
    RefPtr<MenuItem> b = MenuItem::create("WT_B.png", "", [&](MenuItem*) { fired += "b"; });
    a->setContentSize({80, 80});
    b->setContentSize({80, 80});
    b->setPosition(200, 0);
    RefPtr<Menu> menu = Menu::create({a.get(), b.get()});
    scene->addChild(menu.get());
    // A new menu stands at the middle of the 1136 x 640 screen, so `a` is found at (568, 320) and
    // `b`, 200 to its right, at (768, 320).
    EXPECT_EQ(menu->position(), Vec2(568, 320));
    int behind = 0;
    auto l = TouchListener::create();
    l->onBegan = [&](Touch&) { ++behind; return true; };
    ev().add(l.get(), scene);
    play(ev(), c.steps);
    EXPECT_EQ(fired, c.fired);
    // However the touch ended, by a tap, a release elsewhere or a cancel, the item must not stay
    // selected.
    EXPECT_FALSE(a->selected());
    // The menu swallows what it claims; only a touch that began off the items reaches behind.
    EXPECT_EQ(behind, c.steps[0].p == Vec2(100, 100) ? 1 : 0);
  }
}

TEST_F(WidgetsTest, MenuGuards) {
  int fired = 0;
  RefPtr<MenuItem> a = MenuItem::create("WT_A.png", "", [&](MenuItem*) { ++fired; });
  a->setContentSize({80, 80});
  RefPtr<Menu> menu = Menu::create({a.get()});
  menu->setPosition(100, 100);
  scene->addChild(menu.get());
  // The rounds share one menu, and each `set` first undoes the guard of the round before and then
  // applies its own. The order of the rows therefore matters; the last row shows that nothing
  // stays blocked.
  struct Case {
    const char* name;
    std::function<void()> set;
    int fires;
  } cases[] = {
      {"placed menu", [] {}, 1},
      {"item disabled", [&] { a->setEnabled(false); }, 0},
      {"item hidden", [&] { a->setEnabled(true); a->setVisible(false); }, 0},
      {"menu disabled", [&] { a->setVisible(true); menu->setEnabled(false); }, 0},
      {"menu hidden", [&] { menu->setEnabled(true); menu->setVisible(false); }, 0},
      {"all on again", [&] { menu->setVisible(true); }, 1},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    fired = 0;
    c.set();
    play(ev(), {{'d', {100, 100}}, {'u', {100, 100}}});
    EXPECT_EQ(fired, c.fires);
  }
  // Selected while the finger is on it.
  ev().touchDown(0, {100, 100});
  EXPECT_TRUE(a->selected());
  ev().touchUp(0, {100, 100});
  EXPECT_FALSE(a->selected());
}

TEST_F(WidgetsTest, ACollapsedBoardCoversNoPoint) {
  // A board closed to scale 0 cannot be inverted; its items and buttons must not be hit
  // anywhere, in particular not near the origin where a naive inverse would put them.
  int fired = 0;
  RefPtr<Sprite> board = Sprite::create();
  board->setContentSize({400, 300});
  board->setPosition(568, 320);
  scene->addChild(board.get());
  RefPtr<MenuItem> item = MenuItem::create("WT_A.png", "", [&](MenuItem*) { ++fired; });
  item->setContentSize({80, 80});
  RefPtr<Menu> menu = Menu::create({item.get()});
  // (0, 0) is the board's lower left corner, since children are placed in their parent's own
  // coordinates. The button below sits at (200, 150), the board's middle.
  menu->setPosition(0, 0);
  board->addChild(menu.get());
  RefPtr<Button> b = Button::create("WT_A.png");
  b->setContentSize({80, 80});
  b->setPosition(200, 150);
  int presses = 0;
  b->setTouchHandler([&](Button*, TouchPhase p) { presses += p == TouchPhase::Began; });
  board->addChild(b.get());
  // Closed first, then open: the second round shows that the same board works again once it has a
  // size.
  for (float scale : {0.f, 1.f}) {
    SCOPED_TRACE(scale);
    board->setScale(scale);
    fired = presses = 0;
    // (40, 40) is the middle of an 80 x 80 widget. At scale 0 both points collapse onto the
    // board's position, so that spot is tried too; at scale 1 they are the real centres.
    Vec2 itemAt = item->toWorldSpace({40, 40}), buttonAt = b->toWorldSpace({40, 40});
    for (Vec2 p : {Vec2(10, 10), Vec2(30, 30), Vec2(60, 60), itemAt, buttonAt}) play(ev(), {{'d', p}, {'u', p}});
    // Five taps are played in each round. At scale 1 just one of them lands on the item and one on
    // the button, as the three points near the origin are off the board.
    EXPECT_EQ(fired, scale == 0 ? 0 : 1);
    EXPECT_EQ(presses, scale == 0 ? 0 : 1);
  }
}

// The estimate is half the font size per character of the longest line, and one font size per
// line. "lines!" has 6 characters, so at size 10 the text is 6 * 5 = 30 wide, and its two lines
// make it 20 high. Characters are counted, not bytes, and an empty text has no size at all.
TEST_F(WidgetsTest, LabelSizeIsEstimatedWithoutARasteriser) {
  struct Case {
    const char* text;
    float size;
    Size expect;
  } cases[] = {
      {"Hello", 20, {50, 20}},
      {"", 30, {0, 0}},
      {"two\nlines!", 10, {30, 20}},
      {"caf\xC3\xA9", 40, {80, 40}},  // four characters, five bytes
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.text);
    RefPtr<Label> l = Label::create(c.text, "MyriadPro-Regular.otf", c.size);
    EXPECT_EQ(l->contentSize(), c.expect);
    EXPECT_EQ(l->string(), c.text);
    EXPECT_EQ(l->font(), "MyriadPro-Regular.otf");
  }
  RefPtr<Label> l = Label::create("a", "f.otf", 20);
  // Changing the text measures it again: 4 characters of 10 make 40.
  l->setString("abcd");
  EXPECT_EQ(l->contentSize(), Size(40, 20));
  l->enableOutline({0, 0, 0}, 2);
  EXPECT_EQ(l->outlineWidth(), 2);
}

}  // namespace

namespace {

// A game class that sets its scroll view up in its own constructor, before anyone owns it.
class Shelf : public ScrollView {
 public:
  // The view has no owner yet while this runs, so a reference to it that is taken and released
  // inside one of these calls must not delete it half built. The jump moves the container to 100 -
  // 500 = -400, and the zero-time scroll brings it back to 0 before the constructor returns.
  Shelf() {
    setViewSize({100, 100});
    setInnerSize({500, 100});
    jumpToRight();
    scrollToLeft(0, false);
  }
};

TEST_F(WidgetsTest, WidgetsSetUpInTheirOwnConstructorSurvive) {
  long before = Node::liveCount();
  {
    RefPtr<Shelf> s = make<Shelf>();
    EXPECT_EQ(s->innerContainer()->position(), Vec2(0, 0));
    // Exactly one reference, the one held by `s`: the calls in the constructor left none behind
    // and took none away.
    EXPECT_EQ(s->refCount(), 1);
    scene->addChild(s.get());
  }
  EXPECT_EQ(Node::liveCount(), before + 2);  // the view and its container, held by the scene
  // The inner block has ended and `s` with it, so the scene holds the last reference. Removing the
  // view must free the container along with it.
  scene->removeAllChildren();
  frames(1);
  EXPECT_EQ(Node::liveCount(), before);
}

}  // namespace

namespace {

// Remembers what was drawn and clipped, and rasterises text as 7 pixels a character.
class RecordingRenderer : public Renderer {
 public:
  // Keeps the file name instead of the texture, so an entry stays readable whatever happens to the
  // texture later.
  struct Draw {
    std::string file;
    Quad q;
    BlendFunc blend;
  };
  bool draws() const override { return true; }
  // A quad drawn without a texture is logged as "<flat>", which tells it apart from a picture.
  void submit(Texture* tex, const Quad& q, BlendFunc blend) override {
    log.push_back({tex ? tex->file : std::string("<flat>"), q, blend});
  }
  // Besides the rectangle it counts the nesting, so a depth of 0 after a frame shows that the
  // pushes and pops balanced.
  void pushClip(const Rect& r) override { clips.push_back(r); ++depth; }
  void popClip() override { --depth; }
  // Counts bytes, so the width matches the number of characters only for plain ASCII text. Font,
  // colour and outline are ignored. At 7 pixels a character the result differs from the built-in
  // estimate: "Meow" at 24 is 28 wide here and would be estimated at 48.
  RefPtr<Texture> makeText(const std::string& text, const std::string&, float size, Color3, int) override {
    RefPtr<Texture> t = make<Texture>();
    t->width = int(text.size()) * 7;
    t->height = int(size);
    return t;
  }
  std::vector<Draw> log;
  std::vector<Rect> clips;
  int depth = 0;
};

// Writes just the start of a PNG: the signature and the IHDR chunk with the picture's size, and no
// pixels. That suffices for tests that need a width and a height from a file; a full decoder would
// reject it.
void writePngHeader(const std::string& path, uint32_t w, uint32_t h) {
  std::ofstream f(path, std::ios::binary);
  const unsigned char sig[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  f.write(reinterpret_cast<const char*>(sig), 8);
  // PNG stores its numbers with the highest byte first, so the bytes are split by hand and do not
  // depend on the machine's own order.
  auto be32 = [&](uint32_t v) {
    unsigned char b[4] = {uint8_t(v >> 24), uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v)};
    f.write(reinterpret_cast<const char*>(b), 4);
  };
  // The length of the IHDR data: 4 bytes of width, 4 of height and the 5 below.
  be32(13);
  f.write("IHDR", 4);
  be32(w);
  be32(h);
  // Eight bits a channel, colour type 6 (RGB with alpha), then the standard compression and filter
  // methods and no interlacing.
  const unsigned char rest[5] = {8, 6, 0, 0, 0};
  f.write(reinterpret_cast<const char*>(rest), 5);
  // Stands in the place of the chunk's checksum, which is not worked out.
  be32(0);
}

// Adds a recording renderer and real picture files to the widget fixture, so tests can check the
// quads and clips that a drawn frame produces.
class DrawingTest : public WidgetsTest {
 protected:
  void SetUp() override {
    WidgetsTest::SetUp();
    // The process id keeps test processes that run at the same time out of each other's folder.
    dir = std::filesystem::temp_directory_path() / ("widgets_draw_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    writePngHeader((dir / "WD_Btn.png").string(), 100, 60);
    writePngHeader((dir / "WD_Btn_Down.png").string(), 100, 60);
    writePngHeader((dir / "WD_Sprite.png").string(), 40, 20);
    // The search paths belong to a shared instance, so the old ones are kept and put back in
    // TearDown for the tests that follow.
    saved = Files::instance().searchPaths();
    Files::instance().setSearchPaths({dir.string()});
    auto r = std::make_unique<RecordingRenderer>();
    // The plain pointer is taken before ownership moves to the director. It is valid until
    // TearDown sets the renderer to null.
    rec = r.get();
    Director::instance().setRenderer(std::move(r));
  }
  void TearDown() override {
    // The order matters: the reset lets go of the scene and its nodes first, so that their
    // textures are no longer in use when dropUnused() runs and do not stay cached for the next
    // test. The folder goes last.
    Director::instance().reset();
    Director::instance().setRenderer(nullptr);
    TextureCache::instance().dropUnused();
    Files::instance().setSearchPaths(saved);
    std::filesystem::remove_all(dir);
  }
  // Clears the record first, so that the counts checked afterwards belong to a single frame.
  void draw() {
    rec->log.clear();
    rec->clips.clear();
    Director::instance().drawFrame();
  }
  std::filesystem::path dir;
  std::vector<std::string> saved;
  RecordingRenderer* rec = nullptr;
};

TEST_F(DrawingTest, SpritesSubmitTheirPictureWithFlipsColourAndBlend) {
  RefPtr<Sprite> s = Sprite::create("WD_Sprite.png");
  s->setPosition(100, 100);
  s->setFlipX(true);
  s->setColor({10, 20, 30});
  s->setOpacity(90);
  s->setBlendFunc(BlendFunc::additive());
  scene->addChild(s.get());
  RefPtr<Sprite> hidden = Sprite::create("WD_Sprite.png");
  hidden->setVisible(false);
  scene->addChild(hidden.get());
  draw();
  // Two sprites are in the scene but one quad is recorded: the hidden one is not submitted.
  ASSERT_EQ(rec->log.size(), 1u);
  const auto& d = rec->log[0];
  EXPECT_EQ(d.file, "WD_Sprite.png");
  EXPECT_EQ(d.blend, BlendFunc::additive());
  // Vertex 0 is the bottom left and vertex 3 the top right. A 40 x 20 picture centred on (100,
  // 100) spans x 80..120 and y 90..110.
  EXPECT_FLOAT_EQ(d.q.v[0].x, 80);   // bottom-left corner at position - anchor * size
  EXPECT_FLOAT_EQ(d.q.v[0].y, 90);
  EXPECT_FLOAT_EQ(d.q.v[3].x, 120);
  EXPECT_FLOAT_EQ(d.q.v[0].u, 1);    // flipped: the left corner shows the right of the picture
  EXPECT_EQ(d.q.v[0].a, 90);
  // The colour is passed on as it was set; it is not multiplied by the opacity, which would have
  // turned 20 into about 7.
  EXPECT_EQ(d.q.v[0].g, 20);
}

TEST_F(DrawingTest, APressedButtonShowsItsPressedPictureGrownAboutItsCentre) {
  RefPtr<Button> b = Button::create("WD_Btn.png", "WD_Btn_Down.png");
  // No size is set by hand here: it comes from the header of the picture file.
  EXPECT_EQ(b->contentSize(), Size(100, 60));
  b->setPosition(500, 300);
  scene->addChild(b.get());
  draw();
  ASSERT_EQ(rec->log.size(), 1u);
  EXPECT_EQ(rec->log[0].file, "WD_Btn.png");
  EXPECT_FLOAT_EQ(rec->log[0].q.v[0].x, 450);
  ev().touchDown(0, {500, 300});
  draw();
  ASSERT_EQ(rec->log.size(), 1u);
  EXPECT_EQ(rec->log[0].file, "WD_Btn_Down.png");
  EXPECT_FLOAT_EQ(rec->log[0].q.v[0].x, 445);  // 110 wide about x = 500
  // The default zoom of 0.1 makes the height 60 * 1.1 = 66, so the top edge is 33 above the centre
  // at y = 300.
  EXPECT_FLOAT_EQ(rec->log[0].q.v[3].y, 333);
  // Letting go brings back both the normal picture and the normal size in the next frame.
  ev().touchUp(0, {500, 300});
  draw();
  EXPECT_EQ(rec->log[0].file, "WD_Btn.png");
  EXPECT_FLOAT_EQ(rec->log[0].q.v[0].x, 450);
}

TEST_F(DrawingTest, ClippingScrollViewsClipToTheirViewInWorldSpace) {
  RefPtr<Node> holder = Node::create();
  holder->setPosition(100, 50);
  scene->addChild(holder.get());
  RefPtr<ScrollView> sv = ScrollView::create();
  sv->setViewSize({300, 200});
  sv->setInnerSize({900, 200});
  sv->setPosition(10, 20);
  holder->addChild(sv.get());
  RefPtr<Sprite> item = Sprite::create("WD_Sprite.png");
  sv->innerContainer()->addChild(item.get());
  draw();
  ASSERT_EQ(rec->clips.size(), 1u);
  // The clip is in world space: the holder's (100, 50) plus the view's (10, 20). Its size is that
  // of the view, not of the 900 wide content.
  EXPECT_EQ(rec->clips[0].origin, Vec2(110, 70));
  EXPECT_EQ(rec->clips[0].size, Size(300, 200));
  EXPECT_EQ(rec->depth, 0);
  EXPECT_EQ(rec->log.size(), 1u);
  sv->setClippingEnabled(false);
  draw();
  EXPECT_TRUE(rec->clips.empty());
}

TEST_F(DrawingTest, LabelsTakeTheRasterisedSize) {
  RefPtr<Label> l = Label::create("Meow", "MyriadPro-Regular.otf", 24);
  // 4 * 7 = 28 wide and 24 high, so a label takes the renderer's measure over the estimate when a
  // picture of the text is made.
  EXPECT_EQ(l->contentSize(), Size(28, 24));
  scene->addChild(l.get());
  l->setString("Purr!!");
  // The new text is rasterised by setString() itself, before any frame is drawn: 6 * 7 = 42.
  EXPECT_EQ(l->contentSize(), Size(42, 24));
  draw();
  EXPECT_EQ(rec->log.size(), 1u);
}

}  // namespace
