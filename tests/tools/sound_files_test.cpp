// The sound files the build wrote (mirlobo-sounds --ogg), decoded as the game's SDL_mixer
// decodes them: each clip has its source's length and its class's loudness, no true peak
// passes -1 dBTP, and the music sits at about -19 LUFS.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

#include "platform/audio/audio_file.h"
#include "platform/audio/sound_analysis.h"
#include "platform/io/resources.h"
#include "shell/audio/music.h"
#include "shell/audio/sound_bank.h"

namespace mirlobo {
namespace {

TEST(SoundFilesTest, EveryFileDecodesToItsClipsLengthAndLevel) {
    const std::filesystem::path folder = Resources::SoundsPath();
    ASSERT_TRUE(std::filesystem::is_regular_file(folder / "index.txt"))
        << folder << " holds no sound files: build the release tree, which writes them";
    const SoundBank bank = SoundBank::Build();
    for (const auto& [field, clips] : bank.all())
        for (const AudioClip& clip : clips) {
            SCOPED_TRACE(clip.name);
            const std::optional<AudioClip> decoded = DecodeAudioFile(
                folder / (clip.name + std::string(kSoundFileExtension)));
            ASSERT_TRUE(decoded);
            EXPECT_EQ(decoded->frames(), clip.frames());
            const analysis::Loudness l = analysis::MeasureClip(*decoded);
            EXPECT_NEAR(l.momentaryMax, SoundLoudness(clip.soundClass) - 0.5, 1.0);
            EXPECT_LE(l.truePeak, -1.0);
        }
    for (int track = 0; track < kMusicTrackCount; ++track) {
        SCOPED_TRACE(track);
        const std::optional<AudioClip> decoded = DecodeAudioFile(folder / MusicTrackFileName(track));
        ASSERT_TRUE(decoded);
        EXPECT_EQ(decoded->channels, 2);
        const analysis::Loudness l = analysis::MeasureClip(*decoded);
        EXPECT_GE(l.integrated, -20.0);
        EXPECT_LE(l.integrated, -18.0);
        EXPECT_LE(l.truePeak, -1.0);
    }
}

}  // namespace
}  // namespace mirlobo
