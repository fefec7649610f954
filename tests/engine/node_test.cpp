// The scene graph: transforms and boxes, drawing order, exact opacity, lifecycle,
// cleanup on removal, pausing, and sprites taking their size from the image header.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "DirectorAt.h"
#include "engine/action/Action.h"
#include "engine/input/Events.h"
#include "engine/render/NullRenderer.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"
#include "engine/store/Store.h"

using namespace eng;

namespace {

// Gives each test a reset director and a count of the nodes alive at its start, so leak checks
// compare differences and do not depend on what exists elsewhere.
class NodeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    resetDirectorAt();
    // Taken after the reset, so that nodes the director still held from before are not part of the
    // count.
    baseline = Node::liveCount();
  }
  void TearDown() override { Director::instance().reset(); }
  // A running scene to hang nodes on.
  Scene* runScene() {
    RefPtr<Scene> s = Scene::create();
    Director::instance().runScene(s.get());
    Director::instance().stepLogic(1.f / 60);
    // Returned as a plain pointer. The director holds the scene, so it must not be used after a
    // reset.
    return s.get();
  }
  // Runs n logic steps of 1/60 s each, so 60 frames are one second of action and timer time.
  void frames(int n) {
    for (int i = 0; i < n; ++i) Director::instance().stepLogic(1.f / 60);
  }
  long baseline = 0;
};

// One node without a parent, so its world space is the space its position is given in. The box is
// that of the rotated and scaled corners, with sides parallel to the axes.
struct TransformCase {
  const char* name;
  Vec2 pos, anchor;
  Size size;
  float sx, sy, rot;
  Rect box;          // expected boundingBox
  Vec2 local, world;  // a local point and where it lands in the parent
};

