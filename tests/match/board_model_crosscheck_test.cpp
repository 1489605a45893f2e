// The board model against the components on built boards of the level pack: the model of a
// board says what its squares say, and the rules answer what the components do.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "board/board_model.h"
#include "board/board_rules.h"
#include "match/built_board_fixture.h"
#include "match/chain_fixture.h"
#include "match/tips_fixture.h"
#include "platform/io/resources.h"
#include "platform/physics/physics2d.h"

namespace mirlobo::testing {
namespace {

const std::vector<int> kLevels{1, 8, 13, 16, 19, 20, 23, 31, 37, 39, 46, 50, 60, 70, 88, 93, 100};

std::string PackLevel(int n) {
    std::optional<std::string> text = Resources::LoadText(LevelManager::LevelResource(n));
    EXPECT_TRUE(text.has_value()) << "level " << n;
    return text.value_or("");
}

class PackBoardTest : public BuiltBoardTest, public ::testing::WithParamInterface<int> {
  protected:
    void SetUp() override {
        BuiltBoardTest::SetUp();
        BuildAndStart(PackLevel(GetParam()));
    }
    // Takes the pieces of every third cell holding one off the board, as a destruction would.
    void RemoveSomePieces() {
        int k = 0;
        for (Square* s : lm->GetSquares())
            if (Item* p = s->item.get(); p && p->CurrentType != ItemsTypes::INGREDIENT && k++ % 3 == 0) {
                s->item = nullptr;
                Destroy(p->gameObject());
            }
        Step();
    }
    // The piece of every cell, row-major.
    std::vector<Item*> Pieces() const {
        std::vector<Item*> out;
        for (int r = 0; r < lm->maxRows; ++r)
            for (int c = 0; c < lm->maxCols; ++c) out.push_back(lm->GetSquare(c, r)->item.get());
        return out;
    }
};

TEST_P(PackBoardTest, ModelSaysWhatTheSquaresSay) {
    const BoardModel m = lm->Model();
    ASSERT_EQ(m.cols, lm->maxCols);
    ASSERT_EQ(m.rows, lm->maxRows);
    for (Square* s : lm->GetSquares()) {
        const ModelCell& c = m.at(s->col, s->row);
        SCOPED_TRACE("cell " + std::to_string(s->col) + "," + std::to_string(s->row));
        EXPECT_TRUE(c.present);
        EXPECT_EQ(c.type, s->type);
        EXPECT_EQ(c.layers.size(), s->block.size());
        EXPECT_EQ(c.cageHP, s->cageHP);
        EXPECT_EQ(CanGoInto(c.type), s->CanGoInto());
        EXPECT_EQ(CanFallInto(c.type), s->CanFallInto());
        EXPECT_EQ(CanGoOut(c.type), s->CanGoOut());
        EXPECT_EQ(IsHaveSolidAbove(m, s->col, s->row), s->IsHaveSolidAbove());
        ASSERT_EQ(c.hasPiece(), static_cast<bool>(s->item));
        if (Item* p = s->item.get()) {
            EXPECT_EQ(c.piece->color, p->COLOR);
            EXPECT_EQ(c.piece->kind, p->CurrentType);
            EXPECT_EQ(c.piece->bombTimer, p->bombTimer);
        }
    }
}

TEST_P(PackBoardTest, CascadeFallsEqualTheFallOfEachCell) {
    RemoveSomePieces();
    // The model's falls, applied to the pieces as they are now.
    BoardModel m = lm->Model();
    std::vector<CellMove> moves;
    SettleFalls(m, 20, moves);
    std::vector<Item*> expected = Pieces();
    for (const CellMove& mv : moves) {
        expected[static_cast<size_t>(mv.to)] = expected[static_cast<size_t>(mv.from)];
        expected[static_cast<size_t>(mv.from)] = nullptr;
    }
    // Each square's own falling step, 20 times over the board in the cascade's order.
    for (int pass = 0; pass < 20; ++pass)
        for (int col = 0; col < lm->maxCols; ++col)
            for (int row = lm->maxRows - 1; row >= 0; --row) lm->GetSquare(col, row)->FallOut();
    EXPECT_EQ(Pieces(), expected);
    for (Item* p : Pieces()) {
        if (!p) continue;
        EXPECT_EQ(p->square->item.get(), p) << "every piece names its cell";
    }
    EXPECT_FALSE(moves.empty()) << "pieces were taken off, some must fall";
}

TEST_P(PackBoardTest, RefillTargetsAreTheCellsThatGetNewPieces) {
    RemoveSomePieces();
    for (const bool falling : {true, false}) {
        const std::vector<int> targets = RefillTargets(lm->Model(), falling);
        const std::vector<Item*> before = Pieces();
        lm->GenerateNewItems(falling);
        const std::vector<Item*> after = Pieces();
        std::vector<int> filled;
        for (size_t k = 0; k < after.size(); ++k)
            if (after[k] != before[k]) filled.push_back(static_cast<int>(k));
        std::vector<int> sorted = targets;
        std::sort(sorted.begin(), sorted.end());
        EXPECT_EQ(filled, sorted) << (falling ? "refill" : "first fill");
        Step(120);
    }
}

TEST_P(PackBoardTest, SlidesAreTheOnesOfThePieces) {
    RemoveSomePieces();
    // Where the model slides each piece, visited in the cascade's order, against the pieces' own
    // slides on the same board.
    BoardModel m = lm->Model();
    std::vector<Item*> ids = Pieces();  // which piece each model cell holds
    std::map<Item*, int> expected;
    for (int cell : SettleOrder(m)) {
        if (m[cell].type == SquareTypes::NONE || !m[cell].piece) continue;
        Item* piece = ids[static_cast<size_t>(cell)];
        int at = cell;
        for (const bool downRight : {true, false})
            if (const int to = SlideTarget(m, at, m[at].piece->falling, downRight); to >= 0) {
                m.MovePiece(at, to);
                m[to].piece->falling = true;
                ids[static_cast<size_t>(to)] = piece;
                ids[static_cast<size_t>(at)] = nullptr;
                at = to;
            }
        expected[piece] = at;
    }
    for (int col = 0; col < lm->maxCols; ++col)
        for (int row = lm->maxRows - 1; row >= 0; --row) {
            Square* s = lm->GetSquare(col, row);
            if (s->type != SquareTypes::NONE && s->item) s->item->GetNearEmptySquares();
        }
    int slid = 0;
    for (const auto& [piece, cell] : expected) {
        ASSERT_TRUE(piece->square);
        EXPECT_EQ(lm->maxCols * piece->square->row + piece->square->col, cell);
        slid += piece->falling;
    }
    EXPECT_GT(slid, 0) << "cells were emptied, some pieces must slide";
}

INSTANTIATE_TEST_SUITE_P(Pack, PackBoardTest, ::testing::ValuesIn(kLevels),
                         [](const ::testing::TestParamInfo<int>& p) {
                             return "Level" + std::to_string(p.param);
                         });

// The hint search of the scene finds the model's first possible move.
class PackHintTest : public TipsBoardTest, public ::testing::WithParamInterface<int> {};

TEST_P(PackHintTest, HintIsTheModelsFirstMove) {
    BuildAndStart(PackLevel(GetParam()));
    StepSeconds(1.f);
    lm->SetGameStatus(GameState::Playing);
    StepSeconds(1.1f);
    int colours = 0;
    for (Square* s : lm->GetSquares())
        if (s->item) {
            colours = static_cast<int>(s->item->items.size());
            break;
        }
    const MoveSearch search = FindPossibleMove(lm->Model(), colours, lm->maxCols, lm->maxRows);
    ASSERT_TRUE(search.found);
    std::vector<Item*> expected, hint;
    for (int cell : search.cells)
        expected.push_back(lm->GetSquare(cell % lm->maxCols, cell / lm->maxCols)->item.get());
    for (const Ref<Item>& p : tips->nextMoveItems) hint.push_back(p.get());
    EXPECT_EQ(hint, expected);
}

INSTANTIATE_TEST_SUITE_P(Pack, PackHintTest, ::testing::ValuesIn(kLevels),
                         [](const ::testing::TestParamInfo<int>& p) {
                             return "Level" + std::to_string(p.param);
                         });

// Touches through the real input, one cell per frame, against the model's chain steps.
class PackChainTest : public ChainTest, public ::testing::WithParamInterface<int> {};

TEST_P(PackChainTest, DraggedChainIsTheModelsChain) {
    Open(PackLevel(GetParam()));
    Random::InitState(77 + static_cast<uint64_t>(GetParam()));
    // Two colours, so that walks make long chains and step back along them.
    for (Square* s : lm->GetSquares())
        if (Item* it = s->item.get(); it && it->CurrentType != ItemsTypes::INGREDIENT)
            SetColour(it, Random::Range(0, 2));
    size_t longest = 0;
    int takenOff = 0;
    const BoardModel m = lm->Model();
    std::vector<int> cells;
    for (int k = 0; k < static_cast<int>(m.cells.size()); ++k)
        if (m[k].piece) cells.push_back(k);
    ASSERT_FALSE(cells.empty());
    for (int drag = 0; drag < 10; ++drag) {
        // A walk of touches from a random piece, each to a random cell at most two steps away.
        std::vector<int> chain;
        int selectedColor = -1;
        float offset = 0;
        int at = cells[static_cast<size_t>(Random::Range(0, static_cast<int>(cells.size())))];
        runner.Press(ScreenOf({m.Pos(at).col, m.Pos(at).row}));
        int from = at;
        for (int step = 0; step < 20; ++step) {
            if (step > 0) {
                // Mostly a neighbour; now and then back onto the second-last piece or two away.
                const CellPos p = m.Pos(at);
                const int reach = step % 5 == 0 ? 2 : 1;
                int c = std::clamp(p.col + Random::Range(-reach, reach + 1), 0, m.cols - 1);
                int r = std::clamp(p.row + Random::Range(-reach, reach + 1), 0, m.rows - 1);
                if (step % 4 == 0 && chain.size() >= 2) {
                    c = m.Pos(chain[chain.size() - 2]).col;
                    r = m.Pos(chain[chain.size() - 2]).row;
                }
                if (!m.at(c, r).piece) continue;
                at = m.Index(c, r);
                runner.Move(ScreenOf({c, r}));
            }
            runner.Step();
            auto touch = [&](int cell) {
                if (!CanTouchChainPiece(*m[cell].piece, selectedColor)) return;
                selectedColor = m[cell].piece->color;
                const ChainStep st = StepChain(m, chain, cell, offset);
                offset = st.offset;
                if (st.action == ChainAction::Append) chain.push_back(cell);
                if (st.action == ChainAction::TakeLast) {
                    chain.pop_back();
                    ++takenOff;
                }
                longest = std::max(longest, chain.size());
            };
            // A jump of more than one cell passes over the pieces on the way; the scene's hit
            // test along the way says which, and the model steps through each in order.
            if (step > 0) {
                const Vec3 a = Sq(m.Pos(from).col, m.Pos(from).row)->transform().position();
                const Vec3 b = Sq(m.Pos(at).col, m.Pos(at).row)->transform().position();
                const int mask = LayerMask::GetMask({"Item"});
                std::vector<int> passed;
                for (Collider2D* c : Physics2D::OverlapSegment({a.x, a.y}, {b.x, b.y}, 0.05f, mask))
                    if (Item* it = c->GetComponent<Item>(); it && it->square)
                        passed.push_back(m.Index(it->square->col, it->square->row));
                if (from != at && !passed.empty() && passed.front() == from) passed.erase(passed.begin());
                for (int cell : passed)
                    if (cell != at) touch(cell);
            }
            touch(at);
            from = at;
            std::vector<Cell> want;
            for (int k : chain) want.push_back({m.Pos(k).col, m.Pos(k).row});
            ASSERT_EQ(ChainCells(), want) << "drag " << drag << " step " << step;
        }
        // Let go of chains too short to be a move; a longer one would change the board.
        if (chain.size() >= 3) {
            lm->ClearSelection();
            lm->chain().Release();
            runner.Release();
            runner.Step();
            continue;
        }
        runner.Release();
        runner.Step();
    }
    EXPECT_GE(longest, 3u);
    EXPECT_GT(takenOff, 0);
}

INSTANTIATE_TEST_SUITE_P(Pack, PackChainTest, ::testing::Values(1, 5, 11, 14, 18),
                         [](const ::testing::TestParamInfo<int>& p) {
                             return "Level" + std::to_string(p.param);
                         });

}  // namespace
}  // namespace mirlobo::testing
