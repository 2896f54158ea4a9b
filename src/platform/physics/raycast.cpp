#include "platform/physics/raycast.h"

#include <algorithm>
#include <cmath>

#include "platform/engine.h"
#include "platform/object/scene_object.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigid_body.h"

namespace engine {

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance,
                      int layerMask, QueryTriggerInteraction triggers) {
    return Engine::Current().Physics().Raycast(origin, direction, hit, maxDistance, layerMask, triggers);
}

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, int layerMask,
                      QueryTriggerInteraction triggers) {
    RaycastHit ignored;
    return Engine::Current().Physics().Raycast(origin, direction, ignored, maxDistance, layerMask, triggers);
}

// ---- PhysicsWorld's side: walking the grid along the ray
// -------------------------------------------------------------------------------------------

template <typename Fn>
void PhysicsWorld::WalkGrid(const Vector3& origin, const Vector3& dir, float maxDistance, Fn&& visit) const {
    if (grid.Empty()) return;
    const GridRange used = grid.UsedCells();
    const Vector3 lo = grid.CellCorner(used.lo);
    const Vector3 hi = grid.CellCorner(used.hi + 1);
    float t0 = 0;
    float t1 = maxDistance;
    for (int i = 0; i < 3; ++i) {
        if (std::fabs(dir[i]) < 1e-12f) {
            if (origin[i] < lo[i] || origin[i] > hi[i]) return;
            continue;
        }
        float ta = (lo[i] - origin[i]) / dir[i];
        float tb = (hi[i] - origin[i]) / dir[i];
        if (ta > tb) std::swap(ta, tb);
        t0 = std::max(t0, ta);
        t1 = std::min(t1, tb);
        if (t0 > t1) return;
    }
    glm::ivec3 cell = glm::clamp(grid.CellOf(origin + dir * t0), used.lo, used.hi);
    glm::ivec3 step{0};
    Vector3 tMax{INFINITY};
    Vector3 tDelta{INFINITY};
    const Vector3 size = grid.CellExtent();
    for (int i = 0; i < 3; ++i) {
        if (std::fabs(dir[i]) < 1e-12f) continue;
        step[i] = dir[i] > 0 ? 1 : -1;
        glm::ivec3 ahead = cell;  // the cell whose low face is the next boundary along this axis
        ahead[i] += step[i] > 0 ? 1 : 0;
        tMax[i] = (grid.CellCorner(ahead)[i] - origin[i]) / dir[i];
        tDelta[i] = size[i] / std::fabs(dir[i]);
    }
    grid.VisitRay(cell, step, tMax, tDelta, t1, visit);
}

void PhysicsWorld::RayAgainst(uint32_t index, RayQuery& q) {
    // Bounds first: most candidates are missed there without touching the shape; for an unrotated box the
    // bounds are the answer (same rules as RayShape: closed faces, an origin strictly inside is no hit).
    // Written without data-dependent branches: a mispredicted one costs more than the whole test. A box
    // listed in several cells is simply tested again, which is cheaper than remembering it was.
    // The grid lists registered colliders only: nothing to ask about liveness here.
    Hot& h = hot[index];
    const bool excluded = (h.trigger & !q.hitTriggers) | (!LayerMask::Contains(q.layerMask, h.layer));
    const Aabb& box = h.box;
    float tEnter = -INFINITY;
    float tExit = INFINITY;
    int enterAxis = -1;
    for (int i = 0; i < 3; ++i) {
        if (q.dir[i] == 0) {  // the same for every candidate of a ray
            if (q.origin[i] < box.min[i] || q.origin[i] > box.max[i]) return;
            continue;
        }
        const float ta = (box.min[i] - q.origin[i]) * q.invDir[i];
        const float tb = (box.max[i] - q.origin[i]) * q.invDir[i];
        const float near = std::min(ta, tb);
        enterAxis = near > tEnter ? i : enterAxis;
        tEnter = std::max(tEnter, near);
        tExit = std::min(tExit, std::max(ta, tb));
    }
    if (excluded | (tEnter > tExit) | (tExit < 0) | (tEnter > q.limit) | (index == q.bestIndex)) return;
    RayShapeHit hit;
    if (h.exactBox) {
        const bool inside = (q.origin.x > box.min.x) & (q.origin.x < box.max.x) & (q.origin.y > box.min.y) &
                            (q.origin.y < box.max.y) & (q.origin.z > box.min.z) & (q.origin.z < box.max.z);
        if (inside) return;
        hit.distance = std::max(tEnter, 0.0f);
        hit.normal = -q.dir;
        if (enterAxis >= 0) {
            hit.normal = Vector3(0);
            hit.normal[enterAxis] = q.dir[enterAxis] > 0 ? -1.0f : 1.0f;
        }
    } else {
        // The exact shape costs enough to test each collider once per ray.
        if (h.queryStamp == queryStamp) return;
        h.queryStamp = queryStamp;
        if (!RayShape(q.origin, q.dir, q.limit, proxies[index].shape, hit)) return;
    }
    // Equal distances go to the collider registered first, so results never depend on grid order.
    if (q.bestIndex != UINT32_MAX && hit.distance == q.best.distance &&
        proxies[q.bestIndex].serial < proxies[index].serial) {
        return;
    }
    // What the hit reports lives elsewhere; fetch it while the rest of the ray is walked.
    __builtin_prefetch(&proxies[index]);
    q.best = hit;
    q.bestIndex = index;
    q.limit = hit.distance;
}

bool PhysicsWorld::Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit,
                           float maxDistance, int layerMask, QueryTriggerInteraction triggers) {
    const float len = glm::length(direction);
    if (!(len > 1e-12f) || !(maxDistance >= 0) || std::isnan(origin.x + origin.y + origin.z)) return false;
    Sync(layerMask);
    RayQuery q;
    q.origin = origin;
    q.dir = direction / len;
    q.invDir = Vector3(1.0f) / q.dir;
    q.layerMask = layerMask;
    q.hitTriggers = triggers == QueryTriggerInteraction::Collide ||
                    (triggers == QueryTriggerInteraction::UseGlobal && queriesHitTriggers);
    q.limit = maxDistance;
    ++queryStamp;
    for (uint32_t j : grid.Oversized())
        RayAgainst(j, q);
    struct Visitor {
        PhysicsWorld& world;
        RayQuery& query;
        void operator()(uint32_t item) const { world.RayAgainst(item, query); }
        void Prefetch(uint32_t item) const { __builtin_prefetch(&world.hot[item]); }
        float Limit() const { return query.limit; }
    };
    WalkGrid(q.origin, q.dir, maxDistance, Visitor{*this, q});
    if (q.bestIndex == UINT32_MAX) return false;
    const Proxy& p = proxies[q.bestIndex];
    hit.collider = p.collider;
    hit.rigidBody = p.collider->AttachedRigidbody();
    hit.sceneObject = hit.rigidBody != nullptr ? &hit.rigidBody->GetSceneObject() : p.object;
    hit.transform = hit.rigidBody != nullptr ? &hit.rigidBody->GetTransform() : p.transform;
    hit.distance = q.best.distance;
    hit.point = origin + q.dir * q.best.distance;
    hit.normal = q.best.normal;
    return true;
}

}  // namespace engine
