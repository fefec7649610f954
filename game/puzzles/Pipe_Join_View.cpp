/*
 * Runs a pipe puzzle in two stages: parts are turned by tapping until the water's path is joined,
 * then a valve tap lets the water run. partState records the turns and isSolved judges them,
 * independently of the sprites' angles. A solving turn leads through PipeComplete to
 * Tool_Entry_Exit, and the valve answers only when Step_No is 1. Water_Anim then starts the timed
 * fills of the segments, and the last of them ends the stage. The segment names link the two
 * tables, so they must agree.
 */
#include "game/puzzles/Pipe_Join_View.h"

#include <cstdio>

#include "game/app/Bridge.h"
#include "game/app/Globals.h"
#include "game/kit/Build.h"
#include "game/kit/Hand_Indication.h"
#include "game/kit/Setting_Panel.h"

using namespace eng;

namespace {

// The anchor is the point a part turns about. The last two parts have theirs off centre, so
// changing an anchor moves both the part's resting place and its swing.
struct PartDef {
  Vec2 pos;
  Vec2 anchor;
  float rotation;
};
const PartDef kPartsAt[Pipe_Join_View::kParts] = {
    {{107.2f, 192.85f}, {0.5f, 0.5f}, 90},  {{499.73f, 465.07f}, {0.5f, 0.5f}, 90},
    {{512.53f, 216.75f}, {0.5f, 0.5f}, 90}, {{779.63f, 78.51f}, {0.8f, 0.2f}, 180},
    {{767.68f, 352.43f}, {0.2f, 0.8f}, 180},
};

// The direction in which water fills a segment: the first three are straight bars, the last two
// radial sweeps.
enum class Fill { Up, Left, Down, Clockwise, CounterClockwise };

// The name is the key by which kWater finds the segment. Image and fill direction are separate, as
// one curve picture serves sweeps both ways.
struct SegmentDef {
  const char* name;
  const char* image;
  Fill fill;
  Vec2 pos;
  float rotation;
};

// In the order they are added to the layer.
const SegmentDef kSegments[] = {
    {"up1", "PJV_BtoT_Water_1.png", Fill::Up, {1036.48f, 13.65f}, 0},
    {"left1", "PJV_RtoL_Water_1.png", Fill::Left, {905.07f, 347.31f}, 0},
    {"down1", "PJV_TtoB_Water_1.png", Fill::Down, {773.66f, 216.75f}, 0},
    {"A", "PJV_TopRight_Curve.png", Fill::CounterClockwise, {981.87f, 293.55f}, 90},
    {"C", "PJV_TopLeft_Curve.png", Fill::Clockwise, {567.15f, 139.09f}, 0},
    {"up2", "PJV_BtoT_Water_2.png", Fill::Up, {1034.78f, 215.89f}, 0},
    {"left2", "PJV_RtoL_Water_2.png", Fill::Left, {643.95f, 85.33f}, 0},
    {"down2", "PJV_TtoB_Water_2.png", Fill::Down, {369.17f, 334.51f}, 0},
    {"B", "PJV_TopRight_Curve.png", Fill::CounterClockwise, {577.39f, 411.31f}, 90},
    {"D", "PJV_TopLeft_Curve.png", Fill::Clockwise, {162.67f, 115.2f}, 0},
    {"up3", "PJV_BtoT_Water_3.png", Fill::Up, {511.68f, 215.89f}, 0},
    {"left3", "PJV_RtoL_Water_3.png", Fill::Left, {499.73f, 465.92f}, 0},
    {"down3", "PJV_TtoB_Water_3.png", Fill::Down, {369.17f, 191.15f}, 0},
    {"up4", "PJV_BtoT_Water_4.png", Fill::Up, {107.05f, 192.85f}, 0},
    {"left4", "PJV_RtoL_Water_4.png", Fill::Left, {238.61f, 60.59f}, 0},
    {"up5", "PJV_BtoT_Water_5.png", Fill::Up, {107.2f, 333.66f}, 0},
    {"up6", "PJV_BtoT_Water_6.png", Fill::Up, {104.64f, 475.31f}, 0},
    {"E", "PJV_TopLeft_Curve.png", Fill::CounterClockwise, {828.27f, 293.55f}, 90},
    {"F", "PJV_BtmRight_Curve.png", Fill::Clockwise, {718.19f, 139.95f}, 0},
    {"G", "PJV_TopRight_Curve.png", Fill::Clockwise, {566.29f, 291.84f}, 0},
    {"H", "PJV_BtmLeft_Curve.png", Fill::CounterClockwise, {576.53f, 400.22f}, 90},
    {"I", "PJV_TopLeft_Curve.png", Fill::CounterClockwise, {424.64f, 410.46f}, 90},
    {"J", "PJV_BtmRight_Curve.png", Fill::Clockwise, {316.27f, 113.49f}, 0},
};

// The run of the water: each segment waits, then fills in its time (seconds).
struct WaterStep {
  // Has to match a name in kSegments; a step whose name is not found is skipped.
  const char* name;
  float wait;
  float fill;
};
// The waits all count from the moment the water starts, not from the step before. Runs overlap on
// purpose of the table: A fills from 2 s to 4 s while left1 already starts at 2.5 s. A change to
// one wait therefore does not shift the later ones.
const WaterStep kWater[] = {
    {"up1", 0, 1},     {"up2", 1, 1},     {"A", 2, 2},      {"left1", 2.5f, 1}, {"E", 3, 2},
    {"down1", 4, 1},   {"F", 4.5f, 2},    {"left2", 5.5f, 1}, {"C", 5.5f, 2},   {"G", 6.5f, 2},
    {"up3", 7, 1},     {"H", 7, 2},       {"B", 9, 2},      {"left3", 9.5f, 1}, {"I", 10, 2},
    {"down2", 11, 1},  {"down3", 12, 1},  {"J", 12.5f, 2},  {"left4", 13.5f, 1}, {"D", 13.5f, 2},
    {"up4", 15, 1},    {"up5", 16, 1},    {"up6", 17, 1},
};
// The last segment's extra wait, then the delay of the step that ends the scene.
constexpr float kAfterLast = 1.0f, kEndDelay = 0.5f;

}  // namespace

