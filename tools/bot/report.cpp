/*
 * Turns the results of a batch of bot plays into the printed report. PrintReport walks the levels,
 * gathers each one's plays with PlaysOf, lets sim::Summarize reduce them to figures and collects
 * table rows, star suggestions and problem lines. Printing starts only after that loop, because
 * PrintTable must see every row before it can size a column. Tasks and results are joined by index
 * alone, so both lists must keep the same order.
 */
#include "tools/bot/report.h"

#include <algorithm>
#include <cstdio>
#include <set>
#include <utility>

namespace mirlobo::bot {

namespace {

// Rounds to the given number of decimals: Fixed(66.67, 0) gives "67". Text longer than 63
// characters is cut to fit the buffer.
std::string Fixed(double v, int decimals) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
    return buf;
}

// Takes two passes, one to find the widest cell of each column and one to pad and print. Row 0 is
// the header and gets a dashed line under it; rows may differ in length.
void PrintTable(const std::vector<std::vector<std::string>>& rows) {
    std::vector<size_t> width;
    for (const auto& r : rows)
        for (size_t c = 0; c < r.size(); ++c) {
            // c rises by one from 0, so width is at most one entry short here and a single push is
            // enough.
            if (width.size() <= c) width.push_back(0);
            width[c] = std::max(width[c], r[c].size());
        }
    for (size_t i = 0; i < rows.size(); ++i) {
        std::string line;
        for (size_t c = 0; c < rows[i].size(); ++c) {
            const std::string& cell = rows[i][c];
            // The subtraction cannot wrap below zero, since width[c] is the maximum over this very
            // column.
            const std::string pad(width[c] - cell.size(), ' ');
            // The first three columns are text and read left-aligned; numbers are right-aligned.
            line += c < 3 ? cell + pad : pad + cell;
            if (c + 1 < rows[i].size()) line += "  ";
        }
        std::printf("%s\n", line.c_str());
        if (i == 0) {
            size_t total = 0;
            for (size_t w : width) total += w + 2;
            // Every column was counted with a gap of two, but the last has none after it: widths
            // 5, 4 and 5 add up to 20, and the line is 18 long. The unsigned total needs at least
            // one column.
            std::printf("%s\n", std::string(total - 2, '-').c_str());
        }
    }
}

}  // namespace

std::vector<TaskResult> PlaysOf(int level, bool boosts, const std::vector<Task>& tasks,
                                const std::vector<TaskResult>& results) {
    std::vector<TaskResult> plays;
    // Stops at the shorter list, so a task without a result is skipped. Plays that ended in an
    // error are kept.
    for (size_t k = 0; k < tasks.size() && k < results.size(); ++k)
        if (tasks[k].level == level && tasks[k].boosts == boosts) plays.push_back(results[k]);
    return plays;
}

