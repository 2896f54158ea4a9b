// The turret factory: a turret of a given tier from the designer's five models, placed under a parent, with
// the pooled merge effect where it stands. Serves merges and purchases alike.
#pragma once

#include "core/improved_behaviour.h"
#include "platform/object/math.h"
#include "platform/object/ref.h"
#include "turret_stack/turret_tier.h"

namespace engine {
class Transform;
}

class PoolObject;
class Turret;

class TurretSpawner : public ImprovedBehaviour {
public:
    void Reflect(engine::FieldVisitor& f) override;

    // `position` is local under `parent`, `rotation` a world rotation. None (and nothing created) for a tier
    // without a model: MaxTier, or a model the designer left out.
    Turret* GetTurret(TurretTier newTurretTier, engine::Transform* parent, const engine::Vector3& position,
                      const engine::Quaternion& rotation);

private:
    engine::Ref<PoolObject> _mergeVFX;
    engine::Ref<Turret> _turretTierOne;
    engine::Ref<Turret> _turretTierTwo;
    engine::Ref<Turret> _turretTierThree;
    engine::Ref<Turret> _turretTierFour;
    engine::Ref<Turret> _turretTierFive;
};
