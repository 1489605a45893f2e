// The level editing model: tools and field edits with undo and redo, the checker after every
// edit, and opening and saving level texts.
#include "board/level_edit.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "board/level_writer.h"

using namespace mirlobo;
namespace fs = std::filesystem;

namespace {

// Binary mode keeps "\r\n" as two bytes, so texts compare byte for byte. A file that cannot be
// opened gives an empty string, which then shows up as a failed comparison and not as an error
// here.
std::string ReadAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The macro has to be a string literal, since it is joined to the next literal by the compiler.
// The tests only read from this folder; what they write goes to the temporary folder of
// EditorFiles.
const std::string kPack = MIRLOBO_SOURCE_DIR "/assets/Levels/";

// Splits a cell token as the level text writes it: the tens digit is the floor, the ones digit the
// obstacle. 23 becomes floor 2 with obstacle 3, and 3 becomes floor 0 (a hole) with obstacle 3.
SquareBlocks Cell(int token) {
    return SquareBlocks{static_cast<SquareTypes>(token / 10), static_cast<SquareTypes>(token % 10)};
}

// The inverse of Cell: floor 6 with obstacle 3 gives 63. Comparing plain numbers makes a failed
// expectation print the token that a reader finds in the level text.
int Token(const SquareBlocks& b) {
    return static_cast<int>(b.block) * 10 + static_cast<int>(b.obstacle);
}

// Cells are stored row by row, so on a board 4 columns wide cell (1,1) is at index 1 * 4 + 1 = 5.
// The width is taken from the level as it is now, so the index stays right after a resize. The
// cell must be on the board.
int TokenAt(const LevelEditor& e, int col, int row) {
    return Token(e.Level().levelSquaresFile[static_cast<size_t>(row * e.Level().maxCols + col)]);
}

// Gives an empty string when there are no problems, so a comparison with "" both tests for none
// and prints whatever was found.
std::string Describe(const std::vector<LintProblem>& problems) {
    std::string s;
    for (const LintProblem& p : problems) s += FormatLintProblem("x", p) + "\n";
    return s;
}

// The text the model would save reads back to the model's level, and writing that gives the
// same text again.
void ExpectTextRoundTrip(const LevelEditor& e) {
    // Parsing starts from a default LevelData, not from the editor's level, so a field that the
    // text fails to carry shows up as a difference.
    const std::string text = e.Text();
    const LevelParse p = ParseLevelText(text, LevelData{}, e.Catalogue(), "x");
    // An ASSERT in a helper leaves only the helper; the calling test goes on with its next edit.
    ASSERT_TRUE(p.readWhole) << text;
    EXPECT_TRUE(p.data == e.Level()) << text;
    // Both sides go through the writer. The text itself is not compared with the writer's output,
    // since the text of an unedited level is that of the opened file, whose layout may differ.
    EXPECT_EQ(WriteLevelText(p.data, e.Catalogue()), WriteLevelText(e.Level(), e.Catalogue()));
}

TEST(EditTool, WhatEachToolMakesOfACell) {
    struct Case {
        EditTool tool;
        int from, to;
    };
    // Floor tools change the tens digit and keep a built obstacle: Block turns 14 into 24.
    // Obstacle tools change the ones digit and keep the floor: Cage turns 24 into 23. On a hole
    // they first need a floor, so Cage turns 0 into 13, while ClearObstacle leaves the hole alone.
    // A floor digit without meaning, as in 93, is replaced by a plain floor.
    const Case cases[] = {
        {EditTool::Hole, 23, 0},       {EditTool::Hole, 10, 0},           {EditTool::Plain, 0, 10},
        {EditTool::Plain, 3, 10},                                  // a hole's digit 3 built no cage
        {EditTool::Plain, 13, 13},     {EditTool::Plain, 93, 13},  // keeps the obstacle, now built
        {EditTool::Block, 14, 24},     {EditTool::Block, 0, 20},          {EditTool::DoubleBlock, 23, 63},
        {EditTool::Cage, 0, 13},       {EditTool::Cage, 24, 23},          {EditTool::Cage, 93, 13},
        {EditTool::Solid, 60, 64},     {EditTool::DoubleSolid, 10, 15},   {EditTool::Permanent, 20, 27},
        {EditTool::Spreading, 13, 18}, {EditTool::ClearObstacle, 27, 20}, {EditTool::ClearObstacle, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(Name(c.tool)) + " on " + std::to_string(c.from));
        EXPECT_EQ(Token(ApplyTool(c.tool, Cell(c.from))), c.to);
        // Each tool's name has to lead back to the same tool, so two tools can't share one.
        EXPECT_EQ(EditToolNamed(Name(c.tool)), c.tool);
    }
    EXPECT_EQ(EditToolNamed("brush"), std::nullopt);
}

// Every edit of a sequence is undone back to the state before it and redone to the state
// after it; every state's text reads back to it.
TEST(LevelEditor, UndoAndRedoEveryEditOfASequence) {
    auto opened = LevelEditor::OpenFile(kPack + "30.txt");
    ASSERT_TRUE(opened);
    LevelEditor& e = *opened;
    using Edit = std::function<EditResult(LevelEditor&)>;
    // The order matters, as each edit has to change the level that the one before it left. Entries
    // are set only once the goal is ITEMS, which takes them, and cell (10,6) exists only after the
    // resize to 11 x 7. The stars 500/400/900 are out of order on purpose: the editor accepts
    // them, and judging them is left to the checker.
    const std::vector<std::pair<const char*, Edit>> edits = {
        {"paint block",
         [](LevelEditor& m) {
             m.SetTool(EditTool::Block);
             return m.Paint(0, 0);
         }},
        {"stroke of cages",
         [](LevelEditor& m) {
             m.SetTool(EditTool::Cage);
             m.BeginStroke();
             EditResult r;
             // Cells 1 to 4 of row 1 are painted between BeginStroke and EndStroke, so they have
             // to come back with one single undo. The results are joined with "or", because the
             // stroke counts as a change if one of its cells changed.
             for (int c = 1; c < 5; ++c) r.changed |= m.Paint(c, 1).changed;
             r.changed |= m.Paint(1, 1).changed;  // over the stroke's own cell: nothing new
             m.EndStroke();
             return r;
         }},
        {"fill the middle holes",
         [](LevelEditor& m) {
             m.SetTool(EditTool::Solid);
             return m.Fill(4, 4);
         }},
        {"erase", [](LevelEditor& m) { return m.Erase(1, 1); }},
        {"resize larger", [](LevelEditor& m) { return m.Resize(11, 7); }},
        {"goal items", [](LevelEditor& m) { return m.SetGoal(Target::ITEMS); }},
        {"entries",
         [](LevelEditor& m) {
             return m.SetGoalEntries({{20, 1}, {15, 4}});
         }},
        {"goal collect keeps entries", [](LevelEditor& m) { return m.SetGoal(Target::COLLECT); }},
        {"limit", [](LevelEditor& m) { return m.SetLimit(LIMIT::TIME, 90); }},
        {"colours", [](LevelEditor& m) { return m.SetColours(6); }},
        {"stars", [](LevelEditor& m) { return m.SetStars(500, 400, 900); }},
        {"star goal", [](LevelEditor& m) { return m.SetStarGoal(3); }},
        {"cage hit points", [](LevelEditor& m) { return m.SetCageHP(7); }},
        {"bombs", [](LevelEditor& m) { return m.SetBombs(4, 11); }},
        {"goal bombs", [](LevelEditor& m) { return m.SetGoal(Target::BOMBS); }},
        {"paint hole on the edge",
         [](LevelEditor& m) {
             // The last column and the last row of the 11 x 7 board, so an index that is off by
             // one would miss it.
             m.SetTool(EditTool::Hole);
             return m.Paint(10, 6);
         }},
        {"resize smaller", [](LevelEditor& m) { return m.Resize(4, 3); }},
    };
    // Copies of the whole level around each edit: before[k] is what undoing edit k must restore,
    // after[k] what redoing it must give.
    std::vector<LevelData> before, after;
    for (const auto& [name, edit] : edits) {
        SCOPED_TRACE(name);
        before.push_back(e.Level());
        EXPECT_TRUE(edit(e).changed);
        after.push_back(e.Level());
        // Guards against an edit that reports a change without making one; the undo checks below
        // would pass for it without proving anything.
        EXPECT_FALSE(before.back() == after.back());
        EXPECT_TRUE(e.Edited());
        ExpectTextRoundTrip(e);
    }
    EXPECT_EQ(e.UndoName(), "resize");
    // Counts down from the last edit to 0. The test and the decrement are one step, so the
    // unsigned k never goes below zero inside the loop.
    for (size_t k = edits.size(); k-- > 0;) {
        SCOPED_TRACE(edits[k].first);
        // Exactly one undo for each edit. If the stroke or the fill were recorded cell by cell,
        // the level would differ from before[k] here.
        ASSERT_TRUE(e.Undo());
        EXPECT_TRUE(e.Level() == before[k]);
        // The problem list has to belong to the restored level, so its size is compared with a
        // fresh check of the current text.
        EXPECT_EQ(e.Problems().size(), LintLevelText("x", e.Text()).size());
    }
    EXPECT_FALSE(e.CanUndo());
    EXPECT_FALSE(e.Edited());
    // With every edit undone the text is the opened file again, byte for byte, and not a rewritten
    // form of the same level.
    EXPECT_EQ(e.Text(), ReadAll(kPack + "30.txt"));
    for (size_t k = 0; k < edits.size(); ++k) {
        SCOPED_TRACE(edits[k].first);
        ASSERT_TRUE(e.Redo());
        EXPECT_TRUE(e.Level() == after[k]);
    }
    EXPECT_FALSE(e.CanRedo());
}

TEST(LevelEditor, ANewEditDropsTheUndoneOnes) {
    LevelEditor e(5, 5, "new.txt");
    e.SetTool(EditTool::Block);
    ASSERT_TRUE(e.Paint(0, 0));
    ASSERT_TRUE(e.Paint(1, 0));
    // Takes back only the second paint, which now waits to be redone under the name of its tool.
    ASSERT_TRUE(e.Undo());
    EXPECT_EQ(e.RedoName(), "paint block");
    ASSERT_TRUE(e.SetColours(3));
    EXPECT_FALSE(e.CanRedo());
    EXPECT_EQ(TokenAt(e, 1, 0), 10);
    // Two undos take back the colour count and the first paint. The third finds nothing, which
    // shows that the dropped paint did not stay in the history.
    ASSERT_TRUE(e.Undo());
    ASSERT_TRUE(e.Undo());
    EXPECT_FALSE(e.Undo());
    EXPECT_EQ(TokenAt(e, 0, 0), 10);
    ASSERT_TRUE(e.Paint(0, 0));
    EXPECT_FALSE(e.Paint(0, 0).changed) << "painting a cell as it is is no edit";
    // One undo empties the history, so the repeated paint above has left no step of its own.
    ASSERT_TRUE(e.Undo());
    EXPECT_FALSE(e.CanUndo());
}

TEST(LevelEditor, FillTakesTheJoinedCellsWrittenAlike) {
    auto opened = LevelEditor::Open(
        "MODE 0\nSIZE 4/3\nLIMIT 0/9\nCOLOR LIMIT 4\nSTARS 1/2/3\nGETSTARS 1\n"
        "10 10 20 10\n20 10 20 10\n10 20 10 10\n",
        "x.txt");
    ASSERT_TRUE(opened);
    opened->SetTool(EditTool::Hole);
    // From (0,0) the fill reaches (1,0) and from there (1,1), stepping only to cells that share a
    // side and have the same token 10. Three cells change.
    ASSERT_TRUE(opened->Fill(0, 0));
    // (0,2) touches the region only at a corner; the plain cells of the right belong to
    // another region (joined to it through nothing but block cells).
    const int expected[3][4] = {{0, 0, 20, 10}, {20, 0, 20, 10}, {10, 20, 10, 10}};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c) EXPECT_EQ(TokenAt(*opened, c, r), expected[r][c]) << c << "," << r;
    EXPECT_EQ(opened->UndoName(), "fill hole");
    // All three cells come back with one undo.
    ASSERT_TRUE(opened->Undo());
    EXPECT_FALSE(opened->CanUndo());
    EXPECT_EQ(TokenAt(*opened, 1, 1), 10);
    opened->SetTool(EditTool::Block);
    EXPECT_FALSE(opened->Fill(2, 0).changed) << "a fill that changes nothing is no edit";
    EXPECT_FALSE(opened->CanUndo());
}

