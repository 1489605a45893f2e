/*
 * Forwards key lookups to the language table and builds title keys.
 */
#include "boosts/boost_texts.h"

#include "platform/io/language_table.h"

namespace mirlobo {

std::string BoostText(std::string_view key) {
    return LocalizedText(key);
}

// "Bomb" gives "BoostNameBomb", still a key and not the text.
std::string BoostTitleKey(std::string_view kindName) {
    return "BoostName" + std::string(kindName);
}

}  // namespace mirlobo
