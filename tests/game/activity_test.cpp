// The activity skeleton through its template scene, and the shared praise and bursts.
#include <set>

#include "GameFixture.h"
#include "game/kit/Build.h"
#include "game/kit/Activity_View.h"
#include "game/kit/Editing.h"
#include "game/kit/Effects.h"
#include "game/kit/Hand_Indication.h"
#include "game/kit/Setting_Panel.h"
#include "game/scenes/Scene_Registry.h"

using namespace eng;

namespace {

// The template with a shelf tool, recording when its hooks run.
class Probe : public Editing {
 public:
  // Construction and set-up are two steps: C++ does not dispatch virtual calls to a derived class
  // while the base constructor runs, so `initActivity` is called only once the whole Probe exists
  // and its overrides can be reached.
  static RefPtr<Probe> make() {
    auto p = eng::make<Probe>();
    p->initActivity();
    return p;
  }
  // Shelf stands at x 200 and Next waits hidden at x -800, so the swap's slide of +1000 brings
  // Next to 200, exactly where Shelf stood. The raw pointers outlive the local RefPtrs because the
  // layer holds both sprites as children.
  void buildContent() override {
    auto s = Sprite::create("LD_Progress_Back.png");
    s->setPosition(200, 150);
    addChild(s.get());
    Shelf = s.get();
    auto n = Sprite::create("LD_Progress_Back.png");
    n->setPosition(-800, 300);
    n->setVisible(false);
    addChild(n.get());
    Next = n.get();
  }
  // Keeps the value the hook was given, which can differ from `Step_No` by the time a test looks
  // at it.
  void runStep(int step) override { steps.push_back(step); }
  // There is no hit test: a press anywhere picks the shelf tool up. That is why the tests can
  // press at (500, 300) while the shelf sprite sits at (200, 150). `began` counts the presses that
  // got through to the scene.
  void touchBegan(Vec2 p, const Touch&) override {
    began++;
    Click_Common_Action(Shelf, "LD_Progress_Up.png", p);
  }
  // Stores the Director's virtual time instead of just counting, so a test can check both how many
  // hints came and how long after the action.
  void Tool_Indication() override { hints.push_back(Director::instance().time()); }

