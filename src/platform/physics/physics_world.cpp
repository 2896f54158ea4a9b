#include "platform/physics/physics_world.h"

#include <algorithm>
#include <cmath>

#include "platform/engine.h"
#include "platform/object/scene_object.h"
#include "platform/object/time.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigid_body.h"

namespace engine {

PhysicsWorld::PhysicsWorld(Engine& e) : engine(e) {
    for (auto& row : layerMatrix)
        row = ~0u;
    // Bullets fly in swarms past each other and over the ground; those contacts mean nothing to the game.
    SetLayerCollision(LayerMask::kBullet, LayerMask::kBullet, false);
    SetLayerCollision(LayerMask::kBullet, LayerMask::kGround, false);
    // A level holds a couple of hundred colliders, some sixty of them flying bullets with bodies, and a few
    // dozen overlaps at a time. Lists with room for several times that from the start keep the first
    // volleys and crowds of a level from growing them in the middle of play; a bigger world grows them once.
    constexpr size_t kBodyRoom = 256, kColliderRoom = 512, kPairRoom = 256;
    bodies.reserve(kBodyRoom);
    movedList.reserve(kColliderRoom);
    staleList.reserve(kColliderRoom);
    leavingList.reserve(kColliderRoom);
    freeProxies.reserve(kColliderRoom);
    pairs.reserve(kPairRoom);
    keptPairs.reserve(kPairRoom);
    scratchPairs.reserve(kPairRoom);
    events.reserve(kPairRoom);
}

PhysicsWorld::~PhysicsWorld() {
    // Colliders still registered outlive us only during engine teardown; cut them loose without events.
    for (size_t i = 0; i < proxies.size(); ++i) {
        Proxy& p = proxies[i];
        if (p.collider != nullptr && p.collider->world == this) {
            p.collider->world = nullptr;
            p.collider->proxy = -1;
        }
        if (state[i].Alive()) {  // a live record always has its collider, object and transform
            p.transform->physics = nullptr;
            p.transform->physicsProxies = UINT32_MAX;
        }
    }
}

void PhysicsWorld::SetLayerCollision(int a, int b, bool collide) {
    if (a < 0 || b < 0 || a >= LayerMask::kLayerCount || b >= LayerMask::kLayerCount) return;
    const uint32_t bitA = 1u << a;
    const uint32_t bitB = 1u << b;
    if (collide) {
        layerMatrix[a] |= bitB;
        layerMatrix[b] |= bitA;
    } else {
        layerMatrix[a] &= ~bitB;
        layerMatrix[b] &= ~bitA;
    }
}

bool PhysicsWorld::LayersCollide(int a, int b) const {
    if (a < 0 || b < 0 || a >= LayerMask::kLayerCount || b >= LayerMask::kLayerCount) return false;
    return (layerMatrix[a] >> b & 1u) != 0;
}

// ---- registration ----------------------------------------------------------------------------------------

void PhysicsWorld::Add(Collider& c) {
    if (c.world == this && c.proxy >= 0) return;
    uint32_t index;
    if (!freeProxies.empty()) {
        index = freeProxies.back();
        freeProxies.pop_back();
        proxies[index] = Proxy{};
        hot[index] = Hot{};
        state[index].bits &= State::kMoved;  // see ReleaseProxy
        readyReceivers[index] = ReadyReceiver{};
    } else {
        index = static_cast<uint32_t>(proxies.size());
        proxies.emplace_back();
        hot.emplace_back();
        state.emplace_back();
        colliderOf.emplace_back();
        readyReceivers.emplace_back();
        serialOf.emplace_back();
        movedList.emplace_back();
    }
    Proxy& p = proxies[index];
    Hot& h = hot[index];
    p.collider = &c;
    colliderOf[index] = &c;
    p.transform = &c.GetTransform();
    p.object = &c.GetSceneObject();
    p.serial = nextSerial++;
    serialOf[index] = p.serial;
    state[index].Set(State::kReceivers, RefreshReceivers(c));
    p.componentsVersion = p.object->ComponentsVersion();
    h.layer = static_cast<uint8_t>(p.object->GetLayer() & 31);
    state[index].Set(State::kAlive, true);
    c.world = this;
    c.proxy = static_cast<int>(index);
    ++liveProxies;
    p.nextOnTransform = p.transform->physicsProxies;
    if (p.nextOnTransform != UINT32_MAX) {
        h.shared = true;
        for (uint32_t i = p.nextOnTransform; i != UINT32_MAX; i = proxies[i].nextOnTransform)
            hot[i].shared = true;
    }
    p.transform->physicsProxies = index;
    p.transform->physics = this;
    MakeShape(index);
    p.SetRange(grid.RangeOf(h.box));
    grid.Insert(index, p.range);
    MarkMoved(index);
}

void PhysicsWorld::Remove(Collider& c) {
    if (c.world != this || c.proxy < 0) return;
    const auto index = static_cast<uint32_t>(c.proxy);
    Transform& t = *proxies[index].transform;
    uint32_t* link = &t.physicsProxies;
    while (*link != UINT32_MAX && *link != index)
        link = &proxies[*link].nextOnTransform;
    if (*link == index) *link = proxies[index].nextOnTransform;
    if (t.physicsProxies == UINT32_MAX) t.physics = nullptr;
    Detach(c, index);
}

void PhysicsWorld::Detach(Collider& c, uint32_t index) {
    grid.Remove(index, proxies[index].range);
    state[index].Set(State::kAlive, false);
    proxies[index].leaving = true;
    leavingList.push_back(index);
    c.proxy = -1;
    ++c.leavingProxies;
    --liveProxies;
}

void PhysicsWorld::Forget(Collider& c) {
    // Only engine teardown destroys a registered collider (everywhere else its disable hook ran first): there
    // is nobody left to tell, so the proxy just goes. Its transform may be gone already, so it keeps its
    // link: a change reported through it finds a proxy that is no longer alive, or that of a later collider,
    // and costs one needless look.
    if (c.proxy >= 0) {
        Detach(c, static_cast<uint32_t>(c.proxy));
        proxies[leavingList.back()].collider = nullptr;
        colliderOf[leavingList.back()] = nullptr;
        --c.leavingProxies;
    }
    if (c.leavingProxies > 0) {
        for (uint32_t index : leavingList) {
            if (proxies[index].collider == &c) proxies[index].collider = colliderOf[index] = nullptr;
        }
        c.leavingProxies = 0;
    }
    for (Event& e : events) {
        if (e.a == &c || e.b == &c) e.a = e.b = nullptr;
    }
}

bool PhysicsWorld::HeldShape(const Collider& c, WorldShape& shape, Aabb& bounds) const {
    if (c.world != this || c.proxy < 0) return false;
    shape = proxies[static_cast<size_t>(c.proxy)].shape;
    bounds = hot[static_cast<size_t>(c.proxy)].box;
    return true;
}

void PhysicsWorld::ReleaseProxy(uint32_t index) {
    if (Collider* c = proxies[index].collider; c != nullptr && proxies[index].leaving) --c->leavingProxies;
    proxies[index] = Proxy{};
    hot[index] = Hot{};
    // A record released while it is on the moved list (made, moved or changed since the last step) keeps its
    // mark: the collider that takes it next is on the list already, and is searched once.
    state[index].bits &= State::kMoved;
    colliderOf[index] = nullptr;
    readyReceivers[index] = ReadyReceiver{};
    serialOf[index] = 0;
    freeProxies.push_back(index);
}

void PhysicsWorld::MarkDirty(Collider& c) {
    if (c.world == this && c.proxy >= 0) Refresh(static_cast<uint32_t>(c.proxy));
}

void PhysicsWorld::AddBody(RigidBody& b) {
    if (std::find(bodies.begin(), bodies.end(), &b) == bodies.end()) bodies.push_back(&b);
}

void PhysicsWorld::RemoveBody(RigidBody& b) {
    bodies.erase(std::remove(bodies.begin(), bodies.end(), &b), bodies.end());
}

// ---- keeping world shapes current ------------------------------------------------------------------------

// MarkMoved, Follow and Place run for every moved collider of a step, one inside the other: made inline,
// they save a call's worth of registers apiece, about as much as their work.
[[gnu::always_inline]] inline void PhysicsWorld::MarkMoved(uint32_t index) {
    State& st = state[index];
    if (st.Moved()) return;
    st.Set(State::kMoved, true);
    movedList[movedCount++] = index;
}

void PhysicsWorld::MakeShape(uint32_t index) {
    Proxy& p = proxies[index];
    Hot& h = hot[index];
    const Collider& c = *p.collider;
    const Matrix4& m = p.transform->LocalToWorldMatrix();
    p.shape = c.ShapeFor(m);
    p.version = p.transform->WorldVersion();
    p.turnVersion = p.transform->TurnVersion();
    p.turnedCenter = TurnCenter(m, c.Center());
    p.extent = p.shape.Extent();
    // Moves keep this shape's axes and sizes only while the turn and scale they came from are plain numbers.
    const auto finite = [](const Vector4& v) {
        return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z) && std::isfinite(v.w);
    };
    p.movesOnly = finite(m[0]) && finite(m[1]) && finite(m[2]);
    h.trigger = c.isTrigger;
    h.box = p.shape.Bounds();
    h.exactBox = p.shape.kind == ShapeKind::Box && p.shape.aligned;
}

