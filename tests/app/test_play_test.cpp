// The level editor's test play: a level text played from memory as a player gets it, then
// left by each way out of its level, back to the caller, with no life spent or given, no
// result, map progress, advert or analytics event, and replayed with the same text.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "match/level_manager.h"
#include "platform/core/object.h"
#include "platform/io/settings_store.h"
#include "platform/services/analytics.h"
#include "progress/init_script.h"
#include "shell/kit/animated_button_delay.h"
#include "shell/menus/menu_failed.h"
#include "shell/scenes/test_play.h"
#include "tests/app/scripted_game.h"

using namespace mirlobo;
using mirlobo::testing::ScriptedGameTest;

namespace {

std::string Fixture(const std::string& name) {
    std::ifstream file(MIRLOBO_FIXTURES "/levels/" + name);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// A chain of three along the top row: wins the easy level, loses the one-move level.
const char kChain[] = "set 0,0 0\nset 1,0 0\nset 2,0 0\ndrag 0,0 1,0 2,0\nsettle\n";
// A dialog button acts 0.6 s after its press, a dialog closes 0.25 s after that.
const char kAfterButton[] = "wait 1\n";

GameState State() {
    return LevelManager::i()->gameStatus();
}

class TestPlayTest : public ScriptedGameTest {
  protected:
    TestPlayTest() : ScriptedGameTest(11) {}
    void SetUp() override {
        ScriptedGameTest::SetUp();
        StartGame();
        ASSERT_EQ(State(), GameState::Map);
    }

    // Starts a test play of `text` from the map and runs until it is being played (or, for a
    // text that does not read, until the screen that says why is up).
    void StartPlay(const std::string& text, GameState until = GameState::Playing) {
        store_ = Settings::Store().values();
        lives_ = InitScript::lifes();
        events_ = Analytics::eventsWritten();
        StartTestPlay(text, [this] {
            ++returns_;
            stateOnReturn_ = State();
        });
        if (until == GameState::Playing) WaitFor(until);
        Run("wait 1\n");
        EXPECT_EQ(State(), until);
    }
    void WaitFor(GameState state) {
        ASSERT_TRUE(game->runner.RunUntil([state] { return State() == state; }, 60))
            << "state " << static_cast<int>(State());
    }

    // The caller is back once, on the map state, and the player's store, lives and analytics
    // are what they were.
    void ExpectBackWithNothingChanged() {
        EXPECT_EQ(returns_, 1);
        EXPECT_EQ(stateOnReturn_, GameState::Map);
        EXPECT_EQ(State(), GameState::Map);
        EXPECT_FALSE(LevelManager::i()->testPlaying());
        EXPECT_EQ(InitScript::lifes(), lives_);
        EXPECT_EQ(Analytics::eventsWritten(), events_) << "no level end, no continue";
        Settings::Save();
        const auto& now = Settings::Store().values();
        for (const auto& [key, value] : now) {
            EXPECT_EQ(key.find("9999"), std::string::npos) << key << " was stored";
            auto was = store_.find(key);
            EXPECT_TRUE(was != store_.end() && was->second == value) << key << " was written";
        }
        EXPECT_EQ(now.size(), store_.size());
    }

    int returns_ = 0;
    GameState stateOnReturn_ = GameState::Playing;
    std::map<std::string, SettingValue> store_;
    int lives_ = 0;
    int events_ = 0;
};

// Every way out of a won, a lost or a paused test play's level leads back to the caller.
struct ExitCase {
    const char* name;
    const char* level;  // a fixture, or empty for the easy level
    GameState end;      // where the level is when the way out is taken (PrepareGame: it never played)
    const char* out;    // the script lines of the way out
};

class TestPlayExitTest : public TestPlayTest, public ::testing::WithParamInterface<ExitCase> {};

TEST_P(TestPlayExitTest, ReturnsToTheCallerWithNothingSpentOrKept) {
    const ExitCase& c = GetParam();
    // Below the cap, so that a life given back would show.
    InitScript::Instance()->SpendLife(2);
    const int lives = InitScript::lifes();
    ASSERT_EQ(lives, InitScript::Instance()->CapOfLife - 2);
    const bool broken = c.end == GameState::PrepareGame;
    const int levelBefore = LevelManager::i()->currentLevel;
    ASSERT_NE(levelBefore, LevelManager::kTestPlayLevel);
    StartPlay(*c.level ? Fixture(c.level) : mirlobo::testing::EasyLevel(),
              broken ? c.end : GameState::Playing);
    EXPECT_EQ(LevelManager::i()->currentLevel, LevelManager::kTestPlayLevel);
    EXPECT_EQ(InitScript::lifes(), lives) << "the play took no life";
    if (c.end != GameState::Playing && !broken) {
        Run(kChain);
        WaitFor(c.end);
        EXPECT_EQ(InitScript::lifes(), lives) << "the end gives no life back";
    }
    if (c.end == GameState::GameOver) {
        // Nothing of value is exchanged: the gem continue is greyed, no video is offered.
        MenuFailed* menu = GameObject::Find("MenuFailed")->GetComponent<MenuFailed>();
        EXPECT_FALSE(menu->buyButton->interactable);
        EXPECT_FALSE(menu->watchVideo->activeSelf());
    }
    EXPECT_EQ(returns_, 0);
    // The level is numbered as a level played from a text, and has no best score; a text
    // that does not read is named as the editor's.
    game->out.str("");
    Run("wait 1\ndump\n");
    const std::string shown = game->out.str().substr(game->out.str().find("\"texts\""));
    EXPECT_NE(shown.find(broken ? "\"(level in the editor)\"" : "\"LEVEL 9999\""), std::string::npos)
        << shown;
    EXPECT_EQ(shown.find("Best score"), std::string::npos) << shown;
    Run(std::string(c.out) + kAfterButton);
    ExpectBackWithNothingChanged();
    // The level the game was on before comes back (the backdrop behind the editor follows it).
    EXPECT_EQ(LevelManager::i()->currentLevel, levelBefore);
}

INSTANTIATE_TEST_SUITE_P(
    Exits, TestPlayExitTest,
    ::testing::Values(ExitCase{"WonNext", "", GameState::Win, "button Next\n"},
                      ExitCase{"WonMainMenu", "", GameState::Win, "button MainMenu\n"},
                      ExitCase{"WonBackKey", "", GameState::Win, "key Escape\n"},
                      ExitCase{"LostMap", "failed_moves.txt", GameState::GameOver, "button Map\n"},
                      ExitCase{"LostClose", "failed_moves.txt", GameState::GameOver, "button Close\n"},
                      ExitCase{"LostBackKey", "failed_moves.txt", GameState::GameOver, "key Escape\n"},
                      ExitCase{"PauseQuit", "", GameState::Playing,
                               "key Escape\nbutton Quit\nwait 1\nbutton Yes\n"},
                      // A text that does not read shows why; its button goes back.
                      ExitCase{"BrokenText", "broken_token.txt", GameState::PrepareGame, "button Map\n"}),
    [](const auto& p) { return std::string(p.param.name); });

// Replay on the complete menu and Retry on the failed menu play the same text again, also for
// a player without a life left, and show no advert.
struct ReplayCase {
    const char* name;
    const char* level;  // a fixture, or empty for the easy level
    GameState end;
    const char* again;
    int limit;  // the level's own
};

class TestPlayReplayTest : public TestPlayTest, public ::testing::WithParamInterface<ReplayCase> {};

TEST_P(TestPlayReplayTest, PlaysTheSameTextAgain) {
    const ReplayCase& c = GetParam();
    InitScript::Instance()->SpendLife(InitScript::lifes());
    ASSERT_EQ(InitScript::lifes(), 0);
    StartPlay(*c.level ? Fixture(c.level) : mirlobo::testing::EasyLevel());
    Run(kChain);
    WaitFor(c.end);
    Run(std::string(c.again) + kAfterButton);
    WaitFor(GameState::Playing);
    EXPECT_TRUE(LevelManager::i()->testPlaying());
    EXPECT_EQ(LevelManager::i()->currentLevel, LevelManager::kTestPlayLevel);
    EXPECT_EQ(LevelManager::i()->maxCols, 5);
    EXPECT_EQ(LevelManager::i()->Limit, c.limit);
    EXPECT_EQ(LevelManager::Score(), 0);
    EXPECT_EQ(returns_, 0);

    Run(std::string("key Escape\nbutton Quit\nwait 1\nbutton Yes\n") + kAfterButton);
    ExpectBackWithNothingChanged();
}

INSTANTIATE_TEST_SUITE_P(Again, TestPlayReplayTest,
                         ::testing::Values(ReplayCase{"WonReplay", "", GameState::Win, "button Replay\n", 10},
                                           ReplayCase{"LostRetry", "failed_moves.txt", GameState::GameOver,
                                                      "button Again\n", 1}),
                         [](const auto& p) { return std::string(p.param.name); });

// Without a running game scene there is nothing to play in: the caller is back at once.
TEST(TestPlayWithoutGame, ReturnsAtOnce) {
    Context context;
    ContextScope scope(context);
    int returns = 0;
    StartTestPlay(mirlobo::testing::EasyLevel(), [&returns] { ++returns; });
    EXPECT_EQ(returns, 1);
}

}  // namespace
