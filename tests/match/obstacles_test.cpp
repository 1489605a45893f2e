// Obstacles and cages: damage to layers, neighbours and cages, goal counts, spreading.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "match/built_board_fixture.h"
#include "match/cage.h"
#include "platform/anim/animation.h"
#include "platform/physics/physics2d.h"
#include "platform/render/world_text.h"

namespace mirlobo::testing {
namespace {

// Builds small boards from rows of number tokens and checks what hits do to obstacles, cages and
// spreading growth. A test lays out a level with LevelText and Build, strikes cells through calls
// such as DestroyBlock, CheckDamage or IsCageGoingToBroke, then reads back cell types, layer
// lists, goal counts or score. Wearing a cage down and taking it off are separate calls: damage
// lowers cageHP and reports the break, and DestroyBlock then removes the cage. A destroyed layer
// leaves its cell's list at once while its object lives on for a while, so tests take a Ref
// beforehand to follow it.
class ObstaclesTest : public BuiltBoardTest {
  protected:
    // The kinds of a row's cells, of the first `cols` columns (all when -1): a board too small
    // for a chain has cells of its own beside the test's (WithRoomForAChain).
    std::vector<SquareTypes> Types(int row, int cols = -1) {
        std::vector<SquareTypes> out;
        for (int c = 0; c < (cols < 0 ? lm->maxCols : cols); ++c) out.push_back(Cell(c, row)->type);
        return out;
    }
    // Adds 1 for each square whose type matches, over the whole board and not just the cells named
    // in the level text.
    int CountType(SquareTypes t) {
        int n = 0;
        for (Square* s : lm->GetSquares()) n += s->type == t;
        return n;
    }
};

using enum SquareTypes;

// The hits land on the listed columns, and each breakable neighbour loses one layer per hit, worth
// 100 points. In the first case the hit on column 1 breaks columns 0 and 2 for 200, while column 3
// stands because the break of column 2 passes nothing on.
TEST_F(ObstaclesTest, NeighbourDamageBreaksObstaclesButIsNotPassedOn) {
    struct Case {
        const char* name;
        const char* row;
        std::vector<int> hits;  // columns whose piece is destroyed, in turn
        // One type per column. Its size also sets the width of the board and how many columns are
        // compared, so it must match the number of tokens in row.
        std::vector<SquareTypes> after;
        int score;
    };
    const std::vector<Case> cases = {
        {"between two solids: both break; the solid beyond is unaffected",
         "14 10 14 14",
         {1},
         {EMPTY, EMPTY, EMPTY, SOLIDBLOCK},
         200},
        {"double solid next to one destroyed piece keeps a layer",
         "10 15 10",
         {0},
         {EMPTY, SOLIDBLOCK, EMPTY},
         100},
        {"double solid next to two destroyed pieces loses both",
         "10 15 10",
         {0, 2},
         {EMPTY, EMPTY, EMPTY},
         200},
        {"spreading obstacles break like solids", "18 10 18", {1}, {EMPTY, EMPTY, EMPTY}, 200},
        {"permanent obstacles never break", "17 10 17", {1}, {UNDESTROYABLE, EMPTY, UNDESTROYABLE}, 0},
        {"a cage that holds still lets its neighbours break",
         "14 13 14",
         {1},
         {EMPTY, WIREBLOCK, EMPTY},
         200},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The score lives in the statics and not on the board, so it is zeroed for each case to
        // make c.score the points of that case alone.
        LevelManager::Statics().Score = 0;
        Build(LevelText(static_cast<int>(c.after.size()), 1, std::string(c.row) + "\n", "CAGE 3\n"));
        for (int col : c.hits) Cell(col, 0)->DestroyBlock();
        EXPECT_EQ(Types(0, static_cast<int>(c.after.size())), c.after);
        EXPECT_EQ(LevelManager::Score(), c.score);
        // The old board's objects are destroyed and a frame is run before the next case builds its
        // own, so that leftovers do not mix with the new cells.
        for (auto& child : lm->scene().GameField->children()) Destroy(child.get());
        Step();
    }
}

// Here the obstacle itself is struck, not a neighbour. The call must also leave the solid in
// column 1 whole, so a hit without effect does not spread damage sideways.
TEST_F(ObstaclesTest, DestroyBlockOnAPermanentObstacleChangesNothing) {
    Build(LevelText(2, 1, "17 14\n"));
    LevelManager::Statics().Score = 0;
    Cell(0, 0)->DestroyBlock();
    EXPECT_EQ(Types(0, 2), (std::vector<SquareTypes>{UNDESTROYABLE, SOLIDBLOCK}));
    EXPECT_EQ(Cell(0, 0)->block.size(), 1u);
    EXPECT_EQ(LevelManager::Score(), 0);
}

TEST_F(ObstaclesTest, SolidLayerFliesOffAndGoesAfterOneAndAHalfSeconds) {
    Build(LevelText(2, 1, "14 10\n"));
    // Taken before the hit, because the cell's list no longer leads to the layer afterwards.
    Ref<Square> layer = Cell(0, 0)->block.back();
    Cell(1, 0)->DestroyBlock();
    EXPECT_TRUE(Cell(0, 0)->block.empty()) << "removed from the list at once";
    ASSERT_TRUE(layer);
    GameObject* go = layer->gameObject();
    EXPECT_EQ(go->GetComponent<SpriteRenderer>()->sortingOrder, 4);
    ASSERT_NE(go->GetComponent<Rigidbody2D>(), nullptr);
    const Vec2 v = go->GetComponent<Rigidbody2D>()->velocity;
    // The launch speed is random within bounds: upwards from 100 * 0.02 = 2.0 to 149 * 0.02 =
    // 2.98, sideways at most 199 * 0.02 = 3.98 either way. The small tolerance absorbs float
    // rounding.
    EXPECT_GE(v.y, 100 * 0.02f - 1e-4f);
    EXPECT_LE(v.y, 149 * 0.02f + 1e-4f);
    EXPECT_LE(std::abs(v.x), 199 * 0.02f);
    EXPECT_TRUE(go->GetComponent<Animation>()->IsPlaying("BrickRotate"));
    const float y0 = go->transform().position().y;
    StepSeconds(0.2f);
    ASSERT_TRUE(layer);
    EXPECT_GT(go->transform().position().y, y0) << "pushed upwards";
    // The steps add up to 0.2 + 1.25 = 1.45 s here and to 1.55 s after the next one, which
    // brackets the lifetime of 1.5 s from both sides.
    StepSeconds(1.25f);
    EXPECT_TRUE(layer) << "still flying at 1.45 s";
    StepSeconds(0.1f);
    EXPECT_FALSE(layer);
}

// Unlike a solid layer, this one gets no Rigidbody2D and does not fly: its sprite is switched off
// and a separate Boom object shows the break. The hidden layer object still outlives the burst and
// is gone by 1.05 + 0.5 = 1.55 s.
TEST_F(ObstaclesTest, SpreadingObstacleIsHiddenAtOnceWithItsBurst) {
    Build(LevelText(2, 1, "18 10\n"));
    Ref<Square> layer = Cell(0, 0)->block.back();
    Cell(1, 0)->DestroyBlock();
    ASSERT_TRUE(layer);
    EXPECT_FALSE(layer->gameObject()->GetComponent<SpriteRenderer>()->enabled());
    EXPECT_EQ(layer->gameObject()->GetComponent<Rigidbody2D>(), nullptr);
    GameObject* boom = lm->scene().GameField->FindChild("Boom");
    ASSERT_NE(boom, nullptr);
    // A Ref turns false once its object is destroyed, whereas the raw pointer could not be tested
    // after that.
    Ref<GameObject> boomRef = boom;
    StepSeconds(1.05f);
    EXPECT_FALSE(boomRef) << "the burst shows for one second";
    StepSeconds(0.5f);
    EXPECT_FALSE(layer);
}

// The goal counts layers, not cells: the single block gives 1 and the double block 2, so it starts
// at 3. Each DestroyBlock takes one layer off, lowers the goal by one and adds 100 points, ending
// at 0 and 300.
TEST_F(ObstaclesTest, BlockLayersCountDownTheGoal) {
    Build(LevelText(2, 1, "20 60\n"));
    EXPECT_EQ(lm->TargetBlocks(), 3);
    LevelManager::Statics().Score = 0;
    Ref<Square> single = Cell(0, 0)->block.back();
    Cell(0, 0)->DestroyBlock();
    EXPECT_EQ(Cell(0, 0)->type, EMPTY);
    EXPECT_EQ(lm->TargetBlocks(), 2);
    EXPECT_EQ(LevelManager::Score(), 100);
    ASSERT_TRUE(single);
    EXPECT_FALSE(single->gameObject()->GetComponent<SpriteRenderer>()->enabled()) << "hidden, not flown off";
    EXPECT_EQ(single->gameObject()->GetComponent<Rigidbody2D>(), nullptr);

    Cell(1, 0)->DestroyBlock();
    EXPECT_EQ(Cell(1, 0)->type, BLOCK) << "a double block needs two hits";
    EXPECT_EQ(Cell(1, 0)->block.size(), 1u);
    Cell(1, 0)->DestroyBlock();
    EXPECT_EQ(Cell(1, 0)->type, EMPTY);
    EXPECT_EQ(lm->TargetBlocks(), 0);
    EXPECT_EQ(LevelManager::Score(), 300);
}

// The cage has 2 hit points. The first CheckDamage(1) leaves 1 and returns false, so the
// DestroyBlock after it changes nothing; the second reaches 0 and returns true, and only then does
// DestroyBlock take the cage away. The block underneath keeps its own goal count until a third
// DestroyBlock.
TEST_F(ObstaclesTest, CageOverBlockBreaksCageFirstThenTheBlock) {
    Build(LevelText(1, 1, "23\n", "CAGE 2\n"));
    Square* s = Cell(0, 0);
    ASSERT_EQ(s->type, WIREBLOCK);
    EXPECT_EQ(lm->TargetCages, 1);
    EXPECT_EQ(lm->TargetBlocks(), 1);
    // Damage alone removes nothing and counts nothing.
    EXPECT_FALSE(s->CheckDamage(1));
    s->DestroyBlock();
    EXPECT_EQ(s->type, WIREBLOCK);
    EXPECT_EQ(lm->TargetCages, 1);
    EXPECT_TRUE(s->CheckDamage(1));
    s->DestroyBlock();
    EXPECT_EQ(s->type, BLOCK) << "the cell shows its block again";
    EXPECT_EQ(lm->TargetCages, 0);
    EXPECT_EQ(lm->TargetBlocks(), 1);
    s->DestroyBlock();
    EXPECT_EQ(s->type, EMPTY);
    EXPECT_EQ(lm->TargetBlocks(), 0);
    EXPECT_EQ(lm->TargetCages, 0);
}

// A chain hurts a cage by its length plus the extra: 4 + 2 on 7 leaves 1, and on 6 leaves exactly
// 0, which counts as broken. Surplus damage stops at zero, so 5 on 3 leaves 0 and not -2. A cell
// without a cage answers true and keeps its number.
TEST_F(ObstaclesTest, CageDamage) {
    struct Case {
        const char* name;
        const char* token;
        int hp;
        int chain;  // pieces in the chain; -1: a fixed damage of 5 (CheckDamage)
        int extra;
        bool broke;
        int left;
    };
    const std::vector<Case> cases = {
        {"fixed damage 5 on 3", "13", 3, -1, 0, true, 0},
        {"fixed damage 5 on 8", "13", 8, -1, 0, false, 3},
        {"chain of 3 on 3", "13", 3, 3, 0, true, 0},
        {"chain of 4 on 7", "13", 7, 4, 0, false, 3},
        {"chain of 4 with 2 extra on 7", "13", 7, 4, 2, false, 1},
        {"chain of 4 with 2 extra on 6", "13", 6, 4, 2, true, 0},
        {"a cell without cage is not damaged", "10", 3, 3, 0, true, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Build(LevelText(1, 1, std::string(c.token) + "\n", "CAGE " + std::to_string(c.hp) + "\n"));
        Square* s = Cell(0, 0);
        s->cageHP = c.hp;  // also on the cell without cage, to see it untouched
        // Ends any pass still open, since entries left in it would lengthen this case's chain and
        // so its damage.
        lm->chain().EndPass();
        bool broke = false;
        if (c.chain < 0) {
            broke = s->CheckDamage(5);
        } else {
            // The same piece is added again and again, because the damage follows the number of
            // entries in the pass and the case needs just one cell.
            for (int k = 0; k < c.chain; ++k) lm->chain().AddToPass(s->item);
            s->SetActiveCage(true, false);
            broke = s->IsCageGoingToBroke(c.extra);
            // Working out the chain's damage also releases the mark set just above.
            EXPECT_FALSE(s->cageActive);
        }
        EXPECT_EQ(broke, c.broke);
        EXPECT_EQ(s->cageHP, c.left);
        if (s->type == WIREBLOCK) {
            // OldcageHP keeps the strength from before the damage, for example 8 while cageHP has
            // dropped to 3.
            EXPECT_EQ(s->OldcageHP, c.hp);
            EXPECT_NE(lm->scene().GameField->FindChild("Ice"), nullptr) << "the damage shows ice";
        }
        // The pass is closed while its piece still exists, before the field is cleared.
        lm->chain().EndPass();
        for (auto& child : lm->scene().GameField->children()) Destroy(child.get());
        Step();
    }
}

TEST_F(ObstaclesTest, CageMarkOnlyOnCagedCells) {
    Build(LevelText(2, 1, "13 10\n", "CAGE 4\n"));
    Square* caged = Cell(0, 0);
    Square* plain = Cell(1, 0);
    caged->SetActiveCage(true, true);
    plain->SetActiveCage(true, true);
    EXPECT_TRUE(caged->cageActive);
    EXPECT_TRUE(caged->justHighlighted);
    EXPECT_EQ(caged->OldcageHP, 4);
    EXPECT_FALSE(plain->cageActive);
    EXPECT_FALSE(plain->justHighlighted);
    // Lowered by hand so that 2 and 4 can be told apart: if releasing the mark noted the strength
    // again, OldcageHP would read 2.
    caged->cageHP = 2;
    caged->SetActiveCage(false, false);
    EXPECT_FALSE(caged->cageActive);
    EXPECT_EQ(caged->OldcageHP, 4) << "released marks keep the noted strength";
}

// The cage object holds a link back to its square, and its text follows that square's cageHP.
// Frames are run before each reading so that the text can catch up with the value.
TEST_F(ObstaclesTest, CageNumberShowsTheHitPointsOfItsCell) {
    Build(LevelText(1, 1, "13\n", "CAGE 3\n"));
    GameObject* cageGo = Cell(0, 0)->block.back()->gameObject();
    auto* cage = cageGo->GetComponent<Cage>();
    ASSERT_NE(cage, nullptr);
    EXPECT_EQ(cage->square.get(), Cell(0, 0));
    Step(2);
    EXPECT_EQ(cage->HP->text, "3");
    Cell(0, 0)->CheckDamage(1);
    Step(2);
    EXPECT_EQ(cage->HP->text, "2");
}

// ---- spreading ----

TEST_F(ObstaclesTest, SpreadingNeverReachesBlockedCells) {
    // Around the obstacle: a block floor, a cage, a hole, an empty cell, a striped piece and
    // an ingredient. None of them may be overgrown, whatever the draws.
    Build(LevelText(3, 3, "20 13 00\n10 18 10\n10 10 20\n", "CAGE 2\n"));
    // The obstacle sits in the centre. The cage, the emptied cell, the striped piece and the bomb
    // touch its four sides; the blocks, the hole and the ingredient lie on the diagonals.
    Step();
    Ref<Item> gone = Cell(0, 1)->item;
    Destroy(gone->gameObject());
    Cell(0, 1)->item = nullptr;
    Cell(2, 1)->item->CurrentType = ItemsTypes::HORIZONTAL_STRIPPED;
    Cell(0, 2)->item->CurrentType = ItemsTypes::INGREDIENT;
    Cell(1, 2)->item->CurrentType = ItemsTypes::BOMB;
    Step();
    // The choice of cell is random, so one refusal would prove little; 300 calls in a row must
    // each report no growth.
    for (int k = 0; k < 300; ++k) ASSERT_FALSE(lm->SpreadThriving());
    EXPECT_EQ(CountType(THRIVING), 1);
}

// The same level is grown twice from the same seed, and the two records must be equal. Within a
// run, the return value must agree with the board: true means exactly one more overgrown cell,
// false means none.
TEST_F(ObstaclesTest, SpreadingTakesAtMostOneCellPerStepAndRemovesItsPiece) {
    const std::string text = LevelText(4, 4, "18 10 10 10\n10 10 10 10\n10 10 10 18\n10 10 10 10\n");
    std::vector<std::pair<int, int>> first, second;
    for (auto* out : {&first, &second}) {
        for (auto& child : lm->scene().GameField->children()) Destroy(child.get());
        Step();
        // Seeded before the build, so that random draws made while building and starting repeat as
        // well.
        Random::InitState(77);
        BuildAndStart(text);
        for (int step = 0; step < 40; ++step) {
            const int before = CountType(THRIVING);
            // Refs to the pieces from before the call; after the frame below, those whose piece
            // was destroyed test false and can be counted.
            std::vector<Ref<Item>> pieces;
            for (Item* p : lm->GetItems()) pieces.push_back(p);
            const bool spread = lm->SpreadThriving();
            const int after = CountType(THRIVING);
            ASSERT_EQ(after, before + (spread ? 1 : 0));
            Step();
            for (Square* s : lm->GetSquares())
                if (s->type == THRIVING) {
                    EXPECT_FALSE(s->item);
                }
            if (spread) {
                // Exactly the piece of the overgrown cell was removed.
                int removed = 0;
                for (auto& p : pieces) removed += !p;
                EXPECT_EQ(removed, 1);
            }
            for (Square* s : lm->GetSquares())
                if (s->type == THRIVING) out->push_back({s->col, s->row});
            // Closes the step's list of cells. Column -1 cannot be a real cell, so growth that
            // reaches the same cells at different steps still compares unequal.
            out->push_back({-1, step});
        }
    }
    EXPECT_GT(CountType(THRIVING), 2) << "it does spread";
    EXPECT_EQ(first, second) << "the same seed gives the same growth";
}

TEST_F(ObstaclesTest, SpreadingGrowsOnlyNextToAnObstacle) {
    Build(LevelText(5, 1, "18 10 10 10 10\n"));
    Step();
    // A call may grow nothing, so it is repeated until a second obstacle appears; the cap of 200
    // keeps the loop from running forever. Only column 1 touches the obstacle, so growth must land
    // there.
    for (int k = 0; k < 200 && CountType(THRIVING) < 2; ++k) lm->SpreadThriving();
    EXPECT_EQ(Types(0), (std::vector<SquareTypes>{THRIVING, THRIVING, EMPTY, EMPTY, EMPTY}));
}

}  // namespace
}  // namespace mirlobo::testing
