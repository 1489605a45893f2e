#include "platform/audio/mixer.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

#include <fmt/format.h>

namespace mirlobo {

void EffectMixer::Play(const int16_t* pcm, size_t frames, SoundClass soundClass, std::string_view,
                       float volume) {
    if (!pcm || frames == 0 || volume <= 0) return;
    const size_t c = static_cast<size_t>(soundClass);
    std::lock_guard lock(mutex_);
    ++counts_.requested[c];
    // The first free voice, as SDL_mixer's Mix_PlayChannel(-1, ...) takes the first free channel.
    for (Voice& v : voices_) {
        if (v.pcm) continue;
        v = Voice{pcm, frames, 0, static_cast<int>(std::clamp(volume, 0.0f, 1.0f) * 128)};
        ++counts_.played[c];
        return;
    }
    ++counts_.dropped[c];
}

void EffectMixer::Render(int16_t* stream, size_t frames) {
    std::lock_guard lock(mutex_);
    for (Voice& v : voices_) {
        if (!v.pcm) continue;
        const size_t n = std::min(frames, v.frames - v.at);
        const int16_t* src = v.pcm + 2 * v.at;
        // Each voice is added with saturation, as SDL_MixAudioFormat adds a channel.
        for (size_t i = 0; i < 2 * n; ++i) {
            const int s = stream[i] + src[i] * v.volume / 128;
            stream[i] = static_cast<int16_t>(std::clamp(s, -32768, 32767));
        }
        v.at += n;
        if (v.at >= v.frames) v = Voice{};
    }
}

void EffectMixer::StopAll() {
    std::lock_guard lock(mutex_);
    voices_.fill(Voice{});
}

MixCounts EffectMixer::counts() const {
    std::lock_guard lock(mutex_);
    return counts_;
}

MixMeter::MixMeter(MixSink* next, double overDbfs)
    : next_(next), over_(static_cast<int>(std::lround(32767.0 * std::pow(10.0, overDbfs / 20.0)))) {}

void MixMeter::Write(const int16_t* stereo, size_t n) {
    for (size_t i = 0; i < n; ++i) {
        const int a = std::max(std::abs(static_cast<int>(stereo[2 * i])),
                               std::abs(static_cast<int>(stereo[2 * i + 1])));
        peak = std::max(peak, a);
        framesOver += a > over_;
    }
    frames += n;
    if (next_) next_->Write(stereo, n);
}

std::string DescribeMix(const MixMeter& meter, const MixCounts& counts, int rate) {
    auto c = [](SoundClass k) { return static_cast<size_t>(k); };
    return fmt::format(
        "{:.2f} s, peak {:.2f} dBFS, {:.0f} ms over -1 dBFS; {} effects started: {} played, {} dropped "
        "(board {}, specials {}, interface {}, praise {}, warnings {})",
        static_cast<double>(meter.frames) / rate, meter.PeakDbfs(), 1000.0 * meter.framesOver / rate,
        counts.total(counts.requested), counts.total(counts.played), counts.total(counts.dropped),
        counts.dropped[c(SoundClass::Board)], counts.dropped[c(SoundClass::Special)],
        counts.dropped[c(SoundClass::Interface)], counts.dropped[c(SoundClass::Praise)],
        counts.dropped[c(SoundClass::Warning)]);
}

double MixMeter::PeakDbfs() const {
    return peak > 0 ? 20.0 * std::log10(peak / 32767.0) : -std::numeric_limits<double>::infinity();
}

}  // namespace mirlobo
