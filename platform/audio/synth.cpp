/*
 * Builds sounds as float buffers and turns them into 16-bit clips. Struck and PluckedString create
 * buffers from oscillators, noise and envelopes; filters, echoes, fades and gain then work on a
 * buffer in place, and the mixing functions add one buffer to another. MakeClip and MakeStereoClip
 * come last: they clamp to [-1, 1], so levels have to be settled before them. Noise, filters and
 * the stepped envelopes carry state from sample to sample, so each independent signal needs its
 * own object, fed in time order.
 */
#include "platform/audio/synth.h"

#include <algorithm>
#include <cmath>

namespace mirlobo::synth {

// Rounds to the nearest frame, so 0.01 s at 44100 gives 441. Zero and negative times give 0, which
// keeps the conversion to an unsigned size valid.
size_t Frames(float seconds, int rate) {
    return seconds <= 0.0f ? 0 : static_cast<size_t>(std::lround(static_cast<double>(seconds) * rate));
}

float Seconds(size_t frames, int rate) {
    return static_cast<float>(frames) / static_cast<float>(rate);
}

// Twelve notes double the frequency: 81 gives 880 Hz. Fractional notes are allowed and fall
// between the semitones.
float NoteHz(float midiNote) {
    return 440.0f * std::exp2((midiNote - 69.0f) / 12.0f);
}

float Glide(float from, float to, float t, GlideShape shape) {
    t = std::clamp(t, 0.0f, 1.0f);
    // Halfway from 100 to 400 this gives 200, where the linear form gives 250. An end at or below
    // zero has no usable ratio, so such a glide falls back to linear.
    if (shape == GlideShape::Exponential && from > 0.0f && to > 0.0f) return from * std::pow(to / from, t);
    return from + (to - from) * t;
}

// ---- noise ----

Noise::Noise(uint64_t seed) : state_(seed * 0x9E3779B97F4A7C15ull + 0x632BE59BD9B4E019ull) {
    // Zero is a fixed point of the xorshift steps: from it the stream would stay zero forever.
    if (state_ == 0) state_ = 0x2545F4914F6CDD1Dull;
}

float Noise::Uniform() {
    state_ ^= state_ >> 12;
    state_ ^= state_ << 25;
    state_ ^= state_ >> 27;
    // The product scrambles the output and is not stored back, so the state keeps to the plain
    // xorshift sequence.
    const uint64_t bits = state_ * 0x2545F4914F6CDD1Dull;
    // The top 24 bits fit a float exactly, so the largest result is 16777215 / 16777216 and
    // rounding cannot lift it to 1.
    return static_cast<float>(bits >> 40) / static_cast<float>(1 << 24);
}

float Noise::White() {
    return Uniform() * 2.0f - 1.0f;
}

// Draws one White value per call, so Pink and White share one stream: mixing calls to them changes
// what both return next.
float Noise::Pink() {
    // Sum of leaky integrators at spread rates approximates a 1/f spectrum.
    const float w = White();
    p0_ = 0.99886f * p0_ + w * 0.0555179f;
    p1_ = 0.99332f * p1_ + w * 0.0750759f;
    p2_ = 0.96900f * p2_ + w * 0.1538520f;
    p3_ = 0.86650f * p3_ + w * 0.3104856f;
    p4_ = 0.55000f * p4_ + w * 0.5329522f;
    p5_ = -0.7616f * p5_ - w * 0.0168980f;
    const float out = p0_ + p1_ + p2_ + p3_ + p4_ + p5_ + p6_ + w * 0.5362f;
    // Stored after the sum, so this term enters one sample late; moving it above would change the
    // spectrum.
    p6_ = w * 0.115926f;
    return out * 0.2f;
}

// ---- oscillators ----

Oscillator::Oscillator(Wave wave, float duty, float phase)
    : wave_(wave),
      duty_(std::clamp(duty, 0.01f, 0.99f)),
      phase_(static_cast<uint32_t>(Wrap(phase) * kPhaseUnit)) {}

// ---- envelopes ----

float Adsr::At(float t, float gate) const {
    // The level while the key is down. A stage of zero length fails its comparison and is passed
    // over, so neither division can meet a zero.
    auto held = [this](float u) {
        if (u < 0.0f) return 0.0f;
        if (u < attack) return u / attack;
        u -= attack;
        if (u < decay) return 1.0f - (1.0f - sustain) * (u / decay);
        return sustain;
    };
    if (t < gate) return held(t);
    if (release <= 0.0f) return 0.0f;
    // A key let go during the attack releases from the level reached: with attack 0.1 and gate
    // 0.05 the fall starts at 0.5, not at 1 or sustain, which would click.
    const float fromLevel = held(gate);
    const float r = (t - gate) / release;
    return r >= 1.0f ? 0.0f : fromLevel * (1.0f - r);
}

// Both branches meet at 1 when t equals attack, so there is no jump, and an attack of 0 starts at
// the full level.
float ExpEnvelope::At(float t) const {
    if (t < 0.0f) return 0.0f;
    if (t < attack) return t / attack;
    return std::exp(-(t - attack) / tau);
}

// One factor per frame multiplies up to 1/e after tau seconds: 4410 frames for 0.1 s at 44100. The
// floor on tau avoids a division by zero and makes the fall practically instant.
ExpEnvelopeRun::ExpEnvelopeRun(ExpEnvelope env, int rate)
    : attackFrames_(Frames(env.attack, rate)), factor_(std::exp(-1.0f / (std::max(env.tau, 1e-6f) * rate))) {}

GlideRun::GlideRun(float from, float to, float seconds, int rate)
    : value_(from), to_(to), factor_(1.0f), frames_(Frames(seconds, rate)) {
    // The factor is the ratio's root over the frame count. Unlike Glide, ends at or below zero do
    // not turn linear here: with frames_ at 0, Next returns to_ at once.
    if (frames_ > 0 && from > 0.0f && to > 0.0f)
        factor_ = std::pow(to / from, 1.0f / static_cast<float>(frames_));
    else
        frames_ = 0;
}

// Gives the value before stepping it: 100 to 400 over 2 frames yields 100, 200, then 400.
// Returning to_ itself afterwards drops the rounding error gathered by the products.
float GlideRun::Next() {
    if (i_ >= frames_) return to_;
    ++i_;
    const float v = value_;
    value_ *= factor_;
    return v;
}

// ---- filters ----

OnePole::OnePole(Mode mode, float cutoffHz, int rate) : mode_(mode), rate_(rate) {
    SetCutoff(cutoffHz);
}

// Changes the coefficient but not lp_, so the cutoff can move in mid-signal without resetting the
// output. The clamp keeps it above zero and below half the rate.
void OnePole::SetCutoff(float cutoffHz) {
    const float hz = std::clamp(cutoffHz, 1.0f, 0.49f * rate_);
    a_ = 1.0f - std::exp(-2.0f * kPi * hz / rate_);
}

float OnePole::Process(float x) {
    lp_ += a_ * (x - lp_);
    if (std::abs(lp_) < 1e-20f) lp_ = 0.0f;  // keep the state out of the slow denormal range
    // The high pass is what the low pass leaves over, so the two outputs add up to the input.
    return mode_ == Mode::LowPass ? lp_ : x - lp_;
}

Biquad::Biquad(Type type, float cutoffHz, float q, int rate) : type_(type), rate_(rate) {
    Set(cutoffHz, q);
}

// Replaces the coefficients and leaves the history alone, which is what lets FilterSweep call it
// while sound is running. Floors on q and the cutoff keep alpha finite and above zero.
void Biquad::Set(float cutoffHz, float q) {
    const float hz = std::clamp(cutoffHz, 10.0f, 0.45f * rate_);
    const float w = 2.0f * kPi * hz / rate_;
    const float cw = std::cos(w);
    const float alpha = std::sin(w) / (2.0f * std::max(q, 0.05f));
    const float a0 = 1.0f + alpha;
    float b0 = 0, b1 = 0, b2 = 0;
    switch (type_) {
        case Type::LowPass:
            b0 = (1.0f - cw) * 0.5f;
            b1 = 1.0f - cw;
            b2 = b0;
            break;
        case Type::HighPass:
            b0 = (1.0f + cw) * 0.5f;
            b1 = -(1.0f + cw);
            b2 = b0;
            break;
        case Type::BandPass:  // unity gain at the centre
            b0 = alpha;
            b1 = 0.0f;
            b2 = -alpha;
            break;
    }
    // Dividing by a0 here spares Process a division per sample.
    b0_ = b0 / a0;
    b1_ = b1 / a0;
    b2_ = b2 / a0;
    a1_ = -2.0f * cw / a0;
    a2_ = (1.0f - alpha) / a0;
}

float Biquad::Process(float x) {
    float y = b0_ * x + b1_ * x1_ + b2_ * x2_ - a1_ * y1_ - a2_ * y2_;
    if (std::abs(y) < 1e-20f) y = 0.0f;  // a decaying tail would otherwise turn denormal, which is slow
    // The older slots are filled first; in the opposite order both would hold the newest sample.
    x2_ = x1_;
    x1_ = x;
    y2_ = y1_;
    y1_ = y;
    return y;
}

void FilterSweep(Buffer& buf, Biquad::Type type, float fromHz, float toHz, float q, int rate) {
    Biquad f(type, fromHz, q, rate);
    constexpr size_t kBlock = 32;  // coefficients are refreshed every block
    const float n = static_cast<float>(std::max<size_t>(buf.size(), 1));
    for (size_t i = 0; i < buf.size(); ++i) {
        // At 44100 a block lasts about 0.7 ms, short enough for small cutoff steps while saving
        // trigonometry per sample. Progress is taken at the block's start, so toHz is approached
        // but not reached: with 320 samples the last refresh is at 288, t = 0.9.
        if (i % kBlock == 0) f.Set(Glide(fromHz, toHz, static_cast<float>(i) / n), q);
        buf[i] = f.Process(buf[i]);
    }
}

void OnePoleFilter(Buffer& buf, OnePole::Mode mode, float cutoffHz, int rate) {
    OnePole f(mode, cutoffHz, rate);
    for (float& s : buf) s = f.Process(s);
}

// ---- delay and mixing ----

void Echo(Buffer& buf, float delaySeconds, float feedback, float mix, int rate) {
    // At least one frame, since with a delay of 0 the loop below would read wet[i] before it is
    // computed.
    const size_t d = std::max<size_t>(1, Frames(delaySeconds, rate));
    Buffer wet(buf.size(), 0.0f);
    // Reads wet values finished d samples earlier, which makes the echo repeat: a single 1 at the
    // start with feedback 0.5 gives 1 at d, 0.5 at 2d and 0.25 at 3d. The dry buffer is changed in
    // a separate pass, or echoes would feed back through it too.
    for (size_t i = d; i < buf.size(); ++i) wet[i] = buf[i - d] + feedback * wet[i - d];
    for (size_t i = 0; i < buf.size(); ++i) buf[i] += mix * wet[i];
}

void EchoLoop(Buffer& buf, float delaySeconds, float feedback, float mix, int rate) {
    const size_t n = buf.size();
    if (n == 0) return;
    // A delay longer than the loop lands where its remainder does: 1300 frames in a loop of 1000
    // act as 300.
    const size_t d = std::max<size_t>(1, Frames(delaySeconds, rate)) % n;
    Buffer wet(n, 0.0f);
    // Two laps round the loop: the first fills the delay line, the second is the steady
    // state, in which the end of the loop feeds its start.
    for (int lap = 0; lap < 2; ++lap) {
        for (size_t i = 0; i < n; ++i) {
            // Adding n first keeps the unsigned subtraction from wrapping below zero.
            const size_t j = (i + n - d) % n;
            wet[i] = buf[j] + feedback * wet[j];
        }
    }
    for (size_t i = 0; i < n; ++i) buf[i] += mix * wet[i];
}

void MixInto(Buffer& dst, const Buffer& src, size_t offset, float gain) {
    if (dst.size() < offset + src.size()) dst.resize(offset + src.size(), 0.0f);
    for (size_t i = 0; i < src.size(); ++i) dst[offset + i] += gain * src[i];
}

// The length of dst is the loop's and stays fixed. A src longer than that goes round again and
// adds onto what it has already laid down.
void MixIntoLooped(Buffer& dst, const Buffer& src, size_t offset, float gain) {
    const size_t n = dst.size();
    if (n == 0) return;
    size_t j = offset % n;
    for (float s : src) {
        dst[j] += gain * s;
        if (++j == n) j = 0;
    }
}

Buffer Struck(float hz, float seconds, const std::vector<Mode>& modes, float tauScale, float attack,
              int rate) {
    Buffer out(Frames(seconds, rate), 0.0f);
    float phase = 0.0f;
    for (const Mode& m : modes) {
        const float f = hz * m.ratio;
        phase += 0.37f;  // spread, so the modes do not all crest together
        // Modes near or above half the rate would alias, so they are dropped. The phase has moved
        // on already, so a dropped mode does not change the starting phases of those after it.
        if (f >= 0.45f * static_cast<float>(rate)) continue;
        Oscillator osc(Wave::Sine, 0.5f, phase);
        ExpEnvelopeRun env(ExpEnvelope{attack, m.tau * tauScale}, rate);
        // Stops once the envelope has fallen below 1e-4, which spares long buffers the inaudible
        // rest.
        for (size_t i = 0; i < out.size() && !env.Done(); ++i)
            out[i] += m.level * osc.Next(f, rate) * env.Next();
    }
    return out;
}

Buffer PluckedString(uint64_t seed, float hz, float seconds, float decay, float brightness, int rate) {
    Buffer out(Frames(seconds, rate), 0.0f);
    // The loop's average of two samples delays by half a sample: the line is that much shorter.
    const float period = std::max(2.0f, static_cast<float>(rate) / hz - 0.5f);
    // Two slots beyond the whole period leave room for reading between samples without touching
    // the slot about to be written. At 441 Hz and a rate of 44100 the period is 99.5 and the line
    // holds 101.
    const size_t size = static_cast<size_t>(period) + 2;
    Buffer line(size, 0.0f);
    Noise noise(seed);
    OnePole soften(OnePole::Mode::LowPass, 500.0f + 12000.0f * std::clamp(brightness, 0.0f, 1.0f), rate);
    for (float& v : line) v = soften.Process(noise.White());
    const float offset = Mean(line);  // an offset in the burst would circulate as DC
    for (float& v : line) v -= offset;
    // The string passes the loop hz times a second, so decay * hz passes multiply to 10^-3, which
    // is -60 dB. For 2 s at 100 Hz that is 200 passes of about 0.966.
    const float loss = std::pow(10.0f, -3.0f / (std::max(decay, 0.01f) * hz));
    size_t write = 0;
    float previous = 0.0f;
    for (size_t i = 0; i < out.size(); ++i) {
        // Read one period back, between two samples of the line.
        float back = static_cast<float>(write) - period;
        while (back < 0.0f) back += static_cast<float>(size);
        const size_t a = static_cast<size_t>(back) % size, b = (a + 1) % size;
        const float frac = back - std::floor(back);
        const float delayed = line[a] + frac * (line[b] - line[a]);
        // Averaging neighbours dulls high partials more than low ones, so they die sooner, as on a
        // string. previous must keep the unsoftened value, or the average would become a recursive
        // filter with another delay.
        const float y = loss * 0.5f * (delayed + previous);
        previous = delayed;
        out[i] = delayed;
        line[write] = y;
        write = (write + 1) % size;
    }
    return out;
}

// Sums in double, so small samples are not lost against a large running total in long buffers.
float Mean(const Buffer& buf) {
    double sum = 0.0;
    for (float s : buf) sum += s;
    return buf.empty() ? 0.0f : static_cast<float>(sum / static_cast<double>(buf.size()));
}

void RemoveDc(Buffer& buf) {
    const size_t n = buf.size();
    // One sample would divide by zero below, and with two the window is zero at both, leaving
    // nothing to subtract.
    if (n < 3) return;
    // The window's sum is (n - 1) / 2, so this takes away exactly the mean's worth.
    const double k = static_cast<double>(Mean(buf)) * static_cast<double>(n) /
                     (0.5 * static_cast<double>(n - 1));
    // With 5 samples the window is 0, 0.5, 1, 0.5, 0 and sums to 2. A mean of 0.1 gives k = 0.25,
    // which takes away 0.5 in total, the same as 5 * 0.1.
    for (size_t i = 0; i < n; ++i) {
        const double w = 0.5 -
                         0.5 * std::cos(2.0 * kPi * static_cast<double>(i) / static_cast<double>(n - 1));
        buf[i] -= static_cast<float>(k * w);
    }
}

void Gain(Buffer& buf, float gain) {
    for (float& s : buf) s *= gain;
}

void SoftClip(Buffer& buf, float drive) {
    // The floor keeps the closing division finite. That division restores the level of quiet
    // samples, so drive sets the ceiling: at drive 2 an input of 1 comes out near 0.49.
    const float d = std::max(drive, 1e-3f);
    for (float& s : buf) {
        // Rational tanh (Pade), exact at 0 and reaching 1 at |x| = 3; cheaper than std::tanh.
        const float x = std::clamp(d * s, -3.0f, 3.0f);
        const float x2 = x * x;
        s = x * (27.0f + x2) / (27.0f + 9.0f * x2) / d;
    }
}

void FadeIn(Buffer& buf, float seconds, int rate) {
    const size_t n = std::min(buf.size(), Frames(seconds, rate));
    // The curve would reach 1 at i = n, the first sample left untouched, so the fade joins the
    // rest without a step.
    for (size_t i = 0; i < n; ++i) buf[i] *= 0.5f - 0.5f * std::cos(kPi * static_cast<float>(i) / n);
}

void FadeOut(Buffer& buf, float seconds, int rate) {
    const size_t n = std::min(buf.size(), Frames(seconds, rate));
    if (n == 0) return;
    const size_t start = buf.size() - n;
    for (size_t i = 0; i < n; ++i) {
        const float t = static_cast<float>(i + 1) / static_cast<float>(n);  // reaches 1 at the last sample
        buf[start + i] *= 0.5f + 0.5f * std::cos(kPi * t);
    }
}

float Peak(const Buffer& buf) {
    float p = 0.0f;
    for (float s : buf) p = std::max(p, std::abs(s));
    return p;
}

float Rms(const Buffer& buf) {
    if (buf.empty()) return 0.0f;
    double sum = 0.0;
    for (float s : buf) sum += static_cast<double>(s) * s;
    return static_cast<float>(std::sqrt(sum / buf.size()));
}

void Normalize(Buffer& buf, float peak) {
    const float p = Peak(buf);
    // A silent buffer has no scale that reaches the peak and is left as it is.
    if (p > 0.0f) Gain(buf, peak / p);
}

// ---- conversion ----

namespace {
int16_t ToSample(float s) {
    // Scaling by 32767 both ways keeps the range symmetric: -1 becomes -32767. The cast truncates
    // toward zero, hence the half added by sign: 0.5 gives 16383.5 and then 16384.
    const float v = std::clamp(s, -1.0f, 1.0f) * 32767.0f;
    return static_cast<int16_t>(v >= 0.0f ? v + 0.5f : v - 0.5f);  // round half away from zero
}
}  // namespace

std::vector<int16_t> ToInt16(const Buffer& buf) {
    std::vector<int16_t> out(buf.size());
    for (size_t i = 0; i < buf.size(); ++i) out[i] = ToSample(buf[i]);
    return out;
}

std::vector<int16_t> ToInt16Stereo(const Buffer& left, const Buffer& right) {
    // The longer side sets the length and the shorter is filled up with silence, so the
    // interleaved pairs stay complete.
    const size_t n = std::max(left.size(), right.size());
    std::vector<int16_t> out(2 * n);
    for (size_t i = 0; i < n; ++i) {
        out[2 * i] = ToSample(i < left.size() ? left[i] : 0.0f);
        out[2 * i + 1] = ToSample(i < right.size() ? right[i] : 0.0f);
    }
    return out;
}

AudioClip MakeClip(std::string name, const Buffer& mono, int rate) {
    AudioClip clip;
    clip.name = std::move(name);
    clip.sampleRate = rate;
    clip.channels = 1;
    clip.samples = ToInt16(mono);
    return clip;
}

AudioClip MakeStereoClip(std::string name, const Buffer& left, const Buffer& right, int rate) {
    AudioClip clip;
    clip.name = std::move(name);
    clip.sampleRate = rate;
    clip.channels = 2;
    clip.samples = ToInt16Stereo(left, right);
    return clip;
}

}  // namespace mirlobo::synth
