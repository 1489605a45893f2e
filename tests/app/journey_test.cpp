// The player's journey through the app: the map on a fresh start, a level won from the map,
// lives that come back over real time across restarts, pauses and clock changes, the map's
// scrolling, and the save data surviving a killed process.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "app/state_dump.h"
#include "match/level_manager.h"
#include "match/settings_keys.h"
#include "platform/core/random.h"
#include "platform/io/resources.h"
#include "platform/io/settings_store.h"
#include "platform/io/wall_clock.h"
#include "platform/render/camera.h"
#include "progress/init_script.h"
#include "progress/levels_map.h"
#include "shell/map/map_scene.h"
#include "support/child_program.h"
#include "tests/app/scripted_game.h"

using namespace mirlobo;
using mirlobo::testing::ChildGame;
using mirlobo::testing::ScriptedGame;

namespace {

// A level that a single chain of three along the top row wins with three stars.
std::string EasyLevel(int moves = 10) {
    return "MODE 0\nSIZE 5/5\nLIMIT 0/" + std::to_string(moves) +
           "\nCOLOR LIMIT 4\nSTARS 10/20/30\nGETSTARS 1\n"
           "10 10 10 10 10\n10 10 10 10 10\n10 10 10 10 10\n10 10 10 10 10\n10 10 10 10 10\n";
}
const char kWinChain[] = "set 0,0 0\nset 1,0 0\nset 2,0 0\ndrag 0,0 1,0 2,0\nsettle\n";
// A level chosen on the map: its pre-level menu, and Play (the press acts a moment later).
const char kChoose1[] = "marker 1\nbutton Play\nwait 1\n";

class JourneyTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Resources::ClearOverrides();
        Random::InitState(5);
        auto backend = std::make_unique<MemoryBackend>();
        store = backend.get();
        Settings::Use(std::move(backend));
        // The wall clock of a headless run, set before the save data written below.
        WallClock::UseVirtual(*ParseLocalIso(kHeadlessDate));
    }
    void TearDown() override { Resources::ClearOverrides(); }

    // A player who has played before: the launch grant is behind them.
    void Returning(int lives, float restLifeTimer, std::string departure) {
        Settings::SetInt("Launched", 1);
        Settings::SetInt("Lifes", lives);
        Settings::SetInt("Gems", 20);
        if (restLifeTimer > 0) Settings::SetFloat("RestLifeTimer", restLifeTimer);
        Settings::SetString("DateOfExit", departure);
        Settings::Save();
    }
    static std::string Now() { return FormatLocalIso(WallClock::Now()); }

    void Start(bool dev = false) {
        game.reset();
        game = std::make_unique<ScriptedGame>(dev);
    }
    // Runs the lines and returns the last dump they printed.
    std::string Run(const std::string& lines) {
        game->out.str("");
        EXPECT_TRUE(game->Run(lines)) << game->err.str();
        std::string last, line;
        std::istringstream in(game->out.str());
        while (std::getline(in, line))
            if (!line.empty() && line[0] == '{') last = line;
        return last;
    }
    static std::string Field(const std::string& dump, const std::string& key) { return DumpValue(dump, key); }
    static float Float(const std::string& dump, const std::string& key) {
        return std::stof(DumpValue(dump, key));
    }
    static float CameraY(const std::string& dump) {
        const std::string c = DumpValue(dump, "camera");
        return std::stof(c.substr(c.find(',') + 1));
    }
    // The markers' list as {Number, IsLocked, StarsCount} triples, for level n.
    static std::string Marker(const std::string& dump, int n) {
        const std::string all = DumpValue(dump, "markers");
        const std::string key = "{\"Number\":" + std::to_string(n) + ",";
        const auto at = all.find(key);
        if (at == std::string::npos) return "";
        return all.substr(at, all.find('}', at) - at + 1);
    }

    MemoryBackend* store = nullptr;
    std::unique_ptr<ScriptedGame> game;
};

