/*
 * Plays a level from its text without a display, by dragging chains with a simulated pointer until
 * the level is won, lost or given up on. Each turn of the main loop looks at the game state first,
 * then steps the engine until the board is still, checks the finished move, and only then picks
 * and drags the next chain. Settings, level text and random state are set through static calls
 * before the scene is built, so their order matters. A play can also run inside a context of its
 * own, with the errors it logs counted.
 */
#include "tools/bot/bot_play.h"

#include <chrono>
#include <cmath>
#include <cstdint>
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
#include "shell/boost_bar.h"
#include "shell/game_scene.h"
#include "tools/bot/invariants.h"

namespace mirlobo::bot {

// The two pre-failed states count as lost already, so the play ends there without waiting for
// GameOver.
bool IsLoss(GameState s) {
    return s == GameState::GameOver || s == GameState::PreFailed || s == GameState::PreFailedBomb;
}

// Colours are filled in for an ITEMS target only, from entries with a count above zero. Each is
// the enum value less one, so a CollectItems value of 3 gives colour 2. The loop stops at the
// shorter of the two lists.
GoalFocus Focus(const LevelManager& lm) {
    GoalFocus g;
    g.target = lm.target;
    if (lm.target == Target::ITEMS)
        for (size_t k = 0; k < lm.ingrTarget.size() && k < lm.collectItems.size(); ++k)
            if (lm.ingrTarget[k].count > 0 && lm.collectItems[k] != CollectItems::None)
                g.colours.push_back(static_cast<int>(lm.collectItems[k]) - 1);
    return g;
}

// The manager's own flags are asked first, then the pieces one by one. A piece must lie within
// 0.05 of its square in x and in y, so one still sliding holds the next chain back even when it is
// not marked as falling. Missing squares, NONE squares and empty squares are passed over.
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

// Replaces the settings, the resource overrides and the random state of whatever context is
// current, and does not put the earlier ones back. The seed is set before the engine exists, so
// random draws made while the level loads follow it too.
PlayResult PlayLevel(const std::string& text, uint64_t seed, const PlayOptions& opt) {
    const auto wallStart = std::chrono::steady_clock::now();
    PlayResult res;
    Settings::Use(std::make_unique<MemoryBackend>());
    Resources::ClearOverrides();
    Random::InitState(seed);
    {
        Engine engine;
        HeadlessRunner runner(engine);
        std::string levelError;
        // Subscribed before the scene is built, so an error raised during loading is caught. The
        // handler writes to levelError, which is declared first and therefore outlives the
        // subscription.
        Subscription failed(LevelManager::OnLevelFailed(),
                            [&](const LevelError& e) { levelError = e.ToString(); });
        // The text stands in for the resource of level kBotLevel, and the two settings below name
        // that level; all three must be in place before BuildGameScene.
        Resources::OverrideText(LevelManager::LevelResource(kBotLevel), text);
        Settings::SetInt(kOpenLevelKey, kBotLevel);
        Settings::SetInt(kOpenLevelTestKey, kBotLevel);
        constexpr int kStock = 9;
        if (opt.boosts)
            for (int k = 0; k < static_cast<int>(BoostType::None); ++k)
                Settings::SetInt(BoostKey(static_cast<BoostType>(k)), kStock);
        BuildGameScene();
        // The level opens straight from the map, without the pre-level menu: the pre-level
        // boosts are selected as its buttons select them, and applied when the board is in.
        if (opt.boosts)
            if (LevelManager* lm = LevelManager::i()) {
                lm->boostFiring().SelectPreBoost(BoostType::Stripes);
                lm->boostFiring().SelectPreBoost(BoostType::Colorful_bomb);
            }
        // A load error ends the wait as well as the Playing state does, so levelError has to be
        // looked at before started is.
        const bool started = runner.RunUntil(
            [&] {
                return !levelError.empty() ||
                       (LevelManager::i() && LevelManager::i()->gameStatus() == GameState::Playing);
            },
            opt.startSeconds);
        LevelManager* lm = LevelManager::i();
        if (!levelError.empty())
            res.error = levelError;
        else if (!started || !lm)
            res.error = "the level did not start";
        if (res.error.empty()) {
            res.limitType = lm->limitType;
            auto pick = [](int n) { return Random::Range(0, n); };
            // These are references rather than plain pointers because pieces may be gone by the
            // time the list is read.
            std::vector<Ref<Item>> chained;  // the pieces on the board when the last chain was dragged
            bool pending = false;
            // Counts the pieces of the last drag that are gone or being destroyed: with 60 listed
            // and 4 of them gone, 4 is added. Pieces that arrived during the cascade are not in
            // the list. Clearing pending makes a second call for the same move add nothing.
            auto countRemoved = [&] {
                if (!pending) return;
                for (const Ref<Item>& r : chained) res.removed += !r || r->destroying;
                pending = false;
            };
            int refused = 0;
            bool usedExtra = false;
            const double start = runner.elapsed();
            double lastMove = start;
            double noChainSince = -1;  // when the board was first seen still and without a chain
            BoardModel board;          // the still board, refilled before each chain
            std::vector<char> startable;
            // The end states are tested before the time limit and before stillness, since Settled
            // is false in any state but Playing and the loop would otherwise keep stepping a
            // finished level.
            while (true) {
                const GameState s = lm->gameStatus();
                if (s == GameState::PreWinAnimations || s == GameState::Win) {
                    countRemoved();
                    res.won = true;
                    // Read before the bonus is run, so it is what remained when the win was
                    // noticed.
                    res.left = lm->Limit;
                    // The end-of-level bonus plays out before the result is final.
                    runner.RunUntil([&] { return lm->gameStatus() != GameState::PreWinAnimations; }, 300);
                    if (lm->gameStatus() != GameState::Win)
                        res.error = "the end-of-level bonus did not finish";
                    break;
                }
                if (IsLoss(s)) {
                    // The level is lost once the last cascade is over: its board is checked too. A
                    // bomb that ran out leaves its cell on purpose for its show: not checked then.
                    if (opt.checkInvariants && pending && s != GameState::PreFailedBomb &&
                        lm->IsAllItemsFallDown() && lm->IsAllDestoyFinished()) {
                        ++res.cascadesChecked;
                        if (opt.beforeCheck) opt.beforeCheck(*lm);
                        if (std::string e = BoardInvariantError(*lm); !e.empty())
                            res.invariantError = "after move " + std::to_string(res.moves) +
                                                 " (the level lost, " + std::string(Name(s)) + "): " + e;
                    }
                    countRemoved();
                    break;
                }
                // The limit is in game time from the start of play, so a slow machine does not
                // change the outcome.
                if (runner.elapsed() - start > opt.maxGameSeconds) {
                    // Say what the play was waiting for.
                    const bool settled = Settled(*lm);
                    const bool chain =
                        !FindBestChain(lm->Model(), Focus(*lm), {}, pick, opt.finder).cells.empty();
                    res.error = "no result after " + std::to_string(static_cast<int>(opt.maxGameSeconds)) +
                                " s of game time (" + std::to_string(res.moves) + " moves, the last at " +
                                std::to_string(static_cast<int>(lastMove - start)) + " s; state " +
                                std::string(Name(lm->gameStatus())) + "; board " +
                                (settled ? "still" : "not still") + "; " + (chain ? "a" : "no") +
                                " chain on the board)";
                    break;
                }
                if (!Settled(*lm)) {
                    // Without invariant checks a cascade has no limit of its own, and only
                    // maxGameSeconds ends the wait.
                    if (opt.checkInvariants && pending &&
                        runner.elapsed() - lastMove > opt.maxCascadeSeconds) {
                        res.invariantError = "move " + std::to_string(res.moves) + ": its cascade ran past " +
                                             std::to_string(static_cast<int>(opt.maxCascadeSeconds)) +
                                             " s of game time";
                        break;
                    }
                    runner.Step();
                    continue;
                }
                // The board is still here and pending says a move was made since the last count,
                // so each move is checked once, before countRemoved clears the flag.
                if (opt.checkInvariants && pending) {
                    ++res.cascadesChecked;
                    if (opt.beforeCheck) opt.beforeCheck(*lm);
                    if (std::string e = BoardInvariantError(*lm); !e.empty()) {
                        res.invariantError = "after move " + std::to_string(res.moves) + ": " + e;
                        break;
                    }
                }
                // The last move (or the last seconds) with the goal not met: the extra boost,
                // once, pressed as a player presses it.
                if (opt.boosts && !usedExtra &&
                    (lm->limitType == LIMIT::MOVES ? lm->Limit <= 1 : lm->Limit <= 5)) {
                    // Set before the button is looked up, so a level without that button is not
                    // tried again on every turn.
                    usedExtra = true;
                    // Slot 0 serves levels limited by moves, slot 1 the others.
                    const size_t which = lm->limitType == LIMIT::MOVES ? 0 : 1;
                    if (which < lm->InGameBoosts().size() && lm->InGameBoosts()[which])
                        if (auto* button = lm->InGameBoosts()[which]->GetComponentInChildren<BoostButton>())
                            lm->SetActivatedBoost(button);
                }
                countRemoved();
                lm->FillModel(board);
                // Chains begin anywhere (an empty list) until the interface covered a cell.
                startable.clear();
                if (!res.coveredCells.empty()) {
                    // One entry per cell, 1 for allowed, with the covered cells then set to 0.
                    // Only the press that begins a chain is tested against the interface, so only
                    // starts are restricted.
                    startable.assign(board.cells.size(), 1);
                    for (const auto& [c, r] : res.coveredCells)
                        startable[static_cast<size_t>(board.Index(c, r))] = 0;
                }
                const ChainChoice chain = FindBestChain(board, Focus(*lm), startable, pick, opt.finder);
                Camera* cam = Camera::main();
                if (chain.cells.empty() || !cam) {
                    // No chain: the game reshuffles on its own, soon.
                    if (noChainSince < 0) noChainSince = runner.elapsed();
                    if (runner.elapsed() - noChainSince > opt.maxNoChainSeconds) {
                        res.error = "no chain on the still board for " +
                                    std::to_string(static_cast<int>(opt.maxNoChainSeconds)) + " s after " +
                                    std::to_string(res.moves) + " moves (no reshuffle)";
                        break;
                    }
                    runner.Step();
                    continue;
                }
                noChainSince = -1;
                // The list may be refilled only after countRemoved has run, or the previous move's
                // pieces would be lost uncounted.
                chained.clear();
                for (Item* it : lm->GetItems()) chained.emplace_back(it);
                // A changed moveID after the release is the sign that the game accepted the chain.
                const int movesBefore = lm->moveID;
                bool covered = false, ended = false;
                for (size_t k = 0; k < chain.cells.size(); ++k) {
                    const int i = chain.cells[k];
                    const CellPos at = board.Pos(i);
                    const Square* sq = lm->GetSquare(at.col, at.row);
                    const Vec3 p = cam->WorldToScreenPoint(sq->transform().position());
                    if (k == 0)
                        runner.Press({p.x, p.y});
                    else
                        runner.Move({p.x, p.y});
                    // One step per cell lets the game handle each pointer position in its own
                    // frame before the next replaces it.
                    runner.Step();
                    // The level may end in the very frame of the press (the loss check after
                    // the last move runs then) and its end panel take the press: that is no
                    // interface covering the board.
                    if (k == 0 && lm->gameStatus() != GameState::Playing) {
                        ended = true;
                        break;
                    }
                    if (k == 0 && EventSystem::PointerStartedOnUI(0)) {
                        // The interface covers this cell: chains begin elsewhere from now on.
                        res.coveredCells.emplace_back(at.col, at.row);
                        // The cell is remembered in res, so the next turn builds a mask without
                        // it, and the attempt does not count as a refused chain.
                        covered = true;
                        break;
                    }
                }
                // Reached after an early break too, so the pointer is not left pressed for the
                // next turn.
                runner.Release();
                runner.Step();
                if (covered || ended) continue;
                if (lm->moveID == movesBefore) {
                    // Only refusals in a row count, as an accepted chain resets the number. With a
                    // limit of 3 the third refusal ends the play.
                    if (++refused >= opt.maxRefusedChains) {
                        res.error = "the game refused " + std::to_string(refused) + " chains in a row";
                        break;
                    }
                    continue;
                }
                refused = 0;
                ++res.moves;
                lastMove = runner.elapsed();
                // Marks the move as not yet checked or counted; a later turn does both once the
                // cascade is over.
                pending = true;
            }
            // Read while the engine and its scene still exist, and also after a play that broke
            // off with an error. A level that never started skips this and keeps the default
            // results.
            res.stars = lm->goalTracker().stars();
            res.score = LevelManager::Score();
            // Each type began with 9, so one with 8 left adds 1 to the sum.
            if (opt.boosts)
                for (int k = 0; k < static_cast<int>(BoostType::None); ++k)
                    res.boostsUsed += kStock - Settings::GetInt(BoostKey(static_cast<BoostType>(k)));
            res.gameSeconds = runner.elapsed();
        }
        engine.ApplicationQuit();
    }
    Resources::ClearOverrides();
    // Covers setting up and closing the engine as well as the play.
    res.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    return res;
}

// The scope comes before everything else, so the file is read and the level played in the fresh
// context. An unreadable file is reported in play.error and no engine is started.
TaskResult PlayFileInOwnContext(const std::string& path, uint64_t seed, bool boosts, bool checkInvariants) {
    Context context;
    ContextScope scope(context);
    TaskResult t;
    if (const auto text = Resources::ReadFile(path)) {
        // Must exist before PlayLevel is called, so that errors logged while the level loads are
        // counted.
        LogCapture capture;
        PlayOptions opt;
        opt.boosts = boosts;
        opt.checkInvariants = checkInvariants;
        t.play = PlayLevel(*text, seed, opt);
        for (const LogLine& l : capture.lines())
            if (l.level >= LogLevel::Error) {
                // All errors are counted, but only the first one's text is kept, since the counter
                // is compared with 0 before it goes up.
                if (t.logErrors++ == 0) t.firstLogError = l.text;
            }
    } else {
        t.play.error = path + ": cannot read the file";
    }
    return t;
}

}  // namespace mirlobo::bot
