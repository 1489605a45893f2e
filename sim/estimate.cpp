/*
 * Runs many seeded plays of one level and turns their results into figures. RunEstimate makes one
 * job per seed and gives them to RunPlays, whose threads fill one result slot per job.
 * SlicedEstimate goes through the same seeds one after another on the caller's thread, and
 * BackgroundEstimate wraps RunEstimate in a thread of its own. The results reach Summarize in seed
 * order, so the sums do not depend on which thread played what.
 */
#include "sim/estimate.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace mirlobo::sim {

double Figures::MeanStars() const {
    int sum = 0;
    // Weighted by star count: 1, 2, 3 and 4 plays with 0, 1, 2 and 3 stars make 20 stars over 10
    // plays, a mean of 2.
    for (int k = 1; k < 4; ++k) sum += k * stars[static_cast<size_t>(k)];
    return plays ? static_cast<double>(sum) / plays : 0;
}

int ScoreReachedBy(std::vector<int> scores, double percent) {
    if (scores.empty()) return 0;
    std::sort(scores.begin(), scores.end(), std::greater<>());
    // The k-th highest score is reached by k plays: the fewest plays that make the share.
    const double wanted = std::clamp(percent, 0.0, 100.0) / 100.0 * static_cast<double>(scores.size());
    // Ten scores at 25 % want 2.5 plays, so k is 3 and the third highest score is returned. The
    // 1e-9 keeps a rounding error from pushing a whole number up by one play, and the lower bound
    // of 1 makes 0 % mean the highest score.
    const auto k = std::clamp<size_t>(static_cast<size_t>(std::ceil(wanted - 1e-9)), 1, scores.size());
    return scores[k - 1];
}

Figures Summarize(const std::vector<TaskResult>& plays, const StarRates& rates) {
    Figures f;
    std::vector<int> scores;
    for (const TaskResult& t : plays) {
        // Read before the failure check, so a play without a result can still supply the first
        // logged error.
        if (t.logErrors > 0 && f.firstLogError.empty()) f.firstLogError = t.firstLogError;
        const PlayResult& r = t.play;
        if (!r.error.empty()) {
            if (f.failed++ == 0) f.firstError = r.error;
            continue;
        }
        ++f.plays;
        f.limitType = r.limitType;
        f.won += r.won;
        ++f.stars[static_cast<size_t>(std::clamp(r.stars, 0, 3))];
        if (r.won) f.leftOnWins += r.left;
        f.score += r.score;
        f.moves += r.moves;
        f.removed += r.removed;
        f.gameSeconds += r.gameSeconds;
        f.wallSeconds += r.wallSeconds;
        scores.push_back(r.score);
    }
    if (!scores.empty()) {
        // Rounded down to a multiple of 10, each still reached by its share of the plays.
        const double at[3] = {rates.one, rates.two, rates.three};
        for (size_t s = 0; s < 3; ++s) {
            int v = ScoreReachedBy(scores, at[s]) / 10 * 10;
            // If every play scores 1234, the first value is 1230 and the next two are raised to
            // 1240 and 1250: the gap of 10 takes precedence over the share.
            if (s > 0) v = std::max(v, f.suggestedStars[s - 1] + 10);
            f.suggestedStars[s] = v;
        }
    }
    return f;
}

std::vector<std::optional<TaskResult>> RunPlays(const std::vector<PlayJob>& jobs, int threads,
                                                const ProgressFn& progress, const std::atomic<bool>* cancel) {
    // Sized once, before any thread starts: each worker writes only the slots of the jobs it took,
    // so the results need no lock.
    std::vector<std::optional<TaskResult>> results(jobs.size());
    std::atomic<size_t> next{0};
    int done = 0;
    std::mutex progressMutex;
    const int total = static_cast<int>(jobs.size());
    auto work = [&] {
        // The cancel flag is tested before an index is taken, and fetch_add gives each index to
        // one worker. A play already begun runs to its end.
        for (size_t k; !(cancel && cancel->load()) && (k = next.fetch_add(1)) < jobs.size();) {
            results[k] = PlayTextInOwnContext(*jobs[k].text, jobs[k].seed, jobs[k].options);
            // The lock covers the count and the callback together, so progress sees 1, 2, 3 in
            // order; a slow callback holds up the other workers.
            const std::lock_guard<std::mutex> lock(progressMutex);
            ++done;
            if (progress) progress(done, total);
        }
    };
#ifdef __EMSCRIPTEN__
    threads = 1;  // the browser build has no worker threads
#endif
    const size_t count = std::min<size_t>(static_cast<size_t>(std::max(threads, 1)), jobs.size());
    std::vector<std::thread> pool;
    for (size_t t = 1; t < count; ++t) pool.emplace_back(work);
    work();  // this thread plays too
    // The workers use this function's locals by reference, so they must all end before it returns.
    for (std::thread& t : pool) t.join();
    return results;
}

