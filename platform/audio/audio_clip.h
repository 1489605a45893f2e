#pragma once
// A sound held in memory as 16-bit PCM (stereo samples interleaved, left then right), or
// one played from a compressed audio file: then `file` names it and `samples` stays empty.
#include <cstdint>
#include <string>
#include <vector>

namespace mirlobo {

struct AudioClip {
    std::string name;
    int sampleRate = 44100;
    int channels = 1;
    std::vector<int16_t> samples;
    std::string file;  // an audio file the device reads itself (Ogg Vorbis, FLAC, WAV)

    size_t frames() const { return channels > 0 ? samples.size() / static_cast<size_t>(channels) : 0; }
    float lengthSeconds() const {
        return sampleRate > 0 ? static_cast<float>(frames()) / static_cast<float>(sampleRate) : 0.0f;
    }
};

}  // namespace mirlobo
