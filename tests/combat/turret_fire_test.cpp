/*
 * Puts real turret prefabs in front of box-shaped targets and checks when they fire, from which
 * muzzle, and how their bullets get home. The fixture registers the bullet prefab with a pool of
 * 40; each test then makes a turret by tier, places targets by tag and layer, runs frames and
 * reads the turret's shot counter and the pool's free count. No camera exists unless a test makes
 * one, so elsewhere a bullet that hits nothing ends by its time limit.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "combat/bullet.h"
#include "platform/object/scene_object.h"
#include "platform/object/transform.h"
#include "platform/object/world.h"
#include "platform/physics/collider.h"
#include "platform/physics/layers.h"
#include "platform/physics/rigid_body.h"
#include "platform/render/camera.h"
#include "platform/scene/instantiate.h"
#include "platform/scene/load_error.h"
#include "platform/scene/scene_manager.h"
#include "platform/storage/log.h"
#include "support/engine_fixture.h"
#include "turret_stack/player_manager.h"
#include "turret_stack/turret.h"
#include "utilities/pool_manager.h"

using engine::Vector3;

namespace {

// A real turret model at the origin facing +z, the bullet pool, and targets placed by the tests.
class TurretFireTest : public EngineTest {
protected:
    void ConfigureEngine(engine::EngineConfig& c) override {
        c.assetsDir = std::string(TG_SOURCE_DIR) + "/assets";
    }
    // The base set-up comes first because everything after it creates objects in the running
    // engine. The prefab is loaded before the pool since the pool is asked for by that same
    // pointer later on. A failed assertion here makes the test framework skip the test body.
    void SetUp() override {
        EngineTest::SetUp();
        engine::SceneObject::Create("Player")->AddComponent<PlayerManager>();
        pools = engine::SceneObject::Create("Pools")->AddComponent<PoolManager>();
        bulletTemplate = Prefab("prefabs/bullets/bullet.json");
        ASSERT_NE(bulletTemplate, nullptr);
        // BulletsOut subtracts from this 40, and the empty-pool test expects 40 as its peak, so
        // the three numbers change together.
        pools->CreatePool(bulletTemplate, 40);
    }
    engine::SceneObject* Prefab(const char* path) {
        engine::LoadError error;
        return game->Scenes().Assets().LoadPrefab(path, error);
    }
    // The tier picks the file: 2 loads prefabs/turrets/turret_tier_2.json. The result is null when
    // no copy was made or when its root object carries no Turret.
    Turret* MakeTurret(int tier) {
        const std::string path = "prefabs/turrets/turret_tier_" + std::to_string(tier) + ".json";
        engine::SceneObject* copy = engine::Instantiate(Prefab(path.c_str()));
        return copy != nullptr ? copy->GetComponent<Turret>() : nullptr;
    }
    // The tag doubles as the object's name. Layer and tag matter separately: the layer decides
    // whether a turret's ray can meet the box at all, the tag whether what it met counts as an
    // enemy.
    engine::SceneObject* Target(const char* tag, int layer, Vector3 at, bool trigger = false) {
        auto* o = engine::SceneObject::Create(tag);
        o->SetTag(tag);
        o->SetLayer(layer);
        o->GetTransform().SetPosition(at);
        auto* box = o->AddComponent<engine::BoxCollider>();
        box->SetSize({1, 2, 1});
        box->SetTrigger(trigger);
        return o;
    }
    int BulletsOut() const { return 40 - pools->FreeCount(bulletTemplate); }
    // The bullet fired this frame: it still stands at its muzzle (bodies move in the next frame's step).
    Bullet* Newest() const {
        // Bullets fly towards +z, so the one with the smallest z left last. This holds while the
        // shooters share one z, and only in the frame of the shot. The result is null if the world
        // has no Bullet to find.
        Bullet* best = nullptr;
        for (Bullet* b : game->GetWorld().FindObjectsOfType<Bullet>()) {
            if (best == nullptr || b->GetTransform().Position().z < best->GetTransform().Position().z)
                best = b;
        }
        return best;
    }

    PoolManager* pools = nullptr;
    engine::SceneObject* bulletTemplate = nullptr;
};

TEST_F(TurretFireTest, ATurretFacingAnEnemyFiresAtItsRateAndOnlyThen) {
    struct Case {
        const char* name;
        Vector3 enemyAt;
        bool fires;
    };
    // The boxes are one unit deep and wide, so the distances refer to their centres: the enemy at
    // z 44 has its near face at 43.5, the one at 47 at 46.5. At x 3 the box spans 2.5 to 3.5 and
    // misses the line straight ahead.
    const Case cases[] = {
        {"ahead", {0, 0, 20}, true},
        {"just inside the 45 units", {0, 0, 44}, true},
        {"beyond 45 units", {0, 0, 47}, false},
        {"off the forward line", {3, 0, 20}, false},
        {"behind", {0, 0, -10}, false},
    };
    for (const Case& c : cases) {
        Turret* turret = MakeTurret(2);  // two shots a second
        ASSERT_NE(turret, nullptr);
        engine::SceneObject* enemy = Target("Enemy", engine::LayerMask::kEnemy, c.enemyAt);
        Frames(180);  // 3 s
        if (c.fires) {
            // Three seconds at two shots a second give at most six. Five is allowed because the
            // first check also waits an interval and a check can only fall on a frame.
            EXPECT_GE(turret->ShotCounter(), 5) << c.name;
            EXPECT_LE(turret->ShotCounter(), 6) << c.name;
        } else {
            EXPECT_EQ(turret->ShotCounter(), 0) << c.name;
        }
        // Turret and enemy go before the long wait, so nothing new is fired during it. 600 frames
        // are ten seconds, the longest a bullet stays out.
        engine::Destroy(&turret->GetSceneObject());
        engine::Destroy(enemy);
        Frames(600);  // every bullet home again
        ASSERT_EQ(BulletsOut(), 0) << c.name;
    }
}

// Counted in frames, the checks fall on 5, 10 and 15: a miss, a shot, a shot. Frames 9 and 14 lie
// exactly 0.5 s after a check and still show no change; the next frame does.
TEST_F(TurretFireTest, OneRayPerIntervalAMissWaitsAWholeIntervalForTheNext) {
    Turret* turret = MakeTurret(2);  // a check every half second; eighths of a second add up exactly
    Frames(5, 0.125f);               // the first check, at 0.625 s, finds nothing
    EXPECT_EQ(turret->ShotCounter(), 0);
    Target("Enemy", engine::LayerMask::kEnemy, {0, 0, 20});
    Frames(4, 0.125f);  // a turret that looked again every frame would have fired by now
    EXPECT_EQ(turret->ShotCounter(), 0);
    Frame(0.125f);  // half a second after the miss
    EXPECT_EQ(turret->ShotCounter(), 1);
    Frames(4, 0.125f);
    EXPECT_EQ(turret->ShotCounter(), 1) << "and the shot starts the next whole interval";
    Frame(0.125f);
    EXPECT_EQ(turret->ShotCounter(), 2);
}

TEST_F(TurretFireTest, SomethingElseFirstOnTheEnemyLayersHoldsTheFire) {
    Turret* turret = MakeTurret(2);
    Target("Enemy", engine::LayerMask::kEnemy, {0, 0, 20});
    // Same layer as the enemy, another tag and ten units nearer, so the ray ends at the crate and
    // never reaches the enemy behind it.
    engine::SceneObject* crate = Target("Untagged", engine::LayerMask::kEnemy, {0, 0, 10});
    Frames(120);
    EXPECT_EQ(turret->ShotCounter(), 0);
    // Objects off the enemy layers are looked through.
    crate->SetLayer(engine::LayerMask::kDefault);
    // The same two seconds that gave no shot before. A shot now also shows that the held turret
    // kept on checking.
    Frames(120);
    EXPECT_GT(turret->ShotCounter(), 0);
}

TEST_F(TurretFireTest, ThreeMuzzlesFireInTurnStartingWithTheSecond) {
    Turret* turret = MakeTurret(3);
    ASSERT_NE(turret, nullptr);
    std::vector<float> muzzleX;
    for (int k = 1; k <= 3; ++k) {
        // Muzzle names count from 1 while the recorded order counts from 0, so the expected
        // leading 1 means "Muzzle 2".
        muzzleX.push_back(turret->GetTransform().Find("Muzzle " + std::to_string(k))->Position().x);
    }
    Target("Enemy", engine::LayerMask::kEnemy, {0, 0, 30});
    std::vector<int> order;
    int shots = 0;
    for (int i = 0; i < 600 && order.size() < 6; ++i) {
        Frame();
        // Only the frame in which the counter moves is looked at, because the new bullet has left
        // its muzzle by the next one.
        if (turret->ShotCounter() == shots) continue;
        shots = turret->ShotCounter();
        const float x = Newest()->GetTransform().Position().x;
        for (int k = 0; k < 3; ++k) {
            if (std::abs(x - muzzleX[static_cast<size_t>(k)]) < 1e-3f) order.push_back(k);
        }
    }
    EXPECT_EQ(order, (std::vector<int>{1, 2, 0, 1, 2, 0}));
}

TEST_F(TurretFireTest, ABulletFliesAtItsSpeedAndGoesHomeOnAnEnemyButNotOnAnythingElse) {
    Turret* turret = MakeTurret(1);
    engine::SceneObject* enemy = Target("Enemy", engine::LayerMask::kEnemy, {0, 0, 12});
    // A trigger across the path that is no enemy: a bullet passing it changes nothing.
    Target("Wall", engine::LayerMask::kWall, {0, 0, 6}, true);
    for (int i = 0; i < 120 && turret->ShotCounter() == 0; ++i)
        Frame();
    ASSERT_EQ(turret->ShotCounter(), 1);
    Bullet* bullet = Newest();
    ASSERT_NE(bullet, nullptr);
    engine::Destroy(enemy);  // one shot is enough; the target stays where it was as a fresh enemy
    Target("Enemy", engine::LayerMask::kEnemy, {0, 0, 12});
    Frame();
    const auto* body = bullet->GetComponent<engine::RigidBody>();
    // The launch speed depends on the mass: 30 units a second at mass 1, 15 at mass 2.
    EXPECT_NEAR(body->Velocity().z, 30.0f / body->Mass(), 1e-4);
    bool pastWall = false;
    for (int i = 0; i < 60 && bullet->IsInUse(); ++i) {
        Frame();
        // The trigger ends at z 6.5 and the enemy begins at 11.5, so a bullet seen in use beyond 7
        // has passed the one and not yet met the other.
        if (bullet->GetTransform().Position().z > 7 && bullet->IsInUse()) pastWall = true;
    }
    EXPECT_TRUE(pastWall) << "the wall trigger did not stop the bullet";
    EXPECT_FALSE(bullet->IsInUse()) << "the enemy sent it home";
    EXPECT_FALSE(bullet->GetSceneObject().ActiveSelf());
}

TEST_F(TurretFireTest, AnUnseenBulletGoesHomeTenSecondsAfterItWasFired) {
    Turret* turret = MakeTurret(1);
    engine::SceneObject* enemy = Target("Enemy", engine::LayerMask::kEnemy, {0, 0, 40});
    for (int i = 0; i < 120 && turret->ShotCounter() == 0; ++i)
        Frame();
    ASSERT_EQ(turret->ShotCounter(), 1);
    Bullet* bullet = Newest();
    engine::Destroy(enemy);
    engine::Destroy(&turret->GetSceneObject());
    // 540 frames are nine seconds, when the bullet must still be out. The 63 after them end at
    // 10.05 s, three frames past the limit. With its turret destroyed, the bullet has to keep this
    // time without it.
    Frames(9 * 60);
    EXPECT_TRUE(bullet->IsInUse());
    Frames(61 + 2);
    EXPECT_FALSE(bullet->IsInUse());
}

TEST_F(TurretFireTest, ABulletLeavingEveryCamerasViewGoesHomeAtOnce) {
    auto* cameraObject = engine::SceneObject::Create("Main Camera");
    cameraObject->SetTag("MainCamera");
    cameraObject->GetTransform().SetPosition({0, 2, -5});
    auto* camera = cameraObject->AddComponent<engine::Camera>();
    // From z -5 a far plane at 25 ends the view at z 20, well short of the enemy at 44.
    camera->farClipPlane = 25;
    Turret* turret = MakeTurret(1);
    engine::SceneObject* enemy = Target("Enemy", engine::LayerMask::kEnemy, {0, 0, 44});
    for (int i = 0; i < 120 && turret->ShotCounter() == 0; ++i)
        Frame();
    Bullet* bullet = Newest();
    engine::Destroy(enemy);
    engine::Destroy(&turret->GetSceneObject());
    float wentHomeAt = -1;
    for (int i = 0; i < 120 && wentHomeAt < 0; ++i) {
        // Read before the frame runs, so the value kept is the last place where the bullet was
        // still out. The -1 start value marks a bullet that has not gone home.
        const float z = bullet->GetTransform().Position().z;
        Frame();
        if (!bullet->IsInUse()) wentHomeAt = z;
    }
    ASSERT_GE(wentHomeAt, 0) << "the bullet never went home";
    EXPECT_NEAR(wentHomeAt, 20, 1.5f) << "it went home where it left the view, not after 10 s";
}

}  // namespace

namespace {

TEST_F(TurretFireTest, AnEmptyBulletPoolSilencesTheTurretsWithOneWarningAndNothingElse) {
    std::vector<Turret*> turrets;
    for (int i = 0; i < 10; ++i) {
        turrets.push_back(MakeTurret(5));
        turrets.back()->GetTransform().SetPosition({3.0f * i, 0, 0});
    }
    // Ten turrets stand from x 0 to 27, and a box 40 wide centred on 13.5 spans -6.5 to 33.5, so
    // each has the enemy straight ahead.
    engine::SceneObject* wall = Target("Enemy", engine::LayerMask::kEnemy, {13.5f, 0, 44});
    wall->GetComponent<engine::BoxCollider>()->SetSize({40, 2, 1});
    int most = 0;
    for (int i = 0; i < 300; ++i) {
        Frame();
        // The peak is kept frame by frame because bullets come home in between, and the count at
        // the end may be lower.
        most = std::max(most, BulletsOut());
    }
    EXPECT_EQ(most, 40) << "the pool ran dry";
    EXPECT_EQ(engine::Log::Count("Pool 'Bullet' is empty: nothing to reuse", engine::LogLevel::Warning), 1);
    // The turrets went on firing throughout, whenever a bullet had come home.
    int shots = 0;
    for (Turret* t : turrets)
        shots += t->ShotCounter();
    EXPECT_GT(shots, 80);
}

}  // namespace
