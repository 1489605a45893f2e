// The preview of the lines a chain's striped pieces clear: which squares light up while the
// chain is drawn, walked back and released, the pulse of a lit square and the cage marks.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

#include "match/chain_fixture.h"
#include "match/highlight_manager.h"
#include "platform/render/sprite_renderer.h"

namespace mirlobo::testing {
namespace {

constexpr int kCols = 7;
constexpr int kRows = 8;
constexpr ItemsTypes kH = ItemsTypes::HORIZONTAL_STRIPPED;
constexpr ItemsTypes kV = ItemsTypes::VERTICAL_STRIPPED;

struct Striped {
    Cell cell;
    ItemsTypes kind;
};

class HighlightTest : public ChainTest {
  protected:
    void OpenBoard(std::string_view extra = "", std::string grid = Grid(kCols, kRows)) {
        Open(ChainLevel(kCols, kRows, grid, extra));
        // Only the pieces a test makes striped are striped.
        for (Item* it : lm->GetItems())
            if (it->IsExtraItem()) it->CurrentType = it->debugType = ItemsTypes::NONE;
    }
    void MakeStriped(const std::vector<Striped>& pieces) {
        for (const Striped& s : pieces) Kind(s.cell, s.kind);
    }

    std::set<Cell> Lit() const {
        std::set<Cell> out;
        for (Square* s : lm->GetSquares())
            if (s->hightlighted) out.insert({s->col, s->row});
        return out;
    }
    static std::set<Cell> Row(int row) {
        std::set<Cell> out;
        for (int c = 0; c < kCols; ++c) out.insert({c, row});
        return out;
    }
    static std::set<Cell> Column(int col) {
        std::set<Cell> out;
        for (int r = 0; r < kRows; ++r) out.insert({col, r});
        return out;
    }
    static std::set<Cell> Union(std::initializer_list<std::set<Cell>> sets) {
        std::set<Cell> out;
        for (const auto& s : sets) out.insert(s.begin(), s.end());
        return out;
    }
    static Color ColourOf(const Square* s) { return s->GetComponent<SpriteRenderer>()->color; }
    void ExpectAllWhiteAndOff() const {
        for (Square* s : lm->GetSquares()) {
            SCOPED_TRACE(::testing::Message() << "square " << s->col << "," << s->row);
            EXPECT_FALSE(s->hightlighted);
            EXPECT_EQ(ColourOf(s), Color::white());
        }
    }
    // Every lit square shows the grey of the preview (its pulse has not moved on yet).
    void ExpectLitAreGrey() const {
        for (Square* s : lm->GetSquares()) {
            if (!s->hightlighted) continue;
            EXPECT_EQ(ColourOf(s), Color(0.5f, 0.5f, 0.5f, 1)) << s->col << "," << s->row;
        }
    }
};

TEST_F(HighlightTest, LinesPassThroughTheChainsLastPiece) {
    const std::vector<Cell> path = {{1, 2}, {2, 3}, {3, 4}};  // the last piece is in row 4, column 3
    struct Case {
        const char* name;
        std::vector<Striped> striped;  // in the chain
        std::set<Cell> lit;
    };
    const std::vector<Case> cases = {
        {"no striped piece", {}, {}},
        {"horizontal first", {{{1, 2}, kH}}, Row(4)},
        {"horizontal in the middle", {{{2, 3}, kH}}, Row(4)},
        {"horizontal last", {{{3, 4}, kH}}, Row(4)},
        {"vertical first", {{{1, 2}, kV}}, Column(3)},
        {"vertical last", {{{3, 4}, kV}}, Column(3)},
        {"horizontal and vertical", {{{1, 2}, kH}, {{2, 3}, kV}}, Union({Row(4), Column(3)})},
        {"two horizontal", {{{1, 2}, kH}, {{3, 4}, kH}}, Union({Row(4), Column(3)})},
        {"two vertical", {{{1, 2}, kV}, {{2, 3}, kV}}, Union({Row(4), Column(3)})},
    };
    OpenBoard();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Paint();
        Colour(path);
        MakeStriped(c.striped);
        Drag(path);
        ASSERT_EQ(ChainCells(), path);
        EXPECT_EQ(Lit(), c.lit);
        ExpectLitAreGrey();
        EXPECT_EQ(HighlightManager::State().extraItems.size(), c.striped.size());
        lm->ClearSelection();
        Release();
        MakeStriped({{{1, 2}, ItemsTypes::NONE}, {{2, 3}, ItemsTypes::NONE}, {{3, 4}, ItemsTypes::NONE}});
    }
}

TEST_F(HighlightTest, ALitLineLightsTheLinesOfTheStripedPiecesItCrossesOnce) {
    const std::vector<Cell> path = {{1, 2}, {2, 3}, {3, 4}};
    struct Case {
        const char* name;
        std::vector<Striped> inChain;
        std::vector<Striped> outside;
        std::set<Cell> lit;
        std::vector<Cell> crossed;  // in the order the lines reached them
    };
    const std::vector<Case> cases = {
        {"a vertical piece in the lit row",
         {{{1, 2}, kH}},
         {{{5, 4}, kV}},
         Union({Row(4), Column(5)}),
         {{5, 4}}},
        {"a horizontal piece in the lit row lights nothing new",
         {{{1, 2}, kH}},
         {{{5, 4}, kH}},
         Row(4),
         {{5, 4}}},
        {"a striped piece beside the lit row", {{{1, 2}, kH}}, {{{5, 5}, kV}}, Row(4), {}},
        // Row 4 reaches (5, 4), whose column reaches (5, 1), whose row meets (5, 1) and column 5
        // again and reaches (0, 1), whose column meets row 4 and row 1 again.
        {"a ring of crossings",
         {{{1, 2}, kH}},
         {{{5, 4}, kV}, {{5, 1}, kH}, {{0, 1}, kV}},
         Union({Row(4), Column(5), Row(1), Column(0)}),
         {{5, 4}, {5, 1}, {0, 1}}},
        // The chain's own striped pieces never count as crossed.
        {"the chain's piece in its own line", {{{3, 4}, kV}}, {}, Column(3), {}},
        {"a chain's piece in a crossed line",
         {{{1, 2}, kH}},
         {{{1, 4}, kV}},
         Union({Row(4), Column(1)}),
         {{1, 4}}},
    };
    OpenBoard();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Paint();
        Colour(path);
        MakeStriped(c.inChain);
        MakeStriped(c.outside);
        Drag(path);
        ASSERT_EQ(ChainCells(), path);
        EXPECT_EQ(Lit(), c.lit);
        std::vector<Cell> crossed;
        for (const Ref<Item>& r : HighlightManager::State().crossedExtraItems)
            crossed.push_back({r->square->col, r->square->row});
        EXPECT_EQ(crossed, c.crossed);
        lm->ClearSelection();
        Release();
        for (Item* it : lm->GetItems()) it->CurrentType = it->debugType = ItemsTypes::NONE;
    }
}

