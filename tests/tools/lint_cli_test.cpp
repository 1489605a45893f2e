// mirlobo-lint run as a program on level files.
#include <gtest/gtest.h>

#include <string>

#include "support/child_program.h"

namespace {

using LintRun = mirlobo::testing::ProgramRun;

// The shell splits args at spaces, so one string can name several files, and 2>&1 puts what the
// program writes to stderr into r.out beside its stdout.
LintRun Lint(const std::string& args) {
    return mirlobo::testing::RunShell(mirlobo::testing::ProgramPath("mirlobo-lint") + " " + args + " 2>&1");
}

const std::string kLevels = MIRLOBO_FIXTURES "/levels/";

TEST(LintProgram, BrokenLevelFailsWithFileAndLine) {
    const LintRun r = Lint(kLevels + "broken_token.txt");
    EXPECT_EQ(r.status, 1) << r.out;
    // The closing line break in the searched text pins the end of the message, so words added
    // after "digits" would fail the test.
    EXPECT_NE(r.out.find(kLevels + "broken_token.txt:8: error: cell token \"2\" needs two digits\n"),
              std::string::npos)
        << r.out;
}

TEST(LintProgram, BoardsWithoutRoomForAChainFail) {
    for (const char* file :
         {"no_chain_1x1.txt", "no_chain_holes.txt", "no_chain_isolated.txt", "no_chain_walled_pair.txt"}) {
        const LintRun r = Lint(kLevels + file);
        EXPECT_EQ(r.status, 1) << r.out;
        // Only the start of the message is searched, because the words after "the" may differ
        // between the four boards; the shared ending is looked for separately.
        EXPECT_NE(r.out.find(kLevels + file + ":2: error: the "), std::string::npos) << r.out;
        EXPECT_NE(r.out.find("no chain can ever be drawn\n"), std::string::npos) << r.out;
    }
}

TEST(LintProgram, NumberBeyondWhatTheGameHoldsFailsWithFileAndLine) {
    const LintRun r = Lint(kLevels + "goal_count_overflow.txt");
    EXPECT_EQ(r.status, 1) << r.out;
    // 2147483647 still fits a 32-bit int, so the number can be read and is turned down by the 0 to
    // 9999 range.
    EXPECT_NE(r.out.find(kLevels +
                         "goal_count_overflow.txt:6: error: COLLECT COUNT: goal count 2147483647 is out of "
                         "range (0 to 9999)\n"),
              std::string::npos)
        << r.out;
}

TEST(LintProgram, WorkedExamplePassesWithItsWarning) {
    const LintRun r = Lint(kLevels + "worked_example.txt");
    EXPECT_EQ(r.status, 0) << r.out;
    // The whole output is searched, paths included, so a fixture folder with "error" in its name
    // would fail here too.
    EXPECT_EQ(r.out.find("error"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("worked_example.txt: warning: the board has cages but no CAGE line"),
              std::string::npos)
        << r.out;
}

TEST(LintProgram, OneBadFileFailsTheRun) {
    // The good file comes first and the missing one second; the space inside the first literal
    // keeps them two arguments.
    const LintRun r = Lint(kLevels + "worked_example.txt " + kLevels + "no_such_level.txt");
    EXPECT_EQ(r.status, 1) << r.out;
    EXPECT_NE(r.out.find("no_such_level.txt: error: cannot read the file"), std::string::npos) << r.out;
}

TEST(LintProgram, WhatIsNotARegularFileIsRefusedUnread) {
    // A folder used to pass as an empty level; /dev/zero ran the checker out of memory.
    const LintRun r = Lint(kLevels + "assets /dev/zero");
    EXPECT_EQ(r.status, 1) << r.out;
    EXPECT_NE(r.out.find(kLevels + "assets: error: cannot read the file (a directory, not a regular file)\n"),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("/dev/zero: error: cannot read the file (not a regular file)\n"), std::string::npos)
        << r.out;
}

TEST(LintProgram, NoArgumentsPrintsUsage) {
    const LintRun r = Lint("");
    // Status 2 sets a call without files apart from the 1 that a bad level gives.
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.out.find("usage: mirlobo-lint FILE..."), std::string::npos) << r.out;
}

}  // namespace
