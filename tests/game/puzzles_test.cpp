// The puzzles: the jigsaw's shuffle and its pieces, the pipe join's turns, and where
// find-the-cat hides the cat.
#include <algorithm>
#include <set>

#include "GameFixture.h"
#include "game/kit/Build.h"
#include "game/kit/Hand_Indication.h"
#include "game/puzzles/JigsawPuzzle_View.h"
#include "game/puzzles/MiniGame2_View.h"
#include "game/puzzles/Pipe_Join_View.h"

using namespace eng;

namespace {

// What srand48(seed) then lrand48() gives, written out from the generator's definition:
// x0 = seed << 16 | 0x330E, x1 = (0x5DEECE66D * x0 + 0xB) mod 2^48, the draw is x1 >> 17.
long First_Draw(int64_t seed) {
  const uint64_t mask = (uint64_t(1) << 48) - 1;
  uint64_t x = ((uint64_t(uint32_t(seed)) << 16) | 0x330E) & mask;
  x = (0x5DEECE66DULL * x + 0xB) & mask;
  return long(x >> 17);
}

class PuzzleTest : public GameFixture {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    eng::setLogSink([this](const std::string& line) { logs.push_back(line); });
  }
  void TearDown() override {
    eng::setLogSink(nullptr);
    GameFixture::TearDown();
  }
  // The scene pushed over a plain base scene, so its completion has somewhere to pop to.
  template <class View>
  View* push() {
    auto base = Scene::create();
    base->setSceneName("Base");
    run(base);
    auto layer = View::create();
    auto scene = kit::wrapInScene(layer.get());
    Director::instance().pushScene(scene.get());
    step(1.f / 60);
    return layer.get();
  }
  void tap(Vec2 p) {
    down(p);
    up(p);
    step(1.f / 60);
  }
  void drag(Vec2 from, Vec2 to) {
    down(from);
    step(1.f / 60);
    move((from + to) * 0.5f);
    step(1.f / 60);
    move(to);
    step(1.f / 60);
    up(to);
    step(1.f / 60);
  }
  // The spots of the cat's next `count` appearances.
  std::vector<int> Appearances(MiniGame2_View* g, int count) {
    std::vector<int> spots;
    bool wasVisible = false;
    while (int(spots.size()) < count) {
      step(1.0 / 60);
      const bool visible = g->cat()->visible();
      if (visible && !wasVisible) spots.push_back(g->spot());
      wasVisible = visible;
    }
    return spots;
  }
  bool logged(const std::string& line) const { return std::find(logs.begin(), logs.end(), line) != logs.end(); }
  std::vector<std::string> logs;
};

// ---------------------------------------------------------------- jigsaw

TEST_F(PuzzleTest, ShuffleTakesEveryDrawFromTheSameSecond) {
  for (int64_t second : {int64_t(0), int64_t(1), int64_t(1766448000), int64_t(1798761599)}) {
    // Every draw of one shuffle is the same number; it picks among what is left, and the
    // list's last element fills the hole.
    const long draw = First_Draw(second);
    std::vector<int> list = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}, want;
    while (!list.empty()) {
      size_t at = size_t(draw) % list.size();
      want.push_back(list[at]);
      list[at] = list.back();
      list.pop_back();
    }
    EXPECT_EQ(jigsawShuffle(second), want) << "second " << second;
    std::vector<int> sorted = want;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));
  }
  EXPECT_NE(jigsawShuffle(1766448000), jigsawShuffle(1766448001)) << "the next second shuffles differently";
}

TEST_F(PuzzleTest, JigsawOffersTheFirstFourOfItsOrderAndLogsEveryNumber) {
  auto* j = push<JigsawPuzzle_View>();
  ASSERT_EQ(j->order().size(), 12u);
  ASSERT_GE(logs.size(), 12u);
  for (int i = 0; i < 12; ++i) {
    EXPECT_EQ(logs[i], std::to_string(j->order()[i]));
    Sprite* t = j->thumbOf(j->order()[i]);
    EXPECT_EQ(t->visible(), i < 4) << "order position " << i;
    if (i < 4) {
      EXPECT_EQ(t->position(), JigsawPuzzle_View::thumbSlot(i + 1));
    }
  }
  EXPECT_EQ(j->lastOffered(), 3);
  EXPECT_EQ(Director::instance().sceneStack().back()->sceneName(), "JigsawPuzzle_View");
}

