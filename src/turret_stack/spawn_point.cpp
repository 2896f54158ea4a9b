#include "turret_stack/spawn_point.h"

#include "platform/object/component_registry.h"
#include "platform/object/field_visitor.h"
#include "platform/physics/collider.h"

TG_REGISTER_COMPONENT(SpawnPoint);

void SpawnPoint::Reflect(engine::FieldVisitor& f) {
    f.Field("_isOccupied", _isOccupied);
}

void SpawnPoint::OnTriggerEnter(engine::Collider& other) {
    if (other.CompareTag("Turret")) SetOccupied(true);
}

void SpawnPoint::OnTriggerStay(engine::Collider& other) {
    // Puts the flag back when one of a turret's colliders left while another is still inside.
    if (!isOccupied && other.CompareTag("Turret")) SetOccupied(true);
}

void SpawnPoint::OnTriggerExit(engine::Collider& other) {
    if (other.CompareTag("Turret")) SetOccupied(false);
}
