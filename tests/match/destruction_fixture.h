#pragma once
// A built board whose pieces have settled, with helpers that give chosen cells chosen
// pieces and look at what is left.
#include <string>
#include <tuple>
#include <vector>

#include "match/built_board_fixture.h"
#include "match/square.h"
#include "platform/render/sprite_renderer.h"

namespace mirlobo::testing {

class DestructionTest : public BuiltBoardTest {
  protected:
    // Builds a level and lets the board slide in and the pieces appear.
    void BuildSettled(const std::string& text) {
        LevelManager::Statics().Score = 0;
        BuildAndStart(text);
        StepSeconds(1.2f);  // the slide-in ends by starting the play
    }
    Item* Piece(int col, int row) const { return Cell(col, row)->item.get(); }
    // Gives the piece of a cell a kind (and a colour when given).
    Item* Make(int col, int row, ItemsTypes kind, int color = -1) {
        Item* p = Piece(col, row);
        if (color >= 0) p->SetColor(color);
        p->CurrentType = p->debugType = kind;
        return p;
    }
    // Takes the piece off a cell without any effect.
    void Clear(int col, int row) {
        Square* s = Cell(col, row);
        Destroy(s->item->gameObject());
        s->item = nullptr;
    }
    // Cells of the board that hold a piece, as "col,row" strings in row order.
    std::vector<std::string> Occupied() const {
        std::vector<std::string> out;
        for (Square* s : lm->GetSquares())
            if (s->item) out.push_back(std::to_string(s->col) + "," + std::to_string(s->row));
        return out;
    }
    int ShownEffects() const {
        int n = 0;
        for (GameObject* e : lm->itemExplPool) n += e->GetComponent<SpriteRenderer>()->enabled();
        return n;
    }
    static std::string Sprite(const Item* p) { return p->sprRenderer ? p->sprRenderer->sprite : ""; }
};

// Every cell of a cols x rows level of plain cells, except the listed (col, row, token).
inline std::string Grid(int cols, int rows, std::vector<std::tuple<int, int, std::string>> special = {}) {
    std::string out;
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < cols; ++c) {
            std::string token = "10";
            for (auto& [sc, sr, t] : special)
                if (sc == c && sr == r) token = t;
            out += (c ? " " : "") + token;
        }
        out += "\n";
    }
    return out;
}

}  // namespace mirlobo::testing
