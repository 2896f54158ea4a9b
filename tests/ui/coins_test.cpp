#include <gtest/gtest.h>

#include <vector>

#include "core/game_c.h"
#include "platform/object/random.h"
#include "platform/object/world.h"
#include "platform/storage/log.h"
#include "platform/tween/tween.h"
#include "platform/ui/text.h"
#include "support/game_fixture.h"
#include "ui/coins_animator.h"
#include "ui/coins_ui.h"
#include "ui/flying_coin.h"
#include "ui_fixture.h"
#include "utilities/pool_generator.h"
#include "utilities/pool_manager.h"

using Quenfel::UI::CoinsPulseUI;
using Quenfel::UI::CoinsUI;

namespace {

class CoinsTest : public UiTest {
protected:
    // A coin template with a pool of `count` copies, made by a pool generator as in the main scene. Call
    // before Boot: the generator makes its pools on its first frame.
    FlyingCoin* PooledCoin(int count) {
        if (generator == nullptr) {
            engine::SceneObject* holder = Make("Pools");
            pools = holder->AddComponent<PoolManager>();
            generator = holder->AddComponent<PoolGenerator>();
        }
        engine::SceneObject* coin = Make("Coin");
        coin->SetActive(false);
        auto* flying = coin->AddComponent<FlyingCoin>();
        PoolGenerator::PoolData data;
        data.templateObject = flying;
        data.count = count;
        generator->pools.push_back(data);
        return flying;
    }
    CoinsAnimator* MakeAnimator(engine::Vector3 targetPosition, FlyingCoin* coin) {
        engine::SceneObject* counter = Make("CoinIcon");
        counter->GetTransform().SetPosition(targetPosition);
        auto* animator = Make("Animator")->AddComponent<CoinsAnimator>();
        animator->target = &counter->GetTransform();
        animator->coinTemplate = coin;
        animator->popupEase = engine::Ease::Linear;
        animator->moveEase = engine::Ease::Linear;
        return animator;
    }
    int Free(FlyingCoin* coin) const { return pools->FreeCount(&coin->GetSceneObject()); }
    // The copies of one template's pool, in or out.
    std::vector<FlyingCoin*> Copies(const FlyingCoin* coin) const {
        std::vector<FlyingCoin*> out;
        for (const auto& p : generator->PoolObjects()) {
            auto* copy = dynamic_cast<FlyingCoin*>(p.Get());
            if (copy != nullptr &&
                copy->GetSceneObject().GetName().starts_with(coin->GetSceneObject().GetName()))
                out.push_back(copy);
        }
        return out;
    }
    // Where the coins rest once they have burst out, for a screen `width` pixels wide. The flight waits
    // long enough for all ten to be read.
    std::vector<engine::Vector3> BurstOffsets(int width, FlyingCoin* coin) {
        game->SetScreenSize(width, width * 16 / 9);
        engine::Random::Get().Seed(7);
        CoinsAnimator* animator = MakeAnimator({0, 5000, 0}, coin);
        animator->radius = 100;
        animator->popUpTime = 0.25f;
        animator->moveDelay = 100;
        animator->Animate({10, 20, 0}, nullptr);
        Run(1);
        std::vector<engine::Vector3> offsets;
        for (engine::Transform* child : animator->target->Children()) {
            offsets.push_back(child->Position() - engine::Vector3{10, 20, 0});
        }
        return offsets;
    }
    // Seconds from Animate to the completion report, the burst taking no room.
    float FlightSeconds(int width, FlyingCoin* coin) {
        game->SetScreenSize(width, width * 16 / 9);
        CoinsAnimator* animator = MakeAnimator({0, 1080, 0}, coin);
        animator->moveSpeed = 1000;
        float done = -1, t = 0;
        animator->Animate({0, 0, 0}, [&] { done = t; });
        while (done < 0 && t < 5) {
            Frame(0.005f);
            t += 0.005f;
        }
        return done;
    }