TEST(LevelEditor, RefusesWhatTheFormatCannotSay) {
    LevelEditor e(7, 8, "new.txt");
    // A copy, not a reference, so that it still holds the untouched level after the edits.
    const LevelData start = e.Level();
    struct Case {
        const char* name;
        std::function<EditResult(LevelEditor&)> edit;
        const char* refused;
    };
    // Most values lie just past the end of their range, such as 10 colours where 9 is the most, or
    // column 7 on a board whose last column is 6. The messages are matched in part, so their
    // wording may grow around these words.
    const Case cases[] = {
        {"size", [](LevelEditor& m) { return m.Resize(100, 5); },
         "SIZE 100/5: columns and rows must be 1 to 99"},
        {"no rows", [](LevelEditor& m) { return m.Resize(5, 0); }, "SIZE 5/0"},
        {"colours", [](LevelEditor& m) { return m.SetColours(10); },
         "COLOR LIMIT: colour count 10 is out of range (1 to 9)"},
        {"limit", [](LevelEditor& m) { return m.SetLimit(LIMIT::MOVES, 10000); },
         "LIMIT: amount 10000 is out of range"},
        {"stars", [](LevelEditor& m) { return m.SetStars(1, 2, 100000000); },
         "STARS: score 100000000 is out of range"},
        {"cage", [](LevelEditor& m) { return m.SetCageHP(-1); },
         "CAGE: hit points -1 is out of range (0 to 99)"},
        {"bombs", [](LevelEditor& m) { return m.SetBombs(1000, 5); },
         "BOMBS: bomb count 1000 is out of range"},
        {"timer", [](LevelEditor& m) { return m.SetBombs(3, 100); }, "BOMBS: bomb timer 100 is out of range"},
        {"star goal", [](LevelEditor& m) { return m.SetStarGoal(10); }, "GETSTARS: star 10 is out of range"},
        {"entries of a score goal",
         [](LevelEditor& m) {
             return m.SetGoalEntries({{5, 0}});
         },
         "a SCORE goal has no goal entries"},
        {"cell off the board", [](LevelEditor& m) { return m.Paint(7, 0); }, "cell 7,0 is not on the board"},
        {"fill off the board", [](LevelEditor& m) { return m.Fill(0, -1); }, "cell 0,-1 is not on the board"},
    };
    // All cases share one editor. A refused edit that left a trace would fail its own case and the
    // ones after it.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const EditResult r = c.edit(e);
        EXPECT_FALSE(r.changed);
        EXPECT_NE(r.refused.find(c.refused), std::string::npos) << r.refused;
        EXPECT_TRUE(e.Level() == start);
        EXPECT_FALSE(e.CanUndo());
    }
    // The new level has a SCORE goal, which refuses every entry, so the goal must change before
    // the entries' own ranges can be tested.
    ASSERT_TRUE(e.SetGoal(Target::ITEMS));
    EXPECT_NE(
        e.SetGoalEntries({{5, 6}}).refused.find("COLLECT ITEMS: colour 6 is not a colour index (0 to 5)"),
        std::string::npos);
    // Seven valid entries, one more than the format has room for, so only their number can be the
    // reason for the refusal.
    EXPECT_NE(e.SetGoalEntries(std::vector<LevelGoalEntry>(7, {1, 0})).refused.find("at most 6"),
              std::string::npos);
    EXPECT_NE(e.SetGoalEntries({{10000, 0}}).refused.find("goal count 10000 is out of range"),
              std::string::npos);
    // The range of an entry's second number depends on the goal: 4 is a colour index under ITEMS
    // (0 to 5) but no ingredient kind under COLLECT (0 to 3).
    ASSERT_TRUE(e.SetGoal(Target::COLLECT));
    EXPECT_NE(e.SetGoalEntries({{5, 4}}).refused.find("ingredient kind 4 does not exist (there are 4)"),
              std::string::npos);
}

