#pragma once
// Level texts for tests: the given head lines, a SIZE line and a grid of one token.
#include <string>

namespace mirlobo::testing {

inline std::string LevelText(const std::string& head, int cols, int rows, const std::string& token = "10") {
    std::string grid;
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < cols; ++c) grid += (c ? " " : "") + token;
        grid += "\n";
    }
    return head + "SIZE " + std::to_string(cols) + "/" + std::to_string(rows) + "\n" + grid;
}

}  // namespace mirlobo::testing
