/*
 * Mixes short effects over music that is already in the buffer, and measures the result. Play
 * picks a voice for a start, merges it into a voice of its family or drops it; Render then
 * advances the voices, ducks the music, limits the sum and writes it back as 16-bit. Both share
 * the voices, families and counters under one mutex, since they may run on different threads. Time
 * is counted in rendered frames, so it stands still between Render calls. MixMeter sits between a
 * renderer and a sink, and DescribeMix joins its figures with the mixer's counts.
 */
#include "platform/audio/mixer.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <limits>

#include <fmt/format.h>

namespace mirlobo {

// ---- PeakLimiter ----

PeakLimiter::PeakLimiter(int rate, float ceiling, float lookaheadSeconds, float releaseSeconds)
    : ceiling_(ceiling),
      length_(std::max(1, static_cast<int>(std::lround(lookaheadSeconds * static_cast<float>(rate))))),
      release_(std::exp(-1.0f / (std::max(releaseSeconds, 1e-4f) * static_cast<float>(rate)))),
      delay_(2 * static_cast<size_t>(length_), 0.0f),
      held_(static_cast<size_t>(length_), 1.0f),
      need_(static_cast<size_t>(length_), 1.0f),
      sum_(length_) {}

// Each input frame is stored with the gain it needs, while the frame leaving the delay is scaled
// by the average of the recovered gains in the window.
void PeakLimiter::Process(float* stereo, size_t frames) {
    const size_t n = static_cast<size_t>(length_);
    for (size_t i = 0; i < frames; ++i) {
        float& l = stereo[2 * i];
        float& r = stereo[2 * i + 1];
        const float a = std::max(std::abs(l), std::abs(r));
        // With a ceiling of 0.87, a peak of 1.74 needs a gain of 0.5.
        need_[at_] = a > ceiling_ ? ceiling_ / a : 1.0f;
        // The least gain that a frame in the window needs: the frame about to leave the delay
        // is in every window the average below spans, so it leaves at most at the ceiling.
        const float least = *std::min_element(need_.begin(), need_.end());
        // The reduction (not the gain, which would stall a little below 1 in float) decays.
        reduction_ = std::max(1.0f - least, reduction_ < 1e-6f ? 0.0f : reduction_ * release_);
        const float recovered = 1.0f - reduction_;
        // Swaps the slot's old gain for the new one, so the average needs no loop. Averaging turns
        // a sudden drop into a ramp: at 44100 Hz and 1.5 ms the window is 66 frames, and a fall
        // from 1 to 0.5 is spread over them.
        sum_ += static_cast<double>(recovered) - held_[at_];
        held_[at_] = recovered;
        smoothed_ = static_cast<float>(sum_ / static_cast<double>(n));
        const size_t out = (at_ + 1) % n;  // the frame written length - 1 frames ago
        // Stored before the output is read: with a window of one frame, out equals at_ and the
        // frame must pass straight through.
        delay_[2 * at_] = l;
        delay_[2 * at_ + 1] = r;
        l = delay_[2 * out] * smoothed_;
        r = delay_[2 * out + 1] * smoothed_;
        at_ = out;
        if (at_ == 0) {  // the running sum is summed afresh now and then, so it cannot drift
            sum_ = 0;
            for (float h : held_) sum_ += h;
        }
    }
}

// ---- EffectMixer ----

EffectMixer::EffectMixer(int rate)
    : rate_(rate),
      familyFrames_(static_cast<size_t>(kFamilySeconds * static_cast<float>(rate))),
      rampFrames_(static_cast<size_t>(rate / 200)),  // 5 ms
      fadeFrames_(static_cast<size_t>(rate / 250)),  // 4 ms
      limiter_(rate, std::pow(10.0f, kCeilingDbfs / 20.0f), 0.0015f, 0.08f) {}

int EffectMixer::FreeVoice() const {
    for (int i = 0; i < kVoices; ++i)
        if (!voices_[static_cast<size_t>(i)].active()) return i;
    return -1;
}

// Equal remainders keep the lower index. Taking the voice with the least left loses the least
// sound.
template <class Pred>
int EffectMixer::NearestEnd(Pred pass) const {
    int best = -1;
    for (int i = 0; i < kVoices; ++i) {
        const Voice& v = voices_[static_cast<size_t>(i)];
        if (v.active() && pass(v) && (best < 0 || v.left() < voices_[static_cast<size_t>(best)].left()))
            best = i;
    }
    return best;
}

// Leaves the slot empty for the caller to fill.
void EffectMixer::Cut(int voice) {
    Voice& v = voices_[static_cast<size_t>(voice)];
    ++counts_.cut[static_cast<size_t>(v.soundClass)];
    // The cut voice fades out over a few milliseconds rather than stop with a click.
    for (Voice& t : tails_)
        if (!t.active()) {
            // The copy keeps its sample position, so the fade carries on from the same point. If
            // all the tails are busy the voice simply stops.
            t = v;
            t.fading = true;
            t.target = 0;
            // The max avoids dividing by zero at very low rates.
            t.step = t.gain / static_cast<float>(std::max<size_t>(fadeFrames_, 1));
            break;
        }
    v = Voice{};
}

// The reference holds until the next call, which may erase or add entries.
EffectMixer::Family& EffectMixer::FamilyOf(uint64_t id) {
    // Expired windows are cleared out only once the list has grown, which keeps the usual call a
    // short search.
    if (families_.size() > 32)
        std::erase_if(families_, [this](const Family& f) { return now_ - f.windowStart > familyFrames_; });
    for (Family& f : families_)
        if (f.id == id) return f;
    families_.push_back(Family{id, now_, 0, -1, 0});
    return families_.back();
}

void EffectMixer::Play(const int16_t* pcm, size_t frames, SoundClass soundClass, std::string_view family,
                       float volume) {
    if (!pcm || frames == 0 || volume <= 0) return;
    const size_t c = static_cast<size_t>(soundClass);
    const float gain = std::min(volume, 1.0f);
    // Zero stands for no family, so the low bit is set to keep a real name from hashing to it.
    const uint64_t id = family.empty() ? 0 : std::hash<std::string_view>{}(family) | 1;
    std::lock_guard lock(mutex_);
    // From here each start ends in exactly one of played, merged or dropped.
    ++counts_.requested[c];
    const bool guarded = Protected(soundClass);
    Family* f = nullptr;
    if (!guarded && id) {
        f = &FamilyOf(id);
        // An expired window starts over; at 44100 Hz it lasts about 2646 frames.
        if (now_ - f->windowStart > familyFrames_) *f = Family{id, now_, 0, -1, 0};
        if (f->starts >= kFamilyStarts && f->voice >= 0) {
            Voice& v = voices_[static_cast<size_t>(f->voice)];
            // The slot may have passed to another start since; the serial tells them apart. If it
            // has, this start goes on to seek a voice of its own.
            if (v.active() && serials_[static_cast<size_t>(f->voice)] == f->serial) {
                // One start more in the family's burst: its last voice grows louder, bounded.
                ++v.starts;
                // Two starts give 1.41 times the base and three would give 1.73, held at 1.6. The
                // base is that of the voice's own start; the volume of the merged one is not used.
                v.target = v.base * std::min(std::sqrt(static_cast<float>(v.starts)), kMergeGain);
                // Reaches the new target in about 5 ms, since a jump in gain would click.
                v.step = std::abs(v.target - v.gain) / static_cast<float>(std::max<size_t>(rampFrames_, 1));
                ++counts_.merged[c];
                return;
            }
        }
    }
    int slot = -1;
    // A protected start tries a free voice, then a board or special one, then its own class, then
    // whichever ends soonest. The last search cannot fail, because with no free voice all are
    // active.
    if (guarded) {
        slot = FreeVoice();
        if (slot < 0) slot = NearestEnd([](const Voice& v) { return !Protected(v.soundClass); });
        if (slot < 0) slot = NearestEnd([&](const Voice& v) { return v.soundClass == soundClass; });
        if (slot < 0) slot = NearestEnd([](const Voice&) { return true; });
    } else {
        int board = 0, same = 0;
        for (const Voice& v : voices_) {
            // Board and special voices count against one shared limit of 24 - 6 = 18.
            board += v.active() && !Protected(v.soundClass);
            same += v.active() && id && v.family == id;
        }
        // Counts the family's voices across windows, so long sounds started again and again stay
        // at four.
        if (same >= 2 * kFamilyStarts)  // the family's oldest gives way
            slot = NearestEnd([&](const Voice& v) { return v.family == id; });
        else if (board < kVoices - kProtectedVoices)
            slot = FreeVoice();
        // Reached at the limit or with no free voice. It finds nothing only when protected sounds
        // hold every voice, and then the start is dropped.
        if (slot < 0) slot = NearestEnd([](const Voice& v) { return !Protected(v.soundClass); });
        if (slot < 0) {
            ++counts_.dropped[c];
            return;
        }
    }
    // Must come before the slot is overwritten, or the old voice would have nothing to fade from.
    if (voices_[static_cast<size_t>(slot)].active()) Cut(slot);
    Voice& v = voices_[static_cast<size_t>(slot)];
    v = Voice{};
    v.pcm = pcm;
    v.frames = frames;
    // Gain equals target, so a new voice starts at full level without a ramp.
    v.gain = v.target = v.base = gain;
    v.starts = 1;
    v.soundClass = soundClass;
    v.family = id;
    // A fresh number for each start, so a family's stored serial stops matching once its slot is
    // reused.
    serials_[static_cast<size_t>(slot)] = ++serial_;
    if (f) {
        ++f->starts;
        f->voice = slot;
        f->serial = serial_;
    }
    ++counts_.played[c];
}

void EffectMixer::Render(int16_t* stream, size_t frames) {
    std::lock_guard lock(mutex_);
    mix_.assign(2 * frames, 0.0f);
    constexpr float kScale = 1.0f / 32768.0f;
    auto add = [&](Voice& v) {
        // A voice that ends inside the block adds only its remaining frames.
        const size_t n = std::min(frames, v.left());
        const int16_t* src = v.pcm + 2 * v.at;
        for (size_t i = 0; i < n; ++i) {
            // One step a frame; min and max stop the ramp exactly on the target, so this
            // comparison turns false.
            if (v.gain != v.target) {
                v.gain = v.gain < v.target ? std::min(v.target, v.gain + v.step)
                                           : std::max(v.target, v.gain - v.step);
                if (v.fading && v.gain <= 0) {
                    v = Voice{};
                    return;
                }
            }
            const float g = v.gain * kScale;
            mix_[2 * i] += g * static_cast<float>(src[2 * i]);
            mix_[2 * i + 1] += g * static_cast<float>(src[2 * i + 1]);
        }
        v.at += n;
        // Frees the slot and drops the pointer to the samples.
        if (v.at >= v.frames) v = Voice{};
    };
    for (Voice& v : voices_)
        if (v.active()) add(v);
    for (Voice& v : tails_)
        if (v.active()) add(v);
    // The effects at their bus gain over the music, which ducks under a loud burst: an
    // envelope of the effects' peak (5 ms up, 300 ms down) lowers it by up to kDuckDb between
    // -24 and -12 dBFS.
    const float attack = 1.0f - std::exp(-1.0f / (0.005f * static_cast<float>(rate_)));
    const float release = std::exp(-1.0f / (0.3f * static_cast<float>(rate_)));
    float duck = 1.0f;
    for (size_t i = 0; i < frames; ++i) {
        float& l = mix_[2 * i];
        float& r = mix_[2 * i + 1];
        l *= kEffectsGain;
        r *= kEffectsGain;
        // Measured before the music is added, so the music cannot duck itself.
        const float e = std::max(std::abs(l), std::abs(r));
        duckEnvelope_ = e > duckEnvelope_ ? duckEnvelope_ + (e - duckEnvelope_) * attack
                                          : duckEnvelope_ * release;
        // The logarithm and power are costly, so the duck gain is renewed every 16 frames. An
        // envelope at -18 dBFS is halfway up the range: the music falls by 2 dB, a gain of about
        // 0.79.
        if (i % 16 == 0) {
            const float db = 20.0f * std::log10(std::max(duckEnvelope_, 1e-6f));
            duck = std::pow(10.0f, -kDuckDb * std::clamp((db + 24.0f) / 12.0f, 0.0f, 1.0f) / 20.0f);
        }
        l += duck * kScale * static_cast<float>(stream[2 * i]);
        r += duck * kScale * static_cast<float>(stream[2 * i + 1]);
    }
    // Runs on the full sum, so music and effects are delayed alike and stay in step.
    limiter_.Process(mix_.data(), frames);
    for (size_t i = 0; i < 2 * frames; ++i) {
        const float s = std::round(mix_[i] * 32768.0f);
        // A sample of 1.0 scales to 32768, one more than int16_t holds.
        stream[i] = static_cast<int16_t>(std::clamp(s, -32768.0f, 32767.0f));
    }
    lowest_ = std::min(lowest_, limiter_.gain());
    // Moves the clock that the family windows are measured by.
    now_ += frames;
}

// Clears the fading tails too, so no pointer to a caller's samples remains. The lock makes it wait
// for a Render under way.
void EffectMixer::StopAll() {
    std::lock_guard lock(mutex_);
    voices_.fill(Voice{});
    tails_.fill(Voice{});
    families_.clear();
}

MixCounts EffectMixer::counts() const {
    std::lock_guard lock(mutex_);
    return counts_;
}

float EffectMixer::limiterLowest() const {
    std::lock_guard lock(mutex_);
    return lowest_;
}

// ---- MixMeter ----

MixMeter::MixMeter(MixSink* next, double overDbfs)
    : next_(next), over_(static_cast<int>(std::lround(32767.0 * std::pow(10.0, overDbfs / 20.0)))) {}

// A frame counts once even if both channels exceed the level. The default of -1 dBFS is a sample
// value of 29204.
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

double MixMeter::PeakDbfs() const {
    // Silence is handled apart because log10 of 0 has no finite value; a peak of 16384 gives about
    // -6.02.
    return peak > 0 ? 20.0 * std::log10(peak / 32767.0) : -std::numeric_limits<double>::infinity();
}

std::string DescribeMix(const MixMeter& meter, const EffectMixer& mixer) {
    auto c = [](SoundClass k) { return static_cast<size_t>(k); };
    // One copy taken under the lock, so the figures in the line agree with each other.
    const MixCounts counts = mixer.counts();
    const int rate = mixer.rate();
    // Frames become time through the mixer's rate: 441 frames over at 44100 Hz print as 10 ms. A
    // lowest limiter gain of 0.5 prints as 6.0 dB.
    return fmt::format(
        "{:.2f} s, peak {:.2f} dBFS, {:.0f} ms over -1 dBFS; {} effects started: {} played, {} merged into "
        "their family's louder voice, {} dropped (board {}, specials {}, interface {}, praise {}, warnings "
        "{}), "
        "{} cut short; the limiter took at most {:.1f} dB",
        static_cast<double>(meter.frames) / rate, meter.PeakDbfs(), 1000.0 * meter.framesOver / rate,
        MixCounts::total(counts.requested), MixCounts::total(counts.played), MixCounts::total(counts.merged),
        MixCounts::total(counts.dropped), counts.dropped[c(SoundClass::Board)],
        counts.dropped[c(SoundClass::Special)], counts.dropped[c(SoundClass::Interface)],
        counts.dropped[c(SoundClass::Praise)], counts.dropped[c(SoundClass::Warning)],
        MixCounts::total(counts.cut),
        std::max(0.0, -20.0 * std::log10(std::max(mixer.limiterLowest(), 1e-6f))));
}

}  // namespace mirlobo
