#pragma once
// The mixing of the effects. One and the same mixer mixes what the window plays (SDL_mixer's
// post-mix hook calls Render on the audio thread, over the music SDL_mixer has streamed into
// the buffer) and what a headless run mixes for its dump, so a dump is what the window plays.
//
// Its rules, so that a cascade's burst neither clips nor pushes out what a player must hear:
// - a family (the variants of one event) starts at most kFamilyStarts voices of its own in a
//   window of kFamilySeconds; further starts in the window are merged into its last voice,
//   which grows louder by the square root of the starts it holds, up to kMergeGain;
// - the board and its special pieces take at most kVoices - kProtectedVoices voices: the
//   rest are kept for the interface, the praise words and the warnings, which also take a
//   board voice when none is free, and are never dropped;
// - the effects are mixed at kEffectsGain over the music, which ducks by up to kDuckDb under
//   a loud burst, and a look-ahead limiter holds the sum under kCeilingDbfs.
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
    std::array<int, kSoundClassCount> merged{};     // heard in the louder voice of their family
    std::array<int, kSoundClassCount> dropped{};    // that found no voice and are not heard
    std::array<int, kSoundClassCount> cut{};        // voices ended early for a newer start
    static int total(const std::array<int, kSoundClassCount>& a) {
        int n = 0;
        for (int v : a) n += v;
        return n;
    }
};

// A stereo look-ahead peak limiter: the gain falls ahead of a peak, over the look-ahead, so
// no sample leaves above the ceiling, and recovers smoothly after it.
class PeakLimiter {
  public:
    PeakLimiter(int rate, float ceiling, float lookaheadSeconds, float releaseSeconds);
    // Limits interleaved stereo in place; the output is delayed by latency() frames.
    void Process(float* stereo, size_t frames);
    int latency() const { return length_ - 1; }
    float gain() const { return smoothed_; }  // the gain applied to the last frame

  private:
    float ceiling_;
    int length_;
    float release_;
    std::vector<float> delay_;  // stereo frames
    std::vector<float> held_;   // the recovered gain of each frame in the window
    std::vector<float> need_;   // the gain each frame in the window needs
    size_t at_ = 0;
    double sum_;           // of held_
    float reduction_ = 0;  // 1 - the recovered gain
    float smoothed_ = 1;
};

class EffectMixer {
  public:
    static constexpr int kVoices = 24;
    static constexpr int kProtectedVoices = 6;
    static constexpr int kFamilyStarts = 2;
    static constexpr float kFamilySeconds = 0.06f;
    static constexpr float kMergeGain = 1.6f;
    static constexpr float kEffectsGain = 0.7f;  // about -3 dB
    static constexpr float kDuckDb = 4.0f;
    static constexpr float kCeilingDbfs = -1.2f;

    explicit EffectMixer(int rate = kMixRate);

    // Starts an effect: pcm is interleaved stereo 16-bit at the mixer's rate and must stay
    // valid until the mixer is destroyed or StopAll returns. Any thread.
    void Play(const int16_t* pcm, size_t frames, SoundClass soundClass, std::string_view family,
              float volume);
    // Mixes the playing effects into stream (interleaved stereo 16-bit, holding the music
    // already), then limits the sum; the effects advance by frames. The audio thread.
    void Render(int16_t* stream, size_t frames);
    void StopAll();

    MixCounts counts() const;
    int rate() const { return rate_; }
    // The lowest gain the limiter applied so far (1 when it never had to act).
    float limiterLowest() const;

  private:
    struct Voice {
        const int16_t* pcm = nullptr;
        size_t frames = 0;
        size_t at = 0;
        float gain = 0;    // now
        float target = 0;  // where gain ramps to
        float step = 0;    // by so much a frame
        float base = 0;    // the start's own gain
        int starts = 0;    // starts merged into this voice, its own included
        SoundClass soundClass = SoundClass::Board;
        uint64_t family = 0;
        bool fading = false;  // cut: fades out over a few milliseconds
        bool active() const { return pcm != nullptr; }
        size_t left() const { return frames - at; }
    };
    struct Family {
        uint64_t id = 0;
        size_t windowStart = 0;  // frame
        int starts = 0;          // own voices started in the window
        int voice = -1;          // the last of them
        size_t serial = 0;       // of that voice's start, to know it is still the same
    };

    static bool Protected(SoundClass c) { return c != SoundClass::Board && c != SoundClass::Special; }
    int FreeVoice() const;
    // The voice whose end is nearest among those that pass, or -1.
    template <class Pred>
    int NearestEnd(Pred pass) const;
    void Cut(int voice);
    Family& FamilyOf(uint64_t id);

    int rate_;
    size_t familyFrames_;
    size_t rampFrames_;
    size_t fadeFrames_;
    mutable std::mutex mutex_;
    std::array<Voice, kVoices> voices_{};
    std::array<size_t, kVoices> serials_{};
    std::array<Voice, 8> tails_{};  // cut voices fading out
    std::vector<Family> families_;
    std::vector<float> mix_;
    PeakLimiter limiter_;
    float duckEnvelope_ = 0;
    float lowest_ = 1;
    size_t now_ = 0;  // frames rendered
    size_t serial_ = 0;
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

// One line on a mix: its length, peak and time over -1 dBFS (as the meter counted), what
// became of the effect starts, by class, and the limiter's deepest cut.
std::string DescribeMix(const MixMeter& meter, const EffectMixer& mixer);

}  // namespace mirlobo
