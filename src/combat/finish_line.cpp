#include "combat/finish_line.h"

#include "platform/collider.h"
#include "platform/component_registry.h"
#include "turret_stack/base_platform.h"

TG_REGISTER_COMPONENT(FinishLine);

void FinishLine::OnTriggerEnter(engine::Collider& other) {
    if (!other.CompareTag("Wall")) return;
    if (auto* platform = other.GetComponentInParent<BasePlatform>()) platform->StopPlatform();
}
