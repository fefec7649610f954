#include "engine/audio/sdl_Audio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/base/DecodedMemory.h"
#include "engine/base/Log.h"
#include "engine/store/Store.h"

namespace eng {

namespace {

uint32_t le(const unsigned char* p, int bytes) {
  uint32_t v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = v << 8 | p[i];
  return v;
}

}  // namespace

bool soundRateAllowed(const std::string& head) {
  const auto* p = reinterpret_cast<const unsigned char*>(head.data());
  const size_t n = head.size();
  uint32_t rate = 0, channels = 0;
  if (n >= 12 && head.compare(0, 4, "RIFF") == 0 && head.compare(8, 4, "WAVE") == 0) {
    for (size_t i = 12; i + 8 <= n;) {
      const uint32_t len = le(p + i + 4, 4);
      if (head.compare(i, 4, "fmt ") == 0) {
        if (len < 16 || i + 8 + 16 > n) return false;
        channels = le(p + i + 10, 2);
        rate = le(p + i + 12, 4);
        break;
      }
      if (len > n) return true;  // the format lies beyond what was read: the decoder decides
      i += 8 + len + (len & 1);
    }
  } else if (n >= 4 && head.compare(0, 4, "OggS") == 0) {
    const size_t at = head.find(std::string("\x01vorbis", 7));
    if (at == std::string::npos || at + 16 > n) return true;
    channels = p[at + 11];
    rate = le(p + at + 12, 4);
  } else {
    return true;  // MP3 and the rest carry only the rates their format allows
  }
  if (rate == 0 && channels == 0) return true;
  return rate >= kMinSoundRate && rate <= kMaxSoundRate && channels >= 1 && channels <= 8;
}

Mix_Music* loadMusicFile(const std::string& path) {
  std::string head;
  if (!readFileHead(path, head, 4096) || !soundRateAllowed(head)) return nullptr;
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

// An effect is decoded whole into the device's format: a small file of a low sample rate
// can come to gigabytes. Sounds are held to the rules pictures are: a file of at most this
// many bytes, at most this many once decoded, all of it charged to the decoded-memory budget.
constexpr size_t kMaxSoundFileBytes = size_t(32) << 20;
constexpr size_t kMaxSoundBytes = size_t(128) << 20;

// What a sound would take once decoded for the open device, from its own header (its length
// in seconds, as the stream decoder reads it without decoding); 0 when it cannot be told.
size_t decodedSoundBytes(const std::string& bytes) {
  int rate = 0, channels = 0;
  Uint16 format = 0;
  if (Mix_QuerySpec(&rate, &format, &channels) == 0 || rate <= 0 || channels <= 0) return 0;
  SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), int(bytes.size()));
  if (!rw) return 0;
  Mix_Music* m = Mix_LoadMUS_RW(rw, 1);
  if (!m) return 0;
  const double seconds = Mix_MusicDuration(m);
  Mix_FreeMusic(m);
  if (!(seconds > 0)) return 0;
  const double frame = double(channels) * double(SDL_AUDIO_BITSIZE(format) / 8);
  const double total = std::ceil(seconds * double(rate)) * frame;
  return total > double(SIZE_MAX / 2) ? SIZE_MAX / 2 : size_t(total);
}

void soundNotPlayed(const std::string& file, const char* why) {
  static std::set<std::string>* said = new std::set<std::string>();
  if (said->insert(file).second) logf("sound %s is not played: %s", file.c_str(), why);
}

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
        if (c) {
          DecodedMemory::instance().release(c->alen);
          Mix_FreeChunk(c);
        }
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
    if (!music_) {
      // Streamed, not decoded whole; but converting an absurd rate on the fly takes as much.
      std::string head;
      if (readFileHead(full, head, 4096) && !soundRateAllowed(head))
        soundNotPlayed(path, "its sample rate is not one a sound has");
      return;
    }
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
    Mix_Chunk* c = full.empty() ? nullptr : load(path, full);
    chunks_[path] = c;  // a missing file stays missing: remembered, not retried every tap
    return c;
  }

  // Decodes what its header shows to fit, charged to the budget for as long as it is kept.
  static Mix_Chunk* load(const std::string& file, const std::string& full) {
    std::string bytes;
    if (!readRegularFile(full, bytes, kMaxSoundFileBytes) || bytes.empty()) return nullptr;
    if (!soundRateAllowed(bytes.substr(0, 4096))) {
      soundNotPlayed(file, "its sample rate is not one a sound has");
      return nullptr;
    }
    const size_t expected = decodedSoundBytes(bytes);
    // A length no stream decoder can tell is not a sound we can size: not decoded.
    if (expected == 0) return nullptr;
    if (expected > kMaxSoundBytes) {
      soundNotPlayed(file, "it would take more memory decoded than any sound may");
      return nullptr;
    }
    DecodedMemory& budget = DecodedMemory::instance();
    if (!budget.reserve(expected)) {
      soundNotPlayed(file, "the memory for decoded pictures and sounds is spent");
      return nullptr;
    }
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), int(bytes.size()));
    Mix_Chunk* c = rw ? Mix_LoadWAV_RW(rw, 1) : nullptr;
    budget.release(expected);
    if (!c) return nullptr;
    // The decoded sound is charged as it came out; a header that said less than that is not
    // trusted past the limit.
    if (c->alen > kMaxSoundBytes || !budget.reserve(c->alen)) {
      Mix_FreeChunk(c);
      soundNotPlayed(file, "the memory for decoded pictures and sounds is spent");
      return nullptr;
    }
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
