// Lines of striped pieces, the cell neighbourhood and the colour mix.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "match/destruction_fixture.h"
#include "platform/io/resources.h"

namespace mirlobo::testing {
namespace {

using enum ItemsTypes;
using Cells = std::vector<std::string>;

// Checks which cells a striped piece's line clears and how cages, ingredients and empty cells in
// its way react, then the 3 x 3 neighbourhood and the colour mix. A line test settles a board,
// gives chosen pieces a kind with Make, fires one, lets about a second pass and compares pieces,
// cells and score. Expected boards come from taking the cleared cells out of a full list; the
// order is kept, because the comparison with Occupied() depends on it. Boards built in a loop
// share GameField, so its children are destroyed before the next one.
Cells Without(Cells all, const Cells& gone) {
    std::erase_if(all,
                  [&](const std::string& c) { return std::find(gone.begin(), gone.end(), c) != gone.end(); });
    return all;
}

using StripesTest = DestructionTest;

TEST_F(StripesTest, LinesClearWhatTheirKindSays) {
    struct Case {
        const char* name;
        ItemsTypes center;  // kind of the piece at (1, 1)
        ItemsTypes top;     // kind of the piece at (1, 0)
        bool directly;      // the first piece destroyed is (1, 0) when it is striped, else (1, 1)
        Cells gone;
    };
    const Cells all = {"0,0", "1,0", "2,0", "0,1", "1,1", "2,1", "0,2", "1,2", "2,2"};
    // In the last case the vertical piece at (1, 0) clears column 1 and reaches the horizontal one
    // at (1, 1), which then clears row 1: 3 + 3 cells with one shared, so 5 cells and 50 points.
    // In the first case the second argument of DestroyItem is false, so one cell goes and no line
    // fires.
    const std::vector<Case> cases = {
        {"vertical by a chain fires nothing", VERTICAL_STRIPPED, NONE, false, {"1,1"}},
        {"vertical directly: its column only", VERTICAL_STRIPPED, NONE, true, {"1,0", "1,1", "1,2"}},
        {"horizontal directly: its row only", HORIZONTAL_STRIPPED, NONE, true, {"0,1", "1,1", "2,1"}},
        {"horizontal reached by a column line: a cross",
         HORIZONTAL_STRIPPED,
         VERTICAL_STRIPPED,
         true,
         {"1,0", "1,1", "1,2", "0,1", "2,1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BuildSettled(LevelText(3, 3, Grid(3, 3)));
        Make(1, 1, c.center);
        Make(1, 0, c.top);
        Item* first = c.top != NONE ? Piece(1, 0) : Piece(1, 1);
        first->DestroyItem(true, c.directly);
        if (c.directly) {
            GameObject* beam = lm->scene().GameField->FindChild("StripesEffect");
            ASSERT_NE(beam, nullptr);
        }
        StepSeconds(1.1f);
        EXPECT_EQ(Occupied(), Without(all, c.gone));
        EXPECT_EQ(LevelManager::Score(), 10 * static_cast<int>(c.gone.size()));
        EXPECT_FALSE(lm->scene().GameField->FindChild("StripesEffect")) << "beams go after a second";
        for (auto& child : lm->scene().GameField->children()) Destroy(child.get());
        Step();
    }
}

// False stands for a column, turned by 90 degrees, and true for a row at 0; the beams are found in
// the order of the calls.
TEST_F(StripesTest, ABeamAlongAColumnIsTurned) {
    BuildSettled(LevelText(1, 1, Grid(1, 1)));
    lm->StrippedShow(Piece(0, 0), false);
    lm->StrippedShow(Piece(0, 0), true);
    std::vector<float> turns;
    for (auto& child : lm->scene().GameField->children())
        if (child->name == "StripesEffect") turns.push_back(child->transform().localRotation);
    EXPECT_EQ(turns, (std::vector<float>{90, 0}));
}

// A line takes 5 from cageHP. From 5 that leaves 0, so cage and piece both go; from 6 it leaves 1
// and both stay. Either way the line reaches (2, 0).
TEST_F(StripesTest, CagesInTheLineTakeFive) {
    struct Case {
        int hp;
        bool destroyed;
        int left;
    };
    for (const Case c : {Case{5, true, 0}, Case{6, false, 1}}) {
        SCOPED_TRACE(c.hp);
        BuildSettled(LevelText(3, 1, "10 13 10\n", "CAGE " + std::to_string(c.hp) + "\n"));
        Item* caged = Piece(1, 0);
        Make(0, 0, HORIZONTAL_STRIPPED)->DestroyItem(false, true);
        StepSeconds(1.f);
        // The old pointer is compared but not followed, as its piece may be gone.
        EXPECT_EQ(Piece(1, 0) == caged, !c.destroyed);
        EXPECT_EQ(Cell(1, 0)->cageHP, c.left);
        EXPECT_EQ(Cell(1, 0)->type, c.destroyed ? SquareTypes::EMPTY : SquareTypes::WIREBLOCK)
            << "the broken cage goes with its piece";
        EXPECT_FALSE(Piece(2, 0)) << "the line goes on past the cage";
        for (auto& child : lm->scene().GameField->children()) Destroy(child.get());
        Step();
    }
}

TEST_F(StripesTest, ABoostLinePassesIngredientsHitsEmptyBlocksAndKeepsItsPiece) {
    BuildSettled(LevelText(5, 1, "10 10 20 10 10\n"));
    Item* firing = Make(0, 0, HORIZONTAL_STRIPPED);
    Item* ingredient = Make(1, 0, INGREDIENT);
    ingredient->COLOR = 1000;
    Clear(2, 0);  // an empty BLOCK cell
    Clear(3, 0);  // an empty plain cell
    Step();
    // Counted after the clears, so the difference of one below comes from the line.
    const int blocks = lm->TargetBlocks();
    firing->DestroyHorizontal(true);
    StepSeconds(1.f);
    EXPECT_EQ(Piece(0, 0), firing) << "a boost line leaves its piece";
    EXPECT_FALSE(firing->destroying);
    EXPECT_EQ(Piece(1, 0), ingredient);
    EXPECT_FALSE(ingredient->destroying);
    EXPECT_EQ(Cell(2, 0)->type, SquareTypes::EMPTY);
    EXPECT_EQ(lm->TargetBlocks(), blocks - 1);
    EXPECT_EQ(Cell(3, 0)->type, SquareTypes::EMPTY);
    EXPECT_FALSE(Piece(4, 0));
    // Ten points for the piece in (4, 0) plus one block tile; neither the firing piece nor the
    // ingredient scores.
    EXPECT_EQ(LevelManager::Score(), 10 + lm->scoreForBlock);
}

// Around (0, 0), offsets -1 and 0 both clamp to 0, so that cell comes 2 * 2 = 4 times, (1, 0) and
// (0, 1) twice and (1, 1) once. The list keeps its nine entries, so callers must allow for
// repeats.
TEST_F(StripesTest, SquaresAroundAreClampedIntoTheBoard) {
    BuildSettled(LevelText(3, 3, Grid(3, 3)));
    std::map<std::string, int> corner;
    for (Square* s : lm->GetSquaresAround(Cell(0, 0)))
        ++corner[std::to_string(s->col) + "," + std::to_string(s->row)];
    EXPECT_EQ(corner, (std::map<std::string, int>{{"0,0", 4}, {"1,0", 2}, {"0,1", 2}, {"1,1", 1}}));
    const std::vector<Square*> middle = lm->GetSquaresAround(Cell(1, 1));
    ASSERT_EQ(middle.size(), 9u);
    for (int k = 0; k < 9; ++k) {
        EXPECT_EQ(middle[static_cast<size_t>(k)]->col, k % 3);
        EXPECT_EQ(middle[static_cast<size_t>(k)]->row, k / 3);
    }
}

TEST_F(StripesTest, ColourMixRecoloursAThirdOfThePlainPieces) {
    BuildSettled(LevelText(7, 8, Grid(7, 8)));
    ASSERT_EQ(lm->GetItems().size(), 56u);
    std::map<Item*, int> before;
    for (Item* p : lm->GetItems()) before[p] = p->COLOR;
    GameObject* mix = Resources::Instantiate("Prefabs/Effects/colorful_mix");
    ASSERT_NE(mix, nullptr);
    // Reads as empty once the object is gone, which a raw pointer cannot show.
    Ref<GameObject> mixRef = mix;
    lm->GameStatus = GameState::PrepareBoosts;
    StepSeconds(2.f);
    EXPECT_FALSE(mixRef) << "removed at its end";
    EXPECT_EQ(lm->gameStatus(), GameState::Playing);
    int changed = 0, colour = -1;
    for (Item* p : lm->GetItems()) {
        if (p->COLOR == before[p]) continue;
        ++changed;
        if (colour < 0) colour = p->COLOR;
        EXPECT_EQ(p->COLOR, colour) << "one colour for all";
        EXPECT_EQ(Sprite(p), "item_" + std::to_string(p->COLOR));
    }
    EXPECT_GT(changed, 0);
    // A third of 56, rounded down, is 18. Fewer may change, since a chosen piece can already have
    // the mix colour.
    EXPECT_LE(changed, 18);
}

}  // namespace
}  // namespace mirlobo::testing