TEST_F(PuzzleTest, PieceSnapsOnlyOnItsOwnTargetAndTheNextThumbTakesItsSlot) {
  auto* j = push<JigsawPuzzle_View>();
  step(1.6);  // the panel is in
  ASSERT_EQ(j->Step_No, 0);
  auto thumbAt = [j](int orderPos) { return j->thumbOnScreen(j->order()[orderPos]); };
  // The picked piece hangs from the finger (anchor at its bottom centre): a finger 50
  // points below a home puts the piece over it.
  const Vec2 below(0, 50);
  const int second = j->order()[1];
  const int other = j->order()[2];

  // On another piece's home: back to the panel, nothing counted.
  mark();
  drag(thumbAt(1), JigsawPuzzle_View::pieceHome(other) - below);
  EXPECT_TRUE(played("Tool_Exit.mp3"));
  EXPECT_EQ(j->piecesPlaced(), 0);
  EXPECT_EQ(j->pieceOnBoard(second)->tag(), -1);
  EXPECT_EQ(j->pieceOnBoard(other)->tag(), -1);
  EXPECT_FALSE(j->thumbOf(second)->visible()) << "the thumb waits for the piece to fly back";
  step(0.25);
  EXPECT_TRUE(j->thumbOf(second)->visible());
  EXPECT_FALSE(j->Drag_Tool->visible());

  // Beside its own home, the box still touching the small target: it snaps.
  mark();
  drag(thumbAt(1), JigsawPuzzle_View::pieceHome(second) - below + Vec2(60, 0));
  EXPECT_EQ(j->piecesPlaced(), 1);
  EXPECT_EQ(j->pieceOnBoard(second)->tag(), 1);
  EXPECT_EQ(j->pieceOnBoard(second)->opacity(), 255);
  EXPECT_EQ(j->thumbOf(second)->tag(), 1);
  EXPECT_FALSE(j->thumbOf(second)->visible());
  bool swipe = false;
  for (const std::string& s : sounds()) swipe = swipe || s.rfind("Puzzle_Swipe_", 0) == 0;
  EXPECT_TRUE(swipe);
  EXPECT_TRUE(played("Appriciation_Well_Done.mp3"));
  // The fifth of the order comes into slot 2, where the placed piece was.
  Sprite* fifth = j->thumbOf(j->order()[4]);
  EXPECT_TRUE(fifth->visible());
  EXPECT_EQ(fifth->position(), JigsawPuzzle_View::thumbSlot(2));
  EXPECT_EQ(j->lastOffered(), 4);
  EXPECT_TRUE(logged("========Enable_Next_Part=4"));

  // Far from its home: no snap.
  step(0.5);
  drag(thumbAt(0), Vec2(700, 600));
  EXPECT_EQ(j->piecesPlaced(), 1);
  EXPECT_EQ(j->pieceOnBoard(j->order()[0])->tag(), -1);
}

