#include "platform/audio/sound_analysis.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/audio/synth.h"

namespace mirlobo {
namespace {

using namespace analysis;

std::vector<float> Sine(double hz, double amplitude, double seconds, double phase = 0, int rate = 44100) {
    std::vector<float> x(static_cast<size_t>(seconds * rate));
    for (size_t i = 0; i < x.size(); ++i)
        x[i] = static_cast<float>(amplitude *
                                  std::sin(2 * M_PI * hz * static_cast<double>(i) / rate + phase));
    return x;
}

AudioClip Mono(const std::vector<float>& x) {
    return synth::MakeClip("probe", x);
}

// The reference of the loudness scale: a 997 Hz sine at full scale in one channel reads -3.01
// LUFS, so the same sine at -20 dBFS in both channels reads -20 LUFS.
TEST(LoudnessTest, SineReadsItsLevelAndAMonoClipCountsTwice) {
    const std::vector<float> sine = Sine(997, 0.1, 2.0), silent(sine.size(), 0.0f);
    const Loudness both = MeasureStereo(sine, sine, 44100);
    EXPECT_NEAR(both.integrated, -20.0, 0.1);
    EXPECT_NEAR(both.momentaryMax, -20.0, 0.1);
    EXPECT_NEAR(both.samplePeak, -20.0, 0.01);
    EXPECT_NEAR(MeasureStereo(sine, silent, 44100).integrated, -23.01, 0.1);
    EXPECT_NEAR(MeasureClip(Mono(sine)).integrated, -20.0, 0.1) << "a mono clip plays on both channels";
    // The K-weighting: the low end counts less, the presence range more.
    EXPECT_LT(MeasureStereo(Sine(40, 0.1, 2.0), Sine(40, 0.1, 2.0), 44100).integrated, -21.0);
    EXPECT_GT(MeasureStereo(Sine(4000, 0.1, 2.0), Sine(4000, 0.1, 2.0), 44100).integrated, -19.0);
}

TEST(LoudnessTest, SilenceIsGatedAndAShortSoundFillsItsBlock) {
    std::vector<float> x = Sine(997, 0.1, 2.0);
    x.resize(x.size() * 5, 0.0f);  // 8 s of silence after the tone
    const Loudness l = MeasureStereo(x, x, 44100);
    // The 17 blocks of 400 ms within the tone and the three that hold 3/4, 1/2 and 1/4 of it
    // pass the gates; the silent ones do not (with them it would read 7 dB less).
    EXPECT_NEAR(l.integrated, -20.0 + 10 * std::log10(18.5 / 20), 0.05);
    EXPECT_NEAR(l.momentaryMax, -20.0, 0.1);
    // 100 ms of tone is a quarter of the 400 ms block it is heard in: 6 dB less.
    const std::vector<float> blip = Sine(997, 0.1, 0.1);
    EXPECT_NEAR(MeasureStereo(blip, blip, 44100).momentaryMax, -26.0, 0.2);
    EXPECT_NEAR(MeasureStereo(blip, blip, 44100).integrated, -26.0, 0.2);
    EXPECT_LT(MeasureStereo({}, {}, 44100).integrated, -150);
}

// A sine at a quarter of the rate sampled 45 degrees off its crests: every sample is 3 dB
// below the wave's peak, which the oversampled peak finds.
TEST(LoudnessTest, TruePeakFindsTheCrestBetweenSamples) {
    const std::vector<float> x = Sine(44100 / 4.0, 0.5, 0.1, M_PI / 4);
    EXPECT_NEAR(Db(TruePeak(x)), Db(0.5), 0.3);
    const Loudness l = MeasureStereo(x, x, 44100);
    EXPECT_NEAR(l.samplePeak, Db(0.5) - 3.01, 0.05);
    EXPECT_GT(l.truePeak, l.samplePeak + 2.5);
}

TEST(SpectrumTest, LowEndCentroidAndPartials) {
    const Spectrum low = MeasureSpectrum(Mono(Sine(100, 0.5, 0.5)));
    EXPECT_GT(low.shareBelow200, 0.99);
    EXPECT_NEAR(low.centroid, 100, 15);
    const Spectrum tone = MeasureSpectrum(Mono(Sine(1000, 0.5, 0.5)));
    EXPECT_GT(tone.shareAbove300, 0.99);
    EXPECT_GT(tone.strongestPartial, 0.98) << "a sine is one partial";
    synth::Noise noise(7);
    std::vector<float> hiss(22050);
    for (float& v : hiss) v = 0.3f * noise.White();
    const Spectrum white = MeasureSpectrum(Mono(hiss));
    EXPECT_LT(white.strongestPartial, 0.05);
    EXPECT_NEAR(white.centroid, 11025, 1000);
}

// A tone moved in pitch keeps its timbre; another wave shape or a noise does not.
TEST(SpectrumTest, TimbreLikenessSetsPitchAside) {
    auto saw = [](float hz) {
        synth::Oscillator osc(synth::Wave::Saw);
        std::vector<float> x(22050);
        for (float& v : x) v = 0.3f * osc.Next(hz);
        return MeasureSpectrum(Mono(x));
    };
    auto square = [](float hz) {
        synth::Oscillator osc(synth::Wave::Square);
        std::vector<float> x(22050);
        for (float& v : x) v = 0.3f * osc.Next(hz);
        return MeasureSpectrum(Mono(x));
    };
    EXPECT_GT(TimbreLikeness(saw(300), saw(400)), 0.95);
    EXPECT_LT(TimbreLikeness(saw(300), square(400)), TimbreLikeness(saw(300), saw(400)) - 0.1);
}

}  // namespace
}  // namespace mirlobo
