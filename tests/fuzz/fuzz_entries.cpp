/*
 * Runs arbitrary bytes through the level parser, the script line parser and the SQLite settings
 * store, and judges what comes out. Input that is refused is no problem; a problem is a result
 * that was accepted and breaks a bound, or a committed value that does not read back. Each entry
 * returns at the first problem it finds, as text for the caller to report. The level and script
 * checks keep nothing between calls, while the store check uses one folder per process and so must
 * not run twice at once within a process.
 */
#include "tests/fuzz/fuzz_entries.h"

#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <variant>

#include "app/script_runner.h"
#include "board/level_data.h"
#include "board/level_lint.h"
#include "platform/io/settings_store.h"

namespace mirlobo::fuzz {
namespace {

// Both ends belong to the range.
bool In(int v, LevelBound b) {
    return v >= b.lo && v <= b.hi;
}

std::string Out(const char* what, int v) {
    return std::string(what) + " " + std::to_string(v) + " was read although it is out of range";
}

}  // namespace

std::string LevelText(std::string_view data) {
    const LevelParse p = ParseLevelText(data, LevelData{}, DefaultIngredientCatalogue(), "fuzz");
    // The result is dropped on purpose: the call is here so that a crash in the lint shows up on
    // the same input.
    LintLevelText("fuzz", data);
    if (!p.ok()) {
        // Refusing the text is fine, but each error has to point at a line, counted from 1.
        for (const LevelError& e : p.errors)
            if (e.line < 1) return "an error without its line: " + e.message;
        return {};
    }
    const LevelData& d = p.data;
    // The enum is compared as a number, since a conversion from a read number could give a value
    // without an enumerator.
    if (!In(static_cast<int>(d.target), kModeBound)) return Out("MODE", static_cast<int>(d.target));
    if (!In(d.Limit, kLimitBound)) return Out("LIMIT", d.Limit);
    if (!In(d.colorLimit, kColourCountBound)) return Out("COLOR LIMIT", d.colorLimit);
    for (int s : {d.star1, d.star2, d.star3})
        if (!In(s, kStarScoreBound)) return Out("STARS", s);
    if (d.ingrTarget.size() > static_cast<size_t>(kMaxGoalEntries)) return "more than 6 goal entries";
    for (const CollectedIngredients& e : d.ingrTarget)
        if (!In(e.count, kGoalCountBound)) return Out("COLLECT COUNT", e.count);
    if (!In(d.cageHP, kCageHpBound)) return Out("CAGE", d.cageHP);
    if (!In(d.bombsCollect, kBombsBound)) return Out("BOMBS", d.bombsCollect);
    if (!In(d.bombTimer, kBombTimerBound)) return Out("BOMBS timer", d.bombTimer);
    // The sizes are compared only if the text gave one. Both sides are widened before the
    // multiplication, so a huge size cannot overflow int and match by accident.
    if (p.sizeRead &&
        d.levelSquaresFile.size() != static_cast<size_t>(d.maxCols) * static_cast<size_t>(d.maxRows))
        return "the cell array does not match the board size";
    return {};
}

std::string ScriptLines(std::string_view data) {
    int number = 0;
    size_t pos = 0;
    while (pos <= data.size()) {
        size_t end = data.find('\n', pos);
        if (end == std::string_view::npos) end = data.size();
        const std::string line(data.substr(pos, end - pos));
        pos = end + 1;
        std::string error;
        const auto c = ParseScriptLine(line, ++number, error);
        // A line may yield neither a command nor an error, but not both.
        if (c && !error.empty()) return "line " + std::to_string(number) + ": a command and an error";
        if (!c) continue;
        // Written as a negated range so that NaN, for which every comparison is false, is reported
        // as well.
        if (!(c->seconds >= 0 && c->seconds <= 3600)) return "a wait of " + std::to_string(c->seconds) + " s";
        // Board commands carry cells; touch and drag-map carry points on the screen or canvas.
        const bool boardCells = c->kind == ScriptCommand::Drag || c->kind == ScriptCommand::Press ||
                                c->kind == ScriptCommand::Move || c->kind == ScriptCommand::Tap ||
                                c->kind == ScriptCommand::Set;
        for (const Vec2& cell : c->cells) {
            // Checked for all points, because those of touch and drag-map have no range check
            // after this one.
            if (!std::isfinite(cell.x) || !std::isfinite(cell.y)) return "a point that is not a number";
            if (boardCells &&
                !(cell.x >= 0 && cell.x < kMaxBoardSide && cell.y >= 0 && cell.y < kMaxBoardSide))
                return "a cell beyond the largest board";
        }
        if (c->kindValue < 0 || c->kindValue > 99) return "a kind value of " + std::to_string(c->kindValue);
        if (c->colour < 0 || c->colour > 5) return "a colour of " + std::to_string(c->colour);
        // Ten years of 365 days, 315,360,000 seconds, in either direction; the negated form
        // catches NaN here too.
        if (!(std::fabs(c->clockSeconds) <= 10.0 * 365 * 24 * 3600))
            return "a clock move of " + std::to_string(c->clockSeconds) + " s";
        if (c->kind == ScriptCommand::Restart && c->clockSeconds < 0) return "a restart back in time";
        if (c->kind == ScriptCommand::Marker && c->number < 1) return "a marker below level 1";
        if (c->kind == ScriptCommand::Button && c->text.empty()) return "a button without a name";
    }
    return {};
}

std::string StoreOpen(std::string_view data) {
    namespace fs = std::filesystem;
    // One folder per process, emptied before each input (a damaged file is moved aside in it).
    static const fs::path dir = fs::temp_directory_path() /
                                ("mirlobo-fuzz-store-" + std::to_string(getpid()));
    std::error_code ec;
    fs::remove_all(dir, ec);
    fs::create_directories(dir, ec);
    const fs::path db = dir / "settings.db";
    {
        // The block closes the file, so the bytes are written out before the store opens it.
        std::ofstream f(db, std::ios::binary | std::ios::trunc);
        f.write(data.data(), static_cast<std::streamsize>(data.size()));
    }
    std::string problem;
    bool committed = false;
    {
        // The store lives in its own block and is closed before the file is opened a second time;
        // otherwise the check could see state that never reached the file.
        std::unique_ptr<SettingsBackend> store = OpenSqliteBackend(db.string());
        store->LoadAll();
        store->Describe();
        const std::vector<SettingChange> changes = {{"Gems", SettingValue{42}},
                                                    {"Name", SettingValue{std::string("x")}}};
        committed = store->Commit(changes, false);
    }
    // A commit that reports failure promises nothing, so there is nothing to read back.
    if (committed) {
        // What was committed is there when the file is opened again.
        std::unique_ptr<SettingsBackend> again = OpenSqliteBackend(db.string());
        const auto all = again->LoadAll();
        const auto it = all.find("Gems");
        if (it == all.end() || it->second != SettingValue{42})
            problem = "a committed value does not read back";
    }
    // By now both stores are closed, so the folder can go with whatever was put beside the
    // database.
    fs::remove_all(dir, ec);
    return problem;
}

}  // namespace mirlobo::fuzz
