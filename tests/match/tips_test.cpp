// The search for possible chains: the 26 patterns with their guards, cages and solid cells,
// the hint and its repetition, and the reshuffle of a board without a found chain.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "match/tips_fixture.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "support/pattern_cases.h"

namespace mirlobo::testing {
namespace {

class TipsTest : public TipsBoardTest {
  protected:
    // Enters Playing, which starts a search, and lets it scan.
    void PlayAndScan() {
        lm->SetGameStatus(GameState::Playing);
        StepSeconds(1.1f);
    }
    std::vector<Item*> Hint() const {
        std::vector<Item*> out;
        for (const Ref<Item>& p : tips->nextMoveItems) out.push_back(p.get());
        return out;
    }
    std::vector<Item*> PiecesAt(const std::vector<CellAt>& cells) const {
        std::vector<Item*> out;
        for (CellAt c : cells) out.push_back(PieceAt(c));
        return out;
    }
};

// Each pattern on a 3 x 3 board where the anchor meets its guard and no other pattern, at
// any anchor, finds the three pieces; cages take the first cell of the only rival.
using PatternCase = PatternCaseOf<CellAt>;

class PatternTest : public TipsTest, public ::testing::WithParamInterface<PatternCase> {};

TEST_P(PatternTest, IsTheHintOfItsBoard) {
    const PatternCase& k = GetParam();
    Board(3, 3, k.cells, k.cages);
    PlayAndScan();
    EXPECT_EQ(Hint(), PiecesAt(k.cells)) << "anchor " << k.anchor.col << "," << k.anchor.row;
    EXPECT_EQ(lm->gameStatus(), GameState::Playing) << "a board with a chain is not reshuffled";
    StepSeconds(2.f);  // the hint wobbles two seconds after it was found
    for (Item* p : PiecesAt(k.cells)) EXPECT_TRUE(Wobbles(p));
    EXPECT_TRUE(tips->gotTip);
}

// c, r: the anchor; cells as (c + dc, r + dr) from the pattern table.
INSTANTIATE_TEST_SUITE_P(Patterns, PatternTest, ::testing::ValuesIn(PatternCases<CellAt>()),
                         [](const ::testing::TestParamInfo<PatternCase>& p) {
                             return "Pattern" + std::to_string(p.param.pattern);
                         });

TEST_F(TipsTest, CagesOnlyStopThePieceToMove) {
    // Pattern 9's first cell is caged: pattern 10 from the other end still finds the line,
    // counting the caged piece as its last one.
    Board(3, 3, {{0, 0}, {1, 0}, {2, 0}}, {{0, 0}});
    PlayAndScan();
    EXPECT_EQ(Hint(), PiecesAt({{2, 0}, {1, 0}, {0, 0}}));
}

TEST_F(TipsTest, ChainsThatOnlyOnePatternSeesAreFoundByTheChainSearchWithItsFirstCellCaged) {
    // Pattern 1's piece to move is caged and no other pattern sees these three pieces; a chain
    // may begin on a caged piece, so the chain search after the patterns hints it, in drag
    // order from the first cell of the scan.
    Board(3, 3, {{2, 1}, {1, 0}, {0, 0}}, {{2, 1}});
    PlayAndScan();
    EXPECT_EQ(Hint(), PiecesAt({{0, 0}, {1, 0}, {2, 1}}));
    EXPECT_EQ(lm->gameStatus(), GameState::Playing);
    StepSeconds(2.f);
    EXPECT_TRUE(tips->gotTip);
}

TEST_F(TipsTest, AnAnchorOnASolidCellNeverHits) {
    // The only anchor that sees these three pieces is (2, 0), a solid cell; a piece put on it
    // by hand passes the anchor test, the cell's kind still refuses pattern 1's hit (whose
    // order would be (2, 1), (1, 0), (0, 0)). The chain search finds the pieces instead.
    Board(3, 3, {{2, 1}, {1, 0}, {0, 0}}, {}, {{2, 0}});
    Item* onSolid = lm->GetSquare(2, 0)->GenItem(false);
    ASSERT_NE(onSolid, nullptr);
    Step();
    onSolid->SetColor(0);
    PlayAndScan();
    EXPECT_EQ(Hint(), PiecesAt({{0, 0}, {1, 0}, {2, 1}}));
    EXPECT_EQ(lm->gameStatus(), GameState::Playing);
}

// The L of three pieces in a corner that no pattern sees: the chain search hints it and the
// board, which has a chain the player can draw, is not reshuffled.
struct CornerCase {
    const char* name;
    int cols, rows;
    std::vector<CellAt> chosen;
    std::vector<CellAt> hint;  // in drag order
};

void PrintTo(const CornerCase& k, std::ostream* os) {
    *os << k.name;
}

class CornerTripleTest : public TipsTest, public ::testing::WithParamInterface<CornerCase> {};

TEST_P(CornerTripleTest, IsHintedAndTheBoardIsNotReshuffled) {
    const CornerCase& k = GetParam();
    Board(k.cols, k.rows, k.chosen);
    const std::vector<Ref<Item>> before = Pieces();
    PlayAndScan();
    EXPECT_EQ(Hint(), PiecesAt(k.hint));
    EXPECT_EQ(lm->gameStatus(), GameState::Playing);
    EXPECT_FALSE(lm->cascade().noMatches());
    StepSeconds(2.f);
    for (Item* p : PiecesAt(k.hint)) EXPECT_TRUE(Wobbles(p));
    StepSeconds(4.f);  // the hint repeats; the board stays as it is
    EXPECT_FALSE(message->activeSelf());
    EXPECT_EQ(Pieces(), before);
}

INSTANTIATE_TEST_SUITE_P(
    Corners, CornerTripleTest,
    ::testing::Values(
        CornerCase{"TopLeft", 3, 3, {{1, 0}, {0, 1}, {1, 1}}, {{0, 1}, {1, 0}, {1, 1}}},
        CornerCase{"TopRight", 3, 3, {{1, 0}, {1, 1}, {2, 1}}, {{1, 0}, {1, 1}, {2, 1}}},
        CornerCase{"BottomRight", 3, 3, {{1, 1}, {1, 2}, {2, 1}}, {{1, 1}, {2, 1}, {1, 2}}},
        // Three pieces around the last cell scanned, which no pattern takes.
        CornerCase{"UnseenCornerAtTheLastCell", 5, 5, {{3, 3}, {3, 4}, {4, 3}}, {{3, 3}, {4, 3}, {3, 4}}}),
    [](const ::testing::TestParamInfo<CornerCase>& p) { return std::string(p.param.name); });

TEST_F(TipsTest, HintIsDroppedWhenOneOfItsPiecesIsDestroyed) {
    Board(3, 3, {{0, 0}, {1, 1}, {2, 2}});
    PlayAndScan();
    ASSERT_EQ(Hint(), PiecesAt({{0, 0}, {1, 1}, {2, 2}}));
    Ref<Item> gone = PieceAt({1, 1});
    gone->DestroyItem();
    StepSeconds(2.2f);  // past the moment the hint would wobble
    EXPECT_FALSE(gone);
    EXPECT_FALSE(Wobbles(PieceAt({0, 0})));
    EXPECT_FALSE(Wobbles(PieceAt({2, 2})));
    EXPECT_EQ(tips->corCount, 0);
}

TEST_F(TipsTest, HintRepeatsAboutEveryThreeSeconds) {
    Board(3, 3, {{0, 0}, {1, 1}, {2, 2}});
    lm->SetGameStatus(GameState::Playing);
    const float start = Time::time();
    Item* first = PieceAt({0, 0});
    std::vector<float> wobbles;
    bool was = false;
    for (int frame = 0; frame < 60 * 10; ++frame) {
        Step();
        const bool now = Wobbles(first);
        if (now && !was) wobbles.push_back(Time::time() - start);
        was = now;
    }
    ASSERT_EQ(wobbles.size(), 3u);
    EXPECT_NEAR(wobbles[0], 3.f, 0.15f) << "found after a second, shown two seconds later";
    EXPECT_NEAR(wobbles[1] - wobbles[0], 3.f, 0.1f);
    EXPECT_NEAR(wobbles[2] - wobbles[1], 3.f, 0.1f);
}

TEST_F(TipsTest, NeighbourhoodCountLooksAtTheBlockWithColumnAndRowExchanged) {
    // Tip colour in (0, 0), (2, 0) and (0, 2) of a 4 x 3 board, (3, 1) caged with the tip colour.
    Board(4, 3, {{0, 0}, {2, 0}, {0, 2}, {3, 1}}, {{3, 1}});
    EXPECT_EQ(tips->GetColors(kTipColour, 1, 1, 0), 3);
    EXPECT_EQ(tips->GetColors(kTipColour, 1, 1, 4), 7) << "added to countColors";
    // Centred on column 1, row 0: (0, 0), (2, 0) only.
    EXPECT_EQ(tips->GetColors(kTipColour, 0, 1, 0), 2);
    // Centred on column 2, row 1: (2, 0); the caged (3, 1) does not count.
    EXPECT_EQ(tips->GetColors(kTipColour, 1, 2, 0), 1);
    EXPECT_EQ(tips->GetSquare(2, 3), lm->GetSquare(3, 2));
    EXPECT_EQ(tips->GetSquare(3, 0), nullptr) << "outside the board";
}

// Boards without any chain, some with three pieces of a colour close together: each is
// reshuffled.
struct StuckCase {
    const char* name;
    int cols, rows;
    std::vector<CellAt> chosen;
    CellAt counted;  // where three pieces of the tip colour surround a cell
};

class StuckBoardTest : public TipsTest, public ::testing::WithParamInterface<StuckCase> {};

TEST_P(StuckBoardTest, IsReshuffledTwoSecondsAfterTheSearchStarts) {
    const StuckCase& k = GetParam();
    Board(k.cols, k.rows, k.chosen);
    if (!k.chosen.empty()) {
        EXPECT_EQ(tips->GetColors(kTipColour, k.counted.row, k.counted.col, 0), 3);
    }
    int loaded = 0;
    const auto onLoaded = LevelManager::OnLevelLoaded().Add([&loaded] { ++loaded; });
    const std::vector<Ref<Item>> before = Pieces();
    lm->SetGameStatus(GameState::Playing);
    StepSeconds(1.1f);
    EXPECT_EQ(lm->gameStatus(), GameState::RegenLevel);
    EXPECT_TRUE(lm->cascade().noMatches());
    EXPECT_TRUE(message->activeSelf());
    StepSeconds(0.8f);
    EXPECT_EQ(Pieces(), before) << "the message shows for a second first";
    StepSeconds(0.2f);
    EXPECT_EQ(lm->gameStatus(), GameState::Playing);
    EXPECT_EQ(loaded, 1);
    const std::vector<Ref<Item>> after = Pieces();
    for (size_t k2 = 0; k2 < after.size(); ++k2) {
        ASSERT_TRUE(after[k2]);
        EXPECT_FALSE(after[k2] == before[k2]) << "cell " << k2 << " has a new piece";
    }
    StepSeconds(1.1f);
    for (const Ref<Item>& old : before) EXPECT_FALSE(old) << "old pieces fade out and go";
    LevelManager::OnLevelLoaded().Remove(onLoaded);
}

INSTANTIATE_TEST_SUITE_P(
    Boards, StuckBoardTest,
    ::testing::Values(StuckCase{"NoTwoNeighboursAlike", 3, 3, {}, {0, 0}},
                      // Three corners of the 3 x 3 block around (1, 1), which has another colour.
                      StuckCase{"CornersOfABlock", 3, 3, {{0, 0}, {2, 0}, {0, 2}}, {1, 1}},
                      StuckCase{"CornersOfABlockOnALargerBoard", 5, 5, {{1, 1}, {3, 1}, {3, 3}}, {2, 2}}),
    [](const ::testing::TestParamInfo<StuckCase>& p) { return std::string(p.param.name); });

TEST_F(TipsTest, ReshuffleKeepsIngredientsAndPutsNewPiecesOnTheirCells) {
    Board(3, 3, {});
    Item* ingredient = PieceAt({1, 0});
    ingredient->COLOR = 1000;
    ingredient->CurrentType = ItemsTypes::INGREDIENT;
    lm->SetGameStatus(GameState::Playing);
    StepSeconds(2.2f);
    ASSERT_EQ(lm->gameStatus(), GameState::Playing);
    EXPECT_EQ(PieceAt({1, 0}), ingredient) << "the ingredient stays on its cell";
    EXPECT_EQ(ingredient->square.get(), lm->GetSquare(1, 0));
    for (Square* s : lm->GetSquares()) {
        Item* p = s->item.get();
        ASSERT_NE(p, nullptr);
        EXPECT_FALSE(p->falling);
        const Vec3 d = p->transform().position() - s->transform().position();
        EXPECT_NEAR(d.y, 0, 1e-4f) << "new pieces appear on their cells, none drops in";
    }
}

TEST_F(TipsTest, ABoardThatNeverGetsAChainIsReshuffledFiveTimesThenTheLevelIsLost) {
    // Three cells in a row, an ingredient in the middle: it stays where it is, and the two
    // pieces beside it never touch.
    Board(3, 1, {});
    Item* ingredient = PieceAt({1, 0});
    ingredient->COLOR = 1000;
    ingredient->CurrentType = ItemsTypes::INGREDIENT;
    int loaded = 0, lost = 0;
    const auto onLoaded = LevelManager::OnLevelLoaded().Add([&loaded] { ++loaded; });
    const auto onLose = LevelManager::OnLose().Add([&lost] { ++lost; });
    LogCapture log;
    lm->SetGameStatus(GameState::Playing);
    for (int second = 0; second < 30 && lm->gameStatus() != GameState::GameOver; ++second) StepSeconds(1.f);
    EXPECT_EQ(lm->gameStatus(), GameState::GameOver);
    EXPECT_EQ(loaded, 5) << "five reshuffles";
    EXPECT_EQ(lost, 1);
    EXPECT_TRUE(log.Contains("no chain after 5 reshuffles in a row: the level is lost", LogLevel::Warning));
    StepSeconds(10.f);
    EXPECT_EQ(loaded, 5) << "no reshuffle after the level is lost";
    EXPECT_EQ(lm->gameStatus(), GameState::GameOver);
    // A continue back into play gets as many reshuffles again.
    lm->SetGameStatus(GameState::Playing);
    for (int second = 0; second < 30 && lm->gameStatus() != GameState::GameOver; ++second) StepSeconds(1.f);
    EXPECT_EQ(loaded, 10);
    EXPECT_EQ(lost, 2);
    LevelManager::OnLevelLoaded().Remove(onLoaded);
    LevelManager::OnLose().Remove(onLose);
}

TEST_F(TipsTest, AChainFoundStartsTheCountOfFruitlessReshufflesAgain) {
    Board(3, 3, {});
    lm->cascade().SetReshufflesForTest(4);
    Paint({{0, 0}, {1, 1}, {2, 2}});
    PlayAndScan();
    EXPECT_EQ(lm->cascade().reshufflesWithoutChain(), 0);
    EXPECT_EQ(lm->gameStatus(), GameState::Playing);
}

TEST_F(TipsTest, NoReshuffleOutsidePlay) {
    Board(3, 3, {});
    lm->SetGameStatus(GameState::Pause);
    lm->NoMatches();
    EXPECT_EQ(lm->gameStatus(), GameState::Pause);
    Time::timeScale() = 1;  // the search would run, but waits for Playing
    lm->StartPossibleMoveSearch();
    const std::vector<Ref<Item>> before = Pieces();
    StepSeconds(3.f);
    EXPECT_EQ(Pieces(), before);
    EXPECT_EQ(lm->gameStatus(), GameState::Pause);
}

}  // namespace
}  // namespace mirlobo::testing
