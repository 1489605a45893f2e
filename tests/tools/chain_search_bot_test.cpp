// The board model's best chain against the level bot's own chain finder, on random boards.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "board/board_model.h"
#include "board/board_rules.h"
#include "board/chain_search.h"
#include "tools/bot/chain_finder.h"

namespace mirlobo::testing {
namespace {

// A text that does not parse is recorded as a failure with the parser's message, and the test then
// goes on with a default-constructed model rather than reading an empty optional.
BoardModel Board(const std::string& text) {
    std::string error;
    std::optional<BoardModel> b = BoardModel::FromText(text, error);
    EXPECT_TRUE(b.has_value()) << error;
    return b.value_or(BoardModel{});
}

TEST(ChainSearch, GoalWorthPerGoal) {
    // The first line is row 0, and worth() takes the column before the row. So (0, 1) is "1b", (1,
    // 1) is "3B" and (2, 0) is "2c". The cell (0, 1) also lies right below the "I" at (0, 0),
    // which is what gives it a worth for COLLECT.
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
    // Cells are numbered row by row, so the three 1s are cells 0, 1 and 4. Cell 4 is diagonal to
    // cell 0, so both orders are chains. The pairs {0, 1} and {0, 4} are not reported, and the
    // comparison also fixes the order in which chains are visited.
    const std::vector<std::vector<int>> expected{{0, 1, 4}, {0, 4, 1}};
    EXPECT_EQ(chains, expected);
    for (const auto& c : chains) {
        std::vector<int> chain;
        for (int cell : c) {
            // Replays the chain against the board's own rule: each cell is tested against the
            // cells before it, so it may be pushed only after the test.
            EXPECT_TRUE(CanAppendToChain(m, chain, cell));
            chain.push_back(cell);
        }
    }
}

TEST(ChainSearch, PrefersTheGoalThenTheLength) {
    // The longest chain is the row of four 1s, while the block sits in the three 2s. SCORE
    // therefore takes length 4, and BLOCKS gives up one cell of length for a goal worth of 1.
    const BoardModel m = Board("1 1 1 1\n"
                               "2 2b 2 3\n");
    auto first = [](int) { return 0; };
    EXPECT_EQ(FindBestChain(m, GoalFocus{Target::SCORE, {}}, {}, first).length(), 4u);
    const ChainChoice blocks = FindBestChain(m, GoalFocus{Target::BLOCKS, {}}, {}, first);
    EXPECT_EQ(blocks.goal, 1);
    EXPECT_EQ(blocks.length(), 3u);
    // A list of zeros forbids every starting cell, unlike the empty list used above, which
    // restricts nothing.
    std::vector<char> startable(m.cells.size(), 0);
    EXPECT_TRUE(FindBestChain(m, GoalFocus{Target::SCORE, {}}, startable, first).cells.empty());
    EXPECT_TRUE(FindBestChain(Board("1 2\n2 1\n"), GoalFocus{}, {}, first).cells.empty());
}

// Random boards in the notation both boards read (a cell mark at most once).
std::string RandomBoard(std::mt19937& rng, int cols, int rows, bool forBot) {
    // The plain colours are listed twice, so 6 of the 13 equally likely tokens are plain pieces.
    static const char* kTokens[] = {".", "-", "I", "0", "1", "2", "0", "1", "2", "0c", "1b", "2B", "1s"};
    std::string out;
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < cols; ++c) {
            std::string t = kTokens[rng() % (sizeof kTokens / sizeof *kTokens)];
            // The token is swapped after the draw, so both variants use up the same random numbers
            // and differ in this token alone.
            if (!forBot && t == "1s") t = "1h";
            out += t + (c + 1 < cols ? " " : "\n");
        }
    }
    return out;
}

// Text after the last line break is dropped; RandomBoard ends each row with one, so no row is
// lost.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> out;
    size_t at = 0;
    for (size_t nl; (nl = text.find('\n', at)) != std::string::npos; at = nl + 1) out.push_back(text.substr(at, nl - at));
    return out;
}

TEST(ChainSearch, ChoosesWhatTheBotChooses) {
    std::mt19937 rng(5);
    const Target goals[] = {Target::SCORE, Target::ITEMS, Target::BLOCKS, Target::CAGES, Target::BOMBS,
                            Target::COLLECT};
    int nonEmpty = 0;
    for (int k = 0; k < 300; ++k) {
        // Both sides range from 3 to 8 cells.
        const int cols = 3 + static_cast<int>(rng() % 6), rows = 3 + static_cast<int>(rng() % 6);
        std::mt19937 boardRng(static_cast<unsigned>(k));
        const std::string botText = RandomBoard(boardRng, cols, rows, true);
        // Seeding again with k replays the same draws, which makes the two texts the same board in
        // two notations.
        boardRng.seed(static_cast<unsigned>(k));
        const std::string modelText = RandomBoard(boardRng, cols, rows, false);
        std::string error;
        std::optional<bot::BotBoard> b = bot::BotBoard::FromRows(Lines(botText), error);
        ASSERT_TRUE(b) << error;
        const BoardModel m = Board(modelText);
        const Target t = goals[k % 6];
        std::vector<char> startable(m.cells.size(), 1);
        // One starting cell is barred in both boards alike, for example cell 20 % 9 = 2 for k = 20
        // on a 3 by 3 board.
        startable[static_cast<size_t>(k) % startable.size()] = 0;
        b->cells[static_cast<size_t>(k) % startable.size()].startable = false;
        // Each finder has its own counter but gets the same sequence of picks. The results agree
        // only as long as both ask for picks in the same order and among equally many candidates.
        int botCalls = 0, modelCalls = 0;
        const bot::Chain want = bot::FindBestChain(*b, bot::GoalFocus{t, {1}},
                                                   [&](int n) { return (botCalls++ * 7) % n; });
        const ChainChoice got =
            FindBestChain(m, GoalFocus{t, {1}}, startable, [&](int n) { return (modelCalls++ * 7) % n; });
        EXPECT_EQ(got.cells, want.cells) << modelText;
        EXPECT_EQ(got.goal, want.goal) << modelText;
        nonEmpty += !got.cells.empty();
    }
    // Guards against a run that passes by comparing mostly empty chains.
    EXPECT_GT(nonEmpty, 100);
}

}  // namespace
}  // namespace mirlobo::testing
