// A won level's stars and best score in the settings store: they are there when the game ends on
// the complete menu without its button being pressed, a worse result leaves a better one alone,
// and the app's quit commits whatever was written without a flush.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "app/scenes.h"
#include "app/script_runner.h"
#include "app/scripted_game.h"
#include "match/level_manager.h"
#include "match/settings_keys.h"
#include "platform/core/context.h"
#include "platform/core/engine.h"
#include "platform/core/random.h"
#include "platform/headless/headless.h"
#include "platform/io/resources.h"
#include "platform/io/settings_store.h"
#include "platform/io/temp_dir.h"

using namespace mirlobo;
using mirlobo::testing::ScriptedGame;
namespace fs = std::filesystem;
using mirlobo::testing::TempDir;

namespace {

// Level 1 (a score goal of 600 points on a 7 x 8 board) won in two moves: each time the whole
// board is one colour and a single chain snakes through every cell.
std::string WinLevelOneScript() {
    std::vector<std::pair<int, int>> snake;
    for (int row = 0; row < 8; ++row)
        for (int k = 0; k < 7; ++k) snake.push_back({row % 2 == 0 ? k : 6 - k, row});
    std::ostringstream s;
    s << "level 1\n";
    for (int move = 0; move < 2; ++move) {
        for (auto [col, row] : snake) s << "set " << col << ',' << row << " 0\n";
        s << "drag";
        for (auto [col, row] : snake) s << ' ' << col << ',' << row;
        s << "\nsettle\n";
    }
    s << "expect state Win\n";
    return s.str();
}

struct Result {
    int stars = -1;
    int score = -1;
};

// Plays level 1 to its complete menu in a game of its own whose settings store is the database
// at `db`, then ends the game there: the menu's button is never pressed and nothing quits.
Result WinLevelOneAndDestroyTheGame(const fs::path& db) {
    Result won;
    Context context;
    ContextScope scope(context);
    Settings::Use(OpenSqliteBackend(db.string()));
    Resources::ClearOverrides();
    Random::InitState(1);
    ScriptedGame game;
    game.Play(WinLevelOneScript());
    EXPECT_LE(game.script->status(), 0) << game.err.str() << game.out.str();
    if (LevelManager* lm = LevelManager::i()) {
        EXPECT_EQ(lm->gameStatus(), GameState::Win);
        won = {lm->goalTracker().stars(), LevelManager::Score()};
    } else {
        ADD_FAILURE() << "no level was played";
    }
    return won;  // the engine goes first, then the game's context with its store
}

// What a later run finds in the database.
std::map<std::string, SettingValue> Reopen(const fs::path& db) {
    return OpenSqliteBackend(db.string())->LoadAll();
}

std::optional<int> IntAt(const std::map<std::string, SettingValue>& stored, const std::string& key) {
    auto it = stored.find(key);
    if (it == stored.end() || !std::holds_alternative<int>(it->second)) return std::nullopt;
    return std::get<int>(it->second);
}

TEST(LevelResultsTest, AWinIsStoredWhenTheGameEndsOnTheCompleteMenu) {
    TempDir dir;
    const fs::path db = dir / "settings.db";
    const Result won = WinLevelOneAndDestroyTheGame(db);
    ASSERT_GT(won.stars, 0);
    const auto stored = Reopen(db);
    EXPECT_EQ(IntAt(stored, LevelStarsKey(1)), won.stars);
    EXPECT_EQ(IntAt(stored, LevelScoreKey(1)), won.score);
}

TEST(LevelResultsTest, OnlyABetterResultReplacesTheStoredOne) {
    // The result this game reaches, on a store of its own.
    Result won;
    {
        TempDir dir;
        won = WinLevelOneAndDestroyTheGame(dir / "settings.db");
    }
    ASSERT_GT(won.stars, 0);
    ASSERT_LT(won.stars, 3) << "the cases below need a better stored star count to exist";
    const struct Case {
        const char* what;
        int stars, score;  // stored before the game
    } cases[] = {
        {"both stored better", 3, won.score + 1000}, {"both stored worse", won.stars - 1, won.score - 1},
        {"stars better, score worse", 3, 10},        {"stars worse, score better", 0, won.score + 1},
        {"both equal", won.stars, won.score},
    };
    for (const Case& c : cases) {
        TempDir dir;
        const fs::path db = dir / "settings.db";
        {
            SettingsStore before(OpenSqliteBackend(db.string()));
            before.SetInt(LevelStarsKey(1), c.stars);
            before.SetInt(LevelScoreKey(1), c.score);
            ASSERT_TRUE(before.Save());
        }
        const Result again = WinLevelOneAndDestroyTheGame(db);
        ASSERT_EQ(again.stars, won.stars) << c.what << ": the same game wins the same";
        ASSERT_EQ(again.score, won.score) << c.what;
        const auto stored = Reopen(db);
        EXPECT_EQ(IntAt(stored, LevelStarsKey(1)), std::max(c.stars, won.stars)) << c.what;
        EXPECT_EQ(IntAt(stored, LevelScoreKey(1)), std::max(c.score, won.score)) << c.what;
    }
}

TEST(LevelResultsTest, TheAppsQuitCommitsWhatWasWrittenWithoutAFlush) {
    TempDir dir;
    const fs::path db = dir / "settings.db";
    {
        Context context;
        ContextScope scope(context);
        Settings::Use(OpenSqliteBackend(db.string()));
        Engine engine;
        HeadlessRunner runner(engine);
        SceneRequest request;
        request.headless = true;
        request.script = "unused";
        ASSERT_EQ(StartScenes(engine, request), -1);
        Settings::SetInt(LevelStarsKey(4), 2);
        Settings::SetString("QuitNote", "written without a flush");
        QuitApp(engine);
    }
    const auto stored = Reopen(db);
    EXPECT_EQ(IntAt(stored, LevelStarsKey(4)), 2);
    ASSERT_TRUE(stored.count("QuitNote"));
    EXPECT_EQ(std::get<std::string>(stored.at("QuitNote")), "written without a flush");
}

}  // namespace