TEST_F(JourneyTest, AFreshStartOpensOnTheMapWithOnlyLevelOneOpen) {
    Start();
    const std::string d = Run("frame 0.016\nframe 0.016\ndump\n");
    EXPECT_EQ(Field(d, "scene"), "\"game\"");
    EXPECT_EQ(Field(d, "state"), "\"Map\"");
    EXPECT_EQ(Field(d, "lifes"), "5");
    EXPECT_EQ(Field(d, "Gems"), "20");
    EXPECT_EQ(Field(d, "avatarLevel"), "1");
    EXPECT_EQ(Field(d, "lifeLabel"), "\"Full\"");
    EXPECT_EQ(Marker(d, 1), "{\"Number\":1,\"IsLocked\":false,\"StarsCount\":0}");
    EXPECT_EQ(Marker(d, 2), "{\"Number\":2,\"IsLocked\":true,\"StarsCount\":0}");
    EXPECT_EQ(Marker(d, CountLevels()),
              "{\"Number\":" + std::to_string(CountLevels()) + ",\"IsLocked\":true,\"StarsCount\":0}");
    // The shipped pack is levels 1 to 100, a marker each and none beyond.
    EXPECT_EQ(CountLevels(), 100);
    EXPECT_NE(Marker(d, 100), "");
    EXPECT_EQ(Marker(d, 101), "");
    // The grant of the first launch is stored, and a second launch does not repeat it.
    EXPECT_NE(Field(d, "store").find("\"Launched\":1"), std::string::npos);
    const std::string again = Run(std::string(kChoose1) + "wait 3\nrestart\nframe 0.016\ndump\n");
    EXPECT_EQ(Field(again, "lifes"), "4");
    EXPECT_EQ(Field(again, "state"), "\"Map\"");
}

TEST_F(JourneyTest, WinningLevelOneFromTheMapOpensLevelTwoAndWalksTheAvatarThere) {
    Resources::OverrideText(LevelManager::LevelResource(1), EasyLevel());
    Start();
    Run(std::string("frame 0.016\n") + kChoose1 + "settle\n");
    ASSERT_EQ(LevelManager::i()->gameStatus(), GameState::Playing) << game->err.str();
    EXPECT_EQ(InitScript::lifes(), 4) << "a level costs a life";
    const std::string won = Run(std::string(kWinChain) + "wait 30\ndump\n");
    ASSERT_EQ(Field(won, "state"), "\"Win\"") << won;
    EXPECT_EQ(Field(won, "lifes"), "5") << "a win gives the life back";

    const std::string back = Run("button Next\nwait 0.7\ndump\n");
    EXPECT_EQ(Field(back, "state"), "\"Map\"");
    GameObject* next = GameObject::Find("MenuPlay");
    ASSERT_NE(next, nullptr);
    EXPECT_TRUE(next->activeInHierarchy()) << "the next level's menu opens";
    EXPECT_EQ(Settings::GetInt(kOpenLevelKey), 2);
    EXPECT_EQ(Field(back, "avatarLevel"), "1") << "the avatar starts on the level it won";
    EXPECT_EQ(Marker(back, 1), "{\"Number\":1,\"IsLocked\":false,\"StarsCount\":3}");
    EXPECT_EQ(Marker(back, 2), "{\"Number\":2,\"IsLocked\":false,\"StarsCount\":0}");
    EXPECT_EQ(Marker(back, 3), "{\"Number\":3,\"IsLocked\":true,\"StarsCount\":0}");
    const std::string arrived = Run("wait 4\ndump\n");
    EXPECT_EQ(Field(arrived, "avatarLevel"), "2");
    EXPECT_NE(Field(arrived, "store").find("\"Level.001.StarsCount\":3"), std::string::npos);
}

// How many lives a returning player finds, and what the clock then says, after time away.
struct AwayCase {
    const char* name;
    int lives;
    float restLifeTimer;  // stored; 0 is not stored
    bool departed;        // a departure time is stored
    const char* script;   // what happens before the checks
    int livesFirstFrame, livesSecondFrame;
    float clockLow, clockHigh;  // RestLifeTimer after the second frame
};

class LifeClockTest : public JourneyTest, public ::testing::WithParamInterface<AwayCase> {};

TEST_P(LifeClockTest, LivesComeBackOverTimeAway) {
    const AwayCase& c = GetParam();
    Returning(c.lives, c.restLifeTimer, c.departed ? Now() : "");
    Start();
    const std::string first = Run(std::string(c.script) + "frame 0.016\ndump\n");
    EXPECT_EQ(Field(first, "lifes"), std::to_string(c.livesFirstFrame)) << first;
    const std::string second = Run("frame 0.016\ndump\n");
    EXPECT_EQ(Field(second, "lifes"), std::to_string(c.livesSecondFrame));
    const float clock = Float(second, "RestLifeTimer");
    if (c.livesSecondFrame < 5) {
        EXPECT_GE(clock, c.clockLow);
        EXPECT_LE(clock, c.clockHigh);
    } else {
        EXPECT_EQ(Field(second, "lifeLabel"), "\"Full\"");
    }
}

