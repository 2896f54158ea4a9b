// Running float and position tweens, and tween churn, against tweeny doing the same work.
// Reported per tween per frame; heap allocations during the timed frames are counted with a replaced
// global operator new (allocs_per_frame must stay 0 for running tweens).
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

#include "platform/engine.h"
#include "platform/object/scene_object.h"
#include "platform/tween/tween.h"

#if TG_HAVE_TWEENY
#include <tweeny/tweeny.h>
#endif

namespace {
// Times running tweens, and tweens made and killed within a frame, for the engine and for tweeny,
// plus a kill by target for the engine alone. The benchmarks let tweens write into slots of a
// vector sized beforehand, and advance them by a fixed step instead of real time. This counter is
// shared by the whole process: the replaced operator new raises it, and a benchmark reads it
// before and after its timed loop. The difference goes out as a counter next to the time, so setup
// has to be finished before the first reading.
std::atomic<long long> allocations{0};
}  // namespace

// Kept out of line: inlined into callers, GCC pairs malloc with the caller's delete and warns falsely.
[[gnu::noinline]] void* operator new(std::size_t size) {
    // Atomic because allocations may come from several threads; relaxed because the count orders
    // no other memory.
    allocations.fetch_add(1, std::memory_order_relaxed);
    // malloc(0) may return null, but operator new must give a non-null pointer even for size zero,
    // so one byte is asked for instead.
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
[[gnu::noinline]] void* operator new[](std::size_t size) {
    // Goes through the single-object form, so an array allocation is counted exactly once.
    return operator new(size);
}
// Memory comes from malloc above, so each delete form has to hand it to free. Releases are not
// counted.
[[gnu::noinline]] void operator delete(void* p) noexcept {
    std::free(p);
}
[[gnu::noinline]] void operator delete[](void* p) noexcept {
    std::free(p);
}
// The compiler may choose the sized forms when it knows the size; free has no use for it.
[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
[[gnu::noinline]] void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}

namespace {

using namespace engine;

// In seconds, and equal to the 16 milliseconds tweeny is stepped by; change both together or the
// libraries do different work.
constexpr float kFrame = 0.016f;

std::unique_ptr<Engine> MakeEngine() {
    EngineConfig config;
    config.logToStderr = false;
    return std::make_unique<Engine>(config);
}

// An inverted rate gives seconds per tween, printed with an SI prefix. For 1000 frames of 10,000
// tweens in 0.5 s, the rate is 20 million per second and its inverse 50 ns.
void Report(benchmark::State& state, long long allocs, int count) {
    const double perFrame = static_cast<double>(count);
    state.counters["ns_per_tween"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * perFrame,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    // Divided as doubles, so even 5 allocations over 1000 frames show up as 0.005 instead of
    // rounding to 0.
    state.counters["allocs_per_frame"] =
        static_cast<double>(allocs) / static_cast<double>(state.iterations());
}

// The float tween every "ours" case starts: 0 to 100 over a second, written into `slot`.
Tween FloatTweenInto(float* slot) {
    // The getter returns a constant, so the start value does not depend on what the slot holds.
    // The setter keeps a raw pointer, so the slot must not move while the tween is being updated.
    return Tween::To([] { return 0.0f; }, [slot](float v) { *slot = v; }, 100.0f, 1.0f);
}

void BM_FloatTweens_ours(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    auto engine = MakeEngine();
    // Full size from the start: growing the vector later would move the slots the tweens point to.
    std::vector<float> values(count);
    for (int i = 0; i < count; ++i) {
        // Endless restarts keep every tween running however long the benchmark runs.
        FloatTweenInto(&values[i]).SetEase(Ease::OutQuad).SetLoops(-1);
    }
    TweenManager& tweens = engine->Tweens();
    tweens.Update(kFrame, kFrame);  // start them all
    // Read after the first update, so that allocations made by creating and starting the tweens
    // are left out.
    const long long before = allocations.load();
    for (auto _ : state) {
        tweens.Update(kFrame, kFrame);
        // Makes the written values count as used, so the compiler cannot drop the writes.
        benchmark::DoNotOptimize(values.data());
    }
    Report(state, allocations.load() - before, count);
}

void BM_Vector3Tweens_ours(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    auto engine = MakeEngine();
    std::vector<Vector3> positions(count);
    for (int i = 0; i < count; ++i) {
        Vector3* slot = &positions[i];
        // Unlike the float tween, the getter reads the slot itself, so the start is whatever the
        // slot holds when it is called.
        Tween::To([slot] { return *slot; }, [slot](const Vector3& v) { *slot = v; }, Vector3{100, 50, 25},
                  1.0f)
            .SetEase(Ease::OutQuad)
            .SetLoops(-1);
    }
    TweenManager& tweens = engine->Tweens();
    tweens.Update(kFrame, kFrame);
    const long long before = allocations.load();
    for (auto _ : state) {
        tweens.Update(kFrame, kFrame);
        benchmark::DoNotOptimize(positions.data());
    }
    Report(state, allocations.load() - before, count);
}

// Each frame: 10,000 new tweens, one update, all of them killed.
void BM_CreateKillTweens_ours(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    auto engine = MakeEngine();
    std::vector<float> values(count);
    std::vector<Tween> handles(count);
    TweenManager& tweens = engine->Tweens();
    // No update runs before this reading, since creating tweens is the work being measured; growth
    // in the first frame is averaged in.
    const long long before = allocations.load();
    for (auto _ : state) {
        for (int i = 0; i < count; ++i)
            handles[i] = FloatTweenInto(&values[i]).SetEase(Ease::OutQuad);
        // One step is 0.016 of a one-second tween, so none has finished by the time it is killed.
        tweens.Update(kFrame, kFrame);
        for (const Tween& t : handles)
            t.Kill();
    }
    Report(state, allocations.load() - before, count);
}

// What a merge does to a turret among `count` other running tweens with targets of their own: four
// tweens made on one object, asked for and killed by that object (the time is per kill).
void BM_KillByTarget_ours(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    auto engine = MakeEngine();
    std::vector<float> values(count);
    for (int i = 0; i < count; ++i) {
        // The slot's address serves as the key, so each background tween has a different one and
        // none matches the turret's transform.
        FloatTweenInto(&values[i]).SetLoops(-1).SetKey(&values[i]);
    }
    SceneObject* turret = SceneObject::Create("turret");
    TweenManager& tweens = engine->Tweens();
    tweens.Update(kFrame, kFrame);
    Transform& t = turret->GetTransform();
    const long long before = allocations.load();
    int killed = 0;
    for (auto _ : state) {
        // No update runs inside the loop, so these four are killed before they advance. Moves and
        // scales come in pairs to put several tweens of the same kind on one target.
        Tween::Move(t, {1, 0, 0}, 0.3f);
        Tween::Scale(t, 2, 0.3f);
        Tween::Move(t, {0, 1, 0}, 0.3f);
        Tween::Scale(t, 1, 0.3f);
        benchmark::DoNotOptimize(Tween::IsTweening(&t));
        // Kill returns how many tweens it ended, summed here for the check after the loop.
        killed += Tween::Kill(&t);
    }
    // 1000 iterations must give 4000. A smaller sum would mean that a tween was replaced by a
    // later one or not found by its target, and the time would describe less work.
    if (killed != 4 * static_cast<int>(state.iterations())) state.SkipWithError("missed a turret tween");
    // Per iteration, so it includes making the four tweens as well as the query and the kill.
    state.counters["allocs_per_kill"] =
        static_cast<double>(allocations.load() - before) / static_cast<double>(state.iterations());
}

#if TG_HAVE_TWEENY
// tweeny has no endless loops: a finished tween is sent back to its start, like our restart loop.
template <typename List, typename Data>
void StepTweenyEndlessly(benchmark::State& state, List& list, Data* data, int count) {
    const long long before = allocations.load();
    for (auto _ : state) {
        for (auto& t : list) {
            // Checked before stepping, so the end value stays for a frame. At 16 ms a step, a 1000
            // ms tween ends on step 63 and is sent back at the start of the next frame. The second
            // argument suppresses callbacks, so the jump itself does not write the slot.
            if (t.progress() >= 1.0f) t.seek(0, true);
            t.step(16);
        }
        benchmark::DoNotOptimize(data);
    }
    Report(state, allocations.load() - before, count);
}

void BM_FloatTweens_tweeny(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    std::vector<float> values(count);
    std::vector<tweeny::tween<float>> list;
    list.reserve(count);
    for (int i = 0; i < count; ++i) {
        float* slot = &values[i];
        auto t = tweeny::from(0.0f).to(100.0f).during(1000).via(tweeny::easing::quadraticOut);
        t.onStep([slot](float v) {
            *slot = v;
            // Returning false keeps the callback installed; true would remove it after the first
            // step.
            return false;
        });
        list.push_back(std::move(t));
    }
    StepTweenyEndlessly(state, list, values.data(), count);
}

void BM_Vector3Tweens_tweeny(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    std::vector<Vector3> positions(count);
    // Three separate floats are tweened together, and the callback joins them into one Vector3 for
    // the slot.
    std::vector<tweeny::tween<float, float, float>> list;
    list.reserve(count);
    for (int i = 0; i < count; ++i) {
        Vector3* slot = &positions[i];
        auto t = tweeny::from(0.0f, 0.0f, 0.0f)
                     .to(100.0f, 50.0f, 25.0f)
                     .during(1000)
                     .via(tweeny::easing::quadraticOut);
        t.onStep([slot](float x, float y, float z) {
            *slot = Vector3{x, y, z};
            return false;
        });
        list.push_back(std::move(t));
    }
    StepTweenyEndlessly(state, list, positions.data(), count);
}

void BM_CreateKillTweens_tweeny(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    std::vector<float> values(count);
    std::vector<tweeny::tween<float>> list;
    list.reserve(count);
    // Read after the reserve, so the list's own buffer is not counted.
    const long long before = allocations.load();
    for (auto _ : state) {
        for (int i = 0; i < count; ++i) {
            float* slot = &values[i];
            auto t = tweeny::from(0.0f).to(100.0f).during(1000).via(tweeny::easing::quadraticOut);
            t.onStep([slot](float v) {
                *slot = v;
                return false;
            });
            // Moved in once its callback is set; the callback points at the slot, not at the
            // tween, so the move leaves it valid.
            list.push_back(std::move(t));
        }
        for (auto& t : list)
            t.step(16);
        // Destroying the tweens is tweeny's counterpart to Kill. clear keeps the capacity, so the
        // next frame fills the list without reallocating it.
        list.clear();
    }
    Report(state, allocations.load() - before, count);
}
#endif

}  // namespace

// Names differ only by the library: BM_FloatTweens/ours/10000 beside BM_FloatTweens/tweeny/10000.
BENCHMARK(BM_FloatTweens_ours)->Name("BM_FloatTweens/ours")->Arg(1000)->Arg(10000)->Arg(100000);
BENCHMARK(BM_Vector3Tweens_ours)->Name("BM_Vector3Tweens/ours")->Arg(1000)->Arg(10000)->Arg(100000);
BENCHMARK(BM_CreateKillTweens_ours)->Name("BM_CreateKillTweens/ours")->Arg(10000);
// Two sizes, to show whether a kill gets dearer as more unrelated tweens are running.
BENCHMARK(BM_KillByTarget_ours)->Name("BM_KillByTarget/ours")->Arg(1000)->Arg(10000);
#if TG_HAVE_TWEENY
// Sizes match the engine's own cases, so that each result has a partner to compare with.
BENCHMARK(BM_FloatTweens_tweeny)->Name("BM_FloatTweens/tweeny")->Arg(1000)->Arg(10000)->Arg(100000);
BENCHMARK(BM_Vector3Tweens_tweeny)->Name("BM_Vector3Tweens/tweeny")->Arg(1000)->Arg(10000)->Arg(100000);
BENCHMARK(BM_CreateKillTweens_tweeny)->Name("BM_CreateKillTweens/tweeny")->Arg(10000);
#endif

BENCHMARK_MAIN();
