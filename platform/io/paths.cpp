#include "platform/io/paths.h"

#include "platform/core/context.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <system_error>
#include <vector>

#include "platform/core/log.h"

namespace mirlobo {

namespace {

// The data folder chosen on the command line, for the current context.
struct DataDirState {
    std::filesystem::path dir;
};
std::filesystem::path& Override() {
    return Context::Current().Get<DataDirState>().dir;
}

std::filesystem::path HomeDir() {
    if (const char* h = std::getenv("HOME"); h && *h) return h;
    // No $HOME (started by a service manager, say): ask the password database.
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buf(size > 0 ? static_cast<size_t>(size) : 16384);
    passwd pw{};
    passwd* result = nullptr;
    if (getpwuid_r(getuid(), &pw, buf.data(), buf.size(), &result) == 0 && result && result->pw_dir &&
        *result->pw_dir)
        return result->pw_dir;
    return {};
}

}  // namespace

void SetDataDirOverride(std::filesystem::path dir) {
    Override() = std::move(dir);
}

std::filesystem::path DataDir() {
    if (!Override().empty()) return Override();
    // A relative $XDG_DATA_HOME is invalid and ignored, as the XDG rules say.
    if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x == '/')
        return std::filesystem::path(x) / "mirlobo";
    std::filesystem::path home = HomeDir();
    if (home.empty()) return {};
    return home / ".local" / "share" / "mirlobo";
}

bool EnsureDataDir() {
    std::filesystem::path dir = DataDir();
    if (dir.empty()) {
        Log::Error("no data folder: neither XDG_DATA_HOME nor HOME is set and no --data-dir was given");
        return false;
    }
    std::error_code ec;
    if (std::filesystem::is_directory(dir, ec)) return true;
    if (std::filesystem::exists(std::filesystem::symlink_status(dir, ec))) {
        Log::Error("data folder {}: something that is not a folder is in its place", dir.string());
        return false;
    }
    std::filesystem::create_directories(dir, ec);
    if (ec || !std::filesystem::is_directory(dir)) {
        Log::Error("data folder {}: cannot create it: {}", dir.string(), ec ? ec.message() : "unknown error");
        return false;
    }
    Log::Info("created data folder {}", dir.string());
    return true;
}

std::filesystem::path SettingsFilePath() {
    return DataDir() / "settings.db";
}

}  // namespace mirlobo