namespace {

int ThreadsFor(const EstimateOptions& opt) {
    if (opt.threads > 0) return opt.threads;
    // hardware_concurrency may return 0 when the number of cores is unknown.
    return static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
}

}  // namespace

Estimate RunEstimate(const std::string& text, const EstimateOptions& opt, const ProgressFn& progress,
                     const std::atomic<bool>* cancel) {
    std::vector<PlayJob> jobs;
    for (int k = 0; k < opt.plays; ++k)
        jobs.push_back({&text, opt.seed + static_cast<uint64_t>(k), opt.play});
    std::vector<TaskResult> played;
    for (std::optional<TaskResult>& r : RunPlays(jobs, ThreadsFor(opt), progress, cancel))
        if (r) played.push_back(std::move(*r));
    Estimate e;
    e.total = opt.plays;
    e.done = static_cast<int>(played.size());
    // Judged by the counts, not the flag: a cancel that comes when the last plays have already
    // begun still gives a complete estimate.
    e.cancelled = e.done < e.total;
    e.figures = Summarize(played, opt.starRates);
    return e;
}

SlicedEstimate::SlicedEstimate(std::string text, const EstimateOptions& opt)
    : text_(std::move(text)), opt_(opt) {
    opt_.plays = std::max(opt_.plays, 0);
}

SlicedEstimate::~SlicedEstimate() = default;

int SlicedEstimate::Step(double budgetSeconds) {
    const auto start = std::chrono::steady_clock::now();
    auto spent = [&] {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    };
    bool stepped = false;
    // The first step ignores the budget, so even a budget of 0 makes progress. Time is checked
    // between steps, so a call can overrun by one step.
    while (!Finished() && (!stepped || spent() < budgetSeconds)) {
        if (!play_)
            play_ = std::make_unique<OwnContextPlay>(
                text_, opt_.seed + static_cast<uint64_t>(results_.size()), opt_.play);
        stepped = true;
        if (!play_->Step()) {
            results_.push_back(play_->Result());
            play_.reset();
        }
    }
    return Done();
}

void SlicedEstimate::Cancel() {
    cancelled_ = true;
    play_.reset();
}

bool SlicedEstimate::Finished() const {
    return cancelled_ || Done() >= opt_.plays;
}

Estimate SlicedEstimate::Result() const {
    Estimate e;
    e.total = opt_.plays;
    e.done = Done();
    e.cancelled = e.done < e.total;
    e.figures = Summarize(results_, opt_.starRates);
    return e;
}

#ifndef __EMSCRIPTEN__
struct BackgroundEstimate::Impl {
    // The jobs point at this text, so it has to live until the thread is joined.
    std::string text;
    Estimate result;
    std::thread thread;
};

BackgroundEstimate::BackgroundEstimate(std::string text, const EstimateOptions& opt)
    : impl_(std::make_unique<Impl>()), total_(std::max(opt.plays, 0)) {
    impl_->text = std::move(text);
    // Started in the constructor's body, when the atomics it writes are already initialised.
    impl_->thread = std::thread([this, opt] {
        impl_->result = RunEstimate(
            impl_->text, opt, [this](int done, int) { done_ = done; }, &cancel_);
        finished_ = true;
    });
}

BackgroundEstimate::~BackgroundEstimate() {
    cancel_ = true;
    // Destroying a joinable thread would end the program. After the cancel, the wait lasts only
    // for the plays under way.
    if (impl_->thread.joinable()) impl_->thread.join();
}

Estimate BackgroundEstimate::Result() {
    // The join makes the result complete before it is read; later calls skip it and return the
    // same estimate.
    if (impl_->thread.joinable()) impl_->thread.join();
    return impl_->result;
}
#endif

}  // namespace mirlobo::sim
