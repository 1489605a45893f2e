#pragma once
// What a level text describes: the cell descriptions, the goal entries and the level
// fields of LevelManager, plus the parser shared by the game's loader and the level checker.
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "board/types.h"

namespace mirlobo {

// One cell as written in a level text: its floor and the obstacle placed on it.
struct SquareBlocks {
    SquareTypes block = SquareTypes::EMPTY;
    SquareTypes obstacle = SquareTypes::NONE;
    bool operator==(const SquareBlocks&) const = default;
};

// One goal entry, or one ingredient kind of the catalogue.
struct CollectedIngredients {
    std::string name;
    std::string sprite;  // picture name
    bool check = false;  // the entry names a chosen ingredient kind
    int count = 0;       // how many are still to be collected
    bool operator==(const CollectedIngredients&) const = default;
};

// A problem found in a level text. line is 1-based in the original text; 0 when the
// problem is not about one line (a level that was not found).
struct LevelError {
    std::string resource;
    int line = 0;
    std::string message;
    // The message as a key of the language table and its placeholders' values ("" when it
    // has none), as in LintProblem.
    std::string key = {};
    std::vector<std::string> args = {};
    std::string ToString() const;
    bool operator==(const LevelError&) const = default;
};

// The level fields of LevelManager, with the values they have before any level is read.
struct LevelData {
    static constexpr int kDefaultCells = 81;

    Target target = Target::SCORE;
    int maxCols = 7;
    int maxRows = 8;
    std::vector<SquareBlocks> levelSquaresFile = std::vector<SquareBlocks>(kDefaultCells);
    LIMIT limitType = LIMIT::MOVES;
    int Limit = 30;
    // Scene values used until the first level text gives its own.
    int colorLimit = 5;
    int star1 = 1000;
    int star2 = 2000;
    int star3 = 3000;
    std::vector<CollectedIngredients> ingrTarget;
    std::array<CollectItems, 6> collectItems{};
    int cageHP = 1;
    int bombsCollect = 0;
    int bombTimer = 10;
    CollectStars starsTargetCount = CollectStars::STAR_1;
    int targetBlocks = 0;
    int TargetCages = 0;

    bool operator==(const LevelData&) const = default;
};

// 1-based lines of the keyword lines that a parse met (the last one of each), 0 when absent.
struct LevelLines {
    int mode = 0, size = 0, limit = 0, colorLimit = 0, stars = 0, collectCount = 0, collectItems = 0,
        cage = 0, bombs = 0, getStars = 0;
    int firstGridRow = 0;
    int gridRows = 0;               // grid rows read
    std::vector<int> gridRowLines;  // line of each grid row, in order
    int collectCountNumbers = 0;    // numbers given by COLLECT COUNT lines
};

struct LevelParse {
    LevelData data;         // the fields after the text (meaningful when ok())
    bool sizeRead = false;  // a SIZE line was read: the cell array is new
    // Every line was read into data. Also true for a board refused only for having no room
    // for a chain: such a text is whole, the game just cannot play it.
    bool readWhole = false;
    LevelLines lines;
    std::vector<LevelError> errors;  // limits the text breaks, in line order
    bool ok() const { return errors.empty(); }
};

// Sizes a SIZE line may give; beyond them the board cannot be built or shown.
inline constexpr int kMinBoardSide = 1;
inline constexpr int kMaxBoardSide = 99;
// Goal entries a level may have (the goal logic looks them up in the 6 `collectItems`).
inline constexpr int kMaxGoalEntries = 6;

// The cell can hold a piece when the board is built: not a hole, and no solid, permanent or
// spreading obstacle on it (a floor digit that builds no obstacle makes a plain cell).
bool CanHoldPiece(const SquareBlocks& b);

// The range of every other number a level text gives: what the game can hold, count and
// show. Beyond them a value is refused with its line (a goal count of 2147483647 would
// overflow the counters that add goals up, a colour count of that size would make the
// colour choice of every new piece loop for seconds). Values inside a range that still
// make an odd level (7 colours, a limit of 0, GETSTARS 4) are the level checker's warnings.
struct LevelBound {
    int lo, hi;
};
inline constexpr LevelBound kModeBound{0, 99};         // goal kind
inline constexpr LevelBound kLimitKindBound{0, 9};     // 0 moves, 1 seconds
inline constexpr LevelBound kLimitBound{-9999, 9999};  // moves or seconds; 0 or less ends at once
inline constexpr LevelBound kColourCountBound{1, 9};   // colours in play
inline constexpr LevelBound kStarScoreBound{0, 99999999};
inline constexpr LevelBound kGoalCountBound{0, 9999};  // one goal entry's count
inline constexpr LevelBound kCageHpBound{0, 99};
inline constexpr LevelBound kBombsBound{0, 999};     // bombs to collect
inline constexpr LevelBound kBombTimerBound{0, 99};  // moves a new bomb starts with
inline constexpr LevelBound kStarGoalBound{0, 9};    // GETSTARS

// The game's ingredient kinds: four, with pictures "ingredient_0" to "ingredient_3".
std::vector<CollectedIngredients> DefaultIngredientCatalogue();

// Reads a level text on top of `start` (the fields a text does not give keep their value).
// `catalogue` is the list of ingredient kinds; `resource` names the text in the errors.
// Besides the format's limits, a board with no 3 cells that can hold a piece and touch one
// another as 8-neighbours is refused (at its SIZE line): no chain could ever be drawn on it.
LevelParse ParseLevelText(std::string_view text, const LevelData& start,
                          const std::vector<CollectedIngredients>& catalogue, std::string_view resource);

}  // namespace mirlobo
