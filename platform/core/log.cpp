#include "platform/core/log.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <mutex>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include "platform/core/context.h"

namespace mirlobo {
namespace {
// The level is the process's terminal setting (set once by main); the captures belong to
// the game of the current context. A line written on a thread with no context only reaches
// the terminal.
std::atomic<LogLevel> g_min{LogLevel::Info};
std::vector<LogCapture*>* Captures() {
    Context* c = Context::TryCurrent();
    return c ? &c->logCaptures : nullptr;
}
const char* Name(LogLevel l) {
    switch (l) {
        case LogLevel::Debug:
            return "debug";
        case LogLevel::Info:
            return "info";
        case LogLevel::Warning:
            return "warning";
        case LogLevel::Error:
            return "error";
        default:
            return "";
    }
}

// The log file of the process (lines come from any thread).
struct LogFileState {
    std::mutex mutex;
    int fd = -1;
    std::uintmax_t written = 0, cap = 0;
    bool cut = false;
};
LogFileState& File() {
    static LogFileState f;
    return f;
}
bool WriteAll(int fd, const std::string& text) {
    size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}
// "2027-01-03 20:44:51.123", local time.
std::string Stamp() {
    const auto now = std::chrono::system_clock::now();
    const std::time_t t = std::chrono::system_clock::to_time_t(now);
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() %
                    1000;
    std::tm tm{};
    localtime_r(&t, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S", &tm);
    return fmt::format("{}.{:03d}", buf, static_cast<int>(ms));
}
void WriteFile(LogLevel level, const std::string& message) {
    LogFileState& f = File();
    std::lock_guard lock(f.mutex);
    if (f.fd < 0 || f.cut) return;
    const std::string line = fmt::format("{} [{}] {}\n", Stamp(), Name(level), message);
    if (f.written + line.size() > f.cap) {
        // One line says so, and the run's further lines are left out: a run that logs in a
        // loop cannot fill the disk.
        WriteAll(f.fd, fmt::format("{} [error] the rest of this run's log is cut: it passed {} KB\n", Stamp(),
                                   f.cap / 1024));
        f.cut = true;
        return;
    }
    // Written at once, unbuffered: a run that crashes leaves its last line in the file.
    if (WriteAll(f.fd, line)) f.written += line.size();
}
}  // namespace

void Log::Write(LogLevel level, std::string message) {
    if (level >= g_min && level != LogLevel::Off) {
#ifdef __EMSCRIPTEN__
        // The page's console has levels of its own: each line goes to its own there (info as
        // console.info, ...) rather than through standard error, which the page shows as
        // warnings. Without the page's function (a build without its pre.js) it is standard
        // error's channel after all.
        const std::string line = fmt::format("[{}] {}", Name(level), message);
        EM_ASM(
            {
                var text = UTF8ToString($1);
                if (Module.mirloboLog)
                    Module.mirloboLog($0, text);
                else
                    err(text);
            },
            static_cast<int>(level), line.c_str());
#else
        std::fprintf(stderr, "[%s] %s\n", Name(level), message.c_str());
#endif
    }
    // The file is for a report of what happened: it keeps the info lines also when the
    // terminal is asked for warnings and errors only.
    if (level >= std::min(g_min.load(), LogLevel::Info) && level != LogLevel::Off) WriteFile(level, message);
    if (auto* captures = Captures())
        for (LogCapture* c : *captures) c->lines_.push_back({level, message});
}
void Log::SetMinLevel(LogLevel level) {
    g_min = level;
}
LogLevel Log::MinLevel() {
    return g_min;
}

std::filesystem::path Log::RotatedName(const std::filesystem::path& file, int n) {
    if (n == 0) return file;
    std::filesystem::path name = file;
    // mirlobo.log -> mirlobo.1.log; a name without an extension gets ".1".
    return name.replace_filename(file.stem().string() + "." + std::to_string(n) + file.extension().string());
}

bool Log::OpenFile(const std::filesystem::path& file, const std::string& header, std::string& why,
                   std::uintmax_t capBytes) {
    CloseFile();
    std::error_code ec;
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    if (ec) {
        why = "cannot make its folder: " + ec.message();
        return false;
    }
    if (std::filesystem::is_directory(file, ec)) {
        why = "a folder, not a file";
        return false;
    }
    // The oldest goes, each other moves one place up. A file that cannot be moved is written over.
    for (int n = kFilesKept - 1; n > 0; --n) {
        const auto from = RotatedName(file, n - 1);
        if (std::filesystem::exists(from, ec)) std::filesystem::rename(from, RotatedName(file, n), ec);
    }
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        why = std::strerror(errno);
        return false;
    }
    LogFileState& f = File();
    std::lock_guard lock(f.mutex);
    f.fd = fd;
    f.cap = capBytes;
    f.cut = false;
    f.written = 0;
    const std::string first = Stamp() + " " + header + "\n";
    if (WriteAll(fd, first)) f.written = first.size();
    return true;
}

void Log::CloseFile() {
    LogFileState& f = File();
    std::lock_guard lock(f.mutex);
    if (f.fd >= 0) ::close(f.fd);
    f.fd = -1;
}

LogCapture::LogCapture() : context_(&Context::Current()) {
    context_->logCaptures.push_back(this);
}
LogCapture::~LogCapture() {
    std::erase(context_->logCaptures, this);
}
bool LogCapture::Contains(std::string_view fragment, LogLevel atLeast) const {
    return Count(fragment, atLeast) > 0;
}
int LogCapture::Count(std::string_view fragment, LogLevel atLeast) const {
    return static_cast<int>(std::count_if(lines_.begin(), lines_.end(), [&](const LogLine& l) {
        return l.level >= atLeast && l.text.find(fragment) != std::string::npos;
    }));
}

}  // namespace mirlobo
