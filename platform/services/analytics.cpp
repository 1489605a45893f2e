#include "platform/services/analytics.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/core/context.h"
#include "platform/core/json_text.h"
#include "platform/core/log.h"
#include "platform/io/settings_store.h"
#include "platform/io/wall_clock.h"
#include "platform/services/desktop.h"

namespace mirlobo {

namespace {

struct AnalyticsState {
    int written = 0;
    bool failed = false;  // the file could not be written: said once, not tried again this run
};

// Appends the line with one write to a file opened for appending: the line reaches the
// kernel whole before LogEvent returns, so a quit or a kill afterwards cannot lose it, and
// nothing is buffered in the process that a later exit could write a second time.
bool AppendLine(const std::filesystem::path& file, const std::string& line, std::string& why) {
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0) {
        why = std::strerror(errno);
        return false;
    }
    const ssize_t n = ::write(fd, line.data(), line.size());
    if (n != static_cast<ssize_t>(line.size())) why = n < 0 ? std::strerror(errno) : "short write";
    ::close(fd);
    return n == static_cast<ssize_t>(line.size());
}

}  // namespace

std::string Analytics::JsonLine(const AnalyticsEvent& e, const std::string& timeIso) {
    std::string line = "{\"time\":" + JsonQuote(timeIso) + ",\"category\":" + JsonQuote(e.category) +
                       ",\"action\":" + JsonQuote(e.action) + ",\"label\":" + JsonQuote(e.label) +
                       ",\"value\":" + std::to_string(e.value);
    if (e.metric0) line += ",\"metric0\":" + std::to_string(*e.metric0);
    return line + "}";
}

void Analytics::LogEvent(const AnalyticsEvent& e) {
    AnalyticsState& state = Context::Current().Get<AnalyticsState>();
    ++state.written;
    const auto& dir = ServicesDataDir();
    if (!dir || state.failed || Settings::GetInt(kAnalyticsEnabledKey, 1) == 0) return;
    const std::filesystem::path file = *dir / kAnalyticsFileName;
    std::string why;
    if (!AppendLine(file, JsonLine(e, FormatLocalIso(WallClock::Now())) + "\n", why)) {
        state.failed = true;
        Log::Error("{}: analytics events cannot be written ({}); no more are written this run", file.string(),
                   why);
    }
}

int Analytics::eventsWritten() {
    return Context::Current().Get<AnalyticsState>().written;
}

}  // namespace mirlobo