  Sprite* Shelf = nullptr;
  Sprite* Next = nullptr;
  std::vector<int> steps;
  std::vector<double> hints;
  int began = 0;
};

class ActivityTest : public GameFixture {
 protected:
  // The pointer returned is not owning. The layer lives on through the running scene, so it must
  // not be used after the Director has dropped that scene.
  Probe* build() {
    auto layer = Probe::make();
    auto scene = kit::wrapInScene(layer.get());
    run(scene);
    return layer.get();
  }
};

TEST_F(ActivityTest, StepCounterStartsAtMinusOneAndOnlyGrows) {
  Probe* p = build();
  EXPECT_EQ(p->Step_No, -1);
  EXPECT_EQ(Direction, 1);
  // The template keeps its overlay and hand as members, children of its layer.
  ASSERT_NE(p->overlay(), nullptr);
  ASSERT_NE(p->hand(), nullptr);
  EXPECT_EQ(p->overlay()->parent(), p);
  EXPECT_EQ(p->hand()->parent(), p);
  step(1.0);
  ASSERT_EQ(p->steps, std::vector<int>{-1});  // the first step runs with the old value
  EXPECT_EQ(p->Step_No, 0);
  // Called directly, with no time passing: each call hands `runStep` the current number and leaves
  // `Step_No` one higher. After the automatic -1 come 0 and 1, and the counter ends at 2.
  p->Tool_Entry_Exit();
  p->Tool_Entry_Exit();
  EXPECT_EQ(p->steps, (std::vector<int>{-1, 0, 1}));
  EXPECT_EQ(p->Step_No, 2);
}

TEST_F(ActivityTest, PickUpHidesTheShelfAndShowsTheToolAtItemScale) {
  Probe* p = build();
  // The opening step has run by 1.0 s, as the test above shows, so after 1.1 s it cannot fall in
  // the middle of what is measured here.
  step(1.1);
  mark();
  down(Vec2(500, 300));
  EXPECT_EQ(p->began, 1);
  EXPECT_EQ(p->Tool_Held, 1);
  EXPECT_FALSE(p->Shelf->visible());
  Sprite* tool = p->Drag_Tool;
  EXPECT_TRUE(tool->visible());
  EXPECT_EQ(tool->file(), "LD_Progress_Up.png");
  EXPECT_FLOAT_EQ(tool->scaleX(), Item_Scale);
  // The anchor is the middle of the bottom edge, so the held tool stands above the finger and its
  // position is the touch point itself.
  EXPECT_FLOAT_EQ(tool->anchor().x, 0.5f);
  EXPECT_FLOAT_EQ(tool->anchor().y, 0.f);
  EXPECT_NEAR(tool->position().x, 500, 0.01);
  EXPECT_NEAR(tool->position().y, 300, 0.01);
  EXPECT_TRUE(played("Tap_Button.mp3"));
  // While held, the tool follows the finger; a second touch is ignored.
  move(Vec2(520, 310));
  EXPECT_NEAR(tool->position().x, 520, 0.01);
  down(Vec2(100, 100), 1);
  EXPECT_EQ(p->began, 1);
}

TEST_F(ActivityTest, DropAwayReturnsTheToolAndTheHintFollows) {
  Probe* p = build();
  step(1.1);
  down(Vec2(500, 300));
  move(Vec2(600, 400));
  mark();
  double t0 = Director::instance().time();
  up(Vec2(600, 400));
  EXPECT_EQ(p->Tool_Held, 0);
  EXPECT_TRUE(played("Tool_Exit.mp3"));
  // 0.1 s is halfway through the return: the tool is still on its way and the shelf copy must stay
  // hidden, or two would show at once. At 0.25 s in all, the 0.2 s return is over and they have
  // changed places.
  step(0.1);
  EXPECT_TRUE(p->Drag_Tool->visible());
  EXPECT_FALSE(p->Shelf->visible());
  step(0.15);
  EXPECT_FALSE(p->Drag_Tool->visible());
  EXPECT_TRUE(p->Shelf->visible());
  EXPECT_NEAR(p->Drag_Tool->position().x, p->Shelf->position().x, 0.01);
  EXPECT_NEAR(p->Drag_Tool->position().y, p->Shelf->position().y, 0.01);
  ASSERT_EQ(p->hints.size(), 1u);
  // Logic advances in whole frames, so an action may land a frame away from its nominal time. A
  // tolerance of 1.5 frames, 0.025 s, allows for that and no more.
  EXPECT_NEAR(p->hints[0] - t0, 0.2, 1.5 / 60);
}

// Follows one timeline from the call at t0: the held tool leaves at once, Shelf moves from 0.2 to
// 0.7 s, Next is showing by 0.75 s and in place by 1.25 s, and the hint comes at about 1.21 s.
// Each `step` adds to the time already run.
TEST_F(ActivityTest, ToolDoneSwapsToolsWithItsDelays) {
  Probe* p = build();
  step(1.1);
  p->Drag_Tool->setPosition(400, 200);
  Vec2 shelf0 = p->Shelf->position(), next0 = p->Next->position();
  mark();
  double t0 = Director::instance().time();
  p->Commom_Tool_Done(p->Shelf, p->Next);
  step(0.5);
  EXPECT_NEAR(p->Drag_Tool->position().x, 400 - 1200, 0.01);
  // The done tool left at 0.2 s: 0.3 s into its eased 0.5 s move.
  EXPECT_NEAR(p->Shelf->position().x, shelf0.x - 1000 * act::easeBackInCurve(0.6f), 0.5);
  EXPECT_FALSE(p->Next->visible());
  step(0.25);  // 0.75 s
  EXPECT_FALSE(p->Shelf->visible());
  EXPECT_NEAR(p->Shelf->position().x, shelf0.x - 1000, 0.01);
  EXPECT_TRUE(p->Next->visible());
  step(0.5);  // 1.25 s
  // Next started at -800, so it comes to rest at 200.
  EXPECT_NEAR(p->Next->position().x, next0.x + 1000, 0.01);
  EXPECT_EQ(sounds(), (std::vector<std::string>{"Tool_Exit.mp3", "Tool_Exit.mp3"}));
  ASSERT_EQ(p->hints.size(), 1u);
  EXPECT_NEAR(p->hints[0] - t0, 1.21, 1.5 / 60);
}

// The name of the back sprite carries the bar's state, and it flips as soon as the call is made,
// before the slide has moved anything. Visibility differs: it turns on at once when opening but
// turns off only when the closing slide is over.
TEST_F(ActivityTest, ProgressBarSlidesByItsAmountAndResetsWhenItOpens) {
  Probe* p = build();
  Sprite* back = p->Progress_Back;
  EXPECT_EQ(back->name(), "CLOSE");
  EXPECT_FALSE(back->visible());
  EXPECT_NEAR(back->position().x, 620 + 1000, 0.01);
  EXPECT_NEAR(back->rotation(), 90, 1e-6);
  EXPECT_NEAR(back->scaleX(), 0.45, 1e-6);
  // A leftover value, so that the 0 read after opening proves a reset and not merely an untouched
  // bar.
  p->Progress_Bar->setPercentage(70);
  mark();
  p->Progress_Entry_Exit();
  EXPECT_EQ(back->name(), "OPEN");
  EXPECT_TRUE(back->visible());
  EXPECT_FLOAT_EQ(p->Progress_Bar->percentage(), 0);
  EXPECT_TRUE(played("PanelIn.mp3"));
  step(0.5);
  EXPECT_NEAR(back->position().x, 620, 0.01);
  p->Progress_Entry_Exit();
  EXPECT_EQ(back->name(), "CLOSE");
  EXPECT_TRUE(played("PanelOut.mp3"));
  // At 0.3 s the bar is still sliding out and must be seen; 0.25 s later the slide is over and it
  // is hidden, back at 620 + 1000.
  step(0.3);
  EXPECT_TRUE(back->visible());
  step(0.25);
  EXPECT_FALSE(back->visible());
  EXPECT_NEAR(back->position().x, 1620, 0.01);
}

TEST_F(ActivityTest, TouchDisableShutsOutTouchesAndTheBackKey) {
  Probe* p = build();
  step(1.1);
  p->Touch_Disable();
  down(Vec2(500, 300));
  up(Vec2(500, 300));
  Director::instance().events().keyUp(kKeyBack);
  step(0.1);
  EXPECT_EQ(p->began, 0);
  EXPECT_EQ(p->overlay()->Exit_Open, 0);
  // The same key press now opens the exit panel, which shows that the earlier one was ignored
  // because of the lock and not because the key does nothing.
  p->Touch_Enable();
  Director::instance().events().keyUp(kKeyBack);
  step(0.1);
  EXPECT_EQ(p->overlay()->Exit_Open, 1);
}

// The first call would end at 1.0 s and the second, made at 0.5 s, ends at 1.5 s. The checks at
// 1.2 s and 1.6 s fall on either side of the later end, so a surviving first timer would show at
// 1.2 s.
TEST_F(ActivityTest, TouchDurationReplacesAnEarlierReenable) {
  Probe* p = build();
  step(1.1);
  p->Touch_Duration(1.0f);
  step(0.5);
  p->Touch_Duration(1.0f);
  step(0.7);  // the first one would have re-enabled by now
  EXPECT_FALSE(Director::instance().events().enabled());
  step(0.4);
  EXPECT_TRUE(Director::instance().events().enabled());
}

TEST_F(ActivityTest, TouchIgnoredWhilePopupOpenOrPropsMove) {
  Probe* p = build();
  step(1.1);
  PopupOpen = true;
  down(Vec2(500, 300));
  up(Vec2(500, 300));
  EXPECT_EQ(p->began, 0);
  // The flag is a global, so it has to be cleared before the moving bar can be tested as a cause
  // of its own.
  PopupOpen = false;
  p->Progress_Entry_Exit();  // the bar is moving
  down(Vec2(500, 300));
  up(Vec2(500, 300));
  EXPECT_EQ(p->began, 0);
  // Longer than the bar's slide, so the scene is free again and the same press is accepted.
  step(0.6);
  down(Vec2(500, 300));
  EXPECT_EQ(p->began, 1);
}

TEST_F(ActivityTest, ReplacedSceneIsDestroyedWithItsOverlayAndHand) {
  {
    // The inner block ends the test's own reference to the scene. Otherwise `scene` would keep it
    // alive past `replaceScene`, and the checks on the globals and the node count would fail.
    auto scene = game::createSceneByName("Bath_View");
    ASSERT_NE(scene, nullptr);
    run(scene);
  }
  step(1.0);
  ASSERT_NE(BTV_STN, nullptr);
  ASSERT_NE(BTV_Hand, nullptr);
  Director::instance().replaceScene(Scene::create().get());
  step(0.1);
  // The scene's globals name what it built only while it lives.
  EXPECT_EQ(BTV_STN, nullptr);
  EXPECT_EQ(BTV_Hand, nullptr);
  EXPECT_LE(Node::liveCount(), baseline + 1);  // only the new empty scene
}

TEST_F(ActivityTest, EveryActivityHasItsOwnValuesAndHandles) {
  // Built or still waiting, each activity's values come through its registry row; the
  // template's row is no activity of the game's.
  std::vector<const char*> names;
  // A row without a config is a scene but no activity, as `LevelScreen` is, for which
  // `activityConfigOf` gives null further down.
  for (const game::SceneRow& r : game::sceneRegistry())
    if (r.entry.config && std::string(r.name) != "Editing") names.push_back(r.name);
  ASSERT_FALSE(names.empty());
  // These hold the addresses of the globals, not what they point to, so they can be compared
  // although none of the scenes has been built.
  std::vector<Setting_Panel**> overlays;
  std::vector<Hand_Indication**> hands;
  for (const char* name : names) {
    SCOPED_TRACE(name);
    const ActivityConfig* c = game::activityConfigOf(name);
    ASSERT_NE(c, nullptr);
    EXPECT_STREQ(c->layerName, name);
    // The game names a global for both handles or for neither (a new activity keeps both as
    // members).
    EXPECT_EQ(c->overlayGlobal == nullptr, c->handGlobal == nullptr);
    if (c->overlayGlobal) overlays.push_back(c->overlayGlobal);
    if (c->handGlobal) hands.push_back(c->handGlobal);
    EXPECT_TRUE(c->progressSlide == 1000 || c->progressSlide == -1000);
    // Only the dress-up, makeup and pipe scenes report a screen name, and it is their class name.
    if (c->screenName) {
      EXPECT_STREQ(c->screenName, c->layerName);
    }
  }
  // An activity's overlay and hand globals are its own: no two activities share one.
  ASSERT_FALSE(overlays.empty());
  // A set drops duplicates, so the sizes agree only if each address occurs once.
  EXPECT_EQ(std::set<Setting_Panel**>(overlays.begin(), overlays.end()).size(), overlays.size());
  EXPECT_EQ(std::set<Hand_Indication**>(hands.begin(), hands.end()).size(), hands.size());
  const ActivityConfig* bath = game::activityConfigOf("Bath_View");
  ASSERT_NE(bath, nullptr);
  EXPECT_EQ(bath->overlayGlobal, &BTV_STN);
  EXPECT_EQ(bath->direction, 4);
  EXPECT_LT(bath->firstStepDelay, 0);
  EXPECT_FALSE(bath->dragToolAtItemScale);
  const ActivityConfig* pipe = game::activityConfigOf("Pipe_Join_View");
  ASSERT_NE(pipe, nullptr);
  EXPECT_EQ(pipe->direction, 4);
  EXPECT_FLOAT_EQ(pipe->enterEffectDelay, 0.1f);
  EXPECT_EQ(game::activityConfigOf("LevelScreen"), nullptr);
  // The per-scene values that differ from the template's.
  EXPECT_FLOAT_EQ(game::activityConfigOf("Dentist_View")->hintDelay, 0.5f);
  EXPECT_FLOAT_EQ(game::activityConfigOf("NailArt_View")->hintDelay, 0.5f);
  EXPECT_FLOAT_EQ(game::activityConfigOf("FoodMaking_View")->hintDelay, 0.2f);
  EXPECT_EQ(game::activityConfigOf("NailArt_View")->fitPoint, Vec2(568, 0));
  EXPECT_EQ(game::activityConfigOf("Dentist_View")->fitPoint, Vec2(568, 320));
  EXPECT_FALSE(bath->dragToolBuiltAtItemScale);
  EXPECT_TRUE(game::activityConfigOf("Dentist_View")->dragToolBuiltAtItemScale);
}

TEST_F(ActivityTest, ScreenNameIsReportedWhenTheSceneIsBuilt) {
  // Takes the dress-up scene's values but none of its code, so the report, the direction and the
  // overlay global can only come from the shared base working from its config.
  struct Reporting : ActivityView {
    Reporting() : ActivityView(*game::activityConfigOf("CatDressup_View")) {}
    void build() { initActivity(); }
  };
  // The layer is built but never put in a running scene: building alone must send the report.
  auto layer = eng::make<Reporting>();
  layer->build();
  bool reported = false;
  for (auto& e : events) reported |= e.type == "host" && e.has("Screen_View_Name") && e.has("CatDressup_View");
  EXPECT_TRUE(reported);
  EXPECT_EQ(Direction, 2);
  EXPECT_EQ(CDRSV_STN, layer->overlay());
}

// Six calls over five voices make the cycle wrap: the sixth sounds like the first, and the counter
// reads 1 instead of 6.
TEST_F(ActivityTest, PraiseCyclesThroughFiveVoicesFromWellDone) {
  mark();
  for (int i = 0; i < 6; ++i) Appriciation();
  EXPECT_EQ(sounds(), (std::vector<std::string>{"Appriciation_Well_Done.mp3", "Appriciation_Superb.mp3",
                                                "Appriciation_perfect.mp3", "Appriciation_good_job.mp3",
                                                "Appriciation_fantastic.mp3", "Appriciation_Well_Done.mp3"}));
  EXPECT_EQ(SND_CNT, 1);
}

TEST_F(ActivityTest, BurstPicksOneOfThreeAndRemovesItselfAfterItsLife) {
  struct Case {
    bool finale;
    float extra;
    const char* sound;
  };
  for (Case c : {Case{false, 2.0f, "tool_particle.mp3"}, Case{true, 1.0f, "View_Done_Particle.mp3"}}) {
    SCOPED_TRACE(c.finale ? "finale" : "step");
    auto scene = Scene::create();
    run(scene);
    std::set<std::string> files;
    // A step's burst is drawn at random, so 30 draws make it very likely that all three files turn
    // up, and the fixed seed makes the outcome repeat. The finale has one file and needs one draw.
    for (int i = 0; i < (c.finale ? 1 : 30); ++i) {
      ::Particle(scene.get(), Vec2(300, 200), 0.1f, c.finale, 2);
      // Relies on the burst just added being the scene's last child; the static cast does not
      // check it.
      auto* fx = static_cast<ParticleSystem*>(scene->children().back().get());
      files.insert(fx->file());
    }
    auto* fx = static_cast<ParticleSystem*>(scene->children().back().get());
    EXPECT_FALSE(fx->isActive());  // stopped until its moment
    if (c.finale) {
      EXPECT_EQ(files, std::set<std::string>{"fallingstar.plist"});
      EXPECT_FLOAT_EQ(fx->scaleX(), 1.0f);
    } else {
      EXPECT_EQ(files, (std::set<std::string>{"Tool_Complete_1.plist", "Tool_Complete_2.plist",
                                              "Tool_Complete_3.plist"}));
      EXPECT_FLOAT_EQ(fx->scaleX(), Item_Scale);
    }
    mark();
    // The 0.1 s start delay plus one frame, so the burst has surely begun.
    step(0.1 + 1.0 / 60);
    EXPECT_TRUE(played(c.sound));
    EXPECT_NEAR(fx->position().x, 300, 0.01);
    // A negative duration counts as 0, leaving the extra time alone as the life: with an extra of
    // 2.0 that is 2.0 s.
    float life = std::max(0.f, fx->duration()) + c.extra;
    // Keeps the node alive after the scene removes it, so its parent can still be read below.
    RefPtr<ParticleSystem> hold(fx);
    // Looks about 0.1 s before the end of the life, then about 0.1 s after it, so both an early
    // and a late removal fail.
    step(life - 0.1);
    EXPECT_EQ(fx->parent(), scene.get());
    step(0.2);
    EXPECT_EQ(fx->parent(), nullptr);
    resetDirector();
  }
}

// A scene built from its own values, with the hooks recorded. `keepOnRelease` keeps the tool
// held when the finger lifts (as the dentist's plucker carrying trash), `snap` takes the piece.
class Hooked : public ActivityView {
 public:
  explicit Hooked(const ActivityConfig& c) : ActivityView(c) {}
  static RefPtr<Hooked> make(const ActivityConfig& c) {
    auto h = eng::make<Hooked>(c);
    h->initActivity();
    return h;
  }
  void buildContent() override {
    auto s = Sprite::create("LD_Progress_Back.png");
    s->setPosition(200, 150);
    addChild(s.get());
    Shelf = s.get();
  }
  void touchBegan(Vec2 p, const Touch&) override {
    began++;
    Click_Common_Action(Shelf, "LD_Progress_Up.png", p);
  }
  void touchMoved(Vec2, const Touch& t) override { deltas.push_back(t.delta()); }
  // Counts every call, but with `keepOnRelease` set the base is not called, so the tool stays held
  // after the lift.
  void Tool_End() override {
    ends++;
    if (!keepOnRelease) ActivityView::Tool_End();
  }
  // Returning true claims the release: `Tool_End` is then not run, so there is no return to the
  // shelf and no hint. False leaves the release to the usual path.
  bool toolRelease(Vec2 p, const Touch&) override {
    if (!snap) return false;
    snapped.push_back(p);
    Drag_Tool->setVisible(false);
    Reset_Began();
    return true;
  }
  void Tool_Indication() override { hints.push_back(Director::instance().time()); }

