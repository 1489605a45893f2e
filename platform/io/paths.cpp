#include "platform/io/paths.h"

#include "platform/core/context.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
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

std::filesystem::path StateDir() {
    // As for the data folder, a relative $XDG_STATE_HOME is ignored.
    if (const char* x = std::getenv("XDG_STATE_HOME"); x && *x == '/')
        return std::filesystem::path(x) / "mirlobo";
    std::filesystem::path home = HomeDir();
    if (home.empty()) return {};
    return home / ".local" / "state" / "mirlobo";
}

std::filesystem::path DefaultLogFile() {
    std::filesystem::path dir = StateDir();
    return dir.empty() ? dir : dir / "mirlobo.log";
}

LockFile::~LockFile() {
    Release();
}
LockFile::LockFile(LockFile&& other) noexcept : fd_(other.fd_) {
    other.fd_ = -1;
}
LockFile& LockFile::operator=(LockFile&& other) noexcept {
    if (this != &other) {
        Release();
        fd_ = other.fd_;
        other.fd_ = -1;
    }
    return *this;
}

void LockFile::Release() {
    // Closing the descriptor drops the lock.
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

LockFile::Result LockFile::TryLock(const std::filesystem::path& file, std::string& why) {
    Release();
    // Close-on-exec, so that a program started from here does not keep the lock alive.
    int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOCTTY, 0644);
    // A lock file left by another user can still be locked through a read-only descriptor.
    if (fd < 0 && errno == EACCES) fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        why = fmt::format("cannot open lock file {}: {}", file.string(), std::strerror(errno));
        return Result::Failed;
    }
    int rc;
    do {
        rc = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (rc != 0 && errno == EINTR);
    if (rc != 0) {
        int err = errno;
        if (err == EWOULDBLOCK) {
            char buf[32] = {};
            ssize_t n = ::pread(fd, buf, sizeof buf - 1, 0);
            ::close(fd);
            long pid = n > 0 ? std::strtol(buf, nullptr, 10) : 0;
            why = pid > 0 ? fmt::format("process {} holds the lock file {}", pid, file.string())
                          : fmt::format("another process holds the lock file {}", file.string());
            return Result::Busy;
        }
        ::close(fd);
        why = fmt::format("cannot lock {}: {}", file.string(), std::strerror(err));
        return Result::Failed;
    }
    fd_ = fd;
    // The holder's process id, for the message of whoever is turned away; the lock itself
    // does not depend on it (a stale number left by a killed process is overwritten here).
    // Through a read-only descriptor this fails, and the lock holds all the same.
    std::string pid = std::to_string(::getpid()) + "\n";
    if (::ftruncate(fd_, 0) == 0) {
        ssize_t written = ::pwrite(fd_, pid.data(), pid.size(), 0);
        (void)written;
    }
    return Result::Held;
}

}  // namespace mirlobo
