#include "ui/flying_coin.h"

#include "platform/object/component_registry.h"
#include "platform/object/scene_object.h"
#include "platform/tween/tween.h"

TG_REGISTER_COMPONENT(FlyingCoin);

void FlyingCoin::OnObjectReuse() {
    PoolObject::OnObjectReuse();
    ++flight;
}

void FlyingCoin::OnDisable() {
    // Switched off itself means given back: a flight cut short must not go on moving a coin that rests in its
    // pool, or fight the next flight over it. A hidden counter is no return.
    if (!GetSceneObject().ActiveSelf()) engine::Tween::Kill(&GetTransform());
}
