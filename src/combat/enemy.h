// An enemy of the playing field: waits until a camera sees it, walks ahead, chases the first turret cell once
// it has touched the platform's wall, and dies after its health is spent. Owned by its scene object.
#pragma once

#include "core/improved_behaviour.h"
#include "platform/object/ref.h"
#include "platform/routine/routine.h"

namespace engine {
class Animator;
class Collider;
class FieldVisitor;
}  // namespace engine

class PoolObject;
class ObjectBecameVisible;

class Enemy : public ImprovedBehaviour {
public:
    // One point of damage; at 0 health or less the enemy dies and sinks away.
    virtual void ReceiveDamage();
    // Taken off the field whatever its health (a revive clears the enemies at the platform): it dies as if
    // shot. The boss only steps back to where it stood.
    virtual void ClearFromPlay();

    void Start() override;
    void Update() override;
    void OnDestroy() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void Reflect(engine::FieldVisitor& f) override;

    float CurrentHealth() const { return _currentHealth; }
    bool IsFollowTurret() const { return isFollowTurret; }
    bool IsVisible() const { return isVisible; }
    // Health ran out: the enemy takes no more damage, touches no more turrets and never walks again.
    bool IsDying() const { return dying; }

protected:
    virtual void OnBecameVisibleMove();
    virtual void Death();
    // Texture off, 2.1 s of waiting, then the sink tween whose end removes the enemy.
    virtual engine::Routine DestroyEnemy();

    engine::Ref<PoolObject> _deathParticles;
    float _speed = 1.5f;
    engine::Ref<ObjectBecameVisible> _eventTrigger;
    float _currentHealth = 1;
    bool isFollowTurret = false;
    bool isVisible = false;
    engine::Ref<engine::Animator> _animator;

private:
    void MoveTowardsFirstTurret(float deltaTime);
    // Death and the sink routine, once.
    void Die();
    bool dying = false;
};
