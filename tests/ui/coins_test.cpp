#include <gtest/gtest.h>

#include <vector>

#include "platform/object/random.h"
#include "platform/tween/tween.h"
#include "platform/ui/text.h"
#include "ui/coins_animator.h"
#include "ui/coins_ui.h"
#include "ui_fixture.h"

using Quenfel::UI::CoinsPulseUI;
using Quenfel::UI::CoinsUI;

namespace {

class CoinsTest : public UiTest {
protected:
    CoinsAnimator* MakeAnimator(engine::Vector3 targetPosition) {
        engine::SceneObject* counter = Make("CoinIcon");
        counter->GetTransform().SetPosition(targetPosition);
        engine::SceneObject* coin = Make("Coin");
        coin->SetActive(false);
        auto* animator = Make("Animator")->AddComponent<CoinsAnimator>();
        animator->target = &counter->GetTransform();
        animator->coinTemplate = coin;
        animator->popupEase = engine::Ease::Linear;
        animator->moveEase = engine::Ease::Linear;
        return animator;
    }
    // Where the coins rest once they have burst out, for a screen `width` pixels wide. The flight waits
    // long enough for all ten to be read.
    std::vector<engine::Vector3> BurstOffsets(int width) {
        game->SetScreenSize(width, width * 16 / 9);
        engine::Random::Get().Seed(7);
        CoinsAnimator* animator = MakeAnimator({0, 5000, 0});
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
    float FlightSeconds(int width) {
        game->SetScreenSize(width, width * 16 / 9);
        CoinsAnimator* animator = MakeAnimator({0, 1080, 0});
        animator->moveSpeed = 1000;
        float done = -1, t = 0;
        animator->Animate({0, 0, 0}, [&] { done = t; });
        while (done < 0 && t < 5) {
            Frame(0.005f);
            t += 0.005f;
        }
        return done;
    }
};

TEST_F(CoinsTest, OnAScreenTwiceAsWideTheBurstIsTwiceAsLarge) {
    Boot();
    const std::vector<engine::Vector3> narrow = BurstOffsets(1080);
    const std::vector<engine::Vector3> wide = BurstOffsets(2160);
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
    Boot();
    const float narrow = FlightSeconds(1080);  // 1080 units at 1000 per second
    const float wide = FlightSeconds(2160);    // the same distance at 2000 per second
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

TEST_F(CoinsTest, TwoAnimationsFlyTwentyCoinsAndReportTwiceReusingLandedCoins) {
    Boot();
    CoinsAnimator* animator = MakeAnimator({300, 300, 0});
    animator->popUpTime = 0.1f;
    int reports = 0;
    animator->Animate({0, 0, 0}, [&] { ++reports; });
    animator->Animate({0, 0, 0}, [&] { ++reports; });
    Run(2);
    EXPECT_EQ(reports, 2);
    EXPECT_EQ(animator->CoinsMade(), 20);
    EXPECT_EQ(animator->CoinsInFlight(), 0);
    animator->Animate({0, 0, 0}, [&] { ++reports; });
    Run(2);
    EXPECT_EQ(reports, 3);
    EXPECT_EQ(animator->CoinsMade(), 20) << "landed coins are reused, not made again";
}

}  // namespace
