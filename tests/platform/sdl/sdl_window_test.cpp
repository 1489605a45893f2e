// The window lays the game out for the drawable size its renderer reports, also when no
// window event tells of a change (a full screen that the window system did not resize). It
// has the application icon and the window class the desktop entry names.
#include "platform/sdl/sdl_window.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/core/engine.h"
#include "platform/core/input.h"
#include "platform/core/log.h"
#include "platform/io/resources.h"

using namespace mirlobo;

namespace {

class SdlWindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // No display is needed: SDL's dummy video driver keeps its window in memory.
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        // The class is the program's own, not one left by the environment.
        unsetenv("SDL_VIDEO_X11_WMCLASS");
        unsetenv("SDL_VIDEO_WAYLAND_WMCLASS");
        WindowOptions o;
        o.width = 540;
        o.height = 960;
        o.software = true;
        o.vsync = false;
        if (!window.Open(o)) GTEST_SKIP() << "no dummy video driver: " << SDL_GetError();
    }
    void TearDown() override {
        unsetenv("SDL_VIDEODRIVER");
        unsetenv("SDL_VIDEO_X11_WMCLASS");
        unsetenv("SDL_VIDEO_WAYLAND_WMCLASS");
    }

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

// The value of `key` in the installed desktop entry; empty when it has none.
std::string DesktopEntryValue(const std::string& key) {
    std::ifstream in(MIRLOBO_SOURCE_DIR "/packaging/org.mirlobo.Mirlobo.desktop");
    for (std::string line; std::getline(in, line);)
        if (line.rfind(key + "=", 0) == 0) return line.substr(key.size() + 1);
    return "";
}

TEST_F(SdlWindowTest, WindowClassIsTheDesktopEntrysAndTheWindowHasTheIcon) {
    const std::string wmClass = DesktopEntryValue("StartupWMClass");
    ASSERT_FALSE(wmClass.empty()) << "the desktop entry names no StartupWMClass";
    EXPECT_EQ(wmClass, kWindowClass);
    // What SDL's X11 and Wayland drivers read as the class when the video starts.
    EXPECT_STREQ(SDL_getenv("SDL_VIDEO_X11_WMCLASS"), wmClass.c_str());
    EXPECT_STREQ(SDL_getenv("SDL_VIDEO_WAYLAND_WMCLASS"), wmClass.c_str());
    EXPECT_TRUE(window.hasIcon());
}

TEST(WindowIconTest, DrawnFromTheAssetsOrMissingWithTheFileNamed) {
    SDL_Surface* icon = LoadWindowIcon(kWindowIconSize);
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->w, kWindowIconSize);
    EXPECT_EQ(icon->h, kWindowIconSize);
    ASSERT_EQ(icon->format->BytesPerPixel, 4);
    // The picture covers most of its square (the plate), not a corner or nothing.
    int opaque = 0;
    SDL_LockSurface(icon);
    for (int y = 0; y < icon->h; ++y)
        for (int x = 0; x < icon->w; ++x) {
            Uint32 p = 0;
            std::memcpy(&p, static_cast<const Uint8*>(icon->pixels) + y * icon->pitch + x * 4, 4);
            Uint8 r, g, b, a;
            SDL_GetRGBA(p, icon->format, &r, &g, &b, &a);
            opaque += a > 200;
        }
    SDL_UnlockSurface(icon);
    SDL_FreeSurface(icon);
    EXPECT_GT(opaque, kWindowIconSize * kWindowIconSize * 3 / 4);

    const std::filesystem::path oldRoot = Resources::AssetRoot();
    const std::filesystem::path empty = std::filesystem::temp_directory_path() /
                                        ("mirlobo_icon_test_" + std::to_string(::getpid()));
    std::filesystem::create_directories(empty / "sprites");
    Resources::SetAssetRoot(empty);
    LogCapture log;
    EXPECT_EQ(LoadWindowIcon(kWindowIconSize), nullptr);
    EXPECT_TRUE(log.Contains((empty / "sprites" / "app_icon.svg").string(), LogLevel::Warning))
        << "the missing file is named";
    Resources::SetAssetRoot(oldRoot);
    std::filesystem::remove_all(empty);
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
