#pragma once
// One JSON line describing the game: state, level fields, goal counters and every cell
// with its layers and piece. Used by scenario scripts and bug reports.
#include <string>

namespace mirlobo {

class LevelManager;

std::string DumpState(const LevelManager& lm);
// The game's board controller's state when there is one; outside the game scene the scene,
// the player's journey and the screens only.
std::string DumpState();
// A top-level value of a dump, as JSON text ("\"Playing\"", "12", "[3,0]"); empty when absent.
std::string DumpValue(const std::string& dumpJson, const std::string& key);

}  // namespace mirlobo
