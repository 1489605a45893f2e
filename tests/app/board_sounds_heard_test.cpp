// A move on the board is heard: its cage cracks and breaks, and the pieces of the refill land.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>

#include "app/scenes.h"
#include "app/script_runner.h"
#include "app/scripted_game.h"
#include "platform/core/engine.h"
#include "platform/core/random.h"
#include "platform/headless/headless.h"
#include "platform/io/resources.h"
#include "platform/io/settings_store.h"

using namespace mirlobo;
using mirlobo::testing::ScriptedGame;

namespace {

TEST(BoardSoundsHeardTest, AChainOverACageIsHeardCrackingBreakingAndLanding) {
    Settings::Use(std::make_unique<MemoryBackend>());
    Resources::ClearOverrides();
    Random::InitState(3);
    ScriptedGame game;
    // The cage of 3 under (1, 0) breaks under a chain of 3 (the cage_breaks scenario).
    game.Play("level " MIRLOBO_FIXTURES
              "/levels/cages_5x5.txt\n"
              "set 0,0 3\nset 1,0 3\nset 2,0 3\n"
              "drag 0,0 1,0 2,0\nsettle\nexpect TargetCages 0\n");
    int landings = 0;
    ASSERT_LE(game.script->status(), 0) << game.err.str() << game.out.str();
    for (const auto& e : game.runner.audio().effects)
        landings += e.volume > 0 && e.name.rfind("drop_", 0) == 0;
    EXPECT_GE(landings, 3) << "the three pieces of the refill land";
    EXPECT_GE(game.runner.audio().Heard("iceCrack"), 1);
    EXPECT_GE(game.runner.audio().Heard("block_destroy"), 1);
}

}  // namespace
