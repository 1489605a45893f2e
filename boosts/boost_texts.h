#pragma once
// The texts of the boost screens by language key. The description keys are the boost
// kinds' names ("Bomb", "ExtraMoves" ...), the title keys those names after "BoostName".
#include <string>
#include <string_view>

namespace mirlobo {

std::string BoostText(std::string_view key);

// The key of a boost kind's title: "BoostName" followed by the kind's name.
std::string BoostTitleKey(std::string_view kindName);

}  // namespace mirlobo
