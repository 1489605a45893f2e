// Piece spawning: first fill and refill, the piece of one cell, colour choice, reserved
// kinds and the fall animation.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "match/built_board_fixture.h"
#include "platform/anim/animator.h"
#include "platform/core/log.h"

namespace mirlobo::testing {
namespace {

// Checks how cells receive their pieces and how those pieces then drop. A test builds a board from
// level text, empties one cell or the whole board, lets GenItem or GenerateNewItems fill the gap,
// then reads position, colour, sprite and the falling flag. Emptying a cell takes two actions:
// destroying the piece's game object and clearing the cell's item. Tests that build several boards
// in a row also destroy the children of GameField in between, because the boards share it.
class SpawningTest : public BuiltBoardTest {
  protected:
    // Removes every piece from the board at once.
    void ClearPieces() {
        for (Square* s : lm->GetSquares())
            if (Item* p = s->item.get()) {
                Destroy(p->gameObject());
                s->item = nullptr;
            }
        Step();
    }
    std::string Sprite(const Item* p) { return p->sprRenderer->sprite; }
};

// A 5 x 5 board: a cage in (1, 0), a solid in (3, 0), a permanent obstacle in (2, 1),
// a spreading one in (4, 2), holes in (0, 4) and (4, 4).
constexpr const char* kObstacles =
    "10 13 10 14 10\n"
    "10 10 17 10 10\n"
    "10 10 10 10 18\n"
    "10 10 10 10 10\n"
    "00 10 10 10 00\n";

// Five cells of this level take no piece: the solid, the permanent and the spreading obstacle and
// the two holes. The other 20 must be filled, the caged cell (1, 0) among them.
TEST_F(SpawningTest, FirstFillPutsAPieceOnEveryPlayableCell) {
    BuildAndStart(LevelText(5, 5, kObstacles));
    for (Square* s : lm->GetSquares()) {
        SCOPED_TRACE(std::to_string(s->col) + "," + std::to_string(s->row));
        ASSERT_EQ(static_cast<bool>(s->item), s->CanGoInto()) << "below obstacles too";
        if (!s->item) continue;
        Item* p = s->item.get();
        EXPECT_EQ(p->square.get(), s);
        EXPECT_EQ(p->gameObject()->parent(), lm->scene().GameField);
        EXPECT_FALSE(p->falling);
        EXPECT_FLOAT_EQ(p->xScale, 0.9f);
        EXPECT_FLOAT_EQ(p->yScale, 0.9f);
        const Vec3 d = p->transform().position() - s->transform().position();
        EXPECT_NEAR(d.x, 0, 1e-4f);
        EXPECT_NEAR(d.y, 0, 1e-4f);
        EXPECT_NEAR(d.z, -0.2f, 1e-4f) << "in front of its cell";
        EXPECT_GE(p->COLOR, 0);
        EXPECT_LT(p->COLOR, 4);
        EXPECT_EQ(Sprite(p), "item_" + std::to_string(p->COLOR));
        EXPECT_EQ(p->ingredientItems, lm->ingrediendSprites);
    }
    // Asking a hole directly returns null and leaves the cell without a piece, so callers need to
    // check the result.
    EXPECT_EQ(Cell(0, 4)->GenItem(false), nullptr) << "a hole makes nothing";
    EXPECT_FALSE(Cell(0, 4)->item);
}

TEST_F(SpawningTest, RefillSkipsCellsBelowObstaclesAndDropsFromAbove) {
    BuildAndStart(LevelText(5, 5, kObstacles));
    ClearPieces();
    lm->GenerateNewItems(true);
    // A cage blocks its own cell too, so column 1 is skipped whole. The solid in (3, 0) shuts off
    // rows 1 to 4, the obstacle in (2, 1) rows 2 to 4, and the one in (4, 2) row 3, as row 4 is a
    // hole. That is 5 + 4 + 3 + 1 = 13 of 20 cells, leaving 7 to refill.
    const std::set<std::pair<int, int>> belowObstacles = {{1, 0}, {1, 1}, {1, 2}, {1, 3}, {1, 4},
                                                          {3, 1}, {3, 2}, {3, 3}, {3, 4}, {2, 2},
                                                          {2, 3}, {2, 4}, {4, 3}};
    for (Square* s : lm->GetSquares()) {
        if (!s->CanGoInto()) continue;
        SCOPED_TRACE(std::to_string(s->col) + "," + std::to_string(s->row));
        const bool skipped = belowObstacles.count({s->col, s->row}) > 0;
        ASSERT_EQ(static_cast<bool>(s->item), !skipped);
        if (!s->item) continue;
        const Vec3 d = s->item->transform().position() - s->transform().position();
        // No step has run since the refill, so this reads the starting height before the fall.
        EXPECT_NEAR(d.y, 3.f, 1e-4f);
        EXPECT_NEAR(d.z, -0.2f, 1e-4f);
    }
}

// One board setup with its outcome. The colours seen over the seeds together must equal allowed,
// so a missing colour fails the case just as a forbidden one does.
struct ColourCase {
    const char* name;
    int col, row;                       // the new piece
    std::vector<int> neighbourColours;  // of the three looked-at cells, in order
    int colorLimit;
    bool caged;  // a cage on the second looked-at cell
    std::set<int> allowed;
};

TEST_F(SpawningTest, ColourChoiceLooksAtExchangedNeighbours) {
    // A piece at column x, row y looks at the cells (y, x - 1), (y, x + 1) and (y + 1, x).
    const std::vector<ColourCase> cases = {
        {"three exclusions leave one colour", 2, 1, {0, 1, 2}, 4, false, {3}},
        {"all excluded: any colour", 2, 1, {0, 1, 2}, 3, false, {0, 1, 2}},
        {"first cell not looked at in column 1", 1, 3, {0, 1, 2}, 4, false, {0, 3}},
        {"a caged piece may not leave, so it does not exclude", 2, 1, {0, 1, 2}, 4, true, {1, 3}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::set<int> seen;
        for (uint64_t seed = 1; seed <= 60; ++seed) {
            Random::InitState(seed);
            std::string text = LevelText(
                5, 5, "10 10 10 10 10\n10 10 10 10 10\n10 10 10 10 10\n10 10 10 10 10\n10 10 10 10 10\n",
                "CAGE 9\n");
            // Replaces the 13 characters of "COLOR LIMIT 4". If the level text lacked them, find
            // would return npos and replace would throw.
            text.replace(text.find("COLOR LIMIT 4"), 13, "COLOR LIMIT " + std::to_string(c.colorLimit));
            BuildAndStart(text);
            const int x = c.col, y = c.row;
            // Column and row trade places here. For the piece at (2, 1) the cells are (1, 1), (1,
            // 3) and (2, 2). For the one at (1, 3) they are (3, 0), (3, 2) and (4, 1), and there
            // the first is ignored, so its colour 0 stays allowed.
            const std::pair<int, int> looked[3] = {{y, x - 1}, {y, x + 1}, {y + 1, x}};
            for (int k = 0; k < 3; ++k)
                Cell(looked[k].first, looked[k].second)->item->COLOR = c.neighbourColours[k];
            if (c.caged) {
                Square* s = Cell(looked[1].first, looked[1].second);
                lm->CreateObstacles(s->col, s->row, s, SquareTypes::WIREBLOCK);
            }
            // The piece's own neighbours hold the last colour, so looking at them instead of
            // the exchanged cells would change the outcome.
            for (Square* n : Cell(x, y)->GetAllNeghbors())
                if (n->item) n->item->COLOR = c.colorLimit - 1;
            // Needed a second time: for the piece at (2, 1), the looked-at cells (1, 1) and (2, 2)
            // are also direct neighbours and were just overwritten with the last colour.
            for (int k = 0; k < 3; ++k)
                Cell(looked[k].first, looked[k].second)->item->COLOR = c.neighbourColours[k];
            Square* s = Cell(x, y);
            Destroy(s->item->gameObject());
            s->item = nullptr;
            Item* p = s->GenItem(false);
            Step();
            seen.insert(p->COLOR);
            EXPECT_EQ(Sprite(p), "item_" + std::to_string(p->COLOR));
            for (auto& child : lm->scene().GameField->children()) Destroy(child.get());
            Step();
        }
        EXPECT_EQ(seen, c.allowed);
    }
}

// Setting NextType between GenItem and the first step reserves the kind. After that step it stands
// in CurrentType and NextType is NONE again. The piece gets neither the drop that GenItem(true)
// otherwise gives nor the 0.2 depth offset of ordinary pieces.
TEST_F(SpawningTest, ReservedStripedPieceTakesItsKindWithoutFalling) {
    struct Case {
        ItemsTypes kind;
        const char* sprite;
    };
    for (Case c : {Case{ItemsTypes::VERTICAL_STRIPPED, "item_2_stripe_v"},
                   Case{ItemsTypes::HORIZONTAL_STRIPPED, "item_2_stripe_h"}}) {
        SCOPED_TRACE(c.sprite);
        BuildAndStart(LevelText(3, 3, "10 10 10\n10 10 10\n10 10 10\n"));
        Square* s = Cell(1, 2);
        Destroy(s->item->gameObject());
        s->item = nullptr;
        Item* p = s->GenItem(true);
        p->NextType = c.kind;
        p->COLOR = 2;
        Step();
        EXPECT_EQ(p->CurrentType, c.kind);
        EXPECT_EQ(p->debugType, c.kind);
        EXPECT_EQ(p->NextType, ItemsTypes::NONE);
        EXPECT_EQ(p->COLOR, 2) << "keeps the colour it was given";
        EXPECT_EQ(Sprite(p), c.sprite);
        EXPECT_FALSE(p->falling);
        EXPECT_EQ(p->transform().position(), s->transform().position()) << "exactly on its cell";
        Step(30);  // the board slides meanwhile; the piece moves with it
        EXPECT_NEAR(Vec3::Distance(p->transform().position(), s->transform().position()), 0, 1e-4f)
            << "and it stays there";
        for (auto& child : lm->scene().GameField->children()) Destroy(child.get());
        Step();
    }
}

// Follows one fall step by step. Over three units, the piece must give up its falling flag after
// about 0.9 units, although it keeps moving until the landing state "stop".
TEST_F(SpawningTest, FallSettlesAtThirtyPercentAndLandsOnItsCell) {
    BuildAndStart(LevelText(2, 2, "10 10\n10 10\n"));
    StepSeconds(1.1f);  // the board has slid in
    Square* s = Cell(1, 1);
    Destroy(s->item->gameObject());
    s->item = nullptr;
    // Capturing starts after the board is built, so a drop sound from the first fill cannot
    // satisfy the check below.
    LogCapture log;
    Item* p = s->GenItem(true);
    const Vec3 start = p->transform().position();
    const Vec3 end = s->transform().position() + Vec3{0, 0, -0.2f};
    const float distance = Vec3::Distance(start, end);
    bool sawFalling = false;
    int frames = 0;
    // If "stop" never comes, the loop ends with frames at 120 and the limit of 25 below fails, so
    // a fall that hangs cannot pass.
    for (; frames < 120; ++frames) {
        Step();
        const float covered = Vec3::Distance(start, p->transform().position()) / distance;
        if (p->falling) {
            sawFalling = true;
            EXPECT_LE(covered, 0.3f + 1e-4f) << "falling only before 30 % of the way";
        } else if (covered < 1.f - 1e-4f) {
            EXPECT_GT(covered, 0.3f) << "settled from 30 % on";
        }
        if (p->anim->IsInState("stop")) break;
    }
    EXPECT_TRUE(sawFalling);
    EXPECT_LT(frames, 25) << "about 0.3 s for three units";
    EXPECT_NEAR(Vec3::Distance(p->transform().position(), end), 0, 1e-4f);
    EXPECT_TRUE(log.Contains("board sound drop"));
    EXPECT_FALSE(p->falling);
}

// The counterpart of the long fall: with GenItem(false) the falling flag must be down after 20
// steps, but neither the "stop" state nor the drop sound that mark a landing may appear.
TEST_F(SpawningTest, ShortFallsEndAtOnceWithoutLanding) {
    BuildAndStart(LevelText(2, 2, "10 10\n10 10\n"));
    Square* s = Cell(0, 1);
    Destroy(s->item->gameObject());
    s->item = nullptr;
    LogCapture log;
    Item* p = s->GenItem(false);
    Step(20);
    EXPECT_FALSE(p->falling);
    EXPECT_FALSE(p->anim->IsInState("stop"));
    EXPECT_FALSE(log.Contains("board sound drop"));
}

TEST_F(SpawningTest, StartFallingMovesAPieceToItsNewCell) {
    BuildAndStart(LevelText(1, 3, "10\n10\n10\n"));
    StepSeconds(1.1f);
    Square* low = Cell(0, 2);
    Destroy(low->item->gameObject());
    low->item = nullptr;
    Step();
    // The model step of a cascade: the piece above now belongs to the empty cell.
    Square* high = Cell(0, 1);
    // Keeps the pointer before the upper cell lets go of it. Both directions of the link, the
    // cell's item and the piece's square, are switched before StartFalling, so that the fall ends
    // at the lower cell.
    Item* p = high->item.get();
    high->item = nullptr;
    low->item = p;
    p->square = low;
    p->StartFalling();
    EXPECT_TRUE(p->falling);
    p->StartFalling();  // already falling: nothing more
    Step(40);
    EXPECT_FALSE(p->falling);
    EXPECT_NEAR(Vec3::Distance(p->transform().position(), low->transform().position() + Vec3{0, 0, -0.2f}), 0,
                1e-4f);
    // The landing state may already have passed into "idle" after 40 steps, so either is accepted.
    EXPECT_TRUE(p->anim->IsInState("stop") || p->anim->IsInState("idle"));
}

TEST_F(SpawningTest, TheSameSeedGivesTheSameBoard) {
    auto colours = [&](uint64_t seed) {
        for (auto& child : lm->scene().GameField->children()) Destroy(child.get());
        Step();
        // Seeded after the old board has gone and directly before the build, so that no random
        // draw in between can shift the sequence.
        Random::InitState(seed);
        BuildAndStart(LevelText(5, 5, kObstacles));
        std::vector<int> out;
        for (Item* p : lm->GetItems()) out.push_back(p->COLOR);
        return out;
    };
    const auto a = colours(5), b = colours(5), c = colours(6);
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
}

}  // namespace
}  // namespace mirlobo::testing
