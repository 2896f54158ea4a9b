// Cost of the routine resume phase: many running routines, each waiting a frame (or a longer wait that is
// only polled), resumed by the scheduler once per frame. Reported per routine.
#include <benchmark/benchmark.h>

#include <functional>
#include <memory>
#include <vector>

#include "platform/engine.h"
#include "platform/object/scene_object.h"
#include "platform/object/time.h"
#include "platform/routine/routine.h"
#include "platform/routine/routine_scheduler.h"

namespace {

class Host : public engine::Behaviour {};

engine::Routine EveryFrame(long long& counter) {
    for (;;) {
        ++counter;
        co_await engine::NextFrame();
    }
}

engine::Routine Sleeping() {
    for (;;)
        co_await engine::WaitForSeconds(1e9f);
}

struct Setup {
    explicit Setup(int hostCount) {
        engine::EngineConfig config;
        config.logToStderr = false;
        game = std::make_unique<engine::Engine>(config);
        for (int i = 0; i < hostCount; ++i)
            hosts.push_back(engine::SceneObject::Create("host")->AddComponent<Host>());
        game->GetTime().BeginFrame(1.0f / 60.0f);
    }
    std::unique_ptr<engine::Engine> game;
    std::vector<Host*> hosts;
};

void PerRoutine(benchmark::State& state, long long routines) {
    state.SetItemsProcessed(state.iterations() * routines);
    // Seconds per routine per frame; printed with an SI prefix ("21n" is 21 ns).
    state.counters["per_resume"] =
        benchmark::Counter(static_cast<double>(routines),
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_RoutinesWaitingAFrame(benchmark::State& state) {
    const auto count = static_cast<int>(state.range(0));
    Setup s(100);
    long long counter = 0;
    for (int i = 0; i < count; ++i)
        engine::StartRoutine(*s.hosts[static_cast<size_t>(i) % s.hosts.size()], EveryFrame(counter));
    for (auto _ : state) {
        s.game->Routines().ResumeAll();
        benchmark::DoNotOptimize(counter);
    }
    PerRoutine(state, count);
}
BENCHMARK(BM_RoutinesWaitingAFrame)->Arg(10000);

void BM_RoutinesPollingALongWait(benchmark::State& state) {
    const auto count = static_cast<int>(state.range(0));
    Setup s(100);
    for (int i = 0; i < count; ++i)
        engine::StartRoutine(*s.hosts[static_cast<size_t>(i) % s.hosts.size()], Sleeping());
    for (auto _ : state)
        s.game->Routines().ResumeAll();
    PerRoutine(state, count);
}
BENCHMARK(BM_RoutinesPollingALongWait)->Arg(10000);

// Reference point: the same per-frame work as a plain list of callbacks, no coroutines.
void BM_CallbackListBaseline(benchmark::State& state) {
    const auto count = static_cast<size_t>(state.range(0));
    long long counter = 0;
    std::vector<std::function<void()>> callbacks(count, [&counter] { ++counter; });
    for (auto _ : state) {
        for (auto& c : callbacks)
            c();
        benchmark::DoNotOptimize(counter);
    }
    PerRoutine(state, static_cast<long long>(count));
}
BENCHMARK(BM_CallbackListBaseline)->Arg(10000);

}  // namespace

BENCHMARK_MAIN();
