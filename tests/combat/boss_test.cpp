/*
 * Puts the boss prefab through hits, turret contact and passing time, and checks its health
 * reports, bar, material flash and the win it brings. A hit lowers health and raises
 * OnReceiveDamage at once, while the bar and the flash move over the following frames. The win
 * comes about two seconds after death, so tests run frames by hand past that point before counting
 * wins and losses. Frame lengths are chosen so that their sums land on either side of these
 * delays.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "combat/boss_health_bar.h"
#include "combat_fixture.h"
#include "platform/object/time.h"
#include "platform/render/material.h"
#include "platform/render/renderer.h"
#include "platform/tween/tween.h"
#include "platform/ui/image.h"

using engine::Vector3;

class BossTest : public CombatTest {
protected:
    // No camera is created here, so the boss stays unseen and stands still until a test adds one.
    // The subscription is made before any hit, so `reports` holds the full history as pairs of
    // current and maximum health.
    void SetUp() override {
        CombatTest::SetUp();
        boss = Spawn<EnemyBoss>("prefabs/boss.json", {0, 0, 30});
        ASSERT_NE(boss, nullptr);
        bossRef = boss;
        bar = boss->GetSceneObject().GetComponentInChildren<BossHealthBar>();
        fill = boss->GetTransform()
                   .Find("HealthBar")
                   ->Find("Fill")
                   ->GetSceneObject()
                   .GetComponent<engine::Image>();
        boss->OnReceiveDamage.Subscribe([this](float c, float m) { reports.push_back({c, m}); });
        Frame();
    }
    // Reads the flash as the material shows it: 0.759 at rest and 0.2 at its peak. It goes through
    // the raw `boss` pointer, so call it only while the boss exists.
    float Ramp() {
        return boss->GetSceneObject()
            .GetComponentInChildren<engine::SkinnedMeshRenderer>()
            ->GetMaterial()
            ->GetFloat("_RampThreshold");
    }
    // Hits one after another, each followed by a frame of `gap` seconds.
    void Hit(int n, float gap = 0.02f) {
        // A gap of 0.3 s lets the bar and the flash finish before the next hit; the default 0.02 s
        // makes hits overlap them.
        for (int i = 0; i < n; ++i) {
            boss->ReceiveDamage();
            Frame(gap);
        }
    }

    EnemyBoss* boss = nullptr;
    // Turns false once the boss is destroyed, when the raw pointer beside it may no longer be
    // used.
    engine::Ref<EnemyBoss> bossRef;
    BossHealthBar* bar = nullptr;
    engine::Image* fill = nullptr;
    std::vector<std::pair<float, float>> reports;
};

TEST_F(BossTest, FirstHitTweensTheBarToFortyNineFiftiethsAndFlashes) {
    ASSERT_NE(fill, nullptr);
    EXPECT_FLOAT_EQ(fill->FillAmount(), 1);
    EXPECT_FLOAT_EQ(Ramp(), 0.759f);
    boss->ReceiveDamage();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0], (std::pair<float, float>{49, 50}));
    // The fill is caught between its ends, 1 and 49/50 = 0.98, which shows that it slides and does
    // not jump.
    Frames(5, 0.02f);  // 0.1 s: half the flash, part of the fill
    EXPECT_NEAR(Ramp(), 0.2f, 1e-4f);
    EXPECT_GT(fill->FillAmount(), 0.98f);
    EXPECT_LT(fill->FillAmount(), 1.0f);
    Frames(10, 0.02f);  // 0.3 s: both done
    EXPECT_NEAR(Ramp(), 0.759f, 1e-4f);
    EXPECT_NEAR(fill->FillAmount(), 0.98f, 1e-5f);
}

TEST_F(BossTest, FiftiethHitEmptiesTheBarAndStillFlashesThenTheLevelIsWonOnceAboutTwoSecondsLater) {
    Hit(49, 0.3f);
    EXPECT_NEAR(fill->FillAmount(), 1.0f / 50, 1e-5f);
    boss->ReceiveDamage();
    ASSERT_EQ(reports.size(), 50u);
    EXPECT_EQ(reports.back(), (std::pair<float, float>{0, 50}));
    EXPECT_TRUE(boss->IsDying());
    Frames(5, 0.02f);
    EXPECT_NEAR(Ramp(), 0.2f, 1e-4f);
    // More bullets in flight find no collider; any that still report a hit change nothing.
    boss->ReceiveDamage();
    boss->ReceiveDamage();
    EXPECT_EQ(reports.size(), 50u);
    Frames(10, 0.02f);
    EXPECT_NEAR(fill->FillAmount(), 0, 1e-5f);

    // The 5 + 10 frames of 0.02 s since the fatal hit have already used up 0.3 s. The 5 s limit
    // ends the loop if the win does not come.
    float sinceDeath = 0.3f;
    while (wins == 0 && sinceDeath < 5) {
        Frame(0.02f);
        sinceDeath += 0.02f;
    }
    EXPECT_EQ(wins, 1);
    EXPECT_NEAR(sinceDeath, 2.1f, 0.05f);
    Frames(100, 0.02f);  // the sink ends and the boss is gone
    EXPECT_FALSE(bossRef);
    EXPECT_EQ(wins, 1);
    EXPECT_EQ(losses, 0);
}

TEST_F(BossTest, TwoBulletsOnTheLastPointInOneStepWinOnce) {
    Hit(49, 0.3f);
    // No frame runs between these two calls, so the second meets a boss that is already dying. The
    // 4 s that follow leave time for a second win to show up.
    boss->ReceiveDamage();
    boss->ReceiveDamage();
    Frames(200, 0.02f);
    EXPECT_EQ(wins, 1);
}

TEST_F(BossTest, WaitsThreeSecondsAfterBeingSeenThenWalks) {
    // The boss at z = 30 is ahead of this camera and within its range, so the next frame sees it
    // and the wait begins. The checks fall at about 2.82 s and 3.12 s, either side of 3 s.
    Camera({0, 2, 0});
    Frame(0.02f);
    EXPECT_FALSE(boss->IsVisible());
    Frames(140, 0.02f);  // 2.8 s
    EXPECT_FALSE(boss->IsVisible());
    EXPECT_FLOAT_EQ(boss->GetTransform().Position().z, 30);
    Frames(15, 0.02f);
    EXPECT_TRUE(boss->IsVisible());
    EXPECT_LT(boss->GetTransform().Position().z, 30);
}

TEST_F(BossTest, ShotDeadDuringItsWaitStaysWhereItFell) {
    Camera({0, 2, 0});
    Frame(0.02f);
    Hit(50, 0.02f);  // one second of hits
    ASSERT_TRUE(boss->IsDying());
    // The fatal hit is then about 2.02 s old, just short of the roughly 2.1 s after which a dead
    // boss wins the level and sinks.
    Frames(100, 0.02f);  // past the 3 s wait, before the body is gone
    ASSERT_TRUE(bossRef);
    EXPECT_FALSE(boss->IsVisible());
    EXPECT_FLOAT_EQ(boss->GetTransform().Position().z, 30);
}

TEST_F(BossTest, TouchingATurretCostsOnePointWithBarAndFlash) {
    engine::Ref<Turret> turret(TurretAt({0, 0, 30}));
    TurretAt({0, 0, -30});  // a second one keeps the level going
    Step();
    EXPECT_FALSE(turret);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].first, 49);
    Frames(5, 0.02f);
    EXPECT_NEAR(Ramp(), 0.2f, 1e-4f);
    Frames(10, 0.02f);
    EXPECT_NEAR(fill->FillAmount(), 0.98f, 1e-5f);
    EXPECT_EQ(losses, 0);
}

TEST_F(BossTest, DisabledBarMissesHitsAndResumesWithTheNext) {
    bar->SetEnabled(false);
    Hit(10, 0.3f);
    EXPECT_FLOAT_EQ(fill->FillAmount(), 1);
    bar->SetEnabled(true);
    // The bar fills from the reported health and does not count hits itself: 50 - 10 - 1 = 39, so
    // the ten it missed show up at once.
    Hit(1, 0.3f);
    EXPECT_NEAR(fill->FillAmount(), 39.0f / 50, 1e-5f);
}

TEST_F(BossTest, BarFacesTheCameraEveryFrame) {
    auto* camera = Camera({10, 8, 0});
    // The prefab leaves the camera to the level; point the bar at this one the way a level does.
    SetFields(*bar, {{"_mainCamera", "cam"}}, {{"cam", &camera->GetTransform()}});
    const auto check = [&] {
        engine::Transform& t = bar->GetTransform();
        // The bar's forward axis points away from the camera, along the line from camera to bar; a
        // dot product of 1 means the two directions agree.
        const Vector3 away = glm::normalize(t.Position() - camera->GetTransform().Position());
        EXPECT_NEAR(glm::dot(t.Forward(), away), 1, 1e-4f);
    };
    Frame();
    check();
    camera->GetTransform().SetPosition({-12, 3, 5});
    Frame();
    check();
}

TEST_F(BossTest, KilledAfterTheLevelWasLostWinsNothing) {
    // The level is already lost before the kill. Four seconds later the loss count must still be
    // 1, with no win added.
    gameC->LevelEnd(false);
    Hit(50, 0.02f);
    Frames(200, 0.02f);
    EXPECT_EQ(wins, 0);
    EXPECT_EQ(losses, 1);
}

TEST_F(BossTest, DestroyedWhileFlashingOrBeforeReportingTouchesNothing) {
    Hit(49, 0.3f);
    boss->ReceiveDamage();  // dead, flash running, report pending
    Frame(0.02f);
    engine::Destroy(&boss->GetSceneObject());  // the level is unloaded now
    Frames(200, 0.02f);
    EXPECT_EQ(wins, 0);
    // No tween, neither flash nor bar, may outlive the destroyed boss.
    EXPECT_EQ(engine::Tween::TotalLive(), 0);
}
