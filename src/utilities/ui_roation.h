// Spins its transform steadily about the local z axis while enabled, `rotationSpeed` degrees a second.
#pragma once

#include "core/improved_behaviour.h"

class UIRoation : public ImprovedBehaviour {
public:
    void OnEnable() override;
    void OnDisable() override;
    void Reflect(engine::FieldVisitor& f) override;

    float rotationSpeed = 0;
};
