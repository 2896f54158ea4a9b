// The tap hint: a hand presses down while a circle flashes under its finger, once every
// 2 * `moveTime` + `interval`.
#pragma once

#include "platform/object/ref.h"
#include "ui/tutorial_item.h"

namespace engine {
class Image;
class RectTransform;
}  // namespace engine

namespace Quenfel::UI {

class Tutorial_TapToPlay : public TutorialItem {
public:
    void Reflect(engine::FieldVisitor& f) override;
    void Play() override;

    engine::Ref<engine::RectTransform> hand;
    engine::Ref<engine::Image> circle;
    float moveTime = 0;
    float interval = 0;

private:
    void Demonstrate();
};

}  // namespace Quenfel::UI
