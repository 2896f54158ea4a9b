// The cover as circles that grow and fade together; the later Show or Hide always wins.
#pragma once

#include <vector>

#include "platform/object/ref.h"
#include "platform/tween/ease.h"
#include "platform/tween/tween.h"
#include "scene_faders/scene_fader_animation.h"

namespace engine {
class Image;
}

namespace Quenfel::SceneFaders {

class FaderCircleAnimation : public BaseSceneFaderAnimation {
public:
    // One image with its own sizes and timings. Show and hide have separate durations but share
    // both eases, and the longest duration among the items decides when the callback comes.
    struct AnimationData {
        engine::Ref<engine::Image> image;
        float showScaleSize = 1;
        // Where Hide's scale tween ends; the scale is set to 0 right after it.
        float hideScaleSize = 0;
        float showScaleDuration = 0.5f;
        float hideScaleDuration = 0.5f;
        float showFadeDuration = 0.5f;
        float hideFadeDuration = 0.5f;
        // When set, the image fades in and out again within showFadeDuration instead of staying
        // visible.
        bool showFadeOut = false;
        engine::Ease scaleEase = engine::Ease::Unset;
        engine::Ease fadeEase = engine::Ease::Unset;
        void Reflect(engine::FieldVisitor& f);
    };

    void Reflect(engine::FieldVisitor& f) override;

    void Hide(Action callback) override;
    void HideImmediately() override;
    void Show(Action callback) override;
    void ShowImmediately() override;
    void ShowImmediatelyInternal();
    // Leaves the object's active state alone, so a finished Hide can use it too.
    void HideImmediatelyInternal();

    std::vector<AnimationData> animationItems;
    engine::Ref<engine::Image> logo;
    engine::Sequence animationSequence;

private:
    engine::Sequence Restart();
};

}  // namespace Quenfel::SceneFaders
