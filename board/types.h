#pragma once
// Enumerations shared by the level format, the board, the goals and the piece logic.
// Their numeric values are fixed: level texts and stored data use them.
#include <cstdint>
#include <string_view>

namespace mirlobo {

// Kind of piece. As a pending kind (`NextType`), NONE means no change is pending.
enum class ItemsTypes : int32_t {
    NONE = 0,
    VERTICAL_STRIPPED = 1,
    HORIZONTAL_STRIPPED = 2,
    PACKAGE = 3,
    CHOCOBOMB = 4,
    INGREDIENT = 5,
    BOMB = 6,
};

// Kind of cell or of a layer on a cell. DOUBLESOLIDBLOCK and DOUBLEBLOCK only occur in
// level texts; the board builds them as two layers.
enum class SquareTypes : int32_t {
    NONE = 0,
    EMPTY = 1,
    BLOCK = 2,
    WIREBLOCK = 3,
    SOLIDBLOCK = 4,
    DOUBLESOLIDBLOCK = 5,
    DOUBLEBLOCK = 6,
    UNDESTROYABLE = 7,
    THRIVING = 8,
};

// The level's goal.
enum class Target : int32_t {
    SCORE = 0,
    COLLECT = 1,
    ITEMS = 2,
    BLOCKS = 3,
    CAGES = 4,
    BOMBS = 5,
};

// Kind of limit: moves or seconds.
enum class LIMIT : int32_t {
    MOVES = 0,
    TIME = 1,
};

// Colour to collect for an ITEMS goal entry: colour index + 1, 0 for no entry.
enum class CollectItems : int32_t {
    None = 0,
    Item1 = 1,
    Item2 = 2,
    Item3 = 3,
    Item4 = 4,
    Item5 = 5,
    Item6 = 6,
};

enum class Ingredients : int32_t {
    None = 0,
    Ingredient1 = 1,
    Ingredient2 = 2,
    Ingredient3 = 3,
    Ingredient4 = 4,
};

// The star rank whose score threshold a SCORE goal requires.
enum class CollectStars : int32_t {
    STAR_1 = 1,
    STARS_2 = 2,
    STARS_3 = 3,
};

enum class GameState : int32_t {
    Map = 0,
    PrepareGame = 1,
    PrepareBoosts = 2,
    Playing = 3,
    Highscore = 4,
    GameOver = 5,
    Pause = 6,
    PreWinAnimations = 7,
    Win = 8,
    WaitForPopup = 9,
    WaitAfterClose = 10,
    BlockedGame = 11,
    Tutorial = 12,
    PreTutorial = 13,
    WaitForPotion = 14,
    PreFailed = 15,
    PreFailedBomb = 16,
    RegenLevel = 17,
    Editor = 18,  // the level editor is shown: the board is being drawn, not played
};

// The kinds of boost the player keeps a stock of; the stock of a kind is stored under its
// name (Name below). None is no boost.
enum class BoostType : int32_t {
    ExtraMoves = 0,
    Stripes = 1,
    ExtraTime = 2,
    Bomb = 3,
    Colorful_bomb = 4,
    Shovel = 5,
    Energy = 6,
    None = 7,
};

// What a watched rewarded video gives.
enum class RewardedAdsType : int32_t {
    GetLifes = 0,
    GetGoOn = 1,
};

// What an advert event does.
enum class AdType : int32_t {
    PrimaryInterstitial = 0,
    SecondaryInterstitial = 1,  // the second advertising network
    VideoAdvert = 2,
};

// Names as written in code, for dumps and logs; "UNKNOWN" for a value outside the list.
std::string_view Name(ItemsTypes v);
std::string_view Name(SquareTypes v);
std::string_view Name(Target v);
std::string_view Name(LIMIT v);
std::string_view Name(CollectItems v);
std::string_view Name(Ingredients v);
std::string_view Name(CollectStars v);
std::string_view Name(GameState v);
std::string_view Name(BoostType v);
std::string_view Name(RewardedAdsType v);
std::string_view Name(AdType v);

}  // namespace mirlobo
