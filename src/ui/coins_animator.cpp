/*
 * Runs each Animate call as nested routines: the outer one waits, takes the coins and starts one
 * flight per coin, then waits for the flights before calling back. A flight lets some frames pass,
 * pops its coin out, moves it to the target and ends with the sound and Destroy. Coins are pooled,
 * so each is carried with its flight number and checked with Owned after waits.
 */
#include "ui/coins_animator.h"

#include <cmath>
#include <vector>

#include "platform/object/component_registry.h"
#include "platform/object/field_visitor.h"
#include "platform/object/random.h"
#include "platform/render/screen.h"
#include "platform/storage/log.h"
#include "platform/tween/tween.h"
#include "utilities/extensions.h"
#include "utilities/pool_manager.h"

TG_REGISTER_COMPONENT(CoinsAnimator);

void CoinsAnimator::Reflect(engine::FieldVisitor& f) {
    f.Field("target", target);
    f.Field("coinTemplate", coinTemplate);
    f.Field("radius", radius);
    f.Field("delayTime", delayTime);
    f.Field("popUpTime", popUpTime);
    f.Field("moveDelay", moveDelay);
    f.Field("popupEase", popupEase);
    f.Field("moveEase", moveEase);
    f.Field("moveSpeed", moveSpeed);
    f.Field("landSound", landSound);
}

void CoinsAnimator::Animate(engine::Vector3 spawnPosition, Action onComplete) {
    engine::StartRoutine(*this, AnimateRoutine(10, spawnPosition, std::move(onComplete)));
}

// Width 1080 gives 1 and 540 gives 0.5. Radius and speed are both multiplied by this, so flights
// over proportional distances last equally long on either screen.
float CoinsAnimator::GetScreenCoef() { return static_cast<float>(engine::Screen::Width()) / 1080.0f; }

engine::Routine CoinsAnimator::AnimateRoutine(int count, engine::Vector3 spawnPosition, Action onComplete) {
    co_await engine::WaitForSecondsRealtime(delayTime);
    std::vector<engine::SharedRoutine> flights;
    for (int i = 0; i < count; ++i) {
        const Coin coin = TakeCoin();
        if (!coin.Owned()) continue;  // no template or a dry pool: the caller is still told, below
        // Coin i waits i + 1 frames: the first one, the tenth ten. That spreads the burst out.
        flights.emplace_back(ProcessCoinRoutine(coin, spawnPosition, i + 1));
    }
    co_await Extensions::WaitAll(this, std::move(flights));
    if (onComplete) onComplete();
}

engine::Routine CoinsAnimator::ProcessCoinRoutine(Coin coin, engine::Vector3 spawnPosition, int waitFrames) {
    for (int i = 0; i < waitFrames; ++i) co_await engine::NextFrame();
    co_await PopUpCoinRoutine(coin, spawnPosition);
    co_await MoveToDestinationRoutine(coin);
    // A coin swept home meanwhile has not landed, and may already fly for someone else.
    if (!coin.Owned()) co_return;
    if (landSound) landSound->Play();
    coin.coin->Destroy();
}

engine::Routine CoinsAnimator::PopUpCoinRoutine(Coin coin, engine::Vector3 spawnPosition) {
    if (!coin.Owned()) co_return;
    // Uniform inside the unit circle: a uniform angle and the square root of a uniform radius.
    engine::Random& random = engine::Random::Get();
    const float angle = random.Range(0.0f, 2.0f * 3.14159265f);
    // Without the root, half the coins would fall within half the radius, which is only a quarter
    // of the area. With it, a random value of 0.25 gives distance 0.5.
    const float distance = std::sqrt(random.Value());
    const float f = GetScreenCoef();
    const engine::Vector3 offset{std::cos(angle) * distance * radius * f, std::sin(angle) * distance * radius * f,
                                 0};
    engine::Transform& t = coin.coin->GetTransform();
    engine::Tween::Move(t, spawnPosition + offset, popUpTime).From(spawnPosition).SetEase(popupEase);
    co_await engine::WaitForSeconds(popUpTime);
    if (!coin.Owned()) co_return;
    // Not awaited, so the flight begins while the coin still springs: with popUpTime 0.3 the scale
    // runs for 0.6 seconds.
    engine::Tween::Scale(coin.coin->GetTransform(), 1.0f, 2 * popUpTime)
        .From(engine::Vector3{1.25f})
        .SetEase(engine::Ease::OutElastic);
}

engine::Routine CoinsAnimator::MoveToDestinationRoutine(Coin coin) {
    // Without a target the coin stays put, but the calling routine goes on and treats it as
    // landed.
    if (!coin.Owned() || !target) co_return;
    engine::Transform& t = coin.coin->GetTransform();
    // Read once: a target that moves later is not followed.
    const engine::Vector3 destination = target->Position();
    const float speed = moveSpeed * GetScreenCoef();
    // A speed of zero would make the flight endless and the reward never paid: such coins land at once.
    const float duration = speed > 0 ? glm::distance(t.Position(), destination) / speed : 0.0f;
    engine::Tween::Move(t, destination, duration).SetEase(moveEase).SetDelay(moveDelay);
    // The tween's delay comes on top of its duration. At width 1080, a distance of 1500 at speed
    // 1000 takes 1.5 seconds, and a moveDelay of 0.2 makes the wait 1.7.
    co_await engine::WaitForSeconds(duration + moveDelay);
}

CoinsAnimator::Coin CoinsAnimator::TakeCoin() {
    PoolManager* pools = PoolManager::Instance();
    if (!coinTemplate || pools == nullptr) return {};
    if (!pools->HasPool(coinTemplate->GetSceneObject().GetInstanceID())) {
        // One call asks for ten coins, so the flag keeps this to one warning per animator.
        if (!warnedNoPool)
            engine::Log::Warning("Coin template '" + coinTemplate->GetSceneObject().GetName() +
                                     "' has no pool: the coins do not fly",
                                 this);
        warnedNoPool = true;
        return {};
    }
    FlyingCoin* coin = pools->ReuseObject(coinTemplate.Get(), target.Get());
    if (coin == nullptr) return {};
    // A coin swept home mid-flight may keep the springy scale it had then.
    coin->GetTransform().SetLocalScale(coinTemplate->GetTransform().LocalScale());
    // The flight number is read after ReuseObject, so it belongs to this use of the coin.
    return {engine::Ref<FlyingCoin>(coin), coin->Flight()};
}
