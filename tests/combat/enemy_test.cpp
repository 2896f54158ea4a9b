#include <gtest/gtest.h>

#include <vector>

#include "combat/object_became_visible.h"
#include "combat_fixture.h"
#include "platform/object/time.h"
#include "platform/object/world.h"
#include "platform/render/animator.h"
#include "platform/render/material.h"
#include "platform/render/renderer.h"
#include "platform/sdk/haptics.h"
#include "platform/tween/tween.h"
#include "utilities/enemy_explode_particle.h"

using engine::Vector3;
using engine::sdk::HapticPreset;
using engine::sdk::Haptics;

namespace {

engine::Material* Skin(Enemy& e) {
    return e.GetSceneObject().GetComponentInChildren<engine::SkinnedMeshRenderer>()->GetMaterial();
}

}  // namespace

using EnemyTest = CombatTest;

TEST_F(EnemyTest, StandsUntilSeenThenWalksAlongItsFacing) {
    Enemy* e = Spawn("prefabs/enemies/enemy.json", {0, 0, 20});
    ASSERT_NE(e, nullptr);
    Frames(30);
    EXPECT_FALSE(e->IsVisible());
    EXPECT_FLOAT_EQ(e->GetTransform().Position().z, 20);

    Camera();
    Frame();  // the visibility pass of this frame reports it seen
    ASSERT_TRUE(e->IsVisible());
    const float before = e->GetTransform().Position().z;
    Frames(50, 0.02f);
    // Facing -z at the prefab's 1.5 units per second.
    EXPECT_NEAR(e->GetTransform().Position().z, before - 1.5f, 1e-3f);
    EXPECT_NEAR(e->GetTransform().Position().x, 0, 1e-4f);
}

struct ContactCase {
    const char* prefab;
    int turretsDestroyed;  // of five in its way
    int hapticsPlayed;
};

class EnemyContactTest : public EnemyTest, public ::testing::WithParamInterface<ContactCase> {};

// The enemy is carried onto one turret after another, one physics step each.
TEST_P(EnemyContactTest, EachTurretTouchedCostsOneHealthAndTheTurret) {
    const ContactCase c = GetParam();
    PoolDeathBursts(2);
    std::vector<engine::Ref<Turret>> turrets;
    for (int i = 0; i < 5; ++i)
        turrets.emplace_back(TurretAt({4.0f * i, 0, 0}));
    Enemy* e = Spawn(c.prefab, {-10, 0, 0});
    ASSERT_NE(e, nullptr);
    engine::Ref<Enemy> enemy(e);
    Step();
    const float health = e->CurrentHealth();
    for (int i = 0; i < 5; ++i) {
        e->GetTransform().SetPosition({4.0f * i, 0, 0});
        Step();
        const bool shouldBeGone = i < c.turretsDestroyed;
        EXPECT_EQ(!turrets[static_cast<size_t>(i)], shouldBeGone) << "turret " << i;
        if (i < c.turretsDestroyed) {
            EXPECT_FLOAT_EQ(e->CurrentHealth(), health - static_cast<float>(i + 1));
        }
    }
    EXPECT_TRUE(e->IsDying());
    EXPECT_EQ(Haptics::Get().PlayCount(HapticPreset::LightImpact), c.hapticsPlayed);
    EXPECT_EQ(static_cast<int>(players->PlatformsToMove().size()), 5 - c.turretsDestroyed);
    EXPECT_EQ(losses, 0);
}

INSTANTIATE_TEST_SUITE_P(Health, EnemyContactTest,
                         ::testing::Values(ContactCase{"prefabs/enemies/enemy.json", 1, 1},
                                           ContactCase{"prefabs/enemies/enemy_tough.json", 3, 3}));

TEST_F(EnemyTest, TwoTurretsInOneStepCostADyingEnemyOnlyOne) {
    // Both contacts of a step go out even after the first switched the enemy's collider off.
    engine::Ref<Turret> a(TurretAt({0, 0, 0}));
    engine::Ref<Turret> b(TurretAt({0.5f, 0, 0}));
    engine::Ref<Turret> spare(TurretAt({10, 0, 0}));
    Enemy* e = Spawn("prefabs/enemies/enemy.json", {0.25f, 0, 0});
    Step();
    EXPECT_TRUE(e->IsDying());
    EXPECT_EQ((a ? 0 : 1) + (b ? 0 : 1), 1);
    EXPECT_EQ(Haptics::Get().PlayCount(HapticPreset::LightImpact), 1);
}

TEST_F(EnemyTest, LastTurretTouchedLosesTheLevel) {
    TurretAt({0, 0, 0});
    Spawn("prefabs/enemies/enemy_tough.json", {0, 0, 0});
    Step();
    EXPECT_TRUE(players->PlatformsToMove().empty());
    EXPECT_EQ(losses, 1);
}

