// A revive bought with a watched advertisement, in the real game: the field stands still under the offer, and
// continuing brings the lost turrets back, clears the enemies at the platform and leaves a level that can be
// won.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <vector>

#include "combat/enemy.h"
#include "combat/enemy_boss.h"
#include "core/game_c.h"
#include "core/menu_ui.h"
#include "platform/input/input.h"
#include "platform/object/world.h"
#include "platform/sdk/rewarded_ad.h"
#include "platform/ui/rect_transform.h"
#include "support/game_fixture.h"
#include "turret_stack/base_platform.h"
#include "turret_stack/player_manager.h"
#include "turret_stack/turret.h"
#include "turret_stack/turret_dash.h"
#include "turret_stack/turret_spawner.h"
#include "ui/revive_lose_ui.h"

namespace {

class ReviveTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        ASSERT_TRUE(StartGame());
        GameC::Instance()->OnLevelEnd.Subscribe([this](bool won) { ends.push_back(won); });
        Frames(90);  // level 1 is in and uncovered
        players = PlayerManager::Instance();
        ASSERT_NE(players, nullptr);
        platform = players->CurrentPlayerPlatform();
        ASSERT_NE(platform, nullptr);
        revive = dynamic_cast<Quenfel::UI::ReviveLoseUI*>(MenuUI::Instance()->loseUI.Get());
        ASSERT_NE(revive, nullptr) << "the main scene's lose screen offers the revive";
    }
    void Press(const engine::Ref<engine::Button>& button) {
        ASSERT_TRUE(button && button->GetSceneObject().ActiveInHierarchy()) << "pressing a button not shown";
        engine::Vector3 corners[4];
        static_cast<engine::RectTransform&>(button->GetTransform()).GetWorldCorners(corners);
        const engine::Vector2 centre{(corners[0].x + corners[2].x) / 2, (corners[0].y + corners[2].y) / 2};
        game->GetInput().FeedPointerDown(0, centre);
        Frame();
        game->GetInput().FeedPointerUp(0, centre);
        Frame();
    }
    void Seconds(float s) { Frames(static_cast<int>(s * 60 + 0.5f)); }
    std::map<TurretTier, int> TiersOnGrid() const {
        std::map<TurretTier, int> tiers;
        for (const auto& cell : players->PlatformsToMove()) {
            if (cell) ++tiers[cell->TurretTier()];
        }
        return tiers;
    }
    // Brings the nearest waiting enemies right up to the platform, as a wave about to hit it.
    std::vector<engine::Ref<Enemy>> EnemiesAtThePlatform(int count) {
        std::vector<engine::Ref<Enemy>> moved;
        const float z = platform->GetTransform().Position().z;
        for (Enemy* e : game->GetWorld().FindObjectsOfType<Enemy>()) {
            if (dynamic_cast<EnemyBoss*>(e) != nullptr || static_cast<int>(moved.size()) == count) continue;
            const engine::Vector3 p = e->GetTransform().Position();
            e->GetTransform().SetPosition({p.x, 0, z + 7});
            moved.emplace_back(e);
        }
        return moved;
    }
    // Every turret goes the way an enemy takes it, the last one losing the level.
    void LoseEveryTurret() {
        std::vector<engine::Ref<Turret>> turrets;
        for (const auto& cell : players->PlatformsToMove()) {
            if (cell) turrets.emplace_back(cell->GetComponent<Turret>());
        }
        for (auto& t : turrets) {
            if (t) t->DestroyTurret();
        }
        Frame();
    }

    std::vector<bool> ends;
    PlayerManager* players = nullptr;
    BasePlatform* platform = nullptr;
    Quenfel::UI::ReviveLoseUI* revive = nullptr;
};