TEST_F(PuzzleTest, TwelvePiecesShowTheWholePictureAndTheSceneReturns) {
  auto* j = push<JigsawPuzzle_View>();
  step(1.6);
  // Always the thumb in slot 1 or the first visible one: the panel is refilled as pieces go.
  for (int placed = 0; placed < 12; ++placed) {
    Sprite* thumb = nullptr;
    int piece = 0;
    for (int n = 1; n <= 12 && !thumb; ++n)
      if (j->thumbOf(n)->visible() && j->thumbOf(n)->tag() != 1) {
        thumb = j->thumbOf(n);
        piece = n;
      }
    ASSERT_NE(thumb, nullptr) << "after " << placed << " placed";
    drag(j->thumbOnScreen(piece), JigsawPuzzle_View::pieceHome(piece) - Vec2(0, 50));
    ASSERT_EQ(j->piecesPlaced(), placed + 1);
    if (placed < 11) step(0.3);
  }
  const double snap = Director::instance().time();
  auto until = [&](double after) { step(snap + after - Director::instance().time()); };
  for (int n = 1; n <= JigsawPuzzle_View::kPieces; ++n) EXPECT_FALSE(j->pieceOnBoard(n)->visible());
  EXPECT_TRUE(j->wholePicture()->visible());
  EXPECT_EQ(j->lastOffered(), 11);
  until(0.8);
  EXPECT_EQ(j->Step_No, 1);
  EXPECT_NEAR(j->panel()->position().x, 106 - 1000, 0.5) << "the panel leaves";
  // The panel leaves 0.2 s after the last piece, the finale 2 s later (its burst after 0.2 s),
  // and the overlay pops the scene 2 s + 2 s after the finale.
  mark();
  until(2.3);
  EXPECT_FALSE(played("View_Done_Particle.mp3"));
  until(2.5);
  EXPECT_TRUE(played("View_Done_Particle.mp3"));
  until(6.1);
  EXPECT_EQ(Director::instance().sceneStack().size(), 2u);
  until(6.3);
  EXPECT_EQ(Director::instance().sceneStack().size(), 1u) << "back to the scene beneath";
}

TEST_F(PuzzleTest, HintLeadsTheFirstPieceOfTheOrderHomeUntilItIsPlaced) {
  auto* j = push<JigsawPuzzle_View>();
  Hand_Indication* hand = JPV_Hand;
  ASSERT_NE(hand, nullptr);
  step(1.6);
  const int first = j->order()[0];
  // The hand starts at the thumb's panel position read as a layer point and goes home.
  EXPECT_EQ(hand->handSprite->opacity(), 255);
  EXPECT_EQ(hand->handSprite->rotation(), 180);
  EXPECT_NEAR(hand->handSprite->scale(), 0.4f, 1e-5);
  const Vec2 from = j->thumbOf(first)->position();
  // 0.1 s into its one-second leg from there.
  const Vec2 home = JigsawPuzzle_View::pieceHome(first);
  EXPECT_LT((hand->handSprite->position() - from).length(), 0.15f * (home - from).length());
  step(0.9);
  EXPECT_LT((hand->handSprite->position() - home).length(), 0.02f * (home - from).length());

  // A drop that misses brings the hint back 0.2 s later; placing that piece ends the hints.
  const Vec2 thumbAt = j->thumbOnScreen(first);
  drag(thumbAt, Vec2(700, 600));
  EXPECT_EQ(hand->handSprite->opacity(), 0);
  step(0.25);
  EXPECT_EQ(hand->handSprite->opacity(), 255);
  step(0.3);
  drag(thumbAt, JigsawPuzzle_View::pieceHome(first) - Vec2(0, 50));
  ASSERT_EQ(j->piecesPlaced(), 1);
  step(0.5);
  EXPECT_EQ(hand->handSprite->opacity(), 0);
  drag(j->thumbOnScreen(j->order()[1]), Vec2(700, 600));
  step(0.5);
  EXPECT_EQ(hand->handSprite->opacity(), 0) << "no hint once the first piece is home";
}

// ---------------------------------------------------------------- pipe join

TEST_F(PuzzleTest, PipePartsTurnAQuarterATapAndComeBackAfterFour) {
  auto* v = push<Pipe_Join_View>();
  step(1.1);
  ASSERT_EQ(v->Step_No, 0);
  Sprite* part = v->part(0);
  const Vec2 at = part->toWorldSpace(Vec2(part->contentSize().width / 2, part->contentSize().height / 2));
  const int want[] = {2, 3, 4, 1};
  for (int i = 0; i < 4; ++i) {
    tap(at);
    EXPECT_EQ(v->turnOf(0), want[i]);
    // A tap while the turn still shuts input out is lost.
    step(0.1);
    tap(at);
    EXPECT_EQ(v->turnOf(0), want[i]);
    step(0.15);
    EXPECT_NEAR(std::fmod(part->rotation(), 360.f), std::fmod(90.f * float(i + 2), 360.f), 1e-3);
  }
  EXPECT_FALSE(v->solved());
}

