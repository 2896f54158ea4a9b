/*
 * Delays the boss's walk after it comes into view, reports its hits and turns its death into a won
 * level. Movement, damage counting and sinking stay in Enemy, whose virtual hooks are overridden
 * here. The GameC events and the death routine share levelEnded, so a level already decided is not
 * won again by a late death.
 */
#include "combat/enemy_boss.h"

#include "core/game_c.h"
#include "platform/engine.h"
#include "platform/object/component_registry.h"
#include "platform/object/world.h"
#include "platform/object/field_visitor.h"
#include "platform/render/renderer.h"
#include "platform/tween/tween_ui.h"

TG_REGISTER_COMPONENT(EnemyBoss);

namespace {
constexpr float kWalkDelay = 3.0f;
}

void EnemyBoss::Reflect(engine::FieldVisitor& f) {
    Enemy::Reflect(f);
    f.Field("_maximumHealth", _maximumHealth);
    f.Field("_blinkEndValue", _blinkEndValue);
    f.Field("_blinkDuration", _blinkDuration);
    f.Field("_hitSound", _hitSound);
}

void EnemyBoss::Start() {
    Enemy::Start();
    game = GameC::Instance();
    if (game) {
        game->OnLevelEnd.Subscribe(this, &EnemyBoss::GameC_OnLevelEnd);
        game->OnLevelContinued.Subscribe(this, &EnemyBoss::GameC_OnLevelContinued);
    }
    standPosition = GetTransform().Position();
    standRotation = GetTransform().Rotation();
}

void EnemyBoss::OnDestroy() {
    Enemy::OnDestroy();
    if (game) {
        game->OnLevelEnd.Unsubscribe(this, &EnemyBoss::GameC_OnLevelEnd);
        game->OnLevelContinued.Unsubscribe(this, &EnemyBoss::GameC_OnLevelContinued);
    }
}

void EnemyBoss::GameC_OnLevelEnd(bool) {
    levelEnded = true;
}

void EnemyBoss::GameC_OnLevelContinued() {
    // Only a lost level continues; a dead boss has already decided it the other way.
    if (!IsDying()) levelEnded = false;
}

// Clearing isFollowTurret and restoring the rotation matter as much as the position: Enemy::Update
// then walks straight ahead from the start pose instead of chasing a turret cell.
void EnemyBoss::ClearFromPlay() {
    if (IsDying()) return;
    isFollowTurret = false;
    GetTransform().SetPosition(standPosition);
    GetTransform().SetRotation(standRotation);
}

void EnemyBoss::OnBecameVisibleMove() {
    engine::StartRoutine(*this, MoveBossDelay());
}

engine::Routine EnemyBoss::MoveBossDelay() {
    co_await engine::WaitForSeconds(kWalkDelay);
    // Shot dead while it stood waiting: the body stays where it fell.
    if (!IsDying()) isVisible = true;
}

void EnemyBoss::ReceiveDamage() {
    if (IsDying()) return;
    Enemy::ReceiveDamage();
    // A hit from 1 to 0 still goes out, so listeners get the empty value; one from 0.5 to -0.5
    // stops here.
    if (_currentHealth < 0) return;
    OnReceiveDamage.Raise(_currentHealth, _maximumHealth);
    BlinkColor();
    if (_hitSound) _hitSound->Play();
}

void EnemyBoss::Death() {
    Enemy::Death();
}

// The base routine returns once the sink tween has started, not ended, so this object still exists
// when the win is announced, 2.1 s after death. If a second boss falls 1 s after the first, the
// first one's routine already finds none standing and announces it.
engine::Routine EnemyBoss::DestroyEnemy() {
    co_await Enemy::DestroyEnemy();
    // A level with a pair of bosses is won when the last of them falls.
    if (levelEnded || AnotherBossStanding()) co_return;
    levelEnded = true;
    if (game) game->LevelEnd(true);
}

bool EnemyBoss::AnotherBossStanding() const {
    return engine::Engine::Current().GetWorld().FindObjectOfTypeWhere<EnemyBoss>(
               [this](const EnemyBoss& other) { return &other != this && !other.IsDying(); }) != nullptr;
}

void EnemyBoss::BlinkColor() {
    auto* skin = GetSceneObject().GetComponentInChildren<engine::SkinnedMeshRenderer>();
    if (skin == nullptr) return;
    const float half = _blinkDuration * 0.5f;
    // The renderer may be gone (level unloaded) by the time the first half ends.
    engine::Ref<engine::Renderer> renderer(skin);
    // With a duration of 0.2, the value takes 0.1 s to reach _blinkEndValue and 0.1 s to return.
    // The callback captures copies, so it needs nothing from this component.
    engine::TweenUI::MaterialFloat(*skin, _blinkName, _blinkEndValue, half)
        .OnComplete([renderer, name = _blinkName, back = _blinkStartValue, half] {
            if (renderer) engine::TweenUI::MaterialFloat(*renderer, name, back, half);
        });
}
