#pragma once
// The choice of a chain on a board model: every chain is a path of 8-neighbouring chainable
// pieces of one colour (IsChainable, ChainNeighbours), at least 3 long. The best chain is the
// one with the most pieces that advance the level's goal, then the longest; equal chains are
// told apart by the given pick function.
#include <cstdint>
#include <functional>
#include <vector>

#include "board/board_model.h"
#include "board/board_rules.h"
#include "board/types.h"

namespace mirlobo {

// What the level asks for, as far as the choice of a chain goes.
struct GoalFocus {
    Target target = Target::SCORE;
    std::vector<int> colours;  // ITEMS: colours still wanted
};

// 1 when the piece on the cell helps the goal, else 0: a wanted colour, a piece on a block
// tile, a caged piece, a timed bomb, or (ingredients) a piece below an ingredient of its column.
int GoalWorth(const BoardModel& m, const GoalFocus& g, int cell);

struct ChainChoice {
    std::vector<int> cells;  // cell indices in drag order
    int goal = 0;            // pieces that help the goal
    size_t length() const { return cells.size(); }
};

struct ChainSearchOptions {
    int64_t budget = 4000;  // path steps tried per group of pieces; the best found so far wins after that
};

// Every chain of at least 3 pieces that starts at `start` (depth first, neighbours in the
// order of ChainNeighbours), calling visit with each; visit returns false to stop.
void ForEachChainFrom(const BoardModel& m, int start,
                      const std::function<bool(const std::vector<int>&)>& visit);

// The possible chain the hint shows: the first hit of the 26 patterns (FindPossibleMove, whose
// order decides the hint); when they find none, the first chain of 3 pieces that
// ForEachChainFrom meets, starting cells taken in the patterns' scan order (columns from the
// left, each from the top). The patterns miss some chains the player can draw (the L of three
// pieces in three corners of the board, a chain whose first piece is caged), and a board is
// stuck only when it has no chain at all. A hit of the chain search has pattern 0 and its
// cells in drag order.
MoveSearch FindHint(const BoardModel& m, int colours, int maxCol, int maxRow);

// The best chain of at least 3 pieces, or an empty chain when there is none. startable marks
// the cells a chain may begin on (empty: every cell); pick(n) returns a number in [0, n).
ChainChoice FindBestChain(const BoardModel& m, const GoalFocus& g, const std::vector<char>& startable,
                          const std::function<int(int)>& pick, ChainSearchOptions opt = {});

}  // namespace mirlobo
