#pragma once
// The bot's move choice: a snapshot of the board and a search for the best chain on it.
// A chain is a path of 8-neighbouring cells holding pieces of one colour (ingredients
// never take part), at least 3 long, as the chain input accepts it. The best chain is the
// one with the most pieces that advance the level's goal, then the longest; equal chains
// are told apart by the given pick function.
#include <algorithm>
#include <cstdint>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "board/types.h"

namespace mirlobo::bot {

struct BotCell {
    bool exists = false;  // false for a hole
    bool piece = false;   // holds a piece that may be touched
    int color = -1;
    ItemsTypes kind = ItemsTypes::NONE;
    bool caged = false;     // a standing cage over the piece
    bool onBlock = false;   // the top layer of the cell is a block tile
    bool startable = true;  // a chain may begin here (false where the interface covers the cell)
};

struct BotBoard {
    int cols = 0;
    int rows = 0;
    std::vector<BotCell> cells;  // row-major, row 0 at the top

    BotCell& at(int c, int r) { return cells[static_cast<size_t>(r * cols + c)]; }
    const BotCell& at(int c, int r) const { return cells[static_cast<size_t>(r * cols + c)]; }

    bool Chainable(int i) const {
        const BotCell& c = cells[static_cast<size_t>(i)];
        return c.exists && c.piece && c.kind != ItemsTypes::INGREDIENT && c.color >= 0 && c.color < 1000;
    }

