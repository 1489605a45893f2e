// The board model and its rules on boards written as text: chain steps, the possible-move
// search, falls, slides, refill targets and goal counting.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "board/board_model.h"
#include "board/board_rules.h"
#include "board/chain_search.h"
#include "support/pattern_cases.h"

namespace mirlobo::testing {
namespace {

// Turns board text into a model for the tests below. A refused text is recorded as a failure with
// the parser's message, and the caller goes on with a default-constructed model. EXPECT is needed
// here because gtest's ASSERT macros return without a value and so cannot stand in a function that
// returns one.
BoardModel Board(const std::string& text) {
    std::string error;
    std::optional<BoardModel> b = BoardModel::FromText(text, error);
    EXPECT_TRUE(b.has_value()) << error;
    return b.value_or(BoardModel{});
}

// Takes the column first, then the row, like the index it wraps. Indices run row by row, so on a
// board 3 wide column 1, row 2 gives 2 * 3 + 1 = 7.
int At(const BoardModel& m, int col, int row) {
    return m.Index(col, row);
}

TEST(BoardModelText, ReadsCellsLayersAndPieces) {
    const BoardModel m = Board(
        "1 2c3 . #\n"
        "0b I2 3B -\n");
    // The size is asserted, not just expected, so that a wrongly parsed board stops the test
    // before the cell lookups below use columns and rows it may not have.
    ASSERT_EQ(m.cols, 4);
    ASSERT_EQ(m.rows, 2);
    EXPECT_EQ(m.at(0, 0).piece->color, 1);
    EXPECT_EQ(m.at(1, 0).type, SquareTypes::WIREBLOCK);
    EXPECT_EQ(m.at(1, 0).cageHP, 3);
    EXPECT_TRUE(m.at(1, 0).standingCage());
    EXPECT_EQ(m.at(2, 0).type, SquareTypes::NONE);
    EXPECT_EQ(m.at(3, 0).type, SquareTypes::SOLIDBLOCK);
    // A solid cell and a bare "-" both hold no piece; they differ in the cell type, which is why
    // the type is tested separately above.
    EXPECT_FALSE(m.at(3, 0).hasPiece());
    EXPECT_EQ(m.at(0, 1).type, SquareTypes::BLOCK);
    EXPECT_EQ(m.at(1, 1).piece->kind, ItemsTypes::INGREDIENT);
    EXPECT_EQ(m.at(1, 1).piece->ingredient(), 2);
    EXPECT_EQ(m.at(2, 1).piece->kind, ItemsTypes::BOMB);
    EXPECT_FALSE(m.at(3, 1).hasPiece());
    // Writing the model back must give the same text. The fall tests rely on this, since they
    // compare whole boards through ToText.
    EXPECT_EQ(m.ToText(), "1 2c3 . #\n0b I2 3B -\n");
}

// The first row sets the width and the message counts rows from 0: "1 2" makes the board 2 wide,
// so the lone "3" below it is row 1 with 1 cell instead of 2.
TEST(BoardModelText, RefusesMalformedRows) {
    std::string error;
    EXPECT_FALSE(BoardModel::FromText("1 2\n3\n", error));
    EXPECT_EQ(error, "row 1 has 1 cells, not 2");
    EXPECT_FALSE(BoardModel::FromText("1 x\n", error));
    EXPECT_FALSE(BoardModel::FromText("-B\n", error)) << "a piece mark needs a piece";
}

// ---- Chain acceptance -----------------------------------------------------------------

struct ChainCase {
    std::string name;
    std::string board;
    std::vector<CellPos> chain;
    CellPos touched;
    // Kept apart from the action because the two rules differ: CanAppendToChain also judges the
    // piece, while StepChain goes by positions. A neighbour of another colour is therefore refused
    // by the first and still gives Append in the second, so a caller of StepChain has to check the
    // piece beforehand with CanTouchChainPiece.
    bool accepted;  // CanAppendToChain
    ChainAction action;
};

class ChainCaseTest : public ::testing::TestWithParam<ChainCase> {};

TEST_P(ChainCaseTest, DecidesTheTouch) {
    const ChainCase& k = GetParam();
    const BoardModel m = Board(k.board);
    std::vector<int> chain;
    // The chain is taken as given, without passing through the rules, so a case can start from
    // whatever state it needs.
    for (CellPos p : k.chain) chain.push_back(m.Index(p.col, p.row));
    const int touched = m.Index(k.touched.col, k.touched.row);
    EXPECT_EQ(CanAppendToChain(m, chain, touched), k.accepted);
    // The distance carried over from an earlier touch is 0 here, so the result depends on the
    // board positions alone; ChainStep.KeepsTheDistanceOfThePreviousTouch covers other values.
    EXPECT_EQ(StepChain(m, chain, touched, 0).action, k.action);
}

// Reach is one step in eight directions: a diagonal is about 1.41 away and passes, two cells along
// a row are 2 away and a knight's move about 2.24, and both fail. Touching the second-last piece
// takes the last one off, while touching a piece further back changes nothing.
INSTANTIATE_TEST_SUITE_P(
    Chains, ChainCaseTest,
    ::testing::Values(
        ChainCase{"FirstPieceAlways", "1 2 3\n4 5 6\n", {}, {2, 1}, true, ChainAction::Append},
        ChainCase{"Orthogonal", "1 1 2\n3 4 5\n", {{0, 0}}, {1, 0}, true, ChainAction::Append},
        ChainCase{"Diagonal", "1 2 3\n4 1 5\n", {{0, 0}}, {1, 1}, true, ChainAction::Append},
        ChainCase{"TwoAway", "1 2 1\n3 4 5\n", {{0, 0}}, {2, 0}, false, ChainAction::Ignore},
        ChainCase{"KnightMove", "1 2 3\n4 5 1\n", {{0, 0}}, {2, 1}, false, ChainAction::Ignore},
        ChainCase{"OtherColour", "1 2 3\n4 5 6\n", {{0, 0}}, {1, 0}, false, ChainAction::Append},
        ChainCase{"CagedPiece", "1 1c 2\n3 4 5\n", {{0, 0}}, {1, 0}, true, ChainAction::Append},
        ChainCase{"Bomb", "1 1B 2\n3 4 5\n", {{0, 0}}, {1, 0}, true, ChainAction::Append},
        ChainCase{"Striped", "1 1h 2\n3 4 5\n", {{0, 0}}, {1, 0}, true, ChainAction::Append},
        ChainCase{"Ingredient", "1 I 2\n3 4 5\n", {{0, 0}}, {1, 0}, false, ChainAction::Append},
        ChainCase{"SolidCell", "1 # 2\n3 4 5\n", {{0, 0}}, {1, 0}, false, ChainAction::Append},
        ChainCase{"BackOntoSecondLast",
                  "1 1 1\n2 3 4\n",
                  {{0, 0}, {1, 0}, {2, 0}},
                  {1, 0},
                  false,
                  ChainAction::TakeLast},
        ChainCase{"BackOntoAnEarlierPiece",
                  "1 1 2\n3 1 1\n",
                  {{0, 0}, {1, 0}, {1, 1}, {2, 1}},
                  {0, 0},
                  false,
                  ChainAction::Ignore},
        ChainCase{"FirstAgainWithOnePiece", "1 1\n2 3\n", {{0, 0}}, {0, 0}, false, ChainAction::Ignore},
        ChainCase{"FarFromTheLastOfALongChain",
                  "1 1 1 1\n2 3 4 5\n",
                  {{0, 0}, {1, 0}},
                  {3, 0},
                  false,
                  ChainAction::Ignore}),
    [](const ::testing::TestParamInfo<ChainCase>& p) { return p.param.name; });

TEST(ChainStep, KeepsTheDistanceOfThePreviousTouch) {
    // With one piece in the chain the distance is not measured again before the test: a far
    // distance left by an earlier touch refuses the touch, as the chain input does.
    const std::vector<CellPos> one{{0, 0}};
    // The touched cell is a direct neighbour in both this call and the next; the carried distance
    // of 2.5 against 0 is the sole difference, and it alone turns Append into Ignore.
    EXPECT_EQ(StepChain(one, -1, {1, 0}, 2.5f).action, ChainAction::Ignore);
    EXPECT_EQ(StepChain(one, -1, {1, 0}, 0.f).action, ChainAction::Append);
    // The carried 0 lets the touch through to the measurement, which gives 3 and refuses it. The
    // distance must then go back to 0: if the 3 were kept, a following touch on a true neighbour
    // could be refused as with 2.5 above.
    const ChainStep far = StepChain(one, -1, {3, 0}, 0.f);
    EXPECT_EQ(far.action, ChainAction::Ignore);
    EXPECT_EQ(far.offset, 0.f) << "a refused append resets the distance";
    // An accepted touch hands back its own distance, here the square root of 2 for one step right
    // and one down, and the caller passes it into the next step.
    const ChainStep diag = StepChain(one, -1, {1, 1}, 0.f);
    EXPECT_FLOAT_EQ(diag.offset, 1.4142135f);
    // The second argument is the place the touched cell already has in the chain, with -1 for a
    // cell not in it. Here it is 0, the first of two pieces and so also the second-last.
    EXPECT_TRUE(StepChain({{0, 0}, {1, 0}}, 0, {0, 0}, 0).revisit);
}

TEST(ChainStep, ColourLockAndBonusPositions) {
    ModelPiece p;
    p.color = 2;
    // A selected colour of -1 means that no chain has begun, so a plain piece of whatever colour
    // may start one; after that the colour has to match.
    EXPECT_TRUE(CanTouchChainPiece(p, -1));
    EXPECT_TRUE(CanTouchChainPiece(p, 2));
    EXPECT_FALSE(CanTouchChainPiece(p, 1));
    p.kind = ItemsTypes::INGREDIENT;
    // The kind is decisive here: an ingredient is refused even while no colour is selected.
    EXPECT_FALSE(CanTouchChainPiece(p, -1));
    // With an interval of 6 the bonus falls on 6 and 12. The last argument shifts it: with 1,
    // position 6 no longer counts and 7 does.
    EXPECT_TRUE(IsBonusPosition(6, 6.f, 0));
    EXPECT_FALSE(IsBonusPosition(6, 6.f, 1));
    EXPECT_TRUE(IsBonusPosition(7, 6.f, 1));
    EXPECT_TRUE(IsBonusPosition(12, 6.f, 0));
}

TEST(ChainNeighbours, SameColourChainablePiecesAround) {
    const BoardModel m = Board(
        "1 1 2\n"
        "I 1 1d\n"
        "1c . 1\n");
    // The result is in row-major order, and the comparison depends on it. Around the centre the
    // caged 1 at the bottom left counts, while the 2, the ingredient, the piece marked d and the
    // hole drop out.
    EXPECT_EQ(ChainNeighbours(m, At(m, 1, 1)),
              (std::vector<int>{At(m, 0, 0), At(m, 1, 0), At(m, 0, 2), At(m, 2, 2)}));
    EXPECT_TRUE(ChainNeighbours(m, At(m, 0, 1)).empty()) << "ingredients take no part";
    EXPECT_FALSE(IsChainable(m, At(m, 2, 1))) << "a piece being destroyed";
}

// ---- Possible-move search -------------------------------------------------------------

// A cols x rows board whose background colour (col + 2 row) mod 5 no neighbour shares, with
// the chosen cells in colour 5 and cages where asked.
BoardModel Painted(int cols, int rows, const std::vector<CellPos>& chosen,
                   const std::vector<CellPos>& cages = {}) {
    BoardModel m(cols, rows);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) {
            ModelCell& cell = m.at(c, r);
            cell.present = true;
            ModelPiece p;
            // One step sideways changes the value by 1, one step down by 2 and the diagonals by 3
            // or 1. None of these is a multiple of 5, so background neighbours differ in all eight
            // directions. The background stays within 0 to 4, so colour 5 appears on the chosen
            // cells alone.
            p.color = (c + 2 * r) % 5;
            for (CellPos q : chosen)
                if (q == CellPos{c, r}) p.color = 5;
            cell.piece = p;
            for (CellPos q : cages)
                if (q == CellPos{c, r}) {
                    // The cage is put together by hand, so type, layers and hit points have to be
                    // set together to agree. The piece set above stays inside the cage.
                    cell.type = SquareTypes::WIREBLOCK;
                    cell.layers = {SquareTypes::WIREBLOCK};
                    cell.cageHP = 1;
                }
        }
    return m;
}

using PatternCase = PatternCaseOf<CellPos>;

class PatternCaseTest : public ::testing::TestWithParam<PatternCase> {};

TEST_P(PatternCaseTest, IsTheFirstHitOfItsBoard) {
    const PatternCase& k = GetParam();
    const BoardModel m = Painted(3, 3, k.cells, k.cages);
    // The second argument is the number of colours. It has to be 6 for the search to reach colour
    // 5, the one the chosen cells are painted in.
    const MoveSearch s = FindPossibleMove(m, 6, 3, 3);
    ASSERT_TRUE(s.found);
    EXPECT_EQ(s.pattern, k.pattern);
    EXPECT_EQ(s.anchor, k.anchor);
    std::vector<int> cells;
    for (CellPos p : k.cells) cells.push_back(m.Index(p.col, p.row));
    // The order of the cells matters as well as the set, because the hint shows them in this
    // order.
    EXPECT_EQ(s.cells, cells);
    // Every hit is a chain the player can draw, in the tested order or (patterns 23 to 26,
    // whose last two cells are two apart) through the anchor in the middle.
    std::vector<int> order = s.cells;
    // With cells a, b, c, where b and c are two apart, the drag has to run b, a, c; in the listed
    // order the step from b to c would be refused.
    if (k.pattern >= 23) std::swap(order[0], order[1]);
    std::vector<int> chain;
    for (int c : order) {
        // The chain grows inside the loop, so each cell is tested against the one before it, just
        // as a drag would reach it.
        EXPECT_TRUE(CanAppendToChain(m, chain, c)) << "cell " << c;
        chain.push_back(c);
    }
}

INSTANTIATE_TEST_SUITE_P(Patterns, PatternCaseTest, ::testing::ValuesIn(PatternCases<CellPos>()),
                         [](const ::testing::TestParamInfo<PatternCase>& p) {
                             return "Pattern" + std::to_string(p.param.pattern);
                         });

TEST(PossibleMoves, NoMoveBoard) {
    const MoveSearch s = FindPossibleMove(Painted(4, 4, {}), 6, 4, 4);
    EXPECT_FALSE(s.found);
    // A search that looked and found nothing reports scanned as true. With 0 colours it is false,
    // which lets a caller tell "no move" from "nothing searched".
    EXPECT_TRUE(s.scanned);
    EXPECT_FALSE(FindPossibleMove(Painted(4, 4, {}), 0, 4, 4).scanned) << "no colours, no cell looked at";
}

TEST(PossibleMoves, CagedFirstCellAndSolidAnchor) {
    // Pattern 1's piece to move is caged and no other pattern sees the three pieces.
    EXPECT_FALSE(FindPossibleMove(Painted(3, 3, {{2, 1}, {1, 0}, {0, 0}}, {{2, 1}}), 6, 3, 3).found);
    // The only anchor seeing three pieces is a solid cell holding a piece.
    BoardModel m = Painted(3, 3, {{2, 1}, {1, 0}, {0, 0}});
    // Changing the type directly leaves the piece in place, a state that "#" in board text does
    // not give.
    m.at(2, 0).type = SquareTypes::SOLIDBLOCK;
    // Colour 0 adds no match of its own: the one other 0 on this board is at column 1, row 2, out
    // of reach.
    m.at(2, 0).piece->color = 0;
    EXPECT_FALSE(FindPossibleMove(m, 6, 3, 3).found);
    // The same board with plain cells finds pattern 1.
    EXPECT_EQ(FindPossibleMove(Painted(3, 3, {{2, 1}, {1, 0}, {0, 0}}), 6, 3, 3).pattern, 1);
}

// The L of three pieces in the top-left, top-right and bottom-right corner of a board: no
// pattern sees it, yet the player can draw it; the chain search after the patterns finds it.
struct CornerCase {
    const char* name;
    int cols, rows;
    std::vector<CellPos> cells;
    std::vector<CellPos> hint;  // the chain found, in drag order
};

// gtest finds this function by argument-dependent lookup and uses it to print the parameter;
// without it, it would dump the raw bytes of the struct. It has to stay in the namespace of
// CornerCase.
void PrintTo(const CornerCase& k, std::ostream* os) {
    *os << k.name;
}

class CornerTripleTest : public ::testing::TestWithParam<CornerCase> {};

TEST_P(CornerTripleTest, PatternsMissItTheChainSearchFindsIt) {
    const CornerCase& k = GetParam();
    const BoardModel m = Painted(k.cols, k.rows, k.cells);
    EXPECT_FALSE(FindPossibleMove(m, 6, k.cols, k.rows).found);
    const MoveSearch s = FindHint(m, 6, k.cols, k.rows);
    ASSERT_TRUE(s.found);
    // Pattern 0 marks a hint that came from the chain search and not from a numbered pattern; the
    // anchor is then the first cell of the chain.
    EXPECT_EQ(s.pattern, 0);
    EXPECT_EQ(s.anchor, k.hint.front());
    std::vector<int> hint;
    for (CellPos p : k.hint) hint.push_back(m.Index(p.col, p.row));
    EXPECT_EQ(s.cells, hint);
    std::vector<int> chain;
    for (int c : s.cells) {
        EXPECT_TRUE(CanAppendToChain(m, chain, c)) << "cell " << c;
        chain.push_back(c);
    }
}

// The hints follow from two scan orders. The start is the first fitting cell by columns from the
// left, and neighbours are then tried row by row. For TopLeft the start is (0,1), as (0,0) has the
// background colour; (1,0) lies in a higher row than (1,1) and comes next, and (1,1) ends the
// chain.
INSTANTIATE_TEST_SUITE_P(
    PossibleMoves, CornerTripleTest,
    ::testing::Values(
        CornerCase{"TopLeft", 3, 3, {{1, 0}, {0, 1}, {1, 1}}, {{0, 1}, {1, 0}, {1, 1}}},
        CornerCase{"TopRight", 3, 3, {{1, 0}, {1, 1}, {2, 1}}, {{1, 0}, {1, 1}, {2, 1}}},
        CornerCase{"BottomRight", 3, 3, {{1, 1}, {1, 2}, {2, 1}}, {{1, 1}, {2, 1}, {1, 2}}},
        CornerCase{"TopRightOfAWideBoard", 6, 4, {{4, 0}, {4, 1}, {5, 1}}, {{4, 0}, {4, 1}, {5, 1}}},
        CornerCase{"BottomRightOfATallBoard", 4, 6, {{2, 4}, {2, 5}, {3, 4}}, {{2, 4}, {3, 4}, {2, 5}}}),
    [](const ::testing::TestParamInfo<CornerCase>& p) { return std::string(p.param.name); });

TEST(PossibleMoves, HintIsThePatternsHitFirstThenTheFirstChainInScanOrder) {
    // A line of colour 6 along the bottom row, which pattern 9 finds, and a top-left L of
    // colour 5, which the chain search would meet first: the patterns decide.
    BoardModel m = Painted(5, 5, {{1, 0}, {0, 1}, {1, 1}});
    for (int c = 2; c < 5; ++c) m.at(c, 4).piece->color = 6;
    // Seven colours, because the bottom line is painted in colour 6 and a count of 6 would stop at
    // colour 5.
    MoveSearch s = FindHint(m, 7, 5, 5);
    ASSERT_TRUE(s.found);
    EXPECT_EQ(s.pattern, 9);
    EXPECT_EQ(s.cells, (std::vector<int>{At(m, 2, 4), At(m, 3, 4), At(m, 4, 4)}));
    // Two Ls no pattern sees: the one whose first cell comes first (columns from the left,
    // each from the top) is the hint.
    m = Painted(5, 5, {{3, 3}, {3, 4}, {4, 3}, {1, 0}, {0, 1}, {1, 1}});
    // The bottom-right L is listed first in the board's cells yet loses, so the order of painting
    // plays no part. Column 0 is scanned first and its first cell of colour 5 is at row 1.
    s = FindHint(m, 6, 5, 5);
    ASSERT_TRUE(s.found);
    EXPECT_EQ(s.pattern, 0);
    EXPECT_EQ(s.cells, (std::vector<int>{At(m, 0, 1), At(m, 1, 0), At(m, 1, 1)}));
    // The pattern's first cell is caged, so no pattern takes these pieces; a chain may begin
    // on a caged piece, so the player can still draw it.
    m = Painted(3, 3, {{2, 1}, {1, 0}, {0, 0}}, {{2, 1}});
    s = FindHint(m, 6, 3, 3);
    ASSERT_TRUE(s.found);
    EXPECT_EQ(s.pattern, 0);
    // Here the scan meets (0,0) first, so the caged piece at (2,1) ends the chain; it is one
    // diagonal step from (1,0).
    EXPECT_EQ(s.cells, (std::vector<int>{At(m, 0, 0), At(m, 1, 0), At(m, 2, 1)}));
}

TEST(PossibleMoves, BoardsWithoutAnyChain) {
    struct Stuck {
        const char* name;
        std::string board;
    };
    // Three pieces are the least that make a chain, so the pair in the third board is not enough.
    // The two 1s there also touch diagonally, and they too stay a pair.
    for (const Stuck& k : std::vector<Stuck>{
             {"no two neighbours alike", "0 1 2 3\n2 3 4 0\n4 0 1 2\n"},
             {"corners of a block", "5 1 5\n3 4 0\n5 2 3\n"},
             {"a pair and a piece two cells away", "5 5 1 5\n3 4 0 1\n"},
             {"an ingredient in the line", "5 I 5\n3 4 0\n"},
             {"holes and obstacles between", "5 . 5 # 5\n1 U 2 T 3\n"},
             {"one cell", "5\n"},
             {"holes only", ". .\n. .\n"},
         }) {
        SCOPED_TRACE(k.name);
        const BoardModel m = Board(k.board);
        const MoveSearch s = FindHint(m, 6, m.cols, m.rows);
        EXPECT_FALSE(s.found);
        // A failed search also reports pattern 0, the same value as a hint from the chain search,
        // so callers have to look at found before pattern.
        EXPECT_EQ(s.pattern, 0);
    }
}

TEST(PossibleMoves, NeighbourhoodCountExchangesItsArguments) {
    const BoardModel m = Board(
        "0 0 1 1\n"
        "0c 2 1 1\n"
        "2 2 2 2\n");
    // Column 1, row 0 is asked as (col 0, row 1): the cells around (1, 0) hold 0 three times,
    // one of them caged.
    EXPECT_EQ(NeighbourhoodCount(m, 0, 0, 1, 0), 2);
    // The last argument is a running count that the result is added to. This asks for colour 1
    // around column 3, row 0: the four 1s in the top right corner, the centre included, plus 5
    // give 9.
    EXPECT_EQ(NeighbourhoodCount(m, 1, 0, 3, 5), 9);
}

// ---- Falls, slides, refill ------------------------------------------------------------

struct FallCase {
    std::string name;
    std::string before;
    std::string after;
};

class FallCaseTest : public ::testing::TestWithParam<FallCase> {};

TEST_P(FallCaseTest, SettlesTheBoard) {
    BoardModel m = Board(GetParam().before);
    std::vector<CellMove> moves;
    // Up to 20 passes, each moving a piece one step per visit. Columns are walked from the bottom
    // up, so in StackKeepsOrder the 2 leaves its cell before the 1 is visited and both move in the
    // same pass.
    SettleFalls(m, 20, moves);
    EXPECT_EQ(m.ToText(), GetParam().after);
}

// Holes are jumped in a single move, but only when a free cell lies beyond them: in
// HoleToTheBottom the piece stops above the hole. Cages and solid cells stop a fall even with free
// cells below, and block tiles do not.
INSTANTIATE_TEST_SUITE_P(Falls, FallCaseTest,
                         ::testing::Values(FallCase{"StraightDown", "1 2\n- 3\n- -\n", "- -\n- 2\n1 3\n"},
                                           FallCase{"PastAHole", "1\n.\n.\n-\n", "-\n.\n.\n1\n"},
                                           FallCase{"HoleToTheBottom", "1\n-\n.\n", "-\n1\n.\n"},
                                           FallCase{"CagedPieceStays", "1c\n-\n", "1c\n-\n"},
                                           FallCase{"NeverIntoACage", "1\nc\n-\n", "1\nc\n-\n"},
                                           FallCase{"OverASolid", "1\n#\n-\n", "1\n#\n-\n"},
                                           FallCase{"OntoBlockTiles", "1\nb\nb\n", "-\nb\n1b\n"},
                                           FallCase{"StackKeepsOrder", "1\n2\n-\n-\n", "-\n-\n1\n2\n"}),
                         [](const ::testing::TestParamInfo<FallCase>& p) { return p.param.name; });

TEST(Falls, MovesComeInCascadeOrder) {
    // Columns from the left, each from the bottom up; a piece moves one cell per visit.
    BoardModel m = Board("1 2\n- -\n- 3\n");
    std::vector<CellMove> moves;
    SettleFalls(m, 20, moves);
    const std::vector<CellMove> expected{
        {At(m, 0, 0), At(m, 0, 1)}, {At(m, 1, 0), At(m, 1, 1)}, {At(m, 0, 1), At(m, 0, 2)}};
    // The list is meant to be replayed from the front: the third move starts at the cell the first
    // one filled, so another order would carry the wrong piece or none. The 2 moves once, because
    // the 3 beneath it already rests on the bottom row.
    EXPECT_EQ(moves, expected);
    EXPECT_EQ(FallTarget(m, 0, 2), -1) << "bottom row";
}

TEST(Slides, AroundABlockedCell) {
    const BoardModel m = Board(
        "1 2 3\n"
        "- # -\n");
    // The third argument says whether the piece is already falling, the fourth picks down-right
    // over down-left. Both diagonal cells are free here, so each direction gives its own target.
    EXPECT_EQ(SlideTarget(m, At(m, 1, 0), false, true), At(m, 2, 1));
    EXPECT_EQ(SlideTarget(m, At(m, 1, 0), false, false), At(m, 0, 1));
    EXPECT_EQ(SlideTarget(m, At(m, 1, 0), true, true), -1) << "a falling piece does not slide";
    EXPECT_EQ(SlideTarget(m, At(m, 2, 0), false, true), -1) << "rightmost column";
    EXPECT_EQ(SlideTarget(m, At(m, 0, 0), false, false), -1) << "column 0";
    EXPECT_EQ(SlideTarget(m, At(m, 0, 0), false, true), -1) << "the solid cell takes nothing";
    const BoardModel caged = Board("1c 2\n- -\n");
    EXPECT_EQ(SlideTarget(caged, At(caged, 0, 0), false, true), -1) << "a caged piece stays";
    // The target lies under the caged piece, which cannot drop into it, so a slide is what fills
    // it. The cell straight below the sliding piece is free too, and that does not stop the slide.
    EXPECT_EQ(SlideTarget(caged, At(caged, 1, 0), false, false), At(caged, 0, 1));
    const BoardModel intoCage = Board("1 2\nc -\n");
    EXPECT_EQ(SlideTarget(intoCage, At(intoCage, 1, 0), false, false), -1) << "never into a cage";
}

TEST(Refill, FillsFreeCellsBottomUpAndLeavesCellsUnderObstacles) {
    const BoardModel m = Board(
        "- # - c\n"
        "- - 1 -\n"
        "- - - .\n");
    // When refilling, cells below an obstacle are left out, as new pieces fall in from the top.
    // Column 1 gives nothing under its solid cell and column 3 nothing because of its cage; in
    // column 2 the cell at row 1 already has a piece.
    EXPECT_EQ(RefillTargets(m, true),
              (std::vector<int>{At(m, 0, 2), At(m, 0, 1), At(m, 0, 0), At(m, 2, 2), At(m, 2, 0)}));
    // The first fill ignores obstacles above, so (1,2), (1,1), (3,1) and the cage cell (3,0) join
    // in. The solid cell and the hole still get nothing.
    EXPECT_EQ(RefillTargets(m, false),
              (std::vector<int>{At(m, 0, 2), At(m, 0, 1), At(m, 0, 0), At(m, 1, 2), At(m, 1, 1), At(m, 2, 2),
                                At(m, 2, 0), At(m, 3, 1), At(m, 3, 0)}));
    EXPECT_TRUE(IsHaveSolidAbove(m, 3, 0)) << "the cage itself counts";
    EXPECT_FALSE(IsHaveSolidAbove(m, 2, 2));
}

// ---- Goals ----------------------------------------------------------------------------

GoalState ItemsGoal() {
    GoalState g;
    g.target = Target::ITEMS;
    g.NumIngredients = 3;
    // These are the amounts still to collect, so the 0 makes entry 1 complete from the start.
    g.counts = {2, 0, 1};
    // Item2 matches pieces of colour 1 and Item3 those of colour 2. Item2 is listed twice so that
    // one piece can count toward two entries.
    g.collectItems = {CollectItems::Item2, CollectItems::Item3, CollectItems::Item2};
    return g;
}

TEST(Goals, WhatAPieceCountsToward) {
    ModelPiece p;
    p.color = 1;
    EXPECT_EQ(GoalFlightsOf(ItemsGoal(), &p, std::nullopt),
              (std::vector<GoalFlight>{{0, FlightPicture::PieceColour, false},
                                       {2, FlightPicture::PieceColour, false}}));
    p.color = 2;
    EXPECT_TRUE(GoalFlightsOf(ItemsGoal(), &p, std::nullopt).empty()) << "entry 1 is complete";
    p.color = 1;
    p.kind = ItemsTypes::HORIZONTAL_STRIPPED;
    EXPECT_TRUE(GoalFlightsOf(ItemsGoal(), &p, std::nullopt).empty()) << "only plain pieces count";

    GoalState collect;
    collect.target = Target::COLLECT;
    collect.NumIngredients = 2;
    collect.counts = {1, 1};
    ModelPiece ingr;
    ingr.kind = ItemsTypes::INGREDIENT;
    ingr.color = 1001;
    // Both entries still need one, so it is the colour 1001 that picks entry 1 over entry 0.
    EXPECT_EQ(GoalFlightsOf(collect, &ingr, std::nullopt),
              (std::vector<GoalFlight>{{1, FlightPicture::PieceOwn, false}}));

    GoalState bombs;
    bombs.target = Target::BOMBS;
    ModelPiece bomb;
    bomb.kind = ItemsTypes::BOMB;
    // The bomb goal has no list of counts, so the flight goes to entry 0, and its last field is
    // true where the other flights expected here have false.
    EXPECT_EQ(GoalFlightsOf(bombs, &bomb, std::nullopt),
              (std::vector<GoalFlight>{{0, FlightPicture::PieceOwn, true}}));
}

TEST(Goals, WhatALayerCountsToward) {
    GoalState blocks;
    blocks.target = Target::BLOCKS;
    blocks.TargetBlocks = 2;
    EXPECT_EQ(GoalFlightsOf(blocks, nullptr, SquareTypes::BLOCK),
              (std::vector<GoalFlight>{{0, FlightPicture::Layer, false}}));
    // The layer has to be of the goal's own kind: a cage layer does nothing for a block goal
    // although blocks are still left.
    EXPECT_TRUE(GoalFlightsOf(blocks, nullptr, SquareTypes::WIREBLOCK).empty());
    blocks.TargetBlocks = 0;
    EXPECT_TRUE(GoalFlightsOf(blocks, nullptr, SquareTypes::BLOCK).empty()) << "all blocks cleared";
}

struct WinCase {
    Target target;
    int score;
    int blocks, cages, bombs;
    std::vector<int> counts;
    // The two differ because winning also takes the score of the first star: with no blocks left,
    // 50 points meet the goal but do not win, and 100 do.
    bool met, won;
};

class WinCaseTest : public ::testing::TestWithParam<WinCase> {};

TEST_P(WinCaseTest, GoalAndWin) {
    const WinCase& k = GetParam();
    GoalState g;
    g.target = k.target;
    g.Score = k.score;
    g.star1 = 100;
    g.star2 = 200;
    g.star3 = 300;
    // The score goal asks for two stars, so its threshold is star2: 150 falls short and exactly
    // 200 is enough.
    g.starsTargetCount = CollectStars::STARS_2;
    g.TargetBlocks = k.blocks;
    g.TargetCages = k.cages;
    g.TargetBombs = k.bombs;
    // Bombs count up to this number, unlike blocks and cages, which count down to 0. So 2 bombs
    // leave the goal open and 3 meet it.
    g.bombsCollect = 3;
    g.counts = k.counts;
    EXPECT_EQ(IsGoalMet(g), k.met);
    EXPECT_EQ(IsLevelWon(g), k.won);
}

// The scores 100 and 200 sit exactly on their thresholds, which pins the comparisons as "at
// least". For ITEMS one unfinished entry, {0, 1}, is enough to keep the goal open.
INSTANTIATE_TEST_SUITE_P(Goals, WinCaseTest,
                         ::testing::Values(WinCase{Target::SCORE, 150, 0, 0, 0, {}, false, false},
                                           WinCase{Target::SCORE, 200, 0, 0, 0, {}, true, true},
                                           WinCase{Target::BLOCKS, 50, 0, 0, 0, {}, true, false},
                                           WinCase{Target::BLOCKS, 100, 1, 0, 0, {}, false, false},
                                           WinCase{Target::BLOCKS, 100, 0, 0, 0, {}, true, true},
                                           WinCase{Target::CAGES, 100, 0, 0, 0, {}, true, true},
                                           WinCase{Target::BOMBS, 100, 0, 0, 2, {}, false, false},
                                           WinCase{Target::BOMBS, 100, 0, 0, 3, {}, true, true},
                                           WinCase{Target::ITEMS, 100, 0, 0, 0, {0, 1}, false, false},
                                           WinCase{Target::COLLECT, 100, 0, 0, 0, {0, 0}, true, true}));

}  // namespace
}  // namespace mirlobo::testing
