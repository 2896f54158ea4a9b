// Frame cost of the object model: components that override the update hook against ones that do not
// (the latter must cost nothing once the engine has learnt they have no update).
#include <benchmark/benchmark.h>

#include "platform/engine.h"
#include "platform/object/scene_object.h"
#include "platform/storage/log.h"

namespace {

class Ticking : public engine::Behaviour {
public:
    float acc = 0;
    void Update() override { acc += 1.0f; }
};

class Idle : public engine::Behaviour {};

template <typename C>
void TickComponents(benchmark::State& state) {
    engine::EngineConfig config;
    config.logToStderr = false;
    engine::Engine game(config);
    const int n = static_cast<int>(state.range(0));
    for (int i = 0; i < n; ++i) engine::SceneObject::Create("o")->AddComponent<C>();
    game.Tick(1.0f / 60.0f);  // first frame: starts, and the engine learns who has no update
    for (auto _ : state) game.Tick(1.0f / 60.0f);
    state.counters["ns_per_component"] =
        benchmark::Counter(static_cast<double>(n), benchmark::Counter::kIsIterationInvariantRate |
                                                       benchmark::Counter::kInvert);
}

void BM_TickUpdating(benchmark::State& state) { TickComponents<Ticking>(state); }
void BM_TickIdle(benchmark::State& state) { TickComponents<Idle>(state); }

BENCHMARK(BM_TickUpdating)->Arg(10000);
BENCHMARK(BM_TickIdle)->Arg(10000)->Arg(100000);

}  // namespace

BENCHMARK_MAIN();
