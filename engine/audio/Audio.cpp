// The audio facade: traces each call, keeps the volumes and ids, and hands the rest on.
#include "engine/audio/Audio.h"

#include <cmath>
#include <cstdlib>

#include "engine/base/Decimal.h"
#include "engine/base/Trace.h"

namespace eng {

namespace {

float volume01(float v) {
  if (!(v >= 0)) return 0;  // NaN too
  return v > 1 ? 1 : v;
}

// The float's own shortest decimal (0.05, not 0.0500000007), as the game wrote it.
double asWritten(float v) {
  return std::strtod(shortestDecimal(v).c_str(), nullptr);
}

}  // namespace

Audio& Audio::instance() {
  static Audio a;
  return a;
}

Audio::Audio() : backend_(std::make_unique<SilentAudio>()) {}

void Audio::setBackend(std::unique_ptr<AudioBackend> b) {
  backend_ = b ? std::move(b) : std::make_unique<SilentAudio>();
  // A new device starts from the levels the game already chose.
  backend_->setMusicVolume(musicVolume_);
  backend_->setEffectsVolume(effectsVolume_);
}

void Audio::playMusic(const std::string& file, bool loop) {
  if (held_) {
    held_->push_back([this, file, loop] { playMusic(file, loop); });
    return;
  }
  TraceEvent("music").str("file", file).boolean("loop", loop);
  music_ = file;
  backend_->playMusic(file, loop);
}

void Audio::stopMusic() {
  if (held_) {
    held_->push_back([this] { stopMusic(); });
    return;
  }
  TraceEvent("music-stop");
  music_.clear();
  backend_->stopMusic();
}

void Audio::setMusicVolume(float v) {
  if (held_) {
    held_->push_back([this, v] { setMusicVolume(v); });
    return;
  }
  musicVolume_ = volume01(v);
  TraceEvent("music-volume").num("v", asWritten(musicVolume_));
  backend_->setMusicVolume(musicVolume_);
}

unsigned Audio::playEffect(const std::string& file, bool loop, float pitch, float pan, float gain) {
  unsigned id = nextId_++;
  if (nextId_ == 0) nextId_ = 1;  // 0 is never an id, even after wrapping
  if (held_)
    held_->push_back([this, id, file, loop, pitch, pan, gain] { startEffect(id, file, loop, pitch, pan, gain); });
  else
    startEffect(id, file, loop, pitch, pan, gain);
  return id;
}

void Audio::startEffect(unsigned id, const std::string& file, bool loop, float pitch, float pan, float gain) {
  TraceEvent("sound").str("file", file).boolean("loop", loop).integer("id", id);
  backend_->playEffect(id, file, loop, pitch, pan, gain);
}

void Audio::stopEffect(unsigned id) {
  if (held_) {
    held_->push_back([this, id] { stopEffect(id); });
    return;
  }
  TraceEvent("sound-stop").integer("id", id);
  backend_->stopEffect(id);
}

void Audio::stopAllEffects() {
  if (held_) {
    held_->push_back([this] { stopAllEffects(); });
    return;
  }
  TraceEvent("sound-stop-all");
  backend_->stopAllEffects();
}

void Audio::setEffectsVolume(float v) {
  if (held_) {
    held_->push_back([this, v] { setEffectsVolume(v); });
    return;
  }
  effectsVolume_ = volume01(v);
  TraceEvent("effects-volume").num("v", asWritten(effectsVolume_));
  backend_->setEffectsVolume(effectsVolume_);
}

void Audio::reset() {
  held_ = nullptr;
  // Silences whatever the previous run left playing; not a call of the game, so not traced.
  backend_->stopAllEffects();
  backend_->stopMusic();
  musicVolume_ = 1;
  effectsVolume_ = 1;
  music_.clear();
  nextId_ = 1;
  backend_->setMusicVolume(musicVolume_);
  backend_->setEffectsVolume(effectsVolume_);
}

}  // namespace eng
