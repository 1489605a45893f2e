/*
 * Synthesises the game's sound clips from oscillators, noise and filters, and serves them by field
 * name. A table pairs each field with a generator, which returns a raw buffer built from the
 * shared helpers; Finish then sets its level, fades its ends and turns it into a clip.
 * BuildSoundBank spreads this work over threads, which is possible because the generators keep no
 * shared mutable state and take their randomness from fixed seeds. SoundBank holds the result, or
 * the same fields with names only or with paths of sound files.
 */
#include "shell/sound_bank.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <functional>
#include <thread>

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
    // The generator is seeded per call, so a clip does not depend on which other clips were built
    // before it. That matters because the build order varies with the threads.
    Buffer out(Frames(len));
    Noise noise(seed);
    for (size_t i = 0; i < out.size(); ++i) out[i] = (pink ? noise.Pink() : noise.White()) * amp(Seconds(i));
    return out;
}

// Stateful generators: Voice calls them once per sample, in order.
auto Decay(float tau, float attack = 0.001f) {
    // The lambda ignores the time it is given and steps its own state. Voice and NoiseBurst take
    // it by value, so each buffer runs its own copy from the start of the envelope.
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
    // The modulation fades with 0.4 of the tone's time constant: for tau = 0.3 that is 0.12, so
    // the tail is close to a plain sine.
    ExpEnvelopeRun brightness(ExpEnvelope{0.0f, 0.4f * tau});
    // Stops early once the amplitude envelope is done. The buffer keeps its full length, so
    // callers can still rely on len.
    for (size_t i = 0; i < out.size() && !amp.Done(); ++i)
        out[i] = op.Next(hz, ratio, index * brightness.Next()) * amp.Next();
    return out;
}

// Plucked tone: a narrow square and a triangle through a closing low pass.
Buffer Pluck(float hz, float len, float tau, float bright = 4000.0f) {
    Buffer sq = Voice(Wave::Square, len, Steady(hz), Decay(tau, 0.002f), 0.3f);
    Buffer tri = Voice(Wave::Triangle, len, Steady(hz), Decay(tau * 1.5f, 0.002f));
    // Only the square goes through the filter; the triangle is mixed in as it is. The end
    // frequency follows the note but has a floor: 1000 Hz closes to 1500, while 200 Hz would give
    // 300 and is held at 500.
    FilterSweep(sq, Biquad::Type::LowPass, bright, std::max(hz * 1.5f, 500.0f), 0.8f);
    MixInto(tri, sq, 0, 0.6f);
    return tri;
}

// Low sine thump with a falling pitch: the body of drops and explosions.
Buffer Thump(float fromHz, float toHz, float len, float tau) {
    // The pitch reaches toHz after 1.5 time constants and stays there, so most of the fall happens
    // while the sound is still loud. With tau = 0.045 the fall takes about 0.07 s.
    return Voice(Wave::Sine, len, Sweep(fromHz, toHz, tau * 1.5f), Decay(tau, 0.002f));
}

// Rising sine: the sound of a bubble closing.
Buffer Bubble(float hz, float len, float tau, float rise = 1.8f) {
    Buffer b = Voice(Wave::Sine, len, Sweep(hz, hz * rise, tau * 1.4f), Decay(tau, 0.0015f));
    // A quiet second voice an octave up makes the same glide but fades in half the time, so it
    // colours mainly the start.
    Buffer h = Voice(Wave::Triangle, len, Sweep(hz * 2.0f, hz * 2.0f * rise, tau * 1.4f), Decay(tau * 0.5f));
    MixInto(b, h, 0, 0.15f);
    return b;
}

// Short noise tick, band-passed around hz.
Buffer Tick(uint64_t seed, float hz, float tau, float len = 0.03f) {
    // The band-pass runs from hz to hz, that is, it stays put; FilterSweep serves here as a fixed
    // filter.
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
    // The output never grows, so callers size it to the whole clip first. A source starting at or
    // past the end adds nothing.
    for (size_t i = 0; i < src.size() && at + i < out.size(); ++i) out[at + i] += gain * src[i];
}

