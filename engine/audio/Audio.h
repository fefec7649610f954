// The audio interface. Every call is traced, then handed to the back end
// (SDL_mixer in the window, recording-only when headless or without a device).
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace eng {

class AudioBackend {
 public:
  virtual ~AudioBackend() = default;
  virtual void playMusic(const std::string& path, bool loop) = 0;
  virtual void stopMusic() = 0;
  virtual void setMusicVolume(float v) = 0;
  virtual void playEffect(unsigned id, const std::string& path, bool loop, float pitch, float pan, float gain) = 0;
  virtual void stopEffect(unsigned id) = 0;
  virtual void stopAllEffects() = 0;
  virtual void setEffectsVolume(float v) = 0;
};

// Plays nothing.
class SilentAudio : public AudioBackend {
 public:
  void playMusic(const std::string&, bool) override {}
  void stopMusic() override {}
  void setMusicVolume(float) override {}
  void playEffect(unsigned, const std::string&, bool, float, float, float) override {}
  void stopEffect(unsigned) override {}
  void stopAllEffects() override {}
  void setEffectsVolume(float) override {}
};

class Audio {
 public:
  static Audio& instance();
  void setBackend(std::unique_ptr<AudioBackend> b);
  void playMusic(const std::string& file, bool loop = true);
  void stopMusic();
  void setMusicVolume(float v);
  float musicVolume() const { return musicVolume_; }
  const std::string& music() const { return music_; }
  // Returns a new id (never 0) even when the file is missing, so callers can always stop it.
  unsigned playEffect(const std::string& file, bool loop = false, float pitch = 1, float pan = 0, float gain = 1);
  void stopEffect(unsigned id);
  void stopAllEffects();
  void setEffectsVolume(float v);
  float effectsVolume() const { return effectsVolume_; }
  void reset();
  // While a sink is given (a scene built ahead of its time), every call waits in it, in
  // order, to be made when the scene is taken (ids are given at once, so what the build keeps
  // stops the right sound); nullptr makes them at once again.
  void holdInto(std::vector<std::function<void()>>* sink) { held_ = sink; }

 private:
  Audio();
  void startEffect(unsigned id, const std::string& file, bool loop, float pitch, float pan, float gain);
  std::vector<std::function<void()>>* held_ = nullptr;
  std::unique_ptr<AudioBackend> backend_;
  float musicVolume_ = 1, effectsVolume_ = 1;
  std::string music_;
  unsigned nextId_ = 1;
};

}  // namespace eng
