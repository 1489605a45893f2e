#pragma once
// Levelled log. Lines go to standard error (from the minimum level up), to the log file when
// one is open, and to any LogCapture alive at the time, which is how tests read what was logged.
#include <fmt/format.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace mirlobo {

enum class LogLevel { Debug = 0, Info = 1, Warning = 2, Error = 3, Off = 4 };

class Log {
  public:
    static void Write(LogLevel level, std::string message);
    static void SetMinLevel(LogLevel level);  // what reaches standard error
    static LogLevel MinLevel();

    // How many runs' files a log file keeps (file, file.1, file.2 ...) and how much of one run
    // it holds.
    static constexpr int kFilesKept = 3;
    static constexpr std::uintmax_t kFileCap = 1u << 20;
    // From now on the lines also go to `file` (the info lines at least, whatever reaches the
    // terminal): the folder is made, the files of earlier runs move one place up (NAME.log to
    // NAME.1.log ...; the oldest of kFilesKept goes), `header` is its first line, and past
    // capBytes one line says the rest of the run was cut. False, with why, when it cannot be
    // written; nothing is logged then.
    static bool OpenFile(const std::filesystem::path& file, const std::string& header, std::string& why,
                         std::uintmax_t capBytes = kFileCap);
    static void CloseFile();
    // The name of the n-th earlier run's file beside `file` (0 is the file itself).
    static std::filesystem::path RotatedName(const std::filesystem::path& file, int n);

    template <class... A>
    static void Debug(fmt::format_string<A...> f, A&&... a) {
        Write(LogLevel::Debug, fmt::format(f, std::forward<A>(a)...));
    }
    template <class... A>
    static void Info(fmt::format_string<A...> f, A&&... a) {
        Write(LogLevel::Info, fmt::format(f, std::forward<A>(a)...));
    }
    template <class... A>
    static void Warning(fmt::format_string<A...> f, A&&... a) {
        Write(LogLevel::Warning, fmt::format(f, std::forward<A>(a)...));
    }
    template <class... A>
    static void Error(fmt::format_string<A...> f, A&&... a) {
        Write(LogLevel::Error, fmt::format(f, std::forward<A>(a)...));
    }
};

struct LogLine {
    LogLevel level;
    std::string text;
};

// Records every line logged while it exists (all levels), for tests.
class Context;

class LogCapture {
  public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;
    const std::vector<LogLine>& lines() const { return lines_; }
    bool Contains(std::string_view fragment, LogLevel atLeast = LogLevel::Debug) const;
    int Count(std::string_view fragment, LogLevel atLeast = LogLevel::Debug) const;
    void Clear() { lines_.clear(); }

  private:
    friend class Log;
    std::vector<LogLine> lines_;
    Context* context_;  // the game whose log lines it captures
};

}  // namespace mirlobo
