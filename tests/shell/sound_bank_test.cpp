#include "shell/audio/sound_bank.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>

#include "match/game_sounds.h"
#include "platform/audio/sound_analysis.h"
#include "platform/core/log.h"

namespace mirlobo {
namespace {

class SoundBankTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { bank_ = new SoundBank(SoundBank::Build()); }
    static void TearDownTestSuite() {
        delete bank_;
        bank_ = nullptr;
    }
    static const SoundBank& bank() { return *bank_; }

  private:
    static inline SoundBank* bank_ = nullptr;
};

// Root mean square as a share of full scale: samples of a steady 3277 give about 0.1. The divisor
// is at least 1, so an empty clip gives 0 and not a division by zero.
double Rms(const AudioClip& c) {
    double sum = 0.0;
    for (int16_t s : c.samples) sum += static_cast<double>(s) * s;
    return std::sqrt(sum / std::max<size_t>(c.samples.size(), 1)) / 32767.0;
}

// Works in int, so a sample of -32768 gives 32768, which int16_t could not hold.
int Peak(const AudioClip& c) {
    int p = 0;
    for (int16_t s : c.samples) p = std::max(p, std::abs(static_cast<int>(s)));
    return p;
}

// The pitch of a tonal clip: the frequency of its strongest partial. (Zero crossings no longer
// tell it: the variants differ in timbre, and a brighter one crosses zero more often.)
double Pitch(const AudioClip& c) {
    return analysis::MeasureSpectrum(c).strongestHz;
}

// Every field of the sound component, with the variant count of each array.
const std::vector<std::pair<std::string, int>> kExpected = {
    {"click", 1},
    {"selecting", 10},
    {"pops", 4},
    {"appearStipedColorBomb", 1},
    {"complete", 3},
    {"shovel", 1},
    {"swish", 2},
    {"drop", 4},
    {"alert", 1},
    {"timeOut", 1},
    {"star", 3},
    {"gameOver", 2},
    {"cash", 1},
    {"destroy", 4},
    {"boostBomb", 1},
    {"boostColorReplace", 1},
    {"explosion", 1},
    {"getStarIngr", 1},
    {"strippedExplosion", 1},
    {"block_destroy", 1},
    {"wrongMatch", 1},
    {"noMatch", 1},
    {"appearPackage", 1},
    {"destroyPackage", 1},
    {"colorBombExpl", 1},
    {"iceCrack", 1},
    {"bubbleButton", 1},
    {"buttonLight", 1},
    {"button", 1},
    {"close", 1},
    {"starRate", 1},
    {"newLife", 1},
    {"gratzWord", 1},
    {"gratzWord1", 1},
    {"gratzWord2", 1},
    {"bombExplosion", 1},
};

// Jingles, praise words and big explosions may ring longer than the short effects.
const std::set<std::string> kLong = {"complete",   "star",       "gameOver",      "newLife",      "gratzWord",
                                     "gratzWord1", "gratzWord2", "colorBombExpl", "bombExplosion"};

TEST_F(SoundBankTest, HasEveryFieldWithItsVariants) {
    EXPECT_EQ(bank().all().size(), kExpected.size());
    // An ASSERT, because the loop indexes both lists with the same i and would run past the end of
    // a shorter one.
    ASSERT_EQ(SoundBankFields().size(), kExpected.size());
    for (size_t i = 0; i < kExpected.size(); ++i) {
        const auto& [name, count] = kExpected[i];
        EXPECT_EQ(SoundBankFields()[i].name, name);
        EXPECT_EQ(SoundBankFields()[i].variants, count);
        ASSERT_TRUE(bank().Has(name)) << name;
        EXPECT_EQ(bank().Clips(name).size(), static_cast<size_t>(count)) << name;
    }
}

TEST_F(SoundBankTest, EveryClipIsAudibleCleanAndOfItsLength) {
    for (const auto& [field, clips] : bank().all()) {
        for (const AudioClip& c : clips) {
            SCOPED_TRACE(c.name);
            ASSERT_FALSE(c.samples.empty());
            EXPECT_EQ(c.channels, 1);
            EXPECT_EQ(c.sampleRate, 44100);
            // 0.04 of full scale is a level of about 1311 in sample units; the peak limit below is
            // about 29490.
            EXPECT_GT(Rms(c), 0.04);
            EXPECT_LT(Peak(c), 0.9 * 32767);  // headroom left after the soft clipping
            // Starts and ends at silence, so playing it never clicks.
            EXPECT_LE(std::abs(c.samples.front()), 30);
            EXPECT_LE(std::abs(c.samples.back()), 30);
            // 0.045 s is about 1985 samples at 44100 Hz. The upper limit depends on the field, so
            // a new sound longer than 0.65 s has to be listed in kLong.
            EXPECT_GE(c.lengthSeconds(), 0.045f);
            EXPECT_LE(c.lengthSeconds(), kLong.count(field) ? 1.25f : 0.65f);
        }
    }
}

TEST_F(SoundBankTest, VariantsAndFieldsSoundDifferent) {
    std::set<std::vector<int16_t>> seen;
    for (const auto& [field, clips] : bank().all())
        for (const AudioClip& c : clips)
            EXPECT_TRUE(seen.insert(c.samples).second) << c.name << " repeats a clip";
    // Pitched arrays rise from variant to variant.
    for (const char* field : {"pops", "selecting", "star"}) {
        const std::vector<AudioClip>& clips = bank().Clips(field);
        for (size_t v = 1; v < clips.size(); ++v)
            EXPECT_GT(Pitch(clips[v]), Pitch(clips[v - 1])) << clips[v].name;
    }
    // The praise words grow with the combo.
    EXPECT_LT(bank().Clips("gratzWord")[0].lengthSeconds(), bank().Clips("gratzWord2")[0].lengthSeconds());
}

// What is heard of each clip: its loudness (a mono clip counted as played on both channels)
// and the balance of its spectrum.
struct Heard {
    analysis::Loudness loudness;
    analysis::Spectrum spectrum;
};

class SoundBankHeardTest : public SoundBankTest {
  protected:
    static void SetUpTestSuite() {
        SoundBankTest::SetUpTestSuite();
        heard_ = new std::map<std::string, Heard>;
        for (const auto& [field, clips] : bank().all())
            for (const AudioClip& c : clips)
                (*heard_)[c.name] = {analysis::MeasureClip(c), analysis::MeasureSpectrum(c)};
    }
    static void TearDownTestSuite() {
        delete heard_;
        heard_ = nullptr;
        SoundBankTest::TearDownTestSuite();
    }
    static const Heard& heard(const AudioClip& c) { return heard_->at(c.name); }

