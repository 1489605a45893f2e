#pragma once
// Playing a level from the level editor: the editor hands over its level text, the game scene
// plays it, and `onReturn` brings the editor back when the play is over.
#include <functional>
#include <string>

namespace mirlobo {

// The level number a level played from the editor runs as (the one `--level PATH` uses).
inline constexpr int kTestPlayLevel = 9999;

// Plays `levelText` in the game scene as level kTestPlayLevel; calls `onReturn` once, when
// the game is back on the level map.
void StartTestPlay(const std::string& levelText, std::function<void()> onReturn);

}  // namespace mirlobo
