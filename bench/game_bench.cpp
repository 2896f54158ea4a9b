// Whole frames of the real game: the bot plays levels 1 to 6 with every frame's heap allocations counted
// (operator new is replaced in this program), and level 6's frames timed. Reported per frame in play (from
// the level's start to its end): median, p99 and max time, allocations, and the frames that merge or buy
// turrets on their own; load frames (a scene loaded, or the first frame after) are kept apart. Steady
// frames (no merge, buy or load) should allocate nothing: steady_frames_allocating counts those of level 6
// that did, early_steady_frames_allocating those of levels 1 to 5.
// BM_TurretCopy times one turret copy on its own.
//
// TG_BENCH_TRACE_ALLOCS=1 traces where steady frames (and turret copies) allocate: each counted allocation of
// such a frame keeps its call stack, and the sources are printed at the end, most frequent first (the first
// frame outside the allocator and the standard library, then the fullest stack seen for it). Off, it costs
// one flag read per allocation. The names come from the program's exported symbols; a frame shown as
// "game_bench(+0x...)" is a local function: `addr2line -f -C -e game_bench 0x...` names it (a RelWithDebInfo
// build gives lines too).
#include <benchmark/benchmark.h>
#include <cxxabi.h>
#include <execinfo.h>

#include <unistd.h>
#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <new>
#include <string>
#include <unordered_set>
#include <vector>

#include "autoplay_bot.h"
#include "core/game_c.h"
#include "headless_runner.h"
#include "platform/engine.h"
#include "platform/object/world.h"
#include "platform/scene/asset_database.h"
#include "platform/scene/instantiate.h"
#include "platform/scene/scene_manager.h"
#include "services/analytics_helper.h"
#include "turret_stack/player_manager.h"
#include "turret_stack/turret.h"

namespace {

// Only the thread that plays counts: the store's writer works on its own thread and is not a frame's cost.
thread_local constinit bool countHere = false;
thread_local constinit unsigned long long allocations = 0;

// The allocation tracer (see the header). Stacks are kept raw while a frame runs and only named at the end.
constexpr int kTraceDepth = 24;
using Stack = std::array<void*, kTraceDepth>;
bool traceAllocs = false;                     // set once before anything is counted
thread_local constinit bool inTrace = false;  // the tracer's own allocations are neither counted nor traced
std::vector<Stack>* frameStacks = nullptr;    // this frame's stacks, until the frame is known to be steady
using StackCounts = std::map<Stack, unsigned long long>;
StackCounts* steadyStacks = nullptr;                // level 6's steady frames
StackCounts* earlySteadyStacks = nullptr;           // those of levels 1 to 5
std::map<long, StackCounts>* copyStacks = nullptr;  // BM_TurretCopy's last run, by copies alive

// `caller`: the return address into whoever called operator new. The frames above it are the tracer's
// own, and whether they show (or have names) depends on what the compiler inlined: they are left out.
void TraceAllocation(const void* caller) {
    inTrace = true;
    std::array<void*, kTraceDepth + 8> raw{};
    const int depth = backtrace(raw.data(), static_cast<int>(raw.size()));
    int from = 0;
    while (from < depth && raw[static_cast<size_t>(from)] != caller)
        ++from;
    if (from == depth) from = 0;
    Stack stack{};
    std::copy(raw.begin() + from, raw.begin() + std::min(depth, from + kTraceDepth), stack.begin());
    frameStacks->push_back(stack);
    inTrace = false;
}

void Count(const void* caller) {
    if (!countHere || inTrace) return;
    ++allocations;
    if (traceAllocs) TraceAllocation(caller);
}

void* Allocate(std::size_t size, const void* caller) {
    Count(caller);
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}

void* AllocateAligned(std::size_t size, std::align_val_t align, const void* caller) {
    Count(caller);
    const auto a = static_cast<std::size_t>(align);
    if (void* p = std::aligned_alloc(a, (size + a - 1) / a * a)) return p;
    throw std::bad_alloc();
}

}  // namespace

