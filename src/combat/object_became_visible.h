// Sits on a rendered part of a model and passes on every "now seen by a camera" report, so the model's root
// (an enemy) can react without being the renderer itself. Owned by its scene object.
#pragma once

#include "core/improved_behaviour.h"
#include "platform/object/event.h"

class ObjectBecameVisible : public ImprovedBehaviour {
public:
    // Raised every time this object's renderer becomes visible to a camera, not only the first.
    engine::Event<> OnBecameVisibleEvent;

    void OnBecameVisible() override;
};