void PhysicsWorld::Refresh(uint32_t index) {
    MakeShape(index);
    Place(index);
}

[[gnu::always_inline]] inline void PhysicsWorld::Follow(uint32_t index) {
    // The transform only moved: the world shape keeps its axes and sizes, only its centre and bounds move.
    // Both come out of the same sums as in MakeShape, so the result is the same to the bit. A centre that is
    // no plain number (a parent sent to infinity spoils the turn part too) is made in full.
    Proxy& p = proxies[index];
    const Vector3 c = PlaceCenter(p.turnedCenter, p.transform->LocalToWorldMatrix()[3]);
    if (!p.movesOnly || !std::isfinite(c.x) || !std::isfinite(c.y) || !std::isfinite(c.z)) {
        Refresh(index);
        return;
    }
    p.shape.center = c;
    p.version = p.transform->WorldVersion();
    hot[index].box = {c - p.extent, c + p.extent};
    Place(index);
}

[[gnu::always_inline]] inline void PhysicsWorld::Place(uint32_t index) {
    if (!grid.Keeps(proxies[index].cells, hot[index].box)) Regrid(index);
    MarkMoved(index);
}

void PhysicsWorld::Regrid(uint32_t index) {
    Proxy& p = proxies[index];
    const GridRange range = grid.RangeOf(hot[index].box);
    if (!(range == p.range)) {
        grid.Move(index, p.range, range);
        p.SetRange(range);
    }
}

