#pragma once
// The level checker: the loader's limits as errors, plus warnings about texts that load
// but make a level that plays badly or cannot be won. The command-line checker and the
// level editor both use it.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace mirlobo {

// A cell of the board, as (column, row) from the top left.
struct LintCell {
    int col = 0;
    int row = 0;
    bool operator==(const LintCell&) const = default;
};

struct LintProblem {
    int line = 0;  // 1-based; 0 when the problem is about the whole text
    bool isError = false;
    // The level loads but cannot be played as it is meant: its goal cannot be met (or is met
    // before the first move), its limit ends it at once, its stars are out of order.
    bool unplayable = false;
    std::optional<LintCell> cell;  // the cell the problem is about, when it is about one
    std::string message;           // in English, as mirlobo-lint prints it
    // The message as a key of the language table and the values of its "{0}", "{1}" ...
    // placeholders, for the game's own screens (the level editor); "" when the message has no
    // key (it is then shown as written).
    std::string key = {};
    std::vector<std::string> args = {};
};

// Problems of one level text, in line order (whole-text problems first). The text is read
// as the first level of a run: fields it does not give have their starting values, and the
// ingredient kinds are the game's default catalogue.
std::vector<LintProblem> LintLevelText(std::string_view fileName, std::string_view text);

// The problem as one line: "FILE:LINE: error|warning: message" (no ":LINE" for line 0).
std::string FormatLintProblem(std::string_view fileName, const LintProblem& p);

// True when no problem is an error or makes the level unplayable.
bool LevelPlayable(const std::vector<LintProblem>& problems);

}  // namespace mirlobo
