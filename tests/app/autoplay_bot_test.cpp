// The autoplay bot on the real game: it leaves end screens whether or not advertisements are on, and gives up
// (rather than looping) on an end screen that offers no way on.
#include <gtest/gtest.h>

#include "autoplay_bot.h"
#include "core/game_c.h"
#include "core/menu_ui.h"
#include "platform/object/time.h"
#include "platform/sdk/rewarded_ad.h"
#include "support/game_fixture.h"
#include "ui/base_reward_win_ui.h"

namespace {

class AutoplayBotTest : public GameTest {
protected:
    // Frames with the bot acting before each, until it stops or `seconds` have passed.
    void Play(frontend::AutoplayBot& bot, float seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60) && bot.BeforeFrame(*game); ++i)
            Frame(1.0f / 60);
    }
};

TEST_F(AutoplayBotTest, WithoutAdvertisementsTheBotLeavesTheWinScreenThroughNoThanks) {
    engine::sdk::RewardedAds::Get().SetEnabled(false);
    ASSERT_TRUE(StartGame());
    frontend::AutoplayBot bot(1);
    Play(bot, 5);
    GameC::Instance()->LevelEnd(true);
    Play(bot, 60);
    ASSERT_EQ(bot.Results().size(), 1u);
    EXPECT_TRUE(bot.Results()[0].won);
    EXPECT_FALSE(bot.Stuck());
    EXPECT_EQ(engine::sdk::RewardedAds::Get().Requested(), 0);
}

TEST_F(AutoplayBotTest, AnEndScreenWithNoWayOnStopsTheBotAfterTenSecondsOfNothing) {
    engine::sdk::RewardedAds::Get().SetEnabled(false);
    ASSERT_TRUE(StartGame());
    auto* win = dynamic_cast<Quenfel::UI::BaseRewardWinUI*>(MenuUI::Instance()->winUI.Get());
    ASSERT_NE(win, nullptr);
    win->noThanksButton = nullptr;  // a screen set up without its way out
    frontend::AutoplayBot bot(1);
    Play(bot, 5);
    GameC::Instance()->LevelEnd(true);
    const float endedAt = game->GetTime().time;
    Play(bot, 60);
    EXPECT_TRUE(bot.Stuck());
    EXPECT_TRUE(bot.Results().empty());
    const float waited = game->GetTime().time - endedAt;
    EXPECT_GT(waited, frontend::AutoplayBot::kStuckSeconds);
    EXPECT_LT(waited, frontend::AutoplayBot::kStuckSeconds + 10);
}

}  // namespace
