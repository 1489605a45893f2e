#pragma once
// Which level the command line (`--level`) or a script (`level`, `open`) asks for.
#include <optional>
#include <string>

namespace mirlobo {

// The level a command line or script names: a number (the text "Levels/N"), or a level
// text file, played as a reserved level number whose text it replaces for this run.
std::optional<int> ChooseLevel(const std::string& which, std::string& error);
// Stands for a level file that cannot be read: the level number under which loading it
// fails with a message naming `path`.
int UseUnreadableLevelFile(const std::string& path);

}  // namespace mirlobo
