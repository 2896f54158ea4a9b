/*
 * Repeats a two-part swipe by driving the hand's pivot and opacity from one value. Each part
 * starts with the hand centered and opaque and ends with it shifted half its width and
 * transparent.
 */
#include "ui/tutorial_swipe.h"

#include "platform/object/component_registry.h"
#include "platform/object/field_visitor.h"
#include "platform/ui/image.h"
#include "utilities/routine_template.h"

namespace Quenfel::UI {

TG_REGISTER_COMPONENT(Tutorial_Swipe);

void Tutorial_Swipe::Reflect(engine::FieldVisitor& f) {
    f.Field("hand", hand);
    f.Field("moveTime", moveTime);
}

void Tutorial_Swipe::Play() {
    TutorialItem::Play();
    RoutineTemplate::RepeatRoutine(this, moveTime, [this](int) { Demonstrate(); });
}

void Tutorial_Swipe::Demonstrate() {
    if (!hand) return;
    engine::Ref<engine::Image> handRef = hand;
    // Pivot x and opacity of the hand for one value of p.
    auto place = [handRef](float pivotX, float alpha) {
        engine::Image* image = handRef.Get();
        if (image == nullptr) return;
        if (engine::RectTransform* rect = image->GetRectTransform()) rect->SetPivot({pivotX, 0.5f});
        engine::Color c = image->GetColor();
        c.a = alpha;
        image->SetColor(c);
    };
    const RoutineTemplate::Settings eased(false, 0, false, false, 0, RoutineTemplate::EaseInOutCurve());
    // Here p runs from 1 down to 0 and serves as the opacity: halfway, p = 0.5 gives pivot 0.25
    // and alpha 0.5.
    RoutineChainItem right = RoutineTemplate::LerpRoutine(
        this, true, moveTime / 2, 1.0f, 0.0f, [place](float p) { place(p / 2, p); }, nullptr, eased);
    // Now p runs up from 0, so the hand is back at pivot 0.5 and alpha 1 at once, then goes to
    // pivot 1 and alpha 0.
    right.Then(RoutineTemplate::LerpRoutine(
        this, false, moveTime / 2, 0.0f, 1.0f, [place](float p) { place(0.5f + p / 2, 1 - p); }, nullptr,
        eased));
}

}  // namespace Quenfel::UI
