#include "shell/audio/sound_bank.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <functional>
#include <thread>

#include "platform/audio/sound_analysis.h"
#include "platform/audio/synth.h"
#include "platform/core/log.h"

namespace mirlobo {
namespace {

using namespace synth;

// ---- building blocks ----

// One oscillator voice; hz(t) and amp(t) are functions of time in seconds.
template <class HzFn, class AmpFn>
Buffer Voice(Wave wave, float len, HzFn hz, AmpFn amp, float duty = 0.5f) {
    Buffer out(Frames(len));
    Oscillator osc(wave, duty);
    constexpr float kDt = 1.0f / kRate;
    float t = 0.0f;
    for (float& s : out) {
        s = osc.Next(hz(t)) * amp(t);
        t += kDt;
    }
    return out;
}

template <class AmpFn>
Buffer NoiseBurst(uint64_t seed, float len, AmpFn amp, bool pink = false) {
    Buffer out(Frames(len));
    Noise noise(seed);
    for (size_t i = 0; i < out.size(); ++i) out[i] = (pink ? noise.Pink() : noise.White()) * amp(Seconds(i));
    return out;
}

// Stateful generators: Voice calls them once per sample, in order.
auto Decay(float tau, float attack = 0.001f) {
    return [run = ExpEnvelopeRun(ExpEnvelope{attack, tau})](float) mutable { return run.Next(); };
}

auto Steady(float hz) {
    return [hz](float) { return hz; };
}

// Pitch moving from a to b over `time` seconds, then holding b.
auto Sweep(float a, float b, float time) {
    return [run = GlideRun(a, b, time)](float) mutable { return run.Next(); };
}

// Bell-like FM tone: the modulation fades faster than the tone, so it starts bright.
Buffer Bell(float hz, float len, float tau, float ratio = 2.0f, float index = 1.6f) {
    Buffer out(Frames(len));
    FmOperator op;
    ExpEnvelopeRun amp(ExpEnvelope{0.002f, tau});
    ExpEnvelopeRun brightness(ExpEnvelope{0.0f, 0.4f * tau});
    for (size_t i = 0; i < out.size() && !amp.Done(); ++i)
        out[i] = op.Next(hz, ratio, index * brightness.Next()) * amp.Next();
    return out;
}

// Plucked tone: a narrow square and a triangle through a closing low pass.
Buffer Pluck(float hz, float len, float tau, float bright = 4000.0f) {
    Buffer sq = Voice(Wave::Square, len, Steady(hz), Decay(tau, 0.002f), 0.3f);
    Buffer tri = Voice(Wave::Triangle, len, Steady(hz), Decay(tau * 1.5f, 0.002f));
    FilterSweep(sq, Biquad::Type::LowPass, bright, std::max(hz * 1.5f, 500.0f), 0.8f);
    MixInto(tri, sq, 0, 0.6f);
    return tri;
}

// Low sine thump with a falling pitch: the body of drops and explosions.
Buffer Thump(float fromHz, float toHz, float len, float tau) {
    return Voice(Wave::Sine, len, Sweep(fromHz, toHz, tau * 1.5f), Decay(tau, 0.002f));
}

// Rising sine: the sound of a bubble closing.
Buffer Bubble(float hz, float len, float tau, float rise = 1.8f) {
    Buffer b = Voice(Wave::Sine, len, Sweep(hz, hz * rise, tau * 1.4f), Decay(tau, 0.0015f));
    Buffer h = Voice(Wave::Triangle, len, Sweep(hz * 2.0f, hz * 2.0f * rise, tau * 1.4f), Decay(tau * 0.5f));
    MixInto(b, h, 0, 0.15f);
    return b;
}

// Short noise tick, band-passed around hz.
Buffer Tick(uint64_t seed, float hz, float tau, float len = 0.03f) {
    Buffer n = NoiseBurst(seed, len, Decay(tau, 0.0005f));
    FilterSweep(n, Biquad::Type::BandPass, hz, hz, 1.5f);
    return n;
}

// Filtered noise burst whose low pass closes from fromHz to toHz.
Buffer Blast(uint64_t seed, float len, float tau, float fromHz, float toHz) {
    Buffer n = NoiseBurst(seed, len, Decay(tau, 0.003f), true);
    FilterSweep(n, Biquad::Type::LowPass, fromHz, toHz, 0.9f);
    return n;
}

// out += gain * src from frame `at`, cut at the end of out.
void AddAt(Buffer& out, const Buffer& src, size_t at, float gain = 1.0f) {
    for (size_t i = 0; i < src.size() && at + i < out.size(); ++i) out[at + i] += gain * src[i];
}

// Notes one after the other, each made by `make`, starting `step` seconds apart.
Buffer Arpeggio(const std::vector<float>& midi, float step, float len,
                const std::function<Buffer(float, float)>& make, float lastLonger = 1.0f) {
    Buffer out(Frames(len), 0.0f);
    for (size_t k = 0; k < midi.size(); ++k) {
        const float start = step * static_cast<float>(k);
        const bool last = k + 1 == midi.size();
        AddAt(out, make(NoteHz(midi[k]), len - start), Frames(start), last ? lastLonger : 1.0f);
    }
    return out;
}

// Final touches of every clip. A 30 Hz high pass (nothing a speaker would spend its travel on),
// gentle saturation, the mean taken out, fades (3 ms in, or 0.7 ms where a click's transient
// is the point; 12 ms out), then the level: the loudest 400 ms as heard brought to its class's
// loudness, or lower where the true peak would pass its ceiling.
AudioClip Finish(std::string name, Buffer b, SoundClass soundClass, bool transient) {
    Biquad highPass(Biquad::Type::HighPass, 30.0f, 0.7071f);
    for (float& s : b) s = highPass.Process(s);
    Normalize(b, 1.2f);
    SoftClip(b, 1.0f);
    FadeIn(b, transient ? 0.0007f : 0.003f);
    FadeOut(b, 0.012f);
    RemoveDc(b);
    const analysis::Loudness heard = analysis::MeasureStereo(b, b, kRate);
    float gain = std::pow(10.0f,
                          (SoundLoudness(soundClass) - static_cast<float>(heard.momentaryMax)) / 20.0f);
    const float peak = static_cast<float>(analysis::TruePeak(b)) * gain;
    const float ceiling = std::pow(10.0f, kSoundTruePeakDb / 20.0f);
    if (peak > ceiling) gain *= ceiling / peak;
    Gain(b, gain);
    return MakeClip(std::move(name), b);
}

// ---- materials ----

// The modes of struck things (ratio to the lowest, level, decay in seconds).
const std::vector<Mode> kWood = {
    {1.0f, 1.0f, 0.045f}, {2.57f, 0.55f, 0.028f}, {4.18f, 0.3f, 0.016f}, {6.3f, 0.14f, 0.01f}};
const std::vector<Mode> kPlastic = {{1.0f, 1.0f, 0.03f},     {1.594f, 0.7f, 0.024f}, {2.136f, 0.55f, 0.02f},
                                    {2.296f, 0.45f, 0.017f}, {2.653f, 0.3f, 0.013f}, {3.16f, 0.2f, 0.01f}};
const std::vector<Mode> kGlass = {
    {1.0f, 1.0f, 0.11f}, {2.756f, 0.55f, 0.07f}, {5.404f, 0.32f, 0.045f}, {8.933f, 0.16f, 0.028f}};
const std::vector<Mode> kFelt = {
    {1.0f, 1.0f, 0.03f}, {1.48f, 0.6f, 0.02f}, {2.02f, 0.35f, 0.012f}, {2.87f, 0.18f, 0.008f}};
const std::vector<Mode> kStone = {{1.0f, 1.0f, 0.028f},
                                  {1.83f, 0.85f, 0.02f},
                                  {2.91f, 0.65f, 0.014f},
                                  {4.1f, 0.45f, 0.01f},
                                  {5.6f, 0.3f, 0.007f}};
const std::vector<Mode> kMetal = {{1.0f, 1.0f, 0.22f},   {2.41f, 0.6f, 0.16f},  {3.93f, 0.5f, 0.11f},
                                  {5.32f, 0.35f, 0.08f}, {6.81f, 0.22f, 0.06f}, {8.7f, 0.12f, 0.04f}};

// Short noise grains at seeded times: crunches and crackles.
Buffer Grains(uint64_t seed, int count, float span, float len, float bandHz, float tau, bool high) {
    Buffer out(Frames(len), 0.0f);
    Noise pick(seed);
    for (int k = 0; k < count; ++k) {
        const float at = span * pick.Uniform() * pick.Uniform();  // denser at the start
        const float gain = 1.0f - 0.6f * at / span;
        Buffer g = NoiseBurst(seed * 31 + k, tau * 6.0f, Decay(tau, 0.0003f));
        if (high)
            FilterSweep(g, Biquad::Type::HighPass, bandHz, bandHz, 0.7f);
        else
            FilterSweep(g, Biquad::Type::BandPass, bandHz * (0.8f + 0.5f * pick.Uniform()), bandHz, 1.2f);
        AddAt(out, g, Frames(at), gain);
    }
    return out;
}

// Noise shaped to a band: the grain of a hit, a scrape or a crackle.
Buffer BandNoise(uint64_t seed, float len, float tau, float lowHz, float highHz, float attack = 0.0005f) {
    Buffer n = NoiseBurst(seed, len, Decay(tau, attack));
    FilterSweep(n, Biquad::Type::HighPass, lowHz, lowHz, 0.7071f);
    FilterSweep(n, Biquad::Type::LowPass, highHz, highHz, 0.7071f);
    return n;
}

// A knock on a material: its modes, the grain of the contact and, low and short, the weight
// behind it (support only: the body is the modes).
Buffer Knock(uint64_t seed, float hz, float len, const std::vector<Mode>& material, float tauScale,
             float grain, float weightHz, float weight) {
    Buffer b = Struck(hz, len, material, tauScale, 0.0008f);
    MixInto(b, BandNoise(seed, std::min(len, 0.03f), 0.004f, 1500.0f, 7000.0f), 0, grain);
    if (weight > 0.0f)
        MixInto(b, Voice(Wave::Sine, len, Sweep(weightHz * 1.3f, weightHz, 0.03f), Decay(0.025f, 0.002f)), 0,
                weight);
    return b;
}

// ---- the sounds ----

// A piece bursts: four voices of one chord (G major), each its own material, so a run of
// pops is not one sound at four pitches.
Buffer Pop(int v) {
    static constexpr float kNotes[] = {67, 71, 74, 79};
    const float hz = NoteHz(kNotes[v]);
    Buffer b;
    switch (v) {
        case 0:  // a bubble: a rising tone whose overtone grows as it closes
            b = Bubble(hz, 0.13f, 0.035f, 1.7f);
            MixInto(b, Voice(Wave::Triangle, 0.13f, Sweep(hz * 2.0f, hz * 3.4f, 0.05f), Decay(0.02f)), 0,
                    0.25f);
            break;
        case 1:  // a plucked string
            b = PluckedString(101, hz, 0.13f, 0.12f, 0.5f);
            MixInto(b, Voice(Wave::Triangle, 0.13f, Steady(hz), Decay(0.04f)), 0, 0.3f);
            break;
        case 2: {  // a round FM blip with a woody knock under it
            Buffer fm(Frames(0.13f));
            FmOperator op;
            ExpEnvelopeRun amp(ExpEnvelope{0.001f, 0.035f}), index(ExpEnvelope{0.0f, 0.02f});
            GlideRun pitch(hz * 0.9f, hz * 1.05f, 0.03f);
            for (float& s : fm) s = op.Next(pitch.Next(), 1.5f, 2.5f * index.Next()) * amp.Next();
            b = fm;
            MixInto(b, Struck(hz * 0.5f, 0.13f, kWood, 0.5f), 0, 0.35f);
            break;
        }
        default:  // a glass tink
            b = Struck(hz, 0.13f, kGlass, 0.35f);
            MixInto(b, Voice(Wave::Sine, 0.13f, Steady(hz), Decay(0.05f)), 0, 0.5f);
            break;
    }
    MixInto(b, Tick(100 + v, 3500.0f + 600.0f * v, 0.002f), 0, 0.15f);
    return b;
}

// A piece lands: a knock with a body between 350 Hz and 2 kHz, each variant another material
// (wood, plastic, felt, ceramic), the weight a low touch under it.
Buffer Drop(int v) {
    switch (v) {
        case 0:
            return Knock(200, 420.0f, 0.14f, kWood, 1.0f, 0.35f, 140.0f, 0.35f);
        case 1:
            return Knock(201, 520.0f, 0.14f, kPlastic, 0.9f, 0.25f, 160.0f, 0.3f);
        case 2: {
            Buffer b = Knock(202, 360.0f, 0.14f, kFelt, 1.2f, 0.15f, 130.0f, 0.35f);
            OnePoleFilter(b, OnePole::Mode::LowPass, 2500.0f);
            return b;
        }
        default:
            return Knock(203, 640.0f, 0.14f, kGlass, 0.25f, 0.4f, 170.0f, 0.25f);
    }
}

Buffer Click() {
    Buffer b = Struck(1900.0f, 0.05f, kPlastic, 0.25f, 0.0002f);
    MixInto(b, Tick(300, 4000.0f, 0.003f), 0, 0.8f);
    MixInto(b, Struck(950.0f, 0.05f, kWood, 0.3f, 0.0002f), 0, 0.4f);
    return b;
}

Buffer ButtonSound() {
    Buffer b(Frames(0.08f));
    FmOperator op;
    GlideRun pitch(1100.0f, 700.0f, 0.02f);
    ExpEnvelopeRun amp(ExpEnvelope{0.0005f, 0.016f}), index(ExpEnvelope{0.0f, 0.012f});
    for (float& s : b) s = op.Next(pitch.Next(), 2.0f, 2.0f * index.Next()) * amp.Next();
    MixInto(b, Tick(301, 3000.0f, 0.003f), 0, 0.5f);
    MixInto(b, Struck(700.0f, 0.08f, kWood, 0.4f), 0, 0.4f);
    return b;
}

Buffer ButtonLight() {
    Buffer b = Bell(1480.0f, 0.12f, 0.025f, 3.5f, 1.4f);
    MixInto(b, Bell(2960.0f, 0.12f, 0.03f, 2.0f, 1.0f), 0, 0.5f);
    MixInto(b, Struck(1480.0f, 0.12f, kGlass, 0.3f), 0, 0.4f);
    MixInto(b, Tick(302, 5000.0f, 0.002f), 0, 0.3f);
    return b;
}

Buffer BubbleButton() {
    Buffer b = Bubble(520.0f, 0.15f, 0.045f, 2.1f);
    MixInto(b, Voice(Wave::Triangle, 0.15f, Sweep(1040.0f, 2200.0f, 0.06f), Decay(0.025f)), 0, 0.3f);
    MixInto(b, BandNoise(304, 0.05f, 0.006f, 1500.0f, 5000.0f), Frames(0.03f), 0.2f);
    return b;
}

Buffer Close() {
    Buffer b = Voice(Wave::Triangle, 0.12f, Sweep(900.0f, 450.0f, 0.06f), Decay(0.04f, 0.001f));
    MixInto(b, Struck(600.0f, 0.12f, kWood, 0.8f), 0, 0.6f);
    MixInto(b, Tick(303, 2500.0f, 0.003f), 0, 0.35f);
    return b;
}

// A rising pentatonic run, one note per piece of a chain: a plucked string over a soft
// sine, the same voice on every note.
Buffer Selecting(int v) {
    static constexpr float kNotes[] = {72, 74, 76, 79, 81, 84, 86, 88, 91, 93};  // C5 .. A6
    const float hz = NoteHz(kNotes[v]);
    // A tine: FM at a ratio of one, whose overtones fade faster than the note.
    Buffer b(Frames(0.1f));
    FmOperator op;
    ExpEnvelopeRun amp(ExpEnvelope{0.002f, 0.035f}), index(ExpEnvelope{0.0f, 0.05f});
    for (float& x : b) x = op.Next(hz, 1.0f, 2.2f * index.Next()) * amp.Next();
    MixInto(b, PluckedString(310, hz, 0.1f, 0.3f, 0.5f), 0, 0.5f);
    return b;
}

// Pieces break apart: a noise burst in a falling band over a short knock, each variant its
// own band and material.
Buffer Destroy(int v) {
    const float len = 0.15f;
    switch (v) {
        case 0: {  // wood splits: a falling band of pink noise over the knock
            Buffer n = NoiseBurst(400, len, Decay(0.04f, 0.001f), true);
            FilterSweep(n, Biquad::Type::BandPass, 1200.0f, 700.0f, 1.2f);
            Normalize(n, 1.0f);
            MixInto(n, Struck(320.0f, len, kWood, 0.8f), 0, 0.6f);
            return n;
        }
        case 1: {  // stone crumbles: grains over a short knock
            Buffer n = Grains(401, 8, 0.08f, len, 1600.0f, 0.004f, false);
            Normalize(n, 1.0f);
            MixInto(n, Struck(380.0f, len, kStone, 0.7f), 0, 0.7f);
            return n;
        }
        case 2: {  // plastic cracks: a dull hiss and a hollow knock
            Buffer n = BandNoise(402, len, 0.03f, 300.0f, 1800.0f);
            Normalize(n, 1.0f);
            MixInto(n, Struck(440.0f, len, kPlastic, 1.2f), 0, 0.8f);
            return n;
        }
        default: {  // glass shatters: high grains and a ring
            Buffer n = Grains(403, 12, 0.1f, len, 3500.0f, 0.002f, true);
            OnePoleFilter(n, OnePole::Mode::LowPass, 7000.0f);
            Normalize(n, 1.0f);
            MixInto(n, Struck(900.0f, len, kGlass, 0.4f), 0, 0.6f);
            return n;
        }
    }
}

Buffer AppearSpecial() {
    Buffer b = Arpeggio(
        {84, 88, 91, 96}, 0.06f, 0.55f, [](float hz, float len) { return Bell(hz, len, 0.15f, 3.0f, 1.2f); },
        1.3f);
    Buffer shimmer = NoiseBurst(500, 0.55f,
                                [](float t) { return std::sin(kPi * std::min(t / 0.5f, 1.0f)) * 0.2f; });
    FilterSweep(shimmer, Biquad::Type::BandPass, 3000.0f, 9000.0f, 2.0f);
    MixInto(b, shimmer, 0, 1.0f);
    return b;
}

Buffer Complete(int v) {
    auto tone = [](float hz, float len) {
        Buffer p = Pluck(hz, len, 0.25f, 5000.0f);
        MixInto(p, Bell(hz * 2.0f, len, 0.2f, 2.0f, 1.0f), 0, 0.25f);
        return p;
    };
    Buffer b;
    if (v == 0) {
        b = Arpeggio({72, 76, 79, 84}, 0.1f, 1.1f, tone, 1.4f);
        Buffer chord = Bell(NoteHz(64), 0.8f, 0.35f);  // E4 under the top C
        MixInto(chord, Bell(NoteHz(67), 0.8f, 0.35f));
        MixInto(b, chord, Frames(0.3f), 0.35f);
        b.resize(Frames(1.1f));
    } else if (v == 1) {
        b = Arpeggio({79, 81, 83, 86, 91}, 0.08f, 1.0f, tone, 1.5f);
    } else {
        b = Arpeggio({76, 79, 84, 86, 88}, 0.11f, 1.2f, tone, 1.5f);
    }
    Echo(b, 0.12f, 0.3f, 0.25f);
    return b;
}

// A spade in earth: a scrape falling in pitch, then the clod's dull knock.
Buffer Shovel() {
    Buffer n = NoiseBurst(
        600, 0.4f,
        [](float t) {
            return ExpEnvelope{0.02f, 0.1f}.At(t);
        },
        true);
    FilterSweep(n, Biquad::Type::BandPass, 2500.0f, 600.0f, 1.0f);
    Normalize(n, 1.0f);
    MixInto(n, Knock(601, 260.0f, 0.28f, kFelt, 2.0f, 0.4f, 110.0f, 0.3f), Frames(0.12f), 0.9f);
    n.resize(Frames(0.4f));
    return n;
}

Buffer Swish(int v) {
    const float len = 0.3f;
    Buffer n = NoiseBurst(700 + v, len, [len](float t) { return std::pow(std::sin(kPi * t / len), 2.0f); });
    if (v == 0)
        FilterSweep(n, Biquad::Type::BandPass, 400.0f, 3000.0f, 1.2f);
    else
        FilterSweep(n, Biquad::Type::BandPass, 3000.0f, 400.0f, 1.2f);
    return n;
}

// Beeps: `notes` one after another, each `dur` long with `gap` between; a narrow pulse through
// a low pass with a bell an octave up, so each beep carries a row of harmonics.
Buffer Beeps(const std::vector<float>& notes, float dur, float gap, float len) {
    Buffer out(Frames(len), 0.0f);
    const Adsr env{0.006f, 0.03f, 0.6f, 0.04f};
    for (size_t k = 0; k < notes.size(); ++k) {
        const float hz = NoteHz(notes[k]);
        auto amp = [&](float t) { return env.At(t, dur); };
        Buffer pulse = Voice(Wave::Square, dur + 0.05f, Steady(hz), amp, 0.22f);
        OnePoleFilter(pulse, OnePole::Mode::LowPass, 4000.0f);
        MixInto(pulse, Bell(hz * 2.0f, dur + 0.05f, 0.06f, 1.5f, 1.5f), 0, 0.35f);
        AddAt(out, pulse, Frames((dur + gap) * static_cast<float>(k)));
    }
    return out;
}

// A star shows: a bell with inharmonic overtones and a glint of noise.
Buffer Star(int v) {
    static constexpr float kNotes[] = {88, 91, 96};  // E6 G6 C7
    const float hz = NoteHz(kNotes[v]);
    Buffer b = Bell(hz, 0.9f, 0.25f, 3.5f, 2.2f);
    MixInto(b, Bell(hz * 2.0f, 0.9f, 0.12f, 3.0f, 0.8f), 0, 0.35f);
    MixInto(b, Bell(hz * 0.5f, 0.9f, 0.35f, 1.0f, 0.5f), 0, 0.3f);
    MixInto(b, Struck(hz * 1.5f, 0.9f, kMetal, 0.6f), 0, 0.5f);
    MixInto(b, BandNoise(510 + v, 0.2f, 0.03f, 5000.0f, 11000.0f), 0, 0.15f);
    Echo(b, 0.09f, 0.3f, 0.3f);
    return b;
}

Buffer GameOver(int v) {
    const std::vector<float> notes = v == 0 ? std::vector<float>{67, 66, 65, 64}
                                            : std::vector<float>{64, 60, 57};
    const float step = v == 0 ? 0.22f : 0.24f;
    const float len = v == 0 ? 1.2f : 0.95f;
    Buffer out(Frames(len), 0.0f);
    for (size_t k = 0; k < notes.size(); ++k) {
        const bool last = k + 1 == notes.size();
        const float gate = last ? 0.45f : step * 0.85f;
        const Adsr env{0.02f, 0.08f, 0.7f, 0.12f};
        const float hz = NoteHz(notes[k]);
        auto pitch = [hz, last](float t) {
            // The last note droops and wobbles, as a sigh.
            return last
                       ? hz * (1.0f + 0.012f * std::sin(2.0f * kPi * 5.5f * t)) * Glide(1.0f, 0.97f, t / 0.5f)
                       : hz;
        };
        auto amp = [env, gate](float t) { return env.At(t, gate); };
        Buffer tri = Voice(Wave::Triangle, env.Length(gate), pitch, amp);
        Buffer sq = Voice(Wave::Square, env.Length(gate), pitch, amp, 0.4f);
        OnePoleFilter(sq, OnePole::Mode::LowPass, 2500.0f);
        MixInto(tri, sq, 0, 0.8f);
        AddAt(out, tri, Frames(step * static_cast<float>(k)));
    }
    return out;
}

// Coins: two bright pulses, the second ringing as metal.
Buffer Cash() {
    Buffer b(Frames(0.45f), 0.0f);
    Buffer first = Voice(Wave::Square, 0.08f, Steady(NoteHz(83)),
                         [](float t) { return t < 0.07f ? 1.0f : 0.0f; });
    Buffer second = Voice(Wave::Square, 0.37f, Steady(NoteHz(88)), Decay(0.11f, 0.001f));
    OnePoleFilter(first, OnePole::Mode::LowPass, 3500.0f);
    OnePoleFilter(second, OnePole::Mode::LowPass, 3500.0f);
    MixInto(b, first, 0, 0.5f);
    MixInto(b, second, Frames(0.07f), 0.5f);
    MixInto(b, Struck(NoteHz(88), 0.37f, kMetal, 0.5f), Frames(0.07f), 0.3f);
    MixInto(b, Bell(NoteHz(100), 0.37f, 0.08f, 2.0f, 1.0f), Frames(0.07f), 0.25f);
    b.resize(Frames(0.45f));
    return b;
}

// A fuse fizzes up, then the charge goes off: the blast's crack carries it, the thump under it.
Buffer BoostBomb() {
    const float len = 0.5f;
    Buffer rise = Voice(Wave::Saw, len, Sweep(200.0f, 800.0f, 0.32f),
                        [](float t) { return t < 0.32f ? t / 0.32f : std::exp(-(t - 0.32f) / 0.03f); });
    FilterSweep(rise, Biquad::Type::LowPass, 300.0f, 3000.0f, 1.5f);
    Buffer blast = Blast(1200, 0.18f, 0.05f, 5000.0f, 800.0f);
    Normalize(blast, 1.0f);
    MixInto(rise, blast, Frames(0.32f), 1.0f);
    MixInto(rise, Knock(1201, 220.0f, 0.18f, kFelt, 2.0f, 0.0f, 100.0f, 0.4f), Frames(0.32f), 0.6f);
    rise.resize(Frames(len));
    return rise;
}

Buffer BoostColorReplace() {
    Buffer b = Arpeggio(
        {84, 79, 88, 96}, 0.05f, 0.6f, [](float hz, float len) { return Bell(hz, len, 0.12f, 1.5f, 2.0f); },
        1.3f);
    Echo(b, 0.08f, 0.35f, 0.4f);
    return b;
}

// A blast: noise whose band falls (its crack and roar are the body), debris crackling in it,
// a mid-range boom and, low, the thump as support.
Buffer Explosion(uint64_t seed, float len, float tau, float fromHz, float toHz, float boomHz, float thump) {
    Buffer n = NoiseBurst(seed, len, Decay(tau, 0.002f), true);
    FilterSweep(n, Biquad::Type::BandPass, fromHz, toHz, 0.8f);
    Normalize(n, 1.0f);
    Buffer crackle = Grains(seed + 1, 10, len * 0.5f, len, 2500.0f, 0.004f, false);
    Normalize(crackle, 1.0f);
    MixInto(n, crackle, 0, 0.35f);
    MixInto(n, Struck(boomHz, len, kStone, 3.0f, 0.002f), 0, 0.6f);
    MixInto(n, Thump(boomHz * 0.5f, boomHz * 0.25f, len, tau * 0.6f), 0, thump);
    return n;
}

Buffer ColorBombExpl() {
    Buffer b = Explosion(800, 0.8f, 0.16f, 4000.0f, 600.0f, 240.0f, 0.4f);
    Buffer shimmer(Frames(0.8f), 0.0f);
    for (float m : {84.0f, 88.0f, 91.0f}) {
        const float hz = NoteHz(m);
        MixInto(shimmer, Voice(Wave::Sine, 0.8f, Sweep(hz * 0.8f, hz, 0.25f), Decay(0.25f, 0.02f)), 0, 0.3f);
        MixInto(shimmer, Bell(hz * 2.0f, 0.8f, 0.2f, 3.0f, 1.0f), Frames(0.05f), 0.1f);
    }
    MixInto(b, shimmer, 0, 1.0f);
    return b;
}

Buffer StrippedExplosion() {
    const float len = 0.35f;
    Buffer zap = Voice(Wave::Saw, len, Sweep(1800.0f, 220.0f, 0.2f), Decay(0.1f, 0.002f));
    FilterSweep(zap, Biquad::Type::BandPass, 3000.0f, 400.0f, 1.0f);
    Normalize(zap, 1.0f);
    Buffer n = Blast(900, len, 0.05f, 8000.0f, 1000.0f);
    MixInto(zap, n, 0, 0.5f);
    return zap;
}

Buffer GetStarIngr() {
    Buffer b = Arpeggio(
        {91, 96}, 0.08f, 0.5f, [](float hz, float len) { return Bell(hz, len, 0.14f, 2.0f, 1.3f); }, 1.2f);
    MixInto(b, Struck(NoteHz(96), 0.42f, kMetal, 0.5f), Frames(0.08f), 0.3f);
    return b;
}

// A block breaks: crunching grains in the mid-range over a stone's knock.
Buffer BlockDestroy() {
    Buffer b = Grains(1000, 9, 0.15f, 0.3f, 1800.0f, 0.006f, false);
    Normalize(b, 1.0f);
    MixInto(b, Knock(1001, 330.0f, 0.3f, kStone, 2.0f, 0.3f, 120.0f, 0.3f), 0, 0.9f);
    return b;
}

Buffer WrongMatch() {
    Buffer b(Frames(0.3f), 0.0f);
    auto bonk = [](float from, float to, float len, float tau) {
        Buffer t = Voice(Wave::Triangle, len, Sweep(from, to, 0.1f), Decay(tau, 0.002f));
        Buffer p = Voice(Wave::Square, len, Sweep(from, to, 0.1f), Decay(tau, 0.002f), 0.35f);
        OnePoleFilter(p, OnePole::Mode::LowPass, 2500.0f);
        MixInto(t, p, 0, 0.8f);
        return t;
    };
    MixInto(b, bonk(330.0f, 250.0f, 0.14f, 0.05f));
    MixInto(b, bonk(247.0f, 175.0f, 0.16f, 0.06f), Frames(0.13f));
    b.resize(Frames(0.3f));
    return b;
}

Buffer NoMatch() {
    const float len = 0.6f;
    Buffer n = NoiseBurst(1100, len, [len](float t) {
        return std::sin(kPi * t / len) * (0.6f + 0.4f * std::sin(2.0f * kPi * 18.0f * t));
    });
    FilterSweep(n, Biquad::Type::BandPass, 1500.0f, 1500.0f, 1.5f);
    Normalize(n, 0.7f);
    Buffer slide = Voice(Wave::Triangle, len, Sweep(700.0f, 350.0f, len),
                         [len](float t) { return std::sin(kPi * t / len); });
    MixInto(n, slide, 0, 0.6f);
    return n;
}

Buffer AppearPackage() {
    Buffer b = Bubble(300.0f, 0.3f, 0.06f, 2.3f);
    MixInto(b, Bell(NoteHz(88), 0.25f, 0.08f, 2.0f, 1.0f), Frames(0.05f), 0.3f);
    MixInto(b, Struck(600.0f, 0.3f, kWood, 1.0f), 0, 0.3f);
    b.resize(Frames(0.3f));
    return b;
}

// Ice cracks: sharp grains in the upper mid-range and the ring of the ice.
Buffer IceCrack() {
    Buffer b = Grains(1200, 12, 0.2f, 0.3f, 2200.0f, 0.003f, true);
    OnePoleFilter(b, OnePole::Mode::LowPass, 6000.0f);
    Normalize(b, 1.0f);
    MixInto(b, Struck(1150.0f, 0.3f, kGlass, 0.6f), 0, 0.5f);
    MixInto(b, Bell(2350.0f, 0.3f, 0.05f, 1.41f, 1.0f), 0, 0.3f);
    return b;
}

Buffer StarRate() {
    Buffer b = Bell(NoteHz(93), 0.3f, 0.12f, 3.5f, 1.6f);
    MixInto(b, Bell(NoteHz(93) * 2.0f, 0.3f, 0.06f, 2.0f, 1.0f), 0, 0.3f);
    MixInto(b, Struck(NoteHz(93), 0.3f, kMetal, 0.4f), 0, 0.4f);
    return b;
}

// A heart fills: two soft beats in the low mid-range, then a chime.
Buffer NewLife() {
    const float len = 0.9f;
    Buffer b(Frames(len), 0.0f);
    MixInto(b, Knock(1300, 240.0f, 0.2f, kFelt, 2.0f, 0.1f, 90.0f, 0.4f), 0, 1.0f);
    MixInto(b, Knock(1301, 210.0f, 0.2f, kFelt, 2.2f, 0.1f, 80.0f, 0.4f), Frames(0.18f), 0.8f);
    Buffer chime = Bell(NoteHz(84), 0.55f, 0.22f);
    MixInto(chime, Bell(NoteHz(88), 0.55f, 0.22f));
    MixInto(b, chime, Frames(0.32f), 0.5f);
    b.resize(Frames(len));
    return b;
}

Buffer Gratz(int level) {
    auto tone = [](float hz, float len) {
        Buffer p = Pluck(hz, len, 0.2f, 6000.0f);
        MixInto(p, Bell(hz, len, 0.25f, 2.0f, 1.2f), 0, 0.4f);
        return p;
    };
    Buffer b;
    if (level == 0) {
        b = Arpeggio({72, 76, 79}, 0.09f, 0.7f, tone, 1.3f);
    } else if (level == 1) {
        b = Arpeggio({74, 78, 81, 86}, 0.085f, 0.85f, tone, 1.3f);
    } else {
        b = Arpeggio({76, 80, 83, 88, 92}, 0.08f, 1.1f, tone, 1.4f);
        MixInto(b, Bell(NoteHz(100), 0.6f, 0.2f, 3.0f, 1.0f), Frames(0.4f), 0.2f);
        b.resize(Frames(1.1f));
    }
    Echo(b, 0.11f, 0.3f, 0.25f);
    return b;
}

Buffer Alert() {
    return Beeps({81, 81}, 0.09f, 0.06f, 0.34f);
}

Buffer TimeOut() {
    return Beeps({76, 72}, 0.12f, 0.08f, 0.48f);
}

Buffer PlainExplosion() {
    return Explosion(1400, 0.6f, 0.15f, 3000.0f, 500.0f, 200.0f, 0.5f);
}

// A package bursts: its wood cracks and splinters, with a little weight under it.
Buffer DestroyPackage() {
    Buffer b = Explosion(1500, 0.45f, 0.09f, 5000.0f, 900.0f, 300.0f, 0.3f);
    MixInto(b, Knock(1501, 480.0f, 0.3f, kWood, 1.5f, 0.5f, 150.0f, 0.0f), 0, 0.6f);
    return b;
}

Buffer BombExplosion() {
    Buffer b = Explosion(1300, 1.0f, 0.3f, 2500.0f, 350.0f, 160.0f, 0.35f);
    Buffer crackle = Grains(1301, 10, 0.5f, 1.0f, 2500.0f, 0.005f, false);
    MixInto(b, crackle, 0, 0.25f);
    return b;
}

// One field of the bank: its name, variants and class, the sound design that makes variant
// v, and whether its onset is a click's transient on purpose (a shorter fade-in).
struct Design {
    SoundField field;
    Buffer (*make)(int v);
    bool transient = false;
};

constexpr Design kDesigns[] = {
    {{"click", 1, false, SoundClass::Interface}, [](int) { return Click(); }, true},
    {{"selecting", 10, true, SoundClass::Board}, Selecting},
    {{"pops", 4, true, SoundClass::Board}, Pop},
    {{"appearStipedColorBomb", 1, false, SoundClass::Special}, [](int) { return AppearSpecial(); }},
    {{"complete", 3, true, SoundClass::Praise}, Complete},
    {{"shovel", 1, false, SoundClass::Special}, [](int) { return Shovel(); }},
    {{"swish", 2, true, SoundClass::Interface}, Swish},
    {{"drop", 4, true, SoundClass::Board}, Drop},
    {{"alert", 1, false, SoundClass::Warning}, [](int) { return Alert(); }},
    {{"timeOut", 1, false, SoundClass::Warning}, [](int) { return TimeOut(); }},
    {{"star", 3, true, SoundClass::Praise}, Star},
    {{"gameOver", 2, true, SoundClass::Warning}, GameOver},
    {{"cash", 1, false, SoundClass::Interface}, [](int) { return Cash(); }},
    {{"destroy", 4, true, SoundClass::Board}, Destroy},
    {{"boostBomb", 1, false, SoundClass::Special}, [](int) { return BoostBomb(); }},
    {{"boostColorReplace", 1, false, SoundClass::Special}, [](int) { return BoostColorReplace(); }},
    {{"explosion", 1, false, SoundClass::Special}, [](int) { return PlainExplosion(); }},
    {{"getStarIngr", 1, false, SoundClass::Praise}, [](int) { return GetStarIngr(); }},
    {{"strippedExplosion", 1, false, SoundClass::Special}, [](int) { return StrippedExplosion(); }},
    {{"block_destroy", 1, false, SoundClass::Board}, [](int) { return BlockDestroy(); }},
    {{"wrongMatch", 1, false, SoundClass::Warning}, [](int) { return WrongMatch(); }},
    {{"noMatch", 1, false, SoundClass::Warning}, [](int) { return NoMatch(); }},
    {{"appearPackage", 1, false, SoundClass::Board}, [](int) { return AppearPackage(); }},
    {{"destroyPackage", 1, false, SoundClass::Special}, [](int) { return DestroyPackage(); }},
    {{"colorBombExpl", 1, false, SoundClass::Special}, [](int) { return ColorBombExpl(); }},
    {{"iceCrack", 1, false, SoundClass::Board}, [](int) { return IceCrack(); }},
    {{"bubbleButton", 1, false, SoundClass::Interface}, [](int) { return BubbleButton(); }},
    {{"buttonLight", 1, false, SoundClass::Interface}, [](int) { return ButtonLight(); }},
    {{"button", 1, false, SoundClass::Interface}, [](int) { return ButtonSound(); }, true},
    {{"close", 1, false, SoundClass::Interface}, [](int) { return Close(); }},
    {{"starRate", 1, false, SoundClass::Interface}, [](int) { return StarRate(); }},
    {{"newLife", 1, false, SoundClass::Interface}, [](int) { return NewLife(); }},
    {{"gratzWord", 1, false, SoundClass::Praise}, [](int) { return Gratz(0); }},
    {{"gratzWord1", 1, false, SoundClass::Praise}, [](int) { return Gratz(1); }},
    {{"gratzWord2", 1, false, SoundClass::Praise}, [](int) { return Gratz(2); }},
    {{"bombExplosion", 1, false, SoundClass::Special}, [](int) { return BombExplosion(); }},
};

// The fields alone, in the same order, for SoundBankFields().
constexpr auto kFields = [] {
    std::array<SoundField, std::size(kDesigns)> fields{};
    for (size_t i = 0; i < fields.size(); ++i) fields[i] = kDesigns[i].field;
    return fields;
}();

// What every clip of a field carries, however it was made: its family and class.
void Label(AudioClip& c, const SoundField& f) {
    c.family = std::string(f.name);
    c.soundClass = f.soundClass;
}

// Variant v of field i.
AudioClip BuildClip(size_t i, int v) {
    const Design& d = kDesigns[i];
    AudioClip c = Finish(SoundClipName(d.field, v), d.make(v), d.field.soundClass, d.transient);
    Label(c, d.field);
    return c;
}

}  // namespace

std::span<const SoundField> SoundBankFields() {
    return kFields;
}

std::map<std::string, std::vector<AudioClip>, std::less<>> BuildSoundBank(int threads) {
    // Every clip is independent: workers take the next unbuilt one until none is left.
    std::vector<std::pair<size_t, int>> jobs;  // (field, variant)
    for (size_t i = 0; i < std::size(kFields); ++i)
        for (int v = 0; v < kFields[i].variants; ++v) jobs.emplace_back(i, v);
    // The longest clips are the few arrays at the front of the table; any order works.
    std::vector<AudioClip> built(jobs.size());
    std::atomic<size_t> next{0};
    auto work = [&] {
        for (size_t j = next++; j < jobs.size(); j = next++)
            built[j] = BuildClip(jobs[j].first, jobs[j].second);
    };
    if (threads <= 0) threads = static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1u, 4u));
    std::vector<std::thread> helpers;
    for (int t = 1; t < threads; ++t) helpers.emplace_back(work);
    work();
    for (std::thread& h : helpers) h.join();
    std::map<std::string, std::vector<AudioClip>, std::less<>> bank;
    for (size_t j = 0; j < jobs.size(); ++j)
        bank[std::string(kFields[jobs[j].first].name)].push_back(std::move(built[j]));
    return bank;
}

