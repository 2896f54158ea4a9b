#include "combat/enemy.h"

#include "combat/object_became_visible.h"
#include "core/game_c.h"
#include "platform/engine.h"
#include "platform/object/component_registry.h"
#include "platform/object/field_visitor.h"
#include "platform/object/time.h"
#include "platform/physics/collider.h"
#include "platform/render/animator.h"
#include "platform/render/renderer.h"
#include "platform/tween/tween.h"
#include "services/taptic.h"
#include "turret_stack/player_manager.h"
#include "turret_stack/turret.h"
#include "turret_stack/turret_dash.h"
#include "utilities/pool_manager.h"
#include "utilities/pool_object.h"

TG_REGISTER_COMPONENT(Enemy);

namespace {
constexpr float kSinkDelay = 2.1f;
constexpr float kSinkDuration = 0.5f;
constexpr float kSinkDepth = -1.0f;
}  // namespace

void Enemy::Reflect(engine::FieldVisitor& f) {
    f.Field("_deathParticles", _deathParticles);
    f.Field("_speed", _speed);
    f.Field("_eventTrigger", _eventTrigger);
    f.Field("_currentHealth", _currentHealth);
    f.Field("isFollowTurret", isFollowTurret);
    f.Field("isVisible", isVisible);
    f.Field("_animator", _animator);
}

void Enemy::Start() {
    if (_eventTrigger) _eventTrigger->OnBecameVisibleEvent.Subscribe(this, &Enemy::OnBecameVisibleMove);
    _animator = GetComponent<engine::Animator>();
    // The skin's own material (its death and a boss's blink change it) is made with the level, not in the
    // middle of play.
    if (auto* skin = GetSceneObject().GetComponentInChildren<engine::SkinnedMeshRenderer>())
        skin->GetMaterial();
}

void Enemy::OnDestroy() {
    // The sink tween's kill callback destroys this object; it finds it gone and leaves it alone.
    engine::Tween::Kill(&GetTransform());
    if (_eventTrigger) _eventTrigger->OnBecameVisibleEvent.Unsubscribe(this, &Enemy::OnBecameVisibleMove);
}

void Enemy::OnBecameVisibleMove() {
    // A body waiting to sink may come into view; it must not get up and walk.
    if (dying) return;
    isVisible = true;
}

void Enemy::Update() {
    if (!isVisible || GameC::IsPlayStopped()) return;
    const float deltaTime = engine::Time::Get().deltaTime;
    if (isFollowTurret) {
        MoveTowardsFirstTurret(deltaTime);
        return;
    }
    engine::Transform& t = GetTransform();
    t.SetPosition(t.Position() + t.Forward() * (_speed * deltaTime));
}

void Enemy::MoveTowardsFirstTurret(float deltaTime) {
    PlayerManager* players = PlayerManager::Instance();
    if (players == nullptr || players->PlatformsToMove().empty()) return;
    // Looked up again on each call, so the chase turns to another cell as soon as the front of the
    // list changes.
    const TurretDash* cell = players->PlatformsToMove().front().Get();
    if (cell == nullptr) return;
    const engine::Vector3 cellPosition = cell->GetTransform().Position();
    // The target lies at height 0 whatever the cell's own height, so a chasing enemy is also drawn
    // to that level.
    const engine::Vector3 target{cellPosition.x, 0, cellPosition.z};
    engine::Transform& t = GetTransform();
    // Chasing is twice as fast as walking: at speed 1.5 and a frame of 0.02 s the step is 0.06.
    // MoveTowards stops at the target instead of passing it.
    const engine::Vector3 next = engine::math::MoveTowards(t.Position(), target, 2 * _speed * deltaTime);
    t.SetPosition(next);
    // Standing on the target leaves no direction to face: keep the last one.
    if (glm::length(target - next) > engine::math::kEpsilon) t.LookAt(target);
}

void Enemy::ClearFromPlay() { Die(); }

void Enemy::Die() {
    if (dying) return;
    // Set before Death, so nothing Death sets off can enter here a second time. Death and
    // DestroyEnemy are virtual, so a subclass's versions run.
    dying = true;
    Death();
    engine::StartRoutine(*this, DestroyEnemy());
}

void Enemy::ReceiveDamage() {
    // Contacts of one physics step all go out, even after the first has switched the collider off.
    if (dying) return;
    _currentHealth -= 1;
    if (_currentHealth > 0) return;
    Die();
}

void Enemy::Death() {
    engine::Transform& t = GetTransform();
    if (PoolManager* pools = PoolManager::Instance()) {
        const engine::Vector3 at = t.Position() + engine::math::kUp;
        if (PoolObject* burst = pools->ReuseObject(_deathParticles.Get(), at, t.Rotation()))
            burst->Destroy(1.0f);
    }
    if (_animator) _animator->SetTrigger("Death");
    // Keeps Update from walking the body while it lies and sinks.
    isVisible = false;
    if (auto* collider = GetComponent<engine::Collider>()) collider->SetEnabled(false);
}

engine::Routine Enemy::DestroyEnemy() {
    if (auto* skin = GetSceneObject().GetComponentInChildren<engine::SkinnedMeshRenderer>()) {
        if (engine::Material* material = skin->GetMaterial()) material->mainTexture = nullptr;
    }
    co_await engine::WaitForSeconds(kSinkDelay);
    engine::Transform& t = GetTransform();
    // Read after the wait, and only the height changes: down to -1 in 0.5 s, so the body is gone
    // about 2.6 s after death.
    const engine::Vector3 p = t.Position();
    engine::Ref<engine::SceneObject> body(&GetSceneObject());
    engine::Tween::Move(t, engine::Vector3{p.x, kSinkDepth, p.z}, kSinkDuration).OnKill([body] {
        if (body) engine::Destroy(body.Get());
    });
}

void Enemy::OnTriggerEnter(engine::Collider& other) {
    if (other.CompareTag("Wall")) isFollowTurret = true;
    if (!other.CompareTag("Turret") || dying) return;
    // The contact costs the enemy one health, and the turret falls even if the enemy survives it.
    ReceiveDamage();
    Taptic::Light();
    if (auto* turret = other.GetComponentInParent<Turret>()) turret->DestroyTurret();
}
