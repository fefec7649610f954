// The SDL_mixer back end: looped music and effect channels. Without an audio device it
// plays nothing and reports nothing.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "engine/audio/Audio.h"

struct _Mix_Music;  // SDL_mixer's music

namespace eng {

std::unique_ptr<AudioBackend> makeSdlAudio();

// Opens a music file by its content first and then by its name's extension, so a file whose
// name says one format and holds another that SDL_mixer reads (the placeholder pack's WAV data
// under .mp3 names) still plays. Null when neither works. The mixer must be open.
// The file is refused first when its header gives a sample rate no sound has (see below).
::_Mix_Music* loadMusicFile(const std::string& path);

// A sound's own rate, where its header gives one (WAV, Ogg Vorbis), within what sounds have:
// converting a WAV at 1 Hz to the device's rate, whole or streamed, would take gigabytes.
// True for formats whose rates are fixed by the format (MP3) or that give none here.
constexpr uint32_t kMinSoundRate = 4000, kMaxSoundRate = 192000;
bool soundRateAllowed(const std::string& head);

}  // namespace eng
