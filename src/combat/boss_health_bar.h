// The boss's health bar: a world-space canvas above the boss that turns to face the camera and eases its
// fill to the boss's health after every hit. Owned by its scene object (a child of the boss).
#pragma once

#include "core/improved_behaviour.h"
#include "platform/object/ref.h"

namespace engine {
class Image;
class Transform;
}  // namespace engine

class EnemyBoss;

class BossHealthBar : public ImprovedBehaviour {
public:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void Reflect(engine::FieldVisitor& f) override;

    // Eases the fill to progress / maxHealth in _fillDuration seconds.
    void SetProgress(float progress, float maxHealth);

private:
    void FaceCamera();

    engine::Ref<engine::Image> _bar;
    float _fillDuration = 0.25f;
    engine::Ref<EnemyBoss> _bossScript;
    engine::Ref<engine::Transform> _mainCamera;
};
