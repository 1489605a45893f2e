#pragma once
// The user's data folder, where save data lives:
//   the --data-dir override, else $XDG_DATA_HOME/mirlobo, else ~/.local/share/mirlobo.
#include <filesystem>

namespace mirlobo {

// The folder chosen by the rules above; empty when neither an override, $XDG_DATA_HOME
// nor a home folder is known.
std::filesystem::path DataDir();
// Sets the folder given on the command line; an empty path goes back to the defaults.
void SetDataDirOverride(std::filesystem::path dir);
// Creates the data folder (and its parents). False, with a log line naming the folder,
// when it is missing and cannot be made or a non-folder is in its place.
bool EnsureDataDir();
// DataDir()/"settings.db".
std::filesystem::path SettingsFilePath();

}  // namespace mirlobo