std::string SoundClipName(const SoundField& f, int v) {
    return f.isArray ? fmt::format("{}_{}", f.name, v) : std::string(f.name);
}

SoundBank SoundBank::NamesOnly() {
    SoundBank b;
    for (const SoundField& f : SoundBankFields())
        for (int v = 0; v < f.variants; ++v) {
            AudioClip c;
            c.name = SoundClipName(f, v);
            Label(c, f);
            b.clips_[std::string(f.name)].push_back(std::move(c));
        }
    return b;
}

SoundBank SoundBank::FromFiles(const std::filesystem::path& folder) {
    SoundBank b = NamesOnly();
    std::vector<std::string> missing;
    for (auto& [field, clips] : b.clips_)
        for (AudioClip& c : clips) {
            const std::filesystem::path file = folder / (c.name + std::string(kSoundFileExtension));
            std::error_code ec;
            if (std::filesystem::is_regular_file(file, ec))
                c.file = file.string();
            else
                missing.push_back(file.filename().string());
        }
    if (!missing.empty())
        Log::Warning("sounds: {} lacks {} of the sound files ({}{}); those sounds stay silent",
                     folder.string(), missing.size(), missing.front(), missing.size() > 1 ? ", ..." : "");
    return b;
}

SoundBank SoundBank::Build(int threads) {
    SoundBank b;
    b.clips_ = BuildSoundBank(threads);
    return b;
}

const std::vector<AudioClip>& SoundBank::Clips(std::string_view field) const {
    static const std::vector<AudioClip> kNone;
    auto it = clips_.find(field);
    if (it == clips_.end()) {
        Log::Error("sound bank: no clip named '{}'", field);
        return kNone;
    }
    return it->second;
}

}  // namespace mirlobo
