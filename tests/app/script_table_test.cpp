// The script command table: the README's table of commands names exactly its commands, and
// the lines a recording writes read back into the commands they stand for.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/script_command.h"
#include "app/script_families.h"
#include "app/script_runner.h"

namespace mirlobo {
namespace {

// The first column of each row of the command table under "### Scenario scripts": the
// commands a row describes are its `code` spans, each named by its first word.
std::vector<std::set<std::string>> ReadmeCommandRows(const std::string& readme) {
    std::istringstream in(readme);
    std::vector<std::set<std::string>> rows;
    bool inSection = false, inTable = false;
    for (std::string line; std::getline(in, line);) {
        // Each "### " heading sets the flag afresh, so the wanted heading opens the section and
        // the next one at that level closes it. The match is exact: a trailing space in the
        // heading would leave the section unread.
        if (line.starts_with("### ")) {
            inSection = line == "### Scenario scripts";
            continue;
        }
        if (!inSection) continue;
        if (line.starts_with("| Command")) {
            inTable = true;
            continue;
        }
        // The header row has already been consumed by the branch above, so skipping the dashes
        // leaves only body rows for the cell parser.
        if (!inTable || line.starts_with("|---")) continue;
        // Until a body row has been stored, a line without a bar is passed over; after that, the
        // first such line, even a blank one, ends the reading for good.
        if (!line.starts_with("|")) {
            if (!rows.empty()) break;  // the table has ended
            continue;
        }
        // The first cell ends at the first '|' that is not written "\|".
        size_t end = 1;
        while (end < line.size() && !(line[end] == '|' && line[end - 1] != '\\')) ++end;
        // The scan started at 1, past the leading bar, and stopped on the closing one, so this
        // length leaves both out. If no closing bar exists, the cell runs to the end of the line.
        const std::string cell = line.substr(1, end - 1);
        std::set<std::string> names;
        for (size_t open = cell.find('`'); open != std::string::npos;) {
            const size_t close = cell.find('`', open + 1);
            // A backtick without a partner names nothing, and the names already found in the row
            // are kept.
            if (close == std::string::npos) break;
            const std::string code = cell.substr(open + 1, close - open - 1);
            // For "press C,R" this keeps "press"; for "release" find returns npos, and substr then
            // keeps the whole span.
            names.insert(code.substr(0, code.find(' ')));
            // The search resumes after the closing backtick, which would otherwise be taken for
            // the opening of the next span.
            open = cell.find('`', close + 1);
        }
        // A row without code spans is stored as an empty set, so that the caller can report it.
        rows.push_back(names);
    }
    return rows;
}

TEST(ScriptTableTest, TheReadmeTableListsExactlyTheCommandsOfTheTable) {
    std::ifstream f(std::string(MIRLOBO_SOURCE_DIR) + "/README.md");
    ASSERT_TRUE(f) << "README.md";
    std::stringstream ss;
    ss << f.rdbuf();
    const auto rows = ReadmeCommandRows(ss.str());
    ASSERT_FALSE(rows.empty()) << "no command table under \"### Scenario scripts\"";
    std::set<std::string> documented;
    for (const auto& row : rows) {
        EXPECT_FALSE(row.empty()) << "a row of the command table names no command";
        documented.insert(row.begin(), row.end());
    }
    std::set<std::string> commands;
    for (const script::CommandType& t : script::Commands()) {
        // The set refuses a name it already holds, which makes second false for a repeated row.
        EXPECT_TRUE(commands.insert(std::string(t.name)).second) << "two rows named " << t.name;
        // Addresses are compared, so the lookup must return this very row and not merely one with
        // an equal name.
        EXPECT_EQ(script::FindCommand(t.name), &t) << t.name;
    }
    // The two sets are checked in both directions, and each mismatch is reported by name without
    // stopping the test.
    for (const std::string& name : commands)
        EXPECT_TRUE(documented.count(name)) << "the README's table does not describe \"" << name << "\"";
    for (const std::string& name : documented)
        EXPECT_TRUE(commands.count(name))
            << "the README's table describes \"" << name << "\", which is no command";
}

TEST(ScriptTableTest, TheReadmeRowsAreReadByTheirCodeSpans) {
    const auto rows = ReadmeCommandRows(
        "### Scenario scripts\n\n| Command | Effect |\n|---|---|\n"
        "| `touch down\\|up X,Y` | a `level` in the effect is not read |\n"
        "| `press C,R`, `release` | two |\n\nAfter the table: `fly` is not read.\n"
        "### Next\n| `jump` | neither |\n");
    // Rows are indexed below, so a wrong count has to stop the test here.
    ASSERT_EQ(rows.size(), 2u);
    // The escaped bar does not end the cell, so the span is read whole and its first word is
    // "touch".
    EXPECT_EQ(rows[0], (std::set<std::string>{"touch"}));
    EXPECT_EQ(rows[1], (std::set<std::string>{"press", "release"}));
}

// What the recorder writes is read back by the commands' own parsers to the same values.
TEST(ScriptTableTest, RecordedLinesParseBackToWhatWasRecorded) {
    std::string error;
    const auto touch = ParseScriptLine(script::input::TouchLine(TouchPhase::Moved, {12.5f, 0.1f}, 2), 1,
                                       error);
    ASSERT_TRUE(touch) << error;
    EXPECT_EQ(touch->kind, ScriptCommand::Touch);
    EXPECT_EQ(touch->phase, TouchPhase::Moved);
    // 0.1f has no exact binary form, so a line written with too few digits would fail this
    // equality.
    EXPECT_EQ(touch->cells[0], (Vec2{12.5f, 0.1f}));  // the shortest form reads back exactly
    EXPECT_EQ(touch->finger, 2);
    const auto first = ParseScriptLine(script::input::TouchLine(TouchPhase::Began, {3, 4}, 0), 1, error);
    ASSERT_TRUE(first) << error;
    EXPECT_EQ(first->phase, TouchPhase::Began);
    EXPECT_EQ(first->finger, 0);

    const auto key = ParseScriptLine(script::input::KeyLine(KeyCode::Escape, false), 1, error);
    ASSERT_TRUE(key) << error;
    EXPECT_EQ(key->kind, ScriptCommand::KeyEdge);
    EXPECT_FALSE(key->down);
    // The parsed command holds the key as text, which is turned back into a key code for the
    // comparison.
    EXPECT_EQ(KeyFromName(key->text), KeyCode::Escape);

    const auto frame = ParseScriptLine(script::input::FrameLine(1.0f / 60), 1, error);
    ASSERT_TRUE(frame) << error;
    EXPECT_EQ(frame->kind, ScriptCommand::Frame);
    EXPECT_EQ(frame->seconds, 1.0f / 60);

    const auto screen = ParseScriptLine(script::input::ScreenLine(540, 960), 1, error);
    ASSERT_TRUE(screen) << error;
    EXPECT_EQ(screen->kind, ScriptCommand::Screen);
    // Width and height differ in the recorded line, so swapping them would be noticed.
    EXPECT_EQ(screen->width, 540);
    EXPECT_EQ(screen->height, 960);

    const auto open = ParseScriptLine(script::level::OpenLine("7"), 1, error);
    ASSERT_TRUE(open) << error;
    EXPECT_EQ(open->kind, ScriptCommand::Open);
    EXPECT_EQ(open->text, "7");
}

}  // namespace
}  // namespace mirlobo
