// A pooled turret bullet: a trigger contact with an enemy deals one point of damage and sends the bullet back
// to its pool. Sits on the bullet model beside its physics body and collider.
#pragma once

#include "utilities/pool_object.h"

class Bullet : public PoolObject {
public:
    void OnTriggerEnter(engine::Collider& other) override;
};