TEST_F(HighlightTest, WalkingTheChainBackRelightsFromTheNewLastPiece) {
    OpenBoard();
    const std::vector<Cell> path = {{1, 2}, {2, 3}, {3, 4}};
    Colour(path);
    MakeStriped({{{2, 3}, kH}});
    Drag(path);
    EXPECT_EQ(Lit(), Row(4));
    // Back onto (2, 3): the striped piece is now the last one and stays in the chain.
    runner.Move(ScreenOf({2, 3}));
    runner.Step();
    ASSERT_EQ(ChainCells(), (std::vector<Cell>{{1, 2}, {2, 3}}));
    EXPECT_EQ(Lit(), Row(3));
    for (int c = 0; c < kCols; ++c) EXPECT_EQ(ColourOf(Sq(c, 4)), Color::white()) << "row 4 went off";
    // Back past it: the chain has no striped piece left, and nothing is lit.
    runner.Move(ScreenOf({1, 2}));
    runner.Step();
    ASSERT_EQ(ChainCells(), (std::vector<Cell>{{1, 2}}));
    EXPECT_TRUE(Lit().empty());
    EXPECT_TRUE(HighlightManager::State().extraItems.empty());
    ExpectAllWhiteAndOff();
    Release();
}

TEST_F(HighlightTest, AfterReleaseEverySquareIsWhiteAndOff) {
    struct Case {
        const char* name;
        std::vector<Cell> path;
    };
    for (const Case& c :
         {Case{"a chain too short for a move", {{1, 2}, {2, 3}}}, Case{"a move", {{1, 2}, {2, 3}, {3, 4}}}}) {
        SCOPED_TRACE(c.name);
        OpenBoard();
        Colour(c.path);
        MakeStriped({{c.path.front(), kH}, {c.path.back(), kV}});
        MakeStriped({{{5, 3}, kV}, {{5, 4}, kV}});  // reached by the lines of the chain's end
        Drag(c.path);
        ASSERT_FALSE(Lit().empty());
        ASSERT_FALSE(HighlightManager::State().crossedExtraItems.empty());
        runner.Release();
        runner.Step();
        ExpectAllWhiteAndOff();
        EXPECT_TRUE(HighlightManager::State().extraItems.empty());
        EXPECT_TRUE(HighlightManager::State().crossedExtraItems.empty());
        // Nor does anything light up later while the move resolves.
        ASSERT_TRUE(runner.RunUntil([&] { return !lm->DragBlocked(); }, 20));
        runner.RunFor(1);
        ExpectAllWhiteAndOff();
        ClearBoard();
    }
}

