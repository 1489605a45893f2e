#pragma once
// The wall clock of the game: the only place that reads the real date and time. Lives come
// back over real time, also while the app is closed, so the game compares the time now with
// a departure time it stored. Tests and scenarios move the clock of their game with Shift()
// instead of waiting; the offset belongs to the current context, so two games in one
// process keep their own clocks.
//
// Departure times are stored as text in one fixed form that does not depend on the device's
// language or region: ISO 8601 local date and time to the second, "2026-12-24T11:14:25".
#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace mirlobo {

class WallClock {
  public:
    using time_point = std::chrono::system_clock::time_point;

    // The system time plus this game's offset.
    static time_point Now();
    // Moves this game's clock by seconds (negative moves it back).
    static void Shift(double seconds);
    // The offset moved so far, in seconds.
    static double Offset();
    // From now on this game's clock starts at `start` and runs with the engine's clock
    // (Time::realtimeSinceStartup), virtual when the engine runs headless: a scripted run then
    // sees the same times, and replays to the same state, whenever it runs.
    static void UseVirtual(time_point start);
    static bool IsVirtual();
};

// Seconds from one time to another (negative when `to` is earlier), without the overflow
// of subtracting time points centuries apart.
double SecondsBetween(WallClock::time_point from, WallClock::time_point to);

// Local date and time of t, whole seconds: "2026-12-24T11:14:25".
std::string FormatLocalIso(WallClock::time_point t);
// The time of a text written by FormatLocalIso; nullopt for anything not exactly of that form
// (no spaces, no time zone, no fractions), not a real date and time of day, or outside the
// years a time point holds (about 1678 to 2261).
std::optional<WallClock::time_point> ParseLocalIso(std::string_view text);

// The departure text of the smallest date, which like the empty text means "no departure
// recorded".
inline constexpr char kNoDepartureIso[] = "0001-01-01T00:00:00";
// True for the empty text and for kNoDepartureIso.
bool IsNoDeparture(std::string_view text);

}  // namespace mirlobo