// Notes one after the other, each made by `make`, starting `step` seconds apart.
Buffer Arpeggio(const std::vector<float>& midi, float step, float len,
                const std::function<Buffer(float, float)>& make, float lastLonger = 1.0f) {
    Buffer out(Frames(len), 0.0f);
    for (size_t k = 0; k < midi.size(); ++k) {
        // Each note is given all the time left in the clip, so the notes ring over one another
        // instead of being cut at the next one. In a 0.55 s clip with a 0.06 s step, the fourth
        // note starts at 0.18 s and gets 0.37 s. The last start must stay below len.
        const float start = step * static_cast<float>(k);
        const bool last = k + 1 == midi.size();
        // Despite its name, lastLonger is a gain: it makes the last note louder and leaves its
        // length alone.
        AddAt(out, make(NoteHz(midi[k]), len - start), Frames(start), last ? lastLonger : 1.0f);
    }
    return out;
}

// Final touches of every clip: gentle saturation, level, and short fades so the clip
// starts and ends at zero.
AudioClip Finish(std::string name, Buffer b, float peak) {
    // The order matters. Bringing every clip to the same peak before the soft clip makes the
    // saturation equally strong for quiet and loud designs; the second pass then sets the level
    // asked for. The fades come last so that no later step can disturb the ends.
    Normalize(b, 1.2f);
    SoftClip(b, 1.0f);
    Normalize(b, peak);
    FadeIn(b, 0.0015f);
    FadeOut(b, 0.012f);
    return MakeClip(std::move(name), b);
}

// ---- the sounds ----

Buffer Pop(int v) {
    // The variant indexes this array unchecked, so the number of notes must cover the variant
    // count given in kDesigns, here 4. The same holds for the other arrays indexed by v.
    static constexpr float kNotes[] = {67, 71, 74, 79};  // G major chord tones
    const float hz = NoteHz(kNotes[v]);
    Buffer b = Bubble(hz, 0.13f, 0.035f, 1.7f);
    MixInto(b, Tick(100 + v, 3500.0f, 0.002f), 0, 0.25f);
    return b;
}

Buffer Drop(int v) {
    static constexpr float kThud[] = {150, 170, 135, 190};
    static constexpr float kTick[] = {2500, 3200, 2800, 3600};
    // Each variant has its own starting pitch and falls to 45% of it: variant 0 goes from 150 to
    // 67.5 Hz.
    Buffer b = Thump(kThud[v], kThud[v] * 0.45f, 0.14f, 0.045f);
    MixInto(b, Tick(200 + v, kTick[v], 0.004f), 0, 0.5f);
    return b;
}

Buffer Click() {
    Buffer b = Voice(Wave::Sine, 0.05f, Steady(2200.0f), Decay(0.006f, 0.0005f));
    MixInto(b, Tick(300, 4000.0f, 0.003f), 0, 0.6f);
    return b;
}

Buffer ButtonSound() {
    // A quick fall from 1100 to 700 Hz within 20 ms, under a tick with its own seed.
    Buffer b = Voice(Wave::Sine, 0.08f, Sweep(1100.0f, 700.0f, 0.02f), Decay(0.015f, 0.001f));
    MixInto(b, Tick(301, 3000.0f, 0.003f), 0, 0.4f);
    return b;
}

Buffer ButtonLight() {
    Buffer b = Voice(Wave::Triangle, 0.12f, Steady(1480.0f), Decay(0.02f, 0.001f));
    MixInto(b, Bell(2960.0f, 0.12f, 0.03f, 2.0f, 1.0f), 0, 0.5f);
    MixInto(b, Tick(302, 5000.0f, 0.002f), 0, 0.3f);
    return b;
}

Buffer BubbleButton() {
    return Bubble(520.0f, 0.15f, 0.045f, 2.1f);
}

Buffer Close() {
    Buffer b = Voice(Wave::Sine, 0.12f, Sweep(900.0f, 450.0f, 0.06f), Decay(0.04f, 0.001f));
    MixInto(b, Tick(303, 2500.0f, 0.003f), 0, 0.35f);
    return b;
}

Buffer Selecting(int v) {
    // A rising pentatonic run, one note per piece of a chain.
    static constexpr float kNotes[] = {72, 74, 76, 79, 81, 84, 86, 88, 91, 93};  // C5 .. A6
    const float hz = NoteHz(kNotes[v]);
    // Each note starts 3% flat and slides up to pitch in 15 ms, which softens the onset without
    // hiding the note.
    return Voice(Wave::Triangle, 0.1f, Sweep(hz * 0.97f, hz, 0.015f), Decay(0.035f, 0.003f));
}

