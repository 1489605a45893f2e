// A desktop window that is left during a level pauses it: the window's focus loss or its
// minimising, as SDL reports them (its dummy video driver, no display needed), opens the pause
// menu, and a time level's clock stands still until the player resumes. On the map nothing
// changes.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "match/level_manager.h"
#include "platform/io/resources.h"
#include "platform/sdl/sdl_window.h"
#include "shell/kit/game_manager.h"
#include "tests/app/scripted_game.h"

using namespace mirlobo;
using mirlobo::testing::ScriptedGameTest;

namespace {

// A 5 x 5 time level of 60 seconds whose goal is out of reach.
constexpr const char* kTimeLevel =
    "MODE 0\nSIZE 5/5\nLIMIT 1/60\nCOLOR LIMIT 4\nSTARS 10000/20000/30000\nGETSTARS 1\n"
    "10 10 10 10 10\n10 10 10 10 10\n10 10 10 10 10\n10 10 10 10 10\n10 10 10 10 10\n";

class WindowFocusTest : public ScriptedGameTest {
  protected:
    WindowFocusTest() : ScriptedGameTest(3) {}
    void SetUp() override {
        ScriptedGameTest::SetUp();
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        WindowOptions o;
        o.width = 540;
        o.height = 960;
        o.software = true;
        o.vsync = false;
        window_ = std::make_unique<SdlWindow>();
        if (!window_->Open(o)) GTEST_SKIP() << "no dummy video driver: " << SDL_GetError();
        Resources::OverrideText(LevelManager::LevelResource(1), kTimeLevel);
        StartGame();
    }
    void TearDown() override {
        ScriptedGameTest::TearDown();
        window_.reset();
        unsetenv("SDL_VIDEODRIVER");
    }
    // The window system tells the window of `event`; the window's next frame of events takes it.
    void WindowEvent(SDL_WindowEventID event) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = static_cast<Uint8>(event);
        e.window.windowID = SDL_GetWindowID(window_->window());
        ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
        ASSERT_TRUE(window_->PumpEvents(game->engine));
    }
    static LevelManager& Lm() { return *LevelManager::i(); }
    static bool PauseShown() {
        return GameManager::i()->menuPause && GameManager::i()->menuPause->activeInHierarchy();
    }

    std::unique_ptr<SdlWindow> window_;
};

TEST_F(WindowFocusTest, LeavingTheWindowDuringATimeLevelPausesItsClock) {
    for (SDL_WindowEventID left : {SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_MINIMIZED}) {
        SCOPED_TRACE(left == SDL_WINDOWEVENT_FOCUS_LOST ? "focus lost" : "minimised");
        Run("level 1\nwait 2.5\n");
        ASSERT_EQ(Lm().gameStatus(), GameState::Playing);
        const int left0 = Lm().Limit;
        ASSERT_LT(left0, 60) << "the clock runs";
        WindowEvent(left);
        Run("wait 10\n");  // away for ten seconds (paused, the wait is in real time)
        EXPECT_TRUE(PauseShown());
        EXPECT_EQ(Lm().gameStatus(), GameState::Pause);
        EXPECT_EQ(Lm().Limit, left0) << "no second went while away";
        // Coming back shows the pause menu still; the back key resumes from the same second.
        WindowEvent(left == SDL_WINDOWEVENT_FOCUS_LOST ? SDL_WINDOWEVENT_FOCUS_GAINED
                                                       : SDL_WINDOWEVENT_RESTORED);
        Run("wait 1\n");
        EXPECT_TRUE(PauseShown());
        EXPECT_EQ(Lm().Limit, left0);
        Run("key Escape\nwait 0.5\n");
        EXPECT_EQ(Lm().gameStatus(), GameState::Playing);
        EXPECT_GE(Lm().Limit, left0 - 1);
        game.reset();  // a fresh game for the next round
        StartGame();
    }
}

TEST_F(WindowFocusTest, OnTheMapLeavingTheWindowChangesNothing) {
    Run("wait 0.5\n");
    ASSERT_EQ(Lm().gameStatus(), GameState::Map);
    WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    WindowEvent(SDL_WINDOWEVENT_MINIMIZED);
    Run("wait 1\n");
    EXPECT_EQ(Lm().gameStatus(), GameState::Map);
    EXPECT_FALSE(PauseShown());
}

}  // namespace
