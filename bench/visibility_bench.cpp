// Visibility pass over 10,000 renderers seen by two cameras: still objects (cached bounds), objects that
// all move every frame (bounds recomputed), and a playing field's mix: three in four switched off in pools,
// the rest moving, nothing switched on or off between passes. Reported per renderer.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "platform/engine.h"
#include "platform/object/random.h"
#include "platform/object/scene_object.h"
#include "platform/render/camera.h"
#include "platform/render/render_world.h"
#include "platform/render/renderer.h"

using namespace engine;

namespace {

class Watcher : public Behaviour {
public:
    int changes = 0;
    void OnBecameVisible() override { ++changes; }
    void OnBecameInvisible() override { ++changes; }
};

struct Field {
    std::unique_ptr<Engine> engine;
    std::vector<SceneObject*> objects;

    explicit Field(int count) {
        EngineConfig config;
        config.logToStderr = false;
        engine = std::make_unique<Engine>(config);
        for (int i = 0; i < 2; ++i) {
            auto* cam = SceneObject::Create("cam")->AddComponent<Camera>();
            cam->GetTransform().SetPosition({i * 20.0f, 10, -20});
            cam->GetTransform().SetEulerAngles({20, i * 10.0f, 0});
        }
        Random rng(7);
        for (int i = 0; i < count; ++i) {
            auto* o = SceneObject::Create("r");
            // Spread wide enough that roughly half are outside both views.
            o->GetTransform().SetPosition(
                {rng.Range(-150.0f, 150.0f), rng.Range(-20.0f, 40.0f), rng.Range(-60.0f, 240.0f)});
            o->AddComponent<MeshRenderer>();
            o->AddComponent<Watcher>();
            objects.push_back(o);
        }
        engine->Render().UpdateVisibility();
    }
};

void BM_VisibilityStill(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    Field field(n);
    for (auto _ : state)
        field.engine->Render().UpdateVisibility();
    state.counters["ns_per_renderer"] = benchmark::Counter(
        static_cast<double>(n), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_VisibilityStill)->Arg(10000)->Unit(benchmark::kMicrosecond);

// Moves `movers` back and forth between passes (untimed) and times the pass over all `n` renderers.
void TimeMoving(benchmark::State& state, Field& field, const std::vector<SceneObject*>& movers, int n) {
    float step = 0.05f;
    for (auto _ : state) {
        state.PauseTiming();
        for (SceneObject* o : movers)
            o->GetTransform().Translate({0, 0, step}, Space::World);
        step = -step;
        state.ResumeTiming();
        field.engine->Render().UpdateVisibility();
    }
    state.counters["ns_per_renderer"] = benchmark::Counter(
        static_cast<double>(n), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_VisibilityAllMoving(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    Field field(n);
    TimeMoving(state, field, field.objects, n);
}
BENCHMARK(BM_VisibilityAllMoving)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_VisibilityMostlyPooled(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    Field field(n);
    std::vector<SceneObject*> moving;
    for (size_t i = 0; i < field.objects.size(); ++i) {
        if (i % 4 == 0)
            moving.push_back(field.objects[i]);
        else
            field.objects[i]->SetActive(false);
    }
    field.engine->Render().UpdateVisibility();
    TimeMoving(state, field, moving, n);
}
BENCHMARK(BM_VisibilityMostlyPooled)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
