// The Web Audio back end: the browser decodes the sound files (mp3, ogg, wav, whatever their
// names say), music loops on one source, each effect is a source of its own with its pitch,
// pan and gain. Nothing plays before the page's first touch or key (the browser's rule); what
// starts before then is heard from that moment, music included.
#pragma once
#include <memory>

#include "engine/audio/Audio.h"

namespace eng {

std::unique_ptr<AudioBackend> makeWebAudio();

}  // namespace eng
