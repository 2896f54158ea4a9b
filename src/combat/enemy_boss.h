// The boss at the end of every level: an enemy with a large health pool, a flash of its material on every
// hit and a health bar listening to its damage. Its death wins the level (the death of the last one, where a
// level has a pair). Owned by its scene object.
#pragma once

#include <string>

#include "combat/enemy.h"
#include "platform/audio/audio_source.h"
#include "platform/object/event.h"
#include "platform/object/math.h"
#include "platform/object/ref.h"

class GameC;

class EnemyBoss : public Enemy {
public:
    // (current health, the health the bar shows as full), after every hit that left 0 or more.
    engine::Event<float, float> OnReceiveDamage;

    void ReceiveDamage() override;
    // Killing the boss would hand over the level: it walks back to where it waited and comes on again.
    void ClearFromPlay() override;
    void Start() override;
    void OnDestroy() override;
    void Reflect(engine::FieldVisitor& f) override;

    float MaximumHealth() const { return _maximumHealth; }

protected:
    void OnBecameVisibleMove() override;
    void Death() override;
    engine::Routine DestroyEnemy() override;

private:
    engine::Routine MoveBossDelay();
    void BlinkColor();
    bool AnotherBossStanding() const;
    void GameC_OnLevelEnd(bool playerWin);
    void GameC_OnLevelContinued();

    float _maximumHealth = 50;
    float _blinkEndValue = 0;
    float _blinkDuration = 0.2f;  // seconds, one whole flash
    const std::string _blinkName = "_RampThreshold";
    const float _blinkStartValue = 0.759f;
    // The level was decided before this boss fell (the last turret went first): its death wins nothing.
    bool levelEnded = false;
    engine::Ref<GameC> game;
    engine::Vector3 standPosition{0};
    engine::Quaternion standRotation = engine::math::kIdentity;
    // Plays on each hit that does not kill; its minimum interval keeps a stream of bullets one thud apart.
    engine::Ref<engine::AudioSource> _hitSound;
};
