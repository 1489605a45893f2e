// The heaviest cascade of the pack, mixed as the window mixes it: on level 1 (the benchmark's
// board), a chain of twelve and three moves that set off striped pieces (with seed 1 they win
// the level, and the bonus of the moves left follows), with the game's sound files and its
// music. Hundreds of effects start, dozens in one frame; the mix must neither clip nor drop
// what a player must hear.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "app/scripted_game.h"
#include "platform/audio/mixer.h"

namespace mirlobo {
namespace {

class CascadeMixTest : public testing::ScriptedGameTest {
  protected:
    CascadeMixTest() : ScriptedGameTest(1) {}
    MixMeter meter;  // outlives the game, which the base's TearDown ends
};

TEST_F(CascadeMixTest, TheHeaviestCascadeNeitherClipsNorDropsWhatMustBeHeard) {
    std::ifstream file(MIRLOBO_FIXTURES "/scripts/heaviest_cascade.script");
    const std::string script((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    ASSERT_FALSE(script.empty());
    game = std::make_unique<testing::ScriptedGame>(false, &meter);
    ASSERT_TRUE(game->Play(script));
    ASSERT_LE(game->script->status(), 0) << game->err.str();
    game->runner.audio().FinishMixing();
    const EffectMixer& mixer = *game->runner.audio().mixer();
    const MixCounts c = mixer.counts();
    SCOPED_TRACE(DescribeMix(meter, mixer));
    auto of = [](const std::array<int, kSoundClassCount>& a, SoundClass k) {
        return a[static_cast<size_t>(k)];
    };
    // A cascade indeed: many of the board's sounds and praise among them.
    EXPECT_GT(of(c.requested, SoundClass::Board), 150);
    EXPECT_GT(of(c.requested, SoundClass::Special), 3);
    EXPECT_GT(of(c.requested, SoundClass::Praise), 0);
    EXPECT_GT(meter.frames, 8u * kMixRate);
    EXPECT_LE(meter.PeakDbfs(), -1.0);
    EXPECT_EQ(meter.framesOver, 0u) << "no moment over -1 dBFS";
    for (SoundClass k : {SoundClass::Praise, SoundClass::Interface, SoundClass::Warning}) {
        SCOPED_TRACE(kSoundClassNames[static_cast<size_t>(k)]);
        EXPECT_EQ(of(c.dropped, k), 0);
        EXPECT_EQ(of(c.cut, k), 0);
        EXPECT_EQ(of(c.played, k), of(c.requested, k)) << "each start of its own";
    }
}

}  // namespace
}  // namespace mirlobo
