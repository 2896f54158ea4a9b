// The drag hint: a hand that traces a figure eight between two foci, one lap every `moveTime`, around the
// place where it stands when it starts.
#pragma once

#include "platform/object/math.h"
#include "platform/object/ref.h"
#include "platform/object/transform.h"
#include "platform/routine/routine.h"
#include "ui/tutorial_item.h"

namespace Quenfel::UI {

class Tutorial_DragToMove : public TutorialItem {
public:
    void Reflect(engine::FieldVisitor& f) override;
    void Play() override;
    void Stop() override;

    engine::Ref<engine::Transform> hand;
    engine::Ref<engine::Transform> leftInfinityCenter;
    engine::Ref<engine::Transform> rightInfinityCenter;
    float moveTime = 0;  // seconds of one full figure eight

private:
    engine::Routine MoveRoutine();
    // Where the hand stood before its first lap; Stop puts it back, so replaying never shifts the figure.
    bool homeKnown = false;
    engine::Vector3 home{0};
};

}  // namespace Quenfel::UI