TEST_F(NodeTest, TransformsAndBoundingBoxes) {
  // A local point is taken relative to the anchor, scaled, rotated and then moved by the position.
  // Scale about the anchor: (100, 50) - (50, 25) = (50, 25), doubled to (100, 50), plus (200, 100)
  // gives (300, 150). Scale comes before rotation: in the last case (10, 0) becomes (20, 0) and
  // then turns to (0, -20).
  const TransformCase cases[] = {
      {"identity", {0, 0}, {0, 0}, {100, 50}, 1, 1, 0, {0, 0, 100, 50}, {100, 50}, {100, 50}},
      {"centred anchor", {200, 100}, {0.5f, 0.5f}, {100, 50}, 1, 1, 0, {150, 75, 100, 50}, {0, 0}, {150, 75}},
      {"scale about the anchor", {200, 100}, {0.5f, 0.5f}, {100, 50}, 2, 2, 0, {100, 50, 200, 100}, {100, 50},
       {300, 150}},
      {"non-uniform scale", {0, 0}, {0, 0}, {10, 10}, 3, 0.5f, 0, {0, 0, 30, 5}, {10, 10}, {30, 5}},
      {"flip by negative scale", {50, 0}, {0.5f, 0}, {20, 10}, -1, 1, 0, {40, 0, 20, 10}, {0, 0}, {60, 0}},
      // Clockwise: the right edge's middle turns to point down.
      {"rotate 90 clockwise", {0, 0}, {0.5f, 0.5f}, {100, 50}, 1, 1, 90, {-25, -50, 50, 100}, {100, 25}, {0, -50}},
      {"rotate 180", {10, 10}, {0.5f, 0.5f}, {20, 20}, 1, 1, 180, {0, 0, 20, 20}, {20, 10}, {0, 10}},
      {"rotate -90 is counter-clockwise", {0, 0}, {0, 0}, {10, 0}, 1, 1, -90, {0, 0, 0, 10}, {10, 0}, {0, 10}},
      {"rotate then scale", {0, 0}, {0, 0}, {10, 10}, 2, 1, 90, {0, -20, 10, 20}, {10, 0}, {0, -20}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RefPtr<Node> n = Node::create();
    n->setPosition(c.pos);
    n->setAnchor(c.anchor);
    n->setContentSize(c.size);
    n->setScale(c.sx, c.sy);
    n->setRotation(c.rot);
    Rect b = n->boundingBox();
    EXPECT_NEAR(b.origin.x, c.box.origin.x, 1e-3);
    EXPECT_NEAR(b.origin.y, c.box.origin.y, 1e-3);
    EXPECT_NEAR(b.size.width, c.box.size.width, 1e-3);
    EXPECT_NEAR(b.size.height, c.box.size.height, 1e-3);
    Vec2 w = n->toWorldSpace(c.local);
    EXPECT_NEAR(w.x, c.world.x, 1e-3);
    EXPECT_NEAR(w.y, c.world.y, 1e-3);
    // A zero scale flattens the node, and then no single local point belongs to a world point, so
    // the way back is checked only where it exists.
    if (c.sx != 0 && c.sy != 0) {
      Vec2 back = n->toNodeSpace(c.world);
      EXPECT_NEAR(back.x, c.local.x, 1e-3);
      EXPECT_NEAR(back.y, c.local.y, 1e-3);
    }
  }
}

TEST_F(NodeTest, WorldConversionGoesThroughEveryAncestorAndTheScene) {
  RefPtr<Scene> scene = Scene::create();
  scene->setPosition(5, 7);  // the scene's own transform counts too
  RefPtr<Node> parent = Node::create();
  parent->setPosition(100, 100);
  parent->setScale(2);
  RefPtr<Node> child = Node::create();
  child->setPosition(10, 10);
  child->setRotation(90);
  scene->addChild(parent.get());
  parent->addChild(child.get());
  // For local (1, 0) the quarter turn gives (0, -1), the child's position makes it (10, 9), the
  // parent doubles it to (20, 18) and adds 100 to each, and the scene adds (5, 7): (125, 125).
  struct { Vec2 local, world; } cases[] = {
      {{0, 0}, {125, 127}},
      {{1, 0}, {125, 125}},   // clockwise quarter turn, doubled by the parent
      {{0, 1}, {127, 127}},
  };
  for (auto& c : cases) {
    Vec2 w = child->toWorldSpace(c.local);
    EXPECT_NEAR(w.x, c.world.x, 1e-3);
    EXPECT_NEAR(w.y, c.world.y, 1e-3);
    Vec2 l = child->toNodeSpace(c.world);
    EXPECT_NEAR(l.x, c.local.x, 1e-3);
    EXPECT_NEAR(l.y, c.local.y, 1e-3);
  }
  EXPECT_EQ(child->scene(), scene.get());
  // A scene counts as its own scene, while a node with no scene above it gets null.
  EXPECT_EQ(scene->scene(), scene.get());
  RefPtr<Node> loose = Node::create();
  EXPECT_EQ(loose->scene(), nullptr);
}

// Records the order in which nodes draw.
class Recorder : public Node {
 public:
  // The log is borrowed and shared by all recorders of a test, so it must outlive their last draw.
  Recorder(std::string n, std::vector<std::string>* out) : label(std::move(n)), log(out) {}
  // Stores the opacity handed down by visit(), which can differ from the node's own value when a
  // parent cascades.
  void draw(Renderer&, const Affine&, int opacity) override {
    log->push_back(label);
    drawnOpacity = opacity;
  }
  std::string label;
  std::vector<std::string>* log;
  // Lies outside the valid range, so a node that was not drawn cannot be mistaken for one drawn
  // with opacity 0.
  int drawnOpacity = -1;
};

// Leaves the list as it is, so a test that draws twice into one log would see both passes.
std::string joined(const std::vector<std::string>& v) {
  std::string s;
  for (auto& x : v) s += (s.empty() ? "" : " ") + x;
  return s;
}

// With {0, -1, 2, 0, -1} the two at -1 come first in arrival order, b then e, followed by the
// parent, then a and d at 0, and c at 2.
TEST_F(NodeTest, DrawingOrderIsZThenArrivalWithNegativesBehindTheParent) {
  struct Case {
    const char* name;
    std::vector<int> zs;  // children a, b, c... added in this order
    const char* expected;
  } cases[] = {
      {"arrival order", {0, 0, 0}, "P a b c"},
      {"z sorts", {2, 1, 0}, "P c b a"},
      {"negatives behind parent", {0, -1, 2, 0, -1}, "b e P a d c"},
      {"all negative", {-3, -1, -2}, "a c b P"},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> log;
    RefPtr<Node> p = make<Recorder>("P", &log);
    std::string names = "abcdefgh";
    for (size_t i = 0; i < c.zs.size(); ++i) {
      RefPtr<Node> ch = make<Recorder>(std::string(1, names[i]), &log);
      p->addChild(ch.get(), c.zs[i]);
    }
    NullRenderer r;
    p->visit(r, Affine{}, 255);
    EXPECT_EQ(joined(log), c.expected);
  }
}

TEST_F(NodeTest, ReorderingPutsANodeAfterItsEquals) {
  std::vector<std::string> log;
  RefPtr<Node> p = make<Recorder>("P", &log);
  RefPtr<Node> a = make<Recorder>("a", &log), b = make<Recorder>("b", &log), c = make<Recorder>("c", &log);
  p->addChild(a.get());
  p->addChild(b.get());
  p->addChild(c.get());
  // The same z as before, yet it counts as arriving again, so a goes behind b and c in the sorted
  // list and is drawn last.
  a->setZOrder(0);
  std::vector<std::string> order;
  // The cast is sound because every child added here is a Recorder.
  for (Node* n : p->sortedChildren()) order.push_back(static_cast<Recorder*>(n)->label);
  EXPECT_EQ(joined(order), "b c a");
  // The child list itself keeps the order they were added in.
  EXPECT_EQ(p->children()[0].get(), a.get());
  EXPECT_EQ(p->children()[2].get(), c.get());
  // Invisible subtrees are skipped entirely.
  b->setVisible(false);
  NullRenderer r;
  p->visit(r, Affine{}, 255);
  // Sorting alone draws nothing, so the log holds just this one visit, without b.
  EXPECT_EQ(joined(log), "P c a");
}

TEST_F(NodeTest, OpacityIsExactAndOnlyCascadesWhenAsked) {
  RefPtr<Node> n = Node::create();
  // Reads back 18 values from 255 down to 0. Storing the opacity as a fraction and rounding badly
  // would shift some of them by one.
  for (int v = 255; v >= 0; v -= 15) {
    n->setOpacity(v);
    EXPECT_EQ(n->opacity(), v);
  }
  // Values outside 0 to 255 are clamped to the nearer end and do not wrap round.
  n->setOpacity(-5);
  EXPECT_EQ(n->opacity(), 0);
  n->setOpacity(300);
  EXPECT_EQ(n->opacity(), 255);

  // Without cascading, the child ignores its parent, even one at 0. With it the two are
  // multiplied: 128 * 128 / 255 is about 64.25, drawn as 64.
  struct Case {
    bool cascade;
    int parent, child, expectParentDrawn, expectChildDrawn;
  } cases[] = {
      {false, 100, 255, 100, 255},
      {false, 0, 200, 0, 200},
      {true, 128, 255, 128, 128},
      {true, 128, 128, 128, 64},
      {true, 0, 255, 0, 0},
  };
  for (auto& c : cases) {
    std::vector<std::string> log;
    RefPtr<Recorder> p = make<Recorder>("P", &log), ch = make<Recorder>("c", &log);
    p->addChild(ch.get());
    p->setCascadeOpacity(c.cascade);
    p->setOpacity(c.parent);
    ch->setOpacity(c.child);
    NullRenderer r;
    p->visit(r, Affine{}, 255);
    EXPECT_EQ(p->drawnOpacity, c.expectParentDrawn);
    EXPECT_EQ(ch->drawnOpacity, c.expectChildDrawn);
    EXPECT_EQ(ch->opacity(), c.child);  // the stored value is untouched
  }
}

class LifeNode : public Node {
 public:
  // The base class is called first and must not be left out, since it does the node's own part of
  // entering and leaving.
  void onEnter() override { Node::onEnter(); ++enters; }
  void onExit() override { Node::onExit(); ++exits; }
  int enters = 0, exits = 0;
};

TEST_F(NodeTest, EnterAndExitReachTheWholeSubtree) {
  Scene* scene = runScene();
  RefPtr<LifeNode> a = make<LifeNode>(), b = make<LifeNode>(), c = make<LifeNode>();
  a->addChild(b.get());
  b->addChild(c.get());
  // Adding nodes to each other does not start them. They enter when the top of their tree joins a
  // running parent.
  EXPECT_FALSE(c->isRunning());
  scene->addChild(a.get());
  for (LifeNode* n : {a.get(), b.get(), c.get()}) {
    EXPECT_TRUE(n->isRunning());
    EXPECT_EQ(n->enters, 1);
  }
  // A child added to a running node enters at once.
  RefPtr<LifeNode> d = make<LifeNode>();
  c->addChild(d.get());
  EXPECT_EQ(d->enters, 1);
  // Has to reach d as well, which joined later and three levels down. The counters make sure that
  // no node is told twice.
  a->removeFromParent();
  for (LifeNode* n : {a.get(), b.get(), c.get(), d.get()}) {
    EXPECT_FALSE(n->isRunning());
    EXPECT_EQ(n->exits, 1);
  }
}

TEST_F(NodeTest, RemovalCleansUpActionsTimersAndListenersOfTheSubtree) {
  struct Case {
    bool cleanup;
    int actionsLeft;
    bool timerLeft;
    size_t listenersLeft;
  } cases[] = {{true, 0, false, 0}, {false, 1, true, 2}};
  // Both settings use the same tree, with an action and a timer on the child and a listener on
  // each node. Cleanup clears the whole subtree although it is asked for on the parent. Without it
  // everything stays registered but idle.
  for (auto& c : cases) {
    SCOPED_TRACE(c.cleanup ? "cleanup" : "no cleanup");
    Director::instance().reset();
    Scene* scene = runScene();
    RefPtr<Node> parent = Node::create();
    RefPtr<Node> child = Node::create();
    parent->addChild(child.get());
    scene->addChild(parent.get());
    child->runAction(act::moveBy(10, {100, 0}).get());
    bool fired = false;
    child->scheduleOnce([&] { fired = true; }, 0.5f, "k");
    // The created listener is a temporary. It survives this line because the dispatcher takes a
    // reference in add().
    Director::instance().events().add(TouchListener::create().get(), parent.get());
    Director::instance().events().add(KeyListener::create().get(), child.get());
    ASSERT_EQ(child->numberOfRunningActions(), 1);
    parent->removeFromParent(c.cleanup);
    EXPECT_EQ(child->numberOfRunningActions(), c.actionsLeft);
    EXPECT_EQ(child->isScheduled("k"), c.timerLeft);
    EXPECT_EQ(Director::instance().events().listenerCount(), c.listenersLeft);
    // One second, well past the 0.5 s of the timer, so it would have fired if time still ran for
    // the detached child.
    frames(60);
    EXPECT_FALSE(fired);  // out of the running tree nothing fires, cleaned or not
  }
}

TEST_F(NodeTest, LiveCountReturnsToBaselineWhenATreeIsDropped) {
  {
    RefPtr<Node> root = Node::create();
    for (int i = 0; i < 10; ++i) {
      RefPtr<Node> c = Node::create();
      c->addChild(Sprite::create().get());
      root->addChild(c.get());
    }
    // One root, ten children and ten sprites make 21. Taking out one child destroys it and its
    // sprite, which leaves 19.
    EXPECT_EQ(Node::liveCount(), baseline + 21);
    root->children()[3]->removeFromParent();
    EXPECT_EQ(Node::liveCount(), baseline + 19);
  }
  EXPECT_EQ(Node::liveCount(), baseline);
}

TEST_F(NodeTest, AReleasedNodeWithoutCleanupLeavesNothingThatCallsIt) {
  Scene* scene = runScene();
  int calls = 0;
  {
    RefPtr<Node> n = Node::create();
    scene->addChild(n.get());
    n->scheduleOnce([&] { ++calls; }, 0.1f, "late");
    auto l = TouchListener::create();
    l->onBegan = [&](Touch&) { ++calls; return true; };
    Director::instance().events().add(l.get(), n.get());
    // Leaves the timer and the listener registered. The end of the block then destroys the node,
    // and that has to unregister both, or the touch and the frames below would call handlers for a
    // dead node.
    n->removeFromParent(false);
  }
  EXPECT_EQ(Node::liveCount(), baseline + 1);  // just the scene
  EXPECT_EQ(Director::instance().events().listenerCount(), 0u);
  Director::instance().events().touchDown(0, {1, 1});
  // Half a second, past the 0.1 s at which the timer was due.
  frames(30);
  EXPECT_EQ(calls, 0);
}

TEST_F(NodeTest, PauseFreezesActionsAndTimersOfTheSubtreeUntilResumed) {
  Scene* scene = runScene();
  RefPtr<Node> parent = Node::create(), child = Node::create();
  parent->addChild(child.get());
  scene->addChild(parent.get());
  child->runAction(act::moveBy(1, {60, 0}).get());
  int fired = 0;
  child->scheduleOnce([&] { ++fired; }, 0.5f, "once");
  // 15 frames are a quarter of the one-second move, so x is 60 / 4 = 15.
  frames(15);
  float x = child->position().x;
  EXPECT_NEAR(x, 15, 1e-3);
  parent->pause();
  EXPECT_TRUE(child->isEffectivelyPaused());
  // The child's own flag stays clear: the pause is found by looking up the tree. Resuming the
  // parent is therefore enough, and a child paused on its own account would stay paused.
  EXPECT_FALSE(child->isPaused());
  frames(120);
  EXPECT_EQ(child->position().x, x);
  EXPECT_EQ(fired, 0);
  EXPECT_EQ(child->numberOfRunningActions(), 1);
  // An action started on a paused node waits too.
  RefPtr<Node> other = Node::create();
  child->addChild(other.get());
  other->runAction(act::moveBy(1, {10, 0}).get());
  frames(10);
  EXPECT_EQ(other->position().x, 0);
  parent->resume();
  // 29 unpaused frames in all: x is 29 and about 0.483 s have passed, just short of the timer. Two
  // more make about 0.517 s. Checking on either side of frame 30 keeps rounding at exactly 0.5 s
  // out of the result.
  frames(14);
  EXPECT_NEAR(child->position().x, 29, 1e-3);
  EXPECT_EQ(fired, 0);
  frames(2);
  EXPECT_EQ(fired, 1);
  EXPECT_GT(other->position().x, 0);
}

TEST_F(NodeTest, HierarchyLookupsAndReparenting) {
  RefPtr<Node> p = Node::create(), q = Node::create(), c = Node::create();
  c->setName("cat");
  // The second argument is the z-order and the third the tag.
  p->addChild(c.get(), 3, 42);
  EXPECT_EQ(c->zOrder(), 3);
  EXPECT_EQ(c->tag(), 42);
  EXPECT_EQ(p->childByTag(42), c.get());
  EXPECT_EQ(p->childByName("cat"), c.get());
  EXPECT_EQ(p->childByName("dog"), nullptr);
  // A node has one parent at a time, so adding it elsewhere takes it out of the old child list
  // first. With no z given it keeps the one it has.
  q->addChild(c.get());  // moves it
  EXPECT_EQ(c->parent(), q.get());
  EXPECT_TRUE(p->children().empty());
  EXPECT_EQ(q->children().size(), 1u);
  EXPECT_EQ(c->zOrder(), 3);  // keeps its own z
  p->addChild(q.get());
  // Detaches the direct children only. q loses its parent, while the tree below q stays whole.
  p->removeAllChildren();
  EXPECT_EQ(q->parent(), nullptr);
  EXPECT_EQ(c->parent(), q.get());
}

TEST_F(NodeTest, VisibilityUpTheChain) {
  RefPtr<Node> a = Node::create(), b = Node::create();
  a->addChild(b.get());
  EXPECT_TRUE(b->isVisibleInTree());
  a->setVisible(false);
  // visible() is the node's own flag. Whether it can be seen depends on every ancestor too, which
  // is what isVisibleInTree() answers.
  EXPECT_TRUE(b->visible());
  EXPECT_FALSE(b->isVisibleInTree());
}

// Writes the first bytes of a PNG: signature and the IHDR chunk carrying the size.
void writePngHeader(const std::string& path, uint32_t w, uint32_t h) {
  std::ofstream f(path, std::ios::binary);
  const unsigned char sig[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  f.write(reinterpret_cast<const char*>(sig), 8);
  // PNG stores numbers with the highest byte first, so the bytes are shifted out one by one,
  // whatever the byte order of the machine.
  auto be32 = [&](uint32_t v) {
    unsigned char b[4] = {uint8_t(v >> 24), uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v)};
    f.write(reinterpret_cast<const char*>(b), 4);
  };
  // The length of the chunk's data: 4 bytes of width, 4 of height and the 5 written after them.
  be32(13);
  f.write("IHDR", 4);
  be32(w);
  be32(h);
  const unsigned char rest[5] = {8, 6, 0, 0, 0};
  f.write(reinterpret_cast<const char*>(rest), 5);
  // Fills the place of the chunk's checksum without computing one, and no image data follows. The
  // file will do for reading the size, not for decoding a picture.
  be32(0);
}

TEST_F(NodeTest, SpriteTakesItsSizeFromTheImageHeaderAndAMissingFileIsEmpty) {
  namespace fs = std::filesystem;
  // The process id keeps test runs that go on at the same time out of each other's directory.
  fs::path dir = fs::temp_directory_path() / ("node_test_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  writePngHeader((dir / "NT_Cat.png").string(), 37, 21);
  writePngHeader((dir / "NT_Dog.png").string(), 8, 300);
  // Files is shared by the whole process, so the old search paths are put back at the end for the
  // tests that come after.
  std::vector<std::string> saved = Files::instance().searchPaths();
  Files::instance().setSearchPaths({dir.string()});

  RefPtr<Sprite> s = Sprite::create("NT_Cat.png");
  EXPECT_EQ(s->contentSize(), Size(37, 21));
  EXPECT_EQ(s->imageFile(), "NT_Cat.png");
  EXPECT_EQ(s->anchor(), Vec2(0.5f, 0.5f));
  EXPECT_NE(s->texture(), nullptr);
  s->setImage("NT_Dog.png");
  // A new image replaces the size as well, so the old 37 by 21 must not linger.
  EXPECT_EQ(s->contentSize(), Size(8, 300));
  s->setPosition(100, 100);
  Rect b = s->boundingBox();
  // The anchor is the centre, so the corner lies half the new size away: 100 - 8 / 2 = 96 and 100
  // - 300 / 2 = -50.
  EXPECT_EQ(b.origin, Vec2(96, -50));

  RefPtr<Sprite> missing = Sprite::create("NT_Nowhere.png");
  EXPECT_EQ(missing->contentSize(), Size(0, 0));
  // The name is kept although nothing was found. Size and texture are what show that the image is
  // missing.
  EXPECT_EQ(missing->imageFile(), "NT_Nowhere.png");
  EXPECT_EQ(missing->texture(), nullptr);
  // Drawing an empty sprite is harmless.
  NullRenderer r;
  missing->visit(r, Affine{}, 255);

  Files::instance().setSearchPaths(saved);
  fs::remove_all(dir);
}

TEST_F(NodeTest, LayersAndScenesFillTheDesignFromTheirOrigin) {
  RefPtr<Layer> l = Layer::create();
  RefPtr<Scene> s = Scene::create();
  // The casts give both entries the same type, which the braced list needs.
  for (Node* n : {static_cast<Node*>(l.get()), static_cast<Node*>(s.get())}) {
    // Plain sprites are anchored at their centre. Layers and scenes use their lower left corner,
    // so a child's position is measured from the corner of the design area.
    EXPECT_EQ(n->anchor(), Vec2(0, 0));
    EXPECT_EQ(n->contentSize(), Size(1136, 640));
  }
}

}  // namespace
