// Trigger pair steps and ray casts: our PhysicsWorld beside Bullet's collision world and a bare uniform grid
// written here, on the same scenes: unit boxes scattered on a square plane, every box a trigger, the first
// 10% of them moving each step; rays of length 50 from random points on the plane. The plane grows with the
// box count (200 x 200 at 10,000, about 63 x 63 at 1,000) so the boxes stand equally dense at every size:
// on a fixed plane the overlapping pairs grow with the square of the count, and the step with them.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include "platform/engine.h"
#include "platform/object/scene_object.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/raycast.h"

#ifdef TG_HAVE_BULLET
#include <btBulletCollisionCommon.h>
#endif

namespace {

// Side of the plane for `count` boxes: one box per 4 square units.
float PlaneFor(int count) {
    return 200.0f * std::sqrt(static_cast<float>(count) / 10000.0f);
}
constexpr float kStep = 0.02f;
constexpr int kRays = 1000;
constexpr float kRayLength = 50.0f;

struct Scene {
    std::vector<engine::Vector3> positions;
    std::vector<engine::Vector3> velocities;  // zero for the 90% that stand still
    int moving = 0;
    float plane = 0;  // side of the square the boxes stand on
};

Scene MakeScene(int count) {
    std::mt19937 rng(1234);
    Scene s;
    s.plane = PlaneFor(count);
    std::uniform_real_distribution<float> coord(0.5f, s.plane - 0.5f);
    std::uniform_real_distribution<float> angle(0.0f, 6.2831853f);
    s.moving = count / 10;
    for (int i = 0; i < count; ++i) {
        s.positions.push_back({coord(rng), 0.5f, coord(rng)});
        const float a = angle(rng);
        s.velocities.push_back(i < s.moving ? engine::Vector3{std::cos(a), 0, std::sin(a)} * 2.0f
                                            : engine::Vector3{0});
    }
    return s;
}

// Moves the moving boxes one step, bouncing off the plane's edges.
void Advance(Scene& s) {
    for (int i = 0; i < s.moving; ++i) {
        engine::Vector3& p = s.positions[static_cast<size_t>(i)];
        engine::Vector3& v = s.velocities[static_cast<size_t>(i)];
        p += v * kStep;
        if (p.x < 0.5f || p.x > s.plane - 0.5f) v.x = -v.x;
        if (p.z < 0.5f || p.z > s.plane - 0.5f) v.z = -v.z;
    }
}

struct Ray {
    engine::Vector3 origin;
    engine::Vector3 direction;
};

std::vector<Ray> MakeRays(const Scene& s) {
    std::mt19937 rng(99);
    std::uniform_real_distribution<float> coord(0.0f, s.plane);
    std::uniform_real_distribution<float> angle(0.0f, 6.2831853f);
    std::vector<Ray> rays;
    for (int i = 0; i < kRays; ++i) {
        const float a = angle(rng);
        rays.push_back({{coord(rng), 0.5f, coord(rng)}, {std::cos(a), 0, std::sin(a)}});
    }
    return rays;
}

// ---- ours ------------------------------------------------------------------------------------------------

struct OurScene {
    std::unique_ptr<engine::Engine> engine;
    std::vector<engine::Transform*> transforms;
};

// Counts what it hears, so that every pair's events are really delivered.
class Listener : public engine::Behaviour {
public:
    long heard = 0;
    void OnTriggerEnter(engine::Collider&) override { ++heard; }
    void OnTriggerStay(engine::Collider&) override { ++heard; }
    void OnTriggerExit(engine::Collider&) override { ++heard; }
};

OurScene BuildOurs(const Scene& s, bool listening = false) {
    engine::EngineConfig config;
    config.logToStderr = false;
    OurScene o{std::make_unique<engine::Engine>(config), {}};
    for (const auto& p : s.positions) {
        engine::SceneObject* obj = engine::SceneObject::Create("Box");
        obj->GetTransform().SetPosition(p);
        obj->AddComponent<engine::BoxCollider>()->SetTrigger(true);
        if (listening) obj->AddComponent<Listener>();
        o.transforms.push_back(&obj->GetTransform());
    }
    o.engine->Physics().Step(kStep);  // first step: everything enters
    return o;
}

// One benchmark step: the moving boxes move, their transforms follow, the world steps.
void StepOurs(Scene& s, OurScene& o) {
    Advance(s);
    for (int i = 0; i < s.moving; ++i)
        o.transforms[static_cast<size_t>(i)]->SetPosition(s.positions[static_cast<size_t>(i)]);
    o.engine->Physics().Step(kStep);
}

// `listening`: every box carries a behaviour that takes its trigger events, so each pair costs two calls.
void BM_PairStep_Ours(benchmark::State& state, bool listening) {
    Scene s = MakeScene(static_cast<int>(state.range(0)));
    OurScene o = BuildOurs(s, listening);
    engine::PhysicsWorld& physics = o.engine->Physics();
    for (auto _ : state)
        StepOurs(s, o);
    state.counters["pairs"] = physics.PairCount();
    const auto& search = physics.LastSearch();
    state.counters["tested_per_mover"] =
        search.searchers > 0 ? double(search.candidates) / search.searchers : 0;
}

// Ten separate worlds of `range(0)` boxes each, stepped one after another: the same colliders, the same work
// and the same memory as one world ten times the size, but each step only ever touches one small world. Set
// beside BM_PairStep/ours at ten times the count, the difference is what one large working set costs in
// cache misses over ten small ones.
void BM_PairStep_OursTenWorlds(benchmark::State& state) {
    std::vector<Scene> scenes;
    std::vector<OurScene> worlds;  // each built while it is the current engine
    for (int w = 0; w < 10; ++w) {
        scenes.push_back(MakeScene(static_cast<int>(state.range(0))));
        worlds.push_back(BuildOurs(scenes.back()));
    }
    for (auto _ : state) {
        for (size_t w = 0; w < worlds.size(); ++w)
            StepOurs(scenes[w], worlds[w]);
    }
    // Engines nest: the last one made goes first.
    while (!worlds.empty())
        worlds.pop_back();
}

void BM_Raycast_Ours(benchmark::State& state) {
    Scene s = MakeScene(static_cast<int>(state.range(0)));
    OurScene o = BuildOurs(s);
    const auto rays = MakeRays(s);
    engine::PhysicsWorld& physics = o.engine->Physics();
    int hits = 0;
    for (auto _ : state) {
        hits = 0;
        for (const Ray& r : rays) {
            engine::RaycastHit hit;
            hits += physics.Raycast(r.origin, r.direction, hit, kRayLength) ? 1 : 0;
        }
        benchmark::DoNotOptimize(hits);
    }
    state.counters["hits"] = hits;
    state.counters["ns_per_ray"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kRays,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// ---- bare grid over plain structs
// --------------------------------------------------------------------------

// The least a grid can do: axis-aligned boxes in a dense 2D array of cells, no objects, no events.
struct BareGrid {
    static constexpr float kCell = 2.0f;
    struct Box {
        float minX, minZ, maxX, maxZ, minY, maxY;
        int cx0, cz0, cx1, cz1;
    };
    int cellsPerSide;  // per side of the plane
    std::vector<Box> boxes;
    std::vector<std::vector<int>> cells;
    std::vector<uint32_t> stamp;
    uint32_t query = 0;
    size_t pairs = 0;

    int CellOf(float v) const {
        return std::clamp(static_cast<int>(std::floor(v / kCell)), 0, cellsPerSide - 1);
    }
    void Place(int i, const engine::Vector3& p, bool fresh) {
        Box& b = boxes[static_cast<size_t>(i)];
        b = {p.x - 0.5f, p.z - 0.5f, p.x + 0.5f, p.z + 0.5f, p.y - 0.5f,
             p.y + 0.5f, b.cx0,      b.cz0,      b.cx1,      b.cz1};
        const int cx0 = CellOf(b.minX), cz0 = CellOf(b.minZ), cx1 = CellOf(b.maxX), cz1 = CellOf(b.maxZ);
        if (!fresh && cx0 == b.cx0 && cz0 == b.cz0 && cx1 == b.cx1 && cz1 == b.cz1) return;
        if (!fresh) {
            for (int z = b.cz0; z <= b.cz1; ++z)
                for (int x = b.cx0; x <= b.cx1; ++x) {
                    auto& c = cells[static_cast<size_t>(z * cellsPerSide + x)];
                    c.erase(std::find(c.begin(), c.end(), i));
                }
        }
        b.cx0 = cx0, b.cz0 = cz0, b.cx1 = cx1, b.cz1 = cz1;
        for (int z = cz0; z <= cz1; ++z)
            for (int x = cx0; x <= cx1; ++x)
                cells[static_cast<size_t>(z * cellsPerSide + x)].push_back(i);
    }
    explicit BareGrid(const Scene& s)
        : cellsPerSide(static_cast<int>(s.plane / kCell) + 1),
          boxes(s.positions.size()),
          cells(static_cast<size_t>(cellsPerSide * cellsPerSide)),
          stamp(s.positions.size(), 0) {
        for (size_t i = 0; i < s.positions.size(); ++i)
            Place(static_cast<int>(i), s.positions[i], true);
    }
    static bool Overlap(const Box& a, const Box& b) {
        return a.minX < b.maxX && b.minX < a.maxX && a.minZ < b.maxZ && b.minZ < a.maxZ && a.minY < b.maxY &&
               b.minY < a.maxY;
    }
    // Every overlapping pair, from scratch.
    size_t AllPairs() {
        size_t n = 0;
        for (size_t i = 0; i < boxes.size(); ++i)
            n += PairsOf(static_cast<int>(i), true);
        return n;
    }
    // Pairs of box i; with `higherOnly` each pair is counted once over a full sweep.
    size_t PairsOf(int i, bool higherOnly) {
        const Box& a = boxes[static_cast<size_t>(i)];
        ++query;
        size_t n = 0;
        for (int z = a.cz0; z <= a.cz1; ++z)
            for (int x = a.cx0; x <= a.cx1; ++x)
                for (int j : cells[static_cast<size_t>(z * cellsPerSide + x)]) {
                    if (j == i || (higherOnly && j < i) || stamp[static_cast<size_t>(j)] == query) continue;
                    stamp[static_cast<size_t>(j)] = query;
                    n += Overlap(a, boxes[static_cast<size_t>(j)]) ? 1 : 0;
                }
        return n;
    }
    // Calls fn(j) for every box j overlapping box i.
    template <typename Fn>
    void VisitPartners(int i, Fn&& fn) {
        const Box& a = boxes[static_cast<size_t>(i)];
        ++query;
        for (int z = a.cz0; z <= a.cz1; ++z)
            for (int x = a.cx0; x <= a.cx1; ++x)
                for (int j : cells[static_cast<size_t>(z * cellsPerSide + x)]) {
                    if (j == i || stamp[static_cast<size_t>(j)] == query) continue;
                    stamp[static_cast<size_t>(j)] = query;
                    if (Overlap(a, boxes[static_cast<size_t>(j)])) fn(j);
                }
    }
    bool Raycast(const Ray& r, float maxDistance, float& best) const;
};

bool BareGrid::Raycast(const Ray& r, float maxDistance, float& best) const {
    int cx = CellOf(r.origin.x), cz = CellOf(r.origin.z);
    const int sx = r.direction.x > 0 ? 1 : -1, sz = r.direction.z > 0 ? 1 : -1;
    const float dx = std::fabs(r.direction.x) > 1e-9f ? r.direction.x : 1e-9f;
    const float dz = std::fabs(r.direction.z) > 1e-9f ? r.direction.z : 1e-9f;
    float tx = ((cx + (sx > 0)) * kCell - r.origin.x) / dx, tz = ((cz + (sz > 0)) * kCell - r.origin.z) / dz;
    const float ddx = kCell / std::fabs(dx), ddz = kCell / std::fabs(dz);
    best = maxDistance;
    bool hit = false;
    for (;;) {
        for (int j : cells[static_cast<size_t>(cz * cellsPerSide + cx)]) {
            const Box& b = boxes[static_cast<size_t>(j)];
            if (r.origin.x > b.minX && r.origin.x < b.maxX && r.origin.z > b.minZ && r.origin.z < b.maxZ)
                continue;
            const float ax = (b.minX - r.origin.x) / dx, bx = (b.maxX - r.origin.x) / dx;
            const float az = (b.minZ - r.origin.z) / dz, bz = (b.maxZ - r.origin.z) / dz;
            const float t0 = std::max(std::min(ax, bx), std::min(az, bz));
            const float t1 = std::min(std::max(ax, bx), std::max(az, bz));
            if (t0 <= t1 && t1 >= 0 && t0 < best) best = std::max(t0, 0.0f), hit = true;
        }
        const float next = std::min(tx, tz);
        if (next > best) return hit;
        if (tx < tz)
            cx += sx, tx += ddx;
        else
            cz += sz, tz += ddz;
        if (cx < 0 || cz < 0 || cx >= cellsPerSide || cz >= cellsPerSide) return hit;
    }
}

void BM_PairStep_Grid(benchmark::State& state) {
    Scene s = MakeScene(static_cast<int>(state.range(0)));
    BareGrid g(s);
    size_t pairs = 0;
    for (auto _ : state) {
        Advance(s);
        for (int i = 0; i < s.moving; ++i)
            g.Place(i, s.positions[static_cast<size_t>(i)], false);
        pairs = g.AllPairs();
        benchmark::DoNotOptimize(pairs);
    }
    state.counters["pairs"] = static_cast<double>(pairs);
}

// Only the moving boxes look for partners: the least an incremental step can do.
void BM_PairStep_GridMoving(benchmark::State& state) {
    Scene s = MakeScene(static_cast<int>(state.range(0)));
    BareGrid g(s);
    size_t found = 0;
    for (auto _ : state) {
        Advance(s);
        found = 0;
        for (int i = 0; i < s.moving; ++i)
            g.Place(i, s.positions[static_cast<size_t>(i)], false);
        for (int i = 0; i < s.moving; ++i)
            found += g.PairsOf(i, false);
        benchmark::DoNotOptimize(found);
    }
    state.counters["moving_pairs"] = static_cast<double>(found);
}

// The moving-grid loop doing the whole job of a trigger step: it also keeps the set of overlapping pairs
// from step to step and tells which began and which ended, as a world must to raise enter, stay and exit.
// Its pair count matches BM_PairStep/ours.
void BM_PairStep_GridMovingPairs(benchmark::State& state) {
    Scene s = MakeScene(static_cast<int>(state.range(0)));
    BareGrid g(s);
    const auto moving = [&](uint32_t i) { return static_cast<int>(i) < s.moving; };
    const auto key = [](uint32_t a, uint32_t b) { return uint64_t{std::min(a, b)} << 32 | std::max(a, b); };
    std::vector<uint64_t> pairs, found, kept;
    // Every pair of the first step, from scratch.
    for (uint32_t i = 0; i < g.boxes.size(); ++i)
        g.VisitPartners(static_cast<int>(i), [&](int j) {
            if (static_cast<uint32_t>(j) > i) pairs.push_back(key(i, static_cast<uint32_t>(j)));
        });
    std::sort(pairs.begin(), pairs.end());
    size_t changes = 0;
    for (auto _ : state) {
        Advance(s);
        for (int i = 0; i < s.moving; ++i)
            g.Place(i, s.positions[static_cast<size_t>(i)], false);
        // The pairs of the moving boxes now, each once.
        found.clear();
        for (int i = 0; i < s.moving; ++i)
            g.VisitPartners(i, [&](int j) {
                if (!moving(static_cast<uint32_t>(j)) || j > i)
                    found.push_back(key(static_cast<uint32_t>(i), static_cast<uint32_t>(j)));
            });
        std::sort(found.begin(), found.end());
        // Pairs of standing boxes stay; those of moving ones are compared with what was found: the
        // differences are the enters and exits.
        kept.clear();
        changes = 0;
        size_t f = 0;
        for (uint64_t p : pairs) {
            if (!moving(static_cast<uint32_t>(p >> 32)) && !moving(static_cast<uint32_t>(p))) {
                kept.push_back(p);
                continue;
            }
            while (f < found.size() && found[f] < p)
                ++changes, ++f;  // entered
            if (f < found.size() && found[f] == p)
                ++f;
            else
                ++changes;  // ended
        }
        changes += found.size() - f;
        const size_t standing = kept.size();
        kept.insert(kept.end(), found.begin(), found.end());
        std::inplace_merge(kept.begin(), kept.begin() + static_cast<ptrdiff_t>(standing), kept.end());
        pairs.swap(kept);
        benchmark::DoNotOptimize(changes);
    }
    state.counters["pairs"] = static_cast<double>(pairs.size());
}

void BM_Raycast_Grid(benchmark::State& state) {
    Scene s = MakeScene(static_cast<int>(state.range(0)));
    BareGrid g(s);
    const auto rays = MakeRays(s);
    int hits = 0;
    for (auto _ : state) {
        hits = 0;
        for (const Ray& r : rays) {
            float d;
            hits += g.Raycast(r, kRayLength, d) ? 1 : 0;
        }
        benchmark::DoNotOptimize(hits);
    }
    state.counters["hits"] = hits;
    state.counters["ns_per_ray"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kRays,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// ---- Bullet ----------------------------------------------------------------------------------------------

#ifdef TG_HAVE_BULLET
struct BulletScene {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btCollisionWorld world{&dispatcher, &broadphase, &config};
    btBoxShape shape{btVector3(0.5f, 0.5f, 0.5f)};
    std::vector<std::unique_ptr<btCollisionObject>> objects;

    // `filterStatic`: the standing boxes are static objects, so static-static pairs are never formed.
    BulletScene(const Scene& s, bool filterStatic) {
        for (size_t i = 0; i < s.positions.size(); ++i) {
            auto o = std::make_unique<btCollisionObject>();
            o->setCollisionShape(&shape);
            const auto& p = s.positions[i];
            o->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(p.x, p.y, p.z)));
            const bool standing = static_cast<int>(i) >= s.moving;
            int flags = btCollisionObject::CF_NO_CONTACT_RESPONSE;
            if (filterStatic && standing) flags |= btCollisionObject::CF_STATIC_OBJECT;
            o->setCollisionFlags(flags);
            if (filterStatic && standing) {
                world.addCollisionObject(o.get(), btBroadphaseProxy::StaticFilter,
                                         btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
            } else {
                world.addCollisionObject(o.get());
            }
            objects.push_back(std::move(o));
        }
        world.setForceUpdateAllAabbs(!filterStatic);
        world.performDiscreteCollisionDetection();
    }
    size_t Touching() {
        size_t n = 0;
        const int manifolds = dispatcher.getNumManifolds();
        for (int i = 0; i < manifolds; ++i)
            n += dispatcher.getManifoldByIndexInternal(i)->getNumContacts() > 0;
        return n;
    }
};

void BM_PairStep_Bullet(benchmark::State& state, bool filterStatic) {
    Scene s = MakeScene(static_cast<int>(state.range(0)));
    BulletScene b(s, filterStatic);
    size_t touching = 0;
    for (auto _ : state) {
        Advance(s);
        for (int i = 0; i < s.moving; ++i) {
            const auto& p = s.positions[static_cast<size_t>(i)];
            btCollisionObject* o = b.objects[static_cast<size_t>(i)].get();
            o->getWorldTransform().setOrigin(btVector3(p.x, p.y, p.z));
            if (filterStatic) b.world.updateSingleAabb(o);
        }
        b.world.performDiscreteCollisionDetection();
        touching = b.Touching();
        benchmark::DoNotOptimize(touching);
    }
    state.counters["pairs"] = static_cast<double>(touching);
}

void BM_Raycast_Bullet(benchmark::State& state) {
    Scene s = MakeScene(static_cast<int>(state.range(0)));
    BulletScene b(s, true);
    const auto rays = MakeRays(s);
    int hits = 0;
    for (auto _ : state) {
        hits = 0;
        for (const Ray& r : rays) {
            const btVector3 from(r.origin.x, r.origin.y, r.origin.z);
            const auto end = r.origin + r.direction * kRayLength;
            const btVector3 to(end.x, end.y, end.z);
            btCollisionWorld::ClosestRayResultCallback cb(from, to);
            b.world.rayTest(from, to, cb);
            hits += cb.hasHit() ? 1 : 0;
        }
        benchmark::DoNotOptimize(hits);
    }
    state.counters["hits"] = hits;
    state.counters["ns_per_ray"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kRays,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
#endif

void Sizes(benchmark::internal::Benchmark* b) {
    b->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
}

BENCHMARK_CAPTURE(BM_PairStep_Ours, quiet, false)->Name("BM_PairStep/ours")->Apply(Sizes);
BENCHMARK_CAPTURE(BM_PairStep_Ours, listening, true)->Name("BM_PairStep/ours_listening")->Apply(Sizes);
BENCHMARK(BM_PairStep_OursTenWorlds)
    ->Name("BM_PairStep/ours_ten_worlds")
    ->Arg(1000)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PairStep_Grid)->Name("BM_PairStep/grid")->Apply(Sizes);
BENCHMARK(BM_PairStep_GridMoving)->Name("BM_PairStep/grid_moving")->Apply(Sizes);
BENCHMARK(BM_PairStep_GridMovingPairs)->Name("BM_PairStep/grid_moving_pairs")->Apply(Sizes);
BENCHMARK(BM_Raycast_Ours)->Name("BM_Raycast/ours")->Apply(Sizes);
BENCHMARK(BM_Raycast_Grid)->Name("BM_Raycast/grid")->Apply(Sizes);
#ifdef TG_HAVE_BULLET
BENCHMARK_CAPTURE(BM_PairStep_Bullet, all, false)->Name("BM_PairStep/bullet")->Apply(Sizes);
BENCHMARK_CAPTURE(BM_PairStep_Bullet, filtered, true)->Name("BM_PairStep/bullet_static")->Apply(Sizes);
BENCHMARK(BM_Raycast_Bullet)->Name("BM_Raycast/bullet")->Apply(Sizes);
#endif

}  // namespace

BENCHMARK_MAIN();
