// The pipe join: five loose pipe parts turn by a quarter a tap; once all five sit right the
// valve opens the water, which runs through the layout segment after segment.
#pragma once
#include <string>
#include <vector>

#include "game/kit/Activity_View.h"

class Pipe_Join_View : public ActivityView {
 public:
  static constexpr int kParts = 5;

  Pipe_Join_View();
  static const ActivityConfig& activityConfig();
  static eng::RefPtr<Pipe_Join_View> create();
  static eng::RefPtr<eng::Scene> createScene();

  // The win rule: parts 1-3 upright (turn state 2 or 4), the bends 4 and 5 turned twice (3).
  static bool isSolved(const int states[kParts]);
  void PipeComplete();
  void Water_Anim();
  void Tap_Indication() override;
  void Tool_Indication() override;

  // What a test or a tool asks of the layout: part i (0..4), its turn state (1..4), and
  // whether it is solved.
  eng::Sprite* part(int i) const { return pipePart[i]; }
  int turnOf(int i) const { return partState[i]; }
  bool solved() const { return layoutSolved; }

  // A water segment by its name ("up1".."up6", "left1".."left4", "down1".."down3", "A".."J").
  eng::ProgressBar* segment(const std::string& name) const;

 protected:
  void buildContent() override;
  void runStep(int step) override;
  void touchBegan(eng::Vec2 p, const eng::Touch& t) override;
  // The overlay's completion at once (the room returns 2 s later).
  void completionPath() override;

 private:
  // Its pictures and state are its own; tests and tools go through the queries above.
  eng::Sprite* backdrop = nullptr;
  eng::Sprite* setPipes = nullptr;
  eng::Sprite* pipePart[kParts] = {};
  int partState[kParts] = {1, 1, 1, 1, 1};
  eng::Sprite* waterValve = nullptr;
  // Once the layout is solved (from the winning turn on) no part turns again.
  bool layoutSolved = false;
  // The win has been seen and the valve's step is on its way: it comes once.
  bool solveSeen = false;

  struct WaterSegment {
    std::string name;
    eng::ProgressBar* bar;
  };
  std::vector<WaterSegment> water_;
};