TEST(LevelEditor, GoalEntriesFollowTheGoal) {
    LevelEditor e(6, 6, "new.txt");
    ASSERT_TRUE(e.SetGoal(Target::ITEMS));
    ASSERT_TRUE(e.SetGoalEntries({{20, 1}, {15, 5}}));
    // The enum is one ahead of the colour index, because None stands for an unused place: index 5
    // is Item6.
    EXPECT_EQ(e.Level().collectItems[1], CollectItems::Item6);
    ASSERT_TRUE(e.SetGoal(Target::COLLECT));
    // Colour 5 is no ingredient kind (there are four): that entry collects the first kind.
    EXPECT_EQ(e.GoalEntries(), (std::vector<LevelGoalEntry>{{20, 1}, {15, 0}}));
    EXPECT_EQ(e.Level().ingrTarget[0].name, "Mushroom");
    // The colours of the former goal must be cleared, or the level would carry both kinds of
    // targets.
    EXPECT_EQ(e.Level().collectItems[0], CollectItems::None);
    ExpectTextRoundTrip(e);
    // CAGES takes no entries, so changing to it drops them from the level as well.
    ASSERT_TRUE(e.SetGoal(Target::CAGES));
    EXPECT_TRUE(e.GoalEntries().empty());
    EXPECT_TRUE(e.Level().ingrTarget.empty());
}

