#pragma once
// A readable text dump of a level that has been read: for the command line and bug reports.
#include <string>
#include <string_view>

#include "board/level_data.h"

namespace mirlobo {

// Every level field, then the grid with one column per cell: "floor" or "floor+obstacle".
std::string FormatLevel(const LevelData& level, std::string_view title);

}  // namespace mirlobo
