/*
 * Decodes a whole Ogg Vorbis file into an AudioClip through libvorbisfile, or logs and returns
 * nullopt when the build lacks that library.
 */
#include "platform/audio/audio_file.h"

#include "platform/core/log.h"

#ifdef MIRLOBO_HAVE_VORBISFILE
#include <vorbis/vorbisfile.h>
#endif

namespace mirlobo {

std::optional<AudioClip> DecodeAudioFile(const std::filesystem::path& file) {
#ifdef MIRLOBO_HAVE_VORBISFILE
    OggVorbis_File vf;
    if (ov_fopen(file.string().c_str(), &vf) != 0) {
        Log::Warning("{}: not an Ogg Vorbis file that can be read", file.string());
        return std::nullopt;
    }
    const vorbis_info* vi = ov_info(&vf, -1);
    AudioClip clip;
    clip.name = file.stem().string();
    clip.channels = vi ? vi->channels : 0;
    clip.sampleRate = vi ? static_cast<int>(vi->rate) : 0;
    const ogg_int64_t total = ov_pcm_total(&vf, -1);
    // Only a reservation: the total can be negative when the length is unknown, and the loop below
    // appends whatever is really decoded.
    if (total > 0 && clip.channels > 0) clip.samples.reserve(static_cast<size_t>(total) * clip.channels);
    char buffer[8192];
    int section = 0;
    long n = 0;
    // Asks for little-endian, 2-byte, signed samples. The result is a count of bytes, hence n / 2
    // samples; 0 ends the file and a negative value is an error.
    while ((n = ov_read(&vf, buffer, sizeof buffer, 0, 2, 1, &section)) > 0) {
        const auto* s = reinterpret_cast<const int16_t*>(buffer);
        clip.samples.insert(clip.samples.end(), s, s + n / 2);
    }
    ov_clear(&vf);
    // n still holds the last read's result, so an error midway discards what was decoded before
    // it.
    if (n < 0 || clip.channels < 1 || clip.channels > 2) {
        Log::Warning("{}: the Ogg Vorbis stream is broken or has {} channels", file.string(), clip.channels);
        return std::nullopt;
    }
    return clip;
#else
    Log::Warning("{}: this build reads no sound files itself", file.string());
    return std::nullopt;
#endif
}

}  // namespace mirlobo
