#pragma once
// A small synthesis toolkit for making the game's sounds in code: oscillators with
// glides, seeded noise, envelopes, filters, FM, echo and the finishing steps that turn
// float signals into 16-bit clips. Everything is deterministic and free of shared state,
// so sounds can be built on any thread.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/audio/audio_clip.h"

namespace mirlobo::synth {

constexpr int kRate = 44100;
constexpr float kPi = 3.14159265358979f;

using Buffer = std::vector<float>;  // mono signal, nominal range [-1, 1]

size_t Frames(float seconds, int rate = kRate);
float Seconds(size_t frames, int rate = kRate);
float NoteHz(float midiNote);  // 69 = A4 = 440 Hz
// Fractional part in [0, 1) without a library call.
inline double Wrap(double x) {
    x -= static_cast<double>(static_cast<int64_t>(x));
    return x < 0.0 ? x + 1.0 : x;
}

// sin(2 pi x) for x in [0, 1), by a polynomial (error below 1e-5).
inline float SinUnit(float x) {
    // Fold to u in [-1/4, 1/4] of a cycle, where sin(2 pi u) is a short odd series.
    float u = x - 0.5f;  // sin(2 pi x) = -sin(2 pi u)
    if (u > 0.25f) u = 0.5f - u;
    if (u < -0.25f) u = -0.5f - u;
    const float y = 2.0f * kPi * u;
    const float y2 = y * y;
    return -y * (1.0f + y2 * (-1.0f / 6 + y2 * (1.0f / 120 + y2 * (-1.0f / 5040 + y2 * (1.0f / 362880)))));
}

// sin(2 pi phase) for any phase: much cheaper than std::sin in the per-sample loops.
inline float SinCycle(double phase) {
    return SinUnit(static_cast<float>(Wrap(phase)));
}

// Phases are 32-bit fixed-point fractions of a cycle, so they wrap for free.
constexpr double kPhaseUnit = 4294967296.0;  // one cycle
inline uint32_t PhaseStep(double hz, int rate) {
    return static_cast<uint32_t>(static_cast<int64_t>(hz * (kPhaseUnit / rate)));
}
inline float PhaseToUnit(uint32_t phase) {
    return static_cast<float>(phase) * (1.0f / 4294967296.0f);
}

enum class GlideShape { Linear, Exponential };
// Value between from and to at fraction t (clamped to [0, 1]); exponential glides need
// both ends above zero and move by equal ratios, as pitch is heard.
float Glide(float from, float to, float t, GlideShape shape = GlideShape::Exponential);

// Seeded noise source (xorshift-based); the same seed always gives the same stream.
class Noise {
  public:
    explicit Noise(uint64_t seed);
    float Uniform();  // [0, 1)
    float White();    // [-1, 1)
    float Pink();     // about -1 to 1, energy falling 3 dB per octave

  private:
    uint64_t state_;
    float p0_ = 0, p1_ = 0, p2_ = 0, p3_ = 0, p4_ = 0, p5_ = 0, p6_ = 0;
};

enum class Wave { Sine, Triangle, Square, Saw };

// Phase-accumulating oscillator. Square and saw are band-limited (PolyBLEP) so high
// notes do not alias harshly; duty is the high fraction of a square period.
class Oscillator {
  public:
    explicit Oscillator(Wave wave, float duty = 0.5f, float phase = 0.0f);
    // Sample at the current phase, then advance.
    float Next(float hz, int rate = kRate) {
        const uint32_t step = PhaseStep(hz, rate);
        const float p = PhaseToUnit(phase_);
        phase_ += step;
        switch (wave_) {
            case Wave::Sine:
                return SinUnit(p);
            case Wave::Triangle:
                return p < 0.25f ? 4.0f * p : (p < 0.75f ? 2.0f - 4.0f * p : 4.0f * p - 4.0f);
            case Wave::Saw:
                return 2.0f * p - 1.0f - PolyBlep(p, std::min(0.5f, PhaseToUnit(step)));
            case Wave::Square: {
                const float dt = std::min(0.5f, PhaseToUnit(step));
                float q = p - duty_;
                if (q < 0.0f) q += 1.0f;
                // The last term removes the DC of an uneven duty.
                return (p < duty_ ? 1.0f : -1.0f) + PolyBlep(p, dt) - PolyBlep(q, dt) - (2.0f * duty_ - 1.0f);
            }
        }
        return 0.0f;
    }
    float phase() const { return PhaseToUnit(phase_); }

  private:
    // PolyBLEP residual that smooths a unit step at phase 0 of a period of dt per sample.
    static float PolyBlep(float t, float dt) {
        if (t < dt) {
            t /= dt;
            return t + t - t * t - 1.0f;
        }
        if (t > 1.0f - dt) {
            t = (t - 1.0f) / dt;
            return t * t + t + t + 1.0f;
        }
        return 0.0f;
    }

    Wave wave_;
    float duty_;
    uint32_t phase_;
};

// Two-operator FM: a sine carrier whose phase is modulated by a sine at ratio x carrier.
class FmOperator {
  public:
    float Next(float carrierHz, float ratio, float index, int rate = kRate) {
        constexpr float kInvTwoPi = 1.0f / (2.0f * kPi);
        float p = PhaseToUnit(carrier_) + index * kInvTwoPi * SinUnit(PhaseToUnit(modulator_));
        p -= static_cast<float>(static_cast<int32_t>(p));
        if (p < 0.0f) p += 1.0f;
        carrier_ += PhaseStep(carrierHz, rate);
        modulator_ += PhaseStep(static_cast<double>(carrierHz) * ratio, rate);
        return SinUnit(p);
    }

