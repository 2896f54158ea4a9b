/*
 * Starts an endless tween on enable and kills it on disable. The two must stay paired, or each new
 * enable would add another tween to the same transform.
 */
#include "utilities/ui_roation.h"

#include "platform/object/component_registry.h"
#include "platform/object/field_visitor.h"
#include "platform/tween/tween.h"

TG_REGISTER_COMPONENT(UIRoation);

void UIRoation::Reflect(engine::FieldVisitor& f) { f.Field("rotationSpeed", rotationSpeed); }

// With rotationSpeed 90 and a starting z of 10, the cycles end at 100, 190, 280 and so on.
void UIRoation::OnEnable() {
    engine::Transform& t = GetTransform();
    // One second's turn, repeated forever; each cycle adds the same turn again.
    engine::Tween::LocalRotate(t, t.LocalEulerAngles() + engine::Vector3{0, 0, rotationSpeed}, 1.0f,
                               engine::RotateMode::FastBeyond360)
        .SetEase(engine::Ease::Linear)
        .SetLoops(-1, engine::LoopType::Incremental);
}

void UIRoation::OnDisable() { engine::Tween::Kill(&GetTransform()); }
