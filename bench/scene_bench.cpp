// Scene data costs: loading a level of 2,000 objects with 3 components each (the figure the level flow pays
// behind its cover), dumping it back, and copying a small template the way pools and the turret factory do.
#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <filesystem>
#include <fstream>

#include "platform/engine.h"
#include "platform/object/component_registry.h"
#include "platform/object/field_visitor.h"
#include "platform/object/scene_object.h"
#include "platform/object/world.h"
#include "platform/scene/instantiate.h"
#include "platform/scene/scene_dump.h"
#include "platform/scene/scene_loader.h"
#include "platform/scene/scene_manager.h"

namespace {

// Times four scene paths with three small component types: loading a level, parsing its file
// alone, dumping a loaded scene and copying a template. The three level cases write a generated
// JSON file first and remove it at the end. They share one path in the temp folder, so they have
// to run one after another. Loading and dumping go through an engine that has this file as its
// build scene, while the copying case builds its objects directly in code.
class BenchMover : public engine::Behaviour {
public:
    float speed = 1;
    engine::Vector3 direction{0, 0, 1};
    bool loop = false;
    // These names are the keys WriteLevel puts under "fields", so a rename has to be made in both
    // places.
    void Reflect(engine::FieldVisitor& f) override {
        f.Field("speed", speed);
        f.Field("direction", direction);
        f.Field("loop", loop);
    }
};

class BenchHealth : public engine::Behaviour {
public:
    int health = 10;
    engine::Color tint;
    // Empty by default, so the template in InstantiateTemplate carries no entries, while each
    // level object gets three.
    std::vector<int> thresholds;
    void Reflect(engine::FieldVisitor& f) override {
        f.Field("health", health);
        f.Field("tint", tint);
        f.Field("thresholds", thresholds);
    }
};

class BenchLink : public engine::Component {
public:
    engine::Ref<engine::SceneObject> next;
    // Points at a component rather than an object, which is why WriteLevel gives each BenchHealth
    // an id of its own.
    engine::Ref<BenchHealth> health;
    std::string label;
    void Reflect(engine::FieldVisitor& f) override {
        f.Field("next", next);
        f.Field("health", health);
        f.Field("label", label);
    }
};

// The "type" strings in WriteLevel are these class names.
TG_REGISTER_COMPONENT(BenchMover);
TG_REGISTER_COMPONENT(BenchHealth);
TG_REGISTER_COMPONENT(BenchLink);

// 100 rows of 20 objects: each row a root with 19 children; every object links to the one before it.
// Ids are formatted, not concatenated: GCC 12 at -O3 reports a false -Wrestrict on "literal" + std::string.
std::string WriteLevel(int objects) {
    engine::Json list = engine::Json::array();
    for (int i = 0; i < objects; ++i) {
        engine::Json o;
        o["id"] = std::to_string(i);
        o["name"] = "Cell " + std::to_string(i);
        // Rounds down to the start of the row: object 45 gets parent 45 - 5 = 40, while 40 itself
        // gets none and stays a root. A parent therefore comes before its children in the list.
        if (i % 20 != 0) o["parent"] = std::to_string(i - i % 20);
        // Column on x and row on z by integer division: object 45 stands at (5, 0, 2), turned by
        // 315 degrees.
        o["transform"] = {{"position", {i % 20, 0, i / 20}}, {"rotation", {0, (i * 7) % 360, 0}}};
        // References are "#" plus an id. Object 45 has the health id "45h", and its link holds
        // "#44" and "#45h"; object 0 has nothing before it, so its "next" is null.
        o["components"] = {
            {{"type", "BenchMover"}, {"fields", {{"speed", 2.5}, {"direction", {1, 0, 0}}, {"loop", true}}}},
            {{"type", "BenchHealth"},
             {"id", std::to_string(i) + "h"},
             {"fields", {{"health", i}, {"tint", "#FF8800FF"}, {"thresholds", {1, 5, 9}}}}},
            {{"type", "BenchLink"},
             {"fields",
              {{"next", i > 0 ? engine::Json(fmt::format("#{}", i - 1)) : engine::Json(nullptr)},
               {"health", fmt::format("#{}h", i)},
               {"label", "row " + std::to_string(i / 20)}}}}};
        list.push_back(std::move(o));
    }
    const auto path = (std::filesystem::temp_directory_path() / "tg_scene_bench_level.json").string();
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before a caller opens the path.
    std::ofstream(path, std::ios::trunc) << engine::Json{{"name", "BenchLevel"}, {"objects", list}}.dump();
    return path;
}

std::unique_ptr<engine::Engine> MakeEngine(const std::string& level) {
    engine::EngineConfig config;
    config.logToStderr = false;
    auto game = std::make_unique<engine::Engine>(config);
    // The level is the sole entry, so callers load it as index 0.
    game->Scenes().SetBuildScenes({level});
    return game;
}

// Every iteration reads the file and builds the objects again, so the time covers both.
void LoadLevel(benchmark::State& state) {
    const int objects = static_cast<int>(state.range(0));
    const std::string path = WriteLevel(objects);
    auto game = MakeEngine(path);
    engine::SceneManager& scenes = game->Scenes();
    for (auto _ : state) {
        engine::LoadError err;
        engine::Scene* s = scenes.LoadSceneNow(0, true, err);
        if (s == nullptr) {
            // SkipWithError does not leave the loop by itself, hence the break; the file is still
            // removed below.
            state.SkipWithError(err.ToString().c_str());
            break;
        }
        // Teardown stays out of the figure. The tick runs before timing resumes, so the frame that
        // follows the destroy calls is not charged to the next load.
        state.PauseTiming();
        for (engine::SceneObject* r : s->GetRootObjects())
            game->GetWorld().Destroy(r);
        game->Tick(1.0f / 60.0f);
        state.ResumeTiming();
    }
    state.counters["objects"] = objects;
    state.counters["components"] = objects * 3;
    std::filesystem::remove(path);
}
BENCHMARK(LoadLevel)->Arg(2000)->Unit(benchmark::kMillisecond);

// The JSON read alone, to tell the parser's share of LoadLevel from the building of objects.
void ParseLevelFile(benchmark::State& state) {
    const std::string path = WriteLevel(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        // Made anew for each read, so no iteration starts from a filled document; freeing it is
        // part of the time.
        engine::Json doc;
        engine::LoadError err;
        benchmark::DoNotOptimize(engine::SceneLoader::ReadJsonFile(path, "level", doc, err));
    }
    std::filesystem::remove(path);
}
BENCHMARK(ParseLevelFile)->Arg(2000)->Unit(benchmark::kMillisecond);

void DumpLevel(benchmark::State& state) {
    const std::string path = WriteLevel(static_cast<int>(state.range(0)));
    auto game = MakeEngine(path);
    engine::LoadError err;
    // Loaded once before timing starts; each iteration then dumps the same scene and turns the
    // dump into text.
    engine::Scene* s = game->Scenes().LoadSceneNow(0, true, err);
    for (auto _ : state)
        benchmark::DoNotOptimize(engine::DumpText(engine::DumpScene(*s)));
    std::filesystem::remove(path);
}
BENCHMARK(DumpLevel)->Arg(2000)->Unit(benchmark::kMillisecond);

// A turret-like template: root with two children, three components, an internal reference.
void InstantiateTemplate(benchmark::State& state) {
    engine::EngineConfig config;
    config.logToStderr = false;
    // The Create calls below take no engine, so this one has to exist before them.
    engine::Engine game(config);
    engine::SceneObject* tmpl = engine::SceneObject::Create("Turret");
    engine::SceneObject* barrel = engine::SceneObject::Create("Barrel", &tmpl->GetTransform());
    engine::SceneObject::Create("Tip", &barrel->GetTransform());
    tmpl->AddComponent<BenchMover>();
    auto* link = tmpl->AddComponent<BenchLink>();
    // Both references stay inside the template: the link on the root points at the barrel and at
    // the barrel's component.
    link->health = barrel->AddComponent<BenchHealth>();
    link->next = barrel;
    tmpl->SetActive(false);
    int made = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(engine::Instantiate(tmpl));
        // Clearing after copies 1000, 2000 and so on keeps the pauses rare. BenchMover is added to
        // the root alone, so a hit in the search leads to a root and not to a child.
        if (++made % 1000 == 0) {
            state.PauseTiming();
            for (auto* m : game.GetWorld().FindObjectsOfType<BenchMover>())
                game.GetWorld().Destroy(&m->GetSceneObject());
            game.Tick(1.0f / 60.0f);
            state.ResumeTiming();
        }
    }
}
BENCHMARK(InstantiateTemplate)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
