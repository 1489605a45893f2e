/*
 * Maps enum values to their printed names. Each Name overload holds a constant table in the order
 * of its enum's values and passes it to Lookup, which does the range check for all of them. The
 * returned views point at string literals, so they stay valid for the whole run and callers need
 * not copy them.
 */
#include "board/types.h"

#include <array>

namespace mirlobo {
namespace {
// N is deduced from the table, so the upper bound follows its size. `first` is the enum value that
// belongs to entry 0.
template <size_t N>
std::string_view Lookup(const std::array<std::string_view, N>& names, int32_t v, int32_t first = 0) {
    const int32_t i = v - first;
    // The size is cast to a signed type so that a negative index compares as negative and is
    // refused here.
    if (i < 0 || i >= static_cast<int32_t>(N)) return "UNKNOWN";
    return names[static_cast<size_t>(i)];
}
}  // namespace

std::string_view Name(ItemsTypes v) {
    // Position is the only link between name and value, so a new enumerator needs its entry at the
    // matching place and a larger array size. Too many names fail to compile, but too few leave
    // empty views at the end.
    static constexpr std::array<std::string_view, 7> n{
        "NONE", "VERTICAL_STRIPPED", "HORIZONTAL_STRIPPED", "PACKAGE", "CHOCOBOMB", "INGREDIENT", "BOMB"};
    return Lookup(n, static_cast<int32_t>(v));
}

std::string_view Name(SquareTypes v) {
    // Valid values are 0 to 8, so 9, the highest digit the level writer can produce, reads as
    // "UNKNOWN".
    static constexpr std::array<std::string_view, 9> n{"NONE",        "EMPTY",         "BLOCK",
                                                       "WIREBLOCK",   "SOLIDBLOCK",    "DOUBLESOLIDBLOCK",
                                                       "DOUBLEBLOCK", "UNDESTROYABLE", "THRIVING"};
    return Lookup(n, static_cast<int32_t>(v));
}

std::string_view Name(Target v) {
    static constexpr std::array<std::string_view, 6> n{"SCORE",  "COLLECT", "ITEMS",
                                                       "BLOCKS", "CAGES",   "BOMBS"};
    return Lookup(n, static_cast<int32_t>(v));
}

std::string_view Name(LIMIT v) {
    static constexpr std::array<std::string_view, 2> n{"MOVES", "TIME"};
    return Lookup(n, static_cast<int32_t>(v));
}

std::string_view Name(CollectItems v) {
    // Zero has a name of its own here, so the table starts at 0 and Item1 is entry 1.
    static constexpr std::array<std::string_view, 7> n{"None",  "Item1", "Item2", "Item3",
                                                       "Item4", "Item5", "Item6"};
    return Lookup(n, static_cast<int32_t>(v));
}

std::string_view Name(Ingredients v) {
    static constexpr std::array<std::string_view, 5> n{"None", "Ingredient1", "Ingredient2", "Ingredient3",
                                                       "Ingredient4"};
    return Lookup(n, static_cast<int32_t>(v));
}

std::string_view Name(CollectStars v) {
    static constexpr std::array<std::string_view, 3> n{"STAR_1", "STARS_2", "STARS_3"};
    // The ranks start at 1: STARS_3 looks up entry 3 - 1 = 2, while a value of 0 becomes -1 and
    // gives "UNKNOWN".
    return Lookup(n, static_cast<int32_t>(v), 1);
}

std::string_view Name(GameState v) {
    // Nineteen names cover Map (0) to Editor (18); inserting one in the middle would shift the
    // name of every later state.
    static constexpr std::array<std::string_view, 19> n{
        "Map",      "PrepareGame",      "PrepareBoosts", "Playing",      "Highscore",      "GameOver",
        "Pause",    "PreWinAnimations", "Win",           "WaitForPopup", "WaitAfterClose", "BlockedGame",
        "Tutorial", "PreTutorial",      "WaitForPotion", "PreFailed",    "PreFailedBomb",  "RegenLevel",
        "Editor"};
    return Lookup(n, static_cast<int32_t>(v));
}

std::string_view Name(BoostType v) {
    // These spellings also serve as storage names for the boost stocks, so changing one would look
    // up a different entry from the one already stored.
    static constexpr std::array<std::string_view, 8> n{"ExtraMoves",    "Stripes", "ExtraTime", "Bomb",
                                                       "Colorful_bomb", "Shovel",  "Energy",    "None"};
    return Lookup(n, static_cast<int32_t>(v));
}

std::string_view Name(RewardedAdsType v) {
    static constexpr std::array<std::string_view, 2> n{"GetLifes", "GetGoOn"};
    return Lookup(n, static_cast<int32_t>(v));
}

std::string_view Name(AdType v) {
    static constexpr std::array<std::string_view, 3> n{"PrimaryInterstitial", "SecondaryInterstitial",
                                                       "VideoAdvert"};
    return Lookup(n, static_cast<int32_t>(v));
}

}  // namespace mirlobo
