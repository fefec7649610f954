// The SDL_mixer back end: looped music and effect channels. Without an audio device it
// plays nothing and reports nothing.
#pragma once
#include <memory>

#include "engine/audio/Audio.h"

namespace eng {

std::unique_ptr<AudioBackend> makeSdlAudio();

}  // namespace eng
