#include "app/perf_stats.h"

#include <sys/resource.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <fstream>
#include <optional>

#if defined(__EMSCRIPTEN__)
#include <emscripten/emscripten.h>
#elif defined(__linux__)
#include <fcntl.h>
#include <time.h>
#include <unistd.h>
#endif

#include <fmt/format.h>

#include "platform/core/json_text.h"
#include "platform/core/log.h"

namespace mirlobo {

namespace {

#if defined(__linux__) && !defined(__EMSCRIPTEN__)
double Seconds(clockid_t clock) {
    timespec t{};
    clock_gettime(clock, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}
#endif

// How long ago the process started, in seconds, when the system tells it.
std::optional<double> ProcessAge() {
#if defined(__EMSCRIPTEN__)
    // In the browser the page's time origin (its navigation) is the start: performance.now()
    // counts from it.
    return emscripten_get_now() / 1000;
#elif defined(__linux__)
    // Field 22 of /proc/self/stat is the process's start on the boot clock, in clock ticks
    // (1/100 s), rounded down. The command name (field 2) is in parentheses and may hold
    // spaces and parentheses itself: the fields are counted from the last ')'.
    char buf[2048];
    const int fd = ::open("/proc/self/stat", O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    const ssize_t n = ::read(fd, buf, sizeof buf - 1);
    ::close(fd);
    if (n <= 0) return std::nullopt;
    buf[n] = 0;
    const char* p = std::strrchr(buf, ')');
    const char* const end = buf + n;
    if (!p) return std::nullopt;
    ++p;
    for (int field = 3; field < 22; ++field) {
        while (p < end && *p == ' ') ++p;
        while (p < end && *p != ' ') ++p;
    }
    while (p < end && *p == ' ') ++p;
    unsigned long long ticks = 0;
    if (std::from_chars(p, end, ticks).ec != std::errc{}) return std::nullopt;
    const long hz = sysconf(_SC_CLK_TCK);
    if (hz <= 0) return std::nullopt;
    const double tick = 1.0 / static_cast<double>(hz);
    const double now = Seconds(CLOCK_BOOTTIME);
    // The start lies within the tick after the one given; the process has also lived at least
    // as long as the CPU time it has used (it runs one thread while the statics are made). The
    // middle of what both allow is at most half a tick off.
    const double oldest = now - static_cast<double>(ticks) * tick;
    const double youngest = std::max(oldest - tick, Seconds(CLOCK_PROCESS_CPUTIME_ID));
    if (!(oldest >= 0)) return std::nullopt;
    return std::min(oldest, (oldest + youngest) / 2);
#else
    return std::nullopt;
#endif
}

// The process's start on the steady clock; without word from the system, this moment, while
// the program's statics are made before main.
PerfStats::Clock::time_point StartOfProcess() {
    const auto now = PerfStats::Clock::now();
    const auto age = ProcessAge();
    if (!age) return now;
    return now - std::chrono::duration_cast<PerfStats::Clock::duration>(std::chrono::duration<double>(*age));
}

const PerfStats::Clock::time_point kStart = StartOfProcess();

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
    if (frames_ > 0) intervalsMs_.push_back(static_cast<float>(Ms(at - last_)));
    workMs_.push_back(static_cast<float>(workMs));
    last_ = at;
    ++frames_;
    if (presented) ++presented_;
    if (presented || headless_) {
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
