#include "platform/core/log.h"

#include <algorithm>
#include <atomic>
#include <cstdio>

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
    if (auto* captures = Captures())
        for (LogCapture* c : *captures) c->lines_.push_back({level, message});
}
void Log::SetMinLevel(LogLevel level) {
    g_min = level;
}
LogLevel Log::MinLevel() {
    return g_min;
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
