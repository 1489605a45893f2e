#include "app/perf_stats.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/options.h"
#include "app/state_dump.h"
#include "support/child_program.h"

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

// A headless run shows nothing: its first frame run is timed as the first shown.
TEST(PerfStatsTest, HeadlessReportTimesTheFirstFrameRun) {
    PerfStats s(true);
    s.Frame(false, PerfStats::ProgramStart() + milliseconds(25));
    s.Frame(false, PerfStats::ProgramStart() + milliseconds(26));
    const std::string json = s.Json();
    EXPECT_NE(json.find("\"first_frame_ms\":25.0,\"frames\":2,\"frames_presented\":0"), std::string::npos)
        << json;
}

// The program's report. The first frame is timed from the process's start, so what comes
// before the program's own code counts: here a shell that waits 0.2 s before it becomes the
// program. Headless, the frames a script runs are counted (none is shown).
TEST(PerfStatsProgramTest, FirstFrameIsTimedFromTheProcessStart) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("mirlobo_stats_" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::ofstream(dir / "wait.script") << "wait 5\n";
    const std::string report = (dir / "stats.json").string();
    struct Case {
        std::string args;
        const char* frames;     // run, when known
        const char* presented;  // shown, when known
    } cases[] = {
        {"--headless --script " + (dir / "wait.script").string(), "300", "0"},
        {"--software --window 270x480 --data-dir " + (dir / "data").string() + " --screenshot " +
             (dir / "shot.png").string() + " --after 0.1",
         nullptr, nullptr},
    };
    for (const Case& c : cases) {
        const std::string cmd = "SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=dummy sh -c 'sleep 0.2; exec " +
                                mirlobo::testing::ProgramPath("mirlobo") + " --log-level error --stats " +
                                report + " " + c.args + "' 2>&1";
        const mirlobo::testing::ProgramRun run = mirlobo::testing::RunShell(cmd);
        ASSERT_EQ(run.status, 0) << cmd << "\n" << run.out;
        std::stringstream in;
        in << std::ifstream(report).rdbuf();
        const std::string json = in.str();
        if (c.frames) {
            EXPECT_EQ(DumpValue(json, "frames"), c.frames) << json;
        }
        if (c.presented) {
            EXPECT_EQ(DumpValue(json, "frames_presented"), c.presented) << json;
        } else {
            EXPECT_GT(std::stoi(DumpValue(json, "frames_presented")), 0) << json;
        }
        EXPECT_GT(std::stod(DumpValue(json, "interval_max_ms")), 0) << json;
        // The kernel keeps the start to 1/100 s; the estimate is within half of that.
        EXPECT_GE(std::stod(DumpValue(json, "first_frame_ms")), 195) << c.args << "\n" << json;
        EXPECT_GE(std::stod(DumpValue(json, "wall_s")), 0.195) << json;
    }
    fs::remove_all(dir);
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
