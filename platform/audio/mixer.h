#pragma once
// The mixing of the effects. One and the same mixer mixes what the window plays (SDL_mixer's
// post-mix hook calls Render on the audio thread, over the music SDL_mixer has streamed into
// the buffer) and what a headless run mixes for its dump, so a dump is what the window plays.
#include <array>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_device.h"

namespace mirlobo {

// Frames the output is mixed in at a time: the window's audio buffer, and a headless run's
// blocks.
inline constexpr int kMixBlockFrames = 1024;
inline constexpr int kMixRate = 44100;

// What became of the effect starts of each class.
struct MixCounts {
    std::array<int, kSoundClassCount> requested{};  // starts asked for (audible ones)
    std::array<int, kSoundClassCount> played{};     // that got a voice of their own
    std::array<int, kSoundClassCount> dropped{};    // that found no voice and are not heard
    int total(const std::array<int, kSoundClassCount>& a) const {
        int n = 0;
        for (int v : a) n += v;
        return n;
    }
};

class EffectMixer {
  public:
    static constexpr int kVoices = 23;

    explicit EffectMixer(int rate = kMixRate) : rate_(rate) {}

    // Starts an effect: pcm is interleaved stereo 16-bit at the mixer's rate and must stay
    // valid until the mixer is destroyed or StopAll returns. Any thread.
    void Play(const int16_t* pcm, size_t frames, SoundClass soundClass, std::string_view family,
              float volume);
    // Mixes the playing effects into stream (interleaved stereo 16-bit, holding the music
    // already) and advances them by frames. The audio thread.
    void Render(int16_t* stream, size_t frames);
    void StopAll();

    MixCounts counts() const;
    int rate() const { return rate_; }

  private:
    struct Voice {
        const int16_t* pcm = nullptr;
        size_t frames = 0;
        size_t at = 0;
        int volume = 0;  // 0 to 128, as SDL_mixer's channel volume
    };
    int rate_;
    mutable std::mutex mutex_;
    std::array<Voice, kVoices> voices_{};
    MixCounts counts_;
};

// Measures a mix on its way to another sink (or to none): its sample peak and the frames in
// which a channel exceeds a level.
class MixMeter : public MixSink {
  public:
    explicit MixMeter(MixSink* next = nullptr, double overDbfs = -1.0);
    void Write(const int16_t* stereo, size_t frames) override;
    double PeakDbfs() const;  // -inf for silence
    int peak = 0;
    size_t frames = 0;
    size_t framesOver = 0;

  private:
    MixSink* next_;
    int over_;
};

// One line on a mix: its length, peak and time over -1 dBFS (as the meter counted), and what
// became of the effect starts, by class.
std::string DescribeMix(const MixMeter& meter, const MixCounts& counts, int rate);

}  // namespace mirlobo
