#pragma once
// The user's data folder, where save data lives:
//   the --data-dir override, else $XDG_DATA_HOME/mirlobo, else ~/.local/share/mirlobo.
#include <filesystem>
#include <string>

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

// The folder of what the game keeps about its runs (the log): $XDG_STATE_HOME/mirlobo, else
// ~/.local/state/mirlobo; empty when neither is known.
std::filesystem::path StateDir();
// StateDir()/"mirlobo.log", where a run with a window writes its log by default; empty when
// StateDir() is.
std::filesystem::path DefaultLogFile();

// An advisory lock (flock) on a lock file, so that one process at a time uses what the
// file guards. Held until the object goes away or the process ends, however it ends: the
// kernel drops the lock with the last descriptor, so a killed process leaves none behind.
// The holder writes its process id into the file, for the message of the one turned away.
class LockFile {
  public:
    enum class Result { Held, Busy, Failed };
    LockFile() = default;
    ~LockFile();
    LockFile(LockFile&& other) noexcept;
    LockFile& operator=(LockFile&& other) noexcept;
    LockFile(const LockFile&) = delete;
    LockFile& operator=(const LockFile&) = delete;

    // Creates the file when missing and takes the lock without waiting. Busy when another
    // process (or another LockFile in this one) holds it; why then names the holder.
    // Failed when the file cannot be opened or locked; why says what went wrong.
    Result TryLock(const std::filesystem::path& file, std::string& why);
    bool held() const { return fd_ >= 0; }
    void Release();

  private:
    int fd_ = -1;
};

}  // namespace mirlobo
