/*
 * Finds the pooled object on itself or a parent at Awake, then returns it when the renderer goes
 * unseen.
 */
#include "combat/bullet_became_invisible.h"

#include "platform/object/component_registry.h"
#include "utilities/pool_object.h"

TG_REGISTER_COMPONENT(BulletBecameInvisible);

void BulletBecameInvisible::Awake() {
    _poolobject = GetSceneObject().GetComponentInParent<PoolObject>();
}

void BulletBecameInvisible::OnBecameInvisible() {
    if (_poolobject) _poolobject->Destroy();
}
