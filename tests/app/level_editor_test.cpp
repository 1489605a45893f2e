// The level editor played by script lines, as a designer uses it: painting by the mouse and by
// `edit` commands, the checker's messages on the board, saving, opening damaged texts, the
// play hook and the way back.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "app/state_dump.h"
#include "board/level_edit.h"
#include "match/level_manager.h"
#include "match/square.h"
#include "platform/io/resources.h"
#include "platform/web/page_files.h"
#include "scripted_game.h"
#include "shell/editor/level_editor_screen.h"

namespace mirlobo {
namespace {

namespace fs = std::filesystem;

std::string Read(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
}

void Write(const fs::path& p, const std::string& text) {
    std::ofstream(p, std::ios::binary) << text;
}

// A 5 x 5 score level, all plain cells.
const std::string kPlain5 =
    "MODE 0\nSIZE 5/5\nLIMIT 0/20\nCOLOR LIMIT 4\nSTARS 100/200/300\nGETSTARS 1\n"
    "10 10 10 10 10\n10 10 10 10 10\n10 10 10 10 10\n10 10 10 10 10\n10 10 10 10 10\n";

class LevelEditorTest : public testing::ScriptedGameTest {
  protected:
    LevelEditorTest() : ScriptedGameTest(3) {}
    void SetUp() override {
        ScriptedGameTest::SetUp();
        dir = fs::temp_directory_path() / ("mirlobo_editor_" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        level = dir / "plain.txt";
        Write(level, kPlain5);
        game.reset();
        StartGame();
    }
    void TearDown() override {
        ScriptedGameTest::TearDown();
        fs::remove_all(dir);
    }
    std::string Dump(const std::string& key) const { return DumpValue(DumpState(), key); }
    // The level text the editor would save, as the dump gives it (unquoted).
    std::string Text() const {
        const LevelEditorScreen* s = LevelEditorScreen::current();
        return s && s->editor() ? s->editor()->Text() : "";
    }
    // Row `row` of the board as its text writes it.
    std::string Row(int row) const {
        std::istringstream in(Text());
        std::vector<std::string> lines;
        for (std::string l; std::getline(in, l);) lines.push_back(l);
        const size_t first = lines.size() - 5;  // the 5 x 5 board's rows come last
        return lines.at(first + static_cast<size_t>(row));
    }
    fs::path dir, level;
};

TEST_F(LevelEditorTest, EditsChangeTheBoardAndTheTextAsTheirToolSays) {
    // Each case: script lines after opening the plain 5 x 5 level, then the first board row
    // and whether the level can be played.
    const struct {
        const char* lines;
        const char* row0;
        bool playable;
    } cases[] = {
        {"edit tool hole\nedit paint 0,0 1,0\n", "00 00 10 10 10", true},
        {"edit tool double-block\nedit paint 4,0\n", "10 10 10 10 60", true},
        {"edit tool cage\nedit paint 2,0\n", "10 10 13 10 10", true},
        // A rectangle written by its corners, in either order, is every cell of it.
        {"edit tool block\nedit paint 3,1-1,0\n", "10 20 20 20 10", true},
        {"edit tool hole\nedit paint 0,0-4,0 2,1\nedit undo\n", "10 10 10 10 10", true},
        {"edit tool permanent\nedit paint 0,0\nedit tool erase\nedit paint 0,0\n", "10 10 10 10 10", true},
        // A fill takes every cell written alike: no cell is left for a piece.
        {"edit tool solid\nedit tool fill\nedit paint 2,2\n", "14 14 14 14 14", false},
        // The stars out of order stop play but leave the board.
        {"edit set stars 300,200,100\n", "10 10 10 10 10", false},
        // A drag of the mouse over the board paints like a stroke.
        {"edit tool block\ndrag 0,0 1,0 2,0\n", "20 20 20 10 10", true},
        // A fast move jumps over cells between two frames: they are painted too.
        {"edit tool block\ndrag 0,0 4,0\n", "20 20 20 20 20", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lines);
        Run("edit open " + level.string() + "\n" + c.lines);
        EXPECT_EQ(Row(0), c.row0);
        EXPECT_EQ(Dump("editorPlayable"), c.playable ? "true" : "false");
        Run("edit close\n");
    }
}

TEST_F(LevelEditorTest, AStrokeIsOneUndoAndUndoRedoWalkTheHistory) {
    Run("edit open " + level.string() +
        "\nedit tool hole\nedit paint 0,0 1,0 2,0\nedit tool block\nedit paint 4,4\n");
    EXPECT_EQ(Row(0), "00 00 00 10 10");
    Run("edit undo\n");
    EXPECT_EQ(Row(4), "10 10 10 10 10");
    EXPECT_EQ(Row(0), "00 00 00 10 10");
    // Ctrl+Z takes the stroke back whole, Ctrl+Shift+Z makes it again.
    Run("key Ctrl down\nkey Z\nkey Ctrl up\n");
    EXPECT_EQ(Row(0), "10 10 10 10 10");
    EXPECT_EQ(Text(), kPlain5);
    EXPECT_EQ(Dump("editorEdited"), "false");
    // Headless, a frame takes one key edge: the wait lets the queued ones through in order.
    Run("key Ctrl down\nkey Shift down\nkey Z\nkey Shift up\nkey Ctrl up\nwait 0.2\n");
    EXPECT_EQ(Row(0), "00 00 00 10 10");
    Run("button EditorRedo\n");
    EXPECT_EQ(Row(4), "10 10 10 10 20");
    EXPECT_EQ(Dump("editorCanRedo"), "false");
}

TEST_F(LevelEditorTest, TheCheckersMessagesCarryTheirCellsAndLightThem) {
    // Block tiles under a permanent obstacle cannot be cleared: a message about that cell.
    Run("edit open " + level.string() +
        "\nedit set goal BLOCKS\nedit tool block\nedit paint 1,1\n"
        "edit tool permanent\nedit paint 1,1\n");
    EXPECT_EQ(Dump("editorPlayable"), "false");
    const std::string messages = Dump("editorMessages");
    EXPECT_NE(messages.find("\"cell\":[1,1]"), std::string::npos) << messages;
    Square* sq = LevelManager::i()->GetSquare(1, 1);
    ASSERT_NE(sq, nullptr);
    EXPECT_NE(sq->gameObject()->FindChild("EditorProblem"), nullptr);
    EXPECT_EQ(LevelManager::i()->GetSquare(0, 0)->gameObject()->FindChild("EditorProblem"), nullptr);
    // Play is refused with the checker's reason; the button is greyed.
    ASSERT_FALSE(game->Run("edit play\n"));
    EXPECT_NE(game->err.str().find("cannot be played"), std::string::npos) << game->err.str();
}

TEST_F(LevelEditorTest, ValuesOutOfTheFormatsRangeAreRefusedAndChangeNothing) {
    const struct {
        const char* set;
    } cases[] = {{"colours 10"},  {"size 100x5"},  {"stars -1,2,3"},
                 {"moves 10000"}, {"cage-hp 100"}, {"bombs 1000,5"}};
    Run("edit open " + level.string() + "\n");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.set);
        Run(std::string("edit set ") + c.set + "\n");
        EXPECT_NE(Dump("editorRefused"), "\"\"");
        EXPECT_EQ(Text(), kPlain5);
        EXPECT_EQ(Dump("editorCanUndo"), "false");
    }
}

TEST_F(LevelEditorTest, MalformedEditLinesStopTheScriptWithStatus2) {
    for (const char* line : {"edit", "edit frobnicate", "edit tool nonsense", "edit paint", "edit paint 1",
                             "edit paint 1,0-3", "edit paint 0,0-", "edit set size 9", "edit set goal WIN",
                             "edit set stars 1,2", "edit set entries 3", "edit undo now", "edit open"}) {
        SCOPED_TRACE(line);
        game.reset();
        StartGame();
        EXPECT_FALSE(game->Run(std::string(line) + "\n"));
        EXPECT_EQ(game->script->status(), 2);
    }
}

TEST_F(LevelEditorTest, SaveWritesTheTextAndAPackLevelSavedUnchangedKeepsItsBytes) {
    const fs::path out = dir / "sub" / "17.txt";
    Run("edit open 17 " + out.string() + "\nedit save\n");
    const auto pack = Resources::LoadText("Levels/17");
    ASSERT_TRUE(pack);
    EXPECT_EQ(Read(out), *pack);
    // An edited level reads back to the same level.
    Run("edit set goal COLLECT\nedit set entries 5:1,3:2\nedit tool hole\nedit paint 0,0\nedit save\n");
    auto back = LevelEditor::OpenFile(out.string());
    ASSERT_TRUE(back);
    EXPECT_EQ(back->Level(), LevelEditorScreen::current()->editor()->Level());
    EXPECT_EQ(Read(out), Text());
    EXPECT_EQ(Dump("editorEdited"), "false");
    // Only the level is in the folder: no temporary file is left behind.
    int files = 0;
    for (const auto& e : fs::directory_iterator(out.parent_path())) files += e.is_regular_file();
    EXPECT_EQ(files, 1);
}

TEST_F(LevelEditorTest, ADamagedLevelShowsTheCheckersLinesAndNothingIsWritten) {
    const struct {
        const char* name;
        const char* text;
        const char* where;
    } cases[] = {
        {"bad_colours.txt", "MODE 0\nSIZE 3/3\nLIMIT 0/20\nCOLOR LIMIT 40\n10 10 10\n10 10 10\n10 10 10\n",
         ":4:"},
        {"short_board.txt", "MODE 0\nSIZE 3/3\nLIMIT 0/20\nCOLOR LIMIT 4\n10 10 10\n10 1x 10\n", ":6:"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path p = dir / c.name;
        Write(p, c.text);
        const auto mtime = fs::last_write_time(p);
        Run("edit open " + p.string() + "\n");
        const std::string failure = Dump("editorOpenFailure");
        EXPECT_NE(failure.find(p.string() + c.where), std::string::npos) << failure;
        // Nothing can be saved over it.
        EXPECT_FALSE(game->Run("edit save\n"));
        EXPECT_EQ(Read(p), c.text);
        EXPECT_EQ(fs::last_write_time(p), mtime);
        game.reset();
        StartGame();
    }
    int files = 0;
    for (const auto& e : fs::directory_iterator(dir)) files += e.is_regular_file();
    EXPECT_EQ(files, 3);  // plain.txt and the two damaged ones
}

// A file the page hands over (an upload in the browser build) opens on the editor's next frame;
// a damaged one shows the checker's lines under its own name and leaves the level being edited,
// its save target and its history as they were.
TEST_F(LevelEditorTest, AnUploadedTextOpensAndADamagedOneKeepsTheLevelBeingEdited) {
    Run("edit open " + level.string() + "\nedit tool hole\nedit paint 0,0\n");
    const std::string edited = Text();
    const std::string noMessages = "The checker has nothing to say about this level.";
    EXPECT_NE(Dump("texts").find(noMessages), std::string::npos) << Dump("texts");
    const std::string damaged = "MODE 0\nSIZE 3/3\nLIMIT 0/20\nCOLOR LIMIT 4\n10 10 10\n10 1x 10\n";
    ASSERT_TRUE(HandPageFile("C:\\levels/broken.txt", damaged, false));
    Run("frame 0.016\n");
    // The upload's messages take the place of the level's: those are not drawn under them.
    EXPECT_EQ(Dump("texts").find(noMessages), std::string::npos) << Dump("texts");
    EXPECT_NE(Dump("editorOpenFailure").find("broken.txt:6:"), std::string::npos)
        << Dump("editorOpenFailure");
    EXPECT_EQ(Text(), edited);
    EXPECT_EQ(Dump("editorSaveTo"), "\"" + level.string() + "\"");
    EXPECT_EQ(Dump("editorCanUndo"), "true");
    EXPECT_NE(Dump("editorStatus").find("the level being edited is kept"), std::string::npos);
    // The next edit puts the messages away; the level is saved where it was going.
    Run("edit paint 1,0\nedit save\n");
    EXPECT_EQ(Dump("editorOpenFailure"), "[]");
    EXPECT_NE(Dump("texts").find(noMessages), std::string::npos) << Dump("texts");
    EXPECT_EQ(Read(level), Text());
    int files = 0;
    for (const auto& e : fs::directory_iterator(dir)) files += e.is_regular_file();
    EXPECT_EQ(files, 1);  // nothing of the damaged upload was written

    const std::string upload =
        "MODE 0\nSIZE 3/3\nLIMIT 0/15\nCOLOR LIMIT 4\nSTARS 100/200/300\nGETSTARS 1\n"
        "10 10 10\n10 10 10\n10 10 10\n";
    ASSERT_TRUE(HandPageFile("three.txt", upload, false));
    Run("frame 0.016\n");
    EXPECT_EQ(Dump("editorLevel"), "\"three.txt\"");
    EXPECT_EQ(Dump("editorOpenFailure"), "[]");
    EXPECT_EQ(Dump("editorCanUndo"), "false");
    EXPECT_EQ(LevelEditorScreen::current()->editor()->Level().maxCols, 3);
    EXPECT_EQ(LevelEditorScreen::current()->editor()->Level().Limit, 15);

    // The page's hand-over is bounded as a level text is, and takes file names only.
    EXPECT_FALSE(HandPageFile("big.txt", std::string(kMaxPageFileBytes + 1, '1'), false));
    EXPECT_FALSE(HandPageFile("levels/..", "x", false));
    EXPECT_FALSE(HandPageFile("", "x", false));
    EXPECT_FALSE(HandPageFile(std::string(256, 'a'), "x", false));
    EXPECT_FALSE(TakePageFile());
}

TEST_F(LevelEditorTest, ANewPathStartsANewLevelWrittenAtTheFirstSave) {
    const fs::path p = dir / "new.txt";
    Run("edit open " + p.string() + "\n");
    EXPECT_FALSE(fs::exists(p));
    EXPECT_EQ(Dump("editorPlayable"), "true");
    Run("edit set size 6x7\nedit save\n");
    auto back = LevelEditor::OpenFile(p.string());
    ASSERT_TRUE(back);
    EXPECT_EQ(back->Level().maxCols, 6);
    EXPECT_EQ(back->Level().maxRows, 7);
}

TEST_F(LevelEditorTest, PlayRunsTheLevelAndTheMapBringsTheEditorBackAsItWas) {
    Run("edit open " + level.string() + "\nedit tool hole\nedit paint 0,0\n");
    const std::string before = Text();
    Run("edit play\n");
    LevelManager* lm = LevelManager::i();
    EXPECT_EQ(lm->gameStatus(), GameState::Playing);
    EXPECT_EQ(lm->currentLevel, 9999);
    EXPECT_EQ(lm->GetSquare(0, 0)->type, SquareTypes::NONE);  // the edited board is played
    EXPECT_FALSE(LevelEditorScreen::current()->shown());
    lm->SetGameStatus(GameState::Map);
    Run("frame 0.016\n");
    ASSERT_TRUE(LevelEditorScreen::current()->shown());
    EXPECT_EQ(lm->gameStatus(), GameState::Editor);
    EXPECT_EQ(Text(), before);
    EXPECT_EQ(Dump("editorCanUndo"), "true");
}

// The back key on the end panel of a play from the editor brings the editor back and leaves it
// shown (the key's release is the panel's, not also the editor's Close).
TEST_F(LevelEditorTest, TheBackKeyOnThePlaysEndPanelReturnsToTheEditor) {
    Run("edit open " + level.string() + "\nedit save\nedit play\n");
    LevelManager* lm = LevelManager::i();
    ASSERT_EQ(lm->gameStatus(), GameState::Playing);
    lm->SetGameStatus(GameState::Win);
    Run("wait 2\n");
    ASSERT_NE(Dump("screens").find("MenuComplete"), std::string::npos) << Dump("screens");
    Run("key Escape\nwait 2\n");
    EXPECT_TRUE(LevelEditorScreen::current()->shown());
    EXPECT_EQ(lm->gameStatus(), GameState::Editor);
    EXPECT_EQ(Read(level), Text());
}

// Laid out again (after a play from it), the editor fits its whole grid, the holes at the edges
// too: the cells keep their size (the outline, now around fewer cells, moves it a little) and
// every cell stays on the screen.
TEST_F(LevelEditorTest, TheBoardKeepsItsPlaceWithHolesAtItsEdgesAfterAPlay) {
    // The corner cells' centres [[x0,y0],[x1,y1]] of the dump, and the cells' pitch.
    auto corners = [&] {
        std::array<float, 4> v{};
        EXPECT_EQ(
            std::sscanf(Dump("editorCellScreen").c_str(), "[[%f,%f],[%f,%f]]", &v[0], &v[1], &v[2], &v[3]),
            4);
        return v;
    };
    Run("edit open " + level.string() + "\nframe 0.016\n");
    const auto before = corners();
    const float pitch = (before[2] - before[0]) / 4;
    Run("edit tool hole\nedit paint 0,0-4,0 0,1-0,4\nframe 0.016\nedit play\n");
    LevelManager::i()->SetGameStatus(GameState::Map);
    Run("frame 0.016\nframe 0.016\n");
    ASSERT_TRUE(LevelEditorScreen::current()->shown());
    const auto after = corners();
    EXPECT_NEAR((after[2] - after[0]) / 4, pitch, pitch * 0.05f);
    for (int k = 0; k < 4; ++k) {
        EXPECT_GT(after[k] - pitch / 2, 0.f) << k;
        EXPECT_LT(after[k] + pitch / 2, k % 2 == 0 ? 540.f : 960.f) << k;
    }
}

// The dump's rectangles of the editor's shown buttons are where a touch presses them: each
// case touches the centre of one button's rectangle, as a pointer from outside does.
TEST_F(LevelEditorTest, TheDumpSaysWhereEachShownButtonIsDrawn) {
    // name -> [x, y, w, h] of the dump's editorButtons; every name once.
    auto buttons = [&] {
        std::map<std::string, std::array<float, 4>> out;
        const std::string field = Dump("editorButtons");
        static const std::regex entry(R"re("([^"]+)":\[([-0-9.]+),([-0-9.]+),([-0-9.]+),([-0-9.]+)\])re");
        for (std::sregex_iterator it(field.begin(), field.end(), entry), end; it != end; ++it) {
            const std::array<float, 4> r{std::stof((*it)[2]), std::stof((*it)[3]), std::stof((*it)[4]),
                                         std::stof((*it)[5])};
            EXPECT_TRUE(out.emplace((*it)[1], r).second) << (*it)[1] << " twice";
        }
        return out;
    };
    auto touch = [&](const std::string& name) {
        const auto all = buttons();
        const auto found = all.find(name);
        if (found == all.end()) {
            ADD_FAILURE() << name << " is not in editorButtons: " << Dump("editorButtons");
            return;
        }
        const auto& r = found->second;
        const std::string at = std::to_string(r[0] + r[2] / 2) + "," + std::to_string(r[1] + r[3] / 2);
        Run("touch down " + at + "\nframe 0.016\ntouch up " + at + "\nframe 0.016\nframe 0.016\n");
    };
    // Each case: the buttons touched in turn, then a dump key and a text its value holds.
    const struct {
        std::vector<std::string> touched;
        const char* key;
        const char* holds;
    } cases[] = {
        {{"Tool-block"}, "editorTool", "\"block\""},
        {{"Tool-fill"}, "editorFill", "true"},
        {{"Tool-fill", "Tool-fill"}, "editorFill", "false"},
        {{"LimitMinus"}, "editorText", "LIMIT 0/19\n"},
        {{"LimitKind"}, "editorText", "LIMIT 1/20\n"},
        {{"ColoursMinus"}, "editorText", "COLOR LIMIT 3\n"},
        {{"Star3Minus", "Star1Plus"}, "editorText", "STARS 150/200/250\n"},
        {{"RowsPlus"}, "editorText", "SIZE 5/6\n"},
        {{"RowsPlus", "EditorUndo"}, "editorCanRedo", "true"},
        // A button of a row the goal shows only once that goal is chosen.
        {{"Goal-BOMBS", "BombsPlus"}, "editorText", "BOMBS 1/10\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.touched.back());
        Run("edit open " + level.string() + "\nframe 0.016\n");
        const auto shown = buttons();
        for (const char* name : {"EditorClose", "EditorUndo", "EditorRedo", "EditorSave", "EditorPlay",
                                 "Tool-hole", "Tool-erase", "Tool-fill", "EditorEstimate", "EditorPace",
                                 "Goal-SCORE", "LimitMinus", "LimitPlus", "Star2Plus", "CageHPMinus"})
            EXPECT_TRUE(shown.count(name)) << name;
        // The editor's buttons are all on the screen.
        for (const auto& [name, r] : shown) {
            EXPECT_GT(r[2], 10.f) << name;
            EXPECT_GT(r[3], 10.f) << name;
            EXPECT_TRUE(r[0] >= 0 && r[0] + r[2] <= 540 && r[1] >= 0 && r[1] + r[3] <= 960) << name;
        }
        // Hidden ones are left out: the bombs' row, the Back of a text that could not be opened.
        EXPECT_FALSE(shown.count("BombsPlus"));
        EXPECT_FALSE(shown.count("OpenFailureBack"));
        for (const std::string& name : c.touched) touch(name);
        // The level's text unquoted, the other keys as the dump writes them.
        const std::string value = std::string(c.key) == "editorText" ? Text() : Dump(c.key);
        EXPECT_NE(value.find(c.holds), std::string::npos) << value;
        Run("edit close\n");
    }
    // While the editor's level is played, the game's buttons: the end panel's Next goes back.
    Run("edit open " + level.string() + "\nedit play\n");
    LevelManager* lm = LevelManager::i();
    ASSERT_EQ(lm->gameStatus(), GameState::Playing);
    lm->SetGameStatus(GameState::Win);
    Run("wait 2\n");
    touch("Next");
    Run("wait 1\n");
    EXPECT_TRUE(LevelEditorScreen::current()->shown());
    EXPECT_EQ(lm->gameStatus(), GameState::Editor);
}

TEST_F(LevelEditorTest, TheInspectorsButtonsEditTheFields) {
    Run("edit open " + level.string() +
        "\nbutton Goal-ITEMS\nbutton EntryAdd\nbutton EntryPlus1\n"
        "button LimitKind\nbutton LimitPlus\nbutton ColoursMinus\nbutton RowsPlus\n");
    const LevelData& l = LevelEditorScreen::current()->editor()->Level();
    EXPECT_EQ(l.target, Target::ITEMS);
    const auto entries = LevelEditorScreen::current()->editor()->GoalEntries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].count, 11);
    EXPECT_EQ(l.limitType, LIMIT::TIME);
    EXPECT_EQ(l.Limit, 25);  // from 20 a press steps by 5
    EXPECT_EQ(l.colorLimit, 3);
    EXPECT_EQ(l.maxRows, 6);
}

}  // namespace
}  // namespace mirlobo
