#pragma once
// Sound through SDL_mixer: overlapping effects on mixer channels and one music channel.
#include <memory>

#include "platform/audio/audio_device.h"

namespace mirlobo {

// Opens the audio output; null (after one log line) when there is none, in which case the
// game runs silent.
std::unique_ptr<AudioDevice> OpenSdlAudio();

}  // namespace mirlobo
