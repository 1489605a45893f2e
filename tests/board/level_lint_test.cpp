// The level checker: the loader's limits as errors, warnings for levels that play badly.
#include "board/level_lint.h"

#include <gtest/gtest.h>

#include <string>

using namespace mirlobo;

namespace {

// A clean SCORE level of 3 x 3 cells; lines 1 to 9.
const std::string kClean =
    "MODE 0\n"
    "SIZE 3/3\n"
    "LIMIT 0/20\n"
    "COLOR LIMIT 4\n"
    "STARS 100/200/300\n"
    "GETSTARS 1\n"
    "10 10 10\n"
    "10 10 10\n"
    "10 10 10\n";

// Changes the first occurrence of `from` and leaves later ones alone. The text is taken by value,
// so kClean stays as it is for the next test. A pattern that is not found fails the expectation
// and gives the text back unchanged, so a case that no longer matches kClean does not go
// unnoticed.
std::string Replace(std::string text, const std::string& from, const std::string& to) {
    const size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

// Gives one line per problem, such as "2 error: ..." and an empty string for an empty list.
// Comparing with "" therefore demands that there is no problem, and a failure prints those that
// were found.
std::string Describe(const std::vector<LintProblem>& problems) {
    std::string s;
    for (auto& p : problems)
        s += std::to_string(p.line) + (p.isError ? " error: " : " warning: ") + p.message + "\n";
    return s;
}

// The other tests mostly edit kClean, so this one shows that what they find comes from their edit
// and not from the base text.
TEST(LevelLint, CleanLevelHasNoProblem) {
    EXPECT_EQ(Describe(LintLevelText("clean.txt", kClean)), "");
}

TEST(LevelLint, ErrorsAreTheLoadersLimitsWithTheirLines) {
    const auto problems = LintLevelText("x.txt",
                                        Replace(Replace(kClean, "STARS 100/200/300", "STARS 100/200"),
                                                "10 10 10\n10 10 10\n10 10 10", "10 10 10\n10 1 10"));
    // Must stop the test on another count, because both entries are read by index below. The
    // entries are expected in the order of their lines.
    ASSERT_EQ(problems.size(), 2u) << Describe(problems);
    EXPECT_TRUE(problems[0].isError);
    EXPECT_EQ(problems[0].line, 5);
    EXPECT_NE(problems[0].message.find("STARS needs three numbers"), std::string::npos);
    EXPECT_TRUE(problems[1].isError);
    EXPECT_EQ(problems[1].line, 8);
    EXPECT_EQ(problems[1].message, "cell token \"1\" needs two digits");
}

TEST(LevelLint, BoardsWithoutRoomForAChainAreErrorsAtTheSizeLine) {
    // The grids have, in order: obstacles and holes only, holes only, four corners that do not
    // touch, and two touching cells whose neighbour 17 does not count as the third.
    for (const char* grid : {"14 00 17\n18 15 00\n00 00 00", "00 00 00\n00 00 00\n00 00 00",
                             "10 00 10\n00 00 00\n10 00 10", "10 10 17\n00 00 00\n00 00 10"}) {
        SCOPED_TRACE(grid);
        const auto problems = LintLevelText("x.txt", Replace(kClean, "10 10 10\n10 10 10\n10 10 10", grid));
        ASSERT_EQ(problems.size(), 1u) << Describe(problems);
        EXPECT_TRUE(problems[0].isError);
        EXPECT_EQ(problems[0].line, 2);
        EXPECT_NE(problems[0].message.find("no chain can ever be drawn"), std::string::npos);
    }
    // A 1 x 1 board can never reach three cells, even with a plain one. Here the whole message is
    // compared, so a change of its wording must be made here too.
    const auto one = LintLevelText(
        "x.txt", Replace(Replace(kClean, "SIZE 3/3", "SIZE 1/1"), "10 10 10\n10 10 10\n10 10 10", "10"));
    ASSERT_EQ(one.size(), 1u) << Describe(one);
    EXPECT_EQ(Describe(one),
              "2 error: the 1 x 1 board has no 3 cells that can hold a piece and touch one another (also "
              "diagonally): no chain can ever be drawn\n");
    EXPECT_EQ(Describe(LintLevelText(
                  "x.txt", Replace(kClean, "10 10 10\n10 10 10\n10 10 10", "10 00 00\n00 10 00\n00 00 10"))),
              "")
        << "three cells along a diagonal make room for a chain";
}

// One text that must give a warning. `message` is a part of the expected message, and `line` is
// where it must be reported, with 0 for something the text as a whole lacks, such as a SIZE line.
struct Case {
    const char* name;
    std::string text;
    int line;
    const char* message;
};

class LintWarningTest : public ::testing::TestWithParam<Case> {};

// Other warnings may come along, since one edit can cause several, but none of the problems may be
// an error. Each warning that contains the expected part must name the expected line.
TEST_P(LintWarningTest, WarnsWithoutFailing) {
    const Case& c = GetParam();
    const auto problems = LintLevelText("x.txt", c.text);
    bool found = false;
    for (const LintProblem& p : problems) {
        EXPECT_FALSE(p.isError) << Describe(problems);
        if (p.message.find(c.message) != std::string::npos) {
            found = true;
            EXPECT_EQ(p.line, c.line) << p.message;
        }
    }
    // Without this check an empty list of problems would pass, because the loop would have nothing
    // to compare.
    EXPECT_TRUE(found) << c.message << "\n" << Describe(problems);
}

INSTANTIATE_TEST_SUITE_P(
    Lint, LintWarningTest,
    ::testing::Values(
        Case{"FewColours", Replace(kClean, "COLOR LIMIT 4", "COLOR LIMIT 2"), 4, "2 colours"},
        Case{"ManyColours", Replace(kClean, "COLOR LIMIT 4", "COLOR LIMIT 7"), 4, "7 colours"},
        Case{"StarsDown", Replace(kClean, "STARS 100/200/300", "STARS 100/300/300"), 5, "do not increase"},
        Case{"ItemsColourNotInPlay",
             Replace(kClean, "GETSTARS 1", "MODE 2\nCOLLECT COUNT 10/10\nCOLLECT ITEMS 1/4"), 8,
             "colour 4 is not in play"},
        Case{"ItemsEntryWithoutColour",
             Replace(kClean, "GETSTARS 1", "MODE 2\nCOLLECT COUNT 10/10\nCOLLECT ITEMS 1"), 8,
             "goal entry 1 is given no colour"},
        Case{"BlocksGoalWithoutBlocks", Replace(kClean, "MODE 0", "MODE 3"), 1,
             "BLOCKS goal on a board without"},
        Case{"CagesGoalWithoutCages", Replace(kClean, "MODE 0", "MODE 4"), 1,
             "CAGES goal on a board without"},
        Case{"NoMoves", Replace(kClean, "LIMIT 0/20", "LIMIT 0/0"), 3, "ends the level at once"},
        Case{"UnknownLimitKind", Replace(kClean, "LIMIT 0/20", "LIMIT 2/20"), 3, "limit kind 2"},
        Case{"CollectWithoutItems", Replace(kClean, "GETSTARS 1", "MODE 1\nCOLLECT COUNT 3"), 6,
             "COLLECT goal without COLLECT ITEMS line"},
        Case{"CollectMoreCountsThanKinds",
             Replace(kClean, "GETSTARS 1", "MODE 1\nCOLLECT COUNT 1/1/1/1/1\nCOLLECT ITEMS 0/1/2/3"), 7,
             "there are 4 ingredient kinds"},
        Case{"IngredientBoardTooTall",
             Replace(Replace(kClean, "GETSTARS 1", "MODE 1\nCOLLECT COUNT 1\nCOLLECT ITEMS 0"), "SIZE 3/3\n",
                     "SIZE 3/9\n") +
                 "10 10 10\n10 10 10\n10 10 10\n10 10 10\n10 10 10\n10 10 10\n",
             2, "an ingredient goal on a board of 9 rows"},
        Case{"BombsWithoutBombsLine", Replace(kClean, "MODE 0", "MODE 5"), 1,
             "BOMBS goal without BOMBS line"},
        Case{"ScoreWithoutGetStars", Replace(kClean, "GETSTARS 1\n", ""), 1, "without GETSTARS line"},
        Case{"StarOutOfRange", Replace(kClean, "GETSTARS 1", "GETSTARS 4"), 6, "GETSTARS 4 is not a star"},
        Case{"UnknownGoal", Replace(kClean, "MODE 0", "MODE 6"), 1, "goal 6 is not a goal"},
        Case{"MissingColorLimit", Replace(kClean, "COLOR LIMIT 4\n", ""), 0, "no COLOR LIMIT line"},
        Case{"MissingSize", "MODE 0\nLIMIT 0/20\nCOLOR LIMIT 4\nSTARS 1/2/3\nGETSTARS 1\n", 0,
             "no SIZE line"},
        Case{"CagesWithoutCageLine", Replace(kClean, "10 10 10\n10 10 10\n", "10 13 10\n10 10 10\n"), 0,
             "no CAGE line"},
        Case{"HoleWrittenAsCage",
             Replace(kClean + "CAGE 1\n", "10 10 10\n10 10 10\n", "10 03 10\n10 10 10\n"), 7,
             "a hole written 03 counts as a cage"},
        Case{"FloorDigitWithoutMeaning", Replace(kClean, "10 10 10\n10 10 10\n", "10 10 10\n10 40 10\n"), 8,
             "floor digit 4 has no meaning"},
        Case{"ObstacleDigitWithoutMeaning", Replace(kClean, "10 10 10\n10 10 10\n", "10 10 10\n10 10 16\n"),
             8, "obstacle digit 6 has no meaning"}),
    [](const ::testing::TestParamInfo<Case>& p) { return std::string(p.param.name); });

}  // namespace
