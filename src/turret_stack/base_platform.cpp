/*
 * Drives the platform along world z and lays the camera over it. Update moves the platform;
 * LateUpdate runs after it, so the camera takes this frame's position instead of trailing by one.
 */
#include "turret_stack/base_platform.h"

#include "core/game_c.h"
#include "platform/object/component_registry.h"
#include "platform/object/field_visitor.h"
#include "platform/object/time.h"
#include "platform/object/transform.h"
#include "turret_stack/player_manager.h"
#include "turret_stack/spawn_point.h"

TG_REGISTER_COMPONENT(BasePlatform);

void BasePlatform::Reflect(engine::FieldVisitor& f) {
    f.Field("_mainCameraTransform", _mainCameraTransform);
    f.Field("_turretsParent", _turretsParent);
    f.Field("_placesForSpawn", _placesForSpawn);
    f.Field("_speed", _speed);
    f.Field("_shouldMove", _shouldMove);
}

void BasePlatform::Start() {
    if (PlayerManager* manager = PlayerManager::Instance()) manager->RegisterPlayerPlatform(this);
}

void BasePlatform::Update() {
    if (!_shouldMove || GameC::IsPlayStopped()) return;
    engine::Transform& t = GetTransform();
    // Only the z part of the step survives below, so a turned platform advances more slowly: at
    // speed 3 and 60 degrees off the z axis it gains 1.5 units per second.
    const engine::Vector3 ahead = t.Position() + t.Forward() * (_speed * engine::Time::Get().deltaTime);
    // Whatever its rotation, the platform stays on the world's z axis. Set once: every set marks the whole
    // field of turrets below it as moved.
    t.SetPosition({0, 0, ahead.z});
}

void BasePlatform::LateUpdate() {
    engine::Transform* camera = _mainCameraTransform.Get();
    if (camera == nullptr) return;
    const engine::Transform& t = GetTransform();
    camera->SetRotation(t.Rotation());
    const engine::Vector3 p = t.Position();
    // Takes x and z from the platform but keeps the camera's own height. This goes on after the
    // platform has stopped.
    camera->SetPosition({p.x, camera->Position().y, p.z});
}
