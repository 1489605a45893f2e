// Sharing from the map's share button (the progress text, the files of the shares folder, one
// share for a double press) and the analytics lines of level ends and continues.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "match/level_manager.h"
#include "platform/core/random.h"
#include "platform/io/resources.h"
#include "platform/io/settings_store.h"
#include "platform/io/wall_clock.h"
#include "platform/services/analytics.h"
#include "platform/services/desktop.h"
#include "progress/init_script.h"
#include "shell/share/share.h"
#include "tests/app/scripted_game.h"
#include "tests/platform/io/temp_dir.h"

using namespace mirlobo;
using mirlobo::testing::ReadBytes;
using mirlobo::testing::ScriptedGame;
using mirlobo::testing::ScriptedGameTest;
using mirlobo::testing::TempDir;

namespace {

// The fixture path and the folder name are joined as adjacent literals before the string is built,
// so MIRLOBO_FIXTURES has to expand to a string literal.
const std::string kFixtures = MIRLOBO_FIXTURES "/levels/";
// One move on known ground: the three cells are set to the same value first, so the drag can be
// repeated whatever has fallen into them since the last one.
const char kChain[] = "set 0,0 0\nset 1,0 0\nset 2,0 0\ndrag 0,0 1,0 2,0\nsettle\n";

// A file that cannot be opened gives an empty vector, because the first getline already fails. The
// tests below rely on that to check that nothing was written.
std::vector<std::string> Lines(const std::filesystem::path& file) {
    std::vector<std::string> out;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

// Directs the files of shares and analytics into a temporary folder and records what would reach
// the clipboard and the browser. SetUp does not start the game, so that a test can still change
// settings or the data folder before it calls Start.
class ServicesTest : public ScriptedGameTest {
  protected:
    ServicesTest() : ScriptedGameTest(7) {}
    void SetUp() override {
        ScriptedGameTest::SetUp();
        SetServicesDataDir(dir.path());
        // The pointer is taken before the move, which leaves d empty. The installed services own
        // the recorder from then on, and desktop only looks at it.
        auto d = std::make_unique<RecordingDesktop>();
        desktop = d.get();
        SetDesktopServices(std::move(d));
    }
    void Start() { StartGame(""); }
    std::vector<std::string> AnalyticsLines() const { return Lines(dir / kAnalyticsFileName); }
    static LevelManager& Lm() { return *LevelManager::i(); }

    TempDir dir;
    RecordingDesktop* desktop = nullptr;
};

// The levels that get stars before the game starts, and the number of levels in a row, counted
// from level 1, that the share has to claim. The order of the fields matters, as the cases fill
// them by position.
struct ProgressCase {
    const char* name;
    std::vector<int> starredLevels;
    int lastLevel;
};

class ShareProgressTest : public ServicesTest, public ::testing::WithParamInterface<ProgressCase> {};

TEST_P(ShareProgressTest, TheMapsShareButtonSharesTheLevelsInARow) {
    // The stars run through 1 to 3 and are never 0: level 1 gets 2, level 2 gets 3, level 3 gets
    // 1. A level missing from the list keeps no entry at all.
    for (int level : GetParam().starredLevels)
        Settings::SetInt(InitScript::GetLevelKey(level), 1 + level % 3);
    Start();
    Run("wait 0.5\nbutton Share\nwait 1\n");
    const int n = GetParam().lastLevel;
    EXPECT_EQ(ButtonShare::GetLastLevel(), n);
    // With no level in a row a text of its own replaces the sentence with the number, so a new
    // player does not boast of 0 levels.
    const std::string message = n ? "I have completed " + std::to_string(n) +
                                        " levels of Mirlobo in a row. Can you beat me?"
                                  : ShareText("ShareBodyNoLevel");
    ASSERT_EQ(desktop->clipboard, std::vector<std::string>{message});
    const auto shares = dir / kSharesFolder;
    EXPECT_EQ(ReadBytes(shares / kSharePicture), ReadBytes(Resources::StreamingAssetsPath() / kSharePicture));
    // The comparison above would also hold for two empty results, so the copy must have content
    // too.
    EXPECT_FALSE(ReadBytes(shares / kSharePicture).empty());
    EXPECT_NE(ReadBytes(shares / kShareTextFile).find(message), std::string::npos);
    // The opened address is that of the folder, not of the picture or the text inside it.
    EXPECT_EQ(desktop->openedUrls, std::vector<std::string>{FileUrl(shares)});
}

// A gap ends the count: with level 3 missing, levels 4 to 8 do not matter and the result is 2.
// Without level 1 it is 0, whatever follows.
INSTANTIATE_TEST_SUITE_P(Players, ShareProgressTest,
                         ::testing::Values(ProgressCase{"OneToSeven", {1, 2, 3, 4, 5, 6, 7}, 7},
                                           ProgressCase{"GapAtThree", {1, 2, 4, 5, 6, 7, 8}, 2},
                                           ProgressCase{"NewPlayer", {}, 0},
                                           ProgressCase{"OnlyLaterLevels", {2, 3}, 0}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(ServicesTest, ADoublePressStartsOneShareAndInputComesBack) {
    Start();
    // No time passes between the two presses, so the second one falls into the running share and
    // must be dropped. After the wait a further press counts again, which brings the total to 2.
    Run("wait 0.5\nbutton Share\nbutton Share\nwait 1\n");
    EXPECT_EQ(Share::instance()->shares(), 1);
    EXPECT_EQ(desktop->clipboard.size(), 1u);
    Run("button Share\nwait 1\n");
    EXPECT_EQ(Share::instance()->shares(), 2);
}

TEST_F(ServicesTest, WithoutADataFolderOnlyTheClipboardIsUsed) {
    // Takes back the folder that SetUp has set, before the game starts.
    SetServicesDataDir(std::nullopt);
    Start();
    Run("wait 0.5\nbutton Share\nwait 1\n");
    EXPECT_EQ(desktop->clipboard.size(), 1u);
    EXPECT_TRUE(desktop->openedUrls.empty());
    EXPECT_FALSE(std::filesystem::exists(dir / kSharesFolder));
}

TEST_F(ServicesTest, TheShareButtonHidesWhileTheSocialSwitchIsOff) {
    Start();
    Run("wait 0.1\n");
    // The pointer is fetched while the button is still shown and kept, so its own active flag can
    // be read after it has been hidden.
    GameObject* button = GameObject::Find("Share");
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(button->activeInHierarchy());
    BoardScene setup = Lm().scene();
    setup.FacebookEnable = false;
    Lm().SetUpScene(setup);
    Run("wait 0.1\n");
    EXPECT_FALSE(button->activeSelf());
}

TEST_F(ServicesTest, AFailedLevelIsReportedWithItsScoreEachTime) {
    Start();
    Run("level " + kFixtures + "failed_moves.txt\nsettle\n" + kChain + "expect state GameOver\n");
    // Level and score are read before the continue, since play goes on after it and the first
    // report must hold the values of this loss.
    const int level = Lm().currentLevel;
    const int score = LevelManager::Score();
    ASSERT_GT(score, 0);
    // The closing brace belongs to the expected text: it proves that metric0 is the last field and
    // that the score has no further digits.
    const std::string failed =
        "\"category\":\"gameplay\",\"action\":\"level end\",\"label\":\"level failed\","
        "\"value\":" +
        std::to_string(level) + ",\"metric0\":" + std::to_string(score) + "}";
    auto lines = AnalyticsLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find(failed), std::string::npos) << lines[0];
    // A search backwards from position 0 can match at the very start alone, so this tests the
    // beginning of the line.
    EXPECT_EQ(lines[0].rfind("{\"time\":\"", 0), 0u);
    // Continued with gems, lost again: a continue, and the level end again.
    InitScript::Gems() = 3 * Lm().FailedCost;
    Run("wait 1\nbutton BuyContinue\nwait 1\n");
    // Five chains are enough to use up the moves that the continue gave; the script line after
    // them fails if the game is not over by then.
    for (int k = 0; k < 5; ++k) Run(kChain);
    Run("expect state GameOver\n");
    lines = AnalyticsLines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_NE(lines[1].find("\"label\":\"get moves\""), std::string::npos) << lines[1];
    EXPECT_EQ(lines[1].find("metric0"), std::string::npos);
    EXPECT_NE(lines[2].find("\"label\":\"level failed\""), std::string::npos) << lines[2];
    EXPECT_EQ(Analytics::eventsWritten(), 3);
}

TEST_F(ServicesTest, AGemContinueOnATimeLevelIsReportedAsGetTime) {
    Start();
    Run("level " + kFixtures + "failed_time.txt\nsettle\nwait 5\nexpect state GameOver\n");
    const std::string level = std::to_string(Lm().currentLevel);
    InitScript::Gems() = 3 * Lm().FailedCost;
    Run("wait 1\nbutton BuyContinue\nwait 1\n");
    const auto lines = AnalyticsLines();
    ASSERT_EQ(lines.size(), 2u);
    // The brace right after the level number shows that a continue carries no metric0.
    EXPECT_NE(lines[1].find("\"category\":\"rewarded video\",\"action\":\"watch\",\"label\":\"get time\","
                            "\"value\":" +
                            level + "}"),
              std::string::npos)
        << lines[1];
}

TEST(AnalyticsLine, IsOneJsonObjectWithTheMetricOnlyWhenGiven) {
    EXPECT_EQ(
        Analytics::JsonLine({"gameplay", "level end", "level complete", 12, 3400}, "2026-12-24T11:14:25"),
        "{\"time\":\"2026-12-24T11:14:25\",\"category\":\"gameplay\",\"action\":\"level end\","
        "\"label\":\"level complete\",\"value\":12,\"metric0\":3400}");
    // The label holds a quote, a backslash and a line break, which must come out as escapes, or
    // the object would no longer fit on one line. The value is negative, and the absent metric
    // leaves out its key instead of writing null.
    EXPECT_EQ(Analytics::JsonLine({"boost shop", "buy boost", "say \"hi\"\\\n", -3, std::nullopt}, "t"),
              "{\"time\":\"t\",\"category\":\"boost shop\",\"action\":\"buy boost\","
              "\"label\":\"say \\\"hi\\\"\\\\\\n\",\"value\":-3}");
}

struct WriteCase {
    const char* name;
    bool dataDir;
    std::optional<int> enabled;  // the settings key, when set
    bool written;
};

// Runs without a game, so the test puts its own settings store and clock in place.
class AnalyticsWriteTest : public ::testing::TestWithParam<WriteCase> {};

TEST_P(AnalyticsWriteTest, WritesALinePerEventWhenOnAndCountsAlways) {
    TempDir dir;
    Settings::Use(std::make_unique<MemoryBackend>());
    // A virtual clock makes the time stamp a fixed text that can be compared in full.
    WallClock::UseVirtual(*ParseLocalIso("2026-12-24T11:14:25"));
    if (GetParam().dataDir) SetServicesDataDir(dir.path());
    if (GetParam().enabled) Settings::SetInt(kAnalyticsEnabledKey, *GetParam().enabled);
    Analytics::LogEvent({"rewarded video", "watch", "get life", 4, std::nullopt});
    Analytics::LogEvent({"rewarded video", "watch", "get coins", 4, std::nullopt});
    // The counter goes up with each logged event, even in the cases where no line reaches the
    // file.
    EXPECT_EQ(Analytics::eventsWritten(), 2);
    const auto lines = Lines(dir / kAnalyticsFileName);
    if (!GetParam().written) {
        EXPECT_TRUE(lines.empty());
        return;
    }
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0],
              "{\"time\":\"2026-12-24T11:14:25\",\"category\":\"rewarded video\",\"action\":\"watch\","
              "\"label\":\"get life\",\"value\":4}");
    EXPECT_NE(lines[1].find("get coins"), std::string::npos);
}

// The first case leaves the settings key unset, which shows that writing is on by default; a
// stored 0 turns it off.
INSTANTIATE_TEST_SUITE_P(Switches, AnalyticsWriteTest,
                         ::testing::Values(WriteCase{"On", true, std::nullopt, true},
                                           WriteCase{"OnExplicitly", true, 1, true},
                                           WriteCase{"SwitchedOff", true, 0, false},
                                           WriteCase{"NoDataFolder", false, std::nullopt, false}),
                         [](const auto& p) { return std::string(p.param.name); });

}  // namespace
