#pragma once
// One play of a level by the bot: the game scene on the headless runner's virtual clock,
// the level text put in place of a reserved level number, and chains dragged through the
// real touch input, one pointer step per frame, until the level is won or lost.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "board/chain_search.h"
#include "board/types.h"

namespace mirlobo {
class Context;
class LevelManager;
class LogCapture;
}  // namespace mirlobo

namespace mirlobo::sim {

// The level number whose text the bot replaces with the file it plays.
inline constexpr int kBotLevel = 9999;

struct PlayOptions {
    float maxGameSeconds = 1200;   // a play that has not ended by then is given up
    float startSeconds = 30;       // time allowed for the banner and the board to appear
    int maxRefusedChains = 30;     // chains in a row that the game did not take as a move
    float maxNoChainSeconds = 60;  // a still board without any chain for this long is given up
    ChainSearchOptions finder;
    // Plays as a player with boosts in stock: both pre-level boosts (two striped pieces and
    // the colour mix), and the extra moves (or seconds) once, when the limit is about to run
    // out with the goal not met.
    bool boosts = false;
    // The soak: the board's invariants are checked each time the board is still after a
    // move, and a move whose cascade takes longer than this (game seconds) is an error.
    bool checkInvariants = false;
    float maxCascadeSeconds = 90;
    // The pace of a person: game seconds the bot looks at the still board before each chain,
    // with the clock running (a time level's seconds go by meanwhile). 0 plays at once.
    float reactionSeconds = 0;
    // Runs just before each check (the tests break the board with it).
    std::function<void(LevelManager&)> beforeCheck;
};

struct PlayResult {
    std::string error;  // empty when the play reached a result
    bool won = false;
    int stars = 0;
    int score = 0;
    LIMIT limitType = LIMIT::MOVES;
    int left = 0;                // moves or seconds left when the goal was met
    int moves = 0;               // chains committed
    int boostsUsed = 0;          // boosts spent (pre-level ones included)
    int64_t removed = 0;         // pieces removed from the board after the bot's chains
    double gameSeconds = 0;      // virtual time the play took
    double wallSeconds = 0;      // real time the play took
    int cascadesChecked = 0;     // times the invariants were checked (checkInvariants)
    std::string invariantError;  // the first broken invariant, with the move it followed
    // Cells (column, row) where a press landed on the interface instead of the board.
    std::vector<std::pair<int, int>> coveredCells;
};

bool IsLoss(GameState s);

// What the level's goal asks of the next chain.
GoalFocus Focus(const LevelManager& lm);

// The board is still and takes a chain: nothing falls, is being destroyed or flies, and
// every piece stands on its cell.
bool Settled(const LevelManager& lm);

// One play of a level text with the given seed in the current context, a step at a time: a
// frame of the game, or a chain found and dragged. The settings store, the text overrides and
// the generator are set afresh when it begins, so plays in one context do not depend on each
// other; the game scene is gone once the play is over (or the stepper destroyed).
class PlayStepper {
  public:
    PlayStepper(const std::string& text, uint64_t seed, const PlayOptions& opt = {});
    ~PlayStepper();
    PlayStepper(const PlayStepper&) = delete;
    PlayStepper& operator=(const PlayStepper&) = delete;

    // Runs the next step; false once the play is over.
    bool Step();
    bool Done() const;
    // The result so far; final once the play is over (wallSeconds: the real time of its steps).
    const PlayResult& Result() const;

  private:
    void End();
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// Plays a level text once, to its end, in the current context.
PlayResult PlayLevel(const std::string& text, uint64_t seed, const PlayOptions& opt = {});

// A play and the game's error lines it logged, counted instead of printed.
struct TaskResult {
    PlayResult play;
    int logErrors = 0;
    std::string firstLogError;
};

// One play in a context of its own, made and destroyed with it and current only while the
// play steps, so that plays can run on several threads at once, or one after another in
// slices on a thread that runs a game of its own.
class OwnContextPlay {
  public:
    OwnContextPlay(const std::string& text, uint64_t seed, const PlayOptions& opt = {});
    ~OwnContextPlay();
    OwnContextPlay(const OwnContextPlay&) = delete;
    OwnContextPlay& operator=(const OwnContextPlay&) = delete;

    bool Step();
    bool Done() const;
    TaskResult Result() const;

  private:
    std::unique_ptr<Context> context_;
    std::unique_ptr<LogCapture> capture_;
    std::unique_ptr<PlayStepper> play_;
};

// A play of a level text, or of a level file, to its end in a context of its own.
TaskResult PlayTextInOwnContext(const std::string& text, uint64_t seed, const PlayOptions& opt = {});
TaskResult PlayFileInOwnContext(const std::string& path, uint64_t seed, bool boosts = false,
                                bool checkInvariants = false);

}  // namespace mirlobo::sim
