#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "platform/core/context.h"
#include "platform/core/engine.h"
#include "platform/render/camera.h"
#include "platform/render/render_system.h"
#include "platform/render/sorting_layers.h"
#include "platform/render/sprite_renderer.h"
#include "platform/render/world_text.h"
#include "platform/sdl/screenshot.h"
#include "platform/sdl/sdl_device.h"

using namespace mirlobo;

namespace {
// A full board at 540 x 960: 64 floor tiles, 56 pieces and 20 numbers, seen by the
// game's camera (half-height 10.05).
void BuildBoard() {
    SortingLayers::Set({"Default", "Board", "Items", "Effects", "UI"});
    auto* cam = GameObject::Create("Main Camera");
    cam->tag = "MainCamera";
    cam->transform().localPosition = {0, 0, -10};
    auto* c = cam->AddComponent<Camera>();
    c->orthographicSize = 10.05f;
    c->backgroundColor = Color::RGBA8(40, 60, 110);
    const float step = 1.2f;
    for (int row = 0; row < 8; ++row)
        for (int col = 0; col < 8; ++col) {
            const Vec3 at{(col - 3.5f) * step, (row - 3.5f) * step, 0};
            auto* floor = GameObject::Create("floor");
            floor->transform().localPosition = at;
            auto* f = floor->AddComponent<SpriteRenderer>((row + col) % 2 ? "floor_a" : "floor_b");
            f->sortingLayerName = "Board";
            if (row * 8 + col >= 56) continue;
            auto* item = GameObject::Create("item");
            item->transform().localPosition = at;
            item->transform().localScale = {0.9f, 0.9f, 1};
            auto* s = item->AddComponent<SpriteRenderer>("item_" + std::to_string((row * 3 + col * 5) % 6));
            s->sortingLayerName = "Items";
            if (row * 8 + col < 20) {
                auto* t = GameObject::Create("count", item);
                auto* wt = t->AddComponent<WorldText>(std::to_string(row * 8 + col + 1));
                wt->fontSize = 0.5f;
                wt->outlineWidth = 0.05f;
                wt->sortingLayerName = "Effects";
            }
        }
}
}  // namespace

// Time to render one frame of the board with the software renderer offscreen; the
// pictures and texts are cached after the first frame, as in play.
static void BM_RenderBoardSoftware(benchmark::State& state) {
    Context context;  // the game of this benchmark
    ContextScope scope(context);
    Engine engine;
    OffscreenTarget target(540, 960);
    if (!target.ok()) {
        state.SkipWithError("no software renderer");
        return;
    }
    RenderSystem::SetDevice(&target.device());
    BuildBoard();
    RenderSystem::RenderFrame();
    for (auto _ : state) RenderSystem::RenderFrame();
    state.counters["quads"] = target.device().quadCount();
    state.counters["rasterizations"] = target.device().pictures().rasterizations();
    if (const char* shot = std::getenv("MIRLOBO_BENCH_SHOT")) SavePng(target.surface(), shot);
    RenderSystem::SetDevice(nullptr);
}
BENCHMARK(BM_RenderBoardSoftware)->Unit(benchmark::kMillisecond);

// The same frame when every picture must be rasterized again (a window resize).
static void BM_RenderBoardAfterResize(benchmark::State& state) {
    Context context;  // the game of this benchmark
    ContextScope scope(context);
    Engine engine;
    OffscreenTarget target(540, 960);
    RenderSystem::SetDevice(&target.device());
    BuildBoard();
    for (auto _ : state) {
        target.device().pictures().Clear();
        target.device().texts().Clear();
        RenderSystem::RenderFrame();
    }
    RenderSystem::SetDevice(nullptr);
}
BENCHMARK(BM_RenderBoardAfterResize)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