void* operator new(std::size_t size) {
    return Allocate(size, __builtin_return_address(0));
}
void* operator new[](std::size_t size) {
    return Allocate(size, __builtin_return_address(0));
}
void* operator new(std::size_t size, std::align_val_t a) {
    return AllocateAligned(size, a, __builtin_return_address(0));
}
void* operator new[](std::size_t size, std::align_val_t a) {
    return AllocateAligned(size, a, __builtin_return_address(0));
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    Count(__builtin_return_address(0));
    return std::malloc(size == 0 ? 1 : size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    Count(__builtin_return_address(0));
    return std::malloc(size == 0 ? 1 : size);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}

namespace {

constexpr float kFrameSeconds = 1.0f / 60.0f;

enum class FrameKind { Steady, Merge, Buy, Load };

struct Frame {
    double micros;
    unsigned long long allocations;
    FrameKind kind;
};

double Percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const auto i = static_cast<size_t>(p * static_cast<double>(v.size() - 1) + 0.5);
    return v[std::min(i, v.size() - 1)];
}

void StartTrace() {
    const char* env = std::getenv("TG_BENCH_TRACE_ALLOCS");
    traceAllocs = env != nullptr && std::strcmp(env, "1") == 0;
    if (!traceAllocs) return;
    frameStacks = new std::vector<Stack>();
    frameStacks->reserve(4096);
    steadyStacks = new StackCounts();
    earlySteadyStacks = new StackCounts();
    copyStacks = new std::map<long, StackCounts>();
    void* warm[2];
    backtrace(warm, 2);  // loads the unwinder now, not inside the first counted allocation
}

// Adds this frame's stacks to `into` (none: drops them).
void KeepFrameStacks(StackCounts* into) {
    if (!traceAllocs) return;
    if (into != nullptr)
        for (const Stack& s : *frameStacks)
            ++(*into)[s];
    frameStacks->clear();
}

// "module(mangled+0x12) [0x...]" -> "demangled+0x12", or the line as it is when it names no function.
std::string FrameName(const char* symbol) {
    std::string line(symbol);
    const auto open = line.find('('), plus = line.find('+', open == std::string::npos ? 0 : open);
    if (open == std::string::npos || plus == std::string::npos || plus == open + 1) return line;
    const std::string mangled = line.substr(open + 1, plus - open - 1);
    int status = 0;
    char* plain = abi::__cxa_demangle(mangled.c_str(), nullptr, nullptr, &status);
    std::string name = status == 0 && plain != nullptr ? plain : mangled;
    std::free(plain);
    const auto close = line.find(')', plus);
    return name + line.substr(plus, close == std::string::npos ? std::string::npos : close - plus);
}

// Frames of the standard library and of the runtime say nothing about who allocated.
bool IsPlumbing(const std::string& name) {
    static const char* const prefixes[] = {"operator new", "std::",      "__gnu_cxx::", "void std::", "__",
                                           "void* std::",  "bool std::", "nlohmann::",  "fmt::"};
    for (const char* p : prefixes)
        if (name.rfind(p, 0) == 0) return true;
    return name.find("libstdc++") != std::string::npos || name.find("libc.so") != std::string::npos;
}

void PrintTrace(const char* what, const StackCounts* counts) {
    if (!traceAllocs) return;
    inTrace = true;
    struct Source {
        unsigned long long count = 0;
        unsigned long long sampleCount = 0;
        std::vector<std::string> sample;
    };
    std::map<std::string, Source> sources;
    unsigned long long total = 0;
    for (const auto& [stack, count] : *counts) {
        int depth = 0;
        while (depth < kTraceDepth && stack[static_cast<size_t>(depth)] != nullptr)
            ++depth;
        char** symbols = backtrace_symbols(stack.data(), depth);
        std::vector<std::string> names;
        for (int i = 0; symbols != nullptr && i < depth; ++i)
            names.push_back(FrameName(symbols[i]));
        std::free(symbols);
        size_t first = 0;
        while (first < names.size() && IsPlumbing(names[first]))
            ++first;
        // One source per function: the offset inside it only tells its call sites apart.
        std::string key = first < names.size() ? names[first] : std::string("(unknown)");
        if (const auto at = key.rfind("+0x"); at != std::string::npos && key.find('[') == std::string::npos)
            key.erase(at);
        Source& src = sources[key];
        src.count += count;
        total += count;
        if (count > src.sampleCount) {
            src.sampleCount = count;
            src.sample.assign(names.begin() + static_cast<std::ptrdiff_t>(std::min(first, names.size())),
                              names.end());
        }
    }
    std::vector<std::pair<std::string, Source>> sorted(sources.begin(), sources.end());
    std::sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) {
        return a.second.count != b.second.count ? a.second.count > b.second.count : a.first < b.first;
    });
    std::fprintf(stderr, "%s: %llu from %zu sources\n", what, total, sorted.size());
    for (const auto& [name, src] : sorted) {
        std::fprintf(stderr, "%8llu  %s\n", src.count, name.c_str());
        // The most frequent stack of the source, down to the frame's entry (the benchmark's own frames say
        // nothing).
        for (size_t i = 1; i < src.sample.size() && i < 16; ++i) {
            std::fprintf(stderr, "            %s\n", src.sample[i].c_str());
            if (src.sample[i].rfind("engine::Engine::Tick(", 0) == 0) break;
        }
    }
    inTrace = false;
}

