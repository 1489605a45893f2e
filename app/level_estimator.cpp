#include "app/level_estimator.h"

#include <algorithm>
#include <optional>
#include <string>
#include <thread>

#ifdef __linux__
#include <sched.h>
#endif

namespace mirlobo {

namespace {

// The cores this process may run on: under `taskset` fewer than the machine has, and a
// thread for each of the others would only take turns with the rest.
int UsableCores() {
#ifdef __linux__
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0) return CPU_COUNT(&set);
#endif
    return static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
}

sim::EstimateOptions OptionsOf(const EstimateRequest& r) {
    sim::EstimateOptions o;
    o.plays = r.plays;
    o.seed = r.seed;
    o.threads = UsableCores();
    o.play.reactionSeconds = r.paceSeconds;
    return o;
}

// A run of the estimate library behind the editor's interface: the sliced one (one thread,
// a slice a frame) and the background one (its own threads) answer alike.
template <class Run>
class SimLevelEstimator : public LevelEstimator {
  public:
    void Start(const EstimateRequest& r) override { run_.emplace(r.levelText, OptionsOf(r)); }
    int Done() const override { return run_ ? run_->Done() : 0; }
    int Total() const override { return run_ ? run_->Total() : 0; }
    bool Finished() const override { return !run_ || run_->Finished(); }
    void Cancel() override {
        if (run_) run_->Cancel();
    }
    // Finished: a background run's thread has ended, so this does not wait.
    EstimateFigures Result() override { return run_ ? FiguresOf(run_->Result()) : EstimateFigures{}; }

  protected:
    std::optional<Run> run_;
};

class SlicedLevelEstimator : public SimLevelEstimator<sim::SlicedEstimate> {
  public:
    explicit SlicedLevelEstimator(double sliceSeconds) : slice_(sliceSeconds) {}
    void Update() override {
        if (run_ && !run_->Finished()) run_->Step(slice_);
    }

  private:
    double slice_;
};

#ifndef __EMSCRIPTEN__
using ThreadedLevelEstimator = SimLevelEstimator<sim::BackgroundEstimate>;
#endif

}  // namespace

EstimateFigures FiguresOf(const sim::Estimate& e) {
    const sim::Figures& f = e.figures;
    EstimateFigures out;
    out.total = e.total;
    out.done = e.done;
    out.cancelled = e.cancelled;
    out.plays = f.plays;
    out.failed = f.failed;
    out.won = f.won;
    out.stars = f.stars;
    out.timeLimit = f.limitType == LIMIT::TIME;
    out.winRate = f.WinRate();
    out.meanStars = f.MeanStars();
    out.meanLeft = f.MeanLeft();
    out.meanScore = f.MeanScore();
    out.meanMoves = f.MeanMoves();
    out.suggestedStars = f.suggestedStars;
    // The runs take the bot's own shares.
    const sim::StarRates rates;
    out.starRates = {rates.one, rates.two, rates.three};
    out.firstError = f.firstError;
    return out;
}

std::unique_ptr<LevelEstimator> MakeSlicedLevelEstimator(double sliceSeconds) {
    return std::make_unique<SlicedLevelEstimator>(sliceSeconds);
}

#ifndef __EMSCRIPTEN__
std::unique_ptr<LevelEstimator> MakeThreadedLevelEstimator() {
    return std::make_unique<ThreadedLevelEstimator>();
}
#endif

std::unique_ptr<LevelEstimator> MakeLevelEstimator() {
#ifdef __EMSCRIPTEN__
    // The page has one thread: the plays run a slice a frame, and the page goes on drawing.
    return MakeSlicedLevelEstimator();
#else
    return MakeThreadedLevelEstimator();
#endif
}

}  // namespace mirlobo
