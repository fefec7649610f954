// The activity skeleton through its template scene, and the shared praise and bursts.
#include <set>

#include "GameFixture.h"
#include "game/kit/Activity_View.h"
#include "game/kit/Effects.h"
#include "game/kit/Hand_Indication.h"
#include "game/kit/Setting_Panel.h"

using namespace eng;

namespace {

// The template with a shelf tool, recording when its hooks run.
class Probe : public Editing {
 public:
  static RefPtr<Probe> make() {
    auto p = eng::make<Probe>();
    p->initActivity();
    return p;
  }
  void Build_Content() override {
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
  void Run_Step(int step) override { steps.push_back(step); }
  void Touch_Began(Vec2 p) override {
    began++;
    Click_Common_Action(Shelf, "LD_Progress_Up.png", p);
  }
  void Tool_Indication() override { hints.push_back(Director::instance().time()); }

  Sprite* Shelf = nullptr;
  Sprite* Next = nullptr;
  std::vector<int> steps;
  std::vector<double> hints;
  int began = 0;
};

class ActivityTest : public GameFixture {
 protected:
  Probe* build() {
    auto layer = Probe::make();
    auto scene = Activity_View::wrapInScene(layer.get());
    run(scene);
    return layer.get();
  }
};

TEST_F(ActivityTest, StepCounterStartsAtMinusOneAndOnlyGrows) {
  Probe* p = build();
  EXPECT_EQ(p->Step_No, -1);
  EXPECT_EQ(Direction, 1);
  EXPECT_EQ(ET_STN, p->overlay());
  EXPECT_EQ(ET_Hand, p->hand());
  step(1.0);
  ASSERT_EQ(p->steps, std::vector<int>{-1});  // the first step runs with the old value
  EXPECT_EQ(p->Step_No, 0);
  p->Tool_Entry_Exit();
  p->Tool_Entry_Exit();
  EXPECT_EQ(p->steps, (std::vector<int>{-1, 0, 1}));
  EXPECT_EQ(p->Step_No, 2);
}

TEST_F(ActivityTest, PickUpHidesTheShelfAndShowsTheToolAtItemScale) {
  Probe* p = build();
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
  step(0.1);
  EXPECT_TRUE(p->Drag_Tool->visible());
  EXPECT_FALSE(p->Shelf->visible());
  step(0.15);
  EXPECT_FALSE(p->Drag_Tool->visible());
  EXPECT_TRUE(p->Shelf->visible());
  EXPECT_NEAR(p->Drag_Tool->position().x, p->Shelf->position().x, 0.01);
  EXPECT_NEAR(p->Drag_Tool->position().y, p->Shelf->position().y, 0.01);
  ASSERT_EQ(p->hints.size(), 1u);
  EXPECT_NEAR(p->hints[0] - t0, 0.2, 1.5 / 60);
}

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
  EXPECT_NEAR(p->Next->position().x, next0.x + 1000, 0.01);
  EXPECT_EQ(sounds(), (std::vector<std::string>{"Tool_Exit.mp3", "Tool_Exit.mp3"}));
  ASSERT_EQ(p->hints.size(), 1u);
  EXPECT_NEAR(p->hints[0] - t0, 1.21, 1.5 / 60);
}

TEST_F(ActivityTest, ProgressBarSlidesByItsAmountAndResetsWhenItOpens) {
  Probe* p = build();
  Sprite* back = p->Progress_Back;
  EXPECT_EQ(back->name(), "CLOSE");
  EXPECT_FALSE(back->visible());
  EXPECT_NEAR(back->position().x, 620 + 1000, 0.01);
  EXPECT_NEAR(back->rotation(), 90, 1e-6);
  EXPECT_NEAR(back->scaleX(), 0.45, 1e-6);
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
  p->Touch_Enable();
  Director::instance().events().keyUp(kKeyBack);
  step(0.1);
  EXPECT_EQ(p->overlay()->Exit_Open, 1);
}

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
  PopupOpen = false;
  p->Progress_Entry_Exit();  // the bar is moving
  down(Vec2(500, 300));
  up(Vec2(500, 300));
  EXPECT_EQ(p->began, 0);
  step(0.6);
  down(Vec2(500, 300));
  EXPECT_EQ(p->began, 1);
}