bool PhysicsWorld::SetCellSize(float size) {
    if (!(size > 0) || !proxies.empty()) return false;
    grid = PhysicsGrid(size);
    return true;
}

void PhysicsWorld::TransformMoved(uint32_t firstProxy) {
    for (uint32_t i = firstProxy; i != UINT32_MAX; i = proxies[i].nextOnTransform) {
        if (proxies[i].stale) continue;
        proxies[i].stale = true;
        staleList.push_back(i);
    }
}

void PhysicsWorld::Sync(int layerMask) {
    // Layers first: which stale colliders a ray needs depends on them.
    const uint64_t objectChanges = SceneObject::LayerOrComponentChanges();
    if (objectChanges != seenObjectChanges) {
        seenObjectChanges = objectChanges;
        const auto n = static_cast<uint32_t>(proxies.size());
        for (uint32_t i = 0; i < n; ++i) {
            if (!state[i].Alive()) continue;
            Proxy& p = proxies[i];
            const auto layer = static_cast<uint8_t>(p.object->GetLayer() & 31);
            if (layer != hot[i].layer) {
                hot[i].layer = layer;
                MarkMoved(i);
            }
            if (p.componentsVersion != p.object->ComponentsVersion()) {
                state[i].Set(State::kReceivers, RefreshReceivers(*p.collider));
                p.componentsVersion = p.object->ComponentsVersion();
            }
        }
    }
    // An index may come back after its proxy was released (and perhaps reused): the flag tells.
    size_t waiting = 0;
    for (size_t k = 0; k < staleList.size(); ++k) {
        const uint32_t i = staleList[k];
        Proxy& p = proxies[i];
        if (!p.stale) continue;
        if (!LayerMask::Contains(layerMask, hot[i].layer)) {
            // Nobody asks about it yet: the next step, or the next ray that does, brings it up to date.
            staleList[waiting++] = i;
            continue;
        }
        p.stale = false;
        if (!state[i].Alive() || p.transform->WorldVersion() == p.version) continue;
        if (p.transform->TurnVersion() == p.turnVersion) {
            Follow(i);
        } else {
            Refresh(i);
        }
    }
    staleList.resize(waiting);
}