TEST_F(ReviveTest, ContinuingAfterTheAdvertisementBringsTheTurretsBackClearsThePlatformAndTheLevelCanBeWon) {
    // A tier-three turret next to the three the level starts with: the revive must give it back as it was.
    auto* spawner = game->GetWorld().FindObjectOfType<TurretSpawner>();
    ASSERT_NE(spawner, nullptr);
    spawner->GetTurret(TurretTier::TierThree, platform->TurretsParent(), {0, 0, 1},
                       platform->GetTransform().Rotation());
    Frame();
    const std::map<TurretTier, int> before = TiersOnGrid();
    ASSERT_EQ(before.at(TurretTier::TierThree), 1);
    const std::vector<engine::Ref<Enemy>> wave = EnemiesAtThePlatform(3);
    ASSERT_EQ(wave.size(), 3u);

    LoseEveryTurret();
    ASSERT_EQ(ends, std::vector<bool>{false});
    EXPECT_TRUE(players->PlatformsToMove().empty());

    // Under the offer nothing on the field moves.
    const float platformZ = platform->GetTransform().Position().z;
    const float enemyZ = wave[0]->GetTransform().Position().z;
    Seconds(2);
    EXPECT_FLOAT_EQ(platform->GetTransform().Position().z, platformZ);
    EXPECT_FLOAT_EQ(wave[0]->GetTransform().Position().z, enemyZ);

    Press(revive->rewardButton);
    Seconds(3.2f);  // the stand-in advertisement
    ASSERT_EQ(engine::sdk::RewardedAds::Get().Watched(), 1);
    Press(revive->restartButton);
    Frame();

    EXPECT_EQ(TiersOnGrid(), before) << "the turrets lost in the collapse are back, tier for tier";
    for (const auto& e : wave) {
        EXPECT_TRUE(!e || e->IsDying()) << "an enemy at the platform survived the revive";
    }
    EXPECT_FALSE(GameC::Instance()->PlayStopped());
    Seconds(1);
    EXPECT_GT(platform->GetTransform().Position().z, platformZ) << "the platform drives on";

    // And the level goes on to its end: a full grid (the buy button costs nothing) beats level 1's boss.
    for (int i = 0; i < 12; ++i)
        players->SpawnTurret();
    for (int i = 0; i < 60 * 120 && ends.size() < 2; ++i)
        Frame();
    EXPECT_EQ(ends, (std::vector<bool>{false, true}));
}

TEST_F(ReviveTest, WithoutAWatchedAdvertisementNoButtonOfTheOfferRevives) {
    LoseEveryTurret();
    // No thanks restarts the level: a fresh load, not a continued one.
    int continued = 0, loads = 0;
    GameC::Instance()->OnLevelContinued.Subscribe([&] { ++continued; });
    GameC::Instance()->OnLevelStartLoading.Subscribe([&](int) { ++loads; });
    EXPECT_FALSE(revive->restartButton->GetSceneObject().ActiveInHierarchy());
    Seconds(4.2f);
    Press(revive->noThanksButton);
    Seconds(2);
    EXPECT_EQ(continued, 0);
    EXPECT_EQ(loads, 1);
}

TEST_F(ReviveTest, TheBossAtThePlatformStepsBackInsteadOfDying) {
    EnemyBoss* boss = game->GetWorld().FindObjectOfType<EnemyBoss>();
    ASSERT_NE(boss, nullptr);
    const engine::Vector3 stand = boss->GetTransform().Position();
    boss->GetTransform().SetPosition({0, 0, platform->GetTransform().Position().z + 4});
    LoseEveryTurret();
    Seconds(1);
    ASSERT_EQ(ends, std::vector<bool>{false});
    Press(revive->rewardButton);
    Seconds(3.2f);
    Press(revive->restartButton);
    EXPECT_FALSE(boss->IsDying());
    EXPECT_FALSE(boss->IsFollowTurret());
    EXPECT_NEAR(boss->GetTransform().Position().z, stand.z, 0.2f);
    EXPECT_EQ(ends, std::vector<bool>{false}) << "stepping back wins nothing";
}

}  // namespace
