/*
 * Builds a turret of a requested tier under a given parent, for purchases, merges and revives
 * alike. GetTurret picks the model, places the copy, brings its cell's target into line and plays
 * a pooled effect there.
 */
#include "turret_stack/turret_spawner.h"

#include "platform/object/component_registry.h"
#include "platform/object/field_visitor.h"
#include "platform/object/transform.h"
#include "platform/scene/instantiate.h"
#include "turret_stack/turret.h"
#include "utilities/pool_manager.h"

TG_REGISTER_COMPONENT(TurretSpawner);

void TurretSpawner::Reflect(engine::FieldVisitor& f) {
    f.Field("_mergeVFX", _mergeVFX);
    f.Field("_turretTierOne", _turretTierOne);
    f.Field("_turretTierTwo", _turretTierTwo);
    f.Field("_turretTierThree", _turretTierThree);
    f.Field("_turretTierFour", _turretTierFour);
    f.Field("_turretTierFive", _turretTierFive);
}

Turret* TurretSpawner::GetTurret(TurretTier newTurretTier, engine::Transform* parent,
                                 const engine::Vector3& position, const engine::Quaternion& rotation) {
    const Turret* model = nullptr;
    switch (newTurretTier) {
        case TurretTier::TierOne:
            model = _turretTierOne.Get();
            break;
        case TurretTier::TierTwo:
            model = _turretTierTwo.Get();
            break;
        case TurretTier::TierThree:
            model = _turretTierThree.Get();
            break;
        case TurretTier::TierFour:
            model = _turretTierFour.Get();
            break;
        case TurretTier::TierFive:
            model = _turretTierFive.Get();
            break;
        case TurretTier::MaxTier:
            break;
    }
    // MaxTier has no model, and a tier's reference may be unset; both give null, which callers
    // must expect.
    if (model == nullptr) return nullptr;
    Turret* turret = engine::Instantiate(model, parent);
    if (turret == nullptr) return nullptr;
    engine::Transform& t = turret->GetTransform();
    t.SetLocalPosition(position);
    // Has to follow SetLocalPosition, because it copies the turret's current local position into
    // the cell.
    turret->ResetDashPosition();
    // The position is local to the parent, but this rotation is in world space.
    t.SetRotation(rotation);
    if (PoolManager* pools = PoolManager::Instance()) {
        // Comes after placement, since the effect takes the turret's final world position and
        // rotation.
        if (PoolObject* vfx = pools->ReuseObject(_mergeVFX.Get(), t.Position(), t.Rotation()))
            vfx->Destroy(1.0f);
    }
    return turret;
}
