// The level bot: its chain search on small boards, and real plays of a small level.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cmath>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "platform/io/resources.h"
#include "tools/bot/bot_play.h"
#include "tools/bot/chain_finder.h"

using namespace mirlobo;
using namespace mirlobo::bot;

namespace {

BotBoard Board(const std::vector<std::string>& rows) {
    std::string error;
    const auto b = BotBoard::FromRows(rows, error);
    EXPECT_TRUE(b) << error;
    return b ? *b : BotBoard{};
}

int First(int) {
    return 1;
}  // never replaces the first of equally good chains
int Last(int) {
    return 0;
}  // always takes the latest of equally good chains

// A chain the chain input would take: 3 or more distinct touchable cells of one colour,
// each a horizontal, vertical or diagonal neighbour of the one before.
::testing::AssertionResult IsValidChain(const BotBoard& b, const Chain& c) {
    if (c.length() < 3) return ::testing::AssertionFailure() << "only " << c.length() << " pieces";
    std::set<int> seen;
    for (size_t k = 0; k < c.length(); ++k) {
        const int i = c.cells[k];
        if (!b.Chainable(i)) return ::testing::AssertionFailure() << "cell " << i << " cannot be chained";
        if (!seen.insert(i).second) return ::testing::AssertionFailure() << "cell " << i << " twice";
        if (b.cells[static_cast<size_t>(i)].color != b.cells[static_cast<size_t>(c.cells[0])].color)
            return ::testing::AssertionFailure() << "cell " << i << " has another colour";
        if (k > 0) {
            const int j = c.cells[k - 1];
            const int dc = std::abs(i % b.cols - j % b.cols), dr = std::abs(i / b.cols - j / b.cols);
            if (dc > 1 || dr > 1)
                return ::testing::AssertionFailure() << "cells " << j << " and " << i << " do not touch";
        }
    }
    return ::testing::AssertionSuccess();
}

TEST(BotBoardText, MarksAndMistakes) {
    const BotBoard b = Board({"0c 1b . -", "2B I 3s 4cb"});
    ASSERT_EQ(b.cols, 4);
    EXPECT_TRUE(b.at(0, 0).caged);
    EXPECT_TRUE(b.at(1, 0).onBlock);
    EXPECT_FALSE(b.at(2, 0).exists);
    EXPECT_TRUE(b.at(3, 0).exists);
    EXPECT_FALSE(b.at(3, 0).piece);
    EXPECT_EQ(b.at(0, 1).kind, ItemsTypes::BOMB);
    EXPECT_EQ(b.at(1, 1).kind, ItemsTypes::INGREDIENT);
    EXPECT_TRUE(b.at(3, 1).caged && b.at(3, 1).onBlock);
    for (const std::vector<std::string>& bad :
         std::vector<std::vector<std::string>>{{"0 0", "0"}, {"0 x"}, {"0q"}}) {
        std::string error;
        EXPECT_FALSE(BotBoard::FromRows(bad, error));
        EXPECT_FALSE(error.empty());
    }
}

struct LengthCase {
    const char* name;
    std::vector<std::string> rows;
    size_t length;  // 0: no chain
};

TEST(ChainFinder, FindsTheLongestChain) {
    const std::vector<LengthCase> cases = {
        {"snake beats blob", {"0 0 0 1 1", "2 2 0 1 1", "0 0 0 2 2"}, 7},
        // Three dead ends: one of them must be left out.
        {"bar with a stem", {"0 0 0 0 0", "1 1 0 1 1", "1 2 0 2 1"}, 6},
        {"diagonal line", {"0 1 2 3", "4 0 5 1", "2 3 0 4", "5 1 4 0"}, 4},
        {"two apart is no neighbour", {"0 1 0 2 0 1 0"}, 0},
        {"a knight's move is no neighbour", {"0 1 2", "3 4 0", "5 0 1"}, 0},
        {"holes and empty cells cut chains", {"0 . 0 - 0", "1 2 1 2 1", "0 . 0 - 0"}, 0},
        {"pairs only", {"0 0 1 1", "2 2 3 3"}, 0},
        {"whole board of one colour", {"1 1 1 1", "1 1 1 1", "1 1 1 1"}, 12},
    };
    for (const LengthCase& c : cases) {
        const BotBoard b = Board(c.rows);
        const Chain chain = FindBestChain(b, {}, First);
        EXPECT_EQ(chain.length(), c.length) << c.name;
        if (c.length) {
            EXPECT_TRUE(IsValidChain(b, chain)) << c.name;
        }
    }
}

TEST(ChainFinder, NeverTouchesIngredients) {
    // An ingredient that carries the chain's colour is still left out.
    BotBoard b = Board({"0 0 0 0 0", "1 2 1 2 1"});
    b.at(2, 0).kind = ItemsTypes::INGREDIENT;
    Chain chain = FindBestChain(b, {}, First);
    EXPECT_EQ(chain.length(), 0u);
    b = Board({"0 I 0 0", "0 1 I 1", "0 2 1 2"});
    chain = FindBestChain(b, {Target::COLLECT, {}}, First);
    ASSERT_TRUE(IsValidChain(b, chain));
    EXPECT_EQ(chain.length(), 3u);
    for (int i : chain.cells) EXPECT_NE(b.cells[static_cast<size_t>(i)].kind, ItemsTypes::INGREDIENT);
}

struct GoalCase {
    const char* name;
    GoalFocus goal;
    std::vector<std::string> rows;
    int colour;     // colour of the chain that must be chosen
    int goalWorth;  // goal pieces in it
};

TEST(ChainFinder, PrefersChainsThatAdvanceTheGoal) {
    // In every board a long chain of colour 0 competes with a short one that helps the goal.
    const std::vector<GoalCase> cases = {
        {"score: the longest", {Target::SCORE, {}}, {"0 0 0 0 0", "1 1 1 2 2"}, 0, 0},
        {"items: a wanted colour", {Target::ITEMS, {1}}, {"0 0 0 0 0", "1 1 1 2 2"}, 1, 3},
        {"items: colours already done count nothing", {Target::ITEMS, {2}}, {"0 0 0 0 0", "1 1 1 2 2"}, 0, 0},
        {"blocks: pieces on tiles", {Target::BLOCKS, {}}, {"0 0 0 0 0", "1b 1 1 2 2"}, 1, 1},
        {"cages: caged pieces", {Target::CAGES, {}}, {"0 0 0 0 0", "1 1c 1c 2 2"}, 1, 2},
        {"bombs: a bomb", {Target::BOMBS, {}}, {"0 0 0 0 0", "1 1 1B 2 2"}, 1, 1},
        {"collect: the way under an ingredient",
         {Target::COLLECT, {}},
         {"0 0 0 0 0 2", "2 3 I 3 3 2", "1 1 1 2 3 3"},
         1,
         1},
    };
    for (const GoalCase& c : cases) {
        const BotBoard b = Board(c.rows);
        const Chain chain = FindBestChain(b, c.goal, First);
        ASSERT_TRUE(IsValidChain(b, chain)) << c.name;
        EXPECT_EQ(b.cells[static_cast<size_t>(chain.cells[0])].color, c.colour) << c.name;
        EXPECT_EQ(chain.goal, c.goalWorth) << c.name;
        // Among chains that help the goal equally, the longer one wins.
        if (c.goal.target == Target::CAGES) {
            EXPECT_EQ(chain.length(), 3u) << c.name;
        }
    }
}

TEST(ChainFinder, EqualChainsAreToldApartByThePick) {
    const BotBoard b = Board({"0 0 0 2", "2 1 2 2", "1 1 3 3"});
    const Chain first = FindBestChain(b, {}, First);
    const Chain last = FindBestChain(b, {}, Last);
    ASSERT_TRUE(IsValidChain(b, first));
    ASSERT_TRUE(IsValidChain(b, last));
    EXPECT_EQ(first.length(), 3u);
    EXPECT_EQ(last.length(), 3u);
    EXPECT_NE(first.cells, last.cells);
}

TEST(ChainFinder, ABudgetStillGivesAValidChain) {
    // A board of one colour has more paths than any budget; the search still answers.
    std::vector<std::string> rows(9, "0 0 0 0 0 0 0 0 0");
    const BotBoard b = Board(rows);
    const Chain chain = FindBestChain(b, {}, First, FinderOptions{500});
    EXPECT_TRUE(IsValidChain(b, chain));
    EXPECT_GE(chain.length(), 20u);
}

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

struct BotRun {
    int status = -1;
    std::string out;
};

BotRun Bot(const std::string& args) {
    const std::string cmd = std::string(MIRLOBO_BIN_DIR "/mirlobo-bot") + " " + args + " 2>&1";
    BotRun r;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return r;
    char buf[512];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) r.out.append(buf, n);
    const int st = pclose(p);
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    return r;
}

const std::string kFixtureLevels = MIRLOBO_FIXTURES "/levels/";

TEST(BotProgram, PlaysOnWorkerThreadsAndPrintsOneRowPerLevel) {
    // The same file twice, three plays each, on two threads.
    const BotRun r =
        Bot(kFixtureLevels + "bot_easy.txt " + kFixtureLevels + "bot_easy.txt --plays 3 --jobs 2");
    ASSERT_EQ(r.status, 0) << r.out;
    const size_t header = r.out.find("level");
    ASSERT_NE(header, std::string::npos) << r.out;
    EXPECT_NE(r.out.find("bot_easy.txt  SCORE  10 moves      3  100%"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("6 plays in"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("problems:"), std::string::npos) << r.out;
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
