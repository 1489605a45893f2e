#pragma once
// The run's performance report (--stats FILE): time from the process's start to the first
// frame shown, frames run and shown, the spread of frame intervals, CPU time, peak resident
// memory and the renderer, written as one JSON object when the run ends.
#include <chrono>
#include <string>
#include <vector>

namespace mirlobo {

class PerfStats {
  public:
    using Clock = std::chrono::steady_clock;
    // The process's start, on Clock: when the system tells it (on Linux the kernel's start
    // time of the process, in the browser the page's time origin), so the loading of the
    // program and its libraries before any of its code runs is counted; else the moment the
    // program's statics are made, before main.
    static Clock::time_point ProgramStart();

    // A headless run shows no frame: there the first frame run stands for the first shown
    // (first_frame_ms, and the steady CPU share from it on).
    explicit PerfStats(bool headless = false) : headless_(headless) {}

    // One frame of the loop ended at `at`; `presented` says whether it was shown, workMs how
    // long its work took (without the wait for the next frame).
    void Frame(bool presented, Clock::time_point at = Clock::now(), double workMs = 0);
    void SetRenderer(std::string name) { renderer_ = std::move(name); }

    int frames() const { return frames_; }
    int presented() const { return presented_; }
    // Nearest-rank percentile (0..100) of the frame intervals in milliseconds; 0 without any.
    double IntervalPercentile(double p) const;
    // The same of the frames' work.
    double WorkPercentile(double p) const;
    // The report as one JSON object (no newline), with the process's CPU time and peak memory.
    std::string Json() const;
    // Writes Json() and a newline to path; false (with a log line) when it cannot.
    bool Write(const std::string& path) const;

  private:
    int frames_ = 0, presented_ = 0;
    Clock::time_point last_{}, firstShown_{};
    bool shown_ = false;
    bool headless_ = false;
    double cpuAtFirstShown_ = 0;
    std::vector<float> intervalsMs_, workMs_;
    std::string renderer_ = "none";
};

// CPU time of the whole process (all threads, user and system) in seconds.
double ProcessCpuSeconds();
// Peak resident memory of the process in KiB.
long PeakResidentKiB();

}  // namespace mirlobo
