#pragma once
// The level checker: the loader's limits as errors, plus warnings about texts that load
// but make a level that plays badly or cannot be won.
#include <string>
#include <string_view>
#include <vector>

namespace mirlobo {

struct LintProblem {
    int line = 0;  // 1-based; 0 when the problem is about the whole text
    bool isError = false;
    std::string message;
};

// Problems of one level text, in line order (whole-text problems first). The text is read
// as the first level of a run: fields it does not give have their starting values, and the
// ingredient kinds are the game's default catalogue.
std::vector<LintProblem> LintLevelText(std::string_view fileName, std::string_view text);

}  // namespace mirlobo
