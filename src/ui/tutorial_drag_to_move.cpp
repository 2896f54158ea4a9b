/*
 * Moves a hand along a figure eight for as long as the hint is shown. Play switches the object on
 * and starts a routine that generates the curve once, then chains short linear tweens from point
 * to point. Stop ends the routine and the tween before putting the hand back.
 */
#include "ui/tutorial_drag_to_move.h"

#include "platform/object/component_registry.h"
#include "platform/object/field_visitor.h"
#include "platform/object/scene_object.h"
#include "platform/tween/tween.h"
#include "ui/bernoulli_lemniscate.h"

namespace Quenfel::UI {

TG_REGISTER_COMPONENT(Tutorial_DragToMove);

void Tutorial_DragToMove::Reflect(engine::FieldVisitor& f) {
    f.Field("hand", hand);
    f.Field("leftInfinityCenter", leftInfinityCenter);
    f.Field("rightInfinityCenter", rightInfinityCenter);
    f.Field("moveTime", moveTime);
}

void Tutorial_DragToMove::Play() {
    TutorialItem::Play();
    engine::StartRoutine(*this, MoveRoutine());
}

engine::Routine Tutorial_DragToMove::MoveRoutine() {
    if (!hand || !leftInfinityCenter || !rightInfinityCenter) co_return;
    if (!homeKnown) {
        home = hand->LocalPosition();
        homeKnown = true;
    }
    // Half the distance between the two centers: local x of -100 and 100 gives c = 100.
    const float c =
        glm::distance(leftInfinityCenter->LocalPosition(), rightInfinityCenter->LocalPosition()) * 0.5f;
    const auto points = BernoulliLemniscate::GeneratePoint(hand->LocalPosition(), c);
    // An equal share of the lap for each point: 2 s over 50 points is 0.04 s.
    const float step = moveTime / static_cast<float>(points.size());
    while (GetSceneObject().ActiveSelf()) {
        for (const engine::Vector2& p : points) {
            if (engine::Transform* h = hand.Get()) {
                engine::Tween::LocalMove(*h, engine::Vector3{p.x, p.y, 0}, step)
                    .SetEase(engine::Ease::Linear);
            }
            co_await engine::WaitForSeconds(step);
        }
        co_await engine::NextFrame();
    }
}

void Tutorial_DragToMove::Stop() {
    engine::StopAllRoutines(*this);
    if (engine::Transform* h = hand.Get(); h != nullptr && homeKnown) {
        // A move still in flight would carry the hand away from home again after the reset.
        engine::Tween::Kill(h, false);
        h->SetLocalPosition(home);
    }
    TutorialItem::Stop();
}

}  // namespace Quenfel::UI
