/*
 * Turns the boss's bar to the camera every frame and eases its fill whenever the boss raises its
 * damage event. The subscription lasts from enable to disable, so a bar that is off misses hits.
 */
#include "combat/boss_health_bar.h"

#include "combat/enemy_boss.h"
#include "platform/object/component_registry.h"
#include "platform/object/field_visitor.h"
#include "platform/object/transform.h"
#include "platform/tween/tween_ui.h"
#include "platform/ui/image.h"

TG_REGISTER_COMPONENT(BossHealthBar);

void BossHealthBar::Reflect(engine::FieldVisitor& f) {
    f.Field("_bar", _bar);
    f.Field("_fillDuration", _fillDuration);
    f.Field("_bossScript", _bossScript);
    f.Field("_mainCamera", _mainCamera);
}

void BossHealthBar::OnEnable() {
    if (_bossScript) _bossScript->OnReceiveDamage.Subscribe(this, &BossHealthBar::SetProgress);
}

void BossHealthBar::OnDisable() {
    if (_bossScript) _bossScript->OnReceiveDamage.Unsubscribe(this, &BossHealthBar::SetProgress);
}

void BossHealthBar::Update() {
    FaceCamera();
}

void BossHealthBar::FaceCamera() {
    if (!_mainCamera) return;
    engine::Transform& t = GetTransform();
    // Points from the camera to the bar, so the bar's forward axis looks away from the camera. At
    // zero distance there is no direction, and the last rotation stays.
    const engine::Vector3 away = t.Position() - _mainCamera->Position();
    if (glm::length(away) <= engine::math::kEpsilon) return;
    t.SetRotation(engine::math::LookRotation(away));
}

void BossHealthBar::SetProgress(float progress, float maxHealth) {
    if (_bar) engine::TweenUI::FillAmount(*_bar, progress / maxHealth, _fillDuration);
}
