// The level designer's notes on a level scene: its path and how enemies were meant to be scattered along it.
// Nothing in the running game reads them; the enemies that play are the ones placed in the scene.
#pragma once

#include "core/improved_behaviour.h"
#include "platform/object/ref.h"

class Enemy;

class Level : public ImprovedBehaviour {
public:
    void Reflect(engine::FieldVisitor& f) override;

private:
    // The object that lays out the level's path (the track the platform drives along).
    engine::Ref<engine::Transform> _path;
    int _enemyCount = 0;
    engine::Ref<Enemy> _enemy;
    float _minEnemyStartPosition = 0;
    float _maxEnemyStartPosition = 0;
    float _maxOffsetBlend = 0;
};
