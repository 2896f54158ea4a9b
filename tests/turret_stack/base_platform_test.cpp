/*
 * Checks how the moving platform carries the camera along and how a spawn point tracks whether a
 * turret stands on it. The platform tests inject the camera through the behaviour's declared
 * fields, then tick fixed time steps and compare positions. The spawn point tests move tagged
 * colliders in and out of a trigger and tick after each change, because the occupied flag follows
 * physics contacts and not the positions themselves.
 */
#include <gtest/gtest.h>

#include "platform/object/field_visitor.h"
#include "platform/object/scene_object.h"
#include "platform/object/transform.h"
#include "platform/physics/collider.h"
#include "platform/physics/layers.h"
#include "support/engine_fixture.h"
#include "turret_stack/base_platform.h"
#include "turret_stack/player_manager.h"
#include "turret_stack/spawn_point.h"

using engine::Vector3;

namespace {

// Sets a behaviour's reference fields the way the data files do, through its declared fields.
class RefSetter : public engine::FieldVisitor {
public:
    RefSetter(const char* field, engine::Object* target) : name(field), value(target) {}
    void Value(const char*, bool&) override {}
    void Value(const char*, int&) override {}
    void Value(const char*, float&) override {}
    void Value(const char*, std::string&) override {}
    void Value(const char*, engine::Vector2&) override {}
    void Value(const char*, Vector3&) override {}
    void Value(const char*, engine::Quaternion&) override {}
    void Value(const char*, engine::Color&) override {}
    void EnumValue(const char*, int&, std::span<const char* const>) override {}
    void Reference(const char* field, engine::RefSlot& slot) override {
        // The null check comes first because comparing a std::string with a null pointer is
        // undefined. References with another name are left as they are.
        if (field != nullptr && name == field) slot.Set(value);
    }
    bool BeginList(const char*, size_t&) override { return false; }
    void EndList() override {}
    bool BeginRecord(const char*) override { return false; }
    void EndRecord() override {}

private:
    std::string name;
    engine::Object* value;
};

class BasePlatformTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // The player manager is made before the platform, which is its current platform after the
        // first frame.
        engine::SceneObject::Create("Player")->AddComponent<PlayerManager>();
        platformObject = engine::SceneObject::Create("Platform");
        platform = platformObject->AddComponent<BasePlatform>();
        rig = engine::SceneObject::Create("Rig");
        // The rig starts off the platform in x and z, so the tests can see it being pulled over;
        // its height of 12 is what must stay.
        rig->GetTransform().SetPosition({5, 12, -7});
        RefSetter setCamera("_mainCameraTransform", &rig->GetTransform());
        platform->Reflect(setCamera);
    }
    engine::SceneObject* platformObject = nullptr;
    BasePlatform* platform = nullptr;
    engine::SceneObject* rig = nullptr;
};

TEST_F(BasePlatformTest, ItDrivesForwardAtItsSpeedAndTheCameraKeepsItsHeightOverIt) {
    Frame(0.1f);
    EXPECT_EQ(PlayerManager::Instance()->CurrentPlayerPlatform(), platform);
    // With the first frame this makes 11 steps of 0.1 s, so at speed 3 the platform should be at z
    // = 3.3.
    Frames(10, 0.1f);
    const Vector3 p = platformObject->GetTransform().Position();
    EXPECT_NEAR(p.z, 3.0f * 1.1f, 1e-4);
    const Vector3 c = rig->GetTransform().Position();
    EXPECT_NEAR(c.x, p.x, 1e-5);
    EXPECT_NEAR(c.y, 12, 1e-5);
    EXPECT_NEAR(c.z, p.z, 1e-5);
}

