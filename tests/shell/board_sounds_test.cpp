// The board's sounds (a piece landing, a block breaking, ice cracking) are heard through the
// sound service, each as the variant the board drew, with the board's one draw per sound.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "match/game_sounds.h"
#include "match/level_manager.h"
#include "platform/core/engine.h"
#include "platform/core/random.h"
#include "platform/headless/headless.h"
#include "platform/io/settings_store.h"
#include "shell/audio/sound_base.h"

using namespace mirlobo;

namespace {

class BoardSoundPlayTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Settings::Use(std::make_unique<MemoryBackend>());
        CreateAudioServices();
        sound = SoundBase::i();
        ASSERT_NE(sound, nullptr);
    }
    std::vector<std::string> Heard() {
        std::vector<std::string> names;
        for (const auto& e : runner.audio().effects)
            if (e.volume > 0) names.push_back(e.name);
        return names;
    }
    Engine engine;
    HeadlessRunner runner{engine};
    SoundBase* sound = nullptr;
};

TEST_F(BoardSoundPlayTest, EachBoardSoundIsHeardAsTheVariantTheBoardDrew) {
    constexpr int kPlays = 24;
    for (const BoardSound& f : BoardSounds()) {
        SCOPED_TRACE(std::string(f.name));
        const auto& clips = sound->Clips(f.name);
        ASSERT_EQ(static_cast<int>(clips.size()), f.variants);
        runner.audio().effects.clear();
        Random::InitState(11);
        for (int k = 0; k < kPlays; ++k) LevelManager::PlayBoardSound(f.name);
        // The same seed gives the variants the board draws, one draw per sound of an array.
        Random::InitState(11);
        std::vector<std::string> expected;
        for (int k = 0; k < kPlays; ++k)
            expected.push_back(clips[static_cast<size_t>(f.isArray ? Random::Range(0, f.variants) : 0)].name);
        EXPECT_EQ(Heard(), expected);
        if (f.isArray) {
            int first = 0;
            for (const std::string& n : expected) first += n == clips.front().name;
            EXPECT_LT(first, kPlays) << "the variants differ, so the order above says something";
        }
    }
}

TEST_F(BoardSoundPlayTest, WithoutTheSoundServiceTheBoardDrawsTheSame) {
    // The drawn variants keep a game reproducible whether it is heard or not.
    Random::InitState(5);
    for (int k = 0; k < 10; ++k) LevelManager::PlayBoardSound("drop");
    const int heard = static_cast<int>(Heard().size());
    const int next = Random::Range(0, 1000000);
    EXPECT_EQ(heard, 10);
    GameSounds::current() = nullptr;
    Random::InitState(5);
    for (int k = 0; k < 10; ++k) LevelManager::PlayBoardSound("drop");
    EXPECT_EQ(Random::Range(0, 1000000), next);
    EXPECT_EQ(static_cast<int>(Heard().size()), heard) << "nothing is played without the service";
}

}  // namespace
