// Applies one opacity, interactability and touch blocking to a whole UI subtree; groups nest (alpha
// multiplies, the switches combine with "and") unless one ignores its parents.
#pragma once

#include "platform/object/component.h"
#include "platform/object/field_visitor.h"

namespace engine {

class Transform;

class CanvasGroup : public Behaviour {
public:
    float alpha = 1;  // 0..1
    bool interactable = true;
    bool blocksRaycasts = true;
    bool ignoreParentGroups = false;

    float GetAlpha() const { return alpha; }
    // Clamped to 0..1; NaN is ignored.
    void SetAlpha(float a);

    // Product of the alphas of the enabled groups at and above `t`.
    static float EffectiveAlpha(const Transform& t);
    // False when an enabled group at or above `t` is not interactable.
    static bool AllowsInteraction(const Transform& t);
    // False when an enabled group at or above `t` lets touches through.
    static bool AllowsRaycasts(const Transform& t);

    void Reflect(FieldVisitor& f) override;
};

}  // namespace engine