TEST_F(HighlightTest, AChainDroppedByTheGameTakesItsPreviewAlong) {
    OpenBoard();
    const std::vector<Cell> path = {{1, 2}, {2, 3}, {3, 4}};
    Colour(path);
    MakeStriped({{{1, 2}, kH}});
    Drag(path);
    ASSERT_EQ(Lit(), Row(4));
    // Paused with the finger down and let go meanwhile: coming back to Playing drops the chain.
    lm->SetGameStatus(GameState::Pause);
    runner.Step();
    runner.Release();
    runner.Step();
    lm->SetGameStatus(GameState::Playing);
    runner.Step();
    ASSERT_TRUE(lm->chain().destroyAnyway().empty());
    ExpectAllWhiteAndOff();
    EXPECT_TRUE(HighlightManager::State().extraItems.empty());
    // The striped piece of the dropped chain does not count for the next one.
    Paint();
    const std::vector<Cell> next = {{4, 6}, {5, 5}};
    Colour(next);
    Drag(next);
    ASSERT_EQ(ChainCells(), next);
    EXPECT_TRUE(Lit().empty());
    Release();
}

TEST_F(HighlightTest, ALitSquarePulsesUntilItIsSwitchedOff) {
    OpenBoard();
    Square* sq = Sq(2, 2);
    const int routines = engine.routines().Count();
    sq->HighLight(true, 0.5f);
    EXPECT_TRUE(sq->hightlighted);
    EXPECT_EQ(engine.routines().Count(), routines + 1);
    sq->HighLight(true, 0.5f);  // already lit: no second pulse
    EXPECT_EQ(engine.routines().Count(), routines + 1);
    // Steps of 0.3 s: grey, grey, darker, grey, darker ... Sampled in the middle of each step.
    const float grey = 0.5f, dark = 0.4f;
    runner.RunFor(0.15f);
    int step = 0;
    for (float expected : {grey, grey, dark, grey, dark, grey}) {
        SCOPED_TRACE(::testing::Message() << "step " << step++);
        const Color c = ColourOf(sq);
        EXPECT_NEAR(c.r, expected, 1e-5f);
        EXPECT_EQ(c.r, c.g);
        EXPECT_EQ(c.r, c.b);
        EXPECT_EQ(c.a, 1.f);
        runner.RunFor(0.3f);
    }
    sq->HighLight(false, 0.5f);
    EXPECT_FALSE(sq->hightlighted);
    EXPECT_EQ(ColourOf(sq), Color::white());
    runner.Step();
    EXPECT_EQ(engine.routines().Count(), routines);
    runner.RunFor(1.2f);
    EXPECT_EQ(ColourOf(sq), Color::white());
}

TEST_F(HighlightTest, ALitCagedSquareTakesTheCagePreviewMark) {
    std::string grid = Grid(kCols, 4) + "10 10 10 10 10 13 10\n" + Grid(kCols, 3);
    OpenBoard("CAGE 3\n", grid);
    Square* caged = Sq(5, 4);
    Square* plain = Sq(6, 4);
    ASSERT_EQ(caged->type, SquareTypes::WIREBLOCK);
    caged->cageHP = 2;  // as if hit once
    caged->OldcageHP = 0;
    const std::vector<Cell> path = {{1, 2}, {2, 3}, {3, 4}};
    Colour(path);
    MakeStriped({{{1, 2}, kH}});
    Drag(path);
    ASSERT_EQ(Lit(), Row(4));
    EXPECT_TRUE(caged->cageActive);
    EXPECT_FALSE(caged->justHighlighted);
    EXPECT_EQ(caged->OldcageHP, 2);
    EXPECT_FALSE(plain->cageActive) << "only a cage takes the mark";
    lm->ClearSelection();
    Release();
    EXPECT_FALSE(caged->cageActive);
    EXPECT_FALSE(caged->justHighlighted);
    EXPECT_EQ(caged->OldcageHP, 2) << "switching off keeps the noted strength";
}

}  // namespace
}  // namespace mirlobo::testing