// ---- stepping --------------------------------------------------------------------------------------------

void PhysicsWorld::Simulate(float deltaTime) {
    if (!(deltaTime > 0)) return;
    float fixed = engine.GetTime().fixedDeltaTime;
    if (!(fixed > 0)) fixed = 0.02f;
    accumulator += deltaTime;
    int steps = 0;
    // The small tolerance keeps frames that are exact multiples of the step from losing one to rounding.
    while (accumulator + 1e-7 >= fixed && steps < maxStepsPerFrame) {
        Step(fixed);
        accumulator -= fixed;
        ++steps;
    }
    if (accumulator >= fixed) accumulator = std::fmod(accumulator, static_cast<double>(fixed));
    if (accumulator < 0) accumulator = 0;
}

void PhysicsWorld::Step(float dt) {
    for (size_t i = 0; i < bodies.size(); ++i)
        bodies[i]->Integrate(dt, gravity);
    Sync();
    UpdatePairs();
    for (size_t k = 0; k < movedCount; ++k)
        state[movedList[k]].Set(State::kMoved, false);
    movedCount = 0;
    ReleaseLeaving();
    Dispatch();
}

bool PhysicsWorld::ShapesMeet(uint32_t a, uint32_t b) const {
    const Hot& ha = hot[a];
    const Hot& hb = hot[b];
    // Two unrotated boxes are their bounds: no need to fetch the shapes.
    if (ha.exactBox && hb.exactBox) return AlignedBoxesOverlap(ha.box, hb.box);
    return ha.box.Overlaps(hb.box) && ShapesOverlap(proxies[a].shape, proxies[b].shape);
}

PhysicsWorld::Pair PhysicsWorld::MakePair(uint32_t a, uint32_t b) const {
    uint32_t sa = serialOf[a], sb = serialOf[b];
    if (sa > sb) {
        std::swap(a, b);
        std::swap(sa, sb);
    }
    return {a, b, static_cast<uint64_t>(sa) << 32 | sb};
}

