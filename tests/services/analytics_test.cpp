/*
 * Checks what the analytics start-up and level calls send, log and store, using the recorded
 * events, the recent log lines and the stored integers. Level events take their number from a
 * stored counter, and play time is kept in a stored count of seconds that a separate world object
 * raises. The same start-up call also starts the social SDK, whose reports stop and resume game
 * time. Stored values and a forced SDK failure must be set before Init, which acts on them.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "persistence/save_load_system.h"
#include "platform/object/time.h"
#include "platform/object/world.h"
#include "platform/sdk/analytics_sdk.h"
#include "platform/sdk/social_sdk.h"
#include "platform/storage/log.h"
#include "platform/storage/storage.h"
#include "services/analytics_helper.h"
#include "services/playtime_analytics.h"
#include "support/engine_fixture.h"

using engine::LogLevel;
using engine::Storage;
using engine::sdk::AnalyticsSdk;

namespace {

class AnalyticsTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // The helper is used through static functions, so making a fresh engine does not replace
        // it. Without this reset, state from one test could reach the next.
        AnalyticsHelper::ResetForNewRun();
    }
    std::vector<std::string> Progression() const {
        std::vector<std::string> out;
        for (const auto& e : AnalyticsSdk::Get().Events()) {
            // Keeps only level events, each as status and name, such as "start Level_1"; play-time
            // events would otherwise mix into the comparison.
            if (e.kind == "progression") out.push_back(e.status + " " + e.name);
        }
        return out;
    }
};

TEST_F(AnalyticsTest, LevelNamesFollowTheirOwnCounterOverLoseRestartWin) {
    AnalyticsHelper::Init();
    EXPECT_TRUE(engine::Log::Contains("Analytics - Init", LogLevel::Info));
    AnalyticsHelper::StartLevel();
    EXPECT_TRUE(engine::Log::Contains("Analytics - StartLevel:1", LogLevel::Info));
    // Losing leaves the counter alone, so the restart reports Level_1 again. Only a completed
    // level raises it.
    AnalyticsHelper::FailLevel();
    AnalyticsHelper::StartLevel();
    AnalyticsHelper::CompleteLevel();
    AnalyticsHelper::CompleteLevel();  // no start since: nothing sent
    // The win moved the counter from 1 to 2, so a fail let through here would appear as an extra
    // entry before "start Level_2".
    AnalyticsHelper::FailLevel();
    AnalyticsHelper::StartLevel();
    EXPECT_EQ(Progression(), (std::vector<std::string>{"start Level_1", "fail Level_1", "start Level_1",
                                                       "complete Level_1", "start Level_2"}));
    EXPECT_EQ(Storage::Get().GetInt("AH_GA_Level"), 2);
    EXPECT_TRUE(engine::Log::Contains("Analytics - FailLevel:1", LogLevel::Info));
    EXPECT_TRUE(engine::Log::Contains("Analytics - CompleteLevel:1", LogLevel::Info));
}

TEST_F(AnalyticsTest, CounterAtTheLargestIntStaysThere) {
    Storage::Get().SetInt("AH_GA_Level", 2147483647);
    // The start is needed, as a completion without one is ignored and would never reach the
    // counter. Adding 1 to the largest int would overflow, which is undefined for signed numbers.
    AnalyticsHelper::StartLevel();
    AnalyticsHelper::CompleteLevel();
    EXPECT_EQ(Storage::Get().GetInt("AH_GA_Level"), 2147483647);
}

TEST_F(AnalyticsTest, PlaytimeFrom540ReachesTenMinutesAndStopsAt601) {
    Storage::Get().SetInt("Playtime", 540);
    AnalyticsHelper::Init();
    // Real time counts even while game time is stopped.
    game->GetTime().timeScale = 0;
    // 3602 frames are 60 seconds plus two frames, which takes the count from 540 to 600, the tenth
    // minute.
    Frames(60 * 60 + 2, 1.0f / 60.0f);  // the count begins the frame after the first one
    EXPECT_EQ(Storage::Get().GetInt("Playtime"), 600);
    ASSERT_EQ(AnalyticsSdk::Get().Events().size(), 1u);
    EXPECT_EQ(AnalyticsSdk::Get().Events()[0].name, "Playtime:10");
    // Five more seconds add just one: the count stops at 601, and no second event is sent.
    Frames(60 * 5, 1.0f / 60.0f);
    EXPECT_EQ(Storage::Get().GetInt("Playtime"), 601);
    EXPECT_EQ(AnalyticsSdk::Get().Events().size(), 1u);
}

TEST_F(AnalyticsTest, PlaytimePast600CreatesNoCounter) {
    Storage::Get().SetInt("Playtime", 601);
    AnalyticsHelper::Init();
    // A stored value of 601 means the ten minutes were already reported, so start-up makes no
    // counting object at all.
    EXPECT_EQ(game->GetWorld().FindObjectOfType<Quenfel::Analytics::PlaytimeAnalytics>(), nullptr);
    Frames(120);
    EXPECT_TRUE(AnalyticsSdk::Get().Events().empty());
}

TEST_F(AnalyticsTest, SocialSdkHidingTheGameStopsGameTime) {
    AnalyticsHelper::Init();
    EXPECT_EQ(engine::sdk::SocialSdk::Get().Activations(), 1);
    engine::sdk::SocialSdk::Get().ReportGameShown(false);
    EXPECT_EQ(engine::Time::Get().timeScale, 0.0f);
    engine::sdk::SocialSdk::Get().ReportGameShown(true);
    EXPECT_EQ(engine::Time::Get().timeScale, 1.0f);
}

// A device without the social platform's app: its SDK does not start. One line says so, nothing is activated,
// and the rest of the start-up (analytics, the play-time counter) goes on; so does the game's clock.
TEST_F(AnalyticsTest, ASocialSdkThatFailsToStartLeavesOneLineAndTheGameGoesOn) {
    Storage::Get().SetInt("Playtime", 0);
    engine::sdk::SocialSdk::Get().SetFailInit(true);
    AnalyticsHelper::Init();
    EXPECT_FALSE(engine::sdk::SocialSdk::Get().IsInitialized());
    EXPECT_EQ(engine::sdk::SocialSdk::Get().Activations(), 0);
    int lines = 0;
    // Counts every line that mentions the SDK, whatever its wording, so an extra message beside
    // the expected one would fail the test.
    for (const engine::LogEntry& e : engine::Log::Recent())
        lines += e.text.find("Social SDK") != std::string::npos ? 1 : 0;
    EXPECT_EQ(lines, 1);
    EXPECT_EQ(engine::Log::Count("Failed to Initialize the Social SDK", LogLevel::Info), 1);
    EXPECT_TRUE(engine::Log::Contains("Analytics - Init", LogLevel::Info));
    EXPECT_NE(game->GetWorld().FindObjectOfType<Quenfel::Analytics::PlaytimeAnalytics>(), nullptr);
    // Two seconds plus two frames, which gives a stored play time of 2.
    Frames(2 * 60 + 2);
    EXPECT_EQ(Storage::Get().GetInt("Playtime"), 2);
    EXPECT_EQ(engine::Time::Get().timeScale, 1.0f);

    // Started later after all (the platform app installed meanwhile): the next start-up activates at once.
    engine::sdk::SocialSdk::Get().SetFailInit(false);
    AnalyticsHelper::Init();
    EXPECT_EQ(engine::sdk::SocialSdk::Get().Activations(), 1);
    EXPECT_EQ(engine::Log::Count("Failed to Initialize the Social SDK", LogLevel::Info), 1);
}

}  // namespace
