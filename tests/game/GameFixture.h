// A fresh game state for each test: Director, globals, audio and a captured trace, with the
// placeholder pack as the asset folder and a virtual clock in 1/60 s steps.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Engine.h"
#include "game/app/Globals.h"
#include "host/desktop/DesktopHost.h"

struct CapturedEvent {
  std::string type, fields;
  double t;
  bool has(const std::string& fragment) const { return fields.find(fragment) != std::string::npos; }
};

// The fingers of the hammering tests: a fixed-seed sequence (so a failure replays) and points on
// the design screen that a scene-specific rule allows (the overlay's buttons would leave it).
struct TouchDice {
  unsigned seed;
  int next(int n) {
    seed = seed * 1103515245u + 12345u;
    return int((seed >> 8) % unsigned(n));
  }
  template <class Allowed>
  eng::Vec2 point(Allowed allowed) {
    for (;;) {
      eng::Vec2 p(float(next(1136)), float(next(640)));
      if (allowed(p)) return p;
    }
  }
};

class GameFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    resetDirector();
    eng::Audio::instance().reset();
    game::resetGlobals();
    host::DesktopHost::instance().reset();
    eng::setRandomSeed(1234);
    eng::setLogQuiet(true);
    eng::Files::instance().setSearchPaths({PAWFOLIO_ASSETS});
    eng::setTraceSink([this](const eng::TraceEvent& e) {
      events.push_back({e.type(), e.fields(), eng::Director::instance().time()});
    });
    baseline = eng::Node::liveCount();
  }
  void TearDown() override {
    eng::Director::instance().reset();
    eng::setTraceSink(nullptr);
  }

  // No scenes, and the game's window and design sizes (the Director's reset leaves them unset):
  // the one place the tests give them.
  static void resetDirector() {
    eng::Director::instance().reset();
    eng::Director::instance().setDesignResolution(game::kDesignSize);
    eng::Director::instance().setWindowSize(game::kDesignSize);
  }

  // Runs the scene as the first one and lets the Director take it.
  void run(const eng::RefPtr<eng::Scene>& s) {
    eng::Director::instance().runScene(s.get());
    step(1.f / 60);
  }
  void step(double seconds) {
    int frames = int(seconds * 60 + 0.5);
    for (int i = 0; i < frames; ++i) eng::Director::instance().stepLogic(1.f / 60);
  }
  void mark() { events.clear(); }
  // Files of the sound effects started since the last mark, in order.
  std::vector<std::string> sounds() const {
    std::vector<std::string> out;
    for (auto& e : events) {
      if (e.type != "sound") continue;
      auto k = e.fields.find("\"file\":\"");
      if (k == std::string::npos) continue;
      k += 8;
      out.push_back(e.fields.substr(k, e.fields.find('"', k) - k));
    }
    return out;
  }
  bool played(const std::string& file) const {
    for (auto& s : sounds())
      if (s == file) return true;
    return false;
  }
  // Touches in design points.
  void down(eng::Vec2 p, int id = 0) { eng::Director::instance().events().touchDown(id, p); }
  void move(eng::Vec2 p, int id = 0) { eng::Director::instance().events().touchMove(id, p); }
  void up(eng::Vec2 p, int id = 0) { eng::Director::instance().events().touchUp(id, p); }

  std::vector<CapturedEvent> events;
  long baseline = 0;
};