int PrintReport(const std::vector<LevelInfo>& infos, const std::vector<std::string>& files,
                const std::vector<Task>& tasks, const std::vector<TaskResult>& results, double wall, int jobs,
                const ReportOptions& options) {
    // One boosted task anywhere adds the two extra columns for all levels; a level without such
    // plays shows dashes there.
    const bool boosted = std::any_of(tasks.begin(), tasks.end(), [](const Task& t) { return t.boosts; });
    std::vector<std::vector<std::string>> rows{{"level", "goal", "limit", "plays", "won", "stars", "left",
                                                "score", "moves", "pieces/move", "game s/wall s"}};
    if (boosted) {
        rows[0].push_back("won with boosts");
        rows[0].push_back("gain");
    }
    std::vector<std::string> problems;
    std::vector<std::vector<std::string>> suggestions{{"level", "0/1/2/3 stars", "STARS now", "suggested"}};
    double allGame = 0, allWall = 0;
    int failedPlays = 0;
    for (size_t l = 0; l < infos.size(); ++l) {
        const LevelInfo& info = infos[l];
        // A set over all the level's plays, boosted ones included, so a cell covered in many of
        // them is listed once, in sorted order.
        std::set<std::pair<int, int>> covered;
        for (size_t k = 0; k < tasks.size(); ++k) {
            if (tasks[k].level != static_cast<int>(l)) continue;
            // Unlike PlaysOf this has no bounds check: results must be at least as long as tasks,
            // and files as long as infos.
            const TaskResult& t = results[k];
            const PlayResult& r = t.play;
            covered.insert(r.coveredCells.begin(), r.coveredCells.end());
            // Logged errors are listed but do not make the play a failed one; a play with both
            // kinds of trouble gets two lines.
            if (t.logErrors > 0)
                problems.push_back(files[l] + " seed " + std::to_string(tasks[k].seed) + ": " +
                                   std::to_string(t.logErrors) + " error lines, first: " + t.firstLogError);
            if (!r.error.empty()) {
                ++failedPlays;
                problems.push_back(files[l] + " seed " + std::to_string(tasks[k].seed) + ": " + r.error);
            }
        }
        if (!covered.empty()) {
            std::string cells;
            for (const auto& [c, row] : covered) cells += " " + std::to_string(c) + "," + std::to_string(row);
            problems.push_back(files[l] + ": the interface covers cells" + cells +
                               " (a press there never reaches the board)");
        }
        // The figures are the estimate's own (the level editor shows the same).
        const sim::Figures f = sim::Summarize(PlaysOf(static_cast<int>(l), false, tasks, results),
                                              options.starRates);
        const sim::Figures fb = sim::Summarize(PlaysOf(static_cast<int>(l), true, tasks, results));
        const int played = f.plays;
        allGame += f.gameSeconds;
        allWall += f.wallSeconds;
        const std::string limit = std::to_string(info.limit) +
                                  (info.limitType == LIMIT::TIME ? " s" : " moves");
        // A dash stands where a mean has nothing to divide by: "left" needs a won play,
        // "pieces/move" a move, the speed some wall time.
        rows.push_back({info.name, std::string(Name(info.target)), limit, std::to_string(played),
                        played ? Fixed(f.WinRate(), 0) + "%" : "-", played ? Fixed(f.MeanStars(), 2) : "-",
                        f.won ? Fixed(f.MeanLeft(), 1) : "-", played ? Fixed(f.MeanScore(), 0) : "-",
                        played ? Fixed(f.MeanMoves(), 1) : "-", f.moves ? Fixed(f.PiecesPerMove(), 2) : "-",
                        f.wallSeconds > 0 ? Fixed(f.gameSeconds / f.wallSeconds, 0) : "-"});
        if (boosted) {
            const bool both = played && fb.plays;
            rows.back().push_back(fb.plays ? Fixed(fb.WinRate(), 0) + "%" : "-");
            // The difference is taken before rounding, so it can disagree with the printed rates:
            // 54.6 and 40.4 show as 55% and 40%, yet the gain is 14 pts.
            rows.back().push_back(both ? Fixed(fb.WinRate() - f.WinRate(), 0) + " pts" : "-");
        }
        if (options.suggestStars) {
            const auto& now = info.stars;
            const auto& s = f.suggestedStars;
            auto three = [](int a, int b, int c) {
                return std::to_string(a) + "/" + std::to_string(b) + "/" + std::to_string(c);
            };
            suggestions.push_back(
                {info.name, std::to_string(f.stars[0]) + "/" + three(f.stars[1], f.stars[2], f.stars[3]),
                 three(now[0], now[1], now[2]), played ? three(s[0], s[1], s[2]) : "-"});
        }
    }
    PrintTable(rows);
    std::printf(
        "\nwon: plays that met the goal; stars, score and moves: means over all plays; left: mean moves or\n"
        "seconds left when the goal was met (won plays only); pieces/move: pieces removed from the board "
        "per\n"
        "chain, with what its lines and bonus flowers took along; game s/wall s: game time simulated per\n"
        "second of one core.\n");
    if (options.reactionSeconds > 0)
        std::printf(
            "played at a person's pace: %s s of game time looking at the still board before each chain.\n",
            Fixed(options.reactionSeconds, 2).c_str());
    if (boosted)
        std::printf(
            "won with boosts: the same seeds played with both pre-level boosts (two striped pieces, the\n"
            "colour mix) and the extra moves or seconds once, when the limit was about to run out; gain:\n"
            "its win rate less the plain one, in percentage points.\n");
    // No more threads are named than there are tasks: 8 jobs for 3 tasks print 3. Zero times give
    // a rate of 0 instead of a division by zero.
    std::printf(
        "\n%zu plays in %.1f s on %d threads: %.0f game seconds, %.0f game s per wall s in all, %.0f per "
        "core.\n",
        tasks.size(), wall, std::min<int>(jobs, static_cast<int>(tasks.size())), allGame,
        wall > 0 ? allGame / wall : 0, allWall > 0 ? allGame / allWall : 0);
    if (options.suggestStars) {
        std::printf(
            "\nstar scores: the plays that ended with 0/1/2/3 stars, the level's STARS line, and the scores\n"
            "reached in %s %%, %s %% and %s %% of the plays (rounded down to tens, each at least 10 above "
            "the\n"
            "one before):\n\n",
            Fixed(options.starRates.one, 0).c_str(), Fixed(options.starRates.two, 0).c_str(),
            Fixed(options.starRates.three, 0).c_str());
        PrintTable(suggestions);
    }
    if (!problems.empty()) {
        std::printf("\nproblems:\n");
        for (const std::string& p : problems) std::printf("  %s\n", p.c_str());
    }
    // Counts plays with an error text, plain or boosted; covered cells and logged errors leave it
    // unchanged.
    return failedPlays;
}

}  // namespace mirlobo::bot
