/*
 * Scores cells against a goal and searches the board for chains by depth-first walks that never
 * use a cell twice. The hint takes the pattern search's hit first and falls back on a plain walk
 * that stops at its first chain. The best choice splits the board into connected groups of one
 * colour, ranks them by what each could give at most, and walks them in that order under a step
 * budget. These walks share one path, its used-cell marks and its goal sum, so each step must undo
 * its changes before it returns.
 */
#include "board/chain_search.h"

#include <algorithm>
#include <utility>

#include "board/board_rules.h"

namespace mirlobo {

int GoalWorth(const BoardModel& m, const GoalFocus& g, int cell) {
    const ModelCell& c = m[cell];
    const bool exists = c.present && c.type != SquareTypes::NONE;
    const bool piece = exists && c.piece && !c.piece->destroying;
    switch (g.target) {
        case Target::ITEMS:
            return piece && std::find(g.colours.begin(), g.colours.end(), c.piece->color) != g.colours.end()
                       ? 1
                       : 0;
        // This case and the next look only at the cell type, not at the piece. FindBestChain calls
        // in for chainable cells only, which is what ties the result to a piece.
        case Target::BLOCKS:
            return exists && c.type == SquareTypes::BLOCK ? 1 : 0;
        case Target::CAGES:
            return exists && c.type == SquareTypes::WIREBLOCK ? 1 : 0;
        case Target::BOMBS:
            return piece && c.piece->kind == ItemsTypes::BOMB ? 1 : 0;
        case Target::COLLECT: {
            // A piece below an ingredient of its column clears that ingredient's way down.
            const CellPos p = m.Pos(cell);
            // Row 0 is the top, so a cell in row 4 checks rows 0 to 3. One ingredient is enough; a
            // second one above adds nothing.
            for (int r = 0; r < p.row; ++r) {
                const ModelCell& above = m.at(p.col, r);
                if (above.present && above.type != SquareTypes::NONE && above.piece &&
                    !above.piece->destroying && above.piece->kind == ItemsTypes::INGREDIENT)
                    return 1;
            }
            return 0;
        }
        // With no worth on any cell, as for a score goal, length alone decides between chains.
        default:
            return 0;
    }
}

// The visitor gets the live path, which changes as the walk goes on, so it must copy what it wants
// to keep. A chain is reported before its extensions: A-B-C first, then A-B-C-D.
void ForEachChainFrom(const BoardModel& m, int start,
                      const std::function<bool(const std::vector<int>&)>& visit) {
    if (!IsChainable(m, start)) return;
    std::vector<char> inPath(m.cells.size(), 0);
    std::vector<int> path{start};
    inPath[static_cast<size_t>(start)] = 1;
    std::function<bool(int)> dfs = [&](int at) -> bool {
        if (path.size() >= 3 && !visit(path)) return false;
        for (int j : ChainNeighbours(m, at)) {
            if (inPath[static_cast<size_t>(j)]) continue;
            inPath[static_cast<size_t>(j)] = 1;
            path.push_back(j);
            // The result is held until the cell is taken off the path again, so marks and path
            // stay matched on an early stop too.
            const bool go = dfs(j);
            path.pop_back();
            inPath[static_cast<size_t>(j)] = 0;
            if (!go) return false;
        }
        return true;
    };
    dfs(start);
}

MoveSearch FindHint(const BoardModel& m, int colours, int maxCol, int maxRow) {
    MoveSearch out = FindPossibleMove(m, colours, maxCol, maxRow);
    if (out.found) return out;
    for (int c = 0; c < m.cols; ++c)
        for (int r = 0; r < m.rows; ++r) {
            std::vector<int> chain;
            ForEachChainFrom(m, m.Index(c, r), [&chain](const std::vector<int>& path) {
                chain = path;
                return false;  // the first chain, of 3 pieces, is the hint
            });
            if (chain.empty()) continue;
            out.found = true;
            out.pattern = 0;
            out.anchor = {c, r};
            out.cells = std::move(chain);
            return out;
        }
    // Here found is false, and cells still holds what the pattern search left there.
    return out;
}

ChainChoice FindBestChain(const BoardModel& m, const GoalFocus& g, const std::vector<char>& startable,
                          const std::function<int(int)>& pick, ChainSearchOptions opt) {
    const int n = m.cols * m.rows;
    std::vector<int> worth(static_cast<size_t>(n), 0);
    for (int i = 0; i < n; ++i)
        if (IsChainable(m, i)) worth[static_cast<size_t>(i)] = GoalWorth(m, g, i);

    std::vector<std::vector<int>> next(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) next[static_cast<size_t>(i)] = ChainNeighbours(m, i);

    // Groups of connected pieces; no chain is better than its group's whole.
    std::vector<int> group(static_cast<size_t>(n), -1);
    struct Group {
        std::vector<int> members;
        int goal = 0;
    };
    std::vector<Group> groups;
    for (int i = 0; i < n; ++i) {
        if (!IsChainable(m, i) || group[static_cast<size_t>(i)] >= 0) continue;
        Group gr;
        std::vector<int> stack{i};
        // A group's number is its future place in groups. A group under 3 is not stored, so its
        // cells get -2 and the next group takes the number.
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
    // Goal pieces come before length: 2 goal pieces in a chain of 3 beat 1 in a chain of 9. Full
    // equality gives false both ways.
    auto better = [](int goalA, size_t lenA, int goalB, size_t lenB) {
        return goalA != goalB ? goalA > goalB : lenA > lenB;
    };
    std::vector<size_t> order(groups.size());
    for (size_t k = 0; k < order.size(); ++k) order[k] = k;
    // Strongest bound first, so a good early chain lets weaker groups be skipped below.
    std::stable_sort(order.begin(), order.end(), [&](size_t x, size_t y) {
        return better(groups[x].goal, groups[x].members.size(), groups[y].goal, groups[y].members.size());
    });

    ChainChoice best;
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
            // The second equal chain replaces the first when pick(2) is 0, the third when pick(3)
            // is 0, so an even pick gives each equal chain met the same chance. The count runs on
            // across groups and restarts at 1 with a better chain.
            ++ties;
            if (pick(ties) == 0) best.cells = path;
        }
    };
    // True when the group's search should stop: out of steps, or a path through the whole
    // group was found (nothing in the group can be better).
    std::function<bool(int)> dfs = [&](int at) -> bool {
        consider();
        // The path was considered just above, so the step that exceeds the budget still counts.
        if (++steps > opt.budget) return true;
        if (pathGoal == current->goal && path.size() == current->members.size()) return true;
        // Fewest onward moves first: long paths are found early.
        std::vector<std::pair<int, int>> moves;
        for (int j : next[static_cast<size_t>(at)]) {
            if (inPath[static_cast<size_t>(j)]) continue;
            int onward = 0;
            for (int k : next[static_cast<size_t>(j)]) onward += !inPath[static_cast<size_t>(k)];
            // A goal piece is worth four onward moves: with 5 of them it rates 1 and goes before a
            // plain piece with 2. Equal ratings go by lower cell index.
            moves.push_back({onward - 4 * worth[static_cast<size_t>(j)], j});
        }
        std::stable_sort(moves.begin(), moves.end());
        for (const auto& mv : moves) {
            const int j = mv.second;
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
        // The budget is shared by all starts of one group; a stop ends the whole group, and the
        // next begins afresh.
        steps = 0;
        for (int start : gr.members) {
            // Only the first cell is restricted; the chain may run on through cells that are not
            // startable.
            if (!startable.empty() && !startable[static_cast<size_t>(start)]) continue;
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

}  // namespace mirlobo
