// The scene-wide flying-coins animation: ten coins burst out around a start point, one frame apart, and fly
// to the coin counter's icon; the caller is told when the last one has landed. Sizes and speeds are given
// for a screen 1080 pixels wide and scale with the screen width. The coins come from the shared object pool.
#pragma once

#include <functional>

#include "core/scene_singleton.h"
#include "platform/audio/audio_source.h"
#include "platform/object/math.h"
#include "platform/object/ref.h"
#include "platform/object/scene_object.h"
#include "platform/object/transform.h"
#include "platform/routine/routine.h"
#include "platform/tween/ease.h"
#include "ui/flying_coin.h"

class CoinsAnimator : public SceneSingleton<CoinsAnimator> {
public:
    using Action = std::function<void()>;

    void Reflect(engine::FieldVisitor& f) override;

    // `spawnPosition` is a world position (screen pixels on an overlay canvas); `onComplete` may be empty.
    // Each call flies its own ten coins (fewer when the pool runs dry) and reports once.
    void Animate(engine::Vector3 spawnPosition, Action onComplete);

    engine::Ref<engine::Transform> target;
    // Needs a pool of its own in the pool manager (without one, a warning and no coins fly); every flight
    // takes its coins from there.
    engine::Ref<FlyingCoin> coinTemplate;
    float radius = 0;       // world units at a screen width of 1080
    float delayTime = 0;    // seconds of real time before the burst
    float popUpTime = 0;    // seconds; the springy scale lasts twice as long
    float moveDelay = 0;    // seconds
    engine::Ease popupEase = engine::Ease::Unset;
    engine::Ease moveEase = engine::Ease::Unset;
    float moveSpeed = 1000;  // world units per second at a screen width of 1080
    // Plays as each coin reaches the counter; give it a minimum interval so ten coins stay a few clinks.
    engine::Ref<engine::AudioSource> landSound;

private:
    // One coin as taken for one flight. The level sweep may send it home mid-flight, and a later flight may
    // take it again: from then on this flight leaves it alone.
    struct Coin {
        engine::Ref<FlyingCoin> coin;
        unsigned flight = 0;
        bool Owned() const { return coin && coin->IsInUse() && coin->Flight() == flight; }
    };

    engine::Routine AnimateRoutine(int count, engine::Vector3 spawnPosition, Action onComplete);
    engine::Routine ProcessCoinRoutine(Coin coin, engine::Vector3 spawnPosition, int waitFrames);
    engine::Routine PopUpCoinRoutine(Coin coin, engine::Vector3 spawnPosition);
    engine::Routine MoveToDestinationRoutine(Coin coin);
    static float GetScreenCoef();
    Coin TakeCoin();

    bool warnedNoPool = false;
};
