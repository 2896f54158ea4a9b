// The hold hint: a hand presses, slides right, left and back to the middle, and lets go; repeated with a
// pause of `interval` between demonstrations.
#pragma once

#include "platform/object/ref.h"
#include "ui/tutorial_item.h"

namespace engine {
class RectTransform;
}

namespace Quenfel::UI {

class Tutorial_HoldToMove : public TutorialItem {
public:
    void Reflect(engine::FieldVisitor& f) override;
    void Play() override;

    engine::Ref<engine::RectTransform> hand;
    float moveTime = 0;
    float pressTime = 0;
    float interval = 0;

private:
    void Demonstrate();
};

}  // namespace Quenfel::UI
