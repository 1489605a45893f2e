// The board cursor draws a chain through the same chain input as a finger: a chain drawn by
// keys, keypad, arrow chords and the pad's stick gives the same dumps, step by step and after
// the move, as the same chain drawn by touches.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/scripted_game.h"
#include "app/state_dump.h"
#include "platform/core/context.h"

using namespace mirlobo;
using mirlobo::testing::ScriptedGame;
namespace fs = std::filesystem;

namespace {

struct Cell {
    int col, row;
};

std::string At(Cell c) {
    return std::to_string(c.col) + "," + std::to_string(c.row);
}

// A 5 x 5 board of four colours laid out cell by cell; (2,1) is a vertical striped piece.
//   0 0 1 2 3
//   1 0 0| 2 3
//   0 1 0 3 2
//   2 3 1 0 1
//   3 2 3 1 0
std::string Board() {
    const int colours[5][5] = {
        {0, 0, 1, 2, 3}, {1, 0, 0, 2, 3}, {0, 1, 0, 3, 2}, {2, 3, 1, 0, 1}, {3, 2, 3, 1, 0}};
    std::string s;
    for (int row = 0; row < 5; ++row)
        for (int col = 0; col < 5; ++col)
            s += "set " + At({col, row}) + " " + std::to_string(colours[row][col]) +
                 (col == 2 && row == 1 ? " VERTICAL_STRIPPED" : "") + "\n";
    return s;
}

// The dumps a script printed, each without the board cursor's own field (a touch never
// places it) and without whether the keys' focus ring shows (keys show it, a touch hides it).
std::vector<std::string> Dumps(const std::string& out) {
    std::vector<std::string> dumps;
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);) {
        if (!line.starts_with("{")) continue;
        const size_t at = line.find(",\"cursor\":");
        if (at != std::string::npos) {
            size_t end = at + 10;
            if (line.compare(end, 4, "null") == 0) {
                end += 4;
            } else {
                end = line.find('}', end) + 1;
            }
            line.erase(at, end - at);
        }
        for (const char* shown : {",\"focusShown\":true", ",\"focusShown\":false"})
            if (const size_t f = line.find(shown); f != std::string::npos)
                line.erase(f, std::char_traits<char>::length(shown));
        dumps.push_back(line);
    }
    return dumps;
}

// One way of making the cursor step by (dx, dr) (columns right, rows down), in script lines.
enum class Way { Keypad, Keys, Stick };

std::string StepLines(int dx, int dr, Way way) {
    const char* frame = "frame 0.0166667\n";
    switch (way) {
        case Way::Keypad: {
            // 7 8 9 / 4 . 6 / 1 2 3
            const int digit = (dr < 0 ? 7 : dr == 0 ? 4 : 1) + (dx + 1);
            return "key Keypad" + std::to_string(digit) + "\n";
        }
        case Way::Keys: {
            // W A S D for a straight step, two arrows at once for a diagonal.
            if (dx == 0 || dr == 0) {
                const char* k = dx < 0 ? "A" : dx > 0 ? "D" : dr < 0 ? "W" : "S";
                return std::string("key ") + k + "\n";
            }
            const std::string h = dx < 0 ? "Left" : "Right", v = dr < 0 ? "Up" : "Down";
            return "key " + h + " down\nkey " + v + " down\n" + frame + "key " + h + " up\nkey " + v +
                   " up\n" + frame;
        }
        case Way::Stick:
            return "pad stick " + std::to_string(dx * 0.9f) + "," + std::to_string(-dr * 0.9f) + "\n" +
                   frame + "pad stick 0,0\n" + frame;
    }
    return {};
}

struct Case {
    const char* name;
    std::vector<Cell> chain;        // the cells the finger passes, in order
    int moves;                      // the moves the chain made (1 when it was long enough)
    int litAt = -1;                 // a dump in which the striped piece's column is lit
    bool backspaceForBack = false;  // keys take the last piece off by Backspace, not a step back
};