Buffer Destroy(int v) {
    static constexpr float kBand[] = {1200, 1600, 900, 2000};
    Buffer n = NoiseBurst(400 + v, 0.15f, Decay(0.04f, 0.001f), true);
    FilterSweep(n, Biquad::Type::BandPass, kBand[v], kBand[v] * 0.6f, 1.2f);
    // Filtering changes the level of the noise by an amount that depends on the band. Normalizing
    // here gives the pop below a fixed balance against it in every variant.
    Normalize(n, 1.0f);
    Buffer pop = Voice(Wave::Triangle, 0.15f, Sweep(300.0f + 40.0f * v, 200.0f, 0.05f), Decay(0.03f, 0.001f));
    MixInto(n, pop, 0, 0.6f);
    return n;
}

Buffer AppearSpecial() {
    Buffer b = Arpeggio(
        {84, 88, 91, 96}, 0.06f, 0.55f, [](float hz, float len) { return Bell(hz, len, 0.15f, 3.0f, 1.2f); },
        1.3f);
    // The envelope is half a sine: it peaks at 0.2 after 0.25 s and is back to zero at 0.5 s. The
    // min holds it there for the last 0.05 s; without it the sine would run on below zero and the
    // noise would return.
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
        // The chord enters with the fourth note, three steps of 0.1 s in, and its 0.8 s end with
        // the clip at 1.1 s. The resize below pins that length whatever the mix did to it.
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

Buffer Shovel() {
    Buffer n = NoiseBurst(
        600, 0.4f,
        [](float t) {
            return ExpEnvelope{0.02f, 0.1f}.At(t);
        },
        true);
    FilterSweep(n, Biquad::Type::BandPass, 2500.0f, 500.0f, 1.0f);
    Normalize(n, 1.0f);
    // The thump begins at 0.12 s and lasts 0.28 s, so it ends exactly with the 0.4 s clip.
    // Changing one of these numbers means changing the others.
    MixInto(n, Thump(120.0f, 60.0f, 0.28f, 0.06f), Frames(0.12f), 0.8f);
    n.resize(Frames(0.4f));
    return n;
}

Buffer Swish(int v) {
    const float len = 0.3f;
    // The squared sine is zero at both ends and full at the middle, 0.15 s, so the swish swells
    // and fades. Only the direction of the filter sweep and the seed tell the variants apart.
    Buffer n = NoiseBurst(700 + v, len, [len](float t) { return std::pow(std::sin(kPi * t / len), 2.0f); });
    if (v == 0)
        FilterSweep(n, Biquad::Type::BandPass, 400.0f, 3000.0f, 1.2f);
    else
        FilterSweep(n, Biquad::Type::BandPass, 3000.0f, 400.0f, 1.2f);
    return n;
}

// Soft beeps: `notes` played one after another, each `dur` long with `gap` between.
Buffer Beeps(const std::vector<float>& notes, float dur, float gap, float len) {
    Buffer out(Frames(len), 0.0f);
    const Adsr env{0.008f, 0.03f, 0.6f, 0.04f};
    for (size_t k = 0; k < notes.size(); ++k) {
        const float hz = NoteHz(notes[k]);
        // The voice is made 0.05 s longer than the note to leave room for the envelope's 0.04 s
        // release after the gate closes at dur. For two beeps of 0.09 s with a 0.06 s gap, the
        // second starts at 0.15 s and its buffer ends at 0.29 s, inside the 0.34 s clip of Alert.
        Buffer tri = Voice(Wave::Triangle, dur + 0.05f, Steady(hz), [&](float t) { return env.At(t, dur); });
        Buffer sq = Voice(Wave::Square, dur + 0.05f, Steady(hz), [&](float t) { return env.At(t, dur); });
        OnePoleFilter(sq, OnePole::Mode::LowPass, 1800.0f);
        MixInto(tri, sq, 0, 0.4f);
        AddAt(out, tri, Frames((dur + gap) * static_cast<float>(k)));
    }
    return out;
}

Buffer Star(int v) {
    static constexpr float kNotes[] = {88, 91, 96};  // E6 G6 C7
    const float hz = NoteHz(kNotes[v]);
    Buffer b = Bell(hz, 0.9f, 0.3f, 2.0f, 1.5f);
    // The octave above fades quickly and gives the strike its sparkle; the octave below outlasts
    // the main tone and gives it body.
    MixInto(b, Bell(hz * 2.0f, 0.9f, 0.12f, 3.0f, 0.8f), 0, 0.3f);
    MixInto(b, Bell(hz * 0.5f, 0.9f, 0.35f, 1.0f, 0.5f), 0, 0.3f);
    Echo(b, 0.09f, 0.3f, 0.3f);
    return b;
}

Buffer GameOver(int v) {
    // Variant 0 steps down four neighbouring semitones; the other variant falls by wider steps
    // over three notes, with its own step and length.
    const std::vector<float> notes = v == 0 ? std::vector<float>{67, 66, 65, 64}
                                            : std::vector<float>{64, 60, 57};
    const float step = v == 0 ? 0.22f : 0.24f;
    const float len = v == 0 ? 1.2f : 0.95f;
    Buffer out(Frames(len), 0.0f);
    for (size_t k = 0; k < notes.size(); ++k) {
        const bool last = k + 1 == notes.size();
        // The notes before the last are held for 85% of the step, 0.187 s of 0.22, so the release
        // joins one to the next. The last is held for a fixed 0.45 s to make room for the pitch
        // movement below.
        const float gate = last ? 0.45f : step * 0.85f;
        const Adsr env{0.02f, 0.08f, 0.7f, 0.12f};
        const float hz = NoteHz(notes[k]);
        // On the last note the pitch swings 1.2% either way, 5.5 times a second, while gliding
        // towards 97% of the note.
        auto pitch = [hz, last](float t) {
            // The last note droops and wobbles, as a sigh.
            return last
                       ? hz * (1.0f + 0.012f * std::sin(2.0f * kPi * 5.5f * t)) * Glide(1.0f, 0.97f, t / 0.5f)
                       : hz;
        };
        auto amp = [env, gate](float t) { return env.At(t, gate); };
        Buffer tri = Voice(Wave::Triangle, env.Length(gate), pitch, amp);
        Buffer sq = Voice(Wave::Square, env.Length(gate), pitch, amp, 0.4f);
        OnePoleFilter(sq, OnePole::Mode::LowPass, 1200.0f);
        MixInto(tri, sq, 0, 0.5f);
        // Whatever rings past the end of the clip is cut here, and the fade in Finish smooths the
        // cut.
        AddAt(out, tri, Frames(step * static_cast<float>(k)));
    }
    return out;
}

Buffer Cash() {
    Buffer b(Frames(0.45f), 0.0f);
    // The first note is shut off at 0.07 s, the moment the second starts, so the two do not
    // overlap. The low pass below rounds that hard edge.
    Buffer first = Voice(Wave::Square, 0.08f, Steady(NoteHz(83)),
                         [](float t) { return t < 0.07f ? 1.0f : 0.0f; });
    Buffer second = Voice(Wave::Square, 0.37f, Steady(NoteHz(88)), Decay(0.11f, 0.001f));
    OnePoleFilter(first, OnePole::Mode::LowPass, 3500.0f);
    OnePoleFilter(second, OnePole::Mode::LowPass, 3500.0f);
    MixInto(b, first, 0, 0.5f);
    MixInto(b, second, Frames(0.07f), 0.5f);
    MixInto(b, Bell(NoteHz(100), 0.37f, 0.08f, 2.0f, 1.0f), Frames(0.07f), 0.25f);
    b.resize(Frames(0.45f));
    return b;
}

Buffer BoostBomb() {
    const float len = 0.5f;
    // The level climbs linearly for 0.32 s and then collapses with a time constant of 0.03 s. Both
    // branches give 1 at 0.32 s, so there is no jump, and the quick collapse clears the way for
    // the thump that starts at that moment.
    Buffer rise = Voice(Wave::Saw, len, Sweep(200.0f, 800.0f, 0.32f),
                        [](float t) { return t < 0.32f ? t / 0.32f : std::exp(-(t - 0.32f) / 0.03f); });
    FilterSweep(rise, Biquad::Type::LowPass, 300.0f, 3000.0f, 1.5f);
    MixInto(rise, Thump(110.0f, 45.0f, 0.18f, 0.05f), Frames(0.32f), 1.2f);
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

Buffer Explosion(uint64_t seed, float len, float tau, float fromHz, float toHz, float thumpHz,
                 float thumpTau) {
    Buffer n = Blast(seed, len, tau, fromHz, toHz);
    // The blast's level depends on its filter range, so it is normalized before the thump goes in.
    // That way 0.9 means the same balance for each explosion built on this function.
    Normalize(n, 1.0f);
    MixInto(n, Thump(thumpHz, thumpHz * 0.45f, len, thumpTau), 0, 0.9f);
    return n;
}

Buffer ColorBombExpl() {
    Buffer b = Explosion(800, 0.8f, 0.16f, 6000.0f, 400.0f, 100.0f, 0.1f);
    Buffer shimmer(Frames(0.8f), 0.0f);
    // Three sines each start at 80% of their note and slide up to it over 0.25 s, so the chord
    // only settles as the blast dies down.
    for (float m : {84.0f, 88.0f, 91.0f}) {
        const float hz = NoteHz(m);
        MixInto(shimmer, Voice(Wave::Sine, 0.8f, Sweep(hz * 0.8f, hz, 0.25f), Decay(0.25f, 0.02f)), 0, 0.3f);
    }
    MixInto(b, shimmer, 0, 1.0f);
    return b;
}

Buffer StrippedExplosion() {
    const float len = 0.35f;
    Buffer zap = Voice(Wave::Saw, len, Sweep(1800.0f, 220.0f, 0.2f), Decay(0.1f, 0.002f));
    // The band falls along with the saw's pitch, so the filter keeps following the tone instead of
    // leaving it behind.
    FilterSweep(zap, Biquad::Type::BandPass, 3000.0f, 400.0f, 1.0f);
    Normalize(zap, 1.0f);
    Buffer n = Blast(900, len, 0.05f, 8000.0f, 1000.0f);
    MixInto(zap, n, 0, 0.5f);
    return zap;
}

Buffer GetStarIngr() {
    return Arpeggio(
        {91, 96}, 0.08f, 0.5f, [](float hz, float len) { return Bell(hz, len, 0.14f, 2.0f, 1.3f); }, 1.2f);
}

// Short noise grains at seeded times: crunches and crackles.
Buffer Grains(uint64_t seed, int count, float span, float len, float bandHz, float tau, bool high) {
    Buffer out(Frames(len), 0.0f);
    // One seeded stream supplies the start times and band offsets, so the order and number of
    // draws are part of the sound: an extra draw per grain would shift every grain after it.
    Noise pick(seed);
    for (int k = 0; k < count; ++k) {
        const float at = span * pick.Uniform() * pick.Uniform();  // denser at the start
        // Falls from 1 for a grain at the start to 0.4 for one at the end of the span.
        const float gain = 1.0f - 0.6f * at / span;
        // Six time constants leave about 0.25% of the level, so the grain can end there without a
        // click. The seed differs for each k, as otherwise all grains would be the same noise.
        Buffer g = NoiseBurst(seed * 31 + k, tau * 6.0f, Decay(tau, 0.0003f));
        // The high-pass branch keeps the corner fixed. The band-pass one starts each grain between
        // 0.8 and 1.3 times bandHz and moves to bandHz, which varies the crunch.
        if (high)
            FilterSweep(g, Biquad::Type::HighPass, bandHz, bandHz, 0.7f);
        else
            FilterSweep(g, Biquad::Type::BandPass, bandHz * (0.8f + 0.5f * pick.Uniform()), bandHz, 1.2f);
        AddAt(out, g, Frames(at), gain);
    }
    return out;
}

Buffer BlockDestroy() {
    Buffer b = Grains(1000, 7, 0.15f, 0.3f, 1800.0f, 0.006f, false);
    Normalize(b, 1.0f);
    MixInto(b, Thump(140.0f, 70.0f, 0.3f, 0.05f), 0, 0.8f);
    return b;
}

Buffer WrongMatch() {
    Buffer b(Frames(0.3f), 0.0f);
    MixInto(b, Voice(Wave::Triangle, 0.14f, Sweep(330.0f, 250.0f, 0.1f), Decay(0.05f, 0.002f)));
    // The second, lower note starts at 0.13 s, just before the first ends at 0.14 s, and runs to
    // 0.29 s of the 0.3 s clip.
    MixInto(b, Voice(Wave::Triangle, 0.16f, Sweep(247.0f, 175.0f, 0.1f), Decay(0.06f, 0.002f)),
            Frames(0.13f));
    b.resize(Frames(0.3f));
    return b;
}

Buffer NoMatch() {
    const float len = 0.6f;
    // The half sine shapes the whole sound while the second factor flutters 18 times a second
    // between 0.2 and 1. It stays above zero, so the noise pulses without dropping out.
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
    // Starting at 0.05 s and lasting 0.25 s, the bell ends with the 0.3 s clip.
    MixInto(b, Bell(NoteHz(88), 0.25f, 0.08f, 2.0f, 1.0f), Frames(0.05f), 0.3f);
    b.resize(Frames(0.3f));
    return b;
}

Buffer IceCrack() {
    // The last argument picks the high-pass branch of Grains, which leaves thin, sharp cracks.
    Buffer b = Grains(1200, 12, 0.2f, 0.3f, 4000.0f, 0.003f, true);
    Normalize(b, 1.0f);
    // The ratio of 1.41 is not a whole number, so the overtones do not line up with the note and
    // the tone sounds like glass rather than a tuned bell.
    MixInto(b, Bell(3520.0f, 0.3f, 0.05f, 1.41f, 1.0f), 0, 0.3f);
    return b;
}

Buffer StarRate() {
    return Bell(NoteHz(93), 0.3f, 0.12f, 2.0f, 1.2f);
}

Buffer NewLife() {
    const float len = 0.9f;
    Buffer b(Frames(len), 0.0f);
    // Two thumps 0.18 s apart, the second lower and softer, come before a two-note chime at 0.32
    // s. The chime's 0.55 s end at 0.87 s, inside the clip.
    MixInto(b, Thump(85.0f, 55.0f, 0.2f, 0.06f), 0, 1.0f);
    MixInto(b, Thump(80.0f, 50.0f, 0.2f, 0.07f), Frames(0.18f), 0.8f);
    Buffer chime = Bell(NoteHz(84), 0.55f, 0.22f);
    MixInto(chime, Bell(NoteHz(88), 0.55f, 0.22f));
    MixInto(b, chime, Frames(0.32f), 0.4f);
    b.resize(Frames(len));
    return b;
}

Buffer Gratz(int level) {
    auto tone = [](float hz, float len) {
        Buffer p = Pluck(hz, len, 0.2f, 6000.0f);
        MixInto(p, Bell(hz, len, 0.25f, 2.0f, 1.2f), 0, 0.4f);
        return p;
    };
    // Higher levels get more notes, three, four and then five, and a longer clip. Any level other
    // than 0 or 1 takes the last branch, which also adds a high bell at 0.4 s, the start of its
    // sixth step, after the run is complete.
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
    return Explosion(1400, 0.6f, 0.15f, 3000.0f, 300.0f, 90.0f, 0.12f);
}

Buffer DestroyPackage() {
    return Explosion(1500, 0.45f, 0.09f, 5000.0f, 600.0f, 130.0f, 0.08f);
}

Buffer BombExplosion() {
    Buffer b = Explosion(1300, 1.0f, 0.3f, 2500.0f, 150.0f, 70.0f, 0.25f);
    // The grains start within the first half second, over the loud part of the blast, and leave
    // its long tail smooth.
    Buffer crackle = Grains(1301, 10, 0.5f, 1.0f, 2500.0f, 0.005f, false);
    MixInto(b, crackle, 0, 0.25f);
    return b;
}

// One field of the bank: its name and variants, the peak level of its clips, and the sound
// design that makes variant v.
struct Design {
    SoundField field;
    float peak;
    // A plain function pointer keeps the table constexpr. Generators that take no variant, or a
    // fixed level, are therefore wrapped in lambdas without captures.
    Buffer (*make)(int v);
};

// The number after each name is how many variants are built, and make is called with v from 0 up
// to one less. Raising it without extending the generator's arrays would read past their ends. The
// flag beside it decides whether clip names carry the variant number.
constexpr Design kDesigns[] = {
    {{"click", 1, false, SoundClass::Interface}, 0.5f, [](int) { return Click(); }},
    {{"selecting", 10, true, SoundClass::Board}, 0.45f, Selecting},
    {{"pops", 4, true, SoundClass::Board}, 0.55f, Pop},
    {{"appearStipedColorBomb", 1, false, SoundClass::Special}, 0.6f, [](int) { return AppearSpecial(); }},
    {{"complete", 3, true, SoundClass::Praise}, 0.65f, Complete},
    {{"shovel", 1, false, SoundClass::Special}, 0.65f, [](int) { return Shovel(); }},
    {{"swish", 2, true, SoundClass::Interface}, 0.45f, Swish},
    {{"drop", 4, true, SoundClass::Board}, 0.5f, Drop},
    {{"alert", 1, false, SoundClass::Warning}, 0.5f, [](int) { return Alert(); }},
    {{"timeOut", 1, false, SoundClass::Warning}, 0.5f, [](int) { return TimeOut(); }},
    {{"star", 3, true, SoundClass::Praise}, 0.6f, Star},
    {{"gameOver", 2, true, SoundClass::Warning}, 0.6f, GameOver},
    {{"cash", 1, false, SoundClass::Interface}, 0.55f, [](int) { return Cash(); }},
    {{"destroy", 4, true, SoundClass::Board}, 0.55f, Destroy},
    {{"boostBomb", 1, false, SoundClass::Special}, 0.65f, [](int) { return BoostBomb(); }},
    {{"boostColorReplace", 1, false, SoundClass::Special}, 0.6f, [](int) { return BoostColorReplace(); }},
    {{"explosion", 1, false, SoundClass::Special}, 0.75f, [](int) { return PlainExplosion(); }},
    {{"getStarIngr", 1, false, SoundClass::Praise}, 0.6f, [](int) { return GetStarIngr(); }},
    {{"strippedExplosion", 1, false, SoundClass::Special}, 0.6f, [](int) { return StrippedExplosion(); }},
    {{"block_destroy", 1, false, SoundClass::Board}, 0.65f, [](int) { return BlockDestroy(); }},
    {{"wrongMatch", 1, false, SoundClass::Warning}, 0.5f, [](int) { return WrongMatch(); }},
    {{"noMatch", 1, false, SoundClass::Warning}, 0.55f, [](int) { return NoMatch(); }},
    {{"appearPackage", 1, false, SoundClass::Board}, 0.55f, [](int) { return AppearPackage(); }},
    {{"destroyPackage", 1, false, SoundClass::Special}, 0.7f, [](int) { return DestroyPackage(); }},
    {{"colorBombExpl", 1, false, SoundClass::Special}, 0.75f, [](int) { return ColorBombExpl(); }},
    {{"iceCrack", 1, false, SoundClass::Board}, 0.6f, [](int) { return IceCrack(); }},
    {{"bubbleButton", 1, false, SoundClass::Interface}, 0.5f, [](int) { return BubbleButton(); }},
    {{"buttonLight", 1, false, SoundClass::Interface}, 0.5f, [](int) { return ButtonLight(); }},
    {{"button", 1, false, SoundClass::Interface}, 0.5f, [](int) { return ButtonSound(); }},
    {{"close", 1, false, SoundClass::Interface}, 0.5f, [](int) { return Close(); }},
    {{"starRate", 1, false, SoundClass::Interface}, 0.5f, [](int) { return StarRate(); }},
    {{"newLife", 1, false, SoundClass::Interface}, 0.65f, [](int) { return NewLife(); }},
    {{"gratzWord", 1, false, SoundClass::Praise}, 0.6f, [](int) { return Gratz(0); }},
    {{"gratzWord1", 1, false, SoundClass::Praise}, 0.62f, [](int) { return Gratz(1); }},
    {{"gratzWord2", 1, false, SoundClass::Praise}, 0.65f, [](int) { return Gratz(2); }},
    {{"bombExplosion", 1, false, SoundClass::Special}, 0.8f, [](int) { return BombExplosion(); }},
};

// The fields alone, in the same order, for SoundBankFields().
constexpr auto kFields = [] {
    // Derived from kDesigns at compile time, so index i means the same field in both tables.
    // BuildSoundBank counts jobs from this one and BuildClip reads the other.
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
    // The name, the generator and the peak all come from the same row, so a clip cannot be
    // finished at another field's level.
    AudioClip c = Finish(SoundClipName(d.field, v), d.make(v), d.peak);
    Label(c, d.field);
    return c;
}

}  // namespace

// The span views a constant with static storage, so callers may keep it.
std::span<const SoundField> SoundBankFields() {
    return kFields;
}

std::map<std::string, std::vector<AudioClip>, std::less<>> BuildSoundBank(int threads) {
    // Every clip is independent: workers take the next unbuilt one until none is left.
    std::vector<std::pair<size_t, int>> jobs;  // (field, variant)
    // Jobs are listed by field and then by variant; the merge at the end relies on this order.
    for (size_t i = 0; i < std::size(kFields); ++i)
        for (int v = 0; v < kFields[i].variants; ++v) jobs.emplace_back(i, v);
    // The longest clips are the few arrays at the front of the table; any order works.
    std::vector<AudioClip> built(jobs.size());
    std::atomic<size_t> next{0};
    auto work = [&] {
        // The atomic increment hands each index to exactly one worker. The results were sized
        // beforehand and each worker writes only its own elements, so no lock is needed and
        // nothing is reallocated under another thread.
        for (size_t j = next++; j < jobs.size(); j = next++)
            built[j] = BuildClip(jobs[j].first, jobs[j].second);
    };
    // hardware_concurrency may return 0 when the count is unknown; the clamp turns that into 1 and
    // caps large machines at 4. A positive request is used as given.
    if (threads <= 0) threads = static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1u, 4u));
    std::vector<std::thread> helpers;
    // Counts from 1 because the calling thread works too: threads = 4 starts three helpers, and
    // threads = 1 starts none.
    for (int t = 1; t < threads; ++t) helpers.emplace_back(work);
    work();
    // The helpers use this function's locals by reference, so they must all have ended before the
    // results are read or the function returns.
    for (std::thread& h : helpers) h.join();
    std::map<std::string, std::vector<AudioClip>, std::less<>> bank;
    // Walks the jobs in their listed order, not the order they finished in, so variant v ends up
    // at index v of its field's vector.
    for (size_t j = 0; j < jobs.size(); ++j)
        bank[std::string(kFields[jobs[j].first].name)].push_back(std::move(built[j]));
    return bank;
}

