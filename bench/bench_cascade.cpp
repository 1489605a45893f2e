// Headless play: chains found on the board are dragged with scripted touches, released and
// resolved until the board is free again. Reports moves per second and the game seconds
// simulated per wall second, and the wall time of one frame's game logic (rendering off)
// while the chains resolve; and the cost of mixing a cascade's sound on the audio thread.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "match/item.h"
#include "match/level_manager.h"
#include "match/square.h"
#include "platform/audio/mixer.h"
#include "platform/core/context.h"
#include "platform/core/engine.h"
#include "platform/core/input.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/core/time.h"
#include "platform/headless/headless.h"
#include "platform/io/resources.h"
#include "platform/io/settings_store.h"
#include "platform/render/camera.h"
#include "progress/init_script.h"
#include "shell/prefabs/board_prefabs.h"
#include "shell/scenes/game_scene.h"

using namespace mirlobo;

namespace {

const char* kLevel =
    "MODE 0\nSIZE 7/8\nLIMIT 0/9999\nCOLOR LIMIT 4\nSTARS 90000000/95000000/99000000\n"
    "10 10 10 10 10 10 10\n10 10 10 10 10 10 10\n10 10 10 10 10 10 10\n10 10 10 10 10 10 10\n"
    "10 10 10 10 10 10 10\n10 10 10 10 10 10 10\n10 10 10 10 10 10 10\n10 10 10 10 10 10 10\n";

struct Board {
    Context context;  // the game of this benchmark
    ContextScope scope{context};
    Engine engine;
    HeadlessRunner runner{engine};
    LevelManager* lm = nullptr;

    Board() {
        Settings::Use(std::make_unique<MemoryBackend>());
        Input::Reset();
        RegisterBoardPrefabs();
        RegisterGamePrefabs();
        Random::InitState(2024);
        auto* camGo = GameObject::Create("Main Camera");
        camGo->tag = "MainCamera";
        camGo->transform().localPosition = {0, 0, -10};
        camGo->AddComponent<Camera>()->orthographicSize = 10.05f;
        auto* root = GameObject::Create("LevelManager");
        root->AddComponent<InitScript>()->collectedIngredients = DefaultIngredientCatalogue();
        lm = root->AddComponent<LevelManager>();
        BoardScene setup = lm->scene();
        setup.GameField = GameObject::Create("GameField", root);
        lm->SetUpScene(setup);
        runner.Step();
        if (!lm->ProcessGameDataFromString(kLevel, "bench"))
            Log::Error("bench level refused: {}", lm->lastLevelError ? lm->lastLevelError->ToString() : "");
        lm->InitLevel();
        runner.RunUntil([&] { return lm->gameStatus() == GameState::Playing; }, 5);
        runner.RunFor(0.5f);
    }
    ~Board() {
        Resources::ClearTemplates();
        Input::Reset();
    }

    Vec2 ScreenOf(const Square* s) const {
        const Vec3 p = Camera::main()->WorldToScreenPoint(s->transform().position());
        return {p.x, p.y};
    }

    // The longest same-coloured path found by a depth-first walk from each cell (at most
    // 12 pieces, plain pieces only, so the walk stays cheap).
    std::vector<Square*> FindChain() const {
        std::vector<Square*> best;
        std::vector<Square*> path;
        std::vector<bool> used(static_cast<size_t>(lm->maxCols * lm->maxRows));
        std::function<void(Square*)> walk = [&](Square* s) {
            path.push_back(s);
            used[static_cast<size_t>(s->row * lm->maxCols + s->col)] = true;
            if (path.size() > best.size()) best = path;
            if (path.size() < 12)
                for (int dr = -1; dr <= 1; ++dr)
                    for (int dc = -1; dc <= 1; ++dc) {
                        Square* n = lm->GetSquare(s->col + dc, s->row + dr);
                        if (!n || !n->item || used[static_cast<size_t>(n->row * lm->maxCols + n->col)])
                            continue;
                        if (n->item->COLOR != s->item->COLOR ||
                            n->item->CurrentType == ItemsTypes::INGREDIENT)
                            continue;
                        walk(n);
                        if (best.size() >= 12) break;
                    }
            used[static_cast<size_t>(s->row * lm->maxCols + s->col)] = false;
            path.pop_back();
        };
        for (Square* s : lm->GetSquares())
            if (s->item && best.size() < 6) walk(s);
        return best;
    }

