// Cost of the routine resume phase: many running routines, each waiting a frame (or a longer wait that is
// only polled), resumed by the scheduler once per frame. Reported per routine.
#include <benchmark/benchmark.h>

#include <coroutine>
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

constexpr float kFrame = 1.0f / 60.0f;

struct Setup {
    explicit Setup(int hostCount) {
        engine::EngineConfig config;
        config.logToStderr = false;
        game = std::make_unique<engine::Engine>(config);
        for (int i = 0; i < hostCount; ++i)
            hosts.push_back(engine::SceneObject::Create("host")->AddComponent<Host>());
        game->GetTime().BeginFrame(kFrame);
    }
    // Each benchmark frame is a new engine frame: a routine waiting a frame only resumes in the next one.
    void Frame() {
        game->GetTime().BeginFrame(kFrame);
        game->Routines().ResumeAll();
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
        s.Frame();
        benchmark::DoNotOptimize(counter);
    }
    PerRoutine(state, count);
}
BENCHMARK(BM_RoutinesWaitingAFrame)->Arg(1000)->Arg(10000);

void BM_RoutinesPollingALongWait(benchmark::State& state) {
    const auto count = static_cast<int>(state.range(0));
    Setup s(100);
    for (int i = 0; i < count; ++i)
        engine::StartRoutine(*s.hosts[static_cast<size_t>(i) % s.hosts.size()], Sleeping());
    for (auto _ : state)
        s.Frame();
    state.counters["sleeping"] = s.game->Routines().SleepingCount();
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

// The floor under any scheduler: the same coroutines resumed straight from a list of their handles, with no
// host, order or wait bookkeeping.
struct BareTask {
    struct promise_type {
        BareTask get_return_object() { return {std::coroutine_handle<promise_type>::from_promise(*this)}; }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept {}
    };
    std::coroutine_handle<promise_type> handle;
};

BareTask BareEveryFrame(long long& counter) {
    for (;;) {
        ++counter;
        co_await std::suspend_always{};
    }
}

void BM_BareCoroutines(benchmark::State& state) {
    const auto count = static_cast<size_t>(state.range(0));
    long long counter = 0;
    std::vector<std::coroutine_handle<BareTask::promise_type>> handles;
    for (size_t i = 0; i < count; ++i)
        handles.push_back(BareEveryFrame(counter).handle);
    for (auto _ : state) {
        for (auto h : handles)
            h.resume();
        benchmark::DoNotOptimize(counter);
    }
    for (auto h : handles)
        h.destroy();
    PerRoutine(state, static_cast<long long>(count));
}
BENCHMARK(BM_BareCoroutines)->Arg(10000);

}  // namespace

BENCHMARK_MAIN();
