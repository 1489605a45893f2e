// Reading level texts into LevelManager.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "board_fixture.h"
#include "match/level_print.h"
#include "match/settings_keys.h"
#include "platform/core/log.h"
#include "platform/io/resources.h"

using namespace mirlobo;
using mirlobo::testing::BoardTest;
using mirlobo::testing::kWorkedExample;

namespace {

// LevelManager derives from LevelData, and this returns that part by reference. Tests that need a
// snapshot store it in a LevelData value, which copies it, and later compare the whole set of
// fields in one step.
const LevelData& Fields(const LevelManager* lm) {
    return *lm;
}

// Cells are stored row by row, so on a board of 5 columns cell (2, 1) is at index 1 * 5 + 2 = 7.
// The index is not checked: column and row must lie on the board that was read last.
SquareBlocks Cell(const LevelManager* lm, int col, int row) {
    return lm->levelSquaresFile[static_cast<size_t>(row * lm->maxCols + col)];
}

// The floor and obstacle that the token "10" produces, and also what a cell holds when the text
// does not mention it.
constexpr SquareBlocks kPlain{SquareTypes::EMPTY, SquareTypes::NONE};

using LoaderTest = BoardTest;

// The counts follow from row 1: BLOCK, DOUBLEBLOCK and BLOCK carry 1 + 2 + 1 = 4 layers, and the
// two WIREBLOCK cells are the 2 cages. The cage strength is set beforehand because the example has
// no CAGE line and must leave it alone.
TEST_F(LoaderTest, WorkedExample) {
    lm->cageHP = 3;
    Read(kWorkedExample);
    EXPECT_TRUE(lm->levelLoaded);
    EXPECT_FALSE(lm->lastLevelError);
    EXPECT_EQ(lm->target, Target::BLOCKS);
    EXPECT_EQ(lm->maxCols, 5);
    EXPECT_EQ(lm->maxRows, 4);
    EXPECT_EQ(lm->limitType, LIMIT::MOVES);
    EXPECT_EQ(lm->Limit, 20);
    EXPECT_EQ(lm->colorLimit, 4);
    EXPECT_EQ(lm->star1, 1500);
    EXPECT_EQ(lm->star2, 3000);
    EXPECT_EQ(lm->star3, 4500);
    EXPECT_EQ(lm->TargetBlocks(), 4);
    EXPECT_EQ(lm->TargetCages, 2);
    EXPECT_EQ(lm->cageHP, 3) << "no CAGE line: the value read before stays";
    EXPECT_TRUE(lm->ingrTarget.empty());
    ASSERT_EQ(lm->levelSquaresFile.size(), 20u);
    ASSERT_EQ(lm->squaresArray.size(), 20u);
    // Reading only makes room for the 5 x 4 squares; the entries stay empty, as no Square is built
    // here.
    for (auto& s : lm->squaresArray) EXPECT_FALSE(s);
    // Each pair is the floor first and the obstacle second.
    const SquareBlocks row1[] = {{SquareTypes::EMPTY, SquareTypes::WIREBLOCK},
                                 {SquareTypes::BLOCK, SquareTypes::NONE},
                                 {SquareTypes::DOUBLEBLOCK, SquareTypes::NONE},
                                 {SquareTypes::BLOCK, SquareTypes::NONE},
                                 {SquareTypes::EMPTY, SquareTypes::WIREBLOCK}};
    const SquareBlocks row2[] = {{SquareTypes::EMPTY, SquareTypes::SOLIDBLOCK},
                                 kPlain,
                                 {SquareTypes::EMPTY, SquareTypes::UNDESTROYABLE},
                                 kPlain,
                                 {SquareTypes::EMPTY, SquareTypes::THRIVING}};
    for (int c = 0; c < 5; ++c) {
        EXPECT_EQ(Cell(lm, c, 0), kPlain) << c;
        EXPECT_EQ(Cell(lm, c, 1), row1[c]) << c;
        EXPECT_EQ(Cell(lm, c, 2), row2[c]) << c;
    }
    // A hole is recognised by its floor alone, so the obstacle is not compared for the two
    // corners.
    EXPECT_EQ(Cell(lm, 0, 3).block, SquareTypes::NONE);
    EXPECT_EQ(Cell(lm, 2, 3), kPlain);
    EXPECT_EQ(Cell(lm, 4, 3).block, SquareTypes::NONE);
}

// Two levels with different limits are stored, so the result shows which one was opened. The stuck
// mark is set before loading to prove that LoadLevel clears it, together with the per-level state
// checked below.
TEST_F(LoaderTest, LoadLevelReadsTheOpenLevelResource) {
    Resources::OverrideText("Levels/7", std::string(kWorkedExample) + "CAGE 2\n");
    Resources::OverrideText("Levels/1", "MODE 0\nLIMIT 1/60\n");
    Settings::SetInt(kOpenLevelKey, 7);
    lm->cascade().DeclareStuck();
    ASSERT_TRUE(lm->LoadLevel());
    EXPECT_EQ(lm->currentLevel, 7);
    EXPECT_EQ(lm->cageHP, 2);
    EXPECT_FALSE(lm->cascade().noMatches());
    EXPECT_EQ(lm->NumIngredients, 0);
    EXPECT_TRUE(lm->levelLoaded);
    // "OpenLevel" absent (0) is level 1.
    Settings::DeleteKey(kOpenLevelKey);
    ASSERT_TRUE(lm->LoadLevel());
    EXPECT_EQ(lm->currentLevel, 1);
    EXPECT_EQ(lm->limitType, LIMIT::TIME);
    EXPECT_EQ(lm->Limit, 60);
}

TEST_F(LoaderTest, LoadLevelReadsTheLevelFileOfTheAssetFolder) {
    // An asset folder of its own whose Levels/1.txt is the worked example.
    const std::filesystem::path saved = Resources::AssetRoot();
    Resources::SetAssetRoot(MIRLOBO_FIXTURES "/levels/assets");
    // Without this, a level text stored as an override could be read in place of the file in the
    // folder.
    Resources::ClearOverrides();
    Settings::SetInt(kOpenLevelKey, 1);
    const bool loaded = lm->LoadLevel();
    // The asset root is global, so it is put back before the assertions. A failing ASSERT leaves
    // the function at once and would otherwise pass the changed folder on to later tests.
    Resources::SetAssetRoot(saved);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(lm->target, Target::BLOCKS);
    EXPECT_EQ(lm->TargetBlocks(), 4);
    EXPECT_EQ(lm->TargetCages, 2);
}

// Overriding with nullopt makes the level missing whatever the asset folder contains. The load
// reports false and stores and logs an error, but the fields and the array of the level read
// before stay as they were. Only levelLoaded tells that the last attempt failed.
TEST_F(LoaderTest, MissingLevelChangesNothing) {
    Read(kWorkedExample);
    const LevelData before = Fields(lm);
    Resources::OverrideText("Levels/99", std::nullopt);
    LogCapture log;
    EXPECT_FALSE(lm->LoadDataFromLocal(99));
    EXPECT_FALSE(lm->levelLoaded);
    ASSERT_TRUE(lm->lastLevelError);
    EXPECT_EQ(lm->lastLevelError->ToString(), "Levels/99: level not found");
    EXPECT_TRUE(log.Contains("Levels/99: level not found", LogLevel::Error));
    EXPECT_EQ(Fields(lm), before);
    EXPECT_EQ(lm->squaresArray.size(), 20u);
}

TEST_F(LoaderTest, CarriageReturnLineEndsReadTheSame) {
    std::string crlf;
    for (char c : kWorkedExample) {
        // Puts a carriage return in front of each line feed and leaves the rest of the text alone.
        if (c == '\n') crlf += '\r';
        crlf += c;
    }
    Read(kWorkedExample);
    const LevelData lf = Fields(lm);
    // Spoils one field between the reads. If the second read did nothing, the limit would stay at
    // 1 instead of 20 and the comparison would fail.
    lm->Limit = 1;
    Read(crlf);
    EXPECT_EQ(Fields(lm), lf);
}

TEST_F(LoaderTest, KeywordsAndValues) {
    // MODE without a space, keyword removed everywhere, blanks and tabs trimmed, empty
    // pieces of a "/" list dropped, signs allowed, COLOR LIMIT is not a LIMIT line.
    Read(
        "MODE5\n"
        "LIMIT 1/45 \t\r\n"
        "COLOR LIMIT 6\n"
        "STARS 100//200/ 300 /\n"
        "CAGE  +4\n"
        "BOMBS 3/12\n"
        "GETSTARS 3\n");
    EXPECT_EQ(lm->target, Target::BOMBS);
    EXPECT_EQ(lm->limitType, LIMIT::TIME);
    EXPECT_EQ(lm->Limit, 45);
    EXPECT_EQ(lm->colorLimit, 6);
    EXPECT_EQ(lm->star1, 100);
    EXPECT_EQ(lm->star2, 200);
    EXPECT_EQ(lm->star3, 300);
    EXPECT_EQ(lm->cageHP, 4);
    EXPECT_EQ(lm->bombsCollect, 3);
    EXPECT_EQ(lm->bombTimer, 12);
    EXPECT_EQ(lm->starsTargetCount, CollectStars::STARS_3);
    // The keyword is removed wherever it stands in its line, so "0/-1LIMIT" is read as 0/-1 and "2
    // MODE" as 2. The colour limit is not mentioned in this text and keeps the 6 of the first one.
    Read("MODE 2 MODE\nLIMIT 0/-1LIMIT\n");
    EXPECT_EQ(lm->target, Target::ITEMS);
    EXPECT_EQ(lm->Limit, -1);
    EXPECT_EQ(lm->colorLimit, 6);
}

// SIZE gives columns first and rows second. In a token the first digit is the floor and the second
// the obstacle: "23" is a BLOCK with a WIREBLOCK on it and "05" a hole floor with a
// DOUBLESOLIDBLOCK. A row may be short and rows may be left out at the end; what is not given
// becomes plain.
TEST_F(LoaderTest, GridRowsAndCellTokens) {
    Read(
        "SIZE 4/5\n"
        "23 05 03 104\n"
        "10 20\n"
        "     \n"
        "99 61 10\n");
    EXPECT_EQ(Cell(lm, 0, 0), (SquareBlocks{SquareTypes::BLOCK, SquareTypes::WIREBLOCK}));
    EXPECT_EQ(Cell(lm, 1, 0), (SquareBlocks{SquareTypes::NONE, SquareTypes::DOUBLESOLIDBLOCK}));
    EXPECT_EQ(Cell(lm, 2, 0), (SquareBlocks{SquareTypes::NONE, SquareTypes::WIREBLOCK}));
    EXPECT_EQ(Cell(lm, 3, 0), kPlain) << "characters after the second are ignored";
    EXPECT_EQ(Cell(lm, 1, 1).block, SquareTypes::BLOCK);
    EXPECT_EQ(Cell(lm, 2, 1), kPlain) << "a short row leaves plain cells";
    EXPECT_EQ(Cell(lm, 3, 1), kPlain);
    // A line of spaces takes up a row of the grid, unlike an empty line, which is dropped. That is
    // why "99 61 10" lands in row 3.
    for (int c = 0; c < 4; ++c) EXPECT_EQ(Cell(lm, c, 2), kPlain) << "a row of spaces only";
    // A digit is stored without checking that it is a known kind, so 9 stays 9. The same holds for
    // the obstacle digit 1 in the next cell.
    EXPECT_EQ(static_cast<int>(Cell(lm, 0, 3).block), 9) << "the digit as written";
    EXPECT_EQ(Cell(lm, 1, 3), (SquareBlocks{SquareTypes::DOUBLEBLOCK, static_cast<SquareTypes>(1)}));
    for (int c = 0; c < 4; ++c) EXPECT_EQ(Cell(lm, c, 4), kPlain) << "rows not given";
    // 23 and 20 count one layer each, 61 two; the hole written 03 and the 23 count as cages.
    EXPECT_EQ(lm->TargetBlocks(), 4);
    EXPECT_EQ(lm->TargetCages, 2);
}

TEST_F(LoaderTest, BlankLinesAreDroppedButCountForLineNumbers) {
    Read("\n\nSIZE 2/2\n\n\n10 13\n\n13 13\n");
    EXPECT_EQ(lm->TargetCages, 3);
    EXPECT_FALSE(lm->ProcessGameDataFromString("\n\nSIZE 2/2\n\n\n10 13\n\n13 1\n", "test"));
    ASSERT_TRUE(lm->lastLevelError);
    EXPECT_EQ(lm->lastLevelError->line, 8);
}

// The same five counts give different lists. COLLECT pairs them with the catalogue and drops the
// fifth because there are only 4 kinds, while ITEMS makes an entry for each count, with no name or
// sprite.
TEST_F(LoaderTest, GoalEntriesDependOnTheGoalAndTheCatalogue) {
    ASSERT_EQ(init->collectedIngredients.size(), 4u);
    // A copy and not a reference, so that the last check can tell whether reading changed the
    // catalogue.
    const auto catalogue = init->collectedIngredients;
    Read("MODE 1\nCOLLECT COUNT 5/3/1/1/9\n");
    ASSERT_EQ(lm->ingrTarget.size(), 4u) << "COLLECT: only the 4 kinds of the catalogue";
    for (size_t k = 0; k < 4; ++k) {
        EXPECT_EQ(lm->ingrTarget[k].name, catalogue[k].name);
        EXPECT_EQ(lm->ingrTarget[k].sprite, "ingredient_" + std::to_string(k));
    }
    EXPECT_EQ(lm->ingrTarget[0].count, 5);
    EXPECT_EQ(lm->ingrTarget[3].count, 1);
    Read("MODE 2\nCOLLECT COUNT 5/3/1/1/9\n");
    ASSERT_EQ(lm->ingrTarget.size(), 5u) << "ITEMS: one blank entry per count";
    EXPECT_EQ(lm->ingrTarget[4], (CollectedIngredients{"", "", false, 9}));
    EXPECT_EQ(lm->ingrTarget[0], (CollectedIngredients{"", "", false, 5}));
    EXPECT_EQ(init->collectedIngredients, catalogue) << "the catalogue is never changed";
}

// COLLECT ITEMS means different things by goal. For COLLECT the numbers pick catalogue kinds in
// the order written: 2/0 with counts 5/3 gives 5 of kind 2 and then 3 of kind 0, and the picked
// entries are marked true. For ITEMS they are colours and go to collectItems, leaving the entries
// blank.
TEST_F(LoaderTest, CollectItemsNamesKindsOrColours) {
    const auto& cat = init->collectedIngredients;
    Read("MODE 1\nCOLLECT COUNT 5/3\nCOLLECT ITEMS 2/0\n");
    ASSERT_EQ(lm->ingrTarget.size(), 2u);
    EXPECT_EQ(lm->ingrTarget[0], (CollectedIngredients{cat[2].name, cat[2].sprite, true, 5}));
    EXPECT_EQ(lm->ingrTarget[1], (CollectedIngredients{cat[0].name, cat[0].sprite, true, 3}));
    EXPECT_EQ(lm->collectItems, (std::array<CollectItems, 6>{})) << "COLLECT does not touch collectItems";

    Read("MODE 2\nCOLLECT COUNT 20/15\nCOLLECT ITEMS 0/3\n");
    // Colour indexes start at 0 and the names at 1, so 0/3 becomes Item1 and Item4. The four
    // places not given keep their default value.
    EXPECT_EQ(lm->collectItems, (std::array<CollectItems, 6>{CollectItems::Item1, CollectItems::Item4}));
    EXPECT_EQ(lm->ingrTarget[0], (CollectedIngredients{"", "", false, 20}));
    EXPECT_EQ(lm->ingrTarget[1].count, 15);

    // Other goals: COLLECT ITEMS has no effect; entries are blank.
    Read("MODE 3\nCOLLECT COUNT 7\nCOLLECT ITEMS 5/5\n");
    EXPECT_EQ(lm->collectItems[0], CollectItems::Item1) << "kept: the preparation of a level clears it";
    EXPECT_EQ(lm->ingrTarget, (std::vector<CollectedIngredients>{{"", "", false, 7}}));
}

// The appended MODE line replaces the goal of the example. Entries are rebuilt for each text, not
// added to the earlier ones, so the second read still ends with 2 and not 4.
TEST_F(LoaderTest, SameTextTwiceGivesTheSameFields) {
    const std::string text = std::string(kWorkedExample) + "MODE 2\nCOLLECT COUNT 4/4\nCOLLECT ITEMS 1/2\n";
    Read(text);
    const LevelData first = Fields(lm);
    Read(text);
    EXPECT_EQ(Fields(lm), first);
    EXPECT_EQ(lm->ingrTarget.size(), 2u);
}

// The reader overwrites what a text mentions and leaves the rest, so loading a level after another
// one can carry values over. The second text gives just the goal, the stars and one count; size,
// limit, colours, cage strength, bombs, cells and required star come from the first.
TEST_F(LoaderTest, ValuesNotGivenKeepThePreviousLevels) {
    Read(std::string(kWorkedExample) + "CAGE 2\nBOMBS 3/12\nGETSTARS 2\n");
    Read("MODE 0\nSTARS 10/20/30\nCOLLECT COUNT 1\n");
    EXPECT_EQ(lm->target, Target::SCORE);
    EXPECT_EQ(lm->starsTargetCount, CollectStars::STARS_2) << "SCORE text without GETSTARS";
    EXPECT_EQ(lm->star3, 30);
    EXPECT_EQ(lm->maxCols, 5);
    EXPECT_EQ(lm->maxRows, 4);
    EXPECT_EQ(lm->Limit, 20);
    EXPECT_EQ(lm->colorLimit, 4);
    EXPECT_EQ(lm->cageHP, 2);
    EXPECT_EQ(lm->bombTimer, 12);
    EXPECT_EQ(Cell(lm, 0, 1).obstacle, SquareTypes::WIREBLOCK) << "the cells of the previous board";
    // The layers are counted over the cells after each read, so the result is again 4 and does not
    // add up to 8.
    EXPECT_EQ(lm->TargetBlocks(), 4) << "counted again from the kept cells";
    EXPECT_EQ(lm->ingrTarget.size(), 1u) << "goal entries are rebuilt";
    // A new SIZE line replaces both arrays.
    Read("SIZE 3/2\n");
    EXPECT_EQ(lm->levelSquaresFile, std::vector<SquareBlocks>(6, kPlain));
    EXPECT_EQ(lm->squaresArray.size(), 6u);
    EXPECT_EQ(lm->TargetBlocks(), 0);
    EXPECT_EQ(lm->TargetCages, 0);
    EXPECT_TRUE(lm->ingrTarget.empty());
}

// A text the reader must refuse, the line it must blame, counted from 1 with blank lines included,
// and a part of the expected message. Matching a part lets a row give only what matters for its
// case.
struct Broken {
    const char* text;
    int line;
    const char* message;
};

// gtest finds this by argument type when it names a failing case, so it has to stay in the
// namespace of Broken. The text is printed quoted with its line ends escaped, which keeps a text
// of several lines on one line and makes a stray carriage return visible.
void PrintTo(const Broken& b, std::ostream* os) {
    *os << ::testing::PrintToString(std::string(b.text));
}

class BrokenTextTest : public BoardTest, public ::testing::WithParamInterface<Broken> {};

// The level read first fills the size, goal, entries, colours and cage strength, so a partly
// applied bad text would show up against the snapshot. Setting currentLevel to 12 checks the
// default resource name: when the caller passes none, the error is reported for "Levels/12".
TEST_P(BrokenTextTest, IsRefusedWithoutChangingAnyField) {
    Read(std::string(kWorkedExample) + "CAGE 2\nMODE 2\nCOLLECT COUNT 4/5\nCOLLECT ITEMS 1/2\n");
    lm->currentLevel = 12;
    const LevelData before = Fields(lm);
    LogCapture log;
    const Broken& b = GetParam();
    EXPECT_FALSE(lm->ProcessGameDataFromString(b.text));
    EXPECT_FALSE(lm->levelLoaded);
    ASSERT_TRUE(lm->lastLevelError);
    const LevelError& e = *lm->lastLevelError;
    EXPECT_EQ(e.resource, "Levels/12");
    EXPECT_EQ(e.line, b.line) << e.message;
    EXPECT_NE(e.message.find(b.message), std::string::npos) << e.message;
    EXPECT_EQ(e.ToString(), "Levels/12: line " + std::to_string(b.line) + ": " + e.message);
    EXPECT_TRUE(log.Contains(e.ToString(), LogLevel::Error));
    EXPECT_EQ(Fields(lm), before);
    // The array is compared separately from the fields: a refused SIZE line must not have resized
    // it. It still has the 5 x 4 = 20 places of the example.
    EXPECT_EQ(lm->squaresArray.size(), 20u);
    // A good text afterwards is read and clears the error.
    Read(kWorkedExample);
    EXPECT_FALSE(lm->lastLevelError);
}

INSTANTIATE_TEST_SUITE_P(
    Loader, BrokenTextTest,
    ::testing::Values(
        Broken{"MODE 3\nSIZE 5/4\n10 10 10 10 10\n10 10 10 10 2\n", 4, "cell token \"2\" needs two digits"},
        Broken{"MODE 3\nSIZE 2/2\n1a 10\n", 3, "cell token \"1a\" needs two digits"},
        Broken{"MODE 3\nSIZE5/4\n10 10\n", 2, "cell token \"SIZE5/4\" needs two digits"},
        Broken{"MODE 3\n10 10\nSIZE 2/2\n", 2, "before the SIZE line"},
        Broken{"SIZE 2/2\n10 10\n10 10\n10 10\n", 4, "grid row 3 is beyond the 2 rows"},
        Broken{"SIZE 2/2\n10 10 10\n", 2, "has 3 cells, the board has 2 columns"},
        Broken{"SIZE 2/2\r\n\r\n10 10\r\n", 2, "cell token \"\\r\" needs two digits"},
        Broken{"\n\nSIZE 2/2\n\n10 10\n\n1\n", 7, "cell token \"1\""},
        Broken{"SIZE 0/4\n", 1, "columns and rows must be 1 to 99"},
        Broken{"SIZE 5\n", 1, "SIZE needs two numbers"},
        Broken{"SIZE 5/x\n", 1, "SIZE: \"x\" is not a whole number"},
        Broken{"MODE\n", 1, "MODE: \"\" is not a whole number"},
        Broken{"MODE 3/4\n", 1, "is not a whole number"}, Broken{"LIMIT 0\n", 1, "LIMIT needs two numbers"},
        Broken{"LIMIT 0/99999999999\n", 1, "\"99999999999\" is not a whole number"},
        Broken{"COLOR LIMIT four\n", 1, "COLOR LIMIT: \"four\" is not a whole number"},
        Broken{"STARS 100/200\n", 1, "STARS needs three numbers"},
        Broken{"STARS 100/ /300\n", 1, "\" \" is not a whole number"},
        Broken{"CAGE 1.5\n", 1, "CAGE: \"1.5\" is not a whole number"},
        Broken{"BOMBS 3\n", 1, "BOMBS needs two numbers"},
        Broken{"GETSTARS -\n", 1, "GETSTARS: \"-\" is not a whole number"},
        Broken{"COLLECT COUNT 3/4\nMODE 2\n", 1, "COLLECT COUNT comes before the MODE line"},
        Broken{"SIZE 2/2\nCOLLECT ITEMS 0\nMODE 2\n", 2, "COLLECT ITEMS comes before the MODE line"},
        Broken{"MODE 2\nCOLLECT COUNT 1/1/1/1/1/1/1\n", 2, "7 goal entries, at most 6"},
        Broken{"MODE 2\nCOLLECT COUNT 1/1/1/1\nCOLLECT COUNT 1/1/1\n", 3, "7 goal entries, at most 6"},
        Broken{"MODE 2\nCOLLECT COUNT 1\nCOLLECT ITEMS 0/1/2/3/4/5/0\n", 3, "7 colours, at most 6"},
        Broken{"MODE 2\nCOLLECT COUNT 1\nCOLLECT ITEMS -1\n", 3, "colour -1 is not a colour index"},
        Broken{"MODE 1\nCOLLECT COUNT 1/2\nCOLLECT ITEMS 0/4\n", 3, "ingredient kind 4 does not exist"},
        Broken{"MODE 1\nCOLLECT COUNT 1/2\nCOLLECT ITEMS 0/1/-1\n", 3, "ingredient kind -1 does not exist"},
        Broken{"MODE 0\nCOLLECT COUNT 1/x\n", 2, "COLLECT COUNT: \"x\" is not a whole number"},
        // Numbers the game cannot hold, each with its range.
        Broken{"MODE 2\nCOLLECT COUNT 2147483647/2147483647\n", 2,
               "COLLECT COUNT: goal count 2147483647 is out of range (0 to 9999)"},
        Broken{"MODE 1\nCOLLECT COUNT 5/-1\n", 2, "goal count -1 is out of range (0 to 9999)"},
        Broken{"MODE 100\n", 1, "MODE: goal 100 is out of range (0 to 99)"},
        Broken{"MODE -1\n", 1, "MODE: goal -1 is out of range"},
        Broken{"LIMIT 0/10000\n", 1, "LIMIT: amount 10000 is out of range"},
        Broken{"LIMIT 0/-10000\n", 1, "LIMIT: amount -10000 is out of range (-9999 to 9999)"},
        Broken{"LIMIT 10/5\n", 1, "LIMIT: kind 10 is out of range (0 to 9)"},
        Broken{"COLOR LIMIT 2147483647\n", 1,
               "COLOR LIMIT: colour count 2147483647 is out of range (1 to 9)"},
        Broken{"COLOR LIMIT 0\n", 1, "colour count 0 is out of range"},
        Broken{"STARS 1/2/100000000\n", 1, "STARS: score 100000000 is out of range (0 to 99999999)"},
        Broken{"STARS -1/2/3\n", 1, "STARS: score -1 is out of range"},
        Broken{"CAGE 100\n", 1, "CAGE: hit points 100 is out of range (0 to 99)"},
        Broken{"CAGE -2147483648\n", 1, "CAGE: hit points -2147483648 is out of range"},
        Broken{"BOMBS 1000/5\n", 1, "BOMBS: bomb count 1000 is out of range (0 to 999)"},
        Broken{"BOMBS 3/100\n", 1, "BOMBS: bomb timer 100 is out of range (0 to 99)"},
        Broken{"BOMBS 3/-1\n", 1, "BOMBS: bomb timer -1 is out of range"},
        Broken{"GETSTARS 10\n", 1, "GETSTARS: star 10 is out of range (0 to 9)"}));

// The limits themselves are accepted: CAGE 99 is read here while CAGE 100 is refused in the table
// above. Both ends are covered, with 0 as a star score and as a goal count next to the largest
// values.
TEST_F(LoaderTest, NumbersAtTheEndsOfTheirRangesAreRead) {
    Read(
        "MODE 2\nLIMIT 9/9999\nCOLOR LIMIT 9\nSTARS 0/0/99999999\nCOLLECT COUNT 9999/0\nCAGE 99\n"
        "BOMBS 999/99\nGETSTARS 9\n");
    EXPECT_EQ(lm->Limit, 9999);
    EXPECT_EQ(lm->colorLimit, 9);
    EXPECT_EQ(lm->star3, 99999999);
    ASSERT_EQ(lm->ingrTarget.size(), 2u);
    EXPECT_EQ(lm->ingrTarget[0].count, 9999);
    EXPECT_EQ(lm->cageHP, 99);
    EXPECT_EQ(lm->bombsCollect, 999);
    EXPECT_EQ(lm->bombTimer, 99);
    // Compared as a number because the named stars used in these tests end at 3, while the reader
    // accepts any single digit.
    EXPECT_EQ(static_cast<int>(lm->starsTargetCount), 9);
}

// Boards on which no chain of three can ever be drawn: fewer than 3 cells that can hold a
// piece and touch one another as 8-neighbours. The fixture is refused at its SIZE line.
struct NoChainBoard {
    // The name is relative to the levels folder of the fixtures.
    const char* file;
    const char* size;  // as the message gives it
};

// Without this gtest would print the bytes of the struct; the file name tells at once which board
// failed.
void PrintTo(const NoChainBoard& b, std::ostream* os) {
    *os << b.file;
}

class NoChainBoardTest : public BoardTest, public ::testing::WithParamInterface<NoChainBoard> {};

TEST_P(NoChainBoardTest, IsRefusedAtItsSizeLine) {
    Read(kWorkedExample);
    const LevelData before = Fields(lm);
    // MIRLOBO_FIXTURES has to be a string literal, since it is joined to the next one at compile
    // time. The full path is also passed as the resource name, which is why the expected message
    // starts with it.
    const std::string path = std::string(MIRLOBO_FIXTURES "/levels/") + GetParam().file;
    const auto text = Resources::ReadFile(path);
    // Stops here if the fixture is missing, so that a wrong path is not mistaken for a refused
    // level.
    ASSERT_TRUE(text) << path;
    LogCapture log;
    EXPECT_FALSE(lm->ProcessGameDataFromString(*text, path));
    EXPECT_FALSE(lm->levelLoaded);
    ASSERT_TRUE(lm->lastLevelError);
    EXPECT_EQ(lm->lastLevelError->ToString(), path + ": line 2: the " + GetParam().size +
                                                  " board has no 3 cells that can hold a piece and touch one "
                                                  "another (also diagonally): no chain can ever be drawn");
    EXPECT_TRUE(log.Contains(lm->lastLevelError->ToString(), LogLevel::Error));
    EXPECT_EQ(Fields(lm), before) << "nothing of the refused level is kept";
}

INSTANTIATE_TEST_SUITE_P(Loader, NoChainBoardTest,
                         ::testing::Values(NoChainBoard{"no_chain_1x1.txt", "1 x 1"},
                                           NoChainBoard{"no_chain_holes.txt", "3 x 3"},
                                           NoChainBoard{"no_chain_isolated.txt", "5 x 3"},
                                           NoChainBoard{"no_chain_walled_pair.txt", "3 x 3"}));

// What counts is three connected cells, not three cells. The zigzag has only (0, 0), (1, 1) and
// (0, 2), but each touches the next by a corner, so it passes. The 3 x 3 board with four corner
// cells has more of them and fails, since no two touch. In "10 17 10" the middle cell takes no
// piece and the two outer ones are apart.
TEST_F(LoaderTest, ThreeCellsThatTouchAreRoomEnoughForAChain) {
    struct Room {
        const char* text;
        bool ok;
    };
    for (const Room& k : std::vector<Room>{
             {"SIZE 3/1\n10 10 10\n", true},
             {"SIZE 2/3\n10 00\n00 10\n10 00\n", true},  // a diagonal zigzag
             {"SIZE 2/2\n13 20\n60 14\n", true},         // a caged piece and block tiles count
             {"SIZE 3/1\n10 40 10\n", true},             // floor digit 4 builds a plain cell
             {"SIZE 2/1\n10 10\n", false},
             {"SIZE 3/1\n10 17 10\n", false},
             {"SIZE 3/3\n10 00 10\n00 00 00\n10 00 10\n", false},
             {"SIZE 2/2\n14 15\n17 18\n", false},
             {"SIZE 2/1\n10 10\n10 10\n", false},  // a format error is reported, not this one
         }) {
        SCOPED_TRACE(k.text);
        EXPECT_EQ(lm->ProcessGameDataFromString(k.text, "room"), k.ok);
        if (!k.ok) {
            ASSERT_TRUE(lm->lastLevelError);
            // The last text has two problems: a grid row too many and just two cells. It must be
            // refused for the extra row, so it is the one failing case whose message may not
            // mention the chain.
            const bool noChain = lm->lastLevelError->message.find("no chain") != std::string::npos;
            EXPECT_EQ(noChain, std::string(k.text) != "SIZE 2/1\n10 10\n10 10\n")
                << lm->lastLevelError->message;
        }
    }
}

TEST_F(LoaderTest, FirstProblemIsReported) {
    EXPECT_FALSE(lm->ProcessGameDataFromString("SIZE 2/2\n10 1\nLIMIT 0\n", "Levels/3"));
    ASSERT_TRUE(lm->lastLevelError);
    EXPECT_EQ(lm->lastLevelError->ToString(), "Levels/3: line 2: cell token \"1\" needs two digits");
}

// Each part is searched for on its own, so the order of the lines in the print is not fixed by
// this test.
TEST_F(LoaderTest, PrintShowsTheFieldsAndTheGrid) {
    Read(std::string(kWorkedExample) + "CAGE 2\n");
    const std::string dump = FormatLevel(*lm, "Levels/1");
    for (const char* part :
         {"Levels/1\n", "goal: BLOCKS\n", "size: 5 columns x 4 rows\n", "limit: 20 moves\n", "colours: 4\n",
          "stars: 1500 / 3000 / 4500", "cage HP: 2\n", "TargetBlocks: 4\n", "TargetCages: 2\n"})
        EXPECT_NE(dump.find(part), std::string::npos) << part << "\n" << dump;
    const size_t grid = dump.find("grid:\n");
    ASSERT_NE(grid, std::string::npos);
    // The rows are looked for after the "grid:" heading, so that a label such as "1:" cannot match
    // in the fields above. Labels start at 0, which makes "1:" the second row of the board. An
    // obstacle is joined to its floor with a plus sign and left out when there is none, and a hole
    // is shown as NONE.
    const std::string rows = dump.substr(grid);
    EXPECT_NE(rows.find("1: EMPTY+WIREBLOCK     BLOCK               DOUBLEBLOCK"), std::string::npos) << rows;
    EXPECT_NE(rows.find("3: NONE                EMPTY"), std::string::npos) << rows;
    EXPECT_NE(rows.find("EMPTY+THRIVING\n"), std::string::npos) << rows;
}

}  // namespace

namespace {

// The status is 0 when the level was read, 1 when it was missing or refused, and 2 for the word
// "first", which is not taken as a level to look up. The argument can be a file path or a level
// number, so "1" depends on the asset folder having that level.
TEST(PrintLevelCommand, ExitStatusTellsWhetherTheLevelCouldBeRead) {
    EXPECT_EQ(PrintLevel(MIRLOBO_FIXTURES "/levels/worked_example.txt"), 0);
    EXPECT_EQ(PrintLevel(MIRLOBO_FIXTURES "/levels/broken_token.txt"), 1);
    EXPECT_EQ(PrintLevel(MIRLOBO_FIXTURES "/levels/no_such_level.txt"), 1);
    EXPECT_EQ(PrintLevel("1"), 0);
    EXPECT_EQ(PrintLevel("99999"), 1);
    EXPECT_EQ(PrintLevel("first"), 2);
}

}  // namespace