    PoolManager* pools = nullptr;
    PoolGenerator* generator = nullptr;
};

TEST_F(CoinsTest, OnAScreenTwiceAsWideTheBurstIsTwiceAsLarge) {
    FlyingCoin* first = PooledCoin(10);
    FlyingCoin* second = PooledCoin(10);
    Boot();
    const std::vector<engine::Vector3> narrow = BurstOffsets(1080, first);
    const std::vector<engine::Vector3> wide = BurstOffsets(2160, second);
    ASSERT_EQ(narrow.size(), 10u);
    ASSERT_EQ(wide.size(), 10u);
    float largest = 0;
    for (size_t i = 0; i < 10; ++i) {
        EXPECT_NEAR(wide[i].x, 2 * narrow[i].x, 1e-3f) << i;
        EXPECT_NEAR(wide[i].y, 2 * narrow[i].y, 1e-3f) << i;
        EXPECT_LE(glm::length(narrow[i]), 100.001f);
        largest = std::max(largest, glm::length(narrow[i]));
    }
    EXPECT_GT(largest, 50) << "the burst spreads over the circle";
}

TEST_F(CoinsTest, OnAScreenTwiceAsWideTheCoinsFlyTwiceAsFast) {
    FlyingCoin* first = PooledCoin(10);
    FlyingCoin* second = PooledCoin(10);
    Boot();
    const float narrow = FlightSeconds(1080, first);  // 1080 units at 1000 per second
    const float wide = FlightSeconds(2160, second);   // the same distance at 2000 per second
    ASSERT_GT(narrow, 0);
    ASSERT_GT(wide, 0);
    // Ten coins set off one frame apart; the last one lands the flight's length after its start.
    EXPECT_NEAR(narrow - wide, 1.08f - 0.54f, 0.02f);
}

TEST_F(CoinsTest, CounterJumpsOnceAfterLandingAndPulsesOnlyWhenTheTotalGrows) {
    engine::SceneObject* counter = Make("Coins");
    auto* coins = counter->AddComponent<CoinsUI>();
    coins->coinsText = Make("Text", counter)->AddComponent<engine::Text>();
    auto* pulse = counter->AddComponent<CoinsPulseUI>();
    engine::Transform* icon = &Make("Icon", counter)->GetTransform();
    pulse->pulseObjects.emplace_back(icon);
    Data().Game.Coins.SetValue(40);
    Boot();
    EXPECT_EQ(coins->coinsText->GetText(), "40");
    EXPECT_EQ(pulse->previousCoinsCount, 40);

    Data().Game.Coins.SetValue(1234);
    EXPECT_EQ(coins->coinsText->GetText(), "1234");
    EXPECT_FLOAT_EQ(icon->LocalScale().x, 1) << "a pulse jumps to x at once";
    Run(0.6f);
    EXPECT_NEAR(icon->LocalScale().x, 1.25f, 1e-4f);

    icon->SetLocalScale(engine::Vector3{1});
    Data().Game.Coins.SetValue(1000);  // spent
    EXPECT_EQ(coins->coinsText->GetText(), "1000");
    EXPECT_FALSE(engine::Tween::IsTweening(icon));
    Run(0.6f);
    EXPECT_FLOAT_EQ(icon->LocalScale().x, 1);
    EXPECT_EQ(pulse->previousCoinsCount, 1000);
}

TEST_F(CoinsTest, FlightsTakeTheirCoinsFromThePoolAndGiveThemBackOnLanding) {
    FlyingCoin* coin = PooledCoin(25);
    Boot();
    CoinsAnimator* animator = MakeAnimator({300, 300, 0}, coin);
    animator->popUpTime = 0.1f;
    const int objects = game->GetWorld().LiveObjectCount();
    int reports = 0;
    animator->Animate({0, 0, 0}, [&] { ++reports; });
    animator->Animate({0, 0, 0}, [&] { ++reports; });
    Frame();
    EXPECT_EQ(Free(coin), 5);
    EXPECT_EQ(animator->target->Children().size(), 20u) << "coins fly as children of the counter";
    Run(2);
    EXPECT_EQ(reports, 2);
    EXPECT_EQ(Free(coin), 25);
    EXPECT_TRUE(animator->target->Children().empty());
    // A pool that runs dry flies what it has; each flight still reports, and the pool never grows.
    for (int i = 0; i < 3; ++i)
        animator->Animate({0, 0, 0}, [&] { ++reports; });
    Frame();
    EXPECT_EQ(Free(coin), 0);
    Run(2);
    EXPECT_EQ(reports, 5);
    EXPECT_EQ(Free(coin), 25);
    EXPECT_EQ(pools->PoolSize(&coin->GetSceneObject()), 25);
    EXPECT_EQ(game->GetWorld().LiveObjectCount(), objects) << "no coin is ever made for a flight";
    EXPECT_EQ(engine::Log::Count("Pool 'Coin' is empty: nothing to reuse", engine::LogLevel::Warning), 1);

    // A template the designer gave no pool: no coin flies, the flights still report, and one line says why.
    engine::SceneObject* unpooled = Make("Loose Coin");
    unpooled->SetActive(false);
    animator->coinTemplate = unpooled->AddComponent<FlyingCoin>();
    animator->Animate({0, 0, 0}, [&] { ++reports; });
    animator->Animate({0, 0, 0}, [&] { ++reports; });
    Run(0.5f);
    EXPECT_EQ(reports, 7);
    EXPECT_TRUE(animator->target->Children().empty());
    EXPECT_EQ(engine::Log::Count("Coin template 'Loose Coin' has no pool: the coins do not fly",
                                 engine::LogLevel::Warning),
              1);
}

// The sweep at a level load sends home the coins still in the air. They must stop where they are, and when
// the next flight takes the same coins, the cut-short flight must neither land nor return them.
TEST_F(CoinsTest, CoinsSweptHomeMidFlightStopAndTheNextFlightOwnsThemAlone) {
    FlyingCoin* coin = PooledCoin(10);  // one flight's worth: the next flight takes the very same coins
    Boot();
    game->SetScreenSize(1080, 1920);
    CoinsAnimator* animator = MakeAnimator({0, 1080, 0}, coin);
    animator->popUpTime = 0.1f;  // lands 1.08 s after a burst of 0.1 s, a frame or ten after the start
    animator->moveSpeed = 1000;
    int first = 0, second = 0;
    animator->Animate({0, 0, 0}, [&] { ++first; });
    Run(0.5f);
    ASSERT_EQ(Free(coin), 0);
    const std::vector<FlyingCoin*> copies = Copies(coin);
    ASSERT_EQ(copies.size(), 10u);

    gameC->OnLevelStartLoading.Raise(2);
    EXPECT_EQ(Free(coin), 10);
    std::vector<engine::Vector3> resting;
    for (FlyingCoin* c : copies) {
        EXPECT_FALSE(c->GetSceneObject().ActiveSelf());
        EXPECT_NE(c->GetTransform().Parent(), animator->target.Get());
        EXPECT_FALSE(engine::Tween::IsTweening(&c->GetTransform())) << "a coin at home does not fly on";
        resting.push_back(c->GetTransform().Position());
    }
    Run(0.1f);
    for (size_t i = 0; i < copies.size(); ++i)
        EXPECT_EQ(copies[i]->GetTransform().Position(), resting[i]);

    animator->Animate({0, 0, 0}, [&] { ++second; });
    Run(0.8f);  // past the first flight's landing, well before the second's
    EXPECT_EQ(first, 1) << "a flight cut short still reports, so its reward is paid";
    EXPECT_EQ(second, 0);
    EXPECT_EQ(Free(coin), 0) << "the cut-short flight gave back coins that now fly for the next one";
    for (FlyingCoin* c : copies) {
        EXPECT_TRUE(c->GetSceneObject().ActiveSelf());
        EXPECT_GT(c->GetTransform().Position().y, 500.0f) << "on its way to the counter";
    }
    Run(1);
    EXPECT_EQ(second, 1);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(Free(coin), 10);
}

// The main scene as shipped: its coins are pooled like every other short-lived object, so a flight makes
// none, and the level sweep reaches the coins still in the air.
class MainSceneCoinsTest : public GameTest {
protected:
    static int ShownCoins(const engine::Transform& counter) {
        int n = 0;
        for (engine::Transform* child : counter.Children())
            n += child->GetSceneObject().ActiveSelf() ? 1 : 0;
        return n;
    }
};

TEST_F(MainSceneCoinsTest, AFlightMakesNoCoinAndALevelLoadTakesBackTheCoinsInTheAir) {
    ASSERT_TRUE(StartGame());
    Frames(120);
    CoinsAnimator* animator = CoinsAnimator::Instance();
    ASSERT_NE(animator, nullptr);
    ASSERT_TRUE(animator->target);
    const int objects = game->GetWorld().LiveObjectCount();
    int reports = 0;
    animator->Animate({360, 640, 0}, [&] { ++reports; });
    Frames(20);  // every coin has set off and is still bursting out
    EXPECT_EQ(ShownCoins(*animator->target), 10);
    EXPECT_EQ(game->GetWorld().LiveObjectCount(), objects) << "coins are taken out, never made";
    GameC::Instance()->InvokeOnStartLevelLoading();
    EXPECT_EQ(ShownCoins(*animator->target), 0) << "the level sweep sends coins in flight home";
    Frames(180);
    EXPECT_EQ(reports, 1) << "the flight is still reported, so its reward is paid";
    EXPECT_EQ(ShownCoins(*animator->target), 0);
}

}  // namespace