void PhysicsWorld::UpdatePairs() {
    events.clear();
    eventsComponents = SceneObject::LayerOrComponentChanges();
    eventsActivity = SceneObject::ActivityChanges();
    // Every overlap a moved collider has now, known or new, in the known pairs' order: one pass over both
    // lists then tells which pairs stay, which end and which begin, and raises their events in order.
    scratchPairs.clear();
    FindMovedPairs(scratchPairs);
    std::sort(scratchPairs.begin(), scratchPairs.end(),
              [](const Pair& x, const Pair& y) { return x.order < y.order; });
    // Pairs between objects where nothing listens raise nothing (the flags are read back every step).
    const auto raise = [&](EventKind kind, const Pair& pair, State a, State b) {
        if (!a.Receivers() && !b.Receivers()) return;
        Collider* ca = colliderOf[pair.a];
        Collider* cb = colliderOf[pair.b];
        if (ca != nullptr && cb != nullptr)
            events.push_back({kind, ca, cb, Ready(pair.a, eventsComponents, eventsActivity),
                              Ready(pair.b, eventsComponents, eventsActivity)});
    };
    // The search's pairs end in one that sorts after every real one (no two serials make it), so the walk
    // below never asks whether any are left; the next pairs are written into room made beforehand.
    const size_t found = scratchPairs.size();
    scratchPairs.push_back({0, 0, ~uint64_t{0}});
    keptPairs.resize(pairs.size() + found);
    Pair* out = keptPairs.data();
    const Pair* next = scratchPairs.data();
    uint64_t nextOrder = next->order;
    const State* const states = state.data();
    const auto enter = [&](const Pair& pair) {
        raise(EventKind::Enter, pair, states[pair.a], states[pair.b]);
        *out++ = pair;
        nextOrder = (++next)->order;
    };
    for (const Pair& pair : pairs) {
        const State a = states[pair.a];
        const State b = states[pair.b];
        // Most pairs of a quiet world: both alive, neither moved, nobody listening, no new pair before them.
        // They simply stay.
        *out = pair;
        const bool quiet = ((a.bits ^ State::kAlive) | (b.bits ^ State::kAlive)) == 0;
        if (quiet & (pair.order < nextOrder)) {
            ++out;
            continue;
        }
        while (nextOrder < pair.order)
            enter(*next);
        // A leaving collider's pairs end; a moved one's stay exactly when the search found them again. The
        // search only finds pairs of live colliders of which one moved, so a match says both.
        const bool alive = (a.bits & b.bits & State::kAlive) != 0;
        const bool moved = ((a.bits | b.bits) & State::kMoved) != 0;
        const bool again = nextOrder == pair.order;
        if (again) nextOrder = (++next)->order;
        const bool ends = !alive || (moved && !again);
        *out = pair;
        out += ends ? 0 : 1;
        if (((a.bits | b.bits) & State::kReceivers) != 0)
            raise(ends ? EventKind::Exit : EventKind::Stay, pair, a, b);
    }
    while (nextOrder != ~uint64_t{0})
        enter(*next);
    scratchPairs.pop_back();
    keptPairs.resize(static_cast<size_t>(out - keptPairs.data()));
    pairs.swap(keptPairs);
}

