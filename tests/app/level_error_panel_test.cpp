/*
 * Checks what the player meets when a level cannot be loaded: the LevelError screen with its
 * reason, the map behind it, and the lives and life clock left as they were. A level gets in by
 * two ways: as a file path in the scene request, or as an override of level 1's text that is read
 * once the map switches to PrepareGame. Frames advance only when the runner is told to run, so
 * each test triggers the load, runs some time and then reads labels and game state. Settings and
 * resource overrides are shared by the whole process, so the fixture resets them around each test.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "app/scenes.h"
#include "match/level_manager.h"
#include "match/settings_keys.h"
#include "platform/core/engine.h"
#include "platform/core/random.h"
#include "platform/headless/headless.h"
#include "platform/io/language_table.h"
#include "platform/io/resources.h"
#include "platform/io/settings_store.h"
#include "platform/ui/graphic.h"
#include "progress/init_script.h"
#include "shell/kit/popup_window.h"
#include "shell/menus/level_error_panel.h"

using namespace mirlobo;
namespace fs = std::filesystem;

namespace {

// The game started on a level file from the command line, as a player starts it.
class LevelErrorPanelTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // A new settings store for each test: the launched flag and lives that one test writes
        // must not reach the next.
        Settings::Use(std::make_unique<MemoryBackend>());
        Resources::ClearOverrides();
        Random::InitState(5);
        // The process id keeps test processes running side by side out of each other's directory,
        // which TearDown deletes.
        dir = fs::temp_directory_path() / ("mirlobo_level_error_" + std::to_string(::getpid()));
        fs::create_directories(dir);
    }
    void TearDown() override {
        // Some tests replace level 1 with broken text; left in place, it would be what later tests
        // in this process load.
        Resources::ClearOverrides();
        fs::remove_all(dir);
    }
    // Returns the status of the start itself, taken before a second of frames lets the screen
    // appear. The value -1 is no sign of failure: a plain start on the map gives it too, while a
    // refused start gives 2.
    int Start(const fs::path& level) {
        SceneRequest r;
        r.headless = true;
        r.level = level.string();
        const int status = StartScenes(engine, r);
        runner.RunFor(1);
        return status;
    }
    // Everything the shown error screen says, line by line.
    std::string Shown() const {
        // Without the screen the result is empty, so a test that some words are absent proves
        // something only beside one that finds words.
        GameObject* root = GameObject::Find("LevelError");
        if (!root) return "";
        std::string all;
        for (Text* t : root->GetComponentsInChildren<Text>()) all += t->text + "\n";
        return all;
    }
    bool HudShown() const {
        LevelManager* lm = LevelManager::i();
        return lm && lm->scene().Level && lm->scene().Level->activeInHierarchy();
    }

    fs::path dir;
    // Declared before the runner, which is built on it: members are constructed in this order and
    // destroyed in reverse.
    Engine engine;
    HeadlessRunner runner{engine};
};

TEST_F(LevelErrorPanelTest, ABrokenFileIsNamedByItsPathWithTheLineAndNoHudBehind) {
    const fs::path file = dir / "broken.txt";
    std::ofstream(file) << "MODE 0\nSIZE 7/8\nLIMIT 0/20\nCOLOR LIMIT 5\nSTARS 100/200/300\n11 1x 11\n";
    ASSERT_EQ(Start(file), -1);
    const std::string shown = Shown();
    EXPECT_NE(shown.find(file.string()), std::string::npos) << shown;
    EXPECT_EQ(shown.find("Levels/"), std::string::npos)
        << "the reserved level number is not the player's file";
    EXPECT_NE(shown.find("Line 6: cell token \"1x\" needs two digits"), std::string::npos) << shown;
    EXPECT_FALSE(HudShown()) << "no level is played, so its counters are not shown";
}

TEST_F(LevelErrorPanelTest, AMissingFileOpensTheSameScreen) {
    const fs::path file = dir / "no_such_level.txt";
    ASSERT_EQ(Start(file), -1) << "the game opens and shows why instead of closing";
    const std::string shown = Shown();
    EXPECT_NE(shown.find(file.string()), std::string::npos) << shown;
    EXPECT_NE(shown.find("The file cannot be read."), std::string::npos) << shown;
    EXPECT_FALSE(HudShown());
}

// A level chosen on the map that cannot be read leads back to the map, and costs no life: the
// map's lives and their clock behind the dialog already read what they read once it is closed.
TEST_F(LevelErrorPanelTest, TheScreenLeadsBackToTheMapWithTheLifeGivenBack) {
    Resources::OverrideText(LevelManager::LevelResource(1), "MODE 0\nSIZE 7/8\nLIMIT 0/20\n11 1x 11\n");
    SceneRequest r;
    r.headless = true;
    r.script = "unused";  // on the map at once, as a script starts
    ASSERT_EQ(StartScenes(engine, r), -1);
    runner.RunFor(0.1f);
    GameObject* map = LevelManager::i()->LevelsMap();
    ASSERT_NE(map, nullptr);
    GameObject* livesLabel = map->FindChild("MapCanvas/Top/Lives/Lifes");
    GameObject* clockLabel = map->FindChild("MapCanvas/Top/Lives/LifeTimer");
    ASSERT_TRUE(livesLabel && clockLabel);
    // Reads the label anew at each call, so the same check serves before, during and after the
    // dialog.
    auto shownLives = [&] { return livesLabel->GetComponent<Text>()->text; };
    auto shownClock = [&] { return clockLabel->GetComponent<Text>()->text; };
    EXPECT_EQ(shownLives(), "5");
    EXPECT_EQ(shownClock(), LocalizedText("Full"));

    // Starts the attempt at the level, as choosing it on the map does; the overridden text then
    // fails to load.
    LevelManager::i()->SetGameStatus(GameState::PrepareGame);
    runner.RunFor(0.5f);
    GameObject* root = GameObject::Find("LevelError");
    ASSERT_NE(root, nullptr);
    ASSERT_NE(Shown().find("Line 4"), std::string::npos) << Shown();
    ASSERT_TRUE(map->activeInHierarchy()) << "the map shows behind the dialog";
    EXPECT_EQ(InitScript::lifes(), 5);
    EXPECT_EQ(shownLives(), "5") << "the map behind the dialog shows the life given back";
    EXPECT_EQ(shownClock(), LocalizedText("Full")) << "and no clock of a next life";

    root->GetComponent<LevelErrorPanel>()->BackToMap();
    root->GetComponent<LevelErrorPanel>()->BackToMap();  // a second press gives nothing more
    runner.RunFor(0.5f);
    EXPECT_EQ(LevelManager::i()->gameStatus(), GameState::Map);
    EXPECT_EQ(InitScript::lifes(), 5);
    EXPECT_EQ(shownLives(), "5");
    EXPECT_EQ(shownClock(), LocalizedText("Full"));
    EXPECT_FALSE(root->FindChild("Panel")->activeSelf()) << "the screen is closed";
}

// With lives below the cap, the attempt's life comes back too and the clock of the next one
// goes on as it ran.
TEST_F(LevelErrorPanelTest, BelowTheCapTheLifeComesBackAndTheClockGoesOn) {
    // Both values must be stored before StartScenes, so that the game starts with them.
    Settings::SetInt(kLaunchedKey, 1);  // a returning player, with three lives
    Settings::SetInt(kLifesKey, 3);
    Resources::OverrideText(LevelManager::LevelResource(1), "MODE 0\nSIZE 7/8\nLIMIT 0/20\n11 1x 11\n");
    SceneRequest r;
    r.headless = true;
    r.script = "unused";
    ASSERT_EQ(StartScenes(engine, r), -1);
    runner.RunFor(0.1f);
    const float clock = InitScript::RestLifeTimer();
    ASSERT_GT(clock, 0) << "the clock of the next life runs";
    LevelManager::i()->SetGameStatus(GameState::PrepareGame);
    runner.RunFor(0.5f);
    ASSERT_TRUE(GameObject::Find("LevelError")->FindChild("Panel")->activeSelf());
    // Three is below the cap, so the count shows mistakes both ways: a life not given back would
    // leave 2, one given back twice would leave 4.
    EXPECT_EQ(InitScript::lifes(), 3);
    EXPECT_EQ(
        LevelManager::i()->LevelsMap()->FindChild("MapCanvas/Top/Lives/Lifes")->GetComponent<Text>()->text,
        "3");
    EXPECT_LT(InitScript::RestLifeTimer(), clock) << "the clock runs on";
    // Half a second of frames runs between the two readings, so the clock should have lost about
    // 0.5, well inside the allowed 1.
    EXPECT_GT(InitScript::RestLifeTimer(), clock - 1) << "from where it was";
}

// The dialog shows over the map, stays until the player closes it (also when the level
// came from the command line), and the back key closes it like its button.
TEST_F(LevelErrorPanelTest, TheDialogStaysOverTheMapUntilClosedByTheBackKey) {
    const fs::path file = dir / "broken.txt";
    std::ofstream(file) << "MODE 0\nSIZE 7/8\nLIMIT 0/20\n11 1x 11\n";
    ASSERT_EQ(Start(file), -1);
    // Long enough that a dialog closing by itself after a few seconds would be gone by the next
    // check.
    runner.RunFor(10);
    GameObject* panel = GameObject::Find("LevelError")->FindChild("Panel");
    ASSERT_TRUE(panel->activeInHierarchy()) << "it waits for the player";
    EXPECT_EQ(PopupWindow::Topmost(), panel->GetComponent<PopupWindow>());
    LevelManager* lm = LevelManager::i();
    ASSERT_TRUE(lm->LevelsMap());
    EXPECT_TRUE(lm->LevelsMap()->activeInHierarchy()) << "the map shows behind the dialog";
    EXPECT_FALSE(HudShown());
    EXPECT_EQ(InitScript::lifes(), InitScript::Instance()->CapOfLife) << "the level was never played";
    runner.KeyPress(KeyCode::Escape);
    runner.RunFor(0.5f);
    EXPECT_FALSE(panel->activeSelf());
    EXPECT_EQ(lm->gameStatus(), GameState::Map);
    EXPECT_EQ(InitScript::lifes(), InitScript::Instance()->CapOfLife) << "closing gives no second life";
    EXPECT_EQ(engine.activeSceneName(), "game") << "the back key took by the dialog leaves the scene alone";
}

TEST_F(LevelErrorPanelTest, ALevelNumberBelowOneIsStillRefusedAtOnce) {
    SceneRequest r;
    r.headless = true;
    // A number instead of a path: the start is refused with status 2, and no frames need to run.
    r.level = "0";
    EXPECT_EQ(StartScenes(engine, r), 2);
}

}  // namespace
