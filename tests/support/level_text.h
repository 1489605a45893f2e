#pragma once
// Level texts for tests: the given head lines, a SIZE line and a grid of one token.
#include <algorithm>
#include <string>
#include <string_view>

#include "board/level_data.h"

namespace mirlobo::testing {

inline std::string LevelText(const std::string& head, int cols, int rows, const std::string& token = "10") {
    std::string grid;
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < cols; ++c) grid += (c ? " " : "") + token;
        grid += "\n";
    }
    return head + "SIZE " + std::to_string(cols) + "/" + std::to_string(rows) + "\n" + grid;
}

struct TestGrid {
    int cols = 0;
    int rows = 0;
    std::string grid;  // one line per row
};

// The loader refuses a board without room for a chain of three (three cells that can hold a
// piece and touch one another). A test of one mechanic on such a tiny board gets, right of
// its cells past a column of holes, a column of three plain cells: the test's cells keep
// their positions and neighbours, nothing falls into or out of them, and the level loads.
// Rows the test does not give, or gives short, are filled as the loader would (plain cells
// for a short row), below the test's rows with holes. Other boards are kept as they are.
inline TestGrid WithRoomForAChain(int cols, int rows, std::string_view grid) {
    const std::string size = "SIZE " + std::to_string(cols) + "/" + std::to_string(rows) + "\n";
    const LevelParse parsed = ParseLevelText(size + std::string(grid), LevelData{}, {}, "test");
    if (parsed.ok() || parsed.errors.front().message.find("no chain") == std::string::npos)
        return {cols, rows, std::string(grid)};
    TestGrid out{cols + 2, std::max(rows, 3), ""};
    size_t pos = 0;
    for (int r = 0; r < out.rows; ++r) {
        std::string line;
        int tokens = 0;
        if (r < rows && pos <= grid.size()) {
            size_t end = grid.find('\n', pos);
            if (end == std::string_view::npos) end = grid.size();
            const std::string_view row = grid.substr(pos, end - pos);
            pos = end + 1;
            for (size_t k = 0; k < row.size();) {
                size_t sp = row.find(' ', k);
                if (sp == std::string_view::npos) sp = row.size();
                if (sp > k) {
                    line += std::string(row.substr(k, sp - k)) + " ";
                    ++tokens;
                }
                k = sp + 1;
            }
        }
        for (; tokens < cols; ++tokens) line += r < rows ? "10 " : "00 ";
        out.grid += line + "00 10\n";
    }
    return out;
}

}  // namespace mirlobo::testing
