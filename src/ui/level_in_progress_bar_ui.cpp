/*
 * Draws one marker in one of three looks by setting its icon's sprite and colour, and adds an
 * endless fade and scale pulse to the active look. Each change of state ends the running pulse and
 * puts the icon back to its rest scale. That scale is read in Awake; until then it counts as 1.
 */
#include "ui/level_in_progress_bar_ui.h"

#include "platform/object/component_registry.h"
#include "platform/object/field_visitor.h"
#include "platform/tween/tween_ui.h"

namespace Quenfel::UI {

TG_REGISTER_COMPONENT(LevelInProgressBarUI);

void LevelInProgressBarUI::Reflect(engine::FieldVisitor& f) {
    f.Field("icon", icon);
    f.Field("activeSprite", activeSprite);
    f.Field("inactiveSprite", inactiveSprite);
    f.Field("completedSprite", completedSprite);
    f.Field("activeColor", activeColor);
    f.Field("inactiveColor", inactiveColor);
    f.Field("completedColor", completedColor);
    f.Field("pulseDuration", pulseDuration);
    f.Field("minPulseAlpha", minPulseAlpha);
    f.Field("maxPulseAlpha", maxPulseAlpha);
    f.Field("minPulseScale", minPulseScale);
    f.Field("maxPulseScale", maxPulseScale);
    f.Field("pulseEase", pulseEase);
}

void LevelInProgressBarUI::Awake() {
    if (icon) startScale = icon->GetTransform().LocalScale();
}

void LevelInProgressBarUI::OnDestroy() {
    // Both tweens loop without end, so they never finish by themselves and have to be stopped
    // before the marker goes.
    pulseTween.Kill();
    scaleTween.Kill();
}

void LevelInProgressBarUI::SetCompleted() {
    // Stop first, colour second: PulseStop sets the alpha to 1, which would otherwise overwrite
    // the alpha of completedColor.
    PulseStop();
    Show(completedSprite.Get(), completedColor);
}

void LevelInProgressBarUI::SetInactive() {
    PulseStop();
    Show(inactiveSprite.Get(), inactiveColor);
}

void LevelInProgressBarUI::SetActive() {
    // Here the colour comes first, since PulseStart then sets the alpha to the pulse's own range;
    // the alpha of activeColor does not show.
    Show(activeSprite.Get(), activeColor);
    PulseStart();
}

void LevelInProgressBarUI::Show(engine::Sprite* sprite, engine::Color color) {
    if (!icon) return;
    icon->SetSprite(sprite);
    icon->SetColor(color);
}

void LevelInProgressBarUI::PulseStart() {
    PulseStop();
    if (!icon) return;
    // Opacity and size move against each other: the icon grows while it fades.
    SetIconAlpha(maxPulseAlpha);
    pulseTween = engine::TweenUI::Fade(*icon, minPulseAlpha, pulseDuration)
                     .SetEase(pulseEase)
                     .SetLoops(-1, engine::LoopType::Yoyo);
    engine::Transform& t = icon->GetTransform();
    // The pulse scales are absolute and not multiplied by startScale: with the defaults the icon
    // swings between 0.9 and 1.1 whatever its rest scale is.
    t.SetLocalScale(engine::Vector3{minPulseScale});
    scaleTween = engine::Tween::Scale(t, maxPulseScale, pulseDuration)
                     .SetEase(pulseEase)
                     .SetLoops(-1, engine::LoopType::Yoyo);
}

void LevelInProgressBarUI::PulseStop() {
    pulseTween.Kill();
    pulseTween = {};
    SetIconAlpha(1);
    scaleTween.Kill();
    scaleTween = {};
    if (icon) icon->GetTransform().SetLocalScale(startScale);
}

void LevelInProgressBarUI::SetIconAlpha(float alpha) {
    if (!icon) return;
    engine::Color c = icon->GetColor();
    c.a = alpha;
    icon->SetColor(c);
}

}  // namespace Quenfel::UI
