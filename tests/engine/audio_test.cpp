// The audio facade: every call traced as the driver reads it, ids, volumes and the back end.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/base/Trace.h"

using namespace eng;

namespace {

// Drives the process-wide audio facade and watches it from two sides: the trace events it emits,
// and the calls it passes to a recording back end. The fixture detaches the back end and resets
// the facade around each test, since ids, volumes and the current track would otherwise carry over
// from one test to the next. The recorder turns each device call into one text line, so order and
// arguments are compared together as a list of strings.
struct Calls {
  std::vector<std::string> log;
};

// Records what reaches the device.
class RecordingBackend : public AudioBackend {
 public:
  explicit RecordingBackend(Calls* c) : c_(c) {}
  void playMusic(const std::string& path, bool loop) override { add("music " + path + (loop ? " loop" : "")); }
  void stopMusic() override { add("music-stop"); }
  void setMusicVolume(float v) override { add("music-volume " + num(v)); }
  void playEffect(unsigned id, const std::string& path, bool loop, float pitch, float pan, float gain) override {
    add("effect " + std::to_string(id) + " " + path + (loop ? " loop" : "") + " " + num(pitch) + " " + num(pan) +
        " " + num(gain));
  }
  void stopEffect(unsigned id) override { add("stop " + std::to_string(id)); }
  void stopAllEffects() override { add("stop-all"); }
  void setEffectsVolume(float v) override { add("effects-volume " + num(v)); }

 private:
  // Six significant digits hide the float-to-double noise: 0.02f widens to roughly 0.01999999955
  // and still prints as "0.02".
  static std::string num(float v) {
    char b[32];
    std::snprintf(b, sizeof b, "%g", double(v));
    return b;
  }
  void add(std::string s) { c_->log.push_back(std::move(s)); }
  // Borrowed, not owned: the log has to outlive the back end's last call.
  Calls* c_;
};

class AudioTest : public ::testing::Test {
 protected:
  // The sink goes in last, so whatever detaching and resetting might trace stays out of the test's
  // list.
  void SetUp() override {
    Audio::instance().setBackend(nullptr);
    Audio::instance().reset();
    setTraceSink([this](const TraceEvent& e) { traced.push_back(e.type() + "{" + e.fields() + "}"); });
  }
  // The sink captures this fixture by pointer, so it has to be removed before the fixture is
  // destroyed.
  void TearDown() override {
    setTraceSink(nullptr);
    Audio::instance().setBackend(nullptr);
    Audio::instance().reset();
  }
  std::vector<std::string> traced;
};

}  // namespace

TEST_F(AudioTest, EveryCallIsTracedAsTheDriverExpects) {
  Audio& a = Audio::instance();
  // The rows run in order on one facade and are not independent: the two effects get ids 1 and 2
  // because the fixture has just reset it, and stopEffect(2) names the second of them.
  struct Case { std::function<void()> call; const char* want; };
  const Case cases[] = {
      {[&] { a.playMusic("Pawfolio_BG.mp3"); }, "music{\"file\":\"Pawfolio_BG.mp3\",\"loop\":true}"},
      {[&] { a.setMusicVolume(0.05f); }, "music-volume{\"v\":0.05}"},
      {[&] { a.setMusicVolume(0.02f); }, "music-volume{\"v\":0.02}"},
      {[&] { a.stopMusic(); }, "music-stop"},
      {[&] { a.playEffect("Tap_Button.mp3"); }, "sound{\"file\":\"Tap_Button.mp3\",\"loop\":false,\"id\":1}"},
      {[&] { a.playEffect("Mouth Spray.mp3", true); }, "sound{\"file\":\"Mouth Spray.mp3\",\"loop\":true,\"id\":2}"},
      {[&] { a.stopEffect(2); }, "sound-stop{\"id\":2}"},
      {[&] { a.stopAllEffects(); }, "sound-stop-all"},
      {[&] { a.setEffectsVolume(0.001f); }, "effects-volume{\"v\":0.001}"},
      {[&] { a.setEffectsVolume(1.0f); }, "effects-volume{\"v\":1}"},
      {[&] { a.playMusic("a\"b.mp3", false); }, "music{\"file\":\"a\\\"b.mp3\",\"loop\":false}"},
  };
  for (const Case& c : cases) {
    traced.clear();
    c.call();
    // Exactly one event per call; the fatal form also guards the traced[0] read below.
    ASSERT_EQ(traced.size(), 1u) << c.want;
    // Events without fields are written bare.
    std::string got = traced[0];
    // The sink always appends braces, so "music-stop{}" (12 characters) is cut to the 10 of
    // "music-stop" before comparing.
    if (got.size() > 2 && got.compare(got.size() - 2, 2, "{}") == 0) got.resize(got.size() - 2);
    EXPECT_EQ(got, c.want);
  }
}