INSTANTIATE_TEST_SUITE_P(
    Away, LifeClockTest,
    ::testing::Values(
        // 2400 s covers the 1920 s the two missing lives need: one comes per frame.
        AwayCase{"FortyMinutesAwayFillsUp", 3, 0, true, "restart 2400\n", 4, 5, 0, 0},
        // 1000 s runs out the 500 s left: one life, and the clock starts a full 960 s again.
        AwayCase{"ThousandSecondsWithFiveHundredLeft", 3, 500, true, "restart 1000\n", 4, 4, 958, 960},
        // With no departure recorded the time away counts as nothing.
        AwayCase{"NoDepartureRecorded", 3, 300, false, "", 3, 3, 298, 300},
        // A clock set back while the game was closed grants nothing and takes nothing.
        AwayCase{"ClockMovedBackwards", 4, 500, true, "clock -7200\nrestart\n", 4, 4, 498, 500},
        // A pause of two minutes counts when the app comes back.
        AwayCase{"PausedTwoMinutes", 4, 500, true, "frame 0.016\npause\nclock 120\nresume\n", 4, 4, 378,
                 380}),
    [](const ::testing::TestParamInfo<AwayCase>& c) { return std::string(c.param.name); });

TEST_F(JourneyTest, TimeSpentInALevelCountsWhenTheMapComesBack) {
    Resources::OverrideText(LevelManager::LevelResource(1), EasyLevel());
    Start();
    Run(std::string("frame 0.016\n") + kChoose1 + "settle\n");
    ASSERT_EQ(LevelManager::i()->gameStatus(), GameState::Playing);
    ASSERT_EQ(InitScript::lifes(), 4);
    Run("clock 300\nwait 1\n");
    LevelManager::i()->SetGameStatus(GameState::Map);
    const std::string d = Run("frame 0.016\nframe 0.016\ndump\n");
    // The clock started at 960 s when the life was spent and ran 300 s of the level's time.
    EXPECT_GE(Float(d, "RestLifeTimer"), 654.f) << d;
    EXPECT_LE(Float(d, "RestLifeTimer"), 661.f) << d;
    const int left = static_cast<int>(Float(d, "RestLifeTimer"));
    char label[16];
    std::snprintf(label, sizeof label, "\"%02d:%02d\"", left / 60, left % 60);
    EXPECT_EQ(Field(d, "lifeLabel"), label);
}

// Releasing U gives levels 1 to 100 a star, which opens them, but only for a developer.
TEST_F(JourneyTest, TheDeveloperKeyOpensLevelsOnlyWithTheDevOption) {
    for (bool dev : {false, true}) {
        SCOPED_TRACE(dev ? "--dev" : "a player");
        Settings::DeleteAll();
        Start(dev);
        const std::string d = Run("frame 0.016\nkey u\nframe 0.016\ndump\n");
        EXPECT_EQ(Marker(d, 20), dev ? "{\"Number\":20,\"IsLocked\":false,\"StarsCount\":1}"
                                     : "{\"Number\":20,\"IsLocked\":true,\"StarsCount\":0}");
        EXPECT_EQ(Settings::HasKey(LevelStarsKey(100)), dev);
    }
}

// `button` touches a shown button where it is drawn, found by its object name or its text.
TEST_F(JourneyTest, TheButtonCommandPressesShownButtonsOnly) {
    Resources::OverrideText(
        LevelManager::LevelResource(1),
        "MODE 0\nSIZE 5/5\nLIMIT 0/1\nCOLOR LIMIT 4\nSTARS 10000/20000/30000\nGETSTARS 1\n"
        "10 10 10 10 10\n10 10 10 10 10\n10 10 10 10 10\n10 10 10 10 10\n10 10 10 10 10\n");
    Start();
    Run(std::string("frame 0.016\n") + kChoose1 + "settle\n" + kWinChain + "wait 5\nexpect state GameOver\n");
    // The dialog's buttons act after their press and the menu's close (under a second).
    EXPECT_EQ(Field(Run("button Try again\nwait 1\nsettle\ndump\n"), "state"), "\"Playing\"")
        << "found by its text";
    Run(std::string(kWinChain) + "wait 5\nexpect state GameOver\n");
    EXPECT_EQ(Field(Run("button Close\nwait 1\ndump\n"), "state"), "\"Map\"") << "found by its name";
    game->Run("button Continue\n");
    EXPECT_EQ(game->script->status(), 1) << "the panels are closed: no such button is shown";
    EXPECT_NE(game->err.str().find("no button named or saying \"Continue\" is shown"), std::string::npos)
        << game->err.str();
}