TEST_F(ActivityTest, ReplacedSceneIsDestroyedWithItsOverlayAndHand) {
  {
    auto scene = Editing::createScene();
    run(scene);
  }
  step(1.0);
  Director::instance().replaceScene(Scene::create().get());
  step(0.1);
  EXPECT_EQ(ET_STN, nullptr);
  EXPECT_EQ(ET_Hand, nullptr);
  EXPECT_LE(Node::liveCount(), baseline + 1);  // only the new empty scene
}

TEST_F(ActivityTest, EveryActivityHasItsOwnValuesAndHandles) {
  ASSERT_EQ(Activity_Configs().size(), 13u);
  std::set<Setting_Panel**> overlays;
  std::set<Hand_Indication**> hands;
  for (const Activity_Config& c : Activity_Configs()) {
    SCOPED_TRACE(c.layerName);
    EXPECT_EQ(Activity_Config_For(c.layerName), &c);
    overlays.insert(c.overlayGlobal);
    hands.insert(c.handGlobal);
    EXPECT_TRUE(c.progressSlide == 1000 || c.progressSlide == -1000);
    // Only the dress-up, makeup and pipe scenes report a screen name, and it is their class name.
    if (c.screenName) {
      EXPECT_STREQ(c.screenName, c.layerName);
    }
  }
  EXPECT_EQ(overlays.size(), 13u);
  EXPECT_EQ(hands.size(), 13u);
  const Activity_Config* bath = Activity_Config_For("Bath_View");
  ASSERT_NE(bath, nullptr);
  EXPECT_EQ(bath->overlayGlobal, &BTV_STN);
  EXPECT_EQ(bath->direction, 4);
  EXPECT_LT(bath->firstStepDelay, 0);
  EXPECT_FALSE(bath->dragToolAtItemScale);
  const Activity_Config* pipe = Activity_Config_For("Pipe_Join_View");
  ASSERT_NE(pipe, nullptr);
  EXPECT_EQ(pipe->direction, 4);
  EXPECT_FLOAT_EQ(pipe->enterEffectDelay, 0.1f);
  EXPECT_EQ(Activity_Config_For("LevelScreen"), nullptr);
}

TEST_F(ActivityTest, ScreenNameIsReportedWhenTheSceneIsBuilt) {
  struct Reporting : Activity_View {
    Reporting() : Activity_View(*Activity_Config_For("CatDressup_View")) {}
    void build() { initActivity(); }
  };
  auto layer = eng::make<Reporting>();
  layer->build();
  bool reported = false;
  for (auto& e : events) reported |= e.type == "host" && e.has("Screen_View_Name") && e.has("CatDressup_View");
  EXPECT_TRUE(reported);
  EXPECT_EQ(Direction, 2);
  EXPECT_EQ(CDRSV_STN, layer->overlay());
}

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
    for (int i = 0; i < (c.finale ? 1 : 30); ++i) {
      ::Particle(scene.get(), Vec2(300, 200), 0.1f, c.finale, 2);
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
    step(0.1 + 1.0 / 60);
    EXPECT_TRUE(played(c.sound));
    EXPECT_NEAR(fx->position().x, 300, 0.01);
    float life = std::max(0.f, fx->duration()) + c.extra;
    RefPtr<ParticleSystem> hold(fx);
    step(life - 0.1);
    EXPECT_EQ(fx->parent(), scene.get());
    step(0.2);
    EXPECT_EQ(fx->parent(), nullptr);
    Director::instance().reset();
  }
}

}  // namespace