TEST_F(AudioTest, EffectIdsAreNewEachTimeAndNeverZeroEvenForMissingFiles) {
  std::set<unsigned> ids;
  for (int i = 0; i < 1000; ++i) {
    // No back end is attached here, so the id has to come from the facade itself and not from a
    // successful load.
    unsigned id = Audio::instance().playEffect(i % 2 ? "no_such_sound.mp3" : "", false);
    EXPECT_NE(id, 0u);
    // insert reports false in second when the id is already in the set.
    EXPECT_TRUE(ids.insert(id).second) << "repeated id " << id;
  }
  Audio::instance().stopEffect(0);  // stopping a never-given id is harmless
}

TEST_F(AudioTest, VolumesAreKeptInRangeAndTheCurrentMusicIsKnown) {
  Audio& a = Audio::instance();
  a.setMusicVolume(0.05f);
  EXPECT_FLOAT_EQ(a.musicVolume(), 0.05f);
  // Out-of-range levels are clamped to the nearest end: 3 becomes 1 and -1 becomes 0.
  a.setMusicVolume(3);
  EXPECT_FLOAT_EQ(a.musicVolume(), 1);
  a.setMusicVolume(-1);
  EXPECT_FLOAT_EQ(a.musicVolume(), 0);
  // NaN fails both range comparisons, so it needs an outcome of its own: silence.
  a.setEffectsVolume(std::nanf(""));
  EXPECT_FLOAT_EQ(a.effectsVolume(), 0);
  a.playMusic("Pawfolio_BG.mp3");
  EXPECT_EQ(a.music(), "Pawfolio_BG.mp3");
  a.stopMusic();
  EXPECT_EQ(a.music(), "");
}

TEST_F(AudioTest, TheBackEndGetsEachCallWithTheIdAndTheLevelsSoFar) {
  Audio& a = Audio::instance();
  a.setMusicVolume(0.02f);
  a.setEffectsVolume(0.001f);
  Calls calls;
  // Both levels were set before this point; attaching replays them, music first, which gives the
  // first two lines of the expected log.
  a.setBackend(std::make_unique<RecordingBackend>(&calls));
  unsigned id = a.playEffect("Sparkle.mp3", true, 1, 0, 1);
  a.stopEffect(id);
  a.playMusic("Pawfolio_BG.mp3");
  a.stopAllEffects();
  EXPECT_EQ(calls.log, (std::vector<std::string>{"music-volume 0.02", "effects-volume 0.001",
                                                 "effect " + std::to_string(id) + " Sparkle.mp3 loop 1 0 1",
                                                 "stop " + std::to_string(id), "music Pawfolio_BG.mp3 loop",
                                                 "stop-all"}));
  // Taking the back end away leaves silence, not a crash.
  a.setBackend(nullptr);
  // Ids are still handed out with nothing attached, and the count staying at six shows that
  // neither the detach nor this call reached the old recorder.
  EXPECT_NE(a.playEffect("Sparkle.mp3"), 0u);
  EXPECT_EQ(calls.log.size(), 6u);
}
