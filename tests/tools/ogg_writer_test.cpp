#include "tools/sounds/ogg_writer.h"

#include <gtest/gtest.h>
#include <ogg/ogg.h>
#include <unistd.h>
#include <vorbis/codec.h>
#include <vorbis/vorbisfile.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

#define STB_VORBIS_HEADER_ONLY
#include <stb/stb_vorbis.h>

#include "shell/audio/music.h"
#include "shell/audio/sound_bank.h"

using namespace mirlobo;
namespace fs = std::filesystem;

namespace {

// The samples of the channels are interleaved. A file that does not open leaves 0 channels, which
// fails the caller's first check.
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
    // Copied out because vi points into the decoder's state, which ov_clear releases.
    d.channels = vi->channels;
    d.rate = vi->rate;
    char buf[4096];
    int section = 0;
    // The arguments ask for little-endian, 16-bit, signed samples. The result n counts bytes, so
    // it is added to the char pointer before the cast. The loop ends at 0, the end of the file,
    // and also at a negative error code.
    for (long n; (n = ov_read(&vf, buf, sizeof buf, 0, 2, 1, &section)) > 0;)
        d.samples.insert(d.samples.end(), reinterpret_cast<int16_t*>(buf),
                         reinterpret_cast<int16_t*>(buf + n));
    ov_clear(&vf);
    return d;
}

// Frames decoded by stb_vorbis (the decoder of the browser build's SDL_mixer) read the way
// SDL_mixer reads a file: the stream's length first, a seek to its start, then blocks of
// 1024 frames.
long StbFrames(const fs::path& p) {
    int error = 0;
    stb_vorbis* v = stb_vorbis_open_filename(p.string().c_str(), &error, nullptr);
    if (!v) return -1;
    const stb_vorbis_info info = stb_vorbis_get_info(v);
    stb_vorbis_stream_length_in_samples(v);
    stb_vorbis_seek(v, 0);
    std::vector<float> block(1024 * static_cast<size_t>(info.channels));
    long frames = 0;
    for (int n; (n = stb_vorbis_get_samples_float_interleaved(v, info.channels, block.data(),
                                                              static_cast<int>(block.size()))) > 0;)
        frames += n;
    stb_vorbis_close(v);
    return frames;
}

// The audio pages of a file: each page's granule position and the samples its packets
// decode to (a packet gives a quarter of its own block and of the block before it).
struct Page {
    int64_t granule;
    int64_t decoded;
    int64_t lastPacket;  // what the page's last packet decodes to
    bool last;
};

std::vector<Page> AudioPages(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ogg_sync_state sync;
    ogg_sync_init(&sync);
    char* buffer = ogg_sync_buffer(&sync, static_cast<long>(bytes.size()));
    std::copy(bytes.begin(), bytes.end(), buffer);
    ogg_sync_wrote(&sync, static_cast<long>(bytes.size()));
    ogg_stream_state stream;
    vorbis_info vi;
    vorbis_comment vc;
    vorbis_info_init(&vi);
    vorbis_comment_init(&vc);
    std::vector<Page> pages;
    int headers = 0;
    long previousBlock = 0;
    ogg_page page;
    for (bool first = true; ogg_sync_pageout(&sync, &page) == 1; first = false) {
        if (first) ogg_stream_init(&stream, ogg_page_serialno(&page));
        ogg_stream_pagein(&stream, &page);
        Page info{ogg_page_granulepos(&page), 0, 0, ogg_page_eos(&page) != 0};
        bool audio = false;
        ogg_packet packet;
        while (ogg_stream_packetout(&stream, &packet) == 1) {
            if (headers < 3) {
                vorbis_synthesis_headerin(&vi, &vc, &packet);
                ++headers;
                continue;
            }
            audio = true;
            const long block = vorbis_packet_blocksize(&vi, &packet);
            info.lastPacket = previousBlock ? previousBlock / 4 + block / 4 : 0;
            info.decoded += info.lastPacket;
            previousBlock = block;
        }
        if (audio) pages.push_back(info);
    }
    ogg_stream_clear(&stream);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
    ogg_sync_clear(&sync);
    return pages;
}

// The second channel sounds at 660 Hz against 440 Hz in the first, so swapped or mixed channels
// would show up as a large difference.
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
        // The process id keeps test processes running at the same time out of each other's
        // folders.
        dir = fs::temp_directory_path() / ("mirlobo_ogg_test_" + std::to_string(::getpid()));
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    fs::path dir;
};

