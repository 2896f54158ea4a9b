// The player's platform: carries the turret grid, drives forward along the world's z axis until the finish
// line stops it, and keeps the camera rig over it. Registers with the player manager on its first frame.
#pragma once

#include <vector>

#include "core/improved_behaviour.h"
#include "platform/object/ref.h"

namespace engine {
class Transform;
}

class SpawnPoint;

class BasePlatform : public ImprovedBehaviour {
public:
    void Start() override;
    void Update() override;
    void LateUpdate() override;
    void Reflect(engine::FieldVisitor& f) override;

    // For good: there is no way back to moving within a level.
    void StopPlatform() { _shouldMove = false; }
    bool ShouldMove() const { return _shouldMove; }
    engine::Transform* TurretsParent() const { return _turretsParent.Get(); }
    // The cells where bought turrets may appear, in the designer's order.
    const std::vector<engine::Ref<SpawnPoint>>& SpawnPlaces() const { return _placesForSpawn; }

private:
    engine::Ref<engine::Transform> _mainCameraTransform;
    engine::Ref<engine::Transform> _turretsParent;
    std::vector<engine::Ref<SpawnPoint>> _placesForSpawn;
    float _speed = 3;  // units per second
    bool _shouldMove = true;
};
