// The movable cell a turret stands on: its extent, its tier (copied from the turret beside it) and where the
// current move takes it. Registers with the player manager when created and leaves when destroyed.
#pragma once

#include "core/improved_behaviour.h"
#include "platform/object/math.h"
#include "turret_stack/turret_tier.h"

class TurretDash : public ImprovedBehaviour {
public:
    void Awake() override;
    void OnDestroy() override;
    void Reflect(engine::FieldVisitor& f) override;

    // Half the cell's extent along a movement axis; neighbouring cells stand 2 x SkinWidth apart.
    float SkinWidth() const { return _skinWidth; }
    ::TurretTier TurretTier() const { return _turretTier; }
    // The tier a merge of two such cells produces; MaxTier: never merges.
    ::TurretTier NextTier() const { return _nextTier; }
    // Target in the parent's local space: where the cell stands after the current (or last) move.
    const engine::Vector3& newPosition() const { return _newPosition; }
    void SetNewPosition(const engine::Vector3& newPos) { _newPosition = newPos; }

    // Cleared when a move records this cell in a merge; set back only when that merge fell through (its
    // partner was destroyed before the move ended).
    bool ReadyToMerge = true;

private:
    float _skinWidth = 1;
    ::TurretTier _turretTier = ::TurretTier::TierOne;
    ::TurretTier _nextTier = ::TurretTier::TierTwo;
    engine::Vector3 _newPosition{0};
};
