#pragma once
// The texts of the boost screens by language key (English until the language table takes
// them over). The description keys are the boost kinds' names ("Bomb", "ExtraMoves" ...);
// an unknown key is shown as it is.
#include <string>
#include <string_view>

namespace mirlobo {

std::string BoostText(std::string_view key);

}  // namespace mirlobo
