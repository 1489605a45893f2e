/*
 * Checks the WAV encoder on one small stereo clip, first field by field on the bytes from
 * EncodeWav, then through WriteWav to a real file. The byte readers rebuild numbers from single
 * bytes, so the header checks do not depend on the host's byte order. The file test compares
 * against EncodeWav's own output, then causes two failures and looks for their log lines.
 */
#include "platform/audio/wav.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <iterator>

#include "platform/core/log.h"

namespace mirlobo {
namespace {

uint32_t U32(const std::vector<uint8_t>& b, size_t at) {
    // The top byte is cast before its shift because uint8_t promotes to int, where 128 << 24 would
    // not fit.
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
}
uint16_t U16(const std::vector<uint8_t>& b, size_t at) {
    return static_cast<uint16_t>(b[at] | b[at + 1] << 8);
}
std::string Tag(const std::vector<uint8_t>& b, size_t at) {
    return std::string(b.begin() + at, b.begin() + at + 4);
}

AudioClip StereoClip() {
    AudioClip c;
    c.name = "probe";
    c.sampleRate = 22050;
    c.channels = 2;
    // Three left/right pairs, 6 samples * 2 bytes = 12 data bytes, with both int16_t extremes
    // among them.
    c.samples = {1, -1, 32767, -32768, 256, 0};
    return c;
}

TEST(WavTest, EncodesHeaderAndLittleEndianSamples) {
    const std::vector<uint8_t> b = EncodeWav(StereoClip());
    ASSERT_EQ(b.size(), 44u + 12u);
    EXPECT_EQ(Tag(b, 0), "RIFF");
    // The RIFF size leaves out its own first 8 bytes: 56 - 8 = 48.
    EXPECT_EQ(U32(b, 4), 36u + 12u);
    EXPECT_EQ(Tag(b, 8), "WAVE");
    EXPECT_EQ(Tag(b, 12), "fmt ");
    EXPECT_EQ(U32(b, 16), 16u);
    EXPECT_EQ(U16(b, 20), 1);  // PCM
    EXPECT_EQ(U16(b, 22), 2);
    EXPECT_EQ(U32(b, 24), 22050u);
    EXPECT_EQ(U32(b, 28), 22050u * 4);
    EXPECT_EQ(U16(b, 32), 4);
    EXPECT_EQ(U16(b, 34), 16);
    EXPECT_EQ(Tag(b, 36), "data");
    EXPECT_EQ(U32(b, 40), 12u);
    const std::vector<int16_t> expected = StereoClip().samples;
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(static_cast<int16_t>(U16(b, 44 + 2 * i)), expected[i]);
}

TEST(WavTest, WritesTheFileOrReportsWhyNot) {
    const std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                      ("mirlobo_wav_test_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::filesystem::path file = dir / "probe.wav";
    ASSERT_TRUE(WriteWav(StereoClip(), file));
    std::ifstream in(file, std::ios::binary);
    // The extra parentheses keep this from being parsed as a function declaration.
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(bytes, EncodeWav(StereoClip()));

    LogCapture log;
    const std::filesystem::path missing = dir / "no_such_folder" / "x.wav";
    EXPECT_FALSE(WriteWav(StereoClip(), missing));
    EXPECT_TRUE(log.Contains(missing.string(), LogLevel::Error));
    AudioClip bad = StereoClip();
    // The path was just written successfully, so only the channel count can cause this failure.
    bad.channels = 3;
    EXPECT_FALSE(WriteWav(bad, file));
    EXPECT_TRUE(log.Contains("3 channels", LogLevel::Error));
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace mirlobo
