// The scene-wide flying-coins animation: ten coins burst out around a start point, one frame apart, and fly
// to the coin counter's icon; the caller is told when the last one has landed. Sizes and speeds are given
// for a screen 1080 pixels wide and scale with the screen width.
#pragma once

#include <functional>
#include <vector>

#include "core/scene_singleton.h"
#include "platform/audio/audio_source.h"
#include "platform/object/math.h"
#include "platform/object/ref.h"
#include "platform/object/scene_object.h"
#include "platform/object/transform.h"
#include "platform/routine/routine.h"
#include "platform/tween/ease.h"

class CoinsAnimator : public SceneSingleton<CoinsAnimator> {
public:
    using Action = std::function<void()>;

    void Reflect(engine::FieldVisitor& f) override;
    void OnDestroy() override;

    // `spawnPosition` is a world position (screen pixels on an overlay canvas); `onComplete` may be empty.
    // Each call flies its own ten coins and reports once.
    void Animate(engine::Vector3 spawnPosition, Action onComplete);

    // Coins made so far and coins in flight; the rest wait, switched off, for the next flight.
    int CoinsMade() const { return static_cast<int>(coins.size()); }
    int CoinsInFlight() const;

    engine::Ref<engine::Transform> target;
    engine::Ref<engine::SceneObject> coinTemplate;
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
    engine::Routine AnimateRoutine(int count, engine::Vector3 spawnPosition, Action onComplete);
    engine::Routine ProcessCoinRoutine(engine::Ref<engine::SceneObject> coin, engine::Vector3 spawnPosition,
                                       int waitFrames);
    engine::Routine PopUpCoinRoutine(engine::Ref<engine::SceneObject> coin, engine::Vector3 spawnPosition);
    engine::Routine MoveToDestinationRoutine(engine::Ref<engine::SceneObject> coin);
    static float GetScreenCoef();

    // The coins are this animator's own pool: made on demand from the template, switched off after landing
    // and reused, never destroyed while the animator lives.
    engine::SceneObject* TakeCoin();
    void ReturnCoin(engine::SceneObject* coin);
    std::vector<engine::Ref<engine::SceneObject>> coins;
};
