/*
 * Demonstrates press, slide and release with a hand, as one chain of routines started anew every
 * period. The slide animates the pivot rather than the position, so the hand's placement in the
 * layout is left alone.
 */
#include "ui/tutorial_hold_to_move.h"

#include "platform/object/component_registry.h"
#include "platform/object/field_visitor.h"
#include "platform/ui/rect_transform.h"
#include "utilities/routine_template.h"

namespace Quenfel::UI {

TG_REGISTER_COMPONENT(Tutorial_HoldToMove);

void Tutorial_HoldToMove::Reflect(engine::FieldVisitor& f) {
    f.Field("hand", hand);
    f.Field("moveTime", moveTime);
    f.Field("pressTime", pressTime);
    f.Field("interval", interval);
}

void Tutorial_HoldToMove::Play() {
    TutorialItem::Play();
    // The period covers the whole chain plus the pause: with moveTime 1, pressTime 0.25 and
    // interval 0.5 it is 3 s, of which the chain takes 0.25 + 0.5 + 1 + 0.5 + 0.25 = 2.5 s.
    RoutineTemplate::RepeatRoutine(this, 2 * moveTime + 2 * pressTime + interval,
                                   [this](int) { Demonstrate(); });
}

void Tutorial_HoldToMove::Demonstrate() {
    engine::RectTransform* h = hand.Get();
    if (h == nullptr) return;
    engine::Ref<engine::RectTransform> handRef(h);
    // Lowering pivot x from 0.5 to 0 puts the picture's left edge on the anchor point, which shows
    // the hand further right; 1 shows it further left.
    auto pivotX = [handRef](float x) {
        if (engine::RectTransform* r = handRef.Get()) r->SetPivot({x, 0.5f});
    };
    auto scale = [handRef](engine::Vector3 s) {
        if (engine::RectTransform* r = handRef.Get()) r->SetLocalScale(s);
    };
    const RoutineTemplate::Settings eased(false, 0, false, false, 0, RoutineTemplate::EaseInOutCurve());
    RoutineChainItem press = RoutineTemplate::ScaleTo(this, true, h, engine::Vector3{0.8f}, pressTime);
    press.Then(RoutineTemplate::LerpRoutine(this, false, moveTime / 2, 0.5f, 0.0f, pivotX, nullptr, eased))
        .Then(RoutineTemplate::LerpRoutine(this, false, moveTime, 0.0f, 1.0f, pivotX, nullptr, eased))
        .Then(RoutineTemplate::LerpRoutine(this, false, moveTime / 2, 1.0f, 0.5f, pivotX, nullptr, eased))
        // The release starts from the pressed scale: a ScaleTo built now would read the scale before the
        // press.
        .Then(RoutineTemplate::LerpRoutine(this, false, pressTime, engine::Vector3{0.8f}, engine::Vector3{1},
                                           scale));
}

}  // namespace Quenfel::UI
