// The cover as logo items that pop in one after another, in an order drawn anew at each immediate change.
#pragma once

#include <vector>

#include "platform/object/math.h"
#include "platform/object/ref.h"
#include "platform/routine/routine.h"
#include "platform/tween/ease.h"
#include "scene_faders/scene_fader_animation.h"

namespace Quenfel::SceneFaders {

class FaderLogosScaleAnimation : public BaseSceneFaderAnimation {
public:
    void Reflect(engine::FieldVisitor& f) override;

    void Hide(Action callback) override;
    void HideImmediately() override;
    void Show(Action callback) override;
    void ShowImmediately() override;
    void SetAllItemsScale(const engine::Vector3& targetScale);

    std::vector<engine::Ref<engine::Transform>> items;
    float itemAppearTime = 1;
    float itemHideTime = 1;
    float itemAnimationDelay = 0.1f;
    engine::Ease itemAnimationEase = engine::Ease::InOutCubic;

private:
    engine::Routine AnimateAllItemsScale(engine::Vector3 targetScale, float time, Action callback);
};

}  // namespace Quenfel::SceneFaders
