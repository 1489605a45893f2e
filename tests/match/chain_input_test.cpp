// Chain input: neighbours, back-tracking, bonus lighting, release, sounds, the chain line
// and the hit test of a diagonal drag.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "match/chain_fixture.h"
#include "platform/render/sprite_renderer.h"
#include "shell/audio/sound_base.h"

namespace mirlobo::testing {
namespace {

using ChainInputTest = ChainTest;

struct DragCase {
    const char* name;
    std::vector<Cell> coloured;  // cells of the chain colour
    std::vector<Cell> path;      // cells the finger visits in order
    std::vector<Cell> chain;     // the chain afterwards
};

TEST_F(ChainInputTest, NeighboursJoinAndTheFingerStepsBackOnePieceAtATime) {
    const std::vector<DragCase> cases = {
        {"orthogonal", {{2, 2}, {3, 2}}, {{2, 2}, {3, 2}}, {{2, 2}, {3, 2}}},
        {"diagonal", {{2, 2}, {3, 3}}, {{2, 2}, {3, 3}}, {{2, 2}, {3, 3}}},
        {"two steps", {{2, 2}, {4, 2}}, {{2, 2}, {4, 2}}, {{2, 2}}},
        {"two steps diagonally", {{2, 2}, {4, 4}}, {{2, 2}, {4, 4}}, {{2, 2}}},
        {"knight's move", {{2, 2}, {3, 4}}, {{2, 2}, {3, 4}}, {{2, 2}}},
        {"other colour", {{2, 2}}, {{2, 2}, {3, 3}}, {{2, 2}}},
        {"first piece again", {{2, 2}}, {{2, 2}, {2, 2}, {2, 2}}, {{2, 2}}},
        {"back onto the second-last",
         {{1, 1}, {2, 2}, {3, 3}, {4, 4}},
         {{1, 1}, {2, 2}, {3, 3}, {4, 4}, {3, 3}},
         {{1, 1}, {2, 2}, {3, 3}}},
        {"back twice",
         {{1, 1}, {2, 2}, {3, 3}, {4, 4}},
         {{1, 1}, {2, 2}, {3, 3}, {4, 4}, {3, 3}, {2, 2}},
         {{1, 1}, {2, 2}}},
        // Around the chain over pieces of other colours, so that (3, 3) is not passed.
        {"onto an earlier piece",
         {{1, 1}, {2, 2}, {3, 3}, {4, 4}},
         {{1, 1}, {2, 2}, {3, 3}, {4, 4}, {4, 2}, {2, 2}},
         {{1, 1}, {2, 2}, {3, 3}, {4, 4}}},
        // One frame from the last piece to an earlier one passes the pieces between.
        {"back over two pieces in one frame",
         {{1, 1}, {2, 2}, {3, 3}, {4, 4}},
         {{1, 1}, {2, 2}, {3, 3}, {4, 4}, {2, 2}},
         {{1, 1}, {2, 2}}},
        {"far, then on",
         {{1, 1}, {2, 2}, {3, 3}, {5, 5}},
         {{1, 1}, {2, 2}, {5, 5}, {3, 3}},
         {{1, 1}, {2, 2}, {3, 3}}},
    };
    Open(ChainLevel(7, 8, Grid(7, 8)));
    for (const DragCase& c : cases) {
        SCOPED_TRACE(c.name);
        Paint();
        for (Cell cell : c.coloured) Colour({cell});
        Drag(c.path);
        EXPECT_EQ(ChainCells(), c.chain);
        for (const Ref<Item>& r : lm->chain().destroyAnyway()) EXPECT_TRUE(r->awaken);
        // Two pieces or fewer are no move: the chain goes, nothing is charged.
        const int limit = lm->Limit;
        Release();
        if (c.chain.size() < 3) {
            EXPECT_TRUE(lm->chain().destroyAnyway().empty());
            EXPECT_EQ(lm->Limit, limit);
            EXPECT_EQ(lm->moveID, 0);
            for (Cell cell : c.coloured) EXPECT_FALSE(At(cell.first, cell.second)->awaken);
        } else {
            ASSERT_TRUE(runner.RunUntil([&] { return !lm->DragBlocked(); }, 20));
            runner.Step(2);
            lm->moveID = 0;
        }
        EXPECT_EQ(lm->chain().selectedColor(), -1);
        EXPECT_EQ(lm->chain().offset(), 0.f);
    }
}

TEST_F(ChainInputTest, ChainedPiecesShowTheirChainPictureUntilTheyAreLetGo) {
    Open(ChainLevel(5, 5, Grid(5, 5)));
    Colour({{1, 1}, {2, 1}});
    Drag({{1, 1}, {2, 1}});
    auto* sr = At(2, 1)->gameObject()->GetComponent<SpriteRenderer>();
    EXPECT_EQ(sr->sprite, "item_5_chain");
    EXPECT_EQ(lm->chain().selectedColor(), kChainColour);
    Release();
    EXPECT_EQ(sr->sprite, "item_5");
    EXPECT_FALSE(At(2, 1)->awaken);
}

TEST_F(ChainInputTest, EverySixthPieceIsLitAndACageMovesTheNextBonusOn) {
    // A snake through the first two rows: 14 pieces.
    std::vector<Cell> snake;
    for (int c = 0; c < 7; ++c) snake.push_back({c, 0});
    for (int c = 6; c >= 0; --c) snake.push_back({c, 1});
    const auto litPositions = [&] {
        std::vector<int> lit;
        for (size_t k = 0; k < lm->chain().destroyAnyway().size(); ++k)
            if (Item* it = lm->chain().destroyAnyway()[k].get(); it->light && it->light->activeSelf())
                lit.push_back(static_cast<int>(k) + 1);
        return lit;
    };
    struct Case {
        const char* name;
        const char* sixthToken;  // token of the 6th cell, (5, 0)
        std::vector<int> lit;
        int shift;
    };
    for (const Case& c : {Case{"no cage", "10", {6, 12}, 0}, Case{"caged sixth", "13", {7, 14}, 1}}) {
        SCOPED_TRACE(c.name);
        std::string grid = "10 10 10 10 10 " + std::string(c.sixthToken) + " 10\n" + Grid(7, 3);
        Open(ChainLevel(7, 4, grid, "CAGE 20\n"));
        Colour(snake);
        Drag(snake);
        ASSERT_EQ(lm->chain().destroyAnyway().size(), snake.size());
        EXPECT_EQ(litPositions(), c.lit);
        EXPECT_EQ(lm->chain().extraCageAddItem(), c.shift);
        // Stepping back off the 14th piece leaves the marks as they are.
        runner.Move(ScreenOf(snake[12]));
        runner.Step();
        EXPECT_EQ(lm->chain().destroyAnyway().size(), 13u);
        lm->ClearSelection();
        Release();
        ClearBoard();
    }
}

TEST_F(ChainInputTest, ReleaseChargesTheMoveBeforeAnythingIsDestroyed) {
    Open(ChainLevel(5, 5, Grid(5, 5)));
    lm->Limit = 1;
    Colour({{0, 0}, {1, 1}, {2, 2}});
    Drag({{0, 0}, {1, 1}, {2, 2}});
    std::vector<Ref<Item>> chain = lm->chain().destroyAnyway();
    runner.Release();
    runner.Step();
    EXPECT_EQ(lm->Limit, 0);
    EXPECT_EQ(lm->moveID, 1);
    EXPECT_TRUE(lm->DragBlocked());
    for (const Ref<Item>& r : chain) {
        ASSERT_TRUE(r);
        EXPECT_FALSE(r->destroying);
    }
    // The last move is used up: the cascade's end finds the level lost.
    ASSERT_TRUE(runner.RunUntil([&] { return !lm->DragBlocked(); }, 20));
    for (const Ref<Item>& r : chain) EXPECT_FALSE(r);
    EXPECT_EQ(lm->gameStatus(), GameState::GameOver);
}

TEST_F(ChainInputTest, TouchesOutsidePlayingAndOnBlockedBoardsDoNotChain) {
    Open(ChainLevel(5, 5, Grid(5, 5)));
    Colour({{0, 0}, {1, 1}, {2, 2}, {3, 3}});
    // While the board is blocked the first touched piece still locks the colour.
    lm->SetDragBlocked(true);
    Drag({{3, 3}, {2, 2}});
    EXPECT_TRUE(lm->chain().destroyAnyway().empty());
    EXPECT_EQ(lm->chain().selectedColor(), kChainColour);
    Release();
    EXPECT_EQ(lm->chain().selectedColor(), -1);
    lm->SetDragBlocked(false);

    // A release outside Playing keeps the chain and the colour lock.
    Drag({{0, 0}, {1, 1}, {2, 2}});
    lm->SetGameStatus(GameState::Pause);
    runner.Release();
    runner.Step();
    EXPECT_EQ(ChainCells(), (std::vector<Cell>{{0, 0}, {1, 1}, {2, 2}}));
    EXPECT_EQ(lm->chain().selectedColor(), kChainColour);
    EXPECT_EQ(lm->Limit, 20);
    EXPECT_EQ(lm->moveID, 0);
    EXPECT_FALSE(lm->DragBlocked());
    // Nor does a touch outside Playing add pieces.
    Drag({{3, 3}});
    EXPECT_EQ(lm->chain().destroyAnyway().size(), 3u);
}

TEST_F(ChainInputTest, IngredientsCannotBeChained) {
    Open(ChainLevel(5, 5, Grid(5, 5)));
    Colour({{1, 1}, {2, 2}});
    Kind({1, 1}, ItemsTypes::INGREDIENT);
    Drag({{1, 1}, {2, 2}});
    EXPECT_EQ(ChainCells(), (std::vector<Cell>{{2, 2}}));
}

TEST_F(ChainInputTest, TheTenthAndLaterPiecesPlayTheTopSelectingSound) {
    GameObject::Create("Audio")->AddComponent<SoundBase>();
    Open(ChainLevel(7, 8, Grid(7, 8)));
    std::vector<Cell> snake;
    for (int c = 0; c < 7; ++c) snake.push_back({c, 0});
    for (int c = 6; c >= 2; --c) snake.push_back({c, 1});
    Colour(snake);
    runner.audio().effects.clear();
    Drag(snake);
    std::vector<std::string> heard;
    for (const auto& e : runner.audio().effects)
        if (e.name.starts_with("selecting")) heard.push_back(e.name);
    std::vector<std::string> expected;
    for (int k = 0; k < 12; ++k) expected.push_back("selecting_" + std::to_string(std::min(k, 9)));
    EXPECT_EQ(heard, expected);
}

TEST_F(ChainInputTest, TheLineRunsThroughTheChainedPieces) {
    Open(ChainLevel(5, 5, Grid(5, 5)));
    Colour({{0, 0}, {1, 1}, {2, 1}, {3, 2}});
    Drag({{0, 0}, {1, 1}, {2, 1}, {3, 2}});
    runner.Step(3);
    Line* line = lm->chain().line();
    ASSERT_EQ(line->lines.size(), 4u);
    for (int k = 1; k < 4; ++k) {
        const LineRenderer* seg = line->lines[static_cast<size_t>(k)].get();
        EXPECT_TRUE(seg->gameObject()->activeSelf());
        EXPECT_EQ(seg->sortingOrder, 1);
        ASSERT_EQ(seg->positions.size(), 2u);
        const Vec3 from = lm->chain().destroyAnyway()[static_cast<size_t>(k) - 1]->transform().position();
        const Vec3 to = lm->chain().destroyAnyway()[static_cast<size_t>(k)]->transform().position();
        EXPECT_EQ(seg->positions[0], from);
        EXPECT_EQ(seg->positions[1], to);
    }
    EXPECT_TRUE(line->lines[0]->positions.empty());
    // Stepping back hides the last segment.
    runner.Move(ScreenOf({2, 1}));
    runner.Step(2);
    EXPECT_FALSE(line->lines[3]->gameObject()->activeSelf());
    EXPECT_TRUE(line->lines[2]->gameObject()->activeSelf());
}

// A drag along the straight screen line between two diagonal neighbours passes close to
// their two orthogonal neighbours; with pieces of the same colour there, those must not
// join the chain.
TEST_F(ChainInputTest, ADiagonalDragIsNotTakenOverByTheOrthogonalNeighbours) {
    Open(ChainLevel(5, 5, Grid(5, 5)));
    struct Case {
        Cell from, to;
        float sideways;  // offset of the path from the exact diagonal, world units
    };
    const std::vector<Case> cases = {{{1, 1}, {2, 2}, 0},    {{2, 2}, {1, 1}, 0},    {{3, 1}, {2, 2}, 0},
                                     {{1, 3}, {2, 2}, 0},    {{1, 1}, {2, 2}, 0.3f}, {{3, 1}, {2, 2}, -0.3f},
                                     {{2, 2}, {3, 3}, 0.35f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.from.first << "," << c.from.second << " to " << c.to.first
                                          << "," << c.to.second << " off " << c.sideways);
        Paint();
        const Cell side1{c.to.first, c.from.second}, side2{c.from.first, c.to.second};
        Colour({c.from, c.to, side1, side2});
        const Vec3 a = Sq(c.from.first, c.from.second)->transform().position();
        const Vec3 b = Sq(c.to.first, c.to.second)->transform().position();
        const Vec3 d = b - a;
        const float len = d.magnitude();
        const Vec3 normal{-d.y / len * c.sideways, d.x / len * c.sideways, 0};
        runner.Press(Screen(a));
        constexpr int kSteps = 40;
        for (int k = 1; k <= kSteps; ++k)
            runner.Move(
                Screen(Vec3::Lerp(a, b, static_cast<float>(k) / kSteps) + normal * (k < kSteps ? 1.f : 0.f)));
        runner.Step(kSteps + 1);
        EXPECT_EQ(ChainCells(), (std::vector<Cell>{c.from, c.to}));
        Release();
    }
}

// Between two frames a fast swipe may cross pieces without a frame landing on them; every
// piece the finger passes over is touched, in the order it passes them.
TEST_F(ChainInputTest, AFastSwipeTouchesEveryPieceItPasses) {
    struct Case {
        const char* name;
        std::vector<Cell> coloured;
        std::vector<Cell> path;  // the finger jumps from each point to the next in one frame
        std::vector<Cell> chain;
    };
    const std::vector<Case> cases = {
        {"along a row",
         {{0, 2}, {1, 2}, {2, 2}, {3, 2}, {4, 2}},
         {{0, 2}, {4, 2}},
         {{0, 2}, {1, 2}, {2, 2}, {3, 2}, {4, 2}}},
        {"back along the row",
         {{0, 2}, {1, 2}, {2, 2}, {3, 2}, {4, 2}},
         {{4, 2}, {0, 2}},
         {{4, 2}, {3, 2}, {2, 2}, {1, 2}, {0, 2}}},
        {"along a diagonal",
         {{0, 0}, {1, 1}, {2, 2}, {3, 3}},
         {{0, 0}, {3, 3}},
         {{0, 0}, {1, 1}, {2, 2}, {3, 3}}},
        {"a turn between two frames",
         {{0, 0}, {1, 0}, {2, 0}, {2, 1}, {2, 2}},
         {{0, 0}, {2, 0}, {2, 2}},
         {{0, 0}, {1, 0}, {2, 0}, {2, 1}, {2, 2}}},
        {"over a piece of another colour", {{0, 2}, {1, 2}, {3, 2}}, {{0, 2}, {3, 2}}, {{0, 2}, {1, 2}}},
        {"out and back within one chain",
         {{0, 2}, {1, 2}, {2, 2}, {3, 2}, {4, 2}},
         {{0, 2}, {4, 2}, {2, 2}},
         {{0, 2}, {1, 2}, {2, 2}}},
    };
    Open(ChainLevel(6, 6, Grid(6, 6)));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Paint();
        Colour(c.coloured);
        runner.Press(ScreenOf(c.path.front()));
        runner.Step();
        for (size_t k = 1; k < c.path.size(); ++k) {
            runner.Move(ScreenOf(c.path[k]));
            runner.Step();
        }
        EXPECT_EQ(ChainCells(), c.chain);
        lm->ClearSelection();
        Release();
    }
}

// A finger that moves and lifts within one frame has passed over the pieces on its way to the
// release point: they are in the chain that is judged.
TEST_F(ChainInputTest, ASwipeThatLiftsInTheFrameItMovesKeepsThePiecesItPassed) {
    Open(ChainLevel(6, 6, Grid(6, 6)));
    Paint();
    Colour({{0, 2}, {1, 2}, {2, 2}, {3, 2}});
    runner.Press(ScreenOf({0, 2}));
    runner.Step();
    const int moves = lm->moveID;
    runner.Move(ScreenOf({3, 2}));
    runner.Release(ScreenOf({3, 2}));
    runner.StepFrame(1.f / 60);  // the move and the release arrive in one frame
    EXPECT_EQ(lm->moveID, moves + 1) << "the chain was not taken as a move";
    EXPECT_EQ(ChainCells(), (std::vector<Cell>{{0, 2}, {1, 2}, {2, 2}, {3, 2}}));
}

// A swipe across the diagonal in a frame or two still passes between the orthogonal
// neighbours without touching them (the hit test along the way is the same point test).
TEST_F(ChainInputTest, AFastDiagonalSwipeIsNotTakenOverByTheOrthogonalNeighbours) {
    Open(ChainLevel(5, 5, Grid(5, 5)));
    for (const float sideways : {0.f, 0.3f, -0.3f}) {
        SCOPED_TRACE(sideways);
        Paint();
        Colour({{1, 1}, {2, 2}, {2, 1}, {1, 2}, {3, 3}, {3, 2}, {2, 3}});
        const Vec3 a = Sq(1, 1)->transform().position(), b = Sq(2, 2)->transform().position(),
                   e = Sq(3, 3)->transform().position();
        const Vec3 d = b - a;
        const Vec3 normal = Vec3{-d.y, d.x, 0} * (sideways / d.magnitude());
        runner.Press(Screen(a));
        runner.Step();
        runner.Move(Screen(Vec3::Lerp(a, b, 0.5f) + normal));
        runner.Step();
        runner.Move(Screen(e));
        runner.Step();
        EXPECT_EQ(ChainCells(), (std::vector<Cell>{{1, 1}, {2, 2}, {3, 3}}));
        Release();
    }
}

// A window delivers every move the pointer made since the frame before, several in a frame
// when the finger is fast or the frame slow. The chain follows the whole way the finger went,
// point by point, so the same way gives the same chain whether its moves came one a frame, a
// few a frame or all in one frame with the press; each piece on the way still goes through the
// chain rules (colour, neighbours only, back-tracking).
TEST_F(ChainInputTest, EveryMoveOfAFrameCountsWhateverTheFrameRate) {
    struct Case {
        const char* name;
        std::vector<Cell> coloured;
        std::vector<Vec2> way;  // (column, row) points, fractions between cells; the press first
        std::vector<Cell> chain;
    };
    const std::vector<Case> cases = {
        {"turning corners",
         {{0, 0}, {1, 0}, {2, 0}, {2, 1}, {2, 2}, {3, 2}, {4, 2}, {4, 1}},
         {{0, 0}, {1, 0}, {2, 0}, {2, 1}, {2, 2}, {3, 2}, {4, 2}, {4, 1}},
         {{0, 0}, {1, 0}, {2, 0}, {2, 1}, {2, 2}, {3, 2}, {4, 2}, {4, 1}}},
        {"zigzag over diagonals",
         {{0, 1}, {1, 0}, {2, 1}, {3, 0}, {4, 1}, {5, 0}},
         {{0, 1}, {1, 0}, {2, 1}, {3, 0}, {4, 1}, {5, 0}},
         {{0, 1}, {1, 0}, {2, 1}, {3, 0}, {4, 1}, {5, 0}}},
        {"a long jump along a row",
         {{0, 2}, {1, 2}, {2, 2}, {3, 2}, {4, 2}, {5, 2}},
         {{0, 2}, {5, 2}},
         {{0, 2}, {1, 2}, {2, 2}, {3, 2}, {4, 2}, {5, 2}}},
        // (2, 2) has another colour: what lies beyond it is no neighbour of the chain's end.
        {"a jump over another colour ends the chain there",
         {{0, 2}, {1, 2}, {3, 2}, {4, 2}, {4, 3}},
         {{0, 2}, {4, 2}, {4, 3}},
         {{0, 2}, {1, 2}}},
        {"back one piece, then elsewhere",
         {{0, 2}, {1, 2}, {2, 2}, {3, 2}, {2, 1}},
         {{0, 2}, {1, 2}, {2, 2}, {3, 2}, {2, 2}, {2, 1}},
         {{0, 2}, {1, 2}, {2, 2}, {2, 1}}},
        {"back and forth, then on",
         {{0, 2}, {1, 2}, {2, 2}, {3, 2}, {4, 2}},
         {{0, 2}, {1, 2}, {2, 2}, {3, 2}, {2, 2}, {3, 2}, {4, 2}},
         {{0, 2}, {1, 2}, {2, 2}, {3, 2}, {4, 2}}},
        {"back over three pieces",
         {{0, 2}, {1, 2}, {2, 2}, {3, 2}, {4, 2}},
         {{0, 2}, {4, 2}, {1, 2}},
         {{0, 2}, {1, 2}}},
        {"along the diagonal between same-coloured sides",
         {{1, 1}, {2, 2}, {3, 3}, {2, 1}, {1, 2}, {3, 2}, {2, 3}},
         {{1, 1}, {2, 2}, {3, 3}},
         {{1, 1}, {2, 2}, {3, 3}}},
        // A slanted way through the very corner of four cells takes the diagonal.
        {"through a corner",
         {{1, 1}, {2, 2}, {2, 1}, {1, 2}},
         {{1, 1.25f}, {1.5f, 1.5f}, {2.2f, 1.85f}},
         {{1, 1}, {2, 2}}},
    };
    Open(ChainLevel(7, 8, Grid(7, 8)));
    const Vec3 origin = Sq(0, 0)->transform().position();
    const Vec3 across = Sq(1, 0)->transform().position() - origin;
    const Vec3 down = Sq(0, 1)->transform().position() - origin;
    const auto screenAt = [&](Vec2 p) { return Screen(origin + across * p.x + down * p.y); };
    for (const Case& c : cases) {
        // Events a frame: the press alone then one move each, two, three, or all in one frame.
        for (const size_t perFrame : {size_t{1}, size_t{2}, size_t{3}, c.way.size()}) {
            SCOPED_TRACE(::testing::Message() << c.name << ", " << perFrame << " a frame");
            Paint();
            Colour(c.coloured);
            for (size_t k = 0; k < c.way.size(); ++k) {
                if (k == 0)
                    runner.Press(screenAt(c.way[k]));
                else
                    runner.Move(screenAt(c.way[k]));
                if ((k + 1) % perFrame == 0 || k + 1 == c.way.size()) runner.StepFrame(1.f / 60);
            }
            EXPECT_EQ(ChainCells(), c.chain);
            lm->ClearSelection();
            Release();
        }
    }
    // Moves and the release in one frame: the whole way is in the chain that is judged.
    Paint();
    const std::vector<Cell> turn = {{0, 2}, {1, 2}, {2, 2}, {2, 1}, {2, 0}};
    Colour(turn);
    runner.Press(ScreenOf(turn[0]));
    runner.Step();
    for (size_t k = 1; k < turn.size(); ++k) runner.Move(ScreenOf(turn[k]));
    runner.Release(ScreenOf(turn.back()));
    runner.StepFrame(1.f / 60);
    EXPECT_EQ(lm->moveID, 1) << "the chain was not taken as a move";
    EXPECT_EQ(ChainCells(), turn);
}

}  // namespace
}  // namespace mirlobo::testing
