#pragma once
// How hard a level is: N plays of its text by the bot, play k with seed S + k, each in a context
// of its own, and the figures they make: the win rate, the stars, the moves or seconds left on
// wins, and the star scores that would give one, two and three stars at chosen win rates. The
// plays run on worker threads (RunEstimate, BackgroundEstimate) or in slices on the calling
// thread (SlicedEstimate, for the browser, which has no worker threads); for the same level,
// seed and number of plays all give the same figures, and so does mirlobo-bot's report.
#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "board/types.h"
#include "sim/level_play.h"

namespace mirlobo::sim {

// The share of the plays (percent) that reaches each suggested star score: one star at the
// score reached in `one` % of the plays, two at `two` %, three at `three` %.
struct StarRates {
    double one = 90;
    double two = 60;
    double three = 25;
};

// What a set of plays of one level shows. The sums are kept as the plays add them, so that
// the means are the same however the plays are gathered.
struct Figures {
    int plays = 0;   // plays that reached a result
    int failed = 0;  // plays that reached none
    int won = 0;
    std::array<int, 4> stars{};  // plays that ended with 0, 1, 2 and 3 stars
    LIMIT limitType = LIMIT::MOVES;
    int leftOnWins = 0;  // moves or seconds left, summed over the won plays
    double score = 0;    // summed over the plays
    int moves = 0;
    int64_t removed = 0;
    double gameSeconds = 0;
    double wallSeconds = 0;
    // The star scores suggested at the rates (each a multiple of 10 and at least 10 above the
    // one before, as a level's thresholds must increase); zeros without plays.
    std::array<int, 3> suggestedStars{};
    // The first error of a play that reached no result, and the first error line the game
    // logged.
    std::string firstError;
    std::string firstLogError;

    double WinRate() const { return plays ? 100.0 * won / plays : 0; }
    double MeanStars() const;
    double MeanLeft() const { return won ? static_cast<double>(leftOnWins) / won : 0; }
    double MeanScore() const { return plays ? score / plays : 0; }
    double MeanMoves() const { return plays ? static_cast<double>(moves) / plays : 0; }
    double PiecesPerMove() const { return moves ? static_cast<double>(removed) / moves : 0; }
};

// The figures of a level's plays.
Figures Summarize(const std::vector<TaskResult>& plays, const StarRates& rates = {});

// The highest score that at least `percent` % of the scores reach (0 for none).
int ScoreReachedBy(std::vector<int> scores, double percent);

// One play to run: a level text (it outlives the run), a seed and the way to play.
struct PlayJob {
    const std::string* text = nullptr;
    uint64_t seed = 0;
    PlayOptions options;
};

// Called after each play with the plays done and the plays in all, from the thread that
// played it, one call at a time.
using ProgressFn = std::function<void(int done, int total)>;

// Plays the jobs on `threads` threads (the calling one among them), each play in its own
// context; results[k] is the play of jobs[k], whatever thread played it. Once `cancel` is
// true no play begins: the plays not begun are left empty.
std::vector<std::optional<TaskResult>> RunPlays(const std::vector<PlayJob>& jobs, int threads,
                                                const ProgressFn& progress = {},
                                                const std::atomic<bool>* cancel = nullptr);

struct EstimateOptions {
    int plays = 100;
    uint64_t seed = 1;  // play k has seed + k
    int threads = 0;    // 0: one per core (RunEstimate and BackgroundEstimate)
    PlayOptions play;   // e.g. reactionSeconds, to play at a person's pace
    StarRates starRates;
};

struct Estimate {
    Figures figures;  // over the plays done
    int done = 0;     // plays done
    int total = 0;    // plays asked for
    bool cancelled = false;
};

// The estimate on worker threads; returns when every play is done or the run was cancelled.
Estimate RunEstimate(const std::string& text, const EstimateOptions& opt, const ProgressFn& progress = {},
                     const std::atomic<bool>* cancel = nullptr);

// The estimate on the calling thread, a slice at a time: the plays run one after another,
// each in its own context (current only during the slice), so the caller's own game goes on
// between slices.
class SlicedEstimate {
  public:
    SlicedEstimate(std::string text, const EstimateOptions& opt);
    ~SlicedEstimate();
    SlicedEstimate(const SlicedEstimate&) = delete;
    SlicedEstimate& operator=(const SlicedEstimate&) = delete;

    // Plays on for about budgetSeconds of real time (at least one step of a play, a frame or
    // a chain); returns the plays done.
    int Step(double budgetSeconds);
    // Ends the run: the play under way is dropped, the figures are those of the plays done.
    void Cancel();
    bool Finished() const;  // every play done, or cancelled
    int Done() const { return static_cast<int>(results_.size()); }
    int Total() const { return opt_.plays; }
    Estimate Result() const;

  private:
    std::string text_;
    EstimateOptions opt_;
    std::vector<TaskResult> results_;
    std::unique_ptr<OwnContextPlay> play_;  // the play under way
    bool cancelled_ = false;
};

#ifndef __EMSCRIPTEN__
// RunEstimate on a thread of its own, for a screen that shows its progress meanwhile; the
// destructor cancels the run and waits for it. The browser build, which has no worker
// threads, runs SlicedEstimate instead.
class BackgroundEstimate {
  public:
    BackgroundEstimate(std::string text, const EstimateOptions& opt);
    ~BackgroundEstimate();
    BackgroundEstimate(const BackgroundEstimate&) = delete;
    BackgroundEstimate& operator=(const BackgroundEstimate&) = delete;

    int Done() const { return done_.load(); }
    int Total() const { return total_; }
    bool Finished() const { return finished_.load(); }
    void Cancel() { cancel_ = true; }
    // Waits for the run to end and returns its estimate.
    Estimate Result();

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    std::atomic<int> done_{0};
    std::atomic<bool> finished_{false};
    std::atomic<bool> cancel_{false};
    int total_ = 0;
};
#endif

}  // namespace mirlobo::sim
