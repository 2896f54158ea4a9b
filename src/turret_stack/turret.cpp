/*
 * Fires on a timer at enemies straight ahead and takes the turret out of play when an enemy
 * reaches it. Update casts one ray per interval and calls Fire on a hit, which launches a pooled
 * bullet from the next muzzle. DestroyTurret reports the loss to the player manager before the
 * object goes.
 */
#include "turret_stack/turret.h"

#include "combat/bullet.h"
#include "combat/turret_data_asset.h"
#include "platform/object/component_registry.h"
#include "platform/object/field_visitor.h"
#include "platform/object/time.h"
#include "platform/object/transform.h"
#include "platform/physics/raycast.h"
#include "platform/physics/rigid_body.h"
#include "platform/render/particle_system.h"
#include "platform/tween/tween.h"
#include "turret_stack/player_manager.h"
#include "turret_stack/turret_dash.h"
#include "utilities/pool_manager.h"

TG_REGISTER_COMPONENT(Turret);

namespace {
constexpr float kAimDistance = 45;
constexpr float kEffectSeconds = 1;
}  // namespace

void Turret::Reflect(engine::FieldVisitor& f) {
    f.Field("_turretDataAsset", _turretDataAsset);
    f.Field("_bulletSpawnPoint", _bulletSpawnPoint);
    f.Field("_shotParticles", _shotParticles);
    f.Field("_enemyLayerMask", _enemyLayerMask);
    f.Field("_turretTier", _turretTier);
    f.Field("_nextTier", _nextTier);
    f.Field("_dashSystem", _dashSystem);
}

// StackMovement stops other cells beside this target, so a stale one would line them up on the
// wrong place.
void Turret::ResetDashPosition() {
    if (_dashSystem) _dashSystem->SetNewPosition(GetTransform().LocalPosition());
}

void Turret::Update() {
    const TurretDataAsset* data = _turretDataAsset.Get();
    if (data == nullptr) return;
    _timer += engine::Time::Get().deltaTime;
    // At a rate of 4 the interval is 0.25 s. With frames of 0.1 s the check comes at 0.3 s, and
    // the surplus is dropped, not carried over.
    if (_timer <= 1.0f / data->ShotRate()) return;
    // The next check comes one whole interval later whether or not this one fires.
    _timer = 0;
    engine::RaycastHit hit;
    const engine::Transform& t = GetTransform();
    if (!engine::Physics::Raycast(t.Position(), t.Forward(), hit, kAimDistance, _enemyLayerMask)) return;
    if (hit.sceneObject == nullptr || !hit.sceneObject->CompareTag("Enemy")) return;
    Fire();
}

void Turret::Fire() {
    ++shotCounter;
    if (_bulletSpawnPoint.empty()) return;
    // The counter was raised first, so two muzzles fire in the order 1, 0, 1, 0. An empty entry
    // costs its turn; the next muzzle does not step in.
    engine::Transform* muzzle =
        _bulletSpawnPoint[static_cast<size_t>(shotCounter) % _bulletSpawnPoint.size()].Get();
    const engine::Transform& t = GetTransform();
    PoolManager* pools = PoolManager::Instance();
    if (muzzle == nullptr || pools == nullptr) return;
    Bullet* bullet = pools->ReuseObject(_turretDataAsset->GetBullet(), muzzle->Position(), t.Rotation());
    if (bullet == nullptr) return;
    if (auto* body = bullet->GetComponent<engine::RigidBody>()) {
        // A reused bullet may still carry speed from its last flight, which the impulse would add
        // to.
        body->SetVelocity(engine::Vector3{0});
        body->AddForce(t.Rotation() * engine::math::kForward * _turretDataAsset->BulletSpeed(),
                       engine::ForceMode::Impulse);
    }
    if (_shotParticles) _shotParticles->Play();
    bullet->Destroy(_bulletDeathTimer);
}

void Turret::DestroyTurret() {
    // Two enemies may touch the same turret in one physics step; the level may only be lost once.
    if (GetSceneObject().IsDestroyed()) return;
    PlayerManager* manager = PlayerManager::Instance();
    if (manager != nullptr) {
        if (auto* vfx = PoolManager::Instance() ? PoolManager::Instance()->ReuseObject(
                                                      manager->TurretsDestroyVFX(), GetTransform().Position(),
                                                      engine::math::kIdentity)
                                                : nullptr) {
            vfx->Destroy(kEffectSeconds);
        }
    }
    engine::Tween::Kill(&GetTransform());
    if (manager != nullptr) {
        // The order matters: the loss is recorded before the level can end, and the cell must be
        // off the list before OnTurretDestroyed tests whether it is empty.
        manager->RememberLostTurret(_turretTier, GetTransform().LocalPosition());
        manager->UnRegisterPlatform(GetComponent<TurretDash>());
        manager->OnTurretDestroyed();
    }
    engine::Destroy(&GetSceneObject());
}
