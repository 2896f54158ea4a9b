// Whole levels from the real game data, played headless without a single touch: each one must end within
// its length, the pools must never run dry, and a level leaves nothing behind once the next load is done.
#include <gtest/gtest.h>

#include <string>

#include "core/game_c.h"
#include "persistence/save_load_system.h"
#include "platform/object/world.h"
#include "platform/storage/log.h"
#include "support/game_fixture.h"
#include "turret_stack/player_manager.h"

namespace {

struct LevelCase {
    int level;
    float finishDistance;  // units the platform drives before the finish line stops it
    int outcome;           // 1 won, 0 lost, -1 either: what standing still gives
};

constexpr float kFrame = 1.0f / 60;
constexpr float kPlatformSpeed = 3;
// After the platform stops: the boss's wait, its walk, its death and the 2.1 s before the report.
constexpr float kBossFight = 30;

}  // namespace

class LevelPlayTest : public GameTest, public ::testing::WithParamInterface<LevelCase> {
protected:
    // Boots the game and plays until `level` has been loaded (restarting into it from level 1).
    bool LoadLevel(int level) {
        if (!StartGame()) return false;
        gameC = GameC::Instance();
        gameC->OnLevelLoaded.Subscribe([this](int) {
            ++loads;
            liveAtLoad = game->GetWorld().LiveObjectCount();
        });
        gameC->OnLevelEnd.Subscribe([this](bool won) {
            ++ends;
            lastWon = won;
        });
        if (!RunUntil([this] { return loads == 1; }, 10)) return false;
        if (level != 1) {
            SLS::Data()->Game.Level.SetValue(level);
            gameC->RestartLevel();
            if (!RunUntil([this] { return loads == 2; }, 10)) return false;
        }
        return true;
    }
    // Ticks until `done` or `seconds` have passed; the seconds it took, or a negative value on timeout.
    template <typename Done>
    float RunUntil(Done done, float seconds) {
        float t = 0;
        while (!done()) {
            if (t > seconds) return -1;
            Frame(kFrame);
            t += kFrame;
        }
        return t < kFrame ? kFrame : t;
    }
    static bool PoolRanDry() {
        for (const auto& line : engine::Log::Recent()) {
            if (line.text.find("is empty") != std::string::npos) return true;
        }
        return false;
    }

    GameC* gameC = nullptr;
    int loads = 0;
    int ends = 0;
    bool lastWon = false;
    int liveAtLoad = 0;
};

TEST_P(LevelPlayTest, EndsWithinItsLengthWithoutDryPoolsAndLeavesNothingBehind) {
    const LevelCase c = GetParam();
    ASSERT_TRUE(LoadLevel(c.level));
    const float length = c.finishDistance / kPlatformSpeed + kBossFight;
    // Two rounds of the same level: the end screens keep the coins they made the first time for good, so
    // the count to hold is the one of the second load.
    int liveAtSecondLoad = 0;
    for (int round = 0; round < 2; ++round) {
        engine::Log::ClearRecent();
        const int endsBefore = ends;
        const float took = RunUntil([&] { return ends > endsBefore; }, length);
        ASSERT_GT(took, 0) << "level " << c.level << " still running after " << length << " s";
        if (c.outcome >= 0) {
            EXPECT_EQ(lastWon, c.outcome == 1) << "level " << c.level;
        }
        // Whatever is still flying or dying goes on for a while: nothing may report the level again.
        RunUntil([] { return false; }, 5);
        EXPECT_EQ(ends, endsBefore + 1);
        EXPECT_FALSE(PoolRanDry());

        const int loadsBefore = loads;
        gameC->RestartLevel();
        ASSERT_GT(RunUntil([&] { return loads > loadsBefore; }, 10), 0);
        if (round == 0) liveAtSecondLoad = liveAtLoad;
    }
    EXPECT_EQ(liveAtLoad, liveAtSecondLoad) << "objects left behind by level " << c.level;
}

// Standing still loses every level after the first; a grid full of bought turrets (the buy button costs
// nothing) wins the middle one of the game, where the twin bosses stand.
TEST_F(LevelPlayTest, FullGridOfBoughtTurretsWinsTheFirstTwinBossLevel) {
    ASSERT_TRUE(LoadLevel(7));
    for (int i = 0; i < 9; ++i)
        PlayerManager::Instance()->SpawnTurret();
    Frame(kFrame);
    EXPECT_EQ(PlayerManager::Instance()->PlatformsToMove().size(), 12u);
    ASSERT_GT(RunUntil([this] { return ends > 0; }, 136 / kPlatformSpeed + kBossFight), 0);
    EXPECT_TRUE(lastWon);
    EXPECT_FALSE(PoolRanDry());
}

INSTANTIATE_TEST_SUITE_P(Levels, LevelPlayTest,
                         ::testing::Values(LevelCase{1, 100, 1}, LevelCase{2, 106, 0}, LevelCase{3, 112, 0},
                                           LevelCase{4, 118, 0}, LevelCase{5, 124, 0}, LevelCase{6, 130, 0},
                                           LevelCase{7, 136, 0}, LevelCase{8, 142, 0}, LevelCase{9, 148, 0},
                                           LevelCase{10, 154, 0}, LevelCase{11, 160, 0}, LevelCase{12, 166, 0}),
                         [](const ::testing::TestParamInfo<LevelCase>& p) {
                             return "Level" + std::to_string(p.param.level);
                         });
