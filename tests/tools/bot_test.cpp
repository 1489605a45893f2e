// The level bot: real plays of a small level, through the library and through the program.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "match/item.h"
#include "match/level_manager.h"
#include "match/square.h"
#include "platform/io/resources.h"
#include "sim/estimate.h"
#include "sim/level_play.h"
#include "support/child_program.h"

using namespace mirlobo;
using namespace mirlobo::sim;

namespace {

std::string EasyLevel() {
    const auto text = Resources::ReadFile(MIRLOBO_FIXTURES "/levels/bot_easy.txt");
    EXPECT_TRUE(text);
    return text.value_or("");
}

TEST(BotPlay, WinsAnEasyLevelThroughTheTouchInput) {
    const PlayResult r = PlayLevel(EasyLevel(), 3);
    ASSERT_EQ(r.error, "");
    EXPECT_TRUE(r.won);
    EXPECT_GE(r.moves, 1);
    EXPECT_LE(r.moves, 10);
    EXPECT_EQ(r.left, 10 - r.moves);
    EXPECT_GE(r.score, 60);
    EXPECT_GE(r.stars, 1);
    EXPECT_GE(r.removed, 3 * r.moves);
    EXPECT_GT(r.gameSeconds, 0);
}

// Plays in which the level ended (out of moves) in the very frame of a press: the failed
// panel that opened then took the press, which is no interface covering a board cell. The
// fixtures are levels of an earlier pack on which those seeds end so.
TEST(BotPlay, FindsNoCellCoveredByTheInterface) {
    const struct {
        const char* level;
        std::vector<uint64_t> seeds;
    } cases[] = {{"7", {5088, 5091, 1}}, {"9", {1, 2}}, {"13", {1, 2}}, {"17", {5060, 1}}};
    for (const auto& c : cases)
        for (uint64_t seed : c.seeds) {
            SCOPED_TRACE(::testing::Message() << "level " << c.level << " seed " << seed);
            const TaskResult r = PlayFileInOwnContext(
                std::string(MIRLOBO_FIXTURES "/levels/bot_cover_") + c.level + ".txt", seed);
            EXPECT_EQ(r.play.error, "");
            EXPECT_TRUE(r.play.coveredCells.empty())
                << r.play.coveredCells.front().first << "," << r.play.coveredCells.front().second;
        }
}

// With boosts the bot chooses both pre-level boosts and presses the extra moves once, at its
// last move: a level it cannot win in two moves gets five more.
TEST(BotPlay, WithBoostsSpendsThePreLevelBoostsAndTheExtraMovesOnce) {
    std::string hard = EasyLevel();
    hard.replace(hard.find("LIMIT 0/10"), 10, "LIMIT 0/2");
    hard.replace(hard.find("STARS "), hard.find('\n', hard.find("STARS ")) - hard.find("STARS "),
                 "STARS 90000/95000/99000");
    const PlayResult plain = PlayLevel(hard, 4);
    PlayOptions withBoosts;
    withBoosts.boosts = true;
    const PlayResult boosted = PlayLevel(hard, 4, withBoosts);
    ASSERT_EQ(plain.error, "");
    ASSERT_EQ(boosted.error, "");
    EXPECT_FALSE(plain.won);
    EXPECT_EQ(plain.boostsUsed, 0);
    EXPECT_EQ(plain.moves, 2);
    EXPECT_EQ(boosted.boostsUsed, 3) << "stripes, colour mix, extra moves";
    EXPECT_EQ(boosted.moves, 7);
}

TEST(BotPlay, ASeedReplaysTheSameGame) {
    const std::string level = EasyLevel();
    const PlayResult a = PlayLevel(level, 11), b = PlayLevel(level, 11);
    ASSERT_EQ(a.error, "");
    EXPECT_EQ(a.moves, b.moves);
    EXPECT_EQ(a.score, b.score);
    EXPECT_EQ(a.removed, b.removed);
    EXPECT_EQ(a.gameSeconds, b.gameSeconds);
}

}  // namespace

