// The level checker on goals the board cannot reach, levels that cannot be played, and the
// cells its messages are about.
#include <gtest/gtest.h>

#include <string>

#include "board/level_lint.h"

using namespace mirlobo;

namespace {

// The head of a level of `mode` on a board of cols x rows, followed by its goal lines.
std::string Level(int mode, int cols, int rows, const std::string& goalLines, const std::string& grid) {
    return "MODE " + std::to_string(mode) + "\nSIZE " + std::to_string(cols) + "/" + std::to_string(rows) +
           "\nLIMIT 0/20\nCOLOR LIMIT 4\nSTARS 100/200/300\n" + goalLines + grid;
}

// Adds the unplayable mark and the cell, which the formatted message leaves out, so that a failed
// test shows all that is compared.
std::string Describe(const std::vector<LintProblem>& problems) {
    std::string s;
    for (const LintProblem& p : problems) {
        s += FormatLintProblem("x.txt", p);
        if (p.unplayable) s += " [unplayable]";
        if (p.cell) s += " @" + std::to_string(p.cell->col) + "," + std::to_string(p.cell->row);
        s += "\n";
    }
    return s;
}

struct Case {
    const char* name;
    std::string text;
    int line;
    // Only a part of the message, searched for in the whole.
    const char* message;
    bool unplayable;
    // Without a cell, the problem found must have none either.
    std::optional<LintCell> cell;
};

// GoogleTest finds this by the type of its argument, so it has to stay in the same namespace as
// Case. Without it a failing case would be printed as raw bytes.
void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

class LintGoalTest : public ::testing::TestWithParam<Case> {};

// Looks for the expected message among all problems, then compares its line, cell and effect on
// playing. Other warnings may stand beside it, but no errors.
TEST_P(LintGoalTest, ReportsTheProblemWithItsLineAndCell) {
    const Case& c = GetParam();
    const auto problems = LintLevelText("x.txt", c.text);
    const LintProblem* found = nullptr;
    for (const LintProblem& p : problems) {
        EXPECT_FALSE(p.isError) << Describe(problems);
        // One message may be given for several cells, so an expected cell takes part in the
        // search. If more than one problem fits, the last is taken.
        if (p.message.find(c.message) != std::string::npos && (!c.cell || p.cell == c.cell)) found = &p;
    }
    ASSERT_NE(found, nullptr) << c.message << "\n" << Describe(problems);
    EXPECT_EQ(found->line, c.line) << Describe(problems);
    EXPECT_EQ(found->unplayable, c.unplayable) << Describe(problems);
    EXPECT_EQ(found->cell, c.cell) << Describe(problems);
    // Asked of the whole list: a case expected to be playable fails if some other warning makes
    // the level unplayable.
    EXPECT_EQ(LevelPlayable(problems), !c.unplayable) << Describe(problems);
}

const std::string kCollect = "COLLECT COUNT 5\nCOLLECT ITEMS 0\n";  // lines 6 and 7

INSTANTIATE_TEST_SUITE_P(
    Lint, LintGoalTest,
    ::testing::Values(
        // Ingredients: a permanent bottom row leaves no lowest cell to leave the board by.
        Case{"IngredientsWithoutWayOut", Level(1, 3, 3, kCollect, "10 10 10\n10 10 10\n17 17 17\n"), 6,
             "no ingredient can ever reach the lowest cell", true, std::nullopt},
        Case{"IngredientsWithoutRowAboveTheBottom", Level(1, 3, 1, kCollect, "10 10 10\n"), 6,
             "no ingredient can ever appear", true, std::nullopt},
        // A permanent wall with a way out below it: what appears above the wall stays there.
        Case{"IngredientTrappedAboveAWall",
             Level(1, 3, 4, kCollect, "10 10 10\n17 17 17\n10 10 10\n10 10 10\n"), 8,
             "an ingredient that appears here can never reach", false, LintCell{1, 0}},
        Case{"BlocksUnderAPermanentObstacle", Level(3, 3, 3, "", "10 27 20\n10 10 10\n10 10 10\n"), 6,
             "block tile under a permanent obstacle", true, LintCell{1, 0}},
        Case{"BlocksGoalWithoutBlocks", Level(3, 3, 3, "", "10 10 10\n10 10 10\n10 10 10\n"), 1,
             "the goal is met before the first move", true, std::nullopt},
        Case{"CagesGoalOnAHoleWrittenAsCage", Level(4, 3, 3, "CAGE 2\n", "10 13 10\n10 10 10\n03 10 10\n"), 9,
             "a hole written 03 counts as a cage for the goal, but none is built: the CAGES goal cannot be "
             "met",
             true, LintCell{0, 2}},
        Case{"CageOnAHoleOfAnotherGoal", Level(3, 3, 3, "CAGE 2\n", "20 13 10\n10 10 10\n03 10 10\n"), 9,
             "a hole written 03 counts", false, LintCell{0, 2}},
        Case{"ItemsColourNotInPlay",
             Level(2, 3, 3, "COLLECT COUNT 9/9\nCOLLECT ITEMS 0/5\n", "10 10 10\n10 10 10\n10 10 10\n"), 7,
             "colour 5 is not in play (colours 0 to 3): goal entry 1 can never be collected", true,
             std::nullopt},
        Case{"ItemsAskingForNothing",
             Level(2, 3, 3, "COLLECT COUNT 0/0\nCOLLECT ITEMS 0/1\n", "10 10 10\n10 10 10\n10 10 10\n"), 6,
             "every goal entry asks for nothing", true, std::nullopt},
        Case{"MoreBombsThanPieces", Level(5, 3, 3, "BOMBS 9/5\n", "10 10 10\n13 14 10\n10 10 10\n"), 6,
             "BOMBS goal of 9 bombs, but only 7 cells", true, std::nullopt},
        Case{"BombsBlowingUpAtOnce", Level(5, 3, 3, "BOMBS 2/0\n", "10 10 10\n10 10 10\n10 10 10\n"), 6,
             "new bombs would start with 0 moves", true, std::nullopt},
        Case{"StarsOutOfOrder",
             "MODE 0\nSIZE 3/3\nLIMIT 0/20\nCOLOR LIMIT 4\nSTARS 300/200/100\nGETSTARS 1\n10 10 10\n10 10 "
             "10\n10 10 10\n",
             5, "star thresholds 300/200/100 do not increase", true, std::nullopt},
        Case{"NoMoves",
             "MODE 0\nSIZE 3/3\nLIMIT 0/0\nCOLOR LIMIT 4\nSTARS 1/2/3\nGETSTARS 1\n10 10 10\n10 10 10\n10 10 "
             "10\n",
             3, "ends the level at once", true, std::nullopt},
        Case{"ColoursOutOfTheUsualRange",
             "MODE 0\nSIZE 3/3\nLIMIT 0/9\nCOLOR LIMIT 2\nSTARS 1/2/3\nGETSTARS 1\n10 10 10\n10 10 10\n10 10 "
             "10\n",
             4, "2 colours", false, std::nullopt},
        Case{"FloorDigitWithoutMeaningNamesItsCell",
             "MODE 0\nSIZE 3/3\nLIMIT 0/9\nCOLOR LIMIT 4\nSTARS 1/2/3\nGETSTARS 1\n10 10 10\n10 40 10\n10 10 "
             "10\n",
             8, "cell 1,1: floor digit 4 has no meaning", false, LintCell{1, 1}}),
    [](const ::testing::TestParamInfo<Case>& p) { return std::string(p.param.name); });

TEST(LintGoal, ReachableGoalsArePlayable) {
    // The near misses of the cases above. The last board has the same 7 free cells as
    // MoreBombsThanPieces but asks for exactly 7 bombs, which still fits.
    for (const std::string& text : {
             // Ingredients fall over holes, slide past a permanent obstacle and leave at the
             // lowest cell of a column whose bottom is a hole.
             Level(1, 3, 4, kCollect, "10 10 10\n00 17 10\n10 10 10\n10 10 00\n"),
             Level(3, 3, 3, "", "10 24 20\n60 10 10\n10 10 10\n"),
             Level(4, 3, 3, "CAGE 2\n", "10 13 10\n10 10 10\n10 10 10\n"),
             Level(5, 3, 3, "BOMBS 7/5\nCAGE 1\n", "10 10 10\n13 14 10\n10 10 10\n"),
         }) {
        const auto problems = LintLevelText("x.txt", text);
        // No problem at all is allowed here, not even a warning that would leave the level
        // playable.
        EXPECT_TRUE(problems.empty()) << text << Describe(problems);
        EXPECT_TRUE(LevelPlayable(problems));
    }
}

TEST(LintGoal, ABoardWithoutRoomForAChainStillHasItsCellsChecked) {
    const auto problems = LintLevelText("x.txt",
                                        Level(0, 3, 3, "GETSTARS 1\n", "10 00 00\n00 00 00\n00 00 90\n"));
    EXPECT_EQ(
        Describe(problems),
        "x.txt:2: error: the 3 x 3 board has no 3 cells that can hold a piece and touch one another (also "
        "diagonally): no chain can ever be drawn\n"
        "x.txt:9: warning: cell 2,2: floor digit 9 has no meaning; a plain cell without obstacle is built "
        "@2,2\n");
    // The error above carries no unplayable mark, yet the level can't be played: an error is
    // enough by itself.
    EXPECT_FALSE(LevelPlayable(problems));
}

TEST(LintGoal, FormatsAsTheCommandLineCheckerPrints) {
    EXPECT_EQ(FormatLintProblem("a/7.txt", LintProblem{3, true, false, std::nullopt, "bad"}),
              "a/7.txt:3: error: bad");
    EXPECT_EQ(FormatLintProblem("a/7.txt", LintProblem{0, false, true, std::nullopt, "odd"}),
              "a/7.txt: warning: odd");
}

}  // namespace