std::string SoundClipName(const SoundField& f, int v) {
    // Variant 2 of pops is named pops_2, while click stays click. The flag decides, not the
    // variant count.
    return f.isArray ? fmt::format("{}_{}", f.name, v) : std::string(f.name);
}

SoundBank SoundBank::NamesOnly() {
    SoundBank b;
    for (const SoundField& f : SoundBankFields())
        for (int v = 0; v < f.variants; ++v) {
            // The clip gets a name, family and class but no samples, in the same order as a built
            // bank.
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
            // With an error code, a path that cannot be examined counts as missing instead of
            // throwing.
            std::error_code ec;
            if (std::filesystem::is_regular_file(file, ec))
                c.file = file.string();
            else
                missing.push_back(file.filename().string());
        }
    // One warning covers all missing files, with the first as an example. Their clips stay in the
    // bank, so indices by variant still hold.
    if (!missing.empty())
        Log::Warning("sounds: {} lacks {} of the sound files ({}{}); those sounds stay silent",
                     folder.string(), missing.size(), missing.front(), missing.size() > 1 ? ", ..." : "");
    return b;
}

SoundBank SoundBank::Build(int threads) {
    SoundBank b;
    // A count of zero or less lets BuildSoundBank choose the number of threads.
    b.clips_ = BuildSoundBank(threads);
    return b;
}

const std::vector<AudioClip>& SoundBank::Clips(std::string_view field) const {
    // Static, so the reference returned for an unknown field stays valid. Callers get an empty
    // vector in that case and must check for it before picking a clip.
    static const std::vector<AudioClip> kNone;
    auto it = clips_.find(field);
    if (it == clips_.end()) {
        Log::Error("sound bank: no clip named '{}'", field);
        return kNone;
    }
    return it->second;
}

}  // namespace mirlobo