    // A board from rows of tokens separated by spaces (for tests and examples):
    //   .  hole      -  cell without a piece     I  ingredient
    //   a digit: a piece of that colour, followed by any of
    //     c caged   b on a block tile   B timed bomb   s striped
    // Returns nullopt (and sets error) for a malformed text.
    static std::optional<BotBoard> FromRows(const std::vector<std::string>& rows, std::string& error) {
        BotBoard b;
        b.rows = static_cast<int>(rows.size());
        for (size_t r = 0; r < rows.size(); ++r) {
            std::istringstream in(rows[r]);
            std::vector<std::string> tokens;
            for (std::string t; in >> t;) tokens.push_back(t);
            if (r == 0) b.cols = static_cast<int>(tokens.size());
            if (static_cast<int>(tokens.size()) != b.cols || b.cols == 0) {
                error = "row " + std::to_string(r) + " has " + std::to_string(tokens.size()) +
                        " cells, not " + std::to_string(b.cols);
                return std::nullopt;
            }
            for (const std::string& t : tokens) {
                BotCell c;
                c.exists = t != ".";
                if (t == "I") {
                    c.piece = true;
                    c.kind = ItemsTypes::INGREDIENT;
                    c.color = 1000;
                } else if (t != "." && t != "-") {
                    if (t[0] < '0' || t[0] > '9') {
                        error = "cell \"" + t + "\" in row " + std::to_string(r) + " is not a piece";
                        return std::nullopt;
                    }
                    c.piece = true;
                    c.color = t[0] - '0';
                    for (size_t k = 1; k < t.size(); ++k) {
                        switch (t[k]) {
                            case 'c':
                                c.caged = true;
                                break;
                            case 'b':
                                c.onBlock = true;
                                break;
                            case 'B':
                                c.kind = ItemsTypes::BOMB;
                                break;
                            case 's':
                                c.kind = ItemsTypes::HORIZONTAL_STRIPPED;
                                break;
                            default:
                                error =
                                    "cell \"" + t + "\" in row " + std::to_string(r) + " has an unknown mark";
                                return std::nullopt;
                        }
                    }
                }
                b.cells.push_back(c);
            }
        }
        return b;
    }
};

// What the level asks for, as far as the choice of a chain goes.
struct GoalFocus {
    Target target = Target::SCORE;
    std::vector<int> colours;  // ITEMS: colours still wanted
};

// 1 when the piece on cell i helps the goal, else 0.
inline int GoalWorth(const BotBoard& b, const GoalFocus& g, int i) {
    const BotCell& c = b.cells[static_cast<size_t>(i)];
    switch (g.target) {
        case Target::ITEMS:
            return std::find(g.colours.begin(), g.colours.end(), c.color) != g.colours.end() ? 1 : 0;
        case Target::BLOCKS:
            return c.onBlock ? 1 : 0;
        case Target::CAGES:
            return c.caged ? 1 : 0;
        case Target::BOMBS:
            return c.kind == ItemsTypes::BOMB ? 1 : 0;
        case Target::COLLECT: {
            // A piece below an ingredient of its column clears that ingredient's way down.
            const int col = i % b.cols, row = i / b.cols;
            for (int r = 0; r < row; ++r)
                if (b.at(col, r).piece && b.at(col, r).kind == ItemsTypes::INGREDIENT) return 1;
            return 0;
        }
        default:
            return 0;
    }
}

struct Chain {
    std::vector<int> cells;  // cell indices in drag order
    int goal = 0;            // pieces that help the goal
    size_t length() const { return cells.size(); }
};

struct FinderOptions {
    int64_t budget = 4000;  // path steps tried per group of pieces; the best found so far wins after that
};

// The best chain of at least 3 pieces, or an empty chain when there is none. pick(n) returns
// a number in [0, n) and decides between equally good chains.
inline Chain FindBestChain(const BotBoard& b, const GoalFocus& g, const std::function<int(int)>& pick,
                           FinderOptions opt = {}) {
    const int n = b.cols * b.rows;
    std::vector<int> worth(static_cast<size_t>(n), 0);
    for (int i = 0; i < n; ++i)
        if (b.Chainable(i)) worth[static_cast<size_t>(i)] = GoalWorth(b, g, i);

    // Neighbours of the same colour, 8 directions.
    std::vector<std::vector<int>> next(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        if (!b.Chainable(i)) continue;
        const int c = i % b.cols, r = i / b.cols;
        for (int dr = -1; dr <= 1; ++dr)
            for (int dc = -1; dc <= 1; ++dc) {
                if (!dc && !dr) continue;
                const int nc = c + dc, nr = r + dr;
                if (nc < 0 || nr < 0 || nc >= b.cols || nr >= b.rows) continue;
                const int j = nr * b.cols + nc;
                if (b.Chainable(j) &&
                    b.cells[static_cast<size_t>(j)].color == b.cells[static_cast<size_t>(i)].color)
                    next[static_cast<size_t>(i)].push_back(j);
            }
    }

    // Groups of connected pieces; no chain is better than its group's whole.
    std::vector<int> group(static_cast<size_t>(n), -1);
    struct Group {
        std::vector<int> members;
        int goal = 0;
    };
    std::vector<Group> groups;
    for (int i = 0; i < n; ++i) {
        if (!b.Chainable(i) || group[static_cast<size_t>(i)] >= 0) continue;
        Group gr;
        std::vector<int> stack{i};
        group[static_cast<size_t>(i)] = static_cast<int>(groups.size());
        while (!stack.empty()) {
            const int k = stack.back();
            stack.pop_back();
            gr.members.push_back(k);
            gr.goal += worth[static_cast<size_t>(k)];
            for (int j : next[static_cast<size_t>(k)])
                if (group[static_cast<size_t>(j)] < 0) {
                    group[static_cast<size_t>(j)] = static_cast<int>(groups.size());
                    stack.push_back(j);
                }
        }
        std::sort(gr.members.begin(), gr.members.end());
        if (gr.members.size() >= 3)
            groups.push_back(std::move(gr));
        else
            for (int k : gr.members) group[static_cast<size_t>(k)] = -2;
    }
    auto better = [](int goalA, size_t lenA, int goalB, size_t lenB) {
        return goalA != goalB ? goalA > goalB : lenA > lenB;
    };
    std::vector<size_t> order(groups.size());
    for (size_t k = 0; k < order.size(); ++k) order[k] = k;
    std::stable_sort(order.begin(), order.end(), [&](size_t x, size_t y) {
        return better(groups[x].goal, groups[x].members.size(), groups[y].goal, groups[y].members.size());
    });

    Chain best;
    int ties = 0;
    int64_t steps = 0;
    std::vector<char> inPath(static_cast<size_t>(n), 0);
    std::vector<int> path;
    int pathGoal = 0;
    const Group* current = nullptr;

    auto consider = [&] {
        if (path.size() < 3) return;
        if (best.cells.empty() || better(pathGoal, path.size(), best.goal, best.length())) {
            best.cells = path;
            best.goal = pathGoal;
            ties = 1;
        } else if (pathGoal == best.goal && path.size() == best.length()) {
            ++ties;
            if (pick(ties) == 0) best.cells = path;
        }
    };
    // True when the group's search should stop: out of steps, or a path through the whole
    // group was found (nothing in the group can be better).
    std::function<bool(int)> dfs = [&](int at) -> bool {
        consider();
        if (++steps > opt.budget) return true;
        if (pathGoal == current->goal && path.size() == current->members.size()) return true;
        // Fewest onward moves first: long paths are found early.
        std::vector<std::pair<int, int>> moves;
        for (int j : next[static_cast<size_t>(at)]) {
            if (inPath[static_cast<size_t>(j)]) continue;
            int onward = 0;
            for (int k : next[static_cast<size_t>(j)]) onward += !inPath[static_cast<size_t>(k)];
            moves.push_back({onward - 4 * worth[static_cast<size_t>(j)], j});
        }
        std::stable_sort(moves.begin(), moves.end());
        for (const auto& m : moves) {
            const int j = m.second;
            inPath[static_cast<size_t>(j)] = 1;
            path.push_back(j);
            pathGoal += worth[static_cast<size_t>(j)];
            const bool stop = dfs(j);
            pathGoal -= worth[static_cast<size_t>(j)];
            path.pop_back();
            inPath[static_cast<size_t>(j)] = 0;
            if (stop) return true;
        }
        return false;
    };

    for (size_t gi : order) {
        const Group& gr = groups[gi];
        // A group that cannot beat (or equal) the best chain so far is skipped.
        if (!best.cells.empty() && better(best.goal, best.length(), gr.goal, gr.members.size())) continue;
        current = &gr;
        steps = 0;
        for (int start : gr.members) {
            if (!b.cells[static_cast<size_t>(start)].startable) continue;
            inPath[static_cast<size_t>(start)] = 1;
            path.assign(1, start);
            pathGoal = worth[static_cast<size_t>(start)];
            const bool stop = dfs(start);
            inPath[static_cast<size_t>(start)] = 0;
            if (stop) break;
        }
    }
    return best;
}

}  // namespace mirlobo::bot
