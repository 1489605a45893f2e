#pragma once
// The entry functions of the fuzz targets: each takes one input as bytes and returns what it
// found wrong, empty when nothing. The libFuzzer programs (targets/, built by `tools/dev fuzz`)
// abort on a problem; the corpus test replays every saved input through the same function.
#include <string>
#include <string_view>

namespace mirlobo::fuzz {

// A level text: parsed as the game and the level checker read it; a text that loads must
// hold only values inside the ranges the game can hold.
std::string LevelText(std::string_view data);

// A scenario script: every line through the script line parser; a command that parses must
// carry only numbers inside its bounds.
std::string ScriptLines(std::string_view data);

// A settings database file: the bytes are written as settings.db and opened by the SQLite
// store, which must either read it or move it aside, and then store and read back a value.
std::string StoreOpen(std::string_view data);

}  // namespace mirlobo::fuzz
