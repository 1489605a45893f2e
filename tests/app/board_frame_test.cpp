#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>

#include "app/scenes.h"
#include "platform/core/engine.h"
#include "platform/core/random.h"
#include "platform/headless/headless.h"
#include "platform/io/resources.h"
#include "platform/io/settings_store.h"
#include "platform/render/render_system.h"
#include "platform/sdl/sdl_device.h"

using namespace mirlobo;

namespace {

// The gold frame around the board of level 1 (7 x 8 cells), drawn offscreen at several
// window sizes: down both sides it is one unbroken band, its outer edge in one column from
// the top corner to the bottom corner (the corner pieces and the straight pieces meet
// without a seam or a step).
struct Size {
    int w, h;
};
class BoardFrameTest : public ::testing::TestWithParam<Size> {};

// The brown of the band's outer rim (anti-aliased pixels against the background fall outside it).
bool Rim(SDL_Color c) {
    return std::abs(c.r - 168) < 40 && std::abs(c.g - 96) < 40 && std::abs(c.b - 42) < 40;
}

bool Gold(SDL_Color c) {  // the band's gold, its light line and its brown rims
    return c.r > 150 && c.r >= c.g && c.g - c.b > 20;
}

TEST_P(BoardFrameTest, SidesAreOneBandWithoutSeamsOrSteps) {
    const Size size = GetParam();
    Settings::Use(std::make_unique<MemoryBackend>());
    Resources::ClearOverrides();
    Random::InitState(1);
    Engine engine;
    HeadlessRunner runner(engine, size.w, size.h);
    OffscreenTarget target(size.w, size.h);
    ASSERT_TRUE(target.ok());
    RenderSystem::SetDevice(&target.device());
    RenderSystem::Install(engine);
    SceneRequest r;
    r.headless = true;
    r.level = "1";
    ASSERT_EQ(StartScenes(engine, r), -1);
    runner.RunFor(3);  // the board has slid in
    target.device().pictures().Finish();
    RenderSystem::RenderFrame();

    const int midY = size.h / 2;
    for (int side : {0, 1}) {
        // The band's outer edge at the middle of the side: its brown outer rim, the first one
        // seen from the window's edge that has the band's gold inside it. The anti-aliased pixel
        // just outside the rim takes its colour from the background, so the rim is the edge.
        auto at = [&](int k, int y) { return target.PixelAt(side == 0 ? k : size.w - 1 - k, y); };
        auto isGold = [&](int k, int y) { return Gold(at(k, y)); };
        int middleEdge = -1;
        for (int k = 0; k < size.w / 4 && middleEdge < 0; ++k) {
            int run = 0;
            while (run < 6 && isGold(k + 1 + run, midY)) ++run;
            if (Rim(at(k, midY)) && run == 6) middleEdge = k;
        }
        ASSERT_GE(middleEdge, 0) << "no frame at the middle of side " << side;
        // Elsewhere the rim is looked for near that column only, so the background's flowers
        // further out do not count; a seam or a step moves it or leaves no rim there.
        auto outer = [&](int y) {
            for (int k = std::max(0, middleEdge - 4); k <= middleEdge + 4; ++k)
                if (Rim(at(k, y))) return k;
            return -1;
        };
        const int edge = outer(midY);
        ASSERT_GE(edge, 0) << "no frame at the middle of side " << side;
        int width = 0;
        while (Gold(target.PixelAt(side == 0 ? edge + width : size.w - 1 - edge - width, midY))) ++width;
        ASSERT_GT(width, 4);
        // Up and down from the middle while the band is straight (the corners round it off).
        int top = midY, bottom = midY;
        while (top > 0 && outer(top - 1) == edge) --top;
        while (bottom < size.h - 1 && outer(bottom + 1) == edge) ++bottom;
        EXPECT_GT(bottom - top, size.h / 2)
            << "side " << side << ": the straight band is broken at rows " << top << " and " << bottom;
        // The outer two thirds of the band (pieces may reach over its inner rim).
        for (int y = top; y <= bottom; ++y)
            for (int k = edge; k < edge + width * 2 / 3; ++k) {
                const int x = side == 0 ? k : size.w - 1 - k;
                ASSERT_TRUE(Gold(target.PixelAt(x, y))) << "side " << side << ": seam at " << x << "," << y;
            }
    }
    RenderSystem::SetDevice(nullptr);
}

INSTANTIATE_TEST_SUITE_P(WindowSizes, BoardFrameTest,
                         ::testing::Values(Size{540, 960}, Size{720, 1280}, Size{600, 1000}, Size{481, 857}));

}  // namespace