class BoardCursorTest : public ::testing::TestWithParam<Case> {
  protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("mirlobo_cursor_" + std::to_string(::getpid()));
        fs::create_directories(dir_);
        std::ofstream(dir_ / "level.txt")
            << "MODE 0\nSIZE 5/5\nLIMIT 0/10\nCOLOR LIMIT 4\nSTARS 5000/6000/7000\n"
               "GETSTARS 1\n10 10 10 10 10\n10 10 10 10 10\n10 10 10 10 10\n"
               "10 10 10 10 10\n10 10 10 10 10\n";
    }
    void TearDown() override { fs::remove_all(dir_); }

    // Each run in a context of its own, as a fresh process would play it.
    std::string Play(const std::string& body) {
        Context context;
        ContextScope scope(context);
        Settings::Use(std::make_unique<MemoryBackend>());
        Resources::ClearOverrides();
        Random::InitState(7);
        ScriptedGame game;
        const std::string text = "level " + (dir_ / "level.txt").string() + "\nsettle\n" + Board() + body;
        EXPECT_TRUE(game.Play(text)) << "the script does not end";
        EXPECT_LT(game.script->status(), 1) << game.err.str();
        return game.out.str();
    }

    fs::path dir_;
};

TEST_P(BoardCursorTest, KeysDrawTheSameChainAsAFinger) {
    const Case& c = GetParam();
    const std::string pause = "wait 0.1\ndump\n";
    std::string touch = "press " + At(c.chain[0]) + "\n" + pause;
    for (size_t k = 1; k < c.chain.size(); ++k) touch += "move " + At(c.chain[k]) + "\n" + pause;
    touch += "release\nsettle\ndump\n";

    // The first key shows the cursor on its home cell (the middle, 2,2); the cursor goes to
    // the first cell, Space starts the chain, each step touches a cell, Space releases it.
    std::string keys = "key Right\nwait 0.1\n";
    Cell at{2, 2};
    int way = 0;
    auto go = [&](Cell to) {
        std::string s;
        while (at.col != to.col || at.row != to.row) {
            const int dx = (to.col > at.col) - (to.col < at.col), dr = (to.row > at.row) - (to.row < at.row);
            s += StepLines(dx, dr, static_cast<Way>(way++ % 3)) + "wait 0.1\n";
            at = {at.col + dx, at.row + dr};
        }
        return s;
    };
    keys += go(c.chain[0]) + "key Space\n" + pause;
    for (size_t k = 1; k < c.chain.size(); ++k) {
        const bool back = k >= 2 && c.chain[k].col == c.chain[k - 2].col &&
                          c.chain[k].row == c.chain[k - 2].row;
        if (back && c.backspaceForBack) {
            keys += "key Backspace\n";
            at = c.chain[k];
        } else {
            keys += go(c.chain[k]);
        }
        keys += pause;
    }
    keys += "key Space\nsettle\ndump\n";

    const std::vector<std::string> byTouch = Dumps(Play(touch));
    const std::vector<std::string> byKeys = Dumps(Play(keys));
    ASSERT_EQ(byTouch.size(), c.chain.size() + 1);
    ASSERT_EQ(byKeys.size(), byTouch.size());
    // The finger's run is the reference: it did what the case says.
    EXPECT_NE(byTouch.back().find("\"moveID\":" + std::to_string(c.moves) + ","), std::string::npos);
    if (c.litAt >= 0) {
        EXPECT_NE(byTouch[static_cast<size_t>(c.litAt)].find("\"lit\":true"), std::string::npos);
    }
    for (size_t k = 0; k < byTouch.size(); ++k) {
        if (byKeys[k] == byTouch[k]) continue;
        // Where they part, with some context: the dumps are long lines.
        size_t d = 0;
        while (d < byKeys[k].size() && d < byTouch[k].size() && byKeys[k][d] == byTouch[k][d]) ++d;
        const size_t from = d > 120 ? d - 120 : 0;
        ADD_FAILURE() << "dump " << k << " differs at " << d << ":\n  keys:  " << byKeys[k].substr(from, 240)
                      << "\n  touch: " << byTouch[k].substr(from, 240);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Chains, BoardCursorTest,
    ::testing::Values(Case{"Diagonals", {{0, 0}, {1, 1}, {2, 2}}, 1},
                      Case{"BackTrackingByAStepBack", {{0, 0}, {1, 0}, {1, 1}, {1, 0}, {0, 0}}, 0},
                      Case{"BackTrackingByBackspace", {{0, 0}, {1, 0}, {1, 1}, {1, 0}, {2, 1}}, 1, 4, true},
                      Case{"AColourChangeRefused", {{0, 0}, {1, 0}, {2, 0}, {2, 1}}, 1, 3},
                      Case{"AStripedPreview", {{1, 0}, {2, 1}, {2, 2}}, 1, 2},
                      Case{"TooShortToDestroy", {{0, 2}, {1, 1}}, 0}),
    [](const ::testing::TestParamInfo<Case>& p) { return std::string(p.param.name); });

}  // namespace
