// The pause overlay in the real game: Escape stops game time (the field with it) and Escape again resumes it
// exactly where it stood; losing the screen pauses too, and getting it back does not resume on its own.
#include <gtest/gtest.h>

#include "persistence/save_load_system.h"
#include "platform/input/input.h"
#include "platform/object/time.h"
#include "platform/sdk/social_sdk.h"
#include "platform/storage/storage.h"
#include "support/game_fixture.h"
#include "turret_stack/base_platform.h"
#include "turret_stack/player_manager.h"
#include "ui/pause_menu_ui.h"

namespace {

class PauseTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        ASSERT_TRUE(StartGame());
        Frames(90);
        pause = Quenfel::UI::PauseMenuUI::Instance();
        ASSERT_NE(pause, nullptr);
        platform = PlayerManager::Instance()->CurrentPlayerPlatform();
        ASSERT_NE(platform, nullptr);
    }
    void Escape() {
        game->GetInput().FeedKey(engine::KeyCode::Escape, true);
        Frame(kStep);
        game->GetInput().FeedKey(engine::KeyCode::Escape, false);
    }
    static constexpr float kStep = 1.0f / 60;
    Quenfel::UI::PauseMenuUI* pause = nullptr;
    BasePlatform* platform = nullptr;
};

TEST_F(PauseTest, EscapeStopsGameTimeAndEscapeAgainResumesExactly) {
    Escape();
    ASSERT_TRUE(pause->IsPaused());
    EXPECT_TRUE(pause->content->ActiveSelf());
    const float time = game->GetTime().time;
    const float z = platform->GetTransform().Position().z;
    Frames(120, kStep);
    EXPECT_FLOAT_EQ(game->GetTime().time, time);
    EXPECT_FLOAT_EQ(platform->GetTransform().Position().z, z);

    Escape();  // read during this frame, whose time was already fixed at none: the next frame runs again
    EXPECT_FALSE(pause->IsPaused());
    EXPECT_FALSE(pause->content->ActiveSelf());
    EXPECT_FLOAT_EQ(game->GetTime().time, time);
    Frames(60, kStep);
    EXPECT_NEAR(game->GetTime().time, time + 60 * kStep, 1e-4f);
    EXPECT_GT(platform->GetTransform().Position().z, z);
}

TEST_F(PauseTest, LosingTheScreenPausesAndGettingItBackLeavesThePauseToThePlayer) {
    engine::sdk::SocialSdk::Get().ReportGameShown(false);
    EXPECT_TRUE(pause->IsPaused());
    engine::sdk::SocialSdk::Get().ReportGameShown(true);
    const float time = game->GetTime().time;
    Frames(30, kStep);
    EXPECT_TRUE(pause->IsPaused());
    EXPECT_FLOAT_EQ(game->GetTime().time, time);
    pause->Resume();
    Frames(30, kStep);
    EXPECT_GT(game->GetTime().time, time);
}

TEST_F(PauseTest, QuittingFromTheOverlayWritesTheSaveFirst) {
    SLS::Data()->Game.Coins.SetValue(4321);
    Escape();
    pause->quitButton->onClick.Raise();
    EXPECT_TRUE(game->QuitRequested());
    EXPECT_NE(engine::Storage::Get().GetString("Data", "").find("4321"), std::string::npos);
}

}  // namespace