TEST_F(EnemyTest, UnseenEnemyShotDeadNeverMovesThenSinksAndGoes) {
    PoolDeathBursts(2);
    Enemy* e = Spawn("prefabs/enemies/enemy.json", {0, 0, 20});
    engine::Ref<Enemy> enemy(e);
    Frame();
    ASSERT_NE(Skin(*e)->mainTexture.Get(), nullptr);

    e->ReceiveDamage();  // what a bullet does on contact
    EXPECT_TRUE(e->IsDying());
    // A second bullet of the same physics step still reports its hit: it changes nothing.
    e->ReceiveDamage();
    EXPECT_FLOAT_EQ(e->CurrentHealth(), 0);
    EXPECT_TRUE(e->GetComponent<engine::Animator>()->IsTriggerSet("Death") ||
                e->GetComponent<engine::Animator>()->IsInState("Death"));
    EXPECT_FALSE(e->GetComponent<engine::Collider>()->IsEnabled());
    EXPECT_EQ(Skin(*e)->mainTexture.Get(), nullptr);
    auto bursts = game->GetWorld().FindObjectsOfType<EnemyExplodeParticle>();
    ASSERT_EQ(bursts.size(), 1u);  // one burst out of the pool of two
    EXPECT_NEAR(glm::length(bursts[0]->GetTransform().Position() - Vector3{0, 1, 20}), 0, 1e-4f);

    // Coming into view afterwards does not get the body walking.
    Camera();
    Frames(60, 1.0f / 60);  // 1 s
    EXPECT_FALSE(e->IsVisible());
    EXPECT_FLOAT_EQ(e->GetTransform().Position().z, 20);
    EXPECT_TRUE(bursts[0]->GetSceneObject().ActiveSelf() == false);  // back in its pool after 1 s

    Frames(66, 1.0f / 60);  // 2.1 s after the death the sink starts
    ASSERT_TRUE(enemy);
    EXPECT_LT(e->GetTransform().Position().y, 0);
    Frames(33, 1.0f / 60);
    EXPECT_FALSE(enemy);
}

TEST_F(EnemyTest, SinkEndsOnTheGroundAtMinusOneWhereItDied) {
    Enemy* e = Spawn("prefabs/enemies/enemy.json", {3, 0, 7});
    engine::Ref<Enemy> enemy(e);
    std::vector<float> heights;
    Frame();
    e->ReceiveDamage();
    // Sample the height each frame until the body is gone.
    for (int i = 0; i < 200 && enemy; ++i) {
        heights.push_back(e->GetTransform().Position().y);
        Frame(0.02f);
    }
    EXPECT_FALSE(enemy);
    ASSERT_GT(heights.size(), 100u);
    // Untouched for 2.1 s, then down without overshoot, ending at -1.
    EXPECT_FLOAT_EQ(heights[100], 0);
    EXPECT_NEAR(heights.back(), -1, 0.06f);
    for (size_t i = 1; i < heights.size(); ++i)
        EXPECT_LE(heights[i], heights[i - 1] + 1e-6f);
}

TEST_F(EnemyTest, RemovedEnemyLeavesTheVisibilityEvent) {
    // A trigger outside the enemy's own tree outlives it, so the subscription can be looked at afterwards.
    auto* trigger = engine::SceneObject::Create("Eye")->AddComponent<ObjectBecameVisible>();
    auto* e = engine::SceneObject::Create("Enemy")->AddComponent<Enemy>();
    SetFields(*e, {{"_eventTrigger", "eye"}}, {{"eye", trigger}});
    engine::Ref<Enemy> enemy(e);
    Frame();
    EXPECT_EQ(trigger->OnBecameVisibleEvent.Count(), 1);
    trigger->OnBecameVisibleEvent.Raise();
    EXPECT_TRUE(e->IsVisible());
    e->ReceiveDamage();
    Frames(200, 0.02f);
    ASSERT_FALSE(enemy);
    EXPECT_EQ(trigger->OnBecameVisibleEvent.Count(), 0);
}

TEST_F(EnemyTest, LevelUnloadedMidSinkTouchesNothingOfTheEnemy) {
    Enemy* e = Spawn("prefabs/enemies/enemy.json", {0, 0, 10});
    engine::Ref<engine::SceneObject> body(&e->GetSceneObject());
    Frame();
    e->ReceiveDamage();
    Frames(115, 0.02f);  // 2.3 s: the sink tween is running
    ASSERT_TRUE(body);
    ASSERT_TRUE(engine::Tween::IsTweening(&e->GetTransform()));
    engine::Destroy(body.Get());
    Frames(60, 0.02f);
    EXPECT_EQ(engine::Tween::TotalLive(), 0);
}

