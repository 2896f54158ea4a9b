// The swipe hint: a hand that slides right while fading out, then appears in its place again and slides
// left while fading out, once every `moveTime`.
#pragma once

#include "platform/object/ref.h"
#include "ui/tutorial_item.h"

namespace engine {
class Image;
}

namespace Quenfel::UI {

class Tutorial_Swipe : public TutorialItem {
public:
    void Reflect(engine::FieldVisitor& f) override;
    void Play() override;

    engine::Ref<engine::Image> hand;
    float moveTime = 0;

private:
    void Demonstrate();
};

}  // namespace Quenfel::UI
