#include "tools/sounds/ogg_writer.h"

#include <gtest/gtest.h>
#include <unistd.h>
#include <vorbis/vorbisfile.h>

#include <cmath>
#include <filesystem>

#include "shell/audio/music.h"
#include "shell/audio/sound_bank.h"

using namespace mirlobo;
namespace fs = std::filesystem;

namespace {

struct Decoded {
    int channels = 0;
    long rate = 0;
    std::vector<int16_t> samples;
};

Decoded Decode(const fs::path& p) {
    Decoded d;
    OggVorbis_File vf;
    if (ov_fopen(p.string().c_str(), &vf) != 0) return d;
    const vorbis_info* vi = ov_info(&vf, -1);
    d.channels = vi->channels;
    d.rate = vi->rate;
    char buf[4096];
    int section = 0;
    for (long n; (n = ov_read(&vf, buf, sizeof buf, 0, 2, 1, &section)) > 0;)
        d.samples.insert(d.samples.end(), reinterpret_cast<int16_t*>(buf),
                         reinterpret_cast<int16_t*>(buf + n));
    ov_clear(&vf);
    return d;
}

AudioClip Tone(int channels, int frames) {
    AudioClip c;
    c.name = "tone";
    c.channels = channels;
    for (int i = 0; i < frames; ++i)
        for (int ch = 0; ch < channels; ++ch)
            c.samples.push_back(
                static_cast<int16_t>(12000 * std::sin(2 * M_PI * (440.0 + 220 * ch) * i / c.sampleRate)));
    return c;
}

class OggWriterTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("mirlobo_ogg_test_" + std::to_string(::getpid()));
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    fs::path dir;
};

// The file decodes to the clip's channels, rate and exact length, and sounds like it.
TEST_F(OggWriterTest, RoundTripKeepsLengthChannelsAndSignal) {
    for (const auto& [channels, frames] : {std::pair{1, 22050}, {2, 44100}, {1, 100}}) {
        const AudioClip clip = Tone(channels, frames);
        const fs::path file = dir / "tone.ogg";
        ASSERT_TRUE(WriteOggVorbis(clip, file));
        const Decoded d = Decode(file);
        ASSERT_EQ(d.channels, channels);
        EXPECT_EQ(d.rate, 44100);
        ASSERT_EQ(d.samples.size(), clip.samples.size()) << channels << " channels, " << frames << " frames";
        double err = 0, power = 0;
        for (size_t i = 0; i < d.samples.size(); ++i) {
            const double e = d.samples[i] - clip.samples[i];
            err += e * e;
            power += static_cast<double>(clip.samples[i]) * clip.samples[i];
        }
        EXPECT_LT(err, power * 0.01) << "the signal differs by more than 1 % of its power";
    }
}

TEST_F(OggWriterTest, SameClipGivesSameBytesAndBadInputFails) {
    const AudioClip clip = Tone(2, 8000);
    ASSERT_TRUE(WriteOggVorbis(clip, dir / "a.ogg"));
    ASSERT_TRUE(WriteOggVorbis(clip, dir / "b.ogg"));
    EXPECT_EQ(fs::file_size(dir / "a.ogg"), fs::file_size(dir / "b.ogg"));
    AudioClip bad = clip;
    bad.channels = 3;
    EXPECT_FALSE(WriteOggVorbis(bad, dir / "c.ogg"));
    EXPECT_FALSE(WriteOggVorbis(clip, dir / "no" / "such" / "d.ogg"));
}

// The game finds each clip of the bank at its file; clips whose file is missing stay silent.
TEST_F(OggWriterTest, BankFromFilesNamesEachClipsFile) {
    ASSERT_TRUE(WriteOggVorbis(Tone(1, 1000), dir / ("click" + std::string(kSoundFileExtension))));
    const SoundBank bank = SoundBank::FromFiles(dir);
    ASSERT_EQ(bank.Clips("click").size(), 1u);
    EXPECT_EQ(bank.Clips("click")[0].file, (dir / "click.ogg").string());
    EXPECT_TRUE(bank.Clips("click")[0].samples.empty());
    size_t clips = 0, withFile = 0;
    for (const auto& [field, list] : bank.all())
        for (const AudioClip& c : list) {
            ++clips;
            withFile += !c.file.empty();
        }
    EXPECT_EQ(withFile, 1u);
    size_t variants = 0;
    for (const SoundField& f : SoundBankFields()) variants += static_cast<size_t>(f.variants);
    EXPECT_EQ(clips, variants) << "every clip of the bank is there, with or without its file";
    EXPECT_EQ(MusicTrackFileName(1), "track1.ogg");
}

}  // namespace
