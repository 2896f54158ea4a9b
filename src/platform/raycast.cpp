/*
 * Passes ray queries on to the physics world of whichever engine is current at the time of the
 * call, keeping no state of its own.
 */
#include "platform/raycast.h"

#include "platform/engine.h"
#include "platform/physics_world.h"

namespace engine {

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance,
                      int layerMask, QueryTriggerInteraction triggers) {
    return Engine::Current().Physics().Raycast(origin, direction, hit, maxDistance, layerMask, triggers);
}

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, int layerMask,
                      QueryTriggerInteraction triggers) {
    // The world's query takes a hit to write to; callers of this overload only want the yes or no.
    RaycastHit ignored;
    return Engine::Current().Physics().Raycast(origin, direction, ignored, maxDistance, layerMask, triggers);
}

}  // namespace engine