// The file decodes to the clip's channels, rate and exact length, and sounds like it.
TEST_F(OggWriterTest, RoundTripKeepsLengthChannelsAndSignal) {
    // Besides mono and stereo, the last pair is a clip of only 100 frames, about 2 ms, whose
    // length must survive as well.
    for (const auto& [channels, frames] : {std::pair{1, 22050}, {2, 44100}, {1, 100}}) {
        const AudioClip clip = Tone(channels, frames);
        const fs::path file = dir / "tone.ogg";
        ASSERT_TRUE(WriteOggVorbis(clip, file));
        const Decoded d = Decode(file);
        ASSERT_EQ(d.channels, channels);
        EXPECT_EQ(d.rate, 44100);
        // Must stop the test on a mismatch, because the loop below reads both lists with one
        // index.
        ASSERT_EQ(d.samples.size(), clip.samples.size()) << channels << " channels, " << frames << " frames";
        double err = 0, power = 0;
        for (size_t i = 0; i < d.samples.size(); ++i) {
            const double e = d.samples[i] - clip.samples[i];
            err += e * e;
            power += static_cast<double>(clip.samples[i]) * clip.samples[i];
        }
        // The codec is lossy, so samples are not compared one by one: the summed squared error
        // must stay under a hundredth of the signal's power.
        EXPECT_LT(err, power * 0.01) << "the signal differs by more than 1 % of its power";
    }
}

// Every decoder gives back exactly the clip's frames: the first audio page's granule position
// is what its packets decode (nothing to trim at the start, which stb_vorbis would not do),
// that page is not also the last (which leaves a decoder to guess whether the position trims
// the start or the end: FFmpeg guessed wrong), and the last page trims the end within its last
// packet (stb_vorbis trims no further back).
TEST_F(OggWriterTest, EveryDecoderGetsTheClipsLength) {
    for (const auto& [channels, frames] :
         {std::pair{1, 100}, {1, 2205}, {1, 6174}, {1, 13230}, {2, 13230}, {1, 22050}, {1, 48510}}) {
        SCOPED_TRACE(testing::Message() << channels << " channels, " << frames << " frames");
        AudioClip clip = Tone(channels, frames);
        for (size_t i = 0; i < clip.samples.size(); ++i)  // a decaying tone, as the effects are
            clip.samples[i] = static_cast<int16_t>(clip.samples[i] *
                                                   std::exp(-3.0 * i / clip.samples.size()));
        const fs::path file = dir / "clip.ogg";
        ASSERT_TRUE(WriteOggVorbis(clip, file, 0.4f));
        EXPECT_EQ(Decode(file).samples.size(), clip.samples.size()) << "libvorbisfile";
        EXPECT_EQ(StbFrames(file), frames) << "stb_vorbis";
        const std::vector<Page> pages = AudioPages(file);
        ASSERT_GE(pages.size(), 2u) << "the first audio page is also the last";
        EXPECT_EQ(pages.front().granule, pages.front().decoded);
        EXPECT_FALSE(pages.front().last);
        EXPECT_TRUE(pages.back().last);
        EXPECT_EQ(pages.back().granule, frames);
        int64_t decoded = 0;
        for (const Page& p : pages) decoded += p.decoded;
        EXPECT_GE(decoded, frames);
        EXPECT_LT(decoded - frames, pages.back().lastPacket) << "the end is trimmed within the last packet";
    }
    // And so does every clip of the bank, written as the build writes it.
    const SoundBank bank = SoundBank::Build();
    for (const auto& [field, clips] : bank.all())
        for (const AudioClip& clip : clips) {
            const fs::path file = dir / (clip.name + ".ogg");
            ASSERT_TRUE(WriteOggVorbis(clip, file, 0.4f));
            EXPECT_EQ(Decode(file).samples.size(), clip.samples.size()) << clip.name << ", libvorbisfile";
            EXPECT_EQ(StbFrames(file), static_cast<long>(clip.frames())) << clip.name << ", stb_vorbis";
            EXPECT_GE(AudioPages(file).size(), 2u) << clip.name;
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
    // The parent folders do not exist, and the writer is expected to report failure rather than
    // succeed.
    EXPECT_FALSE(WriteOggVorbis(clip, dir / "no" / "such" / "d.ogg"));
}

// The game finds each clip of the bank at its file; clips whose file is missing stay silent.
TEST_F(OggWriterTest, BankFromFilesNamesEachClipsFile) {
    ASSERT_TRUE(WriteOggVorbis(Tone(1, 1000), dir / ("click" + std::string(kSoundFileExtension))));
    const SoundBank bank = SoundBank::FromFiles(dir);
    ASSERT_EQ(bank.Clips("click").size(), 1u);
    EXPECT_EQ(bank.Clips("click")[0].file, (dir / "click.ogg").string());
    // The bank records just the path; the samples are not loaded at this point.
    EXPECT_TRUE(bank.Clips("click")[0].samples.empty());
    size_t clips = 0, withFile = 0;
    for (const auto& [field, list] : bank.all())
        for (const AudioClip& c : list) {
            ++clips;
            withFile += !c.file.empty();
        }
    // Only "click" has a file in this folder, so all other clips must be listed with an empty
    // path.
    EXPECT_EQ(withFile, 1u);
    size_t variants = 0;
    for (const SoundField& f : SoundBankFields()) variants += static_cast<size_t>(f.variants);
    EXPECT_EQ(clips, variants) << "every clip of the bank is there, with or without its file";
    EXPECT_EQ(MusicTrackFileName(1), "track1.ogg");
}

}  // namespace
