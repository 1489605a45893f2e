#pragma once
// The bot's difficulty report: one row per level with the means over its plays, then the
// problems met on the way.
#include <cstdint>
#include <string>
#include <vector>

#include "board/types.h"
#include "sim/level_play.h"

namespace mirlobo::bot {

using sim::PlayResult;
using sim::TaskResult;

struct LevelInfo {
    std::string name;
    Target target = Target::SCORE;
    LIMIT limitType = LIMIT::MOVES;
    int limit = 0;
};

struct Task {
    int level = 0;  // index into the file list
    uint64_t seed = 0;
    bool boosts = false;  // played with boosts (PlayOptions::boosts)
};

// Prints the report of the plays (results[k] is the play of tasks[k]) that took wall seconds
// on jobs threads; returns how many plays reached no result.
int PrintReport(const std::vector<LevelInfo>& infos, const std::vector<std::string>& files,
                const std::vector<Task>& tasks, const std::vector<TaskResult>& results, double wall,
                int jobs);

}  // namespace mirlobo::bot
