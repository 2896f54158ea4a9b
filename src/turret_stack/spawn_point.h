// One grid cell of the player's platform where a bought turret may appear; its trigger volume tells whether a
// turret stands on it. Its local position is the cell's local position under the turret parent.
#pragma once

#include "core/improved_behaviour.h"

class SpawnPoint : public ImprovedBehaviour {
public:
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerStay(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;
    void Reflect(engine::FieldVisitor& f) override;

    bool IsOccupied() const { return isOccupied; }
    void Occupy() { SetOccupied(true); }
    void Deoccupy() { SetOccupied(false); }

private:
    void SetOccupied(bool value) {
        isOccupied = value;
        _isOccupied = value;
    }

    bool isOccupied = false;
    // The designer-visible copy of the flag; shown, never read.
    bool _isOccupied = false;
};
