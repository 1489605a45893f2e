#pragma once
// The plain model of one square and one piece, as the rules of board/board_rules.h read them.
#include "board/board_model.h"

namespace mirlobo {

class Square;
class Item;

ModelPiece PieceModel(const Item& piece);
// The cell with its layers, cage and piece.
ModelCell CellModel(const Square& square);
// The cell a piece belongs to; no cell without one.
CellPos PosOf(const Item* piece);

}  // namespace mirlobo