// Turrets alive now; a frame that adds one and loses two merged, one that only adds one bought.
std::unordered_set<const Turret*> LiveTurrets(engine::Engine& game) {
    std::unordered_set<const Turret*> out;
    for (Turret* t : game.GetWorld().FindObjectsOfType<Turret>())
        out.insert(t);
    return out;
}

FrameKind Classify(const std::unordered_set<const Turret*>& before,
                   const std::unordered_set<const Turret*>& after) {
    size_t added = 0;
    for (const Turret* t : after)
        added += before.count(t) == 0 ? 1 : 0;
    if (added == 0) return FrameKind::Steady;
    return after.size() < before.size() + added ? FrameKind::Merge : FrameKind::Buy;
}

class Level6Run {
public:
    explicit Level6Run(const std::string& saveDir) : bot(6) {
        AnalyticsHelper::ResetForNewRun();
        engine::EngineConfig config;
        config.saveDir = saveDir;
        config.assetsDir = std::string(TG_SOURCE_DIR) + "/assets";
        config.logToStderr = false;
        config.screenWidth = 720;
        config.screenHeight = 1280;
        game = std::make_unique<engine::Engine>(config);
        std::string error;
        if (!engine::LoadBuild(config.assetsDir, error)) failure = error;
    }

    const std::string& Failure() const { return failure; }

    // Levels 1 to 5 at full speed; their frames are kept for the allocation counts only.
    void PlayUpToLevel6() {
        earlyFrames = PlayUntil(5, earlySteadyStacks);
        if (failure.empty() && bot.Results().size() < 5)
            failure = "the bot did not get through levels 1 to 5";
    }

    // Level 6 to its end; returns the frames in play.
    std::vector<Frame> PlayLevel6() { return PlayUntil(6, steadyStacks); }

