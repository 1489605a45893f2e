#include "sim/level_play.h"

#include <chrono>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "board/board_model.h"
#include "board/chain_search.h"
#include "boosts/boost_icon.h"
#include "match/boost_button.h"
#include "match/item.h"
#include "match/level_manager.h"
#include "match/settings_keys.h"
#include "match/square.h"
#include "platform/core/context.h"
#include "platform/core/engine.h"
#include "platform/core/event.h"
#include "platform/core/handle.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/core/time.h"
#include "platform/headless/headless.h"
#include "platform/io/resources.h"
#include "platform/io/settings_store.h"
#include "platform/render/camera.h"
#include "platform/ui/event_system.h"
#include "platform/ui/focus.h"
#include "shell/boosts/boost_bar.h"
#include "shell/scenes/game_scene.h"
#include "sim/invariants.h"

namespace mirlobo::sim {

bool IsLoss(GameState s) {
    return s == GameState::GameOver || s == GameState::PreFailed || s == GameState::PreFailedBomb;
}

GoalFocus Focus(const LevelManager& lm) {
    GoalFocus g;
    g.target = lm.target;
    if (lm.target == Target::ITEMS)
        for (size_t k = 0; k < lm.ingrTarget.size() && k < lm.collectItems.size(); ++k)
            if (lm.ingrTarget[k].count > 0 && lm.collectItems[k] != CollectItems::None)
                g.colours.push_back(static_cast<int>(lm.collectItems[k]) - 1);
    return g;
}

bool Settled(const LevelManager& lm) {
    if (lm.gameStatus() != GameState::Playing || lm.DragBlocked()) return false;
    if (!lm.IsAllItemsFallDown() || !lm.IsAllDestoyFinished() || lm.CheckFlowerStillFly()) return false;
    for (const Square* s : lm.GetSquares()) {
        if (!s || s->type == SquareTypes::NONE) continue;
        const Item* it = s->item.get();
        if (!it) continue;
        if (it->falling || it->destroying) return false;
        const Vec3 p = it->transform().position(), q = s->transform().position();
        if (std::fabs(p.x - q.x) > 0.05f || std::fabs(p.y - q.y) > 0.05f) return false;
    }
    return true;
}

namespace {

constexpr int kStock = 9;  // boosts of each kind in stock for a play with boosts

// One play under way in a game scene on the headless runner: the level opened, then one turn
// after another (the board waited for, checked, a chain found and dragged) until it ends, then
// the end-of-level bonus of a won level. It goes a step at a time (Step), so that a caller can
// run it in slices between its own frames.
class LevelPlay {
  public:
    LevelPlay(HeadlessRunner& runner, const PlayOptions& opt, PlayResult& res)
        : runner_(runner), opt_(opt), res_(res) {}

    // Puts the level text in place of the bot's level and builds the game scene; the steps
    // then wait for it to start.
    void Open(const std::string& text);
    // The next step: a frame or a turn; false when the play is over and its result noted (the
    // error set when the level did not load or start).
    bool Step();

  private:
    enum class Phase { Starting, Playing, Bonus, Over };
    // A frame while the level is not being played yet; false when it failed to load or start.
    bool WaitForStart();
    // One turn; false when the play is over.
    bool Turn();
    void Won();
    // A frame of the end-of-level bonus; false when it is over.
    bool WaitForBonus();
    // Notes the play's stars, score, boosts spent and game time.
    void Finish();
    // The reaction time of a player: a frame while the bot still looks at the still board;
    // false once it has looked long enough for the next chain.
    bool Think();
    void Lost(GameState s);
    void GiveUp();
    // The board is not still yet: a frame for its cascade; false when the cascade runs too long.
    bool WaitForCascade();
    // The board is still after a move: its invariants, when asked for; false when one broke.
    bool CheckStillBoard();
    // The last move (or the last seconds) with the goal not met: the extra boost, once,
    // pressed as a player presses it.
    void UseExtraBoostAtTheEnd();
    // A chain on the still board, dragged; false when the play is over.
    bool PlayNextChain();
    // No chain on the still board: a frame for the game's reshuffle; false when none comes.
    bool WaitForReshuffle();
    // Drags the chain through the touch input; false when the press did not reach the board
    // (the interface covers the cell, or the level ended in that frame).
    bool Drag(const ChainChoice& chain, Camera& cam);
    // Counts the pieces the last chain removed, once the board is still after it.
    void CountRemoved();

