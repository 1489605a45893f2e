#pragma once
// How hard the edited level is: the editor asks for N plays of its text by the level bot and
// shows their figures. The bot lives above the shell, so the editor sees it only through this
// interface; the app fills it in (on worker threads natively, in slices of the game's own
// frames in the browser) and hands the editor a factory of estimators.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace mirlobo {

// What to estimate: `plays` plays of the level text, play k with seed `seed` + k, the bot
// looking `paceSeconds` at the still board before each chain (0: at its own pace).
struct EstimateRequest {
    std::string levelText;
    int plays = 100;
    double paceSeconds = 0;
    uint64_t seed = 1;
};

// The figures of the plays done, as the bot's report gives them.
struct EstimateFigures {
    int total = 0;  // plays asked for
    int done = 0;   // plays done
    bool cancelled = false;
    int plays = 0;   // plays that reached a result
    int failed = 0;  // plays that reached none
    int won = 0;
    std::array<int, 4> stars{};  // plays that ended with 0, 1, 2 and 3 stars
    bool timeLimit = false;      // the level's limit is seconds (else moves)
    double winRate = 0;          // percent of the plays
    double meanStars = 0;
    double meanLeft = 0;  // moves or seconds left, on the won plays
    double meanScore = 0;
    double meanMoves = 0;
    // The star scores that one, two and three stars would take at the bot's chosen shares of
    // the plays (zeros without plays).
    std::array<int, 3> suggestedStars{};
    std::array<double, 3> starRates{};  // the shares (percent) of the suggestion
    std::string firstError;             // of a play that reached no result
};

class LevelEstimator {
  public:
    virtual ~LevelEstimator() = default;
    // Begins the plays; the estimator runs them from here on (on threads of its own, or in
    // the slices Update plays).
    virtual void Start(const EstimateRequest& request) = 0;
    // Once a frame on the game's thread: a run in slices plays its slice here.
    virtual void Update() {}
    virtual int Done() const = 0;
    virtual int Total() const = 0;
    // Every play done, or cancelled.
    virtual bool Finished() const = 0;
    // No play begins from here on; the run finishes soon after (Finished).
    virtual void Cancel() = 0;
    // The figures, once Finished.
    virtual EstimateFigures Result() = 0;
};

using LevelEstimatorFactory = std::function<std::unique_ptr<LevelEstimator>()>;

}  // namespace mirlobo
