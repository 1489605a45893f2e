// LevelManager: the board and the goal as plain values, built from the squares and pieces
// whenever a rule is asked.
#include "match/board_snapshot.h"

#include "board/board_rules.h"
#include "match/item.h"
#include "match/level_manager.h"
#include "match/square.h"

namespace mirlobo {

// Copies the live squares, pieces and goal counters into values, so a rule can work out moves
// without touching the board. FillModel walks the grid and passes each existing square to
// FillCell, which converts its occupant through PieceModel. A snapshot doesn't follow later
// changes: FallingDown refills its model before each decision, and SlidePiece updates it by hand
// after a move.
ModelPiece PieceModel(const Item& piece) {
    ModelPiece p;
    p.color = piece.COLOR;
    p.kind = piece.CurrentType;
    p.nextKind = piece.NextType;
    p.bombTimer = piece.bombTimer;
    p.falling = piece.falling;
    p.destroying = piece.destroying;
    return p;
}

namespace {

void FillCell(const Square& s, ModelCell& c) {
    c.present = true;
    c.type = s.type;
    // The cell may hold an earlier snapshot; without this, layers would pile up with each refill.
    c.layers.clear();
    // Null entries are skipped, so positions can shift: {a, null, b} gives two layers, with b at
    // index 1.
    for (const Ref<Square>& layer : s.block)
        if (layer) c.layers.push_back(layer->type);
    c.cageHP = s.cageHP;
    if (const Item* piece = s.item.get())
        c.piece = PieceModel(*piece);
    else
        c.piece.reset();
}

}  // namespace

ModelCell CellModel(const Square& square) {
    ModelCell c;
    FillCell(square, c);
    return c;
}

CellPos PosOf(const Item* piece) {
    // A piece can lose its square while it still exists, as when BombTick detaches a failed bomb.
    if (!piece || !piece->square) return {};
    return {piece->square->col, piece->square->row};
}

void LevelManager::FillModel(BoardModel& into) const {
    into.cols = maxCols;
    into.rows = maxRows;
    // Cells kept from an earlier fill retain their old values, so both branches below must
    // overwrite each field.
    into.cells.resize(static_cast<size_t>(maxCols * maxRows));
    for (int row = 0; row < maxRows; ++row)
        for (int col = 0; col < maxCols; ++col) {
            ModelCell& c = into.at(col, row);
            if (const Square* s = GetSquare(col, row)) {
                FillCell(*s, c);
            } else {
                c.present = false;
                c.type = SquareTypes::NONE;
                c.layers.clear();
                c.cageHP = 0;
                c.piece.reset();
            }
        }
}

BoardModel LevelManager::Model() const {
    BoardModel m;
    FillModel(m);
    return m;
}

GoalState LevelManager::Goals() const {
    GoalState g;
    g.target = target;
    g.NumIngredients = NumIngredients;
    g.counts.reserve(ingrTarget.size());
    // Keeps the order of ingrTarget, so an index means the same entry in both.
    for (const auto& e : ingrTarget) g.counts.push_back(e.count);
    g.collectItems.assign(collectItems.begin(), collectItems.end());
    g.TargetBlocks = TargetBlocks();
    g.TargetCages = TargetCages;
    g.TargetBombs = goals_.BombsCounted();
    g.bombsCollect = bombsCollect;
    g.Score = Score();
    g.star1 = star1;
    g.star2 = star2;
    g.star3 = star3;
    g.starsTargetCount = starsTargetCount;
    return g;
}

}  // namespace mirlobo
