// On a drawn part of a bullet: a bullet that no camera sees any more goes back to its pool at once.
#pragma once

#include "core/improved_behaviour.h"
#include "platform/object/ref.h"

class PoolObject;

class BulletBecameInvisible : public ImprovedBehaviour {
public:
    void Awake() override;
    void OnBecameInvisible() override;

private:
    engine::Ref<PoolObject> _poolobject;
};
