// Destroys its own scene object a while after it is switched on; each enable schedules another destruction.
#pragma once

#include "platform/object/component.h"

class AutoDestroy : public engine::Behaviour {
public:
    void OnEnable() override;
    void Reflect(engine::FieldVisitor& f) override;

    float delayInSeconds = 1;
};
