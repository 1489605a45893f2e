// Chain resolution: cage hits, the gathered lines fired from the last piece, the choice of
// random plain pieces, bonus flowers and praise words.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "match/chain_fixture.h"
#include "match/flower.h"
#include "platform/render/sprite_renderer.h"

namespace mirlobo::testing {
namespace {

// Plays whole chains on small text-built boards and checks what the resolution leaves behind. A
// test opens a level, gives the chosen cells a common colour or a special kind, drags and
// releases, then runs the clock until the board takes drags again or stops it midway to look at
// pieces still being destroyed. Pieces can vanish during a run, so those checked afterwards are
// held through Ref, which turns false once its object is gone. Setup puts three hidden word
// objects into the scene, because the praise checks read which of them became active.
class ChainResolutionTest : public ChainTest {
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
    // The pool keeps idle flowers too, so its size says nothing; a flower counts as flying while
    // its renderer is enabled.
    int FlowersFlying() const {
        int n = 0;
        for (GameObject* f : lm->flowersPool)
            if (f->GetComponent<SpriteRenderer>()->enabled()) ++n;
        return n;
    }
    std::vector<bool> WordsShown() const {
        return {lm->scene().textGratzWord->activeSelf(), lm->scene().textGratzWord1->activeSelf(),
                lm->scene().textGratzWord2->activeSelf()};
    }
    // A snake of n cells through the rows of a 7-wide board.
    static std::vector<Cell> Snake(int n) {
        std::vector<Cell> out;
        for (int k = 0; k < n; ++k) {
            // Odd rows run backwards, which keeps neighbouring cells of the chain adjacent at the
            // turn: k = 6 gives (6, 0) and k = 7 gives (6, 1). Snake(12) therefore ends at k = 11,
            // which is (2, 1).
            const int row = k / 7, col = row % 2 ? 6 - k % 7 : k % 7;
            out.push_back({col, row});
        }
        return out;
    }
};

TEST_F(ChainResolutionTest, EachCageIsHitOnceWithTheWholeChainsLength) {
    struct Case {
        const char* name;
        std::vector<Cell> chain;
        std::vector<Cell> caged;
        int hpLeft;  // of every caged cell
    };
    // The expected rest is 5 minus the chain length, not below zero: 5 - 4 = 1, 5 - 3 = 2 for both
    // cages, and the chain of 6 leaves 0 rather than -1.
    const std::vector<Case> cases = {
        {"cage 5, chain of 5", {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}}, {{2, 0}}, 0},
        {"cage 5, chain of 6", {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {4, 1}}, {{2, 0}}, 0},
        {"cage 5, chain of 4", {{0, 0}, {1, 0}, {2, 0}, {3, 0}}, {{2, 0}}, 1},
        {"two cages, chain of 3", {{0, 0}, {1, 0}, {2, 0}}, {{0, 0}, {2, 0}}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> tokens(25, "10");
        // Cells are (col, row) while the tokens lie row by row, so (2, 0) is token 2 and (0, 1)
        // would be token 5.
        for (auto [col, row] : c.caged) tokens[static_cast<size_t>(row * 5 + col)] = "13";
        std::string grid;
        for (int k = 0; k < 25; ++k) grid += tokens[static_cast<size_t>(k)] + (k % 5 == 4 ? "\n" : " ");
        Open(ChainLevel(5, 5, grid, "CAGE 5\n"));
        Colour(c.chain);
        // Taken before the chain is played, since an opened cage leaves its square without the
        // piece to compare with.
        std::vector<Ref<Item>> caged;
        for (auto [col, row] : c.caged) caged.push_back(At(col, row));
        Play(c.chain);
        for (size_t k = 0; k < caged.size(); ++k) {
            Square* s = Sq(c.caged[k].first, c.caged[k].second);
            EXPECT_EQ(s->cageHP, c.hpLeft);
            if (c.hpLeft == 0) {
                EXPECT_FALSE(caged[k]);  // destroyed, and the cage went with it
                EXPECT_EQ(s->type, SquareTypes::EMPTY);
            } else {
                // Must be an ASSERT: the next checks dereference the piece.
                ASSERT_TRUE(caged[k]);
                EXPECT_EQ(s->item.get(), caged[k].get());
                EXPECT_FALSE(caged[k]->awaken);
                EXPECT_EQ(s->type, SquareTypes::WIREBLOCK);
            }
        }
        ClearBoard();
    }
}

TEST_F(ChainResolutionTest, StripesInTheChainFireAlongTheLastPiecesRowAndColumn) {
    // The chain ends at (4, 3); its striped pieces stand in other rows and columns.
    const std::vector<Cell> chain = {{1, 1}, {2, 2}, {3, 3}, {4, 3}};
    struct Case {
        const char* name;
        std::vector<ItemsTypes> kinds;  // of (1, 1) and (2, 2)
        bool row, column;               // of the last piece, cleared
        bool lastCaged;
    };
    using enum ItemsTypes;
    // Rows and columns are counted from (4, 3), so a line fired from the striped piece's own cell
    // fails the test. In the horizontal case 9 cells are hit: the 7 of row 3 plus (1, 1) and (2,
    // 2). The cross hits 15: 7 + 7 - 1 for the shared cell, plus the same two.
    const std::vector<Case> cases = {
        {"none", {NONE, NONE}, false, false, false},
        {"horizontal", {HORIZONTAL_STRIPPED, NONE}, true, false, false},
        {"vertical", {NONE, VERTICAL_STRIPPED}, false, true, false},
        {"both: a cross", {HORIZONTAL_STRIPPED, VERTICAL_STRIPPED}, true, true, false},
        {"last piece held by its cage", {HORIZONTAL_STRIPPED, NONE}, true, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Row 3 is written out by hand so that its fifth token, the cell (4, 3) where the chain
        // ends, can be a cage.
        std::string grid = Grid(7, 3) + (c.lastCaged ? "10 10 10 10 13 10 10\n" : "10 10 10 10 10 10 10\n") +
                           Grid(7, 3);
        Open(ChainLevel(7, 7, grid, "CAGE 20\n"));
        Colour(chain);
        Kind({1, 1}, c.kinds[0]);
        Kind({2, 2}, c.kinds[1]);
        // A snapshot of the pieces by cell, because squares forget their pieces during destruction
        // and could not tell afterwards which ones were hit.
        std::vector<std::vector<Ref<Item>>> before(7, std::vector<Ref<Item>>(7));
        for (int col = 0; col < 7; ++col)
            for (int row = 0; row < 7; ++row) before[col][row] = At(col, row);
        Drag(chain);
        Release();
        runner.RunFor(0.35f);  // the pass has ended; the cascade waits for the destructions
        for (int col = 0; col < 7; ++col)
            for (int row = 0; row < 7; ++row) {
                const Ref<Item>& r = before[col][row];
                const bool inChain = std::find(chain.begin(), chain.end(), Cell{col, row}) != chain.end();
                const bool isLast = Cell{col, row} == chain.back();
                bool hit = inChain || (c.row && row == 3) || (c.column && col == 4);
                // The caged piece lies both in the chain and on the row, yet it has to survive
                // while its cage holds.
                if (isLast && c.lastCaged) hit = false;
                // At this moment a hit piece may be gone already or still be playing its
                // destruction, so either state counts as a hit.
                EXPECT_EQ(!r || r->destroying, hit) << col << "," << row;
            }
        if (c.lastCaged) {
            // Being hit by both would leave 20 - 4 - 5 = 11, and by the line alone 15.
            EXPECT_EQ(Sq(4, 3)->cageHP, 16);  // the chain's 4, not the line's 5
        }
        // The cascade has to finish before the board is cleared for the next case.
        ASSERT_TRUE(runner.RunUntil([&] { return !lm->DragBlocked(); }, 20));
        ClearBoard();
    }
}

TEST_F(ChainResolutionTest, RandomPiecesArePlainUnreservedAndOutsideCages) {
    Open(ChainLevel(4, 3, "10 13 10 10\n10 10 10 10\n10 10 13 10\n", "CAGE 3\n"));
    Kind({0, 0}, ItemsTypes::HORIZONTAL_STRIPPED);
    Kind({3, 0}, ItemsTypes::BOMB);
    At(0, 1)->NextType = ItemsTypes::VERTICAL_STRIPPED;
    At(1, 1)->destroying = true;
    // Of the 12 cells, two are caged, two hold special kinds, one is reserved through NextType and
    // one is being destroyed, which leaves these six.
    const std::set<Item*> plain = {At(2, 0), At(2, 1), At(3, 1), At(0, 2), At(1, 2), At(3, 2)};
    // Asking for more than there is yields what there is: 50 gives 6 pieces, without repeats to
    // fill the count.
    for (int count : {1, 3, 6, 50}) {
        SCOPED_TRACE(count);
        // The choice is random, so a single draw could miss a wrong candidate.
        for (int round = 0; round < 20; ++round) {
            const std::vector<Item*> got = lm->GetRandomItems(count);
            const std::set<Item*> distinct(got.begin(), got.end());
            EXPECT_EQ(got.size(), static_cast<size_t>(std::min(count, 6)));
            EXPECT_EQ(distinct.size(), got.size());
            for (Item* it : got) EXPECT_TRUE(plain.count(it)) << it->square->col << "," << it->square->row;
        }
    }
    // With the last plain pieces reserved, the result is empty rather than a fallback to reserved
    // ones.
    for (Item* it : plain) it->NextType = ItemsTypes::HORIZONTAL_STRIPPED;
    EXPECT_TRUE(lm->GetRandomItems(2).empty());
    // The flag was set by hand with no destruction behind it, so it is taken back.
    At(1, 1)->destroying = false;
}

TEST_F(ChainResolutionTest, EveryExtraItemEveryThPositionLaunchesAFlower) {
    Open(ChainLevel(7, 8, Grid(7, 8)));
    Colour(Snake(12));
    Drag(Snake(12));
    Release();
    runner.RunFor(0.6f);
    EXPECT_EQ(FlowersFlying(), 2);  // positions 6 and 12, hovering until the board is free
    // Both conditions are needed: the flowers pick their targets once the board is free, so an
    // unblocked board alone comes too early.
    ASSERT_TRUE(runner.RunUntil([&] { return !lm->DragBlocked() && !lm->CheckFlowerStillFly(); }, 30));
    runner.RunFor(1);
    int striped = 0;
    for (Item* it : lm->GetItems())
        if (it->IsExtraItem()) ++striped;
    EXPECT_EQ(striped, 2);
    EXPECT_EQ(WordsShown(), (std::vector<bool>{false, false, true}));

    // Five pieces: no flower and no word.
    lm->scene().textGratzWord2->SetActive(false);
    Paint();
    Colour(Snake(5));
    Play(Snake(5));
    EXPECT_EQ(FlowersFlying(), 0);
    EXPECT_EQ(WordsShown(), (std::vector<bool>{false, false, false}));
}

TEST_F(ChainResolutionTest, AFlowerLooksForAnotherTargetWhenItsTargetJoinsAChain) {
    Open(ChainLevel(3, 1, "10 10 10\n"));
    Kind({1, 0}, ItemsTypes::VERTICAL_STRIPPED);  // two plain pieces remain
    Flower* flower = lm->GetFlowerFromPool()->GetComponent<Flower>();
    // Blocking the board by hand keeps the flower in its waiting phase, where it has no target
    // yet.
    lm->SetDragBlocked(true);
    flower->StartFly(Sq(1, 0)->transform().position(), false);
    runner.Step(10);
    EXPECT_TRUE(flower->flying());
    EXPECT_FALSE(flower->item);  // it waits for the board
    lm->SetDragBlocked(false);
    runner.Step(2);
    ASSERT_TRUE(flower->item);
    Ref<Item> first = flower->item;
    // The target is reserved through NextType, which also keeps it out of GetRandomItems.
    EXPECT_NE(first->NextType, ItemsTypes::NONE);
    first->AwakeItem();
    // The flower may have no target for a while in between, so the condition tests for null first.
    // With three pieces and one striped, the new target can only be the other plain one.
    ASSERT_TRUE(runner.RunUntil([&] { return flower->item && flower->item.get() != first.get(); }, 5));
    // Giving up a target must release its reservation, or the piece would stay marked for a change
    // that never comes.
    EXPECT_EQ(first->NextType, ItemsTypes::NONE);
    Ref<Item> second = flower->item;
    ASSERT_TRUE(runner.RunUntil([&] { return !flower->flying(); }, 10));
    runner.RunFor(0.5f);
    ASSERT_TRUE(second);
    EXPECT_TRUE(second->IsExtraItem());
    EXPECT_FALSE(first->IsExtraItem());

    // Without any plain piece the flower ends unseen.
    for (Item* it : lm->GetItems()) it->NextType = ItemsTypes::HORIZONTAL_STRIPPED;
    flower->StartFly({0, 0, 0}, false);
    runner.Step(3);
    EXPECT_FALSE(flower->flying());
    EXPECT_FALSE(lm->CheckFlowerStillFly());
}

TEST_F(ChainResolutionTest, PraiseWordsGrowWithTheCombo) {
    Open(ChainLevel(3, 3, Grid(3, 3)));
    struct Case {
        int combo;
        std::vector<bool> shown;
    };
    // The values sit on both sides of each limit: 5 and 6, 8 and 9, 11 and 12. One word shows at a
    // time, so a combo of 12 does not also light the two smaller ones.
    const std::vector<Case> cases = {{0, {false, false, false}}, {5, {false, false, false}},
                                     {6, {true, false, false}},  {8, {true, false, false}},
                                     {9, {false, true, false}},  {11, {false, true, false}},
                                     {12, {false, false, true}}, {30, {false, false, true}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.combo);
        lm->SetGratzWord(c.combo);
        EXPECT_EQ(WordsShown(), c.shown);
        for (GameObject* w :
             {lm->scene().textGratzWord, lm->scene().textGratzWord1, lm->scene().textGratzWord2})
            w->SetActive(false);
    }
    // Outside normal play even a combo that earns the largest word shows nothing.
    lm->GameStatus = GameState::PreWinAnimations;
    lm->SetGratzWord(12);
    EXPECT_EQ(WordsShown(), (std::vector<bool>{false, false, false}));
}

}  // namespace
}  // namespace mirlobo::testing

namespace mirlobo::testing {

// A flower that lands while a later chain is still resolving must not unblock the board:
// a third chain would start a second cascade on top of the running one.
TEST_F(ChainResolutionTest, AFlowerLandingDuringACascadeKeepsTheBoardBlocked) {
    Open(ChainLevel(7, 8, Grid(7, 8)));
    Flower* flower = lm->GetFlowerFromPool()->GetComponent<Flower>();
    flower->StartFly(Sq(0, 7)->transform().position(), false);
    // Having a target means the flower is past its wait for a free board. Started earlier, the
    // chain would block the board and keep the flower hovering until the cascade was over.
    ASSERT_TRUE(runner.RunUntil([&] { return static_cast<bool>(flower->item); }, 2));
    // A chain starts its cascade while the flower is in the air.
    Colour({{4, 0}, {5, 0}, {6, 0}});
    Drag({{4, 0}, {5, 0}, {6, 0}});
    Release();
    ASSERT_TRUE(lm->DragBlocked());
    ASSERT_EQ(lm->cascade().cascadesRunning(), 1);
    // Records that the overlap really took place; if the flower landed after the cascade, the
    // check inside the loop would never run and the test would prove nothing.
    bool landedDuringCascade = false;
    ASSERT_TRUE(runner.RunUntil(
        [&] {
            if (!flower->flying() && lm->cascade().cascadesRunning() > 0) {
                landedDuringCascade = true;
                EXPECT_TRUE(lm->DragBlocked()) << "the landing unblocked a running cascade";
            }
            return !lm->DragBlocked();
        },
        20));
    EXPECT_TRUE(landedDuringCascade) << "the flower should land while the chain resolves";
    EXPECT_EQ(lm->cascade().cascadesRunning(), 0);
}

}  // namespace mirlobo::testing