    const std::vector<Frame>& EarlyFrames() const { return earlyFrames; }

private:
    // Plays until the bot has `levels` results; returns the frames in play, the steady ones' stacks traced
    // into `traced`.
    std::vector<Frame> PlayUntil(size_t levels, StackCounts* traced) {
        std::vector<Frame> frames;
        frames.reserve(60 * 60 * 10);
        bool afterLoad = false;
        while (bot.Results().size() < levels && !game->QuitRequested() && frames.size() < 60 * 60 * 10) {
            if (!bot.BeforeFrame(*game)) break;
            WatchLevels();
            const auto turretsBefore = LiveTurrets(*game);
            const int scenesBefore = game->Scenes().LoadedSceneCount();
            const engine::Scene* activeBefore = game->Scenes().GetActiveScene();
            const bool wasInPlay = inPlay;
            allocations = 0;
            countHere = true;
            const auto start = std::chrono::steady_clock::now();
            game->Tick(kFrameSeconds);
            const auto end = std::chrono::steady_clock::now();
            countHere = false;
            const bool loaded = game->Scenes().LoadedSceneCount() != scenesBefore ||
                                game->Scenes().GetActiveScene() != activeBefore;
            if (!wasInPlay && !inPlay) {
                afterLoad = loaded;
                KeepFrameStacks(nullptr);
                continue;
            }
            FrameKind kind = Classify(turretsBefore, LiveTurrets(*game));
            if (loaded || afterLoad) kind = FrameKind::Load;
            afterLoad = loaded;
            KeepFrameStacks(kind == FrameKind::Steady ? traced : nullptr);
            frames.push_back(
                {std::chrono::duration<double, std::micro>(end - start).count(), allocations, kind});
        }
        if (!watching) failure = "no GameC";
        return frames;
    }

    // Follows the level's start and end from the first frame the game's spine is there.
    void WatchLevels() {
        if (watching) return;
        GameC* spine = GameC::InstanceIfAny();
        if (spine == nullptr) return;
        watching = true;
        spine->OnLevelStarted.Subscribe([this] { inPlay = true; });
        spine->OnLevelEnd.Subscribe([this](bool) { inPlay = false; });
    }

    std::unique_ptr<engine::Engine> game;
    frontend::AutoplayBot bot;
    std::string failure;
    std::vector<Frame> earlyFrames;
    bool watching = false;
    bool inPlay = false;
};

// Steady frames of `frames`, and how many of those allocated.
std::pair<size_t, size_t> SteadyAllocating(const std::vector<Frame>& frames) {
    size_t steady = 0, allocating = 0;
    for (const Frame& f : frames) {
        if (f.kind != FrameKind::Steady) continue;
        ++steady;
        allocating += f.allocations > 0 ? 1 : 0;
    }
    return {steady, allocating};
}

void Report(benchmark::State& state, const std::vector<Frame>& frames, const std::vector<Frame>& early) {
    std::vector<double> play, merges, buys, steadyAllocs, allAllocs;
    double loadMax = 0;
    for (const Frame& f : frames) {
        if (f.kind == FrameKind::Load) {
            loadMax = std::max(loadMax, f.micros);
            continue;
        }
        play.push_back(f.micros);
        allAllocs.push_back(static_cast<double>(f.allocations));
        if (f.kind == FrameKind::Merge) merges.push_back(f.micros);
        if (f.kind == FrameKind::Buy) buys.push_back(f.micros);
        if (f.kind == FrameKind::Steady) steadyAllocs.push_back(static_cast<double>(f.allocations));
    }
    double allocSum = 0;
    for (double a : allAllocs)
        allocSum += a;
    state.counters["frames"] = static_cast<double>(play.size());
    state.counters["median_us"] = Percentile(play, 0.5);
    state.counters["p99_us"] = Percentile(play, 0.99);
    state.counters["max_us"] = Percentile(play, 1.0);
    state.counters["allocs_per_frame"] = play.empty() ? 0 : allocSum / static_cast<double>(play.size());
    // The goal is none at all: steady_allocs_max 0, steady_frames_allocating and
    // early_steady_frames_allocating 0.
    const auto [steady, allocating] = SteadyAllocating(frames);
    state.counters["steady_frames"] = static_cast<double>(steady);
    state.counters["steady_frames_allocating"] = static_cast<double>(allocating);
    const auto [earlySteady, earlyAllocating] = SteadyAllocating(early);
    state.counters["early_steady_frames"] = static_cast<double>(earlySteady);
    state.counters["early_steady_frames_allocating"] = static_cast<double>(earlyAllocating);
    state.counters["steady_allocs_median"] = Percentile(steadyAllocs, 0.5);
    state.counters["steady_allocs_max"] = Percentile(steadyAllocs, 1.0);
    state.counters["merges"] = static_cast<double>(merges.size());
    state.counters["merge_frame_us"] = Percentile(merges, 0.5);
    state.counters["buy_frame_us"] = Percentile(buys, 0.5);
    state.counters["load_frame_max_us"] = loadMax;
}

