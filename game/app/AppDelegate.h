// The application object: start-up and the background / foreground entry points.
#pragma once
#include "engine/platform/Platform.h"

namespace game {

class PawfolioApp : public eng::AppDelegate {
 public:
  // Start-up: window, design resolution, fit values, settings seeding, music, the loading screen.
  bool applicationDidFinishLaunching() override;
  // Stops the frame loop (music and effects go on).
  void applicationDidEnterBackground() override;
  void applicationWillEnterForeground() override;
  bool inBackground() const { return background_; }

 private:
  bool background_ = false;
};

}  // namespace game
