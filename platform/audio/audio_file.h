#pragma once
// Sound files read whole, for a device that mixes them itself (a headless run's mix).
#include <filesystem>
#include <optional>

#include "platform/audio/audio_clip.h"

namespace mirlobo {

// The file's samples as 16-bit PCM, decoded by libvorbisfile as SDL_mixer decodes Ogg Vorbis
// on the desktop; nullopt, with a log line naming the file, when it cannot be read (or the
// build has no decoder: the browser build mixes through SDL_mixer only).
std::optional<AudioClip> DecodeAudioFile(const std::filesystem::path& file);

}  // namespace mirlobo
