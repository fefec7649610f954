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
  // A screen of a new size (a browser window): the fit values are worked out again for it, so
  // the scenes built from now on fit it; the one showing stays as it was built, stretched.
  void applicationScreenResized(eng::Size windowPx) override;
  bool inBackground() const { return background_; }

 private:
  bool background_ = false;
};

}  // namespace game
