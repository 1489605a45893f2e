#include "boosts/boost_texts.h"

namespace mirlobo {

std::string BoostText(std::string_view key) {
    static const struct {
        std::string_view key, text;
    } kTexts[] = {
        {"BoostShopHeader", "Boosts"},
        {"YouHave", "You have"},
        {"ExtraMoves", "Five more moves"},
        {"ExtraTime", "Thirty more seconds"},
        {"Stripes", "Two striped pieces when the level starts"},
        {"Colorful_bomb", "A third of the pieces take one colour when the level starts"},
        {"Bomb", "Clears the nine cells around the cell you tap"},
        {"Shovel", "Clears the cell you tap"},
        {"Energy", "Clears the row and the column of the cell you tap"},
    };
    for (const auto& t : kTexts)
        if (t.key == key) return std::string(t.text);
    return std::string(key);
}

}  // namespace mirlobo
