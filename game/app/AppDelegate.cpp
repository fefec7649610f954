#include "game/app/AppDelegate.h"

#include "engine/Engine.h"
#include "engine/render/TextureCache.h"
#include "game/app/Globals.h"
#include "game/app/Routing.h"

namespace game {

bool PawfolioApp::applicationDidFinishLaunching() {
  eng::Director& d = eng::Director::instance();
  // 1. The frame loop has opened the window ("Pawfolio") before calling us.
  d.setShowStats(false);
  d.setFrameInterval(1.0f / 60);

  // 2. The device's frame, read before any design resolution exists.
  Device_SIZE = d.windowSize();

  // 3. The whole design fills the whole screen, stretched in x and y.
  d.setDesignResolution(kDesignSize);

  // 4. What each scene needs to undo that stretch.
  computeScreenFit(Device_SIZE.width, Device_SIZE.height);

  // 5. First run: seed the settings, each one flushed as it is written. A key the file already
  // has (a settings file a person wrote by hand, without "First_Time") keeps its value.
  eng::Settings& st = eng::Settings::instance();
  if (!st.getBool("First_Time")) {
    st.setBool("First_Time", true);
    st.flush();
    if (!st.has("SoundOn")) {
      st.setBool("SoundOn", true);
      st.flush();
    }
    if (!st.has("MusicOn")) {
      st.setBool("MusicOn", true);
      st.flush();
    }
  }

  // 6. The music always starts; the setting only decides whether it is heard.
  eng::Audio::instance().playMusic("MainBgSound.mp3", true);
  applyStoredMusicVolume();
  applyStoredEffectsVolume();

  // The room is where a child keeps coming back to: its pictures stay decoded while the title
  // or an activity shows; an activity's go once it is left.
  if (const Route* room = routeFor(0)) eng::TextureCache::instance().setHubScene(room->layerName);

  // 7. The first scene.
  // The loading screen sits above the shared state; it is reached through the registry.
  eng::RefPtr<eng::Scene> first = game::createSceneByName("Loading_Screen");
  d.runScene(first.get());
  return true;
}

void PawfolioApp::applicationDidEnterBackground() {
  // The frame loop stops stepping while we are away; music and effects are left as they are.
  background_ = true;
}

void PawfolioApp::applicationWillEnterForeground() { background_ = false; }

void PawfolioApp::applicationScreenResized(eng::Size windowPx) {
  Device_SIZE = windowPx;
  computeScreenFit(Device_SIZE.width, Device_SIZE.height);
}

}  // namespace game