TEST_F(EnemyTest, DestroyedWhileWaitingToSinkEndsItsRoutine) {
    Enemy* e = Spawn("prefabs/enemies/enemy.json", {0, 0, 10});
    engine::Ref<engine::SceneObject> body(&e->GetSceneObject());
    Frame();
    e->ReceiveDamage();
    Frames(10, 0.02f);
    engine::Destroy(body.Get());
    Frames(200, 0.02f);  // past the 2.1 s the routine was waiting for
    EXPECT_EQ(engine::Tween::TotalLive(), 0);
}

// ---- chasing ----

class EnemyChaseTest : public EnemyTest {
protected:
    // A seen enemy that has touched the platform's wall, and two cells to chase (no colliders: no contact).
    void SetUp() override {
        EnemyTest::SetUp();
        first = TurretAt({4, 1, 0}, false)->GetComponent<TurretDash>();
        second = TurretAt({-6, 1, -3}, false)->GetComponent<TurretDash>();
        enemy = Spawn("prefabs/enemies/enemy.json", {0, 0, 10});
        Wall({0, 0, 10});
        Camera();
        Step();
        ASSERT_TRUE(enemy->IsFollowTurret());
        ASSERT_TRUE(enemy->IsVisible());
    }
    Vector3 At() const { return enemy->GetTransform().Position(); }

    TurretDash* first = nullptr;
    TurretDash* second = nullptr;
    Enemy* enemy = nullptr;
};

TEST_F(EnemyChaseTest, HeadsForTheFirstCellAtTwiceItsSpeed) {
    const Vector3 start = At();
    Step(10);  // 0.2 s at 3 units per second
    const Vector3 target{4, 0, 0};
    EXPECT_NEAR(glm::length(At() - start), 0.6f, 1e-4f);
    EXPECT_NEAR(glm::length(glm::normalize(At() - start) - glm::normalize(target - start)), 0, 1e-4f);
    // Facing the target.
    EXPECT_NEAR(glm::dot(enemy->GetTransform().Forward(), glm::normalize(target - At())), 1, 1e-4f);
}

TEST_F(EnemyChaseTest, RetargetsWhenItsCellIsMergedAwayAndStopsExactlyOnTheNext) {
    Step(20);
    engine::Destroy(&first->GetSceneObject());  // a merge takes the cell away
    Step();
    const Vector3 target{-6, 0, -3};
    const Vector3 d = glm::normalize(target - At());
    const Vector3 before = At();
    Step();
    EXPECT_NEAR(glm::length(glm::normalize(At() - before) - d), 0, 1e-4f);
    // Frames of odd length so that the last step is shorter than a full one.
    for (int i = 0; i < 400; ++i)
        Frame(0.037f);
    EXPECT_EQ(At(), target);
    Frame(0.037f);
    EXPECT_EQ(At(), target);
}

TEST_F(EnemyChaseTest, NoCellLeftStandsStill) {
    engine::Destroy(&first->GetSceneObject());
    engine::Destroy(&second->GetSceneObject());
    Step();
    const Vector3 p = At();
    Step(20);
    EXPECT_EQ(At(), p);
}

TEST_F(EnemyTest, WaitingEnemyTouchedByTheWallChasesOnlyOnceSeen) {
    TurretAt({0, 0, 0}, false);
    Enemy* e = Spawn("prefabs/enemies/enemy.json", {0, 0, 10});
    Wall({0, 0, 10});
    Step(10);
    EXPECT_TRUE(e->IsFollowTurret());
    EXPECT_EQ(e->GetTransform().Position(), (Vector3{0, 0, 10}));
    Camera();
    Step(10);
    EXPECT_LT(e->GetTransform().Position().z, 10);
}

TEST_F(EnemyTest, VisibilityEventComesEachTimeTheRendererIsSeenAgain) {
    Enemy* e = Spawn("prefabs/enemies/enemy.json", {0, 0, 20});
    auto* trigger = e->GetSceneObject().GetComponentInChildren<ObjectBecameVisible>();
    ASSERT_NE(trigger, nullptr);
    int raised = 0;
    trigger->OnBecameVisibleEvent.Subscribe([&raised] { ++raised; });
    engine::Camera* camera = Camera();
    Frame();
    EXPECT_EQ(raised, 1);
    Frames(3);
    EXPECT_EQ(raised, 1);  // still seen: no new report
    camera->SetEnabled(false);
    Frame();
    camera->SetEnabled(true);
    Frame();
    EXPECT_EQ(raised, 2);
}
