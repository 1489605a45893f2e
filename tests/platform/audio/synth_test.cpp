/*
 * Exercises the synthesis building blocks by rendering short buffers and measuring them: level by
 * RMS, pitch by zero crossings or spectrum, envelopes and delays at chosen instants. For the
 * filters, a probe tone is made, a copy is filtered and the two levels are compared in dB.
 * Oscillators, noise sources and the stepped envelope and glide runs carry state from one Next
 * call to the next, so a test draws their samples in order and builds its own instances. No state
 * passes from one test to another.
 */
#include "platform/audio/synth.h"

#include "platform/audio/sound_analysis.h"

#include <gtest/gtest.h>

#include <cmath>

namespace mirlobo::synth {
namespace {

// One oscillator fills the whole buffer because it carries the phase between samples; a new one
// per sample would restart the wave.
Buffer SineWave(float hz, float seconds) {
    Buffer b(Frames(seconds));
    Oscillator osc(Wave::Sine);
    for (float& s : b) s = osc.Next(hz);
    return b;
}

// Crossings of zero per second / 2: the frequency of a periodic signal.
float ZeroCrossingHz(const Buffer& b) {
    // A sample of exactly zero counts as positive, so a wave that lands on zero while passing
    // through is still counted once.
    int crossings = 0;
    for (size_t i = 1; i < b.size(); ++i)
        if ((b[i - 1] < 0.0f) != (b[i] < 0.0f)) ++crossings;
    // A cycle crosses zero twice, hence the 2: 882 crossings in one second give 441 Hz.
    return crossings / (2.0f * Seconds(b.size()));
}

// Level change as 20 log10 of the RMS ratio, so an output at a tenth of the input's RMS gives -20
// dB. The input must not be silent, since its RMS is the divisor.
float GainDb(const Buffer& in, const Buffer& out) {
    // Skip the settling start of the filter.
    const Buffer a(in.begin() + in.size() / 4, in.end()), b(out.begin() + out.size() / 4, out.end());
    return 20.0f * std::log10(Rms(b) / Rms(a));
}

TEST(AdsrTest, ValuesThroughEveryStage) {
    const Adsr env{0.1f, 0.2f, 0.5f, 0.4f};
    struct Case {
        float t, gate, expected;
    };
    // Worked from attack 0.1, decay 0.2, sustain 0.5 and release 0.4. At t = 0.2 the decay is half
    // done, between 1 and 0.5, so 0.75; at t = 1.2 with the gate ending at 1, half the release has
    // passed, so 0.25. With a gate of 0.05 the release falls from 0.5 and is half done at 0.25.
    const Case cases[] = {
        {-0.1f, 1.0f, 0.0f},
        {0.0f, 1.0f, 0.0f},
        {0.05f, 1.0f, 0.5f},
        {0.1f, 1.0f, 1.0f},
        {0.2f, 1.0f, 0.75f},
        {0.3f, 1.0f, 0.5f},
        {0.8f, 1.0f, 0.5f},
        {1.2f, 1.0f, 0.25f},
        {1.4f, 1.0f, 0.0f},
        {3.0f, 1.0f, 0.0f},
        // Released during the attack: the release starts from the level reached.
        {0.05f, 0.05f, 0.5f},
        {0.25f, 0.05f, 0.25f},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(env.At(c.t, c.gate), c.expected, 1e-4f) << "t=" << c.t << " gate=" << c.gate;
    EXPECT_FLOAT_EQ(env.Length(1.0f), 1.4f);
}

TEST(ExpEnvelopeTest, RiseThenDecayAndSteppedRunAgrees) {
    const ExpEnvelope env{0.01f, 0.1f};
    EXPECT_NEAR(env.At(0.005f), 0.5f, 1e-4f);
    EXPECT_NEAR(env.At(0.01f), 1.0f, 1e-4f);
    // One decay constant of 0.1 s after the peak at 0.01 s, the level is 1/e.
    EXPECT_NEAR(env.At(0.11f), std::exp(-1.0f), 1e-4f);
    ExpEnvelopeRun run(env);
    for (size_t i = 0; i < Frames(0.5f); ++i)
        ASSERT_NEAR(run.Next(), env.At(Seconds(i)), 2e-3f) << "frame " << i;
    // After 0.5 s the level is still about exp(-4.9) = 0.007; a further second brings it to about
    // 3e-7, which counts as done.
    EXPECT_FALSE(run.Done());
    for (size_t i = 0; i < Frames(1.0f); ++i) run.Next();
    EXPECT_TRUE(run.Done());
}

TEST(GlideTest, LinearAndExponentialShapes) {
    EXPECT_FLOAT_EQ(Glide(100.0f, 400.0f, 0.5f, GlideShape::Linear), 250.0f);
    EXPECT_NEAR(Glide(100.0f, 400.0f, 0.5f), 200.0f, 1e-3f);  // equal ratios: the geometric mean
    // Positions outside 0 to 1 hold the nearer end value and don't extrapolate.
    EXPECT_FLOAT_EQ(Glide(100.0f, 400.0f, -1.0f), 100.0f);
    EXPECT_FLOAT_EQ(Glide(100.0f, 400.0f, 2.0f), 400.0f);
    GlideRun run(100.0f, 400.0f, 0.1f);
    float mid = 0.0f;
    // Half of the 0.1 s glide. One frame more or less moves the pitch by well under the 1 Hz
    // tolerance.
    for (size_t i = 0; i <= Frames(0.05f); ++i) mid = run.Next();
    EXPECT_NEAR(mid, 200.0f, 1.0f);
    for (size_t i = 0; i < Frames(0.1f); ++i) run.Next();
    EXPECT_FLOAT_EQ(run.Next(), 400.0f);
}

TEST(OscillatorTest, SineApproximationIsAccurate) {
    float worst = 0.0f;
    // Covers about -2.47 to 2.47 cycles, so negative phases and the wrap at whole cycles are
    // tested too.
    for (int i = -2000; i < 2000; ++i) {
        const double phase = i * 0.001237;
        worst = std::max(worst, std::abs(SinCycle(phase) - static_cast<float>(std::sin(2.0 * M_PI * phase))));
    }
    EXPECT_LT(worst, 1e-5f);
}

TEST(OscillatorTest, WavesHaveTheirPitchLevelAndNoOffset) {
    struct Case {
        Wave wave;
        float duty, rms;
    };
    // Full-scale RMS is 1/sqrt(2) for a sine and 1/sqrt(3) for triangle and saw. The quarter-duty
    // square loses its offset: sqrt(1 - 0.25) = 0.866.
    const Case cases[] = {
        {Wave::Sine, 0.5f, 0.7071f}, {Wave::Triangle, 0.5f, 0.5774f}, {Wave::Saw, 0.5f, 0.5774f},
        {Wave::Square, 0.5f, 1.0f},  {Wave::Square, 0.25f, 0.866f},  // +-1 less its DC of -0.5
    };
    for (const Case& c : cases) {
        // One second at 441 Hz holds whole cycles, so no partial cycle shifts the mean.
        Buffer b(Frames(1.0f));
        Oscillator osc(c.wave, c.duty);
        for (float& s : b) s = osc.Next(441.0f);
        double mean = 0.0;
        for (float s : b) mean += s;
        mean /= b.size();
        SCOPED_TRACE(static_cast<int>(c.wave));
        EXPECT_NEAR(mean, 0.0, 0.01);
        EXPECT_NEAR(Rms(b), c.rms, 0.03f);
        EXPECT_NEAR(ZeroCrossingHz(b), 441.0f, 3.0f);
        // Above 1 because the quarter-duty square, once its -0.5 offset is removed, reaches 1.5.
        EXPECT_LE(Peak(b), 1.6f);
    }
}

TEST(OscillatorTest, FmAddsOvertonesThatFadeWithTheIndex) {
    FmOperator plain, bright;
    Buffer a(Frames(0.2f)), b(Frames(0.2f));
    for (size_t i = 0; i < a.size(); ++i) {
        a[i] = plain.Next(440.0f, 2.0f, 0.0f);
        b[i] = bright.Next(440.0f, 2.0f, 3.0f);
    }
    // Index 0 is a pure sine; a high index makes many more zero crossings.
    EXPECT_NEAR(ZeroCrossingHz(a), 440.0f, 6.0f);
    EXPECT_GT(ZeroCrossingHz(b), 700.0f);
}

TEST(FilterTest, PassAndStopBands) {
    // The biquad flag picks the filter; a one-pole case ignores its type, and a biquad case
    // ignores its mode.
    struct Case {
        const char* name;
        bool biquad;
        Biquad::Type type;
        OnePole::Mode mode;
        float cutoff, probeHz, minDb, maxDb;
    };
    // The stop-band probes lie four octaves from the cutoff: a biquad falls about 12 dB per
    // octave, near -48 dB, a one-pole about 6, near -24 dB.
    const Case cases[] = {
        {"biquad low pass stops high", true, Biquad::Type::LowPass, OnePole::Mode::LowPass, 500, 8000, -60,
         -40},
        {"biquad low pass passes low", true, Biquad::Type::LowPass, OnePole::Mode::LowPass, 500, 60, -1,
         0.5f},
        {"biquad high pass stops low", true, Biquad::Type::HighPass, OnePole::Mode::HighPass, 4000, 250, -60,
         -40},
        {"biquad high pass passes high", true, Biquad::Type::HighPass, OnePole::Mode::HighPass, 1000, 12000,
         -1, 0.5f},
        {"band pass centre", true, Biquad::Type::BandPass, OnePole::Mode::LowPass, 1000, 1000, -0.5f, 0.5f},
        {"band pass far off", true, Biquad::Type::BandPass, OnePole::Mode::LowPass, 1000, 10000, -40, -15},
        {"one pole low pass", false, Biquad::Type::LowPass, OnePole::Mode::LowPass, 500, 8000, -27, -20},
        {"one pole high pass", false, Biquad::Type::LowPass, OnePole::Mode::HighPass, 4000, 250, -27, -20},
    };
    for (const Case& c : cases) {
        const Buffer in = SineWave(c.probeHz, 0.5f);
        Buffer out = in;
        // Equal start and end cutoffs turn the sweep into a fixed filter.
        if (c.biquad)
            FilterSweep(out, c.type, c.cutoff, c.cutoff, 0.7071f);
        else
            OnePoleFilter(out, c.mode, c.cutoff);
        const float db = GainDb(in, out);
        EXPECT_GE(db, c.minDb) << c.name;
        EXPECT_LE(db, c.maxDb) << c.name;
    }
}

TEST(FilterTest, SweepMovesTheCutoff) {
    // A 3 kHz tone through a low pass opening from 300 Hz to 10 kHz grows louder.
    Buffer b = SineWave(3000.0f, 1.0f);
    FilterSweep(b, Biquad::Type::LowPass, 300.0f, 10000.0f);
    const size_t q = b.size() / 4;
    // The early stretch leaves out the first sixteenth of the buffer, where the filter settles.
    // The factor 5 asks for a rise of at least 14 dB.
    EXPECT_LT(Rms(Buffer(b.begin() + q / 4, b.begin() + q)) * 5.0f, Rms(Buffer(b.end() - q, b.end())));
}

TEST(NoiseTest, SeededAndShaped) {
    Noise a(7), b(7), c(8);
    Buffer wa(20000), pink(20000);
    bool differs = false;
    for (size_t i = 0; i < wa.size(); ++i) {
        wa[i] = a.White();
        ASSERT_EQ(wa[i], b.White());
        differs = differs || wa[i] != c.White();
        ASSERT_GE(wa[i], -1.0f);
        ASSERT_LT(wa[i], 1.0f);
    }
    EXPECT_TRUE(differs);
    Noise p(9);
    for (float& s : pink) s = p.Pink();
    // Correlation of neighbouring samples, divided by the energy: near 0 when they are unrelated,
    // towards 1 when the signal changes slowly.
    auto lag1 = [](const Buffer& x) {
        double num = 0.0, den = 0.0;
        for (size_t i = 1; i < x.size(); ++i) {
            num += x[i] * x[i - 1];
            den += x[i] * x[i];
        }
        return num / den;
    };
    EXPECT_LT(std::abs(lag1(wa)), 0.05);  // white: no memory from sample to sample
    EXPECT_GT(lag1(pink), 0.5);           // pink: weighted to the lows
    EXPECT_LT(Peak(pink), 1.5f);
}

TEST(DelayTest, EchoRepeatsAndLoopEchoWraps) {
    Buffer b(1000, 0.0f);
    b[10] = 1.0f;
    // The first echo has the mix level 0.8, and each later one is halved by the feedback: 0.8 at
    // frame 110, 0.4 at 210.
    Echo(b, Seconds(100), 0.5f, 0.8f);
    EXPECT_FLOAT_EQ(b[10], 1.0f);
    EXPECT_FLOAT_EQ(b[110], 0.8f);
    EXPECT_FLOAT_EQ(b[210], 0.4f);
    EXPECT_FLOAT_EQ(b[60], 0.0f);

    Buffer loop(1000, 0.0f);
    loop[950] = 1.0f;
    // Frame 950 + 100 wraps to 50 in the 1000-frame loop.
    EchoLoop(loop, Seconds(100), 0.5f, 0.8f);
    // The echo of the end lands at the start; a tiny share comes round the loop again.
    EXPECT_NEAR(loop[50], 0.8f, 0.002f);
    EXPECT_NEAR(loop[150], 0.4f, 0.001f);
    EXPECT_NEAR(loop[900], 0.0f, 0.001f);
}

TEST(MixTest, MixingGrowsOrWraps) {
    Buffer dst(4, 1.0f);
    // Starting at frame 2 with gain 2, the sums are 1 + 2 and 1 + 4, and the last value, 6,
    // extends the buffer by one frame.
    MixInto(dst, Buffer{1, 2, 3}, 2, 2.0f);
    EXPECT_EQ(dst, (Buffer{1, 1, 3, 5, 6}));
    Buffer loop(4, 0.0f);
    MixIntoLooped(loop, Buffer{1, 2, 3}, 3);
    EXPECT_EQ(loop, (Buffer{2, 3, 0, 1}));
}

TEST(FinishTest, FadesClipAndConversion) {
    Buffer b(1000, 1.0f);
    FadeIn(b, Seconds(100));
    FadeOut(b, Seconds(100));
    EXPECT_EQ(b.front(), 0.0f);
    EXPECT_EQ(b.back(), 0.0f);
    EXPECT_NEAR(b[50], 0.5f, 0.02f);
    EXPECT_EQ(b[500], 1.0f);

    Buffer loud{-4.0f, -0.5f, 0.0f, 0.5f, 4.0f};
    SoftClip(loud);
    EXPECT_LE(Peak(loud), 1.0f);
    EXPECT_EQ(loud[2], 0.0f);
    EXPECT_LT(loud[3], 0.5f);
    EXPECT_GT(loud[3], 0.45f);  // small values pass almost unchanged
    EXPECT_LT(loud[0], loud[1]);

    Normalize(loud, 0.5f);
    EXPECT_FLOAT_EQ(Peak(loud), 0.5f);

    // Values beyond full scale clamp to 32767 either way, so -32768 does not occur; 0.5 gives
    // 16383.5, rounded away from zero.
    const std::vector<int16_t> pcm = ToInt16(Buffer{0.0f, 1.0f, -1.0f, 2.0f, -2.0f, 0.5f, -0.5f});
    EXPECT_EQ(pcm, (std::vector<int16_t>{0, 32767, -32767, 32767, -32767, 16384, -16384}));
    // The shorter right channel is padded with silence, and the frames come out interleaved.
    EXPECT_EQ(ToInt16Stereo(Buffer{1.0f, 0.0f}, Buffer{-1.0f}), (std::vector<int16_t>{32767, -32767, 0, 0}));
}

// A struck object rings at its modes and dies away; a plucked string sounds its pitch, at
// low and high notes alike (the delay is read between samples).
TEST(ModesTest, StruckAndPluckedSoundTheirPitchAndDecay) {
    auto strongest = [](const Buffer& b) {
        return analysis::MeasureSpectrum(MakeClip("probe", b)).strongestHz;
    };
    const Buffer struck = Struck(500.0f, 0.3f, {{1.0f, 1.0f, 0.05f}, {2.7f, 0.3f, 0.03f}});
    EXPECT_NEAR(strongest(struck), 500.0, 5.0);
    EXPECT_LT(Rms(Buffer(struck.end() - 2000, struck.end())),
              0.05f * Rms(Buffer(struck.begin(), struck.begin() + 2000)));
    // A string's pitch is its period: the sound matches itself best one period later, the
    // line's length being read between samples.
    auto likeness = [](const Buffer& b, double lag) {
        // Normalised correlation of the sound with itself `lag` samples later, so the string's
        // decay hardly lowers it. A lag of 50.1 reads a tenth of the way from b[j] to b[j + 1];
        // the loop bound keeps that second sample inside the buffer.
        double xy = 0, xx = 0, yy = 0;
        for (size_t i = 2000; i + static_cast<size_t>(lag) + 1 < b.size(); ++i) {
            const double frac = lag - std::floor(lag);
            const size_t j = i + static_cast<size_t>(lag);
            const double y = b[j] + frac * (b[j + 1] - b[j]);
            xy += b[i] * y;
            xx += b[i] * b[i];
            yy += y * y;
        }
        return xy / std::sqrt(xx * yy);
    };
    for (float hz : {220.0f, 880.0f, 1760.0f}) {
        const Buffer string = PluckedString(7, hz, 0.3f, 0.4f, 0.5f);
        const double period = kRate / static_cast<double>(hz);
        EXPECT_GT(likeness(string, period), 0.95) << hz;
        double best = 0, bestLikeness = -1;
        // Scans 5% either side of the period in steps of 0.1%; the 0.3% allowed below is about 5
        // cents.
        for (double lag = period * 0.95; lag < period * 1.05; lag += period * 0.001)
            if (const double l = likeness(string, lag); l > bestLikeness) {
                best = lag;
                bestLikeness = l;
            }
        EXPECT_NEAR(best, period, period * 0.003) << hz << ": out of tune";
        EXPECT_NEAR(Mean(string), 0.0f, 1e-3f) << hz;
        EXPECT_LT(Rms(Buffer(string.end() - 2000, string.end())),
                  0.5f * Rms(Buffer(string.begin(), string.begin() + 2000)));
    }
    // The same seed and settings must give the same samples, bit for bit.
    EXPECT_EQ(PluckedString(7, 440.0f, 0.1f, 0.4f, 0.5f), PluckedString(7, 440.0f, 0.1f, 0.4f, 0.5f));
}

TEST(ModesTest, RemoveDcKeepsTheEnds) {
    Buffer b(1000, 0.2f);
    FadeIn(b, Seconds(100));
    FadeOut(b, Seconds(100));
    // The mean is about 0.18 here. Subtracting it evenly would push the faded ends to -0.18, an
    // audible step, so the correction has to vanish at both ends.
    RemoveDc(b);
    EXPECT_NEAR(Mean(b), 0.0f, 1e-6f);
    EXPECT_EQ(b.front(), 0.0f);
    EXPECT_NEAR(b.back(), 0.0f, 1e-7f);
}

}  // namespace
}  // namespace mirlobo::synth