TEST_F(PuzzleTest, PipeWinRuleWantsTheStraightsUprightAndTheBendsTurnedTwice) {
  struct Case {
    int states[5];
    bool solved;
  };
  const Case cases[] = {
      {{2, 2, 2, 3, 3}, true},  {{4, 2, 4, 3, 3}, true},  {{4, 4, 4, 3, 3}, true},
      {{1, 2, 2, 3, 3}, false}, {{2, 3, 2, 3, 3}, false}, {{2, 2, 2, 1, 3}, false},
      {{2, 2, 2, 3, 4}, false}, {{1, 1, 1, 1, 1}, false}, {{2, 2, 2, 4, 2}, false},
  };
  for (const Case& c : cases) EXPECT_EQ(Pipe_Join_View::isSolved(c.states), c.solved);
}

// ---------------------------------------------------------------- find-the-cat

TEST_F(PuzzleTest, CatNeverRepeatsASpotWithinACycleOfSevenAndStandsThere) {
  auto* g = push<MiniGame2_View>();
  std::vector<int> spots;
  bool wasVisible = false;
  double shownAt = 0;
  while (spots.size() < 28) {
    step(1.0 / 60);
    const bool visible = g->cat()->visible();
    if (visible && !wasVisible) {
      spots.push_back(g->spot());
      ASSERT_GE(g->spot(), 1);
      ASSERT_LE(g->spot(), 8);
      EXPECT_EQ(g->cat()->position(), MiniGame2_View::spotAt(g->spot()));
      const double now = Director::instance().time();
      if (spots.size() == 1)
        EXPECT_NEAR(now, 2.0 + 2.0 / 60, 0.05) << "the first appearance is 2 s after the build";
      else
        EXPECT_NEAR(now - shownAt, 4.5, 0.05);
      shownAt = now;
    }
    if (!visible && wasVisible) {
      EXPECT_NEAR(Director::instance().time() - shownAt, 2.5, 0.05);
    }
    wasVisible = visible;
  }
  for (size_t cycle = 0; cycle + 7 <= spots.size(); cycle += 7) {
    std::set<int> seen(spots.begin() + long(cycle), spots.begin() + long(cycle + 7));
    EXPECT_EQ(seen.size(), 7u) << "cycle starting at appearance " << cycle;
  }
}

TEST_F(PuzzleTest, CatHidesInTheSameSpotsForTheSameSeed) {
  auto spotsFor = [this](uint64_t seed) {
    Director::instance().reset();
    setRandomSeed(seed);
    auto* g = push<MiniGame2_View>();
    return Appearances(g, 10);
  };
  const std::vector<int> a = spotsFor(7), b = spotsFor(7), c = spotsFor(8);
  EXPECT_EQ(a, b);
  EXPECT_NE(a, c);
}

TEST_F(PuzzleTest, HelpClosedJustBeforeTheSceneLeavesDoesNotLeaveInputOff) {
  auto* g = push<MiniGame2_View>();
  step(1.1);
  g->CloseClick();
  step(1.0);
  g->setFinds(MiniGame2_View::kFinds);  // the fifth find is in
  // Help opened before the finale stays open through it; the finale comes with the next
  // appearance (6.5 s), the overlay pops the scene 4 s later.
  g->Open_HelpPopup();
  step(4.5);
  ASSERT_TRUE(g->done());
  step(3.5);
  ASSERT_EQ(Director::instance().sceneStack().size(), 2u);
  g->CloseClick();
  EXPECT_FALSE(Director::instance().events().enabled()) << "closing holds input off for 0.65 s";
  step(0.5);
  ASSERT_EQ(Director::instance().sceneStack().size(), 1u) << "popped while the close was running";
  EXPECT_TRUE(Director::instance().events().enabled());
}

}  // namespace