TEST(LevelEditor, EveryEditRunsTheCheckerAndSaysWhetherTheLevelCanBePlayed) {
    LevelEditor e(5, 5, "levels/new.txt");
    EXPECT_EQ(Describe(e.Problems()), "");
    EXPECT_TRUE(e.Playable());
    ASSERT_TRUE(e.SetGoal(Target::BLOCKS));
    // A warning is enough to make a level unplayable; it does not take an error.
    EXPECT_FALSE(e.Playable());
    EXPECT_EQ(
        e.WhyNotPlayable(),
        "levels/new.txt:1: warning: BLOCKS goal on a board without block tiles: the goal is met before the "
        "first move\n");
    e.SetTool(EditTool::Block);
    ASSERT_TRUE(e.Paint(2, 1));
    EXPECT_TRUE(e.Playable()) << e.WhyNotPlayable();
    e.SetTool(EditTool::Permanent);
    // Permanent keeps the floor, so the cell goes from 20 to 27: the only block tile now lies
    // under an obstacle that never goes away, and the goal can't be met.
    ASSERT_TRUE(e.Paint(2, 1));
    ASSERT_EQ(e.Problems().size(), 1u) << Describe(e.Problems());
    EXPECT_EQ(e.Problems()[0].cell, (LintCell{2, 1}));
    EXPECT_EQ(e.Problems()[0].line, 7);  // the written text: MODE ... STARS, then row 0 on line 6
    EXPECT_FALSE(e.Playable());
    ASSERT_TRUE(e.Undo());
    EXPECT_TRUE(e.Playable());
    // Holes everywhere: no room for a chain, an error; the level stays editable and savable.
    e.SetTool(EditTool::Hole);
    // The fill turns the 24 plain cells into holes and stops at the block cell (2,1), which has
    // another token. One cell is left, two short of a chain.
    ASSERT_TRUE(e.Fill(0, 0));
    EXPECT_FALSE(e.Playable());
    EXPECT_NE(e.WhyNotPlayable().find("levels/new.txt:2: error: the 5 x 5 board has no 3 cells"),
              std::string::npos)
        << e.WhyNotPlayable();
}