    // One frame; its wall time goes to frameTimes when given.
    void Step(std::vector<double>* frameTimes) {
        if (!frameTimes) {
            runner.Step();
            return;
        }
        const auto t0 = std::chrono::steady_clock::now();
        runner.Step();
        frameTimes->push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    }

    // One move, until the board is idle again (a landing flower frees the board early, so
    // the flowers are waited for too); false when the board offers no chain of three.
    bool PlayMove(std::vector<double>* frameTimes = nullptr) {
        // The level allows at most 9999 moves: the limit is topped up so a long run never ends.
        if (lm->Limit < 100) lm->Limit = 9999;
        std::vector<Square*> chain = FindChain();
        if (chain.size() < 3) return false;
        runner.Press(ScreenOf(chain.front()));
        for (size_t k = 1; k < chain.size(); ++k) runner.Move(ScreenOf(chain[k]));
        runner.Release();
        for (size_t k = 0; k < chain.size() + 1; ++k) Step(frameTimes);
        const double start = runner.elapsed();
        while (lm->DragBlocked() || lm->CheckFlowerStillFly()) {
            if (runner.elapsed() - start >= 60) return false;
            Step(frameTimes);
        }
        return true;
    }
};

void BM_CascadeMoves(benchmark::State& state) {
    Log::SetMinLevel(LogLevel::Warning);
    Board board;
    int64_t moves = 0;
    const double gameStart = Time::time();
    for (auto _ : state) {
        if (!board.PlayMove()) {
            state.SkipWithError("no chain found on the board");
            break;
        }
        ++moves;
    }
    state.counters["moves_per_s"] = benchmark::Counter(static_cast<double>(moves),
                                                       benchmark::Counter::kIsRate);
    state.counters["game_s_per_s"] = benchmark::Counter(static_cast<double>(Time::time()) - gameStart,
                                                        benchmark::Counter::kIsRate);
}
BENCHMARK(BM_CascadeMoves)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// A fixed number of moves (so instruction counts under callgrind compare between builds);
// reports the 50th and 99th percentile and the longest frame in microseconds.
void BM_CascadeFrameTimes(benchmark::State& state) {
    Log::SetMinLevel(LogLevel::Warning);
    Board board;
    std::vector<double> frames;
    for (auto _ : state) {
        if (!board.PlayMove(&frames)) {
            state.SkipWithError("no chain found on the board");
            break;
        }
    }
    if (frames.empty()) return;
    std::sort(frames.begin(), frames.end());
    auto at = [&](double q) {
        return frames[static_cast<size_t>(q * static_cast<double>(frames.size() - 1))] * 1e6;
    };
    state.counters["frames"] = static_cast<double>(frames.size());
    state.counters["p50_us"] = at(0.5);
    state.counters["p99_us"] = at(0.99);
    state.counters["max_us"] = frames.back() * 1e6;
}
BENCHMARK(BM_CascadeFrameTimes)->Unit(benchmark::kMillisecond)->Iterations(300);

// The mix of a cascade at its heaviest, on the audio thread: every voice of the mixer busy
// (with merges ramping their gain), over music, through the limiter, one block of the
// window's buffer at a time. Reports the share of the block's play time the mixing takes.
void BM_CascadeMixBlock(benchmark::State& state) {
    EffectMixer mixer;
    uint32_t seed = 7;
    auto noise = [&seed](int range) {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<int16_t>(static_cast<int>(seed >> 16) % (2 * range) - range);
    };
    std::vector<std::vector<int16_t>> clips(EffectMixer::kVoices);
    for (auto& c : clips) {
        c.resize(2 * kMixRate);  // a second each, so they play through the whole run
        for (int16_t& v : c) v = noise(8000);
    }
    std::vector<int16_t> music(2 * kMixBlockFrames), block(music.size());
    for (int16_t& v : music) v = noise(6000);
    int k = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        if (k % 16 == 0)  // a new burst now and then: fresh voices and merges
            for (size_t v = 0; v < clips.size(); ++v)
                mixer.Play(clips[v].data(), clips[v].size() / 2,
                           v % 5 ? SoundClass::Board : SoundClass::Praise, v % 3 ? "drop" : "pops", 1);
        ++k;
        block = music;
        mixer.Render(block.data(), kMixBlockFrames);
        benchmark::DoNotOptimize(block.data());
    }
    // The time per block against the block's play time (23 ms), in percent.
    const double spent = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.counters["realtime_pct"] = 100.0 * spent / (static_cast<double>(k) * kMixBlockFrames / kMixRate);
}
BENCHMARK(BM_CascadeMixBlock)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
