#include "engine/audio/sdl_Audio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "engine/store/Store.h"

namespace eng {

Mix_Music* loadMusicFile(const std::string& path) {
  // By content first: the name-led attempt would send WAV data to the MP3 decoder, which only
  // gives up (loudly) after reading its way through the file.
  if (SDL_RWops* rw = SDL_RWFromFile(path.c_str(), "rb")) {
    if (Mix_Music* m = Mix_LoadMUS_RW(rw, 1)) return m;
  }
  return Mix_LoadMUS(path.c_str());
}

namespace {

class QuietStderr {
 public:
  QuietStderr() {
    std::fflush(stderr);
    saved_ = dup(STDERR_FILENO);
    int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (saved_ >= 0 && null >= 0) dup2(null, STDERR_FILENO);
    if (null >= 0) close(null);
  }
  ~QuietStderr() {
    if (saved_ < 0) return;
    std::fflush(stderr);
    dup2(saved_, STDERR_FILENO);
    close(saved_);
  }
  QuietStderr(const QuietStderr&) = delete;
  QuietStderr& operator=(const QuietStderr&) = delete;

 private:
  int saved_ = -1;
};

int mixVolume(float v) { return std::clamp(int(v * MIX_MAX_VOLUME + 0.5f), 0, MIX_MAX_VOLUME); }

class SdlAudio : public AudioBackend {
 public:
  SdlAudio() {
    {
      // Sound libraries print their own complaints when there is no device; a missing
      // device is not an error for us, so they go nowhere while the device is opened.
      QuietStderr quiet;
      if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return;
      sdlInit_ = true;
      Mix_Init(MIX_INIT_MP3 | MIX_INIT_OGG);
      mixInit_ = true;
      if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) return;
    }
    open_ = true;
    Mix_AllocateChannels(32);
    channelIds_.assign(32, 0);
  }

  ~SdlAudio() override {
    if (open_) {
      Mix_HaltChannel(-1);
      Mix_HaltMusic();
      if (music_) Mix_FreeMusic(music_);
      for (auto& [path, c] : chunks_)
        if (c) Mix_FreeChunk(c);
      Mix_CloseAudio();
    }
    if (mixInit_) Mix_Quit();
    if (sdlInit_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }

  void playMusic(const std::string& path, bool loop) override {
    if (!open_) return;
    Mix_HaltMusic();
    if (music_) {
      Mix_FreeMusic(music_);
      music_ = nullptr;
    }
    std::string full = resolve(path);
    if (full.empty()) return;
    music_ = loadMusicFile(full);
    if (!music_) return;
    Mix_VolumeMusic(mixVolume(musicVolume_));
    Mix_PlayMusic(music_, loop ? -1 : 1);
  }

  void stopMusic() override {
    if (open_) Mix_HaltMusic();
  }

  void setMusicVolume(float v) override {
    musicVolume_ = v;
    if (open_) Mix_VolumeMusic(mixVolume(v));
  }

  void playEffect(unsigned id, const std::string& path, bool loop, float pitch, float pan, float gain) override {
    (void)pitch;  // the mixer has no pitch control; every sound of the game plays at pitch 1
    if (!open_) return;
    Mix_Chunk* c = chunk(path);
    if (!c) return;
    int ch = Mix_PlayChannel(-1, c, loop ? -1 : 0);
    if (ch < 0) {
      // All channels busy: make room once, as a new sound matters more than an old one.
      Mix_AllocateChannels(int(channelIds_.size()) + 16);
      channelIds_.resize(channelIds_.size() + 16, 0);
      ch = Mix_PlayChannel(-1, c, loop ? -1 : 0);
      if (ch < 0) return;
    }
    if (size_t(ch) >= channelIds_.size()) channelIds_.resize(size_t(ch) + 1, 0);
    channelIds_[size_t(ch)] = id;
    Mix_Volume(ch, mixVolume(effectsVolume_ * gain));
    // A channel keeps its panning between sounds, so set it every time (255/255 removes it).
    float p = std::clamp(pan, -1.f, 1.f);
    Uint8 left = Uint8(p > 0 ? 255 * (1 - p) : 255);
    Uint8 right = Uint8(p < 0 ? 255 * (1 + p) : 255);
    Mix_SetPanning(ch, left, right);
  }

  void stopEffect(unsigned id) override {
    if (!open_ || id == 0) return;
    for (size_t ch = 0; ch < channelIds_.size(); ++ch) {
      // A channel that has since been given to another sound keeps playing.
      if (channelIds_[ch] == id) {
        Mix_HaltChannel(int(ch));
        channelIds_[ch] = 0;
      }
    }
  }

  void stopAllEffects() override {
    if (!open_) return;
    Mix_HaltChannel(-1);
    std::fill(channelIds_.begin(), channelIds_.end(), 0u);
  }

  void setEffectsVolume(float v) override {
    effectsVolume_ = v;
    if (open_) Mix_Volume(-1, mixVolume(v));
  }

 private:
  static std::string resolve(const std::string& file) {
    if (file.empty()) return {};
    return Files::instance().fullPath(file);
  }

  Mix_Chunk* chunk(const std::string& path) {
    if (auto it = chunks_.find(path); it != chunks_.end()) return it->second;
    std::string full = resolve(path);
    Mix_Chunk* c = full.empty() ? nullptr : Mix_LoadWAV(full.c_str());
    chunks_[path] = c;  // a missing file stays missing: remembered, not retried every tap
    return c;
  }

  bool sdlInit_ = false, mixInit_ = false, open_ = false;
  Mix_Music* music_ = nullptr;
  std::map<std::string, Mix_Chunk*> chunks_;
  std::vector<unsigned> channelIds_;
  float musicVolume_ = 1, effectsVolume_ = 1;
};

}  // namespace

std::unique_ptr<AudioBackend> makeSdlAudio() { return std::make_unique<SdlAudio>(); }

}  // namespace eng
