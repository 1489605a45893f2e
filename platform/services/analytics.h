#pragma once
// The analytics service: the game reports level ends, rewards and boost purchases as events
// of a category, an action, a label and a value (level ends also carry custom metric 0).
//
// On the desktop each event is appended to analytics.jsonl in the services' data folder as one
// JSON line: {"time":"2026-12-24T11:14:25","category":..,"action":..,"label":..,"value":..}
// plus "metric0" when the event has it. Each line goes out in one write of its own as it is
// sent, so an app that quits (or is killed) right after sending it neither loses nor repeats
// it. The settings key kAnalyticsEnabledKey = 0 switches the writing off; without a data
// folder (headless runs) nothing is written. The events are counted either way.
#include <cstdint>
#include <optional>
#include <string>

namespace mirlobo {

struct AnalyticsEvent {
    std::string category, action, label;
    int64_t value = 0;
    std::optional<int64_t> metric0;
};

// Settings key: 0 keeps analytics.jsonl from being written (absent or 1: written).
inline constexpr char kAnalyticsEnabledKey[] = "analyticsEnabled";
inline constexpr char kAnalyticsFileName[] = "analytics.jsonl";

class Analytics {
  public:
    // Sends one event through the service of this context.
    static void LogEvent(const AnalyticsEvent& e);
    // Events sent in this run.
    static int eventsWritten();
    // The line an event is written as (without the line end).
    static std::string JsonLine(const AnalyticsEvent& e, const std::string& timeIso);
};

}  // namespace mirlobo
