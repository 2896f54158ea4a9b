// Colliders, rigid bodies, ray casts and trigger events, stepped at a fixed rate of game time. One per
// Engine. Trigger rule: two enabled colliders of different objects, on layers the matrix lets meet, raise
// events when at least one of them is a trigger; neither needs a rigid body (bodies only move things, there
// is no solid response). Overlaps are sampled at each step, not swept: a collider that jumps across a trigger
// between two steps raises nothing. Events of a step go out pair by pair in registration order of the two
// colliders, first to the behaviours of the earlier one's object, then to the other's.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/object/transform.h"
#include "platform/physics/layers.h"
#include "platform/physics/physics_grid.h"
#include "platform/physics/physics_shapes.h"
#include "platform/physics/raycast.h"

namespace engine {

class Engine;
class Collider;
class RigidBody;
class SceneObject;
class Transform;

class PhysicsWorld final : public TransformWatcher {
public:
    explicit PhysicsWorld(Engine& engine);
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // Runs as many fixed steps (Time::fixedDeltaTime, 0.02 s) as the accumulated game time holds, at most
    // MaxStepsPerFrame; time beyond that is dropped so a slow frame never snowballs.
    void Simulate(float deltaTime);
    // One fixed step: bodies move, overlaps are found and enter, stay and exit go out.
    void Step(float dt);
    // End of frame: exits of pairs whose collider was destroyed this frame go out now, while both colliders
    // still exist. Disabled or switched-off colliders wait for the next step.
    void EndFrame();

    bool Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit,
                 float maxDistance = Physics::kInfinity, int layerMask = LayerMask::kDefaultRaycastLayers,
                 QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);

    Vector3 gravity{0, -9.81f, 0};
    // Whether rays asking for the global setting hit trigger colliders.
    bool queriesHitTriggers = true;
    // Enough for the longest frame the clock lets through (Time::maximumDeltaTime, 1/3 s).
    int maxStepsPerFrame = 17;

    // Collision matrix: whether colliders on layers `a` and `b` raise trigger events with each other.
    void SetLayerCollision(int a, int b, bool collide);
    bool LayersCollide(int a, int b) const;

    // Broadphase cell edge in world units (2 by default, about twice a grid cell's collider). Only changes
    // while no collider is registered; false otherwise.
    bool SetCellSize(float size);
    float CellSize() const { return grid.CellSize(); }

    int ColliderCount() const { return liveProxies; }
    // Overlapping pairs known after the last step.
    int PairCount() const { return static_cast<int>(pairs.size()); }
    // Work of the last step's search for new pairs: colliders that looked (moved, arrived or changed) and
    // the distinct colliders they were tested against. Candidates per searcher stay flat as a scene grows
    // at the same density; a broadphase that degrades shows here first.
    struct SearchStats {
        int searchers = 0;
        int candidates = 0;
    };
    const SearchStats& LastSearch() const { return lastSearch; }
    // The world shape and bounds the world holds for a registered collider, as of the last step; false when
    // the collider is not registered here.
    bool HeldShape(const Collider& c, WorldShape& shape, Aabb& bounds) const;

