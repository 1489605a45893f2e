#include <benchmark/benchmark.h>

#include "platform/core/context.h"
#include "platform/core/engine.h"
#include "platform/core/object.h"

using namespace mirlobo;

namespace {
class Spinner : public Component {
  public:
    void Update() override { transform().localRotation += 1; }
};
Routine Waiter() {
    for (;;) co_await WaitForSeconds(0.05f);
}
}  // namespace

// One frame of a scene the size of a full board: ~200 objects with a per-frame component
// and 60 routines waiting on game time.
static void BM_EngineTick(benchmark::State& state) {
    Context context;  // the game of this benchmark
    ContextScope scope(context);
    Engine engine;
    for (int i = 0; i < 200; ++i) {
        auto* go = GameObject::Create("o");
        auto* s = go->AddComponent<Spinner>();
        if (i < 60) s->StartCoroutine(Waiter());
    }
    for (auto _ : state) engine.Tick(1.f / 60);
}
BENCHMARK(BM_EngineTick);
BENCHMARK_MAIN();
