#include "platform/io/wall_clock.h"

#include <cstdio>
#include <ctime>

#include <optional>

#include "platform/core/context.h"
#include "platform/core/time.h"

namespace mirlobo {
namespace {

// The offset of a game's clock from the system time.
struct WallClockState {
    std::chrono::system_clock::duration offset{};
    std::optional<WallClock::time_point> virtualStart;
};

WallClockState& State() {
    return Context::Current().Get<WallClockState>();
}

bool IsLeapYear(int y) {
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

int DaysInMonth(int y, int m) {
    static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && IsLeapYear(y) ? 29 : kDays[m - 1];
}

// The number of `digits` decimal digits at text[at], or -1 when one is not a digit.
int Digits(std::string_view text, size_t at, size_t digits) {
    int v = 0;
    for (size_t k = at; k < at + digits; ++k) {
        if (text[k] < '0' || text[k] > '9') return -1;
        v = v * 10 + (text[k] - '0');
    }
    return v;
}

}  // namespace

WallClock::time_point WallClock::Now() {
    const WallClockState& s = State();
    if (s.virtualStart)
        return *s.virtualStart + s.offset +
               std::chrono::duration_cast<std::chrono::system_clock::duration>(
                   std::chrono::duration<double>(Time::realtimeSinceStartup()));
    return std::chrono::system_clock::now() + s.offset;
}

void WallClock::UseVirtual(time_point start) {
    State().virtualStart = start;
}

bool WallClock::IsVirtual() {
    return State().virtualStart.has_value();
}

void WallClock::Shift(double seconds) {
    State().offset += std::chrono::duration_cast<std::chrono::system_clock::duration>(
        std::chrono::duration<double>(seconds));
}

double SecondsBetween(WallClock::time_point from, WallClock::time_point to) {
    using Seconds = std::chrono::duration<double>;
    return std::chrono::duration_cast<Seconds>(to.time_since_epoch()).count() -
           std::chrono::duration_cast<Seconds>(from.time_since_epoch()).count();
}

double WallClock::Offset() {
    return std::chrono::duration<double>(State().offset).count();
}

std::string FormatLocalIso(WallClock::time_point t) {
    const std::time_t secs = std::chrono::system_clock::to_time_t(t);
    std::tm local{};
    localtime_r(&secs, &local);
    char buf[48];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d", local.tm_year + 1900, local.tm_mon + 1,
                  local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
    return buf;
}

std::optional<WallClock::time_point> ParseLocalIso(std::string_view text) {
    // YYYY-MM-DDTHH:MM:SS, nothing before or after.
    if (text.size() != 19 || text[4] != '-' || text[7] != '-' || text[10] != 'T' || text[13] != ':' ||
        text[16] != ':')
        return std::nullopt;
    const int year = Digits(text, 0, 4), month = Digits(text, 5, 2), day = Digits(text, 8, 2);
    const int hour = Digits(text, 11, 2), minute = Digits(text, 14, 2), second = Digits(text, 17, 2);
    if (year < 1 || month < 1 || month > 12 || day < 1 || hour < 0 || minute < 0 || second < 0)
        return std::nullopt;
    if (day > DaysInMonth(year, month) || hour > 23 || minute > 59 || second > 59) return std::nullopt;
    std::tm local{};
    local.tm_year = year - 1900;
    local.tm_mon = month - 1;
    local.tm_mday = day;
    local.tm_hour = hour;
    local.tm_min = minute;
    local.tm_sec = second;
    local.tm_isdst = -1;  // whether summer time applies is the local time zone's to say
    local.tm_wday = 7;    // mktime fills in the weekday only when it succeeds
    const std::time_t secs = std::mktime(&local);
    // -1 is also a real time (one second before 1970 UTC), so the weekday tells failure apart.
    if (secs == static_cast<std::time_t>(-1) && local.tm_wday == 7) return std::nullopt;
    // A time point counts in small steps and holds a few centuries around 1970 only; a date
    // beyond them would wrap around.
    using Clock = std::chrono::system_clock;
    const auto limit = std::chrono::duration_cast<std::chrono::seconds>(Clock::duration::max()).count() - 1;
    if (secs > limit || secs < -limit) return std::nullopt;
    return std::chrono::system_clock::from_time_t(secs);
}

bool IsNoDeparture(std::string_view text) {
    return text.empty() || text == kNoDepartureIso;
}

}  // namespace mirlobo
