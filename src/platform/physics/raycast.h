// Ray queries against the current engine's colliders, and what a hit reports.
#pragma once

#include <limits>

#include "platform/object/math.h"
#include "platform/physics/layers.h"

namespace engine {

class Collider;
class RigidBody;
class SceneObject;
class Transform;

enum class QueryTriggerInteraction {
    UseGlobal,  // the PhysicsWorld's QueriesHitTriggers setting (on unless changed)
    Ignore,
    Collide,
};

// What a ray met first. The pointers are valid until the end of the frame; keep a Ref to hold on longer.
struct RaycastHit {
    Collider* collider = nullptr;
    // The collider's body, or nullptr when it has none.
    RigidBody* rigidBody = nullptr;
    // The body's object when there is a body, else the collider's own object.
    SceneObject* sceneObject = nullptr;
    Transform* transform = nullptr;
    Vector3 point{0};
    Vector3 normal{0};
    // Along the ray, world units.
    float distance = 0;
};

class Physics {
public:
    static constexpr float kInfinity = std::numeric_limits<float>::infinity();

    // Closest hit along `direction` (any length but zero) within `maxDistance`. A collider that contains the
    // origin is not reported. False, and `hit` untouched, when nothing is met.
    static bool Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit,
                        float maxDistance = kInfinity, int layerMask = LayerMask::kDefaultRaycastLayers,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static bool Raycast(const Vector3& origin, const Vector3& direction, float maxDistance = kInfinity,
                        int layerMask = LayerMask::kDefaultRaycastLayers,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
};

}  // namespace engine
