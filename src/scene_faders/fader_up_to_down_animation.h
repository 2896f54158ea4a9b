// The cover as two panels: one slides down into view to cover the screen, then the other, standing in its
// place, slides down out of view to uncover it.
#pragma once

#include "platform/object/ref.h"
#include "platform/routine/routine.h"
#include "scene_faders/scene_fader_animation.h"

namespace engine {
class RectTransform;
}

namespace Quenfel::SceneFaders {

class FaderUpToDownAnimation : public BaseSceneFaderAnimation {
public:
    void Awake() override;
    void Reflect(engine::FieldVisitor& f) override;

    void Hide(Action callback) override;
    void HideImmediately() override;
    void Show(Action callback) override;
    void ShowImmediately() override;

    engine::Ref<engine::RectTransform> upImage;
    engine::Ref<engine::RectTransform> downImage;
    float animationTime = 0;  // a slide takes half of it
    // Covering positions as laid out in the scene; anchored y 0 is out of view.
    float upImageStartY = 0;
    float downImageStartY = 0;
    float upImageTargetY = 0;
    float downImageTargetY = 0;

private:
    engine::Routine ShowRoutine(Action callback);
    engine::Routine HideRoutine(Action callback);
    void PlaceBothAtStart();
};

}  // namespace Quenfel::SceneFaders
