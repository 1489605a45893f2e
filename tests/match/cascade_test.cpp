// The cascade: logical falls past holes, cages and obstacles, diagonal slides, refills
// below obstacles, the extra pass after a slide, and the end of a move.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "match/chain_fixture.h"

namespace mirlobo::testing {
namespace {

class CascadeTest : public ChainTest {
  protected:
    void SetUp() override {
        ChainTest::SetUp();
        BoardScene setup = lm->scene();
        for (GameObject** word : {&setup.textGratzWord, &setup.textGratzWord1, &setup.textGratzWord2}) {
            *word = GameObject::Create("Word");
            (*word)->SetActive(false);
        }
        lm->SetUpScene(setup);
    }
    // Takes the piece off a cell at once (the object goes at the end of the frame).
    void Empty(Cell cell) {
        Square* s = Sq(cell.first, cell.second);
        if (Item* it = s->item.get()) Destroy(it->gameObject());
        s->item = nullptr;
    }
};

TEST_F(CascadeTest, PiecesFallPastHolesButNeverOutOfOrIntoACageOrObstacle) {
    struct Case {
        const char* name;
        std::string column;      // tokens of one column, top first
        std::vector<int> empty;  // rows emptied before the step
        int landsOn;             // row the top piece is on after FallOut of row 0
    };
    const std::vector<Case> cases = {
        {"one down", "10 10 10", {1}, 1},
        {"past a hole", "10 05 10", {2}, 2},
        {"past two holes", "10 05 05 10", {3}, 3},
        {"holes to the bottom", "10 05 05", {}, 0},
        {"bottom row", "10", {}, 0},
        {"out of a cage", "13 10", {1}, 0},
        {"into a cage", "10 13", {1}, 0},
        {"onto a solid", "10 14", {}, 0},
        {"onto a permanent obstacle", "10 17", {}, 0},
        {"onto a spreading obstacle", "10 18", {}, 0},
        {"onto a block tile", "10 20", {1}, 1},
        {"onto a piece", "10 10", {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string grid;
        int rows = 0;
        for (size_t k = 0; k <= c.column.size(); k += 3, ++rows) grid += c.column.substr(k, 2) + "\n";
        Open(ChainLevel(1, rows, grid, "CAGE 3\n"));
        for (int r : c.empty) Empty({0, r});
        Ref<Item> top = At(0, 0);
        ASSERT_TRUE(top);
        Sq(0, 0)->FallOut();
        EXPECT_EQ(At(0, c.landsOn), top.get());
        EXPECT_EQ(top->square.get(), Sq(0, c.landsOn));
        if (c.landsOn != 0) {
            EXPECT_FALSE(Sq(0, 0)->item);
        }
        ClearBoard();
    }
}

TEST_F(CascadeTest, DiagonalSlidesStayOnTheBoardAndPreferDownRight) {
    struct Case {
        const char* name;
        std::string grid;         // 3 x 2
        Cell piece;               // on row 0
        std::vector<Cell> empty;  // cells emptied first
        bool moves;
        Cell to;
    };
    const std::vector<Case> cases = {
        {"down-right first", "10 10 10\n10 10 10\n", {1, 0}, {{0, 1}, {2, 1}}, true, {2, 1}},
        {"down-left when right is taken", "10 10 10\n10 10 10\n", {1, 0}, {{0, 1}}, true, {0, 1}},
        {"rightmost column: only down-left", "10 10 10\n10 10 10\n", {2, 0}, {{1, 1}}, true, {1, 1}},
        {"rightmost column, left taken", "10 10 10\n10 10 10\n", {2, 0}, {}, false, {2, 0}},
        {"column 0: only down-right", "10 10 10\n10 10 10\n", {0, 0}, {{1, 1}}, true, {1, 1}},
        {"column 0, right taken", "10 10 10\n10 10 10\n", {0, 0}, {}, false, {0, 0}},
        {"not out of a cage", "13 10 10\n10 10 10\n", {0, 0}, {{1, 1}}, false, {0, 0}},
        {"not into a cage", "10 10 10\n10 13 10\n", {0, 0}, {{1, 1}}, false, {0, 0}},
        {"not into a hole", "10 10 10\n10 05 10\n", {0, 0}, {}, false, {0, 0}},
        {"onto a block tile", "10 10 10\n10 20 10\n", {0, 0}, {{1, 1}}, true, {1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Open(ChainLevel(3, 2, c.grid, "CAGE 3\n"));
        for (Cell e : c.empty) Empty(e);
        Ref<Item> piece = At(c.piece.first, c.piece.second);
        ASSERT_TRUE(piece);
        EXPECT_EQ(piece->GetNearEmptySquares(), c.moves);
        EXPECT_EQ(At(c.to.first, c.to.second), piece.get());
        EXPECT_EQ(piece->square.get(), Sq(c.to.first, c.to.second));
        if (c.moves) {
            EXPECT_TRUE(piece->falling);
            EXPECT_FALSE(Sq(c.piece.first, c.piece.second)->item);
            EXPECT_FALSE(piece->GetNearEmptySquares()) << "one slide per call";
        }
        ClearBoard();
    }
}

TEST_F(CascadeTest, CellsBelowASolidAreFilledBySlidesNotByNewPieces) {
    // Column 1 has a solid in row 2. The chain keeps away from it (a destruction next to a
    // solid breaks it); the piece left under the solid falls, the cells above it stay empty.
    Open(ChainLevel(3, 6, "10 10 10\n10 10 10\n10 14 10\n10 10 10\n10 10 10\n10 10 10\n"));
    const std::vector<Cell> chain = {{1, 4}, {1, 5}, {2, 5}};
    Colour(chain);
    // Each piece is named after the cell it was first seen on, and whether it was there
    // before the move.
    const auto tag = [&](const char* when) {
        for (Square* s : lm->GetSquares())
            if (Item* it = s->item.get(); it && it->gameObject()->name == "Item")
                it->gameObject()->name = std::string(when) + std::to_string(s->col) + "," +
                                         std::to_string(s->row);
    };
    tag("old@");
    Drag(chain);
    Release();
    std::vector<std::string> madeBelowSolid;
    ASSERT_TRUE(runner.RunUntil(
        [&] {
            tag("new@");
            for (int r = 3; r < 6; ++r)
                if (Item* it = At(1, r); it && it->gameObject()->name.starts_with("new@1,"))
                    madeBelowSolid.push_back(it->gameObject()->name);
            return !lm->DragBlocked();
        },
        30));
    EXPECT_TRUE(madeBelowSolid.empty()) << madeBelowSolid.front();
    for (int r = 3; r < 6; ++r) {
        Item* it = At(1, r);
        ASSERT_NE(it, nullptr) << r;
        EXPECT_FALSE(it->gameObject()->name.starts_with("new@1,")) << it->gameObject()->name;
    }
}

TEST_F(CascadeTest, ASlideAddsAnEmptyPassSoItsMoveShowsNoPraise) {
    // Six pieces in columns 0 and 1 below row 0; with a permanent obstacle on top of
    // column 1 that column is filled by slides.
    const std::vector<Cell> chain = {{0, 1}, {0, 2}, {0, 3}, {1, 3}, {1, 2}, {1, 1}};
    struct Case {
        const char* name;
        const char* topOfColumn1;
        bool praised;
    };
    for (const Case& c : {Case{"no solid", "10", true}, Case{"obstacle above", "17", false}}) {
        SCOPED_TRACE(c.name);
        Open(ChainLevel(3, 4, "10 " + std::string(c.topOfColumn1) + " 10\n" + Grid(3, 3)));
        Colour(chain);
        Play(chain);
        EXPECT_EQ(lm->scene().textGratzWord->activeSelf(), c.praised);
        for (int r = 1; r < 4; ++r) EXPECT_TRUE(At(1, r)) << r;
        lm->scene().textGratzWord->SetActive(false);
        ClearBoard();
    }
}

TEST_F(CascadeTest, TheEndOfAMoveTicksBombsRecordsTheirCountersAndFreesTheBoard) {
    Open(ChainLevel(5, 4, Grid(5, 4)));
    Kind({3, 0}, ItemsTypes::BOMB);
    Kind({1, 2}, ItemsTypes::BOMB);
    At(3, 0)->bombTimer = 5;
    At(1, 2)->bombTimer = 3;
    At(4, 3)->bombTimer = 7;  // a plain piece counts down too
    // A piece whose own cell reference is gone is removed at the end.
    Ref<Item> orphan = At(0, 3);
    orphan->square = nullptr;
    lm->SetDragBlocked(true);
    lm->FindMatches();
    ASSERT_TRUE(runner.RunUntil([&] { return !lm->DragBlocked(); }, 10));
    runner.Step(2);
    EXPECT_EQ(lm->bombTimers, (std::vector<int>{4, 2}));
    EXPECT_EQ(At(4, 3)->bombTimer, 6);
    EXPECT_FALSE(orphan);
    EXPECT_EQ(lm->gameStatus(), GameState::Playing);
}

TEST_F(CascadeTest, WinAndLossAreCheckedOnlyWhilePlaying) {
    struct Case {
        const char* name;
        GameState during;
        GameState after;
    };
    for (const Case& c : {Case{"playing", GameState::Playing, GameState::GameOver},
                          Case{"already won", GameState::Win, GameState::Win}}) {
        SCOPED_TRACE(c.name);
        Open(ChainLevel(4, 4, Grid(4, 4)));
        lm->Limit = 0;
        lm->GameStatus = c.during;  // the state itself, without its entry actions
        lm->SetDragBlocked(true);
        lm->FindMatches();
        ASSERT_TRUE(runner.RunUntil([&] { return !lm->DragBlocked(); }, 10));
        EXPECT_EQ(lm->gameStatus(), c.after);
        ClearBoard();
    }
}

TEST_F(CascadeTest, IngredientsOnTheLowestCellOfTheirColumnLeaveInAnotherPass) {
    // Column 1 ends in a hole, so its lowest cell is row 2.
    Open(ChainLevel(3, 4, "10 10 10\n10 10 10\n10 10 10\n10 05 10\n"));
    Kind({0, 3}, ItemsTypes::INGREDIENT);
    Kind({1, 2}, ItemsTypes::INGREDIENT);
    Kind({2, 1}, ItemsTypes::INGREDIENT);  // not at the bottom yet
    At(0, 3)->COLOR = 1000;
    At(1, 2)->COLOR = 1001;
    At(2, 1)->COLOR = 1002;
    Ref<Item> first = At(0, 3), second = At(1, 2), waiting = At(2, 1);
    lm->CheckIngredient();
    ASSERT_EQ(lm->chain().destroyAnyway().size(), 2u);
    EXPECT_EQ(lm->chain().destroyAnyway()[0].get(), first.get());
    EXPECT_EQ(lm->chain().destroyAnyway()[1].get(), second.get());
    lm->chain().EndPass();

    lm->SetDragBlocked(true);
    lm->FindMatches();
    ASSERT_TRUE(runner.RunUntil([&] { return !lm->DragBlocked(); }, 10));
    runner.Step(2);
    EXPECT_FALSE(first);
    EXPECT_FALSE(second);
    ASSERT_TRUE(waiting);
    EXPECT_EQ(waiting->square.get(), Sq(2, 1));
    // The last pass held the two ingredients: too few for a praise word.
    EXPECT_FALSE(lm->scene().textGratzWord->activeSelf());
}

TEST_F(CascadeTest, FindMatchDelayStartsTheCascadeAfterAFifthOfASecond) {
    Open(ChainLevel(4, 4, Grid(4, 4)));
    Empty({2, 3});
    lm->SetDragBlocked(true);
    lm->StartCoroutine(lm->FindMatchDelay());
    runner.RunFor(0.15f);
    EXPECT_FALSE(At(2, 3));
    ASSERT_TRUE(runner.RunUntil([&] { return !lm->DragBlocked(); }, 10));
    for (int r = 0; r < 4; ++r) EXPECT_TRUE(At(2, r)) << r;
}

}  // namespace
}  // namespace mirlobo::testing
