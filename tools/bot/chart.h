#pragma once
// The bot's report as a picture and the rules of a pack's difficulty curve: both work from the
// per-level summary of the plays.
#include <string>
#include <vector>

#include "board/types.h"
#include "tools/bot/report.h"

namespace mirlobo::bot {

struct LevelSummary {
    std::string name;  // the level file's name
    Target target = Target::SCORE;
    LIMIT limitType = LIMIT::MOVES;
    int plays = 0;  // plain plays that reached a result
    int won = 0;
    double meanStars = 0;
    int boostedPlays = 0;  // 0 when the run had no plays with boosts
    int boostedWon = 0;

    double WinRate() const { return plays ? 100.0 * won / plays : 0; }
    double BoostedWinRate() const { return boostedPlays ? 100.0 * boostedWon / boostedPlays : 0; }
};

// One summary per level, in the order of infos (results[k] is the play of tasks[k]).
std::vector<LevelSummary> Summarize(const std::vector<LevelInfo>& infos, const std::vector<Task>& tasks,
                                    const std::vector<TaskResult>& results);

// The chart's geometry, in SVG pixels: the plot's left edge and its top and bottom (100 % and
// 0 % of win rate, 3 and 0 stars), and the width given to each level.
struct ChartGeometry {
    static constexpr double kLeft = 70;
    static constexpr double kTop = 80;
    static constexpr double kBottom = 400;
    static constexpr double kLevelWidth = 18;
    static double X(size_t level) { return kLeft + kLevelWidth * static_cast<double>(level); }
    static double Y(double percent) { return kBottom - (kBottom - kTop) * percent / 100.0; }
    static double StarsY(double stars) { return kBottom - (kBottom - kTop) * stars / 3.0; }
};

// An SVG chart: a bar of the win rate per level coloured by its goal kind (behind it, a pale
// bar of the win rate with boosts when the plays had them), the mean stars as a line, the goal
// and the limit kind marked under each bar, the axes labelled and a legend.
std::string ChartSvg(const std::vector<LevelSummary>& levels, int playsPerLevel);

// Where the win rates break the rules of a pack's curve, one message per break (none when the
// curve keeps them): every level won at least 10 % of the time; a level easier than the one
// before only as a breather, at least five levels after the last breather; no level more than
// 35 points of win rate harder than the one before; every tenth level harder than both of its
// neighbours.
std::vector<std::string> CurveProblems(const std::vector<LevelSummary>& levels);

}  // namespace mirlobo::bot