  private:
    static inline std::map<std::string, Heard>* heard_ = nullptr;
};

// Each class of effects is as loud as its target, as heard: its loudest 400 ms within 1.5 LU
// below to 0.5 LU above, the whole clip no louder (a long jingle may be up to 6 LU quieter
// over its length), and no true peak above -1 dBTP.
TEST_F(SoundBankHeardTest, EveryClipIsAsLoudAsItsClassAndNoTruePeakPassesTheCeiling) {
    for (const auto& [field, clips] : bank().all())
        for (const AudioClip& c : clips) {
            SCOPED_TRACE(c.name);
            const float target = SoundLoudness(c.soundClass);
            const analysis::Loudness& l = heard(c).loudness;
            EXPECT_GE(l.momentaryMax, target - 1.5);
            EXPECT_LE(l.momentaryMax, target + 0.5);
            EXPECT_GE(l.integrated, target - 6.0);
            EXPECT_LE(l.integrated, l.momentaryMax + 0.01);
            EXPECT_LE(l.truePeak, -1.0);
        }
}

// A phone's or a laptop's speaker plays little below 200 Hz: no effect has half its energy
// there, and the board's sounds (the ones heard most) have their body above 300 Hz.
TEST_F(SoundBankHeardTest, EffectsHaveTheirBodyWhereSmallSpeakersPlay) {
    for (const auto& [field, clips] : bank().all())
        for (const AudioClip& c : clips) {
            SCOPED_TRACE(c.name);
            const analysis::Spectrum& s = heard(c).spectrum;
            EXPECT_LT(s.shareBelow200, 0.5);
            EXPECT_GT(s.centroid, 300.0);
            EXPECT_LT(s.centroid, 5000.0);
            if (c.soundClass == SoundClass::Board) {
                EXPECT_LT(s.shareBelow200, 0.15);
                EXPECT_GT(s.shareAbove300, 0.75);
            }
        }
}

// No clip is a near sine (most of its energy in one partial), and the variants of the board's
// events differ in timbre, not in pitch only.
TEST_F(SoundBankHeardTest, ClipsAreRichAndVariantsDifferInTimbre) {
    for (const auto& [field, clips] : bank().all())
        for (const AudioClip& c : clips) EXPECT_LT(heard(c).spectrum.strongestPartial, 0.75) << c.name;
    for (const char* field : {"pops", "drop", "destroy"}) {
        const std::vector<AudioClip>& clips = bank().Clips(field);
        for (size_t a = 0; a < clips.size(); ++a)
            for (size_t b = a + 1; b < clips.size(); ++b)
                EXPECT_LT(analysis::TimbreLikeness(heard(clips[a]).spectrum, heard(clips[b]).spectrum), 0.9)
                    << clips[a].name << " and " << clips[b].name << " differ in pitch only";
    }
}

// Every clip fades in from silence (over 3 ms, or at least 0.5 ms where a click's transient
// is meant), so none starts with a hard onset, and carries no offset.
TEST_F(SoundBankHeardTest, ClipsFadeInAndCarryNoOffset) {
    const std::set<std::string> transients = {"click", "button"};
    for (const auto& [field, clips] : bank().all())
        for (const AudioClip& c : clips) {
            SCOPED_TRACE(c.name);
            const int peak = Peak(c);
            auto firstMs = [&](double ms) {
                int p = 0;
                for (size_t i = 0; i < static_cast<size_t>(ms * 44.1) && i < c.samples.size(); ++i)
                    p = std::max(p, std::abs(static_cast<int>(c.samples[i])));
                return p;
            };
            EXPECT_EQ(c.samples.front(), 0);
            EXPECT_LT(firstMs(0.3), 0.5 * peak);
            if (!transients.count(field)) {
                EXPECT_LT(firstMs(2.0), 0.9 * peak) << "a hard onset: 90 % of the peak within 2 ms";
            }
            double sum = 0;
            for (int16_t v : c.samples) sum += v;
            EXPECT_LT(std::abs(sum / static_cast<double>(c.samples.size())) / 32768.0, 0.001)
                << "a DC offset";
        }
}

TEST_F(SoundBankTest, BuildsAreIdenticalWhateverTheThreads) {
    // The comparison is sample by sample with no tolerance, so anything that depends on the order
    // in which threads finish would show.
    const auto single = BuildSoundBank(1);
    ASSERT_EQ(single.size(), bank().all().size());
    for (const auto& [field, clips] : single) {
        const std::vector<AudioClip>& other = bank().Clips(field);
        ASSERT_EQ(clips.size(), other.size()) << field;
        for (size_t v = 0; v < clips.size(); ++v) {
            EXPECT_EQ(clips[v].name, other[v].name);
            // Compared inside EXPECT_TRUE so that a failure prints the clip's name and not its
            // samples.
            EXPECT_TRUE(clips[v].samples == other[v].samples) << clips[v].name;
        }
    }
}

TEST_F(SoundBankTest, UnknownFieldIsReportedAndEmpty) {
    // The capture has to exist before the lookup that logs the error.
    LogCapture log;
    EXPECT_TRUE(bank().Clips("trumpet").empty());
    EXPECT_FALSE(bank().Has("trumpet"));
    EXPECT_TRUE(log.Contains("trumpet", LogLevel::Error));
}

// The board draws the variants of its sounds from its own list: it must match the bank.
TEST(BoardSoundsTest, EveryBoardSoundIsABankFieldWithTheSameVariants) {
    // The check goes one way: a bank field that the board does not use is no failure. A null field
    // means the board names a sound the bank lacks.
    for (const BoardSound& b : BoardSounds()) {
        const SoundField* field = nullptr;
        for (const SoundField& f : SoundBankFields())
            if (f.name == b.name) field = &f;
        ASSERT_NE(field, nullptr) << b.name;
        EXPECT_EQ(field->variants, b.variants) << b.name;
        EXPECT_EQ(field->isArray, b.isArray) << b.name;
    }
}

}  // namespace
}  // namespace mirlobo