TEST_F(BasePlatformTest, AStoppedPlatformStaysAndTheCameraStaysOverIt) {
    Frames(10, 0.1f);
    platform->StopPlatform();
    // Read after the stop, so the exact comparison below allows no further movement at all.
    const Vector3 stoppedAt = platformObject->GetTransform().Position();
    Frames(10, 0.1f);
    EXPECT_EQ(platformObject->GetTransform().Position(), stoppedAt);
    EXPECT_NEAR(rig->GetTransform().Position().z, stoppedAt.z, 1e-5);
    // Moved by hand while stopped, it is no longer pulled back onto the z axis; the camera still follows.
    platformObject->GetTransform().SetPosition({1, 0, stoppedAt.z});
    Frame();
    EXPECT_EQ(platformObject->GetTransform().Position().x, 1);
    EXPECT_NEAR(rig->GetTransform().Position().x, 1, 1e-5);
}

TEST_F(BasePlatformTest, ARotatedMovingPlatformStillEndsEveryFrameOnTheZAxis) {
    // Turned by 30 degrees, forward has an x part of sin 30 = 0.5, so the platform would drift
    // sideways if x were not put back to 0 each frame. The checks run after every frame because a
    // drift corrected later would otherwise go unseen.
    platformObject->GetTransform().SetEulerAngles({0, 30, 0});
    for (int i = 0; i < 20; ++i) {
        Frame(0.1f);
        const Vector3 p = platformObject->GetTransform().Position();
        ASSERT_EQ(p.x, 0);
        ASSERT_EQ(p.y, 0);
    }
    EXPECT_GT(platformObject->GetTransform().Position().z, 0);
    // The rig takes over the platform's turn as well as its place.
    EXPECT_NEAR(rig->GetTransform().EulerAngles().y, 30, 1e-3);
}

// A spawn point's trigger and a turret's colliders, on the engine's physics steps.
class SpawnPointTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        auto* cell = engine::SceneObject::Create("Spawn Point");
        cell->SetLayer(engine::LayerMask::kIgnoreRaycast);
        point = cell->AddComponent<SpawnPoint>();
        cell->AddComponent<engine::BoxCollider>()->SetTrigger(true);
        turret = engine::SceneObject::Create("Turret");
        turret->SetTag("Turret");
        // The turret starts 10 units away from the cell at the origin, so the point begins free.
        turret->GetTransform().SetPosition({10, 0, 0});
        body = turret->AddComponent<engine::BoxCollider>();
        // The barrel is a child at the turret's own place, so both colliders enter and leave the
        // cell together when the turret moves.
        auto* barrel = engine::SceneObject::Create("Barrel", &turret->GetTransform());
        barrel->SetTag("Turret");
        barrelCollider = barrel->AddComponent<engine::BoxCollider>();
        Frame(0.05f);
    }
    SpawnPoint* point = nullptr;
    engine::SceneObject* turret = nullptr;
    engine::BoxCollider* body = nullptr;
    engine::BoxCollider* barrelCollider = nullptr;
};

TEST_F(SpawnPointTest, OnlyTurretsOccupyAndOneOfSeveralCollidersLeavingKeepsTheCellTaken) {
    EXPECT_FALSE(point->IsOccupied());
    auto* stranger = engine::SceneObject::Create("Enemy");
    stranger->SetTag("Enemy");
    stranger->AddComponent<engine::BoxCollider>();
    Frame(0.05f);
    EXPECT_FALSE(point->IsOccupied());
    // Removes the enemy so that only the turret's colliders are in play from here on.
    engine::Destroy(stranger);
    turret->GetTransform().SetPosition({0, 0, 0});
    Frame(0.05f);
    EXPECT_TRUE(point->IsOccupied());
    // The barrel's collider goes: its exit clears the flag, the body still inside puts it back.
    barrelCollider->SetEnabled(false);
    // The first frame may end with the flag cleared by the exit; the second gives the body's
    // continuing contact time to set it again.
    Frame(0.05f);
    Frame(0.05f);
    EXPECT_TRUE(point->IsOccupied());
    turret->GetTransform().SetPosition({10, 0, 0});
    Frame(0.05f);
    EXPECT_FALSE(point->IsOccupied());
    // The flag can also be set and cleared directly, with no collider in the cell.
    point->Occupy();
    EXPECT_TRUE(point->IsOccupied());
    point->Deoccupy();
    EXPECT_FALSE(point->IsOccupied());
}

}  // namespace
