// The SDL_mixer back end: looped music and effect channels. Without an audio device it
// plays nothing and reports nothing.
#pragma once
#include <memory>
#include <string>

#include "engine/audio/Audio.h"

struct _Mix_Music;  // SDL_mixer's music

namespace eng {

std::unique_ptr<AudioBackend> makeSdlAudio();

// Opens a music file by its content first and then by its name's extension, so a file whose
// name says one format and holds another that SDL_mixer reads (the placeholder pack's WAV data
// under .mp3 names) still plays. Null when neither works. The mixer must be open.
::_Mix_Music* loadMusicFile(const std::string& path);

}  // namespace eng
