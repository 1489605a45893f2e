// The level editor speaks the player's language: its captions, the checker's messages, the
// refusals and the "why Play is greyed" line come from the language table, filled with the
// message's values, while the dump (what scripts and tests read) keeps the checker's English.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "app/state_dump.h"
#include "board/level_edit.h"
#include "match/settings_keys.h"
#include "platform/io/language_table.h"
#include "platform/io/settings_store.h"
#include "platform/ui/graphic.h"
#include "scripted_game.h"
#include "shell/editor/level_editor_screen.h"

namespace mirlobo {
namespace {

namespace fs = std::filesystem;

const std::string kPlain5 =
    "MODE 0\nSIZE 5/5\nLIMIT 0/20\nCOLOR LIMIT 4\nSTARS 100/200/300\nGETSTARS 1\n"
    "10 10 10 10 10\n10 10 10 10 10\n10 10 10 10 10\n10 10 10 10 10\n10 10 10 10 10\n";

struct Language {
    const char* code;
    int index;
};

void PrintTo(const Language& l, std::ostream* os) {
    *os << l.code;
}

class LevelEditorTextsTest : public testing::ScriptedGameTest,
                             public ::testing::WithParamInterface<Language> {
  protected:
    LevelEditorTextsTest() : ScriptedGameTest(3) {}
    void SetUp() override {
        ScriptedGameTest::SetUp();
        dir = fs::temp_directory_path() / ("mirlobo_editor_texts_" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        level = dir / "plain.txt";
        std::ofstream(level, std::ios::binary) << kPlain5;
        std::ifstream in(fs::path(MIRLOBO_SOURCE_DIR) / "assets/StreamingAssets" / kLanguageTableFile,
                         std::ios::binary);
        std::stringstream all;
        all << in.rdbuf();
        ParseLanguageTable(all.str(), table);
        Settings::SetInt(kLanguageIndexKey, GetParam().index);
        StartGame();
        Run("edit open " + level.string() + " " + (dir / "saved.txt").string() + "\n");
    }
    void TearDown() override {
        ScriptedGameTest::TearDown();
        fs::remove_all(dir);
    }
    // The key's text in the test's language, its placeholders filled.
    std::string Said(const std::string& key, const std::vector<std::string>& args = {}) const {
        const auto it = table.find(key);
        EXPECT_NE(it, table.end()) << key;
        return it == table.end()
                   ? key
                   : FillPlaceholders(ExpandLineBreaks(it->second[static_cast<size_t>(GetParam().index)]),
                                      args);
    }
    // The text of the editor's label `name` ("" when none is shown).
    static std::string Shown(const std::string& name) {
        std::string found;
        LevelEditorScreen::current()->canvas->ForEachComponentInChildren<Text>([&](Text* t) {
            if (t->isActiveAndEnabled() &&
                (t->gameObject()->name == name ||
                 (t->gameObject()->parent() && t->gameObject()->parent()->name == name)))
                found = t->text;
        });
        return found;
    }
    static const LintProblem& ProblemKeyed(const std::string& key) {
        static const LintProblem none;
        for (const LintProblem& p : LevelEditorScreen::current()->editor()->Problems())
            if (p.key == key) return p;
        ADD_FAILURE() << "no message " << key;
        return none;
    }
    std::string Dump(const std::string& key) const { return DumpValue(DumpState(), key); }

    fs::path dir, level;
    LocalizedTexts table;
};

TEST_P(LevelEditorTextsTest, CaptionsMessagesAndRefusalsAreInThePlayersLanguage) {
    // Captions, and the name of the tool that paints.
    EXPECT_EQ(Shown("EditorUndo"), Said("EditorUndo"));
    EXPECT_EQ(Shown("EditorEstimate"), Said("EditorEstimate"));
    Run("edit tool double-block\n");
    EXPECT_EQ(Shown("EditorToolName"), Said("EditorToolDoubleBlock"));
    Run("edit tool fill\n");
    EXPECT_EQ(Shown("EditorToolName"), Said("EditorToolFill", {Said("EditorToolDoubleBlock")}));
    Run("edit tool paint\n");

    // A message about a line; the status line says why Play is greyed. The dump keeps the
    // checker's English.
    Run("edit set stars 300,200,100\n");
    const LintProblem& order = ProblemKeyed("LintStarOrder");
    const std::string words = Said("LintStarOrder", {"300", "200", "100"});
    EXPECT_EQ(Shown("Message1"), Said("EditorLineMessage", {std::to_string(order.line), words}));
    EXPECT_EQ(Shown("EditorStatus"), Said("EditorCannotPlay", {words}));
    EXPECT_NE(Dump("editorMessages").find("star thresholds 300/200/100 do not increase"), std::string::npos)
        << Dump("editorMessages");

    // A refused value.
    Run("edit set colours 12\n");
    EXPECT_EQ(Shown("EditorStatus"), Said("EditRangeColours", {"12", "1", "9"}));
    EXPECT_EQ(Dump("editorRefused"), "\"COLOR LIMIT: colour count 12 is out of range (1 to 9)\"");

    // A message about a cell names it once, before the message.
    Run("edit set stars 100,200,300\nedit set goal BLOCKS\nedit tool block\nedit paint 1,1\n"
        "edit tool permanent\nedit paint 1,1\n");
    const LintProblem& under = ProblemKeyed("LintBlockUnderPermanent");
    EXPECT_EQ(
        Shown("Message1"),
        Said("EditorLineMessage", {std::to_string(under.line),
                                   Said("EditorCellMessage", {"1", "1", Said("LintBlockUnderPermanent")})}));

    // A board without room for a chain: the loader's error, in the player's language too.
    Run("edit set goal SCORE\nedit tool hole\nedit paint 0,0-4,4\n");
    EXPECT_EQ(Shown("EditorStatus"),
              Said("EditorCannotPlay", {Said("EditorErrorMessage", {Said("LintNoChainRoom", {"5", "5"})})}));

    // A text that cannot be opened: its lines with file and line in the player's words, the
    // dump's in the checker's English.
    const fs::path damaged = dir / "damaged.txt";
    std::ofstream(damaged, std::ios::binary) << "MODE 0\nSIZE 5/5\nLIMIT 0/20\nCOLOR LIMIT 40\n";
    Run("edit open " + damaged.string() + "\n");
    const std::string where = damaged.string() + ":4";
    EXPECT_EQ(
        Shown("OpenFailureText"),
        Said("EditorOpenFailure") + "\n\n" +
            Said("EditorFailureLine",
                 {where, Said("EditorErrorMessage",
                              {Said("LoadOutOfRange", {"COLOR LIMIT: colour count", "40", "1", "9"})})}));
    EXPECT_NE(Dump("editorOpenFailure")
                  .find(where + ": error: COLOR LIMIT: colour count 40 is out of range (1 to 9)"),
              std::string::npos)
        << Dump("editorOpenFailure");
}

INSTANTIATE_TEST_SUITE_P(Languages, LevelEditorTextsTest,
                         ::testing::Values(Language{"en", 0}, Language{"es", 1}, Language{"fr", 2},
                                           Language{"de", 3}));

}  // namespace
}  // namespace mirlobo
