/*
 * Keeps a cell's membership in the player manager's list in step with its lifetime, and copies its
 * tiers from the turret once, on waking.
 */
#include "turret_stack/turret_dash.h"

#include "platform/object/component_registry.h"
#include "platform/object/field_visitor.h"
#include "platform/tween/tween.h"
#include "turret_stack/player_manager.h"
#include "turret_stack/turret.h"

TG_REGISTER_COMPONENT(TurretDash);

void TurretDash::Reflect(engine::FieldVisitor& f) {
    f.Field("_skinWidth", _skinWidth);
    f.Field("ReadyToMerge", ReadyToMerge);
    f.Field("_newPosition", _newPosition);
}

void TurretDash::Awake() {
    if (PlayerManager* manager = PlayerManager::Instance()) manager->RegisterPlatform(this);
    if (Turret* turret = GetComponent<Turret>()) {
        _turretTier = turret->TurretTier();
        _nextTier = turret->NextTier();
    }
    // A cell that has not moved yet must already report where it stands, since StackMovement reads
    // this target from whatever cell blocks another.
    _newPosition = GetTransform().LocalPosition();
}

void TurretDash::OnDestroy() {
    engine::Tween::Kill(&GetTransform());
    // The player manager may have gone first when the whole level scene is unloaded.
    if (PlayerManager* manager = PlayerManager::Instance()) manager->UnRegisterPlatform(this);
}
