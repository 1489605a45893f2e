#pragma once
// Writing levels: the level data as the text the loader reads, and a save of such a text that
// never leaves a half-written file behind.
#include <string>
#include <string_view>
#include <vector>

#include "board/level_data.h"

namespace mirlobo {

// The level text of `level`, in the layout of the shipped levels: MODE, SIZE, LIMIT, COLOR
// LIMIT and STARS; the goal's lines (GETSTARS, COLLECT COUNT and COLLECT ITEMS, or BOMBS);
// CAGE when the board has cages; then one row of two-digit cell tokens per board row, each
// line ending in a line feed. A line the level does not need is also written when its field
// differs from a first level's starting value (`LevelData{}`), so reading the text as the
// first level of a run gives the same fields back. `catalogue` is the list of ingredient
// kinds the goal entries of a COLLECT goal name.
std::string WriteLevelText(const LevelData& level, const std::vector<CollectedIngredients>& catalogue);

// Writes `text` to `path` whole or not at all: into a new temporary file in the same folder,
// flushed to the disk, then renamed over `path` (a file already there keeps its permissions).
// On failure `path` is as it was, the temporary file is removed, and `why` says what failed.
bool SaveLevelText(const std::string& path, std::string_view text, std::string* why = nullptr);

}  // namespace mirlobo
