// The grid of LevelManager, the neighbour lookups and the kind predicates of Square.
#include <gtest/gtest.h>

#include "board/types.h"
#include "board_fixture.h"
#include "platform/core/log.h"

using namespace mirlobo;
using mirlobo::testing::BoardTest;
using mirlobo::testing::kWorkedExample;

namespace {

// Level texts give these values as digits, and saved data uses them.
static_assert(static_cast<int>(SquareTypes::THRIVING) == 8 &&
              static_cast<int>(SquareTypes::DOUBLEBLOCK) == 6);
static_assert(static_cast<int>(ItemsTypes::BOMB) == 6 && static_cast<int>(Target::BOMBS) == 5);
static_assert(static_cast<int>(CollectStars::STARS_3) == 3 && static_cast<int>(GameState::RegenLevel) == 17);

// Reads and builds the worked example, 5 columns by 4 rows, before each test, so that the tests
// can name cells by fixed coordinates. Among them are a cage in (0, 1), a solid in (0, 2), a
// double block tile in (2, 1), a spreading obstacle in (4, 2) and holes in (0, 3) and (4, 3).
class GridTest : public BoardTest {
  protected:
    void SetUp() override {
        BoardTest::SetUp();
        Read(kWorkedExample);
        Build();
    }
    Square* At(int c, int r) { return lm->GetSquare(c, r); }
};

// The third argument chooses what an outside position yields: false gives null, true clamps column
// and row separately. On this board (99, 99) becomes (4, 3), the last cell.
TEST_F(GridTest, GetSquareIsNoneOutsideTheBoardAndClampedWhenSafe) {
    EXPECT_EQ(lm->GetSquare(-1, 0, false), nullptr);
    EXPECT_EQ(lm->GetSquare(lm->maxCols, 0, false), nullptr);
    EXPECT_EQ(lm->GetSquare(0, -1, false), nullptr);
    EXPECT_EQ(lm->GetSquare(0, lm->maxRows, false), nullptr);
    EXPECT_EQ(lm->GetSquare(-1, 0, true), At(0, 0));
    EXPECT_EQ(lm->GetSquare(lm->maxCols, 0, true), At(lm->maxCols - 1, 0));
    EXPECT_EQ(lm->GetSquare(99, 99, true), At(4, 3));
    // Row-major: cell (col, row) is element row * maxCols + col.
    EXPECT_EQ(At(3, 2), lm->squaresArray[2 * 5 + 3].get());
    EXPECT_EQ(At(3, 2)->col, 3);
    EXPECT_EQ(At(3, 2)->row, 2);
}

// At an edge, true returns the cell itself, because column -1 clamped to 0 is the cell it started
// from. Code that passes true must therefore expect a cell to be its own neighbour.
TEST_F(GridTest, NeighboursAtTheEdges) {
    Square* corner = At(0, 0);
    EXPECT_EQ(corner->GetNeighborLeft(true), corner);
    EXPECT_EQ(corner->GetNeighborLeft(false), nullptr);
    EXPECT_EQ(corner->GetNeighborTop(false), nullptr);
    EXPECT_EQ(corner->GetNeighborTop(true), corner);
    EXPECT_EQ(corner->GetNeighborRight(), At(1, 0));
    EXPECT_EQ(corner->GetNeighborBottom(), At(0, 1));
    Square* last = At(4, 3);
    EXPECT_EQ(last->GetNeighborBottom(false), nullptr);
    EXPECT_EQ(last->GetNeighborBottom(true), last);
    EXPECT_EQ(last->GetNeighborRight(false), nullptr);
    EXPECT_EQ(last->GetNeighborRight(true), last);
}

// A missing neighbour is left out of the list, appearing neither as null nor as the clamped cell,
// so a corner has two entries.
TEST_F(GridTest, AllNeighboursInOrderBottomTopLeftRight) {
    EXPECT_EQ(At(2, 1)->GetAllNeghbors(), (std::vector<Square*>{At(2, 2), At(2, 0), At(1, 1), At(3, 1)}));
    EXPECT_EQ(At(0, 0)->GetAllNeghbors(), (std::vector<Square*>{At(0, 1), At(1, 0)}));
    EXPECT_EQ(At(4, 3)->GetAllNeghbors(), (std::vector<Square*>{At(4, 2), At(3, 3)}));
}

TEST_F(GridTest, HolesAreListedAsSquaresButHaveNoPiece) {
    Square* hole = At(0, 3);
    EXPECT_TRUE(hole->IsNone());
    const auto squares = lm->GetSquares();
    ASSERT_EQ(squares.size(), 20u);
    // Holes keep their place, so the index formula holds: row 3 times 5 columns plus column 0 is
    // 15.
    EXPECT_EQ(squares[15], hole);
    EXPECT_EQ(squares.front(), At(0, 0));
    EXPECT_EQ(squares.back(), At(4, 3));
    // Holes and the three obstacles in place of a piece have none: 20 - 2 - 3.
    const auto items = lm->GetItems();
    EXPECT_EQ(items.size(), 15u);
    for (Item* it : items) EXPECT_NE(it->square->type, SquareTypes::NONE);
    // Rows and columns keep an empty entry where a square has no piece.
    const auto row3 = lm->GetRow(3);
    ASSERT_EQ(row3.size(), 5u);
    EXPECT_EQ(row3[0], nullptr);
    EXPECT_EQ(row3[1], At(1, 3)->item.get());
    EXPECT_EQ(row3[4], nullptr);
    const auto col0 = lm->GetColumn(0);
    ASSERT_EQ(col0.size(), 4u);
    EXPECT_NE(col0[1], nullptr);  // the caged piece
    EXPECT_EQ(col0[2], nullptr);  // the solid obstacle
    EXPECT_EQ(lm->GetRowSquare(1), (std::vector<Square*>{At(0, 1), At(1, 1), At(2, 1), At(3, 1), At(4, 1)}));
    EXPECT_EQ(lm->GetColumnSquare(4), (std::vector<Square*>{At(4, 0), At(4, 1), At(4, 2), At(4, 3)}));
}

TEST_F(GridTest, SquaresNotYetCreatedAreSkipped) {
    // Slot 7 is cell (2, 1), since 1 * 5 + 2 = 7. Its reference is emptied, while (3, 0) loses its
    // object; both must be skipped, which leaves 20 - 2 = 18 squares.
    lm->squaresArray[7].reset();
    Destroy(At(3, 0)->gameObject());
    // The destruction has taken effect after a tick; a length of 0 does this without letting time
    // pass.
    engine.Tick(0);
    EXPECT_EQ(lm->GetSquare(3, 0), nullptr) << "a destroyed cell reads as none";
    EXPECT_EQ(lm->GetSquares().size(), 18u);
    EXPECT_EQ(lm->GetRow(0)[3], nullptr);
}

// Each column gives its lowest cell that is not a hole, even if an obstacle fills it: (0, 2) is a
// solid and (4, 2) a spreading obstacle.
TEST_F(GridTest, BottomRowSkipsHolesAtTheBottom) {
    EXPECT_EQ(lm->GetBottomRow(), (std::vector<Square*>{At(0, 2), At(1, 3), At(2, 3), At(3, 3), At(4, 2)}));
    // A column made only of holes contributes nothing.
    for (int r = 0; r < 4; ++r) At(2, r)->type = SquareTypes::NONE;
    EXPECT_EQ(lm->GetBottomRow(), (std::vector<Square*>{At(0, 2), At(1, 3), At(3, 3), At(4, 2)}));
}

TEST_F(GridTest, PositionsAreColumnRowPairs) {
    EXPECT_EQ(lm->GetPosition(At(3, 2)), Vec2(3, 2));
    EXPECT_EQ(lm->GetPosition(At(1, 3)->item.get()), Vec2(1, 3));
    lm->firstSquarePosition = {-2, 3};
    // Cells are 1.2 wide and high and rows count downwards, so column 2 adds 2.4 to x and row 1
    // takes 1.2 from y.
    EXPECT_EQ(lm->CellWorldPosition(2, 1), Vec2(-2 + 2.4f, 3 - 1.2f));
}

TEST_F(GridTest, CellTypeFollowsTheTopLayer) {
    Square* caged = At(0, 1);
    EXPECT_EQ(caged->type, SquareTypes::WIREBLOCK);
    // A double block is kept as two layers, yet the cell's type is plain BLOCK, so the type does
    // not tell one layer from two.
    EXPECT_EQ(At(2, 1)->block.size(), 2u);
    EXPECT_EQ(At(2, 1)->type, SquareTypes::BLOCK);
    // A cage over a block tile: removing the cage shows the tile, removing that a plain cell.
    AddLayer(At(1, 1), SquareTypes::WIREBLOCK);
    At(1, 1)->UpdateTypeFromBlocks();
    EXPECT_EQ(At(1, 1)->type, SquareTypes::WIREBLOCK);
    // The test does not erase the destroyed layer from the list itself; the update must still
    // arrive at the tile below it.
    Destroy(At(1, 1)->block.back()->gameObject());
    engine.Tick(0);
    At(1, 1)->UpdateTypeFromBlocks();
    EXPECT_EQ(At(1, 1)->type, SquareTypes::BLOCK);
    At(1, 1)->block.clear();
    At(1, 1)->UpdateTypeFromBlocks();
    EXPECT_EQ(At(1, 1)->type, SquareTypes::EMPTY);
    // A hole stays a hole.
    AddLayer(At(0, 3), SquareTypes::BLOCK);
    At(0, 3)->UpdateTypeFromBlocks();
    EXPECT_EQ(At(0, 3)->type, SquareTypes::NONE);
}

// The search covers the cell itself and the rows above it. Cages and solid, permanent or spreading
// obstacles make the answer true, while block tiles, single or double, do not count.
TEST_F(GridTest, SolidAboveCountsTheCellItselfAndEveryRowUp) {
    EXPECT_TRUE(At(0, 1)->IsHaveSolidAbove()) << "a caged cell";
    EXPECT_TRUE(At(0, 3)->IsHaveSolidAbove()) << "below a cage and a solid obstacle";
    EXPECT_TRUE(At(2, 3)->IsHaveSolidAbove()) << "below the permanent obstacle";
    EXPECT_FALSE(At(1, 3)->IsHaveSolidAbove()) << "below block tiles only";
    EXPECT_FALSE(At(2, 1)->IsHaveSolidAbove()) << "a double block tile";
    EXPECT_FALSE(At(4, 0)->IsHaveSolidAbove());
    EXPECT_TRUE(At(4, 2)->IsHaveSolidAbove()) << "a spreading obstacle";
}

TEST_F(GridTest, ExtraItemIsAStripedPiece) {
    Item* piece = At(1, 0)->item.get();
    struct Case {
        ItemsTypes kind;
        bool extra;
    } cases[] = {{ItemsTypes::NONE, false},
                 {ItemsTypes::VERTICAL_STRIPPED, true},
                 {ItemsTypes::HORIZONTAL_STRIPPED, true},
                 {ItemsTypes::PACKAGE, false},
                 {ItemsTypes::CHOCOBOMB, false},
                 {ItemsTypes::INGREDIENT, false},
                 {ItemsTypes::BOMB, false}};
    for (const Case& c : cases) {
        // The kind is written straight into CurrentType, so the predicate is tested by itself. The
        // cell gives its piece's answer, and false when it has none.
        piece->CurrentType = c.kind;
        EXPECT_EQ(piece->IsExtraItem(), c.extra) << Name(c.kind);
        EXPECT_EQ(At(1, 0)->IsExtraItem(), c.extra) << Name(c.kind);
    }
    EXPECT_FALSE(At(0, 3)->IsExtraItem()) << "no piece";
}

// The table separates holding, receiving and releasing a piece. A caged cell can hold one, but
// nothing can fall in or leave. CanGoOut is true even for a hole, so it does not mean that a piece
// is there.
TEST(SquarePredicates, ReadOnlyTheCellsOwnType) {
    Engine engine;
    GameObject::Create("lm")->AddComponent<LevelManager>();
    Square* s = GameObject::Create("s")->AddComponent<Square>();
    struct Case {
        SquareTypes type;
        bool none, goInto, fallInto, goOut, destroyable;
    } cases[] = {
        {SquareTypes::NONE, true, false, false, true, false},
        {SquareTypes::EMPTY, false, true, true, true, false},
        {SquareTypes::BLOCK, false, true, true, true, false},
        {SquareTypes::WIREBLOCK, false, true, false, false, false},
        {SquareTypes::SOLIDBLOCK, false, false, false, true, true},
        {SquareTypes::UNDESTROYABLE, false, false, false, true, false},
        {SquareTypes::THRIVING, false, false, false, true, true},
    };
    for (const Case& c : cases) {
        s->type = c.type;
        EXPECT_EQ(s->IsNone(), c.none) << Name(c.type);
        EXPECT_EQ(s->CanGoInto(), c.goInto) << Name(c.type);
        EXPECT_EQ(s->CanFallInto(), c.fallInto) << Name(c.type);
        EXPECT_EQ(s->CanGoOut(), c.goOut) << Name(c.type);
        EXPECT_EQ(s->IsHaveDestroybleObstacle(), c.destroyable) << Name(c.type);
    }
}

// Creating a cell without a manager logs an error but leaves an object that points at itself, and
// its neighbour lookup gives null even with clamping on. The static i() follows the manager's
// life: set once the component is added, null once its destruction has taken effect in a tick.
TEST(SquareLifecycle, SquarePointsAtItselfAndNeedsTheLevelManager) {
    Engine engine;
    {
        LogCapture log;
        Square* orphan = GameObject::Create("orphan")->AddComponent<Square>();
        EXPECT_EQ(orphan->square, orphan);
        EXPECT_TRUE(log.Contains("without a LevelManager", LogLevel::Error));
        EXPECT_EQ(orphan->GetNeighborRight(true), nullptr);
    }
    GameObject* go = GameObject::Create("lm");
    LevelManager* lm = go->AddComponent<LevelManager>();
    EXPECT_EQ(LevelManager::i(), lm);
    LogCapture log;
    GameObject::Create("cell")->AddComponent<Square>();
    EXPECT_FALSE(log.Contains("without a LevelManager"));
    Destroy(go);
    engine.Tick(0);
    EXPECT_EQ(LevelManager::i(), nullptr);
}

// The preview lags behind the real value: it still reads 0 right after cageHP is set and becomes 3
// in the next tick.
TEST(SquareLifecycle, CagePreviewIsCopiedAfterTheUpdates) {
    Engine engine;
    GameObject::Create("lm")->AddComponent<LevelManager>();
    Square* s = GameObject::Create("cell")->AddComponent<Square>();
    s->cageHP = 3;
    EXPECT_EQ(s->cageHPPreview, 0);
    engine.Tick(1.f / 60);
    EXPECT_EQ(s->cageHPPreview, 3);
}

TEST(Names, NameEveryValueAndFlagUnknownOnes) {
    EXPECT_EQ(Name(SquareTypes::WIREBLOCK), "WIREBLOCK");
    EXPECT_EQ(Name(ItemsTypes::HORIZONTAL_STRIPPED), "HORIZONTAL_STRIPPED");
    EXPECT_EQ(Name(Target::CAGES), "CAGES");
    EXPECT_EQ(Name(LIMIT::TIME), "TIME");
    EXPECT_EQ(Name(CollectItems::Item6), "Item6");
    EXPECT_EQ(Name(Ingredients::Ingredient4), "Ingredient4");
    EXPECT_EQ(Name(CollectStars::STAR_1), "STAR_1");
    EXPECT_EQ(Name(CollectStars::STARS_3), "STARS_3");
    EXPECT_EQ(Name(GameState::WaitForPopup), "WaitForPopup");
    EXPECT_EQ(Name(GameState::RegenLevel), "RegenLevel");
    // One past THRIVING, which is 8. A value without a name, like this one, 0 for CollectStars or
    // -1 for Target, must still give a printable text.
    EXPECT_EQ(Name(static_cast<SquareTypes>(9)), "UNKNOWN");
    EXPECT_EQ(Name(static_cast<CollectStars>(0)), "UNKNOWN");
    EXPECT_EQ(Name(static_cast<Target>(-1)), "UNKNOWN");
}

TEST(LevelManagerDefaults, BeforeAnyLevel) {
    Engine engine;
    LevelManager* lm = GameObject::Create("lm")->AddComponent<LevelManager>();
    EXPECT_EQ(lm->maxCols, 7);
    EXPECT_EQ(lm->maxRows, 8);
    EXPECT_FLOAT_EQ(lm->scene().squareWidth, 1.2f);
    EXPECT_FLOAT_EQ(lm->scene().squareHeight, 1.2f);
    EXPECT_EQ(lm->Limit, 30);
    EXPECT_EQ(lm->currentLevel, 1);
    EXPECT_EQ(lm->NumIngredients, 4);
    // The level data starts with 81 entries, more than the 7 x 8 = 56 cells of the default board,
    // so its size must not be taken for the number of cells.
    EXPECT_EQ(lm->levelSquaresFile.size(), 81u);
    EXPECT_EQ(lm->levelSquaresFile[0], (SquareBlocks{SquareTypes::EMPTY, SquareTypes::NONE}));
    for (CollectItems c : lm->collectItems) EXPECT_EQ(c, CollectItems::None);
    EXPECT_TRUE(lm->ingrTarget.empty());
    EXPECT_EQ(lm->GameStatus, GameState::Map);
    EXPECT_FALSE(lm->levelLoaded);
    // Clamping alone does not guarantee a cell: before a build even the safe lookup returns null,
    // and callers must check.
    EXPECT_EQ(lm->GetSquare(0, 0, true), nullptr) << "no cells before a board is built";
}

}  // namespace