  private:
    uint32_t carrier_ = 0;
    uint32_t modulator_ = 0;
};

// Linear attack-decay-sustain-release. The key is held for `gate` seconds; the release
// starts from whatever level the envelope has then.
struct Adsr {
    float attack = 0.01f;
    float decay = 0.1f;
    float sustain = 0.7f;
    float release = 0.1f;
    float At(float t, float gate) const;
    float Length(float gate) const { return gate + release; }
};

// Linear rise over `attack` seconds, then exponential fall with time constant `tau`.
struct ExpEnvelope {
    float attack = 0.002f;
    float tau = 0.1f;
    float At(float t) const;
};

// An ExpEnvelope stepped sample by sample: one multiply per sample instead of an exp.
class ExpEnvelopeRun {
  public:
    explicit ExpEnvelopeRun(ExpEnvelope env, int rate = kRate);
    float Next() {  // value at the current sample, then advance one sample
        if (i_ < attackFrames_) return static_cast<float>(i_++) / static_cast<float>(attackFrames_);
        const float v = level_;
        level_ = level_ < 1e-20f ? 0.0f : level_ * factor_;  // no slow denormals in long tails
        return v;
    }
    bool Done() const { return i_ >= attackFrames_ && level_ < 1e-4f; }  // below -80 dB

  private:
    size_t attackFrames_;
    size_t i_ = 0;
    float level_ = 1.0f;
    float factor_;
};

// An exponential glide from `from` to `to` over `seconds`, then holding `to`; stepped
// sample by sample.
class GlideRun {
  public:
    GlideRun(float from, float to, float seconds, int rate = kRate);
    float Next();

  private:
    float value_;
    float to_;
    float factor_;
    size_t frames_;
    size_t i_ = 0;
};

// One-pole low or high pass (6 dB per octave).
class OnePole {
  public:
    enum class Mode { LowPass, HighPass };
    OnePole(Mode mode, float cutoffHz, int rate = kRate);
    void SetCutoff(float cutoffHz);
    float Process(float x);

  private:
    Mode mode_;
    int rate_;
    float a_ = 0.0f;
    float lp_ = 0.0f;
};

// Second-order filter (RBJ biquad) with resonance q.
class Biquad {
  public:
    enum class Type { LowPass, HighPass, BandPass };
    Biquad(Type type, float cutoffHz, float q = 0.7071f, int rate = kRate);
    void Set(float cutoffHz, float q);
    float Process(float x);

  private:
    Type type_;
    int rate_;
    float b0_ = 1, b1_ = 0, b2_ = 0, a1_ = 0, a2_ = 0;
    float x1_ = 0, x2_ = 0, y1_ = 0, y2_ = 0;
};

// Filters a whole buffer while the cutoff glides exponentially from fromHz to toHz.
void FilterSweep(Buffer& buf, Biquad::Type type, float fromHz, float toHz, float q = 0.7071f,
                 int rate = kRate);
void OnePoleFilter(Buffer& buf, OnePole::Mode mode, float cutoffHz, int rate = kRate);

// Feedback echo in place; the buffer must already be long enough for the tail.
void Echo(Buffer& buf, float delaySeconds, float feedback, float mix, int rate = kRate);
// The same for a loop: the echo of the end wraps round to the start, so the loop stays
// seamless.
void EchoLoop(Buffer& buf, float delaySeconds, float feedback, float mix, int rate = kRate);

// dst += gain * src starting at offset; dst grows when src reaches past its end.
void MixInto(Buffer& dst, const Buffer& src, size_t offset = 0, float gain = 1.0f);
// dst += gain * src starting at offset, wrapping past the end of dst to its start.
void MixIntoLooped(Buffer& dst, const Buffer& src, size_t offset, float gain = 1.0f);

// A struck object: one damped sine per mode, at ratio x hz with its own level and decay
// (seconds to 1/e, scaled by tauScale). Inharmonic ratios give wood, glass, metal or a drum.
struct Mode {
    float ratio;
    float level;
    float tau;
};
Buffer Struck(float hz, float seconds, const std::vector<Mode>& modes, float tauScale = 1.0f,
              float attack = 0.001f, int rate = kRate);
// A plucked string (Karplus-Strong): a burst of seeded noise circulating in a delay of one
// period, softened on every pass. decay: seconds to fall by 60 dB; brightness 0 (dull) to 1.
Buffer PluckedString(uint64_t seed, float hz, float seconds, float decay, float brightness, int rate = kRate);

// Subtracts the mean under a raised-cosine window, so the buffer's mean is 0 while its ends
// (faded to silence) stay where they are.
void RemoveDc(Buffer& buf);
float Mean(const Buffer& buf);

void Gain(Buffer& buf, float gain);
// About tanh(drive x) / drive: smooth saturation that keeps |x| <= 1 / drive.
void SoftClip(Buffer& buf, float drive = 1.0f);
void FadeIn(Buffer& buf, float seconds, int rate = kRate);   // raised cosine from 0
void FadeOut(Buffer& buf, float seconds, int rate = kRate);  // raised cosine to 0, last sample 0
void Normalize(Buffer& buf, float peak);                     // scales so the largest magnitude is peak
float Peak(const Buffer& buf);
float Rms(const Buffer& buf);

// Converts to 16-bit with rounding and saturation.
std::vector<int16_t> ToInt16(const Buffer& buf);
std::vector<int16_t> ToInt16Stereo(const Buffer& left, const Buffer& right);  // interleaved
AudioClip MakeClip(std::string name, const Buffer& mono, int rate = kRate);
AudioClip MakeStereoClip(std::string name, const Buffer& left, const Buffer& right, int rate = kRate);

}  // namespace mirlobo::synth
