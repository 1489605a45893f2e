#include "platform/services/analytics.h"

#include "platform/core/context.h"

namespace mirlobo {

namespace {
struct AnalyticsState {
    int written = 0;
};
}  // namespace

// Counts the events; the writer of the events comes with the desktop service.
void Analytics::LogEvent(const AnalyticsEvent&) {
    ++Context::Current().Get<AnalyticsState>().written;
}

int Analytics::eventsWritten() {
    return Context::Current().Get<AnalyticsState>().written;
}

}  // namespace mirlobo
