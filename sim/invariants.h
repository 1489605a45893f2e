#pragma once
// The board's invariants, checked by the soak after every cascade: each piece is the item of
// exactly one cell and that cell is its own, no piece stands in a hole or in a cell a solid
// obstacle fills, and the goal's counters of floor blocks and cages match the layers left on
// the board.
#include <string>

namespace mirlobo {
class LevelManager;
}  // namespace mirlobo

namespace mirlobo::sim {

// The first broken invariant, said in a sentence naming the cell; empty when all hold.
std::string BoardInvariantError(const LevelManager& lm);

}  // namespace mirlobo::sim