void PhysicsWorld::FindMovedPairs(std::vector<Pair>& found) {
    // Only colliders that moved (or arrived, or changed) can start or end a pair; two moved ones test once.
    // Moved colliders lie anywhere in memory, and so do their cells and neighbours: each is asked for a few
    // colliders ahead (its record, then its cells, then the neighbours listed there), so that the cache
    // misses of several colliders overlap instead of following one another.
    // A world that fits in the cache gains nothing by it and pays for the extra walks of the cells.
    constexpr size_t kRecordAhead = 12, kCellsAhead = 6, kItemsAhead = 3, kPrefetchFrom = 4096;
    const size_t n = movedCount;
    const bool prefetch = proxies.size() >= kPrefetchFrom;
    lastSearch = {};
    const auto rangeAhead = [&](size_t k) -> const GridRange* {
        const uint32_t index = movedList[k];
        return state[index].Alive() ? &proxies[index].range : nullptr;
    };
    Hot* const hots = hot.data();
    const State* const states = state.data();
    int candidates = 0;
    for (size_t k = 0; k < n; ++k) {
        if (prefetch && k + kRecordAhead < n) __builtin_prefetch(&proxies[movedList[k + kRecordAhead]].range);
        if (prefetch && k + kCellsAhead < n) {
            if (const GridRange* r = rangeAhead(k + kCellsAhead)) grid.PrefetchCells(*r);
        }
        if (prefetch && k + kItemsAhead < n) {
            if (const GridRange* r = rangeAhead(k + kItemsAhead))
                grid.PrefetchItems(*r, [&](uint32_t j) { __builtin_prefetch(&hots[j]); });
        }
        const uint32_t index = movedList[k];
        if (!states[index].Alive()) continue;
        const uint32_t stamp = ++queryStamp;
        Hot& self = hots[index];
        self.queryStamp = stamp;
        ++lastSearch.searchers;
        // The cheap tests of a candidate run here, on the packed records alone; the few that pass them go on
        // to the pair's own checks.
        const Aabb box = self.box;
        const uint32_t meets = layerMatrix[self.layer];
        const bool trigger = self.trigger;
        const bool plain = self.Plain();
        // The tests of a new candidate are worked out and put together without a branch: whether its bounds
        // miss follows no pattern a branch could learn.
        // The bounds go in as plain numbers, kept in registers across the items.
        const float x0 = box.min.x, y0 = box.min.y, z0 = box.min.z, x1 = box.max.x, y1 = box.max.y,
                    z1 = box.max.z;
        const auto test = [&, x0, y0, z0, x1, y1, z1, stamp, index](uint32_t j) {
            Hot& other = hots[j];
            if (other.queryStamp == stamp) return;
            other.queryStamp = stamp;
            ++candidates;
            const State st = states[j];
            const Aabb& o = other.box;
            const bool bounds = (x0 <= o.max.x) & (o.min.x <= x1) & (y0 <= o.max.y) & (o.min.y <= y1) &
                                (z0 <= o.max.z) & (o.min.z <= z1);
            const bool alive = st.Alive(), searchedAlready = st.Moved() && j < index;
            const bool pass = alive & !searchedAlready & (trigger | other.trigger) &
                              ((meets >> other.layer & 1u) != 0) & bounds;
            if (!pass) return;
            // Two plain boxes meet as their bounds do, and each is alone on its object: nothing else to
            // fetch. Others go through the pair's own checks.
            if (plain && other.Plain()) {
                if (AlignedBoxesOverlap(box, o)) found.push_back(MakePair(index, j));
                return;
            }
            TestCandidate(index, j, found);
        };
        const Proxy& p = proxies[index];
        if (p.spread) {
            for (uint32_t j = 0; j < proxies.size(); ++j)
                test(j);
            continue;
        }
        grid.ForEachItem(p.range, test);
        for (uint32_t j : grid.Oversized())
            test(j);
    }
    lastSearch.candidates = candidates;
}

void PhysicsWorld::TestCandidate(uint32_t ia, uint32_t ib, std::vector<Pair>& found) {
    if (proxies[ia].object == proxies[ib].object || !ShapesMeet(ia, ib)) return;
    found.push_back(MakePair(ia, ib));
}

void PhysicsWorld::ReleaseLeaving() {
    for (uint32_t index : leavingList)
        ReleaseProxy(index);
    leavingList.clear();
}

void PhysicsWorld::EndFrame() {
    // Handlers may destroy more colliders; a few rounds settle every chain the game builds.
    for (int round = 0; round < 8 && !leavingList.empty(); ++round) {
        const auto destroyed = [&](uint32_t index) {
            const Proxy& p = proxies[index];
            return p.leaving && p.collider != nullptr && p.collider->IsDestroyed();
        };
        if (std::none_of(leavingList.begin(), leavingList.end(), destroyed)) return;
        events.clear();
        size_t kept = 0;
        for (const Pair& pair : pairs) {
            if (destroyed(pair.a) || destroyed(pair.b)) {
                Collider* a = proxies[pair.a].collider;
                Collider* b = proxies[pair.b].collider;
                if (a != nullptr && b != nullptr) events.push_back({EventKind::Exit, a, b});
                continue;
            }
            pairs[kept++] = pair;
        }
        pairs.resize(kept);
        // In place and in order (std::stable_partition takes a buffer from the heap every time).
        size_t staying = 0;
        for (size_t k = 0; k < leavingList.size(); ++k) {
            const uint32_t index = leavingList[k];
            if (destroyed(index)) {
                ReleaseProxy(index);
            } else {
                leavingList[staying++] = index;
            }
        }
        leavingList.resize(staying);
        Dispatch();
    }
}

