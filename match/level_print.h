#pragma once
// A readable text dump of a level that has been read: for the command line and bug reports.
#include <string>
#include <string_view>

#include "board/level_data.h"

namespace mirlobo {

// Every level field, then the grid with one column per cell: "floor" or "floor+obstacle".
std::string FormatLevel(const LevelData& level, std::string_view title);

// The command line's --print-level: reads level N ("Levels/N" through LoadLevel) or the
// level text in a file (an argument containing '/' or ending ".txt"), prints it to standard
// output and returns the exit status: 0, 1 for a level that cannot be read, 2 for a bad
// argument. Makes its own engine and LevelManager.
int PrintLevel(const std::string& which);

}  // namespace mirlobo
