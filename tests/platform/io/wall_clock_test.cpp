/*
 * Checks the game's shiftable clock and the local time text that goes with it. Shifts are measured
 * against the system clock, and a second Context shows that the offset belongs to the current
 * game. Times are formatted and parsed back, malformed or impossible dates are refused, and
 * differences are taken over spans of centuries. Comparisons with the running clock allow some
 * slack, because time passes between two readings.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <string>

#include "platform/core/context.h"
#include "platform/io/wall_clock.h"

using namespace mirlobo;

namespace {

// Positive when the game's clock is ahead. The two clocks are read one after the other, so the
// result is slightly off and callers compare it with a tolerance.
double SecondsAhead() {
    return std::chrono::duration<double>(WallClock::Now() - std::chrono::system_clock::now()).count();
}

TEST(WallClockTest, ShiftMovesThisGamesClockOnly) {
    EXPECT_EQ(WallClock::Offset(), 0);
    EXPECT_NEAR(SecondsAhead(), 0, 0.5);
    WallClock::Shift(90.5);
    // Shifts add up instead of replacing each other: 90.5 - 30 = 60.5.
    WallClock::Shift(-30);
    EXPECT_DOUBLE_EQ(WallClock::Offset(), 60.5);
    EXPECT_NEAR(SecondsAhead(), 60.5, 0.5);
    {
        Context other;
        // Makes the other game current until the closing brace; its shift of -7200 must not show
        // in the 60.5 checked after it.
        ContextScope scope(other);
        EXPECT_EQ(WallClock::Offset(), 0) << "another game keeps its own clock";
        WallClock::Shift(-7200);
        EXPECT_NEAR(SecondsAhead(), -7200, 0.5);
    }
    EXPECT_DOUBLE_EQ(WallClock::Offset(), 60.5);
}

TEST(WallClockTest, LocalTimesReadBackToTheSameText) {
    // Covers leap days, the last second of a year and times before 1970. A signed 64-bit count of
    // nanoseconds from 1970 spans about 1677 to 2262, so 1700 and 2250 lie near its ends.
    const char* texts[] = {"2026-12-24T11:14:25", "2024-02-29T12:00:00", "2000-02-29T00:00:00",
                           "1999-12-31T23:59:59", "2026-07-01T06:05:04", "1700-01-01T12:00:00",
                           "2250-06-30T12:00:00"};
    for (const char* text : texts) {
        const auto t = ParseLocalIso(text);
        ASSERT_TRUE(t) << text;
        EXPECT_EQ(FormatLocalIso(*t), text);
    }
    // A time written now reads back to within the second it was written in.
    WallClock::Shift(86400.0 * 3);
    const auto now = WallClock::Now();
    const auto back = ParseLocalIso(FormatLocalIso(now));
    ASSERT_TRUE(back);
    // The text holds whole seconds, so the fraction is cut off. Rounding up instead would make the
    // difference negative.
    const double lost = std::chrono::duration<double>(now - *back).count();
    EXPECT_GE(lost, 0);
    EXPECT_LT(lost, 1);
}

TEST(WallClockTest, OnlyTheOneFormOfARealDateIsRead) {
    const char* refused[] = {
        "",
        "2026-12-24 11:14:25",   // a space instead of the T
        "2026-12-24T11:14:25Z",  // a time zone
        "2026-12-24T11:14:25.5",
        " 2026-12-24T11:14:25",
        "2026-12-24T11:14",
        "24/12/2026 11:14:25",
        "12/24/2026 11:14:25 AM",
        "2026-1a-24T11:14:25",
        "+026-12-24T11:14:25",
        "2026-13-01T00:00:00",
        "2026-00-10T00:00:00",
        "2026-12-00T00:00:00",
        "2026-04-31T00:00:00",
        "2026-02-29T00:00:00",  // not a leap year
        "1900-02-29T00:00:00",  // nor is a century that is not a multiple of 400
        "2026-12-24T24:00:00",
        "2026-12-24T11:60:00",
        "2026-12-24T11:14:60",
        "0000-01-01T00:00:00",
        // Beyond the years a time point holds.
        "0001-01-01T00:00:00",
        "2999-01-01T00:00:00",
        "1500-01-01T00:00:00",
    };
    // The quotes make an empty text or a leading space visible in the failure message.
    for (const char* text : refused) EXPECT_FALSE(ParseLocalIso(text)) << '"' << text << '"';
}

TEST(WallClockTest, SecondsBetweenTimesCenturiesApart) {
    const auto early = ParseLocalIso("1700-01-01T12:00:00");
    const auto late = ParseLocalIso("2250-01-01T12:00:00");
    ASSERT_TRUE(early && late);
    // 365.2425 days is the mean Gregorian year. 550 years are about 1.74e19 nanoseconds, more than
    // the 9.22e18 a signed 64-bit count holds, so subtracting two such counts directly would
    // overflow.
    const double years = SecondsBetween(*early, *late) / (365.2425 * 86400);
    EXPECT_NEAR(years, 550, 0.1);
    EXPECT_NEAR(SecondsBetween(*late, *early), -SecondsBetween(*early, *late), 1e-3);
}

TEST(WallClockTest, TheEmptyTextAndTheSmallestDateMeanNoDeparture) {
    EXPECT_TRUE(IsNoDeparture(""));
    EXPECT_TRUE(IsNoDeparture("0001-01-01T00:00:00"));
    // One second past the smallest date already counts as a departure.
    EXPECT_FALSE(IsNoDeparture("0001-01-01T00:00:01"));
    EXPECT_FALSE(IsNoDeparture("2026-12-24T11:14:25"));
}

}  // namespace
