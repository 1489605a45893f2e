#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "app/scripted_game.h"
#include "platform/render/render_system.h"
#include "platform/sdl/sdl_device.h"

using namespace mirlobo;
using namespace mirlobo::testing;

namespace {

// Level 1 played again and again with striped pieces, drawn offscreen as a window of
// 270 x 480 would show it: the pieces turn, sway, pop and slide, and the pictures the cache
// holds stay within a few screens' worth of pixels however many rounds are played.
class PictureMemoryTest : public ScriptedGameTest {
  protected:
    PictureMemoryTest() : ScriptedGameTest(7) {}
};

// Three moves that set off striped pieces, each played out to the end.
constexpr const char* kRound = R"(level 1
set 0,7 0
set 1,7 0 VERTICAL_STRIPPED
set 2,7 0 HORIZONTAL_STRIPPED
set 3,7 0
set 4,7 0
drag 0,7 1,7 2,7 3,7 4,7
settle
set 0,3 1
set 1,3 1 HORIZONTAL_STRIPPED
set 2,3 1 VERTICAL_STRIPPED
set 3,3 1
drag 0,3 1,3 2,3 3,3
settle
set 6,0 2 VERTICAL_STRIPPED
set 6,1 2 HORIZONTAL_STRIPPED
set 6,2 2 VERTICAL_STRIPPED
set 6,3 2
drag 6,0 6,1 6,2 6,3
settle
)";

TEST_F(PictureMemoryTest, ReplayedCascadesKeepThePicturesWithinAFewScreens) {
    constexpr int kW = 270, kH = 480;
    constexpr size_t kScreen = size_t{kW} * kH * 4;
    OffscreenTarget target(kW, kH);
    ASSERT_TRUE(target.ok());
    RenderSystem::SetDevice(&target.device());
    StartGame("");
    RenderSystem::Install(game->engine);
    SvgCache& cache = target.device().pictures();
    size_t most = 0;  // the most the cache held at the end of a frame
    game->engine.AddSystem(SystemPhase::Render, [&] { most = std::max(most, cache.bytes()); });
    Run("screen 270x480\n");
    for (int round = 0; round < 2; ++round) {
        const int before = cache.rasterizations();
        Run(kRound);
        ASSERT_GT(cache.rasterizations(), before + 100) << "pictures turned and moved in round " << round;
        EXPECT_LE(cache.bytes(), 4 * kScreen) << "after round " << round;
    }
    // Besides the room it keeps, the cache holds what a frame draws (about a screen here).
    EXPECT_LE(most, 5 * kScreen);
    RenderSystem::SetDevice(nullptr);
}

}  // namespace
