/*
 * Answers the game's questions about a board from plain values: which cells take or release a
 * piece, how a touched piece changes the chain, where a move exists, where pieces fall, slide or
 * appear, and whether the goal is met. The functions keep no state between calls, and SettleFalls
 * is the one that changes the model it is given. Small tests on the cell kind at the top feed the
 * falling and refill rules below. Cells travel as row-major indices, with -1 for "no target", and
 * are turned into columns and rows where distance or direction matters.
 */
#include "board/board_rules.h"

#include <algorithm>
#include <cmath>

namespace mirlobo {

// A cage passes this test, so an empty caged cell can still be refilled; CanFallInto is the
// stricter test for pieces arriving from other cells.
bool CanGoInto(SquareTypes t) {
    return t != SquareTypes::NONE && t != SquareTypes::SOLIDBLOCK && t != SquareTypes::UNDESTROYABLE &&
           t != SquareTypes::THRIVING;
}

bool CanFallInto(SquareTypes t) {
    return CanGoInto(t) && t != SquareTypes::WIREBLOCK;
}

// Says nothing about whether a piece is there; obstacles and holes pass too.
bool CanGoOut(SquareTypes t) {
    return t != SquareTypes::WIREBLOCK;
}

// A hole is not solid: it lets a column continue below it, while a cage cuts the column off.
bool IsSolid(SquareTypes t) {
    return t == SquareTypes::WIREBLOCK || t == SquareTypes::SOLIDBLOCK || t == SquareTypes::UNDESTROYABLE ||
           t == SquareTypes::THRIVING;
}

// The scan starts at the cell itself, so a cage on (col, row) counts as well. Holes and missing
// squares are looked through up to row 0.
bool IsHaveSolidAbove(const BoardModel& m, int col, int row) {
    for (int r = row; r >= 0; --r) {
        const ModelCell* s = m.Find(col, r);
        if (s && IsSolid(s->type)) return true;
    }
    return false;
}

// ---- Chain input ----------------------------------------------------------------------

namespace {
// Compared with >=, this leaves exactly the eight surrounding cells as neighbours: a diagonal step
// measures about 1.41, two cells in a straight line measure 2.0 and are too far.
constexpr float kFarAway = 2.0f;  // grid distance from which a touched piece is no neighbour
}  // namespace

// A piece without a cell gives 0, which the chain rules take as near.
float CellDistance(CellPos a, CellPos b) {
    if (!a.valid() || !b.valid()) return 0;
    const float dc = static_cast<float>(a.col - b.col);
    const float dr = static_cast<float>(a.row - b.row);
    return std::sqrt(dc * dc + dr * dr);
}

// A selectedColor of -1 means no colour is locked yet, so the first touch may take any piece but
// an ingredient.
bool CanTouchChainPiece(const ModelPiece& piece, int selectedColor) {
    if (piece.kind == ItemsTypes::INGREDIENT) return false;
    return selectedColor == -1 || selectedColor == piece.color;
}

ChainStep StepChain(const std::vector<CellPos>& chain, int touchedAt, CellPos touched, float offset) {
    ChainStep step;
    // From two pieces on, the caller's offset is replaced by the distance to the chain's end. With
    // fewer, the caller's value goes into the first test below.
    if (chain.size() >= 2) offset = CellDistance(chain.back(), touched);
    const bool inChain = touchedAt >= 0;
    if (inChain || offset >= kFarAway) {
        // Back-tracking: stepping onto the second-last piece takes the last one off.
        step.offset = offset;
        // Tells the two reasons for landing here apart: true for a piece already in the chain,
        // false for one too far away.
        step.revisit = inChain;
        // In a chain A, B, C, touching B (index 1 = 3 - 2) takes C off; touching A or C leaves the
        // action at its default.
        if (inChain && chain.size() >= 2 && static_cast<size_t>(touchedAt) == chain.size() - 2)
            step.action = ChainAction::TakeLast;
        return step;
    }
    // For a one-piece chain this is the first real measurement, since the test above used the
    // caller's offset. An empty chain has nothing to measure from and goes straight on to Append.
    if (!chain.empty()) {
        offset = CellDistance(chain.back(), touched);
        if (offset >= kFarAway) return step;  // too far: offset 0, nothing changes
    }
    step.offset = offset;
    step.action = ChainAction::Append;
    return step;
}

// Translates cell indices into positions and finds the touched cell's place in the chain, -1 when
// it is not there, so both overloads follow the same rule.
ChainStep StepChain(const BoardModel& m, const std::vector<int>& chain, int touched, float offset) {
    std::vector<CellPos> cells;
    cells.reserve(chain.size());
    int at = -1;
    for (size_t k = 0; k < chain.size(); ++k) {
        cells.push_back(m.Pos(chain[k]));
        if (at < 0 && chain[k] == touched) at = static_cast<int>(k);
    }
    return StepChain(cells, at, m.Pos(touched), offset);
}

// With every = 5 and shift = 1 the lengths 6, 12 and 18 qualify. Length 0 qualifies too for a
// nonzero sum, and a sum of 0 gives false because fmod then yields NaN.
bool IsBonusPosition(size_t length, float every, int shift) {
    return std::fmod(static_cast<float>(length), every + static_cast<float>(shift)) == 0.f;
}

bool CanAppendToChain(const BoardModel& m, const std::vector<int>& chain, int cell) {
    const ModelCell& c = m[cell];
    if (!c.present || !c.piece) return false;
    // The first piece of the chain sets the colour for the rest; without one the lock is open.
    const int lock = chain.empty() || !m[chain.front()].piece ? -1 : m[chain.front()].piece->color;
    if (!CanTouchChainPiece(*c.piece, lock)) return false;
    // Offset 0 lets an empty chain start anywhere; a longer chain has its distance measured by
    // StepChain.
    return StepChain(m, chain, cell, 0).action == ChainAction::Append;
}

// A caged piece qualifies; one being destroyed does not, nor does an ingredient, whose colour lies
// at 1000 or above.
bool IsChainable(const BoardModel& m, int cell) {
    const ModelCell& c = m[cell];
    if (!c.present || c.type == SquareTypes::NONE || !c.piece || c.piece->destroying) return false;
    return c.piece->kind != ItemsTypes::INGREDIENT && c.piece->color >= 0 && c.piece->color < 1000;
}

// Neighbours come out row by row, left to right. For cell 0 on a board 7 wide the candidates are
// 1, 7 and 8. The result is empty when the cell itself cannot be chained.
std::vector<int> ChainNeighbours(const BoardModel& m, int cell) {
    std::vector<int> out;
    if (!IsChainable(m, cell)) return out;
    const CellPos p = m.Pos(cell);
    for (int dr = -1; dr <= 1; ++dr)
        for (int dc = -1; dc <= 1; ++dc) {
            if (!dc && !dr) continue;
            const int nc = p.col + dc, nr = p.row + dr;
            // Must come before Index: column -1 of row 1 would otherwise become index 6 on a board
            // 7 wide, the far end of row 0.
            if (!m.Inside(nc, nr)) continue;
            const int j = m.Index(nc, nr);
            if (IsChainable(m, j) && m[j].piece->color == m[cell].piece->color) out.push_back(j);
        }
    return out;
}

// ---- Possible moves -------------------------------------------------------------------

namespace {

struct Offset {
    int dc, dr;
};

// One pattern: when its guard holds at anchor (c, r) on a board of maxCol x maxRow, its
// three cells are tested in order, the first one as the piece to move.
struct Pattern {
    // A plain function pointer, which the captureless lambdas below convert to, so the whole table
    // can be constexpr.
    bool (*guard)(int c, int r, int maxCol, int maxRow);
    // Offsets from the anchor, which need not be one of the three cells itself; in the first eight
    // patterns it is not.
    std::array<Offset, 3> cells;
};

// The 26 patterns, in the order they are tried. Some guards are stricter than their cells
// need; they are kept so that hints come out in the same order on every board.
constexpr std::array<Pattern, kPatternCount> kPatterns{{
    {[](int c, int r, int, int R) { return c > 1 && r < R - 1; }, {{{0, 1}, {-1, 0}, {-2, 0}}}},
    {[](int c, int r, int, int) { return c > 1 && r >= 1; }, {{{0, -1}, {-1, 0}, {-2, 0}}}},
    {[](int c, int r, int C, int R) { return c < C - 2 && r < R - 1; }, {{{0, 1}, {1, 0}, {2, 0}}}},
    {[](int c, int r, int C, int) { return r > 0 && c < C - 2; }, {{{0, -1}, {1, 0}, {2, 0}}}},
    {[](int c, int r, int C, int) { return r > 1 && c < C - 1; }, {{{1, 0}, {0, -1}, {0, -2}}}},
    {[](int c, int r, int C, int R) { return c < C - 1 && r < R - 2; }, {{{1, 0}, {0, 1}, {0, 2}}}},
    {[](int c, int r, int, int) { return c > 0 && r >= 2; }, {{{-1, 0}, {0, -1}, {0, -2}}}},
    {[](int c, int r, int, int R) { return c > 0 && r < R - 2; }, {{{-1, 0}, {0, 1}, {0, 2}}}},
    {[](int c, int, int C, int) { return c <= C - 2; }, {{{0, 0}, {1, 0}, {2, 0}}}},
    {[](int c, int, int C, int) { return c > 1 && c <= C - 1; }, {{{0, 0}, {-1, 0}, {-2, 0}}}},
    {[](int, int r, int, int R) { return r <= R - 2; }, {{{0, 0}, {0, 1}, {0, 2}}}},
    {[](int, int r, int, int R) { return r > 1 && r <= R - 1; }, {{{0, 0}, {0, -1}, {0, -2}}}},
    {[](int c, int r, int, int R) { return c > 0 && r < R - 1; }, {{{0, 1}, {0, 0}, {-1, 0}}}},
    {[](int c, int r, int, int) { return c > 1 && r >= 1; }, {{{0, -1}, {0, 0}, {-1, 0}}}},
    {[](int c, int r, int C, int R) { return c < C - 2 && r < R - 1; }, {{{0, 1}, {0, 0}, {1, 0}}}},
    {[](int c, int r, int C, int) { return r > 0 && c < C - 2; }, {{{0, -1}, {0, 0}, {1, 0}}}},
    {[](int c, int r, int C, int) { return r > 1 && c < C - 1; }, {{{1, 0}, {0, 0}, {0, -1}}}},
    {[](int c, int r, int C, int R) { return c < C - 1 && r < R - 2; }, {{{1, 0}, {0, 0}, {0, 1}}}},
    {[](int c, int r, int, int) { return c > 0 && r >= 2; }, {{{-1, 0}, {0, 0}, {0, -1}}}},
    {[](int c, int r, int, int R) { return c > 0 && r < R - 2; }, {{{-1, 0}, {0, 0}, {0, 1}}}},
    {[](int c, int r, int C, int R) { return c < C - 2 && r < R - 2; }, {{{0, 0}, {1, 1}, {2, 2}}}},
    {[](int c, int r, int C, int) { return r > 1 && c < C - 2; }, {{{0, 0}, {1, -1}, {2, -2}}}},
    {[](int, int, int, int) { return true; }, {{{0, 0}, {-1, -1}, {1, -1}}}},
    {[](int, int, int, int) { return true; }, {{{0, 0}, {-1, 1}, {1, 1}}}},
    {[](int, int, int, int) { return true; }, {{{0, 0}, {1, -1}, {1, 1}}}},
    {[](int, int, int, int) { return true; }, {{{0, 0}, {-1, -1}, {-1, 1}}}},
}};

// Cells on which no chain can start, whatever pieces surround them.
bool BlocksHint(SquareTypes t) {
    // Cages are not listed because the search skips a caged anchor before it gets here.
    return t == SquareTypes::NONE || t == SquareTypes::SOLIDBLOCK || t == SquareTypes::UNDESTROYABLE ||
           t == SquareTypes::THRIVING;
}

}  // namespace

// A cage rules out the piece to move (moveThis) but not the two others, which may stay caged.
bool PatternCellCounts(const ModelCell* cell, int COLOR, bool moveThis) {
    if (!cell || !cell->piece || cell->piece->color != COLOR) return false;
    return !(moveThis && cell->type == SquareTypes::WIREBLOCK);
}

// Adds the matches in a 3 x 3 block, its middle cell included, to the running total in
// countColors, so one call raises it by at most 9. Caged pieces are left out.
int NeighbourhoodCount(const BoardModel& m, int COLOR, int col, int row, int countColors) {
    int count = 0;
    for (int dc = -1; dc <= 1; ++dc)
        for (int dr = -1; dr <= 1; ++dr) {
            const ModelCell* s = m.Find(row + dc, col + dr);  // column `row`, row `col`
            if (s && s->piece && s->piece->color == COLOR && s->type != SquareTypes::WIREBLOCK) ++count;
        }
    return countColors + count;
}

// Tries colours, then columns, then rows, then patterns, and returns at the first hit, so the same
// board gives the same hint. Pattern 1 at anchor (2, 0) tests (2, 1), (1, 0) and (0, 0), with (2,
// 1) as the piece to move. Without a hit, cells may still hold a partial match of the last pattern
// tried, so read it only when found is set.
MoveSearch FindPossibleMove(const BoardModel& m, int colours, int maxCol, int maxRow) {
    MoveSearch out;
    for (int COLOR = 0; COLOR < colours; ++COLOR)
        for (int c = 0; c < m.cols; ++c)
            for (int r = 0; r < m.rows; ++r) {
                // Stays unset when there was nothing to look at: no colours or a board without
                // cells.
                out.scanned = true;
                const ModelCell* anchor = m.Find(c, r);
                // The anchor needs a free piece of whatever colour; COLOR is tested on the
                // pattern's cells alone.
                if (!anchor || anchor->type == SquareTypes::WIREBLOCK || !anchor->piece) continue;
                for (size_t p = 0; p < kPatterns.size(); ++p) {
                    const Pattern& pat = kPatterns[p];
                    if (!pat.guard(c, r, maxCol, maxRow)) continue;
                    out.cells.clear();
                    for (size_t k = 0; k < pat.cells.size(); ++k) {
                        const int col = c + pat.cells[k].dc, row = r + pat.cells[k].dr;
                        // Find gives null off the board, which covers the guards that let an
                        // offset run past the edge, as { 2, 0 } does at c = maxCol - 2.
                        if (PatternCellCounts(m.Find(col, row), COLOR, k == 0))
                            out.cells.push_back(m.Index(col, row));
                    }
                    if (out.cells.size() == pat.cells.size() && !BlocksHint(anchor->type)) {
                        out.found = true;
                        // Pattern numbers start at 1, one above the index in kPatterns.
                        out.pattern = static_cast<int>(p) + 1;
                        out.anchor = {c, r};
                        return out;
                    }
                }
            }
    return out;
}

// ---- Falling, sliding and refill ------------------------------------------------------

namespace {

// Cells that neither take a falling piece nor let one pass.
bool StopsFall(SquareTypes t) {
    return t == SquareTypes::NONE || IsSolid(t);
}

}  // namespace

// Gives the cell a piece drops to in one step, or -1 if it has to stay. With the piece in row 2,
// holes in rows 3 and 4 and a free cell in row 5, the target is row 5.
int FallTarget(const BoardModel& m, int col, int row) {
    const ModelCell* from = m.Find(col, row);
    if (!from || !from->piece || from->type == SquareTypes::WIREBLOCK) return -1;
    int r = row + 1;
    const ModelCell* target = m.Find(col, r);
    // A hole is passed in one step: the piece lands on the first cell below it.
    while (target && target->type == SquareTypes::NONE) target = m.Find(col, ++r);
    // A column that ends in holes leaves target null, so the piece stays above them.
    if (!target || StopsFall(target->type) || target->piece) return -1;
    return m.Index(col, r);
}

// Bottom-up within a column matters: a lower piece leaves its cell before the one above is looked
// at. With pieces in rows 0 to 2 and row 3 free, one pass moves the whole stack down by one;
// top-down it would move a single piece.
std::vector<int> SettleOrder(const BoardModel& m) {
    std::vector<int> order;
    order.reserve(m.cells.size());
    for (int col = 0; col < m.cols; ++col)
        for (int row = m.rows - 1; row >= 0; --row)
            if (m.at(col, row).present) order.push_back(m.Index(col, row));
    return order;
}

// Moves are added to the list in the order they happen, without clearing it first, so they can be
// replayed one after another. A piece takes at most one step per pass: from row 0 to row 3 through
// free cells it needs three passes.
void SettleFalls(BoardModel& m, int passes, std::vector<CellMove>& moves) {
    // Computed once, as moving pieces does not change which squares exist.
    const std::vector<int> order = SettleOrder(m);
    for (int pass = 0; pass < passes; ++pass) {
        bool moved = false;
        for (int cell : order) {
            const CellPos p = m.Pos(cell);
            const int to = FallTarget(m, p.col, p.row);
            if (to < 0) continue;
            m.MovePiece(cell, to);
            moves.push_back({cell, to});
            moved = true;
        }
        if (!moved) break;  // a pass without a move leaves every later pass the same
    }
}

// Gives the cell diagonally below, or -1. Whether `from` holds a piece is not tested, and its
// falling state is taken from pieceFalling instead of the model. On a board 7 wide, cell 9 (column
// 2, row 1) leads to 17 on the right and 15 on the left.
int SlideTarget(const BoardModel& m, int from, bool pieceFalling, bool downRight) {
    const ModelCell& cell = m[from];
    if (!cell.present || !CanGoOut(cell.type) || pieceFalling) return -1;
    const CellPos p = m.Pos(from);
    if (p.row >= m.rows - 1) return -1;
    if (downRight ? p.col >= m.cols - 1 : p.col < 1) return -1;
    const int col = p.col + (downRight ? 1 : -1), row = p.row + 1;
    const ModelCell* to = m.Find(col, row);
    if (!to || !CanFallInto(to->type) || to->piece) return -1;
    return m.Index(col, row);
}

// Lists the free cells column by column, lowest first. With falling set, an empty caged cell drops
// out as well, since IsHaveSolidAbove counts the cell itself.
std::vector<int> RefillTargets(const BoardModel& m, bool falling) {
    std::vector<int> out;
    for (int col = 0; col < m.cols; ++col)
        for (int row = m.rows - 1; row >= 0; --row) {
            const ModelCell* s = m.Find(col, row);
            if (!s || s->type == SquareTypes::NONE || !CanGoInto(s->type) || s->piece) continue;
            // Below an obstacle only falling and sliding pieces can fill the cell.
            if (falling && IsHaveSolidAbove(m, col, row)) continue;
            out.push_back(m.Index(col, row));
        }
    return out;
}

// ---- Goals ----------------------------------------------------------------------------

std::vector<GoalFlight> GoalFlightsOf(const GoalState& g, const ModelPiece* piece,
                                      std::optional<SquareTypes> layer) {
    std::vector<GoalFlight> out;
    if (piece) {
        for (int i = 0; i < g.NumIngredients && i < static_cast<int>(g.counts.size()); ++i) {
            // An entry that is already filled attracts no more flights.
            if (g.counts[static_cast<size_t>(i)] <= 0) continue;
            // Entries hold the colour plus one, so a value of 3 asks for colour 2. A missing entry
            // gives -1, which matches no ordinary colour.
            const int wanted = i < static_cast<int>(g.collectItems.size())
                                   ? static_cast<int>(g.collectItems[static_cast<size_t>(i)]) - 1
                                   : -1;
            // Plain pieces match by colour, and pieces turned into a special kind do not.
            // Ingredients match by their slot instead. Two entries asking for the same colour both
            // get a flight.
            if (piece->kind == ItemsTypes::NONE && piece->color == wanted)
                out.push_back({i, FlightPicture::PieceColour, false});
            else if (piece->kind == ItemsTypes::INGREDIENT && piece->color == 1000 + i)
                out.push_back({i, FlightPicture::PieceOwn, false});
        }
    } else if (g.TargetBlocks > 0 && layer && *layer == SquareTypes::BLOCK) {
        out.push_back({0, FlightPicture::Layer, false});
    }
    // A timed bomb matches neither case in the loop above, so under this target it yields just
    // this one flight.
    if (g.target == Target::BOMBS && piece && piece->kind == ItemsTypes::BOMB)
        out.push_back({0, FlightPicture::PieceOwn, true});
    return out;
}

int ScoresOfTargetStars(const GoalState& g) {
    switch (g.starsTargetCount) {
        case CollectStars::STARS_2:
            return g.star2;
        case CollectStars::STARS_3:
            return g.star3;
        default:
            return g.star1;  // 1, and any value outside 1..3, asks for the first star
    }
}

// Counts, blocks and cages run down to zero, while bombs count up to bombsCollect. An empty list
// of counts is met at once.
bool IsGoalMet(const GoalState& g) {
    switch (g.target) {
        case Target::SCORE:
            return g.Score >= ScoresOfTargetStars(g);
        case Target::COLLECT:
        case Target::ITEMS: {
            int rest = 0;
            for (int c : g.counts) rest += c;
            return rest <= 0;
        }
        case Target::BLOCKS:
            return g.TargetBlocks <= 0;
        case Target::CAGES:
            return g.TargetCages <= 0;
        case Target::BOMBS:
            return g.TargetBombs >= g.bombsCollect;
    }
    return false;
}

// A goal other than score also needs the first star: with star1 at 1000, clearing the last block
// at 900 points does not win yet. Under SCORE the star asked for decides alone.
bool IsLevelWon(const GoalState& g) {
    return IsGoalMet(g) && (g.target == Target::SCORE || g.Score >= g.star1);
}

}  // namespace mirlobo