// ---- events ----------------------------------------------------------------------------------------------

void PhysicsWorld::Dispatch() {
    for (size_t i = 0; i < events.size(); ++i) {
        const Event e = events[i];
        if (e.a == nullptr || e.b == nullptr) continue;
        Send(e.kind, e.ra, *e.a, *e.b);
        if (events[i].a == nullptr) continue;  // torn down meanwhile
        Send(e.kind, e.rb, *e.b, *e.a);
    }
    events.clear();
}

bool PhysicsWorld::RefreshReceivers(Collider& self) {
    const SceneObject& o = self.GetSceneObject();
    if (self.receiversVersion == o.ComponentsVersion()) return !self.receivers.empty();
    // Rebuilt whenever the object's components change, so no entry outlives its component.
    self.receivers.clear();
    for (const auto& c : o.Components()) {
        if (SceneObject::As<Collider>(c.get()) != nullptr || SceneObject::As<RigidBody>(c.get()) != nullptr)
            continue;
        if (auto* b = SceneObject::As<Behaviour>(c.get())) self.receivers.push_back(b);
    }
    self.receiversVersion = o.ComponentsVersion();
    self.soleReceiver = self.receivers.size() == 1 ? self.receivers.front() : nullptr;
    return !self.receivers.empty();
}

void PhysicsWorld::Send(EventKind kind, Behaviour* ready, Collider& self, Collider& other) {
    // What Deliver would find: the collider's looks still stand, so its one receiver takes the event if it
    // is enabled.
    if (ready != nullptr && SceneObject::LayerOrComponentChanges() == eventsComponents &&
        SceneObject::ActivityChanges() == eventsActivity) {
        if (ready->IsEnabled()) Call(kind, *ready, other);
        return;
    }
    Deliver(kind, self, other);
}

void PhysicsWorld::Call(EventKind kind, Behaviour& b, Collider& other) {
    switch (kind) {
        case EventKind::Enter:
            b.OnTriggerEnter(other);
            break;
        case EventKind::Stay:
            b.OnTriggerStay(other);
            break;
        case EventKind::Exit:
            b.OnTriggerExit(other);
            break;
    }
}

void PhysicsWorld::Deliver(EventKind kind, Collider& self, Collider& other) {
    // Component lists and activity change only together with their global counters.
    const uint64_t components = SceneObject::LayerOrComponentChanges();
    if (self.receiversStamp != components) {
        RefreshReceivers(self);
        self.receiversStamp = components;
    }
    if (self.receivers.empty()) return;
    SceneObject& o = self.GetSceneObject();
    // Destroying bumps the activity counter too: a stamp taken while no receiver was destroyed vouches for
    // all of them until the counter moves.
    const auto stillActive = [&] {
        const uint64_t activity = SceneObject::ActivityChanges();
        if (self.activeStamp == activity) return true;
        if (!o.ActiveInHierarchy()) return false;
        for (const Behaviour* b : self.receivers)
            if (b->IsDestroyed()) return true;
        self.activeStamp = activity;
        return true;
    };
    if (!stillActive()) return;
    // Both looks hold now: until either counter moves, the next events of this collider may skip them.
    if (self.world == this && self.proxy >= 0 && self.soleReceiver != nullptr && self.receivers.size() == 1 &&
        self.activeStamp == SceneObject::ActivityChanges()) {
        readyReceivers[static_cast<size_t>(self.proxy)] = {self.soleReceiver, components, self.activeStamp};
    }
    // Handlers may add components (they wait for the next event) or destroy them (skipped from then on).
    const size_t n = self.receivers.size();
    for (size_t i = 0; i < n && i < self.receivers.size(); ++i) {
        Behaviour* b = n == 1 && self.soleReceiver != nullptr ? self.soleReceiver : self.receivers[i];
        if (!b->IsEnabled()) continue;
        if (self.activeStamp != SceneObject::ActivityChanges() && b->IsDestroyed()) continue;
        Call(kind, *b, other);
        if (!stillActive()) return;
    }
}

}  // namespace engine
