#pragma once
// The bot's difficulty report: one row per level with the means over its plays, then the
// problems met on the way.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "board/types.h"
#include "sim/estimate.h"
#include "sim/level_play.h"

namespace mirlobo::bot {

using sim::PlayResult;
using sim::TaskResult;

struct LevelInfo {
    std::string name;
    Target target = Target::SCORE;
    LIMIT limitType = LIMIT::MOVES;
    int limit = 0;
    std::array<int, 3> stars{};  // the level's star scores
};

struct Task {
    int level = 0;  // index into the file list
    uint64_t seed = 0;
    bool boosts = false;  // played with boosts (PlayOptions::boosts)
};

// The plays of a level (results[k] is the play of tasks[k]): the plain ones, or those with boosts.
std::vector<TaskResult> PlaysOf(int level, bool boosts, const std::vector<Task>& tasks,
                                const std::vector<TaskResult>& results);

// What the report shows besides its table.
struct ReportOptions {
    bool suggestStars = false;  // the star scores suggested for each level, at these rates
    sim::StarRates starRates;
    float reactionSeconds = 0;  // the pace the plays were played at (said under the table)
};

// Prints the report of the plays (results[k] is the play of tasks[k]) that took wall seconds
// on jobs threads; returns how many plays reached no result.
int PrintReport(const std::vector<LevelInfo>& infos, const std::vector<std::string>& files,
                const std::vector<Task>& tasks, const std::vector<TaskResult>& results, double wall, int jobs,
                const ReportOptions& options = {});

}  // namespace mirlobo::bot