  Sprite* Shelf = nullptr;
  bool keepOnRelease = false, snap = false;
  int began = 0, ends = 0;
  std::vector<Vec2> deltas, snapped;
  std::vector<double> hints;
};

class HookTest : public GameFixture {
 protected:
  // Unlike the builder above, this one also runs the first 1.1 s, so a test can touch straight
  // away.
  Hooked* build(const ActivityConfig& c) {
    auto layer = Hooked::make(c);
    run(kit::wrapInScene(layer.get()));
    step(1.1);
    return layer.get();
  }
  // A copy of the template's values, so each test can alter its own without touching the others.
  static ActivityConfig config() {
    ActivityConfig c = Editing::activityConfig();
    c.firstStepDelay = -1;
    return c;
  }
};

TEST_F(HookTest, AToolLeftHeldAfterTheLiftFollowsTheNextFingerWhichPicksNothing) {
  Hooked* h = build(config());
  h->keepOnRelease = true;
  down(Vec2(300, 300));
  up(Vec2(300, 300));
  ASSERT_EQ(h->Tool_Held, 1);
  EXPECT_EQ(h->ends, 1);
  // The next finger is claimed while the scene is busy: it picks nothing, but carries the tool.
  down(Vec2(700, 200), 3);
  EXPECT_EQ(h->began, 1);
  move(Vec2(720, 210), 3);
  EXPECT_NEAR(h->Drag_Tool->position().x, 720, 0.01);
  EXPECT_NEAR(h->Drag_Tool->position().y, 210, 0.01);
  // Switched off before the second lift, so that `Tool_End` reaches the base this time and the
  // tool is let go.
  h->keepOnRelease = false;
  up(Vec2(720, 210), 3);
  EXPECT_EQ(h->ends, 2);
  EXPECT_EQ(h->Tool_Held, 0);
}

TEST_F(HookTest, ASecondFingerWhileTheToolIsInTheFirstNeitherPicksNorTakesTheTool) {
  Hooked* h = build(config());
  down(Vec2(300, 300));
  down(Vec2(800, 500), 1);
  move(Vec2(820, 520), 1);
  up(Vec2(820, 520), 1);
  EXPECT_EQ(h->began, 1);
  EXPECT_EQ(h->Tool_Held, 1);  // the second finger's lift does not drop the first one's tool
  EXPECT_EQ(h->ends, 0);
  EXPECT_NEAR(h->Drag_Tool->position().x, 300, 0.01);
  // Its move still reaches the scene, with its own movement (an eye follows any finger).
  ASSERT_EQ(h->deltas.size(), 1u);
  EXPECT_NEAR(h->deltas[0].x, 20, 1e-4);
  EXPECT_NEAR(h->deltas[0].y, 20, 1e-4);
  // Movement is kept per finger: this delta is measured from the first finger's own last point,
  // (300, 300), giving (10, -10), and not from where the second one lifted.
  move(Vec2(310, 290));
  EXPECT_NEAR(h->Drag_Tool->position().x, 310, 0.01);
  ASSERT_EQ(h->deltas.size(), 2u);
  EXPECT_NEAR(h->deltas[1].x, 10, 1e-4);
  EXPECT_NEAR(h->deltas[1].y, -10, 1e-4);
  up(Vec2(310, 290));
  EXPECT_EQ(h->ends, 1);
}

TEST_F(HookTest, ATouchBegunWhileBusyStartsNothingButItsMovesReachTheScene) {
  Hooked* h = build(config());
  h->Progress_Entry_Exit();  // the bar slides in: the scene is busy
  down(Vec2(500, 300));
  move(Vec2(505, 300));
  EXPECT_EQ(h->began, 0);
  EXPECT_EQ(h->Tool_Held, 0);
  ASSERT_EQ(h->deltas.size(), 1u);
  // The finger never held a tool, so its lift ends nothing.
  up(Vec2(505, 300));
  EXPECT_EQ(h->ends, 0);
}

TEST_F(HookTest, TheHintAfterAReleaseWaitsTheScenesDelay) {
  for (float delay : {0.2f, 0.5f}) {
    SCOPED_TRACE(delay);
    ActivityConfig c = config();
    c.hintDelay = delay;
    Hooked* h = build(c);
    down(Vec2(300, 300));
    double t0 = Director::instance().time();
    up(Vec2(400, 300));
    // Covers the longer of the two delays, so one wait serves both cases.
    step(0.7);
    ASSERT_EQ(h->hints.size(), 1u);
    EXPECT_NEAR(h->hints[0] - t0, delay, 1.5 / 60);
    resetDirector();
  }
}

TEST_F(HookTest, AReleaseTheSceneTakesNeitherPutsTheToolBackNorHints) {
  Hooked* h = build(config());
  h->snap = true;
  down(Vec2(300, 300));
  mark();
  up(Vec2(450, 320));
  // Well past the time a return or a hint would take, so their absence means they were not
  // started.
  step(0.6);
  ASSERT_EQ(h->snapped.size(), 1u);
  EXPECT_NEAR(h->snapped[0].x, 450, 0.01);
  EXPECT_EQ(h->ends, 0);
  EXPECT_FALSE(played("Tool_Exit.mp3"));
  EXPECT_TRUE(h->hints.empty());
  EXPECT_FALSE(h->Shelf->visible());  // the piece stays where the scene put it
  EXPECT_EQ(h->Tool_Held, 0);
}

TEST_F(HookTest, TheToolIsBuiltAtTheScenesScale) {
  // Any value other than 1 will do: at 1 the two cases could not be told apart. It has to be set
  // before the layer is built.
  Item_Scale = 0.8f;
  for (bool atItemScale : {true, false}) {
    ActivityConfig c = config();
    c.dragToolBuiltAtItemScale = atItemScale;
    auto h = Hooked::make(c);
    EXPECT_FLOAT_EQ(h->Drag_Tool->scaleX(), atItemScale ? 0.8f : 1.0f);
  }
}

TEST_F(HookTest, TheLayerFitsAboutItsPointAndTheOverlayKeepsItsOwnPlace) {
  // Different stretches in x and y, set before building, so that mixed-up axes would show.
  Max_ScaleX = 1.25f;
  Max_ScaleY = 0.8f;
  struct Case {
    Vec2 fit;
  };
  for (Case k : {Case{{568, 320}}, Case{{568, 0}}}) {
    SCOPED_TRACE(k.fit.y);
    ActivityConfig c = config();
    c.fitPoint = k.fit;
    Hooked* h = build(c);
    // The fit point stays put on the screen; other points spread from it.
    Vec2 at = h->toWorldSpace(k.fit);
    EXPECT_NEAR(at.x, k.fit.x, 1e-3);
    EXPECT_NEAR(at.y, k.fit.y, 1e-3);
    // With the fit point (568, 320) the corner lands at 568 + 568 * 1.25 = 1278 and 320 + 320 *
    // 0.8 = 576. With (568, 0) x is the same, but y is 640 * 0.8 = 512.
    Vec2 corner = h->toWorldSpace(Vec2(1136, 640));
    EXPECT_NEAR(corner.x, k.fit.x + (1136 - k.fit.x) * 1.25f, 1e-2);
    EXPECT_NEAR(corner.y, k.fit.y + (640 - k.fit.y) * 0.8f, 1e-2);
    // The overlay undoes the fitting wherever the layer is fitted about.
    for (Vec2 p : {Vec2(0, 0), Vec2(1136, 640), Vec2(100, 500)}) {
      // The overlay is a child of the stretched layer, so its points come out unchanged only if
      // its own transform cancels the layer's in both scale and offset.
      Vec2 w = h->overlay()->toWorldSpace(p);
      EXPECT_NEAR(w.x, p.x, 1e-2);
      EXPECT_NEAR(w.y, p.y, 1e-2);
    }
    resetDirector();
  }
}

}  // namespace
