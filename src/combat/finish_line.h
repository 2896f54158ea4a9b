// The finish line across the level's path: the player platform's wall entering its trigger stops the
// platform for good. It does nothing else. Owned by its scene object in the level scene.
#pragma once

#include "core/improved_behaviour.h"

class FinishLine : public ImprovedBehaviour {
public:
    void OnTriggerEnter(engine::Collider& other) override;
};
