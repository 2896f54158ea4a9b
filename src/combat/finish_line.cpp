/*
 * Stops the platform found above the touching "Wall" collider; other colliders, and walls without
 * a platform parent, change nothing.
 */
#include "combat/finish_line.h"

#include "platform/object/component_registry.h"
#include "platform/physics/collider.h"
#include "turret_stack/base_platform.h"

TG_REGISTER_COMPONENT(FinishLine);

void FinishLine::OnTriggerEnter(engine::Collider& other) {
    if (!other.CompareTag("Wall")) return;
    if (auto* platform = other.GetComponentInParent<BasePlatform>()) platform->StopPlatform();
}
