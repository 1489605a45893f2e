/*
 * Feeds PerfStats made-up frame times, counted from the program start, so that percentiles, counts
 * and the JSON report can be checked against exact numbers; also checks the stats and version
 * options.
 */
#include "app/perf_stats.h"

#include <gtest/gtest.h>

#include "app/options.h"

using namespace mirlobo;

namespace {

using std::chrono::milliseconds;

// Frames at given gaps (ms) from a fixed start; `shown` says which of them were presented.
PerfStats Frames(const std::vector<int>& gapsMs, const std::vector<bool>& shown) {
    PerfStats s;
    auto t = PerfStats::ProgramStart() + milliseconds(40);
    // Runs once more than there are gaps, since each gap lies between two frames; a frame past the
    // end of `shown` counts as presented.
    for (size_t i = 0; i <= gapsMs.size(); ++i) {
        if (i > 0) t += milliseconds(gapsMs[i - 1]);
        s.Frame(i < shown.size() ? shown[i] : true, t);
    }
    return s;
}

TEST(PerfStatsTest, IntervalPercentilesAreNearestRank) {
    std::vector<int> gaps(100, 16);
    // Sorted, the gaps are 98 of 16 ms, then 33, then 50, so rank 99 gives 33.
    gaps[10] = 50;
    gaps[20] = 33;
    const PerfStats s = Frames(gaps, {});
    EXPECT_EQ(s.frames(), 101);
    EXPECT_NEAR(s.IntervalPercentile(50), 16, 0.01);
    EXPECT_NEAR(s.IntervalPercentile(99), 33, 0.01) << "the 99th of 100 intervals is the second longest";
    EXPECT_NEAR(s.IntervalPercentile(100), 50, 0.01);
    EXPECT_EQ(PerfStats().IntervalPercentile(99), 0) << "no frames, no intervals";
}

TEST(PerfStatsTest, ReportCountsShownFramesAndTimesTheFirst) {
    const PerfStats s = Frames({16, 16, 16, 16}, {false, false, true, false, true});
    EXPECT_EQ(s.presented(), 2);
    const std::string json = s.Json();
    // The third frame is the first one shown: 40 ms to the first frame plus two gaps of 16 make
    // 72.
    EXPECT_NE(json.find("\"first_frame_ms\":72.0"), std::string::npos) << json;
    EXPECT_NE(json.find("\"frames\":5,\"frames_presented\":2"), std::string::npos) << json;
    EXPECT_NE(json.find("\"renderer\":\"none\""), std::string::npos) << json;
    EXPECT_EQ(PerfStats().Json().find("\"first_frame_ms\":-1.0"), 1u) << "never shown";
}

TEST(PerfStatsTest, OptionsTakeStatsFileAndVersion) {
    std::string error;
    auto o = ParseOptions({"--stats", "out.json", "--version"}, error);
    ASSERT_TRUE(o) << error;
    EXPECT_EQ(o->stats, "out.json");
    EXPECT_TRUE(o->version);
    EXPECT_FALSE(ParseOptions({"--stats"}, error));
    EXPECT_NE(error.find("--stats"), std::string::npos);
    // Searching back from position 0 can match only at the start, so this tests the prefix.
    EXPECT_EQ(VersionText().rfind("mirlobo ", 0), 0u);
}

}  // namespace
