#pragma once
// A built board with the hint search and the failed-bomb show of the game scene, and boards
// painted by hand: a background in which no two neighbours share a colour, with chosen cells
// in the one colour the background never uses.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "boosts/animator_helper.h"
#include "match/built_board_fixture.h"
#include "match/square.h"
#include "match/tips_manager.h"
#include "platform/anim/animator.h"

namespace mirlobo::testing {

struct CellAt {
    int col, row;
    bool operator==(const CellAt&) const = default;
};

inline constexpr int kTipColour = 5;  // never used by the background

class TipsBoardTest : public BuiltBoardTest {
  protected:
    void SetUp() override {
        BuiltBoardTest::SetUp();
        tips = GameObject::Create("TipsManager")->AddComponent<TipsManager>();
        helper = GameObject::Create("AnimatorHelper")->AddComponent<AnimatorHelper>();
        message = GameObject::Create("NoMoreMatches");
        message->SetActive(false);
        BoardScene setup = lm->scene();
        setup.textNoMoreMatches = message;
        lm->SetUpScene(setup);
        Step();
    }

    // A cols x rows level; cages ("13") and solid obstacles ("14") where asked, plain cells
    // ("10") elsewhere.
    static std::string Grid(int cols, int rows, const std::vector<CellAt>& cages,
                            const std::vector<CellAt>& solids = {}) {
        std::string g;
        for (int r = 0; r < rows; ++r) {
            for (int c = 0; c < cols; ++c) {
                const CellAt at{c, r};
                const bool cage = std::find(cages.begin(), cages.end(), at) != cages.end();
                const bool solid = std::find(solids.begin(), solids.end(), at) != solids.end();
                g += solid ? "14" : cage ? "13" : "10";
                g += c + 1 < cols ? " " : "\n";
            }
        }
        return g;
    }

    // Paints every piece: colour (col + 2 row) mod 5, which no neighbour shares, and the
    // chosen cells in kTipColour.
    void Paint(const std::vector<CellAt>& chosen) {
        for (Square* s : lm->GetSquares()) {
            Item* p = s->item.get();
            if (!p) continue;
            const bool tip = std::find(chosen.begin(), chosen.end(), CellAt{s->col, s->row}) != chosen.end();
            p->SetColor(tip ? kTipColour : (s->col + 2 * s->row) % 5);
        }
    }

    void Board(int cols, int rows, const std::vector<CellAt>& chosen, const std::vector<CellAt>& cages = {},
               const std::vector<CellAt>& solids = {}) {
        BoardFromText(LevelText(cols, rows, Grid(cols, rows, cages, solids)), chosen);
    }
    void BoardFromText(const std::string& text, const std::vector<CellAt>& chosen) {
        BuildAndStart(text);
        // The board slides in and its end enters Playing, which starts a search. Tests
        // start their own from a quiet board instead.
        StepSeconds(1.2f);
        EXPECT_EQ(lm->gameStatus(), GameState::Playing);
        tips->StopAllCoroutines();
        lm->SetGameStatus(GameState::WaitAfterClose);
        Paint(chosen);
    }

    Item* PieceAt(CellAt at) const {
        Square* s = lm->GetSquare(at.col, at.row);
        return s ? s->item.get() : nullptr;
    }

    // The pieces on the board, cell by cell.
    std::vector<Ref<Item>> Pieces() const {
        std::vector<Ref<Item>> out;
        for (Square* s : lm->GetSquares()) out.push_back(s->item);
        return out;
    }

    static bool Wobbles(const Item* p) { return p && p->anim && p->anim->IsInState("tip"); }

    TipsManager* tips = nullptr;
    AnimatorHelper* helper = nullptr;
    GameObject* message = nullptr;
};

}  // namespace mirlobo::testing