    HeadlessRunner& runner_;
    const PlayOptions& opt_;
    PlayResult& res_;
    LevelManager* lm_ = nullptr;
    const std::function<int(int)> pick_ = [](int n) { return Random::Range(0, n); };
    std::vector<Ref<Item>> chained_;  // the pieces on the board when the last chain was dragged
    bool pending_ = false;            // a move whose cascade has not been seen still yet
    int refused_ = 0;
    bool usedExtra_ = false;
    double start_ = 0;
    double lastMove_ = 0;
    double noChainSince_ = -1;  // when the board was first seen still and without a chain
    BoardModel board_;          // the still board, refilled before each chain
    std::vector<char> startable_;
    Phase phase_ = Phase::Starting;
    std::string levelError_;  // the level text's error, when it did not load
    Subscription failed_;     // hears it while the level starts
    double openedAt_ = 0;
    double bonusFrom_ = 0;
    double thinkingSince_ = -1;  // when the bot began to look at the still board
};

void LevelPlay::Open(const std::string& text) {
    failed_ = Subscription(LevelManager::OnLevelFailed(),
                           [this](const LevelError& e) { levelError_ = e.ToString(); });
    Resources::OverrideText(LevelManager::LevelResource(kBotLevel), text);
    Settings::SetInt(kOpenLevelKey, kBotLevel);
    Settings::SetInt(kOpenLevelTestKey, kBotLevel);
    if (opt_.boosts)
        for (int k = 0; k < static_cast<int>(BoostType::None); ++k)
            Settings::SetInt(BoostKey(static_cast<BoostType>(k)), kStock);
    BuildGameScene();
    // The level opens straight from the map, without the pre-level menu: the pre-level
    // boosts are selected as its buttons select them, and applied when the board is in.
    if (opt_.boosts)
        if (LevelManager* lm = LevelManager::i()) {
            lm->boostFiring().SelectPreBoost(BoostType::Stripes);
            lm->boostFiring().SelectPreBoost(BoostType::Colorful_bomb);
        }
    openedAt_ = runner_.elapsed();
}

bool LevelPlay::Step() {
    switch (phase_) {
        case Phase::Starting:
            return WaitForStart();
        case Phase::Playing:
            if (Turn()) return true;
            if (phase_ == Phase::Bonus) return true;
            Finish();
            return false;
        case Phase::Bonus:
            return WaitForBonus();
        case Phase::Over:
            break;
    }
    return false;
}

bool LevelPlay::WaitForStart() {
    const bool started = !levelError_.empty() ||
                         (LevelManager::i() && LevelManager::i()->gameStatus() == GameState::Playing);
    if (!started && runner_.elapsed() - openedAt_ < opt_.startSeconds) {
        runner_.Step();
        return true;
    }
    failed_.Reset();
    lm_ = LevelManager::i();
    if (!levelError_.empty())
        res_.error = levelError_;
    else if (!started || !lm_)
        res_.error = "the level did not start";
    if (!res_.error.empty()) {
        phase_ = Phase::Over;
        return false;
    }
    res_.limitType = lm_->limitType;
    start_ = lastMove_ = runner_.elapsed();
    phase_ = Phase::Playing;
    return true;
}

void LevelPlay::Finish() {
    phase_ = Phase::Over;
    res_.stars = lm_->goalTracker().stars();
    res_.score = LevelManager::Score();
    if (opt_.boosts)
        for (int k = 0; k < static_cast<int>(BoostType::None); ++k)
            res_.boostsUsed += kStock - Settings::GetInt(BoostKey(static_cast<BoostType>(k)));
    res_.gameSeconds = runner_.elapsed();
}

bool LevelPlay::Turn() {
    const GameState s = lm_->gameStatus();
    if (s == GameState::PreWinAnimations || s == GameState::Win) {
        Won();
        return false;
    }
    if (IsLoss(s)) {
        Lost(s);
        return false;
    }
    if (runner_.elapsed() - start_ > opt_.maxGameSeconds) {
        GiveUp();
        return false;
    }
    if (!Settled(*lm_)) return WaitForCascade();
    if (!CheckStillBoard()) return false;
    UseExtraBoostAtTheEnd();
    CountRemoved();
    if (Think()) return true;
    return PlayNextChain();
}

bool LevelPlay::Think() {
    if (opt_.reactionSeconds <= 0) return false;
    if (thinkingSince_ < 0) thinkingSince_ = runner_.elapsed();
    if (runner_.elapsed() - thinkingSince_ >= opt_.reactionSeconds) return false;
    runner_.Step();
    return true;
}

void LevelPlay::CountRemoved() {
    if (!pending_) return;
    for (const Ref<Item>& r : chained_) res_.removed += !r || r->destroying;
    pending_ = false;
}

void LevelPlay::Won() {
    CountRemoved();
    res_.won = true;
    res_.left = lm_->Limit;
    // The end-of-level bonus plays out before the result is final.
    phase_ = Phase::Bonus;
    bonusFrom_ = runner_.elapsed();
}

bool LevelPlay::WaitForBonus() {
    if (lm_->gameStatus() == GameState::PreWinAnimations && runner_.elapsed() - bonusFrom_ < 300) {
        runner_.Step();
        return true;
    }
    if (lm_->gameStatus() != GameState::Win) res_.error = "the end-of-level bonus did not finish";
    Finish();
    return false;
}

void LevelPlay::Lost(GameState s) {
    // The level is lost once the last cascade is over: its board is checked too. A bomb that
    // ran out leaves its cell on purpose for its show: not checked then.
    if (opt_.checkInvariants && pending_ && s != GameState::PreFailedBomb && lm_->IsAllItemsFallDown() &&
        lm_->IsAllDestoyFinished()) {
        ++res_.cascadesChecked;
        if (opt_.beforeCheck) opt_.beforeCheck(*lm_);
        if (std::string e = BoardInvariantError(*lm_); !e.empty())
            res_.invariantError = "after move " + std::to_string(res_.moves) + " (the level lost, " +
                                  std::string(Name(s)) + "): " + e;
    }
    CountRemoved();
}

void LevelPlay::GiveUp() {
    // Say what the play was waiting for.
    const bool settled = Settled(*lm_);
    const bool chain = !FindBestChain(lm_->Model(), Focus(*lm_), {}, pick_, opt_.finder).cells.empty();
    res_.error = "no result after " + std::to_string(static_cast<int>(opt_.maxGameSeconds)) +
                 " s of game time (" + std::to_string(res_.moves) + " moves, the last at " +
                 std::to_string(static_cast<int>(lastMove_ - start_)) + " s; state " +
                 std::string(Name(lm_->gameStatus())) + "; board " + (settled ? "still" : "not still") +
                 "; " + (chain ? "a" : "no") + " chain on the board)";
}

bool LevelPlay::WaitForCascade() {
    if (opt_.checkInvariants && pending_ && runner_.elapsed() - lastMove_ > opt_.maxCascadeSeconds) {
        res_.invariantError = "move " + std::to_string(res_.moves) + ": its cascade ran past " +
                              std::to_string(static_cast<int>(opt_.maxCascadeSeconds)) + " s of game time";
        return false;
    }
    runner_.Step();
    return true;
}

bool LevelPlay::CheckStillBoard() {
    if (!opt_.checkInvariants || !pending_) return true;
    ++res_.cascadesChecked;
    if (opt_.beforeCheck) opt_.beforeCheck(*lm_);
    if (std::string e = BoardInvariantError(*lm_); !e.empty()) {
        res_.invariantError = "after move " + std::to_string(res_.moves) + ": " + e;
        return false;
    }
    return true;
}

void LevelPlay::UseExtraBoostAtTheEnd() {
    if (!opt_.boosts || usedExtra_ || !(lm_->limitType == LIMIT::MOVES ? lm_->Limit <= 1 : lm_->Limit <= 5))
        return;
    usedExtra_ = true;
    const size_t which = lm_->limitType == LIMIT::MOVES ? 0 : 1;
    if (which < lm_->InGameBoosts().size() && lm_->InGameBoosts()[which])
        if (auto* button = lm_->InGameBoosts()[which]->GetComponentInChildren<BoostButton>())
            lm_->SetActivatedBoost(button);
}

bool LevelPlay::PlayNextChain() {
    lm_->FillModel(board_);
    // Chains begin anywhere (an empty list) until the interface covered a cell.
    startable_.clear();
    if (!res_.coveredCells.empty()) {
        startable_.assign(board_.cells.size(), 1);
        for (const auto& [c, r] : res_.coveredCells) startable_[static_cast<size_t>(board_.Index(c, r))] = 0;
    }
    const ChainChoice chain = FindBestChain(board_, Focus(*lm_), startable_, pick_, opt_.finder);
    Camera* cam = Camera::main();
    if (chain.cells.empty() || !cam) return WaitForReshuffle();
    noChainSince_ = -1;
    chained_.clear();
    for (Item* it : lm_->GetItems()) chained_.emplace_back(it);
    const int movesBefore = lm_->moveID;
    thinkingSince_ = -1;  // the next chain is looked for afresh
    if (!Drag(chain, *cam)) return true;
    if (lm_->moveID == movesBefore) {
        if (++refused_ >= opt_.maxRefusedChains) {
            res_.error = "the game refused " + std::to_string(refused_) + " chains in a row";
            return false;
        }
        return true;
    }
    refused_ = 0;
    ++res_.moves;
    lastMove_ = runner_.elapsed();
    pending_ = true;
    return true;
}

bool LevelPlay::WaitForReshuffle() {
    // No chain: the game reshuffles on its own, soon.
    if (noChainSince_ < 0) noChainSince_ = runner_.elapsed();
    if (runner_.elapsed() - noChainSince_ > opt_.maxNoChainSeconds) {
        res_.error = "no chain on the still board for " +
                     std::to_string(static_cast<int>(opt_.maxNoChainSeconds)) + " s after " +
                     std::to_string(res_.moves) + " moves (no reshuffle)";
        return false;
    }
    runner_.Step();
    return true;
}

bool LevelPlay::Drag(const ChainChoice& chain, Camera& cam) {
    bool reached = true;
    for (size_t k = 0; k < chain.cells.size(); ++k) {
        const CellPos at = board_.Pos(chain.cells[k]);
        const Square* sq = lm_->GetSquare(at.col, at.row);
        const Vec3 p = cam.WorldToScreenPoint(sq->transform().position());
        if (k == 0)
            runner_.Press({p.x, p.y});
        else
            runner_.Move({p.x, p.y});
        runner_.Step();
        // The level may end in the very frame of the press (the loss check after the last
        // move runs then) and its end panel take the press: that is no interface covering
        // the board.
        if (k == 0 && lm_->gameStatus() != GameState::Playing) {
            reached = false;
            break;
        }
        if (k == 0 && EventSystem::PointerStartedOnUI(0)) {
            // The interface covers this cell: chains begin elsewhere from now on.
            res_.coveredCells.emplace_back(at.col, at.row);
            reached = false;
            break;
        }
    }
    runner_.Release();
    runner_.Step();
    return reached;
}

}  // namespace

struct PlayStepper::Impl {
    PlayOptions opt;
    PlayResult res;
    std::optional<Engine> engine;
    std::optional<HeadlessRunner> runner;
    std::optional<LevelPlay> play;
    bool done = false;
    bool focusWas = true;  // the context's key focus before the play, given back at its end
};

namespace {

using WallClock = std::chrono::steady_clock;

double SecondsSince(WallClock::time_point t) {
    return std::chrono::duration<double>(WallClock::now() - t).count();
}

}  // namespace

PlayStepper::PlayStepper(const std::string& text, uint64_t seed, const PlayOptions& opt)
    : impl_(std::make_unique<Impl>()) {
    const auto wallStart = WallClock::now();
    impl_->opt = opt;
    Settings::Use(std::make_unique<MemoryBackend>());
    Resources::ClearOverrides();
    Random::InitState(seed);
    impl_->engine.emplace();
    // The bot presses no key: the interface's key focus is off for its plays.
    impl_->focusWas = Focus::enabled();
    Focus::SetEnabled(false);
    impl_->runner.emplace(*impl_->engine);
    impl_->play.emplace(*impl_->runner, impl_->opt, impl_->res);
    impl_->play->Open(text);
    impl_->res.wallSeconds += SecondsSince(wallStart);
}

PlayStepper::~PlayStepper() {
    if (!impl_->done) End();
}

void PlayStepper::End() {
    impl_->done = true;
    impl_->engine->ApplicationQuit();
    impl_->play.reset();
    impl_->runner.reset();
    impl_->engine.reset();
    Resources::ClearOverrides();
    Focus::SetEnabled(impl_->focusWas);
}

bool PlayStepper::Step() {
    if (impl_->done) return false;
    const auto wallStart = WallClock::now();
    if (!impl_->play->Step()) End();
    impl_->res.wallSeconds += SecondsSince(wallStart);
    return !impl_->done;
}

bool PlayStepper::Done() const {
    return impl_->done;
}

const PlayResult& PlayStepper::Result() const {
    return impl_->res;
}

PlayResult PlayLevel(const std::string& text, uint64_t seed, const PlayOptions& opt) {
    PlayStepper play(text, seed, opt);
    while (play.Step()) {
    }
    return play.Result();
}

OwnContextPlay::OwnContextPlay(const std::string& text, uint64_t seed, const PlayOptions& opt)
    : context_(std::make_unique<Context>()) {
    ContextScope scope(*context_);
    capture_ = std::make_unique<LogCapture>();
    play_ = std::make_unique<PlayStepper>(text, seed, opt);
}

OwnContextPlay::~OwnContextPlay() {
    // The play and the capture belong to the play's context: they go while it is current.
    ContextScope scope(*context_);
    play_.reset();
    capture_.reset();
}

bool OwnContextPlay::Step() {
    ContextScope scope(*context_);
    return play_->Step();
}

bool OwnContextPlay::Done() const {
    return play_->Done();
}

TaskResult OwnContextPlay::Result() const {
    TaskResult t;
    t.play = play_->Result();
    for (const LogLine& l : capture_->lines())
        if (l.level >= LogLevel::Error) {
            if (t.logErrors++ == 0) t.firstLogError = l.text;
        }
    return t;
}

TaskResult PlayTextInOwnContext(const std::string& text, uint64_t seed, const PlayOptions& opt) {
    OwnContextPlay play(text, seed, opt);
    while (play.Step()) {
    }
    return play.Result();
}

TaskResult PlayFileInOwnContext(const std::string& path, uint64_t seed, bool boosts, bool checkInvariants) {
    const auto text = Resources::ReadFile(path);
    if (!text) {
        TaskResult t;
        t.play.error = path + ": cannot read the file";
        return t;
    }
    PlayOptions opt;
    opt.boosts = boosts;
    opt.checkInvariants = checkInvariants;
    return PlayTextInOwnContext(*text, seed, opt);
}

}  // namespace mirlobo::sim