void BM_Level6Frames(benchmark::State& state) {
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("turretgrid_game_bench_" + std::to_string(::getpid()));
    std::vector<Frame> frames, early;
    for (auto _ : state) {
        state.PauseTiming();
        std::filesystem::remove_all(dir);
        {
            Level6Run run(dir.string());
            if (run.Failure().empty()) run.PlayUpToLevel6();
            if (!run.Failure().empty()) {
                state.SkipWithError(run.Failure().c_str());
                break;
            }
            state.ResumeTiming();
            frames = run.PlayLevel6();
            state.PauseTiming();
            early = run.EarlyFrames();
        }
        state.ResumeTiming();
    }
    std::filesystem::remove_all(dir);
    Report(state, frames, early);
}

BENCHMARK(BM_Level6Frames)->Iterations(1)->Unit(benchmark::kMillisecond);

// One turret copied the way a merge makes it: `Instantiate` of the tier three prefab from the game's assets
// (eleven objects, nine components, references to its own muzzles and flash), hooks included, with at most
// a full grid (25) of copies alive and a player manager present, as on a playing field; with 500 alive, a
// copy should cost the same. Reports the allocations of one copy beside its time.
void BM_TurretCopy(benchmark::State& state) {
    engine::EngineConfig config;
    config.assetsDir = std::string(TG_SOURCE_DIR) + "/assets";
    config.logToStderr = false;
    engine::Engine game(config);
    // A merge happens on a playing field, where the turret's dash finds its player manager.
    engine::SceneObject::Create("Player")->AddComponent<PlayerManager>();
    engine::LoadError err;
    engine::SceneObject* prefab =
        game.Scenes().Assets().LoadPrefab("prefabs/turrets/turret_tier_3.json", err);
    const Turret* model = prefab != nullptr ? prefab->GetComponent<Turret>() : nullptr;
    if (model == nullptr) {
        state.SkipWithError(("no turret prefab: " + err.ToString()).c_str());
        return;
    }
    unsigned long long copied = 0, copyAllocations = 0;
    // The benchmark library calls this several times; the trace keeps the last, measured, run.
    StackCounts* copies = nullptr;
    if (traceAllocs) {
        copies = &(*copyStacks)[static_cast<long>(state.range(0))];
        copies->clear();
    }
    for (auto _ : state) {
        allocations = 0;
        countHere = true;
        benchmark::DoNotOptimize(engine::Instantiate(model));
        countHere = false;
        KeepFrameStacks(copies);
        copyAllocations += allocations;
        if (++copied % static_cast<unsigned long long>(state.range(0)) == 0) {
            state.PauseTiming();
            for (Turret* t : game.GetWorld().FindObjectsOfType<Turret>())
                game.GetWorld().Destroy(&t->GetSceneObject());
            game.Tick(kFrameSeconds);
            state.ResumeTiming();
        }
    }
    state.counters["allocs_per_copy"] =
        copied == 0 ? 0 : static_cast<double>(copyAllocations) / static_cast<double>(copied);
}
BENCHMARK(BM_TurretCopy)->Arg(25)->Arg(500)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    StartTrace();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (traceAllocs) {
        PrintTrace("steady-frame allocations (levels 1 to 5)", earlySteadyStacks);
        PrintTrace("steady-frame allocations (level 6)", steadyStacks);
        for (const auto& [alive, counts] : *copyStacks) {
            const std::string what =
                "turret copy allocations (last run, up to " + std::to_string(alive) + " alive)";
            PrintTrace(what.c_str(), &counts);
        }
    }
    return 0;
}