// Gives each test an empty folder of its own, so that counting its files shows whether opening or
// saving left something behind.
class EditorFiles : public ::testing::Test {
  protected:
    void SetUp() override {
        // Process id and test name keep test processes that run at the same time out of each
        // other's folders.
        dir_ = fs::temp_directory_path() / ("mirlobo-edit-" + std::to_string(getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A run that was cut short may have left a folder of the same name; its files would spoil
        // the counts.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }
    std::string Put(const std::string& name, const std::string& text) {
        const fs::path p = dir_ / name;
        // The stream is a temporary that closes at the end of this statement, so the whole text is
        // on disk before the path is returned.
        std::ofstream(p, std::ios::binary) << text;
        return p.string();
    }
    // A default directory iterator marks the end, so the distance is the number of entries.
    size_t Files() const { return static_cast<size_t>(std::distance(fs::directory_iterator(dir_), {})); }
    fs::path dir_;
};

// Hand-written texts, also ones without the writer's layout, come out unchanged when nothing
// was edited, also after edits that were undone.
TEST_F(EditorFiles, OpenedAndSavedUnchangedKeepsEveryByte) {
    // The last text has "\r\n" line ends, two spaces after MODE and a first row with two of its
    // three cells. Writing it anew from the model would lose these.
    for (const std::string& text :
         {ReadAll(kPack + "17.txt"), ReadAll(MIRLOBO_FIXTURES "/levels/worked_example.txt"),
          std::string("MODE  3\r\nSIZE 3/3\r\nLIMIT 0/9\r\nCOLOR LIMIT 4\r\nSTARS 1/2/3\r\n"
                      "20 10\r\n10 10 10\r\n")}) {
        const std::string path = Put("level.txt", text);
        auto e = LevelEditor::OpenFile(path);
        ASSERT_TRUE(e) << text;
        e->SetTool(EditTool::Hole);
        // The undone paint leaves the level equal to the opened one but the history not empty;
        // saving must go by the former.
        ASSERT_TRUE(e->Paint(0, 0));
        ASSERT_TRUE(e->Undo());
        std::string why;
        ASSERT_TRUE(e->Save(path, &why)) << why;
        EXPECT_EQ(ReadAll(path), text);
        EXPECT_EQ(Files(), 1u);
    }
}

TEST_F(EditorFiles, SavedLevelsOpenToTheSameLevel) {
    LevelEditor e(6, 7, "wip.txt");
    e.SetTool(EditTool::Cage);
    ASSERT_TRUE(e.Paint(1, 1));
    ASSERT_TRUE(e.SetGoal(Target::CAGES));
    ASSERT_TRUE(e.SetCageHP(4));
    e.SetTool(EditTool::Hole);
    // Of the 42 cells, 41 become holes and only the cage at (1,1) stays.
    ASSERT_TRUE(e.Fill(3, 3));  // no room for a chain: work in progress, saved all the same
    ASSERT_FALSE(e.Playable());
    const std::string path = (dir_ / "wip.txt").string();
    std::string why;
    ASSERT_TRUE(e.Save(path, &why)) << why;
    EXPECT_FALSE(e.Edited());
    // Once edited, the level is saved in the writer's layout.
    EXPECT_EQ(ReadAll(path), WriteLevelText(e.Level(), e.Catalogue()));
    std::vector<LintProblem> problems;
    auto again = LevelEditor::OpenFile(path, &problems);
    ASSERT_TRUE(again) << Describe(problems);
    EXPECT_TRUE(again->Level() == e.Level());
    // The checker's error about the missing room for a chain does not keep the file from being
    // opened; it only makes the level unplayable.
    EXPECT_FALSE(LevelPlayable(problems));
    EXPECT_EQ(again->Text(), ReadAll(path));
}

// A damaged or out-of-range text is not opened: the checker's messages name its file and
// lines, and nothing is written.
TEST_F(EditorFiles, ABrokenTextIsNotOpenedAndNothingIsWritten) {
    struct Case {
        const char* text;
        const char* message;
    };
    const Case cases[] = {
        {"MODE 0\nSIZE 3/3\nLIMIT 0/9\nCOLOR LIMIT 4\nSTARS 1/2/3\n10 10 10\n10 1 10\n",
         "level.txt:7: error: cell token \"1\" needs two digits"},
        {"MODE 0\nSIZE 3/3\nLIMIT 0/9\nCOLOR LIMIT 40\nSTARS 1/2/3\n",
         "level.txt:4: error: COLOR LIMIT: colour count 40 is out of range (1 to 9)"},
        {"MODE 2\nSIZE 3/3\nCOLLECT COUNT 1/1/1/1/1/1/1\n",
         "level.txt:3: error: COLLECT COUNT gives 7 goal entries, at most 6"},
        {"MODE 0\nSIZE 300/3\n", "level.txt:2: error: SIZE 300/3: columns and rows must be 1 to 99"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const std::string path = Put("level.txt", c.text);
        // Taken before the opening, so that even a rewrite with the same bytes can be noticed.
        const auto stamp = fs::last_write_time(path);
        std::vector<LintProblem> problems;
        EXPECT_FALSE(LevelEditor::OpenFile(path, &problems));
        std::string shown;
        for (const LintProblem& p : problems) shown += FormatLintProblem(path, p) + "\n";
        // Joining the folder to the message puts the full path in front of "level.txt:7: error:
        // ...", just as the messages are formatted above.
        EXPECT_NE(shown.find((dir_ / c.message).string()), std::string::npos) << shown;
        EXPECT_EQ(ReadAll(path), c.text);
        EXPECT_EQ(fs::last_write_time(path), stamp);
        EXPECT_EQ(Files(), 1u);
    }
    std::vector<LintProblem> problems;
    EXPECT_FALSE(LevelEditor::OpenFile((dir_ / "missing.txt").string(), &problems));
    ASSERT_EQ(problems.size(), 1u);
    // There is no line to blame in a file that cannot be read, so the message goes without a line
    // number.
    EXPECT_EQ(FormatLintProblem("missing.txt", problems[0]), "missing.txt: error: cannot read the file");
}

}  // namespace
