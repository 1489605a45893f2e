#pragma once
// Ogg Vorbis encoding of clips, for the sound files the build makes from the synthesizer.
#include <filesystem>

#include "platform/audio/audio_clip.h"

namespace mirlobo {

// Writes clip (mono or stereo 16-bit PCM) as an Ogg Vorbis file at the given quality (-0.1
// to 1; 0.5 is about 160 kbit/s for stereo). On failure logs an error naming the path and
// returns false. The same clip always gives the same file.
bool WriteOggVorbis(const AudioClip& clip, const std::filesystem::path& path, float quality = 0.5f);

}  // namespace mirlobo
