#pragma once
// What the rules decide, as pure functions over the board model: which touch extends or
// shortens a chain, which possible chain the hint search finds first, where pieces fall and
// slide, which cells a refill fills, and what a destroyed piece or layer counts toward.
#include <array>
#include <cstddef>
#include <optional>
#include <vector>

#include "board/board_model.h"
#include "board/types.h"

namespace mirlobo {

// Cell kinds, as the squares answer them.
bool CanGoInto(SquareTypes t);    // a piece may be placed on the cell (a caged cell counts)
bool CanFallInto(SquareTypes t);  // a falling or sliding piece may enter
bool CanGoOut(SquareTypes t);     // the piece may leave (not caged)
bool IsSolid(SquareTypes t);      // cage, solid, permanent or spreading obstacle
// Some existing cell of the column from this row up to row 0, this cell included, is solid.
bool IsHaveSolidAbove(const BoardModel& m, int col, int row);

// ---- Chain input ----------------------------------------------------------------------

// Grid distance between two cells; 0 when either is no cell.
float CellDistance(CellPos a, CellPos b);
// The touched piece may be taken into a chain locked to selectedColor (-1: no lock yet):
// anything but an ingredient, of the locked colour. Caged pieces, bombs and special pieces
// may be chained.
bool CanTouchChainPiece(const ModelPiece& piece, int selectedColor);

enum class ChainAction {
    Ignore,    // the chain stays as it is
    Append,    // the touched piece is appended
    TakeLast,  // the touch went back onto the second-last piece: the last one comes off
};

struct ChainStep {
    ChainAction action = ChainAction::Ignore;
    float offset = 0;      // the new grid distance from the chain's last cell to the touched cell
    bool revisit = false;  // the touched piece is in the chain already (the bonus shift is checked)
};

// One frame's touch of a piece that passed CanTouchChainPiece, given the cells of the chain
// so far (in chain order), the place of the touched piece in it (-1: not in the chain), its
// cell and the distance kept from the previous touch. A neighbour (distance below 2, so
// diagonals count) is appended; the first piece is always appended.
ChainStep StepChain(const std::vector<CellPos>& chain, int touchedAt, CellPos touched, float offset);
// The same for a chain of cell indices on a model, the touched piece found by its cell.
ChainStep StepChain(const BoardModel& m, const std::vector<int>& chain, int touched, float offset);
// The chain length is a bonus position of the period every + shift (floating remainder 0).
bool IsBonusPosition(size_t length, float every, int shift);
// A fresh drag along `chain` (colour locked by its first piece) takes `cell` as its next piece.
bool CanAppendToChain(const BoardModel& m, const std::vector<int>& chain, int cell);
// A piece a chain search may use: on an existing cell, not being destroyed, no ingredient,
// a colour index below 1000 and not negative.
bool IsChainable(const BoardModel& m, int cell);
// The chainable 8-neighbours of a chainable cell that share its colour, rows above first,
// each row from the left.
std::vector<int> ChainNeighbours(const BoardModel& m, int cell);

// ---- Possible moves -------------------------------------------------------------------

inline constexpr int kPatternCount = 26;
// A pattern cell counts for colour COLOR: it holds a piece of that colour; with moveThis
// (the pattern's first cell) a caged cell does not count.
bool PatternCellCounts(const ModelCell* cell, int COLOR, bool moveThis);
// Pieces of colour COLOR outside cages in the 3 x 3 block centred on column `row`, row `col`
// (the arguments exchanged), added to countColors.
int NeighbourhoodCount(const BoardModel& m, int COLOR, int col, int row, int countColors);

struct MoveSearch {
    bool found = false;
    int pattern = 0;       // 1 to 26 on a hit of a pattern, 0 on one of the chain search (FindHint)
    CellPos anchor;        // the anchor of the hit
    bool scanned = false;  // at least one cell was looked at
    // On a hit, the three cells of the hint; otherwise the cells that counted in the last
    // pattern tried (what the search's list holds after a fruitless scan).
    std::vector<int> cells;
};

// The first possible chain of three: colours 0 .. colours - 1, columns, rows from the top,
// the 26 patterns in order; maxCol and maxRow are the board size the guards use.
MoveSearch FindPossibleMove(const BoardModel& m, int colours, int maxCol, int maxRow);

// ---- Falling, sliding and refill ------------------------------------------------------

struct CellMove {
    int from = -1;
    int to = -1;
    bool operator==(const CellMove&) const = default;
};

// Where the piece of cell (col, row) falls in one step: the cell below, past holes; -1 when
// it stays (caged, bottom, blocked or taken target).
int FallTarget(const BoardModel& m, int col, int row);
// The cells in settling order: columns from the left, each from the bottom row up.
std::vector<int> SettleOrder(const BoardModel& m);
// `passes` falling steps over every cell in settling order; the moves, in the order they
// happen, are appended to `moves` and applied to the model.
void SettleFalls(BoardModel& m, int passes, std::vector<CellMove>& moves);
// Where a piece whose cell is `from` slides diagonally (down-right or down-left), -1 when it
// cannot: its cell lets it out, the target may be entered and is free, the piece is still.
int SlideTarget(const BoardModel& m, int from, bool pieceFalling, bool downRight);
// The cells a fill gives a new piece, in the order they get it; with `falling` (a refill
// during play) cells under a solid obstacle of their column are left to falls and slides.
std::vector<int> RefillTargets(const BoardModel& m, bool falling);

// ---- Goals ----------------------------------------------------------------------------

struct GoalState {
    Target target = Target::SCORE;
    int NumIngredients = 0;
    std::vector<int> counts;                 // per goal entry what is still to collect
    std::vector<CollectItems> collectItems;  // ITEMS: colour + 1 per entry
    int TargetBlocks = 0;
    int TargetCages = 0;
    int TargetBombs = 0;
    int bombsCollect = 0;
    int Score = 0;
    int star1 = 0, star2 = 0, star3 = 0;
    CollectStars starsTargetCount = CollectStars::STAR_1;
};

enum class FlightPicture {
    PieceColour,  // the still picture of the piece's colour
    PieceOwn,     // the piece's own picture (ingredients, bombs)
    Layer,        // the layer's picture
};

struct GoalFlight {
    int entry = 0;
    FlightPicture picture = FlightPicture::PieceColour;
    bool bomb = false;  // flies at a quarter of the normal scale
    bool operator==(const GoalFlight&) const = default;
};

// What a destroyed piece, or a removed top layer, counts toward: one flight per goal entry it
// advances, in order. `layer` is read only without a piece.
std::vector<GoalFlight> GoalFlightsOf(const GoalState& g, const ModelPiece* piece,
                                      std::optional<SquareTypes> layer);
int ScoresOfTargetStars(const GoalState& g);
bool IsGoalMet(const GoalState& g);
// The goal is met and, except for a score goal, the first star's score is reached.
bool IsLevelWon(const GoalState& g);

}  // namespace mirlobo