const ActivityConfig& Pipe_Join_View::activityConfig() {
  // The static object outlives every view, so the returned reference stays valid.
  static const ActivityConfig c = {.layerName = "Pipe_Join_View",
                                   .overlayGlobal = &PJV_STN,
                                   .handGlobal = &PJV_Hand,
                                   .direction = 4,
                                   .enterEffectDelay = 0.1f,
                                   .progressSlide = +1000,
                                   .screenName = "Pipe_Join_View"};
  return c;
}

Pipe_Join_View::Pipe_Join_View() : ActivityView(activityConfig()) {}

RefPtr<Pipe_Join_View> Pipe_Join_View::create() { return kit::createLayer<Pipe_Join_View>(); }

RefPtr<Scene> Pipe_Join_View::createScene() { return kit::createScene<Pipe_Join_View>(); }

void Pipe_Join_View::buildContent() {
  auto bg = Sprite::create("PipeJoinBG.jpg");
  backdrop = bg.get();
  backdrop->setPosition(568, 320);
  addChild(bg.get(), 0);
  Main_Node = backdrop;
  auto pipes = Sprite::create("PJV_SetPipes.png");
  setPipes = pipes.get();
  setPipes->setPosition(568.85f, 256);
  setPipes->setScale(1.0f);
  addChild(pipes.get(), 0);
  for (int i = 0; i < kParts; ++i) {
    char file[32];
    std::snprintf(file, sizeof file, "PJV_PipePart_%d.png", i + 1);
    auto part = Sprite::create(file);
    pipePart[i] = part.get();
    part->setAnchor(kPartsAt[i].anchor);
    part->setPosition(kPartsAt[i].pos);
    part->setRotation(kPartsAt[i].rotation);
    addChild(part.get(), 0);
  }
  // Builds an empty progress bar for each segment, above the pipes added before it, and keeps its
  // pointer in water_ for segment() to find.
  for (const SegmentDef& d : kSegments) {
    auto bar = ProgressBar::create(d.image);
    bar->setPosition(d.pos);
    bar->setRotation(d.rotation);
    bar->setScale(1.0f);
    switch (d.fill) {
      case Fill::Up:
        bar->setType(ProgressType::Bar);
        // The change rate picks the axis that grows and the midpoint the edge it grows from. Here
        // only the height changes, starting at y 0, the bottom edge.
        bar->setBarChangeRate(Vec2(0, 1));
        bar->setMidpoint(Vec2(1, 0));
        break;
      case Fill::Left:
        bar->setType(ProgressType::Bar);
        // Only the width changes, starting at x 1, so the water runs from the right edge to the
        // left.
        bar->setBarChangeRate(Vec2(1, 0));
        bar->setMidpoint(Vec2(1, 0));
        break;
      case Fill::Down:
        bar->setType(ProgressType::Bar);
        bar->setBarChangeRate(Vec2(0, 1));
        // Midpoint y 1 is the top edge, so the bar grows downward.
        bar->setMidpoint(Vec2(0, 1));
        break;
      case Fill::Clockwise:
      case Fill::CounterClockwise:
        bar->setType(ProgressType::Radial);
        // A radial bar sweeps clockwise unless reversed.
        bar->setReverseDirection(d.fill == Fill::CounterClockwise);
        break;
    }
    bar->setPercentage(0);
    bar->setName(d.name);
    addChild(bar.get(), 0);
    water_.push_back({d.name, bar.get()});
  }
  auto valve = Sprite::create("PJV_Valve.png");
  waterValve = valve.get();
  waterValve->setPosition(1035.63f, 75.95f);
  waterValve->setScale(1.0f);
  // -1 means the valve has not been turned; the first accepted tap changes it to 1.
  waterValve->setTag(-1);
  addChild(valve.get(), 0);
}

