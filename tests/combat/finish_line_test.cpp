#include <gtest/gtest.h>

#include <string>

#include "combat/finish_line.h"
#include "combat_fixture.h"
#include "platform/storage/log.h"
#include "turret_stack/base_platform.h"

using engine::Vector3;

class FinishLineTest : public CombatTest {
protected:
    void SetUp() override {
        CombatTest::SetUp();
        engine::SceneObject* p = engine::SceneObject::Create("Platform");
        platform = p->AddComponent<BasePlatform>();
        // The grid's front and back walls, tagged as the stack tags them.
        Wall({0, 0, 3})->GetTransform().SetParent(&p->GetTransform());
        Wall({0, 0, -3})->GetTransform().SetParent(&p->GetTransform());
        engine::SceneObject* f = engine::SceneObject::Create("Finish");
        f->GetTransform().SetPosition({0, 0, 12});
        f->AddComponent<FinishLine>();
        auto* volume = f->AddComponent<engine::BoxCollider>();
        volume->SetSize({20, 2, 1});
        volume->SetTrigger(true);
    }
    float Z() const { return platform->GetTransform().Position().z; }

    BasePlatform* platform = nullptr;
};

TEST_F(FinishLineTest, PlatformWallStopsThePlatformForGood) {
    Step(200);  // 4 s at 3 units per second: the front wall (0.4 deep, 3 ahead) meets the line at about z
                // = 8.3
    EXPECT_FALSE(platform->ShouldMove());
    EXPECT_NEAR(Z(), 8.3f, 0.07f);
    const float stoppedAt = Z();
    Step(100);
    EXPECT_EQ(Z(), stoppedAt);
}

TEST_F(FinishLineTest, SecondWallEnteringChangesNothing) {
    Step(200);
    ASSERT_FALSE(platform->ShouldMove());
    const float stoppedAt = Z();
    engine::Log::ClearRecent();
    // A loose wall, then the platform's own back wall, carried into the line.
    Wall({0, 0, -20})->GetTransform().SetPosition({0, 0, 12});
    Step();
    platform->GetTransform().GetChild(1)->SetPosition({0, 0, 12});
    Step(10);
    EXPECT_FALSE(platform->ShouldMove());
    EXPECT_EQ(Z(), stoppedAt);
    EXPECT_EQ(wins + losses, 0);
    EXPECT_TRUE(engine::Log::Recent().empty());
}

class FinishLineTagTest : public FinishLineTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(FinishLineTagTest, OtherCollidersAreIgnored) {
    // A collider of another kind under the platform, sitting in the line from the start.
    engine::BoxCollider* other = Wall({0, 0, 12}, {2, 2, 2}, GetParam());
    other->GetTransform().SetParent(&platform->GetTransform());
    Step(100);  // 2 s: the walls are still short of the line
    EXPECT_TRUE(platform->ShouldMove());
}

INSTANTIATE_TEST_SUITE_P(Tags, FinishLineTagTest, ::testing::Values("Turret", "Enemy", "Untagged", "wall"));
