#pragma once
// The captions of the dialogs around a level, by their language-table keys. English for
// now: the language table takes these keys over later, so every caption is asked for by
// its key here.
#include <string>
#include <string_view>

namespace mirlobo {

// The text of key; an unknown key gives the key followed by " not found".
std::string MenuText(std::string_view key);

}  // namespace mirlobo
