#pragma once
// The analytics service: the game reports level ends, rewards and boost purchases as events
// of a category, an action, a label and a value (level ends also carry custom metric 0).
#include <cstdint>
#include <optional>
#include <string>

namespace mirlobo {

struct AnalyticsEvent {
    std::string category, action, label;
    int64_t value = 0;
    std::optional<int64_t> metric0;
};

class Analytics {
  public:
    // Sends one event through the service of this context.
    static void LogEvent(const AnalyticsEvent& e);
    // Events sent in this run.
    static int eventsWritten();
};

}  // namespace mirlobo
