#pragma once
// A sound held in memory as 16-bit PCM (stereo samples interleaved, left then right), or
// one played from a compressed audio file: then `file` names it and `samples` stays empty.
#include <cstdint>
#include <string>
#include <vector>

namespace mirlobo {

// What an effect is for. The mixer keeps voices for what a player must hear (interface,
// praise and warnings: never dropped for a burst of the board's sounds) and limits the
// bursts of the board and its special pieces.
enum class SoundClass : uint8_t { Board, Special, Interface, Praise, Warning };
inline constexpr int kSoundClassCount = 5;
inline constexpr const char* kSoundClassNames[kSoundClassCount] = {"board", "specials", "interface", "praise",
                                                                   "warnings"};

struct AudioClip {
    std::string name;
    int sampleRate = 44100;
    int channels = 1;
    std::vector<int16_t> samples;
    std::string file;  // an audio file the device reads itself (Ogg Vorbis, FLAC, WAV)
    // The event the clip sounds (its variants share it: the mixer limits how many starts of
    // one family overlap) and what it is for.
    std::string family;
    SoundClass soundClass = SoundClass::Interface;

    size_t frames() const { return channels > 0 ? samples.size() / static_cast<size_t>(channels) : 0; }
    float lengthSeconds() const {
        return sampleRate > 0 ? static_cast<float>(frames()) / static_cast<float>(sampleRate) : 0.0f;
    }
};

}  // namespace mirlobo
