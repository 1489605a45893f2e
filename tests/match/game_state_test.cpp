/*
 * Drives LevelManager through its game states in a headless engine and checks what the states do
 * to events, game time, the countdown, the camera and the error panel. A test opens a level from
 * text registered as a resource override, advances frames or seconds with the runner, then reads
 * the manager or writes a new state to it. Settings, resource overrides and the random generator
 * are global, so they are reset before a test starts. The manager is reached through its own
 * global pointer, so a level has to be opened before a state is awaited or set.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "match/level_manager.h"
#include "match/settings_keys.h"
#include "platform/core/engine.h"
#include "platform/core/random.h"
#include "platform/core/time.h"
#include "platform/headless/headless.h"
#include "platform/io/resources.h"
#include "platform/io/settings_store.h"
#include "platform/render/camera.h"
#include "platform/render/sprite_renderer.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "shell/kit/game_manager.h"
#include "shell/map/map_scene.h"
#include "shell/scenes/game_scene.h"

using namespace mirlobo;

namespace {

// The first number of LIMIT picks the kind of level: 0 here gives 20 moves, while 1 in TimeLevel
// gives seconds and starts a countdown.
const char* kMovesLevel =
    "MODE 0\nSIZE 5/4\nLIMIT 0/20\nCOLOR LIMIT 4\nSTARS 100/200/300\nGETSTARS 1\n"
    "10 10 10 10 10\n10 10 10 10 10\n10 10 10 10 10\n10 10 10 10 10\n";
// Same board as the moves level, so that the limit is the difference between them; TimeLevel(30)
// yields "LIMIT 1/30".
std::string TimeLevel(int seconds) {
    return "MODE 0\nSIZE 5/4\nLIMIT 1/" + std::to_string(seconds) +
           "\nCOLOR LIMIT 4\nSTARS 100/200/300\nGETSTARS 1\n"
           "10 10 10 10 10\n10 10 10 10 10\n10 10 10 10 10\n10 10 10 10 10\n";
}

class GameStateTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // A new backend for each test keeps the open-level keys written by one test from steering
        // the next.
        Settings::Use(std::make_unique<MemoryBackend>());
        Resources::ClearOverrides();
        // The fixed seed makes random choices repeat from run to run.
        Random::InitState(5);
    }
    void TearDown() override { Resources::ClearOverrides(); }

    // Builds the game scene opening on level n with the given text.
    LevelManager* Open(int n, const std::string& text) {
        // The text and both keys must be in place before the scene is built, because start-up
        // reads them to decide which level to open and whether to skip the map.
        Resources::OverrideText(LevelManager::LevelResource(n), text);
        Settings::SetInt(kOpenLevelKey, n);
        Settings::SetInt(kOpenLevelTestKey, n);
        BuildGameScene();
        return LevelManager::i();
    }
    // The null check lets this be called before a manager exists. A false result means the time
    // ran out, so callers wrap it in ASSERT_TRUE to stop there.
    bool RunUntilState(GameState s, float seconds = 10) {
        return runner.RunUntil([&] { return LevelManager::i() && LevelManager::i()->gameStatus() == s; },
                               seconds);
    }

    // Must stay above the runner, which is initialised from it; members are built in this order
    // and destroyed in reverse.
    Engine engine;
    HeadlessRunner runner{engine};
};

TEST_F(GameStateTest, OpenLevelTestPreparesTheLevelInsteadOfTheMap) {
    int mapStates = 0, entered = 0;
    // Subscribed before Open so that events raised while the scene is built are counted too. The
    // subscriptions come after the counters they capture by reference, so they are destroyed
    // first.
    Subscription a(LevelManager::OnMapState(), [&] { ++mapStates; });
    Subscription b(LevelManager::OnEnterGame(), [&] { ++entered; });
    LevelManager* lm = Open(3, kMovesLevel);
    runner.Step();  // the board controller starts
    EXPECT_EQ(lm->gameStatus(), GameState::PrepareGame);
    // The default of -1 tells a stored 0 from a missing key: start-up has to write the 0, which
    // makes the request work once.
    EXPECT_EQ(Settings::GetInt(kOpenLevelTestKey, -1), 0);
    EXPECT_EQ(mapStates, 0);
    EXPECT_EQ(entered, 1);
    EXPECT_EQ(lm->currentLevel, 3);
    // Banner, board build, slide-in, boosts, then play.
    ASSERT_TRUE(RunUntilState(GameState::Playing));
    EXPECT_EQ(Time::timeScale(), 1);
    EXPECT_FALSE(lm->scene().GameField->children().empty());
}

TEST_F(GameStateTest, StartUpFillsBothPoolsWithHiddenPictures) {
    LevelManager* lm = Open(1, kMovesLevel);
    runner.Step();
    ASSERT_EQ(lm->itemExplPool.size(), 20u);
    ASSERT_EQ(lm->flowersPool.size(), 20u);
    for (GameObject* f : lm->flowersPool) {
        auto* sr = f->GetComponent<SpriteRenderer>();
        ASSERT_NE(sr, nullptr);
        EXPECT_FALSE(sr->enabled());
    }
}

TEST_F(GameStateTest, PauseStopsGameTimeAndPlayingRestoresIt) {
    LevelManager* lm = Open(1, kMovesLevel);
    ASSERT_TRUE(RunUntilState(GameState::Playing));
    lm->SetGameStatus(GameState::Pause);
    EXPECT_EQ(Time::timeScale(), 0);
    // With a time scale of 0 nothing is added to game time, so exact equality holds after 30
    // frames.
    const float t = Time::time();
    runner.Step(30);
    EXPECT_EQ(Time::time(), t);
    lm->SetGameStatus(GameState::Playing);
    EXPECT_EQ(Time::timeScale(), 1);
}

TEST_F(GameStateTest, WinRaisesMenuCompleteBeforeTheMenuAndWinAfterIt) {
    LevelManager* lm = Open(1, kMovesLevel);
    auto* menu = GameObject::Create("MenuComplete");
    menu->SetActive(false);
    GameManager::i()->menuComplete = menu;
    // Each entry joins the event with the menu's visibility at that moment, so one comparison
    // checks both the order of the events and when the menu is shown.
    std::vector<std::string> order;
    Subscription a(LevelManager::OnMenuComplete(),
                   [&] { order.push_back(menu->activeSelf() ? "complete:shown" : "complete:hidden"); });
    Subscription b(LevelManager::OnWin(),
                   [&] { order.push_back(menu->activeSelf() ? "win:shown" : "win:hidden"); });
    runner.Step();
    lm->SetGameStatus(GameState::Win);
    EXPECT_EQ(order, (std::vector<std::string>{"complete:hidden", "win:shown"}));
    // Writing the current state again runs its actions again.
    lm->SetGameStatus(GameState::Win);
    // Two events per write of Win, so two writes give four entries.
    EXPECT_EQ(order.size(), 4u);
}

TEST_F(GameStateTest, MovesLevelShowsTheExtraMovesBoostAndRunsNoCountdown) {
    LevelManager* lm = Open(1, kMovesLevel);
    auto* moves = GameObject::Create("ExtraMoves");
    auto* time = GameObject::Create("ExtraTime");
    // The position in the list matters: the first object is shown on a moves level, the second on
    // a timed one.
    lm->SetInGameBoosts({moves, time});
    ASSERT_TRUE(RunUntilState(GameState::Playing));
    EXPECT_TRUE(moves->activeSelf());
    EXPECT_FALSE(time->activeSelf());
    EXPECT_FALSE(lm->timerRunning());
    const int limit = lm->Limit;
    // A countdown running by mistake would take about 3 off the limit in this time.
    runner.RunFor(3);
    EXPECT_EQ(lm->Limit, limit);
}

TEST_F(GameStateTest, CountdownTicksOncePerSecondOfGameTimeAndNotWhilePaused) {
    LevelManager* lm = Open(1, TimeLevel(30));
    auto* moves = GameObject::Create("ExtraMoves");
    auto* time = GameObject::Create("ExtraTime");
    lm->SetInGameBoosts({moves, time});
    ASSERT_TRUE(RunUntilState(GameState::Playing));
    EXPECT_FALSE(moves->activeSelf());
    EXPECT_TRUE(time->activeSelf());
    ASSERT_TRUE(lm->timerRunning());
    // Align with a tick, then count.
    const int before = lm->Limit;
    // Waiting for a change puts the start of the measurement just after a tick. From there three
    // seconds hold three ticks, for example 29 down to 26; starting between ticks would make the
    // count uncertain.
    ASSERT_TRUE(runner.RunUntil([&] { return lm->Limit != before; }, 2));
    const int start = lm->Limit;
    runner.RunFor(3.0f);
    EXPECT_EQ(lm->Limit, start - 3);
    lm->SetGameStatus(GameState::Pause);
    runner.RunFor(5.0f);  // real time: the countdown waits on game time
    EXPECT_EQ(lm->Limit, start - 3);
    lm->SetGameStatus(GameState::Playing);
    // Restarting leaves exactly one countdown running.
    lm->RestartTimer();
    lm->RestartTimer();
    const int afterRestart = lm->Limit;
    // Slightly over four seconds lets a single countdown take 4, or 5 if a tick falls at the edge.
    // Two countdowns side by side would take about 8 and fail the lower bound.
    runner.RunFor(4.01f);
    EXPECT_GE(lm->Limit, afterRestart - 5);
    EXPECT_LE(lm->Limit, afterRestart - 4);
}

TEST_F(GameStateTest, LastSecondEndsTheLevelAndStopsTheCountdown) {
    // With one second on the clock the first tick brings the limit to 0 and ends the level.
    LevelManager* lm = Open(1, TimeLevel(1));
    ASSERT_TRUE(RunUntilState(GameState::Playing));
    ASSERT_TRUE(RunUntilState(GameState::GameOver, 3));
    EXPECT_EQ(lm->Limit, 0);
    // Two more seconds would push the limit below 0 if the countdown went on after the end.
    runner.RunFor(2);
    EXPECT_FALSE(lm->timerRunning());
    EXPECT_EQ(lm->Limit, 0);
}

TEST_F(GameStateTest, ScreenShapeSetsTheCameraSizes) {
    LevelManager* lm = Open(1, kMovesLevel);
    runner.Step();  // the board is entered on a 9:16 screen
    ASSERT_NE(lm->hud().panelTop, nullptr);
    auto* rt = lm->hud().panelTop->GetComponent<RectTransform>();
    // Taken before the screen changes, so the shift of 100 is checked against the panel's own
    // layout and not a fixed position.
    const float laidOut = rt->anchoredPosition().y;
    Screen::width() = 1000;  // r = 2.17
    Screen::height() = 2170;
    // The new screen size is applied on entering the board, hence this call after the size is
    // written.
    lm->EnableMap(false);
    Camera* cam = Camera::main();
    ASSERT_NE(cam, nullptr);
    EXPECT_NEAR(cam->orthographicSize, 12.26f, 1e-4);
    EXPECT_FLOAT_EQ(rt->anchoredPosition().y, laidOut - 100);
    lm->EnableMap(false);  // entering the board again does not move it further
    EXPECT_FLOAT_EQ(rt->anchoredPosition().y, laidOut - 100);
    lm->EnableMap(true);
    // The map's camera fits the view to the window: the map's whole width across it.
    EXPECT_NEAR(cam->orthographicSize * 1000 / 2170, MapLayout::kWidth / 2, 1e-4);
}

TEST_F(GameStateTest, BrokenLevelIsNotPlayedAndTheErrorIsShown) {
    std::vector<LevelError> errors;
    Subscription s(LevelManager::OnLevelFailed(), [&](const LevelError& e) { errors.push_back(e); });
    // The short token "2" stands in the first board row, which is the fourth line of the text
    // counted from 1; that is the number expected in the error.
    LevelManager* lm = Open(7, "MODE 3\nSIZE 5/4\nLIMIT 0/20\n10 10 2 10 10\n");
    runner.RunFor(5);
    // Five seconds of frames must yield one report, so the failed load is not announced again
    // while the state stays at PrepareGame.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].resource, "Levels/7");
    EXPECT_EQ(errors[0].line, 4);
    EXPECT_EQ(lm->gameStatus(), GameState::PrepareGame);
    EXPECT_FALSE(lm->levelLoaded);
    EXPECT_TRUE(lm->scene().GameField->children().empty()) << "no board is built";
    GameObject* panel = GameObject::Find("LevelError");
    ASSERT_NE(panel, nullptr);
    GameObject* shown = panel->FindChild("Panel");
    ASSERT_NE(shown, nullptr);
    EXPECT_TRUE(shown->activeSelf());
    // The file on a line of its own, then the line and the problem.
    EXPECT_EQ(shown->FindChild("Box/File")->GetComponent<Text>()->text, "Levels/7");
    auto* text = shown->FindChild("Box/Message")->GetComponent<Text>();
    // Looks for the line prefix alone, so the wording of the problem can change without breaking
    // the test.
    EXPECT_NE(text->text.find("Line 4: "), std::string::npos) << text->text;
}

}  // namespace
