// The turret on the root of every turret model: its tier and cell (merges, purchases, enemy contact) and its
// fire, which looks straight ahead at a fixed rate and shoots pooled bullets at the first enemy in line.
#pragma once

#include <vector>

#include "core/improved_behaviour.h"
#include "platform/object/ref.h"
#include "platform/physics/layers.h"
#include "turret_stack/turret_tier.h"

namespace engine {
class ParticleSystem;
class Transform;
}  // namespace engine

class TurretDataAsset;
class TurretDash;

class Turret : public ImprovedBehaviour {
public:
    void Update() override;
    void Reflect(engine::FieldVisitor& f) override;

    ::TurretTier TurretTier() const { return _turretTier; }
    ::TurretTier NextTier() const { return _nextTier; }
    // Makes the cell's target the turret's current local position (after the factory placed it).
    void ResetDashPosition();
    // An enemy got this turret: destruction effect, the cell leaves the player manager (which may end the
    // level as lost), then the whole turret is destroyed.
    void DestroyTurret();

    int ShotCounter() const { return shotCounter; }

private:
    void Fire();

    engine::Ref<TurretDataAsset> _turretDataAsset;
    std::vector<engine::Ref<engine::Transform>> _bulletSpawnPoint;
    engine::Ref<engine::ParticleSystem> _shotParticles;
    int _enemyLayerMask = 1 << engine::LayerMask::kEnemy | 1 << engine::LayerMask::kBoss;
    ::TurretTier _turretTier = ::TurretTier::TierOne;
    ::TurretTier _nextTier = ::TurretTier::TierTwo;
    engine::Ref<TurretDash> _dashSystem;
    float _timer = 0;
    float _bulletDeathTimer = 10;
    int shotCounter = 0;
};
