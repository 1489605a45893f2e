#pragma once
// The names under which the player's progress is kept in the settings store. They are the save
// format: a saved game from an earlier build must still be found under them.
#include <cstdio>
#include <string>

namespace mirlobo {

// The level the next game scene opens.
inline constexpr char kOpenLevelKey[] = "OpenLevel";
// Set when a level is opened directly (command line, scenario, bot): the game goes from the map
// straight to preparing that level, and clears it.
inline constexpr char kOpenLevelTestKey[] = "OpenLevelTest";
// Lives left.
inline constexpr char kLifesKey[] = "Lifes";

// Best stars reached on a level: "Level.007.StarsCount".
inline std::string LevelStarsKey(int level) {
    char key[32];
    std::snprintf(key, sizeof key, "Level.%03d.StarsCount", level);
    return key;
}

// Best score reached on a level: "Score7".
inline std::string LevelScoreKey(int level) {
    return "Score" + std::to_string(level);
}

}  // namespace mirlobo
