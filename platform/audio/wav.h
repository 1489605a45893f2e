#pragma once
// RIFF/WAVE encoding of clips (16-bit PCM), for the sound review tool and for players
// that load clips from memory.
#include <cstdint>
#include <filesystem>
#include <vector>

#include "platform/audio/audio_clip.h"

namespace mirlobo {

// The complete file image: 44-byte header followed by the little-endian samples.
std::vector<uint8_t> EncodeWav(const AudioClip& clip);

// Writes the file; on failure logs an error naming the path and returns false.
bool WriteWav(const AudioClip& clip, const std::filesystem::path& path);

}  // namespace mirlobo
