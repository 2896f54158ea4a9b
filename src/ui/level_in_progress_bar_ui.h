// One marker of the level progress row: completed, active (pulsing) or inactive.
#pragma once

#include "platform/object/math.h"
#include "platform/object/ref.h"
#include "platform/render/sprite.h"
#include "platform/tween/ease.h"
#include "platform/tween/tween.h"
#include "platform/ui/image.h"

namespace Quenfel::UI {

class LevelInProgressBarUI : public engine::Behaviour {
public:
    void Reflect(engine::FieldVisitor& f) override;
    // Records the icon's scale at rest.
    void Awake() override;
    void OnDestroy() override;

    void SetCompleted();
    void SetActive();
    void SetInactive();

    engine::Ref<engine::Image> icon;
    engine::Ref<engine::Sprite> activeSprite;
    engine::Ref<engine::Sprite> inactiveSprite;
    engine::Ref<engine::Sprite> completedSprite;
    // The icon's colour in each state, for markers drawn without sprites; white leaves a sprite as it is.
    engine::Color activeColor = engine::Color::White();
    engine::Color inactiveColor = engine::Color::White();
    engine::Color completedColor = engine::Color::White();
    float pulseDuration = 0;  // seconds, one half of a pulse
    float minPulseAlpha = 0;
    float maxPulseAlpha = 0;
    float minPulseScale = 0.9f;
    float maxPulseScale = 1.1f;
    engine::Ease pulseEase = engine::Ease::InOutCirc;

    engine::Tween pulseTween;
    engine::Tween scaleTween;
    engine::Vector3 startScale{1};

private:
    void Show(engine::Sprite* sprite, engine::Color color);
    void PulseStart();
    void PulseStop();
    void SetIconAlpha(float alpha);
};

}  // namespace Quenfel::UI