// While a chain holds a striped piece, the dump shows the cells of the line it will clear lit.
TEST_F(JourneyTest, TheDumpShowsTheCellsAChainWillClearLit) {
    Resources::OverrideText(LevelManager::LevelResource(1), EasyLevel());
    Start();
    Run(std::string("frame 0.016\n") + kChoose1 + "settle\n");
    const std::string held = Run(
        "set 0,2 0 HORIZONTAL_STRIPPED\nset 1,2 0\nset 2,2 0\npress 0,2\nmove 1,2\nmove 2,2\ndump\n");
    const std::string cells = Field(held, "cells");
    size_t lit = 0;
    for (size_t at = cells.find("\"lit\":true"); at != std::string::npos;
         at = cells.find("\"lit\":true", at + 1))
        ++lit;
    EXPECT_EQ(lit, 5u) << "the row of the chain's last piece";
    EXPECT_NE(cells.find("{\"col\":4,\"row\":2,\"type\":\"EMPTY\",\"layers\":[],\"cageHP\":0,\"lit\":true"),
              std::string::npos);
    const std::string released = Run("release\nframe 0.016\ndump\n");
    EXPECT_EQ(Field(released, "cells").find("\"lit\":true"), std::string::npos);
}

// A player's way through the boosts, by the buttons on screen: the empty Bomb opens the shop,
// a pack is bought with gems, the bomb is armed, disarmed, armed again and tapped on the board.
TEST_F(JourneyTest, ABombPackIsBoughtArmedAndTappedThroughTheButtons) {
    std::string level = EasyLevel(20);
    level.replace(level.find("STARS 10/20/30"), 14, "STARS 90000/95000/99000");
    Resources::OverrideText(LevelManager::LevelResource(1), level);
    Start();
    Run(std::string("frame 0.016\n") + kChoose1 + "settle\n");
    const std::string shop = Run("button Bomb\ndump\n");
    EXPECT_EQ(Field(shop, "state"), "\"Pause\"") << "the shop pauses the level";
    const std::string bought = Run("button Row0\nframe 0.016\ndump\n");
    EXPECT_EQ(Field(bought, "state"), "\"Playing\"");
    EXPECT_NE(Field(bought, "boosts").find("\"Bomb\":3"), std::string::npos) << bought;
    EXPECT_LT(std::stoi(Field(bought, "Gems")), 20);
    EXPECT_EQ(Field(Run("button Bomb\ndump\n"), "activatedBoost"), "\"Bomb\"");
    const std::string disarmed = Run("button Bomb\ndump\n");
    EXPECT_EQ(Field(disarmed, "activatedBoost"), "\"None\"");
    EXPECT_NE(Field(disarmed, "boosts").find("\"Bomb\":3"), std::string::npos) << "disarming spends nothing";
    const std::string tapped = Run("button Bomb\ntap 2,2\ndump\n");
    EXPECT_EQ(Field(tapped, "waitingBoost"), "\"Bomb\"");
    EXPECT_EQ(Field(tapped, "activatedBoost"), "\"None\"");
    EXPECT_NE(Field(tapped, "boosts").find("\"Bomb\":2"), std::string::npos) << "spent when the blast starts";
    const std::string after = Run("settle\ndump\n");
    EXPECT_EQ(Field(after, "waitingBoost"), "\"None\"");
    EXPECT_EQ(Field(after, "state"), "\"Playing\"");
    EXPECT_GT(std::stoi(Field(after, "Score")), 0) << "the blast scored its pieces";
}