namespace {

using BotRun = mirlobo::testing::ProgramRun;

BotRun Bot(const std::string& args) {
    return mirlobo::testing::RunShell(mirlobo::testing::ProgramPath("mirlobo-bot") + " " + args + " 2>&1");
}

const std::string kFixtureLevels = MIRLOBO_FIXTURES "/levels/";

TEST(BotProgram, PlaysOnWorkerThreadsAndPrintsOneRowPerLevel) {
    // The same file twice, three plays each, on two threads.
    const BotRun r = Bot(kFixtureLevels + "bot_easy.txt " + kFixtureLevels +
                         "bot_easy.txt --plays 3 --jobs 2");
    ASSERT_EQ(r.status, 0) << r.out;
    const size_t header = r.out.find("level");
    ASSERT_NE(header, std::string::npos) << r.out;
    EXPECT_NE(r.out.find("bot_easy.txt  SCORE  10 moves      3  100%"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("6 plays in"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("problems:"), std::string::npos) << r.out;
}

TEST(BotProgram, WithBoostsShowsTheWinRateWithBoostsAndTheGain) {
    const BotRun r = Bot(kFixtureLevels + "bot_easy.txt --plays 2 --boosts");
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_NE(r.out.find("won with boosts"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find(" 0 pts"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("4 plays in"), std::string::npos) << r.out;
}

std::string Fixed(double v, int decimals) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
    return buf;
}

std::vector<std::string> Words(const std::string& line) {
    std::vector<std::string> w;
    std::istringstream in(line);
    for (std::string s; in >> s;) w.push_back(s);
    return w;
}

// The line of the output that begins with the level's name, after the one that begins with `after`.
std::string LevelLine(const std::string& out, const std::string& name, const std::string& after = "") {
    const size_t from = after.empty() ? 0 : out.find(after);
    const size_t at = out.find("\n" + name + " ", from == std::string::npos ? 0 : from);
    if (at == std::string::npos) return "";
    return out.substr(at + 1, out.find('\n', at + 1) - at - 1);
}

// The report's row and star scores are the estimate's figures for the same level, seed and
// number of plays, also at a person's pace.
TEST(BotProgram, ReportsTheFiguresOfTheEstimate) {
    const std::string file = kFixtureLevels + "estimate_small.txt";
    const auto level = Resources::ReadFile(file);
    ASSERT_TRUE(level);
    for (const float pace : {0.0f, 1.0f}) {
        SCOPED_TRACE(::testing::Message() << "pace " << pace);
        EstimateOptions opt;
        opt.plays = 6;
        opt.seed = 9;
        opt.threads = 2;
        opt.play.reactionSeconds = pace;
        opt.starRates = {80, 50, 20};
        const Figures f = RunEstimate(*level, opt).figures;
        const BotRun r = Bot(file + " --plays 6 --seed 9 --jobs 2 --star-rates 80/50/20 --pace " +
                             Fixed(pace, 1));
        ASSERT_EQ(r.status, 0) << r.out;
        const std::vector<std::string> row = Words(LevelLine(r.out, "estimate_small.txt"));
        ASSERT_EQ(row.size(), 12u) << r.out;
        EXPECT_EQ(row[4], std::to_string(f.plays));
        EXPECT_EQ(row[5], Fixed(f.WinRate(), 0) + "%");
        EXPECT_EQ(row[6], Fixed(f.MeanStars(), 2));
        EXPECT_EQ(row[7], f.won ? Fixed(f.MeanLeft(), 1) : "-");
        EXPECT_EQ(row[8], Fixed(f.MeanScore(), 0));
        EXPECT_EQ(row[9], Fixed(f.MeanMoves(), 1));
        EXPECT_EQ(row[10], Fixed(f.PiecesPerMove(), 2));
        const std::vector<std::string> stars = Words(LevelLine(r.out, "estimate_small.txt", "star scores"));
        ASSERT_EQ(stars.size(), 4u) << r.out;
        auto three = [](int a, int b, int c) {
            return std::to_string(a) + "/" + std::to_string(b) + "/" + std::to_string(c);
        };
        EXPECT_EQ(stars[1], std::to_string(f.stars[0]) + "/" + three(f.stars[1], f.stars[2], f.stars[3]));
        EXPECT_EQ(stars[2], "560/640/760");
        EXPECT_EQ(stars[3], three(f.suggestedStars[0], f.suggestedStars[1], f.suggestedStars[2]));
        EXPECT_EQ(r.out.find("person's pace") != std::string::npos, pace > 0) << r.out;
    }
}

TEST(BotProgram, RefusesBadFilesAndOptionsBeforePlaying) {
    struct Case {
        std::string args;
        std::string message;
    };
    const std::vector<Case> cases = {
        {kFixtureLevels + "broken_token.txt", "broken_token.txt:8: error: cell token \"2\" needs two digits"},
        {kFixtureLevels + "no_such_level.txt", "no_such_level.txt: error: cannot read the file"},
        {kFixtureLevels + "bot_easy.txt --plays 0", "--plays 0: expected a whole number from 1"},
        {kFixtureLevels + "bot_easy.txt --jobs", "--jobs needs a number"},
        {kFixtureLevels + "bot_easy.txt --pace -1", "--pace needs the seconds of a move, from 0 to 60"},
        {kFixtureLevels + "bot_easy.txt --pace 2x", "--pace needs the seconds of a move"},
        {kFixtureLevels + "bot_easy.txt --star-rates 60/90/25", "--star-rates needs three percentages"},
        {kFixtureLevels + "bot_easy.txt --star-rates 90/60", "--star-rates needs three percentages"},
        {"", "no level file given"},
    };
    for (const Case& c : cases) {
        const BotRun r = Bot(c.args);
        EXPECT_EQ(r.status, 2) << c.args;
        EXPECT_NE(r.out.find(c.message), std::string::npos) << c.args << "\n" << r.out;
        EXPECT_EQ(r.out.find("plays in"), std::string::npos) << c.args;
    }
}

}  // namespace

namespace {

std::string Rows(int cols, int rows) {
    std::string r;
    for (int y = 0; y < rows; ++y) {
        for (int x = 0; x < cols; ++x) r += x ? " 10" : "10";
        r += "\n";
    }
    return r;
}

// The soak's check finds each kind of broken board it looks for, after the move that broke
// it, and a board left alone passes every check.
TEST(BotSoak, InvariantsCatchABrokenBoard) {
    const struct {
        const char* breaks;
        std::function<void(LevelManager&)> tamper;
    } cases[] = {
        {"", nullptr},
        {"points at",
         [](LevelManager& lm) {
             Square* a = lm.GetSquare(0, 0);
             Square* b = lm.GetSquare(1, 0);
             if (a && b && a->item) a->item->square = Ref<Square>(b);
         }},
        {"floor blocks", [](LevelManager& lm) { lm.SetTargetBlocks(lm.TargetBlocks() + 1); }},
        {"hole",
         [](LevelManager& lm) {
             if (Square* a = lm.GetSquare(2, 2)) a->type = SquareTypes::NONE;
         }},
    };
    for (const auto& c : cases) {
        PlayOptions opt;
        opt.checkInvariants = true;
        opt.beforeCheck = c.tamper;
        // Out of reach in its two moves: each is followed by a check.
        const PlayResult r = PlayLevel(
            "MODE 0\nSIZE 5/5\nLIMIT 0/2\nCOLOR LIMIT 3\nSTARS 9000/9001/9002\n" + Rows(5, 5), 3, opt);
        if (!*c.breaks) {
            EXPECT_EQ(r.invariantError, "");
            EXPECT_EQ(r.cascadesChecked, 2) << r.error;
        } else {
            EXPECT_NE(r.invariantError.find(c.breaks), std::string::npos) << r.invariantError;
            EXPECT_NE(r.invariantError.find("after move 1"), std::string::npos) << r.invariantError;
        }
    }
}

}  // namespace
