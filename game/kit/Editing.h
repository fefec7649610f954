// The template scene: exactly the skeleton's members and no content. Nothing in the game
// reaches it (the registry starts it by name over a room). Start an activity from it with
//   scripts/new-scene NAME FOLDER
// which writes the class, its art list and its first scenario into game/FOLDER/ and gives it
// its registry row (see the README's "Adding a scene"). By hand:
//   1. Copy Editing.h and Editing.cpp into the activity's folder under the scene's name.
//   2. Give it its values in activityConfig() (its Direction, its delays, its progress slide,
//      its hint delay and fit point where they differ; overlay and hand globals only where the
//      game names them — the skeleton keeps both as members, overlay() and hand()).
//   3. Build its pictures in buildContent() with the kit's builders (game/kit/Build.h): the
//      skeleton keeps the progress bar and the picked tool above them. Run its steps in
//      runStep(): the first step is -1 (Step_No starts at -1; Tool_Entry_Exit runs the step
//      Step_No names, then counts it up). The touch hooks get the point and the touch.
//   4. Give it its row in game/scenes/Scene_Registry.cpp.
#pragma once
#include "game/kit/Activity_View.h"

class Editing : public ActivityView {
 public:
  Editing();
  static const ActivityConfig& activityConfig();
  static eng::RefPtr<Editing> create();
  static eng::RefPtr<eng::Scene> createScene();

 protected:
  // The hooks a scene overrides, for its own steps (see ActivityView.h):
  //   void buildContent() override;   its pictures, after the bar and the picked tool exist
  //   void runStep(int step) override;
  //   void touchBegan(eng::Vec2 p, const eng::Touch& t) override;
  //   void toolMove(eng::Vec2 p, const eng::Touch& t) override;
  //   void Tool_Indication() override; the hint for the current step
};
