// The choice of a chain on a board model: what advances each goal, the chains from a cell,
// and the best chain.
#include <gtest/gtest.h>

#include <random>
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

TEST(ChainSearch, GoalWorthPerGoal) {
    const BoardModel m = Board("I 1 2c\n"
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
    const BoardModel m = Board("1 1 2\n"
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
    const BoardModel m = Board("1 1 1 1\n"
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

}  // namespace
}  // namespace mirlobo::testing
