#include "platform/audio/mixer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/audio/synth.h"

namespace mirlobo {
namespace {

// A stereo burst of noise at the given peak, 100 ms, as the mixer takes its clips.
std::vector<int16_t> Burst(float peak, uint64_t seed = 1) {
    synth::Noise noise(seed);
    std::vector<int16_t> pcm(2 * 4410);
    for (size_t i = 0; i < pcm.size(); i += 2)
        pcm[i] = pcm[i + 1] = static_cast<int16_t>(peak * 32767 * noise.White());
    return pcm;
}

int PeakOf(const std::vector<int16_t>& s) {
    int p = 0;
    for (int16_t v : s) p = std::max(p, std::abs(static_cast<int>(v)));
    return p;
}

// Renders `blocks` blocks of silence and effects and returns them.
std::vector<int16_t> Render(EffectMixer& m, int blocks) {
    std::vector<int16_t> out(2 * kMixBlockFrames * static_cast<size_t>(blocks), 0);
    for (int b = 0; b < blocks; ++b) m.Render(out.data() + 2 * kMixBlockFrames * b, kMixBlockFrames);
    return out;
}

TEST(PeakLimiterTest, HoldsPeaksUnderTheCeilingAndPassesWhatIsBelow) {
    PeakLimiter limiter(44100, 0.5f, 0.0015f, 0.08f);
    synth::Noise noise(3);
    std::vector<float> x(2 * 88200);  // 0.5 s loud, then 1.5 s quiet
    for (size_t i = 0; i < x.size(); ++i) x[i] = (i < x.size() / 4 ? 2.0f : 0.2f) * noise.White();
    const std::vector<float> in = x;
    limiter.Process(x.data(), x.size() / 4);  // in two calls, as blocks come
    limiter.Process(x.data() + x.size() / 2, x.size() / 4);
    float peak = 0;
    for (float v : x) peak = std::max(peak, std::abs(v));
    EXPECT_LE(peak, 0.5f + 1e-5f) << "four times the ceiling comes out at the ceiling";
    // Long after the loud half, the quiet one passes as it came, only delayed.
    const size_t d = 2 * static_cast<size_t>(limiter.latency());
    for (size_t i = x.size() - 2000; i < x.size(); ++i) ASSERT_NEAR(x[i], in[i - d], 1e-4f) << i;
    EXPECT_NEAR(limiter.gain(), 1.0f, 1e-4f);
}

// Thirty starts of one family in a frame (a cascade's landings) play as two voices, the last
// one louder by a bounded amount; the burst's peak stays near one clip's.
TEST(EffectMixerTest, ABurstOfOneFamilyMergesIntoABoundedVoice) {
    EffectMixer m;
    const std::vector<int16_t> clip = Burst(0.25f);
    for (int k = 0; k < 30; ++k) m.Play(clip.data(), clip.size() / 2, SoundClass::Board, "drop", 1);
    const MixCounts c = m.counts();
    const size_t board = static_cast<size_t>(SoundClass::Board);
    EXPECT_EQ(c.requested[board], 30);
    EXPECT_EQ(c.played[board], EffectMixer::kFamilyStarts);
    EXPECT_EQ(c.merged[board], 30 - EffectMixer::kFamilyStarts);
    const std::vector<int16_t> out = Render(m, 6);
    EXPECT_LE(PeakOf(out), (1 + EffectMixer::kMergeGain) * EffectMixer::kEffectsGain * 0.25f * 32767 + 2);
    // After the family's window a start has a voice of its own again.
    m.Play(clip.data(), clip.size() / 2, SoundClass::Board, "drop", 1);
    EXPECT_EQ(m.counts().played[board], EffectMixer::kFamilyStarts + 1);
}

// However many board sounds play, the interface, the praise and the warnings get a voice.
TEST(EffectMixerTest, ACascadeNeverPushesOutWhatAPlayerMustHear) {
    EffectMixer m;
    std::vector<std::vector<int16_t>> clips;
    for (int k = 0; k < 40; ++k) clips.push_back(Burst(0.05f, static_cast<uint64_t>(k)));
    for (int k = 0; k < 40; ++k)
        m.Play(clips[k].data(), clips[k].size() / 2, k % 2 ? SoundClass::Board : SoundClass::Special,
               "family" + std::to_string(k), 1);
    for (SoundClass c : {SoundClass::Praise, SoundClass::Interface, SoundClass::Warning})
        for (int k = 0; k < EffectMixer::kProtectedVoices; ++k)
            m.Play(clips[k].data(), clips[k].size() / 2, c, "guarded" + std::to_string(k), 1);
    MixCounts c = m.counts();
    for (SoundClass k : {SoundClass::Praise, SoundClass::Interface, SoundClass::Warning}) {
        EXPECT_EQ(c.dropped[static_cast<size_t>(k)], 0);
        EXPECT_EQ(c.played[static_cast<size_t>(k)], EffectMixer::kProtectedVoices);
    }
    EXPECT_EQ(c.dropped[static_cast<size_t>(SoundClass::Board)], 0) << "board sounds make way for newer ones";
    // With every voice held by what must be heard, a board sound has none.
    for (int k = 0; k < EffectMixer::kVoices; ++k)
        m.Play(clips[k].data(), clips[k].size() / 2, SoundClass::Interface, "more" + std::to_string(k), 1);
    m.Play(clips[0].data(), clips[0].size() / 2, SoundClass::Board, "late", 1);
    c = m.counts();
    EXPECT_EQ(c.dropped[static_cast<size_t>(SoundClass::Board)], 1);
    EXPECT_EQ(c.dropped[static_cast<size_t>(SoundClass::Interface)], 0);
    const std::vector<int16_t> out = Render(m, 8);
    EXPECT_LE(PeakOf(out), static_cast<int>(32768 * std::pow(10.0f, EffectMixer::kCeilingDbfs / 20)) + 1);
}

// The music in the buffer passes unchanged (delayed by the limiter's look-ahead) while no
// effect plays, and ducks under a loud burst.
TEST(EffectMixerTest, MusicPassesAndDucksUnderABurst) {
    EffectMixer m;
    std::vector<int16_t> music(2 * kMixBlockFrames);
    for (size_t i = 0; i < music.size(); i += 2)
        music[i] = music[i + 1] = static_cast<int16_t>(
            3000 * std::sin(2 * M_PI * 440 * static_cast<double>(i / 2) / 44100));
    std::vector<int16_t> block = music;
    m.Render(block.data(), kMixBlockFrames);
    block = music;
    m.Render(block.data(), kMixBlockFrames);
    EXPECT_NEAR(PeakOf(block), 3000, 2);
    const std::vector<int16_t> loud = Burst(0.9f);
    m.Play(loud.data(), loud.size() / 2, SoundClass::Special, "boom", 1);
    for (int b = 0; b < 5; ++b) {  // the burst's 100 ms
        block = music;
        m.Render(block.data(), kMixBlockFrames);
    }
    block = music;
    m.Render(block.data(), kMixBlockFrames);
    EXPECT_LT(PeakOf(block), 2400) << "ducked by some 3 dB just after the burst";
    EXPECT_GT(PeakOf(block), 1800) << "by no more than 4 dB";
    for (int b = 0; b < 40; ++b) {
        block = music;
        m.Render(block.data(), kMixBlockFrames);
    }
    EXPECT_NEAR(PeakOf(block), 3000, 10);
}

}  // namespace
}  // namespace mirlobo
