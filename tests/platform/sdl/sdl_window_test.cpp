// The window lays the game out for the drawable size its renderer reports, also when no
// window event tells of a change (a full screen that the window system did not resize).
#include "platform/sdl/sdl_window.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/core/engine.h"
#include "platform/core/input.h"

using namespace mirlobo;

namespace {

class SdlWindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // No display is needed: SDL's dummy video driver keeps its window in memory.
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        WindowOptions o;
        o.width = 540;
        o.height = 960;
        o.software = true;
        o.vsync = false;
        if (!window.Open(o)) GTEST_SKIP() << "no dummy video driver: " << SDL_GetError();
    }
    void TearDown() override { unsetenv("SDL_VIDEODRIVER"); }

    Engine engine;
    SdlWindow window;
};

TEST_F(SdlWindowTest, ScreenFollowsTheRendererOutputWithoutAWindowEvent) {
    ASSERT_TRUE(window.PumpEvents(engine));
    EXPECT_EQ(Screen::width(), 540);
    EXPECT_EQ(Screen::height(), 960);
    for (auto [w, h] : {std::pair{540, 1170}, {1280, 720}, {400, 1100}}) {
        SDL_SetWindowSize(window.window(), w, h);
        // The window system's notice is lost: only the renderer knows the new size.
        SDL_PumpEvents();
        SDL_FlushEvent(SDL_WINDOWEVENT);
        ASSERT_TRUE(window.PumpEvents(engine));
        int dw = 0, dh = 0;
        ASSERT_EQ(SDL_GetRendererOutputSize(window.renderer(), &dw, &dh), 0);
        EXPECT_EQ(dw, w);
        EXPECT_EQ(Screen::width(), dw);
        EXPECT_EQ(Screen::height(), dh);
    }
}

// The default window on displays of every size: at most 90 % of the usable height and width,
// 9:16 exactly, never larger than asked, never under the minimum size.
TEST(FitWindowToDisplay, KeepsNineBySixteenWithinTheDisplay) {
    const struct {
        int usableW, usableH, wantW, wantH;
        SDL_Point want;
    } cases[] = {
        {1920, 1050, 540, 960, {531, 944}},  // a 1080-pixel screen with a panel: 90 % is 945
        {2560, 1400, 540, 960, {540, 960}},  // room enough: the size asked for
        {1366, 740, 540, 960, {369, 656}},   // a 768-pixel laptop screen
        {1024, 768, 540, 960, {387, 688}},   // SDL's offscreen display
        {600, 1900, 540, 960, {540, 960}},   // a portrait screen
        {400, 1900, 540, 960, {360, 640}},   // narrow: the width decides
        {200, 200, 540, 960, {180, 320}},    // tiny: the window's minimum
        {0, 0, 540, 960, {540, 960}},        // the display's size unknown
    };
    for (const auto& c : cases) {
        const SDL_Point got = FitWindowToDisplay(c.wantW, c.wantH, c.usableW, c.usableH);
        EXPECT_EQ(got.x, c.want.x) << c.usableW << "x" << c.usableH;
        EXPECT_EQ(got.y, c.want.y) << c.usableW << "x" << c.usableH;
        EXPECT_EQ(got.x * 16, got.y * 9);
        if (c.usableH >= 356) {
            EXPECT_LE(got.y, c.usableH * 9 / 10);
            EXPECT_LE(got.x, c.usableW * 9 / 10);
        }
    }
}

}  // namespace