    // Called by colliders and bodies.
    void Add(Collider& c);
    void Remove(Collider& c);
    void MarkDirty(Collider& c);
    void Forget(Collider& c);
    void AddBody(RigidBody& b);
    void RemoveBody(RigidBody& b);
    // Called by a transform whose world pose changed, with the first of its proxies.
    void TransformMoved(uint32_t firstProxy) override;

private:
    // What the broadphase, the pair pass and rays read of every candidate, packed apart from the rest so that
    // ten thousand of them stay in cache.
    struct alignas(32) Hot {
        Aabb box;
        uint32_t queryStamp = 0;
        uint8_t layer = 0;
        bool trigger : 1 = false;
        bool exactBox : 1 = false;  // an unrotated box: `box` is the shape itself
        // Another collider was registered on the same object meanwhile: a pair with it must look whether
        // the two share their object. Never cleared while registered, which only costs that look.
        bool shared : 1 = false;
        // Its pairs need no more than its bounds: an unrotated box alone on its object.
        bool Plain() const { return exactBox && !shared; }
    };
    // What the sweep over known pairs reads of both colliders of each: a byte each, so that the pairs of ten
    // thousand colliders are swept without leaving the first-level cache.
    struct State {
        static constexpr uint8_t kAlive = 1;      // registered and in the grid
        static constexpr uint8_t kMoved = 2;      // since the last step
        static constexpr uint8_t kReceivers = 4;  // some behaviour on the object may take trigger events
        // No other bits: a record that is just kAlive is alive, has not moved and has nobody listening.
        uint8_t bits = 0;
        bool Alive() const { return (bits & kAlive) != 0; }
        bool Moved() const { return (bits & kMoved) != 0; }
        bool Receivers() const { return (bits & kReceivers) != 0; }
        void Set(uint8_t flag, bool on) { bits = static_cast<uint8_t>(on ? bits | flag : bits & ~flag); }
    };
    // Everything a ray hit reports sits in the first cache line.
    struct alignas(64) Proxy {
        SceneObject* object = nullptr;
        Collider* collider = nullptr;  // nullptr once forgotten at teardown
        Transform* transform = nullptr;
        unsigned componentsVersion = 0;
        uint32_t serial = 0;                    // registration order, never reused: the order of events
        unsigned version = 0;                   // the transform's WorldVersion the shape was made from
        uint32_t nextOnTransform = UINT32_MAX;  // next proxy of a collider on the same object
        bool leaving = false;                   // removed, its pairs end at the next step
        bool stale = false;                     // on staleList: its transform changed since the last Sync
        WorldShape shape;
        GridRange range;
        PhysicsGrid::CellBounds cells;  // `range` as Keeps reads it
        bool spread = false;  // `range` covers too many cells: the proxy is on the grid's oversized list
        // The range and the two answers kept from it, set together.
        void SetRange(const GridRange& r) {
            range = r;
            cells = PhysicsGrid::BoundsOf(r);
            spread = PhysicsGrid::IsOversized(r);
        }
        // What Follow needs of the shape: the collider's local centre as the turn part of the matrix makes
        // it, the bounds' half size, the transform's TurnVersion they were made at, and whether that turn
        // part was plain numbers.
        TurnedCenter turnedCenter;
        Vector3 extent{0};
        unsigned turnVersion = 0;
        bool movesOnly = false;
    };
    struct Pair {
        uint32_t a, b;  // proxy indices, a registered first
        uint64_t order;
    };
    enum class EventKind : unsigned char { Enter, Stay, Exit };
    // Made in pair order and sent in the order made.
    struct Event {
        EventKind kind;
        Collider* a;
        Collider* b;
        // The sole receiver of each side when it was known good as the event was made (see Ready).
        Behaviour* ra = nullptr;
        Behaviour* rb = nullptr;
    };
    // A collider's sole receiver, known current and active while the global change counters stand at these
    // values: an event then goes straight to it without looking at the collider. Parallel to proxies.
    struct ReadyReceiver {
        Behaviour* sole = nullptr;
        uint64_t components = ~uint64_t{0};
        uint64_t activity = ~uint64_t{0};
    };

