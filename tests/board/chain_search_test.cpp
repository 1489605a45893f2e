// The choice of a chain on a board model: what advances each goal, the chains from a cell,
// and the best chain.
#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "board/board_model.h"
#include "board/board_rules.h"
#include "board/chain_search.h"

namespace mirlobo::testing {
namespace {

BoardModel Board(const std::string& text) {
    std::string error;
    std::optional<BoardModel> b = BoardModel::FromText(text, error);
    EXPECT_TRUE(b.has_value()) << error;
    return b.value_or(BoardModel{});
}

int First(int) {
    return 1;
}  // never replaces the first of equally good chains
int Last(int) {
    return 0;
}  // always takes the latest of equally good chains

int ColourAt(const BoardModel& m, int cell) {
    return m[cell].piece ? m[cell].piece->color : -1;
}

// A chain the chain input would take: 3 or more distinct chainable cells of one colour,
// each a horizontal, vertical or diagonal neighbour of the one before.
::testing::AssertionResult IsValidChain(const BoardModel& m, const ChainChoice& c) {
    if (c.length() < 3) return ::testing::AssertionFailure() << "only " << c.length() << " pieces";
    std::set<int> seen;
    for (size_t k = 0; k < c.length(); ++k) {
        const int i = c.cells[k];
        if (!IsChainable(m, i)) return ::testing::AssertionFailure() << "cell " << i << " cannot be chained";
        if (!seen.insert(i).second) return ::testing::AssertionFailure() << "cell " << i << " twice";
        if (ColourAt(m, i) != ColourAt(m, c.cells[0]))
            return ::testing::AssertionFailure() << "cell " << i << " has another colour";
        if (k > 0) {
            const CellPos a = m.Pos(c.cells[k - 1]), b = m.Pos(i);
            if (std::abs(a.col - b.col) > 1 || std::abs(a.row - b.row) > 1)
                return ::testing::AssertionFailure()
                       << "cells " << c.cells[k - 1] << " and " << i << " do not touch";
        }
    }
    return ::testing::AssertionSuccess();
}

TEST(ChainSearch, GoalWorthPerGoal) {
    const BoardModel m = Board(
        "I 1 2c\n"
        "1b 3B 2\n");
    auto worth = [&](Target t, int col, int row, std::vector<int> colours = {}) {
        return GoalWorth(m, GoalFocus{t, colours}, m.Index(col, row));
    };
    EXPECT_EQ(worth(Target::BLOCKS, 0, 1), 1);
    EXPECT_EQ(worth(Target::BLOCKS, 1, 1), 0);
    EXPECT_EQ(worth(Target::CAGES, 2, 0), 1);
    EXPECT_EQ(worth(Target::BOMBS, 1, 1), 1);
    EXPECT_EQ(worth(Target::ITEMS, 2, 1, {2}), 1);
    EXPECT_EQ(worth(Target::ITEMS, 1, 0, {2}), 0);
    EXPECT_EQ(worth(Target::COLLECT, 0, 1), 1) << "below an ingredient";
    EXPECT_EQ(worth(Target::COLLECT, 1, 1), 0);
    EXPECT_EQ(worth(Target::SCORE, 0, 1), 0);
}

TEST(ChainSearch, ChainsFromACell) {
    const BoardModel m = Board(
        "1 1 2\n"
        "2 1 2\n");
    std::vector<std::vector<int>> chains;
    ForEachChainFrom(m, m.Index(0, 0), [&](const std::vector<int>& c) {
        chains.push_back(c);
        return true;
    });
    const std::vector<std::vector<int>> expected{{0, 1, 4}, {0, 4, 1}};
    EXPECT_EQ(chains, expected);
    for (const auto& c : chains) {
        std::vector<int> chain;
        for (int cell : c) {
            EXPECT_TRUE(CanAppendToChain(m, chain, cell));
            chain.push_back(cell);
        }
    }
}

TEST(ChainSearch, PrefersTheGoalThenTheLength) {
    const BoardModel m = Board(
        "1 1 1 1\n"
        "2 2b 2 3\n");
    auto first = [](int) { return 0; };
    EXPECT_EQ(FindBestChain(m, GoalFocus{Target::SCORE, {}}, {}, first).length(), 4u);
    const ChainChoice blocks = FindBestChain(m, GoalFocus{Target::BLOCKS, {}}, {}, first);
    EXPECT_EQ(blocks.goal, 1);
    EXPECT_EQ(blocks.length(), 3u);
    std::vector<char> startable(m.cells.size(), 0);
    EXPECT_TRUE(FindBestChain(m, GoalFocus{Target::SCORE, {}}, startable, first).cells.empty());
    EXPECT_TRUE(FindBestChain(Board("1 2\n2 1\n"), GoalFocus{}, {}, first).cells.empty());
}

TEST(ChainSearchText, MarksAndMistakes) {
    // The marks the chain search reads that the model's own text tests leave out: a striped
    // piece, and a cage standing over a block tile.
    const BoardModel m = Board(
        "0c 1b . -\n"
        "2B I 3h 4cb\n");
    ASSERT_EQ(m.cols, 4);
    EXPECT_EQ(m.at(0, 0).type, SquareTypes::WIREBLOCK);
    EXPECT_EQ(m.at(1, 0).type, SquareTypes::BLOCK);
    EXPECT_EQ(m.at(2, 0).type, SquareTypes::NONE);
    EXPECT_TRUE(m.at(3, 0).present);
    EXPECT_FALSE(m.at(3, 0).hasPiece());
    EXPECT_EQ(m.at(0, 1).piece->kind, ItemsTypes::BOMB);
    EXPECT_EQ(m.at(1, 1).piece->kind, ItemsTypes::INGREDIENT);
    EXPECT_EQ(m.at(2, 1).piece->kind, ItemsTypes::HORIZONTAL_STRIPPED);
    EXPECT_EQ(m.at(3, 1).type, SquareTypes::WIREBLOCK);
    EXPECT_EQ(m.at(3, 1).layers, (std::vector<SquareTypes>{SquareTypes::BLOCK, SquareTypes::WIREBLOCK}));
    // An unknown mark after a piece is refused.
    std::string error;
    EXPECT_FALSE(BoardModel::FromText("0q\n", error));
    EXPECT_FALSE(error.empty());
}

struct LengthCase {
    const char* name;
    std::string board;
    size_t length;  // 0: no chain
};

TEST(ChainSearch, FindsTheLongestChain) {
    const std::vector<LengthCase> cases = {
        {"snake beats blob", "0 0 0 1 1\n2 2 0 1 1\n0 0 0 2 2\n", 7},
        // Three dead ends: one of them must be left out.
        {"bar with a stem", "0 0 0 0 0\n1 1 0 1 1\n1 2 0 2 1\n", 6},
        {"diagonal line", "0 1 2 3\n4 0 5 1\n2 3 0 4\n5 1 4 0\n", 4},
        {"two apart is no neighbour", "0 1 0 2 0 1 0\n", 0},
        {"a knight's move is no neighbour", "0 1 2\n3 4 0\n5 0 1\n", 0},
        {"holes and empty cells cut chains", "0 . 0 - 0\n1 2 1 2 1\n0 . 0 - 0\n", 0},
        {"pairs only", "0 0 1 1\n2 2 3 3\n", 0},
        {"whole board of one colour", "1 1 1 1\n1 1 1 1\n1 1 1 1\n", 12},
    };
    for (const LengthCase& c : cases) {
        const BoardModel m = Board(c.board);
        const ChainChoice chain = FindBestChain(m, {}, {}, First);
        EXPECT_EQ(chain.length(), c.length) << c.name;
        if (c.length) {
            EXPECT_TRUE(IsValidChain(m, chain)) << c.name;
        }
    }
}

TEST(ChainSearch, NeverTouchesIngredients) {
    // An ingredient that carries the chain's colour is still left out.
    BoardModel m = Board("0 0 0 0 0\n1 2 1 2 1\n");
    m.at(2, 0).piece->kind = ItemsTypes::INGREDIENT;
    ChainChoice chain = FindBestChain(m, {}, {}, First);
    EXPECT_EQ(chain.length(), 0u);
    m = Board("0 I 0 0\n0 1 I 1\n0 2 1 2\n");
    chain = FindBestChain(m, {Target::COLLECT, {}}, {}, First);
    ASSERT_TRUE(IsValidChain(m, chain));
    EXPECT_EQ(chain.length(), 3u);
    for (int i : chain.cells) EXPECT_NE(m[i].piece->kind, ItemsTypes::INGREDIENT);
}

struct GoalCase {
    const char* name;
    GoalFocus goal;
    std::string board;
    int colour;     // colour of the chain that must be chosen
    int goalWorth;  // goal pieces in it
};

TEST(ChainSearch, PrefersChainsThatAdvanceTheGoal) {
    // In every board a long chain of colour 0 competes with a short one that helps the goal.
    const std::vector<GoalCase> cases = {
        {"score: the longest", {Target::SCORE, {}}, "0 0 0 0 0\n1 1 1 2 2\n", 0, 0},
        {"items: a wanted colour", {Target::ITEMS, {1}}, "0 0 0 0 0\n1 1 1 2 2\n", 1, 3},
        {"items: colours already done count nothing", {Target::ITEMS, {2}}, "0 0 0 0 0\n1 1 1 2 2\n", 0, 0},
        {"blocks: pieces on tiles", {Target::BLOCKS, {}}, "0 0 0 0 0\n1b 1 1 2 2\n", 1, 1},
        {"cages: caged pieces", {Target::CAGES, {}}, "0 0 0 0 0\n1 1c 1c 2 2\n", 1, 2},
        {"bombs: a bomb", {Target::BOMBS, {}}, "0 0 0 0 0\n1 1 1B 2 2\n", 1, 1},
        {"collect: the way under an ingredient",
         {Target::COLLECT, {}},
         "0 0 0 0 0 2\n2 3 I 3 3 2\n1 1 1 2 3 3\n",
         1,
         1},
    };
    for (const GoalCase& c : cases) {
        const BoardModel m = Board(c.board);
        const ChainChoice chain = FindBestChain(m, c.goal, {}, First);
        ASSERT_TRUE(IsValidChain(m, chain)) << c.name;
        EXPECT_EQ(ColourAt(m, chain.cells[0]), c.colour) << c.name;
        EXPECT_EQ(chain.goal, c.goalWorth) << c.name;
        // Among chains that help the goal equally, the longer one wins.
        if (c.goal.target == Target::CAGES) {
            EXPECT_EQ(chain.length(), 3u) << c.name;
        }
    }
}

TEST(ChainSearch, EqualChainsAreToldApartByThePick) {
    const BoardModel m = Board("0 0 0 2\n2 1 2 2\n1 1 3 3\n");
    const ChainChoice first = FindBestChain(m, {}, {}, First);
    const ChainChoice last = FindBestChain(m, {}, {}, Last);
    ASSERT_TRUE(IsValidChain(m, first));
    ASSERT_TRUE(IsValidChain(m, last));
    EXPECT_EQ(first.length(), 3u);
    EXPECT_EQ(last.length(), 3u);
    EXPECT_NE(first.cells, last.cells);
}

TEST(ChainSearch, ABudgetStillGivesAValidChain) {
    // A board of one colour has more paths than any budget; the search still answers.
    std::string text;
    for (int r = 0; r < 9; ++r) text += "0 0 0 0 0 0 0 0 0\n";
    const BoardModel m = Board(text);
    const ChainChoice chain = FindBestChain(m, {}, {}, First, ChainSearchOptions{500});
    EXPECT_TRUE(IsValidChain(m, chain));
    EXPECT_GE(chain.length(), 20u);
}

}  // namespace
}  // namespace mirlobo::testing
