// One panel of an animated screen: the transform that pops in, its scale range, timing and ease.
#pragma once

#include "platform/object/field_visitor.h"
#include "platform/object/ref.h"
#include "platform/object/transform.h"
#include "platform/tween/ease.h"

namespace Quenfel::UI {

struct UIElementAppearData {
    engine::Ref<engine::Transform> elementTransform;
    float startValue = 0;
    float endValue = 1;
    float appearElementTime = 0.3f;   // seconds of game time
    float appearElementDelay = 0.2f;  // seconds of real time before this panel's tween starts
    engine::Ease appearElementEase = engine::Ease::OutBounce;

    void Reflect(engine::FieldVisitor& f) {
        f.Field("elementTransform", elementTransform);
        f.Field("startValue", startValue);
        f.Field("endValue", endValue);
        f.Field("appearElementTime", appearElementTime);
        f.Field("appearElementDelay", appearElementDelay);
        f.Field("appearElementEase", appearElementEase);
    }
};

}  // namespace Quenfel::UI