// Returns null for an unknown name, which Water_Anim checks before use.
ProgressBar* Pipe_Join_View::segment(const std::string& name) const {
  for (const WaterSegment& w : water_)
    if (w.name == name) return w.bar;
  return nullptr;
}

// The first three parts fit in state 2 or 4, which are two quarter turns apart, while the last two
// fit only in state 3. So {2, 4, 2, 3, 3} is solved and {2, 4, 2, 3, 1} is not.
bool Pipe_Join_View::isSolved(const int s[kParts]) {
  auto upright = [](int state) { return state == 2 || state == 4; };
  return upright(s[0]) && upright(s[1]) && upright(s[2]) && s[3] == 3 && s[4] == 3;
}

void Pipe_Join_View::runStep(int step) {
  if (step == 0)
    Tap_Indication();
  else if (step == 1)
    View_Done();
}

void Pipe_Join_View::Tool_Indication() {
  if (Hand_Indication* h = hand()) {
    h->hideAll();
  }
}

void Pipe_Join_View::Tap_Indication() {
  Hand_Indication* h = hand();
  if (!h) return;
  h->hideAll();
  // The arrow belongs to the valve, so nothing is drawn unless Step_No is already 1 when
  // runStep(0) calls this.
  if (Step_No != 1) return;
  h->Arrow1Indi(waterValve->position() + Vec2(0, 100), 0.2f, Item_Scale, 180, static_cast<unsigned>(-1), false);
}

void Pipe_Join_View::touchBegan(Vec2 p, const Touch&) {
  if (Step_No == 0 && !layoutSolved) {
    for (int i = 0; i < kParts; ++i) {
      Sprite* part = pipePart[i];
      if (!part->visible() || !part->boundingBox().contains(p)) continue;
      Tap_Sound();
      // Matches the 0.2 s rotation, so the next tap comes when the part has finished turning.
      Touch_Duration(0.2f);
      BridgeClass::Vibrate(35);
      // The state cycles 1, 2, 3, 4 and back to 1, one step for each quarter turn. It changes at
      // once, ahead of the visible rotation.
      partState[i] = partState[i] % 4 + 1;
      // From the winning turn on the layout stays as it is: input is back after 0.2 s while
      // the valve comes alive only at 0.6 s, and a turn in between would leave it live on a
      // broken layout (or end the scene with no water after a second solve).
      if (isSolved(partState)) layoutSolved = true;
      part->runAction(act::rotateBy(0.2f, 90).get());
      // The check comes 0.1 s after the rotation ends, so the solved layout is seen before the
      // game moves on.
      scheduleOnce([this] { PipeComplete(); }, 0.3f, "PipeComplete");
      // One tap turns one part: where boxes overlap, the lowest index wins.
      break;
    }
  }
  if (waterValve->boundingBox().contains(p) && waterValve->visible() && waterValve->tag() == -1 && Step_No == 1) {
    Tap_Sound();
    // Marked before the turn begins, so a second tap cannot start the water again.
    waterValve->setTag(1);
    BridgeClass::Vibrate(35);
    waterValve->runAction(act::sequence({act::rotateBy(0.2f, 90), act::call([this] { Water_Anim(); })}).get());
  }
}

void Pipe_Join_View::PipeComplete() {
  // Each turn schedules a check, so one from an earlier tap may already find the layout solved.
  // solveSeen lets only the first such check advance the step.
  if (solveSeen || !isSolved(partState)) return;
  solveSeen = true;
  scheduleOnce([this] { Tool_Entry_Exit(); }, 0.3f, "Tool_Entry_Exit");
}

void Pipe_Join_View::completionPath() {
  if (overlay()) overlay()->Level_Complete_Call();
}

// Starts all segments together, each with its own wait, and fills them to 100 percent. The order
// of the water comes entirely from the times in kWater.
void Pipe_Join_View::Water_Anim() {
  const size_t last = sizeof kWater / sizeof kWater[0] - 1;
  for (size_t i = 0; i <= last; ++i) {
    ProgressBar* bar = segment(kWater[i].name);
    if (!bar) continue;
    std::vector<ActionPtr> steps = {act::delay(kWater[i].wait), act::progressTo(kWater[i].fill, 100)};
    // Only the last entry carries the ending, so its name must exist in kSegments or the stage
    // would not finish. With up6 that is 17 s wait, 1 s fill, 1 s extra and 0.5 s delay:
    // Tool_Entry_Exit comes 19.5 s after the water starts.
    if (i == last) {
      steps.push_back(act::delay(kAfterLast));
      steps.push_back(act::call([this] { scheduleOnce([this] { Tool_Entry_Exit(); }, kEndDelay, "Tool_Entry_Exit"); }));
    }
    bar->runAction(act::sequence(steps).get());
  }
}
