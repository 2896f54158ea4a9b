/*
 * Repeats a tap made of two independent animations, the hand's scale and the circle's alpha. They
 * are not chained; their timing is matched through the delay given to the flash.
 */
#include "ui/tutorial_tap_to_play.h"

#include "platform/object/component_registry.h"
#include "platform/object/field_visitor.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "utilities/routine_template.h"

namespace Quenfel::UI {

TG_REGISTER_COMPONENT(Tutorial_TapToPlay);

void Tutorial_TapToPlay::Reflect(engine::FieldVisitor& f) {
    f.Field("hand", hand);
    f.Field("circle", circle);
    f.Field("moveTime", moveTime);
    f.Field("interval", interval);
}

void Tutorial_TapToPlay::Play() {
    TutorialItem::Play();
    // The flash returns to the alpha it started from, so the circle has to be transparent before
    // the first one.
    if (circle) circle->SetColor(engine::Color(1, 1, 1, 0));
    RoutineTemplate::RepeatRoutine(this, 2 * moveTime + interval, [this](int) { Demonstrate(); });
}

void Tutorial_TapToPlay::Demonstrate() {
    // There and back: each value reaches its target and returns to where it started over the same time.
    const RoutineTemplate::Settings press(false, 0, true, false, 0, RoutineTemplate::EaseInOutCurve());
    if (engine::RectTransform* h = hand.Get())
        RoutineTemplate::ScaleTo(this, h, engine::Vector3{0.9f}, moveTime, RoutineTemplate::Axis::ALL,
                                 nullptr, press);
    // With moveTime 1 the flash starts at 0.65 s, peaks at 0.65 + 0.35 = 1 s, just as the hand is
    // fully pressed, and is gone at 1.35 s.
    const RoutineTemplate::Settings flash(false, 0.65f * moveTime, true, false, 0,
                                          RoutineTemplate::EaseInOutCurve());
    if (engine::Image* c = circle.Get())
        RoutineTemplate::ChangeAlpha(this, 0.35f * moveTime, c, 1, nullptr, flash);
}

}  // namespace Quenfel::UI