    // Brings every proxy up to date with its layer and component list when a layer or component list
    // anywhere has changed since the last pass, then the proxies on layers in `layerMask` whose transforms
    // changed (the others wait on the list: a ray only ever looks at its own layers).
    void Sync(int layerMask = ~0);
    // Takes a proxy out of the grid and the pair search; its pairs end at the next step.
    void Detach(Collider& c, uint32_t index);
    // The world shape made from the collider and its transform's matrix, as a registration or a shape
    // change needs it.
    void MakeShape(uint32_t index);
    // MakeShape, then the grid and the pair search learn of the change.
    void Refresh(uint32_t index);
    // Refresh of a collider whose transform only moved (its rotation and scale stand).
    void Follow(uint32_t index);
    void Place(uint32_t index);
    // Place's rare part, kept apart so that the common one needs no registers saved: the bounds left their
    // cells, and the grid learns the new range.
    [[gnu::noinline]] void Regrid(uint32_t index);
    void MarkMoved(uint32_t index);
    void UpdatePairs();
    // Every pair a moved collider overlaps now (known or not), each once, in no particular order.
    void FindMovedPairs(std::vector<Pair>& found);
    // The last checks of a candidate whose layers and bounds already fit: its own object, the exact shapes.
    void TestCandidate(uint32_t a, uint32_t b, std::vector<Pair>& found);
    // Exact overlap of the two shapes (the pair's layers and objects are not looked at).
    bool ShapesMeet(uint32_t a, uint32_t b) const;
    Pair MakePair(uint32_t a, uint32_t b) const;
    void ReleaseProxy(uint32_t index);
    void ReleaseLeaving();
    void Dispatch();
    // The receiver noted for the proxy, if the counters still stand where they stood when it was noted.
    Behaviour* Ready(uint32_t index, uint64_t components, uint64_t activity) const {
        const ReadyReceiver& r = readyReceivers[index];
        return r.components == components && r.activity == activity ? r.sole : nullptr;
    }
    // An event to one side: straight to `ready` while nothing changed since the event was made, else through
    // the collider's checks.
    void Send(EventKind kind, Behaviour* ready, Collider& self, Collider& other);
    void Deliver(EventKind kind, Collider& self, Collider& other);
    static void Call(EventKind kind, Behaviour& b, Collider& other);
    // Rebuilds the collider's list of behaviours that take its events when its object's components changed.
    static bool RefreshReceivers(Collider& c);
    // Calls `visit(item)` for the items of the cells along the ray, nearest cell first, while the ray is
    // within `visit.Limit()` (the nearest hit so far).
    template <typename Fn>
    void WalkGrid(const Vector3& origin, const Vector3& dir, float maxDistance, Fn&& visit) const;
    struct RayQuery {
        Vector3 origin;
        Vector3 dir;
        Vector3 invDir;
        int layerMask;
        bool hitTriggers;
        float limit;  // max distance, then the nearest hit so far
        RayShapeHit best;
        uint32_t bestIndex = UINT32_MAX;
    };
    void RayAgainst(uint32_t index, RayQuery& q);

    Engine& engine;
    PhysicsGrid grid;
    std::vector<Proxy> proxies;
    std::vector<Hot> hot;      // parallel to proxies
    std::vector<State> state;  // parallel to proxies
    // Parallel to proxies as well: what an event names, read for every pair that raises one.
    std::vector<Collider*> colliderOf;
    std::vector<ReadyReceiver> readyReceivers;  // parallel to proxies
    // Parallel to proxies as well: each proxy's serial, which orders every pair the search finds.
    std::vector<uint32_t> serialOf;
    // The global change counters as the step's events were made.
    uint64_t eventsComponents = 0;
    uint64_t eventsActivity = 0;
    std::vector<uint32_t> freeProxies;
    // The first movedCount entries list the colliders marked moved, each once; as long as the proxies, so
    // that marking one never has to make room.
    std::vector<uint32_t> movedList;
    size_t movedCount = 0;
    std::vector<uint32_t> staleList;
    std::vector<uint32_t> leavingList;
    std::vector<Pair> pairs;         // sorted by `order`
    std::vector<Pair> scratchPairs;  // a step's overlaps of moved colliders
    std::vector<Pair> keptPairs;     // the next step's pairs, as they are made (swapped with `pairs`)
    std::vector<Event> events;       // in pair order
    std::vector<RigidBody*> bodies;
    uint32_t layerMatrix[LayerMask::kLayerCount];
    uint32_t nextSerial = 1;
    uint32_t queryStamp = 0;
    uint64_t seenObjectChanges = ~0ull;
    double accumulator = 0;
    int liveProxies = 0;
    SearchStats lastSearch;
};

}  // namespace engine
