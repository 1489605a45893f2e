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

}  // namespace
