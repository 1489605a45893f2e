/*
 * Drives the sound and music services on a headless engine and reads the outcome from the runner's
 * audio record: the effects started, those heard, and the state of the music. A test first stores
 * any switch the services should start with, then calls Services(), then plays and steps frames.
 * Game time moves only through the runner, so the waits are exact and need no real clock.
 */
#include <gtest/gtest.h>

#include <memory>

#include "match/settings_keys.h"
#include "platform/core/engine.h"
#include "platform/core/time.h"
#include "platform/headless/headless.h"
#include "platform/io/settings_store.h"
#include "shell/audio/audio_clip_ext.h"
#include "shell/audio/settings_keys.h"
#include "shell/audio/sound_base.h"

using namespace mirlobo;

namespace {

class SoundBaseTest : public ::testing::Test {
  protected:
    // A fresh in-memory store for each test, so no switch saved by one test reaches the next.
    void SetUp() override { Settings::Use(std::make_unique<MemoryBackend>()); }
    // Kept apart from SetUp so that a test can store switches, or play a clip, before the services
    // exist.
    void Services() {
        CreateAudioServices();
        sound = SoundBase::i();
        music = MusicBase::i();
        ASSERT_NE(sound, nullptr);
        ASSERT_NE(music, nullptr);
    }
    // Declared before the runner, which holds on to it by reference and so must be destroyed
    // first.
    Engine engine;
    HeadlessRunner runner{engine};
    SoundBase* sound = nullptr;
    MusicBase* music = nullptr;
};

TEST_F(SoundBaseTest, SoundOffMutesAndNothingMissedIsReplayed) {
    Services();
    sound->SetSound(0);
    // The default of -1 tells a missing key from a stored 0.
    EXPECT_EQ(Settings::GetInt(kSoundKey, -1), 0);
    sound->PlayClip("click");
    EXPECT_EQ(runner.audio().Heard("click"), 0);
    EXPECT_EQ(runner.audio().effects.size(), 1u) << "the clip still runs, silently";
    sound->SetSound(1);
    runner.Step(5);
    EXPECT_EQ(runner.audio().Heard("click"), 0);
    sound->PlayClip("click");
    EXPECT_EQ(runner.audio().Heard("click"), 1);
}

TEST_F(SoundBaseTest, MusicOffKeepsTheTrackRunningSilently) {
    // Stored before Services(), so the music service starts switched off.
    Settings::SetInt(kMusicKey, 0);
    Services();
    music->PlayMusic(1);
    EXPECT_TRUE(runner.audio().musicPlaying);
    EXPECT_EQ(runner.audio().musicVolume, 0);
    EXPECT_EQ(runner.audio().music, "track1");
    music->SetMusic(1);
    EXPECT_EQ(runner.audio().musicVolume, 1) << "audible at once";
    EXPECT_EQ(runner.audio().musicStarts, 1) << "not restarted";
    music->Stop();
    EXPECT_FALSE(runner.audio().musicPlaying);
}

// The calls come at 0, 0.05, 0.10 and 0.25 s. The refused ones must not extend the block: counted
// from 0.10 s, the last call would be only 0.15 s later and refused too.
TEST_F(SoundBaseTest, LimitedSoundStartsAtMostOncePerFifthOfASecond) {
    Services();
    sound->PlayLimitSound("strippedExplosion");
    runner.RunFor(0.05f);
    sound->PlayLimitSound("strippedExplosion");
    runner.RunFor(0.05f);
    sound->PlayLimitSound("strippedExplosion");
    EXPECT_EQ(runner.audio().Heard("strippedExplosion"), 1);
    runner.RunFor(0.15f);  // 0.25 s after the first
    sound->PlayLimitSound("strippedExplosion");
    EXPECT_EQ(runner.audio().Heard("strippedExplosion"), 2);
}

// The 0.2 s of the limited play are game time: a paused game keeps the clip blocked.
TEST_F(SoundBaseTest, ALimitedSoundStaysBlockedWhileTheGameIsPaused) {
    Services();
    sound->PlayLimitSound("strippedExplosion");
    Time::timeScale() = 0;
    runner.RunFor(1.f);
    sound->PlayLimitSound("strippedExplosion");
    EXPECT_EQ(runner.audio().Heard("strippedExplosion"), 1);
    // With the scale still at 0 the next 0.25 s would not count as game time and the block would
    // never end.
    Time::timeScale() = 1;
    runner.RunFor(0.25f);
    sound->PlayLimitSound("strippedExplosion");
    EXPECT_EQ(runner.audio().Heard("strippedExplosion"), 2);
}

// The shortcut plays on the service's player, muted with it, and does nothing without one.
TEST_F(SoundBaseTest, TheClipShortcutPlaysThroughTheService) {
    AudioClip loose;
    loose.name = "loose";
    AudioClipExt::Play(loose);
    EXPECT_TRUE(runner.audio().effects.empty()) << "no service yet";
    Services();
    AudioClipExt::Play(sound->Clips("click")[0]);
    EXPECT_EQ(runner.audio().Heard("click"), 1);
    sound->SetSound(0);
    AudioClipExt::Play(sound->Clips("click")[0]);
    EXPECT_EQ(runner.audio().Heard("click"), 1);
}

// A new launch in the same process reads the stored switches again, as a new process does.
TEST_F(SoundBaseTest, ANewLaunchReadsTheStoredSwitchesAgain) {
    Services();
    music->PlayMusic(0);
    // Neither 0 nor 1, so the check below can tell a value written back from one left alone.
    Settings::SetInt(kSoundKey, 7);
    Settings::SetInt(kMusicKey, 0);
    sound->ResetForLaunch();
    music->ResetForLaunch();
    EXPECT_FALSE(sound->sound);
    EXPECT_FALSE(music->music);
    EXPECT_EQ(music->playingTrack(), -1) << "no track is left playing";
    EXPECT_EQ(Settings::GetInt(kSoundKey, -1), 0) << "written back as off";
}

// Only 1 means on; a plain non-zero test would take 7 for on.
TEST_F(SoundBaseTest, StoredSwitchOtherThanOneReadsAsOff) {
    Settings::SetInt(kSoundKey, 7);
    Services();
    EXPECT_FALSE(sound->sound);
    sound->PlayClip("click");
    EXPECT_EQ(runner.audio().Heard("click"), 0);
}

TEST_F(SoundBaseTest, RandomPlayOfAOneClipFieldAlwaysPlaysThatClip) {
    Services();
    for (int k = 0; k < 10; ++k) sound->PlaySoundsRandom("click");
    EXPECT_EQ(runner.audio().Heard("click"), 10);
    for (int k = 0; k < 20; ++k) sound->PlaySoundsRandom("pops");
    int pops = 0;
    // The clicks played above are in the same list, so the pops are picked out by name prefix,
    // whichever variant was drawn.
    for (auto& e : runner.audio().effects) pops += e.name.rfind("pops_", 0) == 0;
    EXPECT_EQ(pops, 20);
}

TEST_F(SoundBaseTest, ASecondCopyOfTheServicesRemovesItself) {
    Services();
    auto* copy = GameObject::Create("AudioServices");
    copy->AddComponent<SoundBase>();
    runner.Step();
    // After a frame with both present, the instance must still be the first one, which the
    // pointers already handed out refer to.
    EXPECT_EQ(SoundBase::i(), sound);
}

// The switches' key names are the save format.
TEST(AudioKeysTest, KeepTheNamesSavedSettingsUse) {
    // Literal names, so renaming a constant's value fails here instead of silently orphaning
    // players' stored switches.
    EXPECT_STREQ(kSoundKey, "Sound");
    EXPECT_STREQ(kMusicKey, "Music");
    // The first launch of the player state switches both on under the same names.
    EXPECT_STREQ(kSoundSwitchKey, kSoundKey);
    EXPECT_STREQ(kMusicSwitchKey, kMusicKey);
}

}  // namespace
