#pragma once
// The board as plain values: one cell per grid position with its kind, its stack of layers
// and its cage, and the piece on it. The rules (board_rules.h) read and change this model;
// the components build it from their squares and pieces when a decision is needed.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "board/types.h"

namespace mirlobo {

// A grid position; (-1, -1) stands for "no cell" (a piece that has none).
struct CellPos {
    int col = -1;
    int row = -1;
    bool valid() const { return col >= 0 && row >= 0; }
    bool operator==(const CellPos&) const = default;
};

struct ModelPiece {
    int color = 0;                           // colour index; an ingredient has 1000 + its goal entry
    ItemsTypes kind = ItemsTypes::NONE;      // what the piece is now
    ItemsTypes nextKind = ItemsTypes::NONE;  // pending kind; NONE when none (the piece is reserved otherwise)
    int bombTimer = 0;                       // moves left on a timed bomb
    bool falling = false;                    // moving towards its cell
    bool destroying = false;                 // being destroyed

    // The goal entry of an ingredient piece, -1 for any other piece.
    int ingredient() const { return kind == ItemsTypes::INGREDIENT ? color - 1000 : -1; }
    bool reserved() const { return nextKind != ItemsTypes::NONE; }
};

struct ModelCell {
    bool present = false;                   // a square exists for this position
    SquareTypes type = SquareTypes::EMPTY;  // NONE for a hole, else the top layer's kind or EMPTY
    std::vector<SquareTypes> layers;        // layer kinds, bottom first
    int cageHP = 0;
    std::optional<ModelPiece> piece;

    bool hasPiece() const { return piece.has_value(); }
    // A cage with hit points left stands over the piece.
    bool standingCage() const { return type == SquareTypes::WIREBLOCK && cageHP >= 1; }
};

class BoardModel {
  public:
    int cols = 0;
    int rows = 0;
    std::vector<ModelCell> cells;  // row-major, row 0 at the top

    BoardModel() = default;
    BoardModel(int c, int r) : cols(c), rows(r), cells(static_cast<size_t>(c * r)) {}

    bool Inside(int col, int row) const { return col >= 0 && row >= 0 && col < cols && row < rows; }
    int Index(int col, int row) const { return row * cols + col; }
    CellPos Pos(int index) const { return {index % cols, index / cols}; }
    ModelCell& at(int col, int row) { return cells[static_cast<size_t>(Index(col, row))]; }
    const ModelCell& at(int col, int row) const { return cells[static_cast<size_t>(Index(col, row))]; }
    ModelCell& operator[](int index) { return cells[static_cast<size_t>(index)]; }
    const ModelCell& operator[](int index) const { return cells[static_cast<size_t>(index)]; }
    // The existing cell at (col, row), or none outside the board or where no square exists.
    const ModelCell* Find(int col, int row) const {
        if (!Inside(col, row)) return nullptr;
        const ModelCell& c = at(col, row);
        return c.present ? &c : nullptr;
    }

    // Moves the piece of cell `from` onto cell `to`, which must hold none.
    void MovePiece(int from, int to) {
        (*this)[to].piece = (*this)[from].piece;
        (*this)[from].piece.reset();
    }

    // A board from rows of tokens separated by spaces (tests and tools):
    //   .  hole          -  plain cell without a piece     #  solid obstacle (SOLIDBLOCK)
    //   U  permanent obstacle   T  spreading obstacle (THRIVING)
    //   I  ingredient (goal entry 0; I1 .. I3 for others)
    //   a digit: a piece of that colour, followed by any of
    //     c caged (cage of 1 hit point; c2 .. c9 for more)   b on a block tile
    //     B timed bomb   h horizontal striped   v vertical striped   p package
    //     k colour bomb   r reserved (its next kind is PACKAGE)   f falling   d being destroyed
    //   a cell mark without a piece: "c" empty cage, "b" block tile without a piece.
    // Returns nullopt (and sets error) for a malformed text.
    static std::optional<BoardModel> FromText(std::string_view text, std::string& error);
    // The board in the same notation (holes, obstacles, pieces and their marks).
    std::string ToText() const;
};

}  // namespace mirlobo
