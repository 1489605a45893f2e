#pragma once
// One JSON line describing the game: state, level fields, goal counters and every cell
// with its layers and piece. Used by scenario scripts and bug reports.
#include <string>

namespace mirlobo {

class LevelManager;

std::string DumpState(const LevelManager& lm);
// A top-level value of a dump, as JSON text ("\"Playing\"", "12", "[3,0]"); empty when absent.
std::string DumpValue(const std::string& dumpJson, const std::string& key);

}  // namespace mirlobo
