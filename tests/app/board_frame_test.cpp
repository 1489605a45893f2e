#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

#include "app/scenes.h"
#include "match/level_manager.h"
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
// window sizes: along each of its four sides it is one unbroken band, its outer edge in one
// line from corner to corner (the corner pieces and the straight pieces meet without a seam
// or a step).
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
    // The band is looked at over the camera's plain colour: the pixel just outside its rim is
    // partly covered, and over the scenery's dark bushes that blend looks like the rim itself.
    GameObject* scenery = GameObject::Find("Background");
    ASSERT_NE(scenery, nullptr);
    scenery->SetActive(false);
    // Above the board the top panel is left out.
    const std::optional<Rect> hud = LevelManager::i() ? LevelManager::i()->HudScreenRect() : std::nullopt;
    ASSERT_TRUE(hud.has_value());
    const int belowHud = size.h - static_cast<int>(hud->y);
    target.device().pictures().Finish();
    RenderSystem::RenderFrame();

    // side 0 left, 1 right, 2 top, 3 bottom; k counts inward from the window's edge, t along it.
    auto at = [&](int side, int k, int t) {
        switch (side) {
            case 0:
                return target.PixelAt(k, t);
            case 1:
                return target.PixelAt(size.w - 1 - k, t);
            case 2:
                return target.PixelAt(t, k);
            default:
                return target.PixelAt(t, size.h - 1 - k);
        }
    };
    auto isGold = [&](int side, int k, int t) { return Gold(at(side, k, t)); };
    auto length = [&](int side) { return side < 2 ? size.h : size.w; };
    // The band's outer edge at the middle of each side: its brown outer rim, the first one
    // seen from the window's edge that has the band's gold inside it. The anti-aliased pixel
    // just outside the rim takes its colour from the background, so the rim is the edge.
    int edge[4], width[4];
    for (int side : {0, 1, 2, 3}) {
        const int mid = length(side) / 2, depth = side < 2 ? size.w : size.h;
        int middleEdge = -1;
        const int first = side == 2 ? belowHud : 0;
        for (int k = first; k < first + depth / 4 && middleEdge < 0; ++k) {
            int run = 0;
            while (run < 6 && isGold(side, k + 1 + run, mid)) ++run;
            if (Rim(at(side, k, mid)) && run == 6) middleEdge = k;
        }
        ASSERT_GE(middleEdge, 0) << "no frame at the middle of side " << side;
        edge[side] = middleEdge;
        width[side] = 0;
        while (isGold(side, middleEdge + width[side], mid)) ++width[side];
        ASSERT_GT(width[side], 4);
    }
    for (int side : {0, 1, 2, 3}) {
        // Elsewhere the rim is looked for near that line only, so the background's flowers
        // further out do not count; a seam or a step moves it or leaves no rim there.
        auto outer = [&](int t) {
            for (int k = std::max(0, edge[side] - 4); k <= edge[side] + 4; ++k)
                if (Rim(at(side, k, t))) return k;
            return -1;
        };
        const int mid = length(side) / 2;
        ASSERT_EQ(outer(mid), edge[side]) << "side " << side;
        // Both ways from the middle while the band is straight: up to where the corners
        // round it off, a band's width in from the outer edges of the sides across it.
        int from = mid, to = mid;
        while (from > 0 && outer(from - 1) == edge[side]) --from;
        while (to < length(side) - 1 && outer(to + 1) == edge[side]) ++to;
        const int low = side < 2 ? 2 : 0, high = side < 2 ? 3 : 1;  // the sides across it
        const int start = edge[low] + width[low], end = length(side) - 1 - edge[high] - width[high];
        constexpr int kSlack = 2;  // where the rounding of the corner begins, to the pixel
        EXPECT_LE(from, start + kSlack) << "side " << side << ": the straight band is broken at " << from;
        EXPECT_GE(to, end - kSlack) << "side " << side << ": the straight band is broken at " << to;
        // The outer two thirds of the band (pieces may reach over its inner rim).
        for (int t = from; t <= to; ++t)
            for (int k = edge[side]; k < edge[side] + width[side] * 2 / 3; ++k)
                ASSERT_TRUE(isGold(side, k, t))
                    << "side " << side << ": seam at depth " << k << ", " << t << " along";
    }
    RenderSystem::SetDevice(nullptr);
}

INSTANTIATE_TEST_SUITE_P(WindowSizes, BoardFrameTest,
                         ::testing::Values(Size{540, 960}, Size{720, 1280}, Size{600, 1000}, Size{481, 857}));

}  // namespace