TEST_F(JourneyTest, MarkersOfLockedOrMissingLevelsStartNothing) {
    Start();
    const std::string d = Run("frame 0.016\nmarker 2\nwait 1\ndump\n");
    EXPECT_EQ(Field(d, "state"), "\"Map\"");
    EXPECT_EQ(Field(d, "lifes"), "5");
    game->Run("marker 5000\n");
    EXPECT_EQ(game->script->status(), 1);
    EXPECT_NE(game->err.str().find("no map marker of level 5000"), std::string::npos) << game->err.str();
}

TEST_F(JourneyTest, WithoutALifeAChosenLevelOpensTheLifeShop) {
    Returning(0, 500, Now());
    Start();
    const std::string d = Run(std::string("frame 0.016\n") + kChoose1 + "dump\n");
    EXPECT_EQ(Field(d, "state"), "\"Map\"");
    EXPECT_EQ(Field(d, "lifes"), "0");
    GameObject* shop = GameObject::Find("LifeShop");
    ASSERT_NE(shop, nullptr) << "the life shop opens";
    EXPECT_TRUE(shop->activeInHierarchy());
    EXPECT_TRUE(GameObject::Find("MenuPlay")->activeInHierarchy()) << "the level's menu stays";
}

TEST_F(JourneyTest, TheMapScrollsWithTheFingerSlidesOnAndStopsAtItsBounds) {
    Start();
    const float bottom = CameraY(Run("frame 0.016\nframe 0.016\ndump\n"));
    // Pulling the map down shows what lies above: the camera goes up.
    const float dragged = CameraY(Run("drag-map 540,600 540,800 540,1000 540,1200\ndump\n"));
    EXPECT_GT(dragged, bottom + 1.f);
    const float slid = CameraY(Run("wait 1\ndump\n"));
    EXPECT_GT(slid, dragged) << "the map slides on after the finger lifts";
    const float still = CameraY(Run("wait 2\ndump\n"));
    EXPECT_NEAR(CameraY(Run("wait 1\ndump\n")), still, 1e-3) << "and comes to rest";
    // A pull far past the top stops where the land ends.
    std::string lines;
    for (int k = 0; k < 12; ++k) lines += "drag-map 540,200 540,1700\n";
    const float top = CameraY(Run(lines + "wait 3\ndump\n"));
    const float expectedTop = LayOutMap(CountLevels()).top - Camera::main()->orthographicSize;
    EXPECT_NEAR(top, expectedTop, 0.01f);
    EXPECT_NEAR(CameraY(Run("wait 2\ndump\n")), top, 1e-3);
    // Back down the same way: the first level's edge of the land.
    lines.clear();
    for (int k = 0; k < 12; ++k) lines += "drag-map 540,1700 540,200\n";
    EXPECT_NEAR(CameraY(Run(lines + "wait 3\ndump\n")), Camera::main()->orthographicSize, 0.01f);
}

// A killed game keeps what it flushed: the result of a won level, the life it gave back and
// the gems.
TEST(JourneyProgramTest, AKillAfterAWinLosesNothingThatWasFlushed) {
    const std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                      ("mirlobo_journey_kill_" + std::to_string(getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const std::filesystem::path level = dir / "easy.txt";
    std::ofstream(level) << EasyLevel();
    ChildGame game(
        {"--headless", "--log-level", "error", "--seed", "4", "--data-dir", dir.string(), "--script", "-"});
    ASSERT_TRUE(game.started());
    const std::string commands = "level " + level.string() + "\n" + kWinChain +
                                 "wait 30\nexpect state Win\ndump\n";
    ASSERT_TRUE(game.Send(commands));
    const std::string dump = game.ReadLine();
    ASSERT_FALSE(dump.empty());
    const int st = game.Kill();
    ASSERT_TRUE(WIFSIGNALED(st));
    ASSERT_EQ(DumpValue(dump, "state"), "\"Win\"") << dump;

    const auto stored = OpenSqliteBackend((dir / "settings.db").string(), StoreAccess::ReadOnly)->LoadAll();
    auto intOf = [&](const std::string& key) {
        auto it = stored.find(key);
        return it != stored.end() && std::holds_alternative<int>(it->second) ? std::get<int>(it->second) : -1;
    };
    EXPECT_EQ(intOf(LevelStarsKey(9999)), 3);
    EXPECT_GT(intOf(LevelScoreKey(9999)), 0);
    EXPECT_EQ(intOf("Lifes"), 5);
    EXPECT_EQ(intOf("Gems"), 20);
    std::filesystem::remove_all(dir);
}

}  // namespace
