/*
 * Forwards the visibility callback to subscribers, keeping no state between calls.
 */
#include "combat/object_became_visible.h"

#include "platform/object/component_registry.h"

TG_REGISTER_COMPONENT(ObjectBecameVisible);

void ObjectBecameVisible::OnBecameVisible() {
    OnBecameVisibleEvent.Raise();
}
