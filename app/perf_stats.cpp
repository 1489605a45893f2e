/*
 * Collects frame timings while the window loop runs and reduces them to one line of JSON at the
 * end. Frame stores the samples, Json works out the percentiles and adds the process's CPU time
 * and memory, and Write puts the result in a file. A run without frames still gets a report, with
 * -1 for the first frame and 0 for the percentiles.
 */
#include "app/perf_stats.h"

#include <sys/resource.h>

#include <algorithm>
#include <cmath>
#include <fstream>

#include <fmt/format.h>

#include "platform/core/json_text.h"
#include "platform/core/log.h"

namespace mirlobo {

namespace {
// Taken while the program's statics are made, before main.
const PerfStats::Clock::time_point kStart = PerfStats::Clock::now();

double Ms(PerfStats::Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

}  // namespace

PerfStats::Clock::time_point PerfStats::ProgramStart() {
    return kStart;
}

double ProcessCpuSeconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    auto s = [](const timeval& t) {
        return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
    };
    return s(u.ru_utime) + s(u.ru_stime);
}

long PeakResidentKiB() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;  // KiB on Linux
}

void PerfStats::Frame(bool presented, Clock::time_point at, double workMs) {
    // The first frame has no predecessor, so n frames give n - 1 intervals but n work times.
    if (frames_ > 0) intervalsMs_.push_back(static_cast<float>(Ms(at - last_)));
    workMs_.push_back(static_cast<float>(workMs));
    last_ = at;
    ++frames_;
    if (presented) {
        ++presented_;
        // Only the first frame shown sets these marks; Json subtracts them to leave start-up out
        // of the steady figures.
        if (!shown_) {
            shown_ = true;
            firstShown_ = at;
            cpuAtFirstShown_ = ProcessCpuSeconds();
        }
    }
}

namespace {
// Takes its own copy because nth_element reorders it. With 5 samples and p = 50, 2.5 rounds up to
// rank 3, index 2, the middle one; p = 0 gives the smallest and p = 100 the largest.
double Percentile(std::vector<float> v, double p) {
    if (v.empty()) return 0;
    const size_t rank = static_cast<size_t>(std::ceil(std::clamp(p, 0.0, 100.0) / 100.0 * v.size()));
    const size_t k = rank == 0 ? 0 : rank - 1;
    std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(k), v.end());
    return v[k];
}
}  // namespace

double PerfStats::IntervalPercentile(double p) const {
    return Percentile(intervalsMs_, p);
}
double PerfStats::WorkPercentile(double p) const {
    return Percentile(workMs_, p);
}

std::string PerfStats::Json() const {
    const auto now = Clock::now();
    // Read together with the clock before the percentiles are computed, so that the report's own
    // work is not counted.
    const double cpu = ProcessCpuSeconds();
    const double wall = Ms(now - kStart) / 1000;
    // After the first frame: what the running game costs, without its start-up.
    const double steadyWall = shown_ ? Ms(now - firstShown_) / 1000 : 0;
    const double steadyCpu = shown_ ? cpu - cpuAtFirstShown_ : 0;
    // CPU time adds up all threads, so 3 s of it in 2 s of wall time reads as 150 percent. The
    // renderer's placeholder has no quotes because JsonQuote supplies them.
    return fmt::format(
        "{{\"first_frame_ms\":{:.1f},\"frames\":{},\"frames_presented\":{},\"interval_p50_ms\":{:.2f},"
        "\"interval_p99_ms\":{:.2f},\"interval_max_ms\":{:.2f},\"work_p50_ms\":{:.2f},\"work_p99_ms\":{:.2f},"
        "\"wall_s\":{:.3f},\"cpu_s\":{:.3f},"
        "\"cpu_pct\":{:.1f},\"steady_cpu_pct\":{:.1f},\"peak_rss_kb\":{},\"renderer\":{}}}",
        shown_ ? Ms(firstShown_ - kStart) : -1.0, frames_, presented_, IntervalPercentile(50),
        IntervalPercentile(99), IntervalPercentile(100), WorkPercentile(50), WorkPercentile(99), wall, cpu,
        wall > 0 ? 100 * cpu / wall : 0.0, steadyWall > 0 ? 100 * steadyCpu / steadyWall : 0.0,
        PeakResidentKiB(), JsonQuote(renderer_));
}

bool PerfStats::Write(const std::string& path) const {
    std::ofstream f(path, std::ios::trunc);
    f << Json() << '\n';
    // Flushing first brings out errors that buffering would hide, such as a full disk. A failed
    // open also leaves the stream in error, so one test covers every step.
    f.flush();
    if (!f) {
        Log::Error("--stats: {}: cannot be written", path);
        return false;
    }
    return true;
}

}  // namespace mirlobo
